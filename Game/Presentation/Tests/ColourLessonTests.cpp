// The colour lesson on a fixed frame time: its texts on three displays in
// turn, the HUD it hides and gives back per HUD mode, its clouds and
// backgrounds, the landing it waits for, a voice that outlasts its step,
// skipping at every step, and a scene with its pieces missing.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameTexts.h"
#include "Game/Hud/QZ_HudJump.h"
#include "Game/Hud/QZ_HudManager.h"
#include "Game/Hud/QZ_HudPause.h"
#include "Game/Hud/QZ_HudSkipCutScene.h"
#include "Game/Hud/QZ_HudSlider.h"
#include "Game/Physics/QZ_Collision.h"
#include "Game/Physics/QZ_InputManager.h"
#include "Game/Physics/QZ_LogicBorn.h"
#include "Game/Physics/QZ_PhysicsCharacter.h"
#include "Game/Presentation/AmbientScenery.h"
#include "Game/Presentation/AnimatedUV.h"
#include "Game/Presentation/CutSceneTexts.h"
#include "Game/Presentation/QZ_TextManager.h"
#include "Game/Scenes/QZ_CutSceneStoryTelling.h"
#include "Game/Scenes/QZ_CutSceneStoryTellingColors.h"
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

namespace ColourLessonTestsDetail
{
// Exact in binary, so frame times add up without rounding and a wait in seconds becomes a whole
// number of frames: 8 to the second, 36 for 4.5 s. The exact frame counts in the tests rest on
// this.
constexpr double kLessonFrame = 0.125;

// Builds a lesson in a small game world and drives it by hand. Lesson() makes the scene and leaves
// the cut scene idle, StartCutScene() sets it going, and Frame() or RunWhile() move time on. The
// world, the player and the HUD controls live for a whole test, while each Lesson() call adds new
// displays, clouds and a new cut scene. A test that builds several lessons must therefore clear
// displays, logic and clouds before each one.
class ColourLessonTest : public ::testing::Test
{
protected:
    // Members are destroyed in reverse order, so the references below go first, then the clock and
    // the world, and only then the content and the audio the world was built on.
    PresentationTesting::ManualAudio engineAudio;
    PresentationTesting::PresentationContent content;
    GameTesting::GameWorld world;
    GameTesting::TestClock clock;
    std::vector<Ref<QZ_Logic>> logic; // updated each frame after the lesson
    std::vector<Ref<QZ_StoryTellingTextDisplay>> displays;
    std::vector<Ref<QZ_StoryTellingCloudSpawner>> clouds;
    Ref<QZ_LogicBorn> born;
    Ref<QZ_HudPause> pause;
    Ref<QZ_HudJump> jump;
    Ref<QZ_HudSlider> slider;
    Ref<AnimatedUV> background;

    ColourLessonTest()
    {
        // Four texts for three displays, so that the turn has to wrap: the fourth, "Wall", comes
        // back to display 1.
        content.AddTextResource(TextTexts::kTextResource, "<Texts><Pack>ColorLesson"
                                                          "<Text><Id>A</Id><English>Red</English></Text>"
                                                          "<Text><Id>B</Id><English>Paints</English></Text>"
                                                          "<Text><Id>C</Id><English>The</English></Text>"
                                                          "<Text><Id>D</Id><English>Wall</English></Text>"
                                                          "</Pack></Texts>");
        Ref<QZ_FontResources> fonts = world.MakeWith<QZ_FontResources>("FontResources");
        fonts->NormalFont = LevelFlowTesting::MakeFont();
        world.text->currentFontResources = fonts;
        world.menu->currentGameState = GameState::Playing;
    }
    // The body runs before the members are destroyed, so the flush happens while the world and its
    // text meshes still exist.
    ~ColourLessonTest() override { TextMeshGenerator::Flush(); }

