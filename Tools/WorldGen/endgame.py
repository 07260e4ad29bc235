"""The closing cut scenes' pictures and sounds: the five scenes the Void eats
at the end of the game, the Void's pieces that close in on the centre, the
player at the centre of the finale, the flash, the new world, the credits'
scrolling sky and the worlds of the unlocked challenge. The writers come from
generate-world.py, which passes itself in."""

import math

import level106

W, H = 96, 64  # the screens' pictures, stretched over the view
# The five eaten scenes: each world's sky over its own ground.
SCENE_SKIES = [(70, 120, 230), (60, 170, 80), (235, 200, 50), (210, 60, 50), (130, 85, 45)]
SCENE_GROUNDS = [(30, 50, 110), (25, 80, 35), (120, 95, 20), (100, 25, 20), (60, 38, 20)]
VOID_COLOUR = (60, 20, 90)
VOID_SHARD_COLOUR = (12, 2, 24)  # darker than the dusk it closes in over
DUSK_TOP, DUSK_BOTTOM = (25, 10, 40), (90, 40, 110)
LIGHT_COLOUR = (255, 240, 190)
NEW_SKY, NEW_GROUND = (150, 220, 250), (90, 200, 120)
FLOWER_PETAL, FLOWER_HEART = (240, 120, 190), (250, 220, 60)
CREDITS_SKY, CREDITS_STAR = (14, 18, 50), (230, 230, 255)
CHALLENGE_COLOUR = (120, 20, 30)
PLAYER_COLOUR = (245, 245, 250)
SPRITE = 32  # the player's and the sun's frames


