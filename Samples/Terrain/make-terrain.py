#!/usr/bin/env python3
"""Makes the terrain sample's generated content: the heights of the bowl and
the places of its trees (written into terrain.json), and its three pictures
(the grass and rock layers and the control map that blends them).
Deterministic: --check compares with the committed files instead of writing."""
import json
import math
import struct
import sys
import zlib
from pathlib import Path

HERE = Path(__file__).resolve().parent
SIDE = 33           # samples a side: 16 x 2^1 + 1, one level above the finest
FULL = 32766        # the sample value of the terrain's full height


def height(x, y):
    """A bowl: flat at its bottom's centre (16, 16), rising to its rim."""
    r2 = (x - 16) ** 2 + (y - 16) ** 2
    return int(4000 + 14000 * min(1.0, r2 / 256.0))


def heights():
    # Sample (x, y) at x * SIDE + y: one row of the list per x.
    return [[height(x, y) for y in range(SIDE)] for x in range(SIDE)]


def trees():
    """Six trees around the rim, at a tenth of the way in from it."""
    out = []
    for k in range(6):
        a = 2 * math.pi * k / 6 + 0.3
        x, y = 16 + 11 * math.cos(a), 16 + 11 * math.sin(a)
        # Normalized across the terrain; y is the height there over the full height.
        h = height(round(x), round(y)) / FULL
        out.append({"position": {"x": round(x / 32, 4), "y": round(h, 4), "z": round(y / 32, 4)},
                    "widthScale": 1, "heightScale": 1 + 0.1 * (k % 3),
                    "color": {"rgba": 4294967295}, "lightmapColor": {"rgba": 4294967295}, "index": 0})
    return out


def png(width, height_, pixel):
    rows = b"".join(b"\0" + bytes(c for x in range(width) for c in pixel(x, y)) for y in range(height_))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    header = struct.pack(">IIBBBBB", width, height_, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


def noise(x, y, seed):
    v = (x * 374761393 + y * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    v = ((v ^ (v >> 13)) * 1274126177) & 0xFFFFFFFF
    return (v >> 24) / 255.0


def grass(x, y):
    n = noise(x, y, 1)
    return (int(60 + 40 * n), int(130 + 60 * n), int(40 + 20 * n), 255)


def rock(x, y):
    n = noise(x, y, 2)
    g = int(120 + 50 * n)
    return (g, g - 6, g - 14, 255)


def control(x, y):
    # Red weighs the grass, green the rock: rock up the bowl's sides.
    r2 = (x - 7.5) ** 2 + (y - 7.5) ** 2
    rockiness = max(0.0, min(1.0, (math.sqrt(r2) - 3.0) / 4.0))
    return (round(255 * (1 - rockiness)), round(255 * rockiness), 0, 0)


def main():
    check = "--check" in sys.argv
    pictures = {"Grass.png": png(16, 16, grass), "Rock.png": png(16, 16, rock), "Control.png": png(16, 16, control)}
    description = json.loads((HERE / "terrain.json").read_text())
    for entry in description["levels"][0]["sharedAssets"]:
        if entry.get("class") == "TerrainData":
            entry["fields"]["m_Heightmap"]["m_Heights"] = [h for row in heights() for h in row]
            entry["fields"]["m_DetailDatabase"]["m_TreeInstances"] = trees()
    text = format_description(description)
    failed = False
    for name, data in list(pictures.items()) + [("terrain.json", text.encode())]:
        path = HERE / name
        if check:
            if not path.exists() or path.read_bytes() != data:
                print(f"{name} differs from what make-terrain.py makes")
                failed = True
        else:
            path.write_bytes(data)
    return 1 if failed else 0


def format_description(description):
    """Two-space JSON, with the heights one row of 33 samples a line."""
    text = json.dumps(description, indent=2)
    lines = text.split("\n")
    out, i = [], 0
    while i < len(lines):
        line = lines[i]
        if line.strip() == '"m_Heights": [':
            indent = line[: len(line) - len(line.lstrip())]
            values = []
            i += 1
            while lines[i].strip() not in ("]", "],"):
                values.append(lines[i].strip().rstrip(","))
                i += 1
            closing = lines[i].strip()
            out.append(line)
            for r in range(0, len(values), SIDE):
                last = r + SIDE >= len(values)
                out.append(indent + "  " + ", ".join(values[r:r + SIDE]) + ("" if last else ","))
            out.append(indent + closing)
        else:
            out.append(line)
        i += 1
    return "\n".join(out) + "\n"


if __name__ == "__main__":
    sys.exit(main())
