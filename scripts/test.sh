#!/usr/bin/env bash
# Installs the build dependencies, builds everything and runs every test.
#   scripts/test.sh           release build (build/release)
#   scripts/test.sh asan      AddressSanitizer + UBSan build (build/asan)
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-release}"

bash scripts/install-deps.sh

werror=OFF
if [ "${CI:-}" = "true" ]; then werror=ON; fi
jobs="$(nproc 2>/dev/null || echo 2)"

cmake --preset "$preset" -DPURRLUX_WERROR="$werror" >/dev/null
cmake --build --preset "$preset" -j "$jobs"
ctest --preset "$preset" -j "$jobs" --timeout 600
