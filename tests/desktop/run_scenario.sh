#!/usr/bin/env bash
# Runs one simulator scenario in the desktop window on a fresh save.
#   run_scenario.sh PURRLUX SCRIPT STORE
# A "# args: ..." line among the script's first five lines adds options
# (the clock and the time zone a scenario starts with).
set -euo pipefail
rm -f "$3" "$3-wal" "$3-shm" "$3-journal"
mkdir -p "$(dirname "$3")"
read -r -a extra <<<"$(head -n 5 "$2" | sed -n 's/^# args: //p' | head -n 1)"
exec "$1" --script "$2" --store "$3" "${extra[@]}"
