#!/usr/bin/env bash
# The monkey soak under ASan and UBSan (the asan build's purrlux-monkey):
# random play with the state invariants checked every frame and the save
# checker after every restart.
#   tests/campaign/soak/run.sh small   two seeds, 150 actions each (CI)
#   tests/campaign/soak/run.sh full    SOAK_SEEDS seeds (default 1..4), each at
#                                      least 24 hours of game time
# A failure prints its seed and leaves the actions that reproduce it in
# build/asan/soak/monkey-failure-SEED.sim.
set -euo pipefail
cd "$(dirname "$0")/../../.."
form="${1:-small}"
jobs="${JOBS:-$(nproc 2>/dev/null || echo 2)}"
case "$form" in
  small) seeds="${SOAK_SEEDS:-1 2}"; args=(--actions 150) ;;
  full) seeds="${SOAK_SEEDS:-1 2 3 4}"; args=(--actions 0 --hours 24) ;;
  *) echo "usage: $0 small|full" >&2; exit 2 ;;
esac

bash scripts/install-deps.sh
if [ ! -f build/asan/build.ninja ]; then cmake --preset asan >/dev/null; fi
cmake --build --preset asan -j "$jobs" --target purrlux-monkey
assets=()
if [ -f build/release/assets.stamp ]; then assets=(--assets "$PWD/build/release/assets"); fi

mkdir -p build/asan/soak
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
pids=()
for seed in $seeds; do
  build/asan/tests/campaign/purrlux-monkey --seed "$seed" "${args[@]}" "${assets[@]}" \
    --failure-script "build/asan/soak/monkey-failure-$seed.sim" >"build/asan/soak/seed-$seed.log" 2>&1 &
  pids+=($!)
done
failed=0
for i in "${!pids[@]}"; do
  if ! wait "${pids[$i]}"; then failed=1; fi
done
for seed in $seeds; do head -c 2000 "build/asan/soak/seed-$seed.log"; done
if [ "$failed" -ne 0 ]; then echo "soak: FAILED (see the seeds above)" >&2; exit 1; fi
echo "soak: 0 crashes, 0 sanitizer reports, 0 broken invariants"
