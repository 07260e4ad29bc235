// GUI text: the colour from _Color, the coverage from the glyph texture's
// alpha, cut to the GUI clip, blended over what is there.
Shader "Hidden/Internal-GUITextureClipText" {
Properties {
    _MainTex ("Glyphs", 2D) = "white" {}
    _Color ("Text Color", Color) = (1, 1, 1, 1)
}
SubShader {
    Tags { "Queue" = "Overlay" "ForceNoShadowCasting" = "True" }
    Lighting Off Cull Off ZWrite Off ZTest Always Fog { Mode Off }
    Blend SrcAlpha OneMinusSrcAlpha
    Pass {
        BindChannels { Bind "vertex", vertex Bind "color", color Bind "texcoord", texcoord }
        SetTexture [_MainTex] { ConstantColor [_Color] combine constant, constant * texture }
        SetTexture [_GUIClipTexture] { combine previous, previous * texture }
    }
}
Fallback Off
}
