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
