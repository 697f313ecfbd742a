#!/usr/bin/env bash
# Every scenario records the same event trace however it is played: headless by the build
# with the window code, in that build's window under Xvfb (--fast), and headless by a build
# without the window code when one is given. With --no-window the window runs are left out,
# for a caller that checks them apart (the test command: the window/same_traces test does).
# Scenarios are shared among as many lanes as there are cores, each lane playing its own in
# turn, with its own Xvfb: no two windows ever share a screen.
# Usage: same_traces.sh [--no-window] WITH_WINDOW [WITHOUT_WINDOW]
set -uo pipefail
window=yes
[ "${1:-}" = --no-window ] && window=no && shift
with_window=$(realpath "$1")
without_window=${2:+$(realpath "$2")}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/scenario_options.sh"
source "$here/window_support/start_xvfb.sh"
work=$(mktemp -d)
lanes=$((2 * $(nproc)))
lane_pids=()
trap 'for p in "${lane_pids[@]}"; do kill "$p" 2>/dev/null; done; rm -rf "$work"' EXIT

play() {  # name, run (headless|window|without), script, options...
  local name=$1 run=$2 script=$3
  shift 3
  local binary=$with_window mode=(--headless) env=(env -u DISPLAY)
  if [ "$run" = without ]; then
    binary=$without_window
    without_screenshots "$script" "$work/$name.hscript"
    script=$work/$name.hscript
  fi
  [ "$run" = window ] && mode=(--fast) env=(env DISPLAY="$display" LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy)
  # Each run plays in a folder of its own, which takes its screenshots.
  local folder=$work/$name.$run
  rm -rf "$folder" && mkdir -p "$folder/save"
  if ! (cd "$folder" && "${env[@]}" "$binary" "${mode[@]}" --script "$script" --save "$folder/save/save.db" \
    --out "$folder" --trace "$work/$name.$run.jsonl" "$@" >"$work/$name.$run.out" 2>&1); then
    echo "FAIL $name: the $run run did not play it through"
    tail -n 5 "$work/$name.$run.out"
    failures=$((failures + 1))
  fi
  # Only a window that really opened counts: the game falls back to headless without one.
  if [ "$run" = window ] && grep -q 'running headless' "$work/$name.$run.out"; then
    echo "FAIL $name: no window: $(grep 'running headless' "$work/$name.$run.out")"
    failures=$((failures + 1))
  fi
}

runs=(headless)
[ "$window" = yes ] && runs+=(window)
[ -n "$without_window" ] && runs+=(without)
[ ${#runs[@]} -gt 1 ] || { echo "same_traces: nothing to compare the headless runs with" >&2; exit 2; }
mapfile -t scripts < <(realpath "$here/../data/demo.hscript"; find "$here/scenarios" -name '*.hscript' | sort)

# One lane: its share of the scenarios, each played every way and compared; its report and its
# count of failures land in the work folder.
lane() {
  local lane=$1 i script name run
  failures=0
  trap '[ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null' EXIT
  if [ "$window" = yes ] && ! start_xvfb "$work/lane$lane"; then
    echo "FAIL lane $lane: Xvfb did not start"
    echo 1 >"$work/lane$lane.failures"
    return
  fi
  for ((i = lane; i < ${#scripts[@]}; i += lanes)); do
    script=${scripts[i]}
    scenario_options "$script"
    name=$(basename "$(dirname "$script")")-$(basename "$script" .hscript)
    for run in "${runs[@]}"; do play "$name" "$run" "$script" "${options[@]}"; done
    for run in "${runs[@]:1}"; do
      if ! cmp -s "$work/$name.headless.jsonl" "$work/$name.$run.jsonl"; then
        echo "FAIL $name: the $run trace differs from the headless one"
        diff "$work/$name.headless.jsonl" "$work/$name.$run.jsonl" | head -n 5
        failures=$((failures + 1))
      fi
    done
  done
  echo "$failures" >"$work/lane$lane.failures"
}

for ((l = 0; l < lanes; l++)); do
  mkdir -p "$work/lane$l"
  lane "$l" >"$work/lane$l.report" 2>&1 &
  lane_pids+=($!)
done
wait "${lane_pids[@]}"
lane_pids=()
failures=0
for ((l = 0; l < lanes; l++)); do
  cat "$work/lane$l.report"
  failures=$((failures + $(cat "$work/lane$l.failures" 2>/dev/null || echo 1)))
done
[ "$failures" -eq 0 ] && echo "same traces: every scenario matches (${runs[*]})"
exit $((failures > 0))
