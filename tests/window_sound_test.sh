#!/usr/bin/env bash
# The truck's sound in the window under Xvfb, played through SDL's disk audio driver with the
# game in step with the audio thread (HAULAGE_SOUND_STEP=1) and recorded as it leaves the mixer
# (HAULAGE_SOUND_RECORD): frame N's sound is buffer N of the recording, so the checks read it by
# sample position and never by the clock, and a second run on a loaded machine records the same
# samples. The device's own file starts with however many buffers of silence SDL gave it before
# the mixer ran, which depends on the machine's load; after them it must hold the recording.
# The drive, on the sound test scene: the engine off, then started and idling; full throttle
# through the gears into a wall; the brake held on into reverse; then the game-time scale at 0.
set -uo pipefail
binary=$1
source "$(dirname "$0")/window_support/xvfb.sh"
export XDG_CONFIG_HOME=$work/config
# The scene of the headless tests, with the game's own sound files.
mkdir -p "$work/data"
cp -r "$here/data/sound/build.json" "$here/data/sound/scenes" "$work/data/"
ln -s "$here/../data/sounds" "$work/data/sounds"

start=10 throttle=90 hit=250 reverse=400 pause=640 frames=700
cat > "$work/drive.events" <<EOF_EVENTS
frame $start call Truck VehicleController.StartEngine
frame $throttle key_down up
frame $reverse key_up up
frame $reverse key_down down
frame $pause key_up down
frame $pause time_scale 0
frame 300 screenshot $work/drive.png
EOF_EVENTS

record() {  # the recording's file; the device's is beside it
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$1.device" SDL_DISKAUDIODELAY=0 HAULAGE_SOUND_STEP=1 \
    HAULAGE_SOUND_RECORD="$1" HAULAGE_WINDOW_EVENTS="$work/drive.events" \
    "$binary" --data "$work/data" --scene Drive --frames $frames --save "$work/drive.db" 2>"$work/drive.err"
}

if ! record "$work/drive.raw"; then
  fail "drive: exit status $? ($(grep -v -e '^ALSA' -e '^CRITICAL' "$work/drive.err"))"
else
  [ "$(stat -c %s "$work/drive.raw")" -ge $((frames * 1024 * 4)) ] || fail "drive: the recording is short"
  out=$(python3 "$here/window_support/played_as_mixed.py" "$work/drive.raw.device" "$work/drive.raw" \
    $((frames * 1024 * 4))) || fail "drive: $out"
  out=$(python3 "$here/window_support/mix_checks.py" "$work/drive.raw" $start $throttle $hit $reverse $pause) ||
    fail "drive: $out"
  check_png "$work/drive.png" --not-blank || fail "drive: screenshot"
  # The same drive again, beside a busy process: every sample is where it was.
  (end=$((SECONDS + 60)); while [ $SECONDS -lt $end ]; do :; done) &
  busy=$!
  record "$work/again.raw" || fail "drive again: exit status $?"
  kill "$busy" 2>/dev/null
  out=$(python3 "$here/window_support/played_as_mixed.py" "$work/again.raw.device" "$work/again.raw" \
    $((frames * 1024 * 4))) || fail "drive again: $out"
  cmp -s -n $((frames * 1024 * 4)) "$work/drive.raw" "$work/again.raw" ||
    fail "drive again: the recording differs: $(cmp -n $((frames * 1024 * 4)) "$work/drive.raw" "$work/again.raw")"
fi
[ -n "${KEEP_SCREENSHOTS:-}" ] && cp "$work"/*.png "$KEEP_SCREENSHOTS"/

[ "$failures" -eq 0 ] && echo "window sound: all checks passed"
exit $((failures > 0))
