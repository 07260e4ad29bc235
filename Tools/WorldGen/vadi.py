"""The Vadizudada shooting game's pictures and sounds, drawn for
generate-world.py: the Vadizudada with its paint gun (down, raised, aiming
and firing), the crate, the star bonus and the bomb thrown up at it, the
coloured burst a shot object leaves, the beam, the multiplier badges, the
lives and their plate, the bomb's boom, the crosshair, the night sky and the
ground it stands on, and the game's shot, bonus, boom, lost-life and
game-over sounds.

files(gen) takes the generator's own writers (gen.png_bytes,
gen.hud_png_bytes, gen.wav_bytes, gen.effect, gen.RATE) so every file comes
out byte for byte the same on each run.
"""

import math

# The Vadizudada: a round moss-green creature; its gun is a stubby orange
# tube it holds under its chin and lifts to aim up to the right.
SKIN = (70, 150, 90)
SKIN_DARK = (30, 80, 45)
GUN = (230, 130, 40)
GUN_DARK = (140, 70, 20)
EYE = (250, 250, 250)
SHOOTER = 48

# Three-by-five digits and the times sign, for the multiplier badges.
GLYPHS = {
    "x": ["101", "101", "010", "101", "101"],
    "2": ["111", "001", "111", "100", "111"],
    "4": ["101", "101", "111", "001", "001"],
    "8": ["111", "101", "111", "101", "111"],
    "+": ["000", "010", "111", "010", "000"],
}


def shooter_frame(gen, lift, firing):
    # Facing right, towards where things are thrown from. lift 0 is the gun
    # held down, 1 raised up to the right.
    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        # the gun: a tube from the chest, turned up by lift
        angle = math.radians(25.0 - 65.0 * lift)
        gx, gy = 28.0, 30.0
        ux, uy = math.cos(angle), math.sin(angle)
        along = (px - gx) * ux + (py - gy) * uy
        across = -(px - gx) * uy + (py - gy) * ux
        if 0.0 <= along <= 18.0 and abs(across) <= 3.0:
            return (GUN_DARK if abs(across) > 2.0 else GUN) + (255,)
        if firing and 18.0 < along <= 24.0 and abs(across) <= 6.0 - (along - 18.0):
            return (255, 240, 150, 255)
        d = math.hypot((px - 22.0) / 17.0, (py - 28.0) / 16.0)
        for fx in (14.0, 28.0):
            if abs(px - fx) < 4.0 and 40.0 <= py < 46.0:
                return SKIN_DARK + (255,)
        if d > 1.0:
            return (0, 0, 0, 0)
        if d > 0.88:
            return SKIN_DARK + (255,)
        if math.hypot(px - 27.0, py - 21.0) < 4.0:
            return ((20, 20, 30) if math.hypot(px - 28.5 - 1.5 * lift, py - 20.5 - lift) < 2.0 else EYE) + (255,)
        return SKIN + (255,)

    return gen.png_bytes(SHOOTER, SHOOTER, pixel)


THROWN = 24


def crate_picture(gen):
    # The target: a brown crate with a cross brace.
    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        if px < 2.0 or px > THROWN - 2.0 or py < 2.0 or py > THROWN - 2.0:
            return (90, 40, 20, 255)
        if abs(px - py) < 1.5 or abs(px + py - THROWN) < 1.5:
            return (110, 55, 25, 255)
        return (165, 90, 45, 255)

    return gen.png_bytes(THROWN, THROWN, pixel)


def star_picture(gen):
    # The bonus: a golden five-pointed star.
    def pixel(x, y):
        px, py = x + 0.5 - 12.0, y + 0.5 - 12.0
        r = math.hypot(px, py)
        a = math.atan2(px, -py)
        reach = 5.0 + 6.5 * abs(math.cos(2.5 * a))
        if r <= reach:
            return ((250, 220, 80) if r <= reach - 1.6 else (170, 120, 20)) + (255,)
        return (0, 0, 0, 0)

    return gen.png_bytes(THROWN, THROWN, pixel)


