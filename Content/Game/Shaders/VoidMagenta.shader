// The Void's magenta layer behind the screens it has eaten: its dark haze with
// the threads added over it, both scrolled by the layer's behaviour, and the
// spark light it writes to _Color added on top. Opaque: nothing behind the
// Void shows through what it has eaten.
Shader "Orvex/Void Magenta" {
Properties {
    _MainTex ("Haze", 2D) = "white" {}
    _SecondTex ("Threads", 2D) = "black" {}
    _Color ("Light", Color) = (0,0,0,1)
}
SubShader {
    Tags { "Queue" = "Transparent" }
    Lighting Off Cull Off ZWrite Off ZTest LEqual Fog { Mode Off }
    Pass {
        BindChannels { Bind "vertex", vertex Bind "texcoord", texcoord }
        SetTexture [_MainTex] { combine texture }
        SetTexture [_SecondTex] { combine texture + previous }
        SetTexture [_SecondTex] { constantColor [_Color] combine previous + constant, constant }
    }
}
Fallback Off
}
