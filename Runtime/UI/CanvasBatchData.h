#pragma once

// The element list a canvas batches: one element per drawn canvas renderer,
// one per open mask's closing step and one placeholder per nested canvas.
// Renderers own their elements through slots; a slot knows its list and
// indices so that clearing the list can reset every slot pointing into it.

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <vector>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Shaders/ShaderPropertyBlock.h"
#include "Runtime/Text/UIVertex.h"

class Mesh;

static_assert(sizeof(UIVertex) == 60, "batched meshes store the vertex record unchanged");

namespace UI
{
class Canvas;
class CanvasRenderer;
struct CanvasBatchData;

enum CanvasStencilKind
{
    kStencilNone = 0,
    kStencilMask = 1,
    kStencilMaskEnd = 2,
};

struct CanvasBatchElement
{
    int32_t materialID = 0;
    int32_t textureID = 0;
    int32_t orderIndex = 0;
    Matrix4x4f matrix;
    Vector3f boundsMin{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                       std::numeric_limits<float>::infinity()};
    Vector3f boundsMax{-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                       -std::numeric_limits<float>::infinity()};
    float rectX = 0.0f, rectY = 0.0f, rectWidth = 0.0f, rectHeight = 0.0f;
    ColorRGBAf color{1.0f, 1.0f, 1.0f, 1.0f};
    float groupAlpha = 1.0f;
    const UIVertex* vertices = nullptr;
    int32_t vertexCount = 0;
    int32_t stencilKind = kStencilNone;
    uint8_t nestedCanvas = 0;
};

// What one batched mesh of a canvas draws: a material and an optional
// texture block per sub-mesh, and where a sub-mesh stands for a nested canvas.
struct CanvasMeshEntry
{
    std::vector<int32_t> materialIDs;
    // The sub-mesh's texture under "_MainTex", or null.
    std::vector<std::unique_ptr<ShaderPropertyBlock>> propertyBlocks;
    // Instance id of the texture of each block (0 without), so direct draws
    // can bind it through the material: the device takes no texture from a
    // block.
    std::vector<int32_t> textureIDs;
    // By instance id: whatever tears the scene down may destroy it first.
    int32_t meshID = 0;
    std::vector<uint8_t> nestedFlags;

    Mesh* GetMesh() const;
    // The sub-meshes that can be drawn: a mesh left without geometry has
    // none, whatever its material list says.
    int GetDrawableSubMeshCount() const;
};

// Mesh number to entry; entries are never erased.
using CanvasMeshMap = std::map<int32_t, CanvasMeshEntry>;

// A renderer's hold on one element of a list.
struct CanvasRendererSlot
{
    CanvasBatchData* list = nullptr;
    int32_t elementIndex = -1;
    int32_t ownerIndex = -1;
    int32_t absoluteDepth = -1;
    CanvasRenderer* renderer = nullptr;

    bool HasElement() const { return list != nullptr && elementIndex >= 0; }
    CanvasBatchElement* Element() const;
    void Reset()
    {
        list = nullptr;
        elementIndex = ownerIndex = absoluteDepth = -1;
    }
};

struct CanvasBatchData
{
    Matrix4x4f worldToLocal;
    // Indexed by the slots' owner index; null where a slot was removed.
    std::vector<CanvasRendererSlot*> owners;
    std::vector<CanvasBatchElement> elements;
    uint8_t geometryDirty = 1;
    uint8_t orderDirty = 1;
    Canvas* canvas = nullptr;
    CanvasMeshMap meshes;

    // Resets every slot that points into this list, then empties it.
    void Clear();
};

inline CanvasBatchElement* CanvasRendererSlot::Element() const
{
    return HasElement() && size_t(elementIndex) < list->elements.size() ? &list->elements[size_t(elementIndex)]
                                                                        : nullptr;
}

inline void CanvasBatchData::Clear()
{
    for (CanvasRendererSlot* slot : owners)
        if (slot != nullptr && slot->list == this)
            slot->Reset();
    owners.clear();
    elements.clear();
}
} // namespace UI
