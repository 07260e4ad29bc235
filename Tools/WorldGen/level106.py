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


def antenna_head_frame(active):
    # An antenna head: a dish on a short mast; lit, its rim glows yellow.
    rim = (250, 230, 60, 255) if active else (120, 124, 136, 255)

    def pixel(x, y):
        if y >= 14 and 7 <= x < 9:
            return (70, 74, 84, 255)
        d = math.hypot(x - 7.5, y - 6.0)
        if y < 10 and d <= 7.5:
            return rim if d > 5.5 else (170, 176, 190, 255)
        return (0, 0, 0, 0)

    return pixel


def antenna_ray_frame(x, y):
    # A ray between the heads: a hot yellow bolt.
    d = math.hypot(x - 7.5, (y - 11.5) * 2.0)
    if d <= 3.0:
        return (255, 255, 200, 255)
    if d <= 7.0:
        return (250, 210, 40, 220)
    return (0, 0, 0, 0)


def void_frame(x, y):
    # The Void: a wall of dark violet nothing with a ragged, glowing front
    # at its right.
    edge = 40 + int(4 * math.sin(y * 0.7) + 3 * math.sin(y * 1.9 + 1.0))
    if x > edge:
        return (0, 0, 0, 0)
    if x > edge - 3:
        return (200, 90, 255, 255)
    return (34, 10, 52, 255) if (x * 7 + y * 3) % 11 else (70, 30, 100, 255)


def flower_picture(gen):
    # A colour flower's two looks side by side: in bloom (blue petals round a
    # light heart) and picked (its petals dark and closed).
    def pixel(x, y):
        picked = x >= 32
        cx, cy = (x % 32) - 15.5, y - 11.5
        if abs(cx) < 1.5 and y >= 20:
            return (40, 120, 50, 255)
        d = math.hypot(cx, cy)
        if d <= 3.5:
            return (90, 80, 70, 255) if picked else (250, 240, 180, 255)
        petals = 9.0 + 3.0 * math.cos(5.0 * math.atan2(cy, cx))
        if d <= (petals * 0.6 if picked else petals):
            return (50, 46, 60, 255) if picked else (60, 110, 240, 255)
        return (0, 0, 0, 0)

    return gen.png_bytes(64, 32, pixel)


def glow_picture(gen):
    # The flower's glow: a soft pale disc.
    def pixel(x, y):
        d = math.hypot(x - 15.5, y - 15.5)
        return (200, 220, 255, max(0, int(160 - 10 * d))) if d < 16 else (0, 0, 0, 0)

    return gen.png_bytes(32, 32, pixel)


def world_end_picture(gen):
    # The end of the first world, 240 x 160 over the whole 480 x 320 view: a
    # dusk sky over the world's hills, a bow of the five paints the player
    # gathered, and the player on the path looking back at a low sun.
    colours = [gen.PAINT_COLOURS[n] for n in ("Blue", "Green", "Yellow", "Red", "Brown")]

    def hill(x):
        return 104.0 + 10.0 * math.sin(x / 23.0) + 6.0 * math.sin(x / 9.0 + 1.0)

    def pixel(x, y):
        cx, cy = x + 0.5, y + 0.5
        if cy >= 132.0:
            return (44, 70, 52, 255) if abs(cy - 140.0 - 0.05 * (cx - 120.0)) > 3.0 else (150, 126, 90, 255)
        body = math.hypot((cx - 60.0) / 9.0, (cy - 122.0) / 10.0)
        if body <= 1.0:
            if abs(cx - 56.0) <= 1.0 and 117.0 <= cy <= 120.0 or abs(cx - 63.0) <= 1.0 and 117.0 <= cy <= 120.0:
                return (20, 20, 30, 255)
            return (240, 236, 220, 255)
        if cy >= hill(cx):
            return (70, 52, 96, 255)
        bow = math.hypot(cx - 120.0, cy - 128.0)
        if 70.0 <= bow < 95.0:
            return colours[int((bow - 70.0) // 5.0)] + (255,)
        if math.hypot(cx - 170.0, cy - 96.0) <= 13.0:
            return (250, 220, 120, 255)
        t = cy / 132.0
        return (int(30 + 210 * t * t), int(40 + 110 * t * t), int(100 - 20 * t), 255)

    return gen.png_bytes(240, 160, pixel)


def files(gen):
    out = {"Terrain/Level106.png": level106_terrain(gen), "Mechanisms/Fog.png": fog_picture(gen),
           "Mechanisms/Flower.png": flower_picture(gen), "Mechanisms/FlowerGlow.png": glow_picture(gen)}
    for step in range(2):
        out["Sprites/CoconutRain/CoconutRain%d.png" % step] = gen.png_bytes(32, 32, coconut_rain_frame(step))
    for step in range(3):
        out["Sprites/Coconut/Coconut%d.png" % step] = gen.png_bytes(16, 16, coconut_frame(step))
    for active in range(2):
        out["Sprites/Antena/AntenaHead%d.png" % active] = gen.png_bytes(16, 24, antenna_head_frame(active))
    out["Sprites/Antena/AntenaRay0.png"] = gen.png_bytes(16, 24, antenna_ray_frame)
    out["Sprites/Void/Void0.png"] = gen.png_bytes(48, 64, void_frame)
    # The same Void in the cut scene that ends the world (frame names are the
    # world's, one scene each).
    out["Sprites/Void/WorldEndVoid0.png"] = gen.png_bytes(48, 64, void_frame)
    out["Mechanisms/VoidBackdrop.png"] = gen.png_bytes(4, 4, lambda x, y: (34, 10, 52, 255))
    out["Mechanisms/WorldEnd.png"] = world_end_picture(gen)
    return out
