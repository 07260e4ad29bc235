"""The Rudozovoz feeding game's pictures and sounds, drawn for generate-world.py:
the three hungry Rudozovozs sucking, eating and dying (drawn mouth up, the
scene turns them onto the walls), the wind they blow, the seven foods and
their speech bubbles for the menus, the bonus star, the Dudeved hanging from
the ceiling, the life hearts and their plate, the sky and the floor, and
the game's effects.

files(gen) takes the generator's own writers (gen.png_bytes, gen.wav_bytes,
gen.effect, gen.RATE, gen.terrain) so every file comes out byte for byte the
same on each run.
"""

import math

CELL = 32
FOOD = 20
KINDS = ["Apple", "Fish", "Cheese", "Carrot", "Cake", "Bone", "Pepper"]


def food_pixel(kind, px, py):
    # One food in a 20 x 20 box (px, py from its top left), or None for air.
    cx, cy = px - 10.0, py - 10.0
    if kind == "Apple":
        if abs(cx - 1.0) < 1.2 and -9.5 < cy < -5.0:
            return (90, 60, 30)
        if math.hypot(cx - 4.0, cy + 7.0) < 2.5:
            return (60, 170, 60)
        if math.hypot(cx, cy + 1.0) < 7.5:
            return (215, 40, 40) if math.hypot(cx + 3.0, cy + 4.0) > 1.6 else (250, 200, 200)
    elif kind == "Fish":
        if math.hypot(cx / 7.5, cy / 4.5) < 1.0:
            if math.hypot(cx + 4.0, cy + 1.0) < 1.3:
                return (20, 20, 30)
            return (80, 140, 200)
        if 5.5 < cx < 9.5 and abs(cy) < (cx - 5.0) * 1.2:
            return (50, 100, 170)
    elif kind == "Cheese":
        if -8.0 < cx < 8.0 and -6.0 < cy < 7.0 and cy > -6.0 + (cx + 8.0) * 0.0 and cy > (cx - 8.0) * 0.75 - 0.0:
            for hx, hy, r in ((-3.0, 2.0, 1.8), (3.0, 4.0, 1.4), (2.5, -1.0, 1.0)):
                if math.hypot(cx - hx, cy - hy) < r:
                    return (200, 160, 30)
            return (250, 210, 60)
    elif kind == "Carrot":
        if -9.0 < cy < -4.0 and abs(cx) < (cy + 9.5) * 0.5 + 0.5 and (int(px) % 3) != 0:
            return (50, 160, 50)
        if -4.0 <= cy < 9.0 and abs(cx) < (9.0 - cy) * 0.3:
            return (240, 130, 30) if int(py) % 4 else (200, 100, 20)
    elif kind == "Cake":
        if -7.0 < cx < 7.0 and -2.0 < cy < 8.0:
            return (250, 170, 200) if -2.0 < cy < 1.0 or 4.0 < cy < 5.5 else (150, 90, 50)
        if math.hypot(cx, cy + 5.0) < 2.2:
            return (220, 30, 50)
    elif kind == "Bone":
        if abs(cy) < 2.0 and abs(cx) < 6.0:
            return (240, 236, 220)
        for ex in (-6.5, 6.5):
            for ey in (-2.2, 2.2):
                if math.hypot(cx - ex, cy - ey) < 2.4:
                    return (240, 236, 220)
    elif kind == "Pepper":
        if abs(cx + 1.0) < 1.0 and -9.5 < cy < -5.5:
            return (40, 130, 40)
        if math.hypot((cx + 0.5 * (cy + 6.0) * 0.3) / 4.5, (cy - 1.0) / 8.0) < 1.0:
            return (190, 20, 30) if math.hypot(cx + 2.0, cy + 1.0) > 1.2 else (250, 150, 150)
    return None


def star_pixel(px, py, size):
    cx, cy = px - size / 2.0, py - size / 2.0
    r = math.hypot(cx, cy)
    a = math.atan2(cy, cx)
    reach = size * (0.27 + 0.2 * (0.5 + 0.5 * math.cos(5.0 * a + math.pi / 2.0)))
    if r < reach:
        return (255, 215, 40) if r < reach - 1.5 else (200, 120, 20)
    return None


def hand_pixel(closed, px, py):
    # The game's cursor: an open hand over the kitchen, a fist while it
    # holds a food.
    skin, rim = (250, 220, 180), (120, 80, 50)
    palm = math.hypot((px - 16.0) / 9.0, (py - 20.0) / 8.0)
    if closed:
        if palm < 1.0:
            if palm > 0.82 or (py < 17.0 and int(px) % 5 == 0):
                return rim
            return skin
        return None
    if palm < 1.0:
        return rim if palm > 0.82 else skin
    for fx in (9.5, 14.0, 18.5, 23.0):
        if abs(px - fx) < 2.2 and 4.0 < py < 16.0:
            return rim if abs(px - fx) > 1.3 or py < 5.0 else skin
    if 2.0 < px < 8.0 and 17.0 < py < 21.0 + (8.0 - px) * 0.0:
        return skin
    return None


