#!/usr/bin/env python3
"""Checks pixels of an 8-bit RGB or RGBA PNG file against expected colours.

Usage: png-pixels.py FILE PROBE [PROBE ...]
A probe is one of
  X,Y=R,G,B                 the pixel at X,Y has the colour;
  inside:X0,Y0,X1,Y1=R,G,B  pixels of the colour exist and all lie in the box
                            (corners included);
  same:OTHER                the picture equals the picture in the file OTHER.
X and Y count from the top-left corner; each channel may differ by 2.
Exit status 0 when every probe holds, 1 otherwise (each failure printed).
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


def near(got, expected):
    return all(abs(g - e) <= 2 for g, e in zip(got, expected))


def check_inside(width, height, bpp, rows, box, expected):
    """Failure text, or None when the colour appears and only inside the box."""
    x0, y0, x1, y1 = box
    count, outside = 0, None
    for y in range(height):
        row = rows[y]
        for x in range(width):
            if near(row[x * bpp:x * bpp + 3], expected):
                count += 1
                if outside is None and not (x0 <= x <= x1 and y0 <= y <= y1):
                    outside = (x, y)
    if count == 0:
        return "colour %s: no pixel has it" % expected
    if outside is not None:
        return "colour %s: pixel (%d, %d) lies outside (%d, %d)-(%d, %d)" % ((expected,) + outside + tuple(box))
    return None


def check_same(width, height, bpp, rows, other):
    o_width, o_height, o_bpp, o_rows = read_png(other)
    if (o_width, o_height) != (width, height):
        return "%s is %dx%d, not %dx%d" % (other, o_width, o_height, width, height)
    for y in range(height):
        for x in range(width):
            a = rows[y][x * bpp:x * bpp + 3]
            b = o_rows[y][x * o_bpp:x * o_bpp + 3]
            if not near(a, b):
                return "pixel (%d, %d): %s here, %s in %s" % (x, y, list(a), list(b), other)
    return None


def main(argv):
    if len(argv) < 3:
        print(__doc__)
        return 2
    width, height, bpp, rows = read_png(argv[1])
    failed = False
    for probe in argv[2:]:
        error = None
        if probe.startswith("same:"):
            error = check_same(width, height, bpp, rows, probe[len("same:"):])
        elif probe.startswith("inside:"):
            where, colour = probe[len("inside:"):].split("=")
            box = [int(v) for v in where.split(",")]
            error = check_inside(width, height, bpp, rows, box, [int(v) for v in colour.split(",")])
        else:
            where, colour = probe.split("=")
            x, y = (int(v) for v in where.split(","))
            expected = [int(v) for v in colour.split(",")]
            got = list(rows[y][x * bpp:x * bpp + 3])
            if not near(got, expected):
                error = "pixel (%d, %d): expected %s, got %s" % (x, y, expected, got)
        if error is not None:
            print(error)
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
