#!/usr/bin/env bash
# The game in a browser: installs what the build needs, bakes the asset pack
# with the native build (build/release), builds the WebAssembly game into
# build/web (CMake preset `web`) and serves build/web/site on
# http://127.0.0.1:8080 until Ctrl-C.
#   bash scripts/web.sh                 build and serve
#   PORT=9000 bash scripts/web.sh       another port
#   bash scripts/web.sh --build-only    stop after the build
# JOBS=N limits the build parallelism (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."

build_only=false
for arg in "$@"; do
  case "$arg" in
    --build-only) build_only=true ;;
    -h|--help) sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web.sh: unknown option $arg (see --help)" >&2; exit 2 ;;
  esac
done
port="${PORT:-8080}"
jobs="${JOBS:-$(nproc 2>/dev/null || echo 2)}"
werror=OFF
if [ "${CI:-}" = "true" ]; then werror=ON; fi

bash scripts/install-deps.sh
bash scripts/install-web-deps.sh

# The pack: drawn by the native baker (cairo and pango have no place in a browser).
if [ ! -f build/release/assets.stamp ]; then
  cmake --preset release -DPURRLUX_WERROR="$werror" >/dev/null
fi
cmake --build --preset release -j "$jobs" --target assets

# Debian's emscripten loads acorn from Debian's node folder.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
cmake --preset web -DPURRLUX_WERROR="$werror" >/dev/null
cmake --build --preset web -j "$jobs"

if $build_only; then
  echo "web.sh: built build/web/site (serve it with: node web/serve.mjs build/web/site $port)"
  exit 0
fi
exec node web/serve.mjs build/web/site "$port"
