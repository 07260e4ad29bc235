#pragma once

// The launch picture shown between launch and the first engine frame, with
// an optional activity spinner over it: which picture fits the device, its
// screen, the system version and the orientation, which orientations the
// splash may take, and how it is kept upright while the device turns. Main
// thread.

#include <string>
#include <vector>

// What the splash decisions depend on.
struct SplashEnvironment
{
    bool isTablet = false; // the device's interface idiom is not the phone's
    float screenWidth = 0; // main screen bounds, points
    float screenHeight = 0;
    float screenScale = 1; // pixels per point
    int systemMajor = 8;   // system version
    // Values of the application property UISupportedInterfaceOrientations.
    std::vector<std::string> supportedOrientations;
    // The application property UILaunchStoryboardName (empty when absent).
    std::string launchStoryboardName;
};

// A 2D affine transform (x' = a x + c y + tx, y' = b x + d y + ty).
struct SplashTransform
{
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
};
// The rotation that shows content of screen orientation n upright.
SplashTransform SplashRotation(int orientation);
SplashTransform ConcatTransforms(const SplashTransform& first, const SplashTransform& then);
SplashTransform InvertTransform(const SplashTransform& t);

class SplashScreen
{
public:
    // Reads the permissions and decides how the splash behaves; the
    // controller starts at interface orientation controllerOrientation.
    void Create(const SplashEnvironment& env, int controllerOrientation, float boundsWidth, float boundsHeight);

    // The picture for screen orientation o: the "LaunchScreen" file or a
    // launch image name (type png).
    void UpdateOrientation(int orientation);
    // Keeps the splash upright for orientation o while the controller is at c.
    void ApplyOrientationTransform(int controllerOrientation, int orientation);

    // Interface-orientation masks the splash's controller allows.
    unsigned SupportedInterfaceOrientations() const;
    // The controller was turned (willRotate / didRotate of the system).
    void WillRotateTo(int interfaceOrientation);
    void DidRotate(int controllerOrientation);

    bool AllowsPortrait() const { return m_AllowsPortrait; }
    bool AllowsPortraitUpsideDown() const { return m_AllowsPortraitUpsideDown; }
    bool AllowsLandscapeLeft() const { return m_AllowsLandscapeLeft; }
    bool AllowsLandscapeRight() const { return m_AllowsLandscapeRight; }
    bool Rotates() const { return m_SplashRotates; }
    bool UsesLaunchScreenFile() const { return m_UseLaunchScreenFile; }
    bool IsLaunchScreenLandscapeOnly() const { return m_LaunchScreenLandscapeOnly; }
    // The launch image's resource name (empty while the file's view is shown).
    const std::string& GetImageName() const { return m_ImageName; }
    const SplashTransform& GetTransform() const { return m_Transform; }
    float GetBoundsWidth() const { return m_BoundsWidth; }
    float GetBoundsHeight() const { return m_BoundsHeight; }

private:
    SplashEnvironment m_Env;
    bool m_AllowsPortrait = false, m_AllowsPortraitUpsideDown = false;
    bool m_AllowsLandscapeLeft = false, m_AllowsLandscapeRight = false;
    bool m_SplashRotates = false, m_UseLaunchScreenFile = false, m_LaunchScreenLandscapeOnly = false;
    bool m_FileViewLoaded = false;
    std::string m_ImageName;
    SplashTransform m_Transform;
    float m_BoundsWidth = 0, m_BoundsHeight = 0;
};

// The spinner over the splash: exists only for a style of 0 or more.
class ActivityIndicator
{
public:
    static void Show(float parentWidth, float parentHeight, int style);
    static void Hide();
    static ActivityIndicator* Instance();

    int GetStyle() const { return m_Style; }
    bool IsAnimating() const { return m_Animating; }
    // Centre of the parent.
    float GetCenterX() const { return m_ParentWidth * 0.5f; }
    float GetCenterY() const { return m_ParentHeight * 0.5f; }

private:
    int m_Style = 0;
    bool m_Animating = false;
    float m_ParentWidth = 0, m_ParentHeight = 0;
};
