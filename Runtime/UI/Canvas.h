#pragma once

// Canvas: the root of a UI hierarchy. It decides how its elements reach the
// screen (over everything, in front of a camera or in the world), sizes its
// rect transform to the screen or camera view, carries the settings the
// script-side UI reads, and links itself into a tree of canvases: a canvas
// below another one draws inside its parent's order unless it overrides
// sorting. Main thread only.

#include <cstdint>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Behaviour/Behaviour.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/UI/CanvasBatchData.h"
#include "Runtime/UI/RectTransformUtility.h"

namespace Orvex
{
class Material;
}

namespace UI
{
class RectTransform;

enum RenderMode
{
    kRenderModeScreenSpaceOverlay = 0,
    kRenderModeScreenSpaceCamera = 1,
    kRenderModeWorldSpace = 2,
};

class Canvas : public Behaviour
{
    REGISTER_DERIVED_CLASS(Canvas, Behaviour)
    DECLARE_OBJECT_SERIALIZE()
public:
    Canvas(MemLabelId label, ObjectCreationMode mode);
    ~Canvas() override;

    // Registers the transform-change and hierarchy-change handlers and
    // makes the canvas manager; clean-up drops it.
    static void InitializeClass();
    static void CleanupClass();

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void AddToUpdateManager() override;
    void RemoveFromUpdateManager() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // ---- Stored settings ------------------------------------------------
    int GetStoredRenderMode() const { return m_RenderMode; }
    void SetRenderMode(int mode) { m_RenderMode = mode; }
    Camera* GetCamera() const;
    void SetCamera(Camera* camera) { m_Camera = camera; }
    float GetPlaneDistance() const { return m_PlaneDistance; }
    void SetPlaneDistance(float distance) { m_PlaneDistance = distance; }
    bool GetOwnPixelPerfect() const { return m_PixelPerfect; }
    void SetPixelPerfect(bool value) { m_PixelPerfect = value; }
    bool GetOverridePixelPerfect() const { return m_OverridePixelPerfect; }
    void SetOverridePixelPerfect(bool value) { m_OverridePixelPerfect = value; }
    bool GetReceivesEvents() const { return m_ReceivesEvents; }
    void SetReceivesEvents(bool value) { m_ReceivesEvents = value; }
    uint32_t GetSortingLayerID() const { return m_SortingLayerID; }
    void SetSortingLayerID(uint32_t id) { m_SortingLayerID = id; }
    int GetSortingOrder() const { return m_SortingOrder; }
    void SetSortingOrder(int16_t order) { m_SortingOrder = order; }
    bool GetOverrideSorting() const { return m_OverrideSorting; }
    void SetOverrideSorting(bool value) { m_OverrideSorting = value; }
    int GetCachedSortingLayerValue() const { return m_CachedSortingLayerValue; }
    void RefreshCachedSortingLayerValue();

    // The own values; the root's count for the whole tree.
    float GetOwnScaleFactor() const { return m_ScaleFactor; }
    float GetOwnReferencePixelsPerUnit() const { return m_ReferencePixelsPerUnit; }

    // ---- Effective settings -------------------------------------------------
    // The root's mode; a camera canvas whose camera is gone draws as overlay.
    int GetRenderMode() const;
    // From this canvas up to the first that overrides or has no parent.
    bool GetPixelPerfect() const;
    Canvas* GetRootCanvas();
    // Up while the canvas has a parent and does not override sorting.
    Canvas* GetSortingCanvas();
    Canvas* GetParentCanvas() const { return m_ParentCanvas; }
    const std::vector<Canvas*>& GetChildCanvases() const { return m_ChildCanvases; }
    float GetScaleFactor() { return GetRootCanvas()->m_ScaleFactor; }
    float GetReferencePixelsPerUnit() { return GetRootCanvas()->m_ReferencePixelsPerUnit; }
    // Position among the canvases drawn on their own; their count when this
    // one sorts inside its parent.
    int GetRenderOrder() const;
    // What pixel snapping needs of this canvas.
    CanvasPixelGrid GetPixelGrid();

    // Both work on the root; values below 1e-4 are raised to it.
    void SetScaleFactor(float value);
    void SetReferencePixelsPerUnit(float value);

