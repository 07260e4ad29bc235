// The main menu's magenta layer: its two scrolling pictures multiplied, the
// spark light its behaviour writes to _Color added, blended over the sky in
// the depth order of the other scenery (so the Void and the player stay in
// front of it).
Shader "Orvex/Menu Magenta" {
Properties {
    _MainTex ("Haze", 2D) = "white" {}
    _SecondTex ("Filaments", 2D) = "white" {}
    _Color ("Light", Color) = (0,0,0,1)
}
SubShader {
    Tags { "Queue" = "Transparent" }
    Lighting Off Cull Off ZWrite Off ZTest LEqual Fog { Mode Off }
    Blend SrcAlpha OneMinusSrcAlpha
    Pass {
        BindChannels { Bind "vertex", vertex Bind "texcoord", texcoord }
        SetTexture [_MainTex] { combine texture }
        SetTexture [_SecondTex] { combine texture * previous }
        SetTexture [_SecondTex] { constantColor [_Color] combine previous + constant, previous }
    }
}
Fallback Off
}
