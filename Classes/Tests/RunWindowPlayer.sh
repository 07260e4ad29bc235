#!/usr/bin/env bash
# Runs the player in a window on a virtual X server: it must open the window,
# show frames, take a scripted click as a touch of the next frame and quit
# cleanly when the window system asks it to; a script sees the click as
# mouse events of the GUI queue. Skips (status 77) without Xvfb.
#
#   RunWindowPlayer.sh <player> <data builder> <cmake> <description> <work folder>
set -euo pipefail
player=$1 builder=$2 cmake=$3 description=$4 work=$5
here=$(cd "$(dirname "$0")" && pwd)

# The demo with a probe on its player that logs the GUI queue's mouse events.
source "$here/ProbeData.sh"
build_probe_data '"logPointer": 1'
source "$here/StartXvfb.sh"

cat >"$work/input.txt" <<'INPUT'
# A click between frames 4 and 5, released before frame 6; the window closes before frame 12.
5 down 200 150
6 up 200 150
12 quit
INPUT

set +e
DISPLAY=":$display" LIBGL_ALWAYS_SOFTWARE=1 MESA_SHADER_CACHE_DISABLE=true \
  timeout 120 "$player" "$work/Data" --window --input "$work/input.txt" --log-touches --sandbox "$work/Sandbox" \
  >"$work/out.log" 2>&1
status=$?
set -e
fail() { echo "$1"; cat "$work/out.log"; exit 1; }
[ "$status" -eq 0 ] || fail "expected exit status 0, got $status"
# The window is 1024 x 768 points: (200, 150) from the top left is (200, 618) on the screen.
grep -q "^frame 5: touch 0 Began at (200, 618) taps 1$" "$work/out.log" || fail "the click is not a touch of frame 5"
# The X server may report the real pointer's motion while the button is held,
# so only the phase of the release is fixed.
grep -q "^frame 6: touch 0 Ended at " "$work/out.log" || fail "the release is not the touch's end in frame 6"
# The script reads the same click from the GUI queue, in pixels from the top left.
grep -q "^Pointer MouseDown at (200, 150) in frame " "$work/out.log" || fail "the script saw no mouse down at the click"
grep -q "^Pointer MouseUp at " "$work/out.log" || fail "the script saw no mouse up"
grep -q "^Ran 11 frames, 11 presented$" "$work/out.log" || fail "expected 11 frames before the quit"
grep -q "^Window frames shown: 11$" "$work/out.log" || fail "the frames did not reach the window"
[ -f "$work/Sandbox/Documents/PlayerPrefs.bin" ] || fail "the preferences were not written to the sandbox"
[ "$(grep -c -- '-> applicationWillTerminate()' "$work/out.log")" -eq 1 ] || fail "the engine was not shut down once"
echo "window player passed"
