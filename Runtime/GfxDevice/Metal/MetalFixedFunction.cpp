/*
 * Turns a fixed-function key into Metal shading-language text and caches the functions compiled
 * from it. The combiner words are decoded first, because they decide which units sample a texture,
 * and that one answer shapes the vertex inputs, the interpolated members and the fragment code
 * alike. The vertex and fragment writers append to a shared text buffer and must agree on member
 * names and types, since the two halves may be compiled separately and paired later. The uniform
 * tables serve both to print the uniform blocks and, for the vertex block, to compute the byte
 * offsets the device writes to. The cache looks a key up under two orderings, compiles just the
 * missing half or both halves at once, and keeps failures as null functions.
 */
#include "Runtime/GfxDevice/Metal/MetalFixedFunction.h"

#include "Runtime/Core/Logging/LogAssert.h"

#include <cstdio>
#include <cstring>
#include <tuple>

MetalTexUnitState MakeResetMetalTexUnit()
{
    MetalTexUnitState unit;
    // Clears the fields not set below, such as dimension, projected, needsPosition and
    // needsNormal, so they start as zero or false.
    std::memset(static_cast<void*>(&unit), 0, sizeof unit);
    // In a 4x4 matrix stored as 16 floats the diagonal is at indices 0, 5, 10 and 15, the
    // multiples of 5. The identity flag set below has to agree with this.
    for (int i = 0; i < 16; ++i)
        unit.matrix[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    for (float& c : unit.envColor)
        c = -1.0f;
    unit.colorCombiner = ~0u;
    unit.alphaCombiner = ~0u;
    unit.texGen = 255;
    unit.identity = true;
    return unit;
}

MetalFixedFunctionKey MakeMetalFixedFunctionKey()
{
    MetalFixedFunctionKey key;
    // Entries past unitCount stay in the key and are compared by UnitTie. Without the zero fill,
    // two keys for the same state could differ in leftover words and compile the same source
    // twice.
    std::memset(static_cast<void*>(&key), 0, sizeof key);
    return key;
}

// Unpacks one combiner word. Bits 16-23 hold argument 0, bits 0-7 argument 1 (two bits of source,
// six of operand) and bits 24-31 the scale. Example: 0x01010103 gives operation 1, source 1 and
// source 3 with operand 0 for both, and scale 1, which WriteCombinerLine writes as texture times
// vertex colour.
MetalCombiner DecodeMetalCombiner(uint32_t word)
{
    // Zeroing matters for two-argument words whose operation is 5, 8 or 9: those read argument 2,
    // which then stands for source 0, operand 0, the previous colour.
    MetalCombiner c = {};
    c.source[0] = int((word >> 16) & 3);
    c.operand[0] = int((word >> 18) & 0x3F);
    c.source[1] = int(word & 3);
    c.operand[1] = int((word >> 2) & 0x3F);
    c.scale = int(word >> 24);
    // Bit 15 selects the layout of bits 8-15. When it is clear they are the operation itself, so a
    // two-argument operation is in the range 0-127.
    if ((word & 0x8000u) == 0)
    {
        c.operation = int((word >> 8) & 0xFF);
        c.argCount = 2;
        return c;
    }
    // With bit 15 set, the same byte holds source 2, operand 2 and a two-bit operation index.
    // Example: 0xA5 is 1 01 001 01 in binary, giving index 1 (operation 8), operand 1 and source
    // 1.
    c.source[2] = int((word >> 8) & 3);
    // The lowest operand bit is forced on, so argument 2 has an odd operand; 1 and 3 are the alpha
    // and one-minus-alpha forms in FormatArgument.
    c.operand[2] = int(((word >> 10) & 7) & 6) | 1;
    static const int kThreeArgumentOps[4] = {5, 8, 10, 9};
    c.operation = kThreeArgumentOps[(word >> 13) & 3];
    c.argCount = 3;
    return c;
}

namespace MetalFixedFunctionFile
{
// Tells whether a word refers to source 1, the texture. It goes by the decoded argument count, not
// by what the operation writes, so a word with operation 0 and source 1 in its second argument
// counts as sampling although just its first argument is printed.
bool CombinerSamples(uint32_t word)
{
    const MetalCombiner c = DecodeMetalCombiner(word);
    // WriteCombinerLine writes a constant for operations of 10 and above and reads no argument, so
    // such a word needs no texture.
    if (c.operation >= 10)
        return false;
    for (int i = 0; i < c.argCount; ++i)
        if (c.source[i] == 1)
            return true;
    return false;
}

bool IsCube(const MetalFixedFunctionKey& key, int unit)
{
    return (key.cubeMask >> unit) & 1;
}

// The vertex part needs a vertex colour unless lighting is on without colour material.
bool NeedsVertexColor(const MetalFixedFunctionKey& key)
{
    if (!(key.flags & kMetalFFLighting))
        return true;
    // With lighting on, the vertex colour is read just where it replaces a material colour, so
    // without either colour-material flag no variable for it is declared.
    return (key.flags & (kMetalFFColorMaterialAmbientDiffuse | kMetalFFColorMaterialEmission)) != 0;
}

// Collects the generated source. The int overload prints decimal digits, which is how unit, light
// and attribute numbers are joined to names.
class Writer
{
public:
    Writer& operator<<(const char* text)
    {
        m_Text += text;
        return *this;
    }
    Writer& operator<<(const std::string& text)
    {
        m_Text += text;
        return *this;
    }
    Writer& operator<<(int value)
    {
        m_Text += std::to_string(value);
        return *this;
    }
    std::string& Text() { return m_Text; }

private:
    std::string m_Text;
};

const char* const kHeader = "#include <metal_stdlib>\nusing namespace metal;\n";

struct UniformEntry
{
    const char* type;
    std::string name;
};

// Lists the vertex uniform block in memory order. WriteUniformMembers prints the struct from this
// list and MetalFFVertexUniformOffset sums sizes over it, so a reordered or added entry changes
// both together. It holds 12 matrices and 41 vectors, 12 * 64 + 41 * 16 = 1424 bytes, and
// kMetalFFVertexUniformSize must follow any change.
const std::vector<UniformEntry>& VertexUniforms()
{
    static const std::vector<UniformEntry> entries = []
    {
        std::vector<UniformEntry> e = {
            {"float4x4", "mvp"}, {"float4x4", "mv"}, {"float4x4", "mv_invt"}, {"float4x4", "normalMatrix"}};
        for (int i = 0; i < 8; ++i)
            e.push_back({"float4x4", "matrix_texture" + std::to_string(i)});
        for (const char* name : {"fogColor", "fogParams", "lightmodel_ambient", "ff_color", "mat_ambient",
                                 "mat_diffuse", "mat_specular", "mat_shininess", "mat_emission"})
            e.push_back({"float4", name});
        // The outer loop runs over the parts, so the eight Diffuse vectors lie side by side, then
        // the eight Position vectors, and so on; the data of one light is not contiguous.
        for (const char* part : {"Diffuse", "Position", "SpotDirection", "Atten"})
            for (int i = 0; i < 8; ++i)
                e.push_back({"float4", "light" + std::to_string(i) + part});
        return e;
    }();
    return entries;
}

// Five vectors of 16 bytes make the 80 bytes of kMetalFFFragmentUniformSize. The names are those
// the combiner and alpha-test text refers to.
const std::vector<UniformEntry>& FragmentUniforms()
{
    static const std::vector<UniformEntry> entries = {{"float4", "textureEnvColor0"},
                                                      {"float4", "textureEnvColor1"},
                                                      {"float4", "textureEnvColor2"},
                                                      {"float4", "textureEnvColor3"},
                                                      {"float4", "alphaTestReference"}};
    return entries;
}

void WriteUniformMembers(Writer& w, const std::vector<UniformEntry>& entries)
{
    for (const UniformEntry& e : entries)
        w << "\t" << e.type << "\t" << e.name << ";\n";
}

// The texcoord member of the vertex output and the fragment input.
void WriteTexcoordMember(Writer& w, const MetalFixedFunctionKey& key, int unit)
{
    // A texGen 2 coordinate keeps all four components because the division by w happens per
    // fragment. Both stages call this method, so the member has the same name and type in each
    // struct.
    if (key.texGen[unit] == 2)
        w << "\tfloat4 texcoord";
    else if (IsCube(key, unit))
        w << "\tfloat3 texcoord";
    else
        w << "\tfloat2 texcoord";
    w << unit << ";\n";
}

// Writes the vertex half: input and output structs, lighting helpers, uniform block, then the main
// function. The main function computes position, texture coordinates, colour and fog in that
// order; fog reads the screen position written at the top.
void WriteVertexPart(Writer& w, const MetalFixedFunctionKey& key)
{
    const bool lighting = key.flags & kMetalFFLighting;
    const bool needColor = NeedsVertexColor(key);
    // The same range test stands in WriteFragmentPart. Both must accept the same modes, or one
    // stage would declare fog members that the other lacks.
    const bool fog = key.fogMode >= 1 && key.fogMode <= 3;
    const int units = key.unitCount;

    w << "struct ffpMtlVProgInput\n"
      << "{\n"
      << "\tfloat4\tpos [[attribute(" << 0 << ")]];\n";
    // Attribute indices are handed out in sequence to the inputs that are present, so the vertex
    // layout bound by the caller has to follow the same order. Example: colour, no normal, and
    // units 0 and 2 sampling gives colour 1, texcoord0 2 and texcoord2 3.
    int attribute = 1;
    if (!(key.flags & kMetalFFNoVertexColor) && needColor)
        w << "\tfloat4 color [[attribute(" << attribute++ << ")]];\n";
    if (key.flags & kMetalFFNormalInput)
        w << "\tfloat3 normal [[attribute(" << attribute++ << ")]];\n";
    for (int k = 0; k < units; ++k)
        if (MetalUnitSamples(key, k))
            w << "\tfloat3 texcoord" << k << " [[attribute(" << attribute++ << ")]];\n";
    w << "};\n"
      << "struct ffpMtlVProgOutput\n"
      << "{\n"
      << "\tfloat4\tscreen_pos [[position]];\n"
      << "\tfloat4\tv_color;\n";
    for (int k = 0; k < units; ++k)
        if (MetalUnitSamples(key, k))
            WriteTexcoordMember(w, key, k);
    if (fog)
        w << "    float4 fogColorPreMul;\n    float4 fogVar;\n";
    w << "\tfloat\tpoint_sz [[point_size]];\n"
      << "};\n\n";

    w << "struct LightSourceParameters\n"
      << "{\n"
      << "\tfloat4\tdiffuse;\n"
      << "\tfloat4\tposition;\n"
      << "\tfloat4\tatten;\n"
      << "\tfloat3\tspotDirection;\n"
      << "};\n"
      << "struct MaterialParameters\n"
      << "{\n"
      << "\tfloat4\tdiffuse;\n"
      << "\tfloat4\tspecular;\n"
      << "\tfloat\tshininess;\n"
      << "};\n\n";

    if (lighting)
    {
        w << "float3 direction(float4 from, float4 to);\n"
          << "float3 computeLighting(LightSourceParameters light, float3 dirToLight, float3 eyeNormal, "
             "MaterialParameters mat);\n"
          << "float3 computeDirLight(LightSourceParameters light, float3 eyeNormal, MaterialParameters mat);\n"
          << "float3 computePointLight(LightSourceParameters light, float4 eyePosition, float3 eyeNormal, "
             "MaterialParameters mat);\n"
          << "float3 computeSpotLight(LightSourceParameters light, float4 eyePosition, float3 eyeNormal, "
             "MaterialParameters mat);\n";
        // Homogeneous difference without a division: with both w equal to 1 it is to minus from,
        // and with to.w equal to 0 it is the direction to.xyz scaled by from.w.
        w << "float3 direction(float4 from, float4 to)\n"
          << "{\n"
          << "\treturn (to.xyz * from.w - from.xyz * to.w);\n"
          << "}\n\n";
        w << "float3 computeLighting(LightSourceParameters light, float3 dirToLight, float3 eyeNormal, "
             "MaterialParameters mat)\n"
          << "{\n"
          << "\tfloat NdotL = max(dot(eyeNormal, dirToLight), 0.0);\n"
          << "\tfloat3 color = NdotL * mat.diffuse.rgb * light.diffuse.rgb;\n";
        // The half vector uses a fixed view direction of (0,0,1) instead of the direction to the
        // eye. The NdotL test keeps highlights off surfaces that face away from the light.
        if (key.flags & kMetalFFSeparateSpecular)
            w << "\tif (NdotL > 0.0)\n"
              << "\t{\n"
              << "\t\tfloat3 h = normalize(dirToLight + float3(0.0, 0.0, 1.0));\n"
              << "\t\tfloat HdotN = max(dot(eyeNormal, h), 0.0);\n"
              << "\t\tcolor += pow(HdotN, mat.shininess) * mat.specular.rgb * light.diffuse.rgb;\n"
              << "    }\n";
        w << "\treturn color;\n"
          << "}\n\n";
        // For a directional light the position member is taken as the direction towards the light.
        // It is not normalized here, so it has to arrive with unit length and in eye space.
        w << "float3 computeDirLight(LightSourceParameters light, float3 eyeNormal, MaterialParameters mat)\n"
          << "{\n"
          << "    float3 dirToLight = light.position.xyz;\n"
          << "    return clamp(computeLighting(light, dirToLight, eyeNormal, mat), 0.0, 1.0);\n"
          << "}\n\n";
        // Shared by point and spot lights. The squared distance is taken before dirToLight is
        // normalized, because both the attenuation and the normalization need it.
        const char* pointBody = "    float3 dirToLight = direction(eyePosition, light.position);\n"
                                "    float distSqr = dot(dirToLight, dirToLight);\n"
                                "    float att = 1.0 / (1.0 + light.atten.z * distSqr);\n"
                                "    dirToLight *= rsqrt(distSqr);\n";
        w << "float3 computePointLight(LightSourceParameters light, float4 eyePosition, float3 eyeNormal, "
             "MaterialParameters mat)\n"
          << "{\n"
          << pointBody << "    return clamp(att * computeLighting(light, dirToLight, eyeNormal, mat), 0.0, 1.0);\n"
          << "}\n\n";
        // The cone term is (rho - atten.x) * atten.y clamped to 0..1. With atten.x 0.5 and atten.y
        // 4, rho 0.5 gives 0, 0.625 gives 0.5 and 0.75 or more gives 1. rho compares spotDirection
        // with the direction towards the light, so spotDirection must point back against the beam.
        w << "float3 computeSpotLight(LightSourceParameters light, float4 eyePosition, float3 eyeNormal, "
             "MaterialParameters mat)\n"
          << "{\n"
          << pointBody << "    float rho = max(dot(dirToLight, light.spotDirection), 0.0);\n"
          << "    float spotAtt = (rho - light.atten.x) * light.atten.y;\n"
          << "    spotAtt = clamp(spotAtt, 0.0, 1.0);\n"
          << "    return clamp(att * spotAtt * computeLighting(light, dirToLight, eyeNormal, mat), 0.0, 1.0);\n"
          << "}\n";
    }

    w << "struct ffpMtlVProgUniform\n"
      << "{\n";
    WriteUniformMembers(w, VertexUniforms());
    w << "};\n";

    w << "vertex ffpMtlVProgOutput ffpMtlVProgMain(ffpMtlVProgInput mtl_i [[stage_in]], constant "
         "ffpMtlVProgUniform& mtl_u [[buffer(0)]])\n"
      << "{\n"
      << "\tffpMtlVProgOutput mtl_o;\n"
      << "\tmtl_o.screen_pos = mtl_u.mvp * mtl_i.pos;\n"
      << "\tmtl_o.point_sz = 1.0f;\n";

    // The variable is declared when a point or spot light, sphere mapping or cube reflection may
    // read it. kMetalFFAllLightsDirectional must agree with lightTypes: if it is set while a spot
    // or point light is present, the generated call names an undeclared eyePosition unless a
    // texture unit asked for it.
    bool eyePosition = lighting && key.lightCount > 0 && !(key.flags & kMetalFFAllLightsDirectional);
    for (int k = 0; k < units; ++k)
        eyePosition = eyePosition || key.texGen[k] == 1 || key.texGen[k] == 4;
    if (eyePosition)
        w << "    float4 eyePosition  = mtl_u.mv * mtl_i.pos;\n";

    for (int k = 0; k < units; ++k)
    {
        // The same test decides the input and output members, so a unit skipped here has no
        // texcoord member to assign.
        if (!MetalUnitSamples(key, k))
            continue;
        const uint32_t mode = key.texGen[k];
        // Two bits per unit, used when neither the cube path nor modes 1 and 2 apply. Example:
        // unitFields 0x0D is 11 01 in binary, so unit 0 goes through its matrix and unit 1 goes
        // through its matrix and is divided by w. The divide bit has no effect without the matrix
        // bit.
        const uint32_t field = (key.unitFields >> (2 * k)) & 3;
        if (IsCube(key, k))
        {
            // The w of 0 leaves out the translation of the texture matrix, as suits a direction.
            w << "\tmtl_o.texcoord" << k << " = (mtl_u.matrix_texture" << k << " * float4(mtl_i.texcoord" << k
              << ", 0)).xyz;\n";
            // The line written above has already stored the transformed input in the output
            // member; this one reads it back as the normal and overwrites it with the reflection,
            // so their order matters.
            if (mode == 4)
                w << "\tmtl_o.texcoord" << k << " = reflect(eyePosition.xyz * eyePosition.w, mtl_o.texcoord" << k
                  << ");\n";
        }
        else if (mode == 1)
        {
            // Sphere mapping, with the texcoord input used as the normal. A reflection of (0,0,1)
            // becomes (0,0,2), so m is 1/4 and the result is the centre (0.5, 0.5). The written
            // braces give n, refl, m and texCoord their own scope, so that several units can use
            // this mode in one function.
            w << "{\n"
              << "    float3 n = float3(mtl_u.mv_invt * float4(mtl_i.texcoord" << k << ", 0));\n"
              << "    float3 refl = reflect(normalize(eyePosition.xyz), normalize(n)) + float3(0,0,1);\n"
              << "    float m = 1.0 / (2.0 * sqrt(dot(refl, refl)));\n"
              << "    float2 texCoord = refl.xy * m + float2(0.5, 0.5);\n"
              << "    mtl_o.texcoord" << k << " = (mtl_u.matrix_texture" << k << " * float4(texCoord, 0, 0)).xy;\n"
              << "}\n";
        }
        else if (mode == 2)
            w << "    mtl_o.texcoord" << k << " = mtl_u.matrix_texture" << k << " * float4(mtl_i.texcoord" << k
              << ", 1);\n";
        else if (field & 1)
        {
            // No scope is opened here, so the unit number in the temporary's name keeps units from
            // clashing.
            w << "    float4 tmpTexCoord" << k << " = mtl_u.matrix_texture" << k << " * float4(mtl_i.texcoord" << k
              << ", 1);\n";
            w << "    mtl_o.texcoord" << k << " = tmpTexCoord" << k;
            if (field & 2)
                w << ".xy / tmpTexCoord" << k << ".w;\n";
            else
                w << ".xy;\n";
        }
        else
            w << "\tmtl_o.texcoord" << k << " = mtl_i.texcoord" << k << ".xy;\n";
    }

    if (needColor)
        w << ((key.flags & kMetalFFNoVertexColor) ? "\tfloat4 vertexColor = mtl_u.ff_color;\n"
                                                  : "\tfloat4 vertexColor = mtl_i.color;\n");

    if (lighting)
    {
        // Colour-material flags swap a material uniform for vertexColor. NeedsVertexColor tests
        // these same flags, so the variable has been declared whenever it is named here.
        const char* e = (key.flags & kMetalFFColorMaterialEmission) ? "vertexColor" : "mtl_u.mat_emission";
        const bool ad = key.flags & kMetalFFColorMaterialAmbientDiffuse;
        const char* a = ad ? "vertexColor" : "mtl_u.mat_ambient";
        const char* d = ad ? "vertexColor" : "mtl_u.mat_diffuse";
        w << "\tfloat3 color = " << e << ".rgb + " << a << ".rgb * mtl_u.lightmodel_ambient.rgb;\n";
        // Without lights or without a normal input the colour stays emission plus ambient, and the
        // material and eyeNormal variables are not written.
        if (key.lightCount > 0 && (key.flags & kMetalFFNormalInput))
        {
            w << "\tMaterialParameters mat;\n"
              << "\tmat.diffuse = " << d << ";\n"
              << "\tmat.specular = mtl_u.mat_specular;\n"
              << "\tmat.shininess = mtl_u.mat_shininess.x;\n"
              << "\tfloat3 eyeNormal = normalize(mtl_u.normalMatrix * float4(mtl_i.normal, 0.0f)).xyz;\n";
            for (int k = 0; k < key.lightCount && k < kMetalMaxLights; ++k)
            {
                w << "\tLightSourceParameters light" << k << ";\n"
                  << "\tlight" << k << ".diffuse = "
                  << "mtl_u.light" << k << "Diffuse;\n"
                  << "\tlight" << k << ".position = "
                  << "mtl_u.light" << k << "Position;\n"
                  << "\tlight" << k << ".spotDirection = "
                  << "mtl_u.light" << k << "SpotDirection.xyz;\n"
                  << "\tlight" << k << ".atten = "
                  << "mtl_u.light" << k << "Atten;\n";
                // Four bits per light, so eight lights fill the 32-bit word. A value that is
                // neither spot nor directional is treated as a point light.
                const uint32_t type = (key.lightTypes >> (4 * k)) & 0xF;
                if (type == kMetalLightSpot)
                    w << "\tcolor += computeSpotLight(light" << k << ", eyePosition, eyeNormal, mat);\n";
                else if (type == kMetalLightDirectional)
                    w << "\tcolor += computeDirLight(light" << k << ", eyeNormal, mat);\n";
                else
                    w << "\tcolor += computePointLight(light" << k << ", eyePosition, eyeNormal, mat);\n";
            }
        }
        // Alpha comes from the diffuse source alone; the lights add to rgb.
        w << "    float alpha = " << d << ".a;\n"
          << "    mtl_o.v_color = float4(color, alpha);\n";
    }
    else
        w << "    mtl_o.v_color = vertexColor;\n";

    // Each mode sets fogVar to the share of the fragment's own colour that remains: squared
    // exponential for 3, exponential for 2, linear for 1. Linear example: fogParams.z -0.1 and
    // fogParams.w 2 keep everything up to depth 10, half at 15 and nothing from 20 on.
    switch (key.fogMode)
    {
    case 3:
        w << "\tfloat _patchFog = mtl_u.fogParams.x * mtl_o.screen_pos.z;\n"
          << "\t_patchFog = _patchFog * _patchFog;\n"
          << "\tmtl_o.fogVar = float4(clamp (exp2(-_patchFog), 0.0, 1.0));\n";
        break;
    case 2:
        w << "\tfloat _patchFog = mtl_u.fogParams.y * mtl_o.screen_pos.z;\n"
          << "\tmtl_o.fogVar = float4(clamp (exp2(-_patchFog), 0.0, 1.0));\n";
        break;
    case 1:
        w << "\tmtl_o.fogVar = float4(clamp (mtl_u.fogParams.z * mtl_o.screen_pos.z + mtl_u.fogParams.w, 0.0, "
             "1.0));\n";
        break;
    default:
        break;
    }
    // Alpha has to be set to 1 before the next line is evaluated: fogColorPreMul then gets alpha
    // 0, and the fragment's color * fogVar + fogColorPreMul leaves its alpha unchanged.
    if (fog)
        w << "\tmtl_o.fogVar.a = 1.0;\n"
          << "\tmtl_o.fogColorPreMul = mtl_u.fogColor * (float4(1.0)-mtl_o.fogVar);\n";
    w << "\treturn mtl_o;\n"
      << "};\n";
}

// The values index the type, suffix and swizzle tables in FormatArgument and WriteCombinerLine, so
// their order must match those three-entry arrays.
enum CombinerMode
{
    kModeRGBA,
    kModeRGB,
    kModeAlpha,
};

// Builds one combiner argument as text. Operands 0 and 1 read colour and alpha, 2 and 3 their
// complement to one. Example: source 1, operand 3 in RGB mode gives (float4(1.0) - texture).aaa;
// the parentheses make the swizzle apply to the whole difference.
std::string FormatArgument(int unit, int source, int operand, CombinerMode mode)
{
    std::string s = "(";
    if (operand == 2 || operand == 3)
        s += "float4(1.0) - ";
    switch (source)
    {
    case 0:
        s += "prev";
        break;
    case 1:
        s += "texture";
        break;
    case 2:
        s += "mtl_u.textureEnvColor" + std::to_string(unit);
        break;
    case 3:
        s += "mtl_i.v_color";
        break;
    default:
        ConsolePrintf("Error: Unsupported combiner source %d\n", source);
        s += "float4(1.0)";
        break;
    }
    s += ")";
    static const char* const kAlphaSwizzle[3] = {".aaaa", ".aaa", ".a"};
    // In alpha mode a colour operand also reads the alpha channel, as a single float is wanted
    // there.
    static const char* const kColorSwizzle[3] = {".rgba", ".rgb", ".a"};
    if (operand == 1 || operand == 3)
        s += kAlphaSwizzle[mode];
    else if (operand == 0 || operand == 2)
        s += kColorSwizzle[mode];
    return s;
}

// Writes one assignment to color, color.rgb or color.a according to the mode. The operands have
// the width of the target, except in the dot products, which take rgb in every mode, and the blend
// factor of operation 5, which is a single alpha.
void WriteCombinerLine(Writer& w, int unit, uint32_t word, CombinerMode mode)
{
    static const char* const kTypes[3] = {"float4", "float3", "float"};
    static const char* const kSuffix[3] = {"", ".rgb", ".a"};
    const char* t = kTypes[mode];
    const MetalCombiner c = DecodeMetalCombiner(word);
    auto arg = [&](int i, CombinerMode m) { return FormatArgument(unit, c.source[i], c.operand[i], m); };
    w << "        color" << kSuffix[mode] << " = ";
    switch (c.operation)
    {
    case 0:
        w << arg(0, mode);
        break;
    case 1:
        w << arg(0, mode) << " * " << arg(1, mode);
        break;
    case 2:
        w << "(" << arg(0, mode) << " + " << arg(1, mode) << ")";
        break;
    case 3:
        w << "(" << arg(0, mode) << " + " << arg(1, mode) << " - " << t << "(0.5)"
          << ")";
        break;
    case 4:
        w << "(" << arg(0, mode) << " - " << arg(1, mode) << ")";
        break;
    case 5:
        // mix(x, y, a) returns y at a = 1, so argument 0 is passed second: the result is argument
        // 0 times the factor plus argument 1 times one minus the factor.
        w << "mix(" << arg(1, mode) << ", " << arg(0, mode) << ", " << arg(2, kModeAlpha) << ")";
        break;
    case 6:
        // Operation 6 puts the dot product in rgb and, for a shared word, passes on the alpha of
        // argument 0; operation 7 spreads the dot product over all components of the target.
        if (mode == kModeRGBA)
            w << "float4"
              << "(float3(4.0 * dot(" << arg(0, kModeRGB) << " - float3(0.5), " << arg(1, kModeRGB)
              << " - float3(0.5))), " << arg(0, kModeAlpha) << ")";
        else
            w << t << "(4.0* dot(" << arg(0, kModeRGB) << " - float3(0.5), " << arg(1, kModeRGB) << " - float3(0.5)))";
        break;
    case 7:
        w << t << "(4.0 * dot(" << arg(0, kModeRGB) << " - float3(0.5), " << arg(1, kModeRGB) << " - float3(0.5)))";
        break;
    case 8:
        w << "(" << arg(0, mode) << " * " << arg(2, mode) << " + " << arg(1, mode) << ")";
        break;
    case 9:
        w << "(" << arg(0, mode) << " * " << arg(2, mode) << " - " << arg(1, mode) << ")";
        break;
    default:
    {
        // Operation 10 from the three-argument table ends here, as do larger two-argument values.
        // The constant keeps the generated source compilable after the error is reported.
        char message[64];
        std::snprintf(message, sizeof message, "Error: Unknown combiner operation %d\n", c.operation);
        ErrorString(message);
        w << t << "(1.0)";
        break;
    }
    }
    // A scale of 0 is written out as a multiplication by zero. A zero word decodes to that, so the
    // caller has to fill the combiner words of every unit below unitCount or the colour turns
    // black.
    if (c.scale != 1)
        w << " * float(" << c.scale << ".0)";
    w << ";\n";
}

// Writes the fragment half: the combiners run in unit order, each taking the colour left by the
// one before, then fog, then the alpha test.
void WriteFragmentPart(Writer& w, const MetalFixedFunctionKey& key)
{
    const int units = key.unitCount;
    const bool fog = key.fogMode >= 1 && key.fogMode <= 3;
    w << "struct ffpMtlFShaderInput\n"
      << "{\n"
      << "\tfloat4 v_color;\n";
    for (int k = 0; k < units; ++k)
        if (MetalUnitSamples(key, k))
            WriteTexcoordMember(w, key, k);
    if (fog)
        w << "    float4 fogColorPreMul;\n    float4 fogVar;\n";
    w << "};\n";
    w << "struct ffpMtlFShaderOutput\n"
      << "{\n"
      << "\tfloat4 fragData0 [[color(0)]];\n"
      << "};\n";
    w << "struct ffpMtlFShaderUniform\n"
      << "{\n";
    WriteUniformMembers(w, FragmentUniforms());
    w << "};\n";
    w << "fragment ffpMtlFShaderOutput ffpMtlFShaderMain(\n"
      << "\tffpMtlFShaderInput mtl_i [[stage_in]],\n";
    // Units that do not sample still get a texture and a sampler parameter, so binding index and
    // unit number stay the same. The trailing comma is needed because the uniform block follows as
    // the last parameter.
    for (int k = 0; k < units; ++k)
        w << "\t" << (IsCube(key, k) ? "texturecube<float>" : "texture2d<float>") << " tex" << k << " [[texture(" << k
          << ")]], sampler smp" << k << " [[sampler(" << k << ")]],\n";
    w << "\tconstant ffpMtlFShaderUniform& mtl_u [[buffer(0)]]\n"
      << ")\n"
      << "{\n"
      << "\tffpMtlFShaderOutput mtl_o;\n"
      << "    float4 color = mtl_i.v_color;\n";
    for (int k = 0; k < units; ++k)
    {
        // The block opened here gives each unit its own texture and prev variables under the same
        // names, which FormatArgument relies on.
        w << "    {\n        /* Combiner " << k << " */\n";
        if (MetalUnitSamples(key, k))
        {
            const bool cube = IsCube(key, k);
            const bool projected = !cube && key.texGen[k] == 2;
            if (projected)
                w << "\tfloat2 texCoord" << k << " = mtl_i.texcoord" << k << ".xy / mtl_i.texcoord" << k << ".w;\n";
            w << "\t\tfloat4 texture = tex" << k << ".sample(smp" << k << ", "
              << (projected ? "texCoord" : "mtl_i.texcoord") << k << "." << (cube ? "xyz" : "xy") << ");\n";
        }
        // prev is a copy taken before color is written. When rgb and alpha have separate lines,
        // the alpha line still sees the incoming colour and not the rgb just computed. The cast to
        // void marks prev as used for combiners that do not read it.
        w << "\t\tfloat4 prev = " << (k == 0 ? "mtl_i.v_color" : "color") << ";\n"
          << "\t\t(void)prev;\n";
        if (key.colorCombiner[k] != key.alphaCombiner[k])
        {
            WriteCombinerLine(w, k, key.colorCombiner[k], kModeRGB);
            WriteCombinerLine(w, k, key.alphaCombiner[k], kModeAlpha);
        }
        else
            WriteCombinerLine(w, k, key.colorCombiner[k], kModeRGBA);
        w << "    }\n";
    }
    if (fog)
        w << "\tcolor = color * mtl_i.fogVar + mtl_i.fogColorPreMul;\n";
    // The fragment is discarded when the test fails.
    static const char* const kFailOperators[8] = {"", "", " >= ", " != ", " > ", " <= ", " == ", " < "};
    // Function 1 discards without a comparison. The others look up the opposite operator: function
    // 5 keeps alpha greater than the reference, so it discards on <=. A value of 0 or above 7
    // writes no test.
    if (key.alphaTest == 1)
        w << "        discard_fragment();\n";
    else if (key.alphaTest >= 2 && key.alphaTest <= 7)
        w << "    if(color.a" << kFailOperators[key.alphaTest] << "mtl_u.alphaTestReference.a)\n"
          << "        discard_fragment();\n";
    w << "\tmtl_o.fragData0 = color;\n"
      << "\treturn mtl_o;\n"
      << "};\n";
}
} // namespace MetalFixedFunctionFile

// One word reading the texture is enough. Both stages ask this for their declarations and code, so
// the answer must depend on the key alone.
bool MetalUnitSamples(const MetalFixedFunctionKey& key, int unit)
{
    return MetalFixedFunctionFile::CombinerSamples(key.colorCombiner[unit]) ||
           MetalFixedFunctionFile::CombinerSamples(key.alphaCombiner[unit]);
}

std::string GenerateFixedFunctionSourceMTL(const MetalFixedFunctionKey& key)
{
    using namespace MetalFixedFunctionFile;
    Writer w;
    w << kHeader << "\n\n/* Vertex Program */\n\n";
    WriteVertexPart(w, key);
    w << "\n\n/* Fragment Shader */\n\n";
    WriteFragmentPart(w, key);
    // Text() returns a reference to the writer's member, so the explicit move is what avoids
    // copying the source; w is not used again.
    return std::move(w.Text());
}

std::string GenerateFixedFunctionVertexMTL(const MetalFixedFunctionKey& key)
{
    using namespace MetalFixedFunctionFile;
    Writer w;
    w << kHeader;
    WriteVertexPart(w, key);
    return std::move(w.Text());
}

std::string GenerateFixedFunctionFragmentMTL(const MetalFixedFunctionKey& key)
{
    using namespace MetalFixedFunctionFile;
    Writer w;
    w << kHeader;
    WriteFragmentPart(w, key);
    return std::move(w.Text());
}

// Adds up the sizes of the entries before the name. Examples: fogColor follows 12 matrices at 768,
// light0Diffuse is at 912 and light1Diffuse at 928.
int MetalFFVertexUniformOffset(const char* name)
{
    int offset = 0;
    for (const auto& e : MetalFixedFunctionFile::VertexUniforms())
    {
        if (e.name == name)
            return offset;
        // Holds while the block contains just float4x4 and float4: both are aligned to 16 bytes,
        // so there is no padding. An entry of another type would need its own size and alignment
        // here.
        offset += std::strcmp(e.type, "float4x4") == 0 ? 64 : 16;
    }
    return -1;
}

// The names are assembled the same way as in VertexUniforms. A misspelt one is not reported; it
// yields -1 and that member is never written.
MetalFFVertexOffsets MakeMetalFFVertexOffsets()
{
    MetalFFVertexOffsets o;
    o.mvp = MetalFFVertexUniformOffset("mvp");
    o.mv = MetalFFVertexUniformOffset("mv");
    o.mvInvTrans = MetalFFVertexUniformOffset("mv_invt");
    o.normalMatrix = MetalFFVertexUniformOffset("normalMatrix");
    for (int unit = 0; unit < kMetalMaxTexUnits; ++unit)
        o.textureMatrix[unit] = MetalFFVertexUniformOffset(("matrix_texture" + std::to_string(unit)).c_str());
    o.fogColor = MetalFFVertexUniformOffset("fogColor");
    o.fogParams = MetalFFVertexUniformOffset("fogParams");
    o.lightModelAmbient = MetalFFVertexUniformOffset("lightmodel_ambient");
    o.color = MetalFFVertexUniformOffset("ff_color");
    o.matAmbient = MetalFFVertexUniformOffset("mat_ambient");
    o.matDiffuse = MetalFFVertexUniformOffset("mat_diffuse");
    o.matSpecular = MetalFFVertexUniformOffset("mat_specular");
    o.matShininess = MetalFFVertexUniformOffset("mat_shininess");
    o.matEmission = MetalFFVertexUniformOffset("mat_emission");
    for (int i = 0; i < kMetalMaxLights; ++i)
    {
        const std::string n = "light" + std::to_string(i);
        o.lightDiffuse[i] = MetalFFVertexUniformOffset((n + "Diffuse").c_str());
        o.lightPosition[i] = MetalFFVertexUniformOffset((n + "Position").c_str());
        o.lightSpotDirection[i] = MetalFFVertexUniformOffset((n + "SpotDirection").c_str());
        o.lightAtten[i] = MetalFFVertexUniformOffset((n + "Atten").c_str());
    }
    return o;
}

namespace MetalFixedFunctionFile
{
// Compares all eight units whatever unitCount is. The combiner words matter to the vertex half
// too, as they decide which texture coordinates exist.
auto UnitTie(const MetalFixedFunctionKey& k)
{
    return std::tie(k.texGen[0], k.colorCombiner[0], k.alphaCombiner[0], k.texGen[1], k.colorCombiner[1],
                    k.alphaCombiner[1], k.texGen[2], k.colorCombiner[2], k.alphaCombiner[2], k.texGen[3],
                    k.colorCombiner[3], k.alphaCombiner[3], k.texGen[4], k.colorCombiner[4], k.alphaCombiner[4],
                    k.texGen[5], k.colorCombiner[5], k.alphaCombiner[5], k.texGen[6], k.colorCombiner[6],
                    k.alphaCombiner[6], k.texGen[7], k.colorCombiner[7], k.alphaCombiner[7]);
}
} // namespace MetalFixedFunctionFile

// Orders keys by what the vertex source is built from. Every field WriteVertexPart reads must be
// compared, or a key could receive a function generated for another state. alphaTest is left out,
// so keys that differ just in it share one vertex function.
bool MetalFFVertexLess::operator()(const MetalFixedFunctionKey& a, const MetalFixedFunctionKey& b) const
{
    using MetalFixedFunctionFile::UnitTie;
    auto head = [](const MetalFixedFunctionKey& k)
    { return std::tie(k.lightTypes, k.unitFields, k.cubeMask, k.unitCount, k.lightCount, k.fogMode, k.flags); };
    if (head(a) != head(b))
        return head(a) < head(b);
    return UnitTie(a) < UnitTie(b);
}

// The same rule for WriteFragmentPart. Lights, flags and unitFields are absent because the
// fragment text does not read them, so a change of light types finds the existing fragment
// function.
bool MetalFFFragmentLess::operator()(const MetalFixedFunctionKey& a, const MetalFixedFunctionKey& b) const
{
    using MetalFixedFunctionFile::UnitTie;
    auto head = [](const MetalFixedFunctionKey& k)
    { return std::tie(k.cubeMask, k.unitCount, k.fogMode, k.alphaTest); };
    if (head(a) != head(b))
        return head(a) < head(b);
    return UnitTie(a) < UnitTie(b);
}

std::shared_ptr<mtl::Library> MetalFixedFunctionCache::Compile(const std::string& source) const
{
    std::string error;
    auto library = m_Device->newLibraryWithSource(source, &error);
    // Tests the message, not the library, so text delivered along with a usable library is printed
    // too, followed by the source it refers to.
    if (!error.empty())
    {
        ConsolePrintf("%s\n%s\n\n", error.c_str(), "");
        PrintLinesToConsole(source.c_str());
    }
    return library;
}

std::shared_ptr<mtl::Function> MetalFixedFunctionCache::Entry(const std::shared_ptr<mtl::Library>& library,
                                                              const char* name) const
{
    // A missing library gives a null function without a further message here; Compile has already
    // printed any error text it received.
    if (!library)
        return nullptr;
    auto function = library->newFunctionWithName(name);
    if (!function)
        ConsolePrintf("Metal: Failed to get shader entry point '%s'\n", name);
    return function;
}

// Looks the key up in both maps and generates what is missing. Null functions are stored like any
// others, so a failed key is found next time and not compiled again, and the caller must be ready
// for a null vertex or fragment function.
MetalFixedFunctionPrograms MetalFixedFunctionCache::Get(const MetalFixedFunctionKey& key)
{
    auto v = m_Vertex.find(key);
    auto f = m_Fragment.find(key);
    if (v == m_Vertex.end() && f == m_Fragment.end())
    {
        // One library for both halves.
        auto library = Compile(GenerateFixedFunctionSourceMTL(key));
        // Inserting into a std::map leaves other iterators valid, so v and f can both be read at
        // the end whichever branch filled them.
        v = m_Vertex.emplace(key, MakeVertexEntry(library)).first;
        f = m_Fragment.emplace(key, Entry(library, "ffpMtlFShaderMain")).first;
    }
    else if (f == m_Fragment.end())
        f = m_Fragment.emplace(key, Entry(Compile(GenerateFixedFunctionFragmentMTL(key)), "ffpMtlFShaderMain")).first;
    else if (v == m_Vertex.end())
        v = m_Vertex.emplace(key, MakeVertexEntry(Compile(GenerateFixedFunctionVertexMTL(key)))).first;
    return {v->second.function, f->second, v->second.offsets};
}

MetalFixedFunctionCache::VertexEntry MetalFixedFunctionCache::MakeVertexEntry(
    const std::shared_ptr<mtl::Library>& library) const
{
    // The offsets do not depend on the key or on whether the function was made, as the uniform
    // block is written in full for every vertex program.
    return {Entry(library, "ffpMtlVProgMain"), MakeMetalFFVertexOffsets()};
}
