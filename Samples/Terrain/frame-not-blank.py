#!/usr/bin/env python3
"""Fails when a screenshot is blank (one colour over nearly all of it), or when
a pixel named X,Y=green is not green (its green above its red and blue by 40).
Usage: frame-not-blank.py FILE.png [X,Y=green ...]"""
import collections
import importlib.util
import sys
from pathlib import Path

# The project's own PNG reader.
found = importlib.util.spec_from_file_location("png_pixels", Path(__file__).resolve().parents[2] / "scripts/png-pixels.py")
png_pixels = importlib.util.module_from_spec(found)
found.loader.exec_module(png_pixels)

width, height, bpp, rows = png_pixels.read_png(sys.argv[1])
counts = collections.Counter(bytes(rows[y][x * bpp:x * bpp + 3]) for y in range(0, height, 4) for x in range(0, width, 4))
common, n = counts.most_common(1)[0]
share = n / sum(counts.values())
print(f"{len(counts)} colours, the commonest {tuple(common)} on {share:.0%} of the frame")
ok = len(counts) >= 16 and share < 0.9
for probe in sys.argv[2:]:
    place, colour = probe.split("=")
    x, y = (int(v) for v in place.split(","))
    r, g, b = rows[y][x * bpp:x * bpp + 3]
    green = colour == "green" and g >= r + 40 and g >= b + 40
    print(f"pixel {x},{y} is ({r}, {g}, {b}): {'green' if green else 'not ' + colour}")
    ok = ok and green
sys.exit(0 if ok else 1)
