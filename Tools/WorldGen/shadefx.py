"""Pictures of the second level's animated scenery, drawn for generate-world.py:
a rocking paper lantern, a flowing water band, lava under cracked rock,
a band of glints that drifts with the camera, and a watcher whose frames are
drawn as a dark shadow.

files(gen) takes the generator's own writers (gen.png_bytes) so every picture
comes out byte for byte the same on each run. No picture holds pure white or
the colours the level's frame checks look for elsewhere.
"""

import math


def lantern_picture(gen):
    # A round red paper lantern with gold bands, a dark cap and a tassel.
    width, height = 24, 40

    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        if 10.0 <= px <= 14.0 and py < 6.0:
            return (70, 46, 34, 255)  # the cap
        if 8.0 <= px <= 16.0 and py > 34.0 and (int(px) % 2 == 0):
            return (228, 178, 58, 255)  # the tassel
        dx, dy = (px - 12.0) / 11.0, (py - 20.0) / 14.0
        if dx * dx + dy * dy <= 1.0:
            if abs(py - 11.0) < 1.2 or abs(py - 29.0) < 1.2:
                return (228, 178, 58, 255)
            shade = 1.0 - 0.35 * abs(dx)
            return (int(206 * shade), int(52 * shade), int(40 * shade), 255)
        return (206, 52, 40, 0)

    return gen.png_bytes(width, height, pixel)


def stream_picture(gen):
    # Wavy light and dark blue bands across x, so a scroll along x shows.
    size = 32

    def pixel(x, y):
        phase = (x + 3.0 * math.sin(y * math.pi / 16.0)) % 32.0
        return (60, 130, 205, 255) if phase < 16.0 else (150, 198, 238, 255)

    return gen.png_bytes(size, size, pixel)


def lava_picture(gen):
    # Glowing lava, its hot streaks running along x (it scrolls along x);
    # the rows under the rock's long crack are of one even colour, so there
    # only the material's pulsing glow changes what shows.
    size = 32

    def pixel(x, y):
        if 12 <= y <= 17:
            return (150, 40, 16, 255)
        heat = 0.5 + 0.5 * math.sin(x * math.pi / 8.0 + 2.0 * math.sin(y * math.pi / 16.0))
        return (int(180 + 60 * heat), int(50 + 80 * heat), 16, 255)

    return gen.png_bytes(size, size, pixel)


def rock_picture(gen):
    # Dark rock plates, opaque, split by clear cracks where the lava shows.
    size = 32

    def pixel(x, y):
        crack = abs(((x + 2.0 * math.sin(y * math.pi / 8.0)) % 16.0) - 8.0) < 2.0
        if crack or 13 <= y <= 16:
            return (64, 52, 48, 0)
        return (64, 52, 48, 255)

    return gen.png_bytes(size, size, pixel)


def rock_detail_picture(gen):
    # Light speckles the rock and lava are multiplied by.
    size = 32

    def pixel(x, y):
        speck = ((x * 7 + y * 13) % 11) == 0
        return (170, 170, 170, 255) if speck else (240, 240, 240, 255)

    return gen.png_bytes(size, size, pixel)


def glints_picture(gen):
    # Sparse four-pointed glints, pale gold and pale cyan, clear elsewhere.
    width, height = 64, 48
    stars = [(9, 10, (250, 226, 130)), (40, 6, (168, 226, 244)), (26, 30, (250, 226, 130)), (54, 38, (168, 226, 244))]

    def pixel(x, y):
        for sx, sy, colour in stars:
            dx, dy = abs(x - sx), abs(y - sy)
            if (dx == 0 and dy <= 3) or (dy == 0 and dx <= 3):
                return colour + (255 if dx + dy <= 1 else 190,)
        return (250, 226, 130, 0)

    return gen.png_bytes(width, height, pixel)


def watcher_frame(gen, step):
    # A little horned creature sitting up; its eyes shut in the second frame.
    size = 32

    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        eye = step == 0 and abs(py - 14.0) < 1.5 and (abs(px - 12.5) < 1.5 or abs(px - 19.5) < 1.5)
        body = ((px - 16.0) / 10.0) ** 2 + ((py - 19.0) / 11.0) ** 2 <= 1.0
        horn = (py < 10.0 and py > 3.0 and (abs(px - 9.0 - (10.0 - py) * 0.4) < 1.5 or
                                             abs(px - 23.0 + (10.0 - py) * 0.4) < 1.5))
        if eye:
            return (250, 226, 130, 255)
        if body or horn:
            return (92, 150, 96, 255)
        return (92, 150, 96, 0)

    return gen.png_bytes(size, size, pixel)


def files(gen):
    return {
        "Sprites/ShadeFx/Lantern.png": lantern_picture(gen),
        "Sprites/ShadeFx/Stream.png": stream_picture(gen),
        "Sprites/ShadeFx/Lava.png": lava_picture(gen),
        "Sprites/ShadeFx/Rock.png": rock_picture(gen),
        "Sprites/ShadeFx/RockDetail.png": rock_detail_picture(gen),
        "Sprites/ShadeFx/Glints.png": glints_picture(gen),
        "Sprites/ShadeFx/Watcher0.png": watcher_frame(gen, 0),
        "Sprites/ShadeFx/Watcher1.png": watcher_frame(gen, 1),
    }
