"""The fifth level's terrain and mechanism pictures, drawn for generate-world.py.

files(gen) takes the generator's own writers (gen.png_bytes, gen.terrain and its
terrain colours) so every picture comes out byte for byte the same on each run.
"""


def level105_terrain(gen):
    # 640 x 128 pixels over 1280 x 256 units (world x = 2 px - 160, y = 128 - 2 py):
    # a ledge under the start (up to world x 140), then a flat run of
    # paintable ground to the exit; the walk drops off the ledge onto the
    # laid brown paint's top and so never meets its sticky side; cyan air above.
    # A basin left of the start (world x -148..-64, its floor at y -112)
    # holds the lava wave.
    def top(x):
        if 6 <= x < 48:
            return 120
        if x < 150:
            return 72
        return 80

    return gen.terrain(640, 128, top, [(0, 0, 640, 4, gen.CYAN)])


def lava_picture(gen):
    # The lava sheet: glowing orange with brighter crests, which the wave
    # scrolls sideways.
    import math

    def pixel(x, y):
        crest = 6.0 + 3.0 * math.sin(2.0 * math.pi * x / 32.0)
        if y < crest - 2.0:
            return (255, 220, 90, 255)
        if y < crest:
            return (250, 150, 40, 255)
        return (220, 70, 20, 255) if (x + 2 * y) % 11 else (240, 110, 30, 255)

    return gen.png_bytes(32, 32, pixel)


def vadizudada_frame(gen, look):
    # The shooting creature, 40 x 40, facing left: a violet body on two legs
    # with a muzzle at the front; asleep its eye is shut and it hunches, when
    # shooting its muzzle glows.
    def pixel(x, y):
        cx, cy = x + 0.5 - 22.0, y + 0.5 - (20.0 if look != "asleep" else 24.0)
        if (cx / 14.0) ** 2 + (cy / 11.0) ** 2 <= 1.0:
            if look != "asleep" and (x + 0.5 - 14.0) ** 2 + (y + 0.5 - 16.0) ** 2 <= 6.0:
                return (250, 250, 250, 255)
            if look == "asleep" and abs(y + 0.5 - 20.0) < 1.0 and 10 <= x < 18:
                return (60, 30, 80, 255)
            return (150, 70, 190, 255)
        if 2 <= x < 10 and 18 <= y < 24:
            return (250, 240, 140, 255) if look == "shooting" else (90, 40, 110, 255)
        if y >= 31 and (16 <= x < 20 or 26 <= x < 30):
            return (90, 40, 110, 255)
        return (0, 0, 0, 0)

    return gen.png_bytes(40, 40, pixel)


def beam_picture(gen):
    # The shot: a white-hot core in a cyan glow, stretched along its length.
    def pixel(x, y):
        edge = abs(y + 0.5 - 4.0)
        if edge < 1.5:
            return (250, 255, 255, 255)
        return (80, 230, 255, int(230 - 50 * edge))

    return gen.png_bytes(8, 8, pixel)


