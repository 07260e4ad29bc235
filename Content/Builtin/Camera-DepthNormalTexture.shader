// The camera's depth-and-normals texture for opaque objects (chosen by their
// shader's "RenderType"), packed as the pre-pass path packs its own: the
// normal in the camera's space (facing the camera is +z), stereographically
// projected, in red and green; the linear depth over the far distance in
// blue (coarse) and alpha (fine, in 255ths of a blue step).
Shader "Hidden/Camera-DepthNormalTexture" {
SubShader {
    Tags { "RenderType"="Opaque" }
    Pass {
        Fog { Mode Off }
        Program "vp" {
            SubProgram "gles " {
                Bind "vertex" Vertex
                Bind "normal" Normal
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp vec4 _ProjectionParams;
varying highp vec4 xlv_normalDepth;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    // Objects are scaled uniformly here, so the model-view turns normals too.
    xlv_normalDepth.xyz = mat3(glstate_matrix_modelview0) * _glesNormal;
    xlv_normalDepth.w = -(glstate_matrix_modelview0 * _glesVertex).z * _ProjectionParams.w;
}
#endif
#ifdef FRAGMENT
varying highp vec4 xlv_normalDepth;
void main() {
    highp vec3 view = normalize(xlv_normalDepth.xyz);
    highp vec2 stereo = view.xy / ((view.z + 1.0) * 1.7777) * 0.5 + 0.5;
    highp vec2 depthParts = fract(vec2(1.0, 255.0) * min(xlv_normalDepth.w, 0.99999));
    depthParts.x -= depthParts.y / 255.0;
    gl_FragData[0] = vec4(stereo, depthParts);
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
uniform highp mat4 glstate_matrix_modelview0;
uniform highp vec4 _ProjectionParams;
out highp vec4 xlv_normalDepth;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    // Objects are scaled uniformly here, so the model-view turns normals too.
    xlv_normalDepth.xyz = mat3(glstate_matrix_modelview0) * _glesNormal;
    xlv_normalDepth.w = -(glstate_matrix_modelview0 * _glesVertex).z * _ProjectionParams.w;
}
#endif
#ifdef FRAGMENT
out mediump vec4 _glesFragData;
in highp vec4 xlv_normalDepth;
void main() {
    highp vec3 view = normalize(xlv_normalDepth.xyz);
    highp vec2 stereo = view.xy / ((view.z + 1.0) * 1.7777) * 0.5 + 0.5;
    highp vec2 depthParts = fract(vec2(1.0, 255.0) * min(xlv_normalDepth.w, 0.99999));
    depthParts.x -= depthParts.y / 255.0;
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
