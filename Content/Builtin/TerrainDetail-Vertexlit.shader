// Detail meshes that stand still (rocks, plants): the atlas texture times the
// vertex colour lit per vertex by the main directional light and the
// ambient, texels under the cutoff dropped, faded at the distance.
Shader "Hidden/TerrainEngine/Details/Vertexlit" {
Properties {
    _MainTex ("Detail atlas", 2D) = "white" {}
    _Cutoff ("Alpha cutoff", Float) = 0.375
}
SubShader {
    Tags { "Queue" = "Geometry+200" "RenderType" = "Grass" }
    Pass {
        Tags { "LightMode" = "ForwardBase" }
        Cull Off Fog { Mode Off }
        Program "vp" {
            SubProgram "gles " {
                Bind "vertex" Vertex
                Bind "normal" Normal
                Bind "color" Color
                Bind "texcoord" TexCoord0
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 _CameraPosition;
uniform highp vec4 _WaveAndDistance;
uniform lowp vec4 _WavingTint;
uniform highp vec4 _CameraRight;
uniform highp vec4 _CameraUp;
varying lowp vec4 xlv_color;
varying highp vec2 xlv_uv;
// The main directional light at the cosine to the normal, plus the ambient
// (the spherical harmonics of the object's light), per vertex.
uniform mediump vec4 orvex_SHAr;
uniform mediump vec4 orvex_SHAg;
uniform mediump vec4 orvex_SHAb;
uniform mediump vec4 orvex_SHBr;
uniform mediump vec4 orvex_SHBg;
uniform mediump vec4 orvex_SHBb;
uniform mediump vec4 orvex_SHC;
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform highp mat4 _Object2World;
mediump vec3 DetailLight(mediump vec3 normal) {
    mediump vec4 n = vec4(normal, 1.0);
    mediump vec3 x1 = vec3(dot(orvex_SHAr, n), dot(orvex_SHAg, n), dot(orvex_SHAb, n));
    mediump vec4 b = n.xyzz * n.yzzx;
    mediump vec3 x2 = vec3(dot(orvex_SHBr, b), dot(orvex_SHBg, b), dot(orvex_SHBb, b));
    mediump vec3 ambient = x1 + x2 + orvex_SHC.rgb * (n.x * n.x - n.y * n.y);
    return _LightColor0.rgb * max(0.0, dot(normal, _WorldSpaceLightPos0.xyz)) + ambient;
}
void main() {
    highp vec4 p = _glesVertex;
    xlv_color = vec4(min(_glesColor.rgb * DetailLight(normalize(mat3(_Object2World) * _glesNormal)), vec3(1.0)), 1.0);
    // Details fade out towards their drawing distance.
    highp vec3 d = p.xyz - _CameraPosition.xyz;
    xlv_color.a = clamp(2.0 * (1.0 - dot(d, d) * _CameraPosition.w), 0.0, 1.0);
    gl_Position = glstate_matrix_mvp * p;
    xlv_uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
uniform lowp sampler2D _MainTex;
uniform lowp float _Cutoff;
varying lowp vec4 xlv_color;
varying highp vec2 xlv_uv;
void main() {
    lowp vec4 t = texture2D(_MainTex, xlv_uv);
    lowp float a = t.a * xlv_color.a;
    if (a < _Cutoff) discard;
    gl_FragData[0] = vec4(t.rgb * xlv_color.rgb, a);
}
#endif
"
            }
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "normal" Normal
                Bind "color" Color
                Bind "texcoord" TexCoord0
"!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 _CameraPosition;
uniform highp vec4 _WaveAndDistance;
uniform lowp vec4 _WavingTint;
uniform highp vec4 _CameraRight;
uniform highp vec4 _CameraUp;
out lowp vec4 xlv_color;
out highp vec2 xlv_uv;
// The main directional light at the cosine to the normal, plus the ambient
// (the spherical harmonics of the object's light), per vertex.
uniform mediump vec4 orvex_SHAr;
uniform mediump vec4 orvex_SHAg;
uniform mediump vec4 orvex_SHAb;
uniform mediump vec4 orvex_SHBr;
uniform mediump vec4 orvex_SHBg;
uniform mediump vec4 orvex_SHBb;
uniform mediump vec4 orvex_SHC;
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform highp mat4 _Object2World;
mediump vec3 DetailLight(mediump vec3 normal) {
    mediump vec4 n = vec4(normal, 1.0);
    mediump vec3 x1 = vec3(dot(orvex_SHAr, n), dot(orvex_SHAg, n), dot(orvex_SHAb, n));
    mediump vec4 b = n.xyzz * n.yzzx;
    mediump vec3 x2 = vec3(dot(orvex_SHBr, b), dot(orvex_SHBg, b), dot(orvex_SHBb, b));
    mediump vec3 ambient = x1 + x2 + orvex_SHC.rgb * (n.x * n.x - n.y * n.y);
    return _LightColor0.rgb * max(0.0, dot(normal, _WorldSpaceLightPos0.xyz)) + ambient;
}
void main() {
    highp vec4 p = _glesVertex;
    xlv_color = vec4(min(_glesColor.rgb * DetailLight(normalize(mat3(_Object2World) * _glesNormal)), vec3(1.0)), 1.0);
    // Details fade out towards their drawing distance.
    highp vec3 d = p.xyz - _CameraPosition.xyz;
    xlv_color.a = clamp(2.0 * (1.0 - dot(d, d) * _CameraPosition.w), 0.0, 1.0);
    gl_Position = glstate_matrix_mvp * p;
    xlv_uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
out mediump vec4 _glesFragData;
uniform lowp sampler2D _MainTex;
uniform lowp float _Cutoff;
in lowp vec4 xlv_color;
in highp vec2 xlv_uv;
void main() {
    lowp vec4 t = texture(_MainTex, xlv_uv);
    lowp float a = t.a * xlv_color.a;
    if (a < _Cutoff) discard;
    _glesFragData = vec4(t.rgb * xlv_color.rgb, a);
}
#endif
"
            }
        }
    }
}
Fallback Off
}
