#!/usr/bin/env python3
"""Checks pixels of an 8-bit RGB or RGBA PNG file against expected colours.

Usage: png-pixels.py FILE X,Y=R,G,B [X,Y=R,G,B ...]
X and Y count from the top-left corner; each channel may differ by 2.
Exit status 0 when every pixel matches, 1 otherwise (each mismatch printed).
"""
import struct
import sys
import zlib


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + " is not a PNG file")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace != 0:
        raise ValueError("only 8-bit RGB/RGBA, non-interlaced PNG files are read")
    bpp = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 255
        rows.append(line)
        prev = line
    return width, height, bpp, rows


def main(argv):
    if len(argv) < 3:
        print(__doc__)
        return 2
    width, height, bpp, rows = read_png(argv[1])
    failed = False
    for probe in argv[2:]:
        where, colour = probe.split("=")
        x, y = (int(v) for v in where.split(","))
        expected = [int(v) for v in colour.split(",")]
        got = list(rows[y][x * bpp:x * bpp + 3])
        if any(abs(g - e) > 2 for g, e in zip(got, expected)):
            print("pixel (%d, %d): expected %s, got %s" % (x, y, expected, got))
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
