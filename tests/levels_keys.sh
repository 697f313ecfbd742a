#!/usr/bin/env bash
# Every level can be driven from the keyboard: for every level template and every truck of the
# showroom, a headless run opens the level and drives its route with `follow ... keys`, which
# only presses and releases the arrow keys and reacts a quarter of a second late, as a person
# would; it presses Start, answers the level's popups (OK, pay with coins) once a second and
# must reach the level-complete panel before the countdown ends. Prints a table per level and
# truck: the driving time, the countdown's time left at the finish, the contacts with the rails and kerbs of the road
# and with anything else (walls, barriers, posts, houses), and the largest distance from the
# path. Fails for a run that does not finish, or a level with more than MOST_RAILS rail contacts.
# Usage: levels_keys.sh HAULAGE DATA [TABLE_FILE]
set -uo pipefail
binary=$(realpath "$1") data=$(realpath "$2") table=${3:-}
most_rails=${MOST_RAILS:-2}
work=$(mktemp -d)
[ -n "${KEEP_WORK:-}" ] && echo "work folder: $work" || trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config"
levels=$(ls "$data/levels" | sed -n 's/^Level\([0-9]\+\)\.json$/\1/p' | sort -n)
[ -n "$levels" ] || { echo "FAIL no level templates in $data/levels"; exit 1; }
trucks="0 1 2"
runs=$(for n in $levels; do for t in $trucks; do echo "$n/$t"; done; done)
for n in $levels; do
  # The buttons a player answers with: those the level or the prefabs it places have.
  files=("$data/levels/Level$n.json")
  for p in $(grep -o '"prefab": "[^"]*"' "$data/levels/Level$n.json" | sed 's/.*: "\(.*\)"/\1/' | sort -u); do
    files+=("$data/$p")
  done
  answers=""
  for name in Start Ok Pay Cash; do
    if grep -q "\"name\": \"$name\"" "${files[@]}"; then answers+="click name:$name"$'\n'; fi
  done
  for t in $trucks; do
    mkdir -p "$work/$n/$t"
    {
      echo "set field MainMenu.levelNo $n"
      echo "set field MainMenu.carNumber $t"
      echo "load GamePlay"
      echo "frames 1"
      echo "follow name:Level$n/Route/Path 30 keys"
      for s in $(seq 240); do printf '%swait 1\n' "$answers"; done
      echo "print field TimerTest.timer"
      echo "drive 0 0"
      echo "expect active GamePlay.levelCompletePanel true"
      echo "expect no-event analytics.log LevelFail"
    } > "$work/$n/$t/keys.hscript"
  done
done
play() {
  cd "$work/$1" && "$binary" --headless --data "$data" --save save.db --scene MainMenu \
    --script keys.hscript --trace trace.json >out.txt 2>&1 || echo "$1"
}
export -f play
export binary data work
failed=$(printf '%s\n' $runs | xargs -P 2 -I{} bash -c 'play {}' | sort -n | tr '\n' ' ')

row() {  # level truck -> the table's row
  local dir=$work/$1/$2
  local report left
  report=$(grep -o '"[a-z]* after [^"]*"' "$dir/trace.json" | tail -n 1 | tr -d '"')
  left=$(grep -o '"print field TimerTest.timer","[^"]*"' "$dir/trace.json" | tail -n 1 | sed 's/.*","//; s/"//')
  awk -v level="$1" -v truck="$2" -v report="$report" -v left="$left" 'BEGIN {
    drive = report; sub(/^[a-z]* after /, "", drive); sub(/ s of driving.*/, "", drive)
    far = report; sub(/.*farthest from the path /, "", far); sub(/ m;.*/, "", far)
    rails = 0; walls = 0; n = split(report, parts, "[")
    for (i = 2; i <= n; i++) {
      run = parts[i]; sub(/\].*/, "", run); k = split(run, names, ",")
      rail = 1
      for (j = 1; j <= k; j++) if (names[j] !~ /^(Rail|Kerb)/) rail = 0
      if (rail) rails++; else walls++
    }
    printf "| %d | %d | %.1f | %.0f | %d | %d | %.2f |\n", level, truck, drive, left, rails, walls, far
  }'
}
{
  echo "| Level | Truck | Driving (s) | Time left (s) | Rail contacts | Wall contacts | Farthest from the path (m) |"
  echo "|---|---|---|---|---|---|---|"
  for run in $runs; do row "${run%/*}" "${run#*/}"; done
} > "$work/table.md"
cat "$work/table.md"
[ -n "$table" ] && cp "$work/table.md" "$table"

status=0
for run in $failed; do
  echo "FAIL level ${run%/*} with truck ${run#*/} was not finished by the keys driver:"
  grep -v "^expectations\|^TimerTest" "$work/$run/out.txt" | tail -n 3
  status=1
done
over=$(awk -F'|' -v most="$most_rails" 'NR > 2 && $6 + 0 > most { printf "%d/%d ", $2, $3 }' "$work/table.md")
if [ -n "$over" ]; then
  echo "FAIL more than $most_rails rail contacts (level/truck): $over"
  status=1
fi
[ $status = 0 ] && echo "every level of $(wc -w <<<"$levels") is finished by the keys driver with each of the trucks $trucks"
exit $status
