// Copies a texture onto the target unchanged.
Shader "Hidden/BlitCopy" {
Properties {
    _MainTex ("Texture", any) = "" {}
}
SubShader {
    Pass {
        ZTest Always Cull Off ZWrite Off Fog { Mode Off }
        BindChannels { Bind "vertex", vertex Bind "texcoord", texcoord }
        SetTexture [_MainTex] { combine texture }
    }
}
Fallback Off
}
