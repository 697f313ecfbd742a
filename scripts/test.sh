#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: unit tests and scenario scripts, then
# the whole suite again under AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer,
# then each fuzz target for a short budget. Longer runs: docs/reliability.md.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
fuzz_seconds=${HAULAGE_FUZZ_SECONDS:-30}
# Every stage runs even when one before it failed, so one run shows every problem.
failed=()

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs" || failed+=("tests")

# One clang build carries AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer for the
# whole suite and the fuzz targets' coverage: a second sanitized build would double the time.
# Any sanitizer report fails the test that raised it.
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
CXX=clang++-14 cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHAULAGE_SANITIZE=ON -DHAULAGE_FUZZ=ON \
  -DHAULAGE_WINDOW=OFF -DHAULAGE_BENCH=OFF
cmake --build build-asan -j "$jobs"
ctest --test-dir build-asan --output-on-failure -j "$jobs" || failed+=("tests under the sanitizers")
# The sanitized build has no window code: both must play every scenario the same way.
tests/same_traces.sh build/haulage build-asan/haulage || failed+=("same traces with and without the window")

work=$(mktemp -d)
# The store target writes a save file per input: a RAM disk keeps its fsyncs cheap.
fuzz_tmp=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
trap 'rm -rf "$work" "$fuzz_tmp"' EXIT
for target in script scene store; do
  mkdir -p "$work/$target/corpus" "$work/$target/found"
  cp tests/fuzz/corpus/$target/* "$work/$target/corpus/"
  if ! TMPDIR=$fuzz_tmp build-asan/tests/fuzz/${target}_fuzz -max_total_time="$fuzz_seconds" -print_final_stats=1 \
      -artifact_prefix="$work/$target/found/" "$work/$target/corpus" > "$work/$target/log" 2>&1; then
    tail -n 60 "$work/$target/log"
    mkdir -p "build-asan/findings/$target"
    cp "$work/$target/found/"* "build-asan/findings/$target/" 2>/dev/null || true
    echo "fuzz: ${target}_fuzz found a crash, kept in build-asan/findings/$target; make it a regression case" >&2
    failed+=("${target}_fuzz")
    continue
  fi
  echo "fuzz: ${target}_fuzz $(grep -m1 -o 'stat::number_of_executed_units: [0-9]*' "$work/$target/log" | grep -o '[0-9]*$') runs in ${fuzz_seconds} s, no crash"
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "FAILED: $(IFS=,; echo "${failed[*]}" | sed 's/,/, /g')" >&2
  exit 1
fi
echo "all tests passed"
