#!/bin/sh
# Builds the audio sample's data folder, plays it headless for 100 frames on
# the ES 3.0 device with the mix written to WAV and checks the end state and
# the mix; then plays it on the ES 2.0 device too. Each run's frame must show
# the speaker.
#   run-sample.sh <orvex-databuild> <orvex> <python3> <sample folder> <png-pixels.py> <work folder>
set -u
builder=$1 player=$2 python=$3 sample=$4 pixels=$5 work=$6
rm -rf "$work" && mkdir -p "$work" || exit 1
"$builder" "$sample/sample.json" "$work/Data" > "$work/build.log" 2>&1 || { cat "$work/build.log"; exit 1; }
status=0
for device in es3 es2; do
  if [ $device = es2 ]; then override=2.0; else override=; fi
  if ! env ${override:+MESA_GLES_VERSION_OVERRIDE=$override} "$player" "$work/Data" 100 --gles \
      --screenshot 95 "$work/frame-$device.png" --audio-wav "$work/mix-$device.wav" > "$work/player-$device.log" 2>&1; then
    echo "the player failed on $device:"; cat "$work/player-$device.log"; exit 1
  fi
  echo "$device:"
  # What Samples' common check counts as a fault: a script exception or a class the data names and the player lacks.
  if grep -E "Exception|Could not produce class|Can't add component|doesn't exist!" "$work/player-$device.log"; then
    echo "$device: the run reported a fault"; status=1
  fi
  "$python" -S "$sample/check-audio.py" "$work/mix-$device.wav" "$work/player-$device.log" || status=1
  # The frame is not blank: the speaker's quad shows in its colour.
  "$python" -S "$pixels" "$work/frame-$device.png" "inside:0,0,4095,4095=242,178,51" || { echo "$device: the frame shows no speaker"; status=1; }
done
exit $status
