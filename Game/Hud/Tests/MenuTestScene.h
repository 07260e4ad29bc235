#pragma once

// What the menu tests share: a scene with every element the screens name,
// keys held and released through the engine's input, and menu buttons made
// and released one by one.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "Game/Base/GameLookup.h"
#include "Game/Hud/MenuTexts.h"
#include "Game/Hud/QZ_HudAchievements.h"
#include "Game/Hud/QZ_HudButtonLoadLevel.h"
#include "Game/Hud/QZ_HudButtonProfile.h"
#include "Game/Hud/QZ_HudLoading.h"
#include "Game/Hud/QZ_HudMenuBackgroundControllerMainMenu.h"
#include "Game/Hud/QZ_HudMenuButtons.h"
#include "Game/Hud/QZ_HudMenuContentButtons.h"
#include "Game/Minigames/QZ_MiniGameController.h"
#include "Game/Physics/QZ_InputManager.h"
#include "Game/SpriteKit/PackedSprite.h"
#include "Game/SpriteKit/Tests/SpriteKitTestScene.h"
#include "Game/Terrain/TerrainTexts.h"
#include "Game/Tests/GameTestWorld.h"
#include "Game/Tests/HudScene.h"
#include "Game/Tests/HudTestContent.h"
#include "Game/Widgets/QZ_HudText.h"
#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Platform/ScreenKeyboard.h"
#include "Runtime/Player/InputManager.h"
#include "ScriptAPI/Input.h"
#include "ScriptAPI/Random.h"
#include "ScriptAPI/Tests/ScriptAPITestEnvironment.h"
#include "ScriptAPI/TextMesh.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

namespace MenuManagerTestsDetail
{
using GameTesting::GameWorld;
using ScriptRuntime::Ref;
namespace MT = MenuTexts;

// Every element the screens name that the scene lacks, as a plain element
// under the HUD object (the name box and the profile display profile buttons
// with their text child, the name hint a text element), and the main menu's
// background controller.
inline void MakeMenuElements(GameWorld& world, const std::set<std::string>& leaveOut)
{
    Ref<OrvexEngine::GameObject> hudObject = world.hud->get_gameObject();
    for (const std::string& name : MT::AllElementNames())
    {
        if (leaveOut.count(name) || OrvexEngine::GameObject::Find(Game::Text(name)))
            continue;
        if (name == MT::kNameBox || name == MT::kProfileDisplay)
        {
            Ref<OrvexEngine::GameObject> box = world.Make(name, hudObject);
            world.Add<QZ_HudButtonProfile>(box);
            world.Add<OrvexEngine::TextMesh>(world.Make(GameTexts::kHudTextChild, box));
        }
        else if (name == MT::kNameHint)
        {
            Ref<OrvexEngine::GameObject> hint = world.Make(name, hudObject);
            world.Add<QZ_HudText>(hint);
            world.Add<OrvexEngine::TextMesh>(world.Make(GameTexts::kHudTextChild, hint));
        }
        else
            world.MakeWith<QZ_HudElement>(name, hudObject);
    }
    world.MakeWith<QZ_HudMenuBackgroundControllerMainMenu>("MenuBackgrounds");
}

// A menu scene: every element the screens name, as a plain element under the
// HUD object (the name box a profile button with its text child), the main
// menu's background controller, and a selected profile with a name.
struct MenuScene
{
    explicit MenuScene(const std::set<std::string>& leaveOut = {})
    {
        MakeMenuElements(world, leaveOut);
        world.InitializeAndStart();
        world.menu->InitializeLevel();
        world.profile->Profile(0).isEmpty = false;
        world.profile->Profile(0).name = Game::Text("Ana");
        world.profile->SetSelectedProfile(0, false);
        baseline = OnHud();
        world.TakeTrace();
    }

    // The names on the HUD.
    std::set<std::string> OnHud() const
    {
        std::set<std::string> names;
        for (int32_t i = 0; i < world.hud->hudElements->Count(); i++)
            names.insert(Game::Utf8((*world.hud->hudElements)[i]->get_gameObject()->get_name()));
        return names;
    }
    // The names on the HUD that were not there when the scene started.
    std::set<std::string> Screen() const
    {
        std::set<std::string> shown;
        for (const std::string& name : OnHud())
            if (!baseline.count(name))
                shown.insert(name);
        return shown;
    }
    Ref<QZ_HudElement> E(const std::string& name) const { return world.hud->GetHudElement(Game::Text(name)); }
    std::vector<std::string> MenuTrace()
    {
        std::vector<std::string> lines;
        for (const std::string& line : world.TakeTrace())
            if (line.rfind("menu.", 0) == 0 || line.rfind("world.LoadLevel", 0) == 0)
                lines.push_back(line);
        return lines;
    }
    void SetLevels(int32_t level, int32_t last)
    {
        world.profile->Profile(0).level = level;
        world.profile->Profile(0).lastLevelPlayed = last;
    }
    // The state is forced without running handlers (a start point of a test).
    void Force(GameState s) { world.menu->currentGameState = s; }