    Ref<OrvexEngine::GameObject> TextObject(const std::string& name, const Ref<OrvexEngine::GameObject>& parent)
    {
        // The components are added by name on the native object. The renderer has to be there
        // before the script side can fetch it and give it a material.
        Ref<OrvexEngine::GameObject> go = world.Make(name, parent);
        ::GameObject& native = *static_cast<::GameObject*>(go->GetNativeObject());
        AddComponentByName(native, "MeshRenderer", nullptr);
        AddComponentByName(native, "TextMesh", nullptr);
        go->GetComponent<OrvexEngine::Renderer>()->set_material(LevelFlowTesting::MakeMaterial());
        return go;
    }
    // The whole scene, or the lesson's object alone.
    Ref<QZ_CutSceneStoryTellingColors> Lesson(bool complete = true)
    {
        // Made once per test and kept, since later lessons in the same test share the player and
        // the HUD controls. Lesson(false) skips this, which leaves born, pause, jump and slider
        // null.
        if (complete && !born)
        {
            born = world.MakeBorn("Born");
            world.world->SetBorn(born, BornType::Born);
            world.world->SetBornEnabled(true);
            pause = world.MakeWith<QZ_HudPause>("HudPause");
            jump = world.MakeWith<QZ_HudJump>("HudJump");
            slider = world.MakeWith<QZ_HudSlider>("HudSlider");
        }
        // Land() leaves its floor contact on the shared player. Without this reset a second lesson
        // would find him already landed and Step06 would not wait.
        if (born)
            born->GetBornPhysics()->collisionInfo->ResetAllCollisions(); // not landed yet
        Ref<OrvexEngine::GameObject> go = world.Make("ColourLesson");
        if (complete)
        {
            // The lesson is never handed its displays; they only stand under it with the names it
            // knows, so they must exist before cut->Initialize(). The order of the names makes
            // displays[0] display 1.
            for (int i = 0; i < 3; i++)
            {
                Ref<OrvexEngine::GameObject> d = TextObject(CutSceneTexts::kTextDisplayChildren[i], go);
                displays.push_back(world.Add<QZ_StoryTellingTextDisplay>(d));
            }
            Ref<OrvexEngine::GameObject> b = world.Make(CutSceneTexts::kSkipButtonChild, go);
            world.Add<OrvexEngine::TextMesh>(world.Make(GameTexts::kHudTextChild, b));
            world.Add<QZ_HudSkipCutScene>(b)->doNotLoadText = true;
            // One cloud object serves as the prefab of every spawner. It is no child of the
            // lesson.
            Ref<OrvexEngine::GameObject> cloud = world.Make("cloud");
            LevelFlowTesting::GiveRenderer(cloud);
            world.Add<QZ_StoryTellingCloud>(cloud);
            for (const char* name : ColourLessonTexts::kCloudSpawners)
            {
                Ref<QZ_StoryTellingCloudSpawner> s = world.MakeWith<QZ_StoryTellingCloudSpawner>(name, go);
                // The prefab list and the limit are filled in before the spawner's Initialize and
                // Reset run.
                s->movingFoggyPrefabs = ScriptRuntime::ArrayRef<Ref<OrvexEngine::GameObject>>::New(1);
                s->movingFoggyPrefabs[0] = cloud;
                s->maxFogsAtOnce = 2;
                s->Initialize();
                s->Reset();
                clouds.push_back(s);
            }
        }
        Ref<QZ_CutSceneStoryTellingColors> cut = world.Add<QZ_CutSceneStoryTellingColors>(go);
        // The two pairs of speeds differ so that a display's hideSpeed tells how its text ended: 2
        // when it was told to the end, 8 when it was skipped.
        cut->hideSpeedNormal = cut->showSpeedNormal = 2.0f;
        cut->hideSpeedSkip = cut->showSpeedSkip = 8.0f;
        cut->cutSceneColor = TerrainColor::Red;
        if (complete)
        {
            Ref<OrvexEngine::GameObject> bg = world.Make("Background");
            LevelFlowTesting::GiveRenderer(bg);
            background = world.Add<AnimatedUV>(bg);
            // On before the lesson, so a test can see it switched off during the lesson and on
            // again afterwards.
            background->ROTATINGX = true;
            cut->backgroundRenderers = ScriptRuntime::ArrayRef<Ref<OrvexEngine::Renderer>>::New(1);
            cut->backgroundRenderers[0] = bg->GetComponent<OrvexEngine::Renderer>();
        }
        // Goes over everything in displays, so entries left from an earlier lesson would be set up
        // again and updated twice a frame. The displays are ready before the lesson itself
        // initializes.
        for (const Ref<QZ_StoryTellingTextDisplay>& d : displays)
        {
            d->Initialize();
            d->Reset();
            logic.push_back(d);
        }
        // Comes last, once the children and the backgrounds are in place. The lesson stays in Idle
        // after this until StartCutScene().
        cut->Initialize();
        cut->Reset();
        return cut;
    }
    // Time moves first, then the lesson, then the displays, so a text the lesson shows or hides is
    // taken up by its display within the same frame.
    void Frame(const Ref<QZ_CutScene>& cut)
    {
        clock.Frame(kLessonFrame);
        cut->UpdateLogic();
        for (const Ref<QZ_Logic>& l : logic)
            l->UpdateLogic();
    }
    // Returns the frames spent in the state, counting the one that leaves it: 0 if the lesson was
    // not in that state, and the limit if it never left. The default of 400 frames is 50 s, longer
    // than any timed step here.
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
    // Only adds a floor contact, nothing moves. It needs a complete lesson for the player to
    // exist, and the contact stays until the next Lesson() call clears it.
    void Land() { born->GetBornPhysics()->collisionInfo->Floor->AddCollision(TerrainColor::Black); }
    float BackgroundOffset() const
    {
        return background->GetComponent<OrvexEngine::Renderer>()->get_material()->get_mainTextureOffset().y;
    }
};
} // namespace ColourLessonTestsDetail
using namespace ColourLessonTestsDetail;

