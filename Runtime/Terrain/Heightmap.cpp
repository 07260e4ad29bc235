/*
 * Holds a terrain's height samples and derives from them heights, normals, patch errors and
 * bounds, patch vertices and the physics height field. Patches come in levels, level 0 the finest
 * and each next one with twice the sample step; GetPatchIndex places them in the per-patch arrays.
 * An infinite error marks a patch as invalid until RecomputeInvalidPatches fills in its error and
 * height range. Samples are stored at x * m_Height + y. Linked colliders give up their shapes
 * before the physics field is released.
 */
#include "Runtime/Terrain/Heightmap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Host/PhysicsKit/PhysicsKit.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Mono/IPhysics.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Terrain/PatchIndexStrips.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainPatchRenderer.h"

namespace HeightmapCpp
{
constexpr int kGridSize = Heightmap::kPatchVertices * Heightmap::kPatchVertices;
// 16 x 2^10 + 1 = 16385 samples a side; more would not fit the patch indices.
constexpr int kMaxLevels = 10;
} // namespace HeightmapCpp

// Tells whether the samples form the square that m_Levels calls for: 5 levels need 16 * 32 + 1 =
// 513 a side. The range test comes first because a shift by a negative count is undefined.
bool Heightmap::SamplesFillTheGrid() const
{
    if (m_Levels < 0 || m_Levels > HeightmapCpp::kMaxLevels)
        return false;
    const int side = kPatchCells * (1 << m_Levels) + 1;
    return m_Width == side && m_Height == side && m_Heights.size() == size_t(side) * size_t(side);
}

// Also requires one error and two heights, minimum and maximum, per patch. With 2 levels that is
// 16 + 4 + 1 = 21 patches, so 21 errors and 42 heights.
bool Heightmap::IsConsistent() const
{
    if (!SamplesFillTheGrid())
        return false;
    const size_t patches = size_t(PatchCount(m_Levels));
    return m_PrecomputedError.size() == patches && m_MinMaxPatchHeights.size() == 2 * patches;
}

// Reports the first mismatch found; an empty string means none. A wholly empty map also gives the
// empty string, although IsConsistent returns false for it.
std::string Heightmap::DescribeInconsistency() const
{
    if (IsEmpty() && m_Levels == 0 && m_PrecomputedError.empty() && m_MinMaxPatchHeights.empty())
        return std::string();
    if (m_Levels < 0 || m_Levels > HeightmapCpp::kMaxLevels)
        return "heightmap levels " + std::to_string(m_Levels) + " outside 0.." +
               std::to_string(HeightmapCpp::kMaxLevels);
    const int side = kPatchCells * (1 << m_Levels) + 1;
    if (m_Width != side || m_Height != side)
        return "heightmap of " + std::to_string(m_Width) + " x " + std::to_string(m_Height) + " samples with " +
               std::to_string(m_Levels) + " levels, expected " + std::to_string(side) + " x " + std::to_string(side);
    const size_t samples = size_t(side) * size_t(side);
    if (m_Heights.size() != samples)
        return "heightmap holds " + std::to_string(m_Heights.size()) + " samples, expected " + std::to_string(samples);
    const size_t patches = size_t(PatchCount(m_Levels));
    if (m_PrecomputedError.size() != patches)
        return "heightmap holds " + std::to_string(m_PrecomputedError.size()) + " patch errors, expected " +
               std::to_string(patches);
    if (m_MinMaxPatchHeights.size() != 2 * patches)
        return "heightmap holds " + std::to_string(m_MinMaxPatchHeights.size()) + " patch heights, expected " +
               std::to_string(2 * patches);
    return std::string();
}

// Leaves m_Scale, the physics field and the linked colliders as they are.
void Heightmap::Clear()
{
    m_Width = m_Height = m_Levels = 0;
    m_Heights.clear();
    m_PrecomputedError.clear();
    m_MinMaxPatchHeights.clear();
}

