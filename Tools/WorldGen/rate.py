"""The main menu's rate button and the promotion banner, drawn for
generate-world.py: the rate badge (a five-pointed star, at rest and pressed)
that sits among the share button's ways, and the banner's two pictures (idle
and pushed) that the promotion server hands out.

files(gen) takes the generator's own writers (gen.png_bytes, gen.hud_png_bytes,
gen.stacked_png) so every file comes out byte for byte the same on each run.
"""

import math

BADGE = 64
# A cream star on a deep blue disc at rest; the disc turns red while pressed.
RATE_AT_REST, RATE_PRESSED = (40, 60, 170), (200, 40, 60)
STAR = (250, 235, 150, 255)
RIM = (250, 250, 250, 255)


def inside_star(px, py, cx, cy, outer, inner):
    # Even-odd test against the ten corners of a star pointing up.
    corners = []
    for k in range(10):
        r = outer if k % 2 == 0 else inner
        a = math.pi * k / 5.0 - math.pi / 2.0
        corners.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    inside = False
    for i in range(10):
        (x1, y1), (x2, y2) = corners[i], corners[(i + 1) % 10]
        if (y1 > py) != (y2 > py) and px < x1 + (py - y1) * (x2 - x1) / (y2 - y1):
            inside = not inside
    return inside


def rate_look(disc):
    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        d = math.hypot(px - BADGE / 2.0, py - BADGE / 2.0)
        if d > 31.0:
            return (0, 0, 0, 0)
        if d > 28.0:
            return RIM
        return STAR if inside_star(px, py, 32.0, 33.0, 20.0, 8.5) else disc + (255,)

    return pixel


# The banner: a wide strip with three paint drops, orange while idle and
# turquoise while pushed, so either picture is told apart at a glance.
BANNER_W, BANNER_H = 128, 32
BANNER_IDLE, BANNER_PUSHED = (240, 140, 30), (30, 190, 170)
DROP = (250, 250, 250, 255)


def banner_look(colour):
    def pixel(x, y):
        if x < 2 or y < 2 or x >= BANNER_W - 2 or y >= BANNER_H - 2:
            return (20, 20, 30, 255)
        for cx in (32.0, 64.0, 96.0):
            if math.hypot(x + 0.5 - cx, y + 0.5 - 16.0) < 7.0:
                return DROP
        return colour + (255,)

    return pixel


# What a promotion server hands the game, laid out as the loader asks for it
# (its platform folder, then the record and the two pictures); the world's
# banner replay serves this folder on the loopback address.
PROMOTION = "Menu/Promotion/iphone/"
PROMOTION_RECORD = (
    "<promotion><version>1</version><show>true</show><width>100</width><height>25</height>"
    "<x>0.02</x><y>0.03</y><alignment>topleft</alignment><url>https://orvex.example/promotion</url></promotion>\n"
)


def files(gen):
    return {
        "Menu/RateButton.png": gen.stacked_png(BADGE, BADGE, [rate_look(RATE_AT_REST), rate_look(RATE_PRESSED)]),
        PROMOTION + "promotion_idle.png": gen.hud_png_bytes(BANNER_W, BANNER_H, banner_look(BANNER_IDLE)),
        PROMOTION + "promotion_push.png": gen.hud_png_bytes(BANNER_W, BANNER_H, banner_look(BANNER_PUSHED)),
        PROMOTION + "promotion.xml": PROMOTION_RECORD.encode("utf-8"),
    }
