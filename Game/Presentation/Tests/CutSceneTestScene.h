#pragma once

// What the cut-scene tests share: a fixed frame time, the story and ending
// texts, and a fixture that builds a cut scene with its text displays and
// skip button and steps it with the displays, frame by frame.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameTexts.h"
#include "Game/Base/LevelFlowTexts.h"
#include "Game/Creatures/QZ_LogicVoid.h"
#include "Game/Hud/QZ_HudSkipCutScene.h"
#include "Game/Hud/QZ_MenuBackground.h"
#include "Game/LevelObjects/QZ_LogicParticle.h"
#include "Game/Presentation/CutSceneScreens.h"
#include "Game/Presentation/CutSceneTexts.h"
#include "Game/Presentation/Tests/TutorialTestSupport.h"
#include "Game/Scenes/ChallengeCutScenes.h"
#include "Game/Scenes/CreditsCutScenes.h"
#include "Game/Scenes/InLevelCutScenes.h"
#include "Game/Scenes/QZ_CutSceneEndGame.h"
#include "Game/Scenes/QZ_CutSceneStoryTelling.h"
#include "Game/Tests/GameTestWorld.h"
#include "Game/Tests/LevelFlowTestSupport.h"
#include "Game/Tests/PresentationTestContent.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Text/TextMeshGenerator.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/TextMesh.h"
#include "ScriptAPI/Transform.h"

namespace CutSceneTestsDetail
{
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using State = QZ_Logic::LogicState;

// An exact binary frame time: a step of s seconds ends on its 8 s-th update.
constexpr double kDt = 0.125;
constexpr const char* kStoryPack = "Story";
constexpr const char* kEndingPack = "Ending";
// The story's four texts (the last one only in English) and the ending's fourteen.
inline std::string StoryXml()
{
    std::string xml = "<Texts><Pack>Story"
                      "<Text><Id>A</Id><English>One</English><Spanish>Uno</Spanish></Text>"
                      "<Text><Id>B</Id><English>Two</English><Spanish>Dos</Spanish></Text>"
                      "<Text><Id>C</Id><English>Three</English><Spanish>Tres</Spanish></Text>"
                      "<Text><Id>D</Id><English>Four</English></Text>"
                      "</Pack><Pack>Ending";
    for (int i = 1; i <= 14; i++)
        xml += "<Text><Id>E" + std::to_string(i) + "</Id><English>E" + std::to_string(i) + "</English></Text>";
    return xml + "</Pack></Texts>";
}

// A scene object with a renderer and a text mesh, as a text display's object has them.
inline Ref<OrvexEngine::GameObject> MakeTextObject(GameTesting::GameWorld& world, const std::string& name,
                                                   const Ref<OrvexEngine::GameObject>& parent)
{
    Ref<OrvexEngine::GameObject> go = world.Make(name, parent);
    ::GameObject& native = *static_cast<::GameObject*>(go->GetNativeObject());
    AddComponentByName(native, "MeshRenderer", nullptr);
    AddComponentByName(native, "TextMesh", nullptr);
    go->GetComponent<OrvexEngine::Renderer>()->set_material(LevelFlowTesting::MakeMaterial());
    return go;
}

class CutSceneTest : public ::testing::Test
{
protected:
    PresentationTesting::ManualAudio engineAudio; // voices and effects mix nothing and leave nothing behind
    PresentationTesting::PresentationContent content;
    GameTesting::GameWorld world;
    GameTesting::TestClock clock;
    std::vector<Ref<QZ_Logic>> logic; // updated each frame after the cut scene
    std::vector<Ref<QZ_StoryTellingTextDisplay>> displays;

    CutSceneTest()
    {
        content.AddTextResource(TextTexts::kTextResource, StoryXml());
        Ref<QZ_FontResources> fonts = world.MakeWith<QZ_FontResources>("FontResources");
        fonts->NormalFont = LevelFlowTesting::MakeFont();
        world.text->currentFontResources = fonts;
        world.menu->currentGameState = GameState::Playing;
    }
    ~CutSceneTest() override { TextMeshGenerator::Flush(); }

    // The cut scene's object with `displayCount` named text displays and the skip button.
    template <class T>
    Ref<T> MakeCutScene(int displayCount, bool withSkipButton = true)
    {
        Ref<OrvexEngine::GameObject> go = world.Make("CutScene");
        go->get_transform()->set_localPosition(Vector3(3.0f, 2.0f, 0.0f));
        for (int i = 0; i < displayCount; i++)
        {
            Ref<OrvexEngine::GameObject> d = MakeTextObject(world, CutSceneTexts::kTextDisplayChildren[i], go);
            displays.push_back(world.Add<QZ_StoryTellingTextDisplay>(d));
        }
        if (withSkipButton)
        {
            Ref<OrvexEngine::GameObject> b = world.Make(CutSceneTexts::kSkipButtonChild, go);
            world.Add<OrvexEngine::TextMesh>(world.Make(GameTexts::kHudTextChild, b));
            world.Add<QZ_HudSkipCutScene>(b)->doNotLoadText = true;
        }
        Ref<T> cut = world.Add<T>(go);
        for (const Ref<QZ_StoryTellingTextDisplay>& d : displays)
        {
            d->Initialize();
            d->Reset();
            logic.push_back(d);
        }
        return cut;
    }
    template <class T>
    void Start(const Ref<T>& cut)
    {
        cut->Initialize();
        cut->Reset();
    }
    void Frame(const Ref<QZ_CutScene>& cut)
    {
        clock.Frame(kDt);
        cut->UpdateLogic();
        for (const Ref<QZ_Logic>& l : logic)
            l->UpdateLogic();
        world.loading->Update();
        world.loading->LateUpdate();
    }
    // Frames until the state changes (at most `limit`); the number of frames run.
    int RunWhile(const Ref<QZ_CutScene>& cut, State state, int limit = 400)
    {
        int n = 0;
        while (cut->GetCurrentState() == state && n < limit)
        {
            Frame(cut);
            n++;
        }
        return n;
    }
    std::string Written(const Ref<QZ_StoryTellingTextDisplay>& d) { return Game::Utf8(d->textToWrite); }
    std::string Requested() { return world.world->loadLevelName ? Game::Utf8(world.world->loadLevelName) : ""; }
};

template <class T>
Ref<T> Story(CutSceneTest& t, Ref<T> cut)
{
    cut->storyTellingTextPackId = Game::Text(kStoryPack);
    cut->nextLevel = Game::Text("Level101");
    cut->hideSpeedNormal = cut->showSpeedNormal = 2.0f;
    cut->hideSpeedSkip = cut->showSpeedSkip = 8.0f;
    (void)t;
    return cut;
}
} // namespace CutSceneTestsDetail
