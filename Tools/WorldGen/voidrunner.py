"""The Devuradidu runner's Void, drawn for generate-world.py: the dark mass
at the left of the runner's view, its ragged glowing front, and the flat
backdrop it drags behind it when it eats the screen.

files(gen) takes the generator's own writer (gen.png_bytes) so every picture
comes out byte for byte the same on each run.
"""

import math

CLEAR = (0, 0, 0, 0)
CORE = (28, 6, 44, 255)
SPECK = (96, 40, 136, 255)
RIM = (124, 30, 156, 255)
GLOW = (236, 80, 200, 255)

# 24 x 80 texels over the sprite's 96 x 320 world units: one texel is four
# units square, as chunky as the runner itself.
WIDTH, HEIGHT = 24, 80


def front(y):
    # The column of the Void's front on row y: a slow swell with a quicker
    # ripple over it, between columns 14 and 22.
    return 18 + int(round(2.5 * math.sin(y * 0.5) + 1.5 * math.sin(y * 1.3 + 2.0)))


def void_pixel(x, y):
    edge = front(y)
    if x > edge:
        return CLEAR
    if x > edge - 2:
        return GLOW
    if x > edge - 4:
        return RIM
    # A few faint specks in the dark, never in the leftmost columns, which
    # the checks read as the Void's plain core.
    if x >= 6 and (x * 13 + y * 7) % 29 == 0:
        return SPECK
    return CORE


def void_picture(gen):
    return gen.png_bytes(WIDTH, HEIGHT, void_pixel)


def backdrop_picture(gen):
    # What the Void leaves behind it: its core, flat.
    return gen.png_bytes(4, 4, lambda x, y: CORE)


def files(gen):
    return {
        "Sprites/Devuradidu/RunnerVoid.png": void_picture(gen),
        "Sprites/Devuradidu/RunnerVoidBackdrop.png": backdrop_picture(gen),
    }
