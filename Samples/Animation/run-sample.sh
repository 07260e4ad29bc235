#!/bin/sh
# Builds the animation sample's data folder, plays it headless on GLES for 120
# frames, then checks the printed end state and that the frame shows the
# three quads.
#   run-sample.sh <orvex-databuild> <orvex> <python3> <sample folder> <png-pixels.py> <work folder>
set -u
builder=$1 player=$2 python=$3 sample=$4 pixels=$5 work=$6
rm -rf "$work" && mkdir -p "$work" || exit 1
"$builder" "$sample/animation.json" "$work/Data" > "$work/build.log" 2>&1 || { cat "$work/build.log"; exit 1; }
if ! "$player" "$work/Data" 120 --gles --screenshot 115 "$work/frame.png" > "$work/player.log" 2>&1; then
  echo "the player failed:"; cat "$work/player.log"; exit 1
fi
status=0
expected="sample_animation: frame 105, door (legacy) at height 0.93, walker from state Idle to Walk, twin in state Walk, twin plays Rest+Hop, walker body at (0.99, 0.00), twin body at (0.00, 0.99)"
if grep -qF "$expected" "$work/player.log"; then
  echo "$expected"
else
  echo "the end state differs; expected: $expected"; grep "sample_animation" "$work/player.log"; status=1
fi
# The frame is not blank: each quad shows in its colour.
"$python" "$pixels" "$work/frame.png" "inside:0,0,4095,4095=230,64,51" "inside:0,0,4095,4095=51,204,77" \
  "inside:0,0,4095,4095=64,102,242" || { echo "the frame lacks a quad"; status=1; }
exit $status
