#!/usr/bin/env bash
# A headless run given nothing to play shows the demo rather than running the menu forever
# in silence; --frames and --script keep their meaning.
set -uo pipefail
binary=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
failures=0
fail() { echo "FAIL $1"; failures=$((failures + 1)); }

out=$("$binary" --headless --save "$work/demo.db" 2>&1)
status=$?
# One line says why the demo plays, one tells its outcome; the save file is left alone.
if [ "$status" -ne 0 ] || [ "$(grep -c 'playing its demo headless instead$' <<<"$out")" -ne 1 ] ||
  ! grep -q '^haulage: --headless without --script or --frames' <<<"$out" ||
  ! grep -q '^haulage: the demo drove level 1 to its finish$' <<<"$out" || [ "$(wc -l <<<"$out")" -ne 2 ] ||
  [ -e "$work/demo.db" ] || [ -e "$work/data/haulage/save.db" ]; then
  fail "headless with nothing to play: status $status, output: $out"
fi

out=$("$binary" --headless --frames 30 --save "$work/frames.db" 2>&1)
status=$?
if [ "$status" -ne 0 ] || [ -n "$out" ] || [ ! -e "$work/frames.db" ]; then
  fail "headless with --frames: status $status, output: $out"
fi

printf 'frames 2\nexpect scene Boot\n' >"$work/boot.hscript"
out=$("$binary" --headless --script "$work/boot.hscript" --save "$work/script.db" 2>&1)
status=$?
if grep -q demo <<<"$out" || ! grep -qE '^expectations: [0-9]+ passed, [0-9]+ failed$' <<<"$out"; then
  fail "headless with --script: status $status, output: $out"
fi

[ "$failures" -eq 0 ] && echo "headless runs: ok"
exit $((failures > 0))
