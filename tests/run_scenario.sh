#!/usr/bin/env bash
# Runs one scenario script headless against a fresh save file.
# Extra options come from a line "# options: ..." at the top of the script; paths in them are
# relative to the tests folder. Without --data there, the game's own data folder is used.
set -euo pipefail
binary=$1 script=$2 data=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$(dirname "$0")"
options=$(sed -n 's/^# options: *//p' "$script" | head -n 1)
case " $options " in *" --data "*) data_option=() ;; *) data_option=(--data "$data") ;; esac
# shellcheck disable=SC2086
"$binary" --headless --script "$script" "${data_option[@]}" --save "$work/save.db" $options
