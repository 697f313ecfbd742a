#!/usr/bin/env bash
# Plays scenarios in the window under Xvfb (software rendering, --fast) and gathers the
# pictures their screenshot lines take into one folder, with an index.html that shows them in
# order, each beside the script line that took it.
#
#   scripts/gallery.sh [-b BINARY] [-o FOLDER] [SCENARIO...]
#
# Default: every scenario under tests/scenarios and the demo, build/haulage, build/gallery.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
binary=$root/build/haulage
out=$root/build/gallery
while getopts "b:o:h" opt; do
  case $opt in
    b) binary=$(realpath "$OPTARG") ;;
    o) out=$(realpath -m "$OPTARG") ;;
    *) sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ -x "$binary" ] || { echo "gallery: no game binary at $binary (build first, or give -b)" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "gallery: Xvfb is needed (scripts/install-deps.sh)" >&2; exit 2; }
source "$root/tests/scenario_options.sh"

scenarios=()
if [ $# -gt 0 ]; then
  for s in "$@"; do
    [ -f "$s" ] || { echo "gallery: no scenario $s" >&2; exit 2; }
    scenarios+=("$(realpath "$s")")
  done
else
  scenarios+=("$root/data/demo.hscript")
  while IFS= read -r s; do scenarios+=("$s"); done < <(find "$root/tests/scenarios" -name '*.hscript' | sort)
fi

work=$(mktemp -d)
trap '[ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
source "$root/tests/window_support/start_xvfb.sh"
start_xvfb "$work" || { echo "gallery: Xvfb did not start" >&2; exit 2; }
rm -rf "$out" && mkdir -p "$out"

html_escape() { sed -e 's/&/\&amp;/g' -e 's/</\&lt;/g' -e 's/>/\&gt;/g' -e 's/"/\&quot;/g'; }

{
  echo '<!doctype html><html><head><meta charset="utf-8"><title>Haulage gallery</title><style>'
  echo 'body{font-family:sans-serif;background:#222;color:#ddd;margin:2em}h2{margin-top:2em}'
  echo 'figure{display:flex;gap:1.5em;align-items:flex-start;margin:1em 0}img{width:640px;border:1px solid #555}'
  echo 'figcaption pre{margin:0;white-space:pre-wrap}.bad{color:#f77}.missing{width:640px;height:360px;'
  echo 'display:flex;align-items:center;justify-content:center;border:1px dashed #f77}</style></head><body>'
  echo "<h1>Haulage gallery</h1><p>$(date -u '+%Y-%m-%d %H:%M UTC'), $(basename "$binary") $("$binary" --version 2>/dev/null | cut -d' ' -f2)</p>"
} >"$out/index.html"

failures=0 shots=0
for script in "${scenarios[@]}"; do
  rel=${script#"$root"/}
  name=$(echo "${rel%.hscript}" | sed 's|^tests/scenarios/||; s|/|-|g')
  scenario_options "$script"
  run=$work/$name
  mkdir -p "$run"
  (cd "$run" && env DISPLAY="$display" LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy \
    "$binary" --fast --script "$script" --save "$run/save.db" --out "$run" "${options[@]}" >"$run/out.txt" 2>&1)
  status=$?
  closing=$(grep -E '^expectations: ' "$run/out.txt" | tail -n 1)
  class=""
  [ "$status" -ne 0 ] && class=' class="bad"' && failures=$((failures + 1))
  printf '<h2>%s</h2><p%s>exit status %s; %s</p>\n' "$rel" "$class" "$status" "${closing:-no closing line}" >>"$out/index.html"
  if [ "$status" -ne 0 ]; then
    echo "gallery: $rel: exit status $status" >&2
    printf '<pre class="bad">%s</pre>\n' "$(grep -v '^ALSA' "$run/out.txt" | tail -n 8 | html_escape)" >>"$out/index.html"
  fi
  # Each screenshot line in the order of the script; the comment lines just above it say
  # what the moment is.
  while IFS= read -r entry; do
    line=${entry%%:*} text=${entry#*:}
    file=$(sed -E 's/^[[:space:]]*screenshot[[:space:]]+//; s/^"(.*)"$/\1/; s/[[:space:]]+#.*$//' <<<"$text")
    target=$name--$(echo "$file" | sed 's|^\./||; s|^/||; s|/|-|g')
    context=$(head -n $((line - 1)) "$script" | tac | sed -n '/^[[:space:]]*#/!q;p' | tac | grep -v '^# options:')
    caption=$( { [ -n "$context" ] && echo "$context"; echo "$line: $text"; } | html_escape)
    case $file in /*) taken=$file ;; *) taken=$run/$file ;; esac
    if [ -s "$taken" ]; then
      mv "$taken" "$out/$target"
      printf '<figure><img src="%s" alt="%s"><figcaption><pre>%s</pre></figcaption></figure>\n' \
        "$target" "$target" "$caption" >>"$out/index.html"
      shots=$((shots + 1))
    else
      printf '<figure><div class="missing">not taken</div><figcaption><pre>%s</pre></figcaption></figure>\n' \
        "$caption" >>"$out/index.html"
      echo "gallery: $rel:$line: no picture ($file)" >&2
      failures=$((failures + 1))
    fi
  done < <(grep -nE '^[[:space:]]*screenshot[[:space:]]' "$script")
done
echo '</body></html>' >>"$out/index.html"
echo "gallery: $shots pictures from ${#scenarios[@]} scenarios in $out/index.html"
exit $((failures > 0))
