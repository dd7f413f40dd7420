#!/usr/bin/env bash
# Installs the build dependencies, builds everything and runs every test.
#   scripts/test.sh           release build (build/release)
#   scripts/test.sh asan      AddressSanitizer + UBSan build (build/asan)
# JOBS=N limits the build and test parallelism (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-release}"

bash scripts/install-deps.sh

werror=OFF
if [ "${CI:-}" = "true" ]; then werror=ON; fi
jobs="${JOBS:-$(nproc 2>/dev/null || echo 2)}"

# The sanitizer build does not bake the asset pack; its game tests use the
# release build's pack when there is one, so both builds run the scenarios
# against the same pictures.
if [ "$preset" != "release" ] && [ -z "${PURRLUX_ASSETS:-}" ] && [ -f build/release/assets.stamp ]; then
  export PURRLUX_ASSETS="$PWD/build/release/assets"
fi

cmake --preset "$preset" -DPURRLUX_WERROR="$werror" >/dev/null
cmake --build --preset "$preset" -j "$jobs"
ctest --preset "$preset" -j "$jobs" --timeout 600
