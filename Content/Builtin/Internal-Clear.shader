// Clears part of the target by drawing a quad: pass n clears the buffers of
// flags n (1 colour, 2 depth, 4 stencil). The quad brings the colour; depth
// is written where it lies, stencil is reset to 0.
Shader "Hidden/Internal-Clear" {
SubShader {
    ZTest Always Cull Off Fog { Mode Off }
    Pass { ColorMask 0 ZWrite Off BindChannels { Bind "vertex", vertex Bind "color", color } }
    Pass { ColorMask RGBA ZWrite Off BindChannels { Bind "vertex", vertex Bind "color", color } }
    Pass { ColorMask 0 ZWrite On BindChannels { Bind "vertex", vertex Bind "color", color } }
    Pass { ColorMask RGBA ZWrite On BindChannels { Bind "vertex", vertex Bind "color", color } }
    Pass {
        ColorMask 0 ZWrite Off
        Stencil { Ref 0 Comp Always Pass Replace }
        BindChannels { Bind "vertex", vertex Bind "color", color }
    }
    Pass {
        ColorMask RGBA ZWrite Off
        Stencil { Ref 0 Comp Always Pass Replace }
        BindChannels { Bind "vertex", vertex Bind "color", color }
    }
    Pass {
        ColorMask 0 ZWrite On
        Stencil { Ref 0 Comp Always Pass Replace }
        BindChannels { Bind "vertex", vertex Bind "color", color }
    }
    Pass {
        ColorMask RGBA ZWrite On
        Stencil { Ref 0 Comp Always Pass Replace }
        BindChannels { Bind "vertex", vertex Bind "color", color }
    }
}
Fallback Off
}
