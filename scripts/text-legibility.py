#!/usr/bin/env python3
"""Checks that the texts of a frame can be read: each tall enough and
standing out from what is drawn behind it.

Usage: text-legibility.py [--min-height PX] [--min-contrast RATIO] PICTURE TEXTS [PICTURE TEXTS ...]
PICTURE is a frame as the player's --screenshot writes it, TEXTS the list its
--texts writes for the same frame: a line per text, "x0 y0 x1 y1 r g b a",
a tab, the text's object, a tab, its words (the box in pixels from the top
left, the colour as drawn, 0..255).

For each text, its height is its box's, and its contrast is the ratio of
relative luminances (as WCAG defines them, 1 to 21) between the text's colour
laid over what is behind it and that background, taken as the commonest
colour in its box (the glyphs cover less of it). Texts of 24 pixels or more
need 3 where smaller ones need the given ratio. A text whose colour shows
nowhere in its box is drawn over by something else, which is a fault too.
Exit status 0 when every text passes, 1 otherwise; every text is printed.
"""
import collections
import importlib.util
import os
import sys

_spec = importlib.util.spec_from_file_location(
    "png_pixels", os.path.join(os.path.dirname(os.path.abspath(__file__)), "png-pixels.py"))
png_pixels = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(png_pixels)

LARGE = 24  # pixels: a text this tall reads at the lower ratio of large text


def luminance(rgb):
    def channel(c):
        c /= 255.0
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (channel(c) for c in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = luminance(a), luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


def read_texts(path):
    texts = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line:
                continue
            parts = line.split("\t")
            numbers = parts[0].split()
            if len(parts) != 3 or len(numbers) != 8:
                raise ValueError("%s line %d is no text line: %r" % (path, number, line))
            values = [float(v) for v in numbers]
            texts.append((values[:4], values[4:], parts[1], parts[2]))
    return texts


def check(picture, texts_path, min_height, min_contrast):
    width, height, bpp, rows = png_pixels.read_png(picture)
    failures = 0
    for (x0, y0, x1, y1), (r, g, b, a), name, words in read_texts(texts_path):
        left, top = max(0, int(x0)), max(0, int(y0))
        right, bottom = min(width, int(x1 + 0.999)), min(height, int(y1 + 0.999))
        pixels = []
        for y in range(top, bottom):
            row = rows[y]
            pixels.extend(tuple(row[x * bpp:x * bpp + 3]) for x in range(left, right))
        tall = y1 - y0
        problems = []
        if not pixels:
            problems.append("has an empty box")
            shown = "-"
        else:
            common = collections.Counter((p[0] // 4, p[1] // 4, p[2] // 4) for p in pixels).most_common(1)[0][0]
            behind = [p for p in pixels if (p[0] // 4, p[1] // 4, p[2] // 4) == common]
            back = tuple(sum(p[i] for p in behind) / len(behind) for i in range(3))
            alpha = a / 255.0
            drawn = tuple(alpha * c + (1.0 - alpha) * k for c, k in zip((r, g, b), back))
            ratio = contrast(drawn, back)
            glyphs = sum(1 for p in pixels if sum(abs(p[i] - drawn[i]) for i in range(3)) <= 60)
            shown = "%.1f:1 over %d,%d,%d" % ((ratio,) + tuple(int(round(c)) for c in back))
            need = 3.0 if tall >= LARGE else min_contrast
            if tall < min_height:
                problems.append("is %.0f px tall, under %d" % (tall, min_height))
            if ratio < need:
                problems.append("stands out %.1f:1 from what is behind it, under %.1f:1" % (ratio, need))
            if glyphs < 4:
                problems.append("is drawn over: its colour shows nowhere in its box")
        verdict = "ok" if not problems else "FAILS: it " + "; it ".join(problems)
        print("%s: %s \"%s\" (%s), %.0f px, %s: %s" % (picture, name, words, "%d,%d,%d,%d" % (r, g, b, a), tall, shown,
                                                     verdict))
        failures += bool(problems)
    return failures


def main(argv):
    min_height, min_contrast, files = 14, 4.5, []
    i = 1
    while i < len(argv):
        if argv[i] == "--min-height":
            min_height, i = int(argv[i + 1]), i + 2
        elif argv[i] == "--min-contrast":
            min_contrast, i = float(argv[i + 1]), i + 2
        else:
            files.append(argv[i])
            i += 1
    if not files or len(files) % 2:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    failures = sum(check(files[k], files[k + 1], min_height, min_contrast) for k in range(0, len(files), 2))
    if failures:
        print("%d text(s) cannot be read well" % failures)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
