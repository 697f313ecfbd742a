#!/usr/bin/env bash
# Window input under Xvfb: synthetic SDL events from HAULAGE_WINDOW_EVENTS (mouse, touches,
# keys, a virtual game controller) click and hold widgets and drive through the control map;
# the control map's file is read, rewritten by the F1 panel and replaced when broken.
set -uo pipefail
binary=$1
source "$(dirname "$0")/window_support/xvfb.sh"
export XDG_CONFIG_HOME=$work/config
controls=$XDG_CONFIG_HOME/haulage/controls.json

# Three buttons: Go in the middle (window pixels 540..740 x 330..390 at UI scale 1), Left at
# the bottom left (20..220 x 580..700) and Gas at the bottom right (1060..1260 x 580..700).
mkdir -p "$work/data/scenes"
echo '{ "scenes": [ { "name": "Input", "file": "scenes/input.json" } ] }' > "$work/data/build.json"
cat > "$work/data/scenes/input.json" <<'JSON'
{ "name": "Input", "objects": [
  { "name": "Eye", "components": [ { "type": "Camera", "field_of_view": 60 } ] },
  { "name": "Status", "id": "status", "components": [ { "type": "Text", "anchor": [0.5, 1], "rect": [-200, -60, 400, 40], "text": "Idle" } ] },
  { "name": "LeftState", "id": "left_state", "components": [ { "type": "Text", "anchor": [0, 1], "rect": [20, -60, 200, 40], "text": "up" } ] },
  { "name": "GasState", "id": "gas_state", "components": [ { "type": "Text", "anchor": [1, 1], "rect": [-220, -60, 200, 40], "text": "up" } ] },
  { "name": "Go", "components": [ { "type": "Button", "anchor": [0.5, 0.5], "rect": [-100, -30, 200, 60],
      "on_click": [ { "target": "#status", "call": "Text.SetText", "arg": "Clicked" } ] } ] },
  { "name": "Left", "components": [ { "type": "Button", "anchor": [0, 0], "rect": [20, 20, 200, 120],
      "on_pressed": [ { "target": "#left_state", "call": "Text.SetText", "arg": "pressed" } ],
      "on_released": [ { "target": "#left_state", "call": "Text.SetText", "arg": "released" } ],
      "on_click": [ { "target": "#status", "call": "Text.SetText", "arg": "Left clicked" } ] } ] },
  { "name": "Gas", "components": [ { "type": "Button", "anchor": [1, 0], "rect": [-220, 20, 200, 120],
      "on_pressed": [ { "target": "#gas_state", "call": "Text.SetText", "arg": "pressed" } ],
      "on_released": [ { "target": "#gas_state", "call": "Text.SetText", "arg": "released" } ],
      "on_click": [ { "target": "#status", "call": "Text.SetText", "arg": "Gas clicked" } ] } ] }
] }
JSON

# run NAME FRAMES [extra arguments]: the event file is $work/NAME.events.
run() {
  local name=$1 frames=$2
  shift 2
  HAULAGE_WINDOW_EVENTS="$work/$name.events" "$binary" --data "$work/data" --frames "$frames" \
    --save "$work/$name.db" "$@" 2>"$work/$name.err" || { fail "$name: $(cat "$work/$name.err")"; return 1; }
}

# Steps of a frame are pushed before it runs and its checks follow it.

# A mouse click on Go; two fingers hold Gas and Left together, each releasing its own
# button; Left's finger slides off before lifting, so only Gas clicks. The last pointer
# follows the device: mouse, then touch, then mouse again once the mouse moves.
cat > "$work/touch.events" <<'EOF2'
frame 5 mouse_down 640 360
frame 6 mouse_up 640 360
frame 7 expect_text Status Clicked
frame 7 expect_pointer mouse
frame 10 finger_down 1 1160 640
frame 10 expect_pointer touch
frame 12 finger_down 2 120 640
frame 14 expect_text GasState pressed
frame 14 expect_text LeftState pressed
frame 14 expect_touches 2
frame 20 finger_move 1 1165 645
frame 30 expect_text GasState pressed
frame 30 finger_move 2 400 300
frame 31 finger_up 2 400 300
frame 32 expect_text LeftState released
frame 32 expect_text GasState pressed
frame 32 expect_text Status Clicked
frame 32 expect_touches 1
frame 35 finger_up 1 1165 645
frame 36 expect_text GasState released
frame 36 expect_text Status Gas clicked
frame 37 expect_touches 0
frame 37 expect_pointer touch
frame 38 mouse_move 600 300
frame 39 expect_pointer mouse
EOF2
run touch 40

