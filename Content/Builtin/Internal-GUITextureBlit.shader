// GUI pictures drawn opaque: the texture tinted by the vertex colour,
// replacing what is there, cut to the GUI clip like the blended form.
Shader "Hidden/Internal-GUITextureBlit" {
Properties {
    _MainTex ("Texture", 2D) = "white" {}
}
SubShader {
    Tags { "Queue" = "Overlay" "ForceNoShadowCasting" = "True" }
    Lighting Off Cull Off ZWrite Off ZTest Always Fog { Mode Off }
    Blend Off
    AlphaTest Greater 0
    Pass {
        BindChannels { Bind "vertex", vertex Bind "color", color Bind "texcoord", texcoord }
        SetTexture [_MainTex] { combine primary * texture }
        SetTexture [_GUIClipTexture] { combine previous, previous * texture }
    }
}
Fallback Off
}
