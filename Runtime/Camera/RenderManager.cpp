/*
 * Keeps the depth-sorted camera lists and runs the passes that cull and render them. Cameras are
 * held as instance ids and resolved to pointers at each use, so one that has gone resolves to
 * null. A pass raises m_InsideRenderOrCull and walks a copy of its list; AddCamera and
 * RemoveCamera then only queue ids, which AddRemoveCamerasDelayed replays once the flag is down.
 * The manager also holds non-owning lists of renderables and render-object callbacks.
 */
#include "Runtime/Camera/RenderManager.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/SceneSettings.h"
#include "Runtime/Core/Logging/Assert.h"
#include "Runtime/Filters/SceneCullingState.h"

#include <algorithm>

namespace
{
std::unique_ptr<RenderManager> gRenderManager;

// Drops every occurrence and does nothing when the id is absent, so callers erase without looking
// first.
void Erase(std::vector<int>& list, int id)
{
    list.erase(std::remove(list.begin(), list.end(), id), list.end());
}

// Id 0 stands for no camera. Callers must handle null, since an id can outlast its camera.
Camera* Resolve(int id)
{
    return id != 0 ? dynamic_pptr_cast<Camera>(FindObjectByInstanceID(id)) : nullptr;
}
} // namespace

void RenderObjectCallbackNode::Unlink()
{
    if (m_List == nullptr)
        return;
    m_List->erase(std::remove(m_List->begin(), m_List->end(), this), m_List->end());
    m_List = nullptr;
}

RenderManager::RenderManager() = default;

// Nodes can outlive the manager. Clearing their list pointers keeps a later Unlink from reaching
// into the destroyed vector.
RenderManager::~RenderManager()
{
    for (RenderObjectCallbackNode* node : m_OnRenderObjectCallbacks)
        node->m_List = nullptr;
    if (&GetRenderTargetEnvironment() == this)
        SetRenderTargetEnvironment(nullptr);
}

void RenderManager::InitializeClass()
{
    // A manager being replaced is destroyed by this assignment, and its destructor may clear the
    // render target environment. Registering the new one must therefore come second.
    gRenderManager = std::make_unique<RenderManager>();
    SetRenderTargetEnvironment(gRenderManager.get());
}

void RenderManager::CleanupClass()
{
    gRenderManager.reset();
}

RenderManager& GetRenderManager()
{
    ORVEX_ASSERT(gRenderManager != nullptr, "no render manager");
    return *gRenderManager;
}

RenderManager* GetRenderManagerPtr()
{
    return gRenderManager.get();
}

void RenderManager::AddCamera(Camera* camera)
{
    const int id = camera->GetInstanceID();
    if (m_InsideRenderOrCull)
    {
        // The latest request wins: adding cancels a queued removal, and RemoveCamera cancels a
        // queued add, so an id is never in both queues.
        Erase(m_CamerasToRemove, id);
        m_CamerasToAdd.push_back(id);
        return;
    }
    // Erased from both lists because the target texture may have changed since the last add.
    // Adding again is thus also how a camera is re-sorted or moved between lists.
    Erase(m_CamerasToAdd, id);
    Erase(m_CamerasToRemove, id);
    Erase(m_Cameras, id);
    Erase(m_OffscreenCameras, id);
    std::vector<int>& list = camera->GetTargetTexture() != nullptr ? m_OffscreenCameras : m_Cameras;
    auto position = list.begin();
    for (; position != list.end(); ++position)
    {
        Camera* other = Resolve(*position);
        // Strictly greater, so equal depths keep the order of adding: with depths 0, 1, 2 a new
        // camera of depth 1 goes in just before the 2. Ids that no longer resolve are stepped
        // over.
        if (other != nullptr && other->GetDepth() > camera->GetDepth())
            break;
    }
    list.insert(position, id);
}

void RenderManager::RemoveCamera(Camera* camera)
{
    const int id = camera->GetInstanceID();
    Erase(m_CamerasToAdd, id);
    Erase(m_CamerasToRemove, id);
    if (m_InsideRenderOrCull)
        m_CamerasToRemove.push_back(id);
    else
    {
        Erase(m_Cameras, id);
        Erase(m_OffscreenCameras, id);
    }
    if (m_CurrentCamera == id)
        m_CurrentCamera = m_Cameras.empty() ? 0 : m_Cameras.front();
}

// Answers as if the queued changes were already applied: a camera waiting to be added counts, one
// waiting to be removed does not.
bool RenderManager::HasCamera(const Camera* camera) const
{
    const int id = camera->GetInstanceID();
    auto has = [id](const std::vector<int>& list) { return std::find(list.begin(), list.end(), id) != list.end(); };
    return (has(m_Cameras) || has(m_OffscreenCameras) || has(m_CamerasToAdd)) && !has(m_CamerasToRemove);
}

void RenderManager::RenderOffscreenCameras()
{
    m_InsideRenderOrCull = true;
    const RectInt savedRect = m_CurrentCameraPixelRect;
    // Copied: a camera changing its target moves between the lists only after the pass.
    const std::vector<int> ids = m_OffscreenCameras;
    for (int id : ids)
    {
        Camera* camera = Resolve(id);
        m_CurrentCamera = camera != nullptr ? id : 0;
        CullResults results;
        if (camera != nullptr && camera->GetEnabled())
        {
            camera->Cull(results);
            // Asked again because the camera may have been disabled while culling.
            if (camera->GetEnabled())
                camera->Render(results, kRenderFlagSetRenderTarget);
        }
    }
    // Undoes any viewport change made by the offscreen cameras, so the pass leaves no trace in it.
    m_CurrentCameraPixelRect = savedRect;
    m_InsideRenderOrCull = false;
    AddRemoveCamerasDelayed();
}

