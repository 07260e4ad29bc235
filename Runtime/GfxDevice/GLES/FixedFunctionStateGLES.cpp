/*
 * Turns fixed-function render state into GLSL ES shaders. BuildFixedFunctionStateGLES packs the
 * input into a compact key, the three comparators order such keys for vertex shaders, fragment
 * shaders and whole programs, and the two generators write source text from a key. The vertex and
 * fragment texts meet through varyings, so names, types and the conditions that declare them have
 * to change together in both generators. Combiner words are carried in the key unchanged and
 * decoded when the fragment text is written.
 */
#include "Runtime/GfxDevice/GLES/FixedFunctionStateGLES.h"

#include "Runtime/Core/Logging/LogAssert.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <tuple>

namespace
{
// The per-stage triple of the stages in use, compared stage by stage.
int CompareStages(const FixedFunctionStateGLES& a, const FixedFunctionStateGLES& b)
{
    // The callers compare texUnitCount before calling, so both counts are equal here. Stages
    // beyond the count are left out because the shader text does not depend on them.
    int count = std::min(a.texUnitCount, b.texUnitCount);
    for (int i = 0; i < count; ++i)
    {
        auto ta = std::make_tuple(a.texUnitGen[i], a.texUnitColorCombiner[i], a.texUnitAlphaCombiner[i]);
        auto tb = std::make_tuple(b.texUnitGen[i], b.texUnitColorCombiner[i], b.texUnitAlphaCombiner[i]);
        if (ta != tb)
            return ta < tb ? -1 : 1;
    }
    return 0;
}
} // namespace

// Orders keys by what the vertex text depends on. The alpha test is absent, so states that differ
// in that alone share a vertex shader. A field newly read by the vertex generator has to be added
// here, or two different shaders would count as one.
bool FFVertexShaderKeyLess::operator()(const FixedFunctionStateGLES& a, const FixedFunctionStateGLES& b) const
{
    auto ta =
        std::make_tuple(a.lightType, a.texUnitMatrix, a.texUnitCube, a.texUnitCount, a.lightCount, a.fogMode, a.flags);
    auto tb =
        std::make_tuple(b.lightType, b.texUnitMatrix, b.texUnitCube, b.texUnitCount, b.lightCount, b.fogMode, b.flags);
    if (ta != tb)
        return ta < tb;
    return CompareStages(a, b) < 0;
}

// Lighting, texture matrices and flags are left out because the fragment generator reads none of
// them. Two states that differ just in their lights therefore compare as equivalent here.
bool FFFragmentShaderKeyLess::operator()(const FixedFunctionStateGLES& a, const FixedFunctionStateGLES& b) const
{
    auto ta = std::make_tuple(a.texUnitCube, a.texUnitCount, a.fogMode, a.alphaTest);
    auto tb = std::make_tuple(b.texUnitCube, b.texUnitCount, b.fogMode, b.alphaTest);
    if (ta != tb)
        return ta < tb;
    return CompareStages(a, b) < 0;
}

// Covers the fields of both the vertex and the fragment order, since a linked program depends on
// both texts. A field added to either of those belongs here as well.
bool FFProgramKeyLess::operator()(const FixedFunctionStateGLES& a, const FixedFunctionStateGLES& b) const
{
    auto ta = std::make_tuple(a.lightType, a.texUnitMatrix, a.texUnitCube, a.texUnitCount, a.lightCount, a.fogMode,
                              a.alphaTest, a.flags);
    auto tb = std::make_tuple(b.lightType, b.texUnitMatrix, b.texUnitCube, b.texUnitCount, b.lightCount, b.fogMode,
                              b.alphaTest, b.flags);
    if (ta != tb)
        return ta < tb;
    return CompareStages(a, b) < 0;
}

