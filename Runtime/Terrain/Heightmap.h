#pragma once

// The height part of a terrain: a square grid of signed 16-bit samples
// (x-major, 32766 standing for the full height `m_Scale.y`), and per patch of
// 16 x 16 cells at each level of detail its largest height error and its
// height range. Level 0 is the finest, with 2^L x 2^L patches; level L is one
// patch over the whole grid. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Vector3.h"

class PhysicMaterial;
class TerrainPatchRenderer;
class Collider;
namespace PhysicsKit
{
class HeightField;
struct HeightFieldDesc;
} // namespace PhysicsKit
class VBO;
struct TerrainPatch;

class Heightmap
{
public:
    static constexpr int kPatchCells = 16;
    static constexpr int kPatchVertices = kPatchCells + 1;
    static constexpr float kMaxSample = 32766.0f;

    Heightmap() = default;
    // As ReleasePhysics.
    virtual ~Heightmap();
    Heightmap(const Heightmap&) = delete;
    Heightmap& operator=(const Heightmap&) = delete;
    // The height field and the collider links go along.
    Heightmap(Heightmap&& other) noexcept;

    // Whether width, height, levels and the three arrays fit together
    // (W = H = 16 x 2^L + 1, W x H samples, one error and two heights per
    // patch); the patch operations need it.
    bool IsConsistent() const;
    // The first half of that: width, height and levels fit together and the
    // samples fill the grid (the patch arrays can be computed).
    bool SamplesFillTheGrid() const;
    static int PatchCount(int levels) { return int(((int64_t(1) << (2 * (levels + 1))) - 1) / 3); }

    // Sampling; (x, y) sample indices, clamped; (u, v) from 0 to 1 across.
    float GetHeight(int x, int y) const;
    Vector3f CalculateNormalSobel(int x, int y) const;
    // Past the grid's borders these step into the neighbour terrains of the
    // patch renderer (left, right, bottom, top, once each; the border samples
    // are shared), so that normals match across terrain borders. A neighbour
    // whose data is gone is not stepped into: the index is clamped instead.
    float GetHeightRespectingNeighbors(int x, int y, const TerrainPatchRenderer* renderer) const;
    Vector3f CalculateNormalSobelRespectingNeighbors(int x, int y, const TerrainPatchRenderer* renderer) const;
    float GetInterpolatedHeight(float u, float v) const;
    Vector3f GetInterpolatedNormal(float u, float v) const;
    Vector3f GetSize() const;

    // Patch data; patches must lie inside their level.
    int GetPatchIndex(int x, int y, int level) const;
    float GetMaximumHeightError(int x, int y, int level) const;
    AABB GetPatchBounds(int x, int y, int level) const;
    float ComputeMaximumHeightError(int x, int y, int level) const;
    void RecalculateMinMaxHeight(int x, int y, int level);
    // Recomputes every patch whose error is +infinity, finest level first;
    // `recomputed` receives their indices.
    void RecomputeInvalidPatches(std::vector<int>& recomputed);
    // Fills both per-patch arrays for every patch (a freshly made grid whose
    // samples fill it; otherwise nothing changes).
    void RecomputeAllPatches();

    // Patch geometry. The 289 vertices of patch (x, y, level), vertex
    // i x 17 + j at sample ((x x 16 + i) 2^level, (y x 16 + j) 2^level), with
    // normals that look into neighbour terrains; the patch must lie inside
    // its level of a consistent heightmap.
    void FillPatchVertices(Vector3f* positions, Vector3f* normals, float* uvs, int x, int y, int level,
                           const TerrainPatchRenderer* renderer) const;
    // Uploads the patch's vertices as one interleaved stream (position,
    // normal, both texture coordinates sharing one pair; 32 bytes a vertex)
    // and records their count and the patch bounds.
    void UpdatePatchMesh(VBO& buffer, TerrainPatch& patch, int x, int y, int level,
                         const TerrainPatchRenderer* renderer) const;
    // Makes the buffer's indices the edge mask's strip; records its count.
    static void UpdatePatchIndices(VBO& buffer, TerrainPatch& patch, int edgeMask);
    static constexpr int kPatchVertexStride = 32;

    // The physics height field's sample word: the raw 16 bits, the material
    // index's low seven bits at 16 and 24, the tessellation flag at 23.
    static uint32_t HeightFieldSampleWord(int16_t sample, int materialIndex);
    // Every sample's word, word (row x, column y) at x x H + y.
    std::vector<uint32_t> BuildHeightFieldSamples(int materialIndex) const;
    // The physics height field's description over `samples` (kept by the caller).
    PhysicsKit::HeightFieldDesc BuildHeightFieldDescription(const std::vector<uint32_t>& samples) const;
    // The default physic material's index, 0 without one.
    int GetPhysicsMaterialIndex() const;
    // Made on first request through the physics module; null without one (or
    // without heights).
    PhysicsKit::HeightField* GetPhysicsHeightField();
    // Builds the height field again from the current heights, then has every
    // linked collider build its shape again.
    void UpdatePhysics();
    // Drops the linked colliders' shapes (they are unlinked), then releases
    // the height field: no shape outlives the field it reads.
    void ReleasePhysics();
    // Colliders whose shapes stand on the height field, by instance id.
    void LinkCollider(Collider* collider);
    void UnlinkCollider(Collider* collider);
    const std::vector<int>& GetLinkedColliders() const { return m_Colliders; }

    // Stored in the asset's layout; the physic material's class must be
    // complete where this is instantiated.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "Heightmap"; }

    // The first way the stored data breaks the patch layout, empty when it
    // holds together (an empty heightmap, as constructed, holds together).
    std::string DescribeInconsistency() const;
    bool IsEmpty() const { return m_Width == 0 && m_Height == 0 && m_Heights.empty(); }
    // Back to the constructed state: no samples, no patches.
    void Clear();

    int m_Width = 0;
    int m_Height = 0;
    int m_Levels = 0;
    Vector3f m_Scale = Vector3f(1, 1, 1);
    std::vector<int16_t> m_Heights;
    std::vector<float> m_PrecomputedError;
    std::vector<float> m_MinMaxPatchHeights;
    PPtr<PhysicMaterial> m_DefaultPhysicMaterial;

private:
    void CreatePhysicsHeightField();
    void ReleasePhysicsHeightField();

    PhysicsKit::HeightField* m_HeightField = nullptr;
    std::vector<int> m_Colliders;

    template <class HeightFunction>
    Vector3f SobelNormal(int x, int y, HeightFunction h) const;
    // The patch's 17 x 17 vertex heights, entry i x 17 + j.
    void GetPatchHeights(int x, int y, int level, float* grid) const;
    static float InterpolatePatchHeight(const float* grid, float s, float t);
};

template <class TransferFunction>
void Heightmap::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Heights, "m_Heights");
    transfer.Align();
    transfer.Transfer(m_PrecomputedError, "m_PrecomputedError");
    transfer.Transfer(m_MinMaxPatchHeights, "m_MinMaxPatchHeights");
    transfer.Transfer(m_DefaultPhysicMaterial, "m_DefaultPhysicMaterial");
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_Levels, "m_Levels");
    transfer.Transfer(m_Scale, "m_Scale", 0x200000);
}
