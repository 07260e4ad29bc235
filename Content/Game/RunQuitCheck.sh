#!/bin/sh
# Quitting from a terminal saves the profile and exits with status 0: the
# player runs the world headless, is sent the signal once its first save files
# exist, and must exit 0, say so, and have written the save files again.
#   RunQuitCheck.sh <orvex> <data folder> <work folder> <INT|TERM>
set -u
player=$1 data=$2 work=$3 signal=$4
rm -rf "$work" && mkdir -p "$work/sandbox" || exit 1
saves="$work/sandbox/Documents"
"$player" "$data" 100000000 --headless --sandbox "$work/sandbox" > "$work/player.log" 2>&1 &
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
echo "SIG$signal: the player saved the profile and exited with status 0"
