// What a shader that cannot run draws with: plain magenta. Its first pass's
// programs also stand in for a program variant that fails at draw time.
Shader "Hidden/InternalErrorShader" {
SubShader {
    Pass {
        Program "vp" {
            SubProgram "gles " {
                Bind "vertex" Vertex
                Matrix 0 [glstate_matrix_mvp]
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
void main() { gl_FragData[0] = vec4(1.0, 0.0, 1.0, 1.0); }
#endif
"
            }
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Matrix 0 [glstate_matrix_mvp]
"!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
out mediump vec4 _glesFragData;
void main() { _glesFragData = vec4(1.0, 0.0, 1.0, 1.0); }
#endif
"
            }
        }
    }
}
SubShader {
    Pass { Color (1, 0, 1, 1) }
}
Fallback Off
}
