#!/usr/bin/env bash
# A script played in the window reaches the window's own keys as a player would: F1 opens the
# controls panel over the menu and closes it again, F3 and F2 make the UI larger and smaller
# and are saved in the control map. Neither changes the game's trace: the run gives the trace
# of the same script played headless without those keys. Screenshots stay in
# $KEEP_SCREENSHOTS when it is set.
set -uo pipefail
binary=$(realpath "$1")
source "$(dirname "$0")/window_support/xvfb.sh"
# The player's folders are the test's own: a script run on the player's save may write the
# player's controls file, one on a save elsewhere would leave it alone.
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/share SDL_AUDIODRIVER=dummy
shots=${KEEP_SCREENSHOTS:-$work/shots}
mkdir -p "$shots"

cat > "$work/keys.hscript" <<EOF_SCRIPT
frames 2
screenshot panel_keys_menu.png
keydown f1
keyup f1
frames 1
screenshot panel_keys_open.png
keydown f1
keyup f1
frames 1
screenshot panel_keys_closed.png
keydown f3
keyup f3
keydown f3
keyup f3
frames 1
screenshot panel_keys_larger.png
keydown f2
keydown f2
keydown f2
keydown f2
frames 1
screenshot panel_keys_smaller.png
expect scene MainMenu
EOF_SCRIPT

if "$binary" --fast --scene MainMenu --save "$XDG_DATA_HOME/haulage/save.db" --out "$shots" --trace "$work/window.jsonl" \
  --script "$work/keys.hscript" >"$work/window.out" 2>&1; then
  grep -q 'running headless' "$work/window.out" && fail "no window: $(cat "$work/window.out")"
  # Window pixels, y down. The night sky shows above the title; at UI scale 1 the Start button
  # spans x 490..790, at 1.2 it reaches 475, at 0.8 it stops short of 505, where the show's
  # floor shows through (darker than the button, its shade changing as the camera circles).
  sky=11,14,22 panel=23,23,26 start=51,115,204 ground=34,37,44
  check_png "$shots/panel_keys_menu.png" "640,140=$sky" "475,470=$ground" "505,470=$start" || fail "the menu before the keys"
  check_png "$shots/panel_keys_open.png" "235,140=$panel" || fail "F1 did not open the controls panel"
  check_png "$shots/panel_keys_closed.png" "640,140=$sky" "505,470=$start" || fail "F1 again did not close the panel"
  check_png "$shots/panel_keys_larger.png" "475,470=$start" || fail "F3 did not make the UI larger"
  check_png "$shots/panel_keys_smaller.png" "640,470=$start" "640,470>505,470" || fail "F2 did not make the UI smaller"
  python3 -c 'import json, sys; sys.exit(abs(json.load(open(sys.argv[1]))["ui_scale"] - 0.8) > 1e-6)' \
    "$XDG_CONFIG_HOME/haulage/controls.json" || fail "the UI scale was not saved: $(cat "$XDG_CONFIG_HOME/haulage/controls.json")"
else
  fail "the window run: $(cat "$work/window.out")"
fi

rm -rf "$XDG_CONFIG_HOME"
# Without the pictures too, which never change a trace, so that the window's stay.
grep -v '^key\(down\|up\) f[123]$\|^screenshot ' "$work/keys.hscript" >"$work/plain.hscript"
env -u DISPLAY "$binary" --headless --scene MainMenu --save "$work/headless.db" --trace "$work/headless.jsonl" \
  --script "$work/plain.hscript" >"$work/headless.out" 2>&1 || fail "the headless run: $(cat "$work/headless.out")"
cmp -s "$work/window.jsonl" "$work/headless.jsonl" ||
  fail "the panel keys changed the trace: $(diff "$work/headless.jsonl" "$work/window.jsonl" | head -n 5)"

[ "$failures" -eq 0 ] && echo "panel keys: ok"
exit $((failures > 0))