void BuildFixedFunctionStateGLES(const FixedFunctionInput& input, FixedFunctionStateGLES& key)
{
    // Gives the whole key a fixed starting value, so parts that are not set below, such as the
    // types of unused lights, are the same in any two keys. Leftover memory there would make equal
    // states compare as different, because lightType is compared as a whole.
    std::memset(&key, 0xFF, sizeof(key));
    std::memset(key.texUnitGen, 0, sizeof(key.texUnitGen));
    key.texUnitCube = 0;
    key.texUnitMatrix = 0;

    key.flags = input.lighting ? kFFLightingOn : 0;
    if (input.lighting)
    {
        int lights = std::clamp(input.lightCount, 0, int(kFFMaxLights));
        key.lightCount = uint8_t(lights);
        // With lighting on and no lights this stays true and the flag is set. The vertex generator
        // also tests lightCount, so that case asks for no eye position on account of lights.
        bool allDirectional = true;
        for (int i = 0; i < lights; ++i)
        {
            // Each light has four bits, cleared first because the fill left them all set. Types 1
            // and 2 for the first two lights make the low byte 0x21.
            key.lightType &= ~(0xFu << (i * 4));
            key.lightType |= uint32_t(input.lightTypes[i] & 0xF) << (i * 4);
            if (input.lightTypes[i] != kFFLightDirectional)
                allDirectional = false;
        }
        if (allDirectional)
            key.flags |= kFFAllLightsDirectional;
        if (input.separateSpecular)
            key.flags |= kFFSeparateSpecular;
        // Mode 0 sets no flag and leaves the material's own colours in use. An unknown mode logs
        // an error and then behaves the same way.
        if (input.colorMaterial == 1)
            key.flags |= kFFColorMaterialEmission;
        else if (input.colorMaterial == 2)
            key.flags |= kFFColorMaterialAmbientDiffuse;
        else if (input.colorMaterial != 0)
            ErrorString("Unsupported color material mode");
    }
    else
    {
        key.lightCount = 0;
    }
    if (!input.hasVertexColor)
        key.flags |= kFFNoVertexColor;

    int stages = std::clamp(input.stageCount, 0, int(kFFMaxStages));
    key.texUnitCount = uint8_t(stages);
    for (int i = 0; i < stages; ++i)
    {
        const FixedFunctionInput::Stage& stage = input.stages[i];
        if (stage.dimension == 4)
            key.texUnitCube |= uint8_t(1u << i);
        key.texUnitColorCombiner[i] = stage.colorCombiner;
        key.texUnitAlphaCombiner[i] = stage.alphaCombiner;
        key.texUnitGen[i] = uint32_t(stage.texGen);
        // Each stage has two bits, the lower for using a matrix and the upper for projection.
        // Stage 2 with both gets bits 4 and 5, which is 0x30. Generated coordinates count as using
        // a matrix even when it is the identity, because the text for modes 1 and 2 multiplies by
        // it.
        if (stage.texGen != 0 || !stage.identityMatrix)
            key.texUnitMatrix |= 1u << (i * 2);
        if (stage.projective)
            key.texUnitMatrix |= 1u << (i * 2 + 1);
    }

    key.fogMode = int8_t(input.fogMode < 0 ? 0 : input.fogMode);
    // Zero stands for no test in the shader. Values outside 1 to 7 end up there, and so does any
    // function when an extension does the test, so those states share one fragment shader.
    int alpha = input.alphaFunc;
    if (alpha < 0 || alpha == 0 || alpha >= 8 || input.alphaTestByExtension)
        alpha = 0;
    key.alphaTest = uint8_t(alpha);
    if (input.primitive == 5)
        key.flags |= kFFPoints;
}

namespace
{
const char* TexMatrixName(int stage)
{
    static const char* const kNames[kFFMaxStages] = {
        "glstate_matrix_texture0", "glstate_matrix_texture1", "glstate_matrix_texture2", "glstate_matrix_texture3",
        "glstate_matrix_texture4", "glstate_matrix_texture5", "glstate_matrix_texture6", "glstate_matrix_texture7"};
    return kNames[stage];
}

std::string Num(int value)
{
    return std::to_string(value);
}
} // namespace

