#!/usr/bin/env bash
# The boot's splash and loading screens warm every drawing pipeline of the saved quality: from
# the menu on, through a level's loading and its first seconds of driving, no frame draws with a
# pipeline for the first time.
set -uo pipefail
binary=$1
source "$(dirname "$0")/window_support/xvfb.sh"
data=$here/../data

# Low is the level a software renderer starts at.
cat >"$work/boot.hscript" <<'SCRIPT'
key set QualityIndex 0
expect scene Boot
wait 13.2
expect scene MainMenu
wait 1
screenshot menu.png
call MainMenu.MenuSelection level1
wait 8
expect scene GamePlay
wait 2
screenshot level1.png
SCRIPT
# How many of the other quality levels' pipelines the boot warms as well depends on how fast the
# driver compiles them (on a loaded machine it leaves them, and the loading screens warm what
# their scenes need), so the count only shows that the run drew at all: on a loaded machine it
# was 17 to 19, and 50 on an idle one.
play_counting_pipelines 3 10 --data "$data" --offline --script "$work/boot.hscript" --save "$work/save.db"
[ -n "${KEEP_SCREENSHOTS:-}" ] && cp "$work"/*.png "$KEEP_SCREENSHOTS"/
[ -s "$work/menu.png" ] && check_png "$work/menu.png" --not-blank || fail "menu screenshot"
[ -s "$work/level1.png" ] && check_png "$work/level1.png" --not-blank || fail "level screenshot"
[ "$failures" -eq 0 ] || cat "$work/err.txt" "$work/out.txt" >&2
exit $((failures > 0))
