#!/usr/bin/env bash
# Static checks of our own sources, all must be clean:
#   1. clang-format (the repo's .clang-format): fails on any file that is not
#      formatted; `clang-format-14 -i FILE` fixes it.
#   2. the game's folders include one another one way only (data at the
#      bottom, economy at the top);
#   3. clang-tidy (.clang-tidy: bugprone-* and performance-*), in parallel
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

echo "lint: layering"
# Inside the game, includes point down only: data <- core <- draw, meta <- economy.
# A folder listed here may include only itself and the folders after its colon.
layering_ok=true
for rule in data: core:data draw:data,core meta:data,core economy:data,core,draw,meta; do
  folder="${rule%%:*}"
  allowed="$folder,${rule#*:}"
  while IFS= read -r hit; do
    target="$(sed -E 's|.*#include "game/([a-z_]+)/.*|\1|' <<<"$hit")"
    if [[ ",$allowed," != *",$target,"* ]]; then
      echo "$hit: game/$folder must not include game/$target"
      layering_ok=false
    fi
  done < <(grep -rnE '^#include "game/[a-z_]+/' "game/$folder" || true)
done
$layering_ok || { echo "lint: an include points up the layers (docs/ARCHITECTURE.md)"; exit 1; }

echo "lint: clang-tidy (${#files[@]} files tracked, $jobs jobs)"
# The compile database of the clang preset; configuring is enough, nothing
# our sources include is generated.
# The asset tests join the database only with a pack to test (see test.sh).
if [ -z "${PURRLUX_ASSETS:-}" ] && [ -f build/release/assets.stamp ]; then
  export PURRLUX_ASSETS="$PWD/build/release/assets"
fi
cmake --preset clang >/dev/null
run-clang-tidy-14 -p build/clang -j "$jobs" -quiet \
  "$PWD/(engine|game|platform|app|cli|tools/(sim|assetbake)|tests/(engine|game|desktop|frame|assets|campaign)|bench)/" >build/clang/clang-tidy.log 2>&1 || {
  sed 's/\x1b\[[0-9;]*m//g' build/clang/clang-tidy.log | grep -E 'error:|warning:' | sort -u
  echo "lint: clang-tidy found problems (full log: build/clang/clang-tidy.log)"
  exit 1
}
echo "lint: clean"
