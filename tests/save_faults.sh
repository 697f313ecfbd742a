#!/usr/bin/env bash
# The game on a full disk and on a read-only save file: it plays on, warns once, keeps the
# values it writes in memory, and leaves the saved values as they were. Needs root to mount a
# small tmpfs; exits 77 (skipped) otherwise.
set -uo pipefail
binary=$1
work=$(mktemp -d)
mnt=$work/mnt
mkdir -p "$mnt"
cleanup() {
  mountpoint -q "$mnt" && umount -l "$mnt"
  rm -rf "$work"
}
trap cleanup EXIT
if [ "$(id -u)" -ne 0 ] || ! mount -t tmpfs -o size=256k tmpfs "$mnt" 2>/dev/null; then
  echo "skipped: mounting a tmpfs needs root"
  exit 77
fi
failures=0
save=$mnt/save.db

cat > "$work/setup.hscript" <<'EOF'
key set coins 10000
frames 1
EOF
# Two paid adverts and a purchase, each of whose writes fails.
play_script=$(cd "$(dirname "$0")" && pwd)/data/save_faults/menu_writes.hscript
cat > "$work/after.hscript" <<'EOF'
expect key coins 10000
expect key BuyVehicle1 0
EOF

play() { "$binary" --headless --scene MainMenu --save "$save" --script "$1" 2>&1; }

trial() {  # name, how the disk is broken before play, how it is mended after, store warnings
  local name=$1 breaker=$2 mender=$3 want=$4 problems=()
  rm -f "$mnt"/*
  play "$work/setup.hscript" >/dev/null || { echo "FAIL $name: the setup run failed"; failures=$((failures + 1)); return; }
  eval "$breaker"
  out=$(play "$play_script")
  status=$?
  [ "$status" -eq 0 ] || problems+=("status $status (want 0)")
  warnings=$(grep -c '^warning: store: ' <<<"$out")
  [ "$warnings" -eq "$want" ] || problems+=("$warnings store warnings (want $want)")
  grep -q 'save\.db' <<<"$out" || problems+=("the warning does not name the save file")
  eval "$mender"
  after=$(play "$work/after.hscript") || problems+=("the saved values changed: $after")
  if [ ${#problems[@]} -gt 0 ]; then
    echo "FAIL $name"; printf '  %s\n' "${problems[@]}"; echo "$out"; failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

trial "disk full" 'dd if=/dev/zero of="$mnt/filler" bs=4k 2>/dev/null' 'rm -f "$mnt/filler"' 1
trial "read-only save" 'mount -o remount,ro "$mnt"' 'mount -o remount,rw "$mnt"' 1

[ "$failures" -eq 0 ]
