/*
 * Drives triggers, lights, an intro and traps frame by frame with a hand-stepped clock and
 * compares states, positions, colours, sounds and input calls with worked-out values. The fixture
 * supplies the world, sprite kit and clock, and Frames passes a list of logic objects to the frame
 * helper, so an object left out of the list is not stepped. Logic under test gets its public
 * fields set first, then Initialize, then Reset, before the first frame. Triggers stand ahead of
 * the objects that read them in each list. The crushing test runs no frames and sends the contact
 * message straight to the trap's object.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Base/ColorSteps.h"
#include "Game/Base/GameLookup.h"
#include "Game/Base/GameMessages.h"
#include "Game/Base/GameTexts.h"
#include "Game/Base/LevelFlowTexts.h"
#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/Base/QZ_Logic.h"
#include "Game/Creatures/QZ_LogicBox.h"
#include "Game/Creatures/QZ_LogicDudeved.h"
#include "Game/Creatures/QZ_LogicRudozovoz.h"
#include "Game/Creatures/QZ_LogicVizozuz.h"
#include "Game/Creatures/QZ_LogicZazirazovu.h"
#include "Game/Creatures/QZ_ZidoRuze.h"
#include "Game/LevelObjects/QZ_ColliderFade.h"
#include "Game/LevelObjects/QZ_GodLight.h"
#include "Game/LevelObjects/QZ_PistonTrap.h"
#include "Game/Minigames/Vizozuz/QZ_LogicIntroVizozuz.h"
#include "Game/Minigames/Vizozuz/QZ_LogicPlayerVizozuz.h"
#include "Game/Presentation/QZ_TutorialParticles.h"
#include "Game/Terrain/QZ_ColorChecker.h"
#include "Game/Terrain/Tests/TerrainFixtures.h"
#include "Game/Tests/LevelFlowTestSupport.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Transform.h"

using GameTesting::GameWorld;
using GameTesting::TestClock;
using OrvexEngine::Color;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using State = QZ_Logic::LogicState;

namespace MechanismsTestsDetail
{
class MechanismsTest : public ::testing::Test
{
protected:
    SpriteKitTesting::SpriteKitScene kit;
    GameWorld world;
    TestClock clock;

    // Advances count frames of dt seconds each, so a count of 5 at the default covers 0.1 s. The
    // expected step counts in the tests are worked out from these step lengths and change with
    // them.
    void Frames(const std::vector<Ref<QZ_Logic>>& logic, int count, double dt = 0.02)
    {
        for (int i = 0; i < count; i++)
            LevelFlowTesting::Frame(clock, dt, logic);
    }

    struct UnlitFireflyLamp
    {
        Ref<OrvexEngine::Material> overlay;
        Ref<QZ_ColorChecker> checker;
        Ref<QZ_FireflyLight> light;
    };

    // The lamp's overlay, colour checker and light, started unlit.
    UnlitFireflyLamp StartUnlitFireflyLight(const Ref<OrvexEngine::GameObject>& lamp)
    {
        UnlitFireflyLamp made;
        // The overlay child and the checker exist before Initialize, and nothing here hands them
        // to the light: it has to find them from the lamp. The tests add the flies to the lamp
        // before calling this method for the same reason.
        made.overlay = LevelFlowTesting::GiveRenderer(world.Make(LevelFlowTexts::kFireflyOverlayChild, lamp));
        made.checker = world.MakeWith<QZ_ColorChecker>("Checker", lamp);
        made.light = world.Add<QZ_FireflyLight>(lamp);
        made.light->initialState = State::Disactivated;
        made.light->Initialize();
        made.light->Reset();
        return made;
    }
};
} // namespace MechanismsTestsDetail
using namespace MechanismsTestsDetail;

TEST_F(MechanismsTest, ColliderFadeChangesItsBodyOnceTheCountdownFromActivationRanOut)
{
    struct Case
    {
        float timeToFade;
        // False starts with the body enabled and takes it away; true starts with it disabled and
        // turns it on.
        bool colliderAdd;
        // A delay of 0.05 s runs down to 0.03, 0.01 and -0.01, which is 3 steps; 0.09 s still has
        // 0.01 left after four and needs 5.
        int framesUntilChange; // frame steps after the activating one
    };
    // Counted after the step that enters Activated: that step already changes the
    // body when the delay is 0; otherwise 0.02 s leave the countdown each step.
    const std::vector<Case> cases = {{0.0f, false, 0}, {0.0f, true, 0}, {0.05f, false, 3}, {0.09f, true, 5}};
    for (const Case& c : cases)
    {
        Ref<QZ_LogicTrigger> trigger = world.MakeWith<QZ_LogicTrigger>("Plate");
        trigger->initialState = State::Disactivated;
        trigger->Initialize();
        trigger->Reset();
        Ref<OrvexEngine::GameObject> wall = world.Make("Wall");
        Ref<QZ_Physics> body = world.Add<QZ_Physics>(wall);
        body->Initialize();
        Ref<QZ_ColliderFade> fade = world.Add<QZ_ColliderFade>(wall);
        fade->timeToFade = c.timeToFade;
        fade->colliderAdd = c.colliderAdd;
        fade->logicTrigger = trigger;
        fade->Initialize();
        fade->Reset();
        EXPECT_EQ(!c.colliderAdd, body->IsEnabled()) << "the reset state of the body";
        Frames({trigger, fade}, 3);
        EXPECT_EQ(!c.colliderAdd, body->IsEnabled()) << "changed before activation";
        Ref<QZ_Physics> crate = world.MakeWith<QZ_Physics>("Crate");
        trigger->PhysicsTriggerEnter(crate);
        Frames({trigger, fade}, 1); // the trigger takes the body; the fade sees it activated
        Frames({trigger, fade}, 1); // Activated entered: the countdown starts
        int steps = 0;
        // The bound of 50 ends the loop if the body never changes, so the comparison below fails
        // instead of the test hanging.
        while (body->IsEnabled() == !c.colliderAdd && steps < 50)
        {
            Frames({trigger, fade}, 1);
            steps++;
        }
        EXPECT_EQ(c.framesUntilChange, steps) << "steps until the change, delay " << c.timeToFade;
        trigger->PhysicsTriggerExit(crate);
        Frames({trigger, fade}, 5);
        EXPECT_EQ(c.colliderAdd, body->IsEnabled()) << "leaving the trigger undid the change";
        fade->Reset();
        EXPECT_EQ(!c.colliderAdd, body->IsEnabled()) << "a reset did not restore the body";
    }
}

TEST_F(MechanismsTest, FireflyLightSwingsBetweenYellowAndRedWhilePaintedAndTurnsWhiteAfter)
{
    Ref<OrvexEngine::GameObject> lamp = world.Make("Fireflies");
    Ref<OrvexEngine::GameObject> flies = world.Make("Flies", lamp);
    const SpriteKitTesting::TestAtlas atlas = kit.MakeAtlas({Color(1.0f, 1.0f, 1.0f, 1.0f)});
    kit.AddPackedSprite(flies, atlas,
                        {SpriteKitTesting::SpriteKitScene::MakeAnimation(LevelFlowTexts::kFireflyLitAnimation,
                                                                         atlas.cells, 10.0f, -1)});
    Ref<QZ_GraphicsSprite> sprite = world.Add<QZ_GraphicsSprite>(flies);
    sprite->Initialize();
    // The colour the flies show: their material's tint.
    auto fliesColor = [&]
    {
        return flies->GetComponent<OrvexEngine::Renderer>()->get_material()->GetColor(
            Game::Text(QZ_GraphicsComponent::kColorProperty));
    };
    const UnlitFireflyLamp made = StartUnlitFireflyLight(lamp);
    Ref<OrvexEngine::Material> overlay = made.overlay;
    Ref<QZ_ColorChecker> checker = made.checker;
    Ref<QZ_FireflyLight> light = made.light;
    // White, yellow and red all have a red channel of 1 and differ only in green and blue, so the
    // red channel must hold still through the whole swing.
    const Color yellow(1.0f, 0.92156863f, 0.015686275f, 1.0f);
    const Color red(1.0f, 0.0f, 0.0f, 1.0f);
    Frames({light}, 5);
    EXPECT_TRUE(Game::SameColor(Color(1.0f, 1.0f, 1.0f, 1.0f), fliesColor())) << "unlit flies are not white";
    EXPECT_TRUE(checker->checkingColor) << "the checker was never asked";
    // Drops what was traced so far, so that the counts of one below cover the lighting alone.
    world.TakeTrace();
    // The state is forced on the checker, so the test needs neither terrain nor paint; the light
    // is the only logic being stepped.
    checker->ChangeState(State::Activated); // the checker found the place painted
    Frames({light}, 2);
    EXPECT_EQ(State::Activated, light->GetCurrentState());
    EXPECT_EQ(LevelFlowTexts::kFireflyLitAnimation, Game::Utf8(sprite->GetCurrentAnimation()));
    EXPECT_EQ(1u, world.TraceStartingWith("audio.PlayFx FirefliesLighting").size());
    EXPECT_EQ(1u, world.TraceStartingWith("input.ActivateRamble 4 0").size());
    // Toward yellow first (blue falls by 0.98 at 1 per second), then the swing to red
    // (green falls by 0.92) and back.
    bool sawYellow = false;
    // Blue has to fall from 1 to about 0.016, which takes 0.984 s or about 50 steps of 0.02 s, so
    // 55 steps leave a small margin. Stopping at the first match lets the next loop begin at
    // yellow.
    for (int i = 0; i < 55 && !sawYellow; i++)
    {
        Frames({light}, 1);
        sawYellow = Game::SameColor(yellow, fliesColor());
    }
    EXPECT_TRUE(sawYellow) << "not yellow after 1.1 s";
    bool sawRed = false, backToYellow = false;
    // Green needs about 46 steps each way, so the round trip takes some 92 and fits well within
    // 200.
    for (int i = 0; i < 200 && !backToYellow; i++)
    {
        Frames({light}, 1);
        sawRed = sawRed || Game::SameColor(red, fliesColor());
        // Red must have been seen first, because the loop begins at yellow and its first frames
        // could otherwise pass for the return.
        backToYellow = sawRed && Game::SameColor(yellow, fliesColor());
        ASSERT_EQ(1.0f, fliesColor().r) << "red left its channel";
    }
    EXPECT_TRUE(sawRed) << "the lit colour never reached red";
    EXPECT_TRUE(backToYellow) << "the lit colour did not swing back to yellow";
    checker->ChangeState(State::Disactivated);
    Frames({light}, 2);
    EXPECT_EQ(State::Disactivated, light->GetCurrentState());
    // Blue has the longest way back to white, about 0.98, and 60 steps give it 1.2 s.
    Frames({light}, 60);
    EXPECT_TRUE(Game::SameColor(Color(1.0f, 1.0f, 1.0f, 1.0f), fliesColor()));
    const float flicker = overlay->GetColor(Game::Text(GameTexts::kColorProperty)).a;
    EXPECT_TRUE(flicker >= 0.9f && flicker <= 1.0f) << "unlit flicker alpha " << flicker;
}

TEST_F(MechanismsTest, FireflyLightOnAChildSpriteTheLevelNeverInitialisedStillShowsItsLitAnimation)
{
    // As a level builds it: the flies' sprite on a child, which no start message reaches.
    Ref<OrvexEngine::GameObject> lamp = world.Make("ChildFireflies");
    Ref<OrvexEngine::GameObject> flies = world.Make("Flies", lamp);
    const SpriteKitTesting::TestAtlas atlas = kit.MakeAtlas({Color(1.0f, 1.0f, 1.0f, 1.0f)});
    kit.AddPackedSprite(
        flies, atlas,
        {SpriteKitTesting::SpriteKitScene::MakeAnimation(LevelFlowTexts::kRestAnimation, atlas.cells, 10.0f, -1),
         SpriteKitTesting::SpriteKitScene::MakeAnimation(LevelFlowTexts::kFireflyLitAnimation, atlas.cells, 10.0f,
                                                         -1)});
    // Initialize is not called on this sprite, unlike in the test above, so the light has to get
    // the lit animation shown without relying on that call.
    Ref<QZ_GraphicsSprite> sprite = world.Add<QZ_GraphicsSprite>(flies);
    const UnlitFireflyLamp made = StartUnlitFireflyLight(lamp);
    Ref<QZ_ColorChecker> checker = made.checker;
    Ref<QZ_FireflyLight> light = made.light;
    // Seeing the rest animation first shows that the later change comes from the lighting and not
    // from what the sprite began with.
    Frames({light}, 2);
    EXPECT_EQ(LevelFlowTexts::kRestAnimation, Game::Utf8(sprite->GetCurrentAnimation()));
    checker->ChangeState(State::Activated);
    Frames({light}, 2);
    ASSERT_EQ(State::Activated, light->GetCurrentState());
    EXPECT_EQ(LevelFlowTexts::kFireflyLitAnimation, Game::Utf8(sprite->GetCurrentAnimation()))
        << "the lit lamp kept the flies' first look";
}

TEST_F(MechanismsTest, IntroSlidesInWaitsAndSlidesOutAlertingItsCreatureOnArrival)
{
    // The creature is made before the intro and never handed to it, so the intro has to find it in
    // the world to raise its alerts count.
    Ref<QZ_LogicPlayerVizozuz> creature = world.MakeWith<QZ_LogicPlayerVizozuz>("Vizozuz");
    Ref<OrvexEngine::GameObject> go = world.Make("Intro");
    // The intro rests at x 40 and is fully shown at x 140, a slide of 100 units; y and z must come
    // out unchanged.
    go->get_transform()->set_position(Vector3(40.0f, 5.0f, 1.0f));
    world.Add<QZ_GraphicsSprite>(go);
    Ref<QZ_LogicIntroVizozuz> intro = world.Add<QZ_LogicIntroVizozuz>(go);
    intro->initialState = State::Activated;
    intro->fadeSpeed = 2.0f;
    intro->idleTime = 0.5f;
    intro->activationDelay = 0.2f;
    intro->Initialize();
    intro->Reset();
    // Gets one entry per stay in a state, since only a change from the last entry is added. A
    // state entered twice would appear twice, so the comparison checks the order and also rules
    // out extra visits.
    std::vector<State> seen;
    for (int i = 0; i < 100; i++)
    {
        Frames({intro}, 1, 0.05);
        if (seen.empty() || seen.back() != intro->GetCurrentState())
            seen.push_back(intro->GetCurrentState());
        const float x = go->get_transform()->get_position().x;
        ASSERT_TRUE(x >= 40.0f - 1e-4f && x <= 140.0f + 1e-4f) << "slid outside its displacement: " << x;
    }
    EXPECT_EQ((std::vector<State>{State::Activated, State::FadeIn, State::Idle, State::FadeOut, State::Disactivated}),
              seen);
    EXPECT_EQ(1, creature->alerts);
    EXPECT_EQ(Vector3(40.0f, 5.0f, 1.0f), go->get_transform()->get_position());
    // No frame runs between this call and the checks, so both the jump to x 140 and the second
    // alert have to happen inside ForceFadeIn.
    intro->ForceFadeIn();
    EXPECT_EQ(Vector3(140.0f, 5.0f, 1.0f), go->get_transform()->get_position()) << "not shown at once";
    EXPECT_EQ(2, creature->alerts);
}

TEST_F(MechanismsTest, PistonTrapPushesOnceUntilItsProbePixelMeetsGroundAndStaysUntilReset)
{
    // Ground in the two bottom rows and a wall in the two left columns, one pixel per unit.
    std::vector<std::string> art(8, "##........");
    art.push_back("##########");
    art.push_back("##########");
    TerrainTesting::ReadArt map(art);
    Ref<QZ_Terrain> terrain = world.MakeWith<QZ_Terrain>("Terrain");
    // One pixel per unit lets positions be read as pixels: x 0 and 1 are wall, y 0 and 1 are
    // ground.
    terrain->worldToTerrainPixelFactor = OrvexEngine::Vector2(1.0f, 1.0f);
    // The terrain receives the address of a reader inside map, so map must stay alive while the
    // frames below read pixels.
    terrain->SetTextureReader(&map.reader);
    struct Case
    {
        bool horizontal;
        Vector3 start;
        // From y 5 the press goes to 4, 3, 2, 1 and 0: the probe reads ground at 1, but the move
        // to 0 is still made, which gives 5 steps. From x 7 the sideways probe, one unit to the
        // left, reads wall once x is 2, and the press ends at 1 after 6 steps.
        int pushSteps; // frame steps that move the press
        Vector3 end;
    };
    // The body's terrain pixel is the one of the previous frame's physics step, so the
    // press stops one step after its probe pixel reached the ground (at 1 unit a step).
    // The sideways probe is half the body's width to the left and half its height up.
    const std::vector<Case> cases = {
        {false, Vector3(5.0f, 5.0f, 3.0f), 5, Vector3(5.0f, 0.0f, -4.9f)},
        {false, Vector3(5.0f, 1.0f, 3.0f), 1, Vector3(5.0f, 0.0f, -4.9f)}, // on the ground already: one step
        {true, Vector3(7.0f, 4.0f, 3.0f), 6, Vector3(1.0f, 4.0f, -4.9f)},
    };
    for (const Case& c : cases)
    {
        Ref<QZ_LogicTrigger> trigger = world.MakeWith<QZ_LogicTrigger>("Plate");
        trigger->initialState = State::Disactivated;
        trigger->Initialize();
        trigger->Reset();
        Ref<OrvexEngine::GameObject> go = world.Make("Piston");
        go->get_transform()->set_position(c.start);
        Ref<QZ_Physics> body = world.Add<QZ_Physics>(go);
        body->Initialize();
        // The sideways probe sits half of this size away from the position, so a size of 2 puts it
        // one unit left and one up.
        body->quad.width = body->quad.height = 2.0f;
        body->currentTerrain = terrain;
        Ref<QZ_PistonTrap> trap = world.Add<QZ_PistonTrap>(go);
        trap->horizontal = c.horizontal;
        trap->triggers = ScriptRuntime::New<ScriptRuntime::List<Ref<QZ_LogicTrigger>>>();
        trap->triggers->Add(trigger);
        trap->Initialize();
        trap->Reset();
        // Taken after Reset because the trap moves itself from z 3 to -4.9; the later checks
        // compare with this position and not with c.start.
        const Vector3 placed = go->get_transform()->get_position();
        EXPECT_EQ(Vector3(c.start.x, c.start.y, -4.9f), placed) << "not placed at its depth";
        // The physics step after the logic: the body's pixel follows the transform.
        auto frame = [&]
        {
            Frames({trigger, trap}, 1, 0.05);
            const Vector3 p = go->get_transform()->get_position();
            // Updating the pixel after the logic gives the trap a value that is one frame old, and
            // the expected step counts depend on that lag.
            body->currentTerrainPixel = OrvexEngine::Vector2(p.x, p.y);
        };
        // The lambda sets the pixel only at the end of a frame, so the first frame needs its value
        // from here.
        body->currentTerrainPixel = OrvexEngine::Vector2(placed.x, placed.y);
        for (int i = 0; i < 5; i++)
            frame();
        EXPECT_EQ(placed, go->get_transform()->get_position()) << "moved while closed";
        world.TakeTrace();
        trigger->PhysicsTriggerEnter(world.MakeWith<QZ_Physics>("Crate"));
        int steps = 0;
        Vector3 last = go->get_transform()->get_position();
        // Runs on long after the 6 steps of the longest push, so a second push would show up in
        // the step count.
        for (int i = 0; i < 40; i++)
        {
            if (i == 3)
                trigger->Reset(); // leaving the triggers does not stop a push
            frame();
            const Vector3 now = go->get_transform()->get_position();
            // Counts only frames in which the press moved, so the frames it takes to notice the
            // trigger and those after it stopped do not matter.
            steps += now == last ? 0 : 1;
            last = now;
        }
        EXPECT_EQ(c.pushSteps, steps) << "horizontal " << c.horizontal << " from " << c.start.x << "," << c.start.y;
        EXPECT_NEAR(c.end.x, last.x, 1e-4f);
        EXPECT_NEAR(c.end.y, last.y, 1e-4f);
        EXPECT_EQ(State::Idle, trap->GetCurrentState());
        EXPECT_EQ(1u, world.TraceStartingWith(std::string("audio.PlayFx ") + LevelFlowTexts::kPistonHitSound).size());
        trap->Reset();
        EXPECT_EQ(placed, go->get_transform()->get_position()) << "a reset did not bring it back";
        EXPECT_EQ(State::Disactivated, trap->GetCurrentState());
    }
}

TEST_F(MechanismsTest, PistonTrapCrushesOnlyABodyPressedAgainstSomethingAndAKillingOneKillsAny)
{
    struct Case
    {
        bool killing, horizontal;
        Direction trapSide; // the side of the trap's body the contact is on
        int victimSide;     // the victim's own side that touches something, or -1
        bool victimSticked; // clinging to a wall
        bool killed;
    };
    // A press that is not a killing one needs a contact on the side it pushes toward, Floor for a
    // vertical press and Left or Right for a horizontal one, and a victim held on that same side;
    // clinging to a wall also counts as held under the vertical press. The second row lacks the
    // hold, the fourth and eighth have the contact on the wrong side, and in the sixth the victim
    // is held on the opposite side.
    const std::vector<Case> cases = {
        {false, false, Direction::Floor, int(Direction::Floor), false, true}, // standing on the ground
        {false, false, Direction::Floor, -1, false, false},                   // in free fall
        {false, false, Direction::Floor, -1, true, true},                     // stuck to a wall
        {false, false, Direction::Left, int(Direction::Floor), false, false}, // beside a vertical press
        {false, true, Direction::Left, int(Direction::Left), false, true},
        {false, true, Direction::Left, int(Direction::Right), false, false},
        {false, true, Direction::Right, int(Direction::Right), false, true},
        {false, true, Direction::Floor, int(Direction::Floor), false, false},
        {true, false, Direction::Roof, -1, false, true}, // a killing press kills whatever it touches
    };
    for (const Case& c : cases)
    {
        Ref<OrvexEngine::GameObject> go = world.Make("Piston");
        world.Add<QZ_Physics>(go)->Initialize();
        Ref<QZ_PistonTrap> trap = world.Add<QZ_PistonTrap>(go);
        trap->killingPiston = c.killing;
        trap->horizontal = c.horizontal;
        trap->Initialize();
        // No trigger is attached and no frame runs, so the outcome hangs on the contact alone and
        // not on a push being under way.
        trap->Reset();
        Ref<OrvexEngine::GameObject> victimObject = world.Make("Victim");
        Ref<QZ_Physics> victim = world.Add<QZ_Physics>(victimObject);
        victim->Initialize();
        Ref<QZ_LogicDudeved> logic = world.Add<QZ_LogicDudeved>(victimObject);
        logic->Initialize();
        // A side of -1 leaves the victim's collision info empty and must not be turned into a
        // Direction; any other value marks that one side as touching black terrain.
        if (c.victimSide >= 0)
            victim->collisionInfo->GetCollisionDirection(Direction(c.victimSide))->AddCollision(TerrainColor::Black);
        victim->isStickedToLeft = c.victimSticked;
        QZ_Collision contact{};
        contact.hasCollided = true;
        contact.collisionColor = TerrainColor::Object;
        contact.otherObject = victim;
        contact.direction = c.trapSide;
        SendGameMessage(go, GameMessage::ApplyObjectEffect, ScriptRuntime::Box(contact));
        // The way to die is compared rather than a death, since no frame runs in which the victim
        // could act on it.
        EXPECT_EQ(c.killed ? QZ_Logic::Dying::Smashed : QZ_Logic::Dying::Normal, logic->GetWayToDie())
            << "killing " << c.killing << " horizontal " << c.horizontal << " side " << int(c.trapSide)
            << " victim side " << c.victimSide << " sticked " << c.victimSticked;
    }
}
