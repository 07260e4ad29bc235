// GUI textures: the texture tinted by the vertex colour (doubled, so grey is
// neutral), blended over what is there.
Shader "Hidden/Internal-GUITexture" {
Properties {
    _MainTex ("Texture", 2D) = "white" {}
}
SubShader {
    Tags { "Queue" = "Overlay" "ForceNoShadowCasting" = "True" }
    Lighting Off Cull Off ZWrite Off ZTest Always Fog { Mode Off }
    Blend SrcAlpha OneMinusSrcAlpha
    Pass {
        BindChannels { Bind "vertex", vertex Bind "color", color Bind "texcoord", texcoord }
        SetTexture [_MainTex] { combine primary * texture double, primary * texture }
    }
}
Fallback Off
}
