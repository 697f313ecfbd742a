#!/usr/bin/env bash
# The window under Xvfb and Mesa's software renderer: screenshots of the console test scene
# and of a lit scene with widgets show what they should; without a display the game says
# so and plays its demo headless; sound reaches SDL's disk audio driver, or goes silent without a device.
set -uo pipefail
binary=$1
source "$(dirname "$0")/window_support/xvfb.sh"

"$binary" --data "$here/data/console" --scene ConsoleA --frames 30 --screenshot "$work/console.png" --save "$work/a.db" ||
  fail "console scene: exit status $?"
[ -s "$work/console.png" ] && check_png "$work/console.png" --not-blank || fail "console scene screenshot"

mkdir -p "$work/lit/scenes"
echo '{ "scenes": [ { "name": "Lit", "file": "scenes/lit.json" } ] }' > "$work/lit/build.json"
cat > "$work/lit/scenes/lit.json" <<'EOF'
{ "name": "Lit", "objects": [
  { "name": "Eye", "position": [0, 4, -10], "rotation": [15, 0, 0], "components": [ { "type": "Camera", "field_of_view": 60 } ] },
  { "name": "Sun", "rotation": [50, -30, 0], "components": [ { "type": "Light", "kind": "sun" } ] },
  { "name": "Ground", "components": [ { "type": "MeshRenderer", "mesh": "plane", "size": [40, 1, 40],
      "materials": [ { "color": [0.35, 0.6, 0.3, 1] } ] } ] },
  { "name": "Crate", "position": [0, 1, 0], "components": [ { "type": "MeshRenderer", "mesh": "box", "size": [2, 2, 2],
      "materials": [ { "color": [0.9, 0.5, 0.1, 1] } ] } ] },
  { "name": "Ball", "position": [-3.5, 1, 0], "components": [ { "type": "MeshRenderer", "mesh": "sphere", "size": [2, 2, 2],
      "materials": [ { "color": [0.8, 0.1, 0.1, 1] } ] } ] },
  { "name": "Drum", "position": [3.5, 1, 0], "components": [ { "type": "MeshRenderer", "mesh": "cylinder", "size": [1.5, 2, 1.5],
      "materials": [ { "color": [0.2, 0.3, 0.9, 1] } ] } ] },
  { "name": "Wheel", "position": [1.8, 0.5, -3], "components": [ { "type": "MeshRenderer", "mesh": "wheel", "size": [0.4, 1, 1],
      "materials": [ { "color": [0.1, 0.1, 0.1, 1] } ] } ] },
  { "name": "Ramp", "position": [-2, 0.5, -3], "components": [ { "type": "MeshRenderer", "mesh": "ramp", "size": [1.5, 1, 2],
      "materials": [ { "color": [0.7, 0.7, 0.7, 1] } ] } ] },
  { "name": "Lamp", "position": [-1.5, 2.6, 0], "components": [ { "type": "MeshRenderer", "mesh": "capsule", "size": [0.6, 1.2, 0.6],
      "materials": [ { "color": [0.2, 0.2, 0.0, 1], "emission": [0.8, 0.8, 0.2, 1] } ] } ] },
  { "name": "Glass", "position": [1.5, 1.5, -2], "components": [ { "type": "MeshRenderer", "mesh": "box", "size": [1, 3, 0.2],
      "materials": [ { "color": [0.6, 0.9, 1.0, 0.35] } ] } ] },
  { "name": "Panel", "components": [ { "type": "Image", "anchor": [0, 1], "rect": [20, -100, 280, 80], "color": [0.1, 0.1, 0.15, 0.85] } ],
    "children": [ { "name": "Title", "components": [ { "type": "Text", "anchor": [0, 0.5], "rect": [16, -30, 250, 60],
      "text": "Haulage", "font_size": 40, "align": "left" } ] } ] },
  { "name": "Play", "components": [ { "type": "Button", "anchor": [1, 0], "rect": [-220, 20, 200, 60] } ],
    "children": [ { "name": "Label", "components": [ { "type": "Text", "anchor": [0.5, 0.5], "rect": [-100, -30, 200, 60], "text": "Play" } ] } ] },
  { "name": "Volume", "components": [ { "type": "Slider", "anchor": [0.5, 0], "rect": [-150, 30, 300, 30], "value": 0.7 } ] },
  { "name": "Fuel", "components": [ { "type": "Image", "anchor": [0, 0], "rect": [20, 20, 80, 80], "fill": "radial",
      "fill_amount": 0.6, "color": [1, 0.8, 0.1, 1] } ] }
] }
EOF
# Expected: the play button's colour at its rectangle (bottom right), the crate at the
# centre, the dark panel at the top left.
"$binary" --data "$work/lit" --frames 5 --screenshot "$work/lit.png" --save "$work/b.db" || fail "lit scene: exit status $?"
[ -s "$work/lit.png" ] && check_png "$work/lit.png" --not-blank 1070,650=56,117,199 640,360=orange 25,25=42,50,67 ||
  fail "lit scene screenshot"
