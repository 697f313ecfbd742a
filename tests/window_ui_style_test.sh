#!/usr/bin/env bash
# The widgets' look in the window under Xvfb and Mesa's software renderer: buttons and panels
# have round corners, a rim lit from above and a shadow round them, a pressed-looking button
# has none, a button that takes no input is grey, and an Image's sprite draws its icon.
set -uo pipefail
binary=$1
source "$(dirname "$0")/window_support/xvfb.sh"

mkdir -p "$work/style/scenes"
ln -s "$here/../data/ui" "$work/style/ui"
echo '{ "scenes": [ { "name": "Style", "file": "scenes/style.json" } ] }' > "$work/style/build.json"
# A flat grey backdrop over the whole canvas (drawn plain, no corners); the widgets on it in
# reference pixels, y up, which at 1280x720 are window pixels with y down from 720.
cat > "$work/style/scenes/style.json" <<'EOF'
{ "name": "Style", "objects": [
  { "name": "Eye", "components": [ { "type": "Camera" } ] },
  { "name": "Backdrop", "components": [ { "type": "Image", "stretch": true, "color": [0.5, 0.5, 0.5, 1] } ] },
  { "name": "Go", "components": [ { "type": "Image", "anchor": [0, 0], "rect": [100, 500, 200, 80], "color": [0.2, 0.45, 0.8, 1] },
      { "type": "Button" } ] },
  { "name": "Off", "components": [ { "type": "Image", "anchor": [0, 0], "rect": [400, 500, 200, 80], "color": [0.2, 0.45, 0.8, 1] },
      { "type": "Button", "interactable": false } ] },
  { "name": "Panel", "components": [ { "type": "Image", "anchor": [0, 0], "rect": [100, 100, 400, 300], "color": [0.06, 0.08, 0.12, 1] } ] },
  { "name": "Pause", "components": [ { "type": "Image", "anchor": [0, 0], "rect": [700, 100, 128, 128], "color": [1, 1, 1, 1],
      "sprite": "pause" } ] }
] }
EOF
"$binary" --data "$work/style" --frames 5 --screenshot "$work/style.png" --save "$work/s.db" 2>"$work/err.txt" ||
  fail "style scene: exit status $?"
grep -q "icon" "$work/err.txt" && fail "the icons were not found: $(cat "$work/err.txt")"
grey=128,128,128 go=51,115,204 panel=15,20,31 white=255,255,255
# The pixels the checks below read, decoded in one run: "x,y" -> "r g b".
declare -A at
points=(200,140 500,180 200,221 200,224 301,180 100,320 300,622)
mapfile -t values < <(check_png "$work/style.png" --pixel $(tr ',' ' ' <<<"${points[*]}"))
for i in "${!points[@]}"; do at[${points[$i]}]=${values[$i]:-0 0 0}; done
# The red of a pixel (all three channels are equal on the grey backdrop and its shadow).
red() { cut -d' ' -f1 <<<"${at[$1,$2]}"; }
# Darker by at least $3 than the backdrop's 128: shadowed.
shadowed() { local r; r=$(red "$1" "$2"); [ "$r" -le $((128 - $3)) ] || fail "no shadow at $1,$2 ($r)"; }
# Go spans x 100..300, y 140..220 (window pixels); its face keeps its colour, its very corners
# are rounded off (the backdrop, a little shadowed, shows), its top rim is lighter than its
# face, and round it the backdrop is shadowed, less and less further out.
check_png "$work/style.png" "200,180=$go" "100,140=$grey" "299,219=$grey" "200,230=$grey" || fail "the button's look"
read -r _ rim_g _ <<<"${at[200,140]}"
[ "$rim_g" -ge 140 ] || fail "the button's top rim is not lit ($rim_g against the face's 115)"
shadowed 200 221 10
shadowed 301 180 10
[ "$(red 200 221)" -lt "$(red 200 224)" ] || fail "the button's shadow does not fade"
# The button that takes no input is grey: no blue left in its face.
read -r r g b <<<"${at[500,180]}"
[ $((b - r)) -lt 20 ] || fail "a button that takes no input is still blue ($r $g $b)"
# The panel (x 100..500, y 320..620): face, rounded corner, shadow round it.
check_png "$work/style.png" "300,470=$panel" "300,640=$grey" || fail "the panel's look"
[ "$(red 100 320)" -ge 80 ] || fail "the panel's corner is not rounded"
shadowed 300 622 10
# The pause icon in 700..828 x 492..620: a white bar each side of a gap.
check_png "$work/style.png" "745,556=$white" "783,556=$white" "764,556=$grey" "710,500=$grey" || fail "the pause icon"
[ -n "${KEEP_SCREENSHOTS:-}" ] && cp "$work"/*.png "$KEEP_SCREENSHOTS"/
[ "$failures" -eq 0 ] && echo "window ui style: ok"
exit $((failures > 0))
