#!/usr/bin/env bash
# Installs the dependencies, builds the game and opens its window; arguments
# go to the game. A tree built without the desktop game (PURRLUX_DESKTOP=OFF)
# runs the headless simulator on the demo script (or the given script).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc 2>/dev/null || echo 2)"
if [ -x build/release/app/purrlux ]; then
  exec build/release/app/purrlux "$@"
fi
exec build/release/tools/sim/purrlux-sim "${@:-tools/sim/demo.sim}"
