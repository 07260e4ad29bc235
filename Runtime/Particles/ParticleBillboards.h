#pragma once

// The CPU side of drawing particles: how systems are grouped into shared
// vertex-buffer chunks, camera-space quads with their texture-sheet frames
// and normals, the on-screen size limit, and sorting.

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstddef>
#include <cstdint>

struct ParticleStorage;

// 52 bytes: position (camera space), normal (world space), colour, uv, the
// next sheet frame's uv with the blend between the frames, and 0.
struct ParticleBillboardVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    float uv[2];
    float nextFrame[4];
};
static_assert(sizeof(ParticleBillboardVertex) == 52, "billboard vertices are 52 bytes");

enum ParticleRenderMode : int32_t
{
    kParticleBillboard = 0,
    kParticleStretched = 1,
    kParticleHorizontal = 2,
    kParticleVertical = 3,
    kParticleMesh = 4,
};

enum ParticleSortMode : int32_t
{
    kParticleSortNone = 0,
    kParticleSortByDepth = 1,
    kParticleSortYoungestFirst = 2,
    kParticleSortOldestFirst = 3,
};

// What a draw reads per particle besides the store.
struct ParticleRenderArrays
{
    DynamicArray<ColorRGBA32> colors;
    DynamicArray<float> sizes;
    // Empty without a texture sheet.
    DynamicArray<float> frames;
};

// One draw of a run of renderers: records first..first + count sharing a
// chunk of particles particles, or one system cut into several chunks.
struct ParticleDrawGroup
{
    size_t first = 0;
    size_t count = 0;
    uint32_t particles = 0;
};

struct ParticleBillboardParameters
{
    int32_t renderMode = kParticleBillboard;
    // View and world matrix; quads are built at V·W·position.
    Matrix4x4f view;
    Matrix4x4f world;
    // Size limit: the viewport's world width at the near plane, orthographic
    // or perspective with its near distance.
    bool orthographic = true;
    float viewportWidth = 1.0f;
    float nearDistance = 1.0f;
    float maxParticleSize = 0.5f;
    int32_t tilesX = 1;
    int32_t tilesY = 1;
    // Stretched mode.
    float cameraVelocityScale = 0.0f;
    Vector3f cameraVelocity = Vector3f::zero;
    float velocityScale = 0.0f;
    float lengthScale = 2.0f;
    // 0: normals along the corners; 1: the face normal.
    float normalDirection = 1.0f;
};

namespace ParticleBillboards
{
constexpr uint32_t kMaxParticlesPerChunk = 5333;

// Systems are packed in order while a group's total stays at most 5333; a
// system larger than that is drawn alone.
DynamicArray<ParticleDrawGroup> GroupSystems(const uint32_t* counts, size_t count);
// The chunk sizes a system alone is drawn in.
DynamicArray<uint32_t> SplitIntoChunks(uint32_t particles);
// Half the quad side: the size clamped to the largest on-screen size at the
// particle's camera-space depth z (negative in front).
float HalfSize(const ParticleBillboardParameters& parameters, float size, float z);
// The uv rectangle of sheet frame i: u0, v0, u1, v1.
void FrameRect(int32_t tilesX, int32_t tilesY, int32_t frame, float rect[4]);
// Four vertices a particle for count particles from first.
void Build(const ParticleBillboardParameters& parameters, const ParticleStorage& store,
           const ParticleRenderArrays& arrays, ParticleBillboardVertex* out, size_t first, size_t count);
// Orders the store by the mode's key (ascending; ties in no order), the
// render arrays moving along when given.
void Sort(const Matrix4x4f& matrix, ParticleStorage& store, int32_t sortMode, ParticleRenderArrays* arrays);
} // namespace ParticleBillboards
