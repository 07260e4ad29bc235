"""The colour tale's pictures and voices, drawn for generate-world.py: a sky
of warm bands that scrolls behind the tale, the puffy clouds that drift past
while it is told, the sparks that circle the player, and one murmur per line
of the tale.

files(gen) takes the generator's own writers (gen.png_bytes, gen.wav_bytes,
gen.RATE, gen.Random) so every file comes out byte for byte the same on
each run.
"""

import math

# Bands from dusk rose to deep violet; they repeat down the picture, so the
# scroll shows as the bands sliding upwards.
BANDS = [(236, 150, 120), (200, 110, 150), (120, 80, 160), (60, 50, 120)]
SKY_SIZE = 64


def sky_picture(gen):
    def pixel(x, y):
        u = (y + 0.5) / SKY_SIZE * len(BANDS)
        i = int(u) % len(BANDS)
        j = (i + 1) % len(BANDS)
        t = u - int(u)
        # a soft edge only in the last quarter of each band
        t = max(0.0, (t - 0.75) * 4.0)
        return tuple(int(round(BANDS[i][k] + (BANDS[j][k] - BANDS[i][k]) * t)) for k in range(3)) + (255,)

    return gen.png_bytes(SKY_SIZE, SKY_SIZE, pixel)


def cloud_picture(gen):
    # Three round lobes over a flat base, creamy white so they show on the
    # violet and rose bands alike.
    width, height = 64, 32
    lobes = [(18.0, 18.0, 11.0), (32.0, 13.0, 12.0), (46.0, 18.0, 10.0)]

    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        if py <= 27.0:
            for cx, cy, r in lobes:
                if math.hypot(px - cx, py - cy) < r:
                    return (250, 244, 226, 255)
        return (250, 244, 226, 0)

    return gen.png_bytes(width, height, pixel)


def spark_picture(gen, turn):
    # Four dots round the centre, turned a little further on each frame;
    # white, so the world's colour tints them.
    size = 32

    def pixel(x, y):
        for k in range(4):
            a = turn * math.pi / 8.0 + k * math.pi / 2.0
            cx, cy = 16.0 + 11.0 * math.cos(a), 16.0 + 11.0 * math.sin(a)
            d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
            if d < 3.5:
                return (255, 255, 255, 255 if d < 2.5 else 140)
        return (255, 255, 255, 0)

    return gen.png_bytes(size, size, pixel)


def voice(gen, line):
    # Falling syllables, one more for each line, a little lower each time.
    rate = gen.RATE
    rng = gen.Random(5510 + line)
    out = []
    for k in range(2 + line):
        pitch = 1700.0 - 120.0 * line - 90.0 * k
        length = int(rate * (0.14 + 0.05 * rng.next()))
        for i in range(length):
            u = i / length
            phase = 2.0 * math.pi * pitch * i / rate
            out.append(0.3 * math.sin(math.pi * u) ** 2 * (math.sin(phase) + 0.3 * math.sin(0.5 * phase)))
        out.extend([0.0] * int(rate * 0.06))
    return out


def files(gen):
    out = {
        "StoryColors/Sky.png": sky_picture(gen),
        "StoryColors/Cloud.png": cloud_picture(gen),
    }
    for turn in range(4):
        out["Sprites/StoryColors/StoryColorsSpark%d.png" % turn] = spark_picture(gen, turn)
    for line in range(1, 4):
        out["Sounds/VoiceStoryColorsTale%d.wav" % line] = gen.wav_bytes(voice(gen, line), gen.RATE)
    return out
