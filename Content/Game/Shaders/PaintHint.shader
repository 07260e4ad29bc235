// Hint paint: the brush's look, faint by its tint's alpha, drawn after the
// terrain's own paint.
Shader "Orvex/Paint Hint" {
Properties {
    _MainTex ("Paint", 2D) = "white" {}
    _Color ("Tint", Color) = (1,1,1,0.3)
    _FlashColor ("Flash", Color) = (0,0,0,0)
}
SubShader {
    Tags { "Queue" = "Transparent+1" }
    Lighting Off Cull Off ZWrite Off Fog { Mode Off }
    Blend SrcAlpha OneMinusSrcAlpha
    Pass {
        BindChannels { Bind "vertex", vertex Bind "texcoord", texcoord }
        SetTexture [_MainTex] { constantColor [_Color] combine texture * constant }
        SetTexture [_MainTex] { constantColor [_FlashColor] combine previous + constant, previous }
    }
}
Fallback Off
}
