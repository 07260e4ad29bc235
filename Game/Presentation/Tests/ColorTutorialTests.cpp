// The colour tutorial driven as a player drives it, on a field painted with
// the brush: its steps in order with the darkness, light and arrows placed at
// the palette, the colour button and the middle of the path; the skip
// variants; and the guiding particle walking paths of nodes built in code.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Game/Base/GameLookup.h"
#include "Game/Creatures/Tests/MechanismScene.h"
#include "Game/Hud/QZ_HudColor.h"
#include "Game/LevelObjects/QZ_TextDisplay.h"
#include "Game/Physics/QZ_Patrol.h"
#include "Game/Physics/QZ_PhysicsSolidMovable.h"
#include "Game/Physics/Tests/PhysicsTestWorld.h"
#include "Game/Presentation/QZ_TutorialParticles.h"
#include "Game/Presentation/Tests/TutorialTestSupport.h"
#include "Game/Scenes/QZ_LogicTutorialColor.h"
#include "Game/Terrain/QZ_Creator.h"
#include "Game/World/QZ_GameWorldManager.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using State = QZ_Logic::LogicState;

namespace ColorTutorialTestsDetail
{
// A colour tutorial over the mechanism field (64 x 16 units, ground below
// y 8): its trigger, arrows, and guiding particles with a four-node path
// along the ground and two blue checkers on it.
struct ColorLesson
{
    explicit ColorLesson(bool withCheckers = true)
    {
        m.scene.world.world->numberOfToughUpdateFrames = 1;
        parts = PhysicsTesting::SetUpPhysics(m.scene.world);
        GameTesting::GameWorld& w = m.scene.world;
        light = TutorialTesting::MakeLightSpark(w);
        darkness = TutorialTesting::MakeDarkness(w);
        Ref<OrvexEngine::GameObject> root = w.Make("ColorTutorial");
        Ref<OrvexEngine::GameObject> triggerObject = w.Make("TutorialTrigger", root);
        PhysicsTesting::PrepareBody(*triggerObject->AddComponent<QZ_PhysicsTrigger>(), Vector3(10.0f, 12.0f, 0.0f),
                                    8.0f, 8.0f);
        trigger = triggerObject->AddComponent<QZ_LogicBornTrigger>();
        trigger->initialState = State::Disactivated;
        arrows = TutorialTesting::MakeArrows(w, "TutorialArrows", root, {"AtPalette", "AtColor", "AtPath"});
        Ref<OrvexEngine::GameObject> guide = w.Make("GuidingParticles", root);
        particles = guide->AddComponent<QZ_TutorialParticles>();
        particles->nodes = ScriptRuntime::New<ScriptRuntime::List<Ref<QZ_Node>>>();
        for (float x : {14.0f, 26.0f, 38.0f, 50.0f})
        {
            Ref<QZ_Node> node = w.MakeWith<QZ_Node>("Node", root);
            node->get_transform()->set_position(Vector3(x, 5.0f, 0.0f));
            particles->nodes->Add(node);
        }
        for (float x : withCheckers ? std::vector<float>{20.5f, 44.5f} : std::vector<float>{})
        {
            Ref<QZ_ColorChecker> checker = w.MakeWith<QZ_ColorChecker>("Checker", guide);
            checker->get_transform()->set_position(Vector3(x, 4.5f, 0.0f));
            checker->width = 12.0f;
            checker->height = 6.0f;
            checker->initialState = State::Idle;
            checkers.push_back(checker);
        }
        tutorial = root->AddComponent<QZ_LogicTutorialColor>();
        tutorial->tutorialEvent = GameEvent::GetBlueColor;
        tutorial->elapsedTimeStep00 = tutorial->elapsedTimeStep02 = 0.5f;
        tutorial->elapsedTimeStep05 = tutorial->elapsedTimeStep06 = tutorial->elapsedTimeStep08 = 0.5f;
        tutorial->enabledArrowAtStep1 = Game::Text("AtPalette");
        tutorial->enabledArrowAtStep2 = Game::Text("AtColor");
        tutorial->enabledArrowAtStep3 = Game::Text("AtPath");
        tutorial->textToActivateWhenDone = w.MakeWith<QZ_TextDisplay>("DoneText");
        w.hud->RemoveHudElement(Game::Text(TutorialTexts::kPalette));
    }
    void Start()
    {
        QZ_GameWorldManager::SendMessageInitialize(tutorial->get_gameObject());
        QZ_GameWorldManager::SendMessageReset(tutorial->get_gameObject());
    }
    void Frame()
    {
        std::vector<Ref<QZ_Logic>> logic = {trigger, tutorial, particles};
        for (const Ref<QZ_ColorChecker>& c : checkers)
            logic.push_back(c);
        m.Frame(logic);
        if (trace.empty() || trace.back() != tutorial->GetCurrentState())
            trace.push_back(tutorial->GetCurrentState());
    }
    // Frames while the state holds, at most the limit; how many ran.
    int RunWhile(State state, int limit = 200)
    {
        int n = 0;
        for (; n < limit && tutorial->GetCurrentState() == state; n++)
            Frame();
        return n;
    }
    void EnterTrigger() { trigger->PhysicsTriggerEnter(Ref<QZ_Physics>(parts.bornBody.Get())); }
    // The brush's blue over a checker's whole area.
    void PaintAround(float cx)
    {
        for (int y = 2; y <= 7; y += 2)
            for (int x = int(cx) - 6; x <= int(cx) + 6; x += 2)
                m.scene.Stamp(m.field, x, y, TerrainColor::Blue);
    }
    // The palette while it is on the HUD, else null.
    Ref<QZ_HudPalette> Palette()
    {
        return ScriptRuntime::As<QZ_HudPalette>(m.scene.world.hud->GetHudElement(Game::Text(TutorialTexts::kPalette)));
    }
    Vector2 ScreenOf(const Ref<OrvexEngine::Component>& c)
    {
        return tutorial->CalculateScreenPos(c->get_transform()->get_position());
    }
    std::vector<std::string> TraceNames() const
    {
        std::vector<std::string> names;
        for (State s : trace)
            names.push_back(LogicStateName(s));
        return names;
    }

