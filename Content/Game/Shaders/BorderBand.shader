// The wide screen's side bands: between _BandStart and _BandEnd across the
// screen's width (0 its left edge, 1 its right) the game fades into black,
// its inner edge rippling down the screen, so the picture seems to dissolve
// into the band; nothing is drawn outside the band, nor when it is empty.
Shader "Orvex/Border Band" {
Properties {
    _BandStart ("Band start", Float) = 0
    _BandEnd ("Band end", Float) = 0
    _BandWidth ("Band width", Float) = 0
}
SubShader {
    Tags { "Queue" = "Overlay" }
    Pass {
        Lighting Off Cull Off ZWrite Off ZTest Always Fog { Mode Off }
        Blend SrcAlpha OneMinusSrcAlpha
        Program "vp" {
            SubProgram "gles " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
varying highp vec2 xlv_uv;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_uv = vec2(gl_Position.x / gl_Position.w * 0.5 + 0.5, _glesMultiTexCoord0.y);
}
#endif
#ifdef FRAGMENT
uniform highp float _BandStart;
uniform highp float _BandEnd;
uniform highp float _BandWidth;
varying highp vec2 xlv_uv;
void main() {
    if (_BandWidth <= 0.0 || xlv_uv.x < _BandStart || xlv_uv.x > _BandEnd)
        discard;
    // 0 at the band's edge towards the game, 1 at its outer edge.
    highp float t = (xlv_uv.x - _BandStart) / _BandWidth;
    if (_BandStart + _BandEnd < 1.0)
        t = 1.0 - t;
    highp float ripple = 0.18 * sin(xlv_uv.y * 37.7) + 0.08 * sin(xlv_uv.y * 91.1);
    highp float a = clamp((t - 0.05 + ripple * (1.0 - t)) * 1.6, 0.0, 1.0);
    gl_FragData[0] = vec4(0.0, 0.0, 0.0, a);
}
#endif
"
            }
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
"!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
out highp vec2 xlv_uv;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_uv = vec2(gl_Position.x / gl_Position.w * 0.5 + 0.5, _glesMultiTexCoord0.y);
}
#endif
#ifdef FRAGMENT
out mediump vec4 _glesFragData;
uniform highp float _BandStart;
uniform highp float _BandEnd;
uniform highp float _BandWidth;
in highp vec2 xlv_uv;
void main() {
    if (_BandWidth <= 0.0 || xlv_uv.x < _BandStart || xlv_uv.x > _BandEnd)
        discard;
    highp float t = (xlv_uv.x - _BandStart) / _BandWidth;
    if (_BandStart + _BandEnd < 1.0)
        t = 1.0 - t;
    highp float ripple = 0.18 * sin(xlv_uv.y * 37.7) + 0.08 * sin(xlv_uv.y * 91.1);
    highp float a = clamp((t - 0.05 + ripple * (1.0 - t)) * 1.6, 0.0, 1.0);
    _glesFragData = vec4(0.0, 0.0, 0.0, a);
}
#endif
"
            }
        }
    }
}
Fallback Off
}
