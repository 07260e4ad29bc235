"""The in-level texts' own art and sound, drawn for generate-world.py: the
band of light that scrolls through the sixth level's text, and a short
murmur for each in-level text's voice.

files(gen) takes the generator's own writers (gen.png_bytes, gen.wav_bytes,
gen.RATE) so every file comes out byte for byte the same on each run.
"""

import math


def scroll_picture(gen):
    # A band of deep teal and violet light across the width, repeating at the
    # edges so the scrolling text shows no seam; dark enough that every letter
    # reads on the white air.
    def pixel(x, y):
        warm = 0.5 + 0.5 * math.cos(2.0 * math.pi * x / 64.0)
        return (int(round(20 + 110 * warm)), int(round(150 - 100 * warm)), int(round(130 + 70 * warm)), 255)

    return gen.png_bytes(64, 4, pixel)


def murmur(gen, pitch, syllables, seed):
    # A murmur of a few syllables, each a steady tone with its second and
    # third harmonics under a soft swell, then a short pause; high above the
    # songs, so the mix checks hear it.
    rate = gen.RATE
    out = []
    rng = gen.Random(seed)
    for _ in range(syllables):
        length = int(rate * (0.16 + 0.08 * rng.next()))
        for i in range(length):
            u = i / length
            phase = 2.0 * math.pi * pitch * i / rate
            shape = math.sin(math.pi * u) ** 2
            out.append(0.35 * shape * (math.sin(phase) + 0.3 * math.sin(2.0 * phase) + 0.15 * math.sin(3.0 * phase)))
        out.extend([0.0] * int(rate * 0.04))
    return out


def files(gen):
    return {
        "Mechanisms/TextScroll.png": scroll_picture(gen),
        "Sounds/VoiceLevel104Sign.wav": gen.wav_bytes(murmur(gen, 3300.0, 4, 91), gen.RATE),
        "Sounds/VoiceLevel106Sign.wav": gen.wav_bytes(murmur(gen, 3500.0, 5, 92), gen.RATE),
    }
