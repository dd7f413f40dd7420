#!/usr/bin/env bash
# Resident memory after browsing all 271 cats one after the other in the
# detail view and going back to the main screen, against the main screen
# alone; and the worst frame of each run. Runs the desktop game's script
# mode (under Xvfb when there is no display) with --stats; with HEADLESS=1
# the simulator instead, reporting its peak resident memory.
#   bench/measure_cat_memory.sh [BUILD_DIR]     (default build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/release}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

{
  echo "run 2"
  for i in $(seq 0 270); do echo "store set CAT$i string \"1\""; done
  echo "restart"
  echo "run 2"
  echo "set tutorialStage 7"
  echo "set gachaGuidePending false"
  echo "press openAction1"
  echo "run 2"
} >"$work/prefix.sim"

cp "$work/prefix.sim" "$work/main.sim"
echo "run 5" >>"$work/main.sim"

{
  cat "$work/prefix.sim"
  echo "press gacha_gamen"
  echo "run 1"
  echo "press gachaAction3"
  echo "run 1"
  echo "tap 64 700"
  echo "run 1"
  for _ in $(seq 1 270); do
    echo "swipe 420 500 200 500 3"
    echo "run 0.7"
  done
  echo "expect detailNeko == 270"
  echo "press result_Back"
  echo "run 1"
  echo "press result_Back"
  echo "run 1"
  echo "press result_Back"
  echo "run 5"
  echo "expect _gamestatus == 1"
} >"$work/browse.sim"

for run in main browse; do
  echo "== $run"
  if [ "${HEADLESS:-}" = 1 ]; then
    /usr/bin/time -f "peak resident memory %M KB, %e s" "$build/tools/sim/purrlux-sim" \
      --store "$work/$run.db" "$work/$run.sim" >/dev/null
    continue
  fi
  bash tests/desktop/run_with_display.sh "$build/app/purrlux" --script "$work/$run.sim" \
    --store "$work/$run.db" --stats 2>&1 >/dev/null | grep '^stats:'
done
