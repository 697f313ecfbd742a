#!/usr/bin/env bash
# Makes the .deb from this build and checks it as a player's machine would see it: the control
# fields, the files by the platform's layout, the validators, and the game itself, unpacked
# into a scratch root and run from outside the source and build trees: --version, the demo to
# its finish, the desktop entry's command without a display, and the error of a program that
# stands away from its content.
set -uo pipefail
config=$1
version=$2
source_data=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL $1"; failures=$((failures + 1)); }

if ! cpack --config "$config" -B "$work/pack" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  echo "FAIL cpack made no package"
  exit 1
fi
deb=$(echo "$work"/pack/*.deb)
[ -f "$deb" ] || { echo "FAIL no .deb in $work/pack"; exit 1; }

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = haulage ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', the project's is $version"
[ "$(field Section)" = games ] || fail "Section is '$(field Section)'"
# The libraries the program links, as dpkg-shlibdeps found them, and what it loads at run time.
depends=$(field Depends)
for package in libsdl2-2.0-0 libsdl2-ttf-2.0-0 libsdl2-mixer-2.0-0 libsdl2-image-2.0-0 libepoxy0 libsqlite3-0 \
  'libbullet[0-9.]*' 'libstdc\+\+6' libc6 libgl1 fonts-inter; do
  grep -qE "(^|, )$package( |,|$)" <<<"$depends" || fail "Depends lacks $package: $depends"
done

root=$work/root
dpkg-deb -x "$deb" "$root"
game=$root/usr/games/haulage
for file in usr/games/haulage usr/share/haulage/build.json usr/share/haulage/demo.hscript \
  usr/share/man/man6/haulage.6.gz usr/share/doc/haulage/copyright usr/share/doc/haulage/changelog.gz \
  usr/share/haulage/screenshots/trailer.png; do
  [ -e "$root/$file" ] || fail "the package has no $file"
done
for size in 16 24 32 48 64 128 256; do
  icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/haulage.png
  [ "$(file -b "$icon" 2>/dev/null | grep -oE '[0-9]+ x [0-9]+')" = "$size x $size" ] ||
    fail "no ${size}x${size} icon: $(file -b "$icon" 2>&1)"
done
# Every content file is installed, and nothing else stands among them but the screenshots.
diff <(cd "$source_data" && find . -type f ! -name README.md | sort) \
  <(cd "$root/usr/share/haulage" && find . -type f ! -path './screenshots/*' | sort) >"$work/content.diff" ||
  fail "the installed content differs from data/: $(cat "$work/content.diff")"

desktop=$(echo "$root"/usr/share/applications/*.desktop)
desktop-file-validate "$desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml >"$work/appstream.log" 2>&1 ||
  fail "appstreamcli validate: $(cat "$work/appstream.log")"
# Lintian's warnings and notes are listed; an error fails.
lintian --display-info --fail-on error "$deb" 2>&1 | grep -v 'running with root privileges' | sed 's/^/lintian: /'
[ "${PIPESTATUS[0]}" -eq 0 ] || fail "lintian found an error"

# Run as a player would, from a folder of their own with no display, nothing of the source tree
# on the command line.
mkdir -p "$work/home"
cd "$work/home"
player() { env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER HOME="$work/home" XDG_DATA_HOME="$work/home/share" "$@"; }

out=$(player "$game" --version 2>&1)
[ "$out" = "haulage $version" ] || fail "--version says '$out', the package is $version"

out=$(player "$game" --headless --script "$root/usr/share/haulage/demo.hscript" --save "$work/demo.db" 2>&1) ||
  fail "the demo script: exit status $?: $out"

# The desktop entry's command, field codes dropped, found on the PATH as the menu would find it.
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
read -ra command <<<"$(sed 's/%[A-Za-z]//g' <<<"$exec_line")"
out=$(PATH="$root/usr/games:$PATH" player "${command[@]}" 2>&1)
status=$?
[ "$status" -eq 0 ] || fail "the desktop entry's '$exec_line' without a display: exit status $status: $out"
grep -q "playing its demo headless" <<<"$out" || fail "the desktop entry's command did not fall back to the demo: $out"
grep -q "the demo drove level 1 to its finish" <<<"$out" || fail "the demo did not reach its finish: $out"
[ ! -e "$work/home/share/haulage/save.db" ] || fail "the demo wrote the player's save file"

# The program alone, away from any content, names the places it looked.
mkdir -p "$work/elsewhere/games"
cp "$game" "$work/elsewhere/games/haulage"
out=$(player "$work/elsewhere/games/haulage" --headless --frames 1 2>&1)
status=$?
[ "$status" -eq 2 ] || fail "without content: exit status $status: $out"
for place in "$work/elsewhere/games/data" "$work/elsewhere/share/haulage"; do
  grep -qF "  $place" <<<"$out" || fail "without content the error does not name $place: $out"
done

[ "$failures" -eq 0 ] || exit 1
echo "package $(basename "$deb"): $(du -k "$deb" | cut -f1) KiB, $(dpkg-deb -c "$deb" | wc -l) entries; installed game played its demo"
