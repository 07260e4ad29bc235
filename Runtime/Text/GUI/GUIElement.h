#pragma once

// The legacy screen-space GUI: elements a camera draws over its picture after
// the scene, the process-wide set of enabled elements, and the camera-side
// layer that draws them in depth order and finds the element under a point.

#include <cstdint>
#include <set>
#include <vector>

#include "Runtime/Core/Behaviour/Behaviour.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"

class GUIElement : public Behaviour
{
    REGISTER_DERIVED_ABSTRACT_CLASS(GUIElement, Behaviour)
public:
    GUIElement(MemLabelId label, ObjectCreationMode mode)
        : Behaviour(label, mode)
    {
    }

    // Queued; the set changes at the next drawing pass.
    void AddToUpdateManager() override;
    void RemoveFromUpdateManager() override;

    // cameraRect: the camera's pixel rectangle within its target.
    virtual void Draw(const Rectf& cameraRect) = 0;
    // Where Draw puts the element, in pixels of the camera rectangle.
    virtual Rectf GetScreenRect(const Rectf& cameraRect) = 0;
    bool HitTest(const Vector2f& point, const Rectf& cameraRect);
};

// Instance ids of the enabled, active elements, changed only through the queue.
class GUIElementSet
{
public:
    void QueueChange(bool add, int instanceID) { m_Pending.push_back({add, instanceID}); }
    void ApplyPendingChanges();
    const std::set<int>& GetElements() const { return m_Elements; }

private:
    struct Change
    {
        bool add;
        int instanceID;
    };
    std::set<int> m_Elements;
    std::vector<Change> m_Pending;
};

// Made when the GUI layer class is initialised, destroyed at its clean-up.
GUIElementSet& GetGUIElementSet();
void CreateGUIElementSet();
void DestroyGUIElementSet();

// What the layer needs of its camera: the pixel rectangle within the target and the culling mask.
struct GUICameraView
{
    Rectf pixelRect;
    uint32_t cullingMask = 0xFFFFFFFFu;
};

class GUILayer : public Behaviour
{
    REGISTER_DERIVED_CLASS(GUILayer, Behaviour)
    DECLARE_OBJECT_SERIALIZE()
public:
    GUILayer(MemLabelId label, ObjectCreationMode mode)
        : Behaviour(label, mode)
    {
    }

    // Also makes cameras draw their layers after the scene, until clean-up.
    static void InitializeClass();
    static void CleanupClass();

    // A layer is in no update list.
    void AddToUpdateManager() override {}
    void RemoveFromUpdateManager() override {}

    // The pixel rectangle (within the target) and culling mask of the camera
    // on the layer's game object; false without one.
    bool GetCameraView(GUICameraView& out) const;
    // Draws the set's elements on the camera's layers, lowest local z first.
    void Render(const GUICameraView& camera);
    // The element under the screen point, or null; layer 2 is never hit.
    GUIElement* HitTest(const GUICameraView& camera, const Vector2f& screenPoint);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }
};
