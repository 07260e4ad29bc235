#!/usr/bin/env python3
"""Checks how loud a stretch of a 16-bit PCM WAV file is.

Usage: wav-loudness.py FILE FROM TO MIN_RMS [HZ]
FROM and TO are seconds. The stretch's RMS (over all channels, in sample
units of 32767) must reach MIN_RMS, and no sample may sit at full scale (a
clipped mix). Given HZ, only the stretch's tone at that frequency counts
(the channels mixed down), so a short sound is told apart from the music
under it. Exit status 0 when both hold, 1 otherwise (the figures printed).
"""
import array
import math
import sys
import wave


def tone_rms(samples, channels, rate, hz):
    # Goertzel over the mono mix: the RMS of the stretch's sine at hz.
    coefficient = 2.0 * math.cos(2.0 * math.pi * hz / rate)
    before = earlier = 0.0
    count = len(samples) // channels
    for i in range(count):
        mono = sum(samples[i * channels:(i + 1) * channels]) / channels
        before, earlier = mono + coefficient * before - earlier, before
    power = before * before + earlier * earlier - coefficient * before * earlier
    return math.sqrt(max(0.0, power)) * 2.0 / count / math.sqrt(2.0)


def main(argv):
    if len(argv) not in (5, 6):
        print(__doc__.strip())
        return 2
    path, start, end, wanted = argv[1], float(argv[2]), float(argv[3]), float(argv[4])
    hz = float(argv[5]) if len(argv) == 6 else None
    with wave.open(path, "rb") as w:
        if w.getsampwidth() != 2:
            print(f"{path}: {8 * w.getsampwidth()}-bit samples, not 16-bit")
            return 1
        rate, channels, frames = w.getframerate(), w.getnchannels(), w.getnframes()
        first = min(frames, int(start * rate))
        last = min(frames, int(end * rate))
        w.setpos(first)
        samples = array.array("h", w.readframes(last - first))
    if sys.byteorder == "big":
        samples.byteswap()
    if not samples:
        print(f"{path}: holds {frames / rate:.2f} s, nothing between {start} s and {end} s")
        return 1
    if hz is None:
        rms = math.sqrt(sum(s * s for s in samples) / len(samples))
        what = "RMS"
    else:
        rms = tone_rms(samples, channels, rate, hz)
        what = f"RMS at {hz:g} Hz"
    peak = max(abs(s) for s in samples)
    print(f"{path}: {start}-{end} s of {channels} channel(s) at {rate} Hz: {what} {rms:.0f}, peak {peak}")
    failed = False
    if rms < wanted:
        print(f"{path}: the {what} {rms:.0f} is under {wanted:.0f}: the mix is (nearly) silent there")
        failed = True
    if peak >= 32767:
        print(f"{path}: samples at full scale: the mix clips there")
        failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
