/*
 * Checks the generator that turns a fixed-function key into Metal shader source, and the cache
 * that compiles that source. Golden texts pin the output for a simple key character by character,
 * and a table of altered keys then looks for pieces of text that must or must not appear. Uniform
 * offsets are checked by name and by tiling the whole block. The cache tests count created
 * libraries to show which changes to a key cause a compile. Most keys start from one shared
 * one-texture key and change a few fields.
 */
#include "Runtime/GfxDevice/Metal/MetalFixedFunction.h"

#include "Runtime/Core/Logging/LogAssert.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Goldens are written with "\t" spelled out so the tabs stay visible.
std::string Tabs(std::string text)
{
    // The goldens are raw string literals, so a "\t" in them reaches this loop as two characters,
    // a backslash and a t. That pair becomes one tab and everything else is copied, including a
    // backslash at the very end, which the length check keeps from reading past the text.
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 't')
        {
            out += '\t';
            // Steps over the t, which would otherwise be copied after the tab.
            ++i;
        }
        else
            out += text[i];
    }
    return out;
}

// Combiner words: argument 0 in bits 16-23, argument 1 in bits 0-7, the
// operation in bits 8-15 (or a three-argument form with bit 15), scale on top.
constexpr uint32_t Combiner(int op, int src0, int opd0, int src1, int opd1, int scale = 1)
{
    // Nothing is masked here, so a source has to stay within 0 to 3 or it spills into the operand
    // bits above it. Combiner(1, 1, 0, 3, 0) gives 0x01010103: scale 1, texture in bits 16-17,
    // operation 1, primary in bits 0-1.
    return uint32_t(scale) << 24 | uint32_t(opd0) << 18 | uint32_t(src0) << 16 | uint32_t(op) << 8 |
           uint32_t(opd1) << 2 | uint32_t(src1);
}
// Source numbers of an argument. In the generated text they appear as prev, texture,
// mtl_u.textureEnvColor0 (for unit 0) and mtl_i.v_color.
constexpr int kPrevious = 0, kTexture = 1, kConstant = 2, kPrimary = 3;
// Operand numbers of an argument: the colour, its alpha, or one minus its alpha, the last written
// as (float4(1.0) - texture).a.
constexpr int kColor = 0, kAlpha = 1, kOneMinusAlpha = 3;
constexpr uint32_t kModulateTexturePrimary = Combiner(1, kTexture, kColor, kPrimary, kColor);
// Operation 0 copies argument 0, so this word passes the previous result through; argument 1 does
// not appear in the output.
constexpr uint32_t kReplacePrevious = Combiner(0, kPrevious, kColor, kPrevious, kColor);

MetalFixedFunctionKey OneTextureKey()
{
    MetalFixedFunctionKey key = MakeMetalFixedFunctionKey();
    key.unitCount = 1;
    // Using the same word for both channels makes the generator write one .rgba line. Cases that
    // need separate .rgb and .a lines set the two words apart.
    key.colorCombiner[0] = key.alphaCombiner[0] = kModulateTexturePrimary;
    return key;
}

