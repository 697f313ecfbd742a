#!/usr/bin/env bash
# A session played in the window under Xvfb with synthetic input is recorded, and the
# recording played headless on a fresh save gives the same trace: on the menu (a tap, a
# button held over several frames, a store already written, F11 twice) and on the driving scene (the
# intro's button, the gas pedal held, the keyboard and a pad stick steering, Escape pausing).
set -uo pipefail
binary=$1
source "$(dirname "$0")/window_support/xvfb.sh"
export XDG_CONFIG_HOME=$work/config SDL_AUDIODRIVER=dummy

# Window pixels, y down: the menu's Start at 640,470; the intro's Start at 640,495; the gas
# pedal at 1190,610.
cat >"$work/menu.events" <<'EOF_EVENTS'
frame 5 mouse_down 640 470
frame 5 mouse_up 640 470
frame 10 key_down f11
frame 12 key_up f11
frame 14 key_down f11
frame 16 key_up f11
frame 30 mouse_down 640 470
frame 34 mouse_up 640 470
EOF_EVENTS
cat >"$work/drive.events" <<'EOF_EVENTS'
frame 5 mouse_down 640 495
frame 8 mouse_up 640 495
frame 20 finger_down 1 1190 610
frame 60 finger_up 1 1190 610
frame 70 key_down up
frame 80 key_down left
frame 95 key_up left
frame 100 key_up up
frame 105 pad_attach
frame 110 pad_axis leftx 20000
frame 120 pad_axis leftx 0
frame 125 key_down escape
frame 126 key_up escape
EOF_EVENTS

session() {  # name, scene, frames
  local name=$1 scene=$2 frames=$3
  mkdir -p "$work/$name"
  # A save that already holds keys: the recording starts by writing them.
  "$binary" --headless --save "$work/$name/window.db" --scene "$scene" --frames 1 >/dev/null 2>&1
  printf 'key set coins 4321\nkey set Vvalue 0.25\nkey set "odd key" 7\n' >"$work/$name/seed.hscript"
  "$binary" --headless --save "$work/$name/window.db" --scene "$scene" --script "$work/$name/seed.hscript" >/dev/null 2>&1
  HAULAGE_WINDOW_EVENTS="$work/$name.events" "$binary" --scene "$scene" --frames "$frames" --save "$work/$name/window.db" \
    --record "$work/$name/session.hscript" --trace "$work/$name/window.jsonl" >"$work/$name/window.out" 2>&1 ||
    { fail "$name: the windowed session: exit status $? ($(tail -n 3 "$work/$name/window.out"))"; return; }
  read -ra options <<<"$(sed -n 's/^# options: *//p' "$work/$name/session.hscript")"
  "$binary" --headless --script "$work/$name/session.hscript" --save "$work/$name/replay.db" "${options[@]}" \
    --trace "$work/$name/replay.jsonl" >"$work/$name/replay.out" 2>&1 ||
    { fail "$name: the replay: exit status $? ($(tail -n 3 "$work/$name/replay.out"))"; return; }
  cmp -s "$work/$name/window.jsonl" "$work/$name/replay.jsonl" ||
    { fail "$name: the replay's trace differs"; diff "$work/$name/window.jsonl" "$work/$name/replay.jsonl" | head -n 6; }
  [ "$(grep -c '^step ' "$work/$name/session.hscript")" -ge 1 ] || fail "$name: no step lines"
}

session menu MainMenu 50
grep -qx 'key set coins 4321' "$work/menu/session.hscript" && grep -qx 'key set Vvalue 0.25' "$work/menu/session.hscript" &&
  grep -qx 'key set "odd key" 7' "$work/menu/session.hscript" || fail "menu: the store's keys at launch are not written"
# The first tap comes within one frame, the second holds the button over four.
grep -qx 'click name:Menu/StartPanel/Start' "$work/menu/session.hscript" || fail "menu: no click of the Start button"
grep -q '^press name:Menu/' "$work/menu/session.hscript" || fail "menu: the held button is missing"
# F11 belongs to the window, going down and coming up alike.
! grep -q 'f11' "$work/menu/session.hscript" || fail "menu: the window's F11 reached the recording"
session drive GamePlay 130
grep -q '^press name:.*/Gas$' "$work/drive/session.hscript" && grep -qE '^(release|click) name:.*/Gas$' "$work/drive/session.hscript" ||
  fail "drive: the gas pedal's press and release are missing"
grep -q '^drive 1 -1$' "$work/drive/session.hscript" || fail "drive: the keyboard's throttle and steering are missing"
grep -qE '^drive 0 0\.[0-9]+$' "$work/drive/session.hscript" || fail "drive: the pad's steering is missing"
# Keys go through the control map as keys, so the shortcuts replay too: Escape pauses.
grep -qx 'keydown up' "$work/drive/session.hscript" && grep -qx 'keyup escape' "$work/drive/session.hscript" ||
  fail "drive: the keys are missing"
grep -q '"LevelPause"' "$work/drive/replay.jsonl" || fail "drive: Escape did not pause the replay"
[ -n "${KEEP_RECORDINGS:-}" ] && cp -r "$work/menu" "$work/drive" "$KEEP_RECORDINGS"/

[ "$failures" -eq 0 ] && echo "window recording: all checks passed"
exit $((failures > 0))
