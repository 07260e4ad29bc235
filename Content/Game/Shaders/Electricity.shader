// The electricity along yellow paint: drawn as the world sprites are, but after
// every paint mesh of the transparent queue, whatever their distances.
Shader "Orvex/Electricity" {
Properties {
    _MainTex ("Picture", 2D) = "white" {}
}
SubShader {
    Tags { "Queue" = "Transparent+1" }
    Lighting Off Cull Off ZWrite Off ZTest LEqual Fog { Mode Off }
    Blend SrcAlpha OneMinusSrcAlpha
    Pass {
        BindChannels { Bind "vertex", vertex Bind "texcoord", texcoord }
        SetTexture [_MainTex] { combine texture }
    }
}
Fallback Off
}
