#pragma once

// The in-app web view: a page view over the key window with a Close button
// under it. Nothing in this system opens one; this is the controller's own
// logic (its views' frames and texts, the status bar while it shows, the page
// it shows when loading fails, the player resumed when it closes) without the
// window system's views, which this platform does not have. Main thread.

#include <string>

struct WebViewFrame
{
    float x = 0, y = 0, width = 0, height = 0;
};

class WebViewController
{
public:
    // The web view (0, 16, 320, 432), white, scaling pages to fit; the Close
    // button (0, 448, 320, 32) with a clear background.
    WebViewController();

    // Puts the views over the key window, shows the status bar and asks for the page.
    void Load(const std::string& url);
    // The Close button: the views go, the status bar hides again and the player runs on.
    void Action();
    void WebViewDidStartLoad() {}
    void WebViewDidFinishLoad() {}
    // The page could not be loaded: the view shows the reason instead.
    void DidFailLoadWithError(const std::string& localizedDescription);

    const WebViewFrame& GetWebViewFrame() const { return m_WebViewFrame; }
    const WebViewFrame& GetCloseButtonFrame() const { return m_CloseButtonFrame; }
    const std::string& GetCloseButtonTitle() const { return m_CloseButtonTitle; }
    bool ScalesPageToFit() const { return m_ScalesPageToFit; }
    bool IsOnWindow() const { return m_OnWindow; }
    // The address last asked for, and the text the view shows in its place (empty: the page).
    const std::string& GetRequestedURL() const { return m_RequestedURL; }
    const std::string& GetShownHTML() const { return m_ShownHTML; }

private:
    WebViewFrame m_WebViewFrame;
    WebViewFrame m_CloseButtonFrame;
    std::string m_CloseButtonTitle;
    bool m_ScalesPageToFit = false;
    bool m_OnWindow = false;
    std::string m_RequestedURL;
    std::string m_ShownHTML;
};

// The application's status bar (hidden while the game runs).
bool IsStatusBarHidden();
void SetStatusBarHidden(bool hidden);
// The page shown when loading fails; the description is escaped, so text from
// the failed address cannot become markup of the page.
std::string WebViewErrorPage(const std::string& localizedDescription);
