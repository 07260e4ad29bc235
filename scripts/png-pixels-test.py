#!/usr/bin/env python3
"""Checks that png-pixels.py reads back what a PNG file holds, whichever of
the five row filters the writer chose: pictures of flat areas, gradients,
sharp edges and noise are written with each filter on every row (and with the
filters mixed row by row), in RGB and RGBA, and every byte read must be the
one written. Exit status 0 when all are, 1 otherwise."""
import contextlib
import importlib.util
import io
import os
import random
import struct
import sys
import tempfile
import zlib


def load_reader():
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "png-pixels.py")
    found = importlib.util.spec_from_file_location("png_pixels", path)
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def filtered(kind, row, prev, bpp):
    """The row as written with the filter: each byte minus its predictor."""
    out = bytearray()
    for i, v in enumerate(row):
        a = row[i - bpp] if i >= bpp else 0
        b = prev[i]
        c = prev[i - bpp] if i >= bpp else 0
        predictor = (0, a, b, (a + b) >> 1, paeth(a, b, c))[kind]
        out.append((v - predictor) & 255)
    return bytes(out)


def write_png(path, width, height, bpp, rows, kinds):
    stride = width * bpp
    raw, prev = bytearray(), bytes(stride)
    for y, row in enumerate(rows):
        kind = kinds[y % len(kinds)]
        raw.append(kind)
        raw += filtered(kind, row, prev, bpp)
        prev = row

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    header = struct.pack(">IIBBBBB", width, height, 8, 2 if bpp == 3 else 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw))) +
                chunk(b"IEND", b""))


def picture(name, width, height, bpp):
    """Rows of a test picture: its bytes as a renderer's frame may hold them."""
    rng = random.Random(name)
    rows = []
    for y in range(height):
        row = bytearray()
        for x in range(width):
            if name == "flat":
                pixel = (26, 31, 51, 255)
            elif name == "gradient":
                pixel = ((x * 7) & 255, (y * 5) & 255, (x + y) & 255, (255 - x) & 255)
            elif name == "edges":
                inside = (x // 5 + y // 3) % 2 == 0
                pixel = (250, 0, 128, 255) if inside else (3, 255, 64, 0)
            else:
                pixel = tuple(rng.randrange(256) for _ in range(4))
            row += bytes(pixel[:bpp])
        rows.append(bytes(row))
    return rows


def main():
    reader = load_reader()
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        for bpp in (3, 4):
            for name in ("flat", "gradient", "edges", "noise"):
                rows = picture(name, 37, 9, bpp)
                for kinds in ([0], [1], [2], [3], [4], [4, 2, 1, 3, 0]):
                    path = os.path.join(folder, "picture.png")
                    write_png(path, 37, 9, bpp, rows, kinds)
                    width, height, got_bpp, got = reader.read_png(path)
                    what = "%s picture, %d bytes a pixel, filters %s" % (name, bpp, kinds)
                    if (width, height, got_bpp) != (37, 9, bpp):
                        failures.append("%s: read as %dx%d, %d bytes a pixel" % (what, width, height, got_bpp))
                        continue
                    for y in range(height):
                        if got[y] != rows[y]:
                            x = next(i for i in range(len(rows[y])) if got[y][i] != rows[y][i]) // bpp
                            failures.append("%s: pixel (%d, %d) read as %s, written as %s" %
                                            (what, x, y, list(got[y][x * bpp:(x + 1) * bpp]),
                                             list(rows[y][x * bpp:(x + 1) * bpp])))
                            break
                    # The top left part alone (as single-pixel probes read it)
                    # holds the same bytes.
                    for top, left in ((1, 1), (5, 20), (9, 37), (20, 50)):
                        part = reader.read_png(path, top, left)[3]
                        want = [row[:left * bpp] for row in rows[:top]]
                        if part != want:
                            failures.append("%s: the first %d rows' first %d pixels read wrong" % (what, top, left))
                    # Probes of single pixels: the bottom right one's colour
                    # holds, another does not, nor a probe below the picture.
                    last = ",".join(str(v) for v in rows[8][36 * bpp:36 * bpp + 3])
                    other = ",".join(str((v + 128) & 255) for v in rows[8][36 * bpp:36 * bpp + 3])
                    for probe, holds in (("36,8=" + last, True), ("36,8=" + other, False), ("0,9=" + last, False)):
                        try:
                            with contextlib.redirect_stdout(io.StringIO()):
                                held = reader.main(["png-pixels.py", path,
                                                    "0,0=" + ",".join(str(v) for v in rows[0][:3]), probe]) == 0
                        except IndexError:
                            held = False
                        if held != holds:
                            failures.append("%s: probe %s %s" % (what, probe, "failed" if holds else "held"))
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
