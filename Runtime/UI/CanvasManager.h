#pragma once

// The one object tying the canvases into the frame: the canvases that draw
// on their own in draw order, the renderers with pending changes per canvas,
// and the frame's canvas steps (layout, camera placement, the script side's
// will-render event, submitting camera and world canvases to the cameras,
// drawing the overlays). Made by the canvas class's initialisation and
// dropped by its clean-up. Main thread only.

#include <map>
#include <set>
#include <vector>

class Camera;

namespace UI
{
class Canvas;
class CanvasRenderer;
struct CanvasMeshEntry;

class CanvasManager
{
public:
    CanvasManager() = default;
    ~CanvasManager();
    CanvasManager(const CanvasManager&) = delete;
    CanvasManager& operator=(const CanvasManager&) = delete;

    // Overlay canvases go before the first listed one of higher sorting
    // order; the others are appended. A listed canvas is not added twice.
    void AddCanvas(Canvas* canvas);
    // Leaves the list and forgets the canvas's pending renderers.
    void RemoveCanvas(Canvas* canvas);
    // Leaves the list only (a canvas that now sorts inside its parent).
    void RemoveFromList(Canvas* canvas);
    // Each render mode's canvases are sorted among the places they hold.
    void SortCanvases();
    // The list's length when absent.
    int GetCanvasIndex(const Canvas* canvas) const;
    std::vector<Canvas*>& GetCanvases() { return m_Canvases; }

    // A null canvas is ignored.
    void AddDirtyRenderer(Canvas* canvas, CanvasRenderer* renderer);
    void RemoveDirtyRenderer(Canvas* canvas, CanvasRenderer* renderer);
    // Renderers of a canvas that is going away.
    void ForgetCanvas(Canvas* canvas);
    const std::set<CanvasRenderer*>* GetDirtyRenderers(const Canvas* canvas) const;
    void SyncDirtyRenderers(Canvas* canvas);

    // Gathers, synchronises and rebuilds; whether the canvas has anything
    // to draw.
    bool UpdateCanvas(Canvas* canvas);

    // The frame's steps, in the player loop's order.
    void UpdateLayout();
    void PlaceCameraCanvases();
    void SendWillRenderCanvases();
    void RenderWorldSpaceCanvases();
    void RenderCameraSpaceCanvases();
    void RenderOverlays();

    void DrawOverlayCanvas(Canvas* canvas);
    void SubmitCanvas(Canvas* canvas, Camera* camera, int& counter, bool relayout, bool force);

private:
    // The camera canvases go to their root's camera, world ones to all.
    void SubmitCanvasesOfMode(int mode);
    // Updates the canvas; whether its own sub-meshes are to be walked. A
    // canvas with children but no sub-mesh hands each child to child.
    template <class Child>
    bool UpdateOrPassToChildren(Canvas& canvas, Child&& child);

    std::vector<Canvas*> m_Canvases;
    std::map<const Canvas*, std::set<CanvasRenderer*>> m_DirtySets;
};

// Null outside the canvas class's lifetime.
CanvasManager* GetCanvasManagerPtr();
void CreateCanvasManager();
void DestroyCanvasManager();

// The draws of one sub-mesh of an overlay canvas: every pass of its
// material's active subshader that is not tagged with another light mode.
void DrawCanvasSubMesh(const CanvasMeshEntry& entry, int subMesh);
} // namespace UI
