#!/bin/sh
# Builds the audio sample's data folder, plays it headless on GLES for 100
# frames with the mix written to WAV, then checks the end state, the mix and
# the frame.
#   run-sample.sh <orvex-databuild> <orvex> <python3> <sample folder> <png-pixels.py> <work folder>
set -u
builder=$1 player=$2 python=$3 sample=$4 pixels=$5 work=$6
rm -rf "$work" && mkdir -p "$work" || exit 1
"$builder" "$sample/audio.json" "$work/Data" > "$work/build.log" 2>&1 || { cat "$work/build.log"; exit 1; }
if ! "$player" "$work/Data" 100 --gles --screenshot 95 "$work/frame.png" --audio-wav "$work/mix.wav" \
    > "$work/player.log" 2>&1; then
  echo "the player failed:"; cat "$work/player.log"; exit 1
fi
status=0
"$python" "$sample/check-audio.py" "$work/mix.wav" "$work/player.log" || status=1
# The frame is not blank: the speaker's quad shows in its colour.
"$python" "$pixels" "$work/frame.png" "inside:0,0,4095,4095=242,178,51" || { echo "the frame shows no speaker"; status=1; }
exit $status
