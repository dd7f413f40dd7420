#!/usr/bin/env bash
# Runs one simulator scenario in the desktop window on a fresh save.
#   run_scenario.sh PURRLUX SCRIPT STORE
set -euo pipefail
rm -f "$3" "$3-wal" "$3-shm" "$3-journal"
mkdir -p "$(dirname "$3")"
exec "$1" --script "$2" --store "$3"
