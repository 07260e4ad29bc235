// The run-time side of a terrain's details: the prototypes' geometry and the
// atlas they share, and one combined mesh per patch and render mode whose
// objects are placed the same way every time it is made.

#include <algorithm>
#include <cmath>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Geometry/DynamicVBO.h"
#include "Runtime/Core/Geometry/PerlinNoise.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/TexturePacking.h"
#include "Runtime/Graphics/TextureSettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/TerrainData.h"

namespace DetailDatabaseCpp
{
// Upper limit for the vertices of one combined mesh. All layers of a patch that share a render
// mode draw on the same budget, both while counting and while generating.
constexpr int kMaxVertices = 50000;

// The standard 8 x 8 ordered-dither matrix plus one.
constexpr uint8_t kBayer[8][8] = {
    {1, 33, 9, 41, 3, 35, 11, 43},    {49, 17, 57, 25, 51, 19, 59, 27}, {13, 45, 5, 37, 15, 47, 7, 39},
    {61, 29, 53, 21, 63, 31, 55, 23}, {4, 36, 12, 44, 2, 34, 10, 42},   {52, 20, 60, 28, 50, 18, 58, 26},
    {16, 48, 8, 40, 14, 46, 6, 38},   {64, 32, 56, 24, 62, 30, 54, 22},
};

// Seeded per sample, so a regenerated patch comes out the same.
struct XorShift128
{
    uint32_t a, b, c, d;
    // Members are initialised in declaration order and each uses the one before, so the order a,
    // b, c, d must stay. Seed 0 also works: a is 0 but b becomes 1, so the state is never all
    // zero, which would make each output zero.
    explicit XorShift128(uint32_t seed)
        : a(seed),
          b(a * 1812433253u + 1u),
          c(b * 1812433253u + 1u),
          d(c * 1812433253u + 1u)
    {
    }
    // Mixes the oldest word with the newest and moves the others down one place. Each call
    // advances the state, so adding, removing or reordering a draw changes the results of all
    // later draws from the same seed.
    uint32_t Next()
    {
        const uint32_t t = a ^ (a << 11);
        a = b;
        b = c;
        c = d;
        d = d ^ (d >> 19) ^ t ^ (t >> 8);
        return d;
    }
    // 0 to 1 in 2^23 steps (the float with bits 0x34000001 per step).
    float Unit() { return float(Next() & 0x7FFFFFu) * 1.192093e-7f; }
};

// Rounds to the nearest step and then clamps, so 0.5 gives 128 and 1.2 gives 255. The clamp
// matters because the noise blend in GenerateMesh can go slightly outside 0 to 1.
uint8_t ToByte(float value)
{
    return uint8_t(std::clamp(std::lround(value * 255.0f), 0L, 255L));
}

const std::vector<ColorRGBA32> kWhite;

// Prototypes that failed to load have empty geometry and are rejected here in every mode. Callers
// rely on this when they divide by the vertex count.
bool HasMode(const DetailDatabase::PrototypeGeometry& geometry, const DetailPrototype& prototype, int mode)
{
    return prototype.renderMode == mode && !geometry.vertices.empty();
}
} // namespace DetailDatabaseCpp

// The atlas is created by this class and held by a raw pointer, so it is deleted here together
// with the database.
DetailDatabase::~DetailDatabase()
{
    DeleteObjectNow(m_Atlas);
    m_Atlas = nullptr;
}

// The masks repeat the 8 x 8 pattern over larger patches: row 8 uses row 0 again. Results run from
// 1 to 64.
int DetailDatabase::DitherThreshold(int row, int column)
{
    return DetailDatabaseCpp::kBayer[row & 7][column & 7];
}

// Limits the request to what the remaining vertices allow, then scales it by density and rounds by
// the dither threshold. The lower bound of one on prototypeVertices prevents a division by zero.
int DetailDatabase::ObjectCount(int e, float density, int threshold, int vertexBudget, int prototypeVertices)
{
    const int capped = std::min(e, vertexBudget / std::max(1, prototypeVertices));
    // The dither adds between about 0.008 and 0.992 before truncation, so fractions round up in a
    // matching share of the samples. With 3 objects at density 0.5, threshold 32 gives int(1.99) =
    // 1 and threshold 33 gives int(2.008) = 2. At density 1 the result stays 3 for all thresholds.
    return int(float(capped) * density + (float(threshold) - 0.5f) * 0.015625f);
}