// The order of members fixes their byte offsets, which the offset tests below rely on. Twelve
// matrices of 64 bytes come first, so fogColor is at 768; the 41 float4 members after them add 656
// bytes, for 1424 in all.
const char* const kVertexUniformBlock = R"(struct ffpMtlVProgUniform
{
\tfloat4x4\tmvp;
\tfloat4x4\tmv;
\tfloat4x4\tmv_invt;
\tfloat4x4\tnormalMatrix;
\tfloat4x4\tmatrix_texture0;
\tfloat4x4\tmatrix_texture1;
\tfloat4x4\tmatrix_texture2;
\tfloat4x4\tmatrix_texture3;
\tfloat4x4\tmatrix_texture4;
\tfloat4x4\tmatrix_texture5;
\tfloat4x4\tmatrix_texture6;
\tfloat4x4\tmatrix_texture7;
\tfloat4\tfogColor;
\tfloat4\tfogParams;
\tfloat4\tlightmodel_ambient;
\tfloat4\tff_color;
\tfloat4\tmat_ambient;
\tfloat4\tmat_diffuse;
\tfloat4\tmat_specular;
\tfloat4\tmat_shininess;
\tfloat4\tmat_emission;
\tfloat4\tlight0Diffuse;
\tfloat4\tlight1Diffuse;
\tfloat4\tlight2Diffuse;
\tfloat4\tlight3Diffuse;
\tfloat4\tlight4Diffuse;
\tfloat4\tlight5Diffuse;
\tfloat4\tlight6Diffuse;
\tfloat4\tlight7Diffuse;
\tfloat4\tlight0Position;
\tfloat4\tlight1Position;
\tfloat4\tlight2Position;
\tfloat4\tlight3Position;
\tfloat4\tlight4Position;
\tfloat4\tlight5Position;
\tfloat4\tlight6Position;
\tfloat4\tlight7Position;
\tfloat4\tlight0SpotDirection;
\tfloat4\tlight1SpotDirection;
\tfloat4\tlight2SpotDirection;
\tfloat4\tlight3SpotDirection;
\tfloat4\tlight4SpotDirection;
\tfloat4\tlight5SpotDirection;
\tfloat4\tlight6SpotDirection;
\tfloat4\tlight7SpotDirection;
\tfloat4\tlight0Atten;
\tfloat4\tlight1Atten;
\tfloat4\tlight2Atten;
\tfloat4\tlight3Atten;
\tfloat4\tlight4Atten;
\tfloat4\tlight5Atten;
\tfloat4\tlight6Atten;
\tfloat4\tlight7Atten;
};
)";

// The vertex text is kept in two halves because the uniform block is written between them. Spaces
// and tabs are mixed as the generator emits them, and the comparison is exact, so reformatting
// these strings breaks the test. The light and material structs are expected even though this key
// has no lighting.
const char* const kOneTextureVertex = R"(struct ffpMtlVProgInput
{
\tfloat4\tpos [[attribute(0)]];
\tfloat4 color [[attribute(1)]];
\tfloat3 texcoord0 [[attribute(2)]];
};
struct ffpMtlVProgOutput
{
\tfloat4\tscreen_pos [[position]];
\tfloat4\tv_color;
\tfloat2 texcoord0;
\tfloat\tpoint_sz [[point_size]];
};

struct LightSourceParameters
{
\tfloat4\tdiffuse;
\tfloat4\tposition;
\tfloat4\tatten;
\tfloat3\tspotDirection;
};
struct MaterialParameters
{
\tfloat4\tdiffuse;
\tfloat4\tspecular;
\tfloat\tshininess;
};

)";

// With no matrix or coordinate generation set for the unit, the texture coordinate is passed on as
// plain .xy.
const char* const kOneTextureVertexMain =
    R"(vertex ffpMtlVProgOutput ffpMtlVProgMain(ffpMtlVProgInput mtl_i [[stage_in]], constant ffpMtlVProgUniform& mtl_u [[buffer(0)]])
{
\tffpMtlVProgOutput mtl_o;
\tmtl_o.screen_pos = mtl_u.mvp * mtl_i.pos;
\tmtl_o.point_sz = 1.0f;
\tmtl_o.texcoord0 = mtl_i.texcoord0.xy;
\tfloat4 vertexColor = mtl_i.color;
    mtl_o.v_color = vertexColor;
\treturn mtl_o;
};
)";

// The first combiner's prev is the vertex colour, since no earlier unit has produced a result. The
// (void)prev line keeps the variable from counting as unused when the combiner does not read it,
// as here.
const char* const kOneTextureFragment = R"(struct ffpMtlFShaderInput
{
\tfloat4 v_color;
\tfloat2 texcoord0;
};
struct ffpMtlFShaderOutput
{
\tfloat4 fragData0 [[color(0)]];
};
struct ffpMtlFShaderUniform
{
\tfloat4\ttextureEnvColor0;
\tfloat4\ttextureEnvColor1;
\tfloat4\ttextureEnvColor2;
\tfloat4\ttextureEnvColor3;
\tfloat4\talphaTestReference;
};
fragment ffpMtlFShaderOutput ffpMtlFShaderMain(
\tffpMtlFShaderInput mtl_i [[stage_in]],
\ttexture2d<float> tex0 [[texture(0)]], sampler smp0 [[sampler(0)]],
\tconstant ffpMtlFShaderUniform& mtl_u [[buffer(0)]]
)
{
\tffpMtlFShaderOutput mtl_o;
    float4 color = mtl_i.v_color;
    {
        /* Combiner 0 */
\t\tfloat4 texture = tex0.sample(smp0, mtl_i.texcoord0.xy);
\t\tfloat4 prev = mtl_i.v_color;
\t\t(void)prev;
        color = (texture).rgba * (mtl_i.v_color).rgba;
    }
\tmtl_o.fragData0 = color;
\treturn mtl_o;
};
)";

