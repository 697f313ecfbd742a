#!/usr/bin/env bash
# Every scenario recorded the same event trace in both suites of the test command: played
# headless by the build with the window code and by the sanitized build without it. The suites'
# scenario tests keep their traces in a folder each (HAULAGE_SCENARIO_TRACES, run_scenario.sh),
# so no scenario is played again for this; one missing from either folder fails.
# Usage: compare_traces.sh WITH_WINDOW_TRACES WITHOUT_WINDOW_TRACES
set -uo pipefail
with_window=$1 without_window=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/scenario_options.sh"
failures=0 count=0
while read -r script; do
  name=$(scenario_trace_name "$script")
  count=$((count + 1))
  for folder in "$with_window" "$without_window"; do
    if [ ! -s "$folder/$name.jsonl" ]; then
      echo "FAIL $name: no trace in $folder (its scenario test did not run or record)"
      failures=$((failures + 1))
      continue 2
    fi
  done
  if ! cmp -s "$with_window/$name.jsonl" "$without_window/$name.jsonl"; then
    echo "FAIL $name: the trace without the window differs from the one with it"
    diff "$with_window/$name.jsonl" "$without_window/$name.jsonl" | head -n 5
    failures=$((failures + 1))
  fi
done < <(realpath "$here/../data/demo.hscript"; find "$here/scenarios" -name '*.hscript' | sort)
[ "$failures" -eq 0 ] && echo "same traces: all $count scenarios match with and without the window"
exit $((failures > 0))