// Rebuilds geometry and source textures as two arrays parallel to the prototypes. A prototype that
// cannot be used keeps its empty geometry and null texture instead of being removed, because
// patches and atlas rectangles refer to prototypes by index.
void DetailDatabase::RefreshPrototypes(std::vector<Texture2D*>& textures)
{
    m_Geometry.assign(m_DetailPrototypes.size(), PrototypeGeometry());
    textures.assign(m_DetailPrototypes.size(), nullptr);
    for (size_t i = 0; i < m_DetailPrototypes.size(); ++i)
    {
        const DetailPrototype& prototype = m_DetailPrototypes[i];
        PrototypeGeometry& geometry = m_Geometry[i];
        if (prototype.usePrototypeMesh)
        {
            GameObject* go = prototype.prototype.Resolve();
            if (go == nullptr)
                continue;
            auto* renderer = static_cast<Renderer*>(go->QueryComponentDerivedFrom(ClassID(Renderer)));
            auto* filter = static_cast<MeshFilter*>(go->QueryComponentDerivedFrom(ClassID(MeshFilter)));
            // Exactly one material is required, as each prototype contributes one texture to the
            // shared atlas.
            if (renderer == nullptr || renderer->GetMaterialCount() != 1 || filter == nullptr)
                continue;
            Mesh* mesh = filter->GetSharedMesh().Resolve();
            // Texture coordinates are required because they are remapped into the atlas later; a
            // mesh without them is skipped.
            if (mesh == nullptr || mesh->GetVertexCount() == 0 ||
                !mesh->GetVertexData().HasChannel(kShaderChannelTexCoord0))
                continue;
            std::vector<int32_t> triangles;
            mesh->GetTriangles(triangles);
            if (triangles.empty())
                continue;
            const uint32_t n = mesh->GetVertexCount();
            geometry.vertices.resize(n);
            geometry.uvs.resize(n);
            mesh->ExtractVertexArray(geometry.vertices.data());
            mesh->ExtractUvArray(0, geometry.uvs.data());
            const VertexData& data = mesh->GetVertexData();
            // White is the neutral vertex colour, so a mesh without colours shows just the
            // prototype's tint. In the same way, normals default to straight up below.
            geometry.colors.assign(n, ColorRGBA32(255, 255, 255, 255));
            if (data.HasChannel(kShaderChannelColor))
            {
                const auto colors = data.MakeStrideIterator<ColorRGBA32>(kShaderChannelColor);
                for (uint32_t v = 0; v < n; ++v)
                    geometry.colors[v] = colors[v];
            }
            geometry.normals.assign(n, Vector3f(0, 1, 0));
            if (data.HasChannel(kShaderChannelNormal))
            {
                const auto normals = data.MakeStrideIterator<Vector3f>(kShaderChannelNormal);
                for (uint32_t v = 0; v < n; ++v)
                    geometry.normals[v] = normals[v];
            }
            geometry.triangles.assign(triangles.begin(), triangles.end());
            Orvex::Material* material =
                PPtr<Orvex::Material>::FromInstanceID(renderer->GetMaterialInstanceID(0)).Resolve();
            // Without a usable _MainTex the geometry is kept and just the texture entry stays
            // null.
            if (material != nullptr)
            {
                Object* texture = material->GetTexture(FastPropertyName("_MainTex").index);
                if (texture != nullptr && texture->IsDerivedFrom(ClassID(Texture2D)))
                    textures[i] = static_cast<Texture2D*>(texture);
            }
        }
        else if (Texture2D* texture = prototype.prototypeTexture.Resolve())
        {
            // A unit quad: one wide and centred on x, with its base on the ground and its top at
            // height 1, so width and height act as plain scales. The corners array in GenerateMesh
            // depends on this vertex order. No normals are stored, which GenerateMesh allows for.
            geometry.vertices = {Vector3f(-0.5f, 0, 0), Vector3f(-0.5f, 1, 0), Vector3f(0.5f, 1, 0),
                                 Vector3f(0.5f, 0, 0)};
            geometry.uvs = {Vector2f(0, 0), Vector2f(0, 1), Vector2f(1, 1), Vector2f(1, 0)};
            geometry.colors = {ColorRGBA32(160, 160, 160, 0), ColorRGBA32(255, 255, 255, 255),
                               ColorRGBA32(255, 255, 255, 255), ColorRGBA32(160, 160, 160, 0)};
            geometry.triangles = {0, 1, 2, 2, 3, 0};
            textures[i] = texture;
        }
    }
}

