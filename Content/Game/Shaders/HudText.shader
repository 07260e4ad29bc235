// The HUD's texts: the glyph coverage of the font's texture as opacity over
// the vertex colour, tinted by _Color (the texts' normal, touched and
// selected colours); like the HUD's pictures, drawn over the game, in front
// of everything, whatever the level's depth.
Shader "Orvex/Hud Text" {
Properties {
    _MainTex ("Font Texture", 2D) = "white" {}
    _Color ("Tint", Color) = (1,1,1,1)
}
SubShader {
    Tags { "Queue" = "Overlay" "IgnoreProjector" = "True" "RenderType" = "Transparent" }
    Lighting Off Cull Off ZWrite Off ZTest Always Fog { Mode Off }
    Blend SrcAlpha OneMinusSrcAlpha
    Pass {
        BindChannels { Bind "vertex", vertex Bind "color", color Bind "texcoord", texcoord }
        SetTexture [_MainTex] { combine primary, primary * texture }
        SetTexture [_MainTex] { constantColor [_Color] combine previous * constant }
    }
}
Fallback Off
}
