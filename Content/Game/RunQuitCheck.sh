#!/bin/sh
# Quitting from a terminal saves the profile and exits with status 0: the
# player runs the world headless (or in a window on a display of its own,
# under Xvfb), is sent the signal once its first save files exist, and must
# exit 0, say so, and have written the save files again.
#   RunQuitCheck.sh <orvex> <data folder> <work folder> <INT|TERM> [headless|window]
set -u
player=$1 data=$2 work=$3 signal=$4 mode=${5:-headless}
rm -rf "$work" && mkdir -p "$work/sandbox" || exit 1
saves="$work/sandbox/Documents"
if [ "$mode" = window ]; then
  Xvfb -displayfd 9 -screen 0 1024x768x24 -nolisten tcp 9> "$work/display" 2> "$work/xvfb.log" &
  xvfb=$!
  trap 'kill "$xvfb" 2> /dev/null' EXIT
  tries=0
  while [ ! -s "$work/display" ]; do
    tries=$((tries + 1))
    [ "$tries" -le 100 ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
    sleep 0.1
  done
  DISPLAY=:$(cat "$work/display") EGL_PLATFORM= "$player" "$data" --window --sandbox "$work/sandbox" \
    > "$work/player.log" 2>&1 &
else
  "$player" "$data" 100000000 --headless --sandbox "$work/sandbox" > "$work/player.log" 2>&1 &
fi
pid=$!
tries=0
while [ ! -f "$saves/0_profiles.xml" ]; do
  tries=$((tries + 1))
  if [ "$tries" -gt 600 ] || ! kill -0 "$pid" 2> /dev/null; then
    echo "the player made no save files within a minute"; kill -KILL "$pid" 2> /dev/null; cat "$work/player.log"; exit 1
  fi
  sleep 0.1
done
sleep 0.5
touch "$work/before-quit"
sleep 0.1
kill -"$signal" "$pid"
wait "$pid"
status=$?
if [ "$status" -ne 0 ]; then
  echo "the player exited with status $status on SIG$signal, not 0"; tail -20 "$work/player.log"; exit 1
fi
grep -q "Quitting on SIG$signal" "$work/player.log" || { echo "the player did not say it quit on SIG$signal"; exit 1; }
for file in 0_profiles.xml 1_profiles.xml; do
  [ "$saves/$file" -nt "$work/before-quit" ] || { echo "$file was not saved when the player quit"; exit 1; }
done
if [ "$mode" = window ] && ! grep -q "Window frames shown: [1-9]" "$work/player.log"; then
  echo "the window showed no frame"; exit 1
fi
echo "SIG$signal ($mode): the player saved the profile and exited with status 0"
