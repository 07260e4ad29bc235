"""The minigames' intro logos, drawn for generate-world.py: each minigame's
creature face as its extras button shows it (the same colour and the same
mark of its game), twice as large on a round badge ringed in white, so the
intro names the game about to start.

files(gen) takes the generator's own writers (gen.hud_png_bytes and the
extras' gen.minigame_face and gen.MINIGAME_ICONS) so every file comes out
byte for byte the same on each run.
"""

import math

SIZE = 128
# The extras button's background, which the badge replaces with a pale wash
# of the creature's own colour.
BUTTON_BACKGROUND = (40, 50, 70, 230)
RING = (250, 250, 250, 255)


def logo_picture(gen, index, colour):
    face = gen.minigame_face(index, colour, False)
    wash = tuple(int(round(c * 0.35 + 250 * 0.65)) for c in colour) + (255,)

    def pixel(x, y):
        d = math.hypot(x + 0.5 - SIZE / 2.0, y + 0.5 - SIZE / 2.0)
        if d > 62.0:
            return (0, 0, 0, 0)
        if d > 57.0:
            return RING
        look = face(x // 2, y // 2)
        return wash if look == BUTTON_BACKGROUND or look == (250, 250, 250, 255) else look

    return gen.hud_png_bytes(SIZE, SIZE, pixel)


def files(gen):
    out = {}
    for index, (name, colour) in enumerate(gen.MINIGAME_ICONS):
        out["Menu/Logo%s.png" % name] = logo_picture(gen, index, colour)
    return out
