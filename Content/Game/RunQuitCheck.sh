#!/bin/sh
# Quitting from a terminal saves the profile and exits with status 0: the
# player runs the world headless (or in a window on a display of its own,
# under Xvfb), is sent the signal once its first save files exist, and must
# exit 0, say so, and have written the save files again.
# In a window the main menu comes up and a scripted input (a click on Play, a
# name typed, a click on a way to steer) starts the first level: the signal
# comes once the new player's profile exists and a frame well inside the
# level has been shown, and the quit must save that profile too.
#   RunQuitCheck.sh <orvex> <data folder> <work folder> <INT|TERM> [headless|window <input replay>]
set -u
player=$1 data=$2 work=$3 signal=$4 mode=${5:-headless} input=${6:-}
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
    --input "$input" --screenshot 604 "$work/in-level.png" > "$work/player.log" 2>&1 &
else
  "$player" "$data" 100000000 --headless --sandbox "$work/sandbox" > "$work/player.log" 2>&1 &
fi
pid=$!
# Waits up to a minute for the file, or fails with what.
await() {
  tries=0
  while [ ! -f "$1" ]; do
    tries=$((tries + 1))
    if [ "$tries" -gt 600 ] || ! kill -0 "$pid" 2> /dev/null; then
      echo "$2 within a minute"; kill -KILL "$pid" 2> /dev/null; cat "$work/player.log"; exit 1
    fi
    sleep 0.1
  done
}
await "$saves/0_profiles.xml" "the player made no save files"
files="0_profiles.xml 1_profiles.xml"
if [ "$mode" = window ]; then
  await "$saves/00_profile.xml" "the menu's scripted click and name made no player profile"
  await "$work/in-level.png" "no frame 600, inside the first level, was shown"
  files="$files 00_profile.xml 01_profile.xml"
fi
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
for file in $files; do
  [ "$saves/$file" -nt "$work/before-quit" ] || { echo "$file was not saved when the player quit"; exit 1; }
done
if [ "$mode" = window ] && ! grep -q "Window frames shown: [1-9]" "$work/player.log"; then
  echo "the window showed no frame"; exit 1
fi
if [ "$mode" = window ]; then
  echo "SIG$signal (window): the main menu's scripted click started the first level; the profile was saved on exit 0"
else
  echo "SIG$signal ($mode): the player saved the profile and exited with status 0"
fi