// Indices past the edge are clamped to the border sample, which callers rely on when they ask for
// x - 1 or x + 1. Without enough samples the height is 0. With m_Height = 513, sample (2, 3) lies
// at 2 * 513 + 3 = 1029.
float Heightmap::GetHeight(int x, int y) const
{
    if (m_Width <= 0 || m_Height <= 0 || m_Heights.size() < size_t(m_Width) * size_t(m_Height))
        return 0.0f;
    x = std::clamp(x, 0, m_Width - 1);
    y = std::clamp(y, 0, m_Height - 1);
    return float(m_Heights[size_t(x) * size_t(m_Height) + size_t(y)]) * m_Scale.y / kMaxSample;
}

// Weights the height differences 1, 2, 1 on each side. The weights add up to 4 and the sides lie
// two cells apart, so dx and dz are 8 times the slope; hence the 8 for y and its square, 64, under
// the root. A slope of 1 along x gives dx = 8 and the normal (-0.707, 0.707, 0). The 64 also keeps
// the length from being zero.
template <class HeightFunction>
Vector3f Heightmap::SobelNormal(int x, int y, HeightFunction h) const
{
    // Each side summed first, so that equal sides cancel exactly.
    const float dx = ((h(x + 1, y + 1) + 2 * h(x + 1, y) + h(x + 1, y - 1)) -
                      (h(x - 1, y + 1) + 2 * h(x - 1, y) + h(x - 1, y - 1))) /
                     m_Scale.x;
    const float dz = ((h(x + 1, y + 1) + 2 * h(x, y + 1) + h(x - 1, y + 1)) -
                      (h(x + 1, y - 1) + 2 * h(x, y - 1) + h(x - 1, y - 1))) /
                     m_Scale.z;
    const float length = std::sqrt(dx * dx + 64.0f + dz * dz);
    return Vector3f(-dx / length, 8.0f / length, -dz / length);
}

Vector3f Heightmap::CalculateNormalSobel(int x, int y) const
{
    return SobelNormal(x, y, [this](int i, int j) { return GetHeight(i, j); });
}

Vector3f Heightmap::CalculateNormalSobelRespectingNeighbors(int x, int y, const TerrainPatchRenderer* renderer) const
{
    return SobelNormal(x, y, [this, renderer](int i, int j) { return GetHeightRespectingNeighbors(i, j, renderer); });
}

// Walks to the neighbouring terrain for a sample past the edge, first along x, then along y from
// the map reached: (-1, -1) goes left, then to that map's bottom neighbour. Without a neighbour,
// or with a null renderer, the index stays out of range and GetHeight clamps it.
float Heightmap::GetHeightRespectingNeighbors(int x, int y, const TerrainPatchRenderer* renderer) const
{
    const Heightmap* map = this;
    // The neighbour in a direction, when its data still resolves.
    auto step = [&renderer](TerrainPatchRenderer::Direction direction) -> const Heightmap*
    {
        const TerrainPatchRenderer* next = renderer != nullptr ? renderer->GetNeighbor(direction) : nullptr;
        TerrainData* data = next != nullptr ? next->GetTerrainData() : nullptr;
        if (data == nullptr)
            return nullptr;
        // The next step starts from the neighbour reached; a failed step leaves the starting point
        // alone.
        renderer = next;
        return &data->GetHeightmap();
    };
    if (x < 0)
        if (const Heightmap* left = step(TerrainPatchRenderer::kLeft))
        {
            // Neighbours share their border samples, hence the width less one: with 513 samples, x
            // = -1 becomes 511, since the left map's 512 is this map's 0.
            x += left->m_Width - 1;
            map = left;
        }
    if (x >= map->m_Width)
        if (const Heightmap* right = step(TerrainPatchRenderer::kRight))
        {
            x += 1 - map->m_Width;
            map = right;
        }
    if (y < 0)
        if (const Heightmap* bottom = step(TerrainPatchRenderer::kBottom))
        {
            y += bottom->m_Height - 1;
            map = bottom;
        }
    if (y >= map->m_Height)
        if (const Heightmap* top = step(TerrainPatchRenderer::kTop))
        {
            y += 1 - map->m_Height;
            map = top;
        }
    return map->GetHeight(x, y);
}