// Does nothing if an atlas exists already or no textures are listed. If one listed texture is
// unavailable the whole attempt is dropped, and UpdatePrototypesIfDirty packs the atlas later.
void DetailDatabase::BuildPreloadedAtlas()
{
    if (m_PreloadTextureAtlasData.empty() || m_Atlas != nullptr)
        return;
    std::vector<Texture2D*> textures;
    // Only textures loaded already: one looked up here would be loaded
    // outside the loader's awake queue (the prototype refresh makes the
    // atlas later instead).
    for (const PPtr<Texture2D>& entry : m_PreloadTextureAtlasData)
    {
        Object* texture = FindObjectByInstanceID(entry.GetInstanceID());
        if (texture == nullptr || !texture->IsDerivedFrom(ClassID(Texture2D)))
            return;
        textures.push_back(static_cast<Texture2D*>(texture));
    }
    Object::RTTI* rtti = Object::ClassIDToRTTI(ClassID(Texture2D));
    if (rtti == nullptr || rtti->factory == nullptr)
        return;
    // No instance id on this thread: the main thread gives it one.
    m_Atlas = static_cast<Texture2D*>(rtti->factory(kMemBaseObject, kCreateObjectFromNonMainThread));
    if (m_Atlas == nullptr)
        return;
    m_Atlas->Reset();
    int colorSpace = 0;
    // One atlas has one colour space, so a single source with a non-zero setting decides it for
    // all.
    for (Texture2D* texture : textures)
        if (texture->GetStoredColorSpace() != 0)
            colorSpace = 1;
    m_Atlas->SetStoredColorSpaceNoApply(colorSpace);
    // Rectangles are stored in the order of the preload list, but UpdatePrototypesIfDirty reads
    // them by prototype index. The two lists must therefore agree in order.
    m_AtlasRects.assign(textures.size(), Rectf(0, 0, 0, 0));
    PackTextures(*m_Atlas, 2048, int(textures.size()), textures.data(), m_AtlasRects.data(), 0, false, false);
}

// Brings geometry, atlas and rectangles up to date together; without the dirty flag it returns at
// once. There are two paths: finishing an atlas packed during loading, or packing one from the
// current textures.
void DetailDatabase::UpdatePrototypesIfDirty()
{
    if (!m_PrototypesDirty)
        return;
    std::vector<Texture2D*> textures;
    // Must come before any remapping: it restores the prototypes' own texture coordinates.
    // Remapping coordinates that are in atlas space already would apply the rectangles twice.
    RefreshPrototypes(textures);
    // An instance id of zero marks an atlas from BuildPreloadedAtlas that has not been registered.
    // Once it has an id, later refreshes take the other path and pack into the same texture again.
    if (m_Atlas != nullptr && m_Atlas->GetInstanceID() == 0)
    {
        // Packed on the loading thread: registered and uploaded now, with the
        // rectangles of then.
        Object::AssignNewInstanceID(m_Atlas);
        m_Atlas->SetHideFlags(kHideAndDontSave);
        m_Atlas->SetWrapMode(kTextureWrapClamp);
        // Prototypes beyond the preloaded list get an empty rectangle, so their coordinates all
        // collapse to the point (0, 0).
        m_AtlasRects.resize(m_Geometry.size(), Rectf(0, 0, 0, 0));
        for (size_t i = 0; i < m_Geometry.size(); ++i)
        {
            // Maps 0 to 1 coordinates into the prototype's rectangle. With x = 0.5 and width =
            // 0.25, a u of 1 becomes 0.75.
            const Rectf& r = m_AtlasRects[i];
            for (Vector2f& uv : m_Geometry[i].uvs)
                uv = Vector2f(r.x + r.width * uv.x, r.y + r.height * uv.y);
        }
        m_Atlas->AwakeAfterLoad(kDefaultAwakeFromLoad);
        m_PrototypesDirty = false;
        return;
    }
    // Created once and then reused for each repack. The 2 x 2 initialisation gives it valid
    // contents even when there are no prototypes and packing is skipped.
    if (m_Atlas == nullptr)
    {
        m_Atlas = static_cast<Texture2D*>(
            Object::CreateObjectOfClass(ClassID(Texture2D), 0, kMemBaseObject, kCreateObjectDefault));
        if (m_Atlas != nullptr)
        {
            m_Atlas->Reset();
            m_Atlas->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
            m_Atlas->SetHideFlags(kHideAndDontSave);
            m_Atlas->InitTexture(2, 2, kTexFormatARGB32, 0, 1);
            m_Atlas->SetWrapMode(kTextureWrapClamp);
        }
    }
    m_AtlasRects.assign(textures.size(), Rectf(0, 0, 0, 0));
    if (m_Atlas != nullptr && !textures.empty())
    {
        int colorSpace = 0;
        // Unlike the preloaded list, this one can hold null entries for unusable prototypes, hence
        // the extra test.
        for (Texture2D* texture : textures)
            if (texture != nullptr && texture->GetStoredColorSpace() != 0)
                colorSpace = 1;
        m_Atlas->SetStoredColorSpaceNoApply(colorSpace);
        PackTextures(*m_Atlas, 2048, int(textures.size()), textures.data(), m_AtlasRects.data(), 0, true, false);
    }
    for (size_t i = 0; i < m_Geometry.size(); ++i)
    {
        // Rectangles that packing did not fill are still zero, which moves the coordinates of
        // those prototypes to (0, 0).
        const Rectf& r = m_AtlasRects[i];
        for (Vector2f& uv : m_Geometry[i].uvs)
            uv = Vector2f(r.x + r.width * uv.x, r.y + r.height * uv.y);
    }
    m_PrototypesDirty = false;
}