    MechanismTesting::MechanismScene m{0};
    PhysicsTesting::PhysicsParts parts;
    Ref<QZ_HudFocusPointLightSpark> light;
    Ref<QZ_HudFocusPointDarkness> darkness;
    Ref<QZ_LogicBornTrigger> trigger;
    Ref<QZ_HudTutorialArrow> arrows;
    Ref<QZ_TutorialParticles> particles;
    std::vector<Ref<QZ_ColorChecker>> checkers;
    Ref<QZ_LogicTutorialColor> tutorial;
    std::vector<State> trace;
};

void ExpectNear(Vector2 expected, Vector2 actual, const char* what)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-4f) << what;
    EXPECT_NEAR(expected.y, actual.y, 1e-4f) << what;
}
} // namespace ColorTutorialTestsDetail
using namespace ColorTutorialTestsDetail;

// The whole lesson: the trigger wakes it, the palette is pointed at until it
// opens, the blue button until blue is chosen, the path until both checkers
// are painted by the brush; then control comes back and the final text is on.
TEST(TutorialColorTest, AnOpenedPaletteAChosenColourAndAPaintedPathWalkItsTwelveStates)
{
    ColorLesson t;
    t.Start();
    t.Frame();
    EXPECT_EQ(State::Idle, t.tutorial->GetCurrentState()) << "waits for the trigger";
    EXPECT_TRUE(t.particles->IsHided());
    t.EnterTrigger();
    t.RunWhile(State::Idle);
    t.RunWhile(State::Wake);
    ASSERT_EQ(State::Step00, t.tutorial->GetCurrentState());
    Ref<QZ_HudPalette> palette = t.Palette();
    ASSERT_TRUE(palette) << "the palette is put on the HUD";
    EXPECT_TRUE(palette->HasBrushColor(TerrainColor::Blue)) << "the colour is given though the palette was off the HUD";
    EXPECT_TRUE(t.m.scene.world.profile->EventHappened(GameEvent::GetBlueColor));
    EXPECT_FALSE(t.m.scene.world.input->CanControl());
    t.RunWhile(State::Step00);

    // At the palette until the player opens it.
    ASSERT_EQ(State::Step01, t.tutorial->GetCurrentState());
    EXPECT_EQ(1100.0f, t.darkness->minScale.x);
    EXPECT_EQ("AtPalette", Game::Utf8(t.arrows->enabledArrow));
    EXPECT_EQ(400.0f, t.light->hudLight->targetScale);
    EXPECT_EQ(30, t.RunWhile(State::Step01, 30)) << "the folded palette keeps it here";
    ExpectNear(t.ScreenOf(palette), t.darkness->currentRelativePosition, "the hole follows the palette");
    palette->state = PaletteState::ShowColors; // the player opened it
    t.RunWhile(State::Step01);
    EXPECT_EQ(0.0f, t.light->hudLight->targetScale) << "the marks go while the palette opens";
    t.RunWhile(State::Step02);
    t.RunWhile(State::Step03);

    // At the blue button until blue is chosen and the palette closes.
    ASSERT_EQ(State::Step04, t.tutorial->GetCurrentState());
    Ref<QZ_HudColor> blue = t.tutorial->hudColor;
    ASSERT_TRUE(Game::Alive(blue));
    EXPECT_EQ("AtColor", Game::Utf8(t.arrows->enabledArrow));
    t.m.scene.Select(TerrainColor::Red);
    palette->SetHideColorsState();
    EXPECT_EQ(20, t.RunWhile(State::Step04, 20)) << "another colour keeps it here";
    ExpectNear(t.ScreenOf(blue), t.darkness->currentRelativePosition, "the hole follows the blue button");
    const Vector2 atPalette = t.ScreenOf(palette), atBlue = t.ScreenOf(blue);
    EXPECT_GT(std::hypot(atPalette.x - atBlue.x, atPalette.y - atBlue.y), 0.1f) << "the two places are apart";
    t.m.scene.Select(TerrainColor::Blue);
    t.RunWhile(State::Step04);
    EXPECT_FALSE(palette->canControl) << "the palette is locked once the colour is chosen";
    t.RunWhile(State::Step05);
    t.RunWhile(State::Step06);

    // At the middle of the path until it is painted.
    ASSERT_EQ(State::Step07, t.tutorial->GetCurrentState());
    EXPECT_EQ(1200.0f, t.darkness->minScale.x);
    EXPECT_EQ("AtPath", Game::Utf8(t.arrows->enabledArrow));
    ExpectNear(t.tutorial->CalculateScreenPos(Vector3(32.0f, 5.0f, 0.0f)), t.darkness->currentRelativePosition,
               "the hole is at the nodes' middle");
    EXPECT_FALSE(t.particles->IsHided()) << "the guide shows where to paint";
    t.PaintAround(20.5f);
    EXPECT_EQ(20, t.RunWhile(State::Step07, 20)) << "half the path painted";
    t.PaintAround(44.5f);
    t.RunWhile(State::Step07, 20);
    ASSERT_EQ(State::Step08, t.tutorial->GetCurrentState());
    EXPECT_TRUE(t.m.scene.world.input->CanControl());
    t.RunWhile(State::Step08);
    EXPECT_EQ(State::Step09, t.tutorial->GetCurrentState());
    EXPECT_TRUE(t.particles->IsHided()) << "the painted path needs no guide";
    EXPECT_TRUE(t.tutorial->textToActivateWhenDone->activateByCodeEnabler);
    EXPECT_FALSE(t.m.scene.world.hud->HasHudElement(Game::Text("TutorialArrows")));
    EXPECT_EQ((std::vector<std::string>{"Idle", "Wake", "Step00", "Step01", "Step02", "Step03", "Step04", "Step05",
                                        "Step06", "Step07", "Step08", "Step09"}),
              t.TraceNames());
}