// Takes u and v from 0 to 1 across the map. Each cell is split along its (0, 0) to (1, 1)
// diagonal, where both formulas agree. With corner heights 0 at (0, 0), 4 at (1, 0) and 8 at (1,
// 1), tx = 0.75 and ty = 0.25 give 0 + 3 + 1 = 4. At u = 1 tx is 0 and GetHeight clamps ix + 1.
float Heightmap::GetInterpolatedHeight(float u, float v) const
{
    const float fx = float(m_Width - 1) * u, fy = float(m_Height - 1) * v;
    const int ix = int(fx), iy = int(fy);
    const float tx = fx - float(ix), ty = fy - float(iy);
    const float h00 = GetHeight(ix, iy);
    if (tx > ty)
        return h00 + tx * (GetHeight(ix + 1, iy) - h00) + ty * (GetHeight(ix + 1, iy + 1) - GetHeight(ix + 1, iy));
    return h00 + ty * (GetHeight(ix, iy + 1) - h00) + tx * (GetHeight(ix + 1, iy + 1) - GetHeight(ix, iy + 1));
}

Vector3f Heightmap::GetInterpolatedNormal(float u, float v) const
{
    const float fx = float(m_Width - 1) * u, fy = float(m_Height - 1) * v;
    const int ix = int(fx), iy = int(fy);
    const float tx = fx - float(ix), ty = fy - float(iy);
    const Vector3f n00 = CalculateNormalSobel(ix, iy), n10 = CalculateNormalSobel(ix + 1, iy);
    const Vector3f n01 = CalculateNormalSobel(ix, iy + 1), n11 = CalculateNormalSobel(ix + 1, iy + 1);
    const float w00 = (1 - tx) * (1 - ty), w10 = tx * (1 - ty), w01 = (1 - tx) * ty, w11 = tx * ty;
    const Vector3f n(n00.x * w00 + n10.x * w10 + n01.x * w01 + n11.x * w11,
                     n00.y * w00 + n10.y * w10 + n01.y * w01 + n11.y * w11,
                     n00.z * w00 + n10.z * w10 + n01.z * w01 + n11.z * w11);
    // A blend of unit normals that differ is shorter than 1, so it is scaled back; a zero sum is
    // returned as it is.
    const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    return length > 0.0f ? Vector3f(n.x / length, n.y / length, n.z / length) : n;
}

// Samples sit on cell corners, so 513 of them span 512 cells: 1024 units at m_Scale.x = 2.
Vector3f Heightmap::GetSize() const
{
    return Vector3f(m_Scale.x * float(m_Width - 1), m_Scale.y, m_Scale.z * float(m_Height - 1));
}

// Level 0 comes first, with 2^m_Levels patches a side, and each next level has half as many a
// side. With m_Levels = 2, level 0 takes indices 0 to 15, level 1 takes 16 to 19 and level 2 is
// 20; patch (1, 1) of level 1 is 16 + 1 + 1 * 2 = 19.
int Heightmap::GetPatchIndex(int x, int y, int level) const
{
    int offset = 0;
    for (int i = 0; i < level; ++i)
        offset += 1 << (2 * (m_Levels - i));
    return offset + x + y * (1 << (m_Levels - level));
}

float Heightmap::GetMaximumHeightError(int x, int y, int level) const
{
    return m_PrecomputedError[size_t(GetPatchIndex(x, y, level))];
}

