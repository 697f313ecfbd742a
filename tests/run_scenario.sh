#!/usr/bin/env bash
# Runs one scenario script headless against a fresh save file, in a scratch folder that takes
# its screenshots. Extra options come from a line "# options: ..." at the top of the script;
# paths in them are relative to the tests folder. Without --data there, the game's own data
# folder is used. A build without the window code (BUILD no-window) plays it without its
# screenshot lines.
set -euo pipefail
binary=$(realpath "$1") script=$(realpath "$2") data=$3 build=${4:-window}
source "$(dirname "$0")/scenario_options.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The player's own control map stays out of the tests.
export XDG_CONFIG_HOME="$work/config"
scenario_options "$script"
# The test command keeps every scenario's event trace (in the folder HAULAGE_SCENARIO_TRACES
# names) to compare the builds with and without the window without playing them again.
trace=()
if [ -n "${HAULAGE_SCENARIO_TRACES:-}" ]; then
  mkdir -p "$HAULAGE_SCENARIO_TRACES"
  trace=(--trace "$HAULAGE_SCENARIO_TRACES/$(scenario_trace_name "$script").jsonl")
fi
case " ${options[*]} " in *" --data "*) data_option=() ;; *) data_option=(--data "$data") ;; esac
if [ "$build" = no-window ]; then
  without_screenshots "$script" "$work/$(basename "$script")"
  script=$work/$(basename "$script")
fi
cd "$work"
"$binary" --headless --script "$script" "${data_option[@]}" --save "$work/save.db" --out "$work" "${trace[@]}" \
  "${options[@]}"
