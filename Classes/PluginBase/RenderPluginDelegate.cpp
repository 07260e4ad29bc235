/*
 * Passes rendering events from the application to one borrowed delegate held in a file-level
 * pointer. The free functions check that pointer and hand over to Send, which asks the delegate
 * whether it responds before calling the matching virtual method. An array delegate repeats the
 * same step for each of its plug-ins, so filtering happens again per plug-in. Life-cycle events
 * take another path: they arrive through NotificationCenter observers that a delegate registers
 * when it receives the main display's surface.
 */
#include "Classes/PluginBase/RenderPluginDelegate.h"

namespace
{
RenderPluginDelegate* gRenderDelegate = nullptr;

// Indexed by the value of LifeCycleSelector, so the entries must stay in the order of that enum.
const char* const kLifeCycleNames[kLifeCycleSelectorCount] = {
    "UIApplicationDidFinishLaunchingNotification",  "UIApplicationDidBecomeActiveNotification",
    "UIApplicationWillResignActiveNotification",    "UIApplicationDidEnterBackgroundNotification",
    "UIApplicationWillEnterForegroundNotification", "UIApplicationWillTerminateNotification",
};

// Only one of pointer and value matters per selector: kOnOrientationChange reads value alone. The
// casts are unchecked, so the pointer must have the type its case names.
void Send(RenderPluginDelegate& delegate, RenderDelegateSelector selector, void* pointer, int value)
{
    if (!delegate.RespondsTo(selector))
        return;
    switch (selector)
    {
    case RenderDelegateSelector::kMainDisplayInited:
        delegate.MainDisplayInited(static_cast<OrvexDisplaySurfaceBase*>(pointer));
        break;
    case RenderDelegateSelector::kOnBeforeMainDisplaySurfaceRecreate:
        delegate.OnBeforeMainDisplaySurfaceRecreate(static_cast<RenderingSurfaceParams*>(pointer));
        break;
    case RenderDelegateSelector::kOnAfterMainDisplaySurfaceRecreate:
        delegate.OnAfterMainDisplaySurfaceRecreate();
        break;
    case RenderDelegateSelector::kOnOrientationChange:
        delegate.OnOrientationChange(value);
        break;
    case RenderDelegateSelector::kOnFrameResolved:
        delegate.OnFrameResolved();
        break;
    }
}
} // namespace

const char* LifeCycleNotificationName(LifeCycleSelector selector)
{
    return kLifeCycleNames[int(selector)];
}

RenderPluginDelegate::~RenderPluginDelegate()
{
    // The observers' callbacks capture this, so they must be gone before the object is.
    for (NotificationCenter::Token token : m_Observations)
        NotificationCenter::Default().RemoveObserver(token);
    // Another delegate may have been set since; only the pointer to this one is cleared.
    if (gRenderDelegate == this)
        gRenderDelegate = nullptr;
}

bool RenderPluginDelegate::RespondsTo(RenderDelegateSelector selector) const
{
    // A subclass that handles more events must override this as well, and still answer true for
    // kMainDisplayInited to receive the surface.
    return selector == RenderDelegateSelector::kMainDisplayInited;
}

void RenderPluginDelegate::MainDisplayInited(OrvexDisplaySurfaceBase* surface)
{
    m_MainDisplaySurface = surface;
    for (int i = 0; i < kLifeCycleSelectorCount; ++i)
    {
        const LifeCycleSelector selector = LifeCycleSelector(i);
        if (!RespondsToLifeCycle(selector))
            continue;
        m_Observations.push_back(NotificationCenter::Default().AddObserver(
            kLifeCycleNames[i], [this, selector](const Notification& n) { OnLifeCycle(selector, n); }));
    }
}

void RenderPluginArrayDelegate::MainDisplayInited(OrvexDisplaySurfaceBase* surface)
{
    // The array responds to no life-cycle notification itself, so this only keeps the surface;
    // each plug-in registers its own observers in its turn.
    RenderPluginDelegate::MainDisplayInited(surface);
    for (RenderPluginDelegate* plugin : delegateArray)
        Send(*plugin, RenderDelegateSelector::kMainDisplayInited, surface, 0);
}

void RenderPluginArrayDelegate::OnBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params)
{
    // All plug-ins get the same params object, so a later one sees what an earlier one changed.
    for (RenderPluginDelegate* plugin : delegateArray)
        Send(*plugin, RenderDelegateSelector::kOnBeforeMainDisplaySurfaceRecreate, params, 0);
}

void RenderPluginArrayDelegate::OnAfterMainDisplaySurfaceRecreate()
{
    for (RenderPluginDelegate* plugin : delegateArray)
        Send(*plugin, RenderDelegateSelector::kOnAfterMainDisplaySurfaceRecreate, nullptr, 0);
}

void RenderPluginArrayDelegate::OnOrientationChange(int orientation)
{
    for (RenderPluginDelegate* plugin : delegateArray)
        Send(*plugin, RenderDelegateSelector::kOnOrientationChange, nullptr, orientation);
}

void RenderPluginArrayDelegate::OnFrameResolved()
{
    for (RenderPluginDelegate* plugin : delegateArray)
        Send(*plugin, RenderDelegateSelector::kOnFrameResolved, nullptr, 0);
}

void SetRenderDelegate(RenderPluginDelegate* delegate)
{
    // Sends nothing: a delegate set after the main display was announced does not get the surface
    // from here.
    gRenderDelegate = delegate;
}

RenderPluginDelegate* GetRenderDelegate()
{
    return gRenderDelegate;
}

void CallRenderDelegateSelector(RenderDelegateSelector selector)
{
    if (gRenderDelegate != nullptr)
        Send(*gRenderDelegate, selector, nullptr, 0);
}

void CallRenderDelegateSelectorWithArg(RenderDelegateSelector selector, void* argument)
{
    if (gRenderDelegate != nullptr)
        Send(*gRenderDelegate, selector, argument, 0);
}

void CallRenderDelegateSelectorWithArg(RenderDelegateSelector selector, int argument)
{
    if (gRenderDelegate != nullptr)
        Send(*gRenderDelegate, selector, nullptr, argument);
}
