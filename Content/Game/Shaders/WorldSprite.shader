// Sprites in the world (the player's frames): the atlas picture as drawn,
// blended over the terrain and its paint in the transparent queue. It reads
// no tint: the player's logic writes colours of its own into _Color (its
// burning look), which would otherwise fade the frames out.
Shader "Orvex/World Sprite" {
Properties {
    _MainTex ("Picture", 2D) = "white" {}
}
SubShader {
    Tags { "Queue" = "Transparent" }
    Lighting Off Cull Off ZWrite Off ZTest LEqual Fog { Mode Off }
    Blend SrcAlpha OneMinusSrcAlpha
    Pass {
        BindChannels { Bind "vertex", vertex Bind "texcoord", texcoord }
        SetTexture [_MainTex] { combine texture }
    }
}
Fallback Off
}