// Four texts on displays 1, 2, 3, 1: the first for 1 + 3.5 s, the others for
// 1 s; 5 s before and 2.5 s after; then the landing and three waits of 0.5 s.
TEST_F(ColourLessonTest, TheLessonTellsItsTextsInTurnThenWaitsForTheLanding)
{
    Ref<QZ_CutSceneStoryTellingColors> cut = Lesson();
    // A frame without StartCutScene() must leave the lesson idle, with its text pack already
    // loaded.
    Frame(cut);
    EXPECT_EQ(State::Idle, cut->GetCurrentState()) << "waits for the player";
    EXPECT_EQ(world.text->GetNumberOfTextInPack(Game::Text(ColourLessonTexts::kTextPack)), 4) << "the pack is loaded";
    cut->StartCutScene();
    RunWhile(cut, State::Idle);
    ASSERT_EQ(State::Step00, cut->GetCurrentState());
    EXPECT_TRUE(pause->IsHidingCompletely());
    EXPECT_FALSE(world.input->canControl);
    for (const Ref<QZ_StoryTellingCloudSpawner>& s : clouds)
        EXPECT_TRUE(s->GetCloudsMoving() && s->isSpawning);
    EXPECT_FALSE(background->ROTATINGX) << "the lesson scrolls the backgrounds itself";
    // Read after Step00 has begun, so the 41 frames counted next are the same ones that scroll the
    // background: 41 * 0.125 = 5.125 units downwards.
    const float offset = BackgroundOffset();
    // 5 s are 40 frames, and the frame that changes the state makes 41. The + 1 in the other timed
    // steps is the same.
    EXPECT_EQ(5 * 8 + 1, RunWhile(cut, State::Step00));
    EXPECT_NEAR(offset - 41 * 0.125f, BackgroundOffset(), 1e-4f) << "one unit a second";
    const int order[4] = {0, 1, 2, 0};
    const State steps[4] = {State::Step01, State::Step02, State::Step03, State::Step01};
    // The time belongs to the step, not to the text: Step01 takes 4.5 s, 36 frames, for the first
    // text and again for the fourth, while Step02 and Step03 take 1 s, 8 frames.
    const int frames[4] = {36 + 1, 8 + 1, 8 + 1, 36 + 1};
    const char* texts[4] = {"Red", "Paints", "The", "Wall"};
    for (int i = 0; i < 4; i++)
    {
        ASSERT_EQ(steps[i], cut->GetCurrentState()) << "text " << i;
        const Ref<QZ_StoryTellingTextDisplay>& d = displays[size_t(order[i])];
        EXPECT_EQ(texts[i], Game::Utf8(d->textToWrite));
        EXPECT_FALSE(d->isHiding);
        EXPECT_EQ(frames[i], RunWhile(cut, steps[i])) << "text " << i;
        // Leaving a step has already told its display to hide, at the normal speed of 2.
        EXPECT_TRUE(d->isHiding);
        EXPECT_EQ(2.0f, d->hideSpeed);
    }
    ASSERT_EQ(State::Step04, cut->GetCurrentState());
    // 2.5 s are 20 frames.
    EXPECT_EQ(20 + 1, RunWhile(cut, State::Step04));
    EXPECT_EQ(1, RunWhile(cut, State::Step05)) << "one frame";
    ASSERT_EQ(State::Step06, cut->GetCurrentState());
    EXPECT_TRUE(world.input->canControl);
    EXPECT_FALSE(pause->IsHidingCompletely()) << "the pause button is back";
    EXPECT_TRUE(background->ROTATINGX) << "as it was before the lesson";
    for (const Ref<QZ_StoryTellingCloudSpawner>& s : clouds)
        EXPECT_TRUE(s->GetCloudsMoving() && !s->isSpawning) << "the clouds drift on, no new ones";
    EXPECT_EQ(0, world.text->GetNumberOfTextInPack(Game::Text(ColourLessonTexts::kTextPack))) << "the pack goes";
    // Reaching the limit of 400 is the expected result: after 50 s in the air the lesson still
    // waits.
    EXPECT_EQ(400, RunWhile(cut, State::Step06)) << "until the player lands";
    Land();
    EXPECT_EQ(1 + 1, RunWhile(cut, State::Step06)) << "the frame after the landing";
    for (const Ref<QZ_StoryTellingCloudSpawner>& s : clouds)
        EXPECT_FALSE(s->GetCloudsMoving()) << "the clouds stop once landed";
    // Three waits of 0.5 s, 4 frames each, lead to Step10, where the lesson ends.
    for (State s : {State::Step07, State::Step08, State::Step09})
    {
        ASSERT_EQ(s, cut->GetCurrentState());
        EXPECT_EQ(4 + 1, RunWhile(cut, s));
    }
    EXPECT_EQ(State::Step10, cut->GetCurrentState());
}

