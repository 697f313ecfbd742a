# Sourced by the window tests: a private Xvfb display with Mesa's software renderer, a work
# folder removed at exit, and fail() counting failures. Needs $binary set by the caller.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
work=$(mktemp -d)
trap '[ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
source "$here/window_support/start_xvfb.sh"
start_xvfb "$work" || { echo "FAIL Xvfb did not start"; exit 1; }
export DISPLAY=$display LIBGL_ALWAYS_SOFTWARE=1
failures=0
fail() { echo "FAIL $1"; failures=$((failures + 1)); }
check_png() { python3 "$here/window_support/png_check.py" "$@"; }
# play_counting_pipelines EXPECTATIONS MIN GAME-ARGS...: plays a script with the render stats on
# (its output in $work/out.txt and $work/err.txt); fails unless all EXPECTATIONS passed, at least
# MIN pipelines were drawn and none of them for the first time after the warm-up.
play_counting_pipelines() {
  local expectations=$1 least=$2 stats
  shift 2
  (cd "$work" && HAULAGE_RENDER_STATS=1 "$binary" "$@" >"$work/out.txt" 2>"$work/err.txt") ||
    { fail "run: exit status $? ($(tail -3 "$work/err.txt"))"; return; }
  grep -q "expectations: $expectations passed, 0 failed" "$work/out.txt" "$work/err.txt" ||
    fail "the scenes did not open as planned"
  stats=$(grep 'render stats' "$work/err.txt")
  if ! [[ $stats =~ ([0-9]+)\ pipelines\ drawn,\ 0\ of\ them ]] || [ "${BASH_REMATCH[1]}" -lt "$least" ]; then
    fail "pipelines first drawn after the warm-up: $stats"
  fi
}
