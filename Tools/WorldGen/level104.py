"""The fourth level's terrain and mechanism pictures, drawn for generate-world.py.

files(gen) takes the generator's own writers (gen.png_bytes, gen.terrain and its
terrain colours) so every picture comes out byte for byte the same on each run.
"""


def level104_terrain(gen):
    # 640 x 128 pixels over 1280 x 256 units: a flat run of paintable ground
    # where the yellow line joins the generator to the lift's receiver, a
    # magenta slab the paint does not take on the way, flat ground again for
    # the pushed box, and cyan air above.
    def top(x):
        return 80

    return gen.terrain(640, 128, top, [(300, 76, 330, 80, gen.MAGENTA), (0, 0, 640, 4, gen.CYAN)])


def slab_picture(gen):
    # The face of the ground the paint does not take: slate blocks with a lit
    # top edge, drawn over the terrain picture's magenta (which reads as a
    # missing material).
    def pixel(x, y):
        if y < 2:
            return (128, 120, 150, 255)
        if y == 7 or (x + (12 if y >= 5 else 0)) % 24 == 0:
            return (40, 36, 52, 255)
        return (84, 78, 104, 255)

    return gen.png_bytes(60, 8, pixel)


def lift_picture(gen):
    # The powered lift: a steel slab with a yellow and black warning edge.
    def pixel(x, y):
        if y < 6:
            return (240, 220, 40, 255) if ((x + y) // 5) % 2 == 0 else (30, 30, 34, 255)
        if x < 3 or x >= 37 or y >= 77:
            return (70, 74, 84, 255)
        if (y - 10) % 16 < 2:
            return (110, 116, 128, 255)
        return (150, 156, 168, 255)

    return gen.png_bytes(40, 80, pixel)


def pole_picture(gen):
    # The lift's column: a dark ribbed shaft.
    def pixel(x, y):
        return (60, 64, 72, 255) if y % 8 < 6 else (90, 96, 106, 255)

    return gen.png_bytes(8, 32, pixel)


def energy_point_picture(gen, core):
    # A generator or receiver: a round plate with a coloured core.
    def pixel(x, y):
        d2 = (x - 11.5) ** 2 + (y - 11.5) ** 2
        if d2 <= 4.5 ** 2:
            return core + (255,)
        if d2 <= 9.0 ** 2:
            return (80, 84, 96, 255)
        if d2 <= 11.5 ** 2:
            return (40, 42, 48, 255)
        return (0, 0, 0, 0)

    return gen.png_bytes(24, 24, pixel)


# The signal light's four looks side by side: lit, lit brighter, dark, darker.
LIGHT_LOOKS = [(60, 230, 80), (170, 255, 170), (90, 30, 30), (60, 20, 20)]


def light_picture(gen):
    def pixel(x, y):
        colour = LIGHT_LOOKS[x // 16]
        d2 = (x % 16 - 7.5) ** 2 + (y - 7.5) ** 2
        if d2 <= 6.0 ** 2:
            return colour + (255,)
        if d2 <= 7.5 ** 2:
            return (30, 30, 34, 255)
        return (0, 0, 0, 0)

    return gen.png_bytes(64, 16, pixel)


def spark_picture(gen):
    # One quad of the electricity along the yellow line: a white-hot star.
    def pixel(x, y):
        dx, dy = abs(x - 7.5), abs(y - 7.5)
        if dx + dy <= 3.0:
            return (255, 255, 230, 255)
        if min(dx, dy) <= 1.0 and max(dx, dy) <= 7.0:
            return (250, 240, 90, 230)
        return (0, 0, 0, 0)

    return gen.png_bytes(16, 16, pixel)


def box_frame(gen, step):
    # A wooden crate; its break frames shift its planks further apart.
    spread = [0, 2, 5, 9][step]

    def pixel(x, y):
        band = y // 8
        dx = x - (spread if band % 2 == 0 else -spread)
        if not 0 <= dx < 32:
            return (0, 0, 0, 0)
        if y % 8 == 7 or dx < 2 or dx >= 30:
            return (90, 52, 24, 255)
        if abs(dx - y) < 2 and step == 0:
            return (120, 72, 34, 255)
        return (170, 112, 56, 255)

    return gen.png_bytes(32, 32, pixel)


def metal_box_frame(gen):
    # A steel crate: a grey plate with a darker rim and a rivet in each corner.
    def pixel(x, y):
        if x < 2 or y < 2 or x >= 30 or y >= 30:
            return (70, 76, 86, 255)
        if min(abs(x - 5.5), abs(x - 25.5)) < 1.5 and min(abs(y - 5.5), abs(y - 25.5)) < 1.5:
            return (60, 64, 72, 255)
        return (150, 158, 170, 255)

    return gen.png_bytes(32, 32, pixel)


def door_ray_picture(gen):
    # The barrier of light: a red core fading to its edges.
    def pixel(x, y):
        edge = abs(x - 3.5)
        if edge < 1.0:
            return (255, 200, 200, 255)
        return (230, 40, 60, int(220 - 50 * edge))

    return gen.png_bytes(8, 32, pixel)


def door_base_picture(gen):
    # The ray's base: a dark housing with a red lens.
    def pixel(x, y):
        if 9 <= x < 15 and y < 4:
            return (230, 40, 60, 255)
        return (50, 52, 60, 255) if y > 1 else (90, 94, 104, 255)

    return gen.png_bytes(24, 12, pixel)


def switch_picture(gen):
    # The pressure plate along the ground before and past the door.
    def pixel(x, y):
        return (200, 60, 60, 255) if y < 2 else (70, 74, 84, 255)

    return gen.png_bytes(64, 4, pixel)


def magnet_picture(gen):
    # A horseshoe magnet, its poles pointing down.
    def pixel(x, y):
        d = ((x - 15.5) ** 2 + (y - 12.0) ** 2) ** 0.5
        if y >= 12 and (x < 8 or x >= 24):
            return (240, 240, 244, 255) if y >= 20 else (200, 40, 40, 255)
        if y < 12 and 8.0 <= d <= 15.5:
            return (200, 40, 40, 255)
        return (0, 0, 0, 0)

    return gen.png_bytes(32, 24, pixel)


def magnet_wave_frame(gen, step):
    # The magnet's field: a broken blue ring that the magnet turns, running
    # out from the poles over the four frames of its idle loop.
    import math

    inner = 5.0 + 4.0 * step

    def pixel(x, y):
        dx, dy = x - 23.5, y - 23.5
        d = (dx * dx + dy * dy) ** 0.5
        if inner <= d <= inner + 4.0 and int((math.atan2(dy, dx) + math.pi) / (math.pi / 4)) % 2 == 0:
            return (80, 160, 255, 200)
        return (0, 0, 0, 0)

    return gen.png_bytes(48, 48, pixel)


def spikes_picture(gen):
    # A strip of steel spikes over a dark rail.
    def pixel(x, y):
        if y >= 16:
            return (50, 52, 60, 255)
        half = (16 - y) * 4 // 16
        if abs(x % 8 - 3.5) <= 4 - half - 0.5:
            return (210, 214, 222, 255)
        return (0, 0, 0, 0)

    return gen.png_bytes(32, 20, pixel)


def files(gen):
    return {
        "Terrain/Level104.png": level104_terrain(gen),
        "Mechanisms/Slab.png": slab_picture(gen),
        "Mechanisms/Lift.png": lift_picture(gen),
        "Mechanisms/LiftPole.png": pole_picture(gen),
        "Mechanisms/Generator.png": energy_point_picture(gen, (240, 220, 40)),
        "Mechanisms/Receiver.png": energy_point_picture(gen, (60, 200, 230)),
        "Mechanisms/Light.png": light_picture(gen),
        "Mechanisms/Spark.png": spark_picture(gen),
        "Mechanisms/DoorRay.png": door_ray_picture(gen),
        "Mechanisms/DoorBase.png": door_base_picture(gen),
        "Mechanisms/Switch.png": switch_picture(gen),
        **{"Sprites/Box/Box%d.png" % step: box_frame(gen, step) for step in range(4)},
        "Sprites/MetalBox/MetalBox0.png": metal_box_frame(gen),
        "Mechanisms/Magnet.png": magnet_picture(gen),
        "Mechanisms/Spikes.png": spikes_picture(gen),
        **{"Sprites/Magnet/MagnetWave%d.png" % step: magnet_wave_frame(gen, step) for step in range(4)},
    }
