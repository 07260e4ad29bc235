"""The Vizozuz minigame's pictures and sounds, drawn for generate-world.py:
the paint-eating Vizozuz walking, turning and dying, the paint box that
hangs in the row and bursts, the little figure that peeks in during the
intro, the two arrows that tell which keys walk it, the floor and the sky
behind it, the box's crash and the Vizozuz's death, and the minigame
pause's button that starts the game again.

files(gen) takes the generator's own writers (gen.png_bytes, gen.wav_bytes,
gen.effect, gen.RATE) so every file comes out byte for byte the same on each
run.
"""

import math

# The Vizozuz: a plum-purple blob with a wide mouth, so it reads apart from
# every paint colour it eats.
BODY = (120, 60, 150)
BODY_DARK = (70, 30, 90)
MOUTH = (250, 120, 150)
EYE = (250, 250, 250)
FRAME_W, FRAME_H = 48, 32


def vizozuz_frame(gen, look, phase):
    # Facing left, as the game's sprite expects (it flips the frames for a
    # Vizozuz looking right). look: "walk" (legs stepping by phase), "turn"
    # (the face towards the viewer by phase), "dead" (flattened, eyes shut).
    def pixel(x, y):
        px, py = FRAME_W - (x + 0.5), y + 0.5
        if look == "dead":
            if abs(py - 27.0) < 4.0 and abs(px - 24.0) < 20.0:
                return BODY_DARK + (255,)
            if abs(py - 22.0) < 1.2 and abs(px - 30.0) < 4.0:
                return BODY_DARK + (255,)
            return (0, 0, 0, 0)
        shift = 0.0 if look == "walk" else (phase - 1.0) * 5.0
        cx, cy = 24.0, 16.0
        # two legs stepping against each other
        step = (phase % 2) * 4.0 - 2.0 if look == "walk" else 0.0
        for lx in (16.0 + step, 32.0 - step):
            if abs(px - lx) < 3.0 and 25.0 <= py < 31.0:
                return BODY_DARK + (255,)
        d = math.hypot((px - cx) / 20.0, (py - cy) / 11.0)
        if d > 1.0:
            return (0, 0, 0, 0)
        if d > 0.86:
            return BODY_DARK + (255,)
        ex = 32.0 - shift
        if math.hypot(px - ex, py - 11.0) < 3.2:
            return ((20, 20, 30) if math.hypot(px - ex - 1.0, py - 11.0) < 1.5 else EYE) + (255,)
        if abs(py - 19.0) < 2.0 and 30.0 - shift < px < 42.0 - shift:
            return MOUTH + (255,)
        return BODY + (255,)

    return gen.png_bytes(FRAME_W, FRAME_H, pixel)


BOX = 24


def box_frame(gen, step):
    # Near white, so the box's tint gives it the colour it paints; step 1
    # and 2 are its burst, the lid flying and the sides splitting.
    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        if step == 0:
            if px < 1.5 or px > BOX - 1.5 or py < 1.5 or py > BOX - 1.5:
                return (150, 150, 150, 255)
            if abs(px - py) < 1.2 or abs(px + py - BOX) < 1.2:
                return (200, 200, 200, 255)
            return (250, 250, 250, 255)
        gap = 3.0 * step
        for cx in (6.0 - gap, 18.0 + gap):
            if abs(px - cx) < 4.0 and py > 8.0 + gap:
                return (235, 235, 235, 255)
        if step == 1 and 4.0 < py < 7.0 and 4.0 < px < 20.0:
            return (250, 250, 250, 255)
        return (0, 0, 0, 0)

    return gen.png_bytes(BOX, BOX, pixel)


def figure_frame(gen):
    # The intro's little figure: a round, pale-green face peeking from the
    # left, its eyes wide at the Vizozuz.
    size = 32

    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        d = math.hypot(px - 16.0, py - 16.0)
        if d > 14.0:
            return (0, 0, 0, 0)
        if d > 12.5:
            return (40, 90, 50, 255)
        for ex in (12.0, 21.0):
            if math.hypot(px - ex, py - 13.0) < 3.0:
                return (30, 30, 30, 255)
        if math.hypot(px - 16.5, py - 22.0) < 2.2:
            return (30, 30, 30, 255)
        return (170, 230, 160, 255)

    return gen.png_bytes(size, size, pixel)