// All three parts skipped: the colour is still given, the event recorded and
// the final text switched on, and no mark is ever shown. An empty checker
// list counts as painted.
TEST(TutorialColorTest, SkippingEveryPartStillGivesTheColourWithoutAnyMark)
{
    ColorLesson t(false);
    t.tutorial->skipFirst = t.tutorial->skipSecond = t.tutorial->skipThird = true;
    t.Start();
    t.EnterTrigger();
    float brightest = 0.0f;
    for (int i = 0; i < 300 && t.tutorial->GetCurrentState() != State::Step09; i++)
    {
        t.Frame();
        brightest = std::max(brightest, t.light->hudLight->targetScale);
    }
    ASSERT_EQ(State::Step09, t.tutorial->GetCurrentState());
    EXPECT_EQ(0.0f, brightest) << "no light was shown";
    EXPECT_EQ("", t.arrows->enabledArrow ? Game::Utf8(t.arrows->enabledArrow) : "") << "no arrow was placed";
    EXPECT_TRUE(t.Palette()->HasBrushColor(TerrainColor::Blue));
    EXPECT_TRUE(t.m.scene.world.profile->EventHappened(GameEvent::GetBlueColor));
    EXPECT_TRUE(t.tutorial->textToActivateWhenDone->activateByCodeEnabler);
    EXPECT_TRUE(t.particles->IsPaintedOfRightColor());
}

