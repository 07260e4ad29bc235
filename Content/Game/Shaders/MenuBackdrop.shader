// The menus' backdrop and level buttons: the HUD picture shader drawn first,
// behind the menu texts and buttons (the texture tinted by _Color, its alpha
// also scaled by 1 - _FadeColor.a as the HUD pictures do).
Shader "Orvex/Menu Backdrop" {
Properties {
    _MainTex ("Picture", 2D) = "white" {}
    _Color ("Tint", Color) = (1,1,1,1)
    _FadeColor ("Fade", Color) = (0,0,0,0)
}
SubShader {
    Tags { "Queue" = "Background" }
    Lighting Off Cull Off ZWrite Off ZTest Always Fog { Mode Off }
    Blend SrcAlpha OneMinusSrcAlpha
    Pass {
        BindChannels { Bind "vertex", vertex Bind "texcoord", texcoord }
        SetTexture [_MainTex] { constantColor [_Color] combine texture * constant }
        SetTexture [_MainTex] { constantColor [_FadeColor] combine previous, previous * one - constant }
    }
}
Fallback Off
}
