#!/usr/bin/env bash
# Ghost files the game did not write whole: a ghost file cut short, one with a byte changed,
# another level's under this level's name, and another program's file are each refused with one
# line naming the file, and the level plays on without a ghost; a whole one plays, unless the
# settings' switch turns ghosts off.
set -uo pipefail
binary=$1
data=$(cd "$(dirname "$0")/.." && pwd)/data
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config"
failures=0
save=$work/save.db
ghost=$save.ghost.11.parking

# Level 11 driven for 6 s and finished: a first finish, so its run is kept as the ghost.
level() {  # the moves of a run of level 11, then the given lines
  printf '%s\n' "set field MainMenu.myMode 0" "set field MainMenu.levelNo 11" "load GamePlay" "frames 1" "wait 1.5" \
    "click name:Level11/Intro/StartPanel/Start" "follow name:Level11/Route/Path 30" "$@"
}
level "wait 6" "call GamePlay.LevelComplete" "expect key stars.11.parking 3" > "$work/keep.hscript"
# Another attempt shows the kept run as its ghost; one with no ghost to show plays and finishes.
level "wait 4" "expect active name:Ghost true" "expect following true" > "$work/race.hscript"
level "wait 4" "expect active name:Ghost false" "expect following true" "wait 3" "call GamePlay.LevelComplete" \
  "expect active GamePlay.levelCompletePanel true" > "$work/plain.hscript"

play() {  # script; the run's standard error goes to $work/err
  "$binary" --headless --scene MainMenu --data "$data" --save "$save" --script "$work/$1" >"$work/out" 2>"$work/err"
}

if ! play keep.hscript || [ ! -s "$ghost" ]; then
  echo "FAIL the finished run kept no ghost"; cat "$work/out" "$work/err"; exit 1
fi
cp "$ghost" "$work/whole"
size=$(stat -c %s "$work/whole")

check() {  # name, script, the reason the ghost file is refused ("" when it is not)
  local name=$1 script=$2 reason=$3
  if ! play "$script"; then
    echo "FAIL $name: the level did not play as it should"; cat "$work/out" "$work/err"; failures=$((failures + 1))
    return
  fi
  local lines
  lines=$(grep -c "ghost" "$work/err")
  if [ -n "$reason" ] && { [ "$lines" -ne 1 ] || ! grep -qF "haulage: the ghost file $ghost is ignored: $reason" "$work/err"; }; then
    echo "FAIL $name: want one line naming $ghost ($reason), got:"; cat "$work/err"; failures=$((failures + 1))
  elif [ -z "$reason" ] && [ "$lines" -ne 0 ]; then
    echo "FAIL $name: want no line about the ghost file, got:"; cat "$work/err"; failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

check whole race.hscript ""
head -c $((size / 2)) "$work/whole" > "$ghost"
check cut_short plain.hscript "damaged or cut short"
python3 - "$work/whole" "$ghost" <<'PY'
import sys
data = bytearray(open(sys.argv[1], "rb").read())
data[len(data) // 2] ^= 0x04
open(sys.argv[2], "wb").write(data)
PY
check byte_changed plain.hscript "damaged or cut short"
printf 'SQLite format 3\0' > "$ghost"
check foreign plain.hscript "not a ghost recording"
# Level 11's run under level 12's name.
mv "$ghost" "$work/junk"
cp "$work/whole" "$save.ghost.12.parking"
sed 's/levelNo 11/levelNo 12/; s/Level11/Level12/g' "$work/plain.hscript" > "$work/plain12.hscript"
ghost=$save.ghost.12.parking check other_level plain12.hscript "a recording of level 11 in parking"
# The settings' switch: a whole ghost file, and no ghost while the switch is off.
cp "$work/whole" "$ghost"
printf '%s\n' "key set GhostSetting 1" "$(cat "$work/plain.hscript")" > "$work/switched_off.hscript"
check switched_off switched_off.hscript ""
[ "$failures" -eq 0 ]
