#!/usr/bin/env bash
# Store fuzzing, both halves, under ASan and UBSan:
# 1. libFuzzer on the store loader, built with clang-14 (the `fuzz` preset
#    builds only this target), from the seed corpus (real saves in seeds/ and
#    tests/game/fixtures). A crash, sanitizer report or broken rule fails with
#    the input kept in build/fuzz/findings/; add it to seeds/ once the game is
#    mended, so the replay test (campaign.fuzz_seeds) keeps it.
# 2. Damaged copies of real saves loaded by the real game (the asan build's
#    purrlux-store-mutants): each must play, pass the save checker, and be
#    reported in the log and kept beside the save.
#   tests/campaign/fuzz/run.sh small   1,000 fuzzer inputs, 120 damaged stores (CI)
#   tests/campaign/fuzz/run.sh full    FUZZ_RUNS inputs (default 100,000, over every core),
#                                      MUTANTS damaged stores (default 10,000)
set -euo pipefail
cd "$(dirname "$0")/../../.."
form="${1:-small}"
jobs="${JOBS:-$(nproc 2>/dev/null || echo 2)}"
case "$form" in
  small) runs="${FUZZ_RUNS:-1000}"; mutants="${MUTANTS:-120}" ;;
  full) runs="${FUZZ_RUNS:-100000}"; mutants="${MUTANTS:-10000}" ;;
  *) echo "usage: $0 small|full" >&2; exit 2 ;;
esac

bash scripts/install-deps.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs" --target fuzz_store_load

work="$PWD/build/fuzz/campaign"
findings="$PWD/build/fuzz/findings"
rm -rf "$work"
mkdir -p "$work/corpus" "$findings"
cp tests/campaign/fuzz/seeds/*.txt tests/game/fixtures/*.txt "$work/corpus/"
fuzzer="$PWD/build/fuzz/tests/campaign/fuzz_store_load"
echo "fuzz: $runs inputs from $(ls "$work/corpus" | wc -l) seeds"
SECONDS=0
# Small: one deterministic run. Full: one job a core, each with its own seed
# and its share of the inputs (libFuzzer writes each job's log in the
# current folder).
if [ "$form" = "small" ]; then
  flags=(-seed=1 -runs="$runs")
else
  flags=(-jobs="$jobs" -workers="$jobs" -runs="$(( (runs + jobs - 1) / jobs ))")
fi
(cd "$work" && "$fuzzer" "${flags[@]}" -print_final_stats=1 -artifact_prefix="$findings/" corpus \
  >fuzz.log 2>&1) || {
  tail -40 "$work"/fuzz*.log >&2
  echo "fuzz: FAILED, input in $findings/" >&2
  exit 1
}
executed=$(awk '/^stat::number_of_executed_units:/ { n += $2 } END { print n + 0 }' "$work"/fuzz*.log)
echo "fuzz: $executed inputs executed, 0 crashes, 0 sanitizer reports in ${SECONDS} s"

# The real saves the mutants start from: the first save and a played one
# (the fixture of version 001 is a layout pin, not a save the game wrote).
if [ ! -f build/asan/build.ninja ]; then cmake --preset asan >/dev/null; fi
cmake --build --preset asan -j "$jobs" --target purrlux-store-mutants
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
SECONDS=0
# Mutants split over the jobs by seed; each seed's mutants are always the same.
pids=()
for ((job = 0; job < jobs; job++)); do
  count=$(( (mutants + jobs - 1 - job) / jobs ))
  [ "$count" -gt 0 ] || continue
  build/asan/tests/campaign/purrlux-store-mutants --seed "$((job + 1))" --count "$count" \
    --base tests/campaign/fuzz/seeds/first_save.txt --base tests/campaign/fuzz/seeds/played_3.txt \
    >"$work/mutants-$job.log" 2>&1 &
  pids+=($!)
done
failed=0
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
grep -h "damaged stores loaded" "$work"/mutants-*.log
if [ "$failed" -ne 0 ]; then
  grep -h -A1 "^purrlux-store-mutants: mutant\|ERROR\|runtime error" "$work"/mutants-*.log | head -40 >&2
  echo "mutants: FAILED (logs in $work)" >&2
  exit 1
fi
echo "mutants: $mutants damaged stores, 0 crashes, 0 sanitizer reports in ${SECONDS} s"
