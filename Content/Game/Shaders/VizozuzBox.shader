// The Vizozuz game's paint boxes: the near-white picture tinted by _Color's
// colour to the paint the box carries. The box logic writes its tints with
// no alpha, so the picture keeps its own.
Shader "Orvex/Vizozuz Box" {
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
        SetTexture [_MainTex] { constantColor [_Color] combine texture * constant, texture }
    }
}
Fallback Off
}
