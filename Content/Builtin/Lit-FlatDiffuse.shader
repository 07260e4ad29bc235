// Diffuse lighting of flat surfaces facing -z: the main directional light in
// the base pass (with its depth-map shadow when it casts one), one additive
// pass per further light (directional, point with the built-in attenuation
// curve, spot within its square cone), and depth into shadow maps.
// The GLSL programs declare no parameter registers: the device finds each
// uniform's location in the linked program, and a declared register would
// replace the location it found.
Shader "Lit/FlatDiffuse" {
Properties { _Color ("Color", Color) = (1, 1, 1, 1) }
SubShader {
    Tags { "Queue"="Geometry" }
    // The light pre-pass path: the surfaces write their normal and depth,
    // and the final pass reads the light accumulated over them.
    Pass {
        Tags { "LightMode"="PrePassBase" }
        Cull Off
        Program "vp" {
            SubProgram "gles " {
                Bind "vertex" Vertex
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
void main() {
    // The world normal -z packed into 0..1; no specular power.
    gl_FragData[0] = vec4(0.5, 0.5, 0.0, 0.0);
}
#endif
"
            }
            SubProgram "gles3 " {
                Bind "vertex" Vertex
"!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
out mediump vec4 _glesFragData;
void main() {
    // The world normal -z packed into 0..1; no specular power.
    _glesFragData = vec4(0.5, 0.5, 0.0, 0.0);
}
#endif
"
            }
        }
    }
    Pass {
        Tags { "LightMode"="PrePassFinal" }
        Cull Off ZWrite Off
        Program "vp" {
            SubProgram "gles " {
                Bind "vertex" Vertex
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
uniform highp sampler2D _LightBuffer;
uniform highp vec4 _ScreenParams;
uniform lowp vec4 _Color;
void main() {
    // The light buffer holds exp2 of minus the light.
    highp vec3 light = -log2(max(texture2D(_LightBuffer, gl_FragCoord.xy / _ScreenParams.xy).rgb, vec3(1.0 / 65536.0)));
    gl_FragData[0] = vec4(_Color.rgb * light, 1.0);
}
#endif
"
            }
            SubProgram "gles3 " {
                Bind "vertex" Vertex
"!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
out mediump vec4 _glesFragData;
uniform highp sampler2D _LightBuffer;
uniform highp vec4 _ScreenParams;
uniform lowp vec4 _Color;
void main() {
    // The light buffer holds exp2 of minus the light.
    highp vec3 light = -log2(max(texture(_LightBuffer, gl_FragCoord.xy / _ScreenParams.xy).rgb, vec3(1.0 / 65536.0)));
    _glesFragData = vec4(_Color.rgb * light, 1.0);
}
#endif
"
            }
        }
    }
    Pass {
        Tags { "LightMode"="ForwardBase" }
        Cull Off
        Program "vp" {
            SubProgram "gles " {
                Keywords { "DIRECTIONAL" }
                Bind "vertex" Vertex
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
varying highp vec3 worldPos;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; worldPos = (_Object2World * _glesVertex).xyz; }
#endif
#ifdef FRAGMENT
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform highp mat4 _LightMatrix0;
uniform lowp vec4 _Color;
varying highp vec3 worldPos;
// The built-in attenuation curve of the squared distance over the squared range.
highp float Falloff(highp float x) {
    highp float f = 1.0 / (25.0 * x + 1.0);
    if (x > 1.0) return 0.0;
    if (x >= 0.64000005) f *= 1.0 - (x - 0.64000005) / 0.35999995;
    return f;
}
void main() {
    // Flat surfaces facing -z.
    highp vec3 n = vec3(0.0, 0.0, -1.0);
    highp float lit = max(0.0, dot(n, _WorldSpaceLightPos0.xyz));
    gl_FragData[0] = vec4(_Color.rgb * _LightColor0.rgb * lit, 1.0);
}
#endif
"
            }
            SubProgram "gles3 " {
                Keywords { "DIRECTIONAL" }
                Bind "vertex" Vertex
"!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
out highp vec3 worldPos;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; worldPos = (_Object2World * _glesVertex).xyz; }
#endif
#ifdef FRAGMENT
out mediump vec4 _glesFragData;
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform highp mat4 _LightMatrix0;
uniform lowp vec4 _Color;
in highp vec3 worldPos;
// The built-in attenuation curve of the squared distance over the squared range.
highp float Falloff(highp float x) {
    highp float f = 1.0 / (25.0 * x + 1.0);
    if (x > 1.0) return 0.0;
    if (x >= 0.64000005) f *= 1.0 - (x - 0.64000005) / 0.35999995;
    return f;
}
void main() {
    // Flat surfaces facing -z.
    highp vec3 n = vec3(0.0, 0.0, -1.0);
    highp float lit = max(0.0, dot(n, _WorldSpaceLightPos0.xyz));
    _glesFragData = vec4(_Color.rgb * _LightColor0.rgb * lit, 1.0);
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "DIRECTIONAL" "SHADOWS_DEPTH" }
                Bind "vertex" Vertex
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp mat4 _World2Shadow;
varying highp vec4 shadowPos;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; shadowPos = _World2Shadow * (_Object2World * _glesVertex); }
#endif
#ifdef FRAGMENT
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform lowp vec4 _Color;
uniform highp sampler2D _ShadowMapTexture;
uniform highp vec4 _LightShadowData;
varying highp vec4 shadowPos;
void main() {
    // Flat surfaces facing -z; the main light dimmed where the depth map
    // holds a caster nearer to the light.
    highp vec3 n = vec3(0.0, 0.0, -1.0);
    highp float lit = max(0.0, dot(n, _WorldSpaceLightPos0.xyz));
    highp float stored = texture2D(_ShadowMapTexture, shadowPos.xy).x;
    highp float shadow = min(shadowPos.z, 1.0) - 0.005 > stored ? _LightShadowData.x : 1.0;
    gl_FragData[0] = vec4(_Color.rgb * _LightColor0.rgb * lit * shadow, 1.0);
}
#endif
"
            }
            SubProgram "gles3 " {
                Keywords { "DIRECTIONAL" "SHADOWS_DEPTH" }
                Bind "vertex" Vertex
"!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp mat4 _World2Shadow;
out highp vec4 shadowPos;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; shadowPos = _World2Shadow * (_Object2World * _glesVertex); }
#endif
#ifdef FRAGMENT
out mediump vec4 _glesFragData;
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform lowp vec4 _Color;
// On ES 3.0 a directional light's depth map compares in the sampler: 1 where
// the receiver is no farther than the caster stored there.
uniform highp sampler2DShadow _ShadowMapTexture;
uniform highp vec4 _LightShadowData;
in highp vec4 shadowPos;
void main() {
    // Flat surfaces facing -z; the main light dimmed where the depth map
    // holds a caster nearer to the light.
    highp vec3 n = vec3(0.0, 0.0, -1.0);
    highp float lit = max(0.0, dot(n, _WorldSpaceLightPos0.xyz));
    highp float visible = texture(_ShadowMapTexture, vec3(shadowPos.xy, min(shadowPos.z, 1.0) - 0.005));
    highp float shadow = mix(_LightShadowData.x, 1.0, visible);
    _glesFragData = vec4(_Color.rgb * _LightColor0.rgb * lit * shadow, 1.0);
}
#endif
"
            }
        }
    }
    Pass {
        Tags { "LightMode"="ForwardAdd" }
        Cull Off ZWrite Off Blend One One
        Program "vp" {
            SubProgram "gles " {
                Keywords { "DIRECTIONAL" }
                Bind "vertex" Vertex
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
varying highp vec3 worldPos;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; worldPos = (_Object2World * _glesVertex).xyz; }
#endif
#ifdef FRAGMENT
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform highp mat4 _LightMatrix0;
uniform lowp vec4 _Color;
varying highp vec3 worldPos;
// The built-in attenuation curve of the squared distance over the squared range.
highp float Falloff(highp float x) {
    highp float f = 1.0 / (25.0 * x + 1.0);
    if (x > 1.0) return 0.0;
    if (x >= 0.64000005) f *= 1.0 - (x - 0.64000005) / 0.35999995;
    return f;
}
void main() {
    // Flat surfaces facing -z.
    highp vec3 n = vec3(0.0, 0.0, -1.0);
    highp float lit = max(0.0, dot(n, _WorldSpaceLightPos0.xyz));
    gl_FragData[0] = vec4(_Color.rgb * _LightColor0.rgb * lit, 1.0);
}
#endif
"
            }
            SubProgram "gles3 " {
                Keywords { "DIRECTIONAL" }
                Bind "vertex" Vertex
"!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
out highp vec3 worldPos;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; worldPos = (_Object2World * _glesVertex).xyz; }
#endif
#ifdef FRAGMENT
out mediump vec4 _glesFragData;
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform highp mat4 _LightMatrix0;
uniform lowp vec4 _Color;
in highp vec3 worldPos;
// The built-in attenuation curve of the squared distance over the squared range.
highp float Falloff(highp float x) {
    highp float f = 1.0 / (25.0 * x + 1.0);
    if (x > 1.0) return 0.0;
    if (x >= 0.64000005) f *= 1.0 - (x - 0.64000005) / 0.35999995;
    return f;
}
void main() {
    // Flat surfaces facing -z.
    highp vec3 n = vec3(0.0, 0.0, -1.0);
    highp float lit = max(0.0, dot(n, _WorldSpaceLightPos0.xyz));
    _glesFragData = vec4(_Color.rgb * _LightColor0.rgb * lit, 1.0);
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "POINT" }
                Bind "vertex" Vertex
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
varying highp vec3 worldPos;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; worldPos = (_Object2World * _glesVertex).xyz; }
#endif
#ifdef FRAGMENT
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform highp mat4 _LightMatrix0;
uniform lowp vec4 _Color;
varying highp vec3 worldPos;
// The built-in attenuation curve of the squared distance over the squared range.
highp float Falloff(highp float x) {
    highp float f = 1.0 / (25.0 * x + 1.0);
    if (x > 1.0) return 0.0;
    if (x >= 0.64000005) f *= 1.0 - (x - 0.64000005) / 0.35999995;
    return f;
}
void main() {
    // Flat surfaces facing -z.
    highp vec3 n = vec3(0.0, 0.0, -1.0);
    highp vec3 l = (_LightMatrix0 * vec4(worldPos, 1.0)).xyz;
    highp float lit = max(0.0, dot(n, normalize(_WorldSpaceLightPos0.xyz - worldPos)));
    gl_FragData[0] = vec4(_Color.rgb * _LightColor0.rgb * lit * Falloff(dot(l, l)), 1.0);
}
#endif
"
            }
            SubProgram "gles3 " {
                Keywords { "POINT" }
                Bind "vertex" Vertex
"!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
out highp vec3 worldPos;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; worldPos = (_Object2World * _glesVertex).xyz; }
#endif
#ifdef FRAGMENT
out mediump vec4 _glesFragData;
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform highp mat4 _LightMatrix0;
uniform lowp vec4 _Color;
in highp vec3 worldPos;
// The built-in attenuation curve of the squared distance over the squared range.
highp float Falloff(highp float x) {
    highp float f = 1.0 / (25.0 * x + 1.0);
    if (x > 1.0) return 0.0;
    if (x >= 0.64000005) f *= 1.0 - (x - 0.64000005) / 0.35999995;
    return f;
}
void main() {
    // Flat surfaces facing -z.
    highp vec3 n = vec3(0.0, 0.0, -1.0);
    highp vec3 l = (_LightMatrix0 * vec4(worldPos, 1.0)).xyz;
    highp float lit = max(0.0, dot(n, normalize(_WorldSpaceLightPos0.xyz - worldPos)));
    _glesFragData = vec4(_Color.rgb * _LightColor0.rgb * lit * Falloff(dot(l, l)), 1.0);
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "SPOT" }
                Bind "vertex" Vertex
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
varying highp vec3 worldPos;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; worldPos = (_Object2World * _glesVertex).xyz; }
#endif
#ifdef FRAGMENT
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform highp mat4 _LightMatrix0;
uniform lowp vec4 _Color;
varying highp vec3 worldPos;
// The built-in attenuation curve of the squared distance over the squared range.
highp float Falloff(highp float x) {
    highp float f = 1.0 / (25.0 * x + 1.0);
    if (x > 1.0) return 0.0;
    if (x >= 0.64000005) f *= 1.0 - (x - 0.64000005) / 0.35999995;
    return f;
}
void main() {
    // Flat surfaces facing -z.
    highp vec3 n = vec3(0.0, 0.0, -1.0);
    highp vec4 l = _LightMatrix0 * vec4(worldPos, 1.0);
    // Inside the cone's square cookie: the projected coordinates within 0..1.
    highp vec2 uv = l.xy / l.w + 0.5;
    highp float inside = (l.z > 0.0 && uv.x >= 0.0 && uv.x <= 1.0 && uv.y >= 0.0 && uv.y <= 1.0) ? 1.0 : 0.0;
    highp float lit = max(0.0, dot(n, normalize(_WorldSpaceLightPos0.xyz - worldPos)));
    gl_FragData[0] = vec4(_Color.rgb * _LightColor0.rgb * lit * inside * Falloff(dot(l.xyz, l.xyz)), 1.0);
}
#endif
"
            }
            SubProgram "gles3 " {
                Keywords { "SPOT" }
                Bind "vertex" Vertex
"!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
out highp vec3 worldPos;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; worldPos = (_Object2World * _glesVertex).xyz; }
#endif
#ifdef FRAGMENT
out mediump vec4 _glesFragData;
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform highp mat4 _LightMatrix0;
uniform lowp vec4 _Color;
in highp vec3 worldPos;
// The built-in attenuation curve of the squared distance over the squared range.
highp float Falloff(highp float x) {
    highp float f = 1.0 / (25.0 * x + 1.0);
    if (x > 1.0) return 0.0;
    if (x >= 0.64000005) f *= 1.0 - (x - 0.64000005) / 0.35999995;
    return f;
}
void main() {
    // Flat surfaces facing -z.
    highp vec3 n = vec3(0.0, 0.0, -1.0);
    highp vec4 l = _LightMatrix0 * vec4(worldPos, 1.0);
    // Inside the cone's square cookie: the projected coordinates within 0..1.
    highp vec2 uv = l.xy / l.w + 0.5;
    highp float inside = (l.z > 0.0 && uv.x >= 0.0 && uv.x <= 1.0 && uv.y >= 0.0 && uv.y <= 1.0) ? 1.0 : 0.0;
    highp float lit = max(0.0, dot(n, normalize(_WorldSpaceLightPos0.xyz - worldPos)));
    _glesFragData = vec4(_Color.rgb * _LightColor0.rgb * lit * inside * Falloff(dot(l.xyz, l.xyz)), 1.0);
}
#endif
"
            }
        }
    }
    Pass {
        Tags { "LightMode"="ShadowCaster" }
        Cull Off
        Program "vp" {
            SubProgram "gles " {
                Bind "vertex" Vertex
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
void main() { gl_FragData[0] = vec4(0.0); }
#endif
"
            }
            SubProgram "gles3 " {
                Bind "vertex" Vertex
"!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
out mediump vec4 _glesFragData;
void main() { _glesFragData = vec4(0.0); }
#endif
"
            }
        }
    }
}
Fallback Off
}
