"""The level page's own pictures and sound, drawn for generate-world.py: the
row mark of a world (filled while it is the world shown, a pale ring
otherwise), the arrow to the next world, the paint splashes of the screen's
paintings layer, the painted hills behind the page that slide with a drag,
and the soft hum the hills' layer sounds while it is shown.

files(gen) takes the generator's own writers (gen.png_bytes, gen.wav_bytes)
so every file comes out byte for byte the same on each run.
"""

import math

MARK_SIZE = 16
# The selected mark: a magenta paint drop with a white rim.
MARK_SELECTED = (230, 40, 170)
MARK_RING = (200, 200, 215)

# The paintings layer is 96 x 64, stretched over the whole screen: splashes
# of the four paint colours along the top right, clear elsewhere.
PAINTINGS_SIZE = (96, 64)
SPLASHES = [
    # centre x, centre y, radius, colour
    (66.0, 4.5, 3.2, (40, 90, 220)),
    (73.5, 5.5, 2.4, (60, 170, 70)),
    (80.5, 4.0, 3.0, (235, 200, 40)),
    (87.5, 5.0, 2.6, (215, 50, 40)),
]

HILLS_SIZE = (128, 32)
HILL_NEAR = (70, 150, 90)
HILL_FAR = (60, 90, 170)


def mark_picture(gen):
    # Two cells side by side: selected on the left, not selected on the right.
    width = MARK_SIZE * 2

    def pixel(x, y):
        cell = x // MARK_SIZE
        c = MARK_SIZE / 2.0
        r = math.hypot(x % MARK_SIZE + 0.5 - c, y + 0.5 - c)
        if cell == 0:
            if r < 5.5:
                return MARK_SELECTED + (255,)
            if r < 7.0:
                return (255, 255, 255, 255)
            return (255, 255, 255, 0)
        if 4.5 < r < 6.5:
            return MARK_RING + (255,)
        return MARK_RING + (0,)

    return gen.png_bytes(width, MARK_SIZE, pixel)


def arrow_picture(gen):
    # A white arrow pointing right on a violet disc.
    size = 32
    c = size / 2.0

    def pixel(x, y):
        px, py = x + 0.5 - c, y + 0.5 - c
        if math.hypot(px, py) >= 14.0:
            return (120, 60, 170, 0)
        head = px > -1.0 and abs(py) < 9.0 - (px + 1.0) * 0.9
        shaft = -9.0 < px <= -1.0 and abs(py) < 3.0
        if head or shaft:
            return (250, 250, 250, 255)
        return (120, 60, 170, 255)

    return gen.png_bytes(size, size, pixel)


def paintings_picture(gen):
    width, height = PAINTINGS_SIZE

    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        for cx, cy, r, colour in SPLASHES:
            # a drop with a short drip under it
            if math.hypot(px - cx, py - cy) < r or (abs(px - cx) < 0.8 and cy < py < cy + r * 1.8):
                return colour + (255,)
        return (255, 255, 255, 0)

    return gen.png_bytes(width, height, pixel)


def hills_picture(gen):
    # Two rows of rounded hills, the far blue behind the near green; the sky
    # above them is clear, so only the hills show over the page.
    width, height = HILLS_SIZE

    def pixel(x, y):
        far = 12.0 + 5.0 * math.sin(x * 0.11 + 0.6) + 2.0 * math.sin(x * 0.27)
        near = 20.0 + 4.0 * math.sin(x * 0.07 + 2.1) + 1.5 * math.sin(x * 0.31 + 1.0)
        if y >= near:
            return HILL_NEAR + (255,)
        if y >= far:
            return HILL_FAR + (255,)
        return HILL_FAR + (0,)

    return gen.png_bytes(width, height, pixel)


def hum_samples(rate):
    # Two seconds of a soft low chord whose partials all close their cycles,
    # so the loop joins without a click.
    count = rate * 2
    out = []
    for i in range(count):
        t = i / float(rate)
        s = 0.05 * math.sin(2.0 * math.pi * 110.0 * t) + 0.03 * math.sin(2.0 * math.pi * 165.0 * t)
        s += 0.02 * math.sin(2.0 * math.pi * 220.0 * t) * (0.5 + 0.5 * math.sin(2.0 * math.pi * 0.5 * t))
        out.append(s)
    return out


def files(gen):
    return {
        "Menu/LevelPage/WorldMark.png": mark_picture(gen),
        "Menu/LevelPage/NextWorld.png": arrow_picture(gen),
        "Menu/LevelPage/Paintings.png": paintings_picture(gen),
        "Menu/LevelPage/Hills.png": hills_picture(gen),
        "Sounds/MenuBackgroundLoop.wav": gen.wav_bytes(hum_samples(gen.RATE), gen.RATE),
    }
