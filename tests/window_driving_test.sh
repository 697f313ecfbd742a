#!/usr/bin/env bash
# The driving scene in the window under Xvfb: the intro's button puts the truck out, a finger
# held on the on-screen gas pedal drives it, a game controller's stick steers it, and the
# frames render without GL errors.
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
[ -n "${KEEP_SCREENSHOTS:-}" ] && cp "$work"/*.png "$KEEP_SCREENSHOTS"/

[ "$failures" -eq 0 ] && echo "window driving: all checks passed"
exit $((failures > 0))
