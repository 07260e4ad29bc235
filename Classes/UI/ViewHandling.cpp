/*
 * Keeps the view's size, its content orientation, the root controller's kind and the main surface
 * in step. Turns come from two sides: CheckOrientationRequest follows the game's requested
 * orientation, and DeviceRotated follows the device where the root controller allows it. Both call
 * WillRotateTo, which records the orientation, and later DidRotate, which rebuilds the surface if
 * the bounds changed in between. Apart from turns, RecreateGLESSurfaceIfNeeded compares the
 * surface in force with the current settings and rebuilds it when they differ.
 */
#include "Classes/UI/ViewHandling.h"

#include "Classes/PluginBase/RenderPluginDelegate.h"
#include "Host/UIKit/NotificationCenter.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Platform/EngineBridge.h"
#include "Runtime/Platform/MotionInput.h"
#include "Runtime/Platform/ScreenManagerIPhone.h"

namespace
{
// Without a screen manager the mask is 0, which permits no orientation to the auto-rotating
// controller.
int AutorotationMask()
{
    ScreenManager* screen = GetScreenManagerOrNull();
    return screen != nullptr ? screen->GetAutorotationMask() : 0;
}

// The rendering size the game asked for, else the one in force.
void RequestedRenderingResolution(int& width, int& height)
{
    width = ScreenManagerIPhone::GetRequestedWidth();
    height = ScreenManagerIPhone::GetRequestedHeight();
    ScreenManager* screen = GetScreenManagerOrNull();
    // Each side falls back by itself: a request of 1280 by 0 keeps the 1280 and takes the height
    // in force. With no screen manager either, the side is 0.
    if (width <= 0)
        width = screen != nullptr ? screen->GetWidth() : 0;
    if (height <= 0)
        height = screen != nullptr ? screen->GetHeight() : 0;
}

// Used both for the rebuild and for the check that decides on one, so the two work from the same
// wishes.
RenderingSurfaceParams MainSurfaceParams()
{
    RenderingSurfaceParams params;
    params.msaaSampleCount = GetQualityAntiAliasing(0);
    RequestedRenderingResolution(params.renderW, params.renderH);
    params.use32BitColor = GetSettingUse32BitDisplayBuffer();
    params.use24BitDepth = GetSettingUse24BitDepthBuffer();
    params.useTextureCache = false;
    return params;
}
} // namespace

int ScreenOrientationFromInterfaceOrientation(int interfaceOrientation)
{
    return interfaceOrientation >= 1 && interfaceOrientation <= 4 ? interfaceOrientation : 1;
}

// The view passes 0 here until its first turn, and so reports portrait.
int InterfaceOrientationFromScreenOrientation(int screenOrientation)
{
    return screenOrientation >= 1 && screenOrientation <= 4 ? screenOrientation : 1;
}

// The result has bit n for orientation n, one place higher than in the game's mask. Locked kinds
// answer with their single bit and ignore the request; only the default kind looks at it.
unsigned SupportedInterfaceOrientations(OrvexViewControllerKind kind, int requested, int autorotationMask)
{
    switch (kind)
    {
    case OrvexViewControllerKind::kPortraitOnly:
        return 2;
    case OrvexViewControllerKind::kPortraitUpsideDownOnly:
        return 4;
    case OrvexViewControllerKind::kLandscapeLeftOnly:
        return 8;
    case OrvexViewControllerKind::kLandscapeRightOnly:
        return 16;
    case OrvexViewControllerKind::kDefault:
        break;
    }
    if (requested == 5)
    {
        // Moves each allowed orientation from bit n - 1 to bit n. A mask of 5, portrait and
        // landscape left, gives 2 + 8 = 10; a mask of 0 gives 0, and the interface cannot turn at
        // all.
        unsigned mask = 0;
        for (int o = 1; o <= 4; ++o)
            if (autorotationMask & (1 << (o - 1)))
                mask |= 1u << o;
        return mask;
    }
    // A request outside 1 to 5 counts as portrait alone.
    return requested >= 1 && requested <= 4 ? 1u << requested : 2u;
}