# A virtual controller plugged in while running steers, drives and holds actions, walks
# the focus through the buttons in reading order (Go, then Left) and clicks with A; pulling
# it out lets go of everything it held.
cat > "$work/pad.events" <<'EOF2'
frame 3 pad_attach
frame 6 pad_axis leftx -32767
frame 7 expect_steer -1
frame 7 pad_axis righttrigger 32767
frame 8 expect_throttle 1
frame 8 pad_button b down
frame 9 expect_handbrake 1
frame 9 expect_key handbrake held
frame 9 pad_button start down
frame 10 expect_key pause held
frame 10 pad_button dpdown down
frame 11 pad_button dpdown up
frame 11 pad_button a down
frame 12 pad_button a up
frame 13 expect_text Status Clicked
frame 13 pad_button dpright down
frame 14 pad_button a down
frame 15 expect_text LeftState pressed
frame 16 pad_button a up
frame 17 expect_text LeftState released
frame 17 expect_text Status Left clicked
frame 18 pad_detach
frame 20 expect_throttle 0
frame 20 expect_steer 0
frame 20 expect_handbrake 0
frame 20 expect_key pause released
EOF2
if run pad 24 --screenshot "$work/pad.png"; then
  # The focus outline runs just above Left's top edge.
  read -r r g b <<<"$(check_png "$work/pad.png" --pixel 120 578)"
  [ "$r" -gt 200 ] && [ "$g" -gt 170 ] && [ "$b" -lt 100 ] || fail "pad: no focus outline on Left, pixel is $r $g $b"
fi

# A control map that moves throttle to "i": "i" drives, "up" no longer does, and the
# default Escape still holds pause and back.
mkdir -p "$(dirname "$controls")"
echo '{ "keys": { "throttle": ["i"] } }' > "$controls"
cat > "$work/remap.events" <<'EOF2'
frame 5 key_down i
frame 6 expect_throttle 1
frame 6 expect_key throttle held
frame 7 key_up i
frame 8 expect_throttle 0
frame 9 key_down up
frame 10 expect_throttle 0
frame 10 expect_key up held
frame 11 key_down escape
frame 12 expect_key pause held
frame 12 expect_key back held
EOF2
run remap 14

# A file that cannot be read is reported, kept aside and replaced by the defaults, which apply
# at once.
echo '{ "keys": { "throttle": "up" ' > "$controls"
cat > "$work/broken.events" <<'EOF2'
frame 3 key_down up
frame 4 expect_throttle 1
EOF2
if run broken 6; then
  grep -q "controls file .*controls.json cannot be read" "$work/broken.err" || fail "broken: not reported: $(cat "$work/broken.err")"
  grep -q '"throttle": "up"' "$controls.broken-1" 2>/dev/null || fail "broken: the file was not kept as controls.json.broken-1"
  python3 -c 'import json, sys; c = json.load(open(sys.argv[1])); sys.exit(c["keys"]["throttle"] != ["up", "w"])' "$controls" ||
    fail "broken: not replaced by the defaults: $(cat "$controls")"
fi

# The F1 panel: a click on the Brake row (its second row, window y 158..188), then "k",
# rebinds brake and saves it; F3 makes
# the UI larger. At UI scale 1.1, Go spans window pixels 530..750, so 745 hits it.
rm -f "$controls"
cat > "$work/panel.events" <<'EOF2'
frame 3 key_down f1
frame 5 mouse_down 640 173
frame 6 mouse_up 640 173
frame 7 key_down k
frame 8 key_up k
frame 9 key_down f1
frame 10 key_down k
frame 11 expect_throttle -1
frame 12 key_up k
frame 12 key_down f3
frame 14 mouse_down 745 360
frame 15 mouse_up 745 360
frame 16 expect_text Status Clicked
EOF2
if run panel 18; then
  python3 -c 'import json, sys; c = json.load(open(sys.argv[1])); sys.exit(not (c["keys"]["brake"] == ["k"] and abs(c["ui_scale"] - 1.1) < 1e-6))' \
    "$controls" || fail "panel: the controls file does not hold the rebind and the scale: $(cat "$controls")"
fi

# The panel's volume row: the Engine volume's "-" (window 695..729, y 532..562) takes it down a
# tenth and saves it; the music and effects volumes stay full.
rm -f "$controls"
cat > "$work/volume.events" <<'EOF2'
frame 3 key_down f1
frame 5 mouse_down 712 547
frame 6 mouse_up 712 547
EOF2
if run volume 8; then
  python3 -c 'import json, sys; v = json.load(open(sys.argv[1]))["volumes"]; sys.exit(v != {"music": 1.0, "engine": 0.9, "effects": 1.0})' \
    "$controls" || fail "volume: the controls file does not hold the engine volume: $(cat "$controls")"
fi

# A saved UI scale of 2, which older versions allowed, opens at the largest that fits, 1.3:
# Go spans window pixels 510..770, so a click at 760, right of Go at scale 1 (540..740), lands
# on it, and one at 800, where 2 would have put Go, does not.
echo '{ "ui_scale": 2 }' > "$controls"
cat > "$work/scale.events" <<'EOF2'
frame 3 mouse_down 800 360
frame 4 mouse_up 800 360
frame 5 expect_text Status Idle
frame 6 mouse_down 760 360
frame 7 mouse_up 760 360
frame 8 expect_text Status Clicked
EOF2
run scale 10

# A failing check fails the run, so the checks above are real.
rm -f "$controls"
echo 'frame 2 expect_throttle 1' > "$work/wrong.events"
if HAULAGE_WINDOW_EVENTS="$work/wrong.events" "$binary" --data "$work/data" --frames 4 --save "$work/wrong.db" 2>"$work/wrong.err"; then
  fail "a failing check passed"
else
  grep -q "expected throttle 1, got 0" "$work/wrong.err" || fail "a failing check: $(cat "$work/wrong.err")"
fi

[ "$failures" -eq 0 ] && echo "window input: all checks passed"
exit $((failures > 0))
