#pragma once

// Fixed-function emulation for the OpenGL ES devices: the current
// fixed-function state condensed into a small key, and the GLSL texts of the
// vertex and fragment shader generated from a key. GLSL version 200 gives
// ES 1.00 text (no #version line), 300 or more gives "#version 300 es" text.
// The device caches compiled shaders and linked programs by the key; the
// three comparators say which fields each cache looks at, so that keys
// differing only in vertex-side state share fragment shaders and the other
// way round.

#include <cstdint>
#include <string>

enum
{
    kFFMaxStages = 8,
    kFFMaxLights = 8,
};

enum FixedFunctionFlags : uint16_t
{
    kFFLightingOn = 1 << 0,
    kFFSeparateSpecular = 1 << 1,
    kFFAllLightsDirectional = 1 << 2,
    kFFPoints = 1 << 3,
    kFFNoVertexColor = 1 << 4,
    kFFColorMaterialAmbientDiffuse = 1 << 5,
    kFFColorMaterialEmission = 1 << 6,
};

// Light kinds in the key's nibbles.
enum FixedFunctionLightType
{
    kFFLightSpot = 0,
    kFFLightDirectional = 1,
    kFFLightPoint = 2,
};

struct FixedFunctionStateGLES
{
    // Stages beyond the stage count keep all bits set.
    uint32_t texUnitColorCombiner[kFFMaxStages];
    uint32_t texUnitAlphaCombiner[kFFMaxStages];
    // TexGenMode per stage; 0 beyond the stage count.
    uint32_t texUnitGen[kFFMaxStages];
    // Four bits per light (FixedFunctionLightType); absent lights all ones.
    uint32_t lightType;
    // Two bits per stage: uses its texture matrix, projective.
    uint32_t texUnitMatrix;
    uint16_t flags;
    uint8_t texUnitCube;
    uint8_t texUnitCount;
    uint8_t lightCount;
    int8_t fogMode;
    // Compare function 1..7; 0 none.
    uint8_t alphaTest;

    bool UsesTextureMatrix(int stage) const { return (texUnitMatrix >> (stage * 2) & 1) != 0; }
    bool IsProjective(int stage) const { return (texUnitMatrix >> (stage * 2 + 1) & 1) != 0; }
    bool IsCube(int stage) const { return (texUnitCube >> stage & 1) != 0; }
    int GetLightType(int light) const { return int(lightType >> (light * 4) & 0xF); }
};

// Orderings of the three caches.
struct FFVertexShaderKeyLess
{
    bool operator()(const FixedFunctionStateGLES& a, const FixedFunctionStateGLES& b) const;
};
struct FFFragmentShaderKeyLess
{
    bool operator()(const FixedFunctionStateGLES& a, const FixedFunctionStateGLES& b) const;
};
struct FFProgramKeyLess
{
    bool operator()(const FixedFunctionStateGLES& a, const FixedFunctionStateGLES& b) const;
};

// The device's fixed-function state as the key builder reads it.
struct FixedFunctionInput
{
    struct Stage
    {
        int dimension = 2;
        uint32_t colorCombiner = 0xFFFFFFFFu;
        uint32_t alphaCombiner = 0xFFFFFFFFu;
        int texGen = 0;
        bool identityMatrix = true;
        bool projective = false;
    };
    bool lighting = false;
    bool separateSpecular = false;
    int colorMaterial = 0;
    int lightCount = 0;
    // FixedFunctionLightType per light.
    int lightTypes[kFFMaxLights] = {1, 1, 1, 1, 1, 1, 1, 1};
    bool hasVertexColor = true;
    int stageCount = 0;
    Stage stages[kFFMaxStages];
    // -1 counts as none.
    int fogMode = 0;
    // Compare function (-1, 0 and 8 mean none).
    int alphaFunc = -1;
    // The alpha test is done by the GL extension, not in the shader.
    bool alphaTestByExtension = false;
    // Primitive kind 5 draws points.
    int primitive = 0;
};

void BuildFixedFunctionStateGLES(const FixedFunctionInput& input, FixedFunctionStateGLES& key);

struct FixedFunctionTextOptions
{
    // Uniforms in blocks (ES 3 device).
    bool useConstantBuffers = false;
};

std::string GenerateFixedFunctionVertexShader(const FixedFunctionStateGLES& key, int glslVersion,
                                              const FixedFunctionTextOptions& options = FixedFunctionTextOptions());
std::string GenerateFixedFunctionFragmentShader(const FixedFunctionStateGLES& key, int glslVersion);