def vedededez_head_frame(gen, look):
    # The guardian's stone head, 64 x 64: a rounded slab with a deep socket
    # for its eye; alert its rim glows red, asleep the socket is shut. Its
    # attack has a look of its own (the eye is hidden then): the rim burns
    # orange, the socket gapes wide with a white-hot core and the carved band
    # below bares light teeth.
    rim = {"calm": (120, 110, 150), "alert": (220, 60, 60), "asleep": (90, 84, 110),
           "attack": (250, 110, 40)}[look]

    def pixel(x, y):
        cx, cy = abs(x + 0.5 - 32.0), abs(y + 0.5 - 32.0)
        corner = max(cx - 22.0, 0.0) ** 2 + max(cy - 22.0, 0.0) ** 2
        if corner > 9.0 ** 2:
            return (0, 0, 0, 0)
        if corner > 6.5 ** 2 or cx > 28.5 or cy > 28.5:
            return rim + (255,)
        if look == "attack":
            gape = ((x + 0.5 - 32.0) / 21.0) ** 2 + ((y + 0.5 - 30.0) / 14.0) ** 2
            if gape <= 0.3:
                return (255, 245, 210, 255)
            if gape <= 1.0:
                return (255, 160, 50, 255)
            if y > 48:
                return (230, 226, 240, 255) if (x // 8) % 2 == 0 else (24, 20, 32, 255)
            return (104, 98, 128, 255)
        socket = ((x + 0.5 - 32.0) / 18.0) ** 2 + ((y + 0.5 - 30.0) / 11.0) ** 2
        if socket <= 1.0:
            return (70, 64, 86, 255) if look == "asleep" and abs(y + 0.5 - 30.0) > 1.5 else (24, 20, 32, 255)
        if y > 48 and (x // 8) % 2 == 0:
            return (150, 144, 170, 255)
        return (104, 98, 128, 255)

    return gen.png_bytes(64, 64, pixel)


# The arm's quad is 40 x 216 units, one pixel a unit, centred on the arm
# (world y 72), so its bottom row lies on the way under it (world y -32).
ARM_HEIGHT = 216
ARM_GROUND_ROW = 212


def vedededez_arm_frame(gen, step):
    # An arm, 40 x 216: a stone fist raised high (0), or struck down (1): a
    # forearm stretched from the shoulder to the fist slammed flat on the way;
    # lifting back it passes through 2 (the fist off the way, a third of the
    # way up) and 3 (two thirds up), its forearm folding as it rises.
    def raised(x, y):
        y -= 88
        if y < 4 or y >= 40 or x < 4 or x >= 36:
            return (0, 0, 0, 0)
        if y < 7 or x < 7 or x >= 33 or y >= 37:
            return (70, 64, 86, 255)
        if (x - 4) % 8 == 0 and y < 16:
            return (70, 64, 86, 255)
        return (120, 110, 150, 255)

    def struck(x, y):
        fist = ARM_GROUND_ROW - 22
        if y >= ARM_GROUND_ROW or y < 110:
            return (0, 0, 0, 0)
        if y < fist:
            if x < 13 or x >= 27:
                return (0, 0, 0, 0)
            return (70, 64, 86, 255) if x < 15 or x >= 25 or (y - 110) % 16 == 0 else (120, 110, 150, 255)
        if x < 2 or x >= 38:
            return (0, 0, 0, 0)
        if y < fist + 3 or x < 5 or x >= 35 or y >= ARM_GROUND_ROW - 3:
            return (70, 64, 86, 255)
        if (x - 2) % 9 == 0 and y < fist + 12:
            return (70, 64, 86, 255)
        return (120, 110, 150, 255)

    def lifting(rise):
        # The fist's box eases from the struck one (rows 190-212, 36 wide)
        # to the raised one (rows 92-128, 32 wide); the forearm from the
        # shoulder (row 110) reaches down to its top.
        top = round(190 - 98 * rise)
        bottom = round(212 - 84 * rise)
        inset = round(2 + 2 * rise)

        def pixel(x, y):
            if y < 110 or y >= bottom:
                return (0, 0, 0, 0)
            if y < top:
                if x < 13 or x >= 27:
                    return (0, 0, 0, 0)
                return (70, 64, 86, 255) if x < 15 or x >= 25 or (y - 110) % 16 == 0 else (120, 110, 150, 255)
            if x < inset or x >= 40 - inset:
                return (0, 0, 0, 0)
            if y < top + 3 or x < inset + 3 or x >= 37 - inset or y >= bottom - 3:
                return (70, 64, 86, 255)
            return (120, 110, 150, 255)

        return pixel

    picture = {0: raised, 1: struck, 2: lifting(1.0 / 3.0), 3: lifting(2.0 / 3.0)}[step]
    return gen.png_bytes(40, ARM_HEIGHT, picture)


def vedededez_eye_picture(gen):
    # The eye that follows the player: a yellow ball with a black pupil.
    def pixel(x, y):
        d = ((x + 0.5 - 8.0) ** 2 + (y + 0.5 - 8.0) ** 2) ** 0.5
        if d <= 3.0:
            return (10, 10, 14, 255)
        if d <= 7.5:
            return (250, 220, 40, 255)
        return (0, 0, 0, 0)

    return gen.png_bytes(16, 16, pixel)


def flame_frame(gen, step):
    # A flame licking up from a body burning on red paint, 16 x 16: an orange
    # tongue round a yellow heart, its tip swaying from frame to frame.
    sway = [-1.5, 0.0, 1.5][step]

    def pixel(x, y):
        cx, cy = x + 0.5, y + 0.5
        if cy < 2.0:
            return (0, 0, 0, 0)
        half = 6.5 * (cy - 2.0) / 14.0
        off = cx - 8.0 - sway * (16.0 - cy) / 14.0
        if abs(off) > half:
            return (0, 0, 0, 0)
        if cy > 8.0 and abs(off) <= half * 0.45:
            return (250, 220, 60, 255)
        return (240, 110, 20, 255)

    return gen.png_bytes(16, 16, pixel)


def files(gen):
    return {
        "Terrain/Level105.png": level105_terrain(gen),
        **{"Sprites/Vedededez/VedededezHead%d.png" % i: vedededez_head_frame(gen, look)
           for i, look in enumerate(("calm", "alert", "asleep", "attack"))},
        **{"Sprites/Vedededez/VedededezArm%d.png" % step: vedededez_arm_frame(gen, step) for step in range(4)},
        "Mechanisms/VedededezEye.png": vedededez_eye_picture(gen),
        "Mechanisms/Lava.png": lava_picture(gen),
        **{"Sprites/Vadizudada/Vadizudada%s.png" % look.capitalize(): vadizudada_frame(gen, look)
           for look in ("awake", "asleep", "shooting")},
        "Mechanisms/Beam.png": beam_picture(gen),
        **{"Sprites/Fire/Flame%d.png" % step: flame_frame(gen, step) for step in range(3)},
    }
