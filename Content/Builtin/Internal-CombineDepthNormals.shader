// Combines the light pre-pass's depth texture and normals texture into one
// texture: the surface's normal in the camera's space, stereographically
// projected, in red and green; its linear depth over the far distance in
// blue (coarse) and alpha (fine, in 255ths of a blue step).
Shader "Hidden/Internal-CombineDepthNormals" {
SubShader {
    Pass {
        ZTest Always Cull Off ZWrite Off Fog { Mode Off }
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
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
varying highp vec2 xlv_uv;
void main() {
    highp float depth = texture2D(_CameraDepthTexture, xlv_uv).x;
    // Nothing drawn here: keep the cleared value.
    if (depth >= 1.0) discard;
    // Linear depth, 0 at the camera and 1 at the far plane, in two 8-bit parts.
    highp float linear01 = 1.0 / (_ZBufferParams.x * depth + _ZBufferParams.y);
    highp vec2 depthParts = fract(vec2(1.0, 255.0) * min(linear01, 0.99999));
    depthParts.x -= depthParts.y / 255.0;
    // The world normal turned into the camera's space and projected
    // stereographically, so two channels hold it.
    highp vec3 world = texture2D(_CameraNormalsTexture, xlv_uv).xyz * 2.0 - 1.0;
    // Into view space looking down -z: a surface facing the camera has +z.
    highp vec3 view = normalize(world * mat3(_CameraToWorld)) * vec3(1.0, 1.0, -1.0);
    highp vec2 stereo = view.xy / ((view.z + 1.0) * 1.7777) * 0.5 + 0.5;
    gl_FragData[0] = vec4(stereo, depthParts);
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
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
in highp vec2 xlv_uv;
void main() {
    highp float depth = texture(_CameraDepthTexture, xlv_uv).x;
    // Nothing drawn here: keep the cleared value.
    if (depth >= 1.0) discard;
    // Linear depth, 0 at the camera and 1 at the far plane, in two 8-bit parts.
    highp float linear01 = 1.0 / (_ZBufferParams.x * depth + _ZBufferParams.y);
    highp vec2 depthParts = fract(vec2(1.0, 255.0) * min(linear01, 0.99999));
    depthParts.x -= depthParts.y / 255.0;
    // The world normal turned into the camera's space and projected
    // stereographically, so two channels hold it.
    highp vec3 world = texture(_CameraNormalsTexture, xlv_uv).xyz * 2.0 - 1.0;
    // Into view space looking down -z: a surface facing the camera has +z.
    highp vec3 view = normalize(world * mat3(_CameraToWorld)) * vec3(1.0, 1.0, -1.0);
    highp vec2 stereo = view.xy / ((view.z + 1.0) * 1.7777) * 0.5 + 0.5;
    _glesFragData = vec4(stereo, depthParts);
}
#endif
"
            }
        }
    }
}
Fallback Off
}
