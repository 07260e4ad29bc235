"""The sixth level's terrain and mechanism pictures, drawn for generate-world.py.

files(gen) takes the generator's own writers (gen.png_bytes, gen.terrain and its
terrain colours) so every picture comes out byte for byte the same on each run.
"""

import math


def level106_terrain(gen):
    # 640 x 128 pixels over 1280 x 256 units: one flat run of paintable ground
    # under cyan air; the mechanisms stand on it or hang over it.
    def top(x):
        return 80

    return gen.terrain(640, 128, top, [(0, 0, 640, 4, gen.CYAN)])


def coconut_rain_frame(step):
    # The launcher: a dark pod hanging from a palm crown, its mouth pointing
    # down; the shooting frames open the mouth wider.
    mouth = [3.0, 6.0][step]

    def pixel(x, y):
        if y < 8 and abs(x - 15.5) <= 15.5 - y:
            return (40, 130, 60, 255) if (x + y) % 6 < 4 else (30, 96, 44, 255)
        d = math.hypot(x - 15.5, y - 18.0)
        if y >= 26 and abs(x - 15.5) <= mouth:
            return (20, 16, 14, 255)
        if d <= 12.5:
            return (110, 70, 36, 255) if d <= 10.5 else (70, 44, 22, 255)
        return (0, 0, 0, 0)

    return pixel


def coconut_frame(step):
    # A coconut: a brown ball with three dark eyes; its crash frames split it.
    split = [0, 3, 7][step]

    def pixel(x, y):
        side = -split if x < 8 else split
        d = math.hypot(x - side - 7.5, y - 7.5 - (split if step else 0) // 2)
        if d > 6.5:
            return (0, 0, 0, 0)
        if step == 0 and min(math.hypot(x - 5.0, y - 5.0), math.hypot(x - 10.0, y - 5.0), math.hypot(x - 7.5, y - 9.0)) < 1.2:
            return (40, 24, 12, 255)
        return (150, 96, 48, 255) if d <= 5.0 else (96, 60, 30, 255)

    return pixel


def fog_picture(gen):
    # A bank of fog: a pale violet band, densest at its middle.
    def pixel(x, y):
        a = int(200 * math.sin(math.pi * (y + 0.5) / 32.0))
        return (210, 200, 235, a)

    return gen.png_bytes(32, 32, pixel)


def files(gen):
    out = {"Terrain/Level106.png": level106_terrain(gen), "Mechanisms/Fog.png": fog_picture(gen)}
    for step in range(2):
        out["Sprites/CoconutRain/CoconutRain%d.png" % step] = gen.png_bytes(32, 32, coconut_rain_frame(step))
    for step in range(3):
        out["Sprites/Coconut/Coconut%d.png" % step] = gen.png_bytes(16, 16, coconut_frame(step))
    return out
