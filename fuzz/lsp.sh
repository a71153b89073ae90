#!/usr/bin/env bash
# Fuzzes ulvane-check's language server with AFL++: the message reader and everything the
# messages reach, built with ASan and UBSan, fed each input on standard input as an editor
# would send it. Seeded with the bytes of the language server sessions of the test suite
# (tests/lsp/*.lsp), without the one of a 10 MB document.
# Usage: fuzz/lsp.sh [SECONDS [FINDINGS_DIR]]   (default 60 s, build-fuzz-lsp/findings)
# Exits 1 when the fuzzer saved any crash or hang.
set -euo pipefail
seconds="${1:-60}"
findings="${2:+$(realpath -m "$2")}"
cd "$(dirname "$0")/.."
build="build-fuzz-lsp"
findings="${findings:-$build/findings}"

export AFL_LLVM_INSTRUMENT=CLASSIC
CXX=afl-clang-fast++ cmake -S . -B "$build" -DULVANE_SANITIZE=ON -DULVANE_TESTS=OFF -DULVANE_WERROR=ON >/dev/null
cmake --build "$build" -j2 --target ulvane-check
# The session runner writes the seeds; it is built without AFL++, in a build of its own.
cmake -S . -B "$build/runner" -DULVANE_WERROR=ON >/dev/null
cmake --build "$build/runner" -j2 --target lsp_runner

seeds="$build/seeds"
rm -rf "$seeds"
mkdir -p "$seeds"
for session in tests/lsp/*.lsp; do
  name="$(basename "$session" .lsp)"
  grep -v '^>open-large ' "$session" >"$build/$name.session"
  "$build/runner/tests/lsp_runner" --input "$build/$name.session" "$seeds/$name.in"
done

export AFL_NO_UI=1 AFL_NO_AFFINITY=1 AFL_SKIP_CPUFREQ=1 AFL_AUTORESUME=1
export AFL_I_DONT_CARE_ABOUT_MISSING_CRASHES=1
afl-fuzz -i "$seeds" -o "$findings" -x fuzz/lsp.dict -t 5000 -V "$seconds" \
  -- "$build/ulvane-check" --lsp >"$build/afl.log" 2>&1 || { tail -30 "$build/afl.log"; exit 1; }

stats="$findings/default/fuzzer_stats"
grep -E '^(run_time|execs_done|execs_per_sec|corpus_count|saved_crashes|saved_hangs) ' "$stats"
found=0
for kind in crashes hangs; do
  for input in "$findings/default/$kind"/id:*; do
    [ -e "$input" ] || continue
    echo "finding ($kind): $input"
    found=1
  done
done
exit "$found"
