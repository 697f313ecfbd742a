#!/usr/bin/env bash
# The gallery plays a scenario in the window and lays out its screenshots: the picture is
# there, and the index shows it beside the line that took it.
set -uo pipefail
binary=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$here/../scripts/gallery.sh" -b "$binary" -o "$out/gallery" "$here/scenarios/menu/showroom.hscript" >"$out/log" 2>&1 ||
  { echo "FAIL gallery: exit status $?"; cat "$out/log"; exit 1; }
python3 "$here/window_support/png_check.py" "$out/gallery/menu-showroom--showroom.png" --not-blank ||
  { echo "FAIL gallery: the showroom picture is missing or blank"; exit 1; }
line=$(grep -n '^screenshot showroom.png' "$here/scenarios/menu/showroom.hscript" | cut -d: -f1)
grep -q "<img src=\"menu-showroom--showroom.png\"[^>]*><figcaption><pre># The showroom.*" "$out/gallery/index.html" &&
  grep -q "^$line: screenshot showroom.png</pre>" "$out/gallery/index.html" ||
  { echo "FAIL gallery: the index does not show the picture with its line"; cat "$out/gallery/index.html"; exit 1; }
echo "gallery: ok"
