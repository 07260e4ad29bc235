/*
 * Keeps each canvas in its place in the canvas tree, and sizes, positions and sorts it. An added
 * canvas belongs either in the manager's list, as a root or one that overrides sorting, or in its
 * parent's m_ChildCanvases; LeaveSortingPlace and TakeSortingPlace move it around a change of
 * parent. Transform and hierarchy messages lead to UpdateParentCanvas, while render mode and scale
 * factor are taken from the root. Changes set geometryDirty, orderDirty or m_BoundsDirty, and the
 * bounds are worked out again on the next GetBounds.
 */
#include "Runtime/UI/Canvas.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/BaseClasses/TagManager.h"
#include "Runtime/Core/Messages/EngineMessage.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/RenderTargetEnvironment.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/UI/CanvasBatching.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/RectTransform.h"

IMPLEMENT_CLASS(UI::Canvas)
IMPLEMENT_OBJECT_SERIALIZE(UI::Canvas)

namespace UI
{
namespace CanvasCpp
{
void OnTransformChangedHandler(Object* receiver, int, MessageArgument& argument)
{
    static_cast<Canvas*>(receiver)->OnTransformChanged(argument.GetInt());
}

// A canvas that is not added has no parent link to maintain. AddToUpdateManager broadcasts this
// message once the canvas is listed, and the link is made then.
void OnCanvasHierarchyChangedHandler(Object* receiver, int, MessageArgument&)
{
    auto* canvas = static_cast<Canvas*>(receiver);
    if (canvas->IsAddedToManager())
        canvas->UpdateParentCanvas();
}

void AddToManager(Canvas* canvas)
{
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->AddCanvas(canvas);
}

void RemoveFromManagerList(Canvas* canvas)
{
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->RemoveFromList(canvas);
}

void RemoveFrom(std::vector<Canvas*>& list, Canvas* canvas)
{
    list.erase(std::remove(list.begin(), list.end(), canvas), list.end());
}

void AddOnce(std::vector<Canvas*>& list, Canvas* canvas)
{
    if (std::find(list.begin(), list.end(), canvas) == list.end())
        list.push_back(canvas);
}

// A parent's bounds include those of its children, so a change has to reach the cached box of each
// ancestor.
void MarkBoundsDirtyUp(Canvas* canvas)
{
    for (; canvas != nullptr; canvas = canvas->GetParentCanvas())
        canvas->SetBoundsDirty();
}

bool IsAncestorOrSelf(const Transform& ancestor, const Transform* t)
{
    for (; t != nullptr; t = t->GetParent())
        if (t == &ancestor)
            return true;
    return false;
}
// Finds the material again through its instance id instead of keeping a pointer, so one that has
// been destroyed is made anew. An id of 0 means none was made yet, and the class check covers an
// id that resolves to another kind of object. The new id goes back into the caller's static
// variable.
Orvex::Material* DefaultMaterial(int& instanceID, const char* shaderName, const char* materialName)
{
    if (instanceID != 0)
    {
        Object* kept = PPtr<Object>::FromInstanceID(instanceID).Resolve();
        if (kept != nullptr && kept->IsDerivedFrom(ClassID(Material)))
            return static_cast<Orvex::Material*>(kept);
    }
    ScriptMapper* mapper = GetScriptMapperPtr();
    Shader* shader = mapper != nullptr ? mapper->FindShader(shaderName) : nullptr;
    constexpr int kCreatedFromCodeHideFlags = 13;
    Orvex::Material* material = Orvex::Material::CreateMaterial(shader, kCreatedFromCodeHideFlags);
    material->SetName(materialName);
    instanceID = material->GetInstanceID();
    return material;
}
} // namespace CanvasCpp

Orvex::Material* GetDefaultUIMaterial()
{
    static int instanceID = 0;
    return CanvasCpp::DefaultMaterial(instanceID, "UI/Default", "Default UI Material");
}

Orvex::Material* GetDefaultUITextMaterial()
{
    static int instanceID = 0;
    return CanvasCpp::DefaultMaterial(instanceID, "UI/Default Font", "Default Text Material");
}

std::vector<Canvas*>& GetIndependentCanvases()
{
    if (CanvasManager* manager = GetCanvasManagerPtr())
        return manager->GetCanvases();
    // Callers get a list they can modify, so whatever was added to it without a manager is cleared
    // before the next use.
    static std::vector<Canvas*> none;
    none.clear();
    return none;
}

// The bounds start inverted with m_BoundsDirty set, so the first GetBounds replaces them before
// returning.
Canvas::Canvas(MemLabelId label, ObjectCreationMode mode)
    : Super(label, mode),
      m_RenderMode(kRenderModeWorldSpace),
      m_ParentCanvas(nullptr),
      m_RenderOrderIndex(0.0f),
      m_ScaleFactor(1.0f),
      m_ReferencePixelsPerUnit(100.0f),
      m_PixelPerfect(false),
      m_OverridePixelPerfect(false),
      m_ReceivesEvents(true),
      m_PlaneDistance(100.0f),
      m_SortingLayerID(0),
      m_SortingOrder(0),
      m_OverrideSorting(false),
      m_BoundsMin(Vector3f(std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::infinity())),
      m_BoundsMax(Vector3f(-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity())),
      m_BoundsDirty(1),
      m_CachedSortingLayerValue(0)
{
    m_Batch.canvas = this;
}

// Cuts the links that lead here: the manager's list, the parent's child list, the children's
// parent pointers, and the renderers known through the batch or the dirty set. That set lives in
// the manager, so it is copied before RemoveCanvas.
Canvas::~Canvas()
{
    // A canvas destroyed while listed must not stay reachable.
    const std::vector<CanvasRenderer*> dirty = GetDirtyRenderers();
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->RemoveCanvas(this);
    if (m_ParentCanvas != nullptr)
        CanvasCpp::RemoveFrom(m_ParentCanvas->m_ChildCanvases, this);
    for (Canvas* child : m_ChildCanvases)
        child->m_ParentCanvas = nullptr;
    for (CanvasRendererSlot* slot : m_Batch.owners)
        if (slot != nullptr && slot->renderer != nullptr)
            slot->renderer->ForgetCanvas(this);
    for (CanvasRenderer* renderer : dirty)
        renderer->ForgetCanvas(this);
    m_Batch.Clear();
    CanvasBatching::ClearMeshes(m_Batch.meshes);
}

void Canvas::InitializeClass()
{
    RegisterMessageHandler(ClassID(Canvas), kOnTransformChanged, CanvasCpp::OnTransformChangedHandler, ParamInt);
    RegisterMessageHandler(ClassID(Canvas), kOnCanvasHierarchyChanged, CanvasCpp::OnCanvasHierarchyChangedHandler, 0);
    CreateCanvasManager();
}

void Canvas::CleanupClass()
{
    DestroyCanvasManager();
}

Camera* Canvas::GetCamera() const
{
    Object* object = m_Camera.Resolve();
    return object != nullptr && object->IsDerivedFrom(ClassID(Camera)) ? static_cast<Camera*>(object) : nullptr;
}

RectTransform* Canvas::GetRectTransform() const
{
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr)
        return nullptr;
    Transform* t = go->GetTransformPtr();
    return t != nullptr && t->IsDerivedFrom(ClassID(RectTransform)) ? static_cast<RectTransform*>(t) : nullptr;
}

