#!/usr/bin/env bash
# Runs one scenario script headless against a fresh save file.
# Extra options for the run come from a line "# options: ..." at the top of the script.
set -euo pipefail
binary=$1 script=$2 data=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
options=$(sed -n 's/^# options: *//p' "$script" | head -n 1)
# shellcheck disable=SC2086
exec "$binary" --headless --script "$script" --data "$data" --save "$work/save.db" $options
