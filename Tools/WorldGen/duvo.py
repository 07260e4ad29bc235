"""The Duvozovaz minigame's pictures and sounds, drawn for generate-world.py:
the Duvozovaz's head in its three poses and its eye, its arm raised, half
down and slammed on the floor, the little painters it must squash and the
green crawlers it must spare, the steel shutters and the recount panel, the
three prompts that tell which keys strike, the cave behind it and its floor,
the trophy flash, and the smash, shutter, count, total, squash and crawl
sounds.

files(gen) takes the generator's own writers (gen.png_bytes, gen.wav_bytes,
gen.effect, gen.terrain, gen.RATE) so every file comes out byte for byte the
same on each run.
"""

import math

# The Duvozovaz: a brick-red brute, the colour of its face on the extras page.
SKIN = (210, 50, 60)
SKIN_DARK = (120, 24, 34)
HORN = (240, 220, 180)
TOOTH = (250, 250, 240)
MOUTH = (60, 10, 20)
CLEAR = (0, 0, 0, 0)

HEAD_W, HEAD_H = 96, 96
# Where the head sits in its frame, by pose: raised, half way, slammed.
HEAD_CENTRE_Y = {"up": 30.0, "mid": 50.0, "down": 68.0}


def head_frame(gen, pose, breath=0):
    cy = HEAD_CENTRE_Y[pose] + breath

    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        # two horns curling out of the brow
        for side in (-1.0, 1.0):
            hx = 48.0 + side * 30.0
            if math.hypot(px - hx, py - (cy - 18.0)) < 7.0 - abs(py - (cy - 18.0)) * 0.2 and py < cy - 10.0:
                return HORN + (255,)
        d = math.hypot((px - 48.0) / 34.0, (py - cy) / 24.0)
        if d > 1.0:
            if pose == "down" and py > 90.0 and abs(px - 48.0) < 44.0 and (int(px) // 4 + int(py)) % 3 == 0:
                return (200, 180, 150, 200)  # dust thrown up by the slam
            return CLEAR
        if d > 0.9:
            return SKIN_DARK + (255,)
        # the wide mouth with its teeth
        if abs(py - (cy + 10.0)) < 5.0 and abs(px - 48.0) < 22.0:
            if py < cy + 8.0 and int(px) % 6 < 3:
                return TOOTH + (255,)
            return MOUTH + (255,)
        # the socket the eye looks out of
        if math.hypot(px - 48.0, py - (cy - 6.0)) < 11.0:
            return SKIN_DARK + (255,)
        return SKIN + (255,)

    return gen.png_bytes(HEAD_W, HEAD_H, pixel)


def eye_picture(gen):
    size = 16

    def pixel(x, y):
        d = math.hypot(x + 0.5 - 8.0, y + 0.5 - 8.0)
        if d > 7.5:
            return CLEAR
        if d < 3.0:
            return (20, 20, 30, 255)
        return (250, 240, 120, 255)

    return gen.png_bytes(size, size, pixel)


ARM_W, ARM_H = 80, 80


def arm_frame(gen, pose):
    # The right arm (the sprite turns it round for the left arm): the
    # shoulder at the frame's top left, the fist high, half way or on the
    # floor at the bottom.
    fist = {"up": (50.0, 16.0), "mid": (54.0, 44.0), "down": (56.0, 70.0)}[pose]
    shoulder = (10.0, 14.0)

    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        if math.hypot(px - fist[0], py - fist[1]) < 10.0:
            if math.hypot(px - fist[0], py - fist[1]) > 8.5:
                return SKIN_DARK + (255,)
            return SKIN + (255,)
        ax, ay = fist[0] - shoulder[0], fist[1] - shoulder[1]
        t = max(0.0, min(1.0, ((px - shoulder[0]) * ax + (py - shoulder[1]) * ay) / (ax * ax + ay * ay)))
        dist = math.hypot(px - (shoulder[0] + t * ax), py - (shoulder[1] + t * ay))
        if dist < 6.0:
            return (SKIN_DARK if dist > 4.8 else SKIN) + (255,)
        if pose == "down" and py > 74.0 and abs(px - fist[0]) < 20.0 and (int(px) + int(py)) % 3 == 0:
            return (200, 180, 150, 200)
        return CLEAR

    return gen.png_bytes(ARM_W, ARM_H, pixel)


CREATURE = 24


def painter_frame(gen, look, phase=0):
    # A target: a little white painter with a blue cap and a brush, like the
    # game's own hero. Facing left; "dead" is squashed flat.
    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        if look == "dead":
            if abs(py - 21.0) < 2.5 and abs(px - 12.0) < 10.0:
                return (230, 230, 230, 255)
            if abs(py - 18.0) < 1.0 and abs(px - 9.0) < 4.0:
                return (40, 80, 200, 255)
            return CLEAR
        lift = {"jump": -4.0, "land": 2.0}.get(look, 0.0)
        cy = 12.0 + lift
        step = (phase % 2) * 4.0 - 2.0 if look == "walk" else 0.0
        for lx in (9.0 + step, 15.0 - step):
            if abs(px - lx) < 1.5 and cy + 6.0 <= py < cy + 11.0:
                return (60, 60, 70, 255)
        if py < cy - 5.0 and abs(px - 12.0) < 6.0 and py > cy - 9.0:
            return (40, 80, 200, 255)
        d = math.hypot((px - 12.0) / 7.0, (py - cy) / 7.0)
        if d <= 1.0:
            if d > 0.82:
                return (90, 90, 100, 255)
            eye = 8.0 if look != "turn" else 12.0
            if math.hypot(px - eye, py - (cy - 1.0)) < 1.4:
                return (20, 20, 30, 255)
            return (245, 245, 245, 255)
        if abs(px - 3.0) < 1.2 and abs(py - cy) < 5.0:
            return (160, 110, 60, 255)
        return CLEAR

    return gen.png_bytes(CREATURE, CREATURE, pixel)


def crawler_frame(gen, look, phase=0):
    # A friend: a green crawler of three round segments with a smile, facing
    # left; "dead" is a green smear.
    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        if look == "dead":
            if abs(py - 21.0) < 2.0 and abs(px - 12.0) < 10.0:
                return (60, 150, 60, 255)
            return CLEAR
        lift = {"jump": -4.0, "land": 1.0}.get(look, 0.0)
        for i, sx in enumerate((6.0, 12.0, 18.0)):
            bob = (1.5 if (i + phase) % 2 else 0.0) if look == "walk" else 0.0
            sy = 17.0 + lift - bob
            d = math.hypot(px - sx, py - sy)
            if d < 4.6:
                if i == 0 and math.hypot(px - 5.0, py - (sy - 1.0)) < 1.2:
                    return (20, 20, 30, 255)
                return ((40, 120, 40) if d > 3.6 else (110, 210, 90)) + (255,)
        return CLEAR

    return gen.png_bytes(CREATURE, CREATURE, pixel)


def steel_picture(gen):
    # A shutter plate: brushed grey steel, a darker rim and a row of rivets.
    w, h = 96, 38

    def pixel(x, y):
        if y < 2 or y >= h - 2:
            return (70, 74, 82, 255)
        if (y == 6 or y == h - 7) and x % 8 == 4:
            return (220, 224, 230, 255)
        shade = 140 + ((x * 7 + y * 3) % 11) - 5 + (10 if (y // 6) % 2 else 0)
        return (shade, shade + 4, shade + 12, 255)

    return gen.png_bytes(w, h, pixel)


def panel_picture(gen):
    w, h = 60, 40

    def pixel(x, y):
        if x < 2 or x >= w - 2 or y < 2 or y >= h - 2:
            return (230, 190, 60, 255)
        return (30, 26, 44, 235)

    return gen.png_bytes(w, h, pixel)


def prompt_picture(gen, way):
    # A white arrow (left, right or down) on a round dark plate.
    size = 48

    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        if way == "left":
            px = size - px
        elif way == "down":
            px, py = py, px
        d = math.hypot(px - 24.0, py - 24.0)
        if d > 22.0:
            return CLEAR
        if 14.0 < px < 34.0 and abs(py - 24.0) < 4.0:
            return (250, 250, 250, 255)
        if 24.0 < px < 38.0 and abs(py - 24.0) < (38.0 - px):
            return (250, 250, 250, 255)
        if d > 19.5:
            return (250, 120, 120, 255)
        return (50, 20, 30, 230)

    return gen.png_bytes(size, size, pixel)


def cave_picture(gen):
    # Behind the Duvozovaz: a dusky violet cave, warmer towards the floor.
    w, h = 16, 64

    def pixel(x, y):
        t = y / (h - 1.0)
        return (int(round(40 + 60 * t)), int(round(24 + 20 * t)), int(round(60 + 30 * t)), 255)

    return gen.png_bytes(w, h, pixel)


def floor_terrain(gen):
    # 256 x 224 pixels over 512 x 448 units: the floor's top 152 pixels down,
    # at y = -80 in the scene.
    return gen.terrain(256, 224, lambda x: 152, [])


def flash_frame(gen, step):
    # A trophy flash: a red-gold ring that widens and fades.
    size = 16

    def pixel(x, y):
        r = math.hypot(x + 0.5 - 8.0, y + 0.5 - 8.0)
        reach = 2.5 + 2.5 * step
        if abs(r - reach) < 1.5:
            return (255, 200, 120, 255 - 70 * step)
        return CLEAR

    return gen.png_bytes(size, size, pixel)


def files(gen):
    out = {"Terrain/Duvozovaz.png": floor_terrain(gen)}
    base = "Sprites/DuvozovazGame/"
    out[base + "HeadUp.png"] = head_frame(gen, "up")
    out[base + "HeadBreath.png"] = head_frame(gen, "up", 1)
    out[base + "HeadMid.png"] = head_frame(gen, "mid")
    out[base + "HeadDown.png"] = head_frame(gen, "down")
    out[base + "Eye.png"] = eye_picture(gen)
    for pose in ("up", "mid", "down"):
        out[base + "Arm%s.png" % pose.capitalize()] = arm_frame(gen, pose)
    for phase in range(2):
        out[base + "PainterWalk%d.png" % phase] = painter_frame(gen, "walk", phase)
        out[base + "CrawlerWalk%d.png" % phase] = crawler_frame(gen, "walk", phase)
    for look, name in (("turn", "Turn"), ("jump", "Jump"), ("land", "Land"), ("dead", "Dead")):
        out[base + "Painter%s.png" % name] = painter_frame(gen, look)
        out[base + "Crawler%s.png" % name] = crawler_frame(gen, look)
    out[base + "Steel.png"] = steel_picture(gen)
    out[base + "Panel.png"] = panel_picture(gen)
    for way in ("left", "right", "down"):
        out[base + "Prompt%s.png" % way.capitalize()] = prompt_picture(gen, way)
    out[base + "Cave.png"] = cave_picture(gen)
    for step in range(3):
        out[base + "DuvozovazFlash%d.png" % step] = flash_frame(gen, step)
    # Each at a pitch of its own (the mix checks tell effects apart by pitch).
    out["Sounds/DuvozovazSmash.wav"] = gen.wav_bytes(gen.effect(510.0, 0.35, noise=0.7, seed=58), gen.RATE)
    out["Sounds/DuvozovazShutter.wav"] = gen.wav_bytes(gen.effect(3470.0, 0.3, noise=0.4, seed=59), gen.RATE)
    out["Sounds/DuvozovazCount.wav"] = gen.wav_bytes(gen.effect(4210.0, 0.12, seed=60), gen.RATE)
    out["Sounds/DuvozovazTotal.wav"] = gen.wav_bytes(gen.effect(4430.0, 0.4, pulses=2, seed=61), gen.RATE)
    out["Sounds/DuvozovazCreatureDeath.wav"] = gen.wav_bytes(gen.effect(2570.0, 0.25, pulses=2, seed=62), gen.RATE)
    out["Sounds/DuvozovazCreatureWalk.wav"] = gen.wav_bytes(gen.effect(2760.0, 0.08, noise=0.3, seed=63), gen.RATE)
    return out
