// Accumulates one light into the light pre-pass's light buffer from the
// camera's depth and normals textures: the surface position rebuilt from
// depth along the view ray, diffuse lighting with the built-in attenuation
// curve for point and spot lights (spot lights within their square cone),
// dimmed by the light's shadows when it casts them (a directional light's
// collected over the screen, a spot light's read from its depth map, a
// point light's from its cube map of distances packed into colour bytes).
// Pass 0 multiplies exp2(-light) into an 8-bit buffer cleared to one; pass 1
// adds the light itself into a floating-point buffer for HDR cameras.
// The render loop sets the depth, stencil and cull state of each draw.
Shader "Hidden/Internal-PrePassLighting" {
Properties {
    _LightTexture0 ("Cookie", 2D) = "white" {}
    _LightTextureB0 ("Attenuation", 2D) = "white" {}
    _ShadowMapTexture ("Shadows", 2D) = "white" {}
}
SubShader {
    Pass {
        ZWrite Off Fog { Mode Off }
        Blend DstColor Zero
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
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp float _LightAsQuad;
varying highp vec3 xlv_ray;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    // A quad's normals carry the world positions of its corners.
    highp vec3 world = _LightAsQuad > 0.5 ? _glesNormal : (_Object2World * _glesVertex).xyz;
    xlv_ray = world - _WorldSpaceCameraPos.xyz;
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp vec4 _ScreenParams;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp mat4 _LightMatrix0;
varying highp vec3 xlv_ray;
void main() {
    highp vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    highp float depth = texture2D(_CameraDepthTexture, uv).x;
    highp float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    // The view ray scaled to the surface's depth along the camera's forward axis.
    highp vec3 forward = _CameraToWorld[2].xyz;
    highp vec3 position = _WorldSpaceCameraPos.xyz + xlv_ray * (eyeDepth / dot(xlv_ray, forward));
    highp vec3 normal = texture2D(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0;
    highp float lit = max(0.0, dot(normal, -_LightDir.xyz));
    // Lights multiply into a buffer cleared to one: exp2 of minus the sum.
    gl_FragData[0] = exp2(-vec4(_LightColor.rgb * lit, 0.0));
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
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp float _LightAsQuad;
varying highp vec3 xlv_ray;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    // A quad's normals carry the world positions of its corners.
    highp vec3 world = _LightAsQuad > 0.5 ? _glesNormal : (_Object2World * _glesVertex).xyz;
    xlv_ray = world - _WorldSpaceCameraPos.xyz;
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp vec4 _ScreenParams;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp mat4 _LightMatrix0;
uniform highp sampler2D _ShadowMapTexture;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightShadowData;
varying highp vec3 xlv_ray;
void main() {
    highp vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    highp float depth = texture2D(_CameraDepthTexture, uv).x;
    highp float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    // The view ray scaled to the surface's depth along the camera's forward axis.
    highp vec3 forward = _CameraToWorld[2].xyz;
    highp vec3 position = _WorldSpaceCameraPos.xyz + xlv_ray * (eyeDepth / dot(xlv_ray, forward));
    highp vec3 normal = texture2D(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0;
    highp float lit = max(0.0, dot(normal, -_LightDir.xyz));
    // The main light's shadows, collected over the screen.
    lit *= texture2D(_ShadowMapTexture, uv).x;
    // Lights multiply into a buffer cleared to one: exp2 of minus the sum.
    gl_FragData[0] = exp2(-vec4(_LightColor.rgb * lit, 0.0));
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
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp float _LightAsQuad;
varying highp vec3 xlv_ray;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    // A quad's normals carry the world positions of its corners.
    highp vec3 world = _LightAsQuad > 0.5 ? _glesNormal : (_Object2World * _glesVertex).xyz;
    xlv_ray = world - _WorldSpaceCameraPos.xyz;
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp vec4 _ScreenParams;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp mat4 _LightMatrix0;
varying highp vec3 xlv_ray;
// The built-in attenuation curve of the squared distance over the squared range.
highp float Falloff(highp float x) {
    highp float f = 1.0 / (25.0 * x + 1.0);
    if (x > 1.0) return 0.0;
    if (x >= 0.64000005) f *= 1.0 - (x - 0.64000005) / 0.35999995;
    return f;
}
void main() {
    highp vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    highp float depth = texture2D(_CameraDepthTexture, uv).x;
    highp float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    // The view ray scaled to the surface's depth along the camera's forward axis.
    highp vec3 forward = _CameraToWorld[2].xyz;
    highp vec3 position = _WorldSpaceCameraPos.xyz + xlv_ray * (eyeDepth / dot(xlv_ray, forward));
    highp vec3 normal = texture2D(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0;
    highp vec3 toLight = _LightPos.xyz - position;
    highp float lit = max(0.0, dot(normal, normalize(toLight))) * Falloff(dot(toLight, toLight) * _LightPos.w);
    // Lights multiply into a buffer cleared to one: exp2 of minus the sum.
    gl_FragData[0] = exp2(-vec4(_LightColor.rgb * lit, 0.0));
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
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp float _LightAsQuad;
varying highp vec3 xlv_ray;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    // A quad's normals carry the world positions of its corners.
    highp vec3 world = _LightAsQuad > 0.5 ? _glesNormal : (_Object2World * _glesVertex).xyz;
    xlv_ray = world - _WorldSpaceCameraPos.xyz;
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp vec4 _ScreenParams;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp mat4 _LightMatrix0;
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
uniform highp vec4 _LightShadowData;
uniform highp vec4 orvex_ShadowFadeCenterAndType;
varying highp vec3 xlv_ray;
// The built-in attenuation curve of the squared distance over the squared range.
highp float Falloff(highp float x) {
    highp float f = 1.0 / (25.0 * x + 1.0);
    if (x > 1.0) return 0.0;
    if (x >= 0.64000005) f *= 1.0 - (x - 0.64000005) / 0.35999995;
    return f;
}
// 1 where the cube map, looked up in the direction from the light, holds a
// caster nearer than this point (distances over the range, packed in bytes).
highp float Occluded(highp vec3 world) {
    highp vec3 v = world - _LightPositionRange.xyz;
    highp float stored = dot(textureCube(_ShadowMapTexture, v), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
    return length(v) * _LightPositionRange.w - 0.01 > stored ? 1.0 : 0.0;
}
// Shadow strength, faded out towards the shadow distance.
highp float Darken(highp float occluded, highp vec3 world, highp float viewZ) {
    highp float dist = mix(viewZ, length(world - orvex_ShadowFadeCenterAndType.xyz), orvex_ShadowFadeCenterAndType.w);
    highp float fade = clamp(dist * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    return mix(1.0, max(_LightShadowData.x, fade), occluded);
}
void main() {
    highp vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    highp float depth = texture2D(_CameraDepthTexture, uv).x;
    highp float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    // The view ray scaled to the surface's depth along the camera's forward axis.
    highp vec3 forward = _CameraToWorld[2].xyz;
    highp vec3 position = _WorldSpaceCameraPos.xyz + xlv_ray * (eyeDepth / dot(xlv_ray, forward));
    highp vec3 normal = texture2D(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0;
    highp vec3 toLight = _LightPos.xyz - position;
    highp float lit = max(0.0, dot(normal, normalize(toLight))) * Falloff(dot(toLight, toLight) * _LightPos.w);
    lit *= Darken(Occluded(position), position, eyeDepth);
    // Lights multiply into a buffer cleared to one: exp2 of minus the sum.
    gl_FragData[0] = exp2(-vec4(_LightColor.rgb * lit, 0.0));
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
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp float _LightAsQuad;
varying highp vec3 xlv_ray;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    // A quad's normals carry the world positions of its corners.
    highp vec3 world = _LightAsQuad > 0.5 ? _glesNormal : (_Object2World * _glesVertex).xyz;
    xlv_ray = world - _WorldSpaceCameraPos.xyz;
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp vec4 _ScreenParams;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp mat4 _LightMatrix0;
varying highp vec3 xlv_ray;
// The built-in attenuation curve of the squared distance over the squared range.
highp float Falloff(highp float x) {
    highp float f = 1.0 / (25.0 * x + 1.0);
    if (x > 1.0) return 0.0;
    if (x >= 0.64000005) f *= 1.0 - (x - 0.64000005) / 0.35999995;
    return f;
}
void main() {
    highp vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    highp float depth = texture2D(_CameraDepthTexture, uv).x;
    highp float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    // The view ray scaled to the surface's depth along the camera's forward axis.
    highp vec3 forward = _CameraToWorld[2].xyz;
    highp vec3 position = _WorldSpaceCameraPos.xyz + xlv_ray * (eyeDepth / dot(xlv_ray, forward));
    highp vec3 normal = texture2D(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0;
    highp vec3 toLight = _LightPos.xyz - position;
    highp vec4 cone = _LightMatrix0 * vec4(position, 1.0);
    highp vec2 inCone = cone.xy / cone.w;
    highp float inside = (cone.w > 0.0 && inCone.x >= 0.0 && inCone.x <= 1.0 && inCone.y >= 0.0 && inCone.y <= 1.0) ? 1.0 : 0.0;
    highp float lit = inside * max(0.0, dot(normal, normalize(toLight))) * Falloff(dot(toLight, toLight) * _LightPos.w);
    // Lights multiply into a buffer cleared to one: exp2 of minus the sum.
    gl_FragData[0] = exp2(-vec4(_LightColor.rgb * lit, 0.0));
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
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp float _LightAsQuad;
varying highp vec3 xlv_ray;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    // A quad's normals carry the world positions of its corners.
    highp vec3 world = _LightAsQuad > 0.5 ? _glesNormal : (_Object2World * _glesVertex).xyz;
    xlv_ray = world - _WorldSpaceCameraPos.xyz;
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp vec4 _ScreenParams;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp mat4 _LightMatrix0;
uniform highp sampler2D _ShadowMapTexture;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightShadowData;
varying highp vec3 xlv_ray;
// The built-in attenuation curve of the squared distance over the squared range.
highp float Falloff(highp float x) {
    highp float f = 1.0 / (25.0 * x + 1.0);
    if (x > 1.0) return 0.0;
    if (x >= 0.64000005) f *= 1.0 - (x - 0.64000005) / 0.35999995;
    return f;
}
void main() {
    highp vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    highp float depth = texture2D(_CameraDepthTexture, uv).x;
    highp float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    // The view ray scaled to the surface's depth along the camera's forward axis.
    highp vec3 forward = _CameraToWorld[2].xyz;
    highp vec3 position = _WorldSpaceCameraPos.xyz + xlv_ray * (eyeDepth / dot(xlv_ray, forward));
    highp vec3 normal = texture2D(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0;
    highp vec3 toLight = _LightPos.xyz - position;
    highp vec4 cone = _LightMatrix0 * vec4(position, 1.0);
    highp vec2 inCone = cone.xy / cone.w;
    highp float inside = (cone.w > 0.0 && inCone.x >= 0.0 && inCone.x <= 1.0 && inCone.y >= 0.0 && inCone.y <= 1.0) ? 1.0 : 0.0;
    highp float lit = inside * max(0.0, dot(normal, normalize(toLight))) * Falloff(dot(toLight, toLight) * _LightPos.w);
    // Dimmed where the light's depth map holds a caster nearer to the light.
    highp vec4 shadowPos = _World2Shadow * vec4(position, 1.0);
    highp vec3 inMap = shadowPos.xyz / shadowPos.w;
    lit *= min(inMap.z, 1.0) - 0.005 > texture2D(_ShadowMapTexture, inMap.xy).x ? _LightShadowData.x : 1.0;
    // Lights multiply into a buffer cleared to one: exp2 of minus the sum.
    gl_FragData[0] = exp2(-vec4(_LightColor.rgb * lit, 0.0));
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
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp float _LightAsQuad;
out highp vec3 xlv_ray;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    // A quad's normals carry the world positions of its corners.
    highp vec3 world = _LightAsQuad > 0.5 ? _glesNormal : (_Object2World * _glesVertex).xyz;
    xlv_ray = world - _WorldSpaceCameraPos.xyz;
}
#endif
#ifdef FRAGMENT
out mediump vec4 _glesFragData;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp vec4 _ScreenParams;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp mat4 _LightMatrix0;
in highp vec3 xlv_ray;
void main() {
    highp vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    highp float depth = texture(_CameraDepthTexture, uv).x;
    highp float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    // The view ray scaled to the surface's depth along the camera's forward axis.
    highp vec3 forward = _CameraToWorld[2].xyz;
    highp vec3 position = _WorldSpaceCameraPos.xyz + xlv_ray * (eyeDepth / dot(xlv_ray, forward));
    highp vec3 normal = texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0;
    highp float lit = max(0.0, dot(normal, -_LightDir.xyz));
    // Lights multiply into a buffer cleared to one: exp2 of minus the sum.
    _glesFragData = exp2(-vec4(_LightColor.rgb * lit, 0.0));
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
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp float _LightAsQuad;
out highp vec3 xlv_ray;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    // A quad's normals carry the world positions of its corners.
    highp vec3 world = _LightAsQuad > 0.5 ? _glesNormal : (_Object2World * _glesVertex).xyz;
    xlv_ray = world - _WorldSpaceCameraPos.xyz;
}
#endif
#ifdef FRAGMENT
out mediump vec4 _glesFragData;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp vec4 _ScreenParams;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp mat4 _LightMatrix0;
uniform highp sampler2D _ShadowMapTexture;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightShadowData;
in highp vec3 xlv_ray;
void main() {
    highp vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    highp float depth = texture(_CameraDepthTexture, uv).x;
    highp float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    // The view ray scaled to the surface's depth along the camera's forward axis.
    highp vec3 forward = _CameraToWorld[2].xyz;
    highp vec3 position = _WorldSpaceCameraPos.xyz + xlv_ray * (eyeDepth / dot(xlv_ray, forward));
    highp vec3 normal = texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0;
    highp float lit = max(0.0, dot(normal, -_LightDir.xyz));
    // The main light's shadows, collected over the screen.
    lit *= texture(_ShadowMapTexture, uv).x;
    // Lights multiply into a buffer cleared to one: exp2 of minus the sum.
    _glesFragData = exp2(-vec4(_LightColor.rgb * lit, 0.0));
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
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp float _LightAsQuad;
out highp vec3 xlv_ray;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    // A quad's normals carry the world positions of its corners.
    highp vec3 world = _LightAsQuad > 0.5 ? _glesNormal : (_Object2World * _glesVertex).xyz;
    xlv_ray = world - _WorldSpaceCameraPos.xyz;
}
#endif
#ifdef FRAGMENT
out mediump vec4 _glesFragData;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp vec4 _ScreenParams;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp mat4 _LightMatrix0;
in highp vec3 xlv_ray;
// The built-in attenuation curve of the squared distance over the squared range.
highp float Falloff(highp float x) {
    highp float f = 1.0 / (25.0 * x + 1.0);
    if (x > 1.0) return 0.0;
    if (x >= 0.64000005) f *= 1.0 - (x - 0.64000005) / 0.35999995;
    return f;
}
void main() {
    highp vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    highp float depth = texture(_CameraDepthTexture, uv).x;
    highp float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    // The view ray scaled to the surface's depth along the camera's forward axis.
    highp vec3 forward = _CameraToWorld[2].xyz;
    highp vec3 position = _WorldSpaceCameraPos.xyz + xlv_ray * (eyeDepth / dot(xlv_ray, forward));
    highp vec3 normal = texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0;
    highp vec3 toLight = _LightPos.xyz - position;
    highp float lit = max(0.0, dot(normal, normalize(toLight))) * Falloff(dot(toLight, toLight) * _LightPos.w);
    // Lights multiply into a buffer cleared to one: exp2 of minus the sum.
    _glesFragData = exp2(-vec4(_LightColor.rgb * lit, 0.0));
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
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp float _LightAsQuad;
out highp vec3 xlv_ray;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    // A quad's normals carry the world positions of its corners.
    highp vec3 world = _LightAsQuad > 0.5 ? _glesNormal : (_Object2World * _glesVertex).xyz;
    xlv_ray = world - _WorldSpaceCameraPos.xyz;
}
#endif
#ifdef FRAGMENT
out mediump vec4 _glesFragData;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp vec4 _ScreenParams;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp mat4 _LightMatrix0;
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
uniform highp vec4 _LightShadowData;
uniform highp vec4 orvex_ShadowFadeCenterAndType;
in highp vec3 xlv_ray;
// The built-in attenuation curve of the squared distance over the squared range.
highp float Falloff(highp float x) {
    highp float f = 1.0 / (25.0 * x + 1.0);
    if (x > 1.0) return 0.0;
    if (x >= 0.64000005) f *= 1.0 - (x - 0.64000005) / 0.35999995;
    return f;
}
// 1 where the cube map, looked up in the direction from the light, holds a
// caster nearer than this point (distances over the range, packed in bytes).
highp float Occluded(highp vec3 world) {
    highp vec3 v = world - _LightPositionRange.xyz;
    highp float stored = dot(texture(_ShadowMapTexture, v), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
    return length(v) * _LightPositionRange.w - 0.01 > stored ? 1.0 : 0.0;
}
// Shadow strength, faded out towards the shadow distance.
highp float Darken(highp float occluded, highp vec3 world, highp float viewZ) {
    highp float dist = mix(viewZ, length(world - orvex_ShadowFadeCenterAndType.xyz), orvex_ShadowFadeCenterAndType.w);
    highp float fade = clamp(dist * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    return mix(1.0, max(_LightShadowData.x, fade), occluded);
}
void main() {
    highp vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    highp float depth = texture(_CameraDepthTexture, uv).x;
    highp float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    // The view ray scaled to the surface's depth along the camera's forward axis.
    highp vec3 forward = _CameraToWorld[2].xyz;
    highp vec3 position = _WorldSpaceCameraPos.xyz + xlv_ray * (eyeDepth / dot(xlv_ray, forward));
    highp vec3 normal = texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0;
    highp vec3 toLight = _LightPos.xyz - position;
    highp float lit = max(0.0, dot(normal, normalize(toLight))) * Falloff(dot(toLight, toLight) * _LightPos.w);
    lit *= Darken(Occluded(position), position, eyeDepth);
    // Lights multiply into a buffer cleared to one: exp2 of minus the sum.
    _glesFragData = exp2(-vec4(_LightColor.rgb * lit, 0.0));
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
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp float _LightAsQuad;
out highp vec3 xlv_ray;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    // A quad's normals carry the world positions of its corners.
    highp vec3 world = _LightAsQuad > 0.5 ? _glesNormal : (_Object2World * _glesVertex).xyz;
    xlv_ray = world - _WorldSpaceCameraPos.xyz;
}
#endif
#ifdef FRAGMENT
out mediump vec4 _glesFragData;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp vec4 _ScreenParams;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp mat4 _LightMatrix0;
in highp vec3 xlv_ray;
// The built-in attenuation curve of the squared distance over the squared range.
highp float Falloff(highp float x) {
    highp float f = 1.0 / (25.0 * x + 1.0);
    if (x > 1.0) return 0.0;
    if (x >= 0.64000005) f *= 1.0 - (x - 0.64000005) / 0.35999995;
    return f;
}
void main() {
    highp vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    highp float depth = texture(_CameraDepthTexture, uv).x;
    highp float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    // The view ray scaled to the surface's depth along the camera's forward axis.
    highp vec3 forward = _CameraToWorld[2].xyz;
    highp vec3 position = _WorldSpaceCameraPos.xyz + xlv_ray * (eyeDepth / dot(xlv_ray, forward));
    highp vec3 normal = texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0;
    highp vec3 toLight = _LightPos.xyz - position;
    highp vec4 cone = _LightMatrix0 * vec4(position, 1.0);
    highp vec2 inCone = cone.xy / cone.w;
    highp float inside = (cone.w > 0.0 && inCone.x >= 0.0 && inCone.x <= 1.0 && inCone.y >= 0.0 && inCone.y <= 1.0) ? 1.0 : 0.0;
    highp float lit = inside * max(0.0, dot(normal, normalize(toLight))) * Falloff(dot(toLight, toLight) * _LightPos.w);
    // Lights multiply into a buffer cleared to one: exp2 of minus the sum.
    _glesFragData = exp2(-vec4(_LightColor.rgb * lit, 0.0));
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
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp float _LightAsQuad;
out highp vec3 xlv_ray;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    // A quad's normals carry the world positions of its corners.
    highp vec3 world = _LightAsQuad > 0.5 ? _glesNormal : (_Object2World * _glesVertex).xyz;
    xlv_ray = world - _WorldSpaceCameraPos.xyz;
}
#endif
#ifdef FRAGMENT
out mediump vec4 _glesFragData;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp vec4 _ScreenParams;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp mat4 _LightMatrix0;
uniform highp sampler2D _ShadowMapTexture;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightShadowData;
in highp vec3 xlv_ray;
// The built-in attenuation curve of the squared distance over the squared range.
highp float Falloff(highp float x) {
    highp float f = 1.0 / (25.0 * x + 1.0);
    if (x > 1.0) return 0.0;
    if (x >= 0.64000005) f *= 1.0 - (x - 0.64000005) / 0.35999995;
    return f;
}
void main() {
    highp vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    highp float depth = texture(_CameraDepthTexture, uv).x;
    highp float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    // The view ray scaled to the surface's depth along the camera's forward axis.
    highp vec3 forward = _CameraToWorld[2].xyz;
    highp vec3 position = _WorldSpaceCameraPos.xyz + xlv_ray * (eyeDepth / dot(xlv_ray, forward));
    highp vec3 normal = texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0;
    highp vec3 toLight = _LightPos.xyz - position;
    highp vec4 cone = _LightMatrix0 * vec4(position, 1.0);
    highp vec2 inCone = cone.xy / cone.w;
    highp float inside = (cone.w > 0.0 && inCone.x >= 0.0 && inCone.x <= 1.0 && inCone.y >= 0.0 && inCone.y <= 1.0) ? 1.0 : 0.0;
    highp float lit = inside * max(0.0, dot(normal, normalize(toLight))) * Falloff(dot(toLight, toLight) * _LightPos.w);
    // Dimmed where the light's depth map holds a caster nearer to the light.
    highp vec4 shadowPos = _World2Shadow * vec4(position, 1.0);
    highp vec3 inMap = shadowPos.xyz / shadowPos.w;
    lit *= min(inMap.z, 1.0) - 0.005 > texture(_ShadowMapTexture, inMap.xy).x ? _LightShadowData.x : 1.0;
    // Lights multiply into a buffer cleared to one: exp2 of minus the sum.
    _glesFragData = exp2(-vec4(_LightColor.rgb * lit, 0.0));
}
#endif
"
            }
        }
    }
    Pass {
        ZWrite Off Fog { Mode Off }
        Blend One One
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
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp float _LightAsQuad;
varying highp vec3 xlv_ray;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    // A quad's normals carry the world positions of its corners.
    highp vec3 world = _LightAsQuad > 0.5 ? _glesNormal : (_Object2World * _glesVertex).xyz;
    xlv_ray = world - _WorldSpaceCameraPos.xyz;
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp vec4 _ScreenParams;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp mat4 _LightMatrix0;
varying highp vec3 xlv_ray;
void main() {
    highp vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    highp float depth = texture2D(_CameraDepthTexture, uv).x;
    highp float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    // The view ray scaled to the surface's depth along the camera's forward axis.
    highp vec3 forward = _CameraToWorld[2].xyz;
    highp vec3 position = _WorldSpaceCameraPos.xyz + xlv_ray * (eyeDepth / dot(xlv_ray, forward));
    highp vec3 normal = texture2D(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0;
    highp float lit = max(0.0, dot(normal, -_LightDir.xyz));
    // Lights add up in a floating-point buffer cleared to zero.
    gl_FragData[0] = vec4(_LightColor.rgb * lit, 0.0);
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
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp float _LightAsQuad;
varying highp vec3 xlv_ray;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    // A quad's normals carry the world positions of its corners.
    highp vec3 world = _LightAsQuad > 0.5 ? _glesNormal : (_Object2World * _glesVertex).xyz;
    xlv_ray = world - _WorldSpaceCameraPos.xyz;
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp vec4 _ScreenParams;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp mat4 _LightMatrix0;
uniform highp sampler2D _ShadowMapTexture;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightShadowData;
varying highp vec3 xlv_ray;
void main() {
    highp vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    highp float depth = texture2D(_CameraDepthTexture, uv).x;
    highp float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    // The view ray scaled to the surface's depth along the camera's forward axis.
    highp vec3 forward = _CameraToWorld[2].xyz;
    highp vec3 position = _WorldSpaceCameraPos.xyz + xlv_ray * (eyeDepth / dot(xlv_ray, forward));
    highp vec3 normal = texture2D(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0;
    highp float lit = max(0.0, dot(normal, -_LightDir.xyz));
    // The main light's shadows, collected over the screen.
    lit *= texture2D(_ShadowMapTexture, uv).x;
    // Lights add up in a floating-point buffer cleared to zero.
    gl_FragData[0] = vec4(_LightColor.rgb * lit, 0.0);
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
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp float _LightAsQuad;
varying highp vec3 xlv_ray;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    // A quad's normals carry the world positions of its corners.
    highp vec3 world = _LightAsQuad > 0.5 ? _glesNormal : (_Object2World * _glesVertex).xyz;
    xlv_ray = world - _WorldSpaceCameraPos.xyz;
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp vec4 _ScreenParams;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp mat4 _LightMatrix0;
varying highp vec3 xlv_ray;
// The built-in attenuation curve of the squared distance over the squared range.
highp float Falloff(highp float x) {
    highp float f = 1.0 / (25.0 * x + 1.0);
    if (x > 1.0) return 0.0;
    if (x >= 0.64000005) f *= 1.0 - (x - 0.64000005) / 0.35999995;
    return f;
}
void main() {
    highp vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    highp float depth = texture2D(_CameraDepthTexture, uv).x;
    highp float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    // The view ray scaled to the surface's depth along the camera's forward axis.
    highp vec3 forward = _CameraToWorld[2].xyz;
    highp vec3 position = _WorldSpaceCameraPos.xyz + xlv_ray * (eyeDepth / dot(xlv_ray, forward));
    highp vec3 normal = texture2D(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0;
    highp vec3 toLight = _LightPos.xyz - position;
    highp float lit = max(0.0, dot(normal, normalize(toLight))) * Falloff(dot(toLight, toLight) * _LightPos.w);
    // Lights add up in a floating-point buffer cleared to zero.
    gl_FragData[0] = vec4(_LightColor.rgb * lit, 0.0);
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
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp float _LightAsQuad;
varying highp vec3 xlv_ray;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    // A quad's normals carry the world positions of its corners.
    highp vec3 world = _LightAsQuad > 0.5 ? _glesNormal : (_Object2World * _glesVertex).xyz;
    xlv_ray = world - _WorldSpaceCameraPos.xyz;
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp vec4 _ScreenParams;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp mat4 _LightMatrix0;
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
uniform highp vec4 _LightShadowData;
uniform highp vec4 orvex_ShadowFadeCenterAndType;
varying highp vec3 xlv_ray;
// The built-in attenuation curve of the squared distance over the squared range.
highp float Falloff(highp float x) {
    highp float f = 1.0 / (25.0 * x + 1.0);
    if (x > 1.0) return 0.0;
    if (x >= 0.64000005) f *= 1.0 - (x - 0.64000005) / 0.35999995;
    return f;
}
// 1 where the cube map, looked up in the direction from the light, holds a
// caster nearer than this point (distances over the range, packed in bytes).
highp float Occluded(highp vec3 world) {
    highp vec3 v = world - _LightPositionRange.xyz;
    highp float stored = dot(textureCube(_ShadowMapTexture, v), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
    return length(v) * _LightPositionRange.w - 0.01 > stored ? 1.0 : 0.0;
}
// Shadow strength, faded out towards the shadow distance.
highp float Darken(highp float occluded, highp vec3 world, highp float viewZ) {
    highp float dist = mix(viewZ, length(world - orvex_ShadowFadeCenterAndType.xyz), orvex_ShadowFadeCenterAndType.w);
    highp float fade = clamp(dist * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    return mix(1.0, max(_LightShadowData.x, fade), occluded);
}
void main() {
    highp vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    highp float depth = texture2D(_CameraDepthTexture, uv).x;
    highp float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    // The view ray scaled to the surface's depth along the camera's forward axis.
    highp vec3 forward = _CameraToWorld[2].xyz;
    highp vec3 position = _WorldSpaceCameraPos.xyz + xlv_ray * (eyeDepth / dot(xlv_ray, forward));
    highp vec3 normal = texture2D(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0;
    highp vec3 toLight = _LightPos.xyz - position;
    highp float lit = max(0.0, dot(normal, normalize(toLight))) * Falloff(dot(toLight, toLight) * _LightPos.w);
    lit *= Darken(Occluded(position), position, eyeDepth);
    // Lights add up in a floating-point buffer cleared to zero.
    gl_FragData[0] = vec4(_LightColor.rgb * lit, 0.0);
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
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp float _LightAsQuad;
varying highp vec3 xlv_ray;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    // A quad's normals carry the world positions of its corners.
    highp vec3 world = _LightAsQuad > 0.5 ? _glesNormal : (_Object2World * _glesVertex).xyz;
    xlv_ray = world - _WorldSpaceCameraPos.xyz;
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp vec4 _ScreenParams;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp mat4 _LightMatrix0;
varying highp vec3 xlv_ray;
// The built-in attenuation curve of the squared distance over the squared range.
highp float Falloff(highp float x) {
    highp float f = 1.0 / (25.0 * x + 1.0);
    if (x > 1.0) return 0.0;
    if (x >= 0.64000005) f *= 1.0 - (x - 0.64000005) / 0.35999995;
    return f;
}
void main() {
    highp vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    highp float depth = texture2D(_CameraDepthTexture, uv).x;
    highp float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    // The view ray scaled to the surface's depth along the camera's forward axis.
    highp vec3 forward = _CameraToWorld[2].xyz;
    highp vec3 position = _WorldSpaceCameraPos.xyz + xlv_ray * (eyeDepth / dot(xlv_ray, forward));
    highp vec3 normal = texture2D(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0;
    highp vec3 toLight = _LightPos.xyz - position;
    highp vec4 cone = _LightMatrix0 * vec4(position, 1.0);
    highp vec2 inCone = cone.xy / cone.w;
    highp float inside = (cone.w > 0.0 && inCone.x >= 0.0 && inCone.x <= 1.0 && inCone.y >= 0.0 && inCone.y <= 1.0) ? 1.0 : 0.0;
    highp float lit = inside * max(0.0, dot(normal, normalize(toLight))) * Falloff(dot(toLight, toLight) * _LightPos.w);
    // Lights add up in a floating-point buffer cleared to zero.
    gl_FragData[0] = vec4(_LightColor.rgb * lit, 0.0);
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
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp float _LightAsQuad;
varying highp vec3 xlv_ray;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    // A quad's normals carry the world positions of its corners.
    highp vec3 world = _LightAsQuad > 0.5 ? _glesNormal : (_Object2World * _glesVertex).xyz;
    xlv_ray = world - _WorldSpaceCameraPos.xyz;
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp vec4 _ScreenParams;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp mat4 _LightMatrix0;
uniform highp sampler2D _ShadowMapTexture;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightShadowData;
varying highp vec3 xlv_ray;
// The built-in attenuation curve of the squared distance over the squared range.
highp float Falloff(highp float x) {
    highp float f = 1.0 / (25.0 * x + 1.0);
    if (x > 1.0) return 0.0;
    if (x >= 0.64000005) f *= 1.0 - (x - 0.64000005) / 0.35999995;
    return f;
}
void main() {
    highp vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    highp float depth = texture2D(_CameraDepthTexture, uv).x;
    highp float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    // The view ray scaled to the surface's depth along the camera's forward axis.
    highp vec3 forward = _CameraToWorld[2].xyz;
    highp vec3 position = _WorldSpaceCameraPos.xyz + xlv_ray * (eyeDepth / dot(xlv_ray, forward));
    highp vec3 normal = texture2D(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0;
    highp vec3 toLight = _LightPos.xyz - position;
    highp vec4 cone = _LightMatrix0 * vec4(position, 1.0);
    highp vec2 inCone = cone.xy / cone.w;
    highp float inside = (cone.w > 0.0 && inCone.x >= 0.0 && inCone.x <= 1.0 && inCone.y >= 0.0 && inCone.y <= 1.0) ? 1.0 : 0.0;
    highp float lit = inside * max(0.0, dot(normal, normalize(toLight))) * Falloff(dot(toLight, toLight) * _LightPos.w);
    // Dimmed where the light's depth map holds a caster nearer to the light.
    highp vec4 shadowPos = _World2Shadow * vec4(position, 1.0);
    highp vec3 inMap = shadowPos.xyz / shadowPos.w;
    lit *= min(inMap.z, 1.0) - 0.005 > texture2D(_ShadowMapTexture, inMap.xy).x ? _LightShadowData.x : 1.0;
    // Lights add up in a floating-point buffer cleared to zero.
    gl_FragData[0] = vec4(_LightColor.rgb * lit, 0.0);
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
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp float _LightAsQuad;
out highp vec3 xlv_ray;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    // A quad's normals carry the world positions of its corners.
    highp vec3 world = _LightAsQuad > 0.5 ? _glesNormal : (_Object2World * _glesVertex).xyz;
    xlv_ray = world - _WorldSpaceCameraPos.xyz;
}
#endif
#ifdef FRAGMENT
out mediump vec4 _glesFragData;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp vec4 _ScreenParams;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp mat4 _LightMatrix0;
in highp vec3 xlv_ray;
void main() {
    highp vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    highp float depth = texture(_CameraDepthTexture, uv).x;
    highp float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    // The view ray scaled to the surface's depth along the camera's forward axis.
    highp vec3 forward = _CameraToWorld[2].xyz;
    highp vec3 position = _WorldSpaceCameraPos.xyz + xlv_ray * (eyeDepth / dot(xlv_ray, forward));
    highp vec3 normal = texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0;
    highp float lit = max(0.0, dot(normal, -_LightDir.xyz));
    // Lights add up in a floating-point buffer cleared to zero.
    _glesFragData = vec4(_LightColor.rgb * lit, 0.0);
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
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp float _LightAsQuad;
out highp vec3 xlv_ray;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    // A quad's normals carry the world positions of its corners.
    highp vec3 world = _LightAsQuad > 0.5 ? _glesNormal : (_Object2World * _glesVertex).xyz;
    xlv_ray = world - _WorldSpaceCameraPos.xyz;
}
#endif
#ifdef FRAGMENT
out mediump vec4 _glesFragData;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp vec4 _ScreenParams;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp mat4 _LightMatrix0;
uniform highp sampler2D _ShadowMapTexture;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightShadowData;
in highp vec3 xlv_ray;
void main() {
    highp vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    highp float depth = texture(_CameraDepthTexture, uv).x;
    highp float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    // The view ray scaled to the surface's depth along the camera's forward axis.
    highp vec3 forward = _CameraToWorld[2].xyz;
    highp vec3 position = _WorldSpaceCameraPos.xyz + xlv_ray * (eyeDepth / dot(xlv_ray, forward));
    highp vec3 normal = texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0;
    highp float lit = max(0.0, dot(normal, -_LightDir.xyz));
    // The main light's shadows, collected over the screen.
    lit *= texture(_ShadowMapTexture, uv).x;
    // Lights add up in a floating-point buffer cleared to zero.
    _glesFragData = vec4(_LightColor.rgb * lit, 0.0);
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
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp float _LightAsQuad;
out highp vec3 xlv_ray;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    // A quad's normals carry the world positions of its corners.
    highp vec3 world = _LightAsQuad > 0.5 ? _glesNormal : (_Object2World * _glesVertex).xyz;
    xlv_ray = world - _WorldSpaceCameraPos.xyz;
}
#endif
#ifdef FRAGMENT
out mediump vec4 _glesFragData;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp vec4 _ScreenParams;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp mat4 _LightMatrix0;
in highp vec3 xlv_ray;
// The built-in attenuation curve of the squared distance over the squared range.
highp float Falloff(highp float x) {
    highp float f = 1.0 / (25.0 * x + 1.0);
    if (x > 1.0) return 0.0;
    if (x >= 0.64000005) f *= 1.0 - (x - 0.64000005) / 0.35999995;
    return f;
}
void main() {
    highp vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    highp float depth = texture(_CameraDepthTexture, uv).x;
    highp float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    // The view ray scaled to the surface's depth along the camera's forward axis.
    highp vec3 forward = _CameraToWorld[2].xyz;
    highp vec3 position = _WorldSpaceCameraPos.xyz + xlv_ray * (eyeDepth / dot(xlv_ray, forward));
    highp vec3 normal = texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0;
    highp vec3 toLight = _LightPos.xyz - position;
    highp float lit = max(0.0, dot(normal, normalize(toLight))) * Falloff(dot(toLight, toLight) * _LightPos.w);
    // Lights add up in a floating-point buffer cleared to zero.
    _glesFragData = vec4(_LightColor.rgb * lit, 0.0);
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
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp float _LightAsQuad;
out highp vec3 xlv_ray;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    // A quad's normals carry the world positions of its corners.
    highp vec3 world = _LightAsQuad > 0.5 ? _glesNormal : (_Object2World * _glesVertex).xyz;
    xlv_ray = world - _WorldSpaceCameraPos.xyz;
}
#endif
#ifdef FRAGMENT
out mediump vec4 _glesFragData;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp vec4 _ScreenParams;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp mat4 _LightMatrix0;
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
uniform highp vec4 _LightShadowData;
uniform highp vec4 orvex_ShadowFadeCenterAndType;
in highp vec3 xlv_ray;
// The built-in attenuation curve of the squared distance over the squared range.
highp float Falloff(highp float x) {
    highp float f = 1.0 / (25.0 * x + 1.0);
    if (x > 1.0) return 0.0;
    if (x >= 0.64000005) f *= 1.0 - (x - 0.64000005) / 0.35999995;
    return f;
}
// 1 where the cube map, looked up in the direction from the light, holds a
// caster nearer than this point (distances over the range, packed in bytes).
highp float Occluded(highp vec3 world) {
    highp vec3 v = world - _LightPositionRange.xyz;
    highp float stored = dot(texture(_ShadowMapTexture, v), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
    return length(v) * _LightPositionRange.w - 0.01 > stored ? 1.0 : 0.0;
}
// Shadow strength, faded out towards the shadow distance.
highp float Darken(highp float occluded, highp vec3 world, highp float viewZ) {
    highp float dist = mix(viewZ, length(world - orvex_ShadowFadeCenterAndType.xyz), orvex_ShadowFadeCenterAndType.w);
    highp float fade = clamp(dist * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    return mix(1.0, max(_LightShadowData.x, fade), occluded);
}
void main() {
    highp vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    highp float depth = texture(_CameraDepthTexture, uv).x;
    highp float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    // The view ray scaled to the surface's depth along the camera's forward axis.
    highp vec3 forward = _CameraToWorld[2].xyz;
    highp vec3 position = _WorldSpaceCameraPos.xyz + xlv_ray * (eyeDepth / dot(xlv_ray, forward));
    highp vec3 normal = texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0;
    highp vec3 toLight = _LightPos.xyz - position;
    highp float lit = max(0.0, dot(normal, normalize(toLight))) * Falloff(dot(toLight, toLight) * _LightPos.w);
    lit *= Darken(Occluded(position), position, eyeDepth);
    // Lights add up in a floating-point buffer cleared to zero.
    _glesFragData = vec4(_LightColor.rgb * lit, 0.0);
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
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp float _LightAsQuad;
out highp vec3 xlv_ray;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    // A quad's normals carry the world positions of its corners.
    highp vec3 world = _LightAsQuad > 0.5 ? _glesNormal : (_Object2World * _glesVertex).xyz;
    xlv_ray = world - _WorldSpaceCameraPos.xyz;
}
#endif
#ifdef FRAGMENT
out mediump vec4 _glesFragData;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp vec4 _ScreenParams;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp mat4 _LightMatrix0;
in highp vec3 xlv_ray;
// The built-in attenuation curve of the squared distance over the squared range.
highp float Falloff(highp float x) {
    highp float f = 1.0 / (25.0 * x + 1.0);
    if (x > 1.0) return 0.0;
    if (x >= 0.64000005) f *= 1.0 - (x - 0.64000005) / 0.35999995;
    return f;
}
void main() {
    highp vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    highp float depth = texture(_CameraDepthTexture, uv).x;
    highp float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    // The view ray scaled to the surface's depth along the camera's forward axis.
    highp vec3 forward = _CameraToWorld[2].xyz;
    highp vec3 position = _WorldSpaceCameraPos.xyz + xlv_ray * (eyeDepth / dot(xlv_ray, forward));
    highp vec3 normal = texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0;
    highp vec3 toLight = _LightPos.xyz - position;
    highp vec4 cone = _LightMatrix0 * vec4(position, 1.0);
    highp vec2 inCone = cone.xy / cone.w;
    highp float inside = (cone.w > 0.0 && inCone.x >= 0.0 && inCone.x <= 1.0 && inCone.y >= 0.0 && inCone.y <= 1.0) ? 1.0 : 0.0;
    highp float lit = inside * max(0.0, dot(normal, normalize(toLight))) * Falloff(dot(toLight, toLight) * _LightPos.w);
    // Lights add up in a floating-point buffer cleared to zero.
    _glesFragData = vec4(_LightColor.rgb * lit, 0.0);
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
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp float _LightAsQuad;
out highp vec3 xlv_ray;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    // A quad's normals carry the world positions of its corners.
    highp vec3 world = _LightAsQuad > 0.5 ? _glesNormal : (_Object2World * _glesVertex).xyz;
    xlv_ray = world - _WorldSpaceCameraPos.xyz;
}
#endif
#ifdef FRAGMENT
out mediump vec4 _glesFragData;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp vec4 _ScreenParams;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp mat4 _LightMatrix0;
uniform highp sampler2D _ShadowMapTexture;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightShadowData;
in highp vec3 xlv_ray;
// The built-in attenuation curve of the squared distance over the squared range.
highp float Falloff(highp float x) {
    highp float f = 1.0 / (25.0 * x + 1.0);
    if (x > 1.0) return 0.0;
    if (x >= 0.64000005) f *= 1.0 - (x - 0.64000005) / 0.35999995;
    return f;
}
void main() {
    highp vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    highp float depth = texture(_CameraDepthTexture, uv).x;
    highp float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    // The view ray scaled to the surface's depth along the camera's forward axis.
    highp vec3 forward = _CameraToWorld[2].xyz;
    highp vec3 position = _WorldSpaceCameraPos.xyz + xlv_ray * (eyeDepth / dot(xlv_ray, forward));
    highp vec3 normal = texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0;
    highp vec3 toLight = _LightPos.xyz - position;
    highp vec4 cone = _LightMatrix0 * vec4(position, 1.0);
    highp vec2 inCone = cone.xy / cone.w;
    highp float inside = (cone.w > 0.0 && inCone.x >= 0.0 && inCone.x <= 1.0 && inCone.y >= 0.0 && inCone.y <= 1.0) ? 1.0 : 0.0;
    highp float lit = inside * max(0.0, dot(normal, normalize(toLight))) * Falloff(dot(toLight, toLight) * _LightPos.w);
    // Dimmed where the light's depth map holds a caster nearer to the light.
    highp vec4 shadowPos = _World2Shadow * vec4(position, 1.0);
    highp vec3 inMap = shadowPos.xyz / shadowPos.w;
    lit *= min(inMap.z, 1.0) - 0.005 > texture(_ShadowMapTexture, inMap.xy).x ? _LightShadowData.x : 1.0;
    // Lights add up in a floating-point buffer cleared to zero.
    _glesFragData = vec4(_LightColor.rgb * lit, 0.0);
}
#endif
"
            }
        }
    }
}
Fallback Off
}
