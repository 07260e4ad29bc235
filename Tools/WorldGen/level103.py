"""The third level's generated art: its terrain and its creatures' frames.

generate-world.py calls world_files(gen) with itself as `gen`, so these
pictures go through the same writers and random generator as the rest.
"""

import math


def level103_terrain(gen):
    # 640 x 128 pixels over 1280 x 256 units. At the left, behind the start,
    # a walled trough where the paint eater walks over green paint; then
    # flat ground to the exit.
    def top(x):
        if 6 <= x < 70:
            return 96
        return 80

    return gen.terrain(640, 128, top, [(0, 0, 640, 4, gen.CYAN)])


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


VIZOZUZ_FRAMES = [("walk", 0), ("walk", 1), ("walk", 2), ("walk", 3), ("attack", 0), ("attack", 1),
                  ("attack", 2), ("die", 0)]


def world_files(gen):
    files = {"Terrain/Level103.png": level103_terrain(gen)}
    for look, step in VIZOZUZ_FRAMES:
        name = "Sprites/Vizozuz/Vizozuz%s%d.png" % (look.capitalize(), step)
        files[name] = vizozuz_frame(gen, look, step)
    return files
