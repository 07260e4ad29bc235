#!/usr/bin/env python3
"""Checks what the audio sample played.

Usage: check-audio.py MIX.WAV PLAYER.LOG
The player's log holds the sample's end state line; the mix (16-bit PCM)
holds the chord's low tone (300 Hz, below the filter's 1000 Hz cut-off)
loud, its high tone (6000 Hz, above it) at least 25 dB under the low one,
and the script-made tone (150 Hz). Exit status 0 when all hold, 1 otherwise
(the figures printed).
"""
import array
import math
import sys
import wave

END_STATE = "Sample end state: frame=90 source.playing=true lowpass.cutoff=1000 zone.preset=12 zone.minDistance=5"
LOW_HZ, HIGH_HZ, SCRIPT_HZ = 300.0, 6000.0, 150.0
# The stretch after the start, while the looping chord plays steadily.
FROM_S, TO_S = 0.5, 2.5


def tone_rms(samples, channels, rate, hz):
    """The RMS of the mono mix's sine at hz (Goertzel), in sample units."""
    coefficient = 2.0 * math.cos(2.0 * math.pi * hz / rate)
    before = earlier = 0.0
    count = len(samples) // channels
    for i in range(count):
        mono = sum(samples[i * channels:(i + 1) * channels]) / channels
        before, earlier = mono + coefficient * before - earlier, before
    power = before * before + earlier * earlier - coefficient * before * earlier
    return math.sqrt(max(0.0, power)) * 2.0 / count / math.sqrt(2.0)


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip())
        return 2
    wav_path, log_path = argv[1], argv[2]
    failed = False
    with open(log_path, encoding="utf-8", errors="replace") as f:
        log = f.read()
    if END_STATE in log.splitlines():
        print(END_STATE)
    else:
        print(f"{log_path}: the end state line is missing; expected: {END_STATE}")
        failed = True
    with wave.open(wav_path, "rb") as w:
        rate, channels, frames = w.getframerate(), w.getnchannels(), w.getnframes()
        if w.getsampwidth() != 2 or frames < TO_S * rate:
            print(f"{wav_path}: {frames / rate:.2f} s of {8 * w.getsampwidth()}-bit sound, not {TO_S} s of 16-bit")
            return 1
        w.setpos(int(FROM_S * rate))
        samples = array.array("h", w.readframes(int((TO_S - FROM_S) * rate)))
    if sys.byteorder == "big":
        samples.byteswap()
    low = tone_rms(samples, channels, rate, LOW_HZ)
    high = tone_rms(samples, channels, rate, HIGH_HZ)
    made = tone_rms(samples, channels, rate, SCRIPT_HZ)
    below = 20.0 * math.log10(max(high, 1e-9) / max(low, 1e-9))
    print(f"sample_audio: {FROM_S}-{TO_S} s: RMS {low:.0f} at {LOW_HZ:g} Hz, {high:.0f} at {HIGH_HZ:g} Hz "
          f"({below:.1f} dB), {made:.0f} at {SCRIPT_HZ:g} Hz (the script's)")
    if low < 1000.0:
        print(f"the tone under the cut-off is (nearly) silent: RMS {low:.0f} < 1000")
        failed = True
    if made < 1000.0:
        print(f"the script's tone is (nearly) silent: RMS {made:.0f} < 1000")
        failed = True
    if below > -25.0:
        print(f"the tone over the cut-off is only {-below:.1f} dB under the one below it (25 dB wanted)")
        failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
