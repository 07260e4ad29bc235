"""The checkpoint's look, drawn for generate-world.py: its stars' frames and the
picture of its turning insider.

The game tints both with the checkpoint's shown colour (white until it is
reached, then half the world's colour), so the pictures carry their own gold
and blue with dark edges: they must read against the white air as well.
files(gen) takes the generator's own PNG writer so the bytes are the same on
every run.
"""

import math

# The stars: six four-pointed sparkles on a ring round the checkpoint's middle.
STAR_COUNT = 6
STAR_FRAME = 64
STAR_RING = 22.0
# Rest loop: the ring turns a little per frame while the sparkles twinkle.
REST_STEPS = 4
# Removing: the ring bursts outwards, its sparkles shrinking and fading.
BURST_STEPS = 4

INSIDER_SIZE = 64


def sparkle(dx, dy, size, alpha):
    # A four-pointed star: a bright round heart and two thin crossed rays.
    ax, ay = abs(dx), abs(dy)
    heart = (0.35 * size) ** 2
    d2 = ax * ax + ay * ay
    if d2 <= heart:
        return (255, 236, 120, alpha)
    if d2 <= heart + 2.0 * size:
        return (150, 90, 20, alpha)
    if min(ax, ay) <= 0.6 and max(ax, ay) <= size:
        return (240, 180, 40, alpha)
    if min(ax, ay) <= 1.6 and max(ax, ay) <= size + 1.0:
        return (150, 90, 20, int(alpha * 0.8))
    return None


def stars_frame(gen, ring, turn, sizes, alpha):
    centre = (STAR_FRAME - 1) / 2.0
    places = []
    for n in range(STAR_COUNT):
        angle = 2.0 * math.pi * n / STAR_COUNT + turn
        places.append((centre + ring * math.cos(angle), centre + ring * math.sin(angle), sizes[n % len(sizes)]))

    def pixel(x, y):
        for sx, sy, size in places:
            if size <= 0.0:
                continue
            hit = sparkle(x - sx, y - sy, size, alpha)
            if hit is not None:
                return hit
        return (0, 0, 0, 0)

    return gen.png_bytes(STAR_FRAME, STAR_FRAME, pixel)


def rest_frame(gen, step):
    # Every other sparkle grows while its neighbours shrink: a twinkle.
    big, small = (7.0, 4.5) if step % 2 == 0 else (4.5, 7.0)
    return stars_frame(gen, STAR_RING, step * math.pi / 24.0, [big, small], 255)


def burst_frame(gen, step):
    t = (step + 1) / float(BURST_STEPS)
    size = 7.0 * (1.0 - t) + 1.5 * t
    return stars_frame(gen, STAR_RING + 8.0 * t, 0.0, [size], int(255 * (1.0 - 0.6 * t)))


def insider_picture(gen):
    # A round of three light blue spiral arms on a deep blue ground, with a
    # dark rim: turning about its middle, the arms show it turns.
    centre = (INSIDER_SIZE - 1) / 2.0
    outer = INSIDER_SIZE / 2.0 - 1.0

    def pixel(x, y):
        dx, dy = x - centre, y - centre
        r = math.hypot(dx, dy)
        if r > outer:
            return (0, 0, 0, 0)
        if r > outer - 3.0:
            return (30, 40, 90, 255)
        phase = (3.0 * math.atan2(dy, dx) + r * 0.18) % (2.0 * math.pi)
        if phase < math.pi:
            return (130, 170, 255, 255)
        return (50, 70, 170, 255)

    return gen.png_bytes(INSIDER_SIZE, INSIDER_SIZE, pixel)


def files(gen):
    out = {"Sprites/CheckPoint/CheckPointStars%d.png" % step: rest_frame(gen, step) for step in range(REST_STEPS)}
    out.update({"Sprites/CheckPoint/CheckPointBurst%d.png" % step: burst_frame(gen, step)
                for step in range(BURST_STEPS)})
    out["Mechanisms/CheckPointInsider.png"] = insider_picture(gen)
    return out
