// One flat colour, drawn in sorting order without depth writes (sprite-like quads).
Shader "Demo/FlatColor" {
Properties {
    _Color ("Color", Color) = (1,1,1,1)
}
SubShader {
    Tags { "Queue"="Geometry" }
    Pass {
        ZWrite Off Cull Off
        Color [_Color]
    }
}
}
