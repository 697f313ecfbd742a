#!/usr/bin/env bash
# Fails, naming the file and the line, when a folder includes a header from a folder above it, or
# when a part the engine is made of includes the engine back.
# Usage: layer_includes.sh SRC_DIR
set -uo pipefail
src=$(cd "${1:?usage: layer_includes.sh SRC_DIR}" && pwd)

# folder -> the folders its files may not include from; docs/layers.md draws the same map.
declare -A forbidden=(
  [platform]="app core menu driving missions effects frontend"
  [core]="app menu driving missions effects frontend"
  [effects]="app menu driving missions frontend"
  [menu]="app driving missions frontend"
  [driving]="app missions frontend"
  [missions]="app frontend"
  [app]="frontend"
)

# The runtime's folders the engine is built from: the engine includes them, never the reverse
# (their accessors are defined beside the engine, in engine.cpp).
engine_parts="platform/scene platform/time platform/trace platform/device platform/store platform/input"

status=0
for folder in "${!forbidden[@]}"; do
  [ -d "$src/$folder" ] || continue
  while IFS= read -r -d '' file; do
    line_no=0
    while IFS= read -r line; do
      line_no=$((line_no + 1))
      [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*[\<\"]([^\>\"]+)[\>\"] ]] || continue
      header=${BASH_REMATCH[1]}
      # A relative include counts by the folder it lands in.
      if [[ $header == .* ]]; then
        resolved=$(realpath -m "$(dirname "$file")/$header")
        [[ $resolved == "$src"/* ]] && header=${resolved#"$src"/}
      fi
      for part in $engine_parts; do
        if [[ $header == platform/engine.h && ${file#"$src"/} == "$part"/* ]]; then
          echo "${file#"$src"/}:$line_no: src/$part is part of the engine and may not include $header"
          status=1
        fi
      done
      for bad in ${forbidden[$folder]}; do
        if [[ $header == "$bad"/* ]]; then
          echo "${file#"$src"/}:$line_no: src/$folder may not include $header (from src/$bad)"
          status=1
        fi
      done
    done < "$file"
  done < <(find "$src/$folder" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)
done
exit $status
