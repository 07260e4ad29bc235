#!/usr/bin/env python3
"""Checks that text was drawn as letters in boxes of a sample's frames.

Usage: check-text.py PNG_PIXELS_SCRIPT PICTURE X0,Y0,X1,Y1 [X0,Y0,X1,Y1 ...]

In each box (pixels from the top left, corners included) the pixels that
differ strongly from the box's most common colour (by more than 96 in a
channel, so the letters' smoothed edges do not count) are the ink. Letters cover a part
of the rectangle that just holds the ink; a line of solid boxes in place of
letters (glyph quads drawn without their glyphs) covers most of it. Each box
must hold ink covering between 5% and 45% of that rectangle. Exit status 0
when every box holds, 1 otherwise (each failure printed).
"""
import importlib.util
import sys


def main(argv):
    if len(argv) < 3:
        print(__doc__)
        return 2
    found = importlib.util.spec_from_file_location("png_pixels", argv[0])
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    width, height, bpp, rows = module.read_png(argv[1])
    failures = []
    for box in argv[2:]:
        x0, y0, x1, y1 = (int(v) for v in box.split(","))
        pixels = {}
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                pixels[(x, y)] = bytes(rows[y][x * bpp:x * bpp + 3])
        counts = {}
        for colour in pixels.values():
            counts[colour] = counts.get(colour, 0) + 1
        background = max(counts, key=counts.get)
        ink = [p for p, colour in pixels.items() if max(abs(a - b) for a, b in zip(colour, background)) > 96]
        if not ink:
            failures.append("%s: no text in the box %s" % (argv[1], box))
            continue
        xs = [p[0] for p in ink]
        ys = [p[1] for p in ink]
        area = (max(xs) - min(xs) + 1) * (max(ys) - min(ys) + 1)
        cover = len(ink) / area
        print("%s: box %s: ink covers %.2f of %dx%d" % (argv[1], box, cover, max(xs) - min(xs) + 1,
                                                        max(ys) - min(ys) + 1))
        if not 0.05 <= cover <= 0.45:
            failures.append("%s: the box %s holds no letters (ink covers %.2f of its extent)" % (argv[1], box, cover))
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
