// A shooting creature's beam: its picture under _TintColor, whose alpha the
// beam's logic lowers as the shot fades out.
Shader "Orvex/Beam" {
Properties {
    _MainTex ("Picture", 2D) = "white" {}
    _TintColor ("Tint", Color) = (1,1,1,1)
}
SubShader {
    Tags { "Queue" = "Transparent" }
    Lighting Off Cull Off ZWrite Off ZTest LEqual Fog { Mode Off }
    Blend SrcAlpha OneMinusSrcAlpha
    Pass {
        BindChannels { Bind "vertex", vertex Bind "texcoord", texcoord }
        SetTexture [_MainTex] { constantColor [_TintColor] combine texture * constant }
    }
}
Fallback Off
}
