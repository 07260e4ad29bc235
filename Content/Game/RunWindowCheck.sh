#!/usr/bin/env bash
# The game through the window's own input path, on a display of its own
# (Xvfb), from the data a returning player saved (the first level cleared):
#  1. Escape on the menus and in the level: the options left by Escape to the
#     main menu, the first level paused by Escape and resumed by Escape held a
#     while (not paused again), the window then made wider than the picture
#     (the picture keeps its shape: the frame stays 960 x 640, the player round
#     at its place), and the window destroyed from outside (xkill): the player
#     must save the profile and exit with status 0, no sanitizer report, and
#     a whole WAV file of its sound;
#  2. Escape in a minigame: the Vizozuz's game opened from the extras, paused
#     by Escape in its intro and resumed by Escape again.
#   RunWindowCheck.sh <orvex> <data folder> <saved folder> <work folder> <python3> <png-pixels.py> <inputs folder>
set -u
player=$1 data=$2 saved=$3 work=$4 python=$5 pixels=$6 inputs=$7
rm -rf "$work" && mkdir -p "$work" || exit 1
source "$(cd "$(dirname "$0")" && pwd)/../../Classes/Tests/StartXvfb.sh"
display=":$display"
failed=0
fail() { echo "$*"; failed=1; }
# Probes a picture (png-pixels.py's) and says what it should show.
probe() {
  "$python" -S "$pixels" "$1" $3 > "$work/probe.log" 2>&1 || { fail "$1 does not show $2:"; cat "$work/probe.log"; }
}
run() { # <name> <input> [player options...]
  name=$1 input=$2; shift 2
  mkdir -p "$work/$name" && cp -r "$saved/Documents" "$work/$name/"
  DISPLAY=$display EGL_PLATFORM= "$player" "$data" --window --sandbox "$work/$name" --input "$input" \
    --audio-wav "$work/$name/run.wav" "$@" > "$work/$name.log" 2>&1
}

# 1. The level, a resize and the window destroyed from outside.
run level "$inputs/Level.input" --screenshot 384 "$work/level-384.png" --screenshot 474 "$work/level-474.png" \
  --screenshot 894 "$work/level-894.png" --screenshot 964 "$work/level-964.png" \
  --screenshot 1064 "$work/level-1064.png" &
pid=$!
tries=0
while [ ! -f "$work/level-1064.png" ]; do
  tries=$((tries + 1))
  if [ "$tries" -gt 1200 ] || ! kill -0 "$pid" 2> /dev/null; then
    echo "no frame 1060 (after the resize) within two minutes"; kill -KILL "$pid" 2> /dev/null; tail -20 "$work/level.log"
    exit 1
  fi
  sleep 0.1
done
sleep 0.5
touch "$work/before-kill"
window=$(DISPLAY=$display xwininfo -root -tree | grep '"Orvex"' | head -1 | awk '{print $1}')
[ -n "$window" ] || fail "the player's window was not found"
DISPLAY=$display xkill -id "$window" > /dev/null 2>&1
wait "$pid"
status=$?
[ "$status" -eq 0 ] || fail "the player exited with status $status when its window was destroyed, not 0"
grep -q "the window's display connection was lost" "$work/level.log" || fail "the player did not say its window was lost"
if grep -q "Sanitizer" "$work/level.log"; then fail "the player's sanitizers reported:"; grep -A5 "ERROR: .*Sanitizer" "$work/level.log"; fi
for file in 00_profile.xml 01_profile.xml 0_profiles.xml 1_profiles.xml; do
  [ "$work/level/Documents/$file" -nt "$work/before-kill" ] || fail "$file was not saved when the window went"
done
"$python" -S - "$work/level/run.wav" <<'PY' || fail "the WAV capture is not a whole WAV file"
import sys, wave
with wave.open(sys.argv[1]) as w:
    sys.exit(0 if w.getnframes() > 48000 and w.getframerate() == 48000 else 1)
PY
paused="450,220=60,68,88 480,220=250,250,250"
playing="910,40=250,250,250 930,40=250,250,250"
probe "$work/level-384.png" "the options opened from the main menu" "80,560=250,250,250"
probe "$work/level-474.png" "the main menu after Escape on the options" "480,300=6,2,11"
probe "$work/level-894.png" "the first level paused by Escape" "$paused"
probe "$work/level-964.png" "the level resumed by Escape held, not paused again" "$playing"
# After the resize the frame keeps its 960 x 640 (a stretched one would be
# 1000 wide) and the player stands round where it stood.
probe "$work/level-1064.png" "the level in its own shape in the wider window" "$playing 480,378=240,236,220"
"$python" -S - "$work/level-1064.png" <<'PY' || fail "the frame after the resize is not 960 x 640"
import struct, sys
with open(sys.argv[1], "rb") as f:
    head = f.read(24)
sys.exit(0 if struct.unpack(">II", head[16:24]) == (960, 640) else 1)
PY

# 2. Escape in a minigame.
run minigame "$inputs/Minigame.input" 604 --screenshot 504 "$work/minigame-504.png" \
  --screenshot 594 "$work/minigame-594.png"
status=$?
[ "$status" -eq 0 ] || { fail "the minigame run exited with status $status"; tail -20 "$work/minigame.log"; }
# The game's sky, dimmed by the pause's veil and clear again (points the
# intro's moving figures do not reach: the window's clock is the machine's).
probe "$work/minigame-504.png" "the Vizozuz's game paused by Escape" "100,100=14,26,40 860,100=14,26,40 475,412=194,194,195"
probe "$work/minigame-594.png" "the Vizozuz's game resumed by Escape" "100,100=30,81,101 860,100=30,81,101"

[ "$failed" -eq 0 ] || exit 1
echo "window: Escape on the menus, in the level and in a minigame, a resize and a destroyed window all as a player expects"
