// Glowing particles: the texture times the vertex colour times twice the
// tint, weighted by its alpha and added to what is there.
Shader "Particles/Additive" {
Properties {
    _TintColor ("Tint Color", Color) = (0.5, 0.5, 0.5, 0.5)
    _MainTex ("Particle Texture", 2D) = "white" {}
}
SubShader {
    Tags { "Queue" = "Transparent" "IgnoreProjector" = "True" "RenderType" = "Transparent" }
    Lighting Off Cull Off ZWrite Off Fog { Mode Off }
    Blend SrcAlpha One
    Pass {
        BindChannels { Bind "vertex", vertex Bind "color", color Bind "texcoord", texcoord }
        SetTexture [_MainTex] { constantColor [_TintColor] combine constant * primary }
        SetTexture [_MainTex] { combine texture * previous double }
    }
}
Fallback Off
}
