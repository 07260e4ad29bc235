"""Pictures of the third level's ambient scenery, drawn for generate-world.py:
fog puffs, story clouds, floating motes, a drifting rock and a tide band.

files(gen) takes the generator's own writers (gen.png_bytes, gen.Random) so
every picture comes out byte for byte the same on each run.
"""

import math


def fog_puff_picture(gen):
    # A soft lilac puff, densest at its heart and fading out to its rim.
    size = 32

    def pixel(x, y):
        d = math.hypot(x + 0.5 - 16.0, y + 0.5 - 16.0) / 15.5
        # Clear texels keep the puff's colour, so filtered edges never darken.
        return (196, 180, 232, int(200 * (1.0 - d * d)) if d < 1.0 else 0)

    return gen.png_bytes(size, size, pixel)


def cloud_picture(gen):
    # A flat-bottomed cloud of four round lobes, pale blue-grey above and
    # darker along its underside, so it shows over the level's white air.
    width, height = 64, 32
    lobes = [(14.0, 20.0, 10.0), (27.0, 14.0, 12.0), (42.0, 15.0, 11.0), (53.0, 21.0, 8.5)]

    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        if py <= 29.0:
            for cx, cy, r in lobes:
                if math.hypot(px - cx, py - cy) < r:
                    return (214, 222, 240, 255) if py < 20.0 else (176, 188, 214, 255)
        # Clear texels in the underside's colour: filtered edges stay blue-grey.
        return (176, 188, 214, 0)

    return gen.png_bytes(width, height, pixel)


def mote_picture(gen):
    # A small white dot with a soft edge; its group's material tints it.
    size = 8

    def pixel(x, y):
        d = math.hypot(x + 0.5 - 4.0, y + 0.5 - 4.0) / 3.8
        return (255, 255, 255, 255 if d < 0.6 else 150 if d < 1.0 else 0)

    return gen.png_bytes(size, size, pixel)


def rock_picture(gen):
    # A lumpy brown-grey boulder with darker speckles.
    width, height = 32, 24
    rng = gen.Random(52121)
    speckles = [(int(rng.next() * width), int(rng.next() * height)) for _ in range(18)]

    def pixel(x, y):
        dx = (x + 0.5 - 16.0) / 15.0
        dy = (y + 0.5 - 13.0) / 10.5
        edge = 1.0 + 0.12 * math.sin(math.atan2(dy, dx) * 5.0)
        if dx * dx + dy * dy > edge * edge:
            return (0, 0, 0, 0)
        if (x, y) in speckles:
            return (70, 62, 58, 255)
        shade = 1.0 - 0.25 * max(0.0, dy)
        return (int(136 * shade), int(122 * shade), int(110 * shade), 255)

    return gen.png_bytes(width, height, pixel)


def tide_picture(gen):
    # A band of sea: a pale crest of waves over deep blue water.
    width, height = 64, 16

    def pixel(x, y):
        crest = 3.0 + 1.5 * math.sin(x * math.pi / 8.0)
        if y + 0.5 < crest:
            return (0, 0, 0, 0)
        if y + 0.5 < crest + 2.0:
            return (200, 232, 250, 255)
        return (30, 90, 170, 255)

    return gen.png_bytes(width, height, pixel)


def files(gen):
    return {
        "Sprites/Ambient/FogPuff.png": fog_puff_picture(gen),
        "Sprites/Ambient/Cloud.png": cloud_picture(gen),
        "Sprites/Ambient/Mote.png": mote_picture(gen),
        "Sprites/Ambient/Rock.png": rock_picture(gen),
        "Sprites/Ambient/Tide.png": tide_picture(gen),
    }
