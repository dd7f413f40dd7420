#!/usr/bin/env bash
# Runs a command with an X display: the one there is, else a virtual one
# from xvfb-run (Mesa's software GL through EGL). Without either the test is
# skipped (exit 77), except in CI, where that is a failure.
set -uo pipefail

export SDL_VIDEO_X11_FORCE_EGL="${SDL_VIDEO_X11_FORCE_EGL:-1}"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
# Mesa and X keep a few allocations for the life of the process.
if [ -n "${ASAN_OPTIONS+x}" ] || [ -z "${LSAN_OPTIONS+x}" ]; then
  export LSAN_OPTIONS="suppressions=$(dirname "$0")/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
fi

have_display() {
  [ -n "${DISPLAY:-}" ] && command -v xdpyinfo >/dev/null 2>&1 && xdpyinfo >/dev/null 2>&1
}

if have_display; then
  exec "$@"
fi
if command -v xvfb-run >/dev/null 2>&1; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$@"
fi
if [ "${CI:-}" = "true" ]; then
  echo "no X server and no xvfb-run: install xvfb (scripts/install-deps.sh)" >&2
  exit 1
fi
echo "SKIPPED: no X server and no xvfb-run (install xvfb xauth libgl1-mesa-dri to run this test)"
exit 77