// Writes the declarations first, then the lighting helpers, then main, leaving out what the key
// does not need. The text also depends on glslVersion and options, which are not part of the key,
// so texts kept by key are interchangeable only while those two stay the same.
std::string GenerateFixedFunctionVertexShader(const FixedFunctionStateGLES& key, int glslVersion,
                                              const FixedFunctionTextOptions& options)
{
    const bool es3 = glslVersion >= 300;
    const bool ub = options.useConstantBuffers;
    const char* in = es3 ? "in " : "attribute ";
    const char* out = es3 ? "out " : "varying ";
    // Members of a uniform block go without their own uniform keyword. They are still referred to
    // by bare name, so main reads the same with or without blocks. Blocks exist from GLSL ES 3.00
    // on, so this option goes with glslVersion 300 or higher.
    const char* pfx = ub ? " " : "uniform ";
    const bool lighting = (key.flags & kFFLightingOn) != 0;
    const int stages = key.texUnitCount;

    // Directional lights need no position, so the modelview matrix is declared only when a lit key
    // has another kind of light or a stage generates reflections. The same flags decide what main
    // computes, which keeps uses and declarations in step.
    bool needsEyePosition = lighting && key.lightCount > 0 && (key.flags & kFFAllLightsDirectional) == 0;
    bool needsNormalMatrix = false;
    bool anyTexMatrix = false;
    for (int i = 0; i < stages; ++i)
    {
        if (key.texUnitGen[i] == 1 || key.texUnitGen[i] == 4)
            needsEyePosition = true;
        if (key.texUnitGen[i] == 1)
            needsNormalMatrix = true;
        if (key.UsesTextureMatrix(i))
            anyTexMatrix = true;
    }
    // These are pieces of GLSL, pasted both into main and into computeLighting. The name
    // vertexColor must therefore exist in both places, as a local in main and as a parameter of
    // the helpers.
    const std::string amb = (key.flags & kFFColorMaterialAmbientDiffuse) ? "vertexColor" : "_glesFrontMaterial.ambient";
    const std::string dif = (key.flags & kFFColorMaterialAmbientDiffuse) ? "vertexColor" : "_glesFrontMaterial.diffuse";
    const std::string emi = (key.flags & kFFColorMaterialEmission) ? "vertexColor" : "_glesFrontMaterial.emission";

    std::string s;
    s.reserve(4096);
    // GLSL ES requires the version directive on the first line, so nothing may be added to the
    // text before it. Text without one is read as GLSL ES 1.00.
    if (es3)
        s += "#version " + Num(glslVersion) + " es\n";
    if (ub)
        s += "uniform _ffTransform {\n";
    s += std::string("    ") + pfx + "highp mat4 glstate_matrix_mvp;\n";
    if (needsEyePosition)
        s += std::string("    ") + pfx + "highp mat4 glstate_matrix_modelview0;\n";
    if (needsNormalMatrix)
        s += std::string("    ") + pfx + "highp mat4 glstate_matrix_invtrans_modelview0;\n";
    if (ub)
        s += "};\n";
    s += std::string(in) + "highp vec4 _glesVertex;\n";
    s += std::string(in) + "mediump vec3 _glesNormal;\n";
    if (key.flags & kFFNoVertexColor)
        s += "uniform lowp vec4 _glesFFColor;\n";
    else
        s += std::string(in) + "lowp vec4 _glesColor;\n";
    s += std::string(out) + "lowp vec4 v_color;\n";
    if (key.fogMode > 0)
    {
        s += "uniform highp vec4 _glesFogParams;\n";
        s += "uniform lowp vec4 _glesFogColor;\n";
        s += std::string(out) + "lowp vec4 _glesFogColorPreMul;\n";
        s += std::string(out) + "lowp vec4 _glesFogVar;\n";
    }
    for (int i = 0; i < stages; ++i)
    {
        s += std::string(in) + (key.UsesTextureMatrix(i) ? "highp" : "mediump") + " vec4 _glesMultiTexCoord" + Num(i) +
             ";\n";
        // The fragment generator picks the varying's type by the same tests in the same order,
        // cube first and then mode 2. If the two differed, the program would not link.
        if (key.IsCube(i))
            s += std::string(out) + "highp vec3 v_texCoord" + Num(i) + ";\n";
        else if (key.texUnitGen[i] == 2)
            s += std::string(out) + "highp vec4 v_texGenObjCoord" + Num(i) + ";\n";
        else
            s += std::string(out) + "mediump vec2 v_texCoord" + Num(i) + ";\n";
    }
    if (anyTexMatrix)
    {
        if (ub)
            s += "uniform _ffUVTransform {\n";
        for (int i = 0; i < stages; ++i)
            if (key.UsesTextureMatrix(i))
                s += std::string(pfx) + "highp mat4 " + TexMatrixName(i) + ";\n";
        if (ub)
            s += "};\n";
    }
    if (lighting)
    {
        s += "struct LightModelParameters {\n    vec4 ambient;\n};\n";
        s += "struct MaterialParameters {\n    vec4 emission;\n    vec4 ambient;\n    vec4 diffuse;\n"
             "    vec4 specular;\n    float shininess;\n};\n";
        s += "uniform LightModelParameters _glesLightModel;\n";
        s += "uniform MaterialParameters _glesFrontMaterial;\n";
        if (key.lightCount > 0)
        {
            s += "struct LightSourceParameters {\n    vec4 diffuse;\n    vec4 position;\n    vec3 spotDirection;\n"
                 "    vec4 atten;\n};\n";
            s += "uniform vec4 glstate_lightmodel_ambient;\n";
            // Four sets are declared whatever the light count is, and main uses at most that many.
            for (int j = 0; j < 4; ++j)
            {
                s += "uniform vec4 orvex_LightColor" + Num(j) + ";\n";
                s += "uniform vec4 orvex_LightPosition" + Num(j) + ";\n";
                s += "uniform vec4 orvex_SpotDirection" + Num(j) + ";\n";
                s += "uniform vec4 orvex_LightAtten" + Num(j) + ";\n";
            }
            s += "uniform mat3 _glesNormalMatrix;\n";
            // Handles both kinds of homogeneous position. With w of 1 on both sides it is plain to
            // minus from, and with w of 0 on the light it gives the light's xyz scaled by from.w,
            // which is a direction.
            s += "\nvec3 direction(vec4 from, vec4 to)\n{\n    return (to.xyz * from.w - from.xyz * to.w);\n}\n";
            s += "\nvec3 computeLighting(LightSourceParameters light, vec3 dirToLight, vec3 eyeNormal, vec4 "
                 "vertexColor)\n{\n";
            s += "    float NdotL = max(dot(eyeNormal, dirToLight), 0.0);\n";
            s += "    vec3 color = NdotL * " + dif + ".rgb * light.diffuse.rgb;\n";
            if (key.flags & kFFSeparateSpecular)
            {
                s += "    if (NdotL > 0.0)\n    {\n";
                // The half vector takes the viewer to lie along +z in eye space for every vertex,
                // so specular works without an eye position.
                s += "        vec3 h = normalize(dirToLight + vec3(0.0, 0.0, 1.0));\n";
                s += "\t\tfloat HdotN = max(dot(eyeNormal, h), 0.0);\n";
                s += "        color += pow(HdotN, _glesFrontMaterial.shininess) * _glesFrontMaterial.specular.rgb * "
                     "light.diffuse.rgb;\n";
                s += "    }\n";
            }
            s += "    return color;\n}\n";
            s += "\nvec3 computeDirLight(LightSourceParameters light, vec3 eyeNormal, vec4 vertexColor)\n{\n";
            // The position uniform is used as the direction to the light without normalising, so
            // it has to arrive with unit length.
            s += "    vec3 dirToLight = light.position.xyz;\n";
            s += "    return clamp(computeLighting(light, dirToLight, eyeNormal, vertexColor), 0.0, 1.0);\n}\n";
            // Shared by point and spot lights. The squared distance is taken before the vector is
            // normalised, as the falloff needs it. With atten.z of 0.25 at distance 2, att is 1 /
            // (1 + 0.25 * 4) = 0.5.
            const char* attenuationHead = "    vec3 dirToLight = direction(eyePosition, light.position);\n"
                                          "    float distSqr = dot(dirToLight, dirToLight);\n"
                                          "    float att = 1.0 / (1.0 + light.atten.z * distSqr);\n"
                                          "    dirToLight *= inversesqrt(distSqr);\n";
            s += "\nvec3 computePointLight(LightSourceParameters light, vec4 eyePosition, vec3 eyeNormal, vec4 "
                 "vertexColor)\n{\n";
            s += attenuationHead;
            s += "    return clamp(att * computeLighting(light, dirToLight, eyeNormal, vertexColor), 0.0, 1.0);\n}\n";
            s += "\nvec3 computeSpotLight(LightSourceParameters light, vec4 eyePosition, vec3 eyeNormal, vec4 "
                 "vertexColor)\n{\n";
            s += attenuationHead;
            // Compares the direction to the light with spotDirection, which therefore has to point
            // back towards the light. The cone edge is at atten.x and atten.y sets how fast it
            // brightens: with 0.5 and 4, a rho of 0.625 gives 0.5 and 0.75 or more gives full
            // strength.
            s += "    float rho = max(dot(dirToLight, light.spotDirection), 0.0);\n";
            s += "    float spotAtt = (rho - light.atten.x) * light.atten.y;\n";
            s += "    spotAtt = clamp(spotAtt, 0.0, 1.0);\n";
            s += "    return clamp(att * spotAtt * computeLighting(light, dirToLight, eyeNormal, vertexColor), 0.0, "
                 "1.0);\n}\n";
        }
    }
    s += "\nvoid main()\n{\n";
    s += "    gl_Position = glstate_matrix_mvp * _glesVertex;\n";
    if (key.flags & kFFPoints)
        s += "    gl_PointSize = 1.0;\n";
    s += (key.flags & kFFNoVertexColor) ? "    vec4 vertexColor = _glesFFColor;\n"
                                        : "    vec4 vertexColor = _glesColor;\n";
    if (needsEyePosition)
        s += "    highp vec4 eyePosition  = glstate_matrix_modelview0 * _glesVertex;\n";
    for (int i = 0; i < stages; ++i)
    {
        const std::string n = Num(i);
        const std::string coord = "_glesMultiTexCoord" + n;
        if (key.IsCube(i))
        {
            // Without generation or matrix the coordinate passes as it is: the
            // texture matrix is declared only for stages that use it.
            if (key.UsesTextureMatrix(i))
                s += "    v_texCoord" + n + " = vec3(" + TexMatrixName(i) + " * " + coord + ");\n";
            else
                s += "    v_texCoord" + n + " = vec3(" + coord + ");\n";
            // In this mode the coordinate set carries a normal, already transformed above, and the
            // lookup vector is the eye position reflected about it. The braces let each stage
            // declare its own n.
            if (key.texUnitGen[i] == 4)
            {
                s += "{\n    vec3 n = v_texCoord" + n + ".xyz;\n";
                s += "    v_texCoord" + n + " = reflect(eyePosition.xyz * eyePosition.w, n);\n}\n";
            }
        }
        else if (key.texUnitGen[i] == 1)
        {
            // Sphere mapping, with the coordinate set again carrying a normal. For a vertex
            // straight ahead at (0,0,-1) with normal (0,0,1), the reflection is (0,0,1), refl
            // becomes (0,0,2), m is 0.25 and the result is (0.5, 0.5), the centre of the map.
            s += "{\n    vec3 n = vec3(glstate_matrix_invtrans_modelview0 * " + coord + ");\n";
            s += "    vec3 refl = reflect(normalize(eyePosition.xyz), normalize(n)) + vec3(0,0,1);\n";
            s += "    float m = 1.0 / (2.0 * sqrt(dot(refl, refl)));\n";
            s += "    vec2 texCoord = refl.xy * m + vec2(0.5, 0.5);\n";
            s += "    v_texCoord" + n + " = vec2(" + TexMatrixName(i) + " * vec4(texCoord, 0,0));\n}\n";
        }
        else if (key.texUnitGen[i] == 2)
        {
            // All four components go to the fragment shader, which divides by w there. Dividing at
            // the vertices would interpolate the quotient and bend the projected texture across a
            // triangle.
            s += "    v_texGenObjCoord" + n + " = (" + TexMatrixName(i) + " * " + coord + ").xyzw;\n";
        }
        else if (key.UsesTextureMatrix(i))
        {
            // The stage number is part of the temporary's name because these lines share main's
            // scope with the other stages. Here a projective stage is divided at the vertex.
            s += "    vec4 tmpTexCoord" + n + " = (" + TexMatrixName(i) + " * " + coord + ").xyzw;\n";
            if (key.IsProjective(i))
                s += "    v_texCoord" + n + " = tmpTexCoord" + n + ".xy / tmpTexCoord" + n + ".w;\n";
            else
                s += "    v_texCoord" + n + " = tmpTexCoord" + n + ".xy;\n";
        }
        else
        {
            s += "    v_texCoord" + n + " = " + coord + ".xy;\n";
        }
    }
    // The factor is the share of the surface colour that remains, and the fog colour is weighted
    // by the rest in advance. Setting alpha to 1 makes the premultiplied fog alpha 0, so fog
    // leaves the fragment's alpha alone. Both lines rely on gl_Position or _patchFog having been
    // written earlier in main.
    const char* fogVar = "    _glesFogVar = vec4(clamp (exp2(-_patchFog), 0.0, 1.0)); _glesFogVar.a = 1.0;\n";
    const char* premul = "    _glesFogColorPreMul = _glesFogColor * (vec4(1.0)-_glesFogVar);\n";
    if (key.fogMode == 3)
    {
        s += "    float _patchFog = _glesFogParams.x * gl_Position.z;\n";
        s += "    _patchFog = _patchFog * _patchFog;\n";
        s += fogVar;
        s += premul;
    }
    else if (key.fogMode == 2)
    {
        s += "    float _patchFog = _glesFogParams.y * gl_Position.z;\n";
        s += fogVar;
        s += premul;
    }
    else if (key.fogMode == 1)
    {
        // Linear fog: with z of -0.01 and w of 1 in the parameters, a position z of 25 leaves a
        // factor of 0.75.
        s += "    _glesFogVar = vec4(clamp (_glesFogParams.z * gl_Position.z + _glesFogParams.w, 0.0, 1.0)); "
             "_glesFogVar.a = 1.0;\n";
        s += premul;
    }
    if (lighting)
    {
        s += "    vec3 color        = " + emi + ".rgb + " + amb + ".rgb * _glesLightModel.ambient.rgb;\n";
        if (key.lightCount > 0)
        {
            s += "    vec3 eyeNormal    = normalize(_glesNormalMatrix * _glesNormal);\n";
            int lights = std::min<int>(key.lightCount, 4);
            for (int j = 0; j < lights; ++j)
            {
                const std::string l = "light" + Num(j);
                s += "    LightSourceParameters " + l + ";\n";
                s += "    " + l + ".diffuse = orvex_LightColor" + Num(j) + ";\n";
                s += "    " + l + ".position = orvex_LightPosition" + Num(j) + ";\n";
                s += "    " + l + ".spotDirection = orvex_SpotDirection" + Num(j) + ".xyz;\n";
                s += "    " + l + ".atten = orvex_LightAtten" + Num(j) + ";\n";
                int type = key.GetLightType(j);
                if (type == kFFLightDirectional)
                    s += "    color += computeDirLight(" + l + ", eyeNormal, vertexColor);\n";
                else if (type == kFFLightSpot)
                    s += "    color += computeSpotLight(" + l + ", eyePosition, eyeNormal, vertexColor);\n";
                else
                    s += "    color += computePointLight(" + l + ", eyePosition, eyeNormal, vertexColor);\n";
            }
        }
        s += "    float alpha = " + dif + ".a;\n";
        s += "    v_color = vec4(color, alpha);\n";
    }
    else
    {
        s += "    v_color = vertexColor;\n";
    }
    s += "}\n";
    return s;
}