def menu_icons(gen):
    # One strip of cells, 32 x 32 pixels each: the seven foods in speech
    # bubbles (the head of a menu), then the seven foods plain, then the
    # bonus star, then the cursor's open hand and fist. The meshes cut their
    # cells out of it.
    cells = 2 * len(KINDS) + 3

    def pixel(x, y):
        cell, px, py = x // CELL, x % CELL + 0.5, y + 0.5
        if cell > 2 * len(KINDS):
            h = hand_pixel(cell == 2 * len(KINDS) + 2, px, py)
            return h + (255,) if h else (0, 0, 0, 0)
        if cell == 2 * len(KINDS):
            s = star_pixel(px - 6.0, py - 6.0, FOOD)
            return s + (255,) if s and 6.0 <= px < 26.0 and 6.0 <= py < 26.0 else (0, 0, 0, 0)
        kind = KINDS[cell % len(KINDS)]
        if cell < len(KINDS):
            # the bubble: a white rounded plate with its tail at the bottom left
            inside = (2.0 < px < 30.0 and 1.0 < py < 25.0
                      and math.hypot(max(0.0, abs(px - 16.0) - 10.0), max(0.0, abs(py - 13.0) - 8.0)) < 4.0)
            tail = 25.0 <= py < 31.0 and 6.0 < px < 6.0 + (31.0 - py) * 1.2
            if inside or tail:
                edge = not (3.5 < px < 28.5 and 2.5 < py < 23.5) and not tail
                f = food_pixel(kind, px - 6.0, py - 3.0) if 6.0 <= px < 26.0 and 3.0 <= py < 23.0 else None
                if f:
                    return f + (255,)
                return (60, 60, 80, 255) if edge else (250, 250, 250, 255)
            return (0, 0, 0, 0)
        f = food_pixel(kind, px - 6.0, py - 6.0) if 6.0 <= px < 26.0 and 6.0 <= py < 26.0 else None
        return f + (255,) if f else (0, 0, 0, 0)

    return gen.png_bytes(CELL * cells, CELL, pixel)


# The Rudozovoz: a round moss-green sucker, its mouth at the top of the
# picture (the scene turns it so the mouth faces its wind).
SKIN = (70, 150, 80)
SKIN_DARK = (30, 80, 40)
GULLET = (60, 20, 40)
CREATURE = 40


def creature_frame(gen, look, phase):
    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        grey = look == "death"
        body = (130, 130, 130) if grey else SKIN
        rim = (80, 80, 80) if grey else SKIN_DARK
        d = math.hypot((px - 20.0) / 17.0, (py - 24.0) / 14.0)
        if d > 1.0:
            return (0, 0, 0, 0)
        if look == "suck":
            mouth = 6.0 + 2.0 * phase
        elif look == "eat":
            mouth = 2.5 - 1.5 * phase
        else:
            mouth = 1.5 + 2.0 * phase
        if math.hypot((px - 20.0) / (mouth + 4.0), (py - 13.0) / (mouth * 0.6 + 1.0)) < 1.0:
            return GULLET + (255,)
        for ex in (12.0, 28.0):
            if look == "death":
                if abs(abs(px - ex) - abs(py - 25.0)) < 0.9 and abs(px - ex) < 3.0:
                    return (30, 30, 30, 255)
            elif math.hypot(px - ex, py - 25.0) < 3.0:
                return ((20, 20, 30) if math.hypot(px - ex, py - 26.0) < 1.5 else (250, 250, 250)) + (255,)
        if d > 0.88:
            return rim + (255,)
        return body + (255,)

    return gen.png_bytes(CREATURE, CREATURE, pixel)


def wind_picture(gen):
    # Pale streaks along the wind's length; the material tiles it along v.
    w, h = 32, 64

    def pixel(x, y):
        lane = (x * 7) % 11
        on = (y + lane * 5) % 16 < 9 and x % 4 != 0
        return (230, 245, 255, 150) if on else (200, 230, 250, 50)

    return gen.png_bytes(w, h, pixel)


def dudeved_frame(gen, look, phase):
    # The Dudeved: a long violet sausage hanging from the ceiling with a row
    # of teeth along its belly.
    w, h = 96, 24

    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        d = math.hypot(max(0.0, abs(px - 48.0) - 36.0) / 10.0, (py - 10.0) / 10.0)
        if d > 1.0:
            return (0, 0, 0, 0)
        gape = 0.0 if look == "idle" else 3.0 + 3.0 * phase
        if look == "death":
            return (110, 100, 110, 255) if d < 0.85 else (60, 55, 60, 255)
        if abs(py - 15.0) < gape * 0.5 and abs(px - 48.0) < 30.0:
            return (40, 10, 30, 255)
        if 14.0 < py < 16.5 + gape * 0.5 and abs(px - 48.0) < 30.0 and int(px) % 4 < 2:
            return (250, 250, 240, 255)
        for ex in (30.0, 66.0):
            if math.hypot(px - ex, py - 7.0) < 2.6 + 0.4 * phase:
                return (250, 220, 60, 255)
        return (150, 70, 170, 255) if d < 0.85 else (80, 30, 100, 255)

    return gen.png_bytes(w, h, pixel)


