#!/usr/bin/env bash
# Hand-made bad inputs through the real game: scene and build files, scripts and save files.
# A bad scene or build file stops the game with exit 1 and a message naming the file and what
# is wrong; a bad script stops it with exit 2 and FILE:LINE; a bad save file is moved aside (or
# left alone, the store kept in memory) with a warning naming it, and the game goes on.
set -uo pipefail
binary=$1
console_data=$(cd "$(dirname "$0")" && pwd)/data/console
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() { echo "FAIL $1"; shift; printf '%s\n' "$@"; failures=$((failures + 1)); }

# ---- scene and build files: name, file to write, its text, expected message pattern --------------
data=$work/data
mkdir -p "$data/scenes" "$data/prefabs"
printf '%s' '{"object": {"name": "Loop", "children": [{"name": "Again", "prefab": "prefabs/loop.json"}]}}' > "$data/prefabs/loop.json"
good_build='{"scenes": [{"name": "Bad", "file": "scenes/bad.json"}]}'

content() {  # name, file (build.json or scenes/bad.json), text, pattern
  local name=$1 file=$2 text=$3 pattern=$4
  printf '%s' "$good_build" > "$data/build.json"
  printf '%s' '{"objects": []}' > "$data/scenes/bad.json"
  printf '%s' "$text" > "$data/$file"
  out=$("$binary" --headless --data "$data" --save "$work/content.db" --frames 3 2>&1)
  status=$?
  if [ "$status" -ne 1 ] || ! grep -qE -- "$pattern" <<<"$out"; then
    fail "scene: $name" "status $status (want 1), output:" "$out"
  else
    echo "ok   scene: $name"
  fi
}

content "empty file" scenes/bad.json '' 'bad\.json: not valid JSON'
content "truncated" scenes/bad.json '{"objects": [{"name": "Crate", "compo' 'bad\.json: not valid JSON'
content "truncated after a value" scenes/bad.json '{"objects": [{"name": "Crate"}' 'bad\.json: not valid JSON'
content "invalid JSON" scenes/bad.json '{"objects": [{"name": "Crate",}]}' 'bad\.json: not valid JSON'
content "not an object" scenes/bad.json '[1, 2]' 'bad\.json: the file must hold a JSON object'
content "no objects" scenes/bad.json '{}' "bad\.json: a scene needs an array 'objects'"
content "unknown class" scenes/bad.json '{"objects": [{"name": "Crate", "components": [{"type": "Forklift"}]}]}' "bad\.json: object 'Crate': unknown class 'Forklift'"
content "unknown field" scenes/bad.json '{"objects": [{"name": "Crate", "components": [{"type": "Text", "colour": 1}]}]}' "bad\.json: object 'Crate': .*colour"
content "unknown key of an object" scenes/bad.json '{"objects": [{"name": "Crate", "wheels": 4}]}' "bad\.json: object 'Crate': .*wheels"
content "unknown operation" scenes/bad.json '{"objects": [{"name": "Crate", "id": "c", "components": [{"type": "Text"}, {"type": "Button", "on_click": [{"target": "#c", "call": "Text.Fly"}]}]}]}' "bad\.json: object 'Crate': Button\.on_click: .*Fly"
content "unknown object" scenes/bad.json '{"objects": [{"name": "Crate", "components": [{"type": "Button", "on_click": [{"target": "#nowhere", "call": "Text.SetText"}]}]}]}' "bad\.json: object 'Crate': .*#nowhere"
content "text for a number" scenes/bad.json '{"objects": [{"name": "Crate", "components": [{"type": "Text", "font_size": "big"}]}]}' "bad\.json: object 'Crate': Text\.font_size: expected a number"
content "number for a text" scenes/bad.json '{"objects": [{"name": "Crate", "tag": 5}]}' "bad\.json: object 'Crate': tag: expected a text"
content "text for a pose" scenes/bad.json '{"objects": [{"name": "Crate", "position": "up"}]}' "bad\.json: object 'Crate': position: expected an array of three numbers"
content "short pose" scenes/bad.json '{"objects": [{"name": "Crate", "position": [0, 0]}]}' "bad\.json: object 'Crate': position: expected an array of three numbers"
content "huge number" scenes/bad.json '{"objects": [{"name": "Crate", "components": [{"type": "Text", "font_size": 1e300}]}]}' "bad\.json: object 'Crate': Text\.font_size: .*not a finite number"
content "number beyond a float in a pose" scenes/bad.json '{"objects": [{"name": "Crate", "rotation": [1e39, 0, 0]}]}' "bad\.json: object 'Crate': rotation"
content "infinity in a pose" scenes/bad.json '{"objects": [{"name": "Crate", "position": [0, 1e999, 0]}]}' 'bad\.json: not valid JSON: .*1e999'
content "Infinity literal in a pose" scenes/bad.json '{"objects": [{"name": "Crate", "position": [Infinity, 0, 0]}]}' 'bad\.json: not valid JSON'
content "NaN in a pose" scenes/bad.json '{"objects": [{"name": "Crate", "scale": [NaN, 1, 1]}]}' 'bad\.json: not valid JSON'
content "duplicate sibling names" scenes/bad.json '{"objects": [{"name": "P", "children": [{"name": "A"}, {"name": "A"}]}]}' "bad\.json: object 'P/A': two children of 'P' are named 'A'"
content "duplicate ids" scenes/bad.json '{"objects": [{"name": "A", "id": "x"}, {"name": "B", "id": "x"}]}' "bad\.json: object 'B': .*'x'"
content "cycle of templates" scenes/bad.json '{"objects": [{"name": "Start", "prefab": "prefabs/loop.json"}]}' 'loop\.json: .*cycle'
content "missing template" scenes/bad.json '{"objects": [{"name": "Ghost", "prefab": "prefabs/none.json"}]}' "bad\.json: object 'Ghost': .*none\.json"
content "build list: invalid JSON" build.json '{"scenes": [' 'build\.json'
content "build list: no scenes" build.json '{"scenes": []}' 'build\.json'
content "build list: scene listed twice" build.json '{"scenes": [{"name": "Bad", "file": "scenes/bad.json"}, {"name": "Bad", "file": "scenes/bad.json"}]}' 'build\.json.*Bad'
content "build list: missing scene file" build.json '{"scenes": [{"name": "Gone", "file": "scenes/gone.json"}]}' 'gone\.json'

