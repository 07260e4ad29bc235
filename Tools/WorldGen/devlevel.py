"""The third level's Devuradidu, drawn for generate-world.py: its walk form (a
round tan creature on two feet), the change into its chase form (a spiky
crimson beast with a wide mouth), its runs, roar, bite and death, and its
sounds.

files(gen) takes the generator itself as `gen` so every picture and sound
comes out byte for byte the same on each run.
"""

import math

CLEAR = (0, 0, 0, 0)
SIZE = 32
TAN = (214, 168, 96, 255)
TAN_DARK = (160, 118, 60, 255)
CRIMSON = (190, 30, 60, 255)
CRIMSON_DARK = (120, 16, 40, 255)
EYE = (255, 250, 210, 255)
PUPIL = (20, 16, 24, 255)
MOUTH = (50, 8, 20, 255)
TOOTH = (250, 250, 250, 255)


def blend(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3)) + (255,)


def creature(gen, morph, step, mouth, flat=1.0):
    # One frame looking right. morph 0 is the walk form, 1 the chase form;
    # step moves the feet; mouth opens the jaw (0 shut, 1 wide); flat squashes
    # it for the death frames.
    def pixel(x, y):
        fx, fy = x + 0.5, y + 0.5
        # The feet: two stubs under the body, swinging with the step.
        swing = 3.0 * math.sin(step * math.pi / 2.0)
        for foot in (11.0 + swing, 21.0 - swing):
            if abs(fx - foot) < 2.5 and 27.0 <= fy < 31.0 and flat == 1.0:
                return TAN_DARK if morph < 0.5 else CRIMSON_DARK
        # The body: round, taller and spikier as it changes.
        radius = (10.0 + 3.0 * morph) * (1.0 if flat == 1.0 else 1.0)
        cy = 27.0 - radius * flat
        dx, dy = (fx - 16.0) / radius, (fy - cy) / (radius * flat)
        angle = math.atan2(dy, dx)
        spikes = morph * 0.22 * max(0.0, math.cos(7.0 * angle)) if dy < 0.2 else 0.0
        if dx * dx + dy * dy > (1.0 + spikes) ** 2:
            return CLEAR
        body = blend(TAN, CRIMSON, morph)
        shade = blend(TAN_DARK, CRIMSON_DARK, morph)
        # The mouth: a wedge at the right side, opening downwards.
        if mouth > 0.0 and dx > 0.25 and abs(dy - 0.25) < 0.12 + 0.45 * mouth * (dx - 0.25):
            if abs(dy - 0.25) > 0.08 + 0.45 * mouth * (dx - 0.25) and int(fx) % 3 == 0:
                return TOOTH
            return MOUTH
        # The eye, above the mouth.
        ex, ey = 16.0 + radius * 0.45, cy - radius * flat * 0.35
        if flat == 1.0 and math.hypot(fx - ex, fy - ey) < 2.6:
            return PUPIL if math.hypot(fx - ex - 0.8, fy - ey) < 1.2 else EYE
        if flat != 1.0 and abs(fy - ey) < 0.8 and abs(fx - ex) < 2.5:
            return PUPIL
        return shade if (x // 4 + y // 4) % 3 == 0 else body

    return gen.png_bytes(SIZE, SIZE, pixel)


# name -> (morph, step, mouth, flat)
FRAMES = {
    "Walk0": (0.0, 0, 0.0, 1.0),
    "Walk1": (0.0, 1, 0.0, 1.0),
    "Walk2": (0.0, 2, 0.0, 1.0),
    "Walk3": (0.0, 3, 0.0, 1.0),
    "Morph0": (1.0, 0, 0.6, 1.0),
    "Morph1": (0.66, 0, 0.4, 1.0),
    "Morph2": (0.33, 0, 0.2, 1.0),
    "Chase0": (1.0, 1, 0.3, 1.0),
    "Chase1": (1.0, 3, 0.3, 1.0),
    "Roar": (1.0, 0, 1.0, 1.0),
    "Bite": (1.0, 2, 0.8, 1.0),
    "DeadWalk": (0.0, 0, 0.0, 0.45),
    "DeadChase": (1.0, 0, 0.0, 0.45),
}

# Pitches of their own, apart from every other effect, for the mix checks.
SOUNDS = {
    "DevuradiduStep": (3200.0, 0.12, {"noise": 0.3, "seed": 91}),
    "DevuradiduRun": (3450.0, 0.4, {"pulses": 4, "noise": 0.2, "seed": 92}),
    "DevuradiduRoar": (2550.0, 0.5, {"noise": 0.5, "seed": 93}),
    "DevuradiduCrash": (3000.0, 0.25, {"noise": 0.6, "seed": 94}),
    "DevuradiduDie": (2750.0, 0.6, {"pulses": 3, "seed": 95}),
}


def files(gen):
    out = {}
    for name, (morph, step, mouth, flat) in FRAMES.items():
        out["Sprites/Devuradidu/Creature%s.png" % name] = creature(gen, morph, step, mouth, flat)
    for name, (pitch, seconds, options) in SOUNDS.items():
        out["Sounds/%s.wav" % name] = gen.wav_bytes(gen.effect(pitch, seconds, **options), gen.RATE)
    return out
