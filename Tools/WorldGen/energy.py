"""The sixth level's energy network extras and its hidden egg, drawn for generate-world.py.

files(gen) takes the generator's own PNG writer, so every picture comes out
byte for byte the same on each run.
"""

import math


def spark_frame(step):
    # A generator's spark, 8 x 8 like the other particles: a pale blue heart
    # with four orange rays that grow out while the heart shrinks.
    reach = [2.0, 3.0, 3.9][step]
    heart = [1.6, 1.1, 0.6][step]

    def pixel(x, y):
        cx, cy = x - 3.5, y - 3.5
        d = math.hypot(cx, cy)
        if d <= heart:
            return (210, 240, 255, 255)
        if (abs(cx) < 0.6 or abs(cy) < 0.6) and d <= reach:
            return (255, 170, 30, 255)
        if abs(abs(cx) - abs(cy)) < 0.6 and d <= reach * 0.6:
            return (255, 120, 20, 255)
        return (0, 0, 0, 0)

    return pixel


def junction_picture(x, y):
    # A junction post on the yellow line: a grey pillar with a yellow band.
    if 6 <= x < 10:
        if 8 <= y < 12:
            return (240, 220, 40, 255)
        return (96, 100, 112, 255)
    if y >= 20 and 2 <= x < 14:
        return (70, 74, 84, 255)
    return (0, 0, 0, 0)


def egg_picture(x, y):
    # The hidden egg: a pale speckled egg half buried in the ground.
    dx, dy = (x - 7.5) / 6.5, (y - 11.0) / (9.5 if y < 11 else 7.5)
    if dx * dx + dy * dy > 1.0:
        return (0, 0, 0, 0)
    if (x * 5 + y * 3) % 13 == 0:
        return (200, 90, 160, 255)
    return (236, 230, 200, 255)


def files(gen):
    out = {"Mechanisms/Junction.png": gen.png_bytes(16, 24, junction_picture),
           "Mechanisms/Egg.png": gen.png_bytes(16, 20, egg_picture)}
    for step in range(3):
        out["Sprites/Particles/EnergySpark%d.png" % step] = gen.png_bytes(8, 8, spark_frame(step))
    return out
