// One flat colour blended over what is behind it by its alpha.
Shader "Demo/FlatColorTransparent" {
Properties {
    _Color ("Color", Color) = (1,1,1,0.5)
}
SubShader {
    Tags { "Queue"="Transparent" }
    Pass {
        ZWrite Off Cull Off
        Blend SrcAlpha OneMinusSrcAlpha
        Color [_Color]
    }
}
}
