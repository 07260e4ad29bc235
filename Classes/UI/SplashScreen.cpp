/*
 * Chooses the launch picture and keeps it upright while the device turns. Create turns the
 * environment into permissions and a few mode flags, then picks the first picture and transform;
 * the later rotation calls rely on those flags, so it must run first. A splash that rotates
 * changes its picture in WillRotateTo, while a fixed one keeps its picture and is turned back in
 * DidRotate. The activity spinner is separate, a single global object that exists between Show and
 * Hide.
 */
#include "Classes/UI/SplashScreen.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "Classes/UI/ViewHandling.h"

namespace
{
std::unique_ptr<ActivityIndicator> gActivityIndicator;

bool Contains(const std::vector<std::string>& list, const char* value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

bool ScreenIs(const SplashEnvironment& env, float points)
{
    // Either side may match, so the result is the same whether the bounds are given in portrait or
    // landscape.
    return env.screenWidth == points || env.screenHeight == points;
}
} // namespace

SplashTransform SplashRotation(int orientation)
{
    double angle = 0.0;
    switch (orientation)
    {
    case 2:
        angle = M_PI;
        break;
    case 3:
        angle = M_PI / 2;
        break;
    case 4:
        angle = -M_PI / 2;
        break;
    default:
        // Returns the exact identity, free of the tiny errors that sine and cosine leave in the
        // other cases.
        return SplashTransform();
    }
    SplashTransform t;
    t.a = std::cos(angle);
    t.b = std::sin(angle);
    t.c = -std::sin(angle);
    t.d = std::cos(angle);
    return t;
}

SplashTransform ConcatTransforms(const SplashTransform& t1, const SplashTransform& t2)
{
    SplashTransform r;
    // The result applies t1 first and t2 second, so swapping the arguments matters once a
    // translation is involved.
    r.a = t1.a * t2.a + t1.b * t2.c;
    r.b = t1.a * t2.b + t1.b * t2.d;
    r.c = t1.c * t2.a + t1.d * t2.c;
    r.d = t1.c * t2.b + t1.d * t2.d;
    r.tx = t1.tx * t2.a + t1.ty * t2.c + t2.tx;
    r.ty = t1.tx * t2.b + t1.ty * t2.d + t2.ty;
    return r;
}

SplashTransform InvertTransform(const SplashTransform& t)
{
    const double det = t.a * t.d - t.b * t.c;
    // A transform with zero determinant has no inverse and comes back unchanged, which avoids a
    // division by zero.
    if (det == 0.0)
        return t;
    SplashTransform r;
    r.a = t.d / det;
    r.b = -t.b / det;
    r.c = -t.c / det;
    r.d = t.a / det;
    // Uses the inverted matrix just computed, so that the original translation is mapped back to
    // zero.
    r.tx = -(r.a * t.tx + r.c * t.ty);
    r.ty = -(r.b * t.tx + r.d * t.ty);
    return r;
}

void SplashScreen::Create(const SplashEnvironment& env, int controllerOrientation, float boundsWidth,
                          float boundsHeight)
{
    m_Env = env;
    const auto& list = env.supportedOrientations;
    m_AllowsPortrait = Contains(list, "UIInterfaceOrientationPortrait");
    m_AllowsPortraitUpsideDown = Contains(list, "UIInterfaceOrientationPortraitUpsideDown");
    m_AllowsLandscapeRight = Contains(list, "UIInterfaceOrientationLandscapeRight");
    m_AllowsLandscapeLeft = Contains(list, "UIInterfaceOrientationLandscapeLeft");
    // Tablets and phones with a 736-point side have separate portrait and landscape pictures;
    // others keep one.
    m_SplashRotates = env.isTablet || ScreenIs(env, 736);
    m_UseLaunchScreenFile = env.systemMajor >= 8 && env.launchStoryboardName == "LaunchScreen" && !env.isTablet;
    m_LaunchScreenLandscapeOnly = m_UseLaunchScreenFile && !m_AllowsPortrait && !m_AllowsPortraitUpsideDown;
    m_BoundsWidth = boundsWidth;
    m_BoundsHeight = boundsHeight;
    m_Transform = SplashTransform();
    m_FileViewLoaded = false;
    // A phone shows its portrait picture whenever portrait is allowed.
    if (!m_SplashRotates && (m_AllowsPortrait || m_AllowsPortraitUpsideDown))
        m_AllowsLandscapeLeft = m_AllowsLandscapeRight = false;
    // With both landscapes allowed, the launch file keeps only the right one, so a landscape-only
    // phone ends with mask 8.
    if (m_UseLaunchScreenFile && m_AllowsLandscapeRight)
        m_AllowsLandscapeLeft = false;
    const int o = ScreenOrientationFromInterfaceOrientation(controllerOrientation);
    UpdateOrientation(o);
    ApplyOrientationTransform(controllerOrientation, m_SplashRotates ? o : m_LaunchScreenLandscapeOnly ? 3 : 1);
}

void SplashScreen::UpdateOrientation(int o)
{
    std::string orientation;
    if (m_SplashRotates)
    {
        const bool portrait = m_AllowsPortrait || m_AllowsPortraitUpsideDown;
        const bool landscape = m_AllowsLandscapeLeft || m_AllowsLandscapeRight;
        // An orientation that is not permitted falls through to a permitted picture, portrait
        // first: a landscape device in a portrait-only application gets "-Portrait".
        if ((o == 1 || o == 2) && portrait)
            orientation = "-Portrait";
        else if ((o == 3 || o == 4) && landscape)
            orientation = "-Landscape";
        else
            orientation = portrait ? "-Portrait" : "-Landscape";
    }
    if (m_UseLaunchScreenFile)
    {
        m_FileViewLoaded = true;
        m_ImageName.clear();
        return;
    }
    std::string version = m_Env.systemMajor >= 7 ? "-700" : "";
    std::string scale;
    if (m_Env.isTablet)
    {
        // Tablet names stop at "@2x". A tablet of scale 2 on system 8 in landscape gets
        // "LaunchImage-700-Landscape@2x~ipad".
        const float s = std::min(m_Env.screenScale, 2.0f);
        scale = s <= 1.0f ? "" : "@2x";
        m_ImageName = "LaunchImage" + version + orientation + scale + "~ipad";
        return;
    }
    const float s = std::min(m_Env.screenScale, 3.0f);
    scale = s <= 1.0f ? "" : s <= 2.0f ? "@2x" : "@3x";
    std::string size;
    if (ScreenIs(m_Env, 568))
        size = "-568h";
    else if (ScreenIs(m_Env, 667))
    {
        size = "-667h";
        version = "-800";
        // This size has no "@3x" name, so a 667-point screen reporting scale 3 still uses "@2x".
        if (m_Env.screenScale > 2.0f)
            scale = "@2x";
    }
    else if (ScreenIs(m_Env, 736))
    {
        size = "-736h";
        version = "-800";
    }
    // A 736-point screen at scale 3 in portrait gives "LaunchImage-800-Portrait-736h@3x".
    m_ImageName = "LaunchImage" + version + orientation + size + scale;
}

void SplashScreen::ApplyOrientationTransform(int controllerOrientation, int orientation)
{
    const int c = ScreenOrientationFromInterfaceOrientation(controllerOrientation);
    // From system 8 on, the controller's own turn is undone before the wanted one is applied. With
    // both at 3 they cancel to the identity; with the controller at 3 and the splash at 1, a
    // quarter turn back remains.
    const SplashTransform t = m_Env.systemMajor >= 8
                                  ? ConcatTransforms(InvertTransform(SplashRotation(c)), SplashRotation(orientation))
                                  : SplashRotation(orientation);
    // This is the change from the current transform, so it must be taken before m_Transform is
    // overwritten. Applying the same transform twice leaves the bounds alone, while a quarter turn
    // swaps 320x480 into 480x320.
    const SplashTransform m = ConcatTransforms(InvertTransform(m_Transform), t);
    const double w = m_BoundsWidth, h = m_BoundsHeight;
    m_Transform = t;
    // Rounded away from the sine and cosine's last bits.
    m_BoundsWidth = float(std::round(std::fabs(w * m.a + h * m.c) * 1e6) / 1e6);
    m_BoundsHeight = float(std::round(std::fabs(w * m.b + h * m.d) * 1e6) / 1e6);
}

unsigned SplashScreen::SupportedInterfaceOrientations() const
{
    // Each bit is 1 << n for interface orientation n, so portrait alone is 2.
    return (m_AllowsPortrait ? 2u : 0u) | (m_AllowsPortraitUpsideDown ? 4u : 0u) | (m_AllowsLandscapeRight ? 8u : 0u) |
           (m_AllowsLandscapeLeft ? 16u : 0u);
}

void SplashScreen::WillRotateTo(int interfaceOrientation)
{
    if (m_SplashRotates)
        UpdateOrientation(ScreenOrientationFromInterfaceOrientation(interfaceOrientation));
}

void SplashScreen::DidRotate(int controllerOrientation)
{
    if (!m_SplashRotates)
        ApplyOrientationTransform(controllerOrientation, m_LaunchScreenLandscapeOnly ? 3 : 1);
}

void ActivityIndicator::Show(float parentWidth, float parentHeight, int style)
{
    // A spinner already shown is kept, and a new style takes effect only after Hide. A negative
    // style means no spinner.
    if (gActivityIndicator || style < 0)
        return;
    gActivityIndicator = std::make_unique<ActivityIndicator>();
    gActivityIndicator->m_Style = style;
    gActivityIndicator->m_ParentWidth = parentWidth;
    gActivityIndicator->m_ParentHeight = parentHeight;
    gActivityIndicator->m_Animating = true;
}

void ActivityIndicator::Hide()
{
    // Destroys the spinner, so a pointer obtained earlier from Instance must not be used
    // afterwards.
    gActivityIndicator.reset();
}

ActivityIndicator* ActivityIndicator::Instance()
{
    return gActivityIndicator.get();
}
