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
# drive does not stop under the loading panel. Online, the resume waits 2 s of game time for
# its advert; each scripted frame is one 1/60 s step, so the 437 frames after the resume
# outlast it three times over (it is still paused 108 frames after).
cat > "$work/escape.events" <<EOF_EVENTS
$start_level
frame 30 key_down escape
frame 32 key_up escape
frame 34 expect_shown PausePanel yes
frame 34 screenshot $work/escape_paused.png
frame 40 key_down escape
frame 42 key_up escape
frame 479 expect_shown PausePanel no
frame 479 expect_shown LoadingPanel no
frame 479 screenshot $work/escape_resumed.png
EOF_EVENTS
play escape 480 --scene GamePlay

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

# The dashboard's Controls button (716,86) switches to the wheel, then to tilt. The wheel
# (20..220 x 500..700) turns with a mouse drag and springs back; the gas pedal (1205,630)
# still drives; tilt without a sensor keeps the Left button (75,645) and says so. Tilt leans
# over half a second of real time, which 320 frames outlast however fast the window draws.
cat > "$work/controls.events" <<EOF_EVENTS
$start_level
frame 30 mouse_down 716 86
frame 31 mouse_up 716 86
frame 33 expect_shown SteeringWheel yes
frame 33 expect_shown Pedals yes
frame 40 mouse_down 30 600
frame 42 expect_steer -1
frame 45 mouse_move 215 600
frame 47 expect_steer 1
frame 47 screenshot $work/controls_wheel.png
frame 50 mouse_up 215 600
frame 52 expect_steer 0
frame 55 finger_down 1 1205 630
frame 57 expect_throttle 1
frame 60 finger_up 1 1205 630
frame 62 expect_throttle 0
frame 70 mouse_down 716 86
frame 71 mouse_up 716 86
frame 73 expect_shown TiltKeys yes
frame 73 expect_shown TouchButtons yes
frame 80 mouse_down 75 645
frame 400 expect_steer -1
frame 400 screenshot $work/controls_tilt.png
frame 401 mouse_up 75 645
EOF_EVENTS
play controls 410 --scene GamePlay
if [ -s "$work/controls_wheel.png" ]; then
  # The wheel is drawn, not a blank white square: a dark rim, a lighter hub, and the grip
  # turned to the right end of the spoke.
  check_png "$work/controls_wheel.png" "120,600>25,600" 200,600=yellow || fail "controls: the wheel is not drawn"
fi

# The countdown waits for the intro: an intro left alone shows no clock and runs none out;
# Start shows the full time.
cat > "$work/countdown.events" <<EOF_EVENTS
frame 200 expect_shown Hud no
frame 200 expect_shown LevelFailPanel no
frame 200 screenshot $work/countdown_intro.png
frame 201 mouse_down 640 495
frame 202 mouse_up 640 495
frame 205 expect_shown Hud yes
frame 205 expect_text Time 07:59
EOF_EVENTS
play countdown 206 --scene GamePlay

# Level 20's road runs across the world's axes; its intro still looks down the road, which
# fills the bottom middle of the picture below the start panel instead of grass.
cat > "$work/intro20.hscript" <<EOF_SCRIPT
set field MainMenu.levelNo 20
load GamePlay
frames 5
screenshot intro20.png
EOF_SCRIPT
"$binary" --script "$work/intro20.hscript" --save "$work/intro20.db" >/dev/null 2>"$work/intro20.err" ||
  fail "intro 20: $(cat "$work/intro20.err")"
if [ -s "$work/intro20.png" ]; then
  read -r r g b <<<"$(check_png "$work/intro20.png" --pixel 640 600)"
  [ "$g" -le $((r + 20)) ] || fail "intro 20: grass, not road, below the start panel ($r $g $b)"
fi

# The level list shows about two thirds of its buttons and scrolls: the wheel brings level 6
# to where level 2 was, a finger and the mouse drag it back without pressing the button they
# started on, and a tap then starts level 2 (levels 1 to 5 open, the others locked). The list
# slides in first, over a few seconds of a loaded machine's frames.
echo 'key set levels 5' >"$work/levels5.hscript"
"$binary" --headless --script "$work/levels5.hscript" --save "$work/level_list.db" >/dev/null 2>&1
cat > "$work/level_list.events" <<EOF_EVENTS
frame 20 mouse_down 640 470
frame 21 mouse_up 640 470
frame 40 mouse_down 640 295
frame 41 mouse_up 640 295
frame 60 mouse_down 280 585
frame 61 mouse_up 280 585
frame 400 screenshot $work/level_list.png
frame 400 mouse_move 640 400
frame 401 wheel -3
frame 405 screenshot $work/level_list_wheel.png
frame 410 mouse_down 515 200
frame 411 mouse_up 515 200
frame 413 expect_shown LockPanel yes
frame 420 mouse_down 640 435
frame 421 mouse_up 640 435
frame 423 expect_shown LockPanel no
frame 430 finger_down 1 515 250
frame 432 finger_move 1 515 280
frame 434 finger_move 1 515 350
frame 436 finger_up 1 515 350
frame 438 expect_shown LockPanel no
frame 440 mouse_down 515 250
frame 442 mouse_move 515 270
frame 444 mouse_move 515 300
frame 446 mouse_up 515 300
frame 448 expect_shown LockPanel no
frame 448 screenshot $work/level_list_dragged.png
frame 450 finger_down 1 515 200
frame 451 finger_up 1 515 200
frame 453 expect_shown LockPanel no
frame 453 expect_shown LoadingPanel yes
EOF_EVENTS
play level_list 454 --scene MainMenu

[ -n "${KEEP_SCREENSHOTS:-}" ] && cp "$work"/*.png "$KEEP_SCREENSHOTS"/
[ "$failures" -eq 0 ] && echo "window player: all checks passed"
exit $((failures > 0))
