#!/usr/bin/env python3
"""Writes Ground.png, the spine test levels' terrain picture: 128 x 16 pixels,
white air over black ground 13 rows high. Run from this folder; the output
depends on nothing but this file."""
import struct
import zlib

WIDTH, HEIGHT, GROUND_ROWS = 128, 16, 13
BLACK, WHITE = (0, 0, 0, 255), (255, 255, 255, 255)


def png_bytes(width, height, pixels):
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            raw.extend(pixels(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) +
            chunk(b"IEND", b""))


if __name__ == "__main__":
    with open("Ground.png", "wb") as out:
        out.write(png_bytes(WIDTH, HEIGHT, lambda x, y: BLACK if y >= HEIGHT - GROUND_ROWS else WHITE))
