#!/usr/bin/env bash
# The first launch's quality under Xvfb's software renderer: a fresh save starts at low and
# keeps it as the saved choice; a quality the player saved is left as it was.
set -uo pipefail
binary=$1
source "$(dirname "$0")/window_support/xvfb.sh"
export XDG_CONFIG_HOME=$work/config SDL_AUDIODRIVER=dummy

# saved_quality FILE: the store's QualityIndex, or "none".
saved_quality() {
  python3 - "$1" <<'EOF_PY'
import sqlite3, sys
row = sqlite3.connect(sys.argv[1]).execute("select value from kv where key = 'QualityIndex'").fetchone()
print("none" if row is None else row[0])
EOF_PY
}

"$binary" --frames 3 --save "$work/fresh.db" 2>"$work/fresh.err" || fail "fresh save: $(cat "$work/fresh.err")"
[ "$(saved_quality "$work/fresh.db")" = 0 ] || fail "a fresh save on a software renderer holds quality $(saved_quality "$work/fresh.db"), not 0"

printf 'key set QualityIndex 2\nframes 1\n' > "$work/high.hscript"
"$binary" --headless --script "$work/high.hscript" --save "$work/chosen.db" >/dev/null || fail "the save could not be prepared"
"$binary" --frames 3 --save "$work/chosen.db" 2>"$work/chosen.err" || fail "chosen save: $(cat "$work/chosen.err")"
[ "$(saved_quality "$work/chosen.db")" = 2 ] || fail "the saved quality 2 became $(saved_quality "$work/chosen.db")"

[ "$failures" -eq 0 ] && echo "PASS the first launch's quality"
exit $((failures > 0))
