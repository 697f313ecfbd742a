#!/usr/bin/env bash
# The sun's shadows under Xvfb and Mesa's software renderer, seen from straight above: a tall
# box throws its shadow along the sun's rays onto the ground at medium and high, where the
# ground beside it on the sun's side stays lit; low draws no shadow map, and the same ground is
# lit alike in and out of where the shadow would fall. The map follows the body tagged
# "Player" where there is one: with the player far off, the box beside the camera casts none.
set -uo pipefail
binary=$1
source "$(dirname "$0")/window_support/xvfb.sh"

data=$work/data
mkdir -p "$data/scenes"
echo '{ "scenes": [ { "name": "Shade", "file": "scenes/shade.json" }, { "name": "Elsewhere", "file": "scenes/elsewhere.json" } ] }' \
  > "$data/build.json"
write_scene() {  # file, name, extra objects
  cat > "$data/scenes/$1.json" <<EOF_SCENE
{ "name": "$2", "objects": [
  { "name": "Eye", "position": [0, 30, 0], "rotation": [90, 0, 0], "components": [ { "type": "Camera", "field_of_view": 60 } ] },
  { "name": "Sun", "rotation": [50, 30, 0], "components": [ { "type": "Light", "kind": "sun" } ] },
  { "name": "Ground", "components": [ { "type": "MeshRenderer", "mesh": "plane", "size": [60, 1, 60],
      "materials": [ { "color": [0.6, 0.6, 0.6, 1] } ] } ] },
  { "name": "Pole", "position": [0, 3, 0], "components": [ { "type": "MeshRenderer", "mesh": "box", "size": [2, 6, 2],
      "materials": [ { "color": [0.9, 0.2, 0.2, 1] } ] } ] }$3
] }
EOF_SCENE
}
write_scene shade Shade ''
write_scene elsewhere Elsewhere ', { "name": "Truck", "tag": "Player", "position": [400, 0, 0] }'

# The sun shines along +X and +Z, which the view from above shows to the right and up: the
# shadow falls up and to the right of the box, the ground down and to its left is in the sun.
shaded=680,290
sunny=600,430
shoot() {  # scene, quality
  local name=$1_q$2
  printf 'key set QualityIndex %s\nframes 10\nscreenshot %s\n' "$2" "$name.png" > "$work/$name.hscript"
  "$binary" --data "$data" --scene "$1" --script "$work/$name.hscript" --save "$work/$name.db" \
    >/dev/null 2>"$work/$name.err" || fail "$name: exit status $?"
  if grep -E 'GL error|^haulage: (cannot|there is no|the driver)' "$work/$name.err"; then fail "$name: the renderer complained"; fi
  [ -s "$work/$name.png" ] || fail "$name: no screenshot"
}
same_pixels() {  # picture: the shaded and the sunny ground alike
  local a b
  a=$(check_png "$1" --pixel ${shaded/,/ }) && b=$(check_png "$1" --pixel ${sunny/,/ }) && [ "$a" = "$b" ] ||
    { echo "  shaded ($a) and sunny ($b) differ"; return 1; }
}
for quality in 1 2; do
  shoot Shade $quality
  [ -s "$work/Shade_q$quality.png" ] && { check_png "$work/Shade_q$quality.png" "$sunny>$shaded" || fail "quality $quality: no shadow"; }
  shoot Elsewhere $quality
  [ -s "$work/Elsewhere_q$quality.png" ] &&
    { same_pixels "$work/Elsewhere_q$quality.png" || fail "quality $quality: a shadow far from the player"; }
done
shoot Shade 0
[ -s "$work/Shade_q0.png" ] && { same_pixels "$work/Shade_q0.png" || fail "quality 0: a shadow at low"; }
[ -n "${KEEP_SCREENSHOTS:-}" ] && cp "$work"/*.png "$KEEP_SCREENSHOTS"/

[ "$failures" -eq 0 ] && echo "window shadow: all checks passed"
exit $((failures > 0))
