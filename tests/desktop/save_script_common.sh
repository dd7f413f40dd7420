# Sourced by the desktop save scripts (run_save_guard.sh, run_save_transfer.sh)
# with their arguments: PURRLUX PURRLUX_SIM WORK_DIR. Sets $purrlux, $sim and
# $work (emptied), and fail MESSAGE, which stops the script.
purrlux="$1"
sim="$2"
work="$3"
rm -rf "$work"
mkdir -p "$work"
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
