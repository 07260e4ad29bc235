#pragma once

// A game world built in the test's process from the script API: one game
// object per manager, the HUD elements the managers look up by name, and the
// managers initialised and started in the boot loader's order. Every object it
// makes goes when the world goes. The trace of the game is kept while it lives.

#include <string>
#include <unordered_set>
#include <vector>

#include "Game/Base/QZ_Profiler.h"
#include "Game/Hud/QZ_HudAchievements.h"
#include "Game/Hud/QZ_HudFocusPointDarkness.h"
#include "Game/Hud/QZ_HudLoading.h"
#include "Game/Hud/QZ_HudManager.h"
#include "Game/Hud/QZ_HudPalette.h"
#include "Game/Hud/QZ_MenuManager.h"
#include "Game/Physics/QZ_InputManager.h"
#include "Game/Physics/QZ_LogicBorn.h"
#include "Game/Physics/QZ_PhysicsManager.h"
#include "Game/Presentation/Audio/QZ_AudioManager.h"
#include "Game/Presentation/QZ_TextManager.h"
#include "Game/Terrain/QZ_BrushManager.h"
#include "Game/Widgets/QZ_HudElement.h"
#include "Game/Widgets/QZ_HudText.h"
#include "Game/World/QZ_GameCamera.h"
#include "Game/World/QZ_GameWorldManager.h"
#include "Game/World/QZ_ProfileManager.h"
#include "Game/World/QZ_ScreenManager.h"
#include "Game/World/SmallGameServices.h"
#include "Runtime/TestSupport/TempFolder.h"
#include "ScriptAPI/GameObject.h"

namespace GameTesting
{
using ScriptRuntime::Ref;

// The engine as the script API tests start it, the graphics modules' classes,
// and a screen of the size.
void StartEngineForGame(int screenWidth, int screenHeight);
// Resizes the screen the script API reports.
void SetScreenSize(int width, int height);

Ref<ScriptRuntime::String> Text(const std::string& text);

// The engine's clock, moved only by the test while one lives: Frame(dt)
// advances it and runs the time manager's frame step, so Time.deltaTime is
// dt (a time scale of 0 makes it 0). The wait hook jumps to the deadline
// unless the clock is frozen.
class TestClock
{
public:
    TestClock();
    ~TestClock();
    void Frame(double dt);
    void Advance(double seconds);
    double Now() const;
    // A frozen clock ignores waits, as a clock nobody moves would.
    void SetFrozen(bool frozen);
    int GetWaitCount() const;
};

class GameWorld
{
public:
    // Makes the managers' objects; `start` also initialises and starts them.
    // The application's documents (where profiles are saved) are a folder of
    // the world's own unless one is given.
    explicit GameWorld(bool start = true, int screenWidth = 1024, int screenHeight = 768,
                       const std::string& documentsFolder = {});
    ~GameWorld();
    GameWorld(const GameWorld&) = delete;
    GameWorld& operator=(const GameWorld&) = delete;

    // A new game object (a root unless a parent is given) that goes with the world.
    Ref<OrvexEngine::GameObject> Make(const std::string& name, const Ref<OrvexEngine::GameObject>& parent = nullptr);
    template <class T>
    Ref<T> Add(const Ref<OrvexEngine::GameObject>& go)
    {
        return go->AddComponent<T>();
    }
    template <class T>
    Ref<T> MakeWith(const std::string& name, const Ref<OrvexEngine::GameObject>& parent = nullptr)
    {
        return Add<T>(Make(name, parent));
    }
    // The manager steps of the boot loader: Initialize of each, then StartUpdating.
    void InitializeAndStart();
    // No particle is made when a level starts (the pools have no prefabs here).
    void NoPrecreatedParticles();
    // A player object as the level loader makes it: logic, body, sprite, extras and aura.
    Ref<QZ_LogicBorn> MakeBorn(const std::string& name);

    // The trace lines since the last call, which forgets them.
    std::vector<std::string> TakeTrace();
    // The trace lines that start with the prefix, since the last TakeTrace.
    std::vector<std::string> TraceStartingWith(const std::string& prefix) const;

    Ref<QZ_GameCamera> camera;
    Ref<QZ_ScreenManager> screens;
    Ref<QZ_TextManager> text;
    Ref<QZ_AudioManager> audio;
    Ref<QZ_InputManager> input;
    Ref<QZ_SocialNetworkManager> social;
    Ref<QZ_AddsManager> adds;
    Ref<QZ_HudManager> hud;
    Ref<QZ_MenuManager> menu;
    Ref<QZ_BrushManager> brush;
    Ref<QZ_PhysicsManager> physics;
    Ref<QZ_ProfileManager> profile;
    Ref<QZ_GameWorldManager> world;
    Ref<QZ_Profiler> profiler;
    Ref<QZ_HudLoading> loading;

private:
    TestSupport::TempFolder m_Documents;
    std::string m_DocumentsBefore;
    std::vector<int32_t> m_Roots;
    // The objects alive before the world, which its end leaves alone.
    static std::unordered_set<int32_t> LiveObjectIDs();
    std::unordered_set<int32_t> m_ObjectsBefore;
    std::vector<std::string> m_Trace;
};
} // namespace GameTesting
