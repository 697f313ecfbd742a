#!/usr/bin/env bash
# Installs the Debian 12 packages Haulage needs to build, run and test.
# Runs as root, or through sudo otherwise. Safe to run again: apt-get skips what is there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang-14 clang-format ccache
  libgtest-dev libgmock-dev libbenchmark-dev
  libsqlite3-dev nlohmann-json3-dev libcli11-dev
  libbullet-dev libglm-dev libtinygltf-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-image-dev libepoxy-dev
  fonts-inter
  libfuzzer-14-dev libclang-rt-14-dev
  xvfb xauth mesa-utils libgl1-mesa-dri
  python3
  file dpkg-dev lintian desktop-file-utils appstream python3-pil
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -ne 0 ] && as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
