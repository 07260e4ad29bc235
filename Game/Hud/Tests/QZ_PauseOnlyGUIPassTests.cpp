// The pause overlay drawn and pressed through the engine's immediate-mode
// GUI: a repaint of its picture and three picture buttons on the recording
// device, and clicks sent through the GUI's event queue.

#include <gtest/gtest.h>

#include "Game/Hud/QZ_MenuTitleAndPause.h"
#include "Game/Tests/GameTestWorld.h"
#include "Game/World/QZ_ConfigurationManager.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "ScriptAPI/Tests/GUITestSupport.h"
#include "ScriptAPI/Time.h"

using ScriptRuntime::Ref;

namespace PauseOnlyGUIPassTestsDetail
{
class QZ_PauseOnlyGUIPass : public GUITesting::GUITest
{
protected:
    struct Overlay
    {
        GameTesting::GameWorld world{true, kScreenWidth, kScreenHeight};
        Ref<QZ_PauseOnlyGUI> gui;
    };
    void Make(Overlay& o)
    {
        o.gui = o.world.MakeWith<QZ_PauseOnlyGUI>("HudTestPauseOverlay");
        o.gui->PauseTexture = MakeTexture(8, 8);
        o.gui->QuitTexture = MakeTexture(16, 8);
        o.gui->ResumeTexture = MakeTexture(24, 8);
        o.gui->ResetTexture = MakeTexture(32, 8);
        o.gui->Initialize();
    }
    // The centre of a control in GUI pixels.
    static Vector2f Centre(QZ_PauseOnlyGUI::Control control)
    {
        QZ_ConfigurationManager& config = QZ_ConfigurationManager::GetInstance();
        const OrvexEngine::Rect r = QZ_PauseOnlyGUI::ControlRect(control, config.GetScreenWithoutBordersWidth(),
                                                                 config.GetScreenWithoutBordersHeight());
        return Vector2f(r.get_x() + r.get_width() / 2, r.get_y() + r.get_height() / 2);
    }
    void Click(QZ_PauseOnlyGUI::Control control)
    {
        const Vector2f c = Centre(control);
        Press(c.x, c.y);
        Release(c.x, c.y);
    }
};

// A repaint draws the picture over the whole game area, then each button's
// background at its rectangle with its picture inside, in the overlay's order.
TEST_F(QZ_PauseOnlyGUIPass, ARepaintDrawsThePictureAndThreeButtons)
{
    Overlay o;
    Make(o);
    QZ_ConfigurationManager& config = QZ_ConfigurationManager::GetInstance();
    const float w = config.GetScreenWithoutBordersWidth();
    const float h = config.GetScreenWithoutBordersHeight();
    ASSERT_GT(w, 0.0f);
    device.draws.clear();
    Repaint();
    ASSERT_EQ(7u, device.draws.size()) << "the picture, then a background and a picture per button";
    EXPECT_EQ(TextureIDOf(o.gui->PauseTexture), device.draws[0].texture);
    EXPECT_EQ(Rectf(0, 0, w, h), device.draws[0].Bounds());
    const struct
    {
        QZ_PauseOnlyGUI::Control control;
        Ref<OrvexEngine::Texture2D> picture;
    } buttons[] = {
        {QZ_PauseOnlyGUI::Control::Quit, o.gui->QuitTexture},
        {QZ_PauseOnlyGUI::Control::Resume, o.gui->ResumeTexture},
        {QZ_PauseOnlyGUI::Control::BackToMenu, o.gui->ResetTexture},
    };
    for (size_t i = 0; i < 3; i++)
    {
        const OrvexEngine::Rect r = QZ_PauseOnlyGUI::ControlRect(buttons[i].control, w, h);
        const GUITesting::GUIDraw& background = device.draws[1 + 2 * i];
        const GUITesting::GUIDraw& picture = device.draws[2 + 2 * i];
        EXPECT_EQ(TextureIDOf(normalBackgrounds["button"]), background.texture) << i;
        EXPECT_EQ(Rectf(r.get_x(), r.get_y(), r.get_width(), r.get_height()), background.Bounds()) << i;
        EXPECT_EQ(TextureIDOf(buttons[i].picture), picture.texture) << i;
        const Rectf p = picture.Bounds();
        EXPECT_TRUE(p.x >= r.get_x() && p.y >= r.get_y() && p.x + p.width <= r.get_x() + r.get_width() &&
                    p.y + p.height <= r.get_y() + r.get_height())
            << "button " << i << "'s picture outside its rectangle";
    }
}

// A click on resume gives the game its time back and takes the overlay
// away, so the next repaint draws nothing; a click on back to the menu
// brings the loading screen up in black; a click on quit wipes the
// preferences and asks the application to quit.
TEST_F(QZ_PauseOnlyGUIPass, ClicksThroughTheGUIReachTheButtons)
{
    {
        Overlay o;
        Make(o);
        GameTesting::TestClock clock;
        o.gui->OnMouseUp();
        ASSERT_EQ(0.0f, OrvexEngine::Time::get_timeScale());
        Click(QZ_PauseOnlyGUI::Control::Resume);
        EXPECT_EQ(1.0f, OrvexEngine::Time::get_timeScale());
        EXPECT_FALSE(o.gui->get_enabled());
        device.draws.clear();
        Repaint();
        EXPECT_TRUE(device.draws.empty()) << "a resumed overlay still drew";
    }
    {
        Overlay o;
        Make(o);
        o.world.loading->ForceHide();
        Click(QZ_PauseOnlyGUI::Control::BackToMenu);
        EXPECT_TRUE(o.gui->hasBeenActivated);
        EXPECT_EQ(LoadingColor::Black, o.world.loading->currentLoadingColor);
        EXPECT_TRUE(o.gui->get_enabled());
    }
    {
        Overlay o;
        Make(o);
        PlayerPrefs::SetInt("HudTestKey", 3);
        Press(5, 5); // on the picture, which is no button
        Release(5, 5);
        EXPECT_TRUE(PlayerPrefs::HasKey("HudTestKey"));
        Click(QZ_PauseOnlyGUI::Control::Quit);
        EXPECT_FALSE(PlayerPrefs::HasKey("HudTestKey")) << "quitting here wipes every preference";
        if (InputManager* input = GetInputManagerPtr())
        {
            EXPECT_TRUE(input->m_QuitRequested);
            input->m_QuitRequested = false;
        }
    }
}
} // namespace PauseOnlyGUIPassTestsDetail
