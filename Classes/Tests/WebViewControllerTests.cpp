#include <gtest/gtest.h>

#include "Classes/Tests/MockEngine.h"
#include "Classes/UI/WebViewController.h"

using MockEngine::Calls;

// Opened over the window the view shows the status bar; closing it takes both
// away and lets the player run on.
TEST(WebViewController, LoadShowsTheViewsAndCloseResumesThePlayer)
{
    MockEngine::Reset();
    SetStatusBarHidden(true);
    WebViewController controller;
    EXPECT_FALSE(controller.IsOnWindow());
    EXPECT_EQ("Close", controller.GetCloseButtonTitle());
    EXPECT_EQ(448.0f, controller.GetCloseButtonFrame().y);
    EXPECT_EQ(432.0f, controller.GetWebViewFrame().height);

    controller.Load("https://example.org/news");
    EXPECT_TRUE(controller.IsOnWindow());
    EXPECT_FALSE(IsStatusBarHidden());
    EXPECT_EQ("https://example.org/news", controller.GetRequestedURL());

    Calls().clear();
    controller.Action();
    EXPECT_FALSE(controller.IsOnWindow());
    EXPECT_TRUE(IsStatusBarHidden());
    ASSERT_FALSE(Calls().empty());
    EXPECT_EQ("SetEnginePaused false", Calls().front()) << "the player was not resumed";
}

// The failure page names the reason, and the reason's text stays text.
TEST(WebViewController, AFailedLoadShowsTheReasonAsText)
{
    WebViewController controller;
    controller.Load("https://example.org/<b>");
    controller.DidFailLoadWithError("The host \"<script>x</script>\" could not be found.");
    EXPECT_EQ("<html><center><font size=+5 color='red'>An error occurred:<br>The host &quot;&lt;script&gt;x&lt;/"
              "script&gt;&quot; could not be found.</font></center></html>",
              controller.GetShownHTML());
    controller.Load("https://example.org/");
    EXPECT_EQ("", controller.GetShownHTML()) << "a new page still showed the old failure";
}
