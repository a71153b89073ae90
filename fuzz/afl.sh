# Shared by the fuzzing scripts: runs AFL++ on a target and lists what it saved.
# afl_campaign SEEDS FINDINGS DICTIONARY SECONDS LOG -- TARGET...: runs the campaign, then
# prints its statistics and each crash or hang it saved; sets found=1 when it saved any.
afl_campaign() {
  local seeds=$1 findings=$2 dictionary=$3 seconds=$4 log=$5
  shift 6
  # No UI without a terminal; no CPU binding, since the cores are shared; crashes are read
  # from the findings folder, not from core dumps.
  AFL_NO_UI=1 AFL_NO_AFFINITY=1 AFL_SKIP_CPUFREQ=1 AFL_AUTORESUME=1 AFL_I_DONT_CARE_ABOUT_MISSING_CRASHES=1 \
    afl-fuzz -i "$seeds" -o "$findings" -x "$dictionary" -t 5000 -V "$seconds" -- "$@" >"$log" 2>&1 ||
    { tail -30 "$log"; exit 1; }
  grep -E '^(run_time|execs_done|execs_per_sec|corpus_count|saved_crashes|saved_hangs) ' "$findings/default/fuzzer_stats"
  found=0
  local kind input
  for kind in crashes hangs; do
    for input in "$findings/default/$kind"/id:*; do
      [ -e "$input" ] || continue
      echo "finding ($kind): $input"
      found=1
    done
  done
}

# afl_build_checker BUILD: ulvane-check instrumented for AFL++, with ASan and UBSan, in BUILD.
# Classic edge coverage, as fuzz/run.sh explains.
afl_build_checker() {
  export AFL_LLVM_INSTRUMENT=CLASSIC
  CXX=afl-clang-fast++ cmake -S . -B "$1" -DULVANE_SANITIZE=ON -DULVANE_TESTS=OFF -DULVANE_WERROR=ON >/dev/null
  cmake --build "$1" -j2 --target ulvane-check
}
