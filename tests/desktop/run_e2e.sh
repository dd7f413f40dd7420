#!/usr/bin/env bash
# End-to-end run of the desktop game in a real window (under Xvfb in CI):
# a first start, quit, a second start on the same save, the video and share
# buttons against the desktop host; every screenshot
# of the GL renderer is compared with the software renderer's.
#   run_e2e.sh PURRLUX IMAGE_DIFF SCRIPT_DIR WORK_DIR
set -euo pipefail
purrlux="$1"
diff_tool="$2"
scripts="$3"
work="$4"

rm -rf "$work"
mkdir -p "$work"
cd "$work"
store="$work/save.db"

run() {
  local script="$1"
  shift
  echo "== $script $*"
  "$purrlux" --script "$scripts/$script" --store "$store" --reference-screenshots --size 450x800 "$@"
}

run e2e_first_run.sim
run e2e_relaunch.sim
# The real video and share buttons, answered by the desktop host.
run e2e_video_share.sim --host desktop
run e2e_no_video.sim --host desktop --no-video

status=0
shots=0
for shot in [0-9]*.png; do
  case "$shot" in *-software.png) continue ;; esac
  shots=$((shots + 1))
  "$diff_tool" "$shot" "${shot%.png}-software.png" || status=1
done
if [ "$shots" -eq 0 ]; then
  echo "no screenshots were taken" >&2
  exit 1
fi
exit $status
