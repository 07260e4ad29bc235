// Lens flares: the flare texture times the vertex colour, added to what is
// there; drawn over the whole scene, so no depth test.
Shader "Hidden/Internal-Flare" {
SubShader {
    Tags { "RenderType" = "Overlay" }
    Lighting Off Cull Off ZWrite Off ZTest Always Fog { Mode Off }
    Blend One One
    Pass {
        BindChannels { Bind "vertex", vertex Bind "color", color Bind "texcoord", texcoord }
        SetTexture [_FlareTexture] { combine primary * texture }
    }
}
Fallback Off
}