def arrow_picture(gen, right):
    # A white arrow on a round dark plate: the tutorial prompt for a way to
    # walk.
    size = 48

    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        if not right:
            px = size - px
        d = math.hypot(px - 24.0, py - 24.0)
        if d > 22.0:
            return (0, 0, 0, 0)
        if 14.0 < px < 36.0 and abs(py - 24.0) < 4.0:
            return (250, 250, 250, 255)
        if 24.0 < px < 38.0 and abs(py - 24.0) < (38.0 - px):
            return (250, 250, 250, 255)
        if d > 19.5:
            return (250, 250, 250, 255)
        return (40, 44, 64, 230)

    return gen.png_bytes(size, size, pixel)


def sky_picture(gen):
    # Behind the box row: a deep teal sky, lighter towards the floor.
    w, h = 16, 64

    def pixel(x, y):
        t = y / (h - 1.0)
        return (int(round(20 + 30 * t)), int(round(60 + 60 * t)), int(round(80 + 60 * t)), 255)

    return gen.png_bytes(w, h, pixel)


def floor_terrain(gen):
    # 256 x 224 pixels over 512 x 448 units: air above the floor reaching
    # over the box row (a box's body moves only inside the terrain), the
    # floor's top 160 pixels down, at y = -96 in the scene.
    return gen.terrain(256, 224, lambda x: 160, [])


def flash_frame(gen, step):
    # A trophy flash: a white star burst that widens and thins frame by frame.
    size = 16

    def pixel(x, y):
        dx, dy = x + 0.5 - 8.0, y + 0.5 - 8.0
        r = math.hypot(dx, dy)
        reach = 3.0 + 2.5 * step
        ray = min(abs(dx), abs(dy)) < 1.0 or abs(abs(dx) - abs(dy)) < 1.0
        if r < reach - 2.0 * step or (ray and r < reach + 2.0):
            return (255, 250, 220, 255 - 60 * step)
        return (0, 0, 0, 0)

    return gen.png_bytes(size, size, pixel)


def restart_picture(gen):
    # A round arrow turning back on itself on a warm disc: the game again
    # from its start.
    def pixel(x, y):
        px, py = x + 0.5 - 24.0, y + 0.5 - 24.0
        d = math.hypot(px, py)
        if d > 23.5:
            return (0, 0, 0, 0)
        angle = math.degrees(math.atan2(py, px)) % 360.0
        if 9.0 <= d <= 14.0 and angle < 300.0:
            return (250, 250, 250, 255)
        # the arrow's head at the ring's open end, pointing along the turn
        hx, hy = px - 11.5 * math.cos(math.radians(300.0)), py - 11.5 * math.sin(math.radians(300.0))
        if abs(hy) < 7.0 and -1.0 <= hx <= 7.0 - abs(hy):
            return (250, 250, 250, 255)
        return (200, 90, 40, 255)

    return gen.hud_png_bytes(48, 48, pixel)


def files(gen):
    out = {"Terrain/Vizozuz.png": floor_terrain(gen)}
    for phase in range(4):
        out["Sprites/VizozuzGame/EaterWalk%d.png" % phase] = vizozuz_frame(gen, "walk", phase)
    for phase in range(3):
        out["Sprites/VizozuzGame/EaterTurn%d.png" % phase] = vizozuz_frame(gen, "turn", phase)
    out["Sprites/VizozuzGame/EaterDead.png"] = vizozuz_frame(gen, "dead", 0)
    for step in range(3):
        out["Sprites/VizozuzGame/PaintBox%d.png" % step] = box_frame(gen, step)
    out["Sprites/VizozuzGame/IntroFigure.png"] = figure_frame(gen)
    out["Sprites/VizozuzGame/ArrowLeft.png"] = arrow_picture(gen, False)
    out["Sprites/VizozuzGame/ArrowRight.png"] = arrow_picture(gen, True)
    out["Sprites/VizozuzGame/Sky.png"] = sky_picture(gen)
    for step in range(3):
        out["Sprites/VizozuzGame/VizozuzFlash%d.png" % step] = flash_frame(gen, step)
    # The box's burst and the Vizozuz's last cry, at pitches of their own
    # (the mix checks tell effects apart by pitch).
    out["Sounds/VizozuzBoxCrash.wav"] = gen.wav_bytes(gen.effect(540.0, 0.25, noise=0.6, seed=52), gen.RATE)
    out["Menu/MinigameRestart.png"] = restart_picture(gen)
    out["Sounds/VizozuzDeath.wav"] = gen.wav_bytes(gen.effect(1180.0, 0.6, pulses=3, seed=53), gen.RATE)
    return out
