// Four more texture layers of a near terrain patch, weighted by their own
// control map and added over what the earlier passes drew; the weights of
// all passes sum to one, so the sum is the full blend. Lit like the first
// pass: light scales each layer alike, so the lit sum is the lit blend.
Shader "Hidden/TerrainEngine/Splatmap/Lightmap-AddPass" {
Properties {
    _Control ("Control (RGBA)", 2D) = "red" {}
    _Splat3 ("Layer 3 (A)", 2D) = "white" {}
    _Splat2 ("Layer 2 (B)", 2D) = "white" {}
    _Splat1 ("Layer 1 (G)", 2D) = "white" {}
    _Splat0 ("Layer 0 (R)", 2D) = "white" {}
    _MainTex ("Base map", 2D) = "white" {}
}
SubShader {
    Tags { "SplatCount" = "4" "Queue" = "Geometry-99" "RenderType" = "Opaque" }
    Pass {
        Tags { "LightMode" = "ForwardBase" }
        ZWrite Off ZTest LEqual Fog { Mode Off }
        Blend One One
        Program "vp" {
            SubProgram "gles " {
                Bind "vertex" Vertex
                Bind "normal" Normal
                Bind "texcoord" TexCoord0
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
varying highp vec2 xlv_uv;
varying mediump vec3 xlv_normal;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_uv = _glesMultiTexCoord0.xy;
    xlv_normal = mat3(_Object2World) * _glesNormal;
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
varying mediump vec3 xlv_normal;
// The ambient light that reaches the normal: the spherical harmonics of the
// object's light.
uniform mediump vec4 orvex_SHAr;
uniform mediump vec4 orvex_SHAg;
uniform mediump vec4 orvex_SHAb;
uniform mediump vec4 orvex_SHBr;
uniform mediump vec4 orvex_SHBg;
uniform mediump vec4 orvex_SHBb;
uniform mediump vec4 orvex_SHC;
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
// The main directional light at the cosine to the normal, plus the ambient.
mediump vec3 TerrainLight(mediump vec3 normal) {
    mediump vec4 n = vec4(normal, 1.0);
    mediump vec3 x1 = vec3(dot(orvex_SHAr, n), dot(orvex_SHAg, n), dot(orvex_SHAb, n));
    mediump vec4 b = n.xyzz * n.yzzx;
    mediump vec3 x2 = vec3(dot(orvex_SHBr, b), dot(orvex_SHBg, b), dot(orvex_SHBb, b));
    mediump vec3 ambient = x1 + x2 + orvex_SHC.rgb * (n.x * n.x - n.y * n.y);
    return _LightColor0.rgb * max(0.0, dot(normal, _WorldSpaceLightPos0.xyz)) + ambient;
}
void main() {
    // Each channel of the control map weighs one layer's texture, tiled
    // over the terrain by its scale and offset.
    lowp vec4 w = texture2D(_Control, xlv_uv);
    lowp vec3 c = w.r * texture2D(_Splat0, xlv_uv * _Splat0_ST.xy + _Splat0_ST.zw).rgb;
    c += w.g * texture2D(_Splat1, xlv_uv * _Splat1_ST.xy + _Splat1_ST.zw).rgb;
    c += w.b * texture2D(_Splat2, xlv_uv * _Splat2_ST.xy + _Splat2_ST.zw).rgb;
    c += w.a * texture2D(_Splat3, xlv_uv * _Splat3_ST.xy + _Splat3_ST.zw).rgb;
    gl_FragData[0] = vec4(c * TerrainLight(normalize(xlv_normal)), 0.0);
}
#endif
"
            }
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "normal" Normal
                Bind "texcoord" TexCoord0
"!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
out highp vec2 xlv_uv;
out mediump vec3 xlv_normal;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_uv = _glesMultiTexCoord0.xy;
    xlv_normal = mat3(_Object2World) * _glesNormal;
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
in mediump vec3 xlv_normal;
// The ambient light that reaches the normal: the spherical harmonics of the
// object's light.
uniform mediump vec4 orvex_SHAr;
uniform mediump vec4 orvex_SHAg;
uniform mediump vec4 orvex_SHAb;
uniform mediump vec4 orvex_SHBr;
uniform mediump vec4 orvex_SHBg;
uniform mediump vec4 orvex_SHBb;
uniform mediump vec4 orvex_SHC;
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
// The main directional light at the cosine to the normal, plus the ambient.
mediump vec3 TerrainLight(mediump vec3 normal) {
    mediump vec4 n = vec4(normal, 1.0);
    mediump vec3 x1 = vec3(dot(orvex_SHAr, n), dot(orvex_SHAg, n), dot(orvex_SHAb, n));
    mediump vec4 b = n.xyzz * n.yzzx;
    mediump vec3 x2 = vec3(dot(orvex_SHBr, b), dot(orvex_SHBg, b), dot(orvex_SHBb, b));
    mediump vec3 ambient = x1 + x2 + orvex_SHC.rgb * (n.x * n.x - n.y * n.y);
    return _LightColor0.rgb * max(0.0, dot(normal, _WorldSpaceLightPos0.xyz)) + ambient;
}
void main() {
    // Each channel of the control map weighs one layer's texture, tiled
    // over the terrain by its scale and offset.
    lowp vec4 w = texture(_Control, xlv_uv);
    lowp vec3 c = w.r * texture(_Splat0, xlv_uv * _Splat0_ST.xy + _Splat0_ST.zw).rgb;
    c += w.g * texture(_Splat1, xlv_uv * _Splat1_ST.xy + _Splat1_ST.zw).rgb;
    c += w.b * texture(_Splat2, xlv_uv * _Splat2_ST.xy + _Splat2_ST.zw).rgb;
    c += w.a * texture(_Splat3, xlv_uv * _Splat3_ST.xy + _Splat3_ST.zw).rgb;
    _glesFragData = vec4(c * TerrainLight(normalize(xlv_normal)), 0.0);
}
#endif
"
            }
        }
    }
}
Fallback Off
}
