#!/usr/bin/env bash
# Every scenario records the same event trace however it is played: headless by the build
# with the window code, in that build's window under Xvfb (--fast), and headless by a build
# without the window code when one is given.
# Usage: same_traces.sh WITH_WINDOW [WITHOUT_WINDOW]
set -uo pipefail
with_window=$(realpath "$1")
without_window=${2:+$(realpath "$2")}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/scenario_options.sh"
work=$(mktemp -d)
trap '[ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
source "$here/window_support/start_xvfb.sh"
start_xvfb "$work" || { echo "FAIL Xvfb did not start"; exit 1; }
mkdir -p "$work/shots"
cd "$work/shots"
failures=0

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
  rm -rf "$work/save" && mkdir -p "$work/save"
  if ! "${env[@]}" "$binary" "${mode[@]}" --script "$script" --save "$work/save/save.db" \
    --trace "$work/$name.$run.jsonl" "$@" >"$work/$name.$run.out" 2>&1; then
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

runs=(headless window)
[ -n "$without_window" ] && runs+=(without)
while IFS= read -r script; do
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
done < <(realpath "$here/../data/demo.hscript"; find "$here/scenarios" -name '*.hscript' | sort)
[ "$failures" -eq 0 ] && echo "same traces: every scenario matches (${runs[*]})"
exit $((failures > 0))
