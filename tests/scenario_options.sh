# Sourced by the scripts that play scenarios. scenario_options SCRIPT fills the array `options`
# from the script's "# options: ..." line, with a relative --data made absolute against the
# tests folder, so that a scenario can be played from any folder (its screenshots land in the
# folder given with --out).
# without_screenshots SCRIPT OUT writes a copy whose screenshot lines are comments, for builds
# without the window code (a screenshot never changes the trace; line numbers stay).
# scenario_trace_name SCRIPT prints the name the test command keeps the script's trace under:
# its path below tests/scenarios with dashes for slashes, or its file name outside it.
tests_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
scenario_options() {
  local words i
  read -ra words <<<"$(sed -n 's/^# options: *//p' "$1" | head -n 1)"
  options=()
  for ((i = 0; i < ${#words[@]}; i++)); do
    options+=("${words[i]}")
    if [ "${words[i]}" = --data ] && [ $((i + 1)) -lt ${#words[@]} ]; then
      i=$((i + 1))
      case ${words[i]} in /*) options+=("${words[i]}") ;; *) options+=("$tests_dir/${words[i]}") ;; esac
    fi
  done
}
without_screenshots() {
  sed -E 's/^([[:space:]]*)screenshot([[:space:]].*)?$/\1# screenshot\2/' "$1" >"$2"
}
scenario_trace_name() {
  local script scenarios
  script=$(realpath "$1") scenarios=$(realpath "$tests_dir/scenarios")
  case $script in
    "$scenarios"/*) script=${script#"$scenarios"/} ;;
    *) script=$(basename "$script") ;;
  esac
  script=${script%.hscript}
  echo "${script//\//-}"
}
