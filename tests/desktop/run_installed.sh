#!/usr/bin/env bash
# The installed game: `cmake --install` into a temporary prefix, the
# launcher entry and the AppStream metadata validated, every hicolor icon
# there, and the end-to-end run played by the installed binary with no
# --assets (it must find its own pack).
#   run_installed.sh BUILD_DIR APP_ID IMAGE_DIFF SCRIPT_DIR WORK_DIR
set -euo pipefail
build="$1"
id="$2"
diff_tool="$3"
scripts="$4"
work="$5"

rm -rf "$work"
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
[ -x "$prefix/bin/purrlux" ] || fail "no bin/purrlux"
[ -f "$prefix/share/purrlux/logo.png" ] || fail "no asset pack under share/purrlux"
desktop-file-validate "$prefix/share/applications/$id.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml"
for size in 16 24 32 48 64 128 256 512; do
  [ -s "$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png" ] || fail "no ${size}x${size} icon"
done
"$prefix/bin/purrlux" --version

unset PURRLUX_ASSETS
bash "$scripts/run_e2e.sh" "$prefix/bin/purrlux" "$diff_tool" "$scripts" "$work/e2e"

# And the player's start: the pack is found, not replaced by placeholders.
"$prefix/bin/purrlux" --store "$work/player.db" --frames 2 --no-video --no-open --verbose 2>"$work/player.log" ||
  fail "the installed game did not start: $(cat "$work/player.log")"
if grep -q "no asset pack found" "$work/player.log"; then fail "the installed game did not find its pack"; fi
