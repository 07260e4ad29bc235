/*
 * Carries canvases from a list to the screen each frame. Canvases that draw on their own sit in
 * one list, and renderers with pending changes sit in a set per canvas; UpdateCanvas gathers,
 * synchronises and rebuilds a canvas before its sub-meshes are used. Camera and world canvases
 * become intermediate renderers through SubmitCanvas, while overlays are drawn straight to the
 * device by DrawOverlayCanvas. Both paths recurse into a nested canvas at the place its
 * placeholder holds among the parent's sub-meshes, so the child list must be in placeholder order.
 */
#include "Runtime/UI/CanvasManager.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/IntermediateRendering.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Filters/BaseRenderer.h"
#include "Runtime/Filters/IntermediateRenderer.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshDrawing.h"
#include "Runtime/Graphics/RenderTargetEnvironment.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Runtime/RuntimeShader.h"
#include "Runtime/Shaders/Runtime/ShaderPass.h"
#include "Runtime/Shaders/Runtime/SubShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasBatching.h"
#include "Runtime/UI/CanvasRenderer.h"

namespace UI
{
namespace CanvasManagerCpp
{
// Holds null until CreateCanvasManager fills it and again after DestroyCanvasManager, so users of
// GetCanvasManagerPtr have to expect null.
std::unique_ptr<CanvasManager>& Instance()
{
    static std::unique_ptr<CanvasManager> manager;
    return manager;
}

// The value is global shader state: it stays in force for later draws until the next call. Without
// a global property sheet the call does nothing.
void SetGUIZTestMode(float mode)
{
    static const FastPropertyName name("orvex_GUIZTestMode");
    if (Tintforge::GlobalPropertySheet != nullptr)
        Tintforge::GlobalPropertySheet->SetFloat(name.index, mode);
}

// Zero, an id that no longer resolves and an object of another type all come back as null, so
// callers need a single test.
Orvex::Material* ResolveMaterial(int id)
{
    if (id == 0)
        return nullptr;
    Object* object = PPtr<Object>::FromInstanceID(id).Resolve();
    return object != nullptr && object->IsDerivedFrom(ClassID(Material)) ? static_cast<Orvex::Material*>(object)
                                                                         : nullptr;
}

// Where a canvas of one render mode may sort against another: only within
// its mode, so the comparison is a strict weak order on each mode's share.
bool SameModeLess(const Canvas* a, const Canvas* b)
{
    switch (a->GetRenderMode())
    {
    // The larger plane distance sorts first, so a canvas at distance 100 comes before one at 10
    // and the nearer one is submitted later.
    case kRenderModeScreenSpaceCamera:
        return a->GetPlaneDistance() > b->GetPlaneDistance();
    case kRenderModeScreenSpaceOverlay:
        return a->GetSortingOrder() < b->GetSortingOrder();
    // No order is defined for the remaining modes; every pair counts as equal.
    default:
        return false;
    }
}

// Calls visit(entry, subMesh) for each drawable sub-mesh, or child(canvas)
// where a sub-mesh stands for the next nested canvas.
template <class Visit, class Child>
void WalkSubMeshes(Canvas& c, Visit&& visit, Child&& child)
{
    // A copy, because the callbacks update and draw canvases while this loop is still running.
    const std::vector<Canvas*> children = c.GetChildCanvases();
    // Children are matched by position: the nth flagged sub-mesh stands for the nth child. With
    // sub-meshes plain, nested, plain and one child, the calls are visit 0, child, visit 2.
    size_t next = 0;
    for (const auto& [number, entry] : c.GetBatchData().meshes)
    {
        const int count = entry.GetDrawableSubMeshCount();
        for (int i = 0; i < count; ++i)
        {
            // A sub-mesh beyond the end of the flags counts as a plain one.
            const bool nested = size_t(i) < entry.nestedFlags.size() && entry.nestedFlags[size_t(i)] != 0;
            if (nested && next < children.size())
                child(children[next++]);
            else if (!nested)
                visit(entry, i);
        }
    }
}
} // namespace CanvasManagerCpp

CanvasManager* GetCanvasManagerPtr()
{
    return CanvasManagerCpp::Instance().get();
}

void CreateCanvasManager()
{
    if (CanvasManagerCpp::Instance() == nullptr)
        CanvasManagerCpp::Instance() = std::make_unique<CanvasManager>();
}

void DestroyCanvasManager()
{
    CanvasManagerCpp::Instance().reset();
}

CanvasManager::~CanvasManager() = default;

void CanvasManager::AddCanvas(Canvas* canvas)
{
    if (canvas == nullptr || std::find(m_Canvases.begin(), m_Canvases.end(), canvas) != m_Canvases.end())
        return;
    if (canvas->GetRenderMode() == kRenderModeScreenSpaceOverlay)
    {
        const int16_t order = int16_t(canvas->GetSortingOrder());
        // The test is strictly greater, so equal orders keep their arrival order: adding order 1
        // to overlays of 0, 1, 3 puts it just before the 3.
        auto at = std::find_if(m_Canvases.begin(), m_Canvases.end(),
                               [order](const Canvas* c) { return int16_t(c->GetSortingOrder()) > order; });
        m_Canvases.insert(at, canvas);
    }
    else
        m_Canvases.push_back(canvas);
}

// The pending renderers stay, because a canvas that now draws inside its parent still goes through
// UpdateCanvas and needs them synchronised.
void CanvasManager::RemoveFromList(Canvas* canvas)
{
    auto at = std::find(m_Canvases.begin(), m_Canvases.end(), canvas);
    if (at != m_Canvases.end())
        m_Canvases.erase(at);
}

void CanvasManager::RemoveCanvas(Canvas* canvas)
{
    RemoveFromList(canvas);
    // The set is keyed by address, so it must go with the canvas; otherwise a later canvas at the
    // same address would inherit its renderers.
    m_DirtySets.erase(canvas);
}

void CanvasManager::ForgetCanvas(Canvas* canvas)
{
    RemoveCanvas(canvas);
}

// Works on one mode at a time: it notes which places that mode's canvases hold, sorts just those
// canvases, and writes them back into the same places. Overlay 2, world, overlay 1 becomes overlay
// 1, world, overlay 2, with the world canvas unmoved.
void CanvasManager::SortCanvases()
{
    for (int mode : {kRenderModeScreenSpaceOverlay, kRenderModeScreenSpaceCamera})
    {
        std::vector<size_t> places;
        std::vector<Canvas*> share;
        for (size_t i = 0; i < m_Canvases.size(); ++i)
            if (m_Canvases[i]->GetRenderMode() == mode)
            {
                places.push_back(i);
                share.push_back(m_Canvases[i]);
            }
        // Stable, so canvases with equal keys do not swap places from one sort to the next.
        std::stable_sort(share.begin(), share.end(), &CanvasManagerCpp::SameModeLess);
        for (size_t i = 0; i < places.size(); ++i)
            m_Canvases[places[i]] = share[i];
    }
}

int CanvasManager::GetCanvasIndex(const Canvas* canvas) const
{
    return int(std::find(m_Canvases.begin(), m_Canvases.end(), canvas) - m_Canvases.begin());
}

void CanvasManager::AddDirtyRenderer(Canvas* canvas, CanvasRenderer* renderer)
{
    // The set is created on first use, and a renderer flagged several times before a sync is held
    // once.
    if (canvas != nullptr)
        m_DirtySets[canvas].insert(renderer);
}

void CanvasManager::RemoveDirtyRenderer(Canvas* canvas, CanvasRenderer* renderer)
{
    if (canvas == nullptr)
        return;
    auto found = m_DirtySets.find(canvas);
    if (found != m_DirtySets.end())
        found->second.erase(renderer);
}

// The pointer leads into the manager's own map and is valid until the canvas's entry is removed.
// Null means no entry; an existing entry may still be empty.
const std::set<CanvasRenderer*>* CanvasManager::GetDirtyRenderers(const Canvas* canvas) const
{
    auto found = m_DirtySets.find(canvas);
    return found != m_DirtySets.end() ? &found->second : nullptr;
}

void CanvasManager::SyncDirtyRenderers(Canvas* canvas)
{
    auto found = m_DirtySets.find(canvas);
    if (found == m_DirtySets.end() || found->second.empty())
        return;
    std::set<CanvasRenderer*> pending;
    // Swapping the set out first leaves the loop on a local copy, so renderers put back during it
    // go into the now empty set and are not visited again in this pass.
    pending.swap(found->second);
    for (CanvasRenderer* renderer : pending)
    {
        renderer->SyncToElements();
        // An inactive renderer keeps its flags and stays pending, so its
        // changes are not lost when it becomes active again.
        if (renderer->GetDirtyFlags() != 0)
            m_DirtySets[canvas].insert(renderer);
    }
}

bool CanvasManager::UpdateCanvas(Canvas* canvas)
{
    const float alpha = canvas->CalculateAlpha();
    // Gathering must come first: it recreates the elements and flags each added renderer, and the
    // sync below then fills those elements from the renderers before the meshes are built from
    // them.
    if (canvas->IsOrderDirty())
        GatherCanvasRenderers(*canvas);
    SyncDirtyRenderers(canvas);
    CanvasBatchData& data = canvas->GetBatchData();
    if (data.geometryDirty)
    {
        // A fully transparent canvas passes a count of 0, which empties its meshes and makes the
        // result false. The alpha is built into the vertices, so a new value shows only when the
        // geometry is rebuilt.
        CanvasBatching::BuildMeshes(data.elements.data(), alpha <= 0.0f ? 0 : int(data.elements.size()), data.meshes,
                                    alpha);
        data.geometryDirty = 0;
        // The canvas and every canvas above it get their bounds recomputed, since new meshes below
        // can change them.
        for (Canvas* c = canvas; c != nullptr; c = c->GetParentCanvas())
            c->SetBoundsDirty();
    }
    return CanvasBatching::CountSubMeshes(data.meshes) > 0;
}

void CanvasManager::UpdateLayout()
{
    // The loop runs over a copy, so a canvas that joins or leaves the list during an update does
    // not invalidate the iteration.
    const std::vector<Canvas*> canvases = m_Canvases;
    for (Canvas* canvas : canvases)
        canvas->UpdateCanvasRectTransform(false);
}

void CanvasManager::PlaceCameraCanvases()
{
    const std::vector<Canvas*> canvases = m_Canvases;
    for (Canvas* canvas : canvases)
        if (canvas->GetRenderMode() == kRenderModeScreenSpaceCamera)
            canvas->UpdateCameraCanvasPlacement();
}

void CanvasManager::SendWillRenderCanvases()
{
    // Without the scripting manager, or without the method, the frame goes on and no event is
    // sent.
    if (GetMonoManagerIfPresent() == nullptr)
        return;
    ScriptingInvocation invocation("OrvexEngine.dll", "OrvexEngine", "Canvas", "SendWillRenderCanvases");
    if (invocation.method == nullptr)
        return;
    invocation.Invoke();
}

void CanvasManager::SubmitCanvasesOfMode(int mode)
{
    CanvasManagerCpp::SetGUIZTestMode(4.0f);
    // One counter runs through all canvases of the mode, so the numbers keep rising from one
    // canvas to the next in list order.
    int counter = 0;
    const std::vector<Canvas*> canvases = m_Canvases;
    for (Canvas* canvas : canvases)
        if (canvas->GetRenderMode() == mode)
            SubmitCanvas(canvas, mode == kRenderModeWorldSpace ? nullptr : canvas->GetRootCanvas()->GetCamera(),
                         counter, false, false);
}

void CanvasManager::RenderWorldSpaceCanvases()
{
    SubmitCanvasesOfMode(kRenderModeWorldSpace);
}

void CanvasManager::RenderCameraSpaceCanvases()
{
    SubmitCanvasesOfMode(kRenderModeScreenSpaceCamera);
}

void CanvasManager::RenderOverlays()
{
    if (!IsGfxDevice())
        return;
    const Rectf window = GetRenderTargetEnvironment().GetWindowRect();
    GfxDevice& device = GetGfxDevice();
    // Rounded rather than cut off: a width of 1279.6 gives 1280, where a plain cast would give
    // 1279.
    device.SetViewport(RectInt(int(std::lround(window.x)), int(std::lround(window.y)), int(std::lround(window.width)),
                               int(std::lround(window.height))));
    CanvasManagerCpp::SetGUIZTestMode(8.0f);
    const std::vector<Canvas*> canvases = m_Canvases;
    for (Canvas* canvas : canvases)
        if (canvas->GetRenderMode() == kRenderModeScreenSpaceOverlay)
            DrawOverlayCanvas(canvas);
}

// Shared first step of drawing and submitting. True tells the caller to walk the sub-meshes, where
// placeholders lead to the children; false means nothing is left to do, either because a childless
// canvas is empty or because the children were already handed on here.
template <class Child>
bool CanvasManager::UpdateOrPassToChildren(Canvas& canvas, Child&& child)
{
    // The update has to run before the sub-meshes are counted, as it may rebuild or empty them.
    const bool has = UpdateCanvas(&canvas);
    if (canvas.GetChildCanvases().empty())
        return has;
    if (CanvasBatching::CountSubMeshes(canvas.GetBatchData().meshes) != 0)
        return true;
    const std::vector<Canvas*> children = canvas.GetChildCanvases();
    // With no sub-mesh there is no placeholder to reach the children through, so they are visited
    // directly in child order.
    for (Canvas* c : children)
        child(c);
    return false;
}

void CanvasManager::DrawOverlayCanvas(Canvas* canvas)
{
    if (!UpdateOrPassToChildren(*canvas, [this](Canvas* child) { DrawOverlayCanvas(child); }))
        return;
    GfxDevice& device = GetGfxDevice();
    const Rectf window = GetRenderTargetEnvironment().GetWindowRect();
    CanvasManagerCpp::WalkSubMeshes(
        *canvas,
        [&](const CanvasMeshEntry& entry, int subMesh)
        {
            // The matrices are set again for each sub-mesh because a nested canvas drawn in
            // between leaves its own on the device.
            Matrix4x4f ortho;
            ortho.SetOrtho(0.0f, window.width, 0.0f, window.height, -1000.0f, 1000.0f);
            Matrix4x4f projection;
            // The canvas's transform is folded into the projection, so vertices in canvas space go
            // straight to the window. In an 800 wide window, x = 400 lands in the middle.
            MultiplyMatrices4x4(ortho, canvas->GetTransform().GetLocalToWorldMatrix(), projection);
            canvas->SetOverlayMatrix(projection);
            device.SetProjectionMatrix(projection);
            device.SetViewMatrix(Matrix4x4f());
            device.SetWorldMatrix(Matrix4x4f());
            DrawCanvasSubMesh(entry, subMesh);
        },
        [&](Canvas* child) { DrawOverlayCanvas(child); });
}

void DrawCanvasSubMesh(const CanvasMeshEntry& entry, int subMesh)
{
    static const FastPropertyName mainTex("_MainTex");
    if (subMesh < 0 || size_t(subMesh) >= entry.materialIDs.size())
        return;
    Orvex::Material* material = CanvasManagerCpp::ResolveMaterial(entry.materialIDs[size_t(subMesh)]);
    Mesh* mesh = entry.GetMesh();
    // The index is checked against the mesh as well as the material list, since the two are held
    // separately.
    if (material == nullptr || mesh == nullptr || uint32_t(subMesh) >= mesh->GetSubMeshCount())
        return;
    Shader* shader = material->GetShader();
    Tintforge::Shader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr || runtime->GetSubShaderCount() == 0)
        return;
    const ShaderPropertyBlock* block =
        size_t(subMesh) < entry.propertyBlocks.size() ? entry.propertyBlocks[size_t(subMesh)].get() : nullptr;
    const Tintforge::SubShader& sub = runtime->GetActiveSubShader();
    // The sub-mesh's texture is bound through the material for these draws
    // and the material's own put back afterwards.
    const int textureID = size_t(subMesh) < entry.textureIDs.size() ? entry.textureIDs[size_t(subMesh)] : 0;
    Object* texture = textureID != 0 ? PPtr<Object>::FromInstanceID(textureID).Resolve() : nullptr;
    Object* previous = texture != nullptr ? material->GetTexture(mainTex.index) : nullptr;
    // Kept as an id and resolved again after the draws, so no object pointer is held across them.
    const int previousID = previous != nullptr ? previous->GetInstanceID() : 0;
    if (texture != nullptr)
        material->SetTexture(mainTex.index, texture);
    const int passes = material->GetPassCount();
    // The smaller of the two pass counts ends the loop, so neither the material nor the subshader
    // is indexed past its end.
    for (int pass = 0; pass < passes && pass < sub.GetPassCount(); ++pass)
    {
        // The light mode sits in the upper 16 bits of the word; the lower ones are shifted out
        // before comparing.
        if ((sub.GetPass(pass)->GetLightModeWord() >> 16) != Tintforge::kLightModeAlways)
            continue;
        const VertexChannelBindings* channels = material->SetPass(pass, 0);
        if (channels == nullptr)
            continue;
        // Applied after SetPass, so the sub-mesh's own values are set last before the draw.
        SetCustomPropertiesOnDevice(block);
        DrawMeshSubset(*channels, *mesh, uint32_t(subMesh));
    }
    if (texture != nullptr)
        material->SetTexture(mainTex.index,
                             previousID != 0 ? PPtr<Object>::FromInstanceID(previousID).Resolve() : nullptr);
}

