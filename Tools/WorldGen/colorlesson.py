"""The colour lesson's marks on the HUD: the light and the spark laid over
what the lesson points at, and the arrow pointing down at it (the darkness
with its hole is the level's own). The writers come from generate-world.py,
which passes itself in."""

import math

SAMPLES = 4  # per axis: edges drawn with their covered share as alpha
# The light: a warm glow fading out to its edge; the spark: a white-gold
# four-pointed star.
LIGHT_SIZE, LIGHT_COLOUR = 128, (255, 226, 120)
SPARK_SIZE, SPARK_COLOUR, SPARK_ARM, SPARK_WAIST = 128, (255, 250, 220), 0.48, 0.07
# The arrow: orange with a dark rim, pointing down; 64 x 64.
ARROW_SIZE, ARROW_FILL, ARROW_RIM = 64, (250, 150, 40), (90, 40, 10)


def covered(size, inside):
    """Alpha share (0 to 1) of each pixel for which inside(u, v) holds, u and v in -1 to 1."""

    def share(x, y):
        hits = 0
        for sy in range(SAMPLES):
            for sx in range(SAMPLES):
                u = (x + (sx + 0.5) / SAMPLES) / size * 2.0 - 1.0
                v = (y + (sy + 0.5) / SAMPLES) / size * 2.0 - 1.0
                hits += inside(u, v)
        return hits / float(SAMPLES * SAMPLES)

    return share


def light_picture(gen):
    def pixel(x, y):
        r = math.hypot((x + 0.5) / LIGHT_SIZE * 2.0 - 1.0, (y + 0.5) / LIGHT_SIZE * 2.0 - 1.0)
        a = max(0.0, 1.0 - r) ** 2 * 0.8
        return LIGHT_COLOUR + (int(round(255 * a)),)

    return gen.png_bytes(LIGHT_SIZE, LIGHT_SIZE, pixel)


def spark_picture(gen):
    def star(u, v):
        # Two crossed thin diamonds: |u|/arm + |v|/waist <= 1 and the same turned.
        return (abs(u) / SPARK_ARM + abs(v) / SPARK_WAIST <= 1.0 or abs(v) / SPARK_ARM + abs(u) / SPARK_WAIST <= 1.0
                or math.hypot(u, v) <= SPARK_WAIST * 1.6)

    share = covered(SPARK_SIZE, star)
    return gen.png_bytes(SPARK_SIZE, SPARK_SIZE,
                         lambda x, y: SPARK_COLOUR + (int(round(255 * share(x, y))),))


def arrow_picture(gen):
    # A shaft from the top down to a head whose point is at the bottom; v grows downwards.
    def shape(u, v, grow):
        shaft = abs(u) <= 0.22 + grow and -0.9 - grow <= v <= 0.1
        head = -0.05 - grow <= v <= 0.85 + grow and abs(u) <= (0.85 + grow - v) * 0.75
        return shaft or head

    fill = covered(ARROW_SIZE, lambda u, v: shape(u, v, 0.0))
    rim = covered(ARROW_SIZE, lambda u, v: shape(u, v, 0.1))

    def pixel(x, y):
        f, r = fill(x, y), rim(x, y)
        if f >= 1.0:
            return ARROW_FILL + (255,)
        if r <= 0.0:
            return (0, 0, 0, 0)
        # The rim shows where the fill does not reach.
        mix = f / r if r > 0.0 else 0.0
        colour = tuple(int(round(ARROW_RIM[i] + (ARROW_FILL[i] - ARROW_RIM[i]) * mix)) for i in range(3))
        return colour + (int(round(255 * r)),)

    return gen.png_bytes(ARROW_SIZE, ARROW_SIZE, pixel)


def files(gen):
    return {
        "Hud/Lesson/Light.png": light_picture(gen),
        "Hud/Lesson/Spark.png": spark_picture(gen),
        "Hud/Lesson/Arrow.png": arrow_picture(gen),
    }
