/*
 * Turns a canvas's element list into meshes in which sorted neighbours with the same material and
 * texture share one sub-mesh. BuildMeshes drives the work: it drops the old meshes, gives each
 * drawn element a depth from the earlier elements it overlaps, sorts by that depth, cuts the
 * sorted list into runs and writes the runs out as vertices, opening a further numbered mesh when
 * the vertex limit would be passed. The work arrays live in one static scratch object, so two
 * threads must not build at once. Runs point into the sorted copy, which has to stay unchanged
 * until the last mesh is filled.
 */
#include "Runtime/UI/CanvasBatching.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Geometry/DynamicVBO.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Shaders/ColorSpaceConversion.h"

namespace UI
{
// Resolves the id on every call because the mesh may have been destroyed since it was stored, and
// checks the type before the downcast. Callers have to handle null.
Mesh* CanvasMeshEntry::GetMesh() const
{
    if (meshID == 0)
        return nullptr;
    Object* object = PPtr<Object>::FromInstanceID(meshID).Resolve();
    return object != nullptr && object->IsDerivedFrom(ClassID(Mesh)) ? static_cast<Mesh*>(object) : nullptr;
}

int CanvasMeshEntry::GetDrawableSubMeshCount() const
{
    const Mesh* mesh = GetMesh();
    if (mesh == nullptr)
        return 0;
    // The smaller count keeps an index valid in both the material list and the mesh: three
    // materials on a mesh with no sub-meshes give 0.
    return int(std::min<size_t>(materialIDs.size(), mesh->GetSubMeshCount()));
}

// Depth comes first because it alone keeps overlapping elements in drawing order. Material and
// texture then bring elements that can share a batch next to each other. The element index is
// unique within a list, so no two keys tie and the unstable std::sort gives the same order on each
// rebuild.
bool CanvasSortKeyLess(const CanvasSortKey& a, const CanvasSortKey& b)
{
    if (a.depth != b.depth)
        return a.depth < b.depth;
    if (a.materialID != b.materialID)
        return a.materialID < b.materialID;
    if (a.textureID != b.textureID)
        return a.textureID < b.textureID;
    if (a.orderIndex != b.orderIndex)
        return a.orderIndex < b.orderIndex;
    return a.elementIndex < b.elementIndex;
}

namespace CanvasBatching
{
namespace
{
struct BatchRect
{
    float x, y, right, top;
};

inline BatchRect RectOf(const CanvasBatchElement& e)
{
    return {e.rectX, e.rectY, e.rectX + e.rectWidth, e.rectY + e.rectHeight};
}

// Touching edges overlap.
inline bool Overlaps(const BatchRect& a, const BatchRect& b)
{
    return !(a.right < b.x || b.right < a.x || a.top < b.y || b.top < a.y);
}

// Decodes one sRGB channel: 0.5 becomes about 0.214. Values above 1 take the plain power, which
// meets the curve at 1, and negative ones stay in the linear piece, so pow is not given a negative
// base.
inline float SRGBToLinear(float c)
{
    if (c <= 0.04045f)
        return c / 12.92f;
    return std::pow(c < 1.0f ? (c + 0.055f) / 1.055f : c, 2.4f);
}

// Rounds to the nearest step after clamping, so 0.5 gives 128 and 1.2 gives 255.
inline uint8_t ToByte(float c)
{
    c = std::min(std::max(c, 0.0f), 1.0f);
    return uint8_t(std::floor(c * 255.0f + 0.5f));
}

// Scratch arrays kept between rebuilds so a busy canvas does not allocate.
struct BatchScratch
{
    std::vector<CanvasSortKey> keys;
    std::vector<BatchRect> rects;
    std::vector<BatchRect> buckets;
    std::vector<CanvasBatchElement> sorted;
    std::vector<CanvasBatch> batches;
    std::vector<uint16_t> indices;
};

// One instance shared by the functions below, each using different members: ComputeDepths takes
// rects and buckets, SortElements keys, BuildMeshes sorted and batches, FillMesh indices. A
// function that borrowed a caller's member would overwrite data still in use.
BatchScratch& Scratch()
{
    static BatchScratch scratch;
    return scratch;
}

// FillMesh writes vertices through a UIVertex pointer, which is only right if the mesh keeps every
// channel in stream 0 at the struct's own offsets. The table is in shader channel order and has to
// follow any change to that order.
bool HasBatchLayout(const VertexData& data)
{
    static const uint8_t kOffsets[kShaderChannelCount] = {
        uint8_t(offsetof(UIVertex, position)), uint8_t(offsetof(UIVertex, normal)),
        uint8_t(offsetof(UIVertex, color)),    uint8_t(offsetof(UIVertex, uv0)),
        uint8_t(offsetof(UIVertex, uv1)),      uint8_t(offsetof(UIVertex, tangent)),
    };
    if (data.GetStream(0).stride != sizeof(UIVertex))
        return false;
    for (int c = 0; c < kShaderChannelCount; ++c)
        if (data.GetChannel(c).stream != 0 || data.GetChannel(c).offset != kOffsets[c])
            return false;
    return true;
}

Texture* ResolveTexture(int id)
{
    if (id == 0)
        return nullptr;
    Object* object = PPtr<Object>::FromInstanceID(id).Resolve();
    return object != nullptr && object->IsDerivedFrom(ClassID(Texture)) ? static_cast<Texture*>(object) : nullptr;
}
} // namespace

// An element's depth is the highest demanded by the earlier drawn elements it overlaps: their own
// depth if material and texture match, one more if not. If A is at 0 and B, with another material,
// covers it, B gets 1. An element with A's material over both gets 2, but over A alone it stays at
// 0 and can batch with A.
void ComputeDepths(const CanvasBatchElement* elements, int count, std::vector<CanvasSortKey>& keys)
{
    BatchScratch& scratch = Scratch();
    std::vector<BatchRect>& rects = scratch.rects;
    std::vector<BatchRect>& buckets = scratch.buckets;
    keys.resize(size_t(std::max(count, 0)));
    rects.resize(keys.size());
    // Each bucket holds the box around up to 16 consecutive rects, so one failed test skips the
    // whole group. Rounded up: 17 elements need 2 buckets.
    buckets.resize((keys.size() + 15) / 16);
    for (int i = 0; i < count; ++i)
    {
        const CanvasBatchElement& e = elements[i];
        const BatchRect r = RectOf(e);
        rects[size_t(i)] = r;
        const int b = i / 16;
        BatchRect& bucket = buckets[size_t(b)];
        // The first element of a group replaces the box, which may still hold values from an
        // earlier rebuild.
        if (i % 16 == 0)
            bucket = r;
        else
            bucket = {std::min(bucket.x, r.x), std::min(bucket.y, r.y), std::max(bucket.right, r.right),
                      std::max(bucket.top, r.top)};
        CanvasSortKey& key = keys[size_t(i)];
        key = {-1, i, e.orderIndex, e.materialID, e.textureID};
        // Elements with nothing to draw keep depth -1, which SortElements filters out. A nested
        // canvas placeholder has to pass without vertices or material, because it marks where that
        // canvas draws.
        if ((e.vertexCount == 0 || e.materialID == 0) && e.nestedCanvas == 0)
            continue;
        int depth = 0;
        for (int j = 0; j <= b; ++j)
        {
            if (!Overlaps(buckets[size_t(j)], r))
                continue;
            // Only earlier elements count. For element 20, bucket 0 is searched from 0 to 15 and
            // bucket 1 from 16 to 19.
            const int end = std::min(i, 16 * j + 16);
            for (int k = 16 * j; k < end; ++k)
            {
                const CanvasSortKey& other = keys[size_t(k)];
                if (other.depth == -1 || !Overlaps(rects[size_t(k)], r))
                    continue;
                const bool same = other.materialID == key.materialID && other.textureID == key.textureID;
                depth = std::max(depth, same ? other.depth : other.depth + 1);
            }
        }
        key.depth = depth;
    }
}

// Copies the drawn elements in batch order, so the input must not be the same storage as the
// output. The copies still borrow their vertex arrays, which have to live until the meshes are
// filled.
int SortElements(const CanvasBatchElement* elements, int count, std::vector<CanvasBatchElement>& sorted)
{
    std::vector<CanvasSortKey>& keys = Scratch().keys;
    ComputeDepths(elements, count, keys);
    std::sort(keys.begin(), keys.end(), &CanvasSortKeyLess);
    sorted.clear();
    for (const CanvasSortKey& key : keys)
        if (key.depth != -1)
            sorted.push_back(elements[key.elementIndex]);
    return int(sorted.size());
}

void MakeBatches(const std::vector<CanvasBatchElement>& sorted, std::vector<CanvasBatch>& batches)
{
    batches.clear();
    const size_t n = sorted.size();
    // Depth is not compared here. With A at depth 0 and B's material at depths 0 and 1, the sorted
    // order A, B, B gives two batches, and drawing order still holds.
    for (size_t f = 0; f < n;)
    {
        CanvasBatch batch;
        batch.first = &sorted[f];
        const CanvasBatchElement& head = sorted[f];
        // A nested canvas gets a batch of its own even beside another one, and it ends the run
        // before it, so its place between the surrounding geometry is kept.
        if (head.nestedCanvas != 0)
        {
            batch.geometry = 0;
            batch.elementCount = 1;
            batches.push_back(batch);
            ++f;
            continue;
        }
        size_t end = f;
        while (end < n && sorted[end].nestedCanvas == 0 && sorted[end].materialID == head.materialID &&
               sorted[end].textureID == head.textureID)
        {
            batch.vertexCount += QuadVertexCount(sorted[end]);
            ++end;
        }
        batch.elementCount = int32_t(end - f);
        batches.push_back(batch);
        f = end;
    }
}

void FillMesh(const CanvasBatch* batches, int batchCount, CanvasMeshEntry& entry, float canvasAlpha)
{
    static const FastPropertyName kMainTex("_MainTex");
    Mesh* mesh = entry.GetMesh();
    // Summed in 64 bits so that the limit test cannot be defeated by overflow.
    int64_t total = 0;
    for (int i = 0; i < batchCount; ++i)
        total += batches[i].vertexCount;
    if (total > kMaxMeshVertices)
    {
        ErrorString("Canvas element contains more than 65535 vertices. This is not supported");
        // A fresh mesh starts with one empty sub-mesh; none must be left to draw.
        if (mesh != nullptr)
            mesh->SetSubMeshCount(0, false);
    }
    else if (mesh != nullptr)
    {
        mesh->ResizeVertices(uint32_t(total), kChannelMaskAll, kVertexStreamsLayoutSingle, GetVertexChannelFormats(0));
        mesh->SetSubMeshCount(uint32_t(batchCount), false);
        if (!HasBatchLayout(mesh->GetVertexData()))
            ErrorString("Batched canvas meshes need the interleaved UI vertex layout");
        else
        {
            // Quantised to what a byte holds; clamped, so an alpha a little
            // above 1 stays opaque instead of wrapping round to 0.
            const float steps = std::floor(canvasAlpha * 255.0f + 0.5f);
            // A canvas alpha of 0.5 becomes 128/255, about 0.502.
            const float qa = std::min(std::max(steps, 0.0f), 255.0f) / 255.0f;
            const bool linear = IsActiveColorSpaceLinear();
            auto* out = reinterpret_cast<UIVertex*>(mesh->GetVertexData().GetDataPtr());
            MinMaxBox meshBox = MinMaxBox::Empty();
            std::vector<uint16_t>& indices = Scratch().indices;
            uint32_t written = 0;
            for (int b = 0; b < batchCount; ++b)
            {
                const CanvasBatch& batch = batches[b];
                const uint32_t batchStart = written;
                for (int n = 0; batch.geometry != 0 && n < batch.elementCount; ++n)
                {
                    const CanvasBatchElement& e = batch.first[n];
                    // Has to be the same count that MakeBatches added up: the vertex buffer was
                    // sized from that sum and the writes below run straight through it.
                    const int32_t vertexCount = QuadVertexCount(e);
                    if (vertexCount == 0)
                        continue;
                    // The tint is converted here and the vertex colour per vertex, so the two
                    // multiply in linear space. Alpha is multiplied unconverted.
                    const float fr = linear ? SRGBToLinear(e.color.r) : e.color.r;
                    const float fg = linear ? SRGBToLinear(e.color.g) : e.color.g;
                    const float fb = linear ? SRGBToLinear(e.color.b) : e.color.b;
                    const float fa = e.color.a * qa * e.groupAlpha;
                    const Matrix4x4f& m = e.matrix;
                    // The upper 3x3 part, column by column, divided by the length of its first
                    // column. This takes a uniform scale out of normals and tangents; a collapsed
                    // first column is left alone to avoid dividing by almost zero.
                    float n3[9] = {m[0], m[1], m[2], m[4], m[5], m[6], m[8], m[9], m[10]};
                    const float firstColumn = std::sqrt(n3[0] * n3[0] + n3[1] * n3[1] + n3[2] * n3[2]);
                    if (firstColumn > 1e-6f)
                        for (float& v : n3)
                            v /= firstColumn;
                    auto rotate = [&n3](float x, float y, float z)
                    {
                        return Vector3f(n3[0] * x + n3[3] * y + n3[6] * z, n3[1] * x + n3[4] * y + n3[7] * z,
                                        n3[2] * x + n3[5] * y + n3[8] * z);
                    };
                    for (int32_t v = 0; v < vertexCount; ++v)
                    {
                        const UIVertex& in = e.vertices[v];
                        UIVertex& o = out[written++];
                        const Vector3f& p = in.position;
                        o.position = Vector3f(m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
                                              m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                                              m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]);
                        o.normal = rotate(in.normal.x, in.normal.y, in.normal.z);
                        const Vector3f t = rotate(in.tangent.x, in.tangent.y, in.tangent.z);
                        o.tangent = Vector4f(t.x, t.y, t.z, in.tangent.w);
                        o.uv0 = in.uv0;
                        o.uv1 = in.uv1;
                        float r = in.color.r / 255.0f, g = in.color.g / 255.0f, bl = in.color.b / 255.0f;
                        if (linear)
                        {
                            r = SRGBToLinear(r);
                            g = SRGBToLinear(g);
                            bl = SRGBToLinear(bl);
                        }
                        o.color = ColorRGBA32(ToByte(r * fr), ToByte(g * fg), ToByte(bl * fb),
                                              ToByte(in.color.a / 255.0f * fa));
                        // One infinite or NaN position would spoil the bounds of the whole mesh,
                        // so it is left out of the box although the vertex is still written.
                        if (std::isfinite(o.position.x) && std::isfinite(o.position.y) && std::isfinite(o.position.z))
                            meshBox.Encapsulate(o.position);
                    }
                }
                // Two triangles per quad; the sub-mesh's range and bounds
                // follow from its indices.
                indices.clear();
                // Indices count from the start of the mesh, not of the batch: a quad at vertices 4
                // to 7 gives 4, 5, 6, 6, 7, 4. The step relies on each element supplying whole
                // quads.
                for (uint32_t v = batchStart; v < written; v += 4)
                    indices.insert(indices.end(), {uint16_t(v), uint16_t(v + 1), uint16_t(v + 2), uint16_t(v + 2),
                                                   uint16_t(v + 3), uint16_t(v)});
                // A nested canvas adds no indices, but its sub-mesh number stays taken, so
                // sub-mesh b matches entry b in the lists filled below.
                if (!indices.empty())
                    mesh->SetSubMeshIndices(indices.data(), uint32_t(indices.size()), uint32_t(b), kPrimitiveTriangles,
                                            kSubMeshIndices16);
            }
            AABB bounds;
            if (!meshBox.IsEmpty())
                bounds.SetMinMax(meshBox.min, meshBox.max);
            mesh->SetBounds(bounds);
            mesh->SetChannelsDirty(kChannelMaskAll, true);
        }
    }

