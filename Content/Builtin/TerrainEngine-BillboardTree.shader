// Far trees: each quad of four copies of the tree's root spreads into a
// camera-facing picture cut from the imposter texture, tinted by the tree's
// colour. The quad's corner offsets come in the second texture coordinate,
// the picture's column in the first.
Shader "Hidden/TerrainEngine/BillboardTree" {
Properties {
    _MainTex ("Base (RGB) Alpha (A)", 2D) = "white" {}
}
SubShader {
    Tags { "Queue"="AlphaTest" "IgnoreProjector"="True" "RenderType"="TreeBillboard" }
    Pass {
        Cull Off
        ZWrite On
        Program "vp" {
            SubProgram "gles " {
                Bind "vertex" Vertex
                Bind "color" Color
                Bind "texcoord" TexCoord0
                Bind "texcoord1" TexCoord1
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
attribute vec4 _glesMultiTexCoord1;
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 _TreeBillboardCameraRight;
uniform highp vec4 _TreeBillboardCameraUp;
uniform highp vec4 _TreeBillboardCameraPos;
uniform highp vec4 _TreeBillboardDistances;
varying lowp vec4 xlv_color;
varying mediump vec2 xlv_uv;
void main() {
    // Uniform widths and heights of the quad turn toward the imposter
    // camera's plane; a tree past the tree distance collapses to a point.
    highp vec3 offset = _glesVertex.xyz - _TreeBillboardCameraPos.xyz;
    highp float shown = step(dot(offset.xz, offset.xz), _TreeBillboardDistances.x);
    highp vec3 corner = _TreeBillboardCameraRight.xyz * _glesMultiTexCoord1.x +
                        _TreeBillboardCameraUp.xyz * _glesMultiTexCoord1.y;
    // Seen from above the picture sinks by the offset factor of its height,
    // so the tree's foot stays on the ground.
    corner.y -= _TreeBillboardCameraUp.w * _TreeBillboardCameraPos.w * _glesMultiTexCoord1.y;
    gl_Position = glstate_matrix_mvp * vec4(_glesVertex.xyz + corner * shown, 1.0);
    xlv_color = _glesColor;
    xlv_uv = vec2(_glesMultiTexCoord0.x, step(0.0, _glesMultiTexCoord0.y));
}
#endif
#ifdef FRAGMENT
uniform lowp sampler2D _MainTex;
varying lowp vec4 xlv_color;
varying mediump vec2 xlv_uv;
void main() {
    lowp vec4 picture = texture2D(_MainTex, xlv_uv);
    // The pictures' background is clear: cut it out.
    if (picture.a < 0.5)
        discard;
    gl_FragData[0] = vec4(picture.rgb * xlv_color.rgb, 1.0);
}
#endif
"
            }
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "color" Color
                Bind "texcoord" TexCoord0
                Bind "texcoord1" TexCoord1
"!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
in vec4 _glesMultiTexCoord1;
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 _TreeBillboardCameraRight;
uniform highp vec4 _TreeBillboardCameraUp;
uniform highp vec4 _TreeBillboardCameraPos;
uniform highp vec4 _TreeBillboardDistances;
out lowp vec4 xlv_color;
out mediump vec2 xlv_uv;
void main() {
    // Uniform widths and heights of the quad turn toward the imposter
    // camera's plane; a tree past the tree distance collapses to a point.
    highp vec3 offset = _glesVertex.xyz - _TreeBillboardCameraPos.xyz;
    highp float shown = step(dot(offset.xz, offset.xz), _TreeBillboardDistances.x);
    highp vec3 corner = _TreeBillboardCameraRight.xyz * _glesMultiTexCoord1.x +
                        _TreeBillboardCameraUp.xyz * _glesMultiTexCoord1.y;
    // Seen from above the picture sinks by the offset factor of its height,
    // so the tree's foot stays on the ground.
    corner.y -= _TreeBillboardCameraUp.w * _TreeBillboardCameraPos.w * _glesMultiTexCoord1.y;
    gl_Position = glstate_matrix_mvp * vec4(_glesVertex.xyz + corner * shown, 1.0);
    xlv_color = _glesColor;
    xlv_uv = vec2(_glesMultiTexCoord0.x, step(0.0, _glesMultiTexCoord0.y));
}
#endif
#ifdef FRAGMENT
uniform lowp sampler2D _MainTex;
in lowp vec4 xlv_color;
in mediump vec2 xlv_uv;
out mediump vec4 _glesFragData;
void main() {
    lowp vec4 picture = texture(_MainTex, xlv_uv);
    // The pictures' background is clear: cut it out.
    if (picture.a < 0.5)
        discard;
    _glesFragData = vec4(picture.rgb * xlv_color.rgb, 1.0);
}
#endif
"
            }
        }
    }
}
Fallback Off
}
