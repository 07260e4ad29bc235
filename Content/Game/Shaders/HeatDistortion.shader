// The heat over the lava: the view drawn so far, rippled sideways and warmed
// by _HeatStrength, which the heat area fades in and out.
Shader "Orvex/Heat Distortion" {
Properties {
    _HeatStrength ("Strength", Float) = 1
}
SubShader {
    Tags { "Queue" = "Transparent+100" }
    GrabPass { "_HeatGrab" }
    Pass {
        Lighting Off Cull Off ZWrite Off ZTest Always Fog { Mode Off }
        Program "vp" {
            SubProgram "gles " {
                Bind "vertex" Vertex
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
varying highp vec2 xlv_screen;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_screen = gl_Position.xy / gl_Position.w * 0.5 + 0.5;
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _HeatGrab;
uniform highp float _HeatStrength;
varying highp vec2 xlv_screen;
void main() {
    highp float s = clamp(_HeatStrength, 0.0, 1.0);
    highp vec2 uv = xlv_screen;
    uv.x += s * 0.004 * sin(uv.y * 120.0);
    uv.y += s * 0.002 * sin(uv.x * 70.0);
    lowp vec4 seen = texture2D(_HeatGrab, uv);
    gl_FragData[0] = vec4(mix(seen.rgb, vec3(1.0, 0.62, 0.25), 0.14 * s), 1.0);
}
#endif
"
            }
            SubProgram "gles3 " {
                Bind "vertex" Vertex
"!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
out highp vec2 xlv_screen;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_screen = gl_Position.xy / gl_Position.w * 0.5 + 0.5;
}
#endif
#ifdef FRAGMENT
out mediump vec4 _glesFragData;
uniform highp sampler2D _HeatGrab;
uniform highp float _HeatStrength;
in highp vec2 xlv_screen;
void main() {
    highp float s = clamp(_HeatStrength, 0.0, 1.0);
    highp vec2 uv = xlv_screen;
    uv.x += s * 0.004 * sin(uv.y * 120.0);
    uv.y += s * 0.002 * sin(uv.x * 70.0);
    lowp vec4 seen = texture(_HeatGrab, uv);
    _glesFragData = vec4(mix(seen.rgb, vec3(1.0, 0.62, 0.25), 0.14 * s), 1.0);
}
#endif
"
            }
        }
    }
}
Fallback Off
}
