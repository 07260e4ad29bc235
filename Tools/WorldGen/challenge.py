"""The challenge mode's pictures, drawn for generate-world.py: the switch on
the level pages (a violet plate with the Void's eye), its dark overlay shown
while the mode is off, the ring that turns round it (idle and selected), and
the full-screen challenge background the menu fades in while the mode is on,
the plate of the HUD's labels announcing an unlocked mode or language, and
the Void that chases the player through a level played in challenge mode.

files(gen) takes the generator's own writers (gen.png_bytes) so every file
comes out byte for byte the same on each run.
"""

import math

SWITCH_SIZE = 64
# Dark magenta stripes leaning right, lighter every fourth one: the level
# pages look at once different while the mode is on.
BACK_DARK = (58, 14, 60)
BACK_LIGHT = (120, 30, 110)
BACK_SIZE = 64


def background_picture(gen):
    def pixel(x, y):
        band = ((x + y) // 8) % 4
        return (BACK_LIGHT if band == 0 else BACK_DARK) + (255,)

    return gen.png_bytes(BACK_SIZE, BACK_SIZE, pixel)


def switch_pixel(x, y):
    # A violet disc with a white eye and a black pupil: the Void looking out.
    c = SWITCH_SIZE / 2.0
    px, py = x + 0.5 - c, y + 0.5 - c
    r = math.hypot(px, py)
    if r >= 26.0:
        return None
    if r < 6.0:
        return (10, 6, 14, 255)
    # the eye: a lens of two arcs
    if abs(py) < 12.0 - abs(px) * 0.6 and abs(px) < 19.0:
        return (245, 240, 250, 255)
    return (150, 60, 200, 255)


def switch_picture(gen):
    return gen.png_bytes(SWITCH_SIZE, SWITCH_SIZE, lambda x, y: switch_pixel(x, y) or (0, 0, 0, 0))


def overlay_picture(gen):
    # Half see-through dark magenta over the disc: the mode is off.
    c = SWITCH_SIZE / 2.0

    def pixel(x, y):
        if math.hypot(x + 0.5 - c, y + 0.5 - c) < 26.0:
            return (40, 0, 36, 190)
        return (40, 0, 36, 0)

    return gen.png_bytes(SWITCH_SIZE, SWITCH_SIZE, pixel)


def ring_picture(gen, turn, selected):
    # The switch as it shows: the disc with eight beads round it, turned a
    # step each frame; golden when the switch is selected, pale violet when
    # idle.
    colour = (250, 210, 60) if selected else (210, 170, 250)
    c = SWITCH_SIZE / 2.0

    def pixel(x, y):
        for k in range(8):
            a = (turn + 2 * k) * math.pi / 8.0
            bx, by = c + 29.0 * math.cos(a), c + 29.0 * math.sin(a)
            if math.hypot(x + 0.5 - bx, y + 0.5 - by) < 3.0:
                return colour + (255,)
        return switch_pixel(x, y) or colour + (0,)

    return gen.png_bytes(SWITCH_SIZE, SWITCH_SIZE, pixel)


def label_picture(gen):
    # The unlock labels' plate: deep violet with a golden rim, 150 x 28 at
    # double size so its edge stays sharp.
    width, height = 300, 56

    def pixel(x, y):
        dx = max(abs(x + 0.5 - 150.0) - 122.0, 0.0)
        dy = max(abs(y + 0.5 - 28.0) - 0.0, 0.0)
        d = math.hypot(dx, dy)
        if d > 27.0:
            return (70, 20, 90, 0)
        if d > 23.0:
            return (250, 210, 60, 255)
        return (70, 20, 90, 255)

    return gen.png_bytes(width, height, pixel)


def void_picture(gen):
    # The Void that chases a challenge level: near-black, violet at its
    # ragged right edge, which the atlas stretches over the screen's height.
    width, height = 48, 64

    def pixel(x, y):
        edge = 36.0 + 6.0 * math.sin(y * 0.7) + 3.0 * math.sin(y * 1.9 + 1.0)
        if x + 0.5 > edge + 4.0:
            return (90, 20, 120, 0)
        if x + 0.5 > edge:
            return (150, 40, 190, 255)
        return (16, 4, 24, 255)

    return gen.png_bytes(width, height, pixel)


def files(gen):
    out = {
        "Hud/UnlockLabel.png": label_picture(gen),
        "Sprites/Challenge/ChallengeVoid0.png": void_picture(gen),
        "Menu/ChallengeBackground.png": background_picture(gen),
        "Menu/ChallengeSwitch.png": switch_picture(gen),
        "Menu/ChallengeSwitchDark.png": overlay_picture(gen),
    }
    for turn in range(2):
        out["Sprites/Challenge/ChallengeIdle%d.png" % turn] = ring_picture(gen, turn, False)
        out["Sprites/Challenge/ChallengeSelected%d.png" % turn] = ring_picture(gen, turn, True)
    return out