bool ShouldAutorotateToInterfaceOrientation(int interfaceOrientation, int requested, int autorotationMask)
{
    const int o = ScreenOrientationFromInterfaceOrientation(interfaceOrientation);
    // Tests the game's own mask, where orientation n is bit n - 1: with a mask of 5, orientation 3
    // is allowed and 2 is not.
    if (requested == 5)
        return (autorotationMask & (1 << (o - 1))) != 0;
    return o == requested;
}

OrvexView::OrvexView(ViewHandlingHost& host, float width, float height, float scale)
    : m_Host(host),
      m_Scale(scale)
{
    // Reports the first size at once, without marking the surface for a rebuild.
    OnUpdateSurfaceSize(width, height);
}

void OrvexView::LayoutSubviews(float width, float height)
{
    // Must compare before OnUpdateSurfaceSize stores the new bounds. Relayout passes the stored
    // ones, so it reports to the screen manager again but does not ask for a rebuild.
    if (m_SurfaceWidth != width || m_SurfaceHeight != height)
        m_RecreateView = true;
    OnUpdateSurfaceSize(width, height);
}

void OrvexView::OnUpdateSurfaceSize(float width, float height)
{
    m_SurfaceWidth = width;
    m_SurfaceHeight = height;
    // Single precision, as the layer's: 320.4 points at scale 2 are 640 pixels.
    m_PixelWidth = int(float(m_Scale * width));
    m_PixelHeight = int(float(m_Scale * height));
    // Before a screen manager exists the size is only stored in the view. The cast requires that
    // the manager in use really is a ScreenManagerIPhone.
    if (ScreenManager* screen = GetScreenManagerOrNull())
        static_cast<ScreenManagerIPhone*>(screen)->OnSurfaceSizeChanged(
            m_PixelWidth, m_PixelHeight, InterfaceOrientationFromScreenOrientation(m_CurOrientation));
}

void OrvexView::WillRotateTo(int orientation)
{
    // Set first, because a layout that follows during the turn reports this value to the screen
    // manager.
    m_CurOrientation = orientation;
    // The motion sensors turn their vectors by the content orientation.
    SetContentOrientation(orientation);
    CallRenderDelegateSelectorWithArg(RenderDelegateSelector::kOnOrientationChange, orientation);
    NotificationCenter::Default().Post(kOrvexViewWillRotate, this);
}

void OrvexView::DidRotate()
{
    // A turn that left the bounds alone keeps its surface; the notification below is posted either
    // way.
    if (m_RecreateView)
    {
        RecreateGLESSurface();
        if (m_Host.IsEngineShown() && !IsEnginePaused())
            m_Host.RenderFrame();
    }
    NotificationCenter::Default().Post(kOrvexViewDidRotate, this);
}

