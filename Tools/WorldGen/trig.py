"""Pictures and the heat shader of the fifth level's player triggers, drawn for
generate-world.py: the heat shimmer over the lava, the paint spring that bursts
up when the player walks by, the warning plaque that fades in over the start,
and the night that the player's torch opens up.

files(gen) takes the generator's own writers (gen.png_bytes) so every file
comes out byte for byte the same on each run.
"""

CLEAR = (0, 0, 0, 0)

# The heat over the lava: what has been drawn so far is grabbed and drawn
# again over the whole view, its rows pushed sideways by a standing ripple and
# warmed a little, both scaled by _HeatStrength (0 leaves the view as it is).
_HEAT_VERTEX = """attribute vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
varying highp vec2 xlv_screen;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_screen = gl_Position.xy / gl_Position.w * 0.5 + 0.5;
}"""

_HEAT_FRAGMENT = """uniform highp sampler2D _HeatGrab;
uniform highp float _HeatStrength;
varying highp vec2 xlv_screen;
void main() {
    highp float s = clamp(_HeatStrength, 0.0, 1.0);
    highp vec2 uv = xlv_screen;
    uv.x += s * 0.004 * sin(uv.y * 120.0);
    uv.y += s * 0.002 * sin(uv.x * 70.0);
    lowp vec4 seen = SAMPLE(_HeatGrab, uv);
    gl_FragData[0] = vec4(mix(seen.rgb, vec3(1.0, 0.62, 0.25), 0.14 * s), 1.0);
}"""


def _heat_program(version):
    if version == 3:
        vertex = (_HEAT_VERTEX.replace("attribute ", "in ").replace("varying ", "out "))
        fragment = (_HEAT_FRAGMENT.replace("varying ", "in ").replace("SAMPLE", "texture")
                    .replace("gl_FragData[0]", "_glesFragData"))
        fragment = "out mediump vec4 _glesFragData;\n" + fragment
        head = '"!!GLES3\n#version 300 es\n'
        kind = "gles3 "
    else:
        vertex = _HEAT_VERTEX
        fragment = _HEAT_FRAGMENT.replace("SAMPLE", "texture2D")
        head = '"!!GLES\n'
        kind = "gles "
    return ('            SubProgram "%s" {\n                Bind "vertex" Vertex\n%s#ifdef VERTEX\n%s\n#endif\n'
            '#ifdef FRAGMENT\n%s\n#endif\n"\n            }\n' % (kind, head, vertex, fragment))


def heat_shader():
    text = ("// The heat over the lava: the view drawn so far, rippled sideways and warmed\n"
            "// by _HeatStrength, which the heat area fades in and out.\n"
            'Shader "Orvex/Heat Distortion" {\n'
            "Properties {\n"
            '    _HeatStrength ("Strength", Float) = 1\n'
            "}\n"
            "SubShader {\n"
            '    Tags { "Queue" = "Transparent+100" }\n'
            '    GrabPass { "_HeatGrab" }\n'
            "    Pass {\n"
            "        Lighting Off Cull Off ZWrite Off ZTest Always Fog { Mode Off }\n"
            '        Program "vp" {\n' + _heat_program(2) + _heat_program(3) + "        }\n"
            "    }\n"
            "}\n"
            "Fallback Off\n"
            "}\n")
    return text.encode("ascii")


def paint_spring_frame(gen, step):
    # The paint spring, 32 x 64: a stone mouth on the ground from which a jet
    # of magenta paint bursts up, its drops at a height of their own in each
    # frame; step 0 is the jet rising, 1 and 2 its top splashing wide.
    height = [30, 48, 44][step]
    spread = [3.0, 5.0, 9.0][step]

    def pixel(x, y):
        cx = x + 0.5 - 16.0
        if y >= 56:
            return (96, 90, 84, 255) if abs(cx) <= 10 else CLEAR
        if y >= 52:
            return (70, 64, 60, 255) if abs(cx) <= 7 else CLEAR
        rise = 52 - y
        if rise > height:
            return CLEAR
        width = 2.5 + spread * (rise / float(height)) ** 3
        if abs(cx) > width:
            return CLEAR
        if (x * 7 + y * 3 + step * 5) % 13 == 0:
            return (255, 200, 250, 255)
        return (220, 40, 170, 255)

    return gen.png_bytes(32, 64, pixel)


def plaque_picture(gen, board, waves):
    # The warning plaque over the start, 64 x 32: a board with a dark rim and
    # three rising heat waves on it; its colours tell the way the player
    # steers (touching or tilting).
    import math

    def pixel(x, y):
        if x < 2 or x >= 62 or y < 2 or y >= 30:
            return (60, 30, 20, 255)
        for centre in (18.0, 32.0, 46.0):
            wave = centre + 3.0 * math.sin((y + 0.5) / 4.0)
            if abs(x + 0.5 - wave) < 1.6 and 6 <= y < 26:
                return waves + (255,)
        return board + (255,)

    return gen.png_bytes(64, 32, pixel)


def torch_darkness_picture(gen):
    # The night around the player's torch, 256 x 256: opaque dark blue with a
    # wide soft hole at its centre, so the closed-in darkness leaves the
    # player and his way lit and blacks out the edges of the view.
    import math

    def pixel(x, y):
        d = math.hypot(x + 0.5 - 128.0, y + 0.5 - 128.0)
        alpha = max(0.0, min(1.0, (d - 40.0) / 30.0))
        return (8, 10, 30, int(round(alpha * 255)))

    return gen.png_bytes(256, 256, pixel)


def files(gen):
    return {
        "Shaders/HeatDistortion.shader": heat_shader(),
        **{"Sprites/PaintSpring/PaintSpring%d.png" % step: paint_spring_frame(gen, step) for step in range(3)},
        "Mechanisms/HeatPlaqueTouch.png": plaque_picture(gen, (255, 150, 40), (150, 20, 10)),
        "Mechanisms/HeatPlaqueTilt.png": plaque_picture(gen, (90, 170, 255), (20, 40, 140)),
        "Hud/TorchDarkness.png": torch_darkness_picture(gen),
        "Hud/TorchDarknessSide.png": gen.png_bytes(4, 4, lambda x, y: (8, 10, 30, 255)),
    }