    // Sizes a root overlay or camera canvas to the screen or camera view,
    // then its child canvases.
    void UpdateCanvasRectTransform(bool placeCameraCanvas);
    // Adds the transform-change bits of the move to mask.
    void PlaceInFrontOfCamera(int& mask);
    void UpdateCameraCanvasPlacement();
    void UpdateParentCanvas();
    void UpdateWorldToLocalMatrix();
    const Matrix4x4f& GetWorldToLocalMatrix() const { return m_Batch.worldToLocal; }
    CanvasBatchData& GetBatchData() { return m_Batch; }
    float CalculateAlpha();
    void OnTransformChanged(int mask);

    // Child order: sorting layer (not for overlay), sorting order, then the
    // placeholder rank (-1 last).
    static bool ChildCanvasLess(const Canvas* a, const Canvas* b);
    void SortChildCanvases();

    float GetRenderOrderIndex() const { return m_RenderOrderIndex; }
    void SetRenderOrderIndex(float index) { m_RenderOrderIndex = index; }

    bool IsGeometryDirty() const { return m_Batch.geometryDirty != 0; }
    bool IsOrderDirty() const { return m_Batch.orderDirty != 0; }
    void SetGeometryDirty(bool dirty) { m_Batch.geometryDirty = dirty ? 1 : 0; }
    void SetOrderDirty(bool dirty) { m_Batch.orderDirty = dirty ? 1 : 0; }

    // Renderers whose flags the next update of this canvas applies, each once.
    // Kept by the canvas manager.
    void AddDirtyRenderer(CanvasRenderer* renderer);
    void RemoveDirtyRenderer(CanvasRenderer* renderer);
    std::vector<CanvasRenderer*> GetDirtyRenderers() const;
    // Applies and forgets the dirty renderers' flags.
    void SyncDirtyRenderers();
    bool IsBoundsDirty() const { return m_BoundsDirty != 0; }
    void SetBoundsDirty() { m_BoundsDirty = 1; }
    // The box of this canvas's meshes and, each in its own canvas space,
    // of its child canvases; recomputed when bounds-dirty.
    AABB GetBounds();
    const Matrix4x4f& GetOverlayMatrix() const { return m_OverlayMatrix; }
    void SetOverlayMatrix(const Matrix4x4f& matrix) { m_OverlayMatrix = matrix; }

private:
    RectTransform* GetRectTransform() const;
    void BroadcastToHierarchy(const EngineMessage& message);
    void LeaveSortingPlace();
    void MarkRenderersCanvasMoved(Transform& t, bool own);
    void TakeSortingPlace();

    int32_t m_RenderMode;
    PPtr<Camera> m_Camera;
    Matrix4x4f m_OverlayMatrix;
    CanvasBatchData m_Batch;
    Canvas* m_ParentCanvas;
    float m_RenderOrderIndex;
    float m_ScaleFactor;
    float m_ReferencePixelsPerUnit;
    bool m_PixelPerfect;
    bool m_OverridePixelPerfect;
    bool m_ReceivesEvents;
    float m_PlaneDistance;
    uint32_t m_SortingLayerID;
    int16_t m_SortingOrder;
    bool m_OverrideSorting;
    Vector3f m_BoundsMin;
    Vector3f m_BoundsMax;
    uint8_t m_BoundsDirty;
    int16_t m_CachedSortingLayerValue;
    std::vector<Canvas*> m_ChildCanvases;
};

// The materials elements without their own draw with: "UI/Default" and
// "UI/Default Font" under "Default UI Material" and "Default Text Material".
// Made on first use and kept; made again only if something destroyed them.
Orvex::Material* GetDefaultUIMaterial();
Orvex::Material* GetDefaultUITextMaterial();

// The canvases that draw on their own (roots and those overriding sorting),
// in the order they joined. The canvas manager draws from it.
std::vector<Canvas*>& GetIndependentCanvases();

template <class TransferFunction>
void Canvas::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_RenderMode, "m_RenderMode");
    transfer.Transfer(m_Camera, "m_Camera", 0x800);
    transfer.Transfer(m_PlaneDistance, "m_PlaneDistance");
    transfer.Transfer(m_PixelPerfect, "m_PixelPerfect");
    transfer.Transfer(m_ReceivesEvents, "m_ReceivesEvents");
    transfer.Transfer(m_OverrideSorting, "m_OverrideSorting");
    transfer.Transfer(m_OverridePixelPerfect, "m_OverridePixelPerfect");
    transfer.Align();
    transfer.Transfer(m_SortingLayerID, "m_SortingLayerID", 1);
    transfer.Transfer(m_SortingOrder, "m_SortingOrder", 1);
}
} // namespace UI
