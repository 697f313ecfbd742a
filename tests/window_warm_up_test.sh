#!/usr/bin/env bash
# A scene prepared behind a loading screen is warmed there: once it opens, every drawing
# pipeline its frames use (textured, untextured and see-through meshes under spot lights,
# particles, a screen in the world, panels and texts) was drawn with before, by draws that
# leave no pixel on the loading screen.
set -uo pipefail
binary=$1
source "$(dirname "$0")/window_support/xvfb.sh"
scripts=$here/../scripts

data=$work/data
mkdir -p "$data/scenes"
python3 "$scripts/make_textures.py" "$data/textures" || fail "make_textures.py"
# The loading screen prepares the scene named MainMenu and opens it 6 s later.
echo '{ "scenes": [ { "name": "MenuLoading", "file": "scenes/loading.json" }, { "name": "MainMenu", "file": "scenes/shown.json" } ] }' \
  >"$data/build.json"
cat >"$data/scenes/loading.json" <<'EOF'
{ "name": "MenuLoading", "objects": [
  { "name": "Eye", "components": [ { "type": "Camera", "background": [0.2, 0.3, 0.4, 1] } ] },
  { "name": "Loader", "components": [ { "type": "LoadingScreen1" } ] },
  { "name": "Label", "components": [ { "type": "Text", "anchor": [0.5, 0.5], "rect": [-200, -30, 400, 60], "text": "Loading" } ] }
] }
EOF
cat >"$data/scenes/shown.json" <<'EOF'
{ "name": "MainMenu",
  "materials": {
    "Road": { "color": [1, 1, 1, 1], "texture": "road" },
    "Glass": { "color": [0.6, 0.9, 1, 0.4] },
    "Tinted": { "color": [1, 1, 1, 0.5], "texture": "grass" },
    "Screen": { "color": [1, 1, 1, 1], "texture": "rt:Rear" }
  },
  "objects": [
    { "name": "Eye", "position": [0, 5, -10], "rotation": [20, 0, 0], "components": [ { "type": "Camera", "field_of_view": 60 } ] },
    { "name": "Sun", "rotation": [50, -30, 0], "components": [ { "type": "Light", "kind": "sun", "intensity": 0.4 } ] },
    { "name": "SpotA", "position": [-4, 4, -2], "rotation": [90, 0, 0], "components": [
      { "type": "Light", "kind": "spot", "intensity": 3, "range": 12, "spot_angle": 40 } ] },
    { "name": "SpotB", "position": [4, 4, -2], "rotation": [90, 0, 0], "components": [
      { "type": "Light", "kind": "spot", "intensity": 3, "range": 12, "spot_angle": 40 } ] },
    { "name": "Lamp", "position": [0, 2, 2], "components": [ { "type": "Light", "kind": "point", "intensity": 2, "range": 8 } ] },
    { "name": "Ground", "components": [ { "type": "MeshRenderer", "mesh": "plane", "size": [30, 1, 30], "materials": ["$Road"] } ] },
    { "name": "Glass", "position": [1.5, 1.5, -2], "components": [ { "type": "MeshRenderer", "mesh": "box", "size": [1, 3, 0.2], "materials": ["$Glass"] } ] },
    { "name": "Tinted", "position": [-1.5, 1.5, -2], "components": [ { "type": "MeshRenderer", "mesh": "box", "size": [1, 3, 0.2], "materials": ["$Tinted"] } ] },
    { "name": "Crate", "position": [3, 1, 2], "components": [ { "type": "MeshRenderer", "mesh": "box", "size": [2, 2, 2],
      "materials": [ { "color": [0.9, 0.5, 0.1, 1] } ] } ] },
    { "name": "Smoke", "position": [-1.5, 0.3, -4], "components": [ { "type": "ParticleSystem", "play_on_awake": true,
      "rate": 100, "lifetime": 2, "speed": 0.5, "start_size": 0.6, "color": [1, 0, 1, 1] } ] },
    { "name": "Rear", "position": [100, 1, 0], "components": [ { "type": "Camera", "target_texture": "Rear", "field_of_view": 40,
      "background": [1, 1, 0, 1] } ] },
    { "name": "Target", "position": [100, 1, 6], "components": [ { "type": "MeshRenderer", "mesh": "box", "size": [1.5, 1.5, 1.5] } ] },
    { "name": "Monitor", "position": [-3, 3, 0], "components": [ { "type": "MeshRenderer", "mesh": "box", "size": [3, 2, 0.1], "materials": ["$Screen"] } ] },
    { "name": "Panel", "components": [ { "type": "Image", "anchor": [0, 1], "rect": [20, -100, 280, 80], "color": [0.1, 0.1, 0.15, 0.85] } ],
      "children": [ { "name": "Title", "components": [ { "type": "Text", "anchor": [0, 0.5], "rect": [16, -30, 250, 60],
        "text": "Haulage", "font_size": 40, "align": "left" } ] } ] },
    { "name": "Play", "components": [ { "type": "Button", "anchor": [1, 0], "rect": [-220, 20, 200, 60] } ] }
  ] }
EOF
cat >"$work/warm.hscript" <<'EOF'
wait 0.8
expect scene MenuLoading
screenshot loading.png
wait 6
expect scene MainMenu
wait 1
screenshot shown.png
EOF
play_counting_pipelines 2 8 --data "$data" --scene MenuLoading --script "$work/warm.hscript" --save "$work/save.db"
[ -n "${KEEP_SCREENSHOTS:-}" ] && cp "$work"/*.png "$KEEP_SCREENSHOTS"/
# The loading screen's background everywhere below the horizon, down to its corners, where the
# warm-up draws; above, the sky deepening towards the zenith, as far as the top corner's.
[ -s "$work/loading.png" ] && check_png "$work/loading.png" 0,719=51,77,102 1,718=51,77,102 0,0=37,63,97 \
  1279,719=51,77,102 640,600=51,77,102 || fail "loading screenshot"
[ -s "$work/shown.png" ] && check_png "$work/shown.png" --not-blank || fail "shown screenshot"
[ "$failures" -eq 0 ] || cat "$work/err.txt" "$work/out.txt" >&2
exit $((failures > 0))
