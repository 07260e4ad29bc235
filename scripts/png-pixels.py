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
import itertools
import struct
import sys
import zlib


def _unfilter_row(kind, line, prev, bpp):
    """The row's bytes with its PNG filter undone. The common filters run as
    whole-row byte operations, Paeth mostly too; only Average goes byte by
    byte."""
    if kind == 0:
        return bytes(line)
    if kind == 2:
        return _add_bytes(line, prev)
    if kind == 1:
        out = bytearray(len(line))
        for c in range(bpp):
            out[c::bpp] = bytes(map((255).__and__, itertools.accumulate(line[c::bpp])))
        return bytes(out)
    if kind == 4:
        out = bytearray(len(line))
        for c in range(bpp):
            out[c::bpp] = _paeth_channel(line[c::bpp], prev[c::bpp])
        return bytes(out)
    line = bytearray(line)
    for i in range(bpp):
        line[i] = (line[i] + (prev[i] >> 1)) & 255
    for i in range(bpp, len(line)):
        line[i] = (line[i] + ((line[i - bpp] + prev[i]) >> 1)) & 255
    return bytes(line)


def _paeth_channel(line, prev):
    """One channel of a Paeth row (its bytes and those above them). Where the
    bytes above two neighbours are equal the predictor is the left byte, as
    filter Sub's: those runs, most of a rendered frame, are summed at once."""
    n = len(line)
    out = bytearray(n)
    if n == 0:
        return out
    # At the row's start the left and upper-left bytes are 0, which picks
    # the byte above.
    out[0] = (line[0] + prev[0]) & 255
    changes = (int.from_bytes(prev[1:], "big") ^ int.from_bytes(prev[:-1], "big")).to_bytes(n - 1, "big")
    changes = changes.translate(_NONZERO)
    i = 1
    while i < n:
        change = changes.find(1, i - 1)
        end = n if change < 0 else change + 1
        if end > i:
            out[i:end] = bytes(map((255).__and__, itertools.accumulate(line[i:end], initial=out[i - 1])))[1:]
            i = end
            if i == n:
                break
        a = out[i - 1]
        b = prev[i]
        c = prev[i - 1]
        pa = b - c
        pb = a - c
        pc = pa + pb
        if pa < 0:
            pa = -pa
        if pb < 0:
            pb = -pb
        if pc < 0:
            pc = -pc
        if pa <= pb and pa <= pc:
            out[i] = (line[i] + a) & 255
        elif pb <= pc:
            out[i] = (line[i] + b) & 255
        else:
            out[i] = (line[i] + c) & 255
        i += 1
    return out


_NONZERO = bytes([0] + [1] * 255)
def _add_bytes(x, y):
    """The bytewise sums (mod 256) of two byte strings of one length, added
    as two whole numbers: the low seven bits of each byte cannot carry into
    the next, and the top bit is their carry's and the two top bits' sum."""
    n = len(x)
    masks = _MASKS.get(n)
    if masks is None:
        masks = _MASKS[n] = (int.from_bytes(b"\x7f" * n, "big"), int.from_bytes(b"\x80" * n, "big"))
    low, high = masks
    a = int.from_bytes(x, "big")
    b = int.from_bytes(y, "big")
    return (((a & low) + (b & low)) ^ ((a ^ b) & high)).to_bytes(n, "big")


_MASKS = {}


def read_png(path, top=None, left=None):
    """The picture's size, bytes a pixel and rows. With top and left, only
    the first `top` rows, and of each its first `left` pixels: the filters
    predict a byte from bytes left of it and above it only, so these come out
    as in the whole picture."""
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
    cut = stride if left is None else min(left, width) * bpp
    # Every row's filter is checked, also of rows not read.
    for y in range(height):
        kind = raw[y * (stride + 1)]
        if kind > 4:
            raise ValueError("%s: row %d has an unknown filter %d" % (path, y, kind))
    rows, prev = [], bytes(cut)
    for y in range(height if top is None else min(top, height)):
        kind = raw[y * (stride + 1)]
        start = y * (stride + 1) + 1
        line = _unfilter_row(kind, raw[start:start + cut], prev, bpp)
        rows.append(line)
        prev = line
    return width, height, bpp, rows


def near(got, expected):
    return all(abs(g - e) <= 2 for g, e in zip(got, expected))


def _near_tables(expected):
    """Per channel, a byte table marking the values within 2 of the expected one."""
    return [bytes(1 if abs(v - e) <= 2 else 0 for v in range(256)) for e in expected]


def _near_mask(row, bpp, width, tables):
    """One byte per pixel of the row: 1 where all three channels are near."""
    mask = -1
    for c, table in enumerate(tables):
        mask &= int.from_bytes(row[c::bpp].translate(table), "big")
    return mask.to_bytes(width, "big")


def check_inside(width, height, bpp, rows, box, expected):
    """Failure text, or None when the colour appears and only inside the box."""
    x0, y0, x1, y1 = box
    tables = _near_tables(expected)
    count, outside = 0, None
    for y in range(height):
        mask = _near_mask(rows[y], bpp, width, tables)
        found = mask.count(1)
        if found == 0:
            continue
        count += found
        if outside is None:
            if not (y0 <= y <= y1):
                outside = (mask.find(1), y)
            else:
                left = mask.find(1, 0, max(x0, 0))
                right = mask.find(1, max(x1 + 1, 0))
                if left >= 0:
                    outside = (left, y)
                elif right >= 0:
                    outside = (right, y)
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
        row, o_row = rows[y], o_rows[y]
        if bpp == o_bpp and row == o_row:
            continue
        for x in range(width):
            a = row[x * bpp:x * bpp + 3]
            b = o_row[x * o_bpp:x * o_bpp + 3]
            if not near(a, b):
                return "pixel (%d, %d): %s here, %s in %s" % (x, y, list(a), list(b), other)
    return None


def main(argv):
    if len(argv) < 3:
        print(__doc__)
        return 2
    # Probes of single pixels only need the rows down to the lowest and the
    # pixels up to the rightmost of them.
    top = left = None
    points = [p.split("=")[0].split(",") for p in argv[2:] if ":" not in p]
    if len(points) == len(argv) - 2 and all(len(p) == 2 and all(v.isdigit() for v in p) for p in points):
        left = max(int(p[0]) for p in points) + 1
        top = max(int(p[1]) for p in points) + 1
    width, height, bpp, rows = read_png(argv[1], top, left)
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
