// GUI pictures: the texture tinted by the vertex colour, blended over what is
// there, and cut to the GUI clip (the clip texture's alpha, sampled at the
// local position through the clip matrix; it is bound globally).
Shader "Hidden/Internal-GUITextureClip" {
Properties {
    _MainTex ("Texture", 2D) = "white" {}
}
SubShader {
    Tags { "Queue" = "Overlay" "ForceNoShadowCasting" = "True" }
    Lighting Off Cull Off ZWrite Off ZTest Always Fog { Mode Off }
    Blend SrcAlpha OneMinusSrcAlpha
    Pass {
        BindChannels { Bind "vertex", vertex Bind "color", color Bind "texcoord", texcoord }
        SetTexture [_MainTex] { combine primary * texture }
        SetTexture [_GUIClipTexture] { combine previous, previous * texture }
    }
}
Fallback Off
}
