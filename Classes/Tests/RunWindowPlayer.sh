#!/usr/bin/env bash
# Runs the player in a window on a virtual X server: it must open the window,
# show frames, take a scripted click as a touch of the next frame and quit
# cleanly when the window system asks it to. Skips (status 77) without Xvfb.
#
#   RunWindowPlayer.sh <player> <data builder> <description> <work folder>
set -euo pipefail
player=$1 builder=$2 description=$3 work=$4

if ! command -v Xvfb >/dev/null 2>&1; then
  echo "Xvfb is not installed: the window test is skipped"
  exit 77
fi

rm -rf "$work"
mkdir -p "$work"
"$builder" "$description" "$work/Data" >"$work/build.log" 2>&1 || { cat "$work/build.log"; exit 1; }

# The server picks a free display and writes its number to the pipe.
exec 3<> <(:)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
# A loaded machine (the whole suite runs in parallel) can take seconds to
# start the server: wait up to 30 s, and stop early if it exits. The server
# writes the number and the line's end separately; a read that times out in
# between keeps the part it got, which the next read completes.
display="" line=""
for _ in $(seq 300); do
  if read -r -t 0.1 part <&3; then display=$line$part; break; fi
  line+=$part
  kill -0 $xvfb 2>/dev/null || break
done
if [ -z "$display" ]; then
  echo "Xvfb did not start:"; cat "$work/xvfb.log"; exit 1
fi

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
grep -q "^Ran 11 frames, 11 presented$" "$work/out.log" || fail "expected 11 frames before the quit"
grep -q "^Window frames shown: 11$" "$work/out.log" || fail "the frames did not reach the window"
[ -f "$work/Sandbox/Documents/PlayerPrefs.bin" ] || fail "the preferences were not written to the sandbox"
[ "$(grep -c -- '-> applicationWillTerminate()' "$work/out.log")" -eq 1 ] || fail "the engine was not shut down once"
echo "window player passed"
