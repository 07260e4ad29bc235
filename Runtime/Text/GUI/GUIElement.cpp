/*
 * Keeps the process-wide set of GUI element ids and lets a camera's layer draw those elements or
 * find the one under a point. Elements only queue their changes; a drawing pass applies the queue,
 * sorts by local z and draws, while a hit test reads the set as the last pass left it. Class
 * initialisation makes the set and installs the camera hook that starts a pass, and clean-up
 * undoes both.
 */
#include "Runtime/Text/GUI/GUIElement.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"

IMPLEMENT_ABSTRACT_CLASS(GUIElement)
IMPLEMENT_CLASS(GUILayer)
IMPLEMENT_OBJECT_SERIALIZE(GUILayer)

namespace
{
std::unique_ptr<GUIElementSet> gGUIElementSet;

float LocalDepth(GUIElement& element)
{
    Transform* transform = element.GetTransformPtr();
    return transform != nullptr ? transform->GetLocalPosition().z : 0.0f;
}

// Masking with 31 keeps the shift within 32 bits. Without a game object the bit is 0, which
// matches no mask, so such an element is neither drawn nor hit.
uint32_t LayerBit(GUIElement& element)
{
    GameObject* go = element.GetGameObjectPtr();
    return go != nullptr ? 1u << (go->GetLayer() & 31) : 0u;
}
// After a camera's scene: the enabled GUI layer of its game object.
void RenderCameraGUILayer(Camera& camera)
{
    GUILayer* layer = camera.GetGameObject().QueryComponent<GUILayer>();
    GUICameraView view;
    if (layer != nullptr && layer->GetEnabled() && layer->GetCameraView(view))
        layer->Render(view);
}
} // namespace

void CreateGUIElementSet()
{
    if (gGUIElementSet == nullptr)
        gGUIElementSet = std::make_unique<GUIElementSet>();
}

void DestroyGUIElementSet()
{
    gGUIElementSet.reset();
}

GUIElementSet& GetGUIElementSet()
{
    // Makes the set on first use, so a change queued before class initialisation is kept: a later
    // create call leaves an existing set alone.
    CreateGUIElementSet();
    return *gGUIElementSet;
}

void GUIElementSet::ApplyPendingChanges()
{
    // Applied in queue order, so the last change to an id wins. A repeated add, or the removal of
    // an absent id, has no effect.
    for (const Change& change : m_Pending)
    {
        if (change.add)
            m_Elements.insert(change.instanceID);
        else
            m_Elements.erase(change.instanceID);
    }
    m_Pending.clear();
}

void GUIElement::AddToUpdateManager()
{
    GetGUIElementSet().QueueChange(true, GetInstanceID());
}

void GUIElement::RemoveFromUpdateManager()
{
    GetGUIElementSet().QueueChange(false, GetInstanceID());
}

bool GUIElement::HitTest(const Vector2f& point, const Rectf& cameraRect)
{
    // Half-open on both axes: with x 10 and width 20, 10 is inside and 30 is not, so abutting
    // elements never share a point.
    const Rectf r = GetScreenRect(cameraRect);
    return r.x <= point.x && point.x < r.x + r.width && r.y <= point.y && point.y < r.y + r.height;
}

void GUILayer::InitializeClass()
{
    CreateGUIElementSet();
    SetCameraGUILayerRenderer(&RenderCameraGUILayer);
}

void GUILayer::CleanupClass()
{
    // The hook is cleared only while it is still this function, so a renderer installed since then
    // stays.
    if (GetCameraGUILayerRenderer() == &RenderCameraGUILayer)
        SetCameraGUILayerRenderer(nullptr);
    DestroyGUIElementSet();
}

bool GUILayer::GetCameraView(GUICameraView& out) const
{
    GameObject* go = GetGameObjectPtr();
    Camera* camera = go != nullptr ? static_cast<Camera*>(go->QueryComponentExactClass(ClassID(Camera))) : nullptr;
    if (camera == nullptr)
        return false;
    out.pixelRect = camera->GetScreenViewportRect(true);
    out.cullingMask = camera->GetCullingMask();
    return true;
}

void GUILayer::Render(const GUICameraView& camera)
{
    GUIElementSet& set = GetGUIElementSet();
    set.ApplyPendingChanges();
    if (set.GetElements().empty())
        return;
    std::vector<GUIElement*> elements;
    elements.reserve(set.GetElements().size());
    // An id whose lookup gives no GUI element is passed over here but remains in the set.
    for (int id : set.GetElements())
        if (GUIElement* element = dynamic_pptr_cast<GUIElement>(FindObjectByInstanceID(id)))
            elements.push_back(element);
    std::sort(elements.begin(), elements.end(),
              [](GUIElement* a, GUIElement* b) { return LocalDepth(*a) < LocalDepth(*b); });
    for (GUIElement* element : elements)
        if ((camera.cullingMask & LayerBit(*element)) != 0)
            element->Draw(camera.pixelRect);
}

GUIElement* GUILayer::HitTest(const GUICameraView& camera, const Vector2f& screenPoint)
{
    const Rectf& rect = camera.pixelRect;
    if (rect.width <= 0.0f || rect.height <= 0.0f)
        return nullptr;
    // With x 100 and width 200, a screen x of 150 gives vx 0.25, and so 50 in the rectangle's own
    // pixels.
    const float vx = (screenPoint.x - rect.x) / rect.width;
    const float vy = (screenPoint.y - rect.y) / rect.height;
    // Written as a negated range so that a NaN coordinate is refused too.
    if (!(vx >= 0.0f && vx < 1.0f && vy >= 0.0f && vy < 1.0f))
        return nullptr;
    // In the camera rectangle's own pixels, as the elements are drawn.
    const Vector2f point(vx * rect.width, vy * rect.height);
    const uint32_t mask = camera.cullingMask & ~(1u << 2);
    GUIElement* best = nullptr;
    float bestDepth = -std::numeric_limits<float>::infinity();
    for (int id : GetGUIElementSet().GetElements())
    {
        GUIElement* element = dynamic_pptr_cast<GUIElement>(FindObjectByInstanceID(id));
        if (element == nullptr || (mask & LayerBit(*element)) == 0)
            continue;
        if (!element->HitTest(point, rect))
            continue;
        const float depth = LocalDepth(*element);
        // Strictly greater, so among equal depths the lowest instance id wins, as the set is
        // walked in ascending order.
        if (best == nullptr || depth > bestDepth)
        {
            best = element;
            bestDepth = depth;
        }
    }
    return best;
}
