#!/usr/bin/env bash
# Two builds of the game, one with the window code and one without it, play the same
# scenarios headless and must record the same event traces.
set -uo pipefail
with_window=$(realpath "$1") without_window=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$here"
failures=0
for script in ../data/demo.hscript scenarios/driving/*.hscript scenarios/menu/*.hscript scenarios/console/*.hscript; do
  options=$(sed -n 's/^# options: *//p' "$script" | head -n 1)
  name=$(basename "$script" .hscript)
  for build in with without; do
    binary=$with_window
    [ "$build" = without ] && binary=$without_window
    rm -rf "$work/save"
    mkdir -p "$work/save"
    # shellcheck disable=SC2086
    if ! "$binary" --headless --script "$script" --save "$work/save/save.db" --trace "$work/$name.$build.jsonl" $options \
      >"$work/$name.$build.out" 2>&1; then
      echo "FAIL $name: the build $build the window did not play it through"
      tail -n 5 "$work/$name.$build.out"
      failures=$((failures + 1))
    fi
  done
  if ! cmp -s "$work/$name.with.jsonl" "$work/$name.without.jsonl"; then
    echo "FAIL $name: the traces differ"
    diff "$work/$name.with.jsonl" "$work/$name.without.jsonl" | head -n 5
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ] && echo "same traces: every scenario matches"
exit $((failures > 0))
