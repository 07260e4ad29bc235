"""The level buttons' challenge-mode overlay, drawn for generate-world.py:
while challenge mode is on, each open level still to clear in that mode is
dimmed in dark magenta (the same mark the challenge switch wears while the
mode is off), its rim left bright so the number's disc still reads.

files(gen) takes the generator's own writers (gen.png_bytes) so every file
comes out byte for byte the same on each run.
"""

import math

SIZE = 32
DARK = (40, 0, 36)


def dark_picture(gen):
    # Laid over the button's 40-unit disc: inside its white rim only.
    c = SIZE / 2.0

    def pixel(x, y):
        inside = math.hypot(x + 0.5 - c, y + 0.5 - c) < 14.0
        return DARK + (170 if inside else 0,)

    return gen.png_bytes(SIZE, SIZE, pixel)


def files(gen):
    return {"Menu/LevelDark.png": dark_picture(gen)}
