#!/usr/bin/env bash
# Fuzzes ulvane-check's fix engine with AFL++: --fixits on each input as a script file, so
# that every fix of every finding is computed and proven (each proof checks the fixed script
# again), built with ASan and UBSan. Seeded with the checker's golden scripts, which hold a
# fix of every code that has one, and the interpreter's golden scripts.
# Usage: fuzz/fixits.sh [SECONDS [FINDINGS_DIR]]   (default 60 s, build-fuzz-lsp/fixits)
# Exits 1 when the fuzzer saved any crash or hang. It shares the language server's fuzz build.
set -euo pipefail
source "$(dirname "$0")/afl.sh"
seconds="${1:-60}"
findings="${2:+$(realpath -m "$2")}"
cd "$(dirname "$0")/.."
build="build-fuzz-lsp"
findings="${findings:-$build/fixits}"

afl_build_checker "$build"

seeds="$build/fixits-seeds"
rm -rf "$seeds"
mkdir -p "$seeds"
for script in tests/check/*.ulv tests/golden/*/*.ulv; do
  cp "$script" "$seeds/$(basename "$(dirname "$script")")-$(basename "$script")"
done

afl_campaign "$seeds" "$findings" fuzz/ulvane.dict "$seconds" "$build/fixits-afl.log" -- \
  "$build/ulvane-check" --fixits @@
exit "$found"