# ---- scripts: name, script text (printf format), expected message pattern -----------------------
script() {
  local name=$1 text=$2 pattern=$3
  printf "$text" > "$work/bad.hscript"
  out=$("$binary" --headless --data "$console_data" --save "$work/script.db" --script "$work/bad.hscript" 2>&1)
  status=$?
  if [ "$status" -ne 2 ] || ! grep -qE -- "$pattern" <<<"$out"; then
    fail "script: $name" "status $status (want 2), output:" "$out"
  else
    echo "ok   script: $name"
  fi
}

script "binary garbage" '\001\377\376 junk\n' 'bad\.hscript:1: unknown command'
script "unterminated quote" 'wait 0.1\nexpect text name:Title "Hello\n' 'bad\.hscript:2: unterminated quoted text'
script "missing child by name" 'click name:Canvas/Nope\n' "bad\.hscript:1: .*has no child 'Nope'"
script "missing child by index" 'expect text name:Canvas/7 "x"\n' 'bad\.hscript:1: .*has no child 7'
script "unknown field" 'set field Text.nope 1\n' "bad\.hscript:1: Text has no field 'nope'"
script "unknown class" 'expect field Forklift.load 1\n' "bad\.hscript:1: .*Forklift"
script "component missing on the object" 'slider name:Title 1\n' 'bad\.hscript:1: .*Title'
script "negative wait" 'wait -1\n' 'bad\.hscript:1: wait: '
script "infinite wait" 'wait 1e400\n' "bad\.hscript:1: wait: '1e400' is not a number"
script "huge frame count" 'frames 99999999999999\n' 'bad\.hscript:1: frames: .*out of range'
script "NaN in a pose" 'place name:Door nan 0 0\n' "bad\.hscript:1: place: 'nan' is not a number"
script "number beyond a float in a pose" 'place name:Door 1e39 0 0\n' "bad\.hscript:1: place: '1e39' is not a number"
script "huge store value" 'key set coins 99999999999\n' 'bad\.hscript:1: key set: .*out of range'
script "reference after good lines" 'wait 0.1\nexpect scene ConsoleA\nclick name:Nothing\n' "bad\.hscript:3: .*'Nothing'"
# A screenshot stays under the script's folder and off the save and other files.
ln -s / "$work/outside"
script "screenshot up out of the folder" 'frames 1\nscreenshot ../up.png\n' "bad\.hscript:2: screenshot: '\.\./up\.png' goes up out of the output folder"
script "screenshot at an absolute path" 'screenshot /tmp/haulage-absolute.png\n' 'bad\.hscript:1: screenshot: .* is an absolute path'
script "screenshot through a link out of the folder" 'screenshot outside/tmp/x.png\n' 'bad\.hscript:1: screenshot: .* leads out of the output folder'
script "screenshot over the save" 'screenshot script.db\n' 'bad\.hscript:1: screenshot: .* would write over the save'
script "screenshot over the save's WAL" 'screenshot script.db-wal\n' 'bad\.hscript:1: screenshot: .* would write over the save'
script "screenshot over a file that is not a PNG" 'screenshot bad.hscript\n' 'bad\.hscript:1: screenshot: .* which is not a PNG'