def heart_picture(gen):
    size = 24

    def pixel(x, y):
        px, py = (x + 0.5 - 12.0) / 10.0, (12.0 - (y + 0.5)) / 10.0
        v = (px * px + py * py - 0.55) ** 3 - px * px * py ** 3
        if v < 0.0:
            return (230, 40, 70, 255) if v < -0.005 else (120, 20, 40, 255)
        return (0, 0, 0, 0)

    return gen.hud_png_bytes(size, size, pixel)


def lives_plate(gen):
    w, h = 160, 32

    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        d = math.hypot(max(0.0, abs(px - 80.0) - 64.0), max(0.0, abs(py - 16.0) - 0.0))
        if d > 15.5:
            return (0, 0, 0, 0)
        return (250, 250, 250, 255) if d > 13.5 else (40, 44, 64, 200)

    return gen.hud_png_bytes(w, h, pixel)


def sky_picture(gen):
    # A warm dusk behind the kitchen of the three Rudozovozs.
    w, h = 16, 64

    def pixel(x, y):
        t = y / (h - 1.0)
        return (int(round(90 + 100 * t)), int(round(50 + 80 * t)), int(round(110 - 20 * t)), 255)

    return gen.png_bytes(w, h, pixel)


def floor_terrain(gen):
    # 400 x 224 pixels over 800 x 448 units: air over the whole play (the
    # foods move only inside the terrain, also where they come in at the
    # sides), a floor under the bottom edge, below where they wrap to the top.
    return gen.terrain(400, 224, lambda x: 220, [])


SOUNDS = [
    ("RudozovozEat", 1270.0, 0.2, 2, 0.0),
    ("RudozovozDeath", 310.0, 0.7, 3, 0.2),
    ("RudozovozBurn", 1430.0, 0.5, 1, 0.5),
    ("RudozovozLifeLost", 370.0, 0.35, 2, 0.0),
    ("RudozovozBonus", 1590.0, 0.3, 3, 0.0),
    ("RudozovozDudevedEat", 430.0, 0.25, 2, 0.3),
    ("RudozovozDudevedDeath", 250.0, 0.6, 1, 0.4),
    # the finger taking a food and letting it go (played at the palette)
    ("RudozovozGrab", 2550.0, 0.12, 1, 0.0),
    ("RudozovozRelease", 2150.0, 0.15, 1, 0.1),
]


def flash_frame(gen, step):
    # A trophy flash of the feeding game: a golden ring that widens and
    # fades, with four short sparks.
    size = 16

    def pixel(x, y):
        dx, dy = x + 0.5 - 8.0, y + 0.5 - 8.0
        r = math.hypot(dx, dy)
        ring = 2.5 + 2.2 * step
        if abs(r - ring) < 1.1 or (min(abs(dx), abs(dy)) < 0.8 and ring + 1.0 < r < ring + 3.0):
            return (255, 230, 120, 255 - 70 * step)
        return (0, 0, 0, 0)

    return gen.png_bytes(size, size, pixel)


def files(gen):
    out = {"Terrain/Rudozovoz.png": floor_terrain(gen)}
    out["Sprites/RudozovozGame/MenuIcons.png"] = menu_icons(gen)
    for look, phases in (("suck", 2), ("eat", 2), ("death", 2)):
        for phase in range(phases):
            out["Sprites/RudozovozGame/Creature%s%d.png" % (look.capitalize(), phase)] = creature_frame(
                gen, look, phase)
    out["Sprites/RudozovozGame/Wind.png"] = wind_picture(gen)
    for look, phases in (("idle", 2), ("eat", 2), ("death", 1)):
        for phase in range(phases):
            out["Sprites/RudozovozGame/RudoDudeved%s%d.png" % (look.capitalize(), phase)] = dudeved_frame(
                gen, look, phase)
    out["Sprites/RudozovozGame/Sky.png"] = sky_picture(gen)
    for step in range(3):
        out["Sprites/RudozovozGame/RudozovozFlash%d.png" % step] = flash_frame(gen, step)
    out["Hud/RudozovozLife.png"] = heart_picture(gen)
    out["Hud/RudozovozLives.png"] = lives_plate(gen)
    for seed, (name, pitch, seconds, pulses, noise) in enumerate(SOUNDS):
        out["Sounds/%s.wav" % name] = gen.wav_bytes(
            gen.effect(pitch, seconds, pulses=pulses, noise=noise, seed=70 + seed), gen.RATE)
    return out