void CanvasManager::SubmitCanvas(Canvas* canvas, Camera* camera, int& counter, bool relayout, bool force)
{
    // A null camera passes, and force overrides a disabled or inactive one. Nested canvases are
    // submitted with force off, so they are tested again.
    if (camera != nullptr && !force && !(camera->GetEnabled() && camera->IsActive()))
        return;
    if (relayout)
        canvas->UpdateCanvasRectTransform(true);
    if (!UpdateOrPassToChildren(*canvas, [&](Canvas* child) { SubmitCanvas(child, camera, counter, relayout, false); }))
        return;
    GameObject* go = canvas->GetGameObjectPtr();
    const int layer = go != nullptr ? go->GetLayer() : 0;
    const Matrix4x4f matrix = canvas->GetTransform().GetLocalToWorldMatrix();
    // Each sub-mesh carries the bounds of the root canvas, not its own, nested canvases included.
    const AABB bounds = canvas->GetRootCanvas()->GetBounds();
    CanvasManagerCpp::WalkSubMeshes(
        *canvas,
        [&](const CanvasMeshEntry& entry, int subMesh)
        {
            // Counted before use, so the first sub-mesh gets 1. Nested canvases share the counter
            // by reference: a child between two sub-meshes numbered 1 and 3 gets 2 if it has one
            // sub-mesh of its own. A failed creation leaves a gap.
            ++counter;
            MeshIntermediateRenderer* renderer = CreateMeshIntermediateRenderer(
                matrix, entry.GetMesh(), uint16_t(counter), bounds, entry.materialIDs[size_t(subMesh)], layer, false,
                false, subMesh, camera);
            if (renderer == nullptr)
                return;
            if (size_t(subMesh) < entry.propertyBlocks.size() && entry.propertyBlocks[size_t(subMesh)] != nullptr)
            {
                renderer->SetPropertyBlock(*entry.propertyBlocks[size_t(subMesh)]);
                // Must follow SetPropertyBlock, so that the hash covers the block just set.
                renderer->ComputeCustomPropertiesHash();
            }
        },
        [&](Canvas* child) { SubmitCanvas(child, camera, counter, relayout, false); });
}
} // namespace UI