void Canvas::BroadcastToHierarchy(const EngineMessage& message)
{
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr || go->GetTransformPtr() == nullptr)
        return;
    MessageArgument none;
    go->GetTransform().BroadcastMessageToHierarchy(message, none);
}

// ChildCanvasLess compares this cached value and not the layer id, so a changed id has no effect
// on sorting until this runs. The value is narrowed to 16 bits, and is 0 without a TagManager.
void Canvas::RefreshCachedSortingLayerValue()
{
    const TagManager* tags = GetTagManagerPtr();
    m_CachedSortingLayerValue = int16_t(tags != nullptr ? tags->SortingLayerValueFromUniqueID(m_SortingLayerID) : 0);
}

// The root's mode counts for the whole tree. Camera mode without a camera reports overlay, so on a
// root a result of camera mode also means that GetCamera is not null; UpdateCanvasRectTransform
// and PlaceInFrontOfCamera rely on this.
int Canvas::GetRenderMode() const
{
    const Canvas* root = this;
    while (root->m_ParentCanvas != nullptr)
        root = root->m_ParentCanvas;
    if (root->m_RenderMode == kRenderModeScreenSpaceCamera && root->GetCamera() == nullptr)
        return kRenderModeScreenSpaceOverlay;
    return root->m_RenderMode;
}

