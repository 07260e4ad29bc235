"""The main menu's scenery, drawn for generate-world.py: the Void that
breathes in the middle of the main menu, the sparks beside the player
standing there and the title's lettering with the bands that sweep up
through it.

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


# Block letters of the title, five columns by seven rows each.
LETTERS = {
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "V": ["10001", "10001", "10001", "10001", "01010", "01010", "00100"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "X": ["10001", "10001", "01010", "00100", "01010", "10001", "10001"],
}
TITLE = "ORVEX"
CELL = 4
TITLE_WIDTH = (len(TITLE) * 6 - 1) * CELL + 2 * CELL
TITLE_HEIGHT = 7 * CELL + 2 * CELL


def title_lettering(gen):
    # Warm white letters with a dark violet outline one cell wide, so they read
    # over the magenta layer and the dusk sky alike; stored mirrored like every
    # HUD picture.
    def filled(cx, cy):
        if cy < 0 or cy >= 7 or cx < 0:
            return False
        letter, column = divmod(cx, 6)
        if letter >= len(TITLE) or column == 5:
            return False
        return LETTERS[TITLE[letter]][cy][column] == "1"

    def pixel(x, y):
        cx, cy = x // CELL - 1, y // CELL - 1
        if filled(cx, cy):
            return (250, 240, 220, 255)
        if any(filled(cx + dx, cy + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1)):
            return (40, 10, 60, 255)
        return (0, 0, 0, 0)

    return gen.png_bytes(TITLE_WIDTH, TITLE_HEIGHT, lambda x, y: pixel(TITLE_WIDTH - 1 - x, y))


def title_sheen(gen):
    # Soft horizontal bands, brightest in the middle, that repeat from top to
    # bottom so the scroll has no seam.
    size = 32

    def pixel(x, y):
        v = 0.5 + 0.5 * math.cos(2.0 * math.pi * (y + 0.5) / size)
        return (int(round(80 + 175 * v)), int(round(60 + 150 * v)), int(round(120 + 135 * v)), 255)

    return gen.png_bytes(size, size, pixel)


def files(gen):
    return {
        "MainMenu/Void.png": void_picture(gen),
        "MainMenu/MagentaSpark.png": spark_picture(gen),
        "MainMenu/TitleLettering.png": title_lettering(gen),
        "MainMenu/TitleSheen.png": title_sheen(gen),
    }