namespace
{
enum CombinerTarget
{
    kTargetAll,
    kTargetRGB,
    kTargetAlpha,
};

struct Operand
{
    int source;
    int modifier;
};

// Builds one operand as GLSL, with a swizzle that fits the width of the target. Modifier 1 takes
// alpha, 2 takes one minus the value and 3 one minus alpha. Source 1 with modifier 3 for an RGB
// target gives (vec4(1.0) - texture).aaa.
std::string WriteOperand(const Operand& op, CombinerTarget target, int stage)
{
    std::string s = "(";
    if (op.modifier == 2 || op.modifier == 3)
        s += "vec4(1.0) - ";
    switch (op.source)
    {
    case 0:
        s += "prev";
        break;
    case 1:
        s += "texture";
        break;
    case 2:
        s += "_glesTextureEnvColor" + Num(stage);
        break;
    case 3:
        s += "v_color";
        break;
    default:
        ConsolePrintf("Error: Unsupported combiner source %d\n", op.source);
        s += "vec4(1.0)";
        break;
    }
    s += ")";
    if (op.modifier > 3)
        return s;
    if (target == kTargetAlpha)
        s += ".a";
    else if (op.modifier == 1 || op.modifier == 3)
        s += target == kTargetAll ? ".aaaa" : ".aaa";
    else
        s += target == kTargetAll ? ".rgba" : ".rgb";
    return s;
}

// Decodes one combiner word into an assignment to color. The top byte is the scale, the first
// operand starts at bit 16 and the second at bit 0. With bit 15 clear, bits 8 to 15 are the
// operation. The word 0x01000101 has scale 1, operands prev and texture, and operation 1, and
// writes color = (prev).rgba * (texture).rgba.
void WriteCombinerStatement(std::string& s, uint32_t word, CombinerTarget target, int stage)
{
    Operand o1 = {int(word >> 16 & 3), int(word >> 18 & 0x3F)};
    Operand o2 = {int(word & 3), int(word >> 2 & 0x3F)};
    Operand o3 = {0, 0};
    int scale = int(word >> 24 & 0xFF);
    int code;
    if (word & 0x8000)
    {
        // With bit 15 set, the operation byte also holds a third operand. The word 0x01018100
        // takes texture first, prev second and texture alpha third, giving mix((prev).rgba,
        // (texture).rgba, (texture).a).
        o3.source = int(word >> 8 & 3);
        o3.modifier = int((word >> 11 & 3) << 1) + 1;
        int function = int(word >> 13 & 3);
        if (function == 2)
        {
            ErrorString("Combiner function not supported by OpenGLES, defaulting to LERP!");
            function = 0;
        }
        code = function == 0 ? 5 : function == 1 ? 8 : 9;
    }
    else
    {
        code = int(word >> 8 & 0xFF);
        // The three-operand codes need the third operand, which only the
        // three-operand form carries.
        if (code == 5 || code == 8 || code == 9)
            code = -1;
    }
    // The dot products yield all four channels at once. The colour statement therefore assigns the
    // whole vector, and an alpha word with one of these operations writes nothing. An alpha word
    // with another operation still follows and replaces the alpha.
    if (code == 6 || code == 7)
    {
        if (target == kTargetAlpha)
            return;
        target = kTargetAll;
    }
    const char* type = target == kTargetAll ? "vec4" : target == kTargetRGB ? "vec3" : "float";
    auto S = [&](const Operand& op) { return WriteOperand(op, target, stage); };
    auto S3 = [&](const Operand& op) { return WriteOperand(op, kTargetRGB, stage); };
    auto Sa = [&](const Operand& op) { return WriteOperand(op, kTargetAlpha, stage); };

    s += "        color";
    if (target == kTargetRGB)
        s += ".rgb";
    else if (target == kTargetAlpha)
        s += ".a";
    s += " = ";
    switch (code)
    {
    case 0:
        s += S(o1);
        break;
    case 1:
        s += S(o1) + " * " + S(o2);
        break;
    case 2:
        // Sums and differences are wrapped in parentheses so that the scale appended at the end
        // multiplies the whole result and not just the last term.
        s += "(" + S(o1) + " + " + S(o2) + ")";
        break;
    case 3:
        s += "(" + S(o1) + " + " + S(o2) + " - " + type + "(0.5)" + ")";
        break;
    case 4:
        s += "(" + S(o1) + " - " + S(o2) + ")";
        break;
    case 5:
        // A third operand alpha of 1 selects the first operand and 0 the second, which is why mix
        // receives them in reverse.
        s += "mix(" + S(o2) + ", " + S(o1) + ", " + Sa(o3) + ")";
        break;
    case 6:
        s += "vec4(vec3(4.0 * dot(" + S3(o1) + " - vec3(0.5), " + S3(o2) + " - vec3(0.5))), " + Sa(o1) + ")";
        break;
    case 7:
        s += "vec4(4.0 * dot(" + S3(o1) + " - vec3(0.5), " + S3(o2) + " - vec3(0.5)))";
        break;
    case 8:
        s += "(" + S(o1) + " * " + S(o3) + " + " + S(o2) + ")";
        break;
    case 9:
        s += "(" + S(o1) + " * " + S(o3) + " - " + S(o2) + ")";
        break;
    default:
    {
        char buffer[64];
        std::snprintf(buffer, sizeof(buffer), "Error: Unsupported combiner operation %d\n", code);
        ErrorString(buffer);
        // Writes a constant of the target's width, so the statement still has a matching type
        // after the error is logged.
        s += std::string(type) + "(1.0)";
        break;
    }
    }
    // GLSL ES does not convert integers implicitly, so the factor is written as a float. A scale
    // of 2 adds * float(2.0).
    if (scale != 1)
        s += " * float(" + Num(scale) + ".0)";
    s += ";\n";
}
} // namespace

