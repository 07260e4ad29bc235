#pragma once

// A test world with the in-game HUD, run frame by frame the way the player
// runs it: the frame's touches go into the engine's touch table as the shell
// hands them over, the input frame closes, then every behaviour's Update (the
// world manager's frame, whose input manager runs the HUD's touch cycle) and
// LateUpdate (placement, fades). A replay file of the player's own format can
// drive the touches instead, and a run can be compared with a golden file.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Game/Tests/GameTestWorld.h"
#include "Game/Tests/HudTestContent.h"

namespace HudTesting
{
using ScriptRuntime::Ref;

class HudScene
{
public:
    // The world, the content and the managers started; nothing on the HUD yet.
    explicit HudScene(int screenWidth = 1024, int screenHeight = 768);
    ~HudScene();
    HudScene(const HudScene&) = delete;
    HudScene& operator=(const HudScene&) = delete;

    // The in-game screen: the paint area (and with it the palette), the
    // controls, the text and the sprite, as the play state puts them on.
    void ShowInGameHud();
    // A player character the controls move.
    Ref<QZ_LogicBorn> MakeBorn();

    // Finger events for the next frame, at screen pixels (origin bottom left).
    void Press(int finger, float x, float y);
    void Move(int finger, float x, float y);
    void Lift(int finger);
    // A HUD point as the screen pixel over it.
    OrvexEngine::Vector2 ScreenOf(OrvexEngine::Vector2 hud);
    // The centre of an element's click quad, as a screen pixel.
    OrvexEngine::Vector2 ScreenCentreOf(const Ref<QZ_HudElement>& element);

    // One frame of dt seconds.
    void Frame(double dt = 1.0 / 30.0);
    // Frames run by a replay text (the player's format; the mouse is one finger).
    void Replay(const std::string& replayText, int frames, const std::function<void(int frame)>& afterFrame,
                double dt = 1.0 / 30.0);
    int GetFrame() const { return m_Frame; }

    GameTesting::TestClock clock;
    GameTesting::GameWorld world;
    HudTestContent::InGameHud content;

private:
    // The screen's size as the touch table reads it.
    struct ScreenModule;
    std::unique_ptr<ScreenModule> m_Screen;
    struct Finger
    {
        float x, y; // window points
        int phase;
    };
    std::map<int, Finger> m_Fingers;
    std::vector<int> m_Changed;
    int m_Frame = 0;
    int m_Width, m_Height;
};

// Compares the lines with Game/Hud/Tests/Golden/<name>.golden (first
// difference reported); with ORVEX_UPDATE_GOLDEN=1 they become the golden file.
void ExpectGolden(const std::string& name, const std::vector<std::string>& lines);
// A float as the shortest text that reads back as the same float.
std::string Exact(float value);
} // namespace HudTesting
