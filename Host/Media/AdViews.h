#pragma once

// Advertisement views, made only when a script asks for one. This platform
// has no advertisement service: every view reports at once that no
// advertisement loaded, so a banner stays out of sight below its parent and
// an interstitial never covers the game. The banner's layout rules are the
// whole contract with its users and are kept exactly. Main thread.

#include <functional>
#include <string>

// Prints a failure line; stdout unless replaced.
typedef std::function<void(const std::string& line)> AdReport;

struct AdPoint
{
    float x;
    float y;
};

struct AdSize
{
    float width;
    float height;
};

// Layout -1 is manual (the user centre); otherwise bits 0-1 place the banner
// vertically (0 top, 1 bottom, 2 centre, 3 user y) and, for a medium
// rectangle only, bits 2-3 horizontally (0 left, 1 right, 2 centre, 3 user x).
// A standard banner uses bit 0 only and is always centred across.
AdPoint AdBannerCenter(AdSize parent, AdSize banner, bool mediumRectangle, int layout, AdPoint userCenter,
                       bool showing);

class OrvexADBanner
{
public:
    // type 1 is a medium rectangle, anything else a standard banner.
    OrvexADBanner(AdSize parent, AdSize banner, int layout, int type, AdReport report = nullptr);

    void LayoutBanner(int layout);
    void PositionForUserLayout(AdPoint center);
    // Moves the banner into its place (true) or below the parent (false);
    // without an advertisement it stays below.
    void ShowBanner(bool show);
    bool IsAdVisible() const { return m_Showing; }
    AdPoint GetCenter() const { return m_Center; }

private:
    void Layout();
    void DidFailToReceiveAd(const std::string& error);

    AdSize m_Parent;
    AdSize m_Banner;
    bool m_MediumRectangle;
    int m_Layout;
    AdPoint m_UserCenter = {0.0f, 0.0f};
    bool m_Showing = false;
    bool m_HasAd = false;
    AdPoint m_Center = {0.0f, 0.0f};
    AdReport m_Report;
};

class OrvexInterstitialAd
{
public:
    explicit OrvexInterstitialAd(AdReport report = nullptr);

    // Asks for the presentation; with nothing loaded nothing covers the game.
    void Show();
    bool IsLoaded() const { return m_Loaded; }
    // 0 idle, 1 presentation requested, 2 covering the game.
    int GetPresentationState() const { return m_PresentationState; }

private:
    bool m_Loaded = false;
    int m_PresentationState = 0;
};

inline constexpr const char* kNoAdvertisementText = "No advertisement is available on this platform.";
