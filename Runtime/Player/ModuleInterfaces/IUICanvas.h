#pragma once

// The UI canvas system's steps in the frame. A canvas takes the render mode of
// its root canvas.

#include "Runtime/Core/Utilities/ModuleSlot.h"

class IUICanvas
{
public:
    virtual ~IUICanvas() = default;

    // Sizes the screen-space root canvases to the screen or their camera's view.
    virtual void FrameStart() = 0;
    // Places the camera-space root canvases in front of their cameras.
    virtual void ScreenSpaceCameraPrepare() = 0;
    // The script side's will-render-canvases call.
    virtual void WillRender() = 0;
    // Queues the world-space canvases' batches for every camera.
    virtual void WorldSpacePass() = 0;
    // Queues the camera-space canvases' batches for their cameras.
    virtual void ScreenSpaceCameraPass() = 0;
    // Draws the overlay canvases over the whole screen, after all cameras.
    virtual void OverlayRender() = 0;
};

class NullUICanvas : public IUICanvas
{
public:
    void FrameStart() override {}
    void ScreenSpaceCameraPrepare() override {}
    void WillRender() override {}
    void WorldSpacePass() override {}
    void ScreenSpaceCameraPass() override {}
    void OverlayRender() override {}
};

ORVEX_DEFINE_MODULE_SLOT(IUICanvas, NullUICanvas)