    GameWorld world{false};
    std::set<std::string> baseline;
};

// The device's keyboard as the shell keeps it: the test types, finishes or cancels.
struct MenuTestKeyboard
{
    std::string text;
    bool active = false, done = false, canceled = false;
    int shows = 0;
};
MenuTestKeyboard gMenuKeyboard;

struct ScopedMenuKeyboard
{
    ScopedMenuKeyboard()
    {
        gMenuKeyboard = {};
        ScreenKeyboardHooks hooks;
        hooks.show = [](int, bool, bool, bool, bool, const char* text, const char*)
        {
            gMenuKeyboard.shows++;
            gMenuKeyboard.active = true;
            gMenuKeyboard.done = gMenuKeyboard.canceled = false;
            gMenuKeyboard.text = text ? text : "";
        };
        hooks.hide = [] { gMenuKeyboard.active = false; };
        hooks.setText = [](const char* utf8) { gMenuKeyboard.text = utf8 ? utf8 : ""; };
        hooks.getText = [] { return gMenuKeyboard.text; };
        hooks.isActive = [] { return gMenuKeyboard.active; };
        hooks.isDone = [] { return gMenuKeyboard.done; };
        hooks.wasCanceled = [] { return gMenuKeyboard.canceled; };
        SetScreenKeyboardHooks(hooks);
    }
    ~ScopedMenuKeyboard() { SetScreenKeyboardHooks(ScreenKeyboardHooks()); }
};

inline std::set<std::string> Names(std::initializer_list<std::string> names)
{
    return std::set<std::string>(names);
}

inline std::string NameOf(const Ref<QZ_HudElement>& element)
{
    return element ? Game::Utf8(element->get_gameObject()->get_name()) : "none";
}

// A minigame that does with Escape what every minigame's keys do: the back key.
class EscapeForwardingMinigame : public QZ_MiniGameController
{
    ORVEX_SCRIPT_OBJECT(EscapeForwardingMinigame, QZ_MiniGameController)
public:
    void ProcessKeyboardInput() override
    {
        if (OrvexEngine::Input::GetKeyDown(OrvexEngine::KeyCode::Escape))
            Game::FindObject<QZ_MenuManager>()->OnESCAction();
    }
};

// One input frame with the key held (pressed when it was up the frame before).
inline void EscapeFrame(GameWorld& world, OrvexEngine::KeyCode key = OrvexEngine::KeyCode::Escape)
{
    InputManager& keys = ScriptAPITesting::ManagerInSlot<InputManager>(kInputManager);
    keys.InputEndFrame();
    if (!keys.GetKey(int(key)))
        keys.SetKeyState(int(key), true);
    keys.ProcessInput();
    world.input->UpdateInput();
}

inline void ReleaseEscape(OrvexEngine::KeyCode key = OrvexEngine::KeyCode::Escape)
{
    InputManager& keys = ScriptAPITesting::ManagerInSlot<InputManager>(kInputManager);
    keys.SetKeyState(int(key), false);
    keys.InputEndFrame();
    keys.ProcessInput();
}

// A button of the class on its own object with a text child, initialised.
template <class T>
Ref<T> MakeMenuButton(MenuScene& scene, const std::string& name)
{
    Ref<OrvexEngine::GameObject> go = scene.world.Make(name);
    Ref<T> button = scene.world.Add<T>(go);
    scene.world.Add<OrvexEngine::TextMesh>(scene.world.Make(GameTexts::kHudTextChild, go));
    button->Initialize();
    return button;
}

// A press released over the element this frame, then its effects.
inline void Release(const Ref<QZ_HudElement>& element)
{
    element->my_enabled = true;
    element->isPressUp = true;
    element->ApplyHudElementEffects();
    element->isPressUp = false;
}
} // namespace MenuManagerTestsDetail