// A missing surface or changed bounds lead straight to a rebuild; otherwise the surface is
// compared with what the current settings ask for.
bool OrvexView::RecreateGLESSurfaceIfNeeded()
{
    const OrvexDisplaySurfaceBase* surface = m_Host.GetMainSurface();
    if (surface != nullptr && !m_RecreateView)
    {
        // Compared with what a rebuild would make: a size or sample count the
        // API cannot give would otherwise rebuild the surface every frame.
        const RenderingSurfaceParams wanted = m_Host.LimitSurfaceParams(MainSurfaceParams());
        // The screen manager's system size; the view's own before it has one.
        const bool known = ScreenManagerIPhone::GetSystemWidth() > 0 && ScreenManagerIPhone::GetSystemHeight() > 0;
        const int systemWidth = known ? ScreenManagerIPhone::GetSystemWidth() : m_PixelWidth;
        const int systemHeight = known ? ScreenManagerIPhone::GetSystemHeight() : m_PixelHeight;
        const int width = wanted.renderW > 0 ? wanted.renderW : systemWidth;
        const int height = wanted.renderH > 0 ? wanted.renderH : systemHeight;
        // Where the API has no multisampling the sample count is left out of the comparison, and
        // it enters the wishes below as 0.
        const bool msaa = m_Host.SupportsMSAA();
        const bool same = bool(surface->use32BitColor) == wanted.use32BitColor &&
                          bool(surface->use24BitDepth) == wanted.use24BitDepth && int(surface->targetWidth) == width &&
                          int(surface->targetHeight) == height && int(surface->systemWidth) == systemWidth &&
                          int(surface->systemHeight) == systemHeight &&
                          (!msaa || surface->msaaSamples == wanted.msaaSampleCount);
        if (same)
            return false;
        const std::vector<int> wishes = {width,
                                         height,
                                         systemWidth,
                                         systemHeight,
                                         msaa ? wanted.msaaSampleCount : 0,
                                         int(wanted.use32BitColor),
                                         int(wanted.use24BitDepth)};
        // The surface differs, but the last rebuild was for exactly these wishes. If 1000 pixels
        // were wanted and the rebuild left 992, later checks stop here until something else is
        // wanted, say 900.
        if (wishes == m_LastRebuildFor)
            return false;
        RecreateGLESSurface();
        // Has to follow the rebuild, since RecreateGLESSurface clears this list.
        m_LastRebuildFor = wishes;
        return true;
    }
    RecreateGLESSurface();
    return true;
}

void OrvexView::RecreateGLESSurface()
{
    // Forgets the earlier wishes, so after a rebuild from elsewhere the next check may try once
    // more.
    m_LastRebuildFor.clear();
    if (m_Host.IsGfxInited())
    {
        RenderingSurfaceParams params = MainSurfaceParams();
        // The delegate gets the address of params, so changes it makes there reach
        // RecreateMainSurface.
        CallRenderDelegateSelectorWithArg(RenderDelegateSelector::kOnBeforeMainDisplaySurfaceRecreate, &params);
        m_Host.RecreateMainSurface(params);
        CallRenderDelegateSelector(RenderDelegateSelector::kOnAfterMainDisplaySurfaceRecreate);
        if (m_Host.IsEngineShown() && !IsEnginePaused())
            m_Host.RenderHiddenFrame();
    }
    // Cleared even when graphics are not up yet. Nothing is lost by that: while there is no
    // surface, RecreateGLESSurfaceIfNeeded calls here regardless of the flag.
    m_RecreateView = false;
}

ViewHandling::ViewHandling(OrvexView& view, int deviceOrientation)
    : m_View(view),
      m_DeviceOrientation(ScreenOrientationFromInterfaceOrientation(deviceOrientation)),
      m_StatusBarOrientation(m_DeviceOrientation)
{
    // Set directly and not through TransitionToViewController, so the transition count stays 0 and
    // the view is not laid out again.
    m_Root = CreateRootViewController();
}

OrvexViewControllerKind ViewHandling::CreateRootViewController() const
{
    const int requested = GetRequestedOrientation();
    // Before the game asked for anything the device's own way up holds.
    if (requested < 1 || requested > 4)
        return OrvexViewControllerKind::kDefault;
    // Dereferencing is valid only because of the range check above: orientations 1 to 4 each give
    // a kind.
    return *CreateOrvexViewControllerForOrientation(requested);
}

std::optional<OrvexViewControllerKind> ViewHandling::CreateOrvexViewControllerForOrientation(int orientation) const
{
    switch (orientation)
    {
    case 1:
        return OrvexViewControllerKind::kPortraitOnly;
    case 2:
        return OrvexViewControllerKind::kPortraitUpsideDownOnly;
    case 3:
        return OrvexViewControllerKind::kLandscapeLeftOnly;
    case 4:
        return OrvexViewControllerKind::kLandscapeRightOnly;
    default:
        AssertString("bad ScreenOrientation provided");
        return std::nullopt;
    }
}

