#!/bin/sh
# Builds the animation sample's data folder, plays it headless on GLES for 120
# frames, then checks the printed end state and that the frame shows the
# three quads and the robot's head.
#   run-sample.sh <orvex-databuild> <orvex> <python3> <sample folder> <png-pixels.py> <work folder>
set -u
builder=$1 player=$2 python=$3 sample=$4 pixels=$5 work=$6
rm -rf "$work" && mkdir -p "$work" || exit 1
"$builder" "$sample/sample.json" "$work/Data" > "$work/build.log" 2>&1 || { cat "$work/build.log"; exit 1; }
if ! "$player" "$work/Data" 120 --gles --screenshot 115 "$work/frame.png" > "$work/player.log" 2>&1; then
  echo "the player failed:"; cat "$work/player.log"; exit 1
fi
status=0
expected="Sample end state: frame=105 door.y=0.931 walker.before=Idle walker.state=Walk twin.state=Walk twin.clips=Rest+Hop walker.body.x=0.987 twin.body.y=0.987 walker.gauge=0.987 robot.human=true robot.head=Head/under/Neck robot.state=Walk"
if grep -qxF "$expected" "$work/player.log"; then
  echo "$expected"
else
  echo "the end state differs; expected: $expected"; grep "Sample end state" "$work/player.log"; status=1
fi
# The frame is not blank: each quad shows in its colour.
"$python" "$pixels" "$work/frame.png" "inside:0,0,4095,4095=230,64,51" "inside:0,0,4095,4095=51,204,77" \
  "inside:0,0,4095,4095=64,102,242" "inside:0,0,4095,4095=242,217,51" || { echo "the frame lacks a quad"; status=1; }
exit $status
