#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: unit tests and scenario scripts, then
# the whole suite again under AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer,
# then each fuzz target for a short budget. Longer runs: docs/reliability.md.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
# The suites wait on Xvfb, fsyncs and the store's thread as well as on the processor, so each
# runs a couple more tests than there are cores to keep them busy.
stage_jobs=$((jobs + 2))
fuzz_seconds=${HAULAGE_FUZZ_SECONDS:-30}
# Every stage runs even when one before it failed, so one run shows every problem.
failed=()
work=$(mktemp -d)
# The store target writes a save file per input: a RAM disk keeps its fsyncs cheap.
fuzz_tmp=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
declare -A stage_pid
trap 'for p in "${stage_pid[@]}"; do kill "$p" 2>/dev/null; done; rm -rf "$work" "$fuzz_tmp"' EXIT

# A compiler cache gives both builds every object compiled before on this machine, in this
# checkout or another (ccache's own folder, ~/.cache/ccache unless CCACHE_DIR names one; paths
# are taken relative to the checkout). It only saves time: without it, or with it empty, the
# builds are the same.
launcher=()
if command -v ccache >/dev/null && cache=$(ccache -k cache_dir 2>/dev/null) && mkdir -p "$cache" 2>/dev/null &&
  [ -w "$cache" ]; then
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

# Stages that share nothing run side by side, each writing its own log, shown whole when the
# stage ends; the closing line gives each stage's time.
stage_times=()
start_stage() {  # NAME COMMAND...
  local name=$1
  shift
  (
    set +e
    started=$SECONDS
    "$@" >"$work/$name.log" 2>&1
    echo "$? $((SECONDS - started))" >"$work/$name.end"
  ) &
  stage_pid[$name]=$!
}
end_stage() {  # NAME: waits for the stage and shows its log; fails when the stage did
  local name=$1 status seconds
  wait "${stage_pid[$name]}" || true
  unset "stage_pid[$name]"
  cat "$work/$name.log"
  read -r status seconds <"$work/$name.end" || status=1 seconds=0
  stage_times+=("$name ${seconds} s")
  return "$status"
}
report() {
  echo "stages: $(IFS=,; echo "${stage_times[*]}" | sed 's/,/, /g')"
  if [ ${#failed[@]} -gt 0 ]; then
    echo "FAILED: $(IFS=,; echo "${failed[*]}" | sed 's/,/, /g')" >&2
    exit 1
  fi
}
# A build that fails ends the run once the stages still going have ended.
build_failed() {
  for name in "${!stage_pid[@]}"; do end_stage "$name" || true; done
  failed+=("$1")
  report
}

# Line tables are all the tests' debug information needs (a sanitizer's report names file and
# line): full debug information is a third of a compile.
test_flags=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG")
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${test_flags[@]}" "${launcher[@]}"
# One clang build carries AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer for the
# whole suite and the fuzz targets' coverage: a second sanitized build would double the time.
# Any sanitizer report fails the test that raised it.
CXX=clang++-14 cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHAULAGE_SANITIZE=ON -DHAULAGE_FUZZ=ON \
  -DHAULAGE_WINDOW=OFF -DHAULAGE_BENCH=OFF "${test_flags[@]}" "${launcher[@]}"
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# Each suite keeps the event trace of every scenario it plays, for the same-traces check.
traces=$work/traces
# Both builds compile side by side, and each suite starts as soon as its build is done: the
# suite's window tests and waits on the store's thread leave cores idle that the compiler takes.
start_stage build cmake --build build -j "$jobs"
start_stage sanitized-build cmake --build build-asan -j "$jobs"
end_stage build || build_failed "build"
start_stage tests env HAULAGE_SCENARIO_TRACES="$traces/window" ctest --test-dir build --output-on-failure -j "$stage_jobs"
end_stage sanitized-build || build_failed "sanitized build"
# The checks labelled "source" read only the checkout's files: the first suite ran them.
start_stage sanitized-tests env HAULAGE_SCENARIO_TRACES="$traces/no-window" ctest --test-dir build-asan \
  --output-on-failure -j "$stage_jobs" --label-exclude '^source$'
end_stage tests || failed+=("tests")
end_stage sanitized-tests || failed+=("tests under the sanitizers")
# The sanitized build has no window code: both suites must have played every scenario the same
# way. The window's own runs of them are the suite's window/same_traces test, against the same
# build.
start_stage same-traces tests/compare_traces.sh "$traces/window" "$traces/no-window"
end_stage same-traces || failed+=("same traces with and without the window")

# The three targets fuzz side by side, each for its whole budget.
fuzz() {  # TARGET
  local target=$1
  mkdir -p "$work/$target/corpus" "$work/$target/found"
  cp tests/fuzz/corpus/$target/* "$work/$target/corpus/"
  if ! TMPDIR=$fuzz_tmp build-asan/tests/fuzz/${target}_fuzz -max_total_time="$fuzz_seconds" -print_final_stats=1 \
      -artifact_prefix="$work/$target/found/" "$work/$target/corpus" > "$work/$target/log" 2>&1; then
    tail -n 60 "$work/$target/log"
    mkdir -p "build-asan/findings/$target"
    cp "$work/$target/found/"* "build-asan/findings/$target/" 2>/dev/null || true
    echo "fuzz: ${target}_fuzz found a crash, kept in build-asan/findings/$target; make it a regression case" >&2
    return 1
  fi
  echo "fuzz: ${target}_fuzz $(grep -m1 -o 'stat::number_of_executed_units: [0-9]*' "$work/$target/log" | grep -o '[0-9]*$') runs in ${fuzz_seconds} s, no crash"
}
targets=(script scene store)
for target in "${targets[@]}"; do start_stage "${target}_fuzz" fuzz "$target"; done
for target in "${targets[@]}"; do end_stage "${target}_fuzz" || failed+=("${target}_fuzz"); done

report
echo "all tests passed"
