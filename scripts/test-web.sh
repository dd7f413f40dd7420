#!/usr/bin/env bash
# The browser tests: builds the browser game (scripts/web.sh --build-only,
# which needs the release build's asset pack and px_image_diff) and plays it
# in Debian's Chromium through playwright-core (tests/web, pinned by its
# package-lock.json).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/web.sh --build-only
cd tests/web
if [ ! -d node_modules/playwright-core ] || ! npm ls --silent playwright-core >/dev/null 2>&1; then
  npm ci --no-audit --no-fund
fi
npm test
