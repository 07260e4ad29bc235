// Diffuse lighting of a flat colour by the mesh's normals (a mesh without
// normals stands as a flat surface facing -z): the main directional light in
// the base pass (with its depth-map shadow when it casts one) and the ambient
// and light-probe light there and in the pre-pass final pass, one additive
// pass per further light (directional, point with the built-in attenuation
// curve, spot within its square cone), and depth into shadow maps, pushed
// away from the light by its shadow bias.
// Soft shadows read four taps half a texel apart where a depth or cube map is
// sampled; a map collected on screen was blurred already. On ES 3.0 the
// directional and spot depth maps are comparison textures.
// The GLSL programs declare no parameter registers: the device finds each
// uniform's location in the linked program, and a declared register would
// replace the location it found.
Shader "Lit/FlatDiffuse" {
Properties { _Color ("Color", Color) = (1, 1, 1, 1) }
SubShader {
    Tags { "Queue"="Geometry" "RenderType"="Opaque" }
    // The light pre-pass path: the surfaces write their normal and depth,
    // and the final pass reads the light accumulated over them.
    Pass {
        Tags { "LightMode"="PrePassBase" }
        Cull Off
        Program "vp" {
            SubProgram "gles " {
                Bind "vertex" Vertex
                Bind "normal" Normal
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
varying mediump vec3 xlv_normal;
void main() { xlv_normal = mat3(_Object2World) * _glesNormal; gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
varying mediump vec3 xlv_normal;
// The mesh's own normal; a mesh without normals stands as a flat
// surface facing -z.
mediump vec3 SurfaceNormal() {
    return dot(xlv_normal, xlv_normal) > 0.25 ? normalize(xlv_normal) : vec3(0.0, 0.0, -1.0);
}
void main() {
    // The world normal packed into 0..1; no specular power.
    gl_FragData[0] = vec4(SurfaceNormal() * 0.5 + 0.5, 0.0);
}
#endif
"
            }
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "normal" Normal
"!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
out mediump vec3 xlv_normal;
void main() { xlv_normal = mat3(_Object2World) * _glesNormal; gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
out mediump vec4 _glesFragData;
in mediump vec3 xlv_normal;
// The mesh's own normal; a mesh without normals stands as a flat
// surface facing -z.
mediump vec3 SurfaceNormal() {
    return dot(xlv_normal, xlv_normal) > 0.25 ? normalize(xlv_normal) : vec3(0.0, 0.0, -1.0);
}
void main() {
    // The world normal packed into 0..1; no specular power.
    _glesFragData = vec4(SurfaceNormal() * 0.5 + 0.5, 0.0);
}
#endif
"
            }
        }
    }
    Pass {
        Tags { "LightMode"="PrePassFinal" }
        Cull Off ZWrite Off
        Program "vp" {
            SubProgram "gles " {
                Bind "vertex" Vertex
                Bind "normal" Normal
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
varying mediump vec3 xlv_normal;
void main() { xlv_normal = mat3(_Object2World) * _glesNormal; gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
varying mediump vec3 xlv_normal;
// The mesh's own normal; a mesh without normals stands as a flat
// surface facing -z.
mediump vec3 SurfaceNormal() {
    return dot(xlv_normal, xlv_normal) > 0.25 ? normalize(xlv_normal) : vec3(0.0, 0.0, -1.0);
}
uniform highp sampler2D _LightBuffer;
uniform highp vec4 _ScreenParams;
uniform lowp vec4 _Color;
// The ambient and light-probe light that reaches the normal: the spherical
// harmonics of the object's light.
uniform mediump vec4 orvex_SHAr;
uniform mediump vec4 orvex_SHAg;
uniform mediump vec4 orvex_SHAb;
uniform mediump vec4 orvex_SHBr;
uniform mediump vec4 orvex_SHBg;
uniform mediump vec4 orvex_SHBb;
uniform mediump vec4 orvex_SHC;
mediump vec3 ShadeSH9(mediump vec3 normal) {
    mediump vec4 n = vec4(normal, 1.0);
    mediump vec3 x1 = vec3(dot(orvex_SHAr, n), dot(orvex_SHAg, n), dot(orvex_SHAb, n));
    mediump vec4 b = n.xyzz * n.yzzx;
    mediump vec3 x2 = vec3(dot(orvex_SHBr, b), dot(orvex_SHBg, b), dot(orvex_SHBb, b));
    return x1 + x2 + orvex_SHC.rgb * (n.x * n.x - n.y * n.y);
}
void main() {
    // The light buffer holds exp2 of minus the light.
    highp vec3 light = -log2(max(texture2D(_LightBuffer, gl_FragCoord.xy / _ScreenParams.xy).rgb, vec3(1.0 / 65536.0)));
    gl_FragData[0] = vec4(_Color.rgb * (light + ShadeSH9(SurfaceNormal())), 1.0);
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "HDR_LIGHT_PREPASS_ON" }
                Bind "vertex" Vertex
                Bind "normal" Normal
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
varying mediump vec3 xlv_normal;
void main() { xlv_normal = mat3(_Object2World) * _glesNormal; gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
varying mediump vec3 xlv_normal;
// The mesh's own normal; a mesh without normals stands as a flat
// surface facing -z.
mediump vec3 SurfaceNormal() {
    return dot(xlv_normal, xlv_normal) > 0.25 ? normalize(xlv_normal) : vec3(0.0, 0.0, -1.0);
}
uniform highp sampler2D _LightBuffer;
uniform highp vec4 _ScreenParams;
uniform lowp vec4 _Color;
// The ambient and light-probe light that reaches the normal: the spherical
// harmonics of the object's light.
uniform mediump vec4 orvex_SHAr;
uniform mediump vec4 orvex_SHAg;
uniform mediump vec4 orvex_SHAb;
uniform mediump vec4 orvex_SHBr;
uniform mediump vec4 orvex_SHBg;
uniform mediump vec4 orvex_SHBb;
uniform mediump vec4 orvex_SHC;
mediump vec3 ShadeSH9(mediump vec3 normal) {
    mediump vec4 n = vec4(normal, 1.0);
    mediump vec3 x1 = vec3(dot(orvex_SHAr, n), dot(orvex_SHAg, n), dot(orvex_SHAb, n));
    mediump vec4 b = n.xyzz * n.yzzx;
    mediump vec3 x2 = vec3(dot(orvex_SHBr, b), dot(orvex_SHBg, b), dot(orvex_SHBb, b));
    return x1 + x2 + orvex_SHC.rgb * (n.x * n.x - n.y * n.y);
}
void main() {
    // An HDR light buffer holds the light itself.
    highp vec3 light = texture2D(_LightBuffer, gl_FragCoord.xy / _ScreenParams.xy).rgb;
    gl_FragData[0] = vec4(_Color.rgb * (light + ShadeSH9(SurfaceNormal())), 1.0);
}
#endif
"
            }
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "normal" Normal
"!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
out mediump vec3 xlv_normal;
void main() { xlv_normal = mat3(_Object2World) * _glesNormal; gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
out mediump vec4 _glesFragData;
in mediump vec3 xlv_normal;
// The mesh's own normal; a mesh without normals stands as a flat
// surface facing -z.
mediump vec3 SurfaceNormal() {
    return dot(xlv_normal, xlv_normal) > 0.25 ? normalize(xlv_normal) : vec3(0.0, 0.0, -1.0);
}
uniform highp sampler2D _LightBuffer;
uniform highp vec4 _ScreenParams;
uniform lowp vec4 _Color;
// The ambient and light-probe light that reaches the normal: the spherical
// harmonics of the object's light.
uniform mediump vec4 orvex_SHAr;
uniform mediump vec4 orvex_SHAg;
uniform mediump vec4 orvex_SHAb;
uniform mediump vec4 orvex_SHBr;
uniform mediump vec4 orvex_SHBg;
uniform mediump vec4 orvex_SHBb;
uniform mediump vec4 orvex_SHC;
mediump vec3 ShadeSH9(mediump vec3 normal) {
    mediump vec4 n = vec4(normal, 1.0);
    mediump vec3 x1 = vec3(dot(orvex_SHAr, n), dot(orvex_SHAg, n), dot(orvex_SHAb, n));
    mediump vec4 b = n.xyzz * n.yzzx;
    mediump vec3 x2 = vec3(dot(orvex_SHBr, b), dot(orvex_SHBg, b), dot(orvex_SHBb, b));
    return x1 + x2 + orvex_SHC.rgb * (n.x * n.x - n.y * n.y);
}
void main() {
    // The light buffer holds exp2 of minus the light.
    highp vec3 light = -log2(max(texture(_LightBuffer, gl_FragCoord.xy / _ScreenParams.xy).rgb, vec3(1.0 / 65536.0)));
    _glesFragData = vec4(_Color.rgb * (light + ShadeSH9(SurfaceNormal())), 1.0);
}
#endif
"
            }
            SubProgram "gles3 " {
                Keywords { "HDR_LIGHT_PREPASS_ON" }
                Bind "vertex" Vertex
                Bind "normal" Normal
"!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
out mediump vec3 xlv_normal;
void main() { xlv_normal = mat3(_Object2World) * _glesNormal; gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
out mediump vec4 _glesFragData;
in mediump vec3 xlv_normal;
// The mesh's own normal; a mesh without normals stands as a flat
// surface facing -z.
mediump vec3 SurfaceNormal() {
    return dot(xlv_normal, xlv_normal) > 0.25 ? normalize(xlv_normal) : vec3(0.0, 0.0, -1.0);
}
uniform highp sampler2D _LightBuffer;
uniform highp vec4 _ScreenParams;
uniform lowp vec4 _Color;
// The ambient and light-probe light that reaches the normal: the spherical
// harmonics of the object's light.
uniform mediump vec4 orvex_SHAr;
uniform mediump vec4 orvex_SHAg;
uniform mediump vec4 orvex_SHAb;
uniform mediump vec4 orvex_SHBr;
uniform mediump vec4 orvex_SHBg;
uniform mediump vec4 orvex_SHBb;
uniform mediump vec4 orvex_SHC;
mediump vec3 ShadeSH9(mediump vec3 normal) {
    mediump vec4 n = vec4(normal, 1.0);
    mediump vec3 x1 = vec3(dot(orvex_SHAr, n), dot(orvex_SHAg, n), dot(orvex_SHAb, n));
    mediump vec4 b = n.xyzz * n.yzzx;
    mediump vec3 x2 = vec3(dot(orvex_SHBr, b), dot(orvex_SHBg, b), dot(orvex_SHBb, b));
    return x1 + x2 + orvex_SHC.rgb * (n.x * n.x - n.y * n.y);
}
void main() {
    // An HDR light buffer holds the light itself.
    highp vec3 light = texture(_LightBuffer, gl_FragCoord.xy / _ScreenParams.xy).rgb;
    _glesFragData = vec4(_Color.rgb * (light + ShadeSH9(SurfaceNormal())), 1.0);
}
#endif
"
            }
        }
    }
    Pass {
        Tags { "LightMode"="ForwardBase" }
        Cull Off
        Program "vp" {
            SubProgram "gles " {
                Keywords { "DIRECTIONAL" }
                Bind "vertex" Vertex
                Bind "normal" Normal
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
varying highp vec3 worldPos;
varying mediump vec3 xlv_normal;
void main() { xlv_normal = mat3(_Object2World) * _glesNormal; gl_Position = glstate_matrix_mvp * _glesVertex; worldPos = (_Object2World * _glesVertex).xyz; }
#endif
#ifdef FRAGMENT
varying mediump vec3 xlv_normal;
// The mesh's own normal; a mesh without normals stands as a flat
// surface facing -z.
mediump vec3 SurfaceNormal() {
    return dot(xlv_normal, xlv_normal) > 0.25 ? normalize(xlv_normal) : vec3(0.0, 0.0, -1.0);
}
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform highp mat4 _LightMatrix0;
uniform lowp vec4 _Color;
varying highp vec3 worldPos;
// The built-in attenuation curve of the squared distance over the squared range.
highp float Falloff(highp float x) {
    highp float f = 1.0 / (25.0 * x + 1.0);
    if (x > 1.0) return 0.0;
    if (x >= 0.64000005) f *= 1.0 - (x - 0.64000005) / 0.35999995;
    return f;
}
// The ambient and light-probe light that reaches the normal: the spherical
// harmonics of the object's light.
uniform mediump vec4 orvex_SHAr;
uniform mediump vec4 orvex_SHAg;
uniform mediump vec4 orvex_SHAb;
uniform mediump vec4 orvex_SHBr;
uniform mediump vec4 orvex_SHBg;
uniform mediump vec4 orvex_SHBb;
uniform mediump vec4 orvex_SHC;
mediump vec3 ShadeSH9(mediump vec3 normal) {
    mediump vec4 n = vec4(normal, 1.0);
    mediump vec3 x1 = vec3(dot(orvex_SHAr, n), dot(orvex_SHAg, n), dot(orvex_SHAb, n));
    mediump vec4 b = n.xyzz * n.yzzx;
    mediump vec3 x2 = vec3(dot(orvex_SHBr, b), dot(orvex_SHBg, b), dot(orvex_SHBb, b));
    return x1 + x2 + orvex_SHC.rgb * (n.x * n.x - n.y * n.y);
}
void main() {
    highp vec3 n = SurfaceNormal();
    highp float lit = max(0.0, dot(n, _WorldSpaceLightPos0.xyz));
    gl_FragData[0] = vec4(_Color.rgb * (_LightColor0.rgb * lit + ShadeSH9(n)), 1.0);
}
#endif
"
            }
            SubProgram "gles3 " {
                Keywords { "DIRECTIONAL" }
                Bind "vertex" Vertex
                Bind "normal" Normal
"!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
out highp vec3 worldPos;
out mediump vec3 xlv_normal;
void main() { xlv_normal = mat3(_Object2World) * _glesNormal; gl_Position = glstate_matrix_mvp * _glesVertex; worldPos = (_Object2World * _glesVertex).xyz; }
#endif
#ifdef FRAGMENT
out mediump vec4 _glesFragData;
in mediump vec3 xlv_normal;
// The mesh's own normal; a mesh without normals stands as a flat
// surface facing -z.
mediump vec3 SurfaceNormal() {
    return dot(xlv_normal, xlv_normal) > 0.25 ? normalize(xlv_normal) : vec3(0.0, 0.0, -1.0);
}
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform highp mat4 _LightMatrix0;
uniform lowp vec4 _Color;
in highp vec3 worldPos;
// The built-in attenuation curve of the squared distance over the squared range.
highp float Falloff(highp float x) {
    highp float f = 1.0 / (25.0 * x + 1.0);
    if (x > 1.0) return 0.0;
    if (x >= 0.64000005) f *= 1.0 - (x - 0.64000005) / 0.35999995;
    return f;
}
// The ambient and light-probe light that reaches the normal: the spherical
// harmonics of the object's light.
uniform mediump vec4 orvex_SHAr;
uniform mediump vec4 orvex_SHAg;
uniform mediump vec4 orvex_SHAb;
uniform mediump vec4 orvex_SHBr;
uniform mediump vec4 orvex_SHBg;
uniform mediump vec4 orvex_SHBb;
uniform mediump vec4 orvex_SHC;
mediump vec3 ShadeSH9(mediump vec3 normal) {
    mediump vec4 n = vec4(normal, 1.0);
    mediump vec3 x1 = vec3(dot(orvex_SHAr, n), dot(orvex_SHAg, n), dot(orvex_SHAb, n));
    mediump vec4 b = n.xyzz * n.yzzx;
    mediump vec3 x2 = vec3(dot(orvex_SHBr, b), dot(orvex_SHBg, b), dot(orvex_SHBb, b));
    return x1 + x2 + orvex_SHC.rgb * (n.x * n.x - n.y * n.y);
}
void main() {
    highp vec3 n = SurfaceNormal();
    highp float lit = max(0.0, dot(n, _WorldSpaceLightPos0.xyz));
    _glesFragData = vec4(_Color.rgb * (_LightColor0.rgb * lit + ShadeSH9(n)), 1.0);
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "DIRECTIONAL" "SHADOWS_DEPTH" }
                Bind "vertex" Vertex
                Bind "normal" Normal
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp mat4 _World2Shadow;
varying highp vec4 shadowPos;
varying mediump vec3 xlv_normal;
void main() { xlv_normal = mat3(_Object2World) * _glesNormal; gl_Position = glstate_matrix_mvp * _glesVertex; shadowPos = _World2Shadow * (_Object2World * _glesVertex); }
#endif
#ifdef FRAGMENT
varying mediump vec3 xlv_normal;
// The mesh's own normal; a mesh without normals stands as a flat
// surface facing -z.
mediump vec3 SurfaceNormal() {
    return dot(xlv_normal, xlv_normal) > 0.25 ? normalize(xlv_normal) : vec3(0.0, 0.0, -1.0);
}
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform lowp vec4 _Color;
uniform highp sampler2D _ShadowMapTexture;
uniform highp vec4 _LightShadowData;
varying highp vec4 shadowPos;
// The ambient and light-probe light that reaches the normal: the spherical
// harmonics of the object's light.
uniform mediump vec4 orvex_SHAr;
uniform mediump vec4 orvex_SHAg;
uniform mediump vec4 orvex_SHAb;
uniform mediump vec4 orvex_SHBr;
uniform mediump vec4 orvex_SHBg;
uniform mediump vec4 orvex_SHBb;
uniform mediump vec4 orvex_SHC;
mediump vec3 ShadeSH9(mediump vec3 normal) {
    mediump vec4 n = vec4(normal, 1.0);
    mediump vec3 x1 = vec3(dot(orvex_SHAr, n), dot(orvex_SHAg, n), dot(orvex_SHAb, n));
    mediump vec4 b = n.xyzz * n.yzzx;
    mediump vec3 x2 = vec3(dot(orvex_SHBr, b), dot(orvex_SHBg, b), dot(orvex_SHBb, b));
    return x1 + x2 + orvex_SHC.rgb * (n.x * n.x - n.y * n.y);
}
void main() {
    // The main light dimmed where the depth map holds a caster nearer to
    // the light.
    highp vec3 n = SurfaceNormal();
    highp float lit = max(0.0, dot(n, _WorldSpaceLightPos0.xyz));
    highp float stored = texture2D(_ShadowMapTexture, shadowPos.xy).x;
    highp float shadow = min(shadowPos.z, 1.0) - 0.005 > stored ? _LightShadowData.x : 1.0;
    gl_FragData[0] = vec4(_Color.rgb * (_LightColor0.rgb * lit * shadow + ShadeSH9(n)), 1.0);
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "DIRECTIONAL" "SHADOWS_DEPTH" "SHADOWS_SOFT" }
                Bind "vertex" Vertex
                Bind "normal" Normal
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp mat4 _World2Shadow;
varying highp vec4 shadowPos;
varying mediump vec3 xlv_normal;
void main() { xlv_normal = mat3(_Object2World) * _glesNormal; gl_Position = glstate_matrix_mvp * _glesVertex; shadowPos = _World2Shadow * (_Object2World * _glesVertex); }
#endif
#ifdef FRAGMENT
#extension GL_OES_standard_derivatives : enable
varying mediump vec3 xlv_normal;
// The mesh's own normal; a mesh without normals stands as a flat
// surface facing -z.
mediump vec3 SurfaceNormal() {
    return dot(xlv_normal, xlv_normal) > 0.25 ? normalize(xlv_normal) : vec3(0.0, 0.0, -1.0);
}
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform lowp vec4 _Color;
uniform highp sampler2D _ShadowMapTexture;
uniform highp vec4 _LightShadowData;
uniform highp vec4 _ShadowOffsets0;
uniform highp vec4 _ShadowOffsets1;
uniform highp vec4 _ShadowOffsets2;
uniform highp vec4 _ShadowOffsets3;
varying highp vec4 shadowPos;
// How far the receiver's depth moves over one map texel, from its
// screen-space derivatives: the offset taps reach that far from the point,
// and a surface sloped to the light must not shadow itself there.
highp float SlopeBias(highp vec3 c) {
    highp vec3 dx = dFdx(c);
    highp vec3 dy = dFdy(c);
    highp float det = dx.x * dy.y - dx.y * dy.x;
    highp vec2 slope = abs(det) > 1e-20 ? vec2(dy.y * dx.z - dx.y * dy.z, dx.x * dy.z - dy.x * dx.z) / det : vec2(0.0);
    return min(dot(abs(slope), 2.0 * _ShadowOffsets3.xy), 0.05);
}
// The ambient and light-probe light that reaches the normal: the spherical
// harmonics of the object's light.
uniform mediump vec4 orvex_SHAr;
uniform mediump vec4 orvex_SHAg;
uniform mediump vec4 orvex_SHAb;
uniform mediump vec4 orvex_SHBr;
uniform mediump vec4 orvex_SHBg;
uniform mediump vec4 orvex_SHBb;
uniform mediump vec4 orvex_SHC;
mediump vec3 ShadeSH9(mediump vec3 normal) {
    mediump vec4 n = vec4(normal, 1.0);
    mediump vec3 x1 = vec3(dot(orvex_SHAr, n), dot(orvex_SHAg, n), dot(orvex_SHAb, n));
    mediump vec4 b = n.xyzz * n.yzzx;
    mediump vec3 x2 = vec3(dot(orvex_SHBr, b), dot(orvex_SHBg, b), dot(orvex_SHBb, b));
    return x1 + x2 + orvex_SHC.rgb * (n.x * n.x - n.y * n.y);
}
void main() {
    // The main light dimmed where the depth map holds a caster nearer to
    // the light.
    highp vec3 n = SurfaceNormal();
    highp float lit = max(0.0, dot(n, _WorldSpaceLightPos0.xyz));
    // Four taps half a texel around the point: the edge steps through the
    // share of them that see the light.
    highp vec4 stored = vec4(texture2D(_ShadowMapTexture, shadowPos.xy + _ShadowOffsets0.xy).x,
                             texture2D(_ShadowMapTexture, shadowPos.xy + _ShadowOffsets1.xy).x,
                             texture2D(_ShadowMapTexture, shadowPos.xy + _ShadowOffsets2.xy).x,
                             texture2D(_ShadowMapTexture, shadowPos.xy + _ShadowOffsets3.xy).x);
    highp float visible = dot(vec4(lessThanEqual(vec4(min(shadowPos.z, 1.0) - 0.005 - SlopeBias(shadowPos.xyz)), stored)), vec4(0.25));
    highp float shadow = mix(_LightShadowData.x, 1.0, visible);
    gl_FragData[0] = vec4(_Color.rgb * (_LightColor0.rgb * lit * shadow + ShadeSH9(n)), 1.0);
}
#endif
"
            }
            SubProgram "gles3 " {
                Keywords { "DIRECTIONAL" "SHADOWS_DEPTH" }
                Bind "vertex" Vertex
                Bind "normal" Normal
"!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp mat4 _World2Shadow;
out highp vec4 shadowPos;
out mediump vec3 xlv_normal;
void main() { xlv_normal = mat3(_Object2World) * _glesNormal; gl_Position = glstate_matrix_mvp * _glesVertex; shadowPos = _World2Shadow * (_Object2World * _glesVertex); }
#endif
#ifdef FRAGMENT
out mediump vec4 _glesFragData;
in mediump vec3 xlv_normal;
// The mesh's own normal; a mesh without normals stands as a flat
// surface facing -z.
mediump vec3 SurfaceNormal() {
    return dot(xlv_normal, xlv_normal) > 0.25 ? normalize(xlv_normal) : vec3(0.0, 0.0, -1.0);
}
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform lowp vec4 _Color;
// On ES 3.0 a directional light's depth map compares in the sampler: 1 where
// the receiver is no farther than the caster stored there.
uniform highp sampler2DShadow _ShadowMapTexture;
uniform highp vec4 _LightShadowData;
in highp vec4 shadowPos;
// How far the receiver's depth moves over the given number of map texels,
// from its screen-space derivatives: a filtered or offset compare reaches
// that far from the point, and a surface sloped to the light must not shadow
// itself there.
highp float SlopeBias(highp vec3 c, highp float texels) {
    highp vec3 dx = dFdx(c);
    highp vec3 dy = dFdy(c);
    highp float det = dx.x * dy.y - dx.y * dy.x;
    highp vec2 slope = abs(det) > 1e-20 ? vec2(dy.y * dx.z - dx.y * dy.z, dx.x * dy.z - dy.x * dx.z) / det : vec2(0.0);
    return min(dot(abs(slope), texels / vec2(textureSize(_ShadowMapTexture, 0))), 0.05);
}
// The ambient and light-probe light that reaches the normal: the spherical
// harmonics of the object's light.
uniform mediump vec4 orvex_SHAr;
uniform mediump vec4 orvex_SHAg;
uniform mediump vec4 orvex_SHAb;
uniform mediump vec4 orvex_SHBr;
uniform mediump vec4 orvex_SHBg;
uniform mediump vec4 orvex_SHBb;
uniform mediump vec4 orvex_SHC;
mediump vec3 ShadeSH9(mediump vec3 normal) {
    mediump vec4 n = vec4(normal, 1.0);
    mediump vec3 x1 = vec3(dot(orvex_SHAr, n), dot(orvex_SHAg, n), dot(orvex_SHAb, n));
    mediump vec4 b = n.xyzz * n.yzzx;
    mediump vec3 x2 = vec3(dot(orvex_SHBr, b), dot(orvex_SHBg, b), dot(orvex_SHBb, b));
    return x1 + x2 + orvex_SHC.rgb * (n.x * n.x - n.y * n.y);
}
void main() {
    // The main light dimmed where the depth map holds a caster nearer to
    // the light.
    highp vec3 n = SurfaceNormal();
    highp float lit = max(0.0, dot(n, _WorldSpaceLightPos0.xyz));
    highp float visible = texture(_ShadowMapTexture, vec3(shadowPos.xy, min(shadowPos.z, 1.0) - 0.005 - SlopeBias(shadowPos.xyz, 1.0)));
    highp float shadow = mix(_LightShadowData.x, 1.0, visible);
    _glesFragData = vec4(_Color.rgb * (_LightColor0.rgb * lit * shadow + ShadeSH9(n)), 1.0);
}
#endif
"
            }
            SubProgram "gles3 " {
                Keywords { "DIRECTIONAL" "SHADOWS_DEPTH" "SHADOWS_SOFT" }
                Bind "vertex" Vertex
                Bind "normal" Normal
"!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp mat4 _World2Shadow;
out highp vec4 shadowPos;
out mediump vec3 xlv_normal;
void main() { xlv_normal = mat3(_Object2World) * _glesNormal; gl_Position = glstate_matrix_mvp * _glesVertex; shadowPos = _World2Shadow * (_Object2World * _glesVertex); }
#endif
#ifdef FRAGMENT
out mediump vec4 _glesFragData;
in mediump vec3 xlv_normal;
// The mesh's own normal; a mesh without normals stands as a flat
// surface facing -z.
mediump vec3 SurfaceNormal() {
    return dot(xlv_normal, xlv_normal) > 0.25 ? normalize(xlv_normal) : vec3(0.0, 0.0, -1.0);
}
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform lowp vec4 _Color;
// On ES 3.0 a directional light's depth map compares in the sampler: 1 where
// the receiver is no farther than the caster stored there.
uniform highp sampler2DShadow _ShadowMapTexture;
uniform highp vec4 _LightShadowData;
uniform highp vec4 _ShadowOffsets0;
uniform highp vec4 _ShadowOffsets1;
uniform highp vec4 _ShadowOffsets2;
uniform highp vec4 _ShadowOffsets3;
in highp vec4 shadowPos;
// How far the receiver's depth moves over the given number of map texels,
// from its screen-space derivatives: a filtered or offset compare reaches
// that far from the point, and a surface sloped to the light must not shadow
// itself there.
highp float SlopeBias(highp vec3 c, highp float texels) {
    highp vec3 dx = dFdx(c);
    highp vec3 dy = dFdy(c);
    highp float det = dx.x * dy.y - dx.y * dy.x;
    highp vec2 slope = abs(det) > 1e-20 ? vec2(dy.y * dx.z - dx.y * dy.z, dx.x * dy.z - dy.x * dx.z) / det : vec2(0.0);
    return min(dot(abs(slope), texels / vec2(textureSize(_ShadowMapTexture, 0))), 0.05);
}
// The ambient and light-probe light that reaches the normal: the spherical
// harmonics of the object's light.
uniform mediump vec4 orvex_SHAr;
uniform mediump vec4 orvex_SHAg;
uniform mediump vec4 orvex_SHAb;
uniform mediump vec4 orvex_SHBr;
uniform mediump vec4 orvex_SHBg;
uniform mediump vec4 orvex_SHBb;
uniform mediump vec4 orvex_SHC;
mediump vec3 ShadeSH9(mediump vec3 normal) {
    mediump vec4 n = vec4(normal, 1.0);
    mediump vec3 x1 = vec3(dot(orvex_SHAr, n), dot(orvex_SHAg, n), dot(orvex_SHAb, n));
    mediump vec4 b = n.xyzz * n.yzzx;
    mediump vec3 x2 = vec3(dot(orvex_SHBr, b), dot(orvex_SHBg, b), dot(orvex_SHBb, b));
    return x1 + x2 + orvex_SHC.rgb * (n.x * n.x - n.y * n.y);
}
void main() {
    // The main light dimmed where the depth map holds a caster nearer to
    // the light.
    highp vec3 n = SurfaceNormal();
    highp float lit = max(0.0, dot(n, _WorldSpaceLightPos0.xyz));
    // Four compares half a texel around the point.
    highp float z = min(shadowPos.z, 1.0) - 0.005 - SlopeBias(shadowPos.xyz, 1.5);
    highp float visible = 0.25 * (texture(_ShadowMapTexture, vec3(shadowPos.xy + _ShadowOffsets0.xy, z)) +
                                  texture(_ShadowMapTexture, vec3(shadowPos.xy + _ShadowOffsets1.xy, z)) +
                                  texture(_ShadowMapTexture, vec3(shadowPos.xy + _ShadowOffsets2.xy, z)) +
                                  texture(_ShadowMapTexture, vec3(shadowPos.xy + _ShadowOffsets3.xy, z)));
    highp float shadow = mix(_LightShadowData.x, 1.0, visible);
    _glesFragData = vec4(_Color.rgb * (_LightColor0.rgb * lit * shadow + ShadeSH9(n)), 1.0);
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "DIRECTIONAL" "SHADOWS_SCREEN" }
                Bind "vertex" Vertex
                Bind "normal" Normal
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
varying highp vec3 worldPos;
varying mediump vec3 xlv_normal;
void main() { xlv_normal = mat3(_Object2World) * _glesNormal; gl_Position = glstate_matrix_mvp * _glesVertex; worldPos = (_Object2World * _glesVertex).xyz; }
#endif
#ifdef FRAGMENT
varying mediump vec3 xlv_normal;
// The mesh's own normal; a mesh without normals stands as a flat
// surface facing -z.
mediump vec3 SurfaceNormal() {
    return dot(xlv_normal, xlv_normal) > 0.25 ? normalize(xlv_normal) : vec3(0.0, 0.0, -1.0);
}
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform highp mat4 _LightMatrix0;
uniform lowp vec4 _Color;
varying highp vec3 worldPos;
uniform highp sampler2D _ShadowMapTexture;
uniform highp vec4 _ScreenParams;
// The collected screen texture holds the light's shadow in red.
highp float ScreenShadow() { return texture2D(_ShadowMapTexture, gl_FragCoord.xy / _ScreenParams.xy).x; }
// The ambient and light-probe light that reaches the normal: the spherical
// harmonics of the object's light.
uniform mediump vec4 orvex_SHAr;
uniform mediump vec4 orvex_SHAg;
uniform mediump vec4 orvex_SHAb;
uniform mediump vec4 orvex_SHBr;
uniform mediump vec4 orvex_SHBg;
uniform mediump vec4 orvex_SHBb;
uniform mediump vec4 orvex_SHC;
mediump vec3 ShadeSH9(mediump vec3 normal) {
    mediump vec4 n = vec4(normal, 1.0);
    mediump vec3 x1 = vec3(dot(orvex_SHAr, n), dot(orvex_SHAg, n), dot(orvex_SHAb, n));
    mediump vec4 b = n.xyzz * n.yzzx;
    mediump vec3 x2 = vec3(dot(orvex_SHBr, b), dot(orvex_SHBg, b), dot(orvex_SHBb, b));
    return x1 + x2 + orvex_SHC.rgb * (n.x * n.x - n.y * n.y);
}
void main() {
    highp vec3 n = SurfaceNormal();
    highp float lit = max(0.0, dot(n, _WorldSpaceLightPos0.xyz));
    gl_FragData[0] = vec4(_Color.rgb * (_LightColor0.rgb * lit * ScreenShadow() + ShadeSH9(n)), 1.0);
}
#endif
"
            }
            SubProgram "gles3 " {
                Keywords { "DIRECTIONAL" "SHADOWS_SCREEN" }
                Bind "vertex" Vertex
                Bind "normal" Normal
"!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
out highp vec3 worldPos;
out mediump vec3 xlv_normal;
void main() { xlv_normal = mat3(_Object2World) * _glesNormal; gl_Position = glstate_matrix_mvp * _glesVertex; worldPos = (_Object2World * _glesVertex).xyz; }
#endif
#ifdef FRAGMENT
out mediump vec4 _glesFragData;
in mediump vec3 xlv_normal;
// The mesh's own normal; a mesh without normals stands as a flat
// surface facing -z.
mediump vec3 SurfaceNormal() {
    return dot(xlv_normal, xlv_normal) > 0.25 ? normalize(xlv_normal) : vec3(0.0, 0.0, -1.0);
}
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform highp mat4 _LightMatrix0;
uniform lowp vec4 _Color;
in highp vec3 worldPos;
uniform highp sampler2D _ShadowMapTexture;
uniform highp vec4 _ScreenParams;
// The collected screen texture holds the light's shadow in red.
highp float ScreenShadow() { return texture(_ShadowMapTexture, gl_FragCoord.xy / _ScreenParams.xy).x; }
// The ambient and light-probe light that reaches the normal: the spherical
// harmonics of the object's light.
uniform mediump vec4 orvex_SHAr;
uniform mediump vec4 orvex_SHAg;
uniform mediump vec4 orvex_SHAb;
uniform mediump vec4 orvex_SHBr;
uniform mediump vec4 orvex_SHBg;
uniform mediump vec4 orvex_SHBb;
uniform mediump vec4 orvex_SHC;
mediump vec3 ShadeSH9(mediump vec3 normal) {
    mediump vec4 n = vec4(normal, 1.0);
    mediump vec3 x1 = vec3(dot(orvex_SHAr, n), dot(orvex_SHAg, n), dot(orvex_SHAb, n));
    mediump vec4 b = n.xyzz * n.yzzx;
    mediump vec3 x2 = vec3(dot(orvex_SHBr, b), dot(orvex_SHBg, b), dot(orvex_SHBb, b));
    return x1 + x2 + orvex_SHC.rgb * (n.x * n.x - n.y * n.y);
}
void main() {
    highp vec3 n = SurfaceNormal();
    highp float lit = max(0.0, dot(n, _WorldSpaceLightPos0.xyz));
    _glesFragData = vec4(_Color.rgb * (_LightColor0.rgb * lit * ScreenShadow() + ShadeSH9(n)), 1.0);
}
#endif
"
            }
        }
    }
    Pass {
        Tags { "LightMode"="ForwardAdd" }
        Cull Off ZWrite Off Blend One One
        Program "vp" {
            SubProgram "gles " {
                Keywords { "DIRECTIONAL" }
                Bind "vertex" Vertex
                Bind "normal" Normal
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
varying highp vec3 worldPos;
varying mediump vec3 xlv_normal;
void main() { xlv_normal = mat3(_Object2World) * _glesNormal; gl_Position = glstate_matrix_mvp * _glesVertex; worldPos = (_Object2World * _glesVertex).xyz; }
#endif
#ifdef FRAGMENT
varying mediump vec3 xlv_normal;
// The mesh's own normal; a mesh without normals stands as a flat
// surface facing -z.
mediump vec3 SurfaceNormal() {
    return dot(xlv_normal, xlv_normal) > 0.25 ? normalize(xlv_normal) : vec3(0.0, 0.0, -1.0);
}
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform highp mat4 _LightMatrix0;
uniform lowp vec4 _Color;
varying highp vec3 worldPos;
// The built-in attenuation curve of the squared distance over the squared range.
highp float Falloff(highp float x) {
    highp float f = 1.0 / (25.0 * x + 1.0);
    if (x > 1.0) return 0.0;
    if (x >= 0.64000005) f *= 1.0 - (x - 0.64000005) / 0.35999995;
    return f;
}
void main() {
    highp vec3 n = SurfaceNormal();
    highp float lit = max(0.0, dot(n, _WorldSpaceLightPos0.xyz));
    gl_FragData[0] = vec4(_Color.rgb * _LightColor0.rgb * lit, 1.0);
}
#endif
"
            }
            SubProgram "gles3 " {
                Keywords { "DIRECTIONAL" }
                Bind "vertex" Vertex
                Bind "normal" Normal
"!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
out highp vec3 worldPos;
out mediump vec3 xlv_normal;
void main() { xlv_normal = mat3(_Object2World) * _glesNormal; gl_Position = glstate_matrix_mvp * _glesVertex; worldPos = (_Object2World * _glesVertex).xyz; }
#endif
#ifdef FRAGMENT
out mediump vec4 _glesFragData;
in mediump vec3 xlv_normal;
// The mesh's own normal; a mesh without normals stands as a flat
// surface facing -z.
mediump vec3 SurfaceNormal() {
    return dot(xlv_normal, xlv_normal) > 0.25 ? normalize(xlv_normal) : vec3(0.0, 0.0, -1.0);
}
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform highp mat4 _LightMatrix0;
uniform lowp vec4 _Color;
in highp vec3 worldPos;
// The built-in attenuation curve of the squared distance over the squared range.
highp float Falloff(highp float x) {
    highp float f = 1.0 / (25.0 * x + 1.0);
    if (x > 1.0) return 0.0;
    if (x >= 0.64000005) f *= 1.0 - (x - 0.64000005) / 0.35999995;
    return f;
}
void main() {
    highp vec3 n = SurfaceNormal();
    highp float lit = max(0.0, dot(n, _WorldSpaceLightPos0.xyz));
    _glesFragData = vec4(_Color.rgb * _LightColor0.rgb * lit, 1.0);
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "POINT" }
                Bind "vertex" Vertex
                Bind "normal" Normal
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
varying highp vec3 worldPos;
varying mediump vec3 xlv_normal;
void main() { xlv_normal = mat3(_Object2World) * _glesNormal; gl_Position = glstate_matrix_mvp * _glesVertex; worldPos = (_Object2World * _glesVertex).xyz; }
#endif
#ifdef FRAGMENT
varying mediump vec3 xlv_normal;
// The mesh's own normal; a mesh without normals stands as a flat
// surface facing -z.
mediump vec3 SurfaceNormal() {
    return dot(xlv_normal, xlv_normal) > 0.25 ? normalize(xlv_normal) : vec3(0.0, 0.0, -1.0);
}
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform highp mat4 _LightMatrix0;
uniform lowp vec4 _Color;
varying highp vec3 worldPos;
// The built-in attenuation curve of the squared distance over the squared range.
highp float Falloff(highp float x) {
    highp float f = 1.0 / (25.0 * x + 1.0);
    if (x > 1.0) return 0.0;
    if (x >= 0.64000005) f *= 1.0 - (x - 0.64000005) / 0.35999995;
    return f;
}
void main() {
    highp vec3 n = SurfaceNormal();
    highp vec3 l = (_LightMatrix0 * vec4(worldPos, 1.0)).xyz;
    highp float lit = max(0.0, dot(n, normalize(_WorldSpaceLightPos0.xyz - worldPos)));
    gl_FragData[0] = vec4(_Color.rgb * _LightColor0.rgb * lit * Falloff(dot(l, l)), 1.0);
}
#endif
"
            }
            SubProgram "gles3 " {
                Keywords { "POINT" }
                Bind "vertex" Vertex
                Bind "normal" Normal
"!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
out highp vec3 worldPos;
out mediump vec3 xlv_normal;
void main() { xlv_normal = mat3(_Object2World) * _glesNormal; gl_Position = glstate_matrix_mvp * _glesVertex; worldPos = (_Object2World * _glesVertex).xyz; }
#endif
#ifdef FRAGMENT
out mediump vec4 _glesFragData;
in mediump vec3 xlv_normal;
// The mesh's own normal; a mesh without normals stands as a flat
// surface facing -z.
mediump vec3 SurfaceNormal() {
    return dot(xlv_normal, xlv_normal) > 0.25 ? normalize(xlv_normal) : vec3(0.0, 0.0, -1.0);
}
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform highp mat4 _LightMatrix0;
uniform lowp vec4 _Color;
in highp vec3 worldPos;
// The built-in attenuation curve of the squared distance over the squared range.
highp float Falloff(highp float x) {
    highp float f = 1.0 / (25.0 * x + 1.0);
    if (x > 1.0) return 0.0;
    if (x >= 0.64000005) f *= 1.0 - (x - 0.64000005) / 0.35999995;
    return f;
}
void main() {
    highp vec3 n = SurfaceNormal();
    highp vec3 l = (_LightMatrix0 * vec4(worldPos, 1.0)).xyz;
    highp float lit = max(0.0, dot(n, normalize(_WorldSpaceLightPos0.xyz - worldPos)));
    _glesFragData = vec4(_Color.rgb * _LightColor0.rgb * lit * Falloff(dot(l, l)), 1.0);
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "SPOT" }
                Bind "vertex" Vertex
                Bind "normal" Normal
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
varying highp vec3 worldPos;
varying mediump vec3 xlv_normal;
void main() { xlv_normal = mat3(_Object2World) * _glesNormal; gl_Position = glstate_matrix_mvp * _glesVertex; worldPos = (_Object2World * _glesVertex).xyz; }
#endif
#ifdef FRAGMENT
varying mediump vec3 xlv_normal;
// The mesh's own normal; a mesh without normals stands as a flat
// surface facing -z.
mediump vec3 SurfaceNormal() {
    return dot(xlv_normal, xlv_normal) > 0.25 ? normalize(xlv_normal) : vec3(0.0, 0.0, -1.0);
}
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform highp mat4 _LightMatrix0;
uniform lowp vec4 _Color;
varying highp vec3 worldPos;
// The built-in attenuation curve of the squared distance over the squared range.
highp float Falloff(highp float x) {
    highp float f = 1.0 / (25.0 * x + 1.0);
    if (x > 1.0) return 0.0;
    if (x >= 0.64000005) f *= 1.0 - (x - 0.64000005) / 0.35999995;
    return f;
}
void main() {
    highp vec3 n = SurfaceNormal();
    highp vec4 l = _LightMatrix0 * vec4(worldPos, 1.0);
    // Inside the cone's square cookie: the projected coordinates within 0..1.
    highp vec2 uv = l.xy / l.w + 0.5;
    highp float inside = (l.z > 0.0 && uv.x >= 0.0 && uv.x <= 1.0 && uv.y >= 0.0 && uv.y <= 1.0) ? 1.0 : 0.0;
    highp float lit = max(0.0, dot(n, normalize(_WorldSpaceLightPos0.xyz - worldPos)));
    gl_FragData[0] = vec4(_Color.rgb * _LightColor0.rgb * lit * inside * Falloff(dot(l.xyz, l.xyz)), 1.0);
}
#endif
"
            }
            SubProgram "gles3 " {
                Keywords { "SPOT" }
                Bind "vertex" Vertex
                Bind "normal" Normal
"!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
out highp vec3 worldPos;
out mediump vec3 xlv_normal;
void main() { xlv_normal = mat3(_Object2World) * _glesNormal; gl_Position = glstate_matrix_mvp * _glesVertex; worldPos = (_Object2World * _glesVertex).xyz; }
#endif
#ifdef FRAGMENT
out mediump vec4 _glesFragData;
in mediump vec3 xlv_normal;
// The mesh's own normal; a mesh without normals stands as a flat
// surface facing -z.
mediump vec3 SurfaceNormal() {
    return dot(xlv_normal, xlv_normal) > 0.25 ? normalize(xlv_normal) : vec3(0.0, 0.0, -1.0);
}
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform highp mat4 _LightMatrix0;
uniform lowp vec4 _Color;
in highp vec3 worldPos;
// The built-in attenuation curve of the squared distance over the squared range.
highp float Falloff(highp float x) {
    highp float f = 1.0 / (25.0 * x + 1.0);
    if (x > 1.0) return 0.0;
    if (x >= 0.64000005) f *= 1.0 - (x - 0.64000005) / 0.35999995;
    return f;
}
void main() {
    highp vec3 n = SurfaceNormal();
    highp vec4 l = _LightMatrix0 * vec4(worldPos, 1.0);
    // Inside the cone's square cookie: the projected coordinates within 0..1.
    highp vec2 uv = l.xy / l.w + 0.5;
    highp float inside = (l.z > 0.0 && uv.x >= 0.0 && uv.x <= 1.0 && uv.y >= 0.0 && uv.y <= 1.0) ? 1.0 : 0.0;
    highp float lit = max(0.0, dot(n, normalize(_WorldSpaceLightPos0.xyz - worldPos)));
    _glesFragData = vec4(_Color.rgb * _LightColor0.rgb * lit * inside * Falloff(dot(l.xyz, l.xyz)), 1.0);
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "DIRECTIONAL" "SHADOWS_DEPTH" }
                Bind "vertex" Vertex
                Bind "normal" Normal
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
varying highp vec3 worldPos;
varying mediump vec3 xlv_normal;
void main() { xlv_normal = mat3(_Object2World) * _glesNormal; gl_Position = glstate_matrix_mvp * _glesVertex; worldPos = (_Object2World * _glesVertex).xyz; }
#endif
#ifdef FRAGMENT
varying mediump vec3 xlv_normal;
// The mesh's own normal; a mesh without normals stands as a flat
// surface facing -z.
mediump vec3 SurfaceNormal() {
    return dot(xlv_normal, xlv_normal) > 0.25 ? normalize(xlv_normal) : vec3(0.0, 0.0, -1.0);
}
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform highp mat4 _LightMatrix0;
uniform lowp vec4 _Color;
varying highp vec3 worldPos;
uniform highp sampler2D _ShadowMapTexture;
uniform highp mat4 _World2Shadow;
// 1 where the depth map holds a caster nearer to the light.
highp float Occluded(highp vec3 world) {
    highp vec4 p = _World2Shadow * vec4(world, 1.0);
    highp vec3 c = p.xyz / p.w;
    return min(c.z, 1.0) - 0.005 > texture2D(_ShadowMapTexture, c.xy).x ? 1.0 : 0.0;
}
uniform highp vec4 _LightShadowData;
uniform highp vec4 orvex_ShadowFadeCenterAndType;
uniform highp mat4 orvex_MatrixV;
highp float Darken(highp float occluded, highp vec3 world) {
    highp float viewZ = -(orvex_MatrixV * vec4(world, 1.0)).z;
    highp float dist = mix(viewZ, length(world - orvex_ShadowFadeCenterAndType.xyz), orvex_ShadowFadeCenterAndType.w);
    highp float fade = clamp(dist * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    return mix(1.0, max(_LightShadowData.x, fade), occluded);
}
void main() {
    highp vec3 n = SurfaceNormal();
    highp float lit = max(0.0, dot(n, _WorldSpaceLightPos0.xyz));
    gl_FragData[0] = vec4(_Color.rgb * _LightColor0.rgb * lit * Darken(Occluded(worldPos), worldPos), 1.0);
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "DIRECTIONAL" "SHADOWS_DEPTH" "SHADOWS_SOFT" }
                Bind "vertex" Vertex
                Bind "normal" Normal
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
varying highp vec3 worldPos;
varying mediump vec3 xlv_normal;
void main() { xlv_normal = mat3(_Object2World) * _glesNormal; gl_Position = glstate_matrix_mvp * _glesVertex; worldPos = (_Object2World * _glesVertex).xyz; }
#endif
#ifdef FRAGMENT
#extension GL_OES_standard_derivatives : enable
varying mediump vec3 xlv_normal;
// The mesh's own normal; a mesh without normals stands as a flat
// surface facing -z.
mediump vec3 SurfaceNormal() {
    return dot(xlv_normal, xlv_normal) > 0.25 ? normalize(xlv_normal) : vec3(0.0, 0.0, -1.0);
}
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform highp mat4 _LightMatrix0;
uniform lowp vec4 _Color;
varying highp vec3 worldPos;
uniform highp sampler2D _ShadowMapTexture;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _ShadowOffsets0;
uniform highp vec4 _ShadowOffsets1;
uniform highp vec4 _ShadowOffsets2;
uniform highp vec4 _ShadowOffsets3;
// How far the receiver's depth moves over one map texel, from its
// screen-space derivatives: the offset taps reach that far from the point,
// and a surface sloped to the light must not shadow itself there.
highp float SlopeBias(highp vec3 c) {
    highp vec3 dx = dFdx(c);
    highp vec3 dy = dFdy(c);
    highp float det = dx.x * dy.y - dx.y * dy.x;
    highp vec2 slope = abs(det) > 1e-20 ? vec2(dy.y * dx.z - dx.y * dy.z, dx.x * dy.z - dy.x * dx.z) / det : vec2(0.0);
    return min(dot(abs(slope), 2.0 * _ShadowOffsets3.xy), 0.05);
}
// The share of four taps, half a texel around the point, whose caster is
// nearer to the light: the edge steps through quarters.
highp float Occluded(highp vec3 world) {
    highp vec4 p = _World2Shadow * vec4(world, 1.0);
    highp vec3 c = p.xyz / p.w;
    highp vec4 stored = vec4(texture2D(_ShadowMapTexture, c.xy + _ShadowOffsets0.xy).x,
                             texture2D(_ShadowMapTexture, c.xy + _ShadowOffsets1.xy).x,
                             texture2D(_ShadowMapTexture, c.xy + _ShadowOffsets2.xy).x,
                             texture2D(_ShadowMapTexture, c.xy + _ShadowOffsets3.xy).x);
    return dot(vec4(greaterThan(vec4(min(c.z, 1.0) - 0.005 - SlopeBias(c)), stored)), vec4(0.25));
}
uniform highp vec4 _LightShadowData;
uniform highp vec4 orvex_ShadowFadeCenterAndType;
uniform highp mat4 orvex_MatrixV;
highp float Darken(highp float occluded, highp vec3 world) {
    highp float viewZ = -(orvex_MatrixV * vec4(world, 1.0)).z;
    highp float dist = mix(viewZ, length(world - orvex_ShadowFadeCenterAndType.xyz), orvex_ShadowFadeCenterAndType.w);
    highp float fade = clamp(dist * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    return mix(1.0, max(_LightShadowData.x, fade), occluded);
}
void main() {
    highp vec3 n = SurfaceNormal();
    highp float lit = max(0.0, dot(n, _WorldSpaceLightPos0.xyz));
    gl_FragData[0] = vec4(_Color.rgb * _LightColor0.rgb * lit * Darken(Occluded(worldPos), worldPos), 1.0);
}
#endif
"
            }
            SubProgram "gles3 " {
                Keywords { "DIRECTIONAL" "SHADOWS_DEPTH" }
                Bind "vertex" Vertex
                Bind "normal" Normal
"!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
out highp vec3 worldPos;
out mediump vec3 xlv_normal;
void main() { xlv_normal = mat3(_Object2World) * _glesNormal; gl_Position = glstate_matrix_mvp * _glesVertex; worldPos = (_Object2World * _glesVertex).xyz; }
#endif
#ifdef FRAGMENT
out mediump vec4 _glesFragData;
in mediump vec3 xlv_normal;
// The mesh's own normal; a mesh without normals stands as a flat
// surface facing -z.
mediump vec3 SurfaceNormal() {
    return dot(xlv_normal, xlv_normal) > 0.25 ? normalize(xlv_normal) : vec3(0.0, 0.0, -1.0);
}
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform highp mat4 _LightMatrix0;
uniform lowp vec4 _Color;
in highp vec3 worldPos;
// On ES 3.0 the depth map compares in the sampler: 1 where the point is no
// farther from the light than the caster stored there.
uniform highp sampler2DShadow _ShadowMapTexture;
uniform highp mat4 _World2Shadow;
// How far the receiver's depth moves over the given number of map texels,
// from its screen-space derivatives: a filtered or offset compare reaches
// that far from the point, and a surface sloped to the light must not shadow
// itself there.
highp float SlopeBias(highp vec3 c, highp float texels) {
    highp vec3 dx = dFdx(c);
    highp vec3 dy = dFdy(c);
    highp float det = dx.x * dy.y - dx.y * dy.x;
    highp vec2 slope = abs(det) > 1e-20 ? vec2(dy.y * dx.z - dx.y * dy.z, dx.x * dy.z - dy.x * dx.z) / det : vec2(0.0);
    return min(dot(abs(slope), texels / vec2(textureSize(_ShadowMapTexture, 0))), 0.05);
}
// 1 where the depth map holds a caster nearer to the light.
highp float Occluded(highp vec3 world) {
    highp vec4 p = _World2Shadow * vec4(world, 1.0);
    highp vec3 c = p.xyz / p.w;
    return 1.0 - texture(_ShadowMapTexture, vec3(c.xy, min(c.z, 1.0) - 0.005 - SlopeBias(c, 1.0)));
}
uniform highp vec4 _LightShadowData;
uniform highp vec4 orvex_ShadowFadeCenterAndType;
uniform highp mat4 orvex_MatrixV;
highp float Darken(highp float occluded, highp vec3 world) {
    highp float viewZ = -(orvex_MatrixV * vec4(world, 1.0)).z;
    highp float dist = mix(viewZ, length(world - orvex_ShadowFadeCenterAndType.xyz), orvex_ShadowFadeCenterAndType.w);
    highp float fade = clamp(dist * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    return mix(1.0, max(_LightShadowData.x, fade), occluded);
}
void main() {
    highp vec3 n = SurfaceNormal();
    highp float lit = max(0.0, dot(n, _WorldSpaceLightPos0.xyz));
    _glesFragData = vec4(_Color.rgb * _LightColor0.rgb * lit * Darken(Occluded(worldPos), worldPos), 1.0);
}
#endif
"
            }
            SubProgram "gles3 " {
                Keywords { "DIRECTIONAL" "SHADOWS_DEPTH" "SHADOWS_SOFT" }
                Bind "vertex" Vertex
                Bind "normal" Normal
"!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
out highp vec3 worldPos;
out mediump vec3 xlv_normal;
void main() { xlv_normal = mat3(_Object2World) * _glesNormal; gl_Position = glstate_matrix_mvp * _glesVertex; worldPos = (_Object2World * _glesVertex).xyz; }
#endif
#ifdef FRAGMENT
out mediump vec4 _glesFragData;
in mediump vec3 xlv_normal;
// The mesh's own normal; a mesh without normals stands as a flat
// surface facing -z.
mediump vec3 SurfaceNormal() {
    return dot(xlv_normal, xlv_normal) > 0.25 ? normalize(xlv_normal) : vec3(0.0, 0.0, -1.0);
}
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform highp mat4 _LightMatrix0;
uniform lowp vec4 _Color;
in highp vec3 worldPos;
// On ES 3.0 the depth map compares in the sampler: 1 where the point is no
// farther from the light than the caster stored there.
uniform highp sampler2DShadow _ShadowMapTexture;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _ShadowOffsets0;
uniform highp vec4 _ShadowOffsets1;
uniform highp vec4 _ShadowOffsets2;
uniform highp vec4 _ShadowOffsets3;
// How far the receiver's depth moves over the given number of map texels,
// from its screen-space derivatives: a filtered or offset compare reaches
// that far from the point, and a surface sloped to the light must not shadow
// itself there.
highp float SlopeBias(highp vec3 c, highp float texels) {
    highp vec3 dx = dFdx(c);
    highp vec3 dy = dFdy(c);
    highp float det = dx.x * dy.y - dx.y * dy.x;
    highp vec2 slope = abs(det) > 1e-20 ? vec2(dy.y * dx.z - dx.y * dy.z, dx.x * dy.z - dy.x * dx.z) / det : vec2(0.0);
    return min(dot(abs(slope), texels / vec2(textureSize(_ShadowMapTexture, 0))), 0.05);
}
// The share of four compares, half a texel around the point, whose caster is
// nearer to the light.
highp float Occluded(highp vec3 world) {
    highp vec4 p = _World2Shadow * vec4(world, 1.0);
    highp vec3 c = p.xyz / p.w;
    highp float z = min(c.z, 1.0) - 0.005 - SlopeBias(c, 1.5);
    return 1.0 - 0.25 * (texture(_ShadowMapTexture, vec3(c.xy + _ShadowOffsets0.xy, z)) +
                         texture(_ShadowMapTexture, vec3(c.xy + _ShadowOffsets1.xy, z)) +
                         texture(_ShadowMapTexture, vec3(c.xy + _ShadowOffsets2.xy, z)) +
                         texture(_ShadowMapTexture, vec3(c.xy + _ShadowOffsets3.xy, z)));
}
uniform highp vec4 _LightShadowData;
uniform highp vec4 orvex_ShadowFadeCenterAndType;
uniform highp mat4 orvex_MatrixV;
highp float Darken(highp float occluded, highp vec3 world) {
    highp float viewZ = -(orvex_MatrixV * vec4(world, 1.0)).z;
    highp float dist = mix(viewZ, length(world - orvex_ShadowFadeCenterAndType.xyz), orvex_ShadowFadeCenterAndType.w);
    highp float fade = clamp(dist * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    return mix(1.0, max(_LightShadowData.x, fade), occluded);
}
void main() {
    highp vec3 n = SurfaceNormal();
    highp float lit = max(0.0, dot(n, _WorldSpaceLightPos0.xyz));
    _glesFragData = vec4(_Color.rgb * _LightColor0.rgb * lit * Darken(Occluded(worldPos), worldPos), 1.0);
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "DIRECTIONAL" "SHADOWS_SCREEN" }
                Bind "vertex" Vertex
                Bind "normal" Normal
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
varying highp vec3 worldPos;
varying mediump vec3 xlv_normal;
void main() { xlv_normal = mat3(_Object2World) * _glesNormal; gl_Position = glstate_matrix_mvp * _glesVertex; worldPos = (_Object2World * _glesVertex).xyz; }
#endif
#ifdef FRAGMENT
varying mediump vec3 xlv_normal;
// The mesh's own normal; a mesh without normals stands as a flat
// surface facing -z.
mediump vec3 SurfaceNormal() {
    return dot(xlv_normal, xlv_normal) > 0.25 ? normalize(xlv_normal) : vec3(0.0, 0.0, -1.0);
}
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform highp mat4 _LightMatrix0;
uniform lowp vec4 _Color;
varying highp vec3 worldPos;
uniform highp sampler2D _ShadowMapTexture;
uniform highp vec4 _ScreenParams;
// The collected screen texture holds the light's shadow in red.
highp float ScreenShadow() { return texture2D(_ShadowMapTexture, gl_FragCoord.xy / _ScreenParams.xy).x; }
void main() {
    highp vec3 n = SurfaceNormal();
    highp float lit = max(0.0, dot(n, _WorldSpaceLightPos0.xyz));
    gl_FragData[0] = vec4(_Color.rgb * _LightColor0.rgb * lit * ScreenShadow(), 1.0);
}
#endif
"
            }
            SubProgram "gles3 " {
                Keywords { "DIRECTIONAL" "SHADOWS_SCREEN" }
                Bind "vertex" Vertex
                Bind "normal" Normal
"!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
out highp vec3 worldPos;
out mediump vec3 xlv_normal;
void main() { xlv_normal = mat3(_Object2World) * _glesNormal; gl_Position = glstate_matrix_mvp * _glesVertex; worldPos = (_Object2World * _glesVertex).xyz; }
#endif
#ifdef FRAGMENT
out mediump vec4 _glesFragData;
in mediump vec3 xlv_normal;
// The mesh's own normal; a mesh without normals stands as a flat
// surface facing -z.
mediump vec3 SurfaceNormal() {
    return dot(xlv_normal, xlv_normal) > 0.25 ? normalize(xlv_normal) : vec3(0.0, 0.0, -1.0);
}
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform highp mat4 _LightMatrix0;
uniform lowp vec4 _Color;
in highp vec3 worldPos;
uniform highp sampler2D _ShadowMapTexture;
uniform highp vec4 _ScreenParams;
// The collected screen texture holds the light's shadow in red.
highp float ScreenShadow() { return texture(_ShadowMapTexture, gl_FragCoord.xy / _ScreenParams.xy).x; }
void main() {
    highp vec3 n = SurfaceNormal();
    highp float lit = max(0.0, dot(n, _WorldSpaceLightPos0.xyz));
    _glesFragData = vec4(_Color.rgb * _LightColor0.rgb * lit * ScreenShadow(), 1.0);
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "SPOT" "SHADOWS_DEPTH" }
                Bind "vertex" Vertex
                Bind "normal" Normal
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
varying highp vec3 worldPos;
varying mediump vec3 xlv_normal;
void main() { xlv_normal = mat3(_Object2World) * _glesNormal; gl_Position = glstate_matrix_mvp * _glesVertex; worldPos = (_Object2World * _glesVertex).xyz; }
#endif
#ifdef FRAGMENT
varying mediump vec3 xlv_normal;
// The mesh's own normal; a mesh without normals stands as a flat
// surface facing -z.
mediump vec3 SurfaceNormal() {
    return dot(xlv_normal, xlv_normal) > 0.25 ? normalize(xlv_normal) : vec3(0.0, 0.0, -1.0);
}
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform highp mat4 _LightMatrix0;
uniform lowp vec4 _Color;
varying highp vec3 worldPos;
// The built-in attenuation curve of the squared distance over the squared range.
highp float Falloff(highp float x) {
    highp float f = 1.0 / (25.0 * x + 1.0);
    if (x > 1.0) return 0.0;
    if (x >= 0.64000005) f *= 1.0 - (x - 0.64000005) / 0.35999995;
    return f;
}
uniform highp sampler2D _ShadowMapTexture;
uniform highp mat4 _World2Shadow;
// 1 where the depth map holds a caster nearer to the light.
highp float Occluded(highp vec3 world) {
    highp vec4 p = _World2Shadow * vec4(world, 1.0);
    highp vec3 c = p.xyz / p.w;
    return min(c.z, 1.0) - 0.005 > texture2D(_ShadowMapTexture, c.xy).x ? 1.0 : 0.0;
}
uniform highp vec4 _LightShadowData;
uniform highp vec4 orvex_ShadowFadeCenterAndType;
uniform highp mat4 orvex_MatrixV;
highp float Darken(highp float occluded, highp vec3 world) {
    highp float viewZ = -(orvex_MatrixV * vec4(world, 1.0)).z;
    highp float dist = mix(viewZ, length(world - orvex_ShadowFadeCenterAndType.xyz), orvex_ShadowFadeCenterAndType.w);
    highp float fade = clamp(dist * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    return mix(1.0, max(_LightShadowData.x, fade), occluded);
}
void main() {
    highp vec3 n = SurfaceNormal();
    highp vec4 l = _LightMatrix0 * vec4(worldPos, 1.0);
    // Inside the cone's square cookie: the projected coordinates within 0..1.
    highp vec2 uv = l.xy / l.w + 0.5;
    highp float inside = (l.z > 0.0 && uv.x >= 0.0 && uv.x <= 1.0 && uv.y >= 0.0 && uv.y <= 1.0) ? 1.0 : 0.0;
    highp float lit = max(0.0, dot(n, normalize(_WorldSpaceLightPos0.xyz - worldPos)));
    highp float shadow = Darken(Occluded(worldPos), worldPos);
    gl_FragData[0] = vec4(_Color.rgb * _LightColor0.rgb * lit * inside * Falloff(dot(l.xyz, l.xyz)) * shadow, 1.0);
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "SPOT" "SHADOWS_DEPTH" "SHADOWS_SOFT" }
                Bind "vertex" Vertex
                Bind "normal" Normal
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
varying highp vec3 worldPos;
varying mediump vec3 xlv_normal;
void main() { xlv_normal = mat3(_Object2World) * _glesNormal; gl_Position = glstate_matrix_mvp * _glesVertex; worldPos = (_Object2World * _glesVertex).xyz; }
#endif
#ifdef FRAGMENT
#extension GL_OES_standard_derivatives : enable
varying mediump vec3 xlv_normal;
// The mesh's own normal; a mesh without normals stands as a flat
// surface facing -z.
mediump vec3 SurfaceNormal() {
    return dot(xlv_normal, xlv_normal) > 0.25 ? normalize(xlv_normal) : vec3(0.0, 0.0, -1.0);
}
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform highp mat4 _LightMatrix0;
uniform lowp vec4 _Color;
varying highp vec3 worldPos;
// The built-in attenuation curve of the squared distance over the squared range.
highp float Falloff(highp float x) {
    highp float f = 1.0 / (25.0 * x + 1.0);
    if (x > 1.0) return 0.0;
    if (x >= 0.64000005) f *= 1.0 - (x - 0.64000005) / 0.35999995;
    return f;
}
uniform highp sampler2D _ShadowMapTexture;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _ShadowOffsets0;
uniform highp vec4 _ShadowOffsets1;
uniform highp vec4 _ShadowOffsets2;
uniform highp vec4 _ShadowOffsets3;
// How far the receiver's depth moves over one map texel, from its
// screen-space derivatives: the offset taps reach that far from the point,
// and a surface sloped to the light must not shadow itself there.
highp float SlopeBias(highp vec3 c) {
    highp vec3 dx = dFdx(c);
    highp vec3 dy = dFdy(c);
    highp float det = dx.x * dy.y - dx.y * dy.x;
    highp vec2 slope = abs(det) > 1e-20 ? vec2(dy.y * dx.z - dx.y * dy.z, dx.x * dy.z - dy.x * dx.z) / det : vec2(0.0);
    return min(dot(abs(slope), 2.0 * _ShadowOffsets3.xy), 0.05);
}
// The share of four taps, half a texel around the point, whose caster is
// nearer to the light: the edge steps through quarters.
highp float Occluded(highp vec3 world) {
    highp vec4 p = _World2Shadow * vec4(world, 1.0);
    highp vec3 c = p.xyz / p.w;
    highp vec4 stored = vec4(texture2D(_ShadowMapTexture, c.xy + _ShadowOffsets0.xy).x,
                             texture2D(_ShadowMapTexture, c.xy + _ShadowOffsets1.xy).x,
                             texture2D(_ShadowMapTexture, c.xy + _ShadowOffsets2.xy).x,
                             texture2D(_ShadowMapTexture, c.xy + _ShadowOffsets3.xy).x);
    return dot(vec4(greaterThan(vec4(min(c.z, 1.0) - 0.005 - SlopeBias(c)), stored)), vec4(0.25));
}
uniform highp vec4 _LightShadowData;
uniform highp vec4 orvex_ShadowFadeCenterAndType;
uniform highp mat4 orvex_MatrixV;
highp float Darken(highp float occluded, highp vec3 world) {
    highp float viewZ = -(orvex_MatrixV * vec4(world, 1.0)).z;
    highp float dist = mix(viewZ, length(world - orvex_ShadowFadeCenterAndType.xyz), orvex_ShadowFadeCenterAndType.w);
    highp float fade = clamp(dist * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    return mix(1.0, max(_LightShadowData.x, fade), occluded);
}
void main() {
    highp vec3 n = SurfaceNormal();
    highp vec4 l = _LightMatrix0 * vec4(worldPos, 1.0);
    // Inside the cone's square cookie: the projected coordinates within 0..1.
    highp vec2 uv = l.xy / l.w + 0.5;
    highp float inside = (l.z > 0.0 && uv.x >= 0.0 && uv.x <= 1.0 && uv.y >= 0.0 && uv.y <= 1.0) ? 1.0 : 0.0;
    highp float lit = max(0.0, dot(n, normalize(_WorldSpaceLightPos0.xyz - worldPos)));
    highp float shadow = Darken(Occluded(worldPos), worldPos);
    gl_FragData[0] = vec4(_Color.rgb * _LightColor0.rgb * lit * inside * Falloff(dot(l.xyz, l.xyz)) * shadow, 1.0);
}
#endif
"
            }
            SubProgram "gles3 " {
                Keywords { "SPOT" "SHADOWS_DEPTH" }
                Bind "vertex" Vertex
                Bind "normal" Normal
"!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
out highp vec3 worldPos;
out mediump vec3 xlv_normal;
void main() { xlv_normal = mat3(_Object2World) * _glesNormal; gl_Position = glstate_matrix_mvp * _glesVertex; worldPos = (_Object2World * _glesVertex).xyz; }
#endif
#ifdef FRAGMENT
out mediump vec4 _glesFragData;
in mediump vec3 xlv_normal;
// The mesh's own normal; a mesh without normals stands as a flat
// surface facing -z.
mediump vec3 SurfaceNormal() {
    return dot(xlv_normal, xlv_normal) > 0.25 ? normalize(xlv_normal) : vec3(0.0, 0.0, -1.0);
}
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform highp mat4 _LightMatrix0;
uniform lowp vec4 _Color;
in highp vec3 worldPos;
// The built-in attenuation curve of the squared distance over the squared range.
highp float Falloff(highp float x) {
    highp float f = 1.0 / (25.0 * x + 1.0);
    if (x > 1.0) return 0.0;
    if (x >= 0.64000005) f *= 1.0 - (x - 0.64000005) / 0.35999995;
    return f;
}
// On ES 3.0 the depth map compares in the sampler: 1 where the point is no
// farther from the light than the caster stored there.
uniform highp sampler2DShadow _ShadowMapTexture;
uniform highp mat4 _World2Shadow;
// How far the receiver's depth moves over the given number of map texels,
// from its screen-space derivatives: a filtered or offset compare reaches
// that far from the point, and a surface sloped to the light must not shadow
// itself there.
highp float SlopeBias(highp vec3 c, highp float texels) {
    highp vec3 dx = dFdx(c);
    highp vec3 dy = dFdy(c);
    highp float det = dx.x * dy.y - dx.y * dy.x;
    highp vec2 slope = abs(det) > 1e-20 ? vec2(dy.y * dx.z - dx.y * dy.z, dx.x * dy.z - dy.x * dx.z) / det : vec2(0.0);
    return min(dot(abs(slope), texels / vec2(textureSize(_ShadowMapTexture, 0))), 0.05);
}
// 1 where the depth map holds a caster nearer to the light.
highp float Occluded(highp vec3 world) {
    highp vec4 p = _World2Shadow * vec4(world, 1.0);
    highp vec3 c = p.xyz / p.w;
    return 1.0 - texture(_ShadowMapTexture, vec3(c.xy, min(c.z, 1.0) - 0.005 - SlopeBias(c, 1.0)));
}
uniform highp vec4 _LightShadowData;
uniform highp vec4 orvex_ShadowFadeCenterAndType;
uniform highp mat4 orvex_MatrixV;
highp float Darken(highp float occluded, highp vec3 world) {
    highp float viewZ = -(orvex_MatrixV * vec4(world, 1.0)).z;
    highp float dist = mix(viewZ, length(world - orvex_ShadowFadeCenterAndType.xyz), orvex_ShadowFadeCenterAndType.w);
    highp float fade = clamp(dist * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    return mix(1.0, max(_LightShadowData.x, fade), occluded);
}
void main() {
    highp vec3 n = SurfaceNormal();
    highp vec4 l = _LightMatrix0 * vec4(worldPos, 1.0);
    // Inside the cone's square cookie: the projected coordinates within 0..1.
    highp vec2 uv = l.xy / l.w + 0.5;
    highp float inside = (l.z > 0.0 && uv.x >= 0.0 && uv.x <= 1.0 && uv.y >= 0.0 && uv.y <= 1.0) ? 1.0 : 0.0;
    highp float lit = max(0.0, dot(n, normalize(_WorldSpaceLightPos0.xyz - worldPos)));
    highp float shadow = Darken(Occluded(worldPos), worldPos);
    _glesFragData = vec4(_Color.rgb * _LightColor0.rgb * lit * inside * Falloff(dot(l.xyz, l.xyz)) * shadow, 1.0);
}
#endif
"
            }
            SubProgram "gles3 " {
                Keywords { "SPOT" "SHADOWS_DEPTH" "SHADOWS_SOFT" }
                Bind "vertex" Vertex
                Bind "normal" Normal
"!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
out highp vec3 worldPos;
out mediump vec3 xlv_normal;
void main() { xlv_normal = mat3(_Object2World) * _glesNormal; gl_Position = glstate_matrix_mvp * _glesVertex; worldPos = (_Object2World * _glesVertex).xyz; }
#endif
#ifdef FRAGMENT
out mediump vec4 _glesFragData;
in mediump vec3 xlv_normal;
// The mesh's own normal; a mesh without normals stands as a flat
// surface facing -z.
mediump vec3 SurfaceNormal() {
    return dot(xlv_normal, xlv_normal) > 0.25 ? normalize(xlv_normal) : vec3(0.0, 0.0, -1.0);
}
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform highp mat4 _LightMatrix0;
uniform lowp vec4 _Color;
in highp vec3 worldPos;
// The built-in attenuation curve of the squared distance over the squared range.
highp float Falloff(highp float x) {
    highp float f = 1.0 / (25.0 * x + 1.0);
    if (x > 1.0) return 0.0;
    if (x >= 0.64000005) f *= 1.0 - (x - 0.64000005) / 0.35999995;
    return f;
}
// On ES 3.0 the depth map compares in the sampler: 1 where the point is no
// farther from the light than the caster stored there.
uniform highp sampler2DShadow _ShadowMapTexture;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _ShadowOffsets0;
uniform highp vec4 _ShadowOffsets1;
uniform highp vec4 _ShadowOffsets2;
uniform highp vec4 _ShadowOffsets3;
// How far the receiver's depth moves over the given number of map texels,
// from its screen-space derivatives: a filtered or offset compare reaches
// that far from the point, and a surface sloped to the light must not shadow
// itself there.
highp float SlopeBias(highp vec3 c, highp float texels) {
    highp vec3 dx = dFdx(c);
    highp vec3 dy = dFdy(c);
    highp float det = dx.x * dy.y - dx.y * dy.x;
    highp vec2 slope = abs(det) > 1e-20 ? vec2(dy.y * dx.z - dx.y * dy.z, dx.x * dy.z - dy.x * dx.z) / det : vec2(0.0);
    return min(dot(abs(slope), texels / vec2(textureSize(_ShadowMapTexture, 0))), 0.05);
}
// The share of four compares, half a texel around the point, whose caster is
// nearer to the light.
highp float Occluded(highp vec3 world) {
    highp vec4 p = _World2Shadow * vec4(world, 1.0);
    highp vec3 c = p.xyz / p.w;
    highp float z = min(c.z, 1.0) - 0.005 - SlopeBias(c, 1.5);
    return 1.0 - 0.25 * (texture(_ShadowMapTexture, vec3(c.xy + _ShadowOffsets0.xy, z)) +
                         texture(_ShadowMapTexture, vec3(c.xy + _ShadowOffsets1.xy, z)) +
                         texture(_ShadowMapTexture, vec3(c.xy + _ShadowOffsets2.xy, z)) +
                         texture(_ShadowMapTexture, vec3(c.xy + _ShadowOffsets3.xy, z)));
}
uniform highp vec4 _LightShadowData;
uniform highp vec4 orvex_ShadowFadeCenterAndType;
uniform highp mat4 orvex_MatrixV;
highp float Darken(highp float occluded, highp vec3 world) {
    highp float viewZ = -(orvex_MatrixV * vec4(world, 1.0)).z;
    highp float dist = mix(viewZ, length(world - orvex_ShadowFadeCenterAndType.xyz), orvex_ShadowFadeCenterAndType.w);
    highp float fade = clamp(dist * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    return mix(1.0, max(_LightShadowData.x, fade), occluded);
}
void main() {
    highp vec3 n = SurfaceNormal();
    highp vec4 l = _LightMatrix0 * vec4(worldPos, 1.0);
    // Inside the cone's square cookie: the projected coordinates within 0..1.
    highp vec2 uv = l.xy / l.w + 0.5;
    highp float inside = (l.z > 0.0 && uv.x >= 0.0 && uv.x <= 1.0 && uv.y >= 0.0 && uv.y <= 1.0) ? 1.0 : 0.0;
    highp float lit = max(0.0, dot(n, normalize(_WorldSpaceLightPos0.xyz - worldPos)));
    highp float shadow = Darken(Occluded(worldPos), worldPos);
    _glesFragData = vec4(_Color.rgb * _LightColor0.rgb * lit * inside * Falloff(dot(l.xyz, l.xyz)) * shadow, 1.0);
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "POINT" "SHADOWS_CUBE" }
                Bind "vertex" Vertex
                Bind "normal" Normal
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
varying highp vec3 worldPos;
varying mediump vec3 xlv_normal;
void main() { xlv_normal = mat3(_Object2World) * _glesNormal; gl_Position = glstate_matrix_mvp * _glesVertex; worldPos = (_Object2World * _glesVertex).xyz; }
#endif
#ifdef FRAGMENT
varying mediump vec3 xlv_normal;
// The mesh's own normal; a mesh without normals stands as a flat
// surface facing -z.
mediump vec3 SurfaceNormal() {
    return dot(xlv_normal, xlv_normal) > 0.25 ? normalize(xlv_normal) : vec3(0.0, 0.0, -1.0);
}
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform highp mat4 _LightMatrix0;
uniform lowp vec4 _Color;
varying highp vec3 worldPos;
// The built-in attenuation curve of the squared distance over the squared range.
highp float Falloff(highp float x) {
    highp float f = 1.0 / (25.0 * x + 1.0);
    if (x > 1.0) return 0.0;
    if (x >= 0.64000005) f *= 1.0 - (x - 0.64000005) / 0.35999995;
    return f;
}
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
// 1 where the cube map, looked up in the direction from the light, holds a
// caster nearer than this point (distances over the range, packed in bytes).
highp float Occluded(highp vec3 world) {
    highp vec3 v = world - _LightPositionRange.xyz;
    highp float stored = dot(textureCube(_ShadowMapTexture, v), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
    return length(v) * _LightPositionRange.w - 0.01 > stored ? 1.0 : 0.0;
}
uniform highp vec4 _LightShadowData;
uniform highp vec4 orvex_ShadowFadeCenterAndType;
uniform highp mat4 orvex_MatrixV;
highp float Darken(highp float occluded, highp vec3 world) {
    highp float viewZ = -(orvex_MatrixV * vec4(world, 1.0)).z;
    highp float dist = mix(viewZ, length(world - orvex_ShadowFadeCenterAndType.xyz), orvex_ShadowFadeCenterAndType.w);
    highp float fade = clamp(dist * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    return mix(1.0, max(_LightShadowData.x, fade), occluded);
}
void main() {
    highp vec3 n = SurfaceNormal();
    highp vec3 l = (_LightMatrix0 * vec4(worldPos, 1.0)).xyz;
    highp float lit = max(0.0, dot(n, normalize(_WorldSpaceLightPos0.xyz - worldPos)));
    highp float shadow = Darken(Occluded(worldPos), worldPos);
    gl_FragData[0] = vec4(_Color.rgb * _LightColor0.rgb * lit * Falloff(dot(l, l)) * shadow, 1.0);
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "POINT" "SHADOWS_CUBE" "SHADOWS_SOFT" }
                Bind "vertex" Vertex
                Bind "normal" Normal
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
varying highp vec3 worldPos;
varying mediump vec3 xlv_normal;
void main() { xlv_normal = mat3(_Object2World) * _glesNormal; gl_Position = glstate_matrix_mvp * _glesVertex; worldPos = (_Object2World * _glesVertex).xyz; }
#endif
#ifdef FRAGMENT
varying mediump vec3 xlv_normal;
// The mesh's own normal; a mesh without normals stands as a flat
// surface facing -z.
mediump vec3 SurfaceNormal() {
    return dot(xlv_normal, xlv_normal) > 0.25 ? normalize(xlv_normal) : vec3(0.0, 0.0, -1.0);
}
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform highp mat4 _LightMatrix0;
uniform lowp vec4 _Color;
varying highp vec3 worldPos;
// The built-in attenuation curve of the squared distance over the squared range.
highp float Falloff(highp float x) {
    highp float f = 1.0 / (25.0 * x + 1.0);
    if (x > 1.0) return 0.0;
    if (x >= 0.64000005) f *= 1.0 - (x - 0.64000005) / 0.35999995;
    return f;
}
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
// The cube map holds, in the direction from the light, the distance of the
// nearest caster over the range, packed in bytes.
uniform highp vec4 _ShadowOffsets0;
uniform highp vec4 _ShadowOffsets1;
uniform highp vec4 _ShadowOffsets2;
uniform highp vec4 _ShadowOffsets3;
highp float Stored(highp vec3 direction) {
    return dot(textureCube(_ShadowMapTexture, direction), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
}
// Soft: the share of four lookups, tilted half a face texel apart around the
// direction (a face spans two units at unit distance), that are occluded.
highp float Occluded(highp vec3 world) {
    highp vec3 v = world - _LightPositionRange.xyz;
    highp float t = 2.0 * _ShadowOffsets3.x * length(v);
    highp vec4 stored = vec4(Stored(v + vec3(t, t, t)), Stored(v + vec3(-t, -t, t)),
                             Stored(v + vec3(-t, t, -t)), Stored(v + vec3(t, -t, -t)));
    return dot(vec4(greaterThan(vec4(length(v) * _LightPositionRange.w - 0.01), stored)), vec4(0.25));
}
uniform highp vec4 _LightShadowData;
uniform highp vec4 orvex_ShadowFadeCenterAndType;
uniform highp mat4 orvex_MatrixV;
highp float Darken(highp float occluded, highp vec3 world) {
    highp float viewZ = -(orvex_MatrixV * vec4(world, 1.0)).z;
    highp float dist = mix(viewZ, length(world - orvex_ShadowFadeCenterAndType.xyz), orvex_ShadowFadeCenterAndType.w);
    highp float fade = clamp(dist * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    return mix(1.0, max(_LightShadowData.x, fade), occluded);
}
void main() {
    highp vec3 n = SurfaceNormal();
    highp vec3 l = (_LightMatrix0 * vec4(worldPos, 1.0)).xyz;
    highp float lit = max(0.0, dot(n, normalize(_WorldSpaceLightPos0.xyz - worldPos)));
    highp float shadow = Darken(Occluded(worldPos), worldPos);
    gl_FragData[0] = vec4(_Color.rgb * _LightColor0.rgb * lit * Falloff(dot(l, l)) * shadow, 1.0);
}
#endif
"
            }
            SubProgram "gles3 " {
                Keywords { "POINT" "SHADOWS_CUBE" }
                Bind "vertex" Vertex
                Bind "normal" Normal
"!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
out highp vec3 worldPos;
out mediump vec3 xlv_normal;
void main() { xlv_normal = mat3(_Object2World) * _glesNormal; gl_Position = glstate_matrix_mvp * _glesVertex; worldPos = (_Object2World * _glesVertex).xyz; }
#endif
#ifdef FRAGMENT
out mediump vec4 _glesFragData;
in mediump vec3 xlv_normal;
// The mesh's own normal; a mesh without normals stands as a flat
// surface facing -z.
mediump vec3 SurfaceNormal() {
    return dot(xlv_normal, xlv_normal) > 0.25 ? normalize(xlv_normal) : vec3(0.0, 0.0, -1.0);
}
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform highp mat4 _LightMatrix0;
uniform lowp vec4 _Color;
in highp vec3 worldPos;
// The built-in attenuation curve of the squared distance over the squared range.
highp float Falloff(highp float x) {
    highp float f = 1.0 / (25.0 * x + 1.0);
    if (x > 1.0) return 0.0;
    if (x >= 0.64000005) f *= 1.0 - (x - 0.64000005) / 0.35999995;
    return f;
}
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
// 1 where the cube map, looked up in the direction from the light, holds a
// caster nearer than this point (distances over the range, packed in bytes).
highp float Occluded(highp vec3 world) {
    highp vec3 v = world - _LightPositionRange.xyz;
    highp float stored = dot(texture(_ShadowMapTexture, v), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
    return length(v) * _LightPositionRange.w - 0.01 > stored ? 1.0 : 0.0;
}
uniform highp vec4 _LightShadowData;
uniform highp vec4 orvex_ShadowFadeCenterAndType;
uniform highp mat4 orvex_MatrixV;
highp float Darken(highp float occluded, highp vec3 world) {
    highp float viewZ = -(orvex_MatrixV * vec4(world, 1.0)).z;
    highp float dist = mix(viewZ, length(world - orvex_ShadowFadeCenterAndType.xyz), orvex_ShadowFadeCenterAndType.w);
    highp float fade = clamp(dist * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    return mix(1.0, max(_LightShadowData.x, fade), occluded);
}
void main() {
    highp vec3 n = SurfaceNormal();
    highp vec3 l = (_LightMatrix0 * vec4(worldPos, 1.0)).xyz;
    highp float lit = max(0.0, dot(n, normalize(_WorldSpaceLightPos0.xyz - worldPos)));
    highp float shadow = Darken(Occluded(worldPos), worldPos);
    _glesFragData = vec4(_Color.rgb * _LightColor0.rgb * lit * Falloff(dot(l, l)) * shadow, 1.0);
}
#endif
"
            }
            SubProgram "gles3 " {
                Keywords { "POINT" "SHADOWS_CUBE" "SHADOWS_SOFT" }
                Bind "vertex" Vertex
                Bind "normal" Normal
"!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
out highp vec3 worldPos;
out mediump vec3 xlv_normal;
void main() { xlv_normal = mat3(_Object2World) * _glesNormal; gl_Position = glstate_matrix_mvp * _glesVertex; worldPos = (_Object2World * _glesVertex).xyz; }
#endif
#ifdef FRAGMENT
out mediump vec4 _glesFragData;
in mediump vec3 xlv_normal;
// The mesh's own normal; a mesh without normals stands as a flat
// surface facing -z.
mediump vec3 SurfaceNormal() {
    return dot(xlv_normal, xlv_normal) > 0.25 ? normalize(xlv_normal) : vec3(0.0, 0.0, -1.0);
}
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform highp mat4 _LightMatrix0;
uniform lowp vec4 _Color;
in highp vec3 worldPos;
// The built-in attenuation curve of the squared distance over the squared range.
highp float Falloff(highp float x) {
    highp float f = 1.0 / (25.0 * x + 1.0);
    if (x > 1.0) return 0.0;
    if (x >= 0.64000005) f *= 1.0 - (x - 0.64000005) / 0.35999995;
    return f;
}
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
// The cube map holds, in the direction from the light, the distance of the
// nearest caster over the range, packed in bytes.
uniform highp vec4 _ShadowOffsets0;
uniform highp vec4 _ShadowOffsets1;
uniform highp vec4 _ShadowOffsets2;
uniform highp vec4 _ShadowOffsets3;
highp float Stored(highp vec3 direction) {
    return dot(texture(_ShadowMapTexture, direction), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
}
// Soft: the share of four lookups, tilted half a face texel apart around the
// direction (a face spans two units at unit distance), that are occluded.
highp float Occluded(highp vec3 world) {
    highp vec3 v = world - _LightPositionRange.xyz;
    highp float t = 2.0 * _ShadowOffsets3.x * length(v);
    highp vec4 stored = vec4(Stored(v + vec3(t, t, t)), Stored(v + vec3(-t, -t, t)),
                             Stored(v + vec3(-t, t, -t)), Stored(v + vec3(t, -t, -t)));
    return dot(vec4(greaterThan(vec4(length(v) * _LightPositionRange.w - 0.01), stored)), vec4(0.25));
}
uniform highp vec4 _LightShadowData;
uniform highp vec4 orvex_ShadowFadeCenterAndType;
uniform highp mat4 orvex_MatrixV;
highp float Darken(highp float occluded, highp vec3 world) {
    highp float viewZ = -(orvex_MatrixV * vec4(world, 1.0)).z;
    highp float dist = mix(viewZ, length(world - orvex_ShadowFadeCenterAndType.xyz), orvex_ShadowFadeCenterAndType.w);
    highp float fade = clamp(dist * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    return mix(1.0, max(_LightShadowData.x, fade), occluded);
}
void main() {
    highp vec3 n = SurfaceNormal();
    highp vec3 l = (_LightMatrix0 * vec4(worldPos, 1.0)).xyz;
    highp float lit = max(0.0, dot(n, normalize(_WorldSpaceLightPos0.xyz - worldPos)));
    highp float shadow = Darken(Occluded(worldPos), worldPos);
    _glesFragData = vec4(_Color.rgb * _LightColor0.rgb * lit * Falloff(dot(l, l)) * shadow, 1.0);
}
#endif
"
            }
        }
    }
    Pass {
        Tags { "LightMode"="ShadowCaster" }
        Cull Off
        Program "vp" {
            SubProgram "gles " {
                Bind "vertex" Vertex
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
// x: the light's shadow bias in clip space, pushing the caster away from the
// light; y: 1 for a directional light, whose casters before its near plane
// are flattened onto it rather than cut away.
uniform highp vec4 orvex_LightShadowBias;
void main() {
    highp vec4 p = glstate_matrix_mvp * _glesVertex;
    p.z += orvex_LightShadowBias.x;
    p.z = mix(p.z, max(p.z, -p.w), orvex_LightShadowBias.y);
    gl_Position = p;
}
#endif
#ifdef FRAGMENT
void main() { gl_FragData[0] = vec4(0.0); }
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
// x: the light's shadow bias in clip space, pushing the caster away from the
// light; y: 1 for a directional light, whose casters before its near plane
// are flattened onto it rather than cut away.
uniform highp vec4 orvex_LightShadowBias;
void main() {
    highp vec4 p = glstate_matrix_mvp * _glesVertex;
    p.z += orvex_LightShadowBias.x;
    p.z = mix(p.z, max(p.z, -p.w), orvex_LightShadowBias.y);
    gl_Position = p;
}
#endif
#ifdef FRAGMENT
out mediump vec4 _glesFragData;
void main() { _glesFragData = vec4(0.0); }
#endif
"
            }
            SubProgram "gles " {
                Keywords { "SHADOWS_CUBE" }
                Bind "vertex" Vertex
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
varying highp vec3 worldPos;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; worldPos = (_Object2World * _glesVertex).xyz; }
#endif
#ifdef FRAGMENT
uniform highp vec4 _LightPositionRange;
varying highp vec3 worldPos;
void main() {
    // The distance from the light over its range, packed into four bytes.
    highp float d = min(length(worldPos - _LightPositionRange.xyz) * _LightPositionRange.w, 0.999);
    highp vec4 enc = fract(vec4(1.0, 255.0, 65025.0, 16581375.0) * d);
    gl_FragData[0] = enc - enc.yzww * vec4(1.0 / 255.0, 1.0 / 255.0, 1.0 / 255.0, 0.0);
}
#endif
"
            }
            SubProgram "gles3 " {
                Keywords { "SHADOWS_CUBE" }
                Bind "vertex" Vertex
"!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
out highp vec3 worldPos;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; worldPos = (_Object2World * _glesVertex).xyz; }
#endif
#ifdef FRAGMENT
out mediump vec4 _glesFragData;
uniform highp vec4 _LightPositionRange;
in highp vec3 worldPos;
void main() {
    // The distance from the light over its range, packed into four bytes.
    highp float d = min(length(worldPos - _LightPositionRange.xyz) * _LightPositionRange.w, 0.999);
    highp vec4 enc = fract(vec4(1.0, 255.0, 65025.0, 16581375.0) * d);
    _glesFragData = enc - enc.yzww * vec4(1.0 / 255.0, 1.0 / 255.0, 1.0 / 255.0, 0.0);
}
#endif
"
            }
        }
    }
    // Screen-space collection of the main directional light's shadows.
    Pass {
        Tags { "LightMode"="ShadowCollector" }
        Cull Off
        Program "vp" {
            SubProgram "gles " {
                Bind "vertex" Vertex
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp mat4 _Object2World;
varying highp vec3 xlv_world;
varying highp float xlv_viewZ;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_world = (_Object2World * _glesVertex).xyz;
    xlv_viewZ = -(glstate_matrix_modelview0 * _glesVertex).z;
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _ShadowMapTexture;
uniform highp mat4 _World2Shadow;
uniform highp mat4 _World2Shadow1;
uniform highp mat4 _World2Shadow2;
uniform highp mat4 _World2Shadow3;
uniform highp vec4 _ProjectionParams;
uniform highp vec4 _LightShadowData;
uniform highp vec4 orvex_ShadowFadeCenterAndType;
uniform highp vec4 _LightSplitsNear;
uniform highp vec4 _LightSplitsFar;
highp vec4 Collect(highp vec3 world, highp float viewZ) {
    highp vec4 inside = vec4(greaterThanEqual(vec4(viewZ), _LightSplitsNear)) * vec4(lessThan(vec4(viewZ), _LightSplitsFar));
    highp vec4 p = (_World2Shadow * vec4(world, 1.0)) * inside.x + (_World2Shadow1 * vec4(world, 1.0)) * inside.y +
                   (_World2Shadow2 * vec4(world, 1.0)) * inside.z + (_World2Shadow3 * vec4(world, 1.0)) * inside.w;
    highp float occluded = min(p.z, 1.0) - 0.005 > texture2D(_ShadowMapTexture, p.xy).x ? 1.0 : 0.0;
    highp float dist = mix(viewZ, length(world - orvex_ShadowFadeCenterAndType.xyz), orvex_ShadowFadeCenterAndType.w);
    highp float fade = clamp(dist * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    highp float shadow = mix(1.0, max(_LightShadowData.x, fade), occluded);
    highp float d = clamp(viewZ * _ProjectionParams.w, 0.0, 1.0) * 255.0;
    return vec4(shadow, floor(d) / 255.0, fract(d), 1.0);
}
varying highp vec3 xlv_world;
varying highp float xlv_viewZ;
void main() { gl_FragData[0] = Collect(xlv_world, xlv_viewZ); }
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
uniform highp mat4 glstate_matrix_modelview0;
uniform highp mat4 _Object2World;
out highp vec3 xlv_world;
out highp float xlv_viewZ;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_world = (_Object2World * _glesVertex).xyz;
    xlv_viewZ = -(glstate_matrix_modelview0 * _glesVertex).z;
}
#endif
#ifdef FRAGMENT
out mediump vec4 _glesFragData;
// On ES 3.0 the depth map compares in the sampler.
uniform highp sampler2DShadow _ShadowMapTexture;
uniform highp mat4 _World2Shadow;
uniform highp mat4 _World2Shadow1;
uniform highp mat4 _World2Shadow2;
uniform highp mat4 _World2Shadow3;
uniform highp vec4 _ProjectionParams;
uniform highp vec4 _LightShadowData;
uniform highp vec4 orvex_ShadowFadeCenterAndType;
uniform highp vec4 _LightSplitsNear;
uniform highp vec4 _LightSplitsFar;
// How far the receiver's depth moves over the given number of map texels,
// from its screen-space derivatives: a filtered or offset compare reaches
// that far from the point, and a surface sloped to the light must not shadow
// itself there.
highp float SlopeBias(highp vec3 c, highp float texels) {
    highp vec3 dx = dFdx(c);
    highp vec3 dy = dFdy(c);
    highp float det = dx.x * dy.y - dx.y * dy.x;
    highp vec2 slope = abs(det) > 1e-20 ? vec2(dy.y * dx.z - dx.y * dy.z, dx.x * dy.z - dy.x * dx.z) / det : vec2(0.0);
    return min(dot(abs(slope), texels / vec2(textureSize(_ShadowMapTexture, 0))), 0.05);
}
highp vec4 Collect(highp vec3 world, highp float viewZ) {
    highp vec4 inside = vec4(greaterThanEqual(vec4(viewZ), _LightSplitsNear)) * vec4(lessThan(vec4(viewZ), _LightSplitsFar));
    highp vec4 p = (_World2Shadow * vec4(world, 1.0)) * inside.x + (_World2Shadow1 * vec4(world, 1.0)) * inside.y +
                   (_World2Shadow2 * vec4(world, 1.0)) * inside.z + (_World2Shadow3 * vec4(world, 1.0)) * inside.w;
    highp float occluded = 1.0 - texture(_ShadowMapTexture, vec3(p.xy, min(p.z, 1.0) - 0.005 - SlopeBias(p.xyz, 1.0)));
    highp float dist = mix(viewZ, length(world - orvex_ShadowFadeCenterAndType.xyz), orvex_ShadowFadeCenterAndType.w);
    highp float fade = clamp(dist * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    highp float shadow = mix(1.0, max(_LightShadowData.x, fade), occluded);
    highp float d = clamp(viewZ * _ProjectionParams.w, 0.0, 1.0) * 255.0;
    return vec4(shadow, floor(d) / 255.0, fract(d), 1.0);
}
in highp vec3 xlv_world;
in highp float xlv_viewZ;
void main() { _glesFragData = Collect(xlv_world, xlv_viewZ); }
#endif
"
            }
            SubProgram "gles " {
                Keywords { "SHADOWS_SPLIT_SPHERES" }
                Bind "vertex" Vertex
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp mat4 _Object2World;
varying highp vec3 xlv_world;
varying highp float xlv_viewZ;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_world = (_Object2World * _glesVertex).xyz;
    xlv_viewZ = -(glstate_matrix_modelview0 * _glesVertex).z;
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _ShadowMapTexture;
uniform highp mat4 _World2Shadow;
uniform highp mat4 _World2Shadow1;
uniform highp mat4 _World2Shadow2;
uniform highp mat4 _World2Shadow3;
uniform highp vec4 _ProjectionParams;
uniform highp vec4 _LightShadowData;
uniform highp vec4 orvex_ShadowFadeCenterAndType;
uniform highp vec4 orvex_ShadowSplitSpheres0;
uniform highp vec4 orvex_ShadowSplitSpheres1;
uniform highp vec4 orvex_ShadowSplitSpheres2;
uniform highp vec4 orvex_ShadowSplitSpheres3;
uniform highp vec4 orvex_ShadowSplitSqRadii;
highp vec4 Collect(highp vec3 world, highp float viewZ) {
    highp vec3 d0 = world - orvex_ShadowSplitSpheres0.xyz;
    highp vec3 d1 = world - orvex_ShadowSplitSpheres1.xyz;
    highp vec3 d2 = world - orvex_ShadowSplitSpheres2.xyz;
    highp vec3 d3 = world - orvex_ShadowSplitSpheres3.xyz;
    highp vec4 inside = vec4(lessThan(vec4(dot(d0, d0), dot(d1, d1), dot(d2, d2), dot(d3, d3)), orvex_ShadowSplitSqRadii));
    // The innermost sphere that holds the point wins.
    inside.y *= 1.0 - inside.x;
    inside.z *= 1.0 - max(inside.x, inside.y);
    inside.w *= 1.0 - max(max(inside.x, inside.y), inside.z);
    highp vec4 p = (_World2Shadow * vec4(world, 1.0)) * inside.x + (_World2Shadow1 * vec4(world, 1.0)) * inside.y +
                   (_World2Shadow2 * vec4(world, 1.0)) * inside.z + (_World2Shadow3 * vec4(world, 1.0)) * inside.w;
    highp float occluded = min(p.z, 1.0) - 0.005 > texture2D(_ShadowMapTexture, p.xy).x ? 1.0 : 0.0;
    highp float dist = mix(viewZ, length(world - orvex_ShadowFadeCenterAndType.xyz), orvex_ShadowFadeCenterAndType.w);
    highp float fade = clamp(dist * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    highp float shadow = mix(1.0, max(_LightShadowData.x, fade), occluded);
    highp float d = clamp(viewZ * _ProjectionParams.w, 0.0, 1.0) * 255.0;
    return vec4(shadow, floor(d) / 255.0, fract(d), 1.0);
}
varying highp vec3 xlv_world;
varying highp float xlv_viewZ;
void main() { gl_FragData[0] = Collect(xlv_world, xlv_viewZ); }
#endif
"
            }
            SubProgram "gles3 " {
                Keywords { "SHADOWS_SPLIT_SPHERES" }
                Bind "vertex" Vertex
"!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp mat4 _Object2World;
out highp vec3 xlv_world;
out highp float xlv_viewZ;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_world = (_Object2World * _glesVertex).xyz;
    xlv_viewZ = -(glstate_matrix_modelview0 * _glesVertex).z;
}
#endif
#ifdef FRAGMENT
out mediump vec4 _glesFragData;
// On ES 3.0 the depth map compares in the sampler.
uniform highp sampler2DShadow _ShadowMapTexture;
uniform highp mat4 _World2Shadow;
uniform highp mat4 _World2Shadow1;
uniform highp mat4 _World2Shadow2;
uniform highp mat4 _World2Shadow3;
uniform highp vec4 _ProjectionParams;
uniform highp vec4 _LightShadowData;
uniform highp vec4 orvex_ShadowFadeCenterAndType;
uniform highp vec4 orvex_ShadowSplitSpheres0;
uniform highp vec4 orvex_ShadowSplitSpheres1;
uniform highp vec4 orvex_ShadowSplitSpheres2;
uniform highp vec4 orvex_ShadowSplitSpheres3;
uniform highp vec4 orvex_ShadowSplitSqRadii;
// How far the receiver's depth moves over the given number of map texels,
// from its screen-space derivatives: a filtered or offset compare reaches
// that far from the point, and a surface sloped to the light must not shadow
// itself there.
highp float SlopeBias(highp vec3 c, highp float texels) {
    highp vec3 dx = dFdx(c);
    highp vec3 dy = dFdy(c);
    highp float det = dx.x * dy.y - dx.y * dy.x;
    highp vec2 slope = abs(det) > 1e-20 ? vec2(dy.y * dx.z - dx.y * dy.z, dx.x * dy.z - dy.x * dx.z) / det : vec2(0.0);
    return min(dot(abs(slope), texels / vec2(textureSize(_ShadowMapTexture, 0))), 0.05);
}
highp vec4 Collect(highp vec3 world, highp float viewZ) {
    highp vec3 d0 = world - orvex_ShadowSplitSpheres0.xyz;
    highp vec3 d1 = world - orvex_ShadowSplitSpheres1.xyz;
    highp vec3 d2 = world - orvex_ShadowSplitSpheres2.xyz;
    highp vec3 d3 = world - orvex_ShadowSplitSpheres3.xyz;
    highp vec4 inside = vec4(lessThan(vec4(dot(d0, d0), dot(d1, d1), dot(d2, d2), dot(d3, d3)), orvex_ShadowSplitSqRadii));
    // The innermost sphere that holds the point wins.
    inside.y *= 1.0 - inside.x;
    inside.z *= 1.0 - max(inside.x, inside.y);
    inside.w *= 1.0 - max(max(inside.x, inside.y), inside.z);
    highp vec4 p = (_World2Shadow * vec4(world, 1.0)) * inside.x + (_World2Shadow1 * vec4(world, 1.0)) * inside.y +
                   (_World2Shadow2 * vec4(world, 1.0)) * inside.z + (_World2Shadow3 * vec4(world, 1.0)) * inside.w;
    highp float occluded = 1.0 - texture(_ShadowMapTexture, vec3(p.xy, min(p.z, 1.0) - 0.005 - SlopeBias(p.xyz, 1.0)));
    highp float dist = mix(viewZ, length(world - orvex_ShadowFadeCenterAndType.xyz), orvex_ShadowFadeCenterAndType.w);
    highp float fade = clamp(dist * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    highp float shadow = mix(1.0, max(_LightShadowData.x, fade), occluded);
    highp float d = clamp(viewZ * _ProjectionParams.w, 0.0, 1.0) * 255.0;
    return vec4(shadow, floor(d) / 255.0, fract(d), 1.0);
}
in highp vec3 xlv_world;
in highp float xlv_viewZ;
void main() { _glesFragData = Collect(xlv_world, xlv_viewZ); }
#endif
"
            }
        }
    }
}
Fallback Off
}
