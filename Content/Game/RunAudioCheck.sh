#!/bin/sh
# The world really sounds: a replay's mix, written as WAV on the replay's
# clock, must carry sound over the given stretches (seconds), unclipped; a
# stretch given as from-to=min@Hz counts only its tone at that frequency.
#   RunAudioCheck.sh <orvex> <data folder> <work folder> <python3> <wav-loudness.py> <replay> <frames> <from-to=min RMS[@Hz]>...
set -u
player=$1 data=$2 work=$3 python=$4 loudness=$5 replay=$6 frames=$7
shift 7
rm -rf "$work" && mkdir -p "$work/sandbox" || exit 1
if ! "$player" "$data" "$frames" --gles --replay "$replay" --sandbox "$work/sandbox" \
    --audio-wav "$work/mix.wav" > "$work/player.log" 2>&1; then
  echo "the player failed:"; cat "$work/player.log"; exit 1
fi
status=0
for stretch in "$@"; do
  range=${stretch%%=*} rms=${stretch#*=} hz=
  case $rms in *@*) hz=${rms#*@} rms=${rms%@*} ;; esac
  "$python" "$loudness" "$work/mix.wav" "${range%-*}" "${range#*-}" "$rms" $hz || status=1
done
exit $status