// Climbs to the nearest canvas that overrides the setting, or to the root, whose value counts even
// without the override flag.
bool Canvas::GetPixelPerfect() const
{
    const Canvas* c = this;
    while (c->m_ParentCanvas != nullptr && !c->m_OverridePixelPerfect)
        c = c->m_ParentCanvas;
    return c->m_PixelPerfect;
}

Canvas* Canvas::GetRootCanvas()
{
    Canvas* c = this;
    while (c->m_ParentCanvas != nullptr)
        c = c->m_ParentCanvas;
    return c;
}

// Stops at the nearest canvas that overrides sorting, this one included, or else at the root.
Canvas* Canvas::GetSortingCanvas()
{
    Canvas* c = this;
    while (c->m_ParentCanvas != nullptr && !c->m_OverrideSorting)
        c = c->m_ParentCanvas;
    return c;
}

int Canvas::GetRenderOrder() const
{
    const CanvasManager* manager = GetCanvasManagerPtr();
    return manager != nullptr ? manager->GetCanvasIndex(this) : 0;
}

CanvasPixelGrid Canvas::GetPixelGrid()
{
    CanvasPixelGrid grid;
    grid.canvasTransform = GetRectTransform();
    grid.renderMode = GetRenderMode();
    grid.scaleFactor = GetScaleFactor();
    return grid;
}

void Canvas::SetScaleFactor(float value)
{
    Canvas* root = GetRootCanvas();
    // std::max returns a NaN first argument unchanged, so the test below still sees it. The floor
    // keeps UpdateCanvasRectTransform from dividing by zero.
    value = std::max(value, 1e-4f);
    if (std::isnan(value) || value == root->m_ScaleFactor)
        return;
    root->m_ScaleFactor = value;
    root->UpdateCanvasRectTransform(true);
    root->BroadcastToHierarchy(kOnRectTransformDimensionsChange);
}

void Canvas::SetReferencePixelsPerUnit(float value)
{
    Canvas* root = GetRootCanvas();
    value = std::max(value, 1e-4f);
    // A non-number would otherwise be stored on every call.
    if (std::isnan(value) || value == root->m_ReferencePixelsPerUnit)
        return;
    root->m_ReferencePixelsPerUnit = value;
    root->BroadcastToHierarchy(kOnRectTransformDimensionsChange);
}

// Fits a screen-space root to the window or the camera's viewport. The size is divided by the
// scale factor and the local scale multiplied by it, so the covered area stays the same: a 1920 by
// 1080 window at factor 2 gives a 960 by 540 rectangle scaled by 2. Nested and world-space
// canvases keep their own rectangle. Changes of scale, rotation and camera placement collect in
// one mask, sent once at the end.
void Canvas::UpdateCanvasRectTransform(bool placeCameraCanvas)
{
    RectTransform* rt = GetRectTransform();
    if (m_ParentCanvas == nullptr && rt != nullptr &&
        (m_RenderMode == kRenderModeScreenSpaceOverlay || m_RenderMode == kRenderModeScreenSpaceCamera))
    {
        const float s = m_ScaleFactor;
        rt->SetAnchorMin(Vector2f(0.0f, 0.0f));
        rt->SetAnchorMax(Vector2f(0.0f, 0.0f));
        rt->SetPivot(Vector2f(0.5f, 0.5f));
        const int mode = GetRenderMode();
        float w, h, scale;
        if (mode == kRenderModeScreenSpaceCamera)
        {
            const Camera& camera = *GetCamera();
            const Rectf viewport = camera.GetScreenViewportRect();
            w = viewport.width;
            h = viewport.height;
            float unit = 1.0f;
            // A viewport without height keeps a unit of 1 instead of dividing by zero.
            if (h != 0.0f && !std::isnan(h))
            {
                // The height of the view at the canvas plane. An orthographic size of 5 and a
                // viewport 1000 pixels high give 10 / 1000 = 0.01 units per pixel. For
                // perspective, the argument of tan is half the field of view in radians.
                const float extent =
                    camera.GetOrthographic()
                        ? camera.GetOrthographicSize() * 2.0f
                        : m_PlaneDistance * 2.0f * std::tan(camera.GetFov() * 0.5f / 360.0f * 2.0f * 3.14159265f);
                unit = extent / h;
            }
            scale = unit * s;
        }
        else
        {
            const Rectf window = GetRenderTargetEnvironment().GetWindowRect();
            w = window.width;
            h = window.height;
            scale = s;
        }
        const Vector2f size(w / s, h / s);
        const Vector2f current = rt->GetSizeDelta();
        if (size.x != current.x || size.y != current.y)
            rt->SetSizeDelta(size);
        int mask = 0;
        const Vector3f localScale = rt->GetLocalScale();
        if (localScale.x != scale || localScale.y != scale || localScale.z != scale)
        {
            rt->SetLocalScaleDeferred(Vector3f(scale, scale, scale));
            rt->UpdateScaleKind();
            mask |= kScaleChanged;
        }
        if (mode == kRenderModeScreenSpaceOverlay)
        {
            // With both anchors at the origin and the pivot in the middle, half the size puts the
            // lower left corner at 0, 0.
            rt->SetAnchoredPosition(Vector2f(w * 0.5f, h * 0.5f));
            if (rt->GetRotation() != Quaternionf::identity())
                rt->SetRotationWithoutNotification(Quaternionf::identity());
            // Set even if the rotation already was identity, so an overlay canvas sends its
            // transform message on each pass.
            mask |= kRotationChanged;
        }
        else if (placeCameraCanvas)
            PlaceInFrontOfCamera(mask);
        if (mask != 0)
            rt->SendTransformChanged(mask);
    }
    for (Canvas* child : m_ChildCanvases)
        child->UpdateCanvasRectTransform(true);
}

