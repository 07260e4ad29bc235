// The checkpoint's stars and insider: the picture tinted by _Color, where the
// checkpoint writes its shown colour, blended over the terrain in the
// transparent queue.
Shader "Orvex/CheckPoint" {
Properties {
    _MainTex ("Picture", 2D) = "white" {}
    _Color ("Tint", Color) = (1,1,1,1)
}
SubShader {
    Tags { "Queue" = "Transparent" }
    Lighting Off Cull Off ZWrite Off ZTest LEqual Fog { Mode Off }
    Blend SrcAlpha OneMinusSrcAlpha
    Pass {
        BindChannels { Bind "vertex", vertex Bind "texcoord", texcoord }
        SetTexture [_MainTex] { constantColor [_Color] combine texture * constant }
    }
}
Fallback Off
}