def bomb_picture(gen):
    # The bomb: a black ball with a light spot and a burning fuse.
    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        if abs(px - 15.0) < 1.2 and 2.0 < py < 7.0:
            return (255, 80, 30, 255) if py < 4.0 else (200, 180, 140, 255)
        d = math.hypot(px - 12.0, py - 14.0)
        if d > 9.5:
            return (0, 0, 0, 0)
        if math.hypot(px - 9.0, py - 11.0) < 2.0:
            return (150, 150, 160, 255)
        return (30, 30, 36, 255)

    return gen.png_bytes(THROWN, THROWN, pixel)


def burst_frame(gen, step):
    # The burst of a shot object, near white so its material's tint colours
    # it: a ring that widens and breaks up frame by frame.
    size = 32

    def pixel(x, y):
        dx, dy = x + 0.5 - 16.0, y + 0.5 - 16.0
        r = math.hypot(dx, dy)
        ring = 5.0 + 4.5 * step
        a = math.degrees(math.atan2(dy, dx)) % 45.0
        if abs(r - ring) < 3.0 - 0.6 * step and (step == 0 or a < 30.0):
            return (250, 250, 250, 255)
        if step == 0 and r < 4.0:
            return (250, 250, 250, 255)
        return (0, 0, 0, 0)

    return gen.png_bytes(size, size, pixel)


def beam_picture(gen):
    # The gun's beam: bright along its middle, soft at its edges.
    w, h = 16, 8

    def pixel(x, y):
        t = abs(y + 0.5 - h / 2.0) / (h / 2.0)
        return (255, 235, 170, int(round(255 * (1.0 - t * t))))

    return gen.png_bytes(w, h, pixel)


def glyph_on(text, px, py, left, top, cell):
    col = int(math.floor((px - left) / cell))
    row = int(math.floor((py - top) / cell))
    if row < 0 or row >= 5 or col < 0:
        return False
    index, inner = divmod(col, 4)
    if index >= len(text) or inner == 3:
        return False
    return GLYPHS[text[index]][row][inner] == "1"


def badge_picture(gen, text, rim):
    # A multiplier badge: a round plate with its times sign and number.
    size = 32

    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        d = math.hypot(px - 16.0, py - 16.0)
        if d > 15.5:
            return (0, 0, 0, 0)
        width = len(text) * 4 - 1
        if glyph_on(text, px, py, 16.0 - width * 1.5, 8.5, 3.0):
            return (250, 250, 250, 255)
        if d > 13.0:
            return rim + (255,)
        return (40, 36, 60, 255)

    return gen.png_bytes(size, size, pixel)


def life_picture(gen):
    # A life: a paint drop, deep blue with a light glint.
    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        body = math.hypot(px - 8.0, py - 10.0) < 5.5
        tip = py < 10.0 and abs(px - 8.0) < (py - 1.0) * 0.6
        if not (body or tip):
            return (0, 0, 0, 0)
        if math.hypot(px - 6.0, py - 9.5) < 1.5:
            return (200, 230, 255, 255)
        return (40, 110, 230, 255)

    return gen.hud_png_bytes(16, 16, pixel)


def boom_picture(gen):
    # The bomb's boom: an orange blast with a hot middle and jagged points.
    size = 64

    def pixel(x, y):
        dx, dy = x + 0.5 - 32.0, y + 0.5 - 32.0
        r = math.hypot(dx, dy)
        a = math.atan2(dy, dx)
        reach = 22.0 + 8.0 * abs(math.sin(4.0 * a))
        if r > reach:
            return (0, 0, 0, 0)
        if r < reach * 0.4:
            return (255, 250, 200, 255)
        if r < reach * 0.7:
            return (255, 190, 60, 255)
        return (230, 90, 30, 230)

    return gen.hud_png_bytes(size, size, pixel)


def crosshair_picture(gen):
    # The game's cursor: a white ring with four ticks.
    size = 32

    def pixel(x, y):
        dx, dy = x + 0.5 - 16.0, y + 0.5 - 16.0
        r = math.hypot(dx, dy)
        if abs(r - 10.0) < 1.3:
            return (250, 250, 250, 255)
        if (abs(dx) < 1.0 and 5.0 < abs(dy) < 15.0) or (abs(dy) < 1.0 and 5.0 < abs(dx) < 15.0):
            return (250, 250, 250, 255)
        return (0, 0, 0, 0)

    return gen.png_bytes(size, size, pixel)


