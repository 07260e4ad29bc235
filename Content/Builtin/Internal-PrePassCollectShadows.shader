// Resolves the main directional light's shadow map over the screen for the
// light pre-pass: each pixel's surface is rebuilt from the camera's depth
// texture along the ray to the far plane, looked up in the map, and written
// as the light's shadow attenuation in red (depth in green and blue for the
// screen-space blur).
Shader "Hidden/Internal-PrePassCollectShadows" {
Properties {
    _ShadowMapTexture ("Shadow map", 2D) = "white" {}
}
SubShader {
    Pass {
        ZTest Always Cull Off ZWrite Off Fog { Mode Off }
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
varying highp vec2 xlv_uv;
varying highp vec3 xlv_ray;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_uv = _glesMultiTexCoord0.xy;
    // The normals carry the world positions of the far plane's corners.
    xlv_ray = _glesNormal - _WorldSpaceCameraPos.xyz;
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _ShadowMapTexture;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightShadowData;
varying highp vec2 xlv_uv;
varying highp vec3 xlv_ray;
void main() {
    highp float depth = texture2D(_CameraDepthTexture, xlv_uv).x;
    highp float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    // The ray to the far plane scaled to the surface's depth along the view axis.
    highp vec3 forward = _CameraToWorld[2].xyz;
    highp vec3 position = _WorldSpaceCameraPos.xyz + xlv_ray * (eyeDepth / dot(xlv_ray, forward));
    highp vec4 shadowPos = _World2Shadow * vec4(position, 1.0);
    highp float stored = texture2D(_ShadowMapTexture, shadowPos.xy).x;
    highp float shadow = min(shadowPos.z, 1.0) - 0.005 > stored ? _LightShadowData.x : 1.0;
    // Depth over the far distance in green and blue, for the blur's edge test.
    highp float d = clamp(eyeDepth / dot(xlv_ray, forward), 0.0, 1.0) * 255.0;
    gl_FragData[0] = vec4(shadow, floor(d) / 255.0, fract(d), 1.0);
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
out highp vec2 xlv_uv;
out highp vec3 xlv_ray;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_uv = _glesMultiTexCoord0.xy;
    // The normals carry the world positions of the far plane's corners.
    xlv_ray = _glesNormal - _WorldSpaceCameraPos.xyz;
}
#endif
#ifdef FRAGMENT
out mediump vec4 _glesFragData;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _ShadowMapTexture;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightShadowData;
in highp vec2 xlv_uv;
in highp vec3 xlv_ray;
void main() {
    highp float depth = texture(_CameraDepthTexture, xlv_uv).x;
    highp float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    // The ray to the far plane scaled to the surface's depth along the view axis.
    highp vec3 forward = _CameraToWorld[2].xyz;
    highp vec3 position = _WorldSpaceCameraPos.xyz + xlv_ray * (eyeDepth / dot(xlv_ray, forward));
    highp vec4 shadowPos = _World2Shadow * vec4(position, 1.0);
    highp float stored = texture(_ShadowMapTexture, shadowPos.xy).x;
    highp float shadow = min(shadowPos.z, 1.0) - 0.005 > stored ? _LightShadowData.x : 1.0;
    // Depth over the far distance in green and blue, for the blur's edge test.
    highp float d = clamp(eyeDepth / dot(xlv_ray, forward), 0.0, 1.0) * 255.0;
    _glesFragData = vec4(shadow, floor(d) / 255.0, fract(d), 1.0);
}
#endif
"
            }
        }
    }
}
Fallback Off
}
