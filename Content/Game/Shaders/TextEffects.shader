// In-level texts with effects: the glyph coverage of the font texture as
// opacity, tinted by _Color (whose alpha the text fades), lit by a band of
// light (_ScrollTex) that the text scrolls through its letters; drawn in the
// level's depth over the scenery. _Blend is written by the text as it fades.
// The band is laid over the text's own mesh, not its glyphs' places in the
// shared font texture, which move with every text the game has shown before.
Shader "Orvex/Text Effects" {
Properties {
    _FontTex ("Font Texture", 2D) = "white" {}
    _ScrollTex ("Scrolling light", 2D) = "white" { TexGen ObjectLinear }
    _Color ("Tint", Color) = (1,1,1,1)
    _Blend ("Blend", Float) = 0
}
SubShader {
    Tags { "Queue" = "Transparent+2" }
    Lighting Off Cull Off ZWrite Off ZTest LEqual Fog { Mode Off }
    Blend SrcAlpha OneMinusSrcAlpha
    Pass {
        BindChannels { Bind "vertex", vertex Bind "texcoord", texcoord }
        SetTexture [_FontTex] { constantColor [_Color] combine constant, texture * constant }
        SetTexture [_ScrollTex] { combine previous * texture, previous }
    }
}
Fallback Off
}