# ---- save files: name, how to make the file, expected warning pattern (empty: none), moved aside --
check_value='key set coins 5\nexpect key coins 5\n'
save() {  # name, maker command, warning pattern or "", "moved" | "kept" | "memory"
  local name=$1 maker=$2 pattern=$3 fate=$4 file=$work/saves/save.db
  rm -rf "$work/saves" && mkdir -p "$work/saves"
  eval "$maker"
  if [ -f "$file" ]; then cp "$file" "$work/original.db"; fi
  printf "$check_value" > "$work/save.hscript"
  out=$("$binary" --headless --data "$console_data" --save "$file" --script "$work/save.hscript" 2>&1)
  status=$?
  problems=()
  [ "$status" -eq 0 ] || problems+=("status $status (want 0)")
  warnings=$(grep -c '^warning: store: ' <<<"$out")
  if [ -n "$pattern" ]; then
    [ "$warnings" -eq 1 ] && grep -qE -- "$pattern" <<<"$out" || problems+=("want one warning matching $pattern")
  else
    [ "$warnings" -eq 0 ] || problems+=("want no warning")
  fi
  case $fate in
    moved) cmp -s "$work/original.db" "$file.corrupt-1" || problems+=("the file was not moved aside whole") ;;
    memory) cmp -s "$work/original.db" "$file" || problems+=("a store in memory changed the file") ;;
  esac
  if [ "$fate" = moved ] || [ "$fate" = kept ]; then
    printf 'expect key coins 5\n' > "$work/again.hscript"
    again=$("$binary" --headless --data "$console_data" --save "$file" --script "$work/again.hscript" 2>&1) ||
      problems+=("the value did not last: $again")
  fi
  if [ ${#problems[@]} -gt 0 ]; then
    fail "save: $name" "${problems[@]}" "output:" "$out"
  else
    echo "ok   save: $name"
  fi
}

regressions=$(cd "$(dirname "$0")" && pwd)/fuzz/regressions/store
save "zero bytes" ': > "$file"' '' kept
save "garbage" 'head -c 3000 /dev/urandom > "$file"' 'save\.db is not a valid store .*moved it to .*save\.db\.corrupt-1' moved
save "text file" 'printf "coins=5\n" > "$file"' 'save\.db is not a valid store' moved
save "another program's database" 'cp "$regressions/foreign.db" "$file"' 'save\.db is not a valid store .*another program' moved
save "truncated store" 'cp "$regressions/truncated.db" "$file"' 'save\.db is not a valid store .*truncated' moved
save "rows out of key order" 'cp "$regressions/duplicate-keys.db" "$file"' 'save\.db is not a valid store .*damaged' moved
save "header only" 'cp "$regressions/header-only.db" "$file"' 'save\.db is not a valid store' moved
save "newer schema" 'cp "$regressions/newer.db" "$file"' 'save\.db was written by a newer version.*kept in memory only' memory
save "a folder in the way" 'mkdir "$file"' 'save\.db' folder

[ "$failures" -eq 0 ]