// Stands once at the top of each generated source: vertex alone, fragment alone, or both together.
const char* const kHeader = "#include <metal_stdlib>\nusing namespace metal;\n";
} // namespace

TEST(MetalFixedFunctionSource, OneModulatedTextureGolden)
{
    const MetalFixedFunctionKey key = OneTextureKey();
    const std::string vertex = Tabs(kOneTextureVertex) + Tabs(kVertexUniformBlock) + Tabs(kOneTextureVertexMain);
    const std::string fragment = Tabs(kOneTextureFragment);
    EXPECT_EQ(GenerateFixedFunctionVertexMTL(key), kHeader + vertex);
    EXPECT_EQ(GenerateFixedFunctionFragmentMTL(key), kHeader + fragment);
    // The combined source carries the header a single time, so the two parts are joined from their
    // text without it. The std::string conversion is needed because two character pointers cannot
    // be added.
    EXPECT_EQ(GenerateFixedFunctionSourceMTL(key), std::string(kHeader) + "\n\n/* Vertex Program */\n\n" + vertex +
                                                       "\n\n/* Fragment Shader */\n\n" + fragment);
}

TEST(MetalFixedFunctionSource, CombinerWordsDecode)
{
    const MetalCombiner modulate = DecodeMetalCombiner(kModulateTexturePrimary);
    EXPECT_EQ(modulate.operation, 1);
    EXPECT_EQ(modulate.source[0], kTexture);
    EXPECT_EQ(modulate.source[1], kPrimary);
    EXPECT_EQ(modulate.argCount, 2);
    EXPECT_EQ(modulate.scale, 1);
    // Bit 15: a third argument (always an alpha operand) and the operation from bits 13-14.
    struct Case
    {
        uint32_t bits;
        int operation;
    };
    // Bits 13-14 pick the operation: 0 gives 5, 1 gives 8, 2 gives 10 and 3 gives 9. The order is
    // not monotonic, so the mapping has to be a lookup and not an addition.
    for (const Case& c : {Case{0x0000, 5}, Case{0x2000, 8}, Case{0x4000, 10}, Case{0x6000, 9}})
    {
        // In the three-argument form the low part of the operation byte is read differently: bits
        // 8-9 hold the third source, here 2 for the constant, and the bits from 10 up hold its
        // operand, here 4.
        const MetalCombiner d = DecodeMetalCombiner(0x01000000u | 0x8000u | c.bits | (2u << 8) | (4u << 10));
        EXPECT_EQ(d.operation, c.operation) << c.bits;
        EXPECT_EQ(d.argCount, 3);
        EXPECT_EQ(d.source[2], kConstant);
        EXPECT_EQ(d.operand[2], 5); // (4 & 6) | 1
    }
}

