#pragma once

// Turns a canvas's element list into as few draws as possible: each element
// gets a depth from the overlaps of earlier ones, elements are sorted by
// depth, material and texture, equal neighbours merge into batches, and the
// batches are packed into meshes of at most 65535 vertices, one sub-mesh per
// batch, with the vertices moved into canvas space and tinted.

#include <cstdint>
#include <vector>

#include "Runtime/UI/CanvasBatchData.h"

namespace UI
{
struct CanvasSortKey
{
    int32_t depth;
    int32_t elementIndex;
    int32_t orderIndex;
    int32_t materialID;
    int32_t textureID;
};

// Depth, material, texture, then order index; the element index settles the
// rest so equal keys come out the same on every run.
bool CanvasSortKeyLess(const CanvasSortKey& a, const CanvasSortKey& b);

struct CanvasBatch
{
    int32_t vertexCount = 0;
    const CanvasBatchElement* first = nullptr;
    int32_t elementCount = 0;
    // 1 for drawn elements, 0 for a nested-canvas placeholder.
    uint8_t geometry = 1;
};

namespace CanvasBatching
{
constexpr int kMaxMeshVertices = 65535;

// The whole rebuild of a canvas's meshes; count 0 empties them.
void BuildMeshes(const CanvasBatchElement* elements, int count, CanvasMeshMap& meshes, float canvasAlpha);

// One key per element in list order; skipped elements get depth -1.
void ComputeDepths(const CanvasBatchElement* elements, int count, std::vector<CanvasSortKey>& keys);
// The drawn elements in key order; returns their number.
int SortElements(const CanvasBatchElement* elements, int count, std::vector<CanvasBatchElement>& sorted);
void MakeBatches(const std::vector<CanvasBatchElement>& sorted, std::vector<CanvasBatch>& batches);
void FillMesh(const CanvasBatch* batches, int batchCount, CanvasMeshEntry& entry, float canvasAlpha);
// Destroys every entry's mesh and forgets its materials and blocks.
void ClearMeshes(CanvasMeshMap& meshes);
CanvasMeshEntry& GetMeshEntry(CanvasMeshMap& meshes, int number);
void EnsureMesh(CanvasMeshEntry& entry);

// The vertices an element contributes: whole quads only.
inline int32_t QuadVertexCount(const CanvasBatchElement& e)
{
    return e.vertices != nullptr && e.vertexCount > 0 ? e.vertexCount & ~3 : 0;
}
// Total sub-meshes over the entries.
int CountSubMeshes(const CanvasMeshMap& meshes);
} // namespace CanvasBatching
} // namespace UI
