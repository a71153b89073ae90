#!/usr/bin/env bash
# CI, reliability: the whole test suite under ASan and UBSan (clang), the reference build
# that reads everything by the grammar's rules alone against the release build, then short
# AFL++ runs of the sanitized interpreter, language server and fix engine that fail on any
# crash or hang they save.
set -euo pipefail
cd "$(dirname "$0")/.."

source .ci/lib.sh
apt_install cmake make g++ clang libgtest-dev nlohmann-json3-dev afl++ python3

echo "== sanitizer build (clang, ASan + UBSan), whole test suite =="
# With the steps run through a switch, as in the WebAssembly build: the release build's tests,
# the differential run and the fuzzing below cover the other form.
CXX=clang++ cmake -S . -B build-sanitize -DULVANE_SANITIZE=ON -DULVANE_WERROR=ON -DULVANE_SWITCH_DISPATCH=ON
cmake --build build-sanitize -j2
ctest --test-dir build-sanitize --output-on-failure

echo "== reference build (rules only): whole test suite, then random scripts against the release build =="
cmake -S . -B build-rules -DULVANE_RULES_ONLY=ON -DULVANE_WERROR=ON
cmake --build build-rules -j2
ctest --test-dir build-rules --output-on-failure -j2
# The release build is the README's; made here when this script runs on its own.
[ -x build/ulvane ] || { cmake -S . -B build && cmake --build build -j2 --target ulvane; }
# A fixed seed, so a difference found here is found again by anyone: about half of the
# scripts end in an error, many of them on a later pass of a loop.
python3 fuzz/differential.py build-rules/ulvane build/ulvane --count 2000 --seed 1 --checker build/ulvane-check

echo "== fuzz smoke run (AFL++, sanitizers on, 90 s) =="
rm -rf build-fuzz/findings
bash fuzz/run.sh 90

echo "== fuzz smoke run of the language server (AFL++, sanitizers on, 60 s) =="
rm -rf build-fuzz-lsp/findings
bash fuzz/lsp.sh 60

echo "== fuzz smoke run of the fix engine (AFL++, sanitizers on, 60 s) =="
rm -rf build-fuzz-lsp/fixits
bash fuzz/fixits.sh 60
