#pragma once

// CanvasRenderer: where a script-side graphic hands its geometry to the
// canvas (a copy of its vertices, a colour, a material and texture, a mask
// flag). Setters only store and raise dirty flags; the canvas update applies
// them to the renderer's elements once per frame. A mask owns two material
// copies that write and clear the stencil.

#include <cstdint>
#include <vector>

#include "Runtime/Core/BaseClasses/Component.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/UI/CanvasBatchData.h"

class Transform;

namespace UI
{
class Canvas;

// What applying each flag does to the renderer's elements.
enum CanvasRendererDirty : uint16_t
{
    kDirtyRect = 0x1,
    kDirtyMatrix = 0x2,
    kDirtyBounds = 0x4,
    kDirtyMaterial = 0x8,
    kDirtyStencil = 0x10,
    kDirtyVertices = 0x20,
    kDirtyColor = 0x40,
    kDirtyGroupAlpha = 0x80,
    kDirtyOrder = 0x100,
    kDirtyEvenInactive = 0x200,
    kDirtyGeometry = 0x400,
};

// Choice of slot for AddElement.
enum CanvasElementSlotChoice
{
    kElementSlot = 0x1,
    kMaskEndSlot = 0x2,
};

class CanvasRenderer : public Orvex::Component
{
    REGISTER_DERIVED_CLASS(CanvasRenderer, Component)
    DECLARE_OBJECT_SERIALIZE()
public:
    CanvasRenderer(MemLabelId label, ObjectCreationMode mode);
    ~CanvasRenderer() override;

    // Registers the transform-change and group-change handlers.
    static void InitializeClass();

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

    void SetColor(const ColorRGBAf& color);
    ColorRGBAf GetColor() const { return m_Color; }
    void SetIsMask(bool isMask);
    bool GetIsMask() const { return m_IsMask != 0; }
    // Either may be null.
    void SetMaterial(Object* material, Object* texture);
    void SetVertices(const UIVertex* vertices, int count);
    void Clear();

    int GetMaterialID() const { return m_MaterialID; }
    int GetTextureID() const { return m_TextureID; }
    int GetMaskMaterialID() const { return m_MaskMaterialID; }
    int GetUnmaskMaterialID() const { return m_UnmaskMaterialID; }
    int GetVertexCount() const { return int(m_Vertices.size()); }
    const UIVertex* GetVertices() const { return m_Vertices.data(); }
    uint16_t GetDirtyFlags() const { return m_DirtyFlags; }
    // Null once the canvas is destroyed.
    Canvas* GetCanvas() const;
    // -1 without element.
    int GetAbsoluteDepth() const { return m_ElementSlot.HasElement() ? m_ElementSlot.absoluteDepth : -1; }
    const CanvasRendererSlot& GetElementSlot() const { return m_ElementSlot; }
    const CanvasRendererSlot& GetMaskEndSlot() const { return m_MaskEndSlot; }

    void SyncToElements();
    void OnTransformChanged(int mask);
    void OnCanvasGroupChanged();
    void SetCanvasMoved() { m_CanvasMoved = 1; }
    // The canvas is going away: drop every reference to it.
    void ForgetCanvas(Canvas* canvas);

    // Appends an element for this renderer to c's list when c is the
    // renderer's own canvas; returns the renderer's canvas.
    Canvas* AddElement(int slotChoice, Canvas& c);
    void RemoveElements();

private:
    void AddFlags(uint16_t flags);
    Canvas* FindCanvas() const;
    void SetCanvas(Canvas* canvas);
    void MarkCanvasesOrderDirty(Canvas* canvas);
    void CreateStencilMaterials();
    void DestroyStencilMaterials();
    void RemoveElement(CanvasRendererSlot& slot);

    ColorRGBAf m_Color;
    std::vector<UIVertex> m_Vertices;
    int32_t m_MaterialID;
    int32_t m_MaskMaterialID;
    int32_t m_UnmaskMaterialID;
    int32_t m_TextureID;
    uint16_t m_DirtyFlags;
    uint8_t m_IsMask;
    // By instance id: the canvas may be destroyed before the renderer.
    int32_t m_CanvasID;
    uint8_t m_CanvasMoved;
    CanvasRendererSlot m_ElementSlot;
    CanvasRendererSlot m_MaskEndSlot;
};

// Rebuilds c's element list from the renderers below it: hierarchy order,
// closing elements of masks, one placeholder per nested canvas.
void GatherCanvasRenderers(Canvas& c);
// Numbers the elements of the sorting tree c belongs to with depths that
// interleave nested canvases at their placeholders.
void AssignAbsoluteDepths(Canvas& c);
} // namespace UI
