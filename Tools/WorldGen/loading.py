"""The loading screen's companions: a row of three twinkling stars and a
spinning ball, drawn in light colours so that the screen's tint (white, or
the world's colour over the white picture) shows through them. The writers
come from generate-world.py, which passes itself in."""

import math

# Three stars side by side in a 144 x 48 strip (72 x 24 units on screen); a
# twinkle runs along them, one step per frame of the six.
STARS_W, STARS_H, STAR_FRAMES = 144, 48, 6
STAR_CENTRES = (24.0, 72.0, 120.0)
# Per step of a star's own phase: its size against the largest, and its light.
TWINKLE_SIZE = (1.0, 0.86, 0.72, 0.62, 0.72, 0.86)
TWINKLE_LIGHT = (1.0, 0.9, 0.8, 0.72, 0.8, 0.9)
STAR_COLOUR = (255, 238, 160)
STAR_OUTER, STAR_INNER = 20.0, 8.5
# The ball: 64 x 64 (32 x 32 units), six curled wedges in two greys under a dark rim,
# so that its turn shows whatever it is tinted.
BALL_SIZE, BALL_WEDGES = 64, 6
BALL_LIGHT, BALL_SHADE, BALL_RIM = (250, 250, 250), (168, 172, 186), (92, 96, 112)
BALL_CURL = 0.3  # of a turn from the centre to the rim
SAMPLES = 4  # per axis: edges drawn with their covered share as alpha


def inside_star(px, py, cx, cy, outer, inner):
    # A five-pointed star, a point straight up (y grows downwards).
    dx, dy = px - cx, cy - py
    r = math.hypot(dx, dy)
    if r > outer:
        return False
    if r <= inner:
        return True
    # Fold the angle into one arm: 0 at a point, 36 degrees between two.
    a = math.degrees(math.atan2(dx, dy)) % 72.0
    a = abs(a - 72.0) if a > 36.0 else a
    # The arm's edge runs straight from the point (outer, 0) to the notch
    # (inner, 36 degrees).
    t = math.radians(a)
    x, y = r * math.cos(t), r * math.sin(t)
    nx, ny = inner * math.cos(math.radians(36.0)), inner * math.sin(math.radians(36.0))
    return (x - outer) * ny - y * (nx - outer) <= 0.0


def covered(x, y, test):
    hits = 0
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            if test(x + (sx + 0.5) / SAMPLES, y + (sy + 0.5) / SAMPLES):
                hits += 1
    return hits / float(SAMPLES * SAMPLES)


def stars_frame(gen, step):
    looks = []
    for index, cx in enumerate(STAR_CENTRES):
        phase = (step - 2 * index) % STAR_FRAMES
        looks.append((cx, TWINKLE_SIZE[phase], TWINKLE_LIGHT[phase]))

    def pixel(x, y):
        for cx, size, light in looks:
            share = covered(x, y, lambda px, py: inside_star(px, py, cx, STARS_H / 2.0, STAR_OUTER * size,
                                                             STAR_INNER * size))
            if share > 0.0:
                return tuple(int(round(c * light)) for c in STAR_COLOUR) + (int(round(255 * share)),)
        return (0, 0, 0, 0)

    return gen.png_bytes(STARS_W, STARS_H, pixel)


def ball_picture(gen):
    c = BALL_SIZE / 2.0
    radius = c - 2.0

    def pixel(x, y):
        share = covered(x, y, lambda px, py: math.hypot(px - c, py - c) <= radius)
        if share == 0.0:
            return (0, 0, 0, 0)
        dx, dy = x + 0.5 - c, y + 0.5 - c
        d = math.hypot(dx, dy)
        if d > radius - 4.0:
            colour = BALL_RIM
        else:
            # The wedges curl towards the rim, a pinwheel that reads as turning.
            turn = (math.atan2(dy, dx) + math.pi) / (2.0 * math.pi) + BALL_CURL * d / radius
            wedge = int(turn * BALL_WEDGES) % BALL_WEDGES
            colour = BALL_LIGHT if wedge % 2 == 0 else BALL_SHADE
        return colour + (int(round(255 * share)),)

    return gen.hud_png_bytes(BALL_SIZE, BALL_SIZE, pixel)


def files(gen):
    out = {"Hud/LoadingBall.png": ball_picture(gen)}
    for step in range(STAR_FRAMES):
        out["Sprites/Loading/Stars%d.png" % step] = stars_frame(gen, step)
    return out
