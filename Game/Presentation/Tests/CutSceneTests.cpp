// Cut scenes on a fixed frame time: the story's steps and displays, skipping
// at every step, scenes with pieces missing, the text display's fade, voice
// and line breaks, and the screens' fades and movements.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Game/Core/GameLookup.h"
#include "Game/Core/GameTexts.h"
#include "Game/Core/LevelFlowTexts.h"
#include "Game/Core/QZ_LogicParticle.h"
#include "Game/Creatures/QZ_LogicVoid.h"
#include "Game/Hud/QZ_HudSkipCutScene.h"
#include "Game/Hud/QZ_MenuBackground.h"
#include "Game/Presentation/ChallengeCutScenes.h"
#include "Game/Presentation/CreditsCutScenes.h"
#include "Game/Presentation/CutSceneScreens.h"
#include "Game/Presentation/InLevelCutScenes.h"
#include "Game/Presentation/CutSceneTexts.h"
#include "Game/Presentation/QZ_CutSceneEndGame.h"
#include "Game/Presentation/QZ_CutSceneStoryTelling.h"
#include "Game/Presentation/Tests/TutorialTestSupport.h"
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

using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using State = QZ_Logic::LogicState;

namespace CutSceneTestsDetail
{
// An exact binary frame time: a step of s seconds ends on its 8 s-th update.
constexpr double kDt = 0.125;
constexpr const char* kStoryPack = "Story";
constexpr const char* kEndingPack = "Ending";
// The story's four texts (the last one only in English) and the ending's fourteen.
std::string StoryXml()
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
Ref<OrvexEngine::GameObject> MakeTextObject(GameTesting::GameWorld& world, const std::string& name,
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
using namespace CutSceneTestsDetail;

// Four texts on displays 1, 2, 3, 1 in the selected language, each for its
// step time; then the wait, the loading screen, and the level asked for on
// entering Step06 with control given back.
TEST_F(CutSceneTest, AStoryOfFourTextsTakesTurnsOnThreeDisplaysThenAsksForTheLevel)
{
    struct Case
    {
        Language language;
        std::vector<std::string> texts;
    };
    for (const Case& c : {Case{Language::English, {"One", "Two", "Three", "Four"}},
                          Case{Language::Spanish, {"Uno", "Dos", "Tres", TextTexts::kMissingText}}})
    {
        SCOPED_TRACE(int(c.language));
        displays.clear();
        logic.clear();
        world.text->selectedLanguage = c.language;
        world.world->loadLevelName = nullptr;
        Ref<QZ_CutSceneStoryTelling> cut = Story(*this, MakeCutScene<QZ_CutSceneStoryTelling>(3));
        world.menu->currentGameState = GameState::CutSceneStoryTelling;
        cut->Initialize();
        EXPECT_EQ(Vector3(-2.9f, -1.9f, 0.0f), cut->skipCutSceneButton->get_transform()->get_localPosition())
            << "the skip button sits near the view's corner whatever the cut scene's place";
        cut->Reset(); // from here the HUD places the button
        Frame(cut);
        EXPECT_TRUE(cut->CutSceneStarted()) << "a story level is not played, so it starts at once";
        EXPECT_FALSE(world.input->canControl);
        RunWhile(cut, State::Idle);
        ASSERT_EQ(State::Step00, cut->GetCurrentState());
        EXPECT_EQ(8 + 1, RunWhile(cut, State::Step00)) << "1 s, then the entry frame of the next step";
        const int order[4] = {0, 1, 2, 0};
        const State steps[4] = {State::Step01, State::Step02, State::Step03, State::Step01};
        for (int i = 0; i < 4; i++)
        {
            ASSERT_EQ(steps[i], cut->GetCurrentState()) << "text " << i;
            const Ref<QZ_StoryTellingTextDisplay>& d = displays[size_t(order[i])];
            EXPECT_EQ(c.texts[size_t(i)], Written(d));
            EXPECT_FALSE(d->isHiding);
            EXPECT_EQ(5 * 8 + 1, RunWhile(cut, steps[i])) << "5 s per text";
            EXPECT_TRUE(d->isHiding) << "a text fades out as its step ends";
            EXPECT_EQ(2.0f, d->hideSpeed) << "the normal speed when not skipped";
        }
        ASSERT_EQ(State::Step04, cut->GetCurrentState()) << "the pack is told";
        EXPECT_EQ(5 * 8 + 1, RunWhile(cut, State::Step04));
        ASSERT_EQ(State::Step05, cut->GetCurrentState());
        EXPECT_GE(RunWhile(cut, State::Step05), 1) << "waits for the loading screen";
        EXPECT_TRUE(world.loading->IsOpaque());
        EXPECT_EQ(State::Step06, cut->GetCurrentState());
        EXPECT_EQ("Level101", Requested()) << "asked for on entering Step06";
        EXPECT_TRUE(world.input->canControl);
        EXPECT_TRUE(world.text->GetLoadedTextPacks().empty() || world.text->GetLoadedTextPacks().back() != kStoryPack)
            << "the pack goes with the story";
    }
}

// One press of the skip button ends the step that waits on time at its next
// update; the text fades with the skip speeds. From the loading screen on the
// press changes nothing.
TEST_F(CutSceneTest, TheSkipButtonAdvancesEveryTimedStepByOne)
{
    Ref<QZ_CutSceneStoryTelling> cut = Story(*this, MakeCutScene<QZ_CutSceneStoryTelling>(3));
    Start(cut);
    cut->StartCutScene();
    const std::vector<State> expected = {State::Step00, State::Step01, State::Step02, State::Step03,
                                         State::Step01, State::Step04, State::Step05};
    RunWhile(cut, State::Idle);
    for (size_t i = 0; i + 1 < expected.size(); i++)
    {
        ASSERT_EQ(expected[i], cut->GetCurrentState());
        Frame(cut);
        cut->skipCutSceneButton->cutScene = Game::FindObject<QZ_CutScene>();
        cut->skipCutSceneButton->cutScene->Skip(); // what a tap on the button does
        Frame(cut);                                // the step ends
        Frame(cut);                                // the next one is entered
        EXPECT_EQ(expected[i + 1], cut->GetCurrentState()) << "after a skip in " << LogicStateName(expected[i]);
        EXPECT_FALSE(cut->skip) << "the entry clears the request";
        if (i >= 1 && i <= 4)
        {
            EXPECT_EQ(8.0f, displays[(i - 1) % 3]->hideSpeed) << "the skipped text fades out fast";
        }
    }
    // The loading screen's fade is not skipped, nor are the waits after the request.
    cut->Skip();
    Frame(cut);
    EXPECT_EQ(State::Step05, cut->GetCurrentState());
    RunWhile(cut, State::Step05);
    for (State s : {State::Step06, State::Step07})
    {
        ASSERT_EQ(s, cut->GetCurrentState());
        cut->Skip();
        EXPECT_EQ(8 + 1, RunWhile(cut, s)) << "Step06 on ignore the skip";
    }
}

// Whatever is missing from the scene (the text displays, the loading screen,
// the pack) is logged once, and the story still asks for the level at its times.
TEST_F(CutSceneTest, AStoryWithPiecesMissingLogsOnceAndEndsOnTime)
{
    struct Case
    {
        const char* name;
        int displays;
        bool loading;
        const char* pack;
        int frames; // from Step00 to Step06
    };
    // 1 s, four texts of 5 s, 5 s: 26 s of steps and their entry frames.
    const int told = (8 + 1) + 4 * (40 + 1) + (40 + 1);
    const int empty = (8 + 1) + (40 + 1);
    for (const Case& c :
         {Case{"no displays", 0, true, kStoryPack, told}, Case{"no loading screen", 3, false, kStoryPack, told},
          Case{"no such pack", 3, true, "Missing", empty}})
    {
        SCOPED_TRACE(c.name);
        displays.clear();
        logic.clear();
        world.world->loadLevelName = nullptr;
        if (!c.loading)
            world.loading->get_gameObject()->set_name(Game::Text("Elsewhere"));
        ScriptLogCapture logs;
        Ref<QZ_CutSceneStoryTelling> cut = Story(*this, MakeCutScene<QZ_CutSceneStoryTelling>(c.displays));
        cut->storyTellingTextPackId = Game::Text(c.pack);
        Start(cut);
        cut->StartCutScene();
        RunWhile(cut, State::Idle);
        int frames = 0;
        while (cut->GetCurrentState() != State::Step06 && frames < 1000)
        {
            Frame(cut);
            frames++;
        }
        if (c.loading)
            EXPECT_LT(frames - c.frames, 40) << "only the loading screen's fade on top";
        else
            EXPECT_EQ(c.frames + 1, frames) << "nothing to wait for without a loading screen";
        EXPECT_EQ("Level101", Requested());
        int missing = 0;
        for (const std::string& line : logs.Take())
            missing += line.find("is missing") != std::string::npos ? 1 : 0;
        EXPECT_EQ(c.displays == 0 || !c.loading ? 1 : 0, missing) << "once, not every frame";
        world.loading->get_gameObject()->set_name(Game::Text(GameTexts::kLoadingScreen));
        world.text->UnLoadTextPack(Game::Text(kStoryPack));
    }
}

// A cut scene starts when the game is not being played, or when the level
// has no enabled player; it disables control once, however often it is started.
TEST_F(CutSceneTest, ACutSceneStartsOnceAndGivesControlBackAtItsEnd)
{
    Ref<QZ_CutScene> cut = world.MakeWith<QZ_CutScene>("Plain");
    world.world->SetBorn(world.MakeBorn("Born"), BornType::Born);
    cut->Initialize();
    world.world->SetBornEnabled(true);
    cut->Reset();
    Frame(cut);
    EXPECT_FALSE(cut->CutSceneStarted()) << "playing, with the player enabled";
    world.menu->currentGameState = GameState::CutSceneStoryTelling;
    for (int i = 0; i < 3; i++)
        Frame(cut);
    EXPECT_TRUE(cut->CutSceneStarted());
    EXPECT_FALSE(world.input->canControl);
    world.input->canControl = true; // something else gave control back
    cut->StartCutScene();
    EXPECT_TRUE(world.input->canControl) << "a started cut scene does not take it again";
    cut->EndCutScene();
    world.menu->currentGameState = GameState::Playing;
    world.world->SetBornEnabled(false);
    cut->Reset();
    EXPECT_TRUE(cut->CutSceneStarted()) << "no enabled player at reset";
}

// The display fades in at its show speed, draws its text only when a fade-in
// starts, and is pure black until then, dark grey from then on.
TEST_F(CutSceneTest, ATextDisplayWritesItsTextWhenItStartsToShow)
{
    Ref<OrvexEngine::GameObject> go = MakeTextObject(world, "Display", nullptr);
    go->get_transform()->set_position(Vector3(4.0f, 5.0f, 1.0f));
    Ref<QZ_StoryTellingTextDisplay> d = world.Add<QZ_StoryTellingTextDisplay>(go);
    d->color = FontColor::Black;
    d->Initialize();
    d->Reset();
    EXPECT_EQ(Vector3(4.0f, 5.0f, -8.5f), go->get_transform()->get_position());
    auto colour = [&]
    { return go->GetComponent<OrvexEngine::Renderer>()->get_material()->GetColor(Game::Text("_Color")); };
    EXPECT_EQ(OrvexEngine::Color(0.0f, 0.0f, 0.0f, 1.0f), colour());
    d->SetText(Ref<QZ_Text>());
    EXPECT_EQ(LevelFlowTexts::kTextFallback, Written(d)) << "no text object: the fallback";
    EXPECT_EQ("", Game::Utf8(d->textMesh->get_text())) << "not drawn before a show";
    d->showSpeed = 2.0f;
    d->Show();
    std::vector<float> alphas;
    for (int i = 0; i < 6; i++)
    {
        clock.Frame(kDt);
        d->UpdateLogic();
        alphas.push_back(d->currentA);
    }
    EXPECT_EQ(LevelFlowTexts::kTextFallback, Game::Utf8(d->textMesh->get_text()));
    EXPECT_EQ((std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 1.0f}), alphas);
    EXPECT_NEAR(0.2f, colour().r, 1e-6f);
    EXPECT_EQ(1.0f, colour().a);
    clock.Frame(kDt);
    d->UpdateLogic();
    EXPECT_EQ(State::Idle, d->GetCurrentState()) << "fully shown";
    d->SetText(Ref<QZ_Text>());
    d->textToWrite = Game::Text("changed");
    clock.Frame(kDt);
    d->UpdateLogic();
    EXPECT_EQ(LevelFlowTexts::kTextFallback, Game::Utf8(d->textMesh->get_text())) << "a shown display keeps its text";
}

// Line breaks after the first space once the limit is counted; a newline in
// the text restarts the count, long words stay whole.
TEST(QZ_StoryTellingTextDisplay, PutReturnBreaksAfterTheFirstSpaceOnceTheLimitIsCounted)
{
    struct Case
    {
        int limit;
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {20, "the cat sat on the mat and then it ran far away off", // 51 characters
         "the cat sat on the mat \nand then it ran far away \noff"},
        {20, "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa bb", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa \nbb"},
        {20, "nospacesatallinthistextwhatsoever", "nospacesatallinthistextwhatsoever"},
        {5, "ab\ncdefg hi", "ab\ncdefg \nhi"},
        {5, "abcde\nfg hi", "abcde\nfg \nhi"},
        {5, "", ""},
    };
    GameTesting::GameWorld world;
    Ref<QZ_StoryTellingTextDisplay> d = world.MakeWith<QZ_StoryTellingTextDisplay>("Display");
    for (const Case& c : cases)
    {
        d->charsUntilReturn = c.limit;
        d->textToWrite = Game::Text(c.in);
        d->PutReturn();
        EXPECT_EQ(c.out, Game::Utf8(d->textToWrite)) << c.in;
    }
}

namespace CutSceneTestsDetail
{
class CutSceneScreenTest : public ::testing::Test
{
protected:
    GameTesting::GameWorld world;
    GameTesting::TestClock clock;

    template <class T>
    Ref<T> MakeScreen(const std::string& name, Vector3 position = Vector3(0.0f, 0.0f, 0.0f),
                      const Ref<OrvexEngine::GameObject>& parent = nullptr)
    {
        Ref<OrvexEngine::GameObject> go = world.Make(name, parent);
        LevelFlowTesting::GiveRenderer(go);
        go->get_transform()->set_position(position);
        Ref<T> screen = world.Add<T>(go);
        screen->Initialize();
        screen->Reset();
        return screen;
    }
    static bool Drawn(const Ref<QZ_CutSceneScreen>& s)
    {
        return s->GetComponent<OrvexEngine::Renderer>()->get_enabled();
    }
    static float DrawnAlpha(const Ref<QZ_CutSceneScreen>& s)
    {
        return s->GetComponent<OrvexEngine::Renderer>()->get_sharedMaterial()->GetColor(Game::Text("_Color")).a;
    }
    // Frames until the screen's flag says its fade is done (at most 100).
    int FramesUntilDone(const Ref<QZ_CutSceneScreen>& s)
    {
        int n = 0;
        while (!s->IsAnimationDone() && n < 100)
        {
            clock.Frame(kDt);
            s->UpdateLogic();
            n++;
        }
        return n;
    }
};
} // namespace CutSceneTestsDetail

// Fades between the hidden and the shown alpha at their speeds, the renderer
// off only when nothing would be drawn; a fade-out that is asked for while
// the screen still fades in waits for the fade-in and leaves it shown.
TEST_F(CutSceneScreenTest, ScreensFadeAtTheirSpeedsAndDrawOnlyWhatIsSeen)
{
    Ref<QZ_CutSceneScreen> s = MakeScreen<QZ_CutSceneScreen>("Screen");
    s->ForceShow();
    s->Hide();
    EXPECT_TRUE(Drawn(s));
    EXPECT_EQ(6, FramesUntilDone(s)) << "1 / 1.5 s at 8 frames a second";
    EXPECT_TRUE(s->hidden);
    EXPECT_FALSE(Drawn(s));
    EXPECT_EQ(0.0f, DrawnAlpha(s));

    s->Show();
    EXPECT_TRUE(Drawn(s)) << "on at once";
    EXPECT_EQ(4, FramesUntilDone(s)) << "1 / 2.5 s";
    EXPECT_EQ(1.0f, DrawnAlpha(s));

    s->alphaWhenHidden = 0.3f;
    s->ForceHide();
    EXPECT_TRUE(Drawn(s)) << "a screen hidden at 0.3 is still seen";
    EXPECT_EQ(0.3f, DrawnAlpha(s));

    s->alphaWhenHidden = 0.0f;
    s->ForceHide();
    s->Show();
    clock.Frame(kDt);
    s->UpdateLogic();
    s->HideCompletely();
    FramesUntilDone(s);
    EXPECT_FALSE(s->hidden) << "the fade-in ends first and clears the request";
    EXPECT_FALSE(s->IsHidingCompletely());
    EXPECT_EQ(1.0f, s->currentAlpha);
    s->HideCompletely();
    EXPECT_EQ(6, FramesUntilDone(s));
    EXPECT_TRUE(s->hidden);
    EXPECT_FALSE(Drawn(s));
}

// A pack holds the screens among its direct children, in child order.
TEST_F(CutSceneScreenTest, APackHoldsTheScreensOfItsChildrenInOrder)
{
    Ref<QZ_CutSceneScreenPack> pack = world.MakeWith<QZ_CutSceneScreenPack>("Pack");
    std::vector<Ref<QZ_CutSceneScreen>> screens;
    for (int i = 0; i < 5; i++)
    {
        if (i == 1 || i == 3)
            world.Make("Plain", pack->get_gameObject());
        else
            screens.push_back(MakeScreen<QZ_CutSceneScreen>("Screen", Vector3(), pack->get_gameObject()));
    }
    pack->Initialize();
    ASSERT_EQ(3u, pack->cutSceneScreens.Length());
    for (size_t i = 0; i < 3; i++)
        EXPECT_EQ(screens[i].Get(), pack->cutSceneScreens[i].Get());
    pack->ForceHide();
    for (const Ref<QZ_CutSceneScreen>& s : screens)
        EXPECT_TRUE(s->hidden && !Drawn(s));
    pack->ForceShow();
    for (const Ref<QZ_CutSceneScreen>& s : screens)
        EXPECT_TRUE(!s->hidden && Drawn(s) && s->currentAlpha == 1.0f);
}

// A Void screen moves along the line from the centre through its place: in
// at its show speed, out at its hide speed; one at the centre stays there.
TEST_F(CutSceneScreenTest, AVoidScreenClosesInAndGoesOutAlongItsLine)
{
    struct Case
    {
        Vector3 start;
        float target;
        int frames;
        Vector3 end;
    };
    const Case cases[] = {
        {Vector3(0.0f, 0.0f, 2.0f), 0.5f, 16, Vector3(0.0f, 20.0f, 2.0f)},    // 20 units at 10 a second
        {Vector3(0.0f, 0.0f, 2.0f), 1.5f, 6, Vector3(0.0f, -20.0f, 2.0f)},    // 20 units at 30 a second
        {Vector3(30.0f, 40.0f, 0.0f), 0.5f, 12, Vector3(15.0f, 40.0f, 0.0f)}, // 15 units
        {Vector3(0.0f, 40.0f, 0.0f), 0.5f, 0, Vector3(0.0f, 40.0f, 0.0f)},    // at the centre
    };
    for (const Case& c : cases)
    {
        Ref<QZ_CutSceneScreenVoid> v = MakeScreen<QZ_CutSceneScreenVoid>("Void", c.start);
        v->ForceShow();
        v->SetTargetDistanceToScreenCenter(c.target);
        int n = 0;
        while (v->distanceToScreenCenter != v->targetDistanceToScreenCenter && n < 100)
        {
            clock.Frame(kDt);
            v->Update();
            n++;
        }
        EXPECT_EQ(c.frames, n) << c.start.x << "," << c.start.y << " to " << c.target;
        const Vector3 p = v->get_transform()->get_position();
        EXPECT_NEAR(c.end.x, p.x, 1e-4f);
        EXPECT_NEAR(c.end.y, p.y, 1e-4f);
        EXPECT_EQ(c.end.z, p.z);
        v->ForceHide();
        v->SetTargetDistanceToScreenCenter(1.0f);
        clock.Frame(kDt);
        v->Update();
        EXPECT_EQ(p, v->get_transform()->get_position()) << "a hidden Void screen stays put";
    }
}

// The flower screen's angle wraps at a full turn without a jump in its step.
TEST_F(CutSceneScreenTest, AFlowerScreenCurlsAboutItsPlaceAndItsAngleWraps)
{
    Ref<QZ_CutSceneScreenFlower> f = MakeScreen<QZ_CutSceneScreenFlower>("Flower", Vector3(10.0f, 0.0f, 3.0f));
    EXPECT_NEAR(10.06f, f->get_transform()->get_position().x, 1e-5f) << "reset places it at angle 0";
    f->rotationSpeed = 8.0f; // one radian a frame
    float last = f->currentAngle;
    for (int i = 0; i < 10; i++)
    {
        clock.Frame(kDt);
        f->Update();
        float step = f->currentAngle - last;
        if (step < 0.0f)
            step += 6.2831855f;
        EXPECT_NEAR(1.0f, step, 1e-5f);
        EXPECT_LT(f->currentAngle, 6.2831855f);
        last = f->currentAngle;
    }
    EXPECT_EQ(3.0f, f->get_transform()->get_position().z);
}

namespace CutSceneTestsDetail
{
class EndGameTest : public CutSceneTest
{
protected:
    Ref<QZ_CutSceneEndGame> cut;
    std::vector<std::string> told;      // "display:text" as each text is set
    Ref<QZ_LogicVoidSprite> voidSprite; // the level's Void, done eating unless told otherwise
    int voidEatingFrames = 0;           // frames the Void eats in each eating step
    int framesInStep = 0;
    float pack8AfterWalk = -1.0f; // where Step21 left pack 8

    // Sixteen screen packs, the four Void screens in pack 6, pack 8 right of the centre.
    void SetUp() override
    {
        cut = MakeCutScene<QZ_CutSceneEndGame>(6);
        cut->storyTellingTextPackId = Game::Text(kEndingPack);
        cut->nextLevel = Game::Text("Credits");
        cut->hideSpeedNormal = cut->showSpeedNormal = 4.0f;
        cut->cutSceneScreenPacks = ScriptRuntime::ArrayRef<Ref<QZ_CutSceneScreenPack>>::New(16);
        for (size_t k = 0; k < 16; k++)
        {
            Ref<QZ_CutSceneScreenPack> pack = world.MakeWith<QZ_CutSceneScreenPack>("Pack" + std::to_string(k));
            if (k == 6)
                for (const char* name : CutSceneTexts::kVoidChildren)
                {
                    Ref<OrvexEngine::GameObject> go = world.Make(name, pack->get_gameObject());
                    LevelFlowTesting::GiveRenderer(go);
                    go->get_transform()->set_position(Vector3(0.0f, 0.0f, 0.0f));
                    Ref<QZ_CutSceneScreenVoid> v = world.Add<QZ_CutSceneScreenVoid>(go);
                    v->Initialize();
                    v->Reset();
                }
            pack->Initialize();
            cut->cutSceneScreenPacks[k] = pack;
        }
        cut->cutSceneScreenPacks[8]->get_transform()->set_position(Vector3(16.0f, 0.0f, 1.0f));
        voidSprite = world.MakeWith<QZ_LogicVoidSprite>("VoidSprite");
        world.MakeWith<QZ_LogicVoidWall>("VoidWall");
        Start(cut);
    }
    void Step()
    {
        // The step whose test runs in this frame is the one entered at its start.
        const State state = cut->newState;
        framesInStep = state == cut->GetCurrentState() ? framesInStep + 1 : 0;
        const bool eating = state == State::Step02 || state == State::Step06 || state == State::Step10 ||
                            state == State::Step14 || state == State::Step18;
        voidSprite->currentState =
            eating && framesInStep < voidEatingFrames ? State::VoidEatScreen : State::VoidEatScreenEnded;
        std::vector<std::string> before;
        for (const Ref<QZ_StoryTellingTextDisplay>& d : displays)
            before.push_back(d->textToWrite ? Written(d) : "");
        Frame(cut);
        for (size_t i = 0; i < displays.size(); i++)
            if (displays[i]->textToWrite && Written(displays[i]) != before[i])
                told.push_back(std::to_string(i + 1) + ":" + Written(displays[i]));
    }
    // Frames spent in each step from Step00 to Step45 (entry frame included).
    std::vector<int> RunToTheEnd(bool skipEveryStep)
    {
        std::vector<int> frames(46, 0);
        for (int n = 0; n < 5000 && cut->GetCurrentState() != State::Step45; n++)
        {
            const int step = QZ_CutSceneEndGame::StepIndex(cut->GetCurrentState());
            if (step == 22 && frames[22] == 0)
                pack8AfterWalk = cut->cutSceneScreenPacks[8]->get_transform()->get_position().x;
            if (step >= 0)
                frames[size_t(step)]++;
            if (skipEveryStep && step >= 0 && cut->newState == cut->GetCurrentState())
                cut->Skip();
            Step();
        }
        return frames;
    }
    const std::vector<std::string> kTold = {"1:E1", "1:E2", "1:E3",  "1:E4",  "1:E5",  "2:E6",  "2:E7",
                                            "3:E8", "4:E9", "4:E10", "5:E11", "5:E12", "5:E13", "6:E14"};
};
} // namespace CutSceneTestsDetail

// The ending tells its fourteen texts on displays 1 x5, 2 x2, 3, 4 x2, 5 x3
// and 6, waits each step's time (Step18 and Step19 at least theirs even when
// the Void and the curtain are done), walks pack 8 to the centre, grants the
// chapter only outside the challenge mode, and then asks for the next level.
TEST_F(EndGameTest, TheEndingTellsItsTextsOnItsSixDisplaysAndLoadsTheNextLevel)
{
    for (bool challenge : {true, false}) // the challenge first: the normal ending grants for good
    {
        SCOPED_TRACE(challenge ? "challenge" : "normal");
        told.clear();
        for (const Ref<QZ_StoryTellingTextDisplay>& d : displays)
            d->textToWrite = nullptr;
        world.world->loadLevelName = nullptr;
        world.world->challengeModeActivated = challenge;
        voidEatingFrames = 24;
        cut->cutSceneScreenPacks[8]->get_transform()->set_position(Vector3(16.0f, 0.0f, 1.0f));
        const GameEvent chapter = QZ_GameWorldManager::AchievementToEvent(Achievements::CHAPTER_5_NORMAL);
        cut->Reset();
        cut->StartCutScene();
        Step();
        EXPECT_FALSE(world.input->canControl);
        const std::vector<int> frames = RunToTheEnd(false);
        EXPECT_EQ(kTold, told);
        for (int step : {0, 1, 4, 5, 8, 9, 12, 13, 16, 17, 20, 22, 23, 24, 25, 26, 27, 31, 33, 34, 35, 37, 43, 44})
            EXPECT_EQ(int(std::ceil(cut->StepTime(step) * 8.0f)) + 1, frames[size_t(step)]) << "Step" << step;
        for (int step : {2, 6, 10, 14})
            EXPECT_EQ(24 + 1, frames[size_t(step)]) << "Step" << step << " waits for the Void to eat the screen";
        EXPECT_EQ(5 * 8 + 1, frames[18]) << "the Void ate in 3 s, the text still waits 5";
        EXPECT_GE(frames[19], 3 * 8 + 1);
        EXPECT_EQ(6 * 8, frames[21]) << "pack 8 walks 6 units at 1 a second, longer than the step";
        EXPECT_EQ(10.0f, pack8AfterWalk);
        EXPECT_EQ(frames[33], frames[32]) << "Step32 waits as long as Step33";
        Step();
        EXPECT_EQ("Credits", Requested());
        EXPECT_TRUE(world.input->canControl);
        EXPECT_EQ(!challenge, world.profile->EventHappened(chapter));
    }
}

// A skip in every step ends it at its next update (Step29 lasts no time); all entries still run, so
// every text is told in order, and the level is still asked for.
TEST_F(EndGameTest, SkippingEveryStepStillRunsEveryEntryInOrder)
{
    voidEatingFrames = 1000; // the Void never finishes: only the skip ends its steps
    cut->StartCutScene();
    Step();
    const std::vector<int> frames = RunToTheEnd(true);
    for (int step = 0; step < 45; step++)
        EXPECT_EQ(step == 29 ? 1 : 2, frames[size_t(step)]) << "Step" << step << ": its first update, then the skip";
    EXPECT_EQ(kTold, told);
    EXPECT_EQ(10.0f, pack8AfterWalk) << "snapped to the centre";
    Step();
    EXPECT_EQ("Credits", Requested());
}

// The ending's skip button is put on the HUD while the ending runs, can be
// pressed though the player's control is taken, and leaves with the ending.
TEST_F(EndGameTest, TheSkipButtonIsOnTheHudWhileTheEndingRuns)
{
    const Ref<ScriptRuntime::String> button = Game::Text(CutSceneTexts::kSkipButtonChild);
    cut->StartCutScene();
    Step();
    EXPECT_TRUE(world.hud->HasHudElement(button));
    EXPECT_FALSE(world.input->canControl);
    EXPECT_TRUE(cut->skipCutSceneButton->CanControl()) << "pressable while the player cannot move";
    RunToTheEnd(true);
    Step();
    EXPECT_EQ("Credits", Requested());
    EXPECT_FALSE(world.hud->HasHudElement(button)) << "off the HUD once the next level is asked for";
}

namespace CutSceneTestsDetail
{
class CreditsTest : public CutSceneTest
{
protected:
    Ref<QZ_CutSceneCredits> credits;

    void SetUp() override
    {
        for (const char* label : {CutSceneTexts::kUnlockedChallengeLabel, CutSceneTexts::kUnlockedInternetLabel})
        {
            Ref<OrvexEngine::GameObject> go = world.Make(label, world.hud->get_gameObject());
            world.Add<OrvexEngine::TextMesh>(world.Make(GameTexts::kHudTextChild, go));
            world.Add<QZ_HudText>(go)->doNotLoadText = true;
        }
        credits = MakeCutScene<QZ_CutSceneCredits>(3);
        Story(*this, credits);
        credits->challengeModeUnlockedLevel = Game::Text("UnlockChallenge");
        credits->internetLanguageUnlockedLevel = Game::Text("UnlockInternet");
        credits->nextLevel = Game::Text("Menu");
        credits->Initialize();
    }
    bool OnHud(const char* name) { return world.hud->HasHudElement(Game::Text(name)); }
    // The credits from their reset to the level request; what the HUD showed in each text step.
    std::vector<std::string> Play()
    {
        world.world->loadLevelName = nullptr;
        credits->Reset();
        credits->StartCutScene();
        std::vector<std::string> hud;
        State last = State::Idle;
        for (int n = 0; n < 1000 && credits->GetCurrentState() != State::Step06; n++)
        {
            Frame(credits);
            if (credits->GetCurrentState() != last)
            {
                last = credits->GetCurrentState();
                std::string seen = LogicStateName(last);
                for (const char* e : {CutSceneTexts::kSkipButtonChild, CutSceneTexts::kUnlockedChallengeLabel,
                                      CutSceneTexts::kUnlockedInternetLabel})
                    if (OnHud(e))
                        seen += std::string(" ") + e;
                hud.push_back(seen);
            }
        }
        return hud;
    }
};
} // namespace CutSceneTestsDetail

// After the credits the game goes to the announcement the profile has not
// seen yet: the challenge mode after the story, the language after the
// challenge mode, else the level after the credits.
TEST_F(CreditsTest, TheCreditsGoOnToTheAnnouncementNotSeenYet)
{
    struct Case
    {
        bool challenge;
        bool challengeCutSceneDone;
        bool languageCutSceneDone;
        const char* next;
    };
    for (const Case& c : {Case{false, false, false, "UnlockChallenge"}, Case{false, true, false, "Menu"},
                          Case{true, true, false, "UnlockInternet"}, Case{true, true, true, "Menu"},
                          Case{true, false, false, "UnlockInternet"}})
    {
        SCOPED_TRACE(c.next);
        world.world->challengeModeActivated = c.challenge;
        // A fresh profile per case: the events of the earlier ones are forgotten.
        for (GameEvent e : {GameEvent::HasDoneUnlockedChallengeModeCutScene,
                            GameEvent::HasDoneUnlockedInternetLanguageCutScene, GameEvent::HasSeenCredits})
            world.profile->RemoveEventHappened(e);
        if (c.challengeCutSceneDone)
            world.world->SetGameEventHappened(GameEvent::HasDoneUnlockedChallengeModeCutScene);
        if (c.languageCutSceneDone)
            world.world->SetGameEventHappened(GameEvent::HasDoneUnlockedInternetLanguageCutScene);
        Play();
        EXPECT_EQ(c.next, Requested());
        EXPECT_TRUE(world.world->EventHappened(GameEvent::HasSeenCredits));
        EXPECT_TRUE(world.world->EventHappened(c.challenge ? GameEvent::HasDoneUnlockedInternetLanguageCutScene
                                                           : GameEvent::HasDoneUnlockedChallengeModeCutScene));
        EXPECT_FALSE(OnHud(CutSceneTexts::kSkipButtonChild)) << "the button goes with the credits";
    }
}

// The first credits cannot be skipped; the unlock label shows from the second
// text to the third, once per profile.
TEST_F(CreditsTest, SeenCreditsCanBeSkippedAndAnUnlockIsAnnouncedOnce)
{
    world.world->SetGameEventHappened(GameEvent::UnlockedChallengeMode);
    const std::vector<std::string> first = Play();
    const std::vector<std::string> expectedFirst = {
        "Step00", "Step01", "Step02 HudUnlockedChallengeMode", "Step03", "Step01", "Step04", "Step05", "Step06"};
    EXPECT_EQ(expectedFirst, first);
    const std::vector<std::string> second = Play();
    const std::vector<std::string> expectedSecond = {
        "Step00 HudSkipCutScene", "Step01 HudSkipCutScene", "Step02 HudSkipCutScene", "Step03 HudSkipCutScene",
        "Step01 HudSkipCutScene", "Step04 HudSkipCutScene", "Step05 HudSkipCutScene", "Step06"};
    EXPECT_EQ(expectedSecond, second);
}

// The Internet-language announcement starts with the level, without the
// player, and ends behind a black loading screen on its next level.
TEST_F(CutSceneTest, TheLanguageAnnouncementStartsAtOnceAndEndsOnItsLevel)
{
    world.world->SetBorn(world.MakeBorn("Born"), BornType::Born);
    world.world->SetBornEnabled(true);
    Ref<QZ_CutSceneUnlockInternetLanguage> cut = Story(*this, MakeCutScene<QZ_CutSceneUnlockInternetLanguage>(3));
    Start(cut);
    EXPECT_TRUE(cut->CutSceneStarted());
    EXPECT_FALSE(world.world->IsBornEnabled());
    EXPECT_FALSE(world.input->canControl);
    int frames = 0;
    while (cut->GetCurrentState() != State::Step06 && frames < 1000)
    {
        Frame(cut);
        frames++;
        if (cut->GetCurrentState() == State::Step05)
        {
            EXPECT_EQ(LoadingColor::Black, world.loading->currentLoadingColor);
        }
    }
    EXPECT_EQ("Level101", Requested());
}

// The Void particles' cells, column by column over a grid centred on the
// object, and the deactivation that passes over particles already gone.
TEST(QZ_ChallengeWorldWithVoid, CellsAreCentredOnTheObjectAndDeactivationSkipsTheGone)
{
    GameTesting::GameWorld world;
    Ref<QZ_ChallengeWorldWithVoid> grid = world.MakeWith<QZ_ChallengeWorldWithVoid>("World1");
    grid->get_transform()->set_position(Vector3(100.0f, 50.0f, 4.0f));
    grid->Initialize();
    ASSERT_EQ(25, grid->GetNumParticles());
    struct Case
    {
        int index;
        float x, y;
    };
    for (const Case& c : {Case{0, 80.0f, 30.0f}, Case{7, 90.0f, 50.0f}, Case{4, 80.0f, 70.0f}, Case{24, 120.0f, 70.0f}})
    {
        const Vector3 p = grid->GetQuadDistributedPosition(c.index);
        EXPECT_EQ(Vector3(c.x, c.y, 4.0f), p) << c.index;
    }
    std::vector<Ref<QZ_LogicParticle>> particles;
    for (size_t i = 0; i < 6; i++)
    {
        particles.push_back(world.MakeWith<QZ_LogicParticle>("Particle"));
        grid->voidParticles[i] = particles.back();
        if (i < 2)
            particles.back()->currentState = State::Disactivated;
    }
    grid->DisactivateParticles(3);
    for (size_t i = 0; i < 6; i++)
        EXPECT_EQ(i < 5, particles[i]->GetCurrentState() == State::Disactivated) << i;
    for (size_t i = 2; i < 5; i++)
        EXPECT_TRUE(particles[i]->finishParticle);
}

// The opening: started by the player's body entering its trigger (no other
// body), it keeps the view black until the darkness hole is shown and gives
// control back after 11.5 s of steps, switching the start text on before.
TEST_F(CutSceneTest, TheGameStartGivesControlBackAfterElevenAndAHalfSeconds)
{
    Ref<QZ_LogicBorn> born = world.MakeBorn("Born");
    world.world->SetBorn(born, BornType::Born);
    world.world->SetBornEnabled(true);
    Ref<OrvexEngine::GameObject> quad = world.Make(CutSceneTexts::kBlackQuad);
    LevelFlowTesting::GiveRenderer(quad);
    Ref<QZ_CutSceneW00L01GameStart> cut = world.MakeWith<QZ_CutSceneW00L01GameStart>("GameStart");
    Start(cut);
    Frame(cut);
    EXPECT_FALSE(cut->CutSceneStarted()) << "played, with the player: it waits for its trigger";
    cut->PhysicsTriggerEnter(world.MakeWith<QZ_Physics>("Box"));
    EXPECT_FALSE(cut->CutSceneStarted()) << "another body";
    cut->PhysicsTriggerEnter(born->GetBornPhysics());
    ASSERT_TRUE(cut->CutSceneStarted());
    constexpr double dt = 1.0 / 64.0;
    int frames = 0, blackUntil = -1;
    while (cut->GetCurrentState() != State::Step10 && frames < 2000)
    {
        EXPECT_FALSE(world.input->canControl);
        clock.Frame(dt);
        cut->UpdateLogic();
        frames++;
        if (quad->GetComponent<OrvexEngine::Renderer>()->get_enabled())
            blackUntil = frames;
        if (cut->GetCurrentState() == State::Step07 && blackUntil == frames)
            ADD_FAILURE() << "the black cover stays while the darkness hole shows";
    }
    const double seconds = double(frames - 1) * dt;
    EXPECT_GE(seconds, 11.5);
    EXPECT_LE(seconds, 11.5 + 20.0 * dt) << "the ten steps' entry frames and roundings on top";
    EXPECT_NEAR(1.0 + 1.5 + 0.1 + 1.3 + 0.1 + 1.5 + 0.3, double(blackUntil) * dt, 14.0 * dt)
        << "the cover goes on entering Step07";
    EXPECT_TRUE(world.input->canControl);
}

// The opening's light is the HUD's, which no other part of a level puts on
// the HUD before the opening runs: off the HUD it never fades in or grows,
// so the opening puts it there itself once its level is reset.
TEST_F(CutSceneTest, TheGameStartPutsItsLightOnTheHudSoItsFlickersShow)
{
    Ref<OrvexEngine::GameObject> hud = world.hud->get_gameObject();
    Ref<QZ_HudFocusPointLightSpark> light =
        world.MakeWith<QZ_HudFocusPointLightSpark>(CutSceneTexts::kLightSparkElement, hud);
    light->hudLight =
        TutorialTesting::MarkObject(world, GameTexts::kHudFocusLight, hud)->AddComponent<QZ_HudLightSparkElement>();
    light->spark =
        TutorialTesting::MarkObject(world, GameTexts::kHudFocusSpark, hud)->AddComponent<QZ_HudLightSparkElement>();
    light->hudLight->Initialize();
    light->spark->Initialize();
    light->Initialize();
    ASSERT_FALSE(light->isAddedToHudManager);
    Ref<QZ_CutSceneW00L01GameStart> cut = world.MakeWith<QZ_CutSceneW00L01GameStart>("GameStart");
    Start(cut);
    EXPECT_TRUE(world.hud->HasHudElement(Game::Text(CutSceneTexts::kLightSparkElement)));
    EXPECT_TRUE(light->isAddedToHudManager);
    EXPECT_TRUE(world.hud->HasHudElement(Game::Text(GameTexts::kHudFocusLight))) << "with its two parts";
    cut->Reset();
    EXPECT_TRUE(light->isAddedToHudManager) << "a second reset keeps it there";
}

// The end of a world: with the Void it eats the screen, grants the world's
// achievement outside the challenge mode and loads the next world; with only
// the text there is no Void, no effect and no achievement. Either way the
// text shows 3 s after the curtain is opaque, for 6 s, then the song starts.
TEST_F(CutSceneTest, TheEndOfAWorldShowsItsTextBehindTheCurtainAndLoadsTheNextWorld)
{
    world.MakeWith<QZ_LogicVoidSprite>("VoidSprite");
    world.MakeWith<QZ_LogicVoidWall>("VoidWall");
    for (bool onlyText : {true, false})
    {
        SCOPED_TRACE(onlyText ? "only the text" : "with the Void");
        displays.clear();
        logic.clear();
        world.world->loadLevelName = nullptr;
        Ref<QZ_CutSceneStoryTellingEndWorld> cut = MakeCutScene<QZ_CutSceneStoryTellingEndWorld>(1);
        cut->showOnlyText = onlyText;
        cut->nextLevel = Game::Text("Level201");
        cut->songToPlayWhenStartingNewWorld = Game::Text("SongWorld2");
        cut->UnlocksAchievement = true;
        cut->achievementsNormalModeToUnlock = Achievements::CHAPTER_1_NORMAL;
        cut->hideSpeedNormal = cut->showSpeedNormal = 2.0f;
        Start(cut);
        world.TakeTrace();
        cut->StartCutScene();
        std::vector<std::string> steps;
        int opaqueAt = -1, shownAt = -1, hiddenAt = -1, frames = 0, eating = 0;
        while (cut->GetCurrentState() != State::Step10 && frames < 1000)
        {
            // The camera's Void eats the screen for 2 s.
            if (cut->GetCurrentState() == State::Step01 && Game::Alive(world.camera->voidSprite1))
                world.camera->voidSprite1->currentState =
                    ++eating > 16 ? State::VoidEatScreenEnded : State::VoidEatScreen;
            Frame(cut);
            frames++;
            if (steps.empty() || steps.back() != LogicStateName(cut->GetCurrentState()))
                steps.push_back(LogicStateName(cut->GetCurrentState()));
            if (opaqueAt < 0 && world.loading->IsOpaque())
                opaqueAt = frames;
            if (shownAt < 0 && !displays[0]->isHiding)
                shownAt = frames;
            if (shownAt >= 0 && hiddenAt < 0 && displays[0]->isHiding)
                hiddenAt = frames;
        }
        EXPECT_EQ(onlyText ? "Step03" : "Step00", steps[1]);
        EXPECT_EQ(onlyText ? 0 : 18, eating) << "the Void's step waits for it (and its entry frame)";
        EXPECT_EQ(onlyText, world.TraceStartingWith("audio.PlayFx").empty()) << "the Void's effect";
        EXPECT_EQ(!onlyText, world.profile->EventHappened(
                                 QZ_GameWorldManager::AchievementToEvent(Achievements::CHAPTER_1_NORMAL)));
        EXPECT_NEAR(3.0, (shownAt - opaqueAt) * kDt, 6 * kDt) << "3 s after the curtain is opaque, and steps of 0 s";
        EXPECT_NEAR(6.0, (hiddenAt - shownAt) * kDt, 2 * kDt) << "shown for 6 s";
        EXPECT_EQ(1u, world.TraceStartingWith("audio.PlaySong SongWorld2 true").size());
        Frame(cut);
        EXPECT_EQ("Level201", Requested());
        EXPECT_TRUE(world.input->canControl);
        world.loading->ForceHide();
    }
}

// The voice is asked for once the text is a quarter visible, once per
// fade-in: a display hidden during its fade-in speaks again when shown again.
TEST_F(CutSceneTest, ATextDisplaySpeaksWhenAQuarterVisibleOncePerFadeIn)
{
    const Ref<ScriptRuntime::String> packId = Game::Text("Voiced");
    Ref<QZ_TextPack> pack = ScriptRuntime::New<QZ_TextPack>();
    pack->Initialize(packId, world.text, world.world);
    pack->SetText(Game::Text("V"), Language::English, Game::Text("Hello"));
    world.text->textPacks->set_Item(packId, pack);
    content.AddHandlerPrefab();
    content.AddClip(std::string(TextTexts::kDefaultVoicesFolder) + "Voiced/Voiced-V", 3.0);
    content.AddVoicePrefab(Game::Utf8(pack->GetVoicePrefabName(packId, Game::Text("V"), Language::English)),
                           "Voiced-V");
    world.text->LoadVoices(packId, Language::English);
    world.audio->InitializeLevelVoices();
    Ref<QZ_Text> text = world.text->GetText(packId, Game::Text("V"));
    ASSERT_TRUE(text && text->GetVoice());

    Ref<QZ_StoryTellingTextDisplay> d = world.Add<QZ_StoryTellingTextDisplay>(MakeTextObject(world, "D", nullptr));
    d->Initialize();
    d->Reset();
    d->SetText(text);
    world.TakeTrace();
    auto asked = [&]
    {
        return world.audio->IsVoiceInQueue(text->GetVoice()->clipName, text->GetVoice()->get_gameObject()) ||
               world.audio->IsVoicePlaying(text->GetVoice()->clipName, text->GetVoice()->get_gameObject());
    };
    d->Show();
    std::vector<float> alphaWhenAsked;
    for (int fadeIn = 0; fadeIn < 2; fadeIn++)
    {
        bool wasAsked = asked();
        for (int i = 0; i < 6; i++)
        {
            clock.Frame(kDt);
            d->UpdateLogic();
            if (d->hasPlayedVoice && !wasAsked)
            {
                EXPECT_TRUE(asked());
                alphaWhenAsked.push_back(d->currentA);
                wasAsked = true;
            }
        }
        d->Hide();
        d->StopVoice();
        clock.Frame(kDt);
        d->UpdateLogic();
        clock.Frame(kDt);
        d->UpdateLogic();
        EXPECT_FALSE(d->hasPlayedVoice) << "entering Hide forgets the voice";
        EXPECT_FALSE(asked());
        d->Show();
    }
    // From 0 at one alpha a second the first frame above 0.25 is at 0.375; the
    // second fade-in starts where the short fade-out left it, already above.
    EXPECT_EQ((std::vector<float>{0.375f, 0.625f}), alphaWhenAsked);
    world.text->UnLoadTextPack(packId); // the voice objects go with the pack
}

namespace CutSceneTestsDetail
{
// The seven world backgrounds of the challenge scenes, each a layer with a renderer.
template <class Scene>
std::vector<Ref<QZ_MenuBackground>> GiveWorlds(GameTesting::GameWorld& world, Scene& s)
{
    Ref<QZ_MenuBackground>* slots[8] = {&s.worldsWithVoidGeneral, &s.worldsWithVoidOnlyNormal, &s.worldsWithVoid01,
                                        &s.worldsWithVoid02,      &s.worldsWithVoid03,         &s.worldsWithVoid04,
                                        &s.worldsWithVoid05,      &s.challengeBackground};
    std::vector<Ref<QZ_MenuBackground>> made;
    for (int i = 0; i < 8; i++)
    {
        Ref<OrvexEngine::GameObject> go = world.Make("Background" + std::to_string(i));
        LevelFlowTesting::GiveRenderer(go);
        *slots[i] = world.Add<QZ_MenuBackground>(go);
        (*slots[i])->Initialize();
        made.push_back(*slots[i]);
    }
    return made;
}
} // namespace CutSceneTestsDetail

// The challenge ending keeps its own timing (3 s, five worlds of 1 s, 2 s,
// 8 s, then the curtain) whatever the scene holds; each world's Void fades
// in its step, then the normal background replaces the challenge one.
TEST_F(CutSceneTest, TheChallengeEndingFadesTheWorldsOneByOneOnItsOwnTiming)
{
    for (bool skipping : {false, true})
    {
        SCOPED_TRACE(skipping ? "skipping every step" : "waiting");
        displays.clear();
        logic.clear();
        world.world->loadLevelName = nullptr;
        world.loading->ForceHide();
        Ref<QZ_CutSceneEndGameChallenge> cut = Story(*this, MakeCutScene<QZ_CutSceneEndGameChallenge>(3));
        cut->elapsedTimeStep00 = cut->elapsedTimeStep07 = 100.0f; // the scene's values do not count
        const std::vector<Ref<QZ_MenuBackground>> b = GiveWorlds(world, *cut);
        cut->Initialize();
        cut->Reset();
        EXPECT_TRUE(cut->CutSceneStarted());
        std::vector<int> frames(11, 0);
        std::vector<float> worldAlphaAtEnd(5, -1.0f);
        for (int n = 0; n < 2000 && cut->GetCurrentState() != State::Step10; n++)
        {
            const int step = int(cut->GetCurrentState()) - int(State::Step00);
            if (step >= 0 && step <= 9)
                frames[size_t(step)]++;
            if (skipping && step >= 0 && cut->newState == cut->GetCurrentState())
                cut->Skip();
            Frame(cut);
            if (step >= 1 && step <= 5 && cut->GetCurrentState() != State(int(State::Step00) + step))
                worldAlphaAtEnd[size_t(step - 1)] = b[size_t(step + 1)]->currentAlphaPerc;
        }
        if (!skipping)
        {
            const std::vector<int> timed = {3 * 8 + 1, 9, 9, 9, 9, 9, 2 * 8 + 1, 8 * 8 + 1, 1};
            EXPECT_EQ(timed, std::vector<int>(frames.begin(), frames.begin() + 9));
            EXPECT_EQ(std::vector<float>(5, 0.0f), worldAlphaAtEnd) << "each world's Void gone with its step";
        }
        else
        {
            EXPECT_EQ((std::vector<int>{2, 2, 2, 2, 2, 2, 2, 2, 1}),
                      std::vector<int>(frames.begin(), frames.begin() + 9));
        }
        if (!skipping)
        {
            EXPECT_EQ(0.0f, b[7]->currentAlphaPerc) << "the challenge background went";
            EXPECT_EQ(1.0f, b[1]->currentAlphaPerc) << "the normal one came";
        }
        EXPECT_EQ(LoadingColor::White, world.loading->currentLoadingColor);
        Frame(cut);
        EXPECT_EQ("Level101", Requested());
        EXPECT_TRUE(world.input->canControl);
    }
}

// The challenge announcement starts with the level over the worlds with
// their Void and returns to the first world's level selection.
TEST_F(CutSceneTest, TheChallengeAnnouncementReturnsToTheFirstWorldsLevels)
{
    Ref<QZ_CutSceneUnlockChallengeMode> cut = Story(*this, MakeCutScene<QZ_CutSceneUnlockChallengeMode>(3));
    const std::vector<Ref<QZ_MenuBackground>> b = GiveWorlds(world, *cut);
    Ref<QZ_ChallengeWorldWithVoid> grid = world.MakeWith<QZ_ChallengeWorldWithVoid>("World1Void");
    grid->Initialize();
    Start(cut);
    ASSERT_EQ(1u, cut->worldsWithVoid.Length());
    EXPECT_TRUE(cut->CutSceneStarted());
    EXPECT_EQ(0.0f, b[1]->currentAlphaPerc) << "the normal background is hidden";
    for (size_t i : {0, 2, 3, 4, 5, 6, 7})
        EXPECT_EQ(1.0f, b[i]->currentAlphaPerc) << i;
    int frames = 0;
    while (cut->GetCurrentState() != State::Step06 && frames < 1000)
    {
        Frame(cut);
        frames++;
    }
    EXPECT_EQ(TextTexts::kMenuPack, Requested());
    EXPECT_TRUE(world.world->HasToSetNextLevelStartingGameState());
    EXPECT_EQ(GameState::SelectLevelMenuWorld01, world.world->nextLevelStartingGameState);
}

// A profile that reached the announcement without the unlock (the game's end
// reached without the last level's clearing) has the mode open after it, so
// the level pages offer the switch the announcement speaks of.
TEST_F(CutSceneTest, TheChallengeAnnouncementOpensTheModeItAnnounces)
{
    Ref<QZ_CutSceneUnlockChallengeMode> cut = Story(*this, MakeCutScene<QZ_CutSceneUnlockChallengeMode>(3));
    GiveWorlds(world, *cut);
    ASSERT_FALSE(world.world->EventHappened(GameEvent::UnlockedChallengeMode));
    Start(cut);
    EXPECT_TRUE(world.world->EventHappened(GameEvent::UnlockedChallengeMode));
    EXPECT_FALSE(world.world->EventHappened(GameEvent::GameCleared)) << "only the mode is opened";
}

namespace CutSceneTestsDetail
{
// The story-telling scenes that end the game's two runs, one per case.
enum class SkippableScene
{
    ChallengeAnnouncement,
    LanguageAnnouncement,
    ChallengeEnding
};

class StorySkipButtonTest : public CutSceneTest, public ::testing::WithParamInterface<SkippableScene>
{
protected:
    Ref<QZ_CutSceneStoryTelling> MakeScene()
    {
        switch (GetParam())
        {
        case SkippableScene::ChallengeAnnouncement:
        {
            Ref<QZ_CutSceneUnlockChallengeMode> cut = Story(*this, MakeCutScene<QZ_CutSceneUnlockChallengeMode>(3));
            GiveWorlds(world, *cut);
            return cut;
        }
        case SkippableScene::LanguageAnnouncement:
            return Story(*this, MakeCutScene<QZ_CutSceneUnlockInternetLanguage>(3));
        case SkippableScene::ChallengeEnding:
        {
            Ref<QZ_CutSceneEndGameChallenge> cut = Story(*this, MakeCutScene<QZ_CutSceneEndGameChallenge>(3));
            GiveWorlds(world, *cut);
            return cut;
        }
        }
        return nullptr;
    }
};
} // namespace CutSceneTestsDetail

// Each of these scenes puts its skip button on the HUD, where it can be
// pressed while the player's control is taken: a release over it ends the
// step it is in; the button leaves the HUD with the scene.
TEST_P(StorySkipButtonTest, TheSkipButtonIsOnTheHudAndEndsTheStepItIsPressedIn)
{
    world.world->SetBorn(world.MakeBorn("Born"), BornType::Born);
    world.world->SetBornEnabled(true);
    Ref<QZ_CutSceneStoryTelling> cut = MakeScene();
    const Ref<ScriptRuntime::String> name = Game::Text(CutSceneTexts::kSkipButtonChild);
    Start(cut);
    RunWhile(cut, State::Idle);
    ASSERT_EQ(State::Step00, cut->GetCurrentState());
    Ref<QZ_HudSkipCutScene> button = cut->skipCutSceneButton;
    ASSERT_TRUE(Game::Alive(button));
    EXPECT_TRUE(world.hud->HasHudElement(name));
    EXPECT_FALSE(world.input->canControl) << "the player's control is taken";
    EXPECT_TRUE(button->CanControl()) << "the HUD lets only controllable elements be touched";
    EXPECT_EQ(cut.Get(), static_cast<QZ_CutScene*>(button->cutScene.Get())) << "the button reaches its own scene";
    // Each step waits a second or more; one press ends the current one.
    Frame(cut);
    ASSERT_EQ(State::Step00, cut->GetCurrentState());
    button->isPressUp = true;
    EXPECT_TRUE(button->isElementPressUpAndFingerReleased());
    button->ApplyHudElementEffects();
    EXPECT_TRUE(cut->skip);
    Frame(cut);
    Frame(cut);
    EXPECT_NE(State::Step00, cut->GetCurrentState()) << "the press ended the step";
    for (int n = 0; n < 2000 && Requested().empty(); n++)
        Frame(cut);
    EXPECT_FALSE(Requested().empty());
    EXPECT_FALSE(world.hud->HasHudElement(name)) << "off the HUD once the next level is asked for";
}

namespace CutSceneTestsDetail
{
std::string SkippableSceneName(const ::testing::TestParamInfo<SkippableScene>& info)
{
    static const char* const names[] = {"ChallengeAnnouncement", "LanguageAnnouncement", "ChallengeEnding"};
    return names[int(info.param)];
}
} // namespace CutSceneTestsDetail

INSTANTIATE_TEST_SUITE_P(EndScenes, StorySkipButtonTest,
                         ::testing::Values(SkippableScene::ChallengeAnnouncement, SkippableScene::LanguageAnnouncement,
                                           SkippableScene::ChallengeEnding),
                         SkippableSceneName);
