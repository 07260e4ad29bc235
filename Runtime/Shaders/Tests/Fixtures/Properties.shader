// Every kind of property, with attributes and texture options.
Shader "Fixtures/Properties" {
Properties {
    _Color ("Main Color", Color) = (1, 0.5, 0.25, 1)
    _Tint ("Tint (RGB)", Color) = (0.2, 0.4, 0.6)
    [HDR] [Gamma] _Offsets ("Offsets", Vector) = (-1, .5, 2., -.25)
    _Scale3 ("Scale", Vector) = (1, 2, 3)
    _Packed ("Packed as float", Float) = (4, 3, 2, 1)
    [hideininspector] _Shininess ("Shininess", Float) = 0.078125
    [PERRENDERERDATA] [HideInInspector] [Toggle(USE_FOO)] _Count ("Count", Int) = 2
    _Cutoff ("Alpha cutoff", Range(0, 1)) = 0.5
    _Power ("Power", Range (-2.5, 10)) = 3
    _MainTex ("Base (RGB)", 2D) = "white" {}
    _BumpMap ("Normals", 2D) = "bump" { TexGen ObjectLinear }
    _Ramp ("Ramp", Rect) = "gray" { Matrix [_RampMatrix] LightmapMode }
    _Cube ("Reflection", CUBE) = "" { TexGen CubeReflect 2D }
    _Volume ("Volume", 3D) = "black" { }
    _Anything ("Anything", Any) = "grey" {}
}
SubShader { Pass { } }
}
