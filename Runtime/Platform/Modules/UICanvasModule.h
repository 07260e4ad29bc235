#pragma once

// The canvas manager as the player loop reaches it: each of the frame's
// canvas steps runs the manager's step of the same place, and nothing while
// the canvas class (and with it the manager) is not there.

#include "Runtime/Player/ModuleInterfaces/IUICanvas.h"

class UICanvasModule : public IUICanvas
{
public:
    void FrameStart() override;
    void ScreenSpaceCameraPrepare() override;
    void WillRender() override;
    void WorldSpacePass() override;
    void ScreenSpaceCameraPass() override;
    void OverlayRender() override;
};
