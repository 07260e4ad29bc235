Shader "Fixtures/Fixed Function" {
Properties {
    _MainTex ("Base", 2D) = "white" {}
    _Detail ("Detail", 2D) = "gray" {}
    _Color ("Color", Color) = (1, 1, 1, 1)
}
Category {
    Tags { "Queue" = "Transparent" "IgnoreProjector" = "True" }
    LOD 200
    Blend SrcAlpha OneMinusSrcAlpha
    Cull Off
    SubShader {
        Tags { "RenderType" = "Transparent" "QUEUE" = "Geometry" }
        Name "base"
        Material {
            Diffuse [_Color]
            Ambient (0.5, 0.5, 0.5)
            Specular (1, [_SpecR], 0, 1)
            Emission (0, 0, 0, 0)
            Shininess [_Shininess]
        }
        Lighting On
        SeparateSpecular On
        ColorMaterial AmbientAndDiffuse
        Pass {
            Tags { "LightMode" = "Vertex" "Queue" = "Overlay" "lightmode" = "Always" }
            ZWrite Off
            ZTest Greater
            AlphaTest GEqual [_Cutoff]
            Offset -1, [_Units]
            BlendOp RevSub, Max
            ColorMask RGB
            AlphaToMask On
            Color (1, 0, 0)
            SetTexture [_MainTex] { combine texture * primary double }
            SetTexture [_Detail] {
                ConstantColor (0.5, 0.5, 0.5, 1)
                Matrix [_DetailMatrix]
                combine previous lerp(texture) constant, texture alpha * primary alpha quad
            }
            SetTexture [_Mask]
        }
        Pass {
            Name "second"
            Blend One Zero, DstColor SrcColor
            BlendOp [_Op]
            ZTest [_ZTest]
            ZWrite [_ZWrite]
            Cull Front
            ColorMask 0
            AlphaTest Off
            ColorMaterial Emission
            Fog {
                Mode Exp2
                Color (0.1, 0.2, 0.3, 1)
                Density 0.05
                Range 1, [_FogEnd]
            }
            Stencil {
                Ref 2
                ReadMask [_ReadMask]
                WriteMask 127
                Comp NotEqual
                Pass Replace
                Fail IncrWrap
                ZFail DecrSat
                CompFront Less
                PassFront Invert
                FailFront Zero
                ZFailFront IncrSat
                CompBack [_BackComp]
                PassBack DecrWrap
                FailBack Keep
                ZFailBack [_BackZFail]
            }
            BindChannels {
                Bind "vertex", vertex
                Bind "Normal", normal
                Bind "texcoord1", texcoord0
                Bind "tangent", texcoord2
                Bind "color", color
                Bind "texcoord", attr3
            }
            GpuProgramID 7
            SetTexture [_MainTex] { combine one - texture + previous, previous }
            SetTexture [_MainTex] { combine texture +- primary, constant - previous }
            SetTexture [_MainTex] { combine texture dot3 primary, texture dot3rgba primary }
            SetTexture [_MainTex] { combine texture * primary + constant }
            SetTexture [_MainTex] { combine texture * primary +- constant double }
            SetTexture [_MainTex] { combine texture * one - primary - previous alpha quad }
        }
        Pass {
            Fog { Mode Off }
            Blend Off
            Cull [_CullMode]
            ColorMask [_Mask]
            Lighting Off
            ZTest On
            AlphaTest On 0.25
            Fog { Mode Global }
        }
        GrabPass { }
        GrabPass { Name "grab" Tags { "LightMode" = "Always" } "_Grabbed" "_GrabLast" }
        UsePass "Fixtures/Other/BASE"
    }
    SubShader {
        Tags { "RenderType" = "Opaque" }
        Pass { ZTest Always }
    }
}
Fallback "Diffuse"
}