// Patches are stored row by row, so with 4 patches per side (1, 2) is index 9. Returns null
// outside the grid or when the array is shorter than the grid. The pointer leads into m_Patches
// and does not outlast a reallocation of it.
const DetailPatch* DetailDatabase::GetPatch(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_PatchCount || y >= m_PatchCount)
        return nullptr;
    const size_t index = size_t(x) + size_t(y) * size_t(m_PatchCount);
    return index < m_Patches.size() ? &m_Patches[index] : nullptr;
}

// Tests whether a count array exists, not what it holds: a patch whose counts are all zero is not
// empty here. Positions outside the grid are reported as empty.
bool DetailDatabase::IsPatchEmpty(int x, int y) const
{
    const DetailPatch* patch = GetPatch(x, y);
    return patch == nullptr || patch->numberOfObjects.empty();
}

bool DetailDatabase::IsPatchDirty(int x, int y) const
{
    // The flag array grows only in SetPatchDirty and may be shorter than the patch array; a
    // missing flag reads as not dirty. A negative patch count is raised to zero before the cast,
    // which would otherwise turn it into a huge number.
    const size_t index = size_t(x) + size_t(y) * size_t(std::max(0, m_PatchCount));
    return GetPatch(x, y) != nullptr && index < m_DirtyPatches.size() && m_DirtyPatches[index] != 0;
}

void DetailDatabase::SetPatchDirty(int x, int y, bool dirty)
{
    if (GetPatch(x, y) == nullptr)
        return;
    // Makes room on first use. Existing flags are kept and new ones start at zero, so marking one
    // patch does not affect the others.
    m_DirtyPatches.resize(m_Patches.size(), 0);
    m_DirtyPatches[size_t(x) + size_t(y) * size_t(m_PatchCount)] = dirty ? 1 : 0;
}

// Sizes the mesh before it is built, using the same layer filter and dither as GenerateMesh.
// Results are zero when no layer draws in this mode. The caller must have checked that the count
// array covers all layers.
void DetailDatabase::ComputeVertexAndIndexCount(const DetailPatch& patch, int mode, float density, int& vertices,
                                                int& indices) const
{
    using namespace DetailDatabaseCpp;
    vertices = indices = 0;
    const int S = m_PatchSamples;
    for (size_t l = 0; l < patch.layerIndices.size(); ++l)
    {
        const size_t index = patch.layerIndices[l];
        if (index >= m_DetailPrototypes.size() || index >= m_Geometry.size() ||
            !HasMode(m_Geometry[index], m_DetailPrototypes[index], mode))
            continue;
        const PrototypeGeometry& geometry = m_Geometry[index];
        const int n = int(geometry.vertices.size());
        int sum = 0;
        for (int j = 0; j < S; ++j)
            for (int k = 0; k < S; ++k)
            {
                // Each layer stores S * S counts, row after row, one layer behind the other. With
                // S = 16, layer 1, row 2, column 3 is at 256 + 32 + 3 = 291.
                const int e = patch.numberOfObjects[l * size_t(S * S) + size_t(j * S + k)];
                if (e > 0)
                    sum += std::max(0, int(float(e) * density + (float(DitherThreshold(j, k)) - 0.5f) * 0.015625f));
            }
        // Earlier layers use the budget first. With 4 vertices per object the first layer can have
        // up to 12500 objects, and later layers get what is left. The division is valid because
        // HasMode has rejected empty geometry.
        const int cap = std::min(sum, (kMaxVertices - vertices) / n);
        vertices += cap * n;
        indices += cap * int(geometry.triangles.size());
    }
}

