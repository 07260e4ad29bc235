"""The game's opening, drawn for generate-world.py: the black cover over the
view before anything is shown, the night that opens round the player
through a soft hole, its flat sides, and the murmur voicing the line shown
once control is given.

files(gen) takes the generator's own writers (gen.png_bytes, gen.wav_bytes,
gen.RATE, gen.Random) so every file comes out byte for byte the same on
each run.
"""

import math

# The night: a deep blue-black, its hole's rim warmed by the light just
# gone out; the hole is a small share of the picture, which the darkness
# element scales from a little over the player to far past the view.
NIGHT = (10, 8, 24)
RIM = (70, 40, 30)
NIGHT_SIZE, HOLE, EDGE = 256, 10.0, 6.0


def cover_picture(gen):
    return gen.png_bytes(4, 4, lambda x, y: (0, 0, 0, 255))


def night_picture(gen):
    c = NIGHT_SIZE / 2.0

    def pixel(x, y):
        d = math.hypot(x + 0.5 - c, y + 0.5 - c)
        alpha = max(0.0, min(1.0, (d - HOLE) / EDGE))
        # warm at the rim, night beyond it
        warm = max(0.0, 1.0 - (d - HOLE) / (2.0 * EDGE))
        colour = tuple(int(round(NIGHT[i] + (RIM[i] - NIGHT[i]) * warm)) for i in range(3))
        return colour + (int(round(alpha * 255)),)

    return gen.png_bytes(NIGHT_SIZE, NIGHT_SIZE, pixel)


def night_side_picture(gen):
    return gen.png_bytes(4, 4, lambda x, y: NIGHT + (255,))


def voice(gen):
    # Three rising syllables, a soft tone with its octave under a swell.
    rate = gen.RATE
    rng = gen.Random(155)
    out = []
    for k in range(3):
        pitch = 2900.0 + 250.0 * k
        length = int(rate * (0.15 + 0.05 * rng.next()))
        for i in range(length):
            u = i / length
            phase = 2.0 * math.pi * pitch * i / rate
            out.append(0.32 * math.sin(math.pi * u) ** 2 * (math.sin(phase) + 0.25 * math.sin(2.0 * phase)))
        out.extend([0.0] * int(rate * 0.05))
    return out


def files(gen):
    return {
        "Opening/Cover.png": cover_picture(gen),
        "Opening/Night.png": night_picture(gen),
        "Opening/NightSide.png": night_side_picture(gen),
        "Sounds/VoiceOpeningStartGame.wav": gen.wav_bytes(voice(gen), gen.RATE),
    }
