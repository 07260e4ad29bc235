"""Pictures and sounds of the fifth level's lights, drawn for generate-world.py:
the street lights and their glow, the lightning's bolt and flash, the god
light's beam and drifting points, and the firefly lamps.

files(gen) takes the generator's own writers (gen.png_bytes, gen.wav_bytes,
gen.effect) so every file comes out byte for byte the same on each run.
"""

import math

POLE = (52, 56, 70, 255)
POLE_DARK = (34, 36, 46, 255)
CLEAR = (0, 0, 0, 0)


def streetlight_post(gen):
    # A street light, 32 x 128: a dark pole on a foot, bent over at the top
    # into a hood whose lamp (a warm pane) faces down.
    def pixel(x, y):
        if y >= 122 and 8 <= x < 24:
            return POLE_DARK
        if 14 <= x < 18 and y >= 8:
            return POLE
        if 4 <= y < 10 and 4 <= x < 18:
            return POLE
        if 10 <= y < 14 and 2 <= x < 12:
            return (255, 236, 150, 255)
        if 2 <= y < 4 and 6 <= x < 16:
            return POLE_DARK
        return CLEAR

    return gen.png_bytes(32, 128, pixel)


def streetlight_glow(gen):
    # The glow under a street light's hood, 64 x 64: warm light, strongest at
    # the top where the lamp is, thinning out downwards and to the sides.
    def pixel(x, y):
        d = math.hypot((x + 0.5 - 32.0) / 30.0, (y + 0.5 - 8.0) / 56.0)
        if d >= 1.0:
            return CLEAR
        return (255, 214, 90, int(round(200 * (1.0 - d) ** 0.8)))

    return gen.png_bytes(64, 64, pixel)


def bolt_picture(gen):
    # A bolt, 48 x 320 (the view's height): a jagged violet-white stroke
    # down from the top with a fork, kept to the sky at the top of the view
    # (its first 64 rows); the rest is clear.
    points = [(24, 0), (30, 12), (18, 25), (28, 39), (16, 54), (22, 64)]
    fork = [(18, 25), (8, 36), (12, 48)]

    def near(x, y, path, width):
        for (x0, y0), (x1, y1) in zip(path, path[1:]):
            if y0 <= y <= y1:
                t = (y - y0) / float(y1 - y0)
                if abs(x - (x0 + t * (x1 - x0))) <= width:
                    return True
        return False

    def pixel(x, y):
        cx, cy = x + 0.5, y + 0.5
        if near(cx, cy, points, 1.5) or near(cx, cy, fork, 1.0):
            return (250, 246, 255, 255)
        if near(cx, cy, points, 4.0):
            return (170, 140, 255, 150)
        return CLEAR

    return gen.png_bytes(48, 320, pixel)


def flash_picture(gen):
    # The lightning's flash over the camera's centre, 96 x 64 stretched over
    # the whole view: a pale violet light over the sky at the top of the view,
    # fading out a sixth of the way down; the rest clear.
    def pixel(x, y):
        if y >= 11:
            return CLEAR
        return (200, 180, 255, int(round(230 * (1.0 - (y + 0.5) / 11.0))))

    return gen.png_bytes(96, 64, pixel)


def god_light_beam(gen):
    # The god light's beam, 64 x 256: a warm slanted shaft, brightest along
    # its middle, widening downwards.
    def pixel(x, y):
        centre = 20.0 + 24.0 * y / 256.0
        half = 8.0 + 12.0 * y / 256.0
        d = abs(x + 0.5 - centre) / half
        if d >= 1.0:
            return CLEAR
        return (255, 240, 170, int(round(150 * (1.0 - d * d))))

    return gen.png_bytes(64, 256, pixel)


def god_light_points(gen):
    # The drifting points in the beam, 32 x 64, tiled as the texture scrolls:
    # small bright motes on clear.
    motes = [(5, 6), (20, 13), (11, 27), (26, 35), (7, 46), (18, 57), (28, 3)]

    def pixel(x, y):
        for mx, my in motes:
            if abs(x - mx) + abs(y - my) <= 1:
                return (255, 252, 220, 255)
        return CLEAR

    return gen.png_bytes(32, 64, pixel)


def firefly_frame(gen, lit, step):
    # A swarm of fireflies, 32 x 32, white so the lamp's tint colours it:
    # resting, a few dim specks low in the lamp; lit, many bright specks
    # dancing up, in two frames.
    if lit:
        motes = [(8, 10), (16, 6), (24, 12), (11, 18), (21, 20), (15, 26), (6, 24), (26, 24)]
    else:
        motes = [(10, 24), (19, 26), (24, 22)]
    shift = 2 if step else 0

    def pixel(x, y):
        for n, (mx, my) in enumerate(motes):
            my += shift if n % 2 else -shift
            d = math.hypot(x + 0.5 - mx, y + 0.5 - my)
            if d <= (2.2 if lit else 1.5):
                return (255, 255, 255, 255)
        return CLEAR

    return gen.png_bytes(32, 32, pixel)


def firefly_lamp(gen):
    # The lamp's glass on its stand, 40 x 72: a round glass (faint) held by a
    # dark cap and stand; the swarm shows through it.
    def pixel(x, y):
        if y < 6 and 10 <= x < 30:
            return POLE
        d = math.hypot((x + 0.5 - 20.0) / 18.0, (y + 0.5 - 24.0) / 18.0)
        if d <= 1.0:
            return (80, 86, 110, 255) if d > 0.9 else (200, 210, 235, 60)
        if y >= 42 and 18 <= x < 22:
            return POLE
        if y >= 68 and 10 <= x < 30:
            return POLE_DARK
        return CLEAR

    return gen.png_bytes(40, 72, pixel)


def firefly_overlay(gen):
    # The shade over the lamp's glass, 40 x 40: a dark disc, the lamp unlit.
    def pixel(x, y):
        if math.hypot(x + 0.5 - 20.0, y + 0.5 - 20.0) <= 16.5:
            return (30, 30, 48, 255)
        return CLEAR

    return gen.png_bytes(40, 40, pixel)


def files(gen):
    rate = gen.RATE
    return {
        "Lights/StreetlightPost.png": streetlight_post(gen),
        "Lights/StreetlightGlow.png": streetlight_glow(gen),
        "Lights/Bolt.png": bolt_picture(gen),
        "Lights/Flash.png": flash_picture(gen),
        "Lights/GodLightBeam.png": god_light_beam(gen),
        "Lights/GodLightPoints.png": god_light_points(gen),
        "Lights/FireflyLamp.png": firefly_lamp(gen),
        "Lights/FireflyShade.png": firefly_overlay(gen),
        **{"Sprites/Fireflies/Fireflies%s%d.png" % ("Lit" if lit else "Rest", step): firefly_frame(gen, lit, step)
           for lit in (False, True) for step in range(2)},
        # The lightning's rumble while it is active, its crack with each
        # bolt, and the lamp's chime as it lights: pitches of their own.
        "Sounds/LightningAmbient.wav": gen.wav_bytes(gen.effect(1380.0, 0.8, noise=0.6, seed=81, loop=True), rate),
        "Sounds/LightningBolt.wav": gen.wav_bytes(gen.effect(3300.0, 0.5, noise=0.5, seed=82), rate),
        "Sounds/FirefliesLighting.wav": gen.wav_bytes(gen.effect(3600.0, 0.4, pulses=3), rate),
    }