// One skip ends each step that tells or waits, also with nothing left to tell;
// a skipped text fades at the skip speeds. From Step05 on the skip changes nothing.
TEST_F(ColourLessonTest, TheSkipButtonEndsEveryTellingStepAndAnEmptyPackGoesStraightToTheEnd)
{
    // A text pack and the states a lesson passes through with it, where a skip in steps[i] has to
    // lead to steps[i + 1]. The last entry is only a destination.
    struct Case
    {
        const char* pack;
        std::vector<State> steps;
    };
    for (const Case& c : {Case{ColourLessonTexts::kTextPack,
                               {State::Step00, State::Step01, State::Step02, State::Step03, State::Step01,
                                State::Step04, State::Step05}},
                          Case{"NoSuchPack", {State::Step00, State::Step04, State::Step05}}})
    {
        SCOPED_TRACE(c.pack);
        // The lists still hold the pieces of the previous pass, and displays[0] has to be display
        // 1 of the lesson built next.
        displays.clear();
        logic.clear();
        clouds.clear();
        Ref<QZ_CutSceneStoryTellingColors> cut = Lesson();
        // Lesson() has already reset the cut scene with its own pack, so the new pack id needs
        // another Reset() before the start.
        cut->currentTextPackId = Game::Text(c.pack);
        cut->Reset();
        cut->StartCutScene();
        RunWhile(cut, State::Idle);
        for (size_t i = 0; i + 1 < c.steps.size(); i++)
        {
            ASSERT_EQ(c.steps[i], cut->GetCurrentState());
            // One frame in the step, then the skip, then exactly two frames. These three frames,
            // 0.375 s, are shorter than any telling or waiting step, so only the skip can have
            // ended it. A further frame after Step04 would already run past Step05, which lasts
            // one.
            Frame(cut);
            cut->skipCutSceneButton->cutScene = cut;
            cut->skipCutSceneButton->cutScene->Skip(); // what a tap on the button does
            Frame(cut);
            Frame(cut);
            EXPECT_EQ(c.steps[i + 1], cut->GetCurrentState()) << "after a skip in " << LogicStateName(c.steps[i]);
            // The request is used up by the step it ended, so one tap cannot end the next step as
            // well.
            EXPECT_FALSE(cut->skip);
            if (c.steps[i] == State::Step01 || c.steps[i] == State::Step02 || c.steps[i] == State::Step03)
            {
                // Step01, Step02 and Step03 stand for displays 0, 1 and 2. A text told to its end
                // would show 2 here instead of 8.
                EXPECT_EQ(8.0f, displays[size_t(c.steps[i] == State::Step01   ? 0
                                                : c.steps[i] == State::Step02 ? 1
                                                                              : 2)]
                                    ->hideSpeed);
            }
        }
        RunWhile(cut, State::Step05);
        ASSERT_EQ(State::Step06, cut->GetCurrentState());
        cut->Skip();
        // Here the limit of 30 frames is the expected result: the skip is ignored and no contact
        // has been made yet.
        EXPECT_EQ(30, RunWhile(cut, State::Step06, 30)) << "only the landing ends it";
        Land();
        RunWhile(cut, State::Step06);
        cut->Skip();
        EXPECT_EQ(4 + 1, RunWhile(cut, State::Step07)) << "the waits after the landing are not skipped";
    }
    // Without skipping, an empty pack takes 5 s, then 2.5 s.
    displays.clear();
    logic.clear();
    clouds.clear();
    Ref<QZ_CutSceneStoryTellingColors> cut = Lesson();
    cut->currentTextPackId = Game::Text("NoSuchPack");
    cut->Reset();
    cut->StartCutScene();
    RunWhile(cut, State::Idle);
    EXPECT_EQ(40 + 1, RunWhile(cut, State::Step00));
    ASSERT_EQ(State::Step04, cut->GetCurrentState());
    EXPECT_EQ(20 + 1, RunWhile(cut, State::Step04));
}

