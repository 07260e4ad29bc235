// Text in a font's glyph texture: the vertex colour, with the glyph's
// coverage (the texture's alpha) as opacity, blended over what is there.
Shader "Hidden/Internal-Font" {
Properties {
    _MainTex ("Font Texture", 2D) = "white" {}
}
SubShader {
    Tags { "Queue" = "Transparent" "IgnoreProjector" = "True" "RenderType" = "Transparent" }
    Lighting Off Cull Off ZWrite Off Fog { Mode Off }
    Blend SrcAlpha OneMinusSrcAlpha
    Pass {
        BindChannels { Bind "vertex", vertex Bind "color", color Bind "texcoord", texcoord }
        SetTexture [_MainTex] { combine primary, primary * texture }
    }
}
Fallback Off
}
