Shader "Fixtures/Programs" {
SubShader {
    LOD 100
    Pass {
        Program "vp" {
            SubProgram "gles " {
                Keywords { "LIGHTMAP_ON" "FOG_LINEAR" "LIGHTMAP_ON" }
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Bind "color" Color
                Bind "normal" Normal
                Matrix 0 [glstate_matrix_mvp]
                Matrix 4 [_Object2World] 3
                MatrixHalf 8 [_Half]
                Vector 12 [_MainTex_ST]
                Vector 13 [_Tint] 3
                Float 14 [_Amount]
                ScalarInt 15 [_Steps]
                VectorInt 16 [_Ints] 2
                ScalarBool 17 [_Flag]
                VectorBool 18 [_Flags] 4
                ScalarHalf 19 [_H]
                VectorHalf 20 [_Hs] 2
                ScalarShort 21 [_S]
                VectorShort 22 [_Ss] 3
                SetBuffer 1 [_Data]
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
void main() { gl_Position = _glesVertex; }
#endif
"
            }
            SubProgram "gles3 " {
                Keywords { "LIGHTMAP_OFF" }
                Vector 0 [_Before]
                ConstBuffer "$Globals" 20
                BindCB "$Globals" 0
                Vector 4 [_InGlobals]
                Matrix 16 [_InBuffer]
                ConstBuffer "PerDraw" 32
                Vector 0 [_InSecond] 2
                BindCB "PerDraw" 1
                BindCB "PerDraw" 2
"!!GLES3
#ifdef VERTEX
in vec4 _glesVertex;
void main() { gl_Position = _glesVertex; }
#endif
"
            }
            SubProgram "opengl " {
"!!ARBvp1.0
END
"
            }
            SubProgram {
"!!GLES
"
            }
        }
        Program "fp" {
            SubProgram "gles " {
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [_Cube] CUBE
                SetTexture [_Extra] 2D
                SetTexture [_More] 3D
"!!GLES
"
            }
        }
    }
}
}
