// Resolves a directional light's shadow map over the whole screen: each
// pixel's world position comes from the camera's depth texture along the ray
// to the far plane corner that the quad's normals carry. The shadow goes to
// red, the depth over the far plane to green (high byte) and blue (low byte)
// for the screen-space blur.
Shader "Hidden/Internal-PrePassCollectShadows" {
Properties { _ShadowMapTexture ("Shadows", 2D) = "white" {} }
SubShader {
    Pass {
        ZWrite Off ZTest Always Cull Off Fog { Mode Off }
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
uniform highp vec4 _WorldSpaceCameraPos;
varying highp vec3 xlv_ray;
varying highp vec2 xlv_uv;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    // The normals carry the world positions of the far plane's corners.
    xlv_ray = _glesNormal - _WorldSpaceCameraPos.xyz;
    xlv_uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _WorldSpaceCameraPos;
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
varying highp vec3 xlv_ray;
varying highp vec2 xlv_uv;
void main() {
    highp float depth = texture2D(_CameraDepthTexture, xlv_uv).x;
    highp float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    // The ray reaches the far plane; the surface lies at its depth's share of it.
    highp vec3 world = _WorldSpaceCameraPos.xyz + xlv_ray * (eyeDepth * _ProjectionParams.w);
    gl_FragData[0] = Collect(world, eyeDepth);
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
uniform highp vec4 _WorldSpaceCameraPos;
out highp vec3 xlv_ray;
out highp vec2 xlv_uv;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    // The normals carry the world positions of the far plane's corners.
    xlv_ray = _glesNormal - _WorldSpaceCameraPos.xyz;
    xlv_uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
out mediump vec4 _glesFragData;
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _WorldSpaceCameraPos;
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
in highp vec3 xlv_ray;
in highp vec2 xlv_uv;
void main() {
    highp float depth = texture(_CameraDepthTexture, xlv_uv).x;
    highp float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    // The ray reaches the far plane; the surface lies at its depth's share of it.
    highp vec3 world = _WorldSpaceCameraPos.xyz + xlv_ray * (eyeDepth * _ProjectionParams.w);
    _glesFragData = Collect(world, eyeDepth);
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "SHADOWS_SPLIT_SPHERES" }
                Bind "vertex" Vertex
                Bind "normal" Normal
                Bind "texcoord" TexCoord0
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 _WorldSpaceCameraPos;
varying highp vec3 xlv_ray;
varying highp vec2 xlv_uv;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    // The normals carry the world positions of the far plane's corners.
    xlv_ray = _glesNormal - _WorldSpaceCameraPos.xyz;
    xlv_uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _WorldSpaceCameraPos;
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
varying highp vec3 xlv_ray;
varying highp vec2 xlv_uv;
void main() {
    highp float depth = texture2D(_CameraDepthTexture, xlv_uv).x;
    highp float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    // The ray reaches the far plane; the surface lies at its depth's share of it.
    highp vec3 world = _WorldSpaceCameraPos.xyz + xlv_ray * (eyeDepth * _ProjectionParams.w);
    gl_FragData[0] = Collect(world, eyeDepth);
}
#endif
"
            }
            SubProgram "gles3 " {
                Keywords { "SHADOWS_SPLIT_SPHERES" }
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
uniform highp vec4 _WorldSpaceCameraPos;
out highp vec3 xlv_ray;
out highp vec2 xlv_uv;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    // The normals carry the world positions of the far plane's corners.
    xlv_ray = _glesNormal - _WorldSpaceCameraPos.xyz;
    xlv_uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
out mediump vec4 _glesFragData;
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _WorldSpaceCameraPos;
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
in highp vec3 xlv_ray;
in highp vec2 xlv_uv;
void main() {
    highp float depth = texture(_CameraDepthTexture, xlv_uv).x;
    highp float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    // The ray reaches the far plane; the surface lies at its depth's share of it.
    highp vec3 world = _WorldSpaceCameraPos.xyz + xlv_ray * (eyeDepth * _ProjectionParams.w);
    _glesFragData = Collect(world, eyeDepth);
}
#endif
"
            }
        }
    }
}
Fallback Off
}