// Lines the generated source must hold (or must not hold) for a table of keys.
TEST(MetalFixedFunctionSource, KeyTable)
{
    // Both lists hold plain substrings. They may span several lines, which also pins the order of
    // the statements, and they must match the generator's whitespace exactly.
    struct Case
    {
        const char* name;
        MetalFixedFunctionKey key;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    std::vector<Case> cases;
    {
        MetalFixedFunctionKey k = OneTextureKey();
        // The generated test is the opposite of the comparison, because it selects the fragments
        // to drop: less keeps a < ref, so a >= ref is discarded. The text runs on to fragData0 to
        // show that the discard comes before the output is written.
        k.alphaTest = 2; // less: discard when not less
        cases.push_back(
            {"alpha test less",
             k,
             {"    if(color.a >= mtl_u.alphaTestReference.a)\n        discard_fragment();\n\tmtl_o.fragData0"},
             {}});
    }
    {
        MetalFixedFunctionKey k = OneTextureKey();
        // Nothing can pass, so the discard follows the closing brace of the combiner block without
        // any condition.
        k.alphaTest = 1; // never
        cases.push_back(
            {"alpha test never", k, {"    }\n        discard_fragment();\n\tmtl_o.fragData0"}, {"if(color.a"}});
    }
    {
        MetalFixedFunctionKey k = OneTextureKey();
        // An alpha equal to the reference is kept, hence the strict less-than in the discard.
        k.alphaTest = 7; // greater-equal
        cases.push_back({"alpha test greater-equal", k, {"    if(color.a < mtl_u.alphaTestReference.a)\n"}, {}});
    }
    {
        // Lighting with colour material ambient-and-diffuse and no mesh colours: ff_color feeds all three.
        MetalFixedFunctionKey k = MakeMetalFixedFunctionKey();
        // Without mesh colours there is no colour input, so the normal takes attribute 1, directly
        // after the position. The light sum starts from emission plus ambient, and both the
        // ambient term and the material's diffuse come from vertexColor.
        k.flags = kMetalFFLighting | kMetalFFColorMaterialAmbientDiffuse | kMetalFFNoVertexColor | kMetalFFNormalInput;
        k.lightCount = 2;
        // Each light's type takes four bits: light 0 is a point light in bits 0-3 and light 1 a
        // spot light in bits 4-7. The expected text calls a different function for each.
        k.lightTypes = kMetalLightPoint | kMetalLightSpot << 4;
        cases.push_back({"colour material without mesh colours",
                         k,
                         {"\tfloat3 normal [[attribute(1)]];\n", "\tfloat4 vertexColor = mtl_u.ff_color;\n",
                          "\tfloat3 color = mtl_u.mat_emission.rgb + vertexColor.rgb * mtl_u.lightmodel_ambient.rgb;\n",
                          "\tmat.diffuse = vertexColor;\n", "    float4 eyePosition  = mtl_u.mv * mtl_i.pos;\n",
                          "\tcolor += computePointLight(light0, eyePosition, eyeNormal, mat);\n",
                          "\tlight1.spotDirection = mtl_u.light1SpotDirection.xyz;\n",
                          "\tcolor += computeSpotLight(light1, eyePosition, eyeNormal, mat);\n",
                          "    float alpha = vertexColor.a;\n    mtl_o.v_color = float4(color, alpha);\n"},
                         {"float4 color [[attribute", "if (NdotL > 0.0)", "computeDirLight(light"}});
    }
    {
        // Directional lights only: no eye position; separate specular adds the highlight.
        MetalFixedFunctionKey k = MakeMetalFixedFunctionKey();
        // No colour material is set here, so ambient and alpha are read from the mat_ ambient and
        // diffuse uniforms and vertexColor must not appear at all. The absent text "eyePosition
        // =" has two spaces, as in the generated declaration; with one space the check would match
        // nothing and prove nothing.
        k.flags = kMetalFFLighting | kMetalFFAllLightsDirectional | kMetalFFSeparateSpecular | kMetalFFNormalInput |
                  kMetalFFNoVertexColor;
        k.lightCount = 1;
        k.lightTypes = kMetalLightDirectional;
        cases.push_back({"directional with specular",
                         k,
                         {"\t\tcolor += pow(HdotN, mat.shininess) * mat.specular.rgb * light.diffuse.rgb;\n    }\n",
                          "\tcolor += computeDirLight(light0, eyeNormal, mat);\n",
                          "\tfloat3 color = mtl_u.mat_emission.rgb + mtl_u.mat_ambient.rgb * "
                          "mtl_u.lightmodel_ambient.rgb;\n",
                          "    float alpha = mtl_u.mat_diffuse.a;\n"},
                         {"eyePosition  =", "vertexColor"}});
    }
    {
        // Bits 13-14 = 2 with bit 15: operation 10, a neutral value.
        MetalFixedFunctionKey k = OneTextureKey();
        // Argument 0 names the texture, yet no sample may appear, because the constant result
        // reads none of its arguments.
        k.colorCombiner[0] = k.alphaCombiner[0] = 0x01000000u | 0x8000u | 0x4000u | (1u << 16);
        cases.push_back({"unknown operation", k, {"        color = float4(1.0);\n"}, {"tex0.sample"}});
    }
    {
        MetalFixedFunctionKey k = OneTextureKey();
        // The scale is appended as a factor. A scale of 1 adds none, as the golden fragment shows.
        k.colorCombiner[0] = k.alphaCombiner[0] = Combiner(1, kTexture, kColor, kPrimary, kColor, 2);
        cases.push_back({"scale 2", k, {"        color = (texture).rgba * (mtl_i.v_color).rgba * float(2.0);\n"}, {}});
    }
    {
        // A unit that never reads its texture has no texcoords but still declares texture and sampler.
        MetalFixedFunctionKey k = OneTextureKey();
        k.unitCount = 2;
        // For unit 1, prev is the running color left by unit 0 and not the vertex colour, so the
        // order of the units matters.
        k.colorCombiner[1] = k.alphaCombiner[1] = kReplacePrevious;
        cases.push_back({"non-sampling unit",
                         k,
                         {"\ttexture2d<float> tex1 [[texture(1)]], sampler smp1 [[sampler(1)]],\n",
                          "\t\tfloat4 prev = color;\n\t\t(void)prev;\n        color = (prev).rgba;\n"},
                         {"texcoord1", "tex1.sample"}});
    }
    {
        MetalFixedFunctionKey k = OneTextureKey();
        // The vertex part computes the fog factor and multiplies the fog colour by what remains,
        // so the fragment part needs one multiply and one add. With a factor of 0.25 the result is
        // a quarter of the colour plus three quarters of the fog colour. Setting fogVar.a to 1
        // makes the premultiplied fog alpha 0, which leaves the fragment's own alpha unchanged.
        k.fogMode = 1;
        cases.push_back({"linear fog",
                         k,
                         {"    float4 fogColorPreMul;\n    float4 fogVar;\n\tfloat\tpoint_sz",
                          "\tmtl_o.fogVar = float4(clamp (mtl_u.fogParams.z * mtl_o.screen_pos.z + "
                          "mtl_u.fogParams.w, 0.0, 1.0));\n\tmtl_o.fogVar.a = 1.0;\n",
                          "\tmtl_o.fogColorPreMul = mtl_u.fogColor * (float4(1.0)-mtl_o.fogVar);\n",
                          "\tcolor = color * mtl_i.fogVar + mtl_i.fogColorPreMul;\n"},
                         {"_patchFog"}});
    }
    {
        MetalFixedFunctionKey k = OneTextureKey();
        // The distance is scaled by fogParams.x and then squared, through a temporary that the
        // linear mode does not need.
        k.fogMode = 3;
        cases.push_back({"exp2 fog",
                         k,
                         {"\tfloat _patchFog = mtl_u.fogParams.x * mtl_o.screen_pos.z;\n\t_patchFog = _patchFog * "
                          "_patchFog;\n"},
                         {}});
    }
    {
        MetalFixedFunctionKey k = OneTextureKey();
        // Bit 0 of the mask makes unit 0 a cube map, so its coordinate grows to float3 and is
        // sampled with .xyz.
        k.cubeMask = 1;
        // The incoming coordinate serves as the vector to reflect about. It is multiplied with w =
        // 0, so a translation in the texture matrix has no effect on it. Reflection also needs the
        // eye-space position, which is therefore computed even without lighting.
        k.texGen[0] = 4; // cube reflect
        k.unitFields = 1;
        cases.push_back({"cube reflect",
                         k,
                         {"\tfloat3 texcoord0;\n", "    float4 eyePosition  = mtl_u.mv * mtl_i.pos;\n",
                          "\tmtl_o.texcoord0 = (mtl_u.matrix_texture0 * float4(mtl_i.texcoord0, 0)).xyz;\n"
                          "\tmtl_o.texcoord0 = reflect(eyePosition.xyz * eyePosition.w, mtl_o.texcoord0);\n",
                          "\ttexturecube<float> tex0 [[texture(0)]]",
                          "\t\tfloat4 texture = tex0.sample(smp0, mtl_i.texcoord0.xyz);\n"},
                         {}});
    }
    {
        MetalFixedFunctionKey k = OneTextureKey();
        // All four components are handed over and the division by w happens per fragment, before
        // sampling. Here w is 1 on input, so a translation in the matrix does apply.
        k.texGen[0] = 2; // object linear: projected in the fragment part
        k.unitFields = 1;
        cases.push_back(
            {"object linear",
             k,
             {"\tfloat4 texcoord0;\n", "    mtl_o.texcoord0 = mtl_u.matrix_texture0 * float4(mtl_i.texcoord0, 1);\n",
              "\tfloat2 texCoord0 = mtl_i.texcoord0.xy / mtl_i.texcoord0.w;\n"
              "\t\tfloat4 texture = tex0.sample(smp0, texCoord0.xy);\n"},
             {}});
    }
    {
        MetalFixedFunctionKey k = OneTextureKey();
        // In contrast to the object linear case, the division by w is done per vertex and just two
        // components are interpolated.
        k.unitFields = 3; // through a projective texture matrix
        cases.push_back({"projected matrix",
                         k,
                         {"    float4 tmpTexCoord0 = mtl_u.matrix_texture0 * float4(mtl_i.texcoord0, 1);\n"
                          "    mtl_o.texcoord0 = tmpTexCoord0.xy / tmpTexCoord0.w;\n"},
                         {}});
    }
    {
        MetalFixedFunctionKey k = OneTextureKey();
        // The incoming coordinate is treated as a normal and turned by mv_invt. The generated code
        // sits in its own braces, which keeps its local names from clashing with those of other
        // units.
        k.texGen[0] = 1; // sphere map
        k.unitFields = 1;
        cases.push_back({"sphere map",
                         k,
                         {"{\n    float3 n = float3(mtl_u.mv_invt * float4(mtl_i.texcoord0, 0));\n",
                          "    mtl_o.texcoord0 = (mtl_u.matrix_texture0 * float4(texCoord, 0, 0)).xy;\n}\n"},
                         {}});
    }
    {
        // Different colour and alpha words: one line each; interpolate by the constant's alpha.
        MetalFixedFunctionKey k = OneTextureKey();
        // Bit 15 with bits 13-14 clear is operation 5, an interpolation. mix(x, y, a) is x * (1 -
        // a) + y * a, so argument 1 is written first and argument 0 gains weight with the
        // constant's alpha: at 0.25 the result is a quarter texture and three quarters previous.
        // The third operand is stored as 0 and still reads alpha, because decoding sets its low
        // bit.
        k.colorCombiner[0] = 0x01000000u | 0x8000u | (kConstant << 8) | (kTexture << 16) | kPrevious;
        // Operation 4 subtracts argument 1 from argument 0. One minus alpha applies to argument 0
        // alone, before the subtraction.
        k.alphaCombiner[0] = Combiner(4, kTexture, kOneMinusAlpha, kPrimary, kAlpha);
        cases.push_back({"separate colour and alpha",
                         k,
                         {"        color.rgb = mix((prev).rgb, (texture).rgb, (mtl_u.textureEnvColor0).a);\n"
                          "        color.a = ((float4(1.0) - texture).a - (mtl_i.v_color).a);\n"},
                         {"        color = "}});
    }
    {
        MetalFixedFunctionKey k = OneTextureKey();
        // Both inputs are shifted by 0.5 and the dot product is multiplied by 4, so two inputs of
        // (1, 0.5, 0.5) give 4 * 0.25 = 1. The alpha is copied from the texture and not from the
        // dot product.
        k.colorCombiner[0] = k.alphaCombiner[0] = Combiner(6, kTexture, kColor, kPrimary, kColor);
        cases.push_back({"dot3 rgba",
                         k,
                         {"        color = float4(float3(4.0 * dot((texture).rgb - float3(0.5), (mtl_i.v_color).rgb - "
                          "float3(0.5))), (texture).a);\n"},
                         {}});
    }
    {
        MetalFixedFunctionKey k = OneTextureKey();
        // Operation 3 is an add that subtracts 0.5, so 0.75 and 0.5 give 0.75; operation 2 in the
        // alpha word is the plain add. As the two words differ, each channel gets its own line.
        k.colorCombiner[0] = Combiner(3, kTexture, kColor, kPrimary, kColor);
        k.alphaCombiner[0] = Combiner(2, kTexture, kAlpha, kConstant, kAlpha);
        cases.push_back({"add signed and add",
                         k,
                         {"        color.rgb = ((texture).rgb + (mtl_i.v_color).rgb - float3(0.5));\n",
                          "        color.a = ((texture).a + (mtl_u.textureEnvColor0).a);\n"},
                         {}});
    }

    // The texts are searched in the combined source, so a match in either the vertex or the
    // fragment part counts. The checks are non-fatal: one run reports all mismatches, each tagged
    // with the case name.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string source = GenerateFixedFunctionSourceMTL(c.key);
        for (const std::string& line : c.present)
            EXPECT_NE(source.find(line), std::string::npos) << "missing:\n" << line << "\nin:\n" << source;
        for (const std::string& text : c.absent)
            EXPECT_EQ(source.find(text), std::string::npos) << "unexpected: " << text;
    }
}

