#!/usr/bin/env python3
"""Checks how loud a stretch of a 16-bit PCM WAV file is.

Usage: wav-loudness.py FILE FROM TO MIN_RMS
FROM and TO are seconds. The stretch's RMS (over all channels, in sample
units of 32767) must reach MIN_RMS, and no sample may sit at full scale (a
clipped mix). Exit status 0 when both hold, 1 otherwise (the figures printed).
"""
import array
import math
import sys
import wave


def main(argv):
    if len(argv) != 5:
        print(__doc__.strip())
        return 2
    path, start, end, wanted = argv[1], float(argv[2]), float(argv[3]), float(argv[4])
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
    rms = math.sqrt(sum(s * s for s in samples) / len(samples))
    peak = max(abs(s) for s in samples)
    print(f"{path}: {start}-{end} s of {channels} channel(s) at {rate} Hz: RMS {rms:.0f}, peak {peak}")
    failed = False
    if rms < wanted:
        print(f"{path}: the RMS {rms:.0f} is under {wanted:.0f}: the mix is (nearly) silent there")
        failed = True
    if peak >= 32767:
        print(f"{path}: samples at full scale: the mix clips there")
        failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
