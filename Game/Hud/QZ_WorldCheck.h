#pragma once

// The world's own check, run by a player started with "--world-check
// <scene,scene...>": it walks the menu scene's screens, then loads each named
// scene in turn (and walks the pause screens of a level or a minigame), and
// after each screen has settled it looks at every element on the HUD. An
// element whose class draws must have its mesh, its renderer and a material
// with a shader; a text must have its font and material and lie inside its
// box (a button's plate, or the screen for a text of its own). Each fault is
// logged as a line starting "World check:", beside a line naming each screen,
// so that what the scene logs as missing reads under the screen it came
// from; the last line counts the screens and the faults, and the player quits.

#include <string>
#include <vector>

#include "Game/Base/GameState.h"
#include "ScriptAPI/MonoBehaviour.h"

class QZ_GameWorldManager;
class QZ_HudElement;
class QZ_HudManager;

class QZ_WorldCheck : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(QZ_WorldCheck, OrvexEngine::MonoBehaviour)
public:
    // Frames a screen is given to settle (fades, placement) before it is looked at.
    static constexpr int32_t kSettleFrames = 12;
    // Frames a scene is given after its level start, for its loading screen to go.
    static constexpr int32_t kSceneSettleFrames = 45;
    // Frames a screen waits for the loading screen over it to clear.
    static constexpr int32_t kClearFrames = 150;
    // Frames a scene may take to load before the walk gives up on it, and the
    // real time it is given as well: the loader's thread can be starved on a
    // busy machine while the frames go on.
    static constexpr int32_t kLoadFrames = 600;
    static constexpr float kLoadSeconds = 120.0f;

    ~QZ_WorldCheck() override;

    // The scenes named after the option, or none when the run did not ask.
    static std::vector<std::string> RequestedScenes(
        const ScriptRuntime::ArrayRef<ScriptRuntime::Ref<ScriptRuntime::String>>& args);
    // Puts the walk on the host (an object that lives through level changes)
    // when the command line asks for it.
    static void StartIfRequested(const ScriptRuntime::Ref<OrvexEngine::GameObject>& host);

    // What is wrong with an element on the HUD, one line each (none when it draws as its class should).
    static std::vector<std::string> ElementFaults(QZ_HudElement& element, QZ_HudManager& hud);
    // The faults of every element now on the HUD, each after the element's name.
    static std::vector<std::string> HudFaults(QZ_HudManager& hud);

    // The engine's per-frame message: one step of the walk.
    void Update();

private:
    enum class Step : int32_t
    {
        WaitForMenu,
        MenuScreens,
        LoadScene,
        WaitForScene,
        SceneScreens,
        Done,
    };

    void LookAtScreen(const std::string& screen);
    void OpenEverything(QZ_GameWorldManager& world);
    void Finish();
    bool Settled();
    // Starts the next screen of the list (true), or says there is none left.
    bool NextScreen(const std::vector<GameState>& screens);

    std::vector<std::string> m_Scenes;
    std::vector<GameState> m_SceneScreens;
    size_t m_Scene = 0;
    size_t m_Screen = 0;
    int32_t m_Wait = 0;
    float m_LoadStarted = 0.0f; // real time the current scene's load was asked for
    int32_t m_ClearWait = 0;
    int32_t m_ScreensWalked = 0;
    int32_t m_Faults = 0;
    bool m_Unlocked = false;
    Step m_Step = Step::WaitForMenu;
};
