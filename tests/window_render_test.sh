#!/usr/bin/env bash
# The window's renderer under Xvfb and Mesa's software renderer: a scene with a textured
# ground whose offset moves the texture, generated glTF models, a spot light, a playing
# particle system and a camera rendering into a screen shows each of them, without GL errors.
set -uo pipefail
binary=$1
source "$(dirname "$0")/window_support/xvfb.sh"
scripts=$here/../scripts

data=$work/data
mkdir -p "$data/scenes"
python3 "$scripts/make_models.py" "$data/models" || fail "make_models.py"
python3 "$scripts/make_textures.py" "$data/textures" || fail "make_textures.py"
# A cube of a known colour, built with the model script's own writer, and a texture whose
# left half is red and right half blue.
python3 - "$scripts" "$data" <<'EOF_PY' || fail "test assets"
import sys
sys.path.insert(0, sys.argv[1])
import make_models, make_textures
cube = make_models.Model()
cube.box((0, 0.5, 0), (1, 1, 1), (0.1, 0.8, 0.1, 1))
cube.write(sys.argv[2] + '/models/cube.gltf')
rows = [[(200, 30, 30)] * 32 + [(30, 30, 200)] * 32 for _ in range(64)]
make_textures.write_png(sys.argv[2] + '/textures/halves.png', 64, 64, rows)
EOF_PY

echo '{ "scenes": [ { "name": "Render", "file": "scenes/render.json" }, { "name": "Shifted", "file": "scenes/shifted.json" } ] }' \
  > "$data/build.json"
write_scene() {  # name, ground texture offset
  cat > "$data/scenes/$1.json" <<EOF_SCENE
{ "name": "$2",
  "materials": {
    "Ground": { "color": [1, 1, 1, 1], "texture": "halves", "offset": [$3, 0] },
    "Road": { "color": [1, 1, 1, 1], "texture": "road", "tiling": [1, 4] },
    "Screen": { "color": [1, 1, 1, 1], "texture": "rt:Rear" },
    "Cyan": { "color": [0, 0, 0, 1], "emission": [0, 1, 1, 1] }
  },
  "objects": [
    { "name": "Eye", "position": [0, 5, -10], "rotation": [20, 0, 0], "components": [ { "type": "Camera", "field_of_view": 60 } ] },
    { "name": "Sun", "rotation": [50, -30, 0], "components": [ { "type": "Light", "kind": "sun", "intensity": 0.3 } ] },
    { "name": "Ground", "components": [ { "type": "MeshRenderer", "mesh": "plane", "size": [30, 1, 30], "materials": ["\$Ground"] } ] },
    { "name": "Road", "position": [0, 0.01, 12], "components": [ { "type": "MeshRenderer", "mesh": "plane", "size": [6, 1, 6], "materials": ["\$Road"] } ] },
    { "name": "Headlight", "position": [-4, 4, -2], "rotation": [90, 0, 0], "components": [
      { "type": "Light", "kind": "spot", "intensity": 3, "range": 10, "spot_angle": 40 } ] },
    { "name": "Cube", "position": [3, 0, -3], "components": [ { "type": "MeshRenderer", "mesh": "cube.gltf", "size": [1.5, 1.5, 1.5] } ] },
    { "name": "Truck", "position": [-6, 0, 10], "rotation": [0, 30, 0], "components": [ { "type": "MeshRenderer", "mesh": "truck.gltf" } ] },
    { "name": "Trailer", "position": [7, 0, 14], "components": [ { "type": "MeshRenderer", "mesh": "trailer_tanker.gltf",
        "materials": [ { "color": [0.9, 0.5, 0.1, 1] } ] } ] },
    { "name": "Smoke", "position": [-1.5, 0.3, -4], "components": [ { "type": "ParticleSystem", "play_on_awake": true,
        "rate": 200, "lifetime": 3, "speed": 0.5, "start_size": 0.6, "color": [1, 0, 1, 1] } ] },
    { "name": "Rear", "position": [100, 1, 0], "components": [ { "type": "Camera", "target_texture": "Rear", "field_of_view": 40,
        "background": [1, 1, 0, 1] } ] },
    { "name": "Target", "position": [100, 1, 6], "components": [ { "type": "MeshRenderer", "mesh": "box", "size": [1.5, 1.5, 1.5], "materials": ["\$Cyan"] } ] },
    { "name": "Monitor", "position": [2.5, 3, 0], "components": [ { "type": "MeshRenderer", "mesh": "box", "size": [3, 2, 0.1], "materials": ["\$Screen"] } ] }
  ] }
EOF_SCENE
}
write_scene render Render 0
write_scene shifted Shifted 0.5

# Drawn at high quality, the full look with the spot light shaded per pixel.
for scene in Render Shifted; do
  printf 'key set QualityIndex 2\nframes 30\nscreenshot %s\n' "$scene.png" > "$work/$scene.hscript"
  "$binary" --data "$data" --scene "$scene" --script "$work/$scene.hscript" --save "$work/$scene.db" \
    >/dev/null 2>"$work/$scene.err" || fail "$scene: exit status $?"
  if grep -E 'GL error|^haulage: (cannot|there is no)' "$work/$scene.err"; then fail "$scene: the renderer complained"; fi
