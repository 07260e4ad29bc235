// Weather layers in the world: the picture tinted by _Color, whose alpha the
// level's weather areas fade, blended over the terrain and the sprites.
Shader "Orvex/World Tinted" {
Properties {
    _MainTex ("Picture", 2D) = "white" {}
    _Color ("Tint", Color) = (1,1,1,1)
}
SubShader {
    Tags { "Queue" = "Transparent" }
    Lighting Off Cull Off ZWrite Off ZTest LEqual Fog { Mode Off }
    Blend SrcAlpha OneMinusSrcAlpha
    Pass {
        BindChannels { Bind "vertex", vertex Bind "texcoord", texcoord }
        SetTexture [_MainTex] { constantColor [_Color] combine texture * constant }
    }
}
Fallback Off
}
