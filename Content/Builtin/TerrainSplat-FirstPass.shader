// The first pass over a near terrain patch: up to four texture layers
// blended by the weights of the pass's control map (one layer a channel).
// Further groups of four layers are added over it by the add pass.
Shader "Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass" {
Properties {
    _Control ("Control (RGBA)", 2D) = "red" {}
    _Splat3 ("Layer 3 (A)", 2D) = "white" {}
    _Splat2 ("Layer 2 (B)", 2D) = "white" {}
    _Splat1 ("Layer 1 (G)", 2D) = "white" {}
    _Splat0 ("Layer 0 (R)", 2D) = "white" {}
    _MainTex ("Base map", 2D) = "white" {}
}
SubShader {
    Tags { "SplatCount" = "4" "Queue" = "Geometry-100" "RenderType" = "Opaque" }
    Pass {
        Fog { Mode Off }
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
uniform lowp sampler2D _Control;
uniform lowp sampler2D _Splat0;
uniform lowp sampler2D _Splat1;
uniform lowp sampler2D _Splat2;
uniform lowp sampler2D _Splat3;
uniform highp vec4 _Splat0_ST;
uniform highp vec4 _Splat1_ST;
uniform highp vec4 _Splat2_ST;
uniform highp vec4 _Splat3_ST;
varying highp vec2 xlv_uv;
void main() {
    // Each channel of the control map weighs one layer's texture, tiled
    // over the terrain by its scale and offset.
    lowp vec4 w = texture2D(_Control, xlv_uv);
    lowp vec3 c = w.r * texture2D(_Splat0, xlv_uv * _Splat0_ST.xy + _Splat0_ST.zw).rgb;
    c += w.g * texture2D(_Splat1, xlv_uv * _Splat1_ST.xy + _Splat1_ST.zw).rgb;
    c += w.b * texture2D(_Splat2, xlv_uv * _Splat2_ST.xy + _Splat2_ST.zw).rgb;
    c += w.a * texture2D(_Splat3, xlv_uv * _Splat3_ST.xy + _Splat3_ST.zw).rgb;
    gl_FragData[0] = vec4(c, 0.0);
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
uniform lowp sampler2D _Control;
uniform lowp sampler2D _Splat0;
uniform lowp sampler2D _Splat1;
uniform lowp sampler2D _Splat2;
uniform lowp sampler2D _Splat3;
uniform highp vec4 _Splat0_ST;
uniform highp vec4 _Splat1_ST;
uniform highp vec4 _Splat2_ST;
uniform highp vec4 _Splat3_ST;
in highp vec2 xlv_uv;
void main() {
    // Each channel of the control map weighs one layer's texture, tiled
    // over the terrain by its scale and offset.
    lowp vec4 w = texture(_Control, xlv_uv);
    lowp vec3 c = w.r * texture(_Splat0, xlv_uv * _Splat0_ST.xy + _Splat0_ST.zw).rgb;
    c += w.g * texture(_Splat1, xlv_uv * _Splat1_ST.xy + _Splat1_ST.zw).rgb;
    c += w.b * texture(_Splat2, xlv_uv * _Splat2_ST.xy + _Splat2_ST.zw).rgb;
    c += w.a * texture(_Splat3, xlv_uv * _Splat3_ST.xy + _Splat3_ST.zw).rgb;
    _glesFragData = vec4(c, 0.0);
}
#endif
"
            }
        }
    }
}
Fallback Off
}