// Returns null when the patch is missing, its counts are incomplete, nothing is to be drawn in
// this mode or the object cannot be created. The database keeps no pointer to the new mesh, so the
// caller has to hold on to it.
Mesh* DetailDatabase::CreateDetailMesh(int x, int y, int mode, const Vector3f& terrainSize, float density)
{
    const DetailPatch* patch = GetPatch(x, y);
    // Counts are read layer by layer: a patch whose array does not hold them
    // all is not generated.
    if (patch == nullptr || m_PatchSamples <= 0 ||
        patch->numberOfObjects.size() < patch->layerIndices.size() * size_t(m_PatchSamples * m_PatchSamples))
        return nullptr;
    // Counting comes before creation, so a patch without objects in this mode does not leave an
    // unused mesh behind.
    int vertices = 0, indices = 0;
    ComputeVertexAndIndexCount(*patch, mode, density, vertices, indices);
    if (vertices == 0 || indices == 0)
        return nullptr;
    auto* mesh =
        static_cast<Mesh*>(Object::CreateObjectOfClass(ClassID(Mesh), 0, kMemBaseObject, kCreateObjectDefault));
    if (mesh == nullptr)
        return nullptr;
    mesh->Reset();
    mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    mesh->SetHideFlags(kHideAndDontSave);
    GenerateMesh(*mesh, *patch, x, y, mode, terrainSize, density, vertices, indices);
    return mesh;
}

