/*
 * Runs a started world with its HUD frame by frame and compares recorded lines with a stored text
 * file. Press, Move and Lift only note finger states; Frame moves the clock, hands the noted
 * touches to the engine and then runs the behaviours, so a touch has no effect until the next
 * Frame. Replay follows the same steps but takes its touches from a replay text, through a shell
 * driver and a sink.
 */
#include "Game/Tests/HudScene.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameTexts.h"
#include "Game/World/QZ_ConfigurationManager.h"
#include "Host/UIKit/InputReplay.h"
#include "Host/UIKit/ShellDriver.h"
#include "Runtime/Core/Behaviour/BehaviourManager.h"
#include "Runtime/Core/Utilities/ModuleSlot.h"
#include "Runtime/Platform/ScreenManagerIPhone.h"
#include "Runtime/Platform/TouchInput.h"
#include "Runtime/Player/GUIState.h"
#include "Runtime/Text/TextMeshGenerator.h"
#include "ScriptAPI/Transform.h"

namespace HudTesting
{
using OrvexEngine::Vector2;

struct HudScene::ScreenModule
{
    // The registration refers to screen, so screen has to be declared first: it is then built
    // before the registration and destroyed after it.
    ScreenManagerModule screen;
    ScopedModuleRegistration<IScreenManager> registration{screen};
};

namespace
{
// Touches as the shell hands them over.
class HudSceneTouchSink : public ShellEventSink
{
public:
    void OnShellEvent(const ShellEvent& event) override
    {
        if (event.type == ShellEventType::kTouches)
            ProcessTouchEvents(event.touches.data(), int(event.touches.size()), event.allTouches.data(),
                               int(event.allTouches.size()));
    }
};

void HudSceneRunBehaviours()
{
    // The order matters: the touch frame closes before Update reads the touches, LateUpdate
    // follows Update, and leftover GUI events are dropped so that they do not reach the next
    // frame.
    UpdateTouchFrame();
    GetBehaviourManager().Update();
    GetLateBehaviourManager().Update();
    GetGUIEventQueue().Clear();
}
} // namespace

HudScene::HudScene(int screenWidth, int screenHeight)
    : world(false, screenWidth, screenHeight),
      content(world),
      m_Screen(std::make_unique<ScreenModule>()),
      m_Width(screenWidth),
      m_Height(screenHeight)
{
    TouchViewGeometry main;
    main.width = float(screenWidth);
    main.height = float(screenHeight);
    SetTouchViewGeometry(0, main);
    StartInputSensors();
    ResetMouseEmulation();
    // The world was built unstarted so that these counts can be cleared before the managers start.
    world.NoPrecreatedParticles();
    world.InitializeAndStart();
    // Starting the text manager dropped the packs it held.
    HudTestContent::LoadTextPack(world);
    // The level's objects come up as a level load brings them up: the
    // loading screen hidden, every element initialised, and the input
    // reset to take touches.
    world.hud->InitializeLevel();
    // The loading screen is on the HUD from the start; the end of a loading state takes it down.
    world.loading->ForceHide();
    world.input->Reset();
    world.brush->remainingPainting = world.brush->maxPainting;
}

HudScene::~HudScene()
{
    StopInputSensors();
    ResetMouseEmulation();
    GetGUIEventQueue().Clear();
    // The text layouts the HUD's texts cached.
    TextMeshGenerator::Flush();
}

void HudScene::ShowInGameHud()
{
    // The arrow and the darkness that the content also makes are not put on the HUD here.
    for (const std::string& name :
         {std::string("HudTerrainPainter"), std::string(GameTexts::kHudSlider), std::string(GameTexts::kHudJump),
          std::string("HudPause"), std::string(HudTestContent::kTextElement),
          std::string(HudTestContent::kSpriteElement), std::string(GameTexts::kLoadingScreen),
          std::string("HudLoadingStars"), std::string("HudLoadingBall")})
        world.hud->AddHudElement(Game::Text(name));
}

Ref<QZ_LogicBorn> HudScene::MakeBorn()
{
    Ref<QZ_LogicBorn> born = world.MakeBorn("Born");
    world.world->SetBorn(born, BornType::Born);
    return born;
}

void HudScene::Press(int finger, float x, float y)
{
    // Callers count y from the bottom, touches from the top: on a screen 768 high, y 100 is stored
    // as 668. Only one state is kept per finger, so two events for the same finger need a Frame
    // between them, or the later replaces the earlier.
    m_Fingers[finger] = Finger{x, float(m_Height) - y, 0};
    m_Changed.push_back(finger);
}

void HudScene::Move(int finger, float x, float y)
{
    m_Fingers[finger] = Finger{x, float(m_Height) - y, 1};
    m_Changed.push_back(finger);
}

void HudScene::Lift(int finger)
{
    // The stored position is kept, so the finger should already be down.
    m_Fingers[finger].phase = 3;
    m_Changed.push_back(finger);
}

Vector2 HudScene::ScreenOf(Vector2 hud)
{
    return Vector2(world.hud->HudToScreenClickX(hud.x), world.hud->HudToScreenClickY(hud.y));
}

Vector2 HudScene::ScreenCentreOf(const Ref<QZ_HudElement>& element)
{
    // The quad follows from the element's placement, so run a Frame after putting the element on
    // the HUD and before asking.
    return ScreenOf(Vector2(element->quad.center.x, element->quad.center.y));
}

void HudScene::Frame(double dt)
{
    m_Frame++;
    clock.Frame(dt);
    if (!m_Changed.empty())
    {
        std::vector<ShellTouch> changed;
        std::vector<ShellTouch> all;
        const double time = clock.Now();
        auto make = [&](int id, const Finger& f)
        {
            ShellTouch t;
            t.identity = uintptr_t(100 + id);
            t.x = t.previousX = f.x;
            t.y = t.previousY = f.y;
            t.phase = f.phase;
            t.timestamp = time;
            return t;
        };
        for (int id : m_Changed)
            changed.push_back(make(id, m_Fingers[id]));
        // Fingers that did not change are listed too, with the state of their last event.
        for (const auto& [id, f] : m_Fingers)
            all.push_back(make(id, f));
        ProcessTouchEvents(changed.data(), int(changed.size()), all.data(), int(all.size()));
        m_Changed.clear();
        // A lifted finger leaves only after it has been delivered once. Taking the iterator that
        // erase returns keeps the loop off the removed entry.
        for (auto it = m_Fingers.begin(); it != m_Fingers.end();)
            it = it->second.phase == 3 ? m_Fingers.erase(it) : std::next(it);
    }
    HudSceneRunBehaviours();
}

void HudScene::Replay(const std::string& replayText, int frames, const std::function<void(int frame)>& afterFrame,
                      double dt)
{
    InputReplay replay;
    std::string error;
    // A failed ASSERT returns from Replay alone, so the calling test goes on.
    ASSERT_TRUE(replay.Parse(replayText, error)) << error;
    NullShellDriver driver;
    ASSERT_TRUE(driver.Initialize(m_Width, m_Height));
    HudSceneTouchSink sink;
    // The replay and the callback count frames from 1, whatever m_Frame has reached.
    for (int frame = 1; frame <= frames; frame++)
    {
        m_Frame++;
        clock.Frame(dt);
        replay.Deliver(frame, driver, clock.Now());
        driver.PumpEvents(sink);
        HudSceneRunBehaviours();
        afterFrame(frame);
    }
    driver.Shutdown();
}

void ExpectGolden(const std::string& name, const std::vector<std::string>& lines)
{
    const std::string path = std::string(ORVEX_HUD_GOLDEN) + "/" + name + ".golden";
    const char* update = std::getenv("ORVEX_UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1")
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        for (const std::string& line : lines)
            out << line << "\n";
        return;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in.good()) << "no golden file " << path << " (ORVEX_UPDATE_GOLDEN=1 writes it)";
    std::vector<std::string> golden;
    for (std::string line; std::getline(in, line);)
        golden.push_back(line);
    for (size_t i = 0; i < std::max(golden.size(), lines.size()); i++)
    {
        const std::string want = i < golden.size() ? golden[i] : "(the end of the file)";
        const std::string got = i < lines.size() ? lines[i] : "(the end of the run)";
        ASSERT_EQ(want, got) << name << " differs from its golden file first at line " << i + 1;
    }
}

std::string Exact(float value)
{
    char text[32];
    // Nine significant digits are enough to tell any two floats apart: 0.1f gives 0.100000001 and
    // 0.5f gives 0.5.
    std::snprintf(text, sizeof text, "%.9g", double(value));
    return text;
}
} // namespace HudTesting
