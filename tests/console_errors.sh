#!/usr/bin/env bash
# Scripts that cannot be run stop with exit 2 and a message naming the file and the line;
# failed expectations give exit 1 and a FILE:LINE line; both print the closing line.
set -uo pipefail
binary=$1 build=${2:-window}
data=$(cd "$(dirname "$0")" && pwd)/data/console
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/defaults"  # the default control map, whatever the player's is
failures=0

check() {  # name, expected status, expected output pattern, script text
  local name=$1 want=$2 pattern=$3 text=$4
  printf '%s\n' "$text" > "$work/$name.hscript"
  out=$("$binary" --headless --data "$data" --save "$work/$name.db" --script "$work/$name.hscript" 2>&1)
  status=$?
  if [ "$status" -ne "$want" ] || ! grep -qE -- "$pattern" <<<"$out" || ! grep -qE '^expectations: [0-9]+ passed, [0-9]+ failed$' <<<"$out"; then
    echo "FAIL $name: status $status (want $want), output:"; echo "$out"; failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

check unknown_command 2 'unknown_command.hscript:2: ' $'wait 0.1\njump 3'
check bad_number 2 'bad_number.hscript:1: ' 'wait soon'
check unresolved_ref 2 'unresolved_ref.hscript:1: .*Nothing' 'click name:Nothing'
check unknown_class 2 'unknown_class.hscript:1: .*NoSuchClass' 'call NoSuchClass.Go'
check unknown_op 2 'unknown_op.hscript:1: .*Fly' 'call Text.Fly'
check no_button 2 'no_button.hscript:1: .*button' 'click name:Title'
check index_range 2 'index_range.hscript:1: ' 'expect field Slider.value[3] 1'
check unknown_scene 2 'unknown_scene.hscript:1: .*Nowhere' 'load Nowhere'
# With the window code a headless screenshot is drawn off-screen (the window tests check it).
[ "$build" = no-window ] && check headless_shot 2 'headless_shot.hscript:1: .*no window code' "screenshot out.png"
check follow_no_points 2 "follow_no_points.hscript:1: follow: 'Title' has no children to drive through" 'follow name:Title'
check follow_unresolved 2 'follow_unresolved.hscript:1: .*Nowhere' 'follow name:Nowhere 20'
check follow_bad_speed 2 'follow_bad_speed.hscript:1: follow: KMH must be from 1 to 200' 'follow name:Title 500'
check following_bad_flag 2 'following_bad_flag.hscript:1: expect following: ' 'expect following soon'
check failed_following 1 'failed_following.hscript:1: expect following true: got false' 'expect following true'
check set_active_unresolved 2 'set_active_unresolved.hscript:1: .*Nowhere' 'set active name:Nowhere true'
check bad_comparison 2 "bad_comparison.hscript:1: expect key: '=<' is not a comparison" 'expect key coins =< 5'
check rotation_unresolved 2 'rotation_unresolved.hscript:1: .*Nowhere' 'expect rotation name:Nowhere 0'
check failed_compare 1 'failed_compare.hscript:1: expect key coins > 0: got 0' 'expect key coins > 0'
check failed_tolerance 1 'failed_tolerance.hscript:1: expect field Slider.value 0.6 0.05: got 0.5' 'expect field Slider.value 0.6 0.05'
check failed_prop_compare 1 'failed_prop_compare.hscript:1: expect prop name:Eye camera.fov < 55: got 55' 'expect prop name:Eye camera.fov < 55'
check failed_count 1 'failed_count.hscript:2: expect count console 2: got 1' $'click name:Locked\nexpect count console 2'
check failed_rotation 1 'failed_rotation.hscript:1: expect rotation name:Door 45: got 0' 'expect rotation name:Door 45'
check key_unbound 2 "key_unbound.hscript:1: 'q' is bound to no action in the control map" 'keydown q'
# The panel keys act on the window alone: a headless run names the line and says so, before
# or after the keys that run anywhere.
check key_panel_f1 2 "key_panel_f1.hscript:1: 'f1' acts on the window's panels .* needs a run in the window, without --headless" 'keydown F1'
check key_panel_f2 2 "key_panel_f2.hscript:3: 'f2' acts on the window's panels" $'keydown c\nkeyup c\nkeydown f2'
check key_panel_f3 2 "key_panel_f3.hscript:1: 'f3' acts on the window's panels" 'keyup f3'
check key_missing 2 'key_missing.hscript:1: keyup: wrong number of arguments; usage: keyup KEY' 'keyup'
check failed_expect 1 'failed_expect.hscript:2: expect text name:Title "Bye": got "Hello"' $'expect text name:Title "Hello"\nexpect text name:Title "Bye"'
check passes 0 'expectations: 1 passed, 0 failed' 'expect scene ConsoleA'

# A remapped key drives through the player's control map; the key it replaced does nothing.
mkdir -p "$work/config/haulage"
printf '{"keys": {"throttle": ["i"]}}\n' >"$work/config/haulage/controls.json"
printf 'keydown i\nwait 2\nexpect prop tag:Player vehicle.speed > 5\nkeyup i\nkeydown up\n' >"$work/remapped.hscript"
out=$(XDG_CONFIG_HOME=$work/config "$binary" --headless --data "$data/../physics" --scene Yard --save "$work/remapped.db" \
  --script "$work/remapped.hscript" 2>&1)
if [ $? -eq 2 ] && grep -q "remapped.hscript:5: 'up' is bound to no action" <<<"$out" && grep -q '^expectations: 1 passed, 0 failed$' <<<"$out"; then
  echo "ok   remapped key"
else
  echo "FAIL remapped key:"; echo "$out"; failures=$((failures + 1))
fi

"$binary" --no-such-option >/dev/null 2>&1; [ $? -eq 2 ] && echo "ok   bad option" || { echo "FAIL bad option"; failures=$((failures + 1)); }
"$binary" --fps 0 --headless >/dev/null 2>&1; [ $? -eq 2 ] && echo "ok   bad fps" || { echo "FAIL bad fps"; failures=$((failures + 1)); }
"$binary" --version | grep -q '^haulage ' && echo "ok   version" || { echo "FAIL version"; failures=$((failures + 1)); }

[ "$failures" -eq 0 ]