// Puts the canvas m_PlaneDistance along the camera's z axis and gives it the camera's rotation.
// Position and rotation are written only if they differ, and without notification, so the caller
// must send the bits added to mask.
void Canvas::PlaceInFrontOfCamera(int& mask)
{
    if (m_ParentCanvas != nullptr || GetRenderMode() != kRenderModeScreenSpaceCamera)
        return;
    RectTransform* rt = GetRectTransform();
    Camera* camera = GetCamera();
    if (rt == nullptr || camera->GetGameObjectPtr() == nullptr)
        return;
    Transform& cameraTransform = camera->GetTransform();
    // The camera would move with the canvas.
    if (CanvasCpp::IsAncestorOrSelf(*rt, &cameraTransform))
        return;
    const Quaternionf rotation = cameraTransform.GetRotation();
    const Vector3f position =
        cameraTransform.GetPosition() + RotateVectorByQuat(rotation, Vector3f(0.0f, 0.0f, m_PlaneDistance));
    if (rt->GetPosition() != position)
    {
        rt->SetPositionWithoutNotification(position);
        mask |= kPositionChanged;
    }
    if (rt->GetRotation() != rotation)
    {
        rt->SetRotationWithoutNotification(rotation);
        mask |= kRotationChanged;
    }
}

void Canvas::UpdateCameraCanvasPlacement()
{
    int mask = 0;
    PlaceInFrontOfCamera(mask);
    if (mask != 0)
        if (RectTransform* rt = GetRectTransform())
            rt->SendTransformChanged(mask);
}

// Reads m_ParentCanvas and m_OverrideSorting to find the list that holds the canvas, so it has to
// run before either changes, and TakeSortingPlace after.
void Canvas::LeaveSortingPlace()
{
    if (m_ParentCanvas == nullptr || m_OverrideSorting)
        CanvasCpp::RemoveFromManagerList(this);
    else
    {
        CanvasCpp::RemoveFrom(m_ParentCanvas->m_ChildCanvases, this);
        m_ParentCanvas->m_Batch.orderDirty = 1;
    }
}

void Canvas::TakeSortingPlace()
{
    if (m_ParentCanvas == nullptr || m_OverrideSorting)
        CanvasCpp::AddToManager(this);
    else
    {
        CanvasCpp::AddOnce(m_ParentCanvas->m_ChildCanvases, this);
        m_ParentCanvas->m_Batch.orderDirty = 1;
    }
}

// Searches upwards from the transform's parent, so the canvas does not find itself, and passes
// over canvases that are not added. If the nearest canvas above is not added, the search resumes
// at that canvas's transform parent and can still find one higher up; with none left, this canvas
// becomes a root.
void Canvas::UpdateParentCanvas()
{
    Canvas* found = nullptr;
    Transform* from = GetGameObjectPtr() != nullptr ? GetTransform().GetParent() : nullptr;
    while (from != nullptr && from->GetGameObjectPtr() != nullptr)
    {
        auto* candidate = static_cast<Canvas*>(FindComponentInParents(*from->GetGameObjectPtr(), ClassID(Canvas)));
        if (candidate == nullptr || candidate->IsAddedToManager())
        {
            found = candidate;
            break;
        }
        from = candidate->GetTransform().GetParent();
    }
    if (found == m_ParentCanvas)
        return;
    // Both chains are marked before the link changes: the first call climbs through the old
    // parent, the second through the new one.
    CanvasCpp::MarkBoundsDirtyUp(this);
    CanvasCpp::MarkBoundsDirtyUp(found);
    LeaveSortingPlace();
    m_ParentCanvas = found;
    TakeSortingPlace();
}

