#!/usr/bin/env bash
# The driving scene in the window under Xvfb: the intro's button puts the truck out, a finger
# held on the on-screen gas pedal drives it, a game controller's stick steers it, and the
# frames render without GL errors. With keys or a pad as the last input the on-screen controls
# give the road their room; a press of the mouse or a finger on them brings them back.
set -uo pipefail
binary=$1
source "$(dirname "$0")/window_support/xvfb.sh"
export XDG_CONFIG_HOME=$work/config SDL_AUDIODRIVER=dummy

# Window pixels, y down: the intro's Start button at 640,495; the gas pedal at 1190,610.
cat > "$work/drive.events" <<'EOF_EVENTS'
frame 5 mouse_down 640 495
frame 6 mouse_up 640 495
frame 20 finger_down 1 1190 610
frame 25 expect_throttle 1
frame 140 finger_up 1 1190 610
frame 145 expect_throttle 0
frame 150 pad_attach
frame 155 pad_axis leftx 32767
frame 165 expect_steer 1
frame 170 pad_axis leftx 0
frame 175 expect_steer 0
EOF_EVENTS
HAULAGE_WINDOW_EVENTS="$work/drive.events" "$binary" --scene GamePlay --frames 180 --save "$work/drive.db" \
  --screenshot "$work/drive.png" 2>"$work/drive.err" || fail "driving: exit status $? ($(cat "$work/drive.err"))"
if grep -E 'GL error|^error:' "$work/drive.err"; then fail "driving: errors while rendering"; fi
[ -s "$work/drive.png" ] && check_png "$work/drive.png" --not-blank || fail "driving screenshot"
cat > "$work/on_demand.events" <<EOF_EVENTS
frame 5 mouse_down 640 495
frame 6 mouse_up 640 495
frame 15 expect_drawn Gas yes
frame 15 expect_drawn Brake yes
frame 20 key_down up
frame 22 expect_drawn Gas no
frame 22 expect_drawn Brake no
frame 22 expect_drawn Handbrake no
frame 22 expect_shown Gas yes
frame 30 screenshot $work/keys_drive.png
frame 40 key_up up
frame 50 mouse_down 1190 610
frame 52 expect_throttle 1
frame 52 expect_drawn Gas yes
frame 52 expect_drawn Brake yes
frame 60 mouse_up 1190 610
frame 65 screenshot $work/pointer_drive.png
frame 70 pad_attach
frame 75 pad_button a down
frame 77 expect_drawn Gas no
frame 78 pad_button a up
frame 85 finger_down 1 75 645
frame 87 expect_drawn Gas yes
frame 90 finger_up 1 75 645
EOF_EVENTS
HAULAGE_WINDOW_EVENTS="$work/on_demand.events" "$binary" --scene GamePlay --frames 95 --save "$work/on_demand.db" \
  2>"$work/on_demand.err" || fail "on-screen controls on demand: exit status $? ($(cat "$work/on_demand.err"))"
for shot in keys_drive pointer_drive; do
  [ -s "$work/$shot.png" ] && check_png "$work/$shot.png" --not-blank || fail "$shot screenshot"
done

[ -n "${KEEP_SCREENSHOTS:-}" ] && cp "$work"/*.png "$KEEP_SCREENSHOTS"/

[ "$failures" -eq 0 ] && echo "window driving: all checks passed"
exit $((failures > 0))
