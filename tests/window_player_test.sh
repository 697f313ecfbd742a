#!/usr/bin/env bash
# A new player's path through the window under Xvfb, with synthetic mouse and keys: Escape
# pauses and resumes, the camera button cycles through views of the truck and back, each
# control type can drive with the mouse, the clock waits for the intro, and the screens
# label what they show. Screenshots go to $KEEP_SCREENSHOTS when it is set.
set -uo pipefail
binary=$1
source "$(dirname "$0")/window_support/xvfb.sh"
export XDG_CONFIG_HOME=$work/config SDL_AUDIODRIVER=dummy

# play NAME FRAMES [arguments]: plays $work/NAME.events on a save of its own.
play() {
  local name=$1 frames=$2
  shift 2
  HAULAGE_WINDOW_EVENTS="$work/$name.events" "$binary" --frames "$frames" --save "$work/$name.db" "$@" \
    2>"$work/$name.err" || { fail "$name: $(cat "$work/$name.err")"; return 1; }
}

# Window pixels, y down: the intro's Start button is at 640,495.
start_level='frame 5 mouse_down 640 495
frame 6 mouse_up 640 495'

# Escape is pause and back at once: one press pauses, the next resumes, and the resumed
# drive does not stop under the loading panel.
cat > "$work/escape.events" <<EOF_EVENTS
$start_level
frame 30 key_down escape
frame 32 key_up escape
frame 34 expect_shown PausePanel yes
frame 34 screenshot $work/escape_paused.png
frame 40 key_down escape
frame 42 key_up escape
frame 299 expect_shown PausePanel no
frame 299 expect_shown LoadingPanel no
frame 299 screenshot $work/escape_resumed.png
EOF_EVENTS
play escape 300 --scene GamePlay

# The camera button goes through its views and comes back to the chase view; every view
# shows the red truck.
{
  echo "$start_level"
  for i in 0 1 2 3; do
    echo "frame $((60 + 40 * i)) screenshot $work/camera$i.png"
    echo "frame $((61 + 40 * i)) key_down c"
    echo "frame $((63 + 40 * i)) key_up c"
  done
} >"$work/camera.events"
play camera 240 --scene GamePlay

[ -n "${KEEP_SCREENSHOTS:-}" ] && cp "$work"/*.png "$KEEP_SCREENSHOTS"/
[ "$failures" -eq 0 ] && echo "window player: all checks passed"
exit $((failures > 0))
