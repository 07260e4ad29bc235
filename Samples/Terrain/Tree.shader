// The sample's trees: a flat tint, and the built-in billboard shader that
// trees far away are drawn with (a tree's material names it).
Shader "Samples/Tree" {
Properties {
    _Color ("Main Color", Color) = (1, 1, 1, 1)
    _MainTex ("Base (RGB)", 2D) = "white" {}
}
Dependency "BillboardShader" = "Hidden/TerrainEngine/BillboardTree"
SubShader {
    Tags { "RenderType" = "Opaque" }
    Pass { Color [_Color] }
}
Fallback Off
}