// Stored heights are fractions of m_Scale.y, and AABB takes a centre and half sizes. On level 1
// with m_Scale.x = 2 a patch spans 32 cells or 64 units, so x = 1 covers 64 to 128: centre 96,
// half size 32.
AABB Heightmap::GetPatchBounds(int x, int y, int level) const
{
    const int index = GetPatchIndex(x, y, level);
    const float span = float(kPatchCells * (1 << level));
    const float x0 = float(x) * span * m_Scale.x, x1 = float(x + 1) * span * m_Scale.x;
    const float z0 = float(y) * span * m_Scale.z, z1 = float(y + 1) * span * m_Scale.z;
    const float lo = m_MinMaxPatchHeights[2 * size_t(index)] * m_Scale.y;
    const float hi = m_MinMaxPatchHeights[2 * size_t(index) + 1] * m_Scale.y;
    return AABB(Vector3f((x0 + x1) / 2, (lo + hi) / 2, (z0 + z1) / 2),
                Vector3f((x1 - x0) / 2, (hi - lo) / 2, (z1 - z0) / 2));
}

// Picks every 2^level-th sample. On level 2, patch x = 1 reads x from 64 to 128 in steps of 4, and
// its last position is the first of patch x = 2. Indices are not clamped, so the patch must lie on
// the map.
void Heightmap::GetPatchHeights(int x, int y, int level, float* grid) const
{
    const int step = 1 << level;
    for (int i = 0; i < kPatchVertices; ++i)
    {
        const size_t sx = size_t((x * kPatchCells + i) * step);
        for (int j = 0; j < kPatchVertices; ++j)
        {
            const size_t sy = size_t((y * kPatchCells + j) * step);
            grid[i * kPatchVertices + j] = float(m_Heights[sx * size_t(m_Height) + sy]) * m_Scale.y / kMaxSample;
        }
    }
}

// s and t count in units of kPatchVertices, so the last vertex lies at kPatchCells /
// kPatchVertices, and a value of 1 would read past the grid. The factor in
// ComputeMaximumHeightError uses the same unit.
float Heightmap::InterpolatePatchHeight(const float* grid, float s, float t)
{
    const float fx = float(kPatchVertices) * s, fy = float(kPatchVertices) * t;
    const int ix = int(fx), iy = int(fy);
    const int nx = std::min(ix + 1, kPatchCells), ny = std::min(iy + 1, kPatchCells);
    const float ax = fx - float(ix), ay = fy - float(iy);
    const float a = grid[ix * kPatchVertices + iy] * (1 - ay) + grid[ix * kPatchVertices + ny] * ay;
    const float b = grid[nx * kPatchVertices + iy] * (1 - ay) + grid[nx * kPatchVertices + ny] * ay;
    return a * (1 - ax) + b * ax;
}

// Finds the largest vertical gap between the patch's coarse grid and the full samples. Level 0
// uses every sample, so its error is 0. On level 1, sample i = 5 falls at 5 / 2 = 2.5, halfway
// between grid vertices 2 and 3.
float Heightmap::ComputeMaximumHeightError(int x, int y, int level) const
{
    if (level == 0)
        return 0.0f;
    std::vector<float> grid(HeightmapCpp::kGridSize);
    GetPatchHeights(x, y, level, grid.data());
    const int n = kPatchCells * (1 << level) + 1;
    const float factor = 1.0f / float(kPatchVertices * (1 << level));
    const int baseX = x * kPatchCells * (1 << level), baseY = y * kPatchCells * (1 << level);
    float error = 0.0f;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
        {
            const float a = InterpolatePatchHeight(grid.data(), float(i) * factor, float(j) * factor);
            const float b = GetHeight(baseX + i, baseY + j);
            error = std::max(error, std::fabs(b - a));
        }
    return error;
}

