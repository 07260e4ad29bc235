#pragma once

// Fixed-function emulation on Metal: the fixed-function state of a draw
// (combiners, lighting, texture-coordinate generation, fog, alpha test) is
// described by a small key, Metal shading-language source is generated for
// it, and the compiled vertex and fragment functions are cached by the parts
// of the key each depends on, so one vertex function serves many fragment
// functions and the reverse.

#include "Host/Metal/MetalHost.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

constexpr int kMetalMaxTexUnits = 8;
constexpr int kMetalMaxLights = 8;

// One fixed-function texture unit of the device.
struct MetalTexUnitState
{
    float matrix[16];
    float envColor[4];
    uint32_t colorCombiner;
    uint32_t alphaCombiner;
    int dimension; // 4 = cube
    int texGen;    // 0 none, 1 sphere, 2 object, 3 eye, 4 cube reflect, 5 cube normal, 255 unset
    bool identity;
    bool projected;
    bool needsPosition;
    bool needsNormal;
};
// Identity matrix, colour (-1,-1,-1,-1), both combiners all bits, mode 255.
MetalTexUnitState MakeResetMetalTexUnit();

enum MetalLightType : uint32_t
{
    kMetalLightSpot = 0,
    kMetalLightDirectional = 1,
    kMetalLightPoint = 2,
};

enum MetalFixedFunctionFlags : uint16_t
{
    kMetalFFLighting = 0x01,
    kMetalFFSeparateSpecular = 0x02,
    kMetalFFAllLightsDirectional = 0x04,
    kMetalFFNoVertexColor = 0x10,
    kMetalFFColorMaterialAmbientDiffuse = 0x20,
    kMetalFFColorMaterialEmission = 0x40,
    kMetalFFNormalInput = 0x100,
};

// Zero-filled before it is built (MakeMetalFixedFunctionKey).
struct MetalFixedFunctionKey
{
    uint32_t colorCombiner[kMetalMaxTexUnits];
    uint32_t alphaCombiner[kMetalMaxTexUnits];
    uint32_t texGen[kMetalMaxTexUnits];
    uint32_t lightTypes; // 4 bits per light
    uint32_t unitFields; // 2 bits per unit: bit 0 through the texture matrix, bit 1 projected
    uint16_t flags;
    uint8_t cubeMask;
    uint8_t unitCount;
    uint8_t lightCount;
    uint8_t fogMode;
    uint8_t alphaTest; // compare function 2-7, or 1 (never); 0 for none
};
MetalFixedFunctionKey MakeMetalFixedFunctionKey();

// A packed combiner word as the generator reads it.
struct MetalCombiner
{
    int operation;
    int source[3];
    int operand[3];
    int argCount;
    int scale;
};
MetalCombiner DecodeMetalCombiner(uint32_t word);
// The unit reads its texture in its colour or alpha combiner.
bool MetalUnitSamples(const MetalFixedFunctionKey& key, int unit);

std::string GenerateFixedFunctionSourceMTL(const MetalFixedFunctionKey& key);
std::string GenerateFixedFunctionVertexMTL(const MetalFixedFunctionKey& key);
std::string GenerateFixedFunctionFragmentMTL(const MetalFixedFunctionKey& key);

// Sizes of the uniform blocks of the generated functions.
constexpr size_t kMetalFFVertexUniformSize = 1424;
constexpr size_t kMetalFFFragmentUniformSize = 80;
// The member offsets of the vertex block, by name (-1 when not a member).
int MetalFFVertexUniformOffset(const char* name);

// The offsets of every vertex member the device writes, searched by name once
// per generated program so a draw only indexes them; -1 writes nothing.
struct MetalFFVertexOffsets
{
    int mvp = -1;
    int mv = -1;
    int mvInvTrans = -1;
    int normalMatrix = -1;
    int textureMatrix[kMetalMaxTexUnits] = {-1, -1, -1, -1, -1, -1, -1, -1};
    int fogColor = -1;
    int fogParams = -1;
    int lightModelAmbient = -1;
    int color = -1;
    int matAmbient = -1;
    int matDiffuse = -1;
    int matSpecular = -1;
    int matShininess = -1;
    int matEmission = -1;
    int lightDiffuse[kMetalMaxLights] = {-1, -1, -1, -1, -1, -1, -1, -1};
    int lightPosition[kMetalMaxLights] = {-1, -1, -1, -1, -1, -1, -1, -1};
    int lightSpotDirection[kMetalMaxLights] = {-1, -1, -1, -1, -1, -1, -1, -1};
    int lightAtten[kMetalMaxLights] = {-1, -1, -1, -1, -1, -1, -1, -1};
};
MetalFFVertexOffsets MakeMetalFFVertexOffsets();

struct MetalFFVertexLess
{
    bool operator()(const MetalFixedFunctionKey& a, const MetalFixedFunctionKey& b) const;
};
struct MetalFFFragmentLess
{
    bool operator()(const MetalFixedFunctionKey& a, const MetalFixedFunctionKey& b) const;
};

struct MetalFixedFunctionPrograms
{
    std::shared_ptr<mtl::Function> vertex;
    std::shared_ptr<mtl::Function> fragment;
    MetalFFVertexOffsets vertexOffsets;
};

// Compiles once per distinct key part; a function that could not be made is
// cached as none so its error is reported once.
class MetalFixedFunctionCache
{
public:
    explicit MetalFixedFunctionCache(std::shared_ptr<mtl::Device> device)
        : m_Device(std::move(device))
    {
    }
    MetalFixedFunctionPrograms Get(const MetalFixedFunctionKey& key);
    size_t VertexCount() const { return m_Vertex.size(); }
    size_t FragmentCount() const { return m_Fragment.size(); }

private:
    std::shared_ptr<mtl::Library> Compile(const std::string& source) const;
    std::shared_ptr<mtl::Function> Entry(const std::shared_ptr<mtl::Library>& library, const char* name) const;

    std::shared_ptr<mtl::Device> m_Device;
    struct VertexEntry
    {
        std::shared_ptr<mtl::Function> function;
        MetalFFVertexOffsets offsets;
    };
    VertexEntry MakeVertexEntry(const std::shared_ptr<mtl::Library>& library) const;

    std::map<MetalFixedFunctionKey, VertexEntry, MetalFFVertexLess> m_Vertex;
    std::map<MetalFixedFunctionKey, std::shared_ptr<mtl::Function>, MetalFFFragmentLess> m_Fragment;
};