// Chains the texture stages through one variable, color, and then applies fog and the alpha test.
// Fragment shaders in GLSL ES have no default float precision, so the float variables declared
// here carry their own qualifier, and new ones need one too.
std::string GenerateFixedFunctionFragmentShader(const FixedFunctionStateGLES& key, int glslVersion)
{
    const bool es3 = glslVersion >= 300;
    const char* vin = es3 ? "in " : "varying ";
    const char* outName = es3 ? "_glesFragColor" : "gl_FragColor";
    const int stages = key.texUnitCount;

    std::string s;
    s.reserve(2048);
    if (es3)
        s += "#version " + Num(glslVersion) + " es\n";
    s += std::string(vin) + "lowp vec4 v_color;\n";
    if (key.alphaTest >= 1 && key.alphaTest <= 7)
        s += "uniform lowp float _glesAlphaTestReference;\n";
    if (key.fogMode > 0)
    {
        s += std::string(vin) + "lowp vec4 _glesFogColorPreMul;\n";
        s += std::string(vin) + "lowp vec4 _glesFogVar;\n";
    }
    for (int i = 0; i < stages; ++i)
    {
        const std::string n = Num(i);
        if (key.IsCube(i))
        {
            s += std::string(vin) + "highp vec3 v_texCoord" + n + ";\n";
            s += "uniform samplerCube u_sampler" + n + ";\n";
        }
        else
        {
            s += std::string(vin) +
                 (key.texUnitGen[i] == 2 ? "highp vec4 v_texGenObjCoord" : "mediump vec2 v_texCoord") + n + ";\n";
            s += "uniform sampler2D u_sampler" + n + ";\n";
        }
        s += "uniform lowp vec4 _glesTextureEnvColor" + n + ";\n";
    }
    if (es3)
        s += "out lowp vec4 _glesFragColor;\n";
    s += "\nvoid main()\n{\n    lowp vec4 color = v_color;\n";
    // The local takes the name the varying has in other stages, so the sampling line below is the
    // same for both.
    for (int i = 0; i < stages; ++i)
        if (!key.IsCube(i) && key.texUnitGen[i] == 2)
            s += "\thighp vec2 v_texCoord" + Num(i) + " = v_texGenObjCoord" + Num(i) + ".xy / v_texGenObjCoord" +
                 Num(i) + ".w;\n";
    for (int i = 0; i < stages; ++i)
    {
        const std::string n = Num(i);
        // Each stage has its own block because it declares a local called texture. In ES 3 that
        // name hides the sampling function once declared, and the closing brace brings it back for
        // the next stage.
        s += "    {\n        /* Combiner " + n + " */\n";
        const char* sample = es3 ? "texture" : key.IsCube(i) ? "textureCube" : "texture2D";
        s += std::string("        lowp vec4 texture = ") + sample + "(u_sampler" + n + ", v_texCoord" + n + ");\n";
        // Holds the incoming colour before this stage writes to it. When colour and alpha have
        // separate statements, the second still reads the old value and not the one just assigned.
        s += std::string("        lowp vec4 prev = ") + (i == 0 ? "v_color" : "color") + ";\n";
        uint32_t cw = key.texUnitColorCombiner[i];
        uint32_t aw = key.texUnitAlphaCombiner[i];
        if (cw == aw)
        {
            WriteCombinerStatement(s, cw, kTargetAll, i);
        }
        else
        {
            WriteCombinerStatement(s, cw, kTargetRGB, i);
            WriteCombinerStatement(s, aw, kTargetAlpha, i);
        }
        s += "    }\n";
    }
    if (key.fogMode > 0)
        s += std::string("    ") + outName + " = color * _glesFogVar + _glesFogColorPreMul;\n";
    else
        s += std::string("    ") + outName + " = color;\n";
    // Indexed by the alpha function and holding the opposite comparison, because the shader states
    // when to throw a fragment away. Function 5 discards on <=, so it keeps alpha above the
    // reference. Function 1 discards without comparing, and 0 writes no test.
    static const char* const kOpposite[8] = {"", "", ">=", "!=", ">", "<=", "==", "<"};
    if (key.alphaTest == 1)
    {
        s += "        discard;\n";
    }
    else if (key.alphaTest >= 2 && key.alphaTest <= 7)
    {
        s += std::string("    if (color.a ") + kOpposite[key.alphaTest] + "_glesAlphaTestReference)\n";
        s += "        discard;\n";
    }
    s += "}\n";
    return s;
}