// Covers the samples this level keeps, not those it skips. They are stored without m_Scale.y,
// which GetPatchBounds multiplies back in.
void Heightmap::RecalculateMinMaxHeight(int x, int y, int level)
{
    std::vector<float> grid(HeightmapCpp::kGridSize);
    GetPatchHeights(x, y, level, grid.data());
    const auto [lo, hi] = std::minmax_element(grid.begin(), grid.end());
    const size_t index = size_t(GetPatchIndex(x, y, level));
    m_MinMaxPatchHeights[2 * index] = *lo / m_Scale.y;
    m_MinMaxPatchHeights[2 * index + 1] = *hi / m_Scale.y;
}

// Recomputes patches whose error is infinite, which also removes the mark, and lists their
// indices, finest level first. An inconsistent map gives an empty list, as the loops index both
// patch arrays directly.
void Heightmap::RecomputeInvalidPatches(std::vector<int>& recomputed)
{
    recomputed.clear();
    if (!IsConsistent())
        return;
    for (int level = 0; level <= m_Levels; ++level)
    {
        const int count = 1 << (m_Levels - level);
        for (int y = 0; y < count; ++y)
            for (int x = 0; x < count; ++x)
            {
                const int index = GetPatchIndex(x, y, level);
                if (m_PrecomputedError[size_t(index)] != std::numeric_limits<float>::infinity())
                    continue;
                m_PrecomputedError[size_t(index)] = ComputeMaximumHeightError(x, y, level);
                RecalculateMinMaxHeight(x, y, level);
                recomputed.push_back(index);
            }
    }
}

// Tests only the samples, because it sizes the patch arrays itself. Marking each patch infinite
// makes the call below take them all.
void Heightmap::RecomputeAllPatches()
{
    if (!SamplesFillTheGrid())
        return;
    const size_t patches = size_t(PatchCount(m_Levels));
    m_PrecomputedError.assign(patches, std::numeric_limits<float>::infinity());
    m_MinMaxPatchHeights.assign(2 * patches, 0.0f);
    std::vector<int> recomputed;
    RecomputeInvalidPatches(recomputed);
}

// Packs the height into bits 0 to 15 and the 7 bit material into bits 16 to 22 and again 24 to 30,
// with bit 23 set. The cast through uint16_t keeps a negative height's sign out of the material
// bits. Sample -1 with material 2 gives 0x0282FFFF.
uint32_t Heightmap::HeightFieldSampleWord(int16_t sample, int materialIndex)
{
    const uint32_t m = uint32_t(materialIndex) & 0x7f;
    return uint32_t(uint16_t(sample)) | (m << 16) | (1u << 23) | (m << 24);
}

std::vector<uint32_t> Heightmap::BuildHeightFieldSamples(int materialIndex) const
{
    std::vector<uint32_t> words(m_Heights.size());
    for (size_t i = 0; i < m_Heights.size(); ++i)
        words[i] = HeightFieldSampleWord(m_Heights[i], materialIndex);
    return words;
}

// Texture coordinates cover the whole map from 0 to 1: on level 1 of a map 513 wide, patch x = 1
// starts at sample 32, so u = 32 / 512 = 0.0625. Normals use full sample spacing on every level,
// so the same sample keeps its normal when the level changes.
void Heightmap::FillPatchVertices(Vector3f* positions, Vector3f* normals, float* uvs, int x, int y, int level,
                                  const TerrainPatchRenderer* renderer) const
{
    const int step = 1 << level;
    const float invWidth = 1.0f / float(m_Width - 1), invHeight = 1.0f / float(m_Height - 1);
    const float u0 = float(x * kPatchCells * step) / float(m_Width - 1);
    const float v0 = float(y * kPatchCells * step) / float(m_Height - 1);
    for (int i = 0; i < kPatchVertices; ++i)
        for (int j = 0; j < kPatchVertices; ++j)
        {
            const int sx = (x * kPatchCells + i) * step, sy = (y * kPatchCells + j) * step;
            const size_t v = size_t(i * kPatchVertices + j);
            const float sample = float(m_Heights[size_t(sx) * size_t(m_Height) + size_t(sy)]);
            positions[v] = Vector3f(float(sx) * m_Scale.x, sample * m_Scale.y / kMaxSample, float(sy) * m_Scale.z);
            uvs[2 * v] = u0 + float(i * step) * invWidth;
            uvs[2 * v + 1] = v0 + float(j * step) * invHeight;
            normals[v] = CalculateNormalSobelRespectingNeighbors(sx, sy, renderer);
        }
}

