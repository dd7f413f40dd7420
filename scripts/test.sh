#!/usr/bin/env bash
# Installs the build dependencies, builds everything and runs every test.
#   scripts/test.sh           release build (build/release)
#   scripts/test.sh asan      AddressSanitizer + UBSan build (build/asan)
#   scripts/test.sh clang     clang-14 build (build/clang)
# JOBS=N limits the build and test parallelism (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-release}"

bash scripts/install-deps.sh

werror=OFF
if [ "${CI:-}" = "true" ]; then werror=ON; fi
jobs="${JOBS:-$(nproc 2>/dev/null || echo 2)}"

# The sanitizer and clang builds do not bake the asset pack; their tests use
# the release build's pack when there is one, so every build runs the
# scenarios against the same pictures.
if [ "$preset" != "release" ] && [ -z "${PURRLUX_ASSETS:-}" ] && [ -f build/release/assets.stamp ]; then
  export PURRLUX_ASSETS="$PWD/build/release/assets"
fi

if [ "$preset" = "asan" ]; then export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp"; fi

cmake --preset "$preset" -DPURRLUX_WERROR="$werror" >/dev/null
cmake --build --preset "$preset" -j "$jobs"
# The scenarios in the window run in the release build only: they double the
# test time and exercise no code that the window tests, the end-to-end run and
# the headless scenarios leave out. The clang and sanitizer builds run the rest.
ctest_args=()
if [ "$preset" != "release" ]; then ctest_args=(-E '^desktop\.scenario\.'); fi
ctest --preset "$preset" -j "$jobs" --timeout 600 "${ctest_args[@]}"
