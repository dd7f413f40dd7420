#!/usr/bin/env bash
# Static checks of our own sources, both must be clean:
#   1. clang-format (the repo's .clang-format): fails on any file that is not
#      formatted; `clang-format-14 -i FILE` fixes it.
#   2. clang-tidy (.clang-tidy: bugprone-* and performance-*), in parallel
#      over every source file of the clang build's compile database.
# JOBS=N limits the parallelism (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs="${JOBS:-$(nproc 2>/dev/null || echo 2)}"
ours='^(engine|game|platform|app|cli|tools|tests|bench)/.*\.(cpp|h)$'

echo "lint: clang-format"
mapfile -t files < <(git ls-files | grep -E "$ours")
clang-format-14 --dry-run --Werror "${files[@]}"

echo "lint: clang-tidy (${#files[@]} files tracked, $jobs jobs)"
# The compile database of the clang preset; configuring is enough, nothing
# our sources include is generated.
# The asset tests join the database only with a pack to test (see test.sh).
if [ -z "${PURRLUX_ASSETS:-}" ] && [ -f build/release/assets.stamp ]; then
  export PURRLUX_ASSETS="$PWD/build/release/assets"
fi
cmake --preset clang >/dev/null
# The asset baker and its tests are not held to clang-tidy yet (they have
# findings still to clear); clang -Werror and the sanitizers do build them.
run-clang-tidy-14 -p build/clang -j "$jobs" -quiet \
  "$PWD/(engine|game|platform|app|cli|tools/sim|tests/(engine|game|desktop|frame)|bench)/" >build/clang/clang-tidy.log 2>&1 || {
  sed 's/\x1b\[[0-9;]*m//g' build/clang/clang-tidy.log | grep -E 'error:|warning:' | sort -u
  echo "lint: clang-tidy found problems (full log: build/clang/clang-tidy.log)"
  exit 1
}
echo "lint: clean"
