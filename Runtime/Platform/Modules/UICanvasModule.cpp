/*
 * Passes each canvas step of the frame to UI::CanvasManager. The manager is looked up on every
 * call and not kept, so it may appear or vanish between steps; the module has no state of its own,
 * and the order of layout, placement, notification and drawing is the caller's.
 */
#include "Runtime/Platform/Modules/UICanvasModule.h"

#include "Runtime/UI/CanvasManager.h"

void UICanvasModule::FrameStart()
{
    if (UI::CanvasManager* manager = UI::GetCanvasManagerPtr())
        manager->UpdateLayout();
}

void UICanvasModule::ScreenSpaceCameraPrepare()
{
    if (UI::CanvasManager* manager = UI::GetCanvasManagerPtr())
        manager->PlaceCameraCanvases();
}

void UICanvasModule::WillRender()
{
    if (UI::CanvasManager* manager = UI::GetCanvasManagerPtr())
        manager->SendWillRenderCanvases();
}

void UICanvasModule::WorldSpacePass()
{
    if (UI::CanvasManager* manager = UI::GetCanvasManagerPtr())
        manager->RenderWorldSpaceCanvases();
}

void UICanvasModule::ScreenSpaceCameraPass()
{
    if (UI::CanvasManager* manager = UI::GetCanvasManagerPtr())
        manager->RenderCameraSpaceCanvases();
}

void UICanvasModule::OverlayRender()
{
    if (UI::CanvasManager* manager = UI::GetCanvasManagerPtr())
        manager->RenderOverlays();
}