def touch_picture(gen):
    # What a thrown object's touch area shows: nothing.
    return gen.hud_png_bytes(4, 4, lambda x, y: (0, 0, 0, 0))


def sky_picture(gen):
    # A night sky, violet at the top, warmer towards the ground.
    w, h = 16, 64

    def pixel(x, y):
        t = y / (h - 1.0)
        return (int(round(30 + 50 * t)), int(round(24 + 30 * t)), int(round(70 + 30 * t)), 255)

    return gen.png_bytes(w, h, pixel)


def ground_picture(gen):
    # The ground the Vadizudada stands on: a dark hill with a grassy top.
    w, h = 64, 16

    def pixel(x, y):
        if y < 3:
            return (60, 120, 60, 255)
        return (40, 34, 40, 255)

    return gen.png_bytes(w, h, pixel)


def files(gen):
    out = {}
    out["Sprites/VadizudadaGame/VadiIdle.png"] = shooter_frame(gen, 0.0, False)
    out["Sprites/VadizudadaGame/VadiRaise.png"] = shooter_frame(gen, 0.5, False)
    out["Sprites/VadizudadaGame/VadiAim.png"] = shooter_frame(gen, 1.0, False)
    out["Sprites/VadizudadaGame/VadiFire.png"] = shooter_frame(gen, 1.0, True)
    out["Sprites/VadizudadaGame/Crate.png"] = crate_picture(gen)
    out["Sprites/VadizudadaGame/Star.png"] = star_picture(gen)
    out["Sprites/VadizudadaGame/Bomb.png"] = bomb_picture(gen)
    for step in range(3):
        out["Sprites/VadizudadaGame/VadiBurst%d.png" % step] = burst_frame(gen, step)
    out["Sprites/VadizudadaGame/Beam.png"] = beam_picture(gen)
    out["Sprites/VadizudadaGame/BadgeX2.png"] = badge_picture(gen, "x2", (120, 200, 250))
    out["Sprites/VadizudadaGame/BadgeX4.png"] = badge_picture(gen, "x4", (120, 230, 120))
    out["Sprites/VadizudadaGame/BadgeX8.png"] = badge_picture(gen, "x8", (250, 200, 60))
    out["Sprites/VadizudadaGame/BadgeX8Extra.png"] = badge_picture(gen, "x8+", (250, 110, 60))
    out["Sprites/VadizudadaGame/Life.png"] = life_picture(gen)
    out["Sprites/VadizudadaGame/Boom.png"] = boom_picture(gen)
    out["Sprites/VadizudadaGame/Crosshair.png"] = crosshair_picture(gen)
    out["Sprites/VadizudadaGame/Touch.png"] = touch_picture(gen)
    out["Sprites/VadizudadaGame/Sky.png"] = sky_picture(gen)
    out["Sprites/VadizudadaGame/Ground.png"] = ground_picture(gen)
    # Each at a pitch of its own (the mix checks tell effects apart by pitch).
    out["Sounds/VadizudadaShot.wav"] = gen.wav_bytes(gen.effect(1420.0, 0.15, noise=0.3, seed=61), gen.RATE)
    out["Sounds/VadizudadaBonus.wav"] = gen.wav_bytes(gen.effect(1555.0, 0.4, pulses=3, seed=62), gen.RATE)
    out["Sounds/VadizudadaExplosion.wav"] = gen.wav_bytes(gen.effect(505.0, 0.5, noise=0.8, seed=63), gen.RATE)
    out["Sounds/VadizudadaLifeLost.wav"] = gen.wav_bytes(gen.effect(655.0, 0.3, pulses=2, seed=64), gen.RATE)
    out["Sounds/VadizudadaGameOver.wav"] = gen.wav_bytes(gen.effect(585.0, 0.9, pulses=4, seed=65), gen.RATE)
    return out