void Canvas::AddToUpdateManager()
{
    // Listed as a root first, while m_ParentCanvas is still null. If the broadcast then leads to a
    // parent, UpdateParentCanvas takes the canvas out of this list, unless it overrides sorting.
    CanvasCpp::AddToManager(this);
    BroadcastToHierarchy(kOnCanvasHierarchyChanged);
    UpdateWorldToLocalMatrix();
    m_Batch.geometryDirty = m_Batch.orderDirty = 1;
    if (m_ParentCanvas != nullptr)
        m_ParentCanvas->m_Batch.geometryDirty = m_ParentCanvas->m_Batch.orderDirty = 1;
}

void Canvas::RemoveFromUpdateManager()
{
    // Needs m_ParentCanvas to choose the list, so the pointer is cleared only afterwards. The
    // broadcast makes added canvases further down search for their parent again.
    LeaveSortingPlace();
    BroadcastToHierarchy(kOnCanvasHierarchyChanged);
    m_ParentCanvas = nullptr;
    // Re-enabling gathers and batches again.
    m_Batch.Clear();
    m_Batch.geometryDirty = m_Batch.orderDirty = 1;
}

void Canvas::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    m_Batch.geometryDirty = m_Batch.orderDirty = 1;
    if (IsAddedToManager() && mode == 0)
    {
        UpdateCanvasRectTransform(true);
        BroadcastToHierarchy(kOnRectTransformDimensionsChange);
    }
    if ((mode & (0x1 | 0x4 | 0x8)) != 0)
        RefreshCachedSortingLayerValue();
}

// Moves a nested canvas to the list that matches m_OverrideSorting when the field was changed
// without a move: into the parent's list if it does not override sorting, into the manager's if it
// does. The manager's list is sorted in either case, as fields that decide the order may have
// changed too.
void Canvas::CheckConsistency()
{
    Super::CheckConsistency();
    // Keeps a factor of 0 from reaching the divisions in UpdateCanvasRectTransform; it becomes
    // 0.001.
    m_ScaleFactor = std::max(m_ScaleFactor, 0.001f);
    if (m_ParentCanvas != nullptr)
    {
        std::vector<Canvas*>& siblings = m_ParentCanvas->m_ChildCanvases;
        const bool present = std::find(siblings.begin(), siblings.end(), this) != siblings.end();
        if (!present && !m_OverrideSorting)
        {
            siblings.push_back(this);
            m_ParentCanvas->m_Batch.orderDirty = 1;
            CanvasCpp::RemoveFromManagerList(this);
        }
        else if (present && m_OverrideSorting)
        {
            CanvasCpp::RemoveFrom(siblings, this);
            m_ParentCanvas->m_Batch.orderDirty = 1;
            CanvasCpp::AddToManager(this);
        }
    }
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->SortCanvases();
}

void Canvas::UpdateWorldToLocalMatrix()
{
    if (GetGameObjectPtr() != nullptr && GetGameObjectPtr()->GetTransformPtr() != nullptr)
        m_Batch.worldToLocal = GetTransform().GetWorldToLocalMatrix();
}

// Recurses up to the root: each canvas passes on its parent canvas's transform and alpha, and the
// root passes null and 1.
float Canvas::CalculateAlpha()
{
    Transform* parentTransform = m_ParentCanvas != nullptr ? &m_ParentCanvas->GetTransform() : nullptr;
    const float inherited = m_ParentCanvas != nullptr ? m_ParentCanvas->CalculateAlpha() : 1.0f;
    return CalculateGroupAlpha(&GetTransform(), parentTransform, inherited);
}

