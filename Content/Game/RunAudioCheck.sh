#!/bin/sh
# The world really sounds: a replay's mix, written as WAV on the replay's
# clock, must carry sound over the given stretches (seconds), unclipped; a
# stretch given as from-to=min@Hz counts only its tone at that frequency, and
# a leading "name:" says which sound the stretch is for.
#   RunAudioCheck.sh <orvex> <data folder> <work folder> <python3> <wav-loudness.py> <replay> <frames> <stretch>...
#   RunAudioCheck.sh --wav <mix.wav> <python3> <wav-loudness.py> <stretch>...
#     (a mix a replay test already wrote)
set -u
if [ "$1" = --wav ]; then
  mix=$2 python=$3 loudness=$4
  shift 4
  [ -f "$mix" ] || { echo "no mix at $mix: the replay that writes it has not run"; exit 1; }
else
  player=$1 data=$2 work=$3 python=$4 loudness=$5 replay=$6 frames=$7
  shift 7
  mix=$work/mix.wav
  rm -rf "$work" && mkdir -p "$work/sandbox" || exit 1
  if ! "$player" "$data" "$frames" --gles --replay "$replay" --sandbox "$work/sandbox" \
      --audio-wav "$mix" > "$work/player.log" 2>&1; then
    echo "the player failed:"; cat "$work/player.log"; exit 1
  fi
fi
status=0
for stretch in "$@"; do
  name=
  case $stretch in *:*) name=${stretch%%:*} stretch=${stretch#*:} ;; esac
  range=${stretch%%=*} rms=${stretch#*=} hz=
  case $rms in *@*) hz=${rms#*@} rms=${rms%@*} ;; esac
  if ! "$python" -S "$loudness" "$mix" "${range%-*}" "${range#*-}" "$rms" $hz; then
    [ -n "$name" ] && echo "$name is not heard between ${range%-*} s and ${range#*-} s"
    status=1
  fi
done
exit $status