done
[ -n "${KEEP_SCREENSHOTS:-}" ] && cp "$work"/*.png "$KEEP_SCREENSHOTS"/
# Expected: the texture's red half on the left and blue on the right, swapped by the
# offset; the green model cube; the magenta smoke at its emitter; the screen showing the
# rear camera's cyan box on its yellow background; the spot's pool of light.
[ -s "$work/Render.png" ] && check_png "$work/Render.png" 150,650=red 1100,650=blue 880,500=green 510,560=magenta \
  795,265=cyan 720,215=yellow 365,500\>150,420 || fail "Render screenshot"
[ -s "$work/Shifted.png" ] && check_png "$work/Shifted.png" 150,650=blue 1100,650=red || fail "Shifted screenshot"

# A road whose top lies 3 cm above the ground, as the route kit lays them, seen along its
# length from a driver's height: every pixel down the middle of the picture, out to about
# 140 m, is road, none of it the grass beneath fighting through.
mkdir -p "$work/road/scenes"
echo '{ "scenes": [ { "name": "Road", "file": "scenes/road.json" } ] }' > "$work/road/build.json"
cat > "$work/road/scenes/road.json" <<'EOF_ROAD'
{ "name": "Road", "objects": [
  { "name": "Eye", "position": [0, 1.6, 0], "rotation": [4, 0, 0], "components": [ { "type": "Camera", "field_of_view": 60 } ] },
  { "name": "Sun", "rotation": [50, -30, 0], "components": [ { "type": "Light", "kind": "sun" } ] },
  { "name": "Ground", "components": [ { "type": "MeshRenderer", "mesh": "plane", "size": [600, 1, 1600],
      "materials": [ { "color": [0.2, 0.7, 0.15, 1] } ] } ] },
  { "name": "Road", "position": [0, -0.07, 500], "components": [ { "type": "MeshRenderer", "mesh": "box", "size": [8, 0.2, 1000],
      "materials": [ { "color": [0.4, 0.4, 0.42, 1] } ] } ] }
] }
EOF_ROAD
"$binary" --data "$work/road" --frames 5 --screenshot "$work/road.png" --save "$work/road.db" 2>"$work/road.err" ||
  fail "road: exit status $?"
if [ -s "$work/road.png" ]; then
  [ -n "${KEEP_SCREENSHOTS:-}" ] && cp "$work/road.png" "$KEEP_SCREENSHOTS"/
  rows=($(seq 322 6 700))
  mapfile -t colours < <(check_png "$work/road.png" --pixel $(printf '640 %s ' "${rows[@]}"))
  [ ${#colours[@]} -eq ${#rows[@]} ] || fail "road: ${#colours[@]} of ${#rows[@]} pixels read"
  for i in "${!colours[@]}"; do
    y=${rows[$i]}
    read -r r g b <<<"${colours[$i]}"
    if [ "$g" -gt $((r + 15)) ]; then
      fail "road: grass shows through the road at 640,$y ($r $g $b)"
      break
    fi
  done
fi

# See-through pictures over the whole window, red then black, with a widget between them: the
# sky and an overbright box (clamped first, as the window's pixels are) show through both mixed
# half and half, as blending would give them, and the widget shows through the black one only.
mkdir -p "$work/veil/scenes"
echo '{ "scenes": [ { "name": "Veil", "file": "scenes/veil.json" } ] }' > "$work/veil/build.json"
cat > "$work/veil/scenes/veil.json" <<'EOF_VEIL'
{ "name": "Veil", "objects": [
  { "name": "Eye", "position": [0, 0, -10], "components": [ { "type": "Camera", "field_of_view": 60,
      "background": [0, 0, 1, 1] } ] },
  { "name": "Glow", "position": [4, 0, 0], "components": [ { "type": "MeshRenderer", "mesh": "box", "size": [4, 4, 1],
      "materials": [ { "color": [0, 0, 0, 1], "emission": [0, 2, 0, 1] } ] } ] },
  { "name": "Veil", "components": [ { "type": "Image", "stretch": true, "color": [1, 0, 0, 0.5] } ] },
  { "name": "Badge", "components": [ { "type": "Image", "anchor": [0, 1], "rect": [40, -140, 100, 100],
      "color": [1, 1, 1, 1] } ] },
  { "name": "Shade", "components": [ { "type": "Image", "stretch": true, "color": [0, 0, 0, 0.5] } ] }
] }
EOF_VEIL
"$binary" --data "$work/veil" --frames 5 --screenshot "$work/veil.png" --save "$work/veil.db" 2>"$work/veil.err" ||
  fail "veil: exit status $?"
[ -s "$work/veil.png" ] && check_png "$work/veil.png" 200,400=64,0,64 900,360=64,64,0 90,90=128,128,128 ||
  fail "veil screenshot"
[ -n "${KEEP_SCREENSHOTS:-}" ] && cp "$work"/veil*.png "$KEEP_SCREENSHOTS"/

[ "$failures" -eq 0 ] && echo "window render: all checks passed"
exit $((failures > 0))
