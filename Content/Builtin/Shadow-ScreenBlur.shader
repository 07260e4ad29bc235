// Softens collected screen-space shadows: eight taps around each pixel,
// averaged with the pixel itself. The shadow is in red, the pixel's depth
// (0 at the camera, 1 at the far plane) in green and blue. Taps across a
// depth step larger than the tolerance are left out, so shadows do not bleed
// over silhouettes; the tolerance grows with distance.
Shader "Hidden/Shadow-ScreenBlur" {
Properties {
    _MainTex ("Collected shadows", 2D) = "white" {}
}
SubShader {
    Pass {
        ZTest Always Cull Off ZWrite Off Fog { Mode Off }
        Program "vp" {
            SubProgram "gles " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
varying highp vec2 xlv_uv;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _MainTex;
uniform highp vec4 orvex_ShadowBlurParams;
uniform highp vec4 _BlurOffsets0;
uniform highp vec4 _BlurOffsets1;
uniform highp vec4 _BlurOffsets2;
uniform highp vec4 _BlurOffsets3;
uniform highp vec4 _BlurOffsets4;
uniform highp vec4 _BlurOffsets5;
uniform highp vec4 _BlurOffsets6;
uniform highp vec4 _BlurOffsets7;
varying highp vec2 xlv_uv;
highp float Depth(highp vec4 texel) { return texel.y + texel.z / 255.0; }
void Tap(highp vec2 offset, highp float depth, highp float tolerance, inout highp vec2 sum) {
    highp vec4 texel = texture2D(_MainTex, xlv_uv + offset);
    highp float weight = abs(Depth(texel) - depth) <= tolerance ? 1.0 : 0.0;
    sum += vec2(texel.x * weight, weight);
}
void main() {
    highp vec4 centre = texture2D(_MainTex, xlv_uv);
    highp float depth = Depth(centre);
    highp float tolerance = orvex_ShadowBlurParams.x + depth * orvex_ShadowBlurParams.y;
    highp vec2 sum = vec2(centre.x, 1.0);
    Tap(_BlurOffsets0.xy, depth, tolerance, sum);
    Tap(_BlurOffsets1.xy, depth, tolerance, sum);
    Tap(_BlurOffsets2.xy, depth, tolerance, sum);
    Tap(_BlurOffsets3.xy, depth, tolerance, sum);
    Tap(_BlurOffsets4.xy, depth, tolerance, sum);
    Tap(_BlurOffsets5.xy, depth, tolerance, sum);
    Tap(_BlurOffsets6.xy, depth, tolerance, sum);
    Tap(_BlurOffsets7.xy, depth, tolerance, sum);
    gl_FragData[0] = vec4(sum.x / sum.y, centre.yzw);
}
#endif
"
            }
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
"!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
out highp vec2 xlv_uv;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _MainTex;
uniform highp vec4 orvex_ShadowBlurParams;
uniform highp vec4 _BlurOffsets0;
uniform highp vec4 _BlurOffsets1;
uniform highp vec4 _BlurOffsets2;
uniform highp vec4 _BlurOffsets3;
uniform highp vec4 _BlurOffsets4;
uniform highp vec4 _BlurOffsets5;
uniform highp vec4 _BlurOffsets6;
uniform highp vec4 _BlurOffsets7;
in highp vec2 xlv_uv;
out mediump vec4 _glesFragData;
highp float Depth(highp vec4 texel) { return texel.y + texel.z / 255.0; }
void Tap(highp vec2 offset, highp float depth, highp float tolerance, inout highp vec2 sum) {
    highp vec4 texel = texture(_MainTex, xlv_uv + offset);
    highp float weight = abs(Depth(texel) - depth) <= tolerance ? 1.0 : 0.0;
    sum += vec2(texel.x * weight, weight);
}
void main() {
    highp vec4 centre = texture(_MainTex, xlv_uv);
    highp float depth = Depth(centre);
    highp float tolerance = orvex_ShadowBlurParams.x + depth * orvex_ShadowBlurParams.y;
    highp vec2 sum = vec2(centre.x, 1.0);
    Tap(_BlurOffsets0.xy, depth, tolerance, sum);
    Tap(_BlurOffsets1.xy, depth, tolerance, sum);
    Tap(_BlurOffsets2.xy, depth, tolerance, sum);
    Tap(_BlurOffsets3.xy, depth, tolerance, sum);
    Tap(_BlurOffsets4.xy, depth, tolerance, sum);
    Tap(_BlurOffsets5.xy, depth, tolerance, sum);
    Tap(_BlurOffsets6.xy, depth, tolerance, sum);
    Tap(_BlurOffsets7.xy, depth, tolerance, sum);
    _glesFragData = vec4(sum.x / sum.y, centre.yzw);
}
#endif
"
            }
        }
    }
}
Fallback Off
}