def lerp(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def scene_picture(gen, world):
    sky, ground = SCENE_SKIES[world], SCENE_GROUNDS[world]

    def pixel(x, y):
        # A hill whose top rises with the world's number.
        hill = H * 0.7 - 8.0 * math.sin(math.pi * (x + 0.5) / W) - world
        if y >= hill:
            return ground + (255,)
        return lerp(sky, (255, 255, 255), 0.35 * y / H) + (255,)

    return gen.png_bytes(W, H, pixel)


def bars_picture(gen):
    # Black bars over the top and the bottom eighth; clear between them.
    return gen.png_bytes(W, H, lambda x, y: (0, 0, 0, 255) if y < H // 8 or y >= H - H // 8 else (0, 0, 0, 0))


def blob_picture(gen, size, colour):
    def pixel(x, y):
        r = math.hypot((x + 0.5) / size * 2.0 - 1.0, (y + 0.5) / size * 2.0 - 1.0)
        a = 1.0 if r <= 0.7 else max(0.0, (1.0 - r) / 0.3)
        return colour + (int(round(255 * a)),)

    return gen.png_bytes(size, size, pixel)


def gradient_picture(gen, top, bottom):
    return gen.png_bytes(W, H, lambda x, y: lerp(top, bottom, y / (H - 1.0)) + (255,))


def light_picture(gen):
    def pixel(x, y):
        r = math.hypot((x + 0.5 - W / 2.0) / (W / 2.0), (y + 0.5 - H / 2.0) / (H / 2.0))
        return lerp(LIGHT_COLOUR, (255, 255, 255), max(0.0, 1.0 - r)) + (255,)

    return gen.png_bytes(W, H, pixel)


def new_world_picture(gen):
    def pixel(x, y):
        if y >= H * 0.65 + 4.0 * math.sin(x / 9.0):
            return NEW_GROUND + (255,)
        return lerp(NEW_SKY, (255, 255, 255), 0.4 * y / H) + (255,)

    return gen.png_bytes(W, H, pixel)


def flower_picture(gen):
    size = 64

    def pixel(x, y):
        u, v = (x + 0.5) / size * 2.0 - 1.0, (y + 0.5) / size * 2.0 - 1.0
        r, a = math.hypot(u, v), math.atan2(v, u)
        if r <= 0.25:
            return FLOWER_HEART + (255,)
        if r <= 0.55 + 0.35 * abs(math.cos(2.5 * a)):
            return FLOWER_PETAL + (255,)
        return (0, 0, 0, 0)

    return gen.png_bytes(size, size, pixel)


def credits_sky(gen):
    # Tiles without a seam: the stars sit on a fixed grid inside the tile.
    size = 64
    stars = [(7, 9), (30, 4), (50, 20), (18, 33), (41, 44), (58, 58), (4, 52), (27, 60)]

    def pixel(x, y):
        for sx, sy in stars:
            if abs(x - sx) + abs(y - sy) <= 1:
                return CREDITS_STAR + (255,)
        return CREDITS_SKY + (255,)

    return gen.png_bytes(size, size, pixel)


def player_frame(gen, look):
    """The player at the finale's centre: a round figure, held still, shaken
    by the Void, bursting into rays, or blooming into petals."""

    def pixel(x, y):
        u, v = (x + 0.5) / SPRITE * 2.0 - 1.0, (y + 0.5) / SPRITE * 2.0 - 1.0
        r, a = math.hypot(u, v), math.atan2(v, u)
        if look == "Struggle" and r <= 0.55 and (x // 4 + y // 4) % 2:
            return VOID_COLOUR + (255,)
        if r <= 0.45:
            return PLAYER_COLOUR + (255,)
        if look == "Burst" and r <= 0.95 and abs(math.sin(4.0 * a)) < 0.25:
            return LIGHT_COLOUR + (255,)
        if look == "Bloom" and r <= 0.6 + 0.35 * abs(math.cos(2.5 * a)):
            return FLOWER_PETAL + (255,)
        return (0, 0, 0, 0)

    return gen.png_bytes(SPRITE, SPRITE, pixel)


PLAYER_LOOKS = ["Idle", "Hold", "Struggle", "Burst", "Bloom"]


def sun_frame(gen, step):
    def pixel(x, y):
        u, v = (x + 0.5) / SPRITE * 2.0 - 1.0, (y + 0.5) / SPRITE * 2.0 - 1.0
        r = math.hypot(u, v)
        return (255, 210 - 20 * step, 80) + (255,) if r <= 0.6 + 0.1 * step else (0, 0, 0, 0)

    return gen.png_bytes(SPRITE, SPRITE, pixel)


# Effects of the closing cut scenes, each at its own pitch (above the songs'
# notes and away from the other effects).
CUT_SCENE_EFFECTS = [
    ("CutSceneWind", 470.0, 2.0, {"noise": 0.5, "seed": 7, "loop": True}),
    ("CutSceneVoidRoar", 510.0, 1.0, {"noise": 0.3, "seed": 8}),
    ("CutSceneImpact", 3700.0, 0.3, {}),
    ("CutSceneFlash", 3900.0, 0.4, {}),
    ("CutSceneBlast", 4100.0, 0.5, {"noise": 0.2, "seed": 9}),
    ("CutSceneBloom", 4300.0, 1.0, {"pulses": 4}),
    ("CutSceneVoidFades", 4500.0, 0.4, {}),
    ("CutSceneWorldReturns", 4700.0, 0.6, {"pulses": 2}),
]


def files(gen):
    out = {}
    for world in range(5):
        out["CutScenes/EndGame/Scene%d.png" % world] = scene_picture(gen, world)
    out["CutScenes/EndGame/Bars.png"] = bars_picture(gen)
    out["CutScenes/EndGame/VoidShard.png"] = blob_picture(gen, 32, VOID_SHARD_COLOUR)
    out["CutScenes/EndGame/Dusk.png"] = gradient_picture(gen, DUSK_TOP, DUSK_BOTTOM)
    out["CutScenes/EndGame/VoidRise.png"] = gradient_picture(gen, VOID_COLOUR, (10, 0, 20))
    out["CutScenes/EndGame/Light.png"] = light_picture(gen)
    out["CutScenes/EndGame/NewWorld.png"] = new_world_picture(gen)
    out["CutScenes/EndGame/Flower.png"] = flower_picture(gen)
    for look in PLAYER_LOOKS:
        out["Sprites/EndGame/Player%s.png" % look] = player_frame(gen, look)
    for step in range(2):
        out["Sprites/EndGame/Sun%d.png" % step] = sun_frame(gen, step)
    # The Void of the ending looks as the one that ends the world (frame names
    # are the world's, one scene each).
    out["Sprites/EndGame/EndGameVoid0.png"] = gen.png_bytes(48, 64, level106.void_frame)
    out["CutScenes/Credits/Sky.png"] = credits_sky(gen)
    out["CutScenes/Unlock/Challenge.png"] = gradient_picture(gen, CHALLENGE_COLOUR, (40, 5, 10))
    for name, pitch, seconds, character in CUT_SCENE_EFFECTS:
        out["Sounds/%s.wav" % name] = gen.wav_bytes(gen.effect(pitch, seconds, **character), gen.RATE)
    out["Sounds/SongFinale.wav"] = gen.wav_bytes(
        gen.song([196.0, 246.94, 293.66, 392.0, 349.23, 293.66, 246.94, 220.0], 0.3), gen.RATE)
    out["Sounds/SongCredits.wav"] = gen.wav_bytes(
        gen.song([261.63, 293.66, 329.63, 392.0, 440.0, 392.0, 329.63, 293.66], 0.3), gen.RATE)
    return out
