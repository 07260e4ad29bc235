// Grass billboards: each quad's four corners share the object's foot and are
// spread along the camera's right and up vectors from their tangents, so the
// grass always faces the camera; tops sway with the wave, texels under the
// cutoff are dropped, and the grass fades out at its drawing distance.
Shader "Hidden/TerrainEngine/Details/BillboardWavingDoublePass" {
Properties {
    _MainTex ("Detail atlas", 2D) = "white" {}
    _Cutoff ("Alpha cutoff", Float) = 0.375
}
SubShader {
    Tags { "Queue" = "Geometry+200" "RenderType" = "Grass" }
    Pass {
        Cull Off Fog { Mode Off }
        Program "vp" {
            SubProgram "gles " {
                Bind "vertex" Vertex
                Bind "color" Color
                Bind "texcoord" TexCoord0
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
attribute vec4 _glesTANGENT;
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 _CameraPosition;
uniform highp vec4 _WaveAndDistance;
uniform lowp vec4 _WavingTint;
uniform highp vec4 _CameraRight;
uniform highp vec4 _CameraUp;
varying lowp vec4 xlv_color;
varying highp vec2 xlv_uv;
void main() {
    highp vec4 p = _glesVertex;
    // The quad's corner, turned to the camera around its foot.
    p.xyz += _glesTANGENT.x * _CameraRight.xyz + _glesTANGENT.y * _CameraUp.xyz;
    // The tops (vertex alpha 1) sway with the wave; the wind tint shows on them.
    highp float phase = _WaveAndDistance.x * _WaveAndDistance.y * 6.2831853 + dot(p.xz, vec2(0.1, 0.13));
    p.x += sin(phase) * _WaveAndDistance.z * 0.1 * _glesColor.a;
    xlv_color = vec4(mix(_glesColor.rgb, _glesColor.rgb * _WavingTint.rgb * 2.0, _glesColor.a * 0.5), 1.0);
    // Details fade out towards their drawing distance.
    highp vec3 d = p.xyz - _CameraPosition.xyz;
    xlv_color.a = clamp(2.0 * (1.0 - dot(d, d) * _CameraPosition.w), 0.0, 1.0);
    gl_Position = glstate_matrix_mvp * p;
    xlv_uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
uniform lowp sampler2D _MainTex;
uniform lowp float _Cutoff;
varying lowp vec4 xlv_color;
varying highp vec2 xlv_uv;
void main() {
    lowp vec4 t = texture2D(_MainTex, xlv_uv);
    lowp float a = t.a * xlv_color.a;
    if (a < _Cutoff) discard;
    gl_FragData[0] = vec4(t.rgb * xlv_color.rgb, a);
}
#endif
"
            }
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "color" Color
                Bind "texcoord" TexCoord0
"!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
in vec4 _glesTANGENT;
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 _CameraPosition;
uniform highp vec4 _WaveAndDistance;
uniform lowp vec4 _WavingTint;
uniform highp vec4 _CameraRight;
uniform highp vec4 _CameraUp;
out lowp vec4 xlv_color;
out highp vec2 xlv_uv;
void main() {
    highp vec4 p = _glesVertex;
    // The quad's corner, turned to the camera around its foot.
    p.xyz += _glesTANGENT.x * _CameraRight.xyz + _glesTANGENT.y * _CameraUp.xyz;
    // The tops (vertex alpha 1) sway with the wave; the wind tint shows on them.
    highp float phase = _WaveAndDistance.x * _WaveAndDistance.y * 6.2831853 + dot(p.xz, vec2(0.1, 0.13));
    p.x += sin(phase) * _WaveAndDistance.z * 0.1 * _glesColor.a;
    xlv_color = vec4(mix(_glesColor.rgb, _glesColor.rgb * _WavingTint.rgb * 2.0, _glesColor.a * 0.5), 1.0);
    // Details fade out towards their drawing distance.
    highp vec3 d = p.xyz - _CameraPosition.xyz;
    xlv_color.a = clamp(2.0 * (1.0 - dot(d, d) * _CameraPosition.w), 0.0, 1.0);
    gl_Position = glstate_matrix_mvp * p;
    xlv_uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
out mediump vec4 _glesFragData;
uniform lowp sampler2D _MainTex;
uniform lowp float _Cutoff;
in lowp vec4 xlv_color;
in highp vec2 xlv_uv;
void main() {
    lowp vec4 t = texture(_MainTex, xlv_uv);
    lowp float a = t.a * xlv_color.a;
    if (a < _Cutoff) discard;
    _glesFragData = vec4(t.rgb * xlv_color.rgb, a);
}
#endif
"
            }
        }
    }
}
Fallback Off
}