// own is true only for the canvas where the walk starts. Further down, an object with a Canvas of
// its own ends the walk for its whole subtree.
void Canvas::MarkRenderersCanvasMoved(Transform& t, bool own)
{
    GameObject* go = t.GetGameObjectPtr();
    if (go == nullptr)
        return;
    if (!own && go->QueryComponentExactClass(ClassID(Canvas)) != nullptr)
        return;
    if (auto* renderer = static_cast<CanvasRenderer*>(go->QueryComponentExactClass(ClassID(CanvasRenderer))))
        renderer->SetCanvasMoved();
    for (int i = 0; i < t.GetChildrenCount(); ++i)
        if (Transform* child = t.GetChild(i))
            MarkRenderersCanvasMoved(*child, false);
}

void Canvas::AddDirtyRenderer(CanvasRenderer* renderer)
{
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->AddDirtyRenderer(this, renderer);
}

void Canvas::RemoveDirtyRenderer(CanvasRenderer* renderer)
{
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->RemoveDirtyRenderer(this, renderer);
}

// Returns a copy, so a caller can go through it while the manager's set changes, as the destructor
// does.
std::vector<CanvasRenderer*> Canvas::GetDirtyRenderers() const
{
    const CanvasManager* manager = GetCanvasManagerPtr();
    const std::set<CanvasRenderer*>* set = manager != nullptr ? manager->GetDirtyRenderers(this) : nullptr;
    return set != nullptr ? std::vector<CanvasRenderer*>(set->begin(), set->end()) : std::vector<CanvasRenderer*>();
}

void Canvas::SyncDirtyRenderers()
{
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->SyncDirtyRenderers(this);
}

// Joins the boxes of the batch's meshes and of the child canvases, and keeps the result until
// m_BoundsDirty is set again. With nothing to join, the box is zero and not the constructor's
// infinities.
AABB Canvas::GetBounds()
{
    if (m_BoundsDirty)
    {
        MinMaxAABB box;
        bool any = false;
        auto add = [&](const AABB& bounds)
        {
            // The first box replaces the initial one, whose own extents would otherwise count in
            // the result.
            if (!any)
                box = MinMaxAABB(bounds);
            box.Encapsulate(bounds.GetMin());
            box.Encapsulate(bounds.GetMax());
            any = true;
        };
        for (const auto& [number, entry] : m_Batch.meshes)
        {
            const Mesh* mesh = entry.GetMesh();
            add(mesh != nullptr ? mesh->GetLocalAABB() : AABB());
        }
        for (Canvas* child : m_ChildCanvases)
            add(child->GetBounds());
        m_BoundsMin = any ? box.m_Min : Vector3f(0, 0, 0);
        m_BoundsMax = any ? box.m_Max : Vector3f(0, 0, 0);
        m_BoundsDirty = 0;
    }
    AABB result;
    result.SetMinMax(m_BoundsMin, m_BoundsMax);
    return result;
}

void Canvas::OnTransformChanged(int mask)
{
    if (!IsAddedToManager())
        return;
    // Comes first, so that a sibling change in the same message marks the order of the new parent.
    if ((mask & kParentChanged) != 0)
        UpdateParentCanvas();
    if ((mask & kSiblingOrderChanged) != 0 && m_ParentCanvas != nullptr)
        m_ParentCanvas->m_Batch.orderDirty = 1;
    MarkRenderersCanvasMoved(GetTransform(), true);
    UpdateWorldToLocalMatrix();
}

// Compares the layer value, except in overlay mode, then the sorting order, then the render index,
// where -1 goes last: 3 comes before -1, and -1 comes before nothing. Children of one canvas share
// a root and so a render mode, which is why testing a's mode alone still gives the consistent
// order that std::sort requires.
bool Canvas::ChildCanvasLess(const Canvas* a, const Canvas* b)
{
    if (a->GetRenderMode() != kRenderModeScreenSpaceOverlay &&
        a->m_CachedSortingLayerValue != b->m_CachedSortingLayerValue)
        return a->m_CachedSortingLayerValue < b->m_CachedSortingLayerValue;
    if (a->m_SortingOrder != b->m_SortingOrder)
        return a->m_SortingOrder < b->m_SortingOrder;
    return a->m_RenderOrderIndex != -1.0f &&
           (a->m_RenderOrderIndex < b->m_RenderOrderIndex || b->m_RenderOrderIndex == -1.0f);
}

void Canvas::SortChildCanvases()
{
    std::sort(m_ChildCanvases.begin(), m_ChildCanvases.end(), &Canvas::ChildCanvasLess);
}
} // namespace UI
