#!/usr/bin/env bash
# The standing crash campaign (tests/campaign/README.md).
#   scripts/campaign.sh              small form of every campaign (CI runs this)
#   scripts/campaign.sh full         full form of every campaign
#   scripts/campaign.sh FORM NAME..  only the campaigns named (kill, fuzz, soak)
# JOBS=N limits the build and run parallelism (default: every core).
# Each campaign is a function NAME_campaign FORM; add new ones to `campaigns`.
set -euo pipefail
cd "$(dirname "$0")/.."
form="${1:-small}"
if [ "$form" != "small" ] && [ "$form" != "full" ]; then
  echo "usage: scripts/campaign.sh [small|full] [campaign...]" >&2
  exit 2
fi
shift || true
jobs="${JOBS:-$(nproc 2>/dev/null || echo 2)}"
werror=OFF
if [ "${CI:-}" = "true" ]; then werror=ON; fi

bash scripts/install-deps.sh

# The simulator of the release build (the tree scripts/test.sh builds; only
# what is missing is built). It plays on the baked pack when the tree has one.
build_release_sim() {
  cmake --preset release -DPURRLUX_WERROR="$werror" >/dev/null
  cmake --build --preset release -j "$jobs" --target purrlux-sim
}

# Kills a scripted play at every commit, SQLite write and sync and at random
# frames, and the desktop game in a window (a private Xvfb when there is no
# display) a few times early and late in the play, and checks every store
# they leave
# (tests/campaign/kill_campaign.py).
kill_campaign() {
  build_release_sim
  cmake --build --preset release -j "$jobs" --target purrlux
  local args=(--sim build/release/tools/sim/purrlux-sim --desktop build/release/app/purrlux --jobs "$jobs")
  if [ "$1" = "full" ]; then
    args+=(--kills 1000 --writes 1000000 --outside 50 --desktop-kills 10 --desktop-late 10 --desktop-measure)
  else
    args+=(--kills 150 --writes 40 --outside 8 --desktop-kills 2 --desktop-late 2)
  fi
  bash tests/desktop/run_with_display.sh python3 tests/campaign/kill_campaign.py "${args[@]}"
}

# Store fuzzing under ASan and UBSan: libFuzzer on the store loader (its own
# clang build, build/fuzz), then damaged copies of real saves loaded by the
# game of the asan build (tests/campaign/fuzz/run.sh).
fuzz_campaign() {
  JOBS="$jobs" bash tests/campaign/fuzz/run.sh "$1"
}

# Random play with the invariants checked every frame, on the asan build
# (tests/campaign/soak/run.sh).
soak_campaign() {
  JOBS="$jobs" bash tests/campaign/soak/run.sh "$1"
}

campaigns=(kill fuzz soak)
if [ $# -gt 0 ]; then campaigns=("$@"); fi
for campaign in "${campaigns[@]}"; do
  if ! declare -F "${campaign}_campaign" >/dev/null; then
    echo "scripts/campaign.sh: no campaign named $campaign" >&2
    exit 2
  fi
  echo "== campaign: $campaign ($form)"
  "${campaign}_campaign" "$form"
done
