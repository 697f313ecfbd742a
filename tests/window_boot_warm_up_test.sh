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
(cd "$work" && HAULAGE_RENDER_STATS=1 "$binary" --data "$data" --offline --script "$work/boot.hscript" \
  --save "$work/save.db" >"$work/out.txt" 2>"$work/err.txt") || fail "run: exit status $? ($(tail -3 "$work/err.txt"))"
grep -q 'expectations: 3 passed, 0 failed' "$work/out.txt" "$work/err.txt" || fail "the scenes did not open as planned"
stats=$(grep 'render stats' "$work/err.txt")
if ! [[ $stats =~ ([0-9]+)\ pipelines\ drawn,\ 0\ of\ them ]] || [ "${BASH_REMATCH[1]}" -lt 20 ]; then
  fail "pipelines first drawn after the boot's warm-up: $stats"
fi
[ -n "${KEEP_SCREENSHOTS:-}" ] && cp "$work"/*.png "$KEEP_SCREENSHOTS"/
[ -s "$work/menu.png" ] && check_png "$work/menu.png" --not-blank || fail "menu screenshot"
[ -s "$work/level1.png" ] && check_png "$work/level1.png" --not-blank || fail "level screenshot"
[ "$failures" -eq 0 ] || cat "$work/err.txt" "$work/out.txt" >&2
exit $((failures > 0))
