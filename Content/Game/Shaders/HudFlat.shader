// The HUD's pictures: the texture tinted by _Color, its alpha also scaled by
// 1 - _FadeColor.a (the elements that hide by alpha write their fade there,
// so an untouched fade colour of alpha 0 leaves the picture as it is);
// blended over the game, in front of everything.
Shader "Orvex/Hud Flat" {
Properties {
    _MainTex ("Picture", 2D) = "white" {}
    _Color ("Tint", Color) = (1,1,1,1)
    _FadeColor ("Fade", Color) = (0,0,0,0)
}
SubShader {
    Tags { "Queue" = "Overlay" }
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
