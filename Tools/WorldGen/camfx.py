"""The third level's sky things, drawn for generate-world.py: a lantern that
keeps level with the player, a row of far hills that leans with the tilt, a
balloon that floats without falling, and the chimes looping over the level.

files(gen) takes the generator's own writers (gen.png_bytes, gen.wav_bytes,
gen.effect) so every file comes out byte for byte the same on each run.
"""

import math


def lantern_picture(gen):
    # A round paper lantern: a warm orange body with darker ribs, a yellow
    # glowing heart and a small dark cap on top.
    size = 32

    def pixel(x, y):
        px, py = x + 0.5 - 16.0, y + 0.5 - 17.0
        if abs(px) < 4.0 and -15.0 < py < -11.0:
            return (90, 50, 30, 255)
        d = math.hypot(px / 13.0, py / 12.0)
        if d > 1.0:
            return (250, 150, 40, 0)
        if d < 0.45:
            return (255, 230, 110, 255)
        if abs(px) % 6.0 < 1.0:
            return (200, 100, 30, 255)
        return (250, 150, 40, 255)

    return gen.png_bytes(size, size, pixel)


def hills_picture(gen):
    # Far hills: a band of soft teal humps with a paler crest line.
    width, height = 128, 32

    def pixel(x, y):
        crest = 12.0 - 7.0 * math.sin(x * math.pi / 32.0) - 3.0 * math.sin(x * math.pi / 11.0 + 1.0)
        if y + 0.5 < crest:
            return (90, 150, 140, 0)
        if y + 0.5 < crest + 2.0:
            return (170, 215, 205, 255)
        # The foot fades into the sky, so the band has no hard lower edge.
        return (90, 150, 140, int(255 * min(1.0, (height - y - 0.5) / 10.0)))

    return gen.png_bytes(width, height, pixel)


def balloon_picture(gen):
    # A red balloon with a white shine and its string hanging below.
    width, height = 24, 32

    def pixel(x, y):
        px, py = x + 0.5 - 12.0, y + 0.5 - 11.0
        if abs(px) < 0.8 and 21.0 < y + 0.5 < 32.0:
            return (60, 60, 60, 255)
        d = math.hypot(px / 10.0, py / 11.0)
        if d > 1.0:
            return (220, 40, 60, 0)
        if math.hypot(px + 4.0, py + 5.0) < 2.0:
            return (255, 255, 255, 255)
        return (220, 40, 60, 255)

    return gen.png_bytes(width, height, pixel)


def sky_chimes(gen):
    # A soft steady tone that swells and ebbs once a loop; the loop holds a
    # whole number of the tone's cycles and of the swell's, so it repeats
    # without a click.
    tone = gen.effect(3950.0, 0.5, loop=True)
    count = len(tone)
    return [s * 0.4 * (0.6 + 0.4 * math.sin(2.0 * math.pi * i / count)) for i, s in enumerate(tone)]


def files(gen):
    return {
        "Sprites/Camfx/Lantern.png": lantern_picture(gen),
        "Sprites/Camfx/Hills.png": hills_picture(gen),
        "Sprites/Camfx/Balloon.png": balloon_picture(gen),
        # The chimes hum on over the whole level, at a pitch no other sound
        # of the world uses, so the mix check hears them alone.
        "Sounds/SkyChimes.wav": gen.wav_bytes(sky_chimes(gen), gen.RATE),
    }
