# Sourced by the window tests: a private Xvfb display with Mesa's software renderer, a work
# folder removed at exit, and fail() counting failures. Needs $binary set by the caller.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
work=$(mktemp -d)
display=:$((80 + RANDOM % 900))
Xvfb "$display" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
export DISPLAY=$display LIBGL_ALWAYS_SOFTWARE=1
failures=0
fail() { echo "FAIL $1"; failures=$((failures + 1)); }
check_png() { python3 "$here/window_support/png_check.py" "$@"; }
