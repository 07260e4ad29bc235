"""The main menu's scenery, drawn for generate-world.py: the Void that
breathes in the middle of the main menu and the sparks beside the player
standing there.

files(gen) takes the generator's own writers (gen.png_bytes) so every file
comes out byte for byte the same on each run.
"""

import math

VOID_SIZE = 96


def void_picture(gen):
    # A black core that swirls faintly, ringed by a violet rim fading out.
    half = VOID_SIZE / 2.0

    def pixel(x, y):
        dx, dy = (x + 0.5 - half) / half, (y + 0.5 - half) / half
        r = math.hypot(dx, dy)
        if r >= 0.95:
            return (0, 0, 0, 0)
        if r < 0.55:
            swirl = 0.5 + 0.5 * math.sin(math.atan2(dy, dx) * 3.0 + r * 12.0)
            return (int(6 + 10 * swirl * r), 2, int(10 + 22 * swirl * r), 255)
        t = (r - 0.55) / 0.4
        alpha = 255 if t < 0.6 else int(round(255 * (1.0 - (t - 0.6) / 0.4)))
        return (int(round(150 - 90 * t)), int(round(40 - 30 * t)), int(round(200 - 110 * t)), alpha)

    return gen.png_bytes(VOID_SIZE, VOID_SIZE, pixel)


def spark_picture(gen):
    # A soft magenta glow with a bright heart.
    size = 32

    def pixel(x, y):
        r = math.hypot(x + 0.5 - size / 2.0, y + 0.5 - size / 2.0) / (size / 2.0)
        if r >= 1.0:
            return (0, 0, 0, 0)
        heat = (1.0 - r) ** 2
        return (int(round(200 + 55 * heat)), int(round(40 + 160 * heat)), int(round(210 + 45 * heat)),
                int(round(255 * min(1.0, 1.6 * (1.0 - r)))))

    return gen.png_bytes(size, size, pixel)


def files(gen):
    return {
        "MainMenu/Void.png": void_picture(gen),
        "MainMenu/MagentaSpark.png": spark_picture(gen),
    }
