#!/usr/bin/env bash
# The manual page and --help list the same options: each option the program takes has its
# entry in the manual, and the manual describes none the program no longer has.
set -uo pipefail
binary=$1
manual=$2
# Only an option that starts its line of --help, not one its description mentions.
from_help=$("$binary" --help | grep -oE -- '^ +(-[a-z],)?--[a-z][a-z-]*' | grep -oE -- '--[a-z][a-z-]*' | sort -u)
# An entry is the line after .TP: its option names are written with escaped hyphens.
from_manual=$(sed -n '/^\.SH OPTIONS/,/^\.SH /{/^\.TP/{n;p}}' "$manual" | sed 's/\\-/-/g' |
  grep -oE -- '--[a-z][a-z-]*' | sort -u)
[ -n "$from_help" ] || { echo "FAIL --help lists no options"; exit 1; }
if [ "$from_help" != "$from_manual" ]; then
  echo "FAIL the manual's options differ from --help's (< only in --help, > only in the manual):"
  diff <(echo "$from_help") <(echo "$from_manual") | grep '^[<>]'
  exit 1
fi
echo "the manual describes all $(echo "$from_help" | wc -l) options of --help"