// Only the controls of the HUD mode are hidden for the lesson and given back at its end.
TEST_F(ColourLessonTest, TheControlsOfTheHudModeAreHiddenAndGivenBack)
{
    // The flags say whether the mode uses the jump button and the slider, and so whether the
    // lesson may touch them. The pause button is hidden in every mode.
    struct Case
    {
        HudMode mode;
        bool jump, slider;
    };
    for (const Case& c : {Case{HudMode::TwoFingers, true, true}, Case{HudMode::AccelerometerWithJump, true, false},
                          Case{HudMode::OneFingerLeft, false, false}, Case{HudMode::OneFingerRight, false, false},
                          Case{HudMode::Accelerometer, false, false}})
    {
        SCOPED_TRACE(int(c.mode));
        displays.clear();
        logic.clear();
        clouds.clear();
        Ref<QZ_CutSceneStoryTellingColors> cut = Lesson();
        // Set before StartCutScene(), so the lesson hides the controls of this mode.
        world.hud->selectedHudMode = c.mode;
        // The controls are shared by all passes and the previous one may have left some hidden, so
        // each pass begins with all three shown.
        for (const Ref<QZ_HudHideByAlpha>& e :
             {Ref<QZ_HudHideByAlpha>(pause), Ref<QZ_HudHideByAlpha>(jump), Ref<QZ_HudHideByAlpha>(slider)})
            e->Show();
        cut->StartCutScene();
        RunWhile(cut, State::Idle);
        EXPECT_TRUE(pause->IsHidingCompletely());
        EXPECT_EQ(c.jump, jump->IsHidingCompletely());
        EXPECT_EQ(c.slider, slider->IsHidingCompletely());
        // Hidden controls come back; the others were never touched.
        for (const Ref<QZ_HudHideByAlpha>& e : {Ref<QZ_HudHideByAlpha>(jump), Ref<QZ_HudHideByAlpha>(slider)})
            e->ForceHideCompletely();
        // Six skips lead from Step00 to Step05, through Step01 twice, and a seventh pass crosses
        // Step05, so eight are enough.
        for (int i = 0; i < 8 && cut->GetCurrentState() != State::Step06; i++)
        {
            cut->Skip();
            Frame(cut);
            Frame(cut);
        }
        ASSERT_EQ(State::Step06, cut->GetCurrentState());
        EXPECT_FALSE(pause->IsHidingCompletely());
        // Both were forced hidden during the lesson, so one that is visible now was brought back
        // by it. With AccelerometerWithJump the jump button returns and the slider stays hidden.
        EXPECT_EQ(!c.jump, jump->IsHidingCompletely());
        EXPECT_EQ(!c.slider, slider->IsHidingCompletely());
    }
}

// A lesson whose displays, clouds, HUD controls and player are missing logs
// each once and still runs to its end at its step times.
TEST_F(ColourLessonTest, ALessonWithPiecesMissingLogsOnceAndEndsOnTime)
{
    // Starts before the lesson is built, so that messages from its set-up are caught too.
    ScriptLogCapture logs;
    Ref<QZ_CutSceneStoryTellingColors> cut = Lesson(false);
    cut->StartCutScene();
    RunWhile(cut, State::Idle);
    int frames = 0;
    while (cut->GetCurrentState() != State::Step10 && frames < 1000)
    {
        Frame(cut);
        frames++;
    }
    // 5 s, 4.5 s, three texts of 1 s, 2.5 s, one frame, no landing, three times 0.5 s.
    EXPECT_EQ(41 + 37 + 9 + 9 + 37 + 21 + 1 + 1 + 3 * 5, frames)
        << "the texts are used up in order, each display missing";
    std::vector<std::string> missing;
    for (const std::string& line : logs.Take())
        if (line.find("is missing") != std::string::npos)
            missing.push_back(line);
    // std::unique removes only equal neighbours, so the copy is sorted first. If it ends up as
    // long as the original list, no message came twice.
    std::vector<std::string> unique = missing;
    std::sort(unique.begin(), unique.end());
    unique.erase(std::unique(unique.begin(), unique.end()), unique.end());
    EXPECT_EQ(unique.size(), missing.size()) << "each once, not every frame";
    EXPECT_LE(8u, missing.size()) << "displays, clouds, player, pause button";
}