// The HUD holds its darkness and light marks off until they are placed: the
// lesson puts them on when it points at the palette, so they show.
TEST(TutorialColorTest, MarksOffTheHudArePutOnItWhenPlaced)
{
    ColorLesson t;
    GameTesting::GameWorld& w = t.m.scene.world;
    for (const char* name : {TutorialTexts::kDarkness, TutorialTexts::kLightSpark})
        w.hud->RemoveHudElement(Game::Text(name));
    ASSERT_FALSE(t.light->hudLight->isAddedToHudManager);
    t.Start();
    t.EnterTrigger();
    for (int i = 0; i < 200 && t.tutorial->GetCurrentState() != State::Step01; i++)
        t.Frame();
    ASSERT_EQ(State::Step01, t.tutorial->GetCurrentState());
    for (const char* name :
         {TutorialTexts::kDarkness, TutorialTexts::kLightSpark, GameTexts::kHudFocusLight, GameTexts::kHudFocusSpark})
        EXPECT_TRUE(w.hud->HasHudElement(Game::Text(name))) << name;
    EXPECT_TRUE(t.darkness->isAddedToHudManager && t.light->spark->isAddedToHudManager) << "so they take part";
}

// The light at the palette grows to its full size in two seconds, in sight
// long before the player opens the palette.
TEST(TutorialColorTest, TheLightAtThePaletteGrowsInSight)
{
    ColorLesson t;
    t.Start();
    t.EnterTrigger();
    for (int i = 0; i < 200 && t.tutorial->GetCurrentState() != State::Step01; i++)
        t.Frame();
    ASSERT_EQ(State::Step01, t.tutorial->GetCurrentState());
    float before = t.light->hudLight->currentScale;
    for (int i = 0; i < 30; i++)
    {
        t.Frame();
        t.light->hudLight->LateUpdate();
    }
    EXPECT_EQ(0.0f, before);
    EXPECT_GT(t.light->hudLight->currentScale, 150.0f) << "a second on, it has grown past a third of its 400 units";
    EXPECT_LE(t.light->hudLight->currentScale, 400.0f);
}

