/*
 * Keeps the page view as plain state: Load and Action switch the on-window flag together with a
 * status bar flag shared by the whole process, and a failed load stores an error page.
 */
#include "Classes/UI/WebViewController.h"

#include "Runtime/Platform/EngineBridge.h"

namespace
{
bool gStatusBarHidden = true;

std::string EscapeHTML(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    // One pass over the input, so the ampersand of a replacement is not escaped again: "a<b"
    // becomes "a&lt;b".
    for (const char c : text)
    {
        switch (c)
        {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += "&#39;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}
} // namespace

bool IsStatusBarHidden()
{
    return gStatusBarHidden;
}

void SetStatusBarHidden(bool hidden)
{
    gStatusBarHidden = hidden;
}

std::string WebViewErrorPage(const std::string& localizedDescription)
{
    return "<html><center><font size=+5 color='red'>An error occurred:<br>" + EscapeHTML(localizedDescription) +
           "</font></center></html>";
}

// The frames stack without a gap: 16 + 432 = 448, where the button starts.
WebViewController::WebViewController()
    : m_WebViewFrame{0, 16, 320, 432},
      m_CloseButtonFrame{0, 448, 320, 32},
      m_CloseButtonTitle("Close"),
      m_ScalesPageToFit(true)
{
}

void WebViewController::Load(const std::string& url)
{
    m_OnWindow = true;
    SetStatusBarHidden(false);
    m_RequestedURL = url;
    // Otherwise an earlier failure's page would still stand in for the new one.
    m_ShownHTML.clear();
}

void WebViewController::Action()
{
    m_OnWindow = false;
    SetStatusBarHidden(true);
    // Load sets no pause itself.
    SetEnginePaused(false);
}

void WebViewController::DidFailLoadWithError(const std::string& localizedDescription)
{
    // The view stays on the window until Action.
    m_ShownHTML = WebViewErrorPage(localizedDescription);
}
