// The main menu's title: the lettering of _LogoTex lit by the bands of
// _MainTex, which the title scrolls upwards, at the alpha _Alpha it pulses.
Shader "Orvex/Menu Title" {
Properties {
    _LogoTex ("Lettering", 2D) = "white" {}
    _MainTex ("Sheen", 2D) = "white" {}
    _Alpha ("Alpha", Float) = 0.8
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
    xlv_uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
uniform lowp sampler2D _LogoTex;
uniform lowp sampler2D _MainTex;
uniform highp vec4 _MainTex_ST;
uniform highp float _Alpha;
varying highp vec2 xlv_uv;
void main() {
    lowp vec4 logo = texture2D(_LogoTex, xlv_uv);
    lowp vec4 sheen = texture2D(_MainTex, xlv_uv * _MainTex_ST.xy + _MainTex_ST.zw);
    gl_FragData[0] = vec4(logo.rgb * (0.6 + 0.8 * sheen.rgb), logo.a * clamp(_Alpha, 0.0, 1.0));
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
    xlv_uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
out mediump vec4 _glesFragData;
uniform lowp sampler2D _LogoTex;
uniform lowp sampler2D _MainTex;
uniform highp vec4 _MainTex_ST;
uniform highp float _Alpha;
in highp vec2 xlv_uv;
void main() {
    lowp vec4 logo = texture(_LogoTex, xlv_uv);
    lowp vec4 sheen = texture(_MainTex, xlv_uv * _MainTex_ST.xy + _MainTex_ST.zw);
    _glesFragData = vec4(logo.rgb * (0.6 + 0.8 * sheen.rgb), logo.a * clamp(_Alpha, 0.0, 1.0));
}
#endif
"
            }
        }
    }
}
Fallback Off
}
