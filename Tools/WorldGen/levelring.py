"""The level buttons' animated rings, drawn for generate-world.py: a ring
round the button's disc in the look of its level (pale blue while open,
golden while touched or selected, green once cleared in challenge mode, grey
while locked), a white glint running round the open ones, and the burst of
golden rings a level just cleared in challenge mode plays.

Every frame is 64 x 64 and shown 50 units wide (the burst 120), so the ring
lies just outside the button's 40-unit disc. The glints stand only at odd
eighths of a turn: the ring's colour at its top, bottom, left and right is the
same in every frame, whichever frame a button starts on.

files(gen) takes the generator's own writers (gen.png_bytes) so every file
comes out byte for byte the same on each run.
"""

import math

SIZE = 64
INNER = 26.5
OUTER = 31.0
GLINT = (255, 255, 255)

# animation name -> ring colour, frames (0: a still ring without a glint)
RINGS = [
    ("LevelIdle", (170, 205, 255), 8),
    ("LevelHighlighted", (250, 210, 60), 8),
    ("LevelClearedIdle", (90, 200, 110), 8),
    ("LevelClearedHighlighted", (250, 210, 60), 8),
    ("LevelLocked", (120, 120, 130), 0),
]
CLEARED_INNER = (90, 200, 110)
CLEAR_FRAMES = 6
CLEAR_GOLD = (250, 210, 60)


def ring_picture(gen, colour, frame, frames, inner_colour=None):
    c = SIZE / 2.0
    angle = (frame + 0.5) * 2.0 * math.pi / frames if frames else None
    gx, gy = (c + 28.75 * math.cos(angle), c + 28.75 * math.sin(angle)) if frames else (0.0, 0.0)

    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        r = math.hypot(px - c, py - c)
        if r < INNER or r >= OUTER:
            return colour + (0,)
        if frames and math.hypot(px - gx, py - gy) < 3.5:
            return GLINT + (255,)
        # a cleared level's golden ring keeps a thin green inner edge
        if inner_colour and r < INNER + 1.5:
            return inner_colour + (255,)
        return colour + (255,)

    return gen.png_bytes(SIZE, SIZE, pixel)


def clear_picture(gen, frame):
    # A golden ring widening from the disc to the frame's edge and fading,
    # with a second, fainter one behind it.
    c = SIZE / 2.0
    t = frame / float(CLEAR_FRAMES - 1)
    waves = [(11.0 + 19.0 * t, 1.0 - 0.7 * t), (11.0 + 10.0 * t, 0.6 * (1.0 - t))]

    def pixel(x, y):
        r = math.hypot(x + 0.5 - c, y + 0.5 - c)
        alpha = 0.0
        for radius, strength in waves:
            if abs(r - radius) < 2.0:
                alpha = max(alpha, strength)
        return CLEAR_GOLD + (int(round(255 * alpha)),)

    return gen.png_bytes(SIZE, SIZE, pixel)


def frame_names():
    # The atlas's frames in the order world.json lists them.
    names = []
    for name, _, frames in RINGS:
        names += ["%s%d" % (name, f) for f in range(max(frames, 1))]
    names += ["LevelClear%d" % f for f in range(CLEAR_FRAMES)]
    return names


def files(gen):
    out = {}
    for name, colour, frames in RINGS:
        inner = CLEARED_INNER if name == "LevelClearedHighlighted" else None
        for f in range(max(frames, 1)):
            out["Sprites/LevelRing/%s%d.png" % (name, f)] = ring_picture(gen, colour, f, frames, inner)
    for f in range(CLEAR_FRAMES):
        out["Sprites/LevelRing/LevelClear%d.png" % f] = clear_picture(gen, f)
    return out
