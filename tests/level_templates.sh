#!/usr/bin/env bash
# The driving scene reads only the template of the level it plays: with one level's template
# damaged and another's missing, those two levels fail alone (a message naming the file, back to
# the menu) and the other levels play on.
set -uo pipefail
binary=$1 source_data=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$source_data" "$work/data"
head -c 300 "$source_data/levels/Level5.json" > "$work/data/levels/Level5.json"
rm "$work/data/levels/Level7.json"
cat > "$work/play.hscript" <<'SCRIPT'
set field MainMenu.levelNo 5
load GamePlay
frames 3
expect scene MainMenu
set field MainMenu.levelNo 1
load GamePlay
frames 3
expect scene GamePlay
expect active LevelSeletion.GameManager true
set field MainMenu.levelNo 7
load GamePlay
frames 3
expect scene MainMenu
set field MainMenu.levelNo 6
load GamePlay
frames 3
expect scene GamePlay
SCRIPT
out=$("$binary" --headless --data "$work/data" --save "$work/save.db" --scene MainMenu --script "$work/play.hscript" 2>&1)
status=$?
failures=0
if [ "$status" -ne 0 ]; then echo "FAIL the run: status $status"; failures=1; fi
for pattern in 'level 5 cannot be played: .*levels/Level5\.json: not valid JSON.*back to the menu' \
               'level 7 cannot be played: .*levels/Level7\.json: cannot open the file'; do
  grep -qE -- "$pattern" <<<"$out" || { echo "FAIL no message like: $pattern"; failures=1; }
done
[ "$(grep -c 'cannot be played' <<<"$out")" -eq 2 ] || { echo "FAIL a level other than 5 and 7 failed"; failures=1; }
if [ "$failures" -ne 0 ]; then printf '%s\n' "$out"; exit 1; fi
echo "level templates: a damaged and a missing template fail only their levels"