void Heightmap::UpdatePatchMesh(VBO& buffer, TerrainPatch& patch, int x, int y, int level,
                                const TerrainPatchRenderer* renderer) const
{
    constexpr int kCount = kPatchVertices * kPatchVertices;
    std::vector<Vector3f> positions(kCount), normals(kCount);
    std::vector<float> uvs(2 * kCount);
    FillPatchVertices(positions.data(), normals.data(), uvs.data(), x, y, level, renderer);
    std::vector<uint8_t> staging(size_t(kCount * kPatchVertexStride));
    for (size_t v = 0; v < size_t(kCount); ++v)
    {
        // Position at byte 0, normal at 12, texture coordinates at 24; the channel offsets below
        // must match these copies.
        uint8_t* vertex = staging.data() + v * kPatchVertexStride;
        std::memcpy(vertex, &positions[v], 12);
        std::memcpy(vertex + 12, &normals[v], 12);
        std::memcpy(vertex + 24, &uvs[2 * v], 8);
    }
    VertexDataView view{};
    view.data = staging.data();
    view.vertexCount = kCount;
    const uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) |
                          (1u << kShaderChannelTexCoord0) | (1u << kShaderChannelTexCoord1);
    view.streams[0] = VertexStreamLayout{mask, 0, kPatchVertexStride};
    view.channels[kShaderChannelVertex] = VertexChannelLayout{0, 0, kChannelFormatFloat, 3};
    view.channels[kShaderChannelNormal] = VertexChannelLayout{0, 12, kChannelFormatFloat, 3};
    view.channels[kShaderChannelTexCoord0] = VertexChannelLayout{0, 24, kChannelFormatFloat, 2};
    // The second set reads the first one's data.
    view.channels[kShaderChannelTexCoord1] = VertexChannelLayout{0, 24, kChannelFormatFloat, 2};
    buffer.UpdateVertexData(view);
    patch.vertexCount = kCount;
    // Reads the stored height range, so an invalid patch has to be recomputed first for its bounds
    // to fit.
    patch.localBounds = GetPatchBounds(x, y, level);
}

// Only the indices depend on edgeMask, so a changed mask needs no new vertices.
void Heightmap::UpdatePatchIndices(VBO& buffer, TerrainPatch& patch, int edgeMask)
{
    const PatchIndexStrips::Strip strip = PatchIndexStrips::GetPatchIndexStrip(edgeMask);
    buffer.UpdateIndexData(IndexBufferView{strip.indices, uint32_t(strip.indexCount)});
    patch.firstIndex = 0;
    patch.indexCount = strip.indexCount;
    patch.topology = kPrimitiveTriangleStripDeprecated;
}

Heightmap::Heightmap(Heightmap&& other) noexcept
    : m_Width(other.m_Width),
      m_Height(other.m_Height),
      m_Levels(other.m_Levels),
      m_Scale(other.m_Scale),
      m_Heights(std::move(other.m_Heights)),
      m_PrecomputedError(std::move(other.m_PrecomputedError)),
      m_MinMaxPatchHeights(std::move(other.m_MinMaxPatchHeights)),
      m_DefaultPhysicMaterial(other.m_DefaultPhysicMaterial),
      m_HeightField(other.m_HeightField),
      m_Colliders(std::move(other.m_Colliders))
{
    // The field now belongs to this map; otherwise the destructor of other would release it as
    // well.
    other.m_HeightField = nullptr;
}

Heightmap::~Heightmap()
{
    ReleasePhysics();
}

