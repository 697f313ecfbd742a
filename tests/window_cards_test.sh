#!/usr/bin/env bash
# Ten minutes of a session in the window, the game asking for an interstitial every half
# minute (Escape pauses, Escape resumes, and a resume online asks for one): the desktop shows its
# full-screen tip card at most three times and never in the first five minutes, a key closes
# it, and the banner slot carries a tip throughout. Most of each half minute passes in frames
# of a second, as if the player sat through them. Screenshots go to $KEEP_SCREENSHOTS when set.
set -uo pipefail
binary=$(realpath "$1")
source "$(dirname "$0")/window_support/xvfb.sh"
export XDG_CONFIG_HOME=$work/config SDL_AUDIODRIVER=dummy
shots=${KEEP_SCREENSHOTS:-$work}

{
  echo "frame 3 expect_shown Banner1 yes"
  frame=10
  for half_minute in $(seq 0 19); do
    echo "frame $frame key_down escape"
    echo "frame $((frame + 1)) key_up escape"
    echo "frame $((frame + 3)) key_down escape"
    echo "frame $((frame + 4)) key_up escape"
    # The resume's advert comes 2 s of game time after it.
    for s in 1 2 3; do echo "frame $((frame + 5 + s)) pass 1"; done
    if [ "$half_minute" -eq 10 ]; then
      echo "frame $((frame + 9)) expect_shown Interstitial yes"
      echo "frame $((frame + 9)) screenshot $shots/cards_interstitial.png"
      echo "frame $((frame + 10)) key_down x"
      echo "frame $((frame + 11)) key_up x"
      echo "frame $((frame + 12)) expect_shown Interstitial no"
    fi
    [ "$half_minute" -eq 9 ] && echo "frame $((frame + 9)) expect_times_shown Interstitial 0 0"
    for s in $(seq 1 27); do echo "frame $((frame + 12 + s)) pass 1"; done
    frame=$((frame + 40))
  done
  echo "frame $frame expect_times_shown Interstitial 1 3"
  echo "frame $frame expect_shown Banner0 yes"
  echo "frame $frame screenshot $shots/cards_banner.png"
} > "$work/cards.events"

if ! HAULAGE_WINDOW_EVENTS="$work/cards.events" "$binary" --scene GamePlay --frames $((frame + 1)) \
    --save "$work/cards.db" 2> "$work/cards.err"; then
  cat "$work/cards.err"
  fail "ten minutes of play"
fi
check_png "$shots/cards_interstitial.png" --not-blank || fail "the card's screenshot"
[ "$failures" -eq 0 ] && echo "ok: tip cards in ten minutes, none before minute five, at most three"
exit "$failures"
