#!/usr/bin/env python3
"""Checks a 16-bit PCM WAV file: its frame count and rate, and the level (RMS
of the left channel, full scale 1.0) of windows of it.

Usage: wav-level.py FILE FRAMES RATE START:END=MIN:MAX...
  START and END in seconds; the window's RMS must lie in [MIN, MAX].
"""
import math
import struct
import sys
import wave


def main(argv):
    if len(argv) < 4:
        print(__doc__)
        return 2
    path, frames, rate = argv[0], int(argv[1]), int(argv[2])
    with wave.open(path, "rb") as w:
        if w.getsampwidth() != 2:
            print(f"{path}: {8 * w.getsampwidth()}-bit samples, expected 16")
            return 1
        channels = w.getnchannels()
        problems = []
        if w.getnframes() != frames:
            problems.append(f"{w.getnframes()} frames, expected {frames}")
        if w.getframerate() != rate:
            problems.append(f"{w.getframerate()} Hz, expected {rate}")
        data = w.readframes(w.getnframes())
    samples = struct.unpack("<%dh" % (len(data) // 2), data)
    left = samples[::channels]
    for window in argv[3:]:
        span, bounds = window.split("=")
        start, end = (int(float(x) * rate) for x in span.split(":"))
        low, high = (float(x) for x in bounds.split(":"))
        part = left[start:end]
        if not part:
            problems.append(f"window {span} s lies outside the file")
            continue
        rms = math.sqrt(sum(x * x for x in part) / len(part)) / 32768.0
        if not low <= rms <= high:
            problems.append(f"window {span} s has level {rms:.4f}, expected {low} to {high}")
    for p in problems:
        print(f"{path}: {p}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