// Places the objects in temporary arrays and copies them into the mesh at the end, since the final
// count can be below vertexCount. Mode 0 makes billboards whose vertices share one point; modes 1
// and 2 make rotated and scaled copies of the geometry. Prototypes must be up to date first,
// because their coordinates are used as atlas coordinates.
void DetailDatabase::GenerateMesh(Mesh& mesh, const DetailPatch& patch, int x, int y, int mode, const Vector3f& size,
                                  float density, int vertexCount, int indexCount)
{
    using namespace DetailDatabaseCpp;
    const Heightmap& heightmap = m_Owner->GetHeightmap();
    const int S = m_PatchSamples, P = m_PatchCount;
    std::vector<Vector3f> positions, normals;
    std::vector<Vector4f> tangents;
    std::vector<Vector2f> uv0, uv1;
    std::vector<ColorRGBA32> colors;
    std::vector<int32_t> triangles;
    positions.reserve(size_t(vertexCount));
    triangles.reserve(size_t(indexCount));
    float largestHalfWidth = 0, largestHeight = 0;
    for (size_t l = 0; l < patch.layerIndices.size(); ++l)
    {
        const size_t index = patch.layerIndices[l];
        // Has to stay the same test as in ComputeVertexAndIndexCount, or the sizes passed in would
        // describe a different set of layers.
        if (index >= m_DetailPrototypes.size() || index >= m_Geometry.size() ||
            !HasMode(m_Geometry[index], m_DetailPrototypes[index], mode))
            continue;
        const DetailPrototype& prototype = m_DetailPrototypes[index];
        const PrototypeGeometry& geometry = m_Geometry[index];
        const int n = int(geometry.vertices.size());
        for (int j = 0; j < S; ++j)
            for (int k = 0; k < S; ++k)
            {
                const int e = patch.numberOfObjects[l * size_t(S * S) + size_t(j * S + k)];
                if (e <= 0)
                    continue;
                // Depends only on patch, layer and sample, so a sample's objects do not shift when
                // another sample's count changes. With P = 4, S = 8, patch (1, 2), layer 1, row 0
                // and column 3 it is 6 * 1013 + 64 + 3 = 6145.
                const uint32_t seed = uint32_t(y + x * P) * 1013u + uint32_t(int(l) * S * S + j * S + k);
                XorShift128 random(seed);
                const int count =
                    ObjectCount(e, density, DitherThreshold(j, k), kMaxVertices - int(positions.size()), n);
                // Objects of a sample come from one random sequence, so a lower density drops the
                // last ones and leaves the others where they were.
                for (int o = 0; o < count; ++o)
                {
                    // The sizes were counted first; never past them.
                    if (int(positions.size()) + n > vertexCount ||
                        int(triangles.size() + geometry.triangles.size()) > indexCount)
                        break;
                    // A random point inside the sample's cell, as a fraction of the whole terrain.
                    // With x = 1, k = 4, S = 8, P = 4 and a draw of 0.5, u is (1 + 4.5 / 8) / 4 =
                    // 0.390625. The draw for u must stay ahead of the one for v to keep placements
                    // stable.
                    const float u = (float(x) + (float(k) + random.Unit()) / float(S)) / float(P);
                    const float v = (float(y) + (float(j) + random.Unit()) / float(S)) / float(P);
                    const Vector3f position(u * size.x, heightmap.GetInterpolatedHeight(u, v), v * size.z);
                    // Shifts and scales the noise to roughly 0 to 1: -0.69 gives 0 and 0.793 gives
                    // 1. It is taken from the terrain position, so neighbours get similar values.
                    // The same r drives colour and size: 1 means healthy and largest, 0 means dry
                    // and smallest.
                    const float r =
                        (PerlinNoise2D(prototype.noiseSpread * position.x, prototype.noiseSpread * position.z) +
                         0.69f) /
                        1.483f;
                    uint32_t tint[4];
                    for (int ch = 0; ch < 4; ++ch)
                        tint[ch] = ToByte(prototype.healthyColor[ch] * r + prototype.dryColor[ch] * (1 - r));
                    // Taken before this object's vertices are appended, as its triangle indices
                    // are offset by it further down.
                    const uint32_t base = uint32_t(positions.size());
                    Quaternionf rotation(0, 0, 0, 1);
                    Matrix4x4f trs;
                    float hw = 0, h = 0;
                    // These modes use a third random draw for a turn about the vertical axis; the
                    // quaternion is built from half the angle. Width scales both x and z, so the
                    // object keeps its proportions seen from above.
                    if (mode == 1 || mode == 2)
                    {
                        const float angle = random.Unit() * 6.283185f;
                        rotation = Quaternionf(0, std::sin(angle * 0.5f), 0, std::cos(angle * 0.5f));
                        const float w = prototype.minWidth * (1 - r) + prototype.maxWidth * r;
                        h = prototype.minHeight * (1 - r) + prototype.maxHeight * r;
                        trs.SetTRS(position, rotation, Vector3f(w, h, w));
                    }
                    else
                    {
                        // Half the blended width, because the corners extend to both sides of the
                        // centre. With widths 1 to 2 and r = 0.5 it is 0.75. The largest sizes are
                        // remembered for the bounds at the end.
                        hw = prototype.minWidth * 0.5f + (prototype.maxWidth - prototype.minWidth) * 0.5f * r;
                        h = prototype.minHeight + (prototype.maxHeight - prototype.minHeight) * r;
                        largestHalfWidth = std::max(largestHalfWidth, hw);
                        largestHeight = std::max(largestHeight, h);
                    }
                    const Vector3f groundNormal = heightmap.GetInterpolatedNormal(u, v);
                    for (int i = 0; i < n; ++i)
                    {
                        const ColorRGBA32 c = geometry.colors[size_t(i)];
                        // Multiplies two bytes without a division. Adding one to the tint makes
                        // 255 neutral: 256 * 200 >> 8 is 200. A tint of 0 gives 0 for any vertex
                        // colour.
                        colors.emplace_back(uint8_t(((tint[0] + 1) * c.r) >> 8), uint8_t(((tint[1] + 1) * c.g) >> 8),
                                            uint8_t(((tint[2] + 1) * c.b) >> 8), uint8_t(((tint[3] + 1) * c.a) >> 8));
                        uv0.push_back(geometry.uvs[size_t(i)]);
                        // All vertices of an object carry the same terrain coordinate, that of its
                        // base point, beside their own atlas coordinates.
                        uv1.emplace_back(u, v);
                        if (mode == 0)
                        {
                            // All billboard vertices sit on the ground point; the corner offsets
                            // travel separately in the tangents.
                            positions.push_back(position);
                            normals.push_back(groundNormal);
                        }
                        else
                        {
                            positions.push_back(trs.MultiplyPoint3(geometry.vertices[size_t(i)]));
                            // Mode 2 takes the terrain's normal for the whole object. Otherwise
                            // the prototype's normals turn with it, and a textured quad, which has
                            // none, falls back to straight up.
                            normals.push_back(mode == 2 ? groundNormal
                                              : i < int(geometry.normals.size())
                                                  ? RotateVectorByQuat(rotation, geometry.normals[size_t(i)])
                                                  : Vector3f(0, 1, 0));
                        }
                    }
                    if (mode == 0)
                    {
                        // The quad's corners, in its vertex order, around the shared position.
                        const Vector4f corners[4] = {Vector4f(-hw, 0, 0, 0), Vector4f(-hw, h, 0, 0),
                                                     Vector4f(hw, h, 0, 0), Vector4f(hw, 0, 0, 0)};
                        // The mask keeps the lookup within the four corners whatever the vertex
                        // count, and gives one tangent per vertex as the copy below expects.
                        for (int i = 0; i < n; ++i)
                            tangents.push_back(corners[i & 3]);
                    }
                    for (uint16_t t : geometry.triangles)
                        triangles.push_back(int32_t(base + t));
                }
            }
    }

    // Old contents are cleared before the new layout is set. The count is that of the vertices
    // really made, not the reserved number.
    mesh.Clear(false);
    uint32_t channels =
        kChannelMaskVertex | kChannelMaskNormal | kChannelMaskColor | kChannelMaskTexCoord0 | kChannelMaskTexCoord1;
    if (mode == 0)
        channels |= kChannelMaskTangent;
    const uint32_t count = uint32_t(positions.size());
    mesh.SetVertexCountAndChannels(count, channels);
    // The iterators have to be taken after the count and channels are set, since they step through
    // the vertex layout made there.
    VertexData& data = mesh.GetVertexData();
    const auto p = data.MakeStrideIterator<Vector3f>(kShaderChannelVertex);
    const auto nn = data.MakeStrideIterator<Vector3f>(kShaderChannelNormal);
    const auto c = data.MakeStrideIterator<ColorRGBA32>(kShaderChannelColor);
    const auto t0 = data.MakeStrideIterator<Vector2f>(kShaderChannelTexCoord0);
    const auto t1 = data.MakeStrideIterator<Vector2f>(kShaderChannelTexCoord1);
    for (uint32_t i = 0; i < count; ++i)
    {
        p[i] = positions[i];
        nn[i] = normals[i];
        c[i] = colors[i];
        t0[i] = uv0[i];
        t1[i] = uv1[i];
    }
    // The tangent channel and the tangents array are filled in mode 0 alone; reading either in
    // another mode would go past what exists.
    if (mode == 0)
    {
        const auto tan = data.MakeStrideIterator<Vector4f>(kShaderChannelTangent);
        for (uint32_t i = 0; i < count; ++i)
            tan[i] = tangents[i];
    }
    // The single submesh has to exist before its indices are assigned to slot 0.
    mesh.SetSubMeshCount(1, false);
    mesh.SetIndices(triangles.data(), uint32_t(triangles.size()), 0, kPrimitiveTriangles);
    mesh.SetChannelsDirty(channels, true);
    mesh.RecalculateBounds();
    if (mode == 0)
    {
        // Billboards grow from their shared position at draw time.
        AABB bounds = mesh.GetLocalAABB();
        // The computed bounds cover just the base points, so they are enlarged sideways by the
        // larger of half width and height. Raising both centre and extent by half the height moves
        // the top up and leaves the bottom in place: for height 2 each grows by 1, so the top
        // rises by 2.
        const float m = std::max(largestHalfWidth, largestHeight);
        bounds.m_Extent.x += m;
        bounds.m_Extent.z += m;
        bounds.m_Extent.y += largestHeight * 0.5f;
        bounds.m_Center.y += largestHeight * 0.5f;
        mesh.SetBounds(bounds);
    }
}
