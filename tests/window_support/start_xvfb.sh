# Sourced where a private Xvfb is needed. start_xvfb FOLDER starts one on a display number it
# picks itself among the free ones, so that runs side by side never share a server, and returns
# once it accepts clients (it says so by writing that number), however long a loaded machine
# makes that take. Sets `display` and `xvfb` (its pid); fails when the server does not start.
start_xvfb() {
  local fifo=$1/xvfb.displayfd number=
  mkfifo "$fifo" || return 1
  Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  xvfb=$!
  read -r number <"$fifo"
  rm -f "$fifo"
  [ -n "$number" ] || return 1
  display=:$number
}
