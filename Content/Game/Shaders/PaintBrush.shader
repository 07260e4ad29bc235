// Paint: the paint texture's cell tinted by the brush colour, with a flash
// colour added on top (auto-paint flashing); blended over the terrain.
Shader "Orvex/Paint Brush" {
Properties {
    _MainTex ("Paint", 2D) = "white" {}
    _Color ("Tint", Color) = (1,1,1,1)
    _FlashColor ("Flash", Color) = (0,0,0,0)
}
SubShader {
    Tags { "Queue" = "Transparent" }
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