void Heightmap::ReleasePhysics()
{
    ReleasePhysicsHeightField();
    // ReleasePhysicsHeightField returns early when there is no field and then keeps the links, so
    // they are cleared here.
    m_Colliders.clear();
}

// The description points into samples, so the vector must outlive its use. Rows follow x and
// columns y, the order of m_Heights.
PhysicsKit::HeightFieldDesc Heightmap::BuildHeightFieldDescription(const std::vector<uint32_t>& samples) const
{
    PhysicsKit::HeightFieldDesc desc;
    desc.nbRows = uint32_t(m_Width);
    desc.nbColumns = uint32_t(m_Height);
    desc.sampleStride = 4;
    desc.samples = samples.data();
    desc.verticalExtent = 0;
    desc.thickness = 0;
    desc.convexEdgeThreshold = 4.0f;
    desc.flags = 0;
    return desc;
}

int Heightmap::GetPhysicsMaterialIndex() const
{
    const PhysicMaterial* material = m_DefaultPhysicMaterial.Resolve();
    return material != nullptr ? material->GetMaterialIndex() : 0;
}

// Without physics or a full grid it returns before the release, so an existing field stays.
void Heightmap::CreatePhysicsHeightField()
{
    IPhysics* physics = GetIPhysics();
    // A grid that does not hold its samples gives the kit nothing to read.
    if (physics == nullptr || m_Width <= 0 || m_Height <= 0 || m_Heights.size() != size_t(m_Width) * size_t(m_Height))
        return;
    // The kit's height fields take no new samples in place: a rebuild makes a new one.
    ReleasePhysicsHeightField();
    const std::vector<uint32_t> samples = BuildHeightFieldSamples(GetPhysicsMaterialIndex());
    m_HeightField = physics->CreateNxHeightField(BuildHeightFieldDescription(samples));
}

void Heightmap::ReleasePhysicsHeightField()
{
    if (m_HeightField == nullptr)
        return;
    // The kit reads a shape's heights from its field on every query and
    // contact: the shapes go first. A collider that is not a user of the
    // terrain data hears of it only here. Unlinked first, so its cleanup
    // finds nothing left to unlink.
    const std::vector<int> colliders = std::move(m_Colliders);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    m_Colliders.clear();
    for (int id : colliders)
        if (Collider* collider = PPtr<Collider>::FromInstanceID(id).Resolve())
            collider->Cleanup();
    if (IPhysics* physics = GetIPhysics())
        physics->ReleaseNxHeightField(m_HeightField);
    m_HeightField = nullptr;
}

// Builds the field on first demand; it can still return null, and then the next call tries again.
PhysicsKit::HeightField* Heightmap::GetPhysicsHeightField()
{
    if (m_HeightField == nullptr)
        CreatePhysicsHeightField();
    return m_HeightField;
}

void Heightmap::UpdatePhysics()
{
    // Rebuilding the field drops the linked colliders' shapes; each builds
    // its shape again on the new field and links itself again.
    const std::vector<int> colliders = m_Colliders;
    // Releasing the old field empties m_Colliders, hence the copy taken above.
    CreatePhysicsHeightField();
    for (int id : colliders)
        if (Collider* collider = PPtr<Collider>::FromInstanceID(id).Resolve())
            collider->Create(nullptr);
}

// Stores each instance ID once, so a rebuild creates a collider's shape only once. An ID that no
// longer resolves is skipped there.
void Heightmap::LinkCollider(Collider* collider)
{
    if (collider != nullptr &&
        std::find(m_Colliders.begin(), m_Colliders.end(), collider->GetInstanceID()) == m_Colliders.end())
        m_Colliders.push_back(collider->GetInstanceID());
}

void Heightmap::UnlinkCollider(Collider* collider)
{
    if (collider != nullptr)
        m_Colliders.erase(std::remove(m_Colliders.begin(), m_Colliders.end(), collider->GetInstanceID()),
                          m_Colliders.end());
}