// An arrow fades through the HUD's fade colour and leaves its tint alone: shown,
// its picture is drawn as it is; hidden, it is faded out.
TEST(TutorialColorTest, AShownArrowKeepsItsPictureAndAHiddenOneFades)
{
    ColorLesson t;
    t.Start();
    ASSERT_TRUE(t.arrows->isAddedToHudManager);
    Ref<OrvexEngine::Material> shared = t.arrows->arrows[0]->get_sharedMaterial();
    ASSERT_TRUE(shared);
    const Ref<ScriptRuntime::String> tint = Game::Text(GameTexts::kHudTintProperty);
    const Ref<ScriptRuntime::String> fade = Game::Text(GameTexts::kHudFadeProperty);
    shared->SetColor(tint, OrvexEngine::Color(1.0f, 1.0f, 1.0f, 1.0f));
    t.arrows->ForceShow();
    EXPECT_EQ(1.0f, shared->GetColor(tint).r) << "the picture's colour stays";
    EXPECT_EQ(1.0f, shared->GetColor(tint).a) << "the picture's alpha stays";
    EXPECT_EQ(0.0f, shared->GetColor(fade).a) << "nothing faded";
    t.arrows->ForceHide();
    EXPECT_EQ(1.0f, shared->GetColor(fade).a) << "faded out";
}

// Pausing takes the arrows off the HUD and unpausing brings them back.
TEST(TutorialColorTest, TheArrowsComeBackAfterAPause)
{
    ColorLesson t;
    t.Start();
    ASSERT_TRUE(t.m.scene.world.hud->HasHudElement(Game::Text("TutorialArrows")));
    t.tutorial->Pause();
    EXPECT_FALSE(t.m.scene.world.hud->HasHudElement(Game::Text("TutorialArrows")));
    t.tutorial->Unpause();
    EXPECT_TRUE(t.m.scene.world.hud->HasHudElement(Game::Text("TutorialArrows")));
}

