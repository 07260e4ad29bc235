/*
 * Computes where a banner's centre lies and holds two advertisement views in the state they have
 * with no advertisement. The banner's setters store their input first and then recompute the
 * centre from all the stored state, so they may be called in any order. Failure lines go through a
 * report function that falls back to stdout.
 */
#include "Host/Media/AdViews.h"

#include <cstdio>

namespace
{
// Calling an empty std::function throws std::bad_function_call, so a missing report is replaced
// here and the views can call theirs without a test.
AdReport OrPrint(AdReport report)
{
    if (report)
        return report;
    return [](const std::string& line) { std::fputs(line.c_str(), stdout); };
}
} // namespace

AdPoint AdBannerCenter(AdSize parent, AdSize banner, bool mediumRectangle, int layout, AdPoint userCenter, bool showing)
{
    float x = parent.width / 2.0f;
    if (mediumRectangle)
    {
        if (layout == -1)
            x = userCenter.x;
        else
        {
            // Layout 5 is binary 0101: bits 2-3 give 1 (right), so a banner 300 wide in a parent
            // 768 wide centres at 768 - 150 = 618.
            switch ((layout >> 2) & 3)
            {
            case 0:
                x = banner.width / 2.0f;
                break;
            case 1:
                x = parent.width - banner.width / 2.0f;
                break;
            case 2:
                x = parent.width / 2.0f;
                break;
            default:
                x = userCenter.x;
                break;
            }
        }
    }
    float y;
    // With a parent 480 high and a banner 50 high the hidden centre is 530, which puts the
    // banner's top edge at 505.
    if (!showing)
        y = parent.height + banner.height; // waits just below the parent's lower edge
    else if (layout == -1)
        y = userCenter.y;
    else
    {
        // The manual layout must be caught before this mask: -1 & 1 is 1, which would put a
        // standard banner at the bottom.
        switch (layout & (mediumRectangle ? 3 : 1))
        {
        case 0:
            y = banner.height / 2.0f;
            break;
        case 1:
            y = parent.height - banner.height / 2.0f;
            break;
        case 2:
            y = parent.height / 2.0f;
            break;
        default:
            y = userCenter.y;
            break;
        }
    }
    return AdPoint{x, y};
}

OrvexADBanner::OrvexADBanner(AdSize parent, AdSize banner, int layout, int type, AdReport report)
    : m_Parent(parent),
      m_Banner(banner),
      m_MediumRectangle(type == 1),
      m_Layout(layout),
      m_Report(OrPrint(std::move(report)))
{
    Layout();
    // The report runs inside the constructor, before the caller holds the finished banner.
    DidFailToReceiveAd(kNoAdvertisementText);
}

void OrvexADBanner::LayoutBanner(int layout)
{
    m_Layout = layout;
    Layout();
}

void OrvexADBanner::PositionForUserLayout(AdPoint center)
{
    m_UserCenter = center;
    Layout();
}

void OrvexADBanner::ShowBanner(bool show)
{
    // m_HasAd is still false after the failure in the constructor, so a request to show is stored
    // as false.
    m_Showing = show && m_HasAd;
    Layout();
}

void OrvexADBanner::Layout()
{
    m_Center = AdBannerCenter(m_Parent, m_Banner, m_MediumRectangle, m_Layout, m_UserCenter, m_Showing);
}

void OrvexADBanner::DidFailToReceiveAd(const std::string& error)
{
    m_Report("ADBannerView error: " + error + "\n");
    m_HasAd = false;
    m_Showing = false;
    // m_Showing has just been cleared, so this moves the centre below the parent.
    Layout();
}

OrvexInterstitialAd::OrvexInterstitialAd(AdReport report)
{
    // A reload would fail the same way: the failure is reported once.
    OrPrint(std::move(report))(std::string("ADInterstitialAd error: ") + kNoAdvertisementText + "\n");
}

void OrvexInterstitialAd::Show()
{
    // Nothing was loaded, so no view ever covers the game and the engine is
    // not paused: the request ends at once.
    m_PresentationState = m_Loaded ? 1 : 0;
}
