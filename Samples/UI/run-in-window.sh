#!/bin/sh
# The UI sample in a window on a display of its own (Xvfb): the replayed taps
# arrive as the window system's mouse clicks, as a user's would, and must press
# both buttons as they do headless.
#   run-in-window.sh <orvex-databuild> <orvex> <sample.json> <taps.input> <work folder> <expected end state>
set -u
builder=$1 player=$2 description=$3 taps=$4 work=$5 expected=$6
rm -rf "$work" && mkdir -p "$work" || exit 1
"$builder" "$description" "$work/Data" > "$work/build.log" 2>&1 || { cat "$work/build.log"; exit 1; }
Xvfb -displayfd 9 -screen 0 1024x768x24 -nolisten tcp 9> "$work/display" 2> "$work/xvfb.log" &
xvfb=$!
trap 'kill "$xvfb" 2> /dev/null' EXIT
tries=0
while [ ! -s "$work/display" ]; do
  tries=$((tries + 1))
  [ "$tries" -le 100 ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
  sleep 0.1
done
DISPLAY=:$(cat "$work/display") EGL_PLATFORM= "$player" "$work/Data" 70 --window --input "$taps" > "$work/player.log" 2>&1
status=$?
[ "$status" -eq 0 ] || { echo "the player exited with $status"; cat "$work/player.log"; exit 1; }
grep -q "Window frames shown: [1-9]" "$work/player.log" || { echo "the window showed no frame"; exit 1; }
grep -qF "Sample end state: $expected" "$work/player.log" || {
  echo "expected \"Sample end state: $expected\""; grep "Sample end state" "$work/player.log"; exit 1; }
echo "window: Sample end state: $expected"
