// Particles blended over what is there: the texture times the vertex colour
// times twice the tint, so the default mid-grey tint leaves both unchanged.
Shader "Particles/Alpha Blended" {
Properties {
    _TintColor ("Tint Color", Color) = (0.5, 0.5, 0.5, 0.5)
    _MainTex ("Particle Texture", 2D) = "white" {}
}
SubShader {
    Tags { "Queue" = "Transparent" "IgnoreProjector" = "True" "RenderType" = "Transparent" }
    Lighting Off Cull Off ZWrite Off Fog { Mode Off }
    Blend SrcAlpha OneMinusSrcAlpha
    Pass {
        BindChannels { Bind "vertex", vertex Bind "color", color Bind "texcoord", texcoord }
        SetTexture [_MainTex] { constantColor [_TintColor] combine constant * primary }
        SetTexture [_MainTex] { combine texture * previous double }
    }
}
Fallback Off
}