TEST(MetalFixedFunctionSource, VertexUniformOffsets)
{
    EXPECT_EQ(MetalFFVertexUniformOffset("mvp"), 0);
    // Four matrices precede the texture matrices, so unit 7 is the twelfth matrix, at index 11.
    EXPECT_EQ(MetalFFVertexUniformOffset("matrix_texture7"), 11 * 64);
    EXPECT_EQ(MetalFFVertexUniformOffset("fogColor"), 768);
    EXPECT_EQ(MetalFFVertexUniformOffset("light7Atten"), int(kMetalFFVertexUniformSize) - 16);
    // An unknown name yields -1, which cannot be mistaken for a member because 0 is a valid
    // offset.
    EXPECT_EQ(MetalFFVertexUniformOffset("nothing"), -1);
}

namespace
{
class MetalFixedFunctionCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The handler holds a pointer to this fixture, so it must not outlive it.
        mtl::SetViolationHandler([this](const std::string& m) { violations.push_back(m); });
    }
    void TearDown() override
    {
        // Removes the handler before the fixture goes away. Locals of the test body, such as the
        // cache, are already destroyed by now, so violations raised while they were torn down are
        // included in the check.
        mtl::SetViolationHandler({});
        EXPECT_TRUE(violations.empty());
    }
    std::shared_ptr<mtl::Device> device = std::make_shared<mtl::Device>();
    std::vector<std::string> violations;
};
} // namespace