[ -n "${KEEP_SCREENSHOTS:-}" ] && cp "$work"/*.png "$KEEP_SCREENSHOTS"/

out=$(env -u DISPLAY SDL_VIDEODRIVER=x11 "$binary" --data "$here/data/console" --frames 3 --save "$work/c.db" 2>&1)
status=$?
if [ "$status" -ne 0 ] || ! grep -q '^haulage: no display available' <<<"$out"; then
  fail "without a display: status $status, output: $out"
fi
# A headless run draws its --screenshot off-screen, with or without a display.
env -u DISPLAY "$binary" --headless --data "$here/data/console" --scene ConsoleA --frames 5 --save "$work/h.db" \
  --screenshot "$work/headless.png" 2>/dev/null || fail "headless screenshot: exit status $?"
[ -s "$work/headless.png" ] && check_png "$work/headless.png" --not-blank || fail "headless screenshot is blank or missing"

# A headless script takes its screenshots off-screen at 1280x720, and they leave its trace as
# it is without them.
printf 'frames 3\nscreenshot %s\nclick tag:PlayButton\nframes 2\nscreenshot %s\nexpect text name:Title "Clicked"\n' \
  shot1.png shot2.png >"$work/shots.hscript"
grep -v '^screenshot' "$work/shots.hscript" >"$work/noshots.hscript"
for run in shots noshots; do
  env -u DISPLAY "$binary" --headless --data "$here/data/console" --scene ConsoleA --save "$work/$run.db" \
    --script "$work/$run.hscript" --trace "$work/$run.jsonl" >"$work/$run.out" 2>&1 ||
    fail "headless script $run: exit status $? ($(cat "$work/$run.out"))"
done
for shot in shot1 shot2; do
  [ -s "$work/$shot.png" ] && check_png "$work/$shot.png" --not-blank && python3 -c '
import struct, sys
w, h = struct.unpack(">II", open(sys.argv[1], "rb").read()[16:24])
sys.exit((w, h) != (1280, 720))' "$work/$shot.png" || fail "headless script $shot is missing, blank or not 1280x720"
done
cmp -s "$work/shots.jsonl" "$work/noshots.jsonl" || fail "headless screenshots changed the trace"

# The same script in the window: its screenshots show the window, a failed expectation gives
# exit 1 with its line, an unknown reference exit 2 at its line, and without --fast the frames
# keep the pace of real time (90 frames at 60 fps: at least 1.5 s).
cp "$work/shots.hscript" "$work/window.hscript"
printf 'expect text name:Title "Bye"\nwait 1.5\nclick name:Nothing\nexpect scene ConsoleA\n' >>"$work/window.hscript"
sed -i "s|^screenshot shot|screenshot window|" "$work/window.hscript"
started=$(date +%s.%N)
out=$("$binary" --data "$here/data/console" --scene ConsoleA --save "$work/w.db" --script "$work/window.hscript" \
  --trace "$work/window.jsonl" 2>&1)
status=$?
took=$(awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN { print b - a }')
if [ "$status" -ne 2 ] || grep -q 'running headless' <<<"$out" || ! grep -q 'window.hscript:7: expect text name:Title "Bye": got "Clicked"' <<<"$out" ||
  ! grep -q "window.hscript:9: no object is named 'Nothing'" <<<"$out" || ! grep -qx 'expectations: 1 passed, 1 failed' <<<"$out"; then
  fail "script in the window: status $status, output: $out"
fi
awk -v t="$took" 'BEGIN { exit !(t >= 1.5) }' || fail "script in the window: 90 frames took $took s, less than real time"
check_png "$work/window1.png" --not-blank && check_png "$work/window2.png" --not-blank || fail "window screenshots"
head -n "$(wc -l <"$work/shots.jsonl")" "$work/window.jsonl" | cmp -s - "$work/shots.jsonl" ||
  fail "the window's trace differs from the headless one"

# Left to choose a driver itself with no display, the game plays its demo headless on a store
# in memory, leaving the save file alone.
out=$(env -u DISPLAY -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY "$binary" --save "$work/demo.db" 2>&1)
status=$?
# It says so in one line and tells the demo's outcome as a sentence, not a test's count.
if [ "$status" -ne 0 ] || [ "$(grep -c '^haulage: the game needs a display' <<<"$out")" -ne 1 ] ||
  ! grep -q 'playing its demo headless instead$' <<<"$out" ||
  ! grep -q '^haulage: the demo drove level 1 to its finish$' <<<"$out" || grep -q '^expectations:' <<<"$out" ||
  grep -q 'running headless' <<<"$out" || [ -e "$work/demo.db" ]; then
  fail "demo without a display: status $status, output: $out"
fi

# Sound through SDL's disk audio driver, which writes the mix to a file: a looping source
# is heard, the same source at volume 0 is not; an audio driver that cannot open leaves
# the game silent with one line, never failing it.
mkdir -p "$work/sound/scenes" "$work/sound/sounds"
echo '{ "scenes": [ { "name": "Sound", "file": "scenes/sound.json" } ] }' > "$work/sound/build.json"
echo '{ "clips": { "Tone": { "file": "sounds/tone.wav", "length": 0.5 } } }' > "$work/sound/sounds/clips.json"
python3 - "$work/sound/sounds/tone.wav" <<'EOF'
import math, struct, sys, wave
with wave.open(sys.argv[1], 'wb') as w:
    w.setnchannels(1); w.setsampwidth(2); w.setframerate(22050)
    w.writeframes(b''.join(struct.pack('<h', int(12000 * math.sin(2 * math.pi * 441 * i / 22050))) for i in range(11025)))
EOF
sound_scene() {
  cat > "$work/sound/scenes/sound.json" <<EOF
{ "name": "Sound", "objects": [
  { "name": "Eye", "components": [ { "type": "Camera" } ] },
  { "name": "Tone", "components": [ { "type": "SoundSource", "clip": "Tone", "loop": true, "play_on_awake": true, "volume": $1 } ] }
] }
EOF
}
mix_rms() {
  python3 -c 'import array, math, sys; a = array.array("h", open(sys.argv[1], "rb").read()); print(int(math.sqrt(sum(x * x for x in a) / max(1, len(a)))))' "$1"
}
for volume in 1 0; do
  sound_scene "$volume"
  out=$(SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/mix$volume.raw" SDL_DISKAUDIODELAY=5 \
    "$binary" --data "$work/sound" --frames 40 --save "$work/d.db" 2>&1)
  status=$?
  if [ "$status" -ne 0 ] || [ ! -s "$work/mix$volume.raw" ] ||
    grep -Eq '^haulage: (no sound|cannot load the sound|a sound clip)' <<<"$out"; then
    fail "sound at volume $volume: status $status, output: $out"
    continue
  fi
  rms=$(mix_rms "$work/mix$volume.raw")
  if { [ "$volume" = 1 ] && [ "$rms" -lt 1000 ]; } || { [ "$volume" = 0 ] && [ "$rms" -ne 0 ]; }; then
    fail "sound at volume $volume: the mix has an RMS of $rms"
  fi
done
out=$(SDL_AUDIODRIVER=no-such-driver "$binary" --data "$work/sound" --frames 3 --save "$work/e.db" 2>&1)
status=$?
if [ "$status" -ne 0 ] || [ "$(grep -c '^haulage: no sound (.*); the game goes on silent$' <<<"$out")" -ne 1 ]; then
  fail "without sound: status $status, output: $out"
fi

[ "$failures" -eq 0 ] && echo "window: all checks passed"
exit $((failures > 0))
