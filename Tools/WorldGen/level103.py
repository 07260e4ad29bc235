"""The third level's generated art: its terrain and its creatures' frames.

generate-world.py calls world_files(gen) with itself as `gen`, so these
pictures go through the same writers and random generator as the rest.
"""

import math


def level103_terrain(gen):
    # 640 x 128 pixels over 1280 x 256 units. At the left, behind the start,
    # a walled trough where the paint eater walks over green paint; then
    # flat ground to the exit, under a floating shelf where the spawner sits.
    def top(x):
        if 6 <= x < 70:
            return 96
        return 80

    return gen.terrain(640, 128, top, [(0, 0, 640, 4, gen.CYAN), (276, 50, 324, 56, gen.BLACK)])


def vizozuz_frame(gen, look, step):
    # A low grey-green grub with a wide mouth at its right side, where it
    # eats; "walk" ripples its back, "attack" opens the mouth, "die" flattens it.
    width, height = 32, 24
    ripple = 1.5 * math.sin(step * math.pi / 2.0) if look == "walk" else 0.0
    gape = {"walk": 1.5, "attack": 3.0 + 2.0 * step, "die": 0.5}[look]
    flat = 0.55 if look == "die" else 1.0

    def pixel(x, y):
        dx = (x + 0.5 - 15.0) / 14.0
        back = 9.0 * flat + ripple * math.sin(x * 0.6)
        dy = (y + 0.5 - 18.0) / back if y + 0.5 < 18.0 else (y + 0.5 - 18.0) / 5.0
        if dx * dx + dy * dy > 1.0:
            return (0, 0, 0, 0)
        if x >= 22 and abs(y + 0.5 - 17.0) < gape:
            return (70, 20, 30, 255)
        if 18 <= x <= 20 and 11 <= y <= 13 and look != "die":
            return (250, 240, 120, 255)
        shade = 0.8 + 0.2 * ((x // 3 + y // 3) % 2)
        return (int(110 * shade), int(140 * shade), int(90 * shade), 255)

    return gen.png_bytes(width, height, pixel)


def dudeved_frame(gen, look, step):
    # A squat orange mound with a round mouth on top, which opens to let its
    # flyers out; "die" sinks it.
    width, height = 40, 32
    mouth = {"idle": 2.0 + step, "spawn": 5.0 + step, "die": 1.0}[look]
    sink = 0.6 if look == "die" else 1.0

    def pixel(x, y):
        dx = (x + 0.5 - 20.0) / 19.0
        dy = (31.0 - y) / (29.0 * sink)
        if dy < 0.0 or dx * dx + (1.0 - dy) * (1.0 - dy) * 0.0 + dy * dy > 1.0:
            return (0, 0, 0, 0)
        if abs(x + 0.5 - 20.0) < mouth and y < 31 - 29.0 * sink + 5:
            return (60, 20, 10, 255)
        if (x - 4) % 9 == 0 and y > 20:
            return (150, 70, 30, 255)
        return (200, 110, 50, 255)

    return gen.png_bytes(width, height, pixel)


def zevirerer_frame(gen, look, step):
    # A small teal flyer with beating wings; diving, it folds them; crashing,
    # it breaks into a star.
    size = 16

    def pixel(x, y):
        dx, dy = x + 0.5 - 8.0, y + 0.5 - 8.0
        if look == "crash":
            if abs(dx) < 1.0 or abs(dy) < 1.0 or abs(abs(dx) - abs(dy)) < 1.0:
                return (250, 250, 250, 255) if math.hypot(dx, dy) < 7.0 else (0, 0, 0, 0)
            return (0, 0, 0, 0)
        if math.hypot(dx, dy * 1.3) < 3.5:
            return (40, 170, 170, 255)
        wing = (1.0 + 2.0 * step) if look == "fly" else 0.5
        if abs(dx) < 7.5 and abs(dy + wing * abs(dx) / 7.5) < 1.2 and look == "fly":
            return (200, 240, 240, 255)
        return (0, 0, 0, 0)

    return gen.png_bytes(size, size, pixel)


def rudozovoz_frame(gen, look, step):
    # A green barrel lying on its side with a wide mouth on its upper edge
    # (the side it sucks from); "attack" gapes, "die" closes it.
    width, height = 40, 20
    gape = {"idle": 10.0 + 2.0 * step, "attack": 16.0, "die": 4.0}[look]

    def pixel(x, y):
        cx = abs(x + 0.5 - 20.0)
        if cx > 19.0 or y < 2:
            return (0, 0, 0, 0)
        if y < 7 and cx < gape:
            return (40, 15, 20, 255) if y >= 3 else (0, 0, 0, 0)
        if (y + x // 5) % 6 == 0:
            return (60, 120, 50, 255)
        return (90, 170, 70, 255)

    return gen.png_bytes(width, height, pixel)


def wind_picture(gen):
    # Pale streaks along the picture's height: the air drawn into a mouth.
    rng = gen.Random(103)
    streaks = [(rng.next() * 32.0, 0.5 + rng.next()) for _ in range(7)]

    def pixel(x, y):
        alpha = 0
        for sx, width in streaks:
            if abs(x + 0.5 - sx) < width and (y + int(sx * 3)) % 24 < 14:
                alpha = 150
        return (230, 245, 255, alpha)

    return gen.png_bytes(32, 64, pixel)


def background_frame(gen, step):
    # A round window of rings that takes the colour it absorbs; erasing, the
    # rings turn inwards, step by step.
    size = 64

    def pixel(x, y):
        dx, dy = x + 0.5 - 32.0, y + 0.5 - 32.0
        d = math.hypot(dx, dy)
        if d > 31.0:
            return (0, 0, 0, 0)
        ring = (d + 3.0 * step + 2.0 * math.atan2(dy, dx) * step) % 8.0
        shade = 235 if ring < 4.0 else 200
        return (shade, shade, shade, 255 if d < 29.0 else 160)

    return gen.png_bytes(size, size, pixel)


RUDOZOVOZ_FRAMES = [("idle", 0), ("idle", 1), ("attack", 0), ("die", 0)]
DUDEVED_FRAMES = [("idle", 0), ("idle", 1), ("spawn", 0), ("spawn", 1), ("die", 0)]
ZEVIRERER_FRAMES = [("fly", 0), ("fly", 1), ("dive", 0), ("crash", 0)]
VIZOZUZ_FRAMES = [("walk", 0), ("walk", 1), ("walk", 2), ("walk", 3), ("attack", 0), ("attack", 1),
                  ("attack", 2), ("die", 0)]


def world_files(gen):
    files = {"Terrain/Level103.png": level103_terrain(gen)}
    for look, step in VIZOZUZ_FRAMES:
        name = "Sprites/Vizozuz/Vizozuz%s%d.png" % (look.capitalize(), step)
        files[name] = vizozuz_frame(gen, look, step)
    for look, step in DUDEVED_FRAMES:
        files["Sprites/Dudeved/Dudeved%s%d.png" % (look.capitalize(), step)] = dudeved_frame(gen, look, step)
    for look, step in ZEVIRERER_FRAMES:
        files["Sprites/Dudeved/Zevirerer%s%d.png" % (look.capitalize(), step)] = zevirerer_frame(gen, look, step)
    for look, step in RUDOZOVOZ_FRAMES:
        files["Sprites/Rudozovoz/Rudozovoz%s%d.png" % (look.capitalize(), step)] = rudozovoz_frame(gen, look, step)
    files["Mechanisms/Wind.png"] = wind_picture(gen)
    for step in range(3):
        files["Sprites/Background/Background%d.png" % step] = background_frame(gen, step)
    return files
