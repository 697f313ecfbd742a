#!/usr/bin/env bash
# Writes the menu icons, packaging/icons/<size>.png, from the game's own truck model: the
# scene in packaging/icon is drawn off-screen under Xvfb by build/haulage, the sky keyed out
# to transparency, the truck cropped square and scaled (python3-pil) to each hicolor size.
# Run it again after the truck model changes; the pictures are kept in the tree so a build
# needs no display.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
binary=${1:-$root/build/haulage}
work=$(mktemp -d)
display=:$((80 + RANDOM % 900))
Xvfb "$display" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done

cp -r "$root/packaging/icon" "$work/data"
ln -s "$root/data/models" "$work/data/models"
DISPLAY=$display LIBGL_ALWAYS_SOFTWARE=1 "$binary" --data "$work/data" --scene Icon --frames 5 \
  --screenshot "$work/truck.png" --save "$work/icon.db" 2>/dev/null

mkdir -p "$root/packaging/icons"
# The system interpreter: python3-pil installs for it.
/usr/bin/python3 - "$work/truck.png" "$root/packaging/icons" <<'PY'
import sys
from PIL import Image

shot = Image.open(sys.argv[1]).convert("RGBA")
sky = shot.getpixel((0, 0))
# The sky is one flat colour: every pixel of it becomes transparent.
shot.putdata([(0, 0, 0, 0) if p == sky else p for p in shot.getdata()])
left, top, right, bottom = shot.getbbox()
side = max(right - left, bottom - top) + 8
cx, cy = (left + right) // 2, (top + bottom) // 2
square = shot.crop((cx - side // 2, cy - side // 2, cx - side // 2 + side, cy - side // 2 + side))
for size in (16, 24, 32, 48, 64, 128, 256):
    square.resize((size, size), Image.LANCZOS).save(f"{sys.argv[2]}/{size}.png", optimize=True)
PY
echo "icons written to packaging/icons"
