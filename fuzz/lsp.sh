#!/usr/bin/env bash
# Fuzzes ulvane-check's language server with AFL++: the message reader and everything the
# messages reach, built with ASan and UBSan, fed each input on standard input as an editor
# would send it. Seeded with the bytes of the language server sessions of the test suite
# (tests/lsp/*.lsp), without the one of a 10 MB document, and with a session per checker
# golden script that asks for hover and code actions over every diagnostic (lsp_seeds.py).
# Usage: fuzz/lsp.sh [SECONDS [FINDINGS_DIR]]   (default 60 s, build-fuzz-lsp/findings)
# Exits 1 when the fuzzer saved any crash or hang.
set -euo pipefail
source "$(dirname "$0")/afl.sh"
seconds="${1:-60}"
findings="${2:+$(realpath -m "$2")}"
cd "$(dirname "$0")/.."
build="build-fuzz-lsp"
findings="${findings:-$build/findings}"

afl_build_checker "$build"
# The session runner writes the seeds; it is built without AFL++, in a build of its own.
cmake -S . -B "$build/runner" -DULVANE_WERROR=ON >/dev/null
cmake --build "$build/runner" -j2 --target lsp_runner ulvane-check

seeds="$build/seeds"
rm -rf "$seeds"
mkdir -p "$seeds"
for session in tests/lsp/*.lsp; do
  name="$(basename "$session" .lsp)"
  grep -v '^>open-large ' "$session" >"$build/$name.session"
  "$build/runner/tests/lsp_runner" --input "$build/$name.session" "$seeds/$name.in"
done
python3 fuzz/lsp_seeds.py "$build/runner/ulvane-check" "$seeds" tests/check/*.ulv

afl_campaign "$seeds" "$findings" fuzz/lsp.dict "$seconds" "$build/afl.log" -- "$build/ulvane-check" --lsp
exit "$found"
