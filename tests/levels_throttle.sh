#!/usr/bin/env bash
# No level is finished by holding the throttle: for every level template and every truck of the
# showroom, a headless run opens the level, presses Start and holds full throttle with the wheel
# straight for longer than the drive could take, tapping OK on the level's popups once a second
# as an impatient player would; the level-complete panel must not show. Names every level and
# truck that it finishes.
set -uo pipefail
binary=$(realpath "$1") data=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config"
levels=$(ls "$data/levels" | sed -n 's/^Level\([0-9]\+\)\.json$/\1/p' | sort -n)
[ -n "$levels" ] || { echo "FAIL no level templates in $data/levels"; exit 1; }
trucks="0 1 2"
runs=$(for n in $levels; do for t in $trucks; do echo "$n/$t"; done; done)
for run in $runs; do
  n=${run%/*} t=${run#*/}
  mkdir -p "$work/$run"
  taps="wait 170"
  if grep -q '"name": "Ok"' "$data/levels/Level$n.json"; then
    taps=$(for s in $(seq 170); do printf 'wait 1\nclick name:Ok\n'; done)
  fi
  cat > "$work/$run/throttle.hscript" <<SCRIPT
set field MainMenu.levelNo $n
set field MainMenu.carNumber $t
load GamePlay
frames 1
expect scene GamePlay
expect field TruckLoad.CarIndex $t
click name:Level$n/Intro/StartPanel/Start
drive 1 0
$taps
expect scene GamePlay
expect active GamePlay.levelCompletePanel false
SCRIPT
done
play() {
  cd "$work/$1" && "$binary" --headless --data "$data" --save save.db --scene MainMenu \
    --script throttle.hscript >out.txt 2>&1 || echo "$1"
}
export -f play
export binary data work
failed=$(printf '%s\n' $runs | xargs -P 2 -I{} bash -c 'play {}' | sort -n | tr '\n' ' ')
if [ -n "$failed" ]; then
  for run in $failed; do
    echo "FAIL level ${run%/*} with truck ${run#*/} is finished by holding the throttle:"
    grep -v "^expectations" "$work/$run/out.txt" | tail -n 3
  done
  exit 1
fi
echo "no level of $(wc -w <<<"$levels") is finished by holding the throttle, with any of the trucks $trucks"