void ViewHandling::TransitionToViewController(OrvexViewControllerKind kind)
{
    m_Root = kind;
    m_Transitions++;
    // The new controller lays the view out: the screen hears the content orientation.
    m_View.Relayout();
}

// A locked controller reports its own orientation whatever the status bar shows; the default one
// follows the status bar.
int ViewHandling::ControllerInterfaceOrientation() const
{
    switch (m_Root)
    {
    case OrvexViewControllerKind::kPortraitOnly:
        return 1;
    case OrvexViewControllerKind::kPortraitUpsideDownOnly:
        return 2;
    case OrvexViewControllerKind::kLandscapeLeftOnly:
        return 3;
    case OrvexViewControllerKind::kLandscapeRightOnly:
        return 4;
    case OrvexViewControllerKind::kDefault:
        break;
    }
    return m_StatusBarOrientation;
}

void ViewHandling::CheckOrientationRequest()
{
    const int requested = GetRequestedOrientation();
    if (requested == 5)
    {
        // The flag makes this happen once on entering auto-rotation, not each frame. A locked
        // request clears it below, so the next change to 5 does the work again.
        if (!m_AutorotationActive)
        {
            // Must come before DeviceRotated, which asks the root controller. One still locked to
            // landscape left supports only 8 and would refuse a device held in portrait, bit 2.
            TransitionToViewController(CreateRootViewController());
            // The system turns to the device's way up when the new mask allows it.
            DeviceRotated(m_DeviceOrientation);
        }
        m_AutorotationActive = true;
        return;
    }
    // The content orientation is 0 until the first turn, so a first request for portrait is
    // carried out too. Afterwards the two are equal and later frames do nothing.
    if (requested >= 1 && requested <= 4 && requested != m_View.ContentOrientation())
        OrientOrvex(requested);
    m_AutorotationActive = false;
}

void ViewHandling::OrientOrvex(int orientation)
{
    OnForcedOrientation(orientation);
    m_StatusBarOrientation = InterfaceOrientationFromScreenOrientation(orientation);
}

void ViewHandling::OnForcedOrientation(int orientation)
{
    // The order matters: WillRotateTo stores the orientation, the transition lays the view out and
    // reports it, and DidRotate then rebuilds if needed. The new root controller comes from the
    // game's request and not from this argument, so under auto-rotation it stays the default kind.
    m_View.WillRotateTo(orientation);
    TransitionToViewController(CreateRootViewController());
    m_View.DidRotate();
}

void ViewHandling::UpdateOrientationFromController()
{
    UpdateOrientationFromController(ControllerInterfaceOrientation());
}

void ViewHandling::UpdateOrientationFromController(int controllerInterfaceOrientation)
{
    const int o = ScreenOrientationFromInterfaceOrientation(controllerInterfaceOrientation);
    CallRenderDelegateSelectorWithArg(RenderDelegateSelector::kOnOrientationChange, o);
    OrientOrvex(o);
}

bool ViewHandling::DeviceRotated(int interfaceOrientation)
{
    // Stored even when the turn is refused below, so that AttemptRotationToDeviceOrientation can
    // ask again once the game allows more.
    m_DeviceOrientation = ScreenOrientationFromInterfaceOrientation(interfaceOrientation);
    const unsigned supported = SupportedInterfaceOrientations(m_Root, GetRequestedOrientation(), AutorotationMask());
    // A portrait-only root supports 2, so a turn to orientation 3 tests 8 and is refused. A turn
    // to the orientation already shown returns false as well.
    if ((supported & (1u << m_DeviceOrientation)) == 0 || m_DeviceOrientation == m_StatusBarOrientation)
        return false;
    m_View.WillRotateTo(m_DeviceOrientation);
    // Set before DidRotate, so observers of kOrvexViewDidRotate already read the new status-bar
    // orientation.
    m_StatusBarOrientation = m_DeviceOrientation;
    m_View.DidRotate();
    return true;
}
