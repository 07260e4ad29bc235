#pragma once

// The registry of active cameras and the place where a frame's cameras are
// culled and rendered: cameras rendering into textures first, then those
// rendering to the screen, each group in ascending depth (equal depths in the
// order they were added). Camera additions and removals made while a render
// pass runs take effect after it. Main thread only.

#include "Runtime/Core/Math/Rect.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderTargetEnvironment.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

class Camera;
struct CullResults;

// Something drawn by the render loops at its render-queue position.
class Renderable
{
public:
    virtual ~Renderable() = default;
    virtual void RenderRenderable(const CullResults& results) = 0;
};

// A node of the "OnRenderObject" list; the owner keeps it and unlinks it
// before it goes away.
class RenderObjectCallbackNode
{
public:
    explicit RenderObjectCallbackNode(std::function<void()> callback)
        : m_Callback(std::move(callback))
    {
    }
    ~RenderObjectCallbackNode() { Unlink(); }
    RenderObjectCallbackNode(const RenderObjectCallbackNode&) = delete;
    RenderObjectCallbackNode& operator=(const RenderObjectCallbackNode&) = delete;
    bool IsLinked() const { return m_List != nullptr; }
    void Unlink();

private:
    friend class RenderManager;
    std::function<void()> m_Callback;
    std::vector<RenderObjectCallbackNode*>* m_List = nullptr;
};

// Values the camera module takes from the player each frame (time, the
// player settings' rendering path, the colour space); tests set them.
struct CameraEnvironment
{
    int defaultRenderingPath = 1;
    float deltaTime = 1.0f / 60.0f;
    float smoothDeltaTime = 1.0f / 60.0f;
    double timeSinceLevelLoad = 0.0;
    bool linearColorSpace = false;
    int antiAliasing = 0;
    bool softParticles = false;
    // The screen shows two eyes (never on this platform's screens).
    bool stereoscopic = false;
};

class RenderManager : public RenderTargetEnvironment
{
public:
    RenderManager();
    ~RenderManager() override;

    static void InitializeClass();
    static void CleanupClass();

    void AddCamera(Camera* camera);
    void RemoveCamera(Camera* camera);
    void RenderOffscreenCameras();
    void RenderCameras();

    void SetWindowRect(const Rectf& rect);
    Rectf GetWindowRect() const override { return m_WindowRect; }
    bool GetCurrentCameraPixelRect(Rectf& rect) const override;
    const RectInt& GetCurrentViewPort() const { return m_CurrentCameraPixelRect; }
    void SetCurrentViewPort(const RectInt& rect) { m_CurrentCameraPixelRect = rect; }
    Camera* GetCurrentCamera() const;
    void SetCurrentCamera(Camera* camera);

    void AddRenderable(Renderable* renderable, int queue);
    void RemoveRenderable(Renderable* renderable);
    const std::multimap<int, Renderable*>& GetRenderables() const { return m_Renderables; }

    // The front of the list; a callback may add or remove nodes.
    void AddOnRenderObject(RenderObjectCallbackNode& node);
    void InvokeOnRenderObjectCallbacks();

    // Camera instance ids in render order.
    const std::vector<int>& GetOnscreenCameras() const { return m_Cameras; }
    const std::vector<int>& GetOffscreenCameras() const { return m_OffscreenCameras; }
    int GetAllCamerasCount() const { return int(m_Cameras.size() + m_OffscreenCameras.size()); }
    bool IsInsideRenderOrCull() const { return m_InsideRenderOrCull; }
    bool HasCamera(const Camera* camera) const;

    CameraEnvironment& GetEnvironment() { return m_Environment; }

private:
    void AddRemoveCamerasDelayed();

    int m_CurrentCamera = 0;
    std::vector<int> m_Cameras;
    std::vector<int> m_OffscreenCameras;
    std::vector<int> m_CamerasToAdd;
    std::vector<int> m_CamerasToRemove;
    bool m_InsideRenderOrCull = false;
    Rectf m_WindowRect{0, 0, 128, 128};
    RectInt m_CurrentCameraPixelRect{0, 0, 128, 128};
    std::multimap<int, Renderable*> m_Renderables;
    std::vector<RenderObjectCallbackNode*> m_OnRenderObjectCallbacks;
    CameraEnvironment m_Environment;
};

RenderManager& GetRenderManager();
RenderManager* GetRenderManagerPtr();
