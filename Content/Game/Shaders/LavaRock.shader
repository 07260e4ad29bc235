// A lava pool under cracked rock: the lava picture brightened by _Color (its
// animator pulses it), the rock laid over it where the rock picture is
// opaque, both speckled by the detail picture. Each picture has its own
// offset, so the lava and the rock scroll apart. The threshold floats the
// animator also writes are kept in the material for a programmable pass.
Shader "Orvex/Lava Rock" {
Properties {
    _LavaTex ("Lava", 2D) = "white" {}
    _RockTex ("Rock", 2D) = "white" {}
    _RockDetailTex ("Rock detail", 2D) = "white" {}
    _Color ("Glow", Color) = (0,0,0,0)
    _ThresholdLow ("Threshold low", Float) = 0
    _ThresholdHigh ("Threshold high", Float) = 1
    _ThresholdDistance ("Threshold distance", Float) = 1
}
SubShader {
    Tags { "Queue" = "Transparent" }
    Lighting Off Cull Off ZWrite Off ZTest LEqual Fog { Mode Off }
    Blend SrcAlpha OneMinusSrcAlpha
    Pass {
        BindChannels { Bind "vertex", vertex Bind "texcoord", texcoord }
        SetTexture [_LavaTex] { constantColor [_Color] combine texture + constant, texture }
        SetTexture [_RockTex] { combine texture lerp(texture) previous, previous }
        SetTexture [_RockDetailTex] { combine previous * texture, previous }
    }
}
Fallback Off
}
