"""The Devuradidu runner's companions, drawn for generate-world.py: its two
tutorial prompts and the life icon.

files(gen) takes the generator's own writer (gen.png_bytes) so every picture
comes out byte for byte the same on each run.
"""

CLEAR = (0, 0, 0, 0)
PANEL = (36, 52, 120, 255)
RIM = (250, 250, 250, 255)
ARROW = (255, 214, 40, 255)
HEART = (220, 40, 70, 255)
HEART_LIGHT = (255, 140, 160, 255)


def panel_pixel(x, y, width, height):
    # A dark blue plate with a white rim and rounded corners.
    r = 5
    cx = min(max(x, r), width - 1 - r)
    cy = min(max(y, r), height - 1 - r)
    d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
    if d > r:
        return CLEAR
    if d > r - 1.5 or x < 1 or y < 1 or x > width - 2 or y > height - 2:
        return RIM
    return PANEL


def jump_prompt(gen):
    # An upward arrow beside a key cap: jump with the up key or space.
    width, height = 64, 32

    def pixel(x, y):
        base = panel_pixel(x, y, width, height)
        if base != PANEL:
            return base
        # The arrow: a triangle over a stem, in the left half.
        if 6 <= y <= 14 and abs(x - 18) <= (y - 6):
            return ARROW
        if 14 < y <= 26 and abs(x - 18) <= 3:
            return ARROW
        # The key cap: a white outlined box in the right half.
        if 36 <= x <= 56 and 9 <= y <= 23:
            if x in (36, 56) or y in (9, 23):
                return RIM
            if 40 <= x <= 52 and 18 <= y <= 19:
                return RIM
        return PANEL

    return gen.png_bytes(width, height, pixel)


def attack_prompt(gen):
    # A downward arrow beside a smashed crate: attack with the down key.
    width, height = 64, 32

    def pixel(x, y):
        base = panel_pixel(x, y, width, height)
        if base != PANEL:
            return base
        if 18 <= y <= 26 and abs(x - 18) <= (26 - y):
            return ARROW
        if 5 <= y < 18 and abs(x - 18) <= 3:
            return ARROW
        # The crate: brown planks with a crack across.
        if 36 <= x <= 56 and 8 <= y <= 24:
            if abs((x - 36) - (y - 8)) <= 1:
                return PANEL
            if x in (36, 56) or y in (8, 16, 24):
                return (120, 72, 34, 255)
            return (196, 140, 80, 255)
        return PANEL

    return gen.png_bytes(width, height, pixel)


def heart_inside(x, y, scale):
    # A heart around (8, 8) of the given size, by its two lobes and its point.
    u = (x + 0.5 - 8.0) / scale
    v = (y + 0.5 - 7.0) / scale
    lobes = (u + 0.45) ** 2 + v ** 2 <= 0.25 or (u - 0.45) ** 2 + v ** 2 <= 0.25
    point = v >= 0 and abs(u) <= 0.9 - 0.9 * v
    return lobes or point


def life_frame(gen, step):
    # Steps 0 and 1: the heart beating; 2 and 3: broken in two and falling apart.
    def pixel(x, y):
        if step < 2:
            scale = 6.5 if step == 0 else 7.2
            if heart_inside(x, y, scale):
                return HEART_LIGHT if (x - 5) ** 2 + (y - 5) ** 2 <= 2 else HEART
            return CLEAR
        gap = 1 if step == 2 else 3
        sx = x + gap if x < 8 else x - gap
        sy = y - (step - 1) if x < 8 else y + (step - 2)
        if abs(sx - 8) <= 0 and step == 2:
            return CLEAR
        if 0 <= sx < 16 and heart_inside(sx, sy, 6.5) and (sx < 8) == (x < 8):
            return HEART
        return CLEAR

    return gen.png_bytes(16, 16, pixel)


def files(gen):
    out = {
        "Sprites/Devuradidu/TutorialJump.png": jump_prompt(gen),
        "Sprites/Devuradidu/TutorialAttack.png": attack_prompt(gen),
    }
    for step in range(4):
        out["Sprites/Devuradidu/Life%d.png" % step] = life_frame(gen, step)
    return out
