// Halos: the falloff texture's alpha times the vertex colour, added to what
// is there, so overlapping halos brighten each other.
Shader "Hidden/Internal-Halo" {
Properties {
    _HaloFalloff ("Falloff", 2D) = "" {}
}
SubShader {
    Tags { "RenderType" = "Overlay" }
    Lighting Off Cull Off ZWrite Off Fog { Mode Off }
    Blend One One
    Pass {
        BindChannels { Bind "vertex", vertex Bind "color", color Bind "texcoord", texcoord }
        SetTexture [_HaloFalloff] { combine primary * texture alpha }
    }
}
Fallback Off
}