    // The lists are rebuilt even if the mesh was missing or too large; GetDrawableSubMeshCount
    // then reports 0 whatever they hold.
    entry.materialIDs.assign(size_t(std::max(batchCount, 0)), 0);
    entry.propertyBlocks.clear();
    entry.propertyBlocks.resize(size_t(std::max(batchCount, 0)));
    entry.nestedFlags.assign(size_t(std::max(batchCount, 0)), 0);
    entry.textureIDs.assign(size_t(std::max(batchCount, 0)), 0);
    for (int b = 0; b < batchCount; ++b)
    {
        const CanvasBatch& batch = batches[b];
        if (batch.geometry == 0)
        {
            entry.nestedFlags[size_t(b)] = 1;
            continue;
        }
        // The first element speaks for the batch, since a run shares one material and texture.
        entry.materialIDs[size_t(b)] = batch.first->materialID;
        if (Texture* texture = ResolveTexture(batch.first->textureID))
        {
            auto block = std::make_unique<ShaderPropertyBlock>();
            block->AddTexture(kMainTex.index, texture->GetDimension(), texture->GetTextureID());
            entry.propertyBlocks[size_t(b)] = std::move(block);
            entry.textureIDs[size_t(b)] = texture->GetInstanceID();
        }
    }
}

// Deletes the meshes but keeps the entries, so their numbers can be filled again. The id is zeroed
// along with the lists, and a mesh that is already gone is passed over.
void ClearMeshes(CanvasMeshMap& meshes)
{
    for (auto& [number, entry] : meshes)
    {
        if (Mesh* mesh = entry.GetMesh())
            DeleteObjectNow(mesh);
        entry.meshID = 0;
        std::vector<int32_t>().swap(entry.materialIDs);
        entry.propertyBlocks.clear();
        entry.textureIDs.clear();
    }
}

// Creates an empty entry for a new number. Map references stay valid when other entries are added.
CanvasMeshEntry& GetMeshEntry(CanvasMeshMap& meshes, int number)
{
    return meshes[number];
}

// Makes a mesh only if the entry has no living one. It is hidden and not saved because it is
// rebuilt from the elements, and the entry keeps just its id.
void EnsureMesh(CanvasMeshEntry& entry)
{
    if (entry.GetMesh() != nullptr)
        return;
    auto* mesh =
        static_cast<Mesh*>(Object::CreateObjectOfClass(ClassID(Mesh), 0, kMemBaseObject, kCreateObjectDefault));
    mesh->Reset();
    mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    mesh->SetHideFlags(kHideAndDontSave);
    mesh->SetName("BatchedMesh");
    entry.meshID = mesh->GetInstanceID();
}

// Sub-meshes standing for nested canvases are counted too.
int CountSubMeshes(const CanvasMeshMap& meshes)
{
    int total = 0;
    for (const auto& [number, entry] : meshes)
        total += entry.GetDrawableSubMeshCount();
    return total;
}

void BuildMeshes(const CanvasBatchElement* elements, int count, CanvasMeshMap& meshes, float canvasAlpha)
{
    ClearMeshes(meshes);
    BatchScratch& scratch = Scratch();
    SortElements(elements, count, scratch.sorted);
    MakeBatches(scratch.sorted, scratch.batches);
    const std::vector<CanvasBatch>& batches = scratch.batches;
    // Mesh 0 exists even for an empty canvas, with no sub-meshes to draw.
    EnsureMesh(GetMeshEntry(meshes, 0));
    int64_t running = 0;
    int number = 0;
    size_t first = 0;
    for (size_t i = 0; i < batches.size(); ++i)
    {
        running += batches[i].vertexCount;
        // Meshes are split between batches, never inside one. With a limit of 65535, batches of
        // 30000, 30000 and 10000 vertices put two in mesh 0 and the third in mesh 1. A batch over
        // the limit by itself ends up alone in its mesh, where FillMesh reports it and leaves
        // nothing to draw.
        if (running > kMaxMeshVertices)
        {
            FillMesh(batches.data() + first, int(i - first), GetMeshEntry(meshes, number), canvasAlpha);
            ++number;
            EnsureMesh(GetMeshEntry(meshes, number));
            running = batches[i].vertexCount;
            first = i;
        }
    }
    // The loop fills a mesh only when the next one opens, so the last group is still waiting here.
    if (!batches.empty())
        FillMesh(batches.data() + first, int(batches.size() - first), GetMeshEntry(meshes, number), canvasAlpha);
}
} // namespace CanvasBatching
} // namespace UI