// The guide on paths with a vertical leg and two nodes on one spot: it heads
// for each node in turn at 250 units a second, fades at the end and starts
// again from node 0 after its waits.
TEST(TutorialParticlesTest, TheGuideWalksEveryNodeInOrderThenStartsAgain)
{
    const struct
    {
        const char* what;
        std::vector<Vector2> path;
        float length;
    } cases[] = {
        {"along the ground", {{10, 5}, {30, 5}, {50, 5}}, 40.0f},
        {"up a wall and back down", {{10, 5}, {10, 55}, {40, 55}, {40, 5}}, 130.0f},
        {"two nodes on one spot", {{10, 5}, {35, 5}, {35, 5}, {60, 5}}, 50.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        MechanismTesting::MechanismScene m(0);
        GameTesting::GameWorld& w = m.scene.world;
        Ref<OrvexEngine::GameObject> prefab = w.Make("GuidePrefab");
        prefab->AddComponent<QZ_Creator>();
        Ref<OrvexEngine::GameObject> guide = w.Make("Guide");
        Ref<QZ_TutorialParticles> p = guide->AddComponent<QZ_TutorialParticles>();
        p->prefabSpawner = prefab;
        p->nodes = ScriptRuntime::New<ScriptRuntime::List<Ref<QZ_Node>>>();
        for (Vector2 at : c.path)
        {
            Ref<QZ_Node> node = w.MakeWith<QZ_Node>("Node");
            node->get_transform()->set_position(Vector3(at.x, at.y, 0.0f));
            p->nodes->Add(node);
        }
        QZ_GameWorldManager::SendMessageInitialize(guide);
        QZ_GameWorldManager::SendMessageReset(guide);
        ASSERT_EQ(1, p->particles->Count());
        Ref<QZ_Creator> creator = (*p->particles)[0];
        p->Show();
        int waited = 0;
        for (; waited < 200 && !creator->get_gameObject()->get_active(); waited++)
            m.Frame({p});
        EXPECT_NEAR(1.5f, float(waited) / 30.0f, 1.5f / 30.0f) << "the first run waits its fade time";
        // Starting on node 0, it heads for node 1 in its first frame.
        std::vector<int> heads = {(*p->currentNode)[0]};
        std::vector<Vector2> arrivals;
        int walked = 0;
        for (; walked < 300 && !p->disabling; walked++)
        {
            const int before = (*p->currentNode)[0];
            m.Frame({p});
            const Vector3 at = creator->get_transform()->get_position();
            ASSERT_FALSE(std::isnan(at.x) || std::isnan(at.y));
            if ((*p->currentNode)[0] != before)
            {
                heads.push_back((*p->currentNode)[0]);
                arrivals.push_back(Vector2(at.x, at.y));
            }
        }
        std::vector<int> expected;
        for (int i = 1; i <= int(c.path.size()); i++)
            expected.push_back(i);
        EXPECT_EQ(expected, heads) << "every node in turn, the last one ends the run";
        EXPECT_NEAR(c.length / 250.0f, float(walked) / 30.0f, 3.0f / 30.0f) << "at 250 units a second";
        const Vector2 end = c.path.back();
        EXPECT_NEAR(end.x, arrivals.back().x, 250.0f / 30.0f);
        EXPECT_NEAR(end.y, arrivals.back().y, 250.0f / 30.0f);
        EXPECT_TRUE(creator->startDisabling) << "its trail fades";

        int again = 0;
        for (; again < 400 && !(creator->get_gameObject()->get_active() && !p->disabling && !p->enabling); again++)
            m.Frame({p});
        EXPECT_NEAR(3.0f, float(again) / 30.0f, 3.0f / 30.0f) << "fade time, then the wait before the next run";
        const Vector3 restart = creator->get_transform()->get_position();
        const Vector2 first = c.path[0], second = c.path[1];
        const auto distance = [](Vector3 a, Vector2 b) { return std::hypot(a.x - b.x, a.y - b.y); };
        EXPECT_NEAR(0.0f, distance(restart, first), 250.0f / 30.0f + 1e-3f) << "one frame from node 0";
        EXPECT_LT(distance(restart, second), std::hypot(second.x - first.x, second.y - first.y))
            << "on its way to node 1";
        p->Hide();
        EXPECT_FALSE(creator->get_gameObject()->get_active()) << "hidden, the guide is out of sight";
    }
}

// Without a prefab or nodes the guide logs and shows nothing, and its
// checkers still work.
TEST(TutorialParticlesTest, AGuideWithoutAPrefabStillWatchesItsCheckers)
{
    MechanismTesting::MechanismScene m(0);
    m.scene.world.world->numberOfToughUpdateFrames = 1;
    Ref<OrvexEngine::GameObject> guide = m.scene.world.Make("Guide");
    Ref<QZ_TutorialParticles> p = guide->AddComponent<QZ_TutorialParticles>();
    Ref<QZ_ColorChecker> checker = m.scene.world.MakeWith<QZ_ColorChecker>("Checker", guide);
    checker->get_transform()->set_position(Vector3(20.5f, 4.5f, 0.0f));
    checker->width = 12.0f;
    checker->height = 6.0f;
    checker->initialState = State::Idle;
    QZ_GameWorldManager::SendMessageInitialize(guide);
    QZ_GameWorldManager::SendMessageReset(guide);
    EXPECT_EQ(0, p->particles->Count());
    EXPECT_EQ(TerrainColor::Blue, checker->colorToCheck) << "the guide's colour";
    p->Show();
    for (int i = 0; i < 3; i++)
        m.Frame({p, checker});
    EXPECT_FALSE(p->IsPaintedOfRightColor());
    for (int y = 2; y <= 7; y += 2)
        for (int x = 14; x <= 26; x += 2)
            m.scene.Stamp(m.field, x, y, TerrainColor::Blue);
    for (int i = 0; i < 3; i++)
        m.Frame({p, checker});
    EXPECT_TRUE(p->IsPaintedOfRightColor());
}