TEST_F(MetalFixedFunctionCacheTest, AlphaTestSharesTheVertexFunction)
{
    MetalFixedFunctionCache cache(device);
    MetalFixedFunctionKey a = OneTextureKey();
    MetalFixedFunctionKey b = a;
    // The alpha test affects the fragment text alone, so the vertex function must come back as the
    // same object.
    b.alphaTest = 5;
    const MetalFixedFunctionPrograms pa = cache.Get(a);
    ASSERT_NE(pa.vertex, nullptr);
    ASSERT_NE(pa.fragment, nullptr);
    EXPECT_EQ(pa.vertex->functionName(), "ffpMtlVProgMain");
    EXPECT_EQ(pa.fragment->functionName(), "ffpMtlFShaderMain");
    // Both parts of a new key are compiled together as one library, not as two.
    EXPECT_EQ(device->createdCount("library"), 1);
    const MetalFixedFunctionPrograms pb = cache.Get(b);
    EXPECT_EQ(pb.vertex, pa.vertex);
    EXPECT_NE(pb.fragment, pa.fragment);
    // Only the fragment part was compiled for the second key.
    EXPECT_EQ(device->createdCount("library"), 2);
    EXPECT_EQ(cache.VertexCount(), 1u);
    EXPECT_EQ(cache.FragmentCount(), 2u);

    // Lighting changes the vertex part only: the fragment function is shared.
    MetalFixedFunctionKey c = a;
    c.flags = kMetalFFLighting | kMetalFFAllLightsDirectional;
    // The mirror case: the fragment part is found in the cache and the third library holds a new
    // vertex part.
    const MetalFixedFunctionPrograms pc = cache.Get(c);
    EXPECT_EQ(pc.fragment, pa.fragment);
    EXPECT_NE(pc.vertex, pa.vertex);
    EXPECT_EQ(device->createdCount("library"), 3);

    // Everything cached: no more compiles.
    cache.Get(a), cache.Get(b), cache.Get(c);
    EXPECT_EQ(device->createdCount("library"), 3);
}