void RenderManager::RenderCameras()
{
    RebuildSceneOcclusionIfNeeded();
    m_InsideRenderOrCull = true;
    const std::vector<int> ids = m_Cameras;
    for (int id : ids)
    {
        Camera* camera = Resolve(id);
        if (camera != nullptr)
        {
            m_CurrentCamera = id;
            if (camera->GetEnabled() && camera->IsStereoEnabled())
                camera->RenderStereo(kRenderFlagSetRenderTarget);
            else
            {
                CullResults results;
                if (camera->GetEnabled())
                    camera->Cull(results);
                if (camera->GetEnabled())
                    camera->Render(results, kRenderFlagSetRenderTarget);
            }
        }
        else
            m_CurrentCamera = 0;
        // Runs after each camera, once the cull results above have gone out of scope, and also
        // when the id did not resolve.
        if (SceneCullingState* scene = GetSceneCullingStatePtr())
            scene->ApplyPendingRemovals();
    }
    m_InsideRenderOrCull = false;
    AddRemoveCamerasDelayed();
}

// Must run with m_InsideRenderOrCull false, or the calls below would only queue the ids again. The
// queues are moved into locals first because AddCamera and RemoveCamera edit them.
void RenderManager::AddRemoveCamerasDelayed()
{
    const std::vector<int> toRemove = std::move(m_CamerasToRemove);
    const std::vector<int> toAdd = std::move(m_CamerasToAdd);
    m_CamerasToRemove.clear();
    m_CamerasToAdd.clear();
    for (int id : toRemove)
        if (Camera* camera = Resolve(id))
            RemoveCamera(camera);
        else
        {
            // The camera is gone, so there is no pointer to give RemoveCamera and its id is erased
            // directly.
            Erase(m_Cameras, id);
            Erase(m_OffscreenCameras, id);
        }
    for (int id : toAdd)
        if (Camera* camera = Resolve(id))
            AddCamera(camera);
}

void RenderManager::SetWindowRect(const Rectf& rect)
{
    // Stored before the loop so that a camera asking for the window rect while it is notified gets
    // the new one.
    m_WindowRect = rect;
    for (int id : m_Cameras)
        if (Camera* camera = Resolve(id))
            camera->WindowSizeChanged();
}

// The rect comes from the current camera, not from m_CurrentCameraPixelRect. It is left untouched
// when the result is false.
bool RenderManager::GetCurrentCameraPixelRect(Rectf& rect) const
{
    Camera* camera = GetCurrentCamera();
    if (camera == nullptr)
        return false;
    rect = camera->GetScreenViewportRect(true);
    return true;
}

Camera* RenderManager::GetCurrentCamera() const
{
    return Resolve(m_CurrentCamera);
}

void RenderManager::SetCurrentCamera(Camera* camera)
{
    m_CurrentCamera = camera != nullptr ? camera->GetInstanceID() : 0;
}

// The multimap sorts by queue and keeps insertion order within a queue. The pointer is not owned
// and must be removed before its object dies.
void RenderManager::AddRenderable(Renderable* renderable, int queue)
{
    m_Renderables.emplace(queue, renderable);
}

void RenderManager::RemoveRenderable(Renderable* renderable)
{
    // The key is the queue, so finding a renderable takes a full scan, which drops it from each
    // queue it was added to.
    for (auto it = m_Renderables.begin(); it != m_Renderables.end();)
        it = it->second == renderable ? m_Renderables.erase(it) : std::next(it);
}

void RenderManager::AddOnRenderObject(RenderObjectCallbackNode& node)
{
    // Keeps a node in one list at most; adding a linked node again moves it to the front.
    node.Unlink();
    m_OnRenderObjectCallbacks.insert(m_OnRenderObjectCallbacks.begin(), &node);
    node.m_List = &m_OnRenderObjectCallbacks;
}

void RenderManager::InvokeOnRenderObjectCallbacks()
{
    // Moved aside: each node goes back before it is called, so a callback
    // may add or remove nodes, and each node present at the start runs once.
    std::vector<RenderObjectCallbackNode*> pending = std::move(m_OnRenderObjectCallbacks);
    m_OnRenderObjectCallbacks.clear();
    // Pointing the nodes at the local list lets Unlink, and so a node's destructor, take a waiting
    // node out of it. By the end it is empty and no node still refers to it.
    for (RenderObjectCallbackNode* node : pending)
        node->m_List = &pending;
    while (!pending.empty())
    {
        RenderObjectCallbackNode* node = pending.front();
        pending.erase(pending.begin());
        // Order is kept, and nodes added meanwhile wait for the next call: with A and B listed, if
        // A's callback adds C, the list ends as C, A, B and C has not run.
        m_OnRenderObjectCallbacks.push_back(node);
        node->m_List = &m_OnRenderObjectCallbacks;
        // A copy: the callback may destroy its own node.
        std::function<void()> callback = node->m_Callback;
        callback();
    }
}
