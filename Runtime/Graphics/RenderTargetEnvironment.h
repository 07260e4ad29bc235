#pragma once

// What the texture classes need of scene rendering: the render manager's
// window rectangle (where the back buffer is drawn) and the current camera's
// pixel rectangle (for render textures sized from the camera). Scene
// rendering installs its own; the default knows no camera and takes the
// window as the whole back buffer.

#include "Runtime/Core/Math/Rect.h"

class RenderTargetEnvironment
{
public:
    virtual ~RenderTargetEnvironment() = default;
    // In pixels, bottom-left origin.
    virtual Rectf GetWindowRect() const;
    // The current camera's screen viewport with its origin at zero; false
    // when there is no current camera.
    virtual bool GetCurrentCameraPixelRect(Rectf& rect) const;
};

// Borrowed until replaced; null puts the default back.
void SetRenderTargetEnvironment(RenderTargetEnvironment* environment);
const RenderTargetEnvironment& GetRenderTargetEnvironment();