namespace
{
// Every written member with its size, for tiling the block.
std::vector<std::pair<int, int>> WrittenMembers(const MetalFFVertexOffsets& o)
{
    // Sizes are listed next to the offsets because the offsets alone cannot reveal gaps. A member
    // added to the uniform block has to be added here too, or the tiling check fails.
    std::vector<std::pair<int, int>> m = {{o.mvp, 64}, {o.mv, 64}, {o.mvInvTrans, 64}, {o.normalMatrix, 64}};
    for (int unit : o.textureMatrix)
        m.push_back({unit, 64});
    for (int v : {o.fogColor, o.fogParams, o.lightModelAmbient, o.color, o.matAmbient, o.matDiffuse, o.matSpecular,
                  o.matShininess, o.matEmission})
        m.push_back({v, 16});
    for (int i = 0; i < kMetalMaxLights; ++i)
        for (int v : {o.lightDiffuse[i], o.lightPosition[i], o.lightSpotDirection[i], o.lightAtten[i]})
            m.push_back({v, 16});
    return m;
}
} // namespace

TEST_F(MetalFixedFunctionCacheTest, ProgramsCarryTheVertexOffsetsOfTheirBlock)
{
    MetalFixedFunctionCache cache(device);
    MetalFixedFunctionKey a = OneTextureKey();
    MetalFixedFunctionKey lit = a;
    // Lighting changes the vertex text but not the fragment text, which forces the vertex part to
    // be compiled by itself.
    lit.flags = kMetalFFLighting;
    lit.lightCount = 2;
    // One compiled with its fragment part, one alone (the fragment is shared).
    for (const MetalFixedFunctionPrograms& p : {cache.Get(a), cache.Get(lit)})
    {
        ASSERT_NE(p.vertex, nullptr);
        const MetalFFVertexOffsets& o = p.vertexOffsets;
        // A sample from each group of members, with array entries at both ends and in between, to
        // catch a wrong stride or a swapped array.
        const std::pair<const char*, int> byName[] = {
            {"mvp", o.mvp},
            {"mv_invt", o.mvInvTrans},
            {"normalMatrix", o.normalMatrix},
            {"matrix_texture0", o.textureMatrix[0]},
            {"matrix_texture5", o.textureMatrix[5]},
            {"lightmodel_ambient", o.lightModelAmbient},
            {"ff_color", o.color},
            {"mat_shininess", o.matShininess},
            {"light0Diffuse", o.lightDiffuse[0]},
            {"light3Position", o.lightPosition[3]},
            {"light6SpotDirection", o.lightSpotDirection[6]},
            {"light7Atten", o.lightAtten[7]},
        };
        for (const auto& [name, offset] : byName)
            EXPECT_EQ(offset, MetalFFVertexUniformOffset(name)) << name;
        // Each member once, and together they fill the block without a gap or overlap.
        std::vector<std::pair<int, int>> members = WrittenMembers(o);
        // Pairs sort by offset first, which lets the walk below compare each member with the end
        // of the one before.
        std::sort(members.begin(), members.end());
        int end = 0;
        for (const auto& [offset, size] : members)
        {
            // A larger offset means a gap; a smaller one means an overlap or a member listed
            // twice.
            EXPECT_EQ(offset, end);
            end = offset + size;
        }
        EXPECT_EQ(end, int(kMetalFFVertexUniformSize));
    }
}

// A default-constructed set of offsets holds -1 throughout, the same value the lookup by name
// gives for an unknown member.
TEST(MetalFixedFunctionSource, UnsetVertexOffsetsWriteNothing)
{
    for (const auto& [offset, size] : WrittenMembers(MetalFFVertexOffsets{}))
        EXPECT_EQ(offset, -1) << size;
}

TEST_F(MetalFixedFunctionCacheTest, AFailedCompileIsCachedAsNone)
{
    MetalFixedFunctionCache cache(device);
    // The first request compiles both parts in one library, so a single failure leaves both
    // functions null.
    device->injectFailure(mtl::Failure::LibraryCompile);
    const MetalFixedFunctionPrograms failed = cache.Get(OneTextureKey());
    EXPECT_EQ(failed.vertex, nullptr);
    EXPECT_EQ(failed.fragment, nullptr);
    // Not tried again: the error is reported once per key.
    const MetalFixedFunctionPrograms again = cache.Get(OneTextureKey());
    EXPECT_EQ(again.vertex, nullptr);
    // No library was created by either request, so the second one answered from the stored
    // failure.
    EXPECT_EQ(device->createdCount("library"), 0);
}
