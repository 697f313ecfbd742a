#!/usr/bin/env bash
# Draws a level template from straight above, to check a route's shape and what stands beside it:
#   scripts/levels/top_view.sh LEVEL X Z HEIGHT OUT.png [BINARY]
# looks down on (X, Z) of level LEVEL's template from HEIGHT metres; the start panel and the
# opening fade from black are left out.
set -euo pipefail
[ $# -ge 5 ] || { sed -n '2,5p' "$0" >&2; exit 2; }
level=$1 x=$2 z=$3 height=$4 out=$5
root=$(cd "$(dirname "$0")/../.." && pwd)
binary=${6:-$root/build/haulage}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$root/data/." "$work/"
python3 - "$work" "$level" "$x" "$z" "$height" <<'PY'
import json, sys
work, level, x, z, height = sys.argv[1], sys.argv[2], *map(float, sys.argv[3:6])
path = f"{work}/levels/Level{level}.json"
template = json.load(open(path))
template["object"]["children"] = [c for c in template["object"]["children"] if c.get("name") not in ("Intro", "LevelFade")]
# A mission's own cameras (a barrier's view of its bars) would take the picture from the eye.
def without_cameras(o):
    if any(c.get("type") == "Camera" for c in o.get("components", [])):
        o["active"] = False
    for c in o.get("children", []):
        without_cameras(c)
without_cameras(template["object"])
json.dump(template, open(path, "w"))
build = json.load(open(f"{work}/build.json"))
build["scenes"].insert(0, {"name": "TopView", "file": "scenes/TopView.json"})
json.dump(build, open(f"{work}/build.json", "w"))
scene = {"name": "TopView", "objects": [
    {"name": "Eye", "position": [x, height, z], "rotation": [90, 0, 0],
     "components": [{"type": "Camera", "field_of_view": 60, "far_clip": 3000}]},
    {"name": "Sun", "rotation": [50, -30, 0], "components": [{"type": "Light", "kind": "sun"}]},
    {"name": "Ground", "components": [{"type": "MeshRenderer", "mesh": "plane", "size": [3000, 1, 3000],
                                       "materials": [{"color": [0.35, 0.55, 0.25, 1]}]}]},
    {"name": "Level", "prefab": f"levels/Level{level}.json"}]}
json.dump(scene, open(f"{work}/scenes/TopView.json", "w"))
PY
"$binary" --headless --data "$work" --save "$work/save.db" --scene TopView --frames 3 --screenshot "$out"
