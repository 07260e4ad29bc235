// The camera's depth texture: opaque objects drawn with their depth only
// (chosen by their shader's "RenderType"). The depth buffer is the texture;
// a device that cannot render depth textures keeps the same window depth in
// the colour, spread over the four 8-bit channels.
Shader "Hidden/Camera-DepthTexture" {
SubShader {
    Tags { "RenderType"="Opaque" }
    Pass {
        Fog { Mode Off }
        Program "vp" {
            SubProgram "gles " {
                Bind "vertex" Vertex
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
void main() {
    highp vec4 parts = fract(vec4(1.0, 255.0, 65025.0, 16581375.0) * min(gl_FragCoord.z, 0.99999));
    gl_FragData[0] = parts - parts.yzww * vec4(1.0 / 255.0, 1.0 / 255.0, 1.0 / 255.0, 0.0);
}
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
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
out mediump vec4 _glesFragData;
void main() {
    highp vec4 parts = fract(vec4(1.0, 255.0, 65025.0, 16581375.0) * min(gl_FragCoord.z, 0.99999));
    _glesFragData = parts - parts.yzww * vec4(1.0 / 255.0, 1.0 / 255.0, 1.0 / 255.0, 0.0);
}
#endif
"
            }
        }
    }
}
Fallback Off
}