// A first text whose voice outlasts its 4.5 s stays until the voice ends; a
// skip ends it at once and silences display 1's voice.
TEST_F(ColourLessonTest, AVoiceLongerThanItsStepHoldsTheTextUntilItEndsOrIsSkipped)
{
    const Ref<ScriptRuntime::String> packId = Game::Text(ColourLessonTexts::kTextPack);
    content.AddHandlerPrefab();
    // At 6 s the clip outlasts the 4.5 s of Step01 by 1.5 s, so only the voice can be what holds
    // the text.
    content.AddClip(std::string(TextTexts::kDefaultVoicesFolder) + "ColorLesson/ColorLesson-A", 6.0);
    for (const bool skipped : {false, true})
    {
        SCOPED_TRACE(skipped ? "skipped" : "told");
        displays.clear();
        logic.clear();
        clouds.clear();
        Ref<QZ_CutSceneStoryTellingColors> cut = Lesson();
        // The pack is already loaded here, before the first frame, and the name of the voice
        // prefab is taken from it.
        Ref<QZ_TextPack> pack = world.text->FindPack(packId);
        ASSERT_TRUE(pack);
        // The content outlives the lesson, so the prefab from the first pass still serves the
        // second.
        if (!skipped)
            content.AddVoicePrefab(Game::Utf8(pack->GetVoicePrefabName(packId, Game::Text("A"), Language::English)),
                                   "ColorLesson-A");
        // The voices are loaded and set up before the start, so the first text can speak as soon
        // as Step01 shows it.
        world.text->LoadVoices(packId, Language::English);
        world.audio->InitializeLevelVoices();
        cut->StartCutScene();
        // Frames short enough for the audio manager to run its voices.
        constexpr double dt = 1.0 / 16.0;
        // Takes the place of Frame(): the engine audio moves on together with the clock, and the
        // audio manager runs last, so a voice queued by the lesson in this frame is started in it.
        auto frame = [&]
        {
            engineAudio.Frame(clock, dt);
            cut->UpdateLogic();
            for (const Ref<QZ_Logic>& l : logic)
                l->UpdateLogic();
            world.audio->UpdateAudio(); // starts the queued voice, as the world manager's frame does
        };
        while (cut->GetCurrentState() != State::Step01)
            frame();
        int frames = 0;
        bool spoke = false;
        while (cut->GetCurrentState() == State::Step01 && frames < 400)
        {
            // 16 frames are 1 s, well before both the 4.5 s of the step and the end of the voice.
            if (skipped && frames == 16)
                cut->Skip();
            frame();
            frames++;
            // Kept once true, since by the end of the loop the voice is silent again.
            spoke = spoke || world.audio->IsVoicePlaying();
        }
        EXPECT_TRUE(spoke);
        if (skipped)
        {
            // The skip comes after 16 frames and takes two more to change the state, as for a text
            // without a voice.
            EXPECT_EQ(16 + 2, frames) << "ends on the skip";
            EXPECT_FALSE(world.audio->IsVoicePlaying()) << "display 1's voice stops on a skip";
        }
        else
        {
            // At 16 frames a second 4.5 s are 72 frames, plus the one that changes the state.
            EXPECT_GT(frames, 72 + 1) << "longer than 4.5 s";
            // 6 s are 96 frames. The margin of 8, half a second, leaves room for the start and the
            // end of the voice.
            EXPECT_NEAR(6.0 / dt, frames, 8) << "until the 6 s voice has ended";
        }
        // The loop stops as soon as Step01 is over, long before the lesson drops its pack at the
        // end, so the test unloads it and the next pass loads it afresh.
        world.text->UnLoadTextPack(packId);
    }
}
