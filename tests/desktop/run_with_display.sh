#!/usr/bin/env bash
# Runs a command with an X display: the one there is, else a private Xvfb
# (Mesa's software GL, reached through EGL). Xvfb picks a free display
# number itself (-displayfd), so tests running in parallel never race for
# one as `xvfb-run -a` can. Without a display and without Xvfb the test is
# skipped (exit 77), except in CI, where that is a failure.
set -uo pipefail

export SDL_VIDEO_X11_FORCE_EGL="${SDL_VIDEO_X11_FORCE_EGL:-1}"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
# ctest runs these tests side by side: one rasteriser thread each keeps
# Mesa's software GL from starting a thread per core in every test.
export LP_NUM_THREADS="${LP_NUM_THREADS:-1}"

have_display() {
  [ -n "${DISPLAY:-}" ] && command -v xdpyinfo >/dev/null 2>&1 && xdpyinfo >/dev/null 2>&1
}

if have_display; then
  exec "$@"
fi

if command -v Xvfb >/dev/null 2>&1; then
  work="$(mktemp -d "${TMPDIR:-/tmp}/px-xvfb.XXXXXX")"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  server=$!
  for _ in $(seq 200); do
    [ -s "$work/display" ] && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.05
  done
  if [ ! -s "$work/display" ]; then
    echo "Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    kill "$server" 2>/dev/null
    rm -rf "$work"
    exit 1
  fi
  export DISPLAY=":$(head -n1 "$work/display")"
  "$@"
  status=$?
  kill "$server" 2>/dev/null
  wait "$server" 2>/dev/null
  rm -rf "$work"
  exit $status
fi

if [ "${CI:-}" = "true" ]; then
  echo "no X server and no Xvfb: install xvfb (scripts/install-deps.sh)" >&2
  exit 1
fi
echo "SKIPPED: no X server and no Xvfb (install xvfb xauth libgl1-mesa-dri to run this test)"
exit 77
