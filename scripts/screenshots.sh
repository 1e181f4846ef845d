#!/usr/bin/env bash
# Pictures of the program's windows for looking at by eye (the README's pictures come from here).
#   ./scripts/screenshots.sh [FOLDER] [WIDTHxHEIGHT]     default: build/screenshots, 1366x768
# Builds the picture program, starts a virtual X server (Xvfb) of that size with a window manager
# when one is installed (openbox, xfwm4, fluxbox or twm: `apt-get install openbox`), and takes the
# pictures there. QT_SCALE_FACTOR=1.5 or QINGHE_SCREENSHOT_DB=filled.qhd (with its home.key beside
# it) are passed through. Ends with the list of pictures written.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QINGHE_BUILD_DIR:-$root/build}"
out="$(realpath -m "${1:-$build/screenshots}")"
size="${2:-1366x768}"
command -v Xvfb >/dev/null || { echo "Xvfb is missing: apt-get install xvfb" >&2; exit 1; }
if [ ! -f "$build/CMakeCache.txt" ]; then "$root/scripts/build.sh" -DQINGHE_TESTS=ON; fi
cmake --build "$build" --target qinghe-screenshots --parallel "${QINGHE_JOBS:-$(nproc)}"

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
wm=""
cleanup() {
  [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
for w in openbox xfwm4 fluxbox twm; do
  if command -v "$w" >/dev/null; then DISPLAY="$display" "$w" >/dev/null 2>&1 & wm=$!; break; fi
done
[ -n "$wm" ] || echo "no window manager installed: windows are shown without frames" >&2
sleep 0.5
mkdir -p "$out"
DISPLAY="$display" QT_QPA_PLATFORM=xcb QINGHE_SCREENSHOT_DIR="$out" "$build/qinghe-screenshots"
ls -1 "$out"
