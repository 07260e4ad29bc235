#pragma once

// Native plug-ins that render with the engine learn from their render
// delegate when the main display's surface exists, is about to be rebuilt and
// was rebuilt, when the orientation changes and when a frame was resolved.
// The application holds one optional delegate; the array delegate fans the
// events out to several plug-ins in order. A delegate only receives the
// events it says it responds to. Main thread only.

#include <vector>

#include "Classes/Orvex/DisplaySurface.h"
#include "Host/UIKit/NotificationCenter.h"

enum class RenderDelegateSelector
{
    kMainDisplayInited, // required of every delegate
    kOnBeforeMainDisplaySurfaceRecreate,
    kOnAfterMainDisplaySurfaceRecreate,
    kOnOrientationChange,
    kOnFrameResolved,
};

// The application's life-cycle notifications a plug-in may listen to.
enum class LifeCycleSelector
{
    kDidFinishLaunching,
    kDidBecomeActive,
    kWillResignActive,
    kDidEnterBackground,
    kWillEnterForeground,
    kWillTerminate,
};
constexpr int kLifeCycleSelectorCount = 6;
const char* LifeCycleNotificationName(LifeCycleSelector selector);

class RenderPluginDelegate
{
public:
    virtual ~RenderPluginDelegate();

    // Which optional events the delegate handles (kMainDisplayInited: always).
    virtual bool RespondsTo(RenderDelegateSelector selector) const;
    virtual bool RespondsToLifeCycle(LifeCycleSelector) const { return false; }

    // Keeps the surface, then observes the life-cycle notifications the
    // delegate responds to.
    virtual void MainDisplayInited(OrvexDisplaySurfaceBase* surface);
    virtual void OnBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams*) {}
    virtual void OnAfterMainDisplaySurfaceRecreate() {}
    virtual void OnOrientationChange(int) {}
    virtual void OnFrameResolved() {}
    virtual void OnLifeCycle(LifeCycleSelector, const Notification&) {}

    OrvexDisplaySurfaceBase* GetMainDisplaySurface() const { return m_MainDisplaySurface; }

protected:
    OrvexDisplaySurfaceBase* m_MainDisplaySurface = nullptr;

private:
    std::vector<NotificationCenter::Token> m_Observations;
};

// Sends each event to every plug-in of the array that responds to it.
class RenderPluginArrayDelegate : public RenderPluginDelegate
{
public:
    std::vector<RenderPluginDelegate*> delegateArray; // borrowed

    bool RespondsTo(RenderDelegateSelector) const override { return true; }
    void MainDisplayInited(OrvexDisplaySurfaceBase* surface) override;
    void OnBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params) override;
    void OnAfterMainDisplaySurfaceRecreate() override;
    void OnOrientationChange(int orientation) override;
    void OnFrameResolved() override;
};

// The application's delegate (borrowed; null: none, the default).
void SetRenderDelegate(RenderPluginDelegate* delegate);
RenderPluginDelegate* GetRenderDelegate();
// Sends the event when a delegate is set and responds to it; nothing else.
void CallRenderDelegateSelector(RenderDelegateSelector selector);
void CallRenderDelegateSelectorWithArg(RenderDelegateSelector selector, void* argument);
void CallRenderDelegateSelectorWithArg(RenderDelegateSelector selector, int argument);
