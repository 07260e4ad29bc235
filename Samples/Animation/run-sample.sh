#!/bin/sh
# Builds the animation sample's data folder, plays it headless for 120 frames
# on the ES 3.0 device and again on the ES 2.0 one, and checks each run's
# printed end state and that its frame shows the three quads and the robot.
#   run-sample.sh <orvex-databuild> <orvex> <python3> <sample folder> <png-pixels.py> <work folder>
set -u
builder=$1 player=$2 python=$3 sample=$4 pixels=$5 work=$6
rm -rf "$work" && mkdir -p "$work" || exit 1
"$builder" "$sample/sample.json" "$work/Data" > "$work/build.log" 2>&1 || { cat "$work/build.log"; exit 1; }
expected="Sample end state: frame=105 door.y=0.931 walker.before=Idle walker.state=Walk twin.state=Walk twin.clips=Rest+Hop walker.body.x=0.987 twin.body.y=0.987 walker.gauge=0.987 robot.human=true robot.head=Head/under/Neck robot.state=Walk"
status=0
for device in es3 es2; do
  if [ $device = es2 ]; then override=2.0; else override=; fi
  if ! env ${override:+MESA_GLES_VERSION_OVERRIDE=$override} "$player" "$work/Data" 120 --gles \
      --screenshot 115 "$work/frame-$device.png" > "$work/player-$device.log" 2>&1; then
    echo "the player failed on $device:"; cat "$work/player-$device.log"; exit 1
  fi
  if grep -qxF "$expected" "$work/player-$device.log"; then
    echo "$device: $expected"
  else
    echo "$device: the end state differs; expected: $expected"; grep "Sample end state" "$work/player-$device.log"
    status=1
  fi
  # The frame is not blank: each quad and the robot show in their colours.
  "$python" "$pixels" "$work/frame-$device.png" "inside:0,0,4095,4095=230,64,51" "inside:0,0,4095,4095=51,204,77" \
    "inside:0,0,4095,4095=64,102,242" "inside:0,0,4095,4095=242,217,51" || { echo "$device: the frame lacks a quad"; status=1; }
done
exit $status
