/*
 * Drives the level trigger variants (falling animation, alpha fade, function call, push button,
 * heat area) through entries, exits, frames and resets, and checks what they leave behind. Each
 * test builds a trigger in a fresh fixture world, fills in its fields, and only then starts it,
 * because starting reads those fields. Bodies are moved in and out by calling the enter and exit
 * helpers directly, so no physics runs. Results are read from object state or from the world's
 * trace, a text log of sound and vibration requests that the tests empty before the part they
 * count.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/LevelFlowTexts.h"
#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/Base/QZ_Logic.h"
#include "Game/Creatures/QZ_LogicBox.h"
#include "Game/Creatures/QZ_LogicDudeved.h"
#include "Game/Creatures/QZ_LogicRudozovoz.h"
#include "Game/Creatures/QZ_LogicTriggerActFunc.h"
#include "Game/Creatures/QZ_LogicVizozuz.h"
#include "Game/Creatures/QZ_LogicZazirazovu.h"
#include "Game/Creatures/QZ_ZidoRuze.h"
#include "Game/LevelObjects/QZ_GodLight.h"
#include "Game/LevelObjects/QZ_LogicBornTriggerAnimation.h"
#include "Game/LevelObjects/QZ_LogicCheckPoint.h"
#include "Game/LevelObjects/QZ_LogicTriggerButton.h"
#include "Game/LevelObjects/QZ_ShakeCamera.h"
#include "Game/Minigames/Vizozuz/QZ_LogicPlayerVizozuz.h"
#include "Game/Physics/QZ_PhysicsSolidMovable.h"
#include "Game/Presentation/AnimatedUV.h"
#include "Game/Presentation/QZ_TutorialParticles.h"
#include "Game/Terrain/QZ_ColorChecker.h"
#include "Game/Tests/LevelFlowTestSupport.h"
#include "Game/Tests/PresentationTestContent.h"
#include "ScriptAPI/Mesh.h"
#include "ScriptAPI/Transform.h"

using GameTesting::GameWorld;
using GameTesting::TestClock;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using State = QZ_Logic::LogicState;

namespace TriggerVariantsTestsDetail
{
// Records the named messages a function trigger sends to its creature, and kill requests.
class ReceiverTestRecorder : public QZ_LogicZazirazovu
{
    // Calls land in received in the order they arrive, so a test can compare both which messages
    // came and their sequence.
    ORVEX_SCRIPT_OBJECT(ReceiverTestRecorder, QZ_LogicZazirazovu)
public:
    std::vector<std::string> received;
    void Open() { received.push_back("Open"); }
    void Close() { received.push_back("Close"); }
};
} // namespace TriggerVariantsTestsDetail
using namespace TriggerVariantsTestsDetail;

// The registration sits at global scope, between two openings of the detail namespace, and finds
// the class through the using directive above.
ORVEX_SCRIPT_CLASS(ReceiverTestRecorder, GameRegistration::kModule, "", "ReceiverTestRecorder")
{
    // The trigger is given only the texts "Open" and "Close", so the methods must be registered
    // under exactly the names the test puts in its function fields.
    c.Method<&ReceiverTestRecorder::Open>("Open");
    c.Method<&ReceiverTestRecorder::Close>("Close");
}

namespace TriggerVariantsTestsDetail
{
// Shared setup for the tests below. GoogleTest builds a new fixture for each test, so trace, clock
// and world never carry over from one test to the next; cases looped inside one test do share
// them.
class TriggerVariantsTest : public ::testing::Test
{
protected:
    PresentationTesting::ManualAudio engineAudio;
    PresentationTesting::PresentationContent content;
    GameWorld world;
    TestClock clock;
    Ref<QZ_LogicBorn> born;

    void SetUp() override
    {
        // The player has to exist before any trigger is made, since Player() and the button test
        // take the body from born.
        born = world.MakeBorn("Born");
        world.world->SetBorn(born, BornType::Born);
    }
    // The enter and exit helpers take a plain script object, so the player's physics body is
    // handed over as one.
    Ref<ScriptRuntime::Object> Player() { return Ref<ScriptRuntime::Object>(born->GetBornPhysics()); }
    // A trigger object with its trigger body, not yet initialised.
    template <class T>
    Ref<T> MakeTrigger(const std::string& name)
    {
        Ref<OrvexEngine::GameObject> go = world.Make(name);
        // The trigger body goes on before the logic component, so it is already on the object when
        // T is added.
        world.Add<QZ_PhysicsTrigger>(go);
        return world.Add<T>(go);
    }
    // Call this after the test has set the trigger's fields. The initial state is written first so
    // that Reset returns to a trigger nobody has entered.
    void Start(const Ref<QZ_Logic>& trigger)
    {
        trigger->initialState = State::Disactivated;
        trigger->Initialize();
        trigger->Reset();
    }
    // Runs whole frames of 0.02 s for one logic object. An entry or exit may need a frame to be
    // taken in before its effect shows, as the heat test demonstrates, hence two frames by
    // default.
    void Frames(const Ref<QZ_Logic>& logic, int count = 2)
    {
        for (int i = 0; i < count; i++)
            LevelFlowTesting::Frame(clock, 0.02, {logic});
    }
    // Counts requests since the trace was last taken, so the result is a running total until
    // TakeTrace is called again.
    size_t Count(const std::string& prefix) { return world.TraceStartingWith(prefix).size(); }
};
} // namespace TriggerVariantsTestsDetail
using namespace TriggerVariantsTestsDetail;

// Runs two full entries and then a reset for each row. The second entry must add nothing, and the
// single entry after the reset must again make as many sound requests as the first two made
// together.
TEST_F(TriggerVariantsTest, TriggerAnimationPlaysEveryPackedAnimationOnceWithOneSoundAndVibrationUntilReset)
{
    // One row is a trigger setup followed by the totals expected after both entries.
    struct Case
    {
        int packed;
        bool sprite;
        const char* sound; // the audio component's clip, or none
        // With longRocks the second vibration is expected to be "8 0.3", without it "5 0.3"; the
        // first is "4 0" in both rows that vibrate.
        bool rumble, longRocks;
        // Row two expects 2 sounds, one from the sprite and one from the trigger. Row three still
        // expects 1 request without an audio component, but no vibration.
        size_t sounds, rambles; // sound requests, played or not
        const char* secondRamble;
    };
    // The sprite's own sound comes first; the vibration needs a sound that was played
    // (a trigger without an audio component asks for a sound without a name).
    const std::vector<Case> cases = {
        {2, false, "Rocks", true, false, 1, 2, "input.ActivateRamble 5 0.3"},
        {3, true, "Rocks", true, true, 2, 2, "input.ActivateRamble 8 0.3"},
        {1, false, nullptr, true, false, 1, 0, nullptr},
        {1, false, "Rocks", false, false, 1, 0, nullptr},
    };
    for (const Case& c : cases)
    {
        // Every row gets a trigger of its own, so nothing played or used up in an earlier row
        // affects the next.
        Ref<QZ_LogicBornTriggerAnimation> trigger = MakeTrigger<QZ_LogicBornTriggerAnimation>("Falling rocks");
        const SpriteKitTesting::TestAtlas atlas = content.MakeAtlas({OrvexEngine::Color(1, 1, 1, 1)});
        // The packed sprite data must be on the object before the sprite component is initialised
        // a few lines down. Its one animation, "Crack", is the name later given to animName.
        content.AddPackedSprite(trigger->get_gameObject(), atlas,
                                {SpriteKitTesting::SpriteKitScene::MakeAnimation("Crack", atlas.cells, 10.0f, -1)});
        Ref<QZ_GraphicsSprite> sprite = world.Add<QZ_GraphicsSprite>(trigger->get_gameObject());
        sprite->Initialize();
        if (c.sound)
        {
            // The clip name is set before the sound is registered with the level, so the
            // registration sees the finished component.
            Ref<QZ_AudioComponent> sound = world.Add<QZ_AudioComponent>(trigger->get_gameObject());
            sound->clipName = Game::Text(c.sound);
            content.RegisterLevelSound(world, sound);
        }
        trigger->packeds = ScriptRuntime::New<ScriptRuntime::List<Ref<OrvexEngine::Animation>>>();
        // Each rock carries two clips: "Fall" is the one the trigger should start, and "Idle" is
        // the one a reset should bring back.
        for (int i = 0; i < c.packed; i++)
            trigger->packeds->Add(LevelFlowTesting::GiveAnimation(world.Make("Rock"), {"Fall", "Idle"}));
        trigger->animationToPlay = Game::Text("Fall");
        trigger->haveToActivateAPackedAnimation = c.sprite;
        trigger->animName = Game::Text("Crack");
        trigger->doRumble = c.rumble;
        trigger->longRocks = c.longRocks;
        Start(trigger);
        // Drops whatever starting the trigger logged, so that only the two entries are counted.
        world.TakeTrace();
        // Frames run after the entry and again after the exit, which gives the trigger a chance to
        // fire wrongly on either one.
        for (int entry = 0; entry < 2; entry++)
        {
            LevelFlowTesting::Enter(trigger->get_gameObject(), Player());
            Frames(trigger);
            LevelFlowTesting::Exit(trigger->get_gameObject(), Player());
            Frames(trigger);
        }
        for (int i = 0; i < c.packed; i++)
            EXPECT_EQ("Fall", LevelFlowTesting::PlayingClip((*trigger->packeds)[i])) << "packed animation " << i;
        if (c.sprite)
        {
            EXPECT_EQ("Crack", Game::Utf8(sprite->GetCurrentAnimation()));
        }
        EXPECT_EQ(c.sounds, Count("audio.PlayFx")) << "sounds over two entries";
        const std::vector<std::string> rambles = world.TraceStartingWith("input.ActivateRamble");
        // This is an assert rather than an expectation because the lines below index the list, and
        // a shorter list would be read past its end.
        ASSERT_EQ(c.rambles, rambles.size()) << "vibrations over two entries";
        if (c.rambles)
        {
            EXPECT_EQ("input.ActivateRamble 4 0", rambles[0]);
            EXPECT_EQ(c.secondRamble, rambles[1]);
        }
        // Reset has to undo both visible effects, the rocks' clips and the shown sprite, as well
        // as rearm the trigger.
        trigger->Reset();
        for (int i = 0; i < c.packed; i++)
            EXPECT_EQ("Idle", LevelFlowTesting::PlayingClip((*trigger->packeds)[i])) << "a reset did not rewind";
        if (c.sprite)
        {
            EXPECT_FALSE(sprite->isEnabled) << "a reset left the sprite shown";
        }
        // Without emptying the trace the last check would see the sounds of all three entries
        // instead of those of the one after the reset.
        world.TakeTrace();
        LevelFlowTesting::Enter(trigger->get_gameObject(), Player());
        Frames(trigger);
        EXPECT_EQ(c.sounds, Count("audio.PlayFx")) << "a reset did not rearm the trigger";
    }
}

// Checks the flags directly after each entry or exit with no trigger frame in between, so the
// entry and exit handlers themselves must set them. The loop covers both control modes because the
// trigger picks its material by mode.
TEST_F(TriggerVariantsTest, AlphaTriggerFadesInOnceAndOutFromWhereTheFadeInGotAtEveryExit)
{
    for (HudMode mode : {HudMode::Accelerometer, HudMode::TwoFingers})
    {
        // Must be set before Start, which is where the look is chosen.
        world.hud->selectedHudMode = mode;
        Ref<QZ_LogicGiveEliminateAlphaTrigger> trigger = MakeTrigger<QZ_LogicGiveEliminateAlphaTrigger>("Glow");
        LevelFlowTesting::GiveRenderer(trigger->get_gameObject());
        // Both candidate materials sit on objects of their own, so whatever ends up on the
        // trigger's renderer was put there by the trigger.
        trigger->accelerometerMat = LevelFlowTesting::GiveRenderer(world.Make("TiltLook"));
        trigger->normalMat = LevelFlowTesting::GiveRenderer(world.Make("TouchLook"));
        Ref<OrvexEngine::GameObject> glow = world.Make("GlowMaterial");
        LevelFlowTesting::GiveRenderer(glow);
        // The fade component lives on a separate object and is updated by hand below; the trigger
        // only switches its flags and times.
        trigger->aUV = world.Add<AnimatedUV>(glow);
        trigger->aUV->Initialize();
        Start(trigger);
        Ref<OrvexEngine::Material> chosen = trigger->GetComponent<OrvexEngine::Renderer>()->get_sharedMaterial();
        // Materials are compared by instance id, so an equal-looking copy would not pass.
        EXPECT_EQ((mode == HudMode::Accelerometer ? trigger->accelerometerMat : trigger->normalMat)->GetInstanceID(),
                  chosen->GetInstanceID())
            << "the look of control mode " << int32_t(mode);

        LevelFlowTesting::Enter(trigger->get_gameObject(), Player());
        EXPECT_TRUE(trigger->aUV->GIVEALPHA);
        EXPECT_FALSE(trigger->aUV->ELIMINATEALPHA);
        // Ten frames of 0.2 s make 2 s of fading in. After them timeToReach is expected at 3, and
        // the exit must put the elapsed 2 into timeToFade so the alpha does not jump.
        for (int i = 0; i < 10; i++)
        {
            clock.Frame(0.2);
            trigger->aUV->Update();
        }
        EXPECT_NEAR(3.0f, trigger->aUV->timeToReach, 1e-4f);
        LevelFlowTesting::Exit(trigger->get_gameObject(), Player());
        EXPECT_FALSE(trigger->aUV->GIVEALPHA);
        EXPECT_TRUE(trigger->aUV->ELIMINATEALPHA);
        EXPECT_NEAR(2.0f, trigger->aUV->timeToFade, 1e-4f) << "the fade out does not start at the reached alpha";
        // The fade in is used up by the first entry. The trigger still counts as activated, only
        // the fade flag stays off.
        LevelFlowTesting::Enter(trigger->get_gameObject(), Player());
        EXPECT_FALSE(trigger->aUV->GIVEALPHA) << "a second entry faded in again";
        EXPECT_TRUE(trigger->IsActivated());
        // The once-only flag is expected to survive a reset, while fading out keeps working at
        // every exit.
        trigger->Reset();
        LevelFlowTesting::Enter(trigger->get_gameObject(), Player());
        EXPECT_FALSE(trigger->aUV->GIVEALPHA) << "a reset cleared the once-only flag";
        LevelFlowTesting::Exit(trigger->get_gameObject(), Player());
        EXPECT_TRUE(trigger->aUV->ELIMINATEALPHA) << "a later exit did not fade out";
    }
}

// Follows one body through a normal entry, a kill while eating is on, and an exit. The recorder's
// list shows that the function messages are sent once per stay, not once per enter call.
TEST_F(TriggerVariantsTest, FunctionTriggerTellsItsCreatureAndEatsWhatStaysWhileAllowed)
{
    Ref<ReceiverTestRecorder> creature = world.MakeWith<ReceiverTestRecorder>("Zazirazovu");
    Ref<QZ_LogicTriggerActFunc> trigger = MakeTrigger<QZ_LogicTriggerActFunc>("Mouth");
    trigger->reciever = creature;
    trigger->funcToActivate = Game::Text("Open");
    trigger->funcToDisactivate = Game::Text("Close");
    Start(trigger);
    // Clears anything sent during Start, so the list holds only what the body's entry and exit
    // cause.
    creature->received.clear();
    Ref<OrvexEngine::GameObject> victim = world.Make("Victim");
    // The logic is on the victim while the body is on an object made separately under it, so a
    // kill request has to find its way from the body to the victim's logic.
    Ref<QZ_Logic> victimLogic = world.Add<QZ_Logic>(victim);
    Ref<QZ_Physics> body = world.MakeWith<QZ_Physics>("VictimBody", victim);
    body->canActivateTriggers = true;

    LevelFlowTesting::Enter(trigger->get_gameObject(), Ref<ScriptRuntime::Object>(body));
    Frames(trigger);
    EXPECT_EQ(std::vector<std::string>{"Open"}, creature->received);
    // The first entry happens with canEat off, which shows that entering alone does not kill.
    EXPECT_EQ(QZ_Logic::Dying::Normal, victimLogic->GetWayToDie()) << "eaten while eating was off";
    // Eating is switched by message name, as a level script would do it; the check on canEat
    // proves the message arrived.
    trigger->SendMessage(Game::Text("EatAll"), OrvexEngine::SendMessageOptions::DontRequireReceiver);
    EXPECT_TRUE(trigger->canEat);
    // The body has not left, so this second enter call stands for a body that stays inside. It
    // must kill, but must not send "Open" again, which the final comparison confirms.
    LevelFlowTesting::Enter(trigger->get_gameObject(), Ref<ScriptRuntime::Object>(body));
    EXPECT_EQ(QZ_Logic::Dying::Sucked, victimLogic->GetWayToDie()) << "the kill request did not reach the body's logic";
    trigger->SendMessage(Game::Text("UnEatAll"), OrvexEngine::SendMessageOptions::DontRequireReceiver);
    EXPECT_FALSE(trigger->canEat);
    LevelFlowTesting::Exit(trigger->get_gameObject(), Ref<ScriptRuntime::Object>(body));
    Frames(trigger);
    EXPECT_EQ((std::vector<std::string>{"Open", "Close"}), creature->received);
}

// Walks a table of bodies on and off one button and checks mesh, sound and vibration after every
// step.
TEST_F(TriggerVariantsTest, ButtonPressedByTwoBodiesStaysDownUntilBothLeaveAndSoundsOncePerPress)
{
    Ref<QZ_LogicTriggerButton> button = MakeTrigger<QZ_LogicTriggerButton>("Button");
    button->get_gameObject()->AddComponent(Game::Text("MeshFilter"));
    // The filter is attached by component name and then handed to the button, which swaps the two
    // meshes on it.
    button->thisMFilter = button->GetComponent<OrvexEngine::MeshFilter>();
    button->mfilterActivated = OrvexEngine::Mesh::New();
    button->mfilterDisactivated = OrvexEngine::Mesh::New();
    Start(button);
    Ref<QZ_Physics> crate = world.MakeWith<QZ_Physics>("Crate");
    Ref<QZ_Physics> ball = world.MakeWith<QZ_Physics>("Ball");
    Ref<QZ_Physics> ghost = world.MakeWith<QZ_Physics>("Ghost"); // may not activate triggers
    crate->canActivateTriggers = true;
    ball->canActivateTriggers = true;
    ghost->canActivateTriggers = false;
    born->GetBornPhysics()->canActivateTriggers = true;
    // Pressed is judged by mesh identity: the filter must hold the very mesh stored as
    // mfilterActivated.
    auto pressed = [&] { return button->thisMFilter->get_sharedMesh() == button->mfilterActivated; };
    struct Step
    {
        const char* what;
        Ref<QZ_Physics> body;
        bool enter;
        bool pressed;
        // These are running totals, because the trace is emptied only once before the loop. "ball
        // on" still expects 1 sound, since the crate already holds the button down.
        size_t sounds, rambles; // so far
    };
    // The button comes up only at "ball off", when the last body leaves. The player's press is the
    // only one expected to vibrate; the crate's press makes the sound alone.
    const std::vector<Step> steps = {
        {"ghost", ghost, true, false, 0, 0},    {"crate on", crate, true, true, 1, 0},
        {"ball on", ball, true, true, 1, 0},    {"crate off", crate, false, true, 1, 0},
        {"ball off", ball, false, false, 1, 0}, {"player on", born->GetBornPhysics(), true, true, 2, 1},
    };
    world.TakeTrace();
    for (const Step& s : steps)
    {
        if (s.enter)
            LevelFlowTesting::Enter(button->get_gameObject(), Ref<ScriptRuntime::Object>(s.body));
        else
            LevelFlowTesting::Exit(button->get_gameObject(), Ref<ScriptRuntime::Object>(s.body));
        Frames(button);
        EXPECT_EQ(s.pressed, pressed()) << s.what;
        EXPECT_EQ(s.sounds, Count("audio.PlayFx ButtonPress")) << s.what;
        EXPECT_EQ(s.rambles, Count("input.ActivateRamble 2 0")) << s.what;
    }
}

// Checks the heat strength after a reset with the respawn point inside and outside the area, then
// the rise on entry and the fall on exit.
TEST_F(TriggerVariantsTest, HeatControllerStartsFullWhereThePlayerRespawnsAndFadesBothWays)
{
    Ref<OrvexEngine::GameObject> heatObject = world.Make("HeatDistortion");
    Ref<OrvexEngine::Material> effect = LevelFlowTesting::GiveRenderer(heatObject);
    effect->SetFloat(Game::Text(LevelFlowTexts::kHeatStrength), 0.8f);
    // The controller is never handed this object, so it has to find the effect by itself when it
    // starts.
    world.Add<HeatDistortion_ChaseCamera>(heatObject);
    struct Case
    {
        Vector3 respawn;
        float start;
    };
    // The area is 200 wide around x 480, so it spans 380 to 580. A respawn at 500 lies inside and
    // starts at the full 0.8; one at 900 lies outside and starts at 0.
    for (const Case& c : std::vector<Case>{{{500.0f, 20.0f, 0.0f}, 0.8f}, {{900.0f, 20.0f, 0.0f}, 0.0f}})
    {
        // The previous row ends with the strength at 0, and the controller takes its full strength
        // from the material, so the value is restored before the next controller starts.
        effect->SetFloat(Game::Text(LevelFlowTexts::kHeatStrength), 0.8f);
        Ref<QZ_HeatDistorsionController> controller = MakeTrigger<QZ_HeatDistorsionController>("Heat area");
        controller->get_transform()->set_position(Vector3(480.0f, 0.0f, 0.0f));
        controller->GetComponent<QZ_PhysicsTrigger>()->quad = QZ_Quad::Make(Vector3(0.0f, 0.0f, 0.0f), 200.0f, 100.0f);
        controller->appearSpeed = 2.0f;
        Ref<OrvexEngine::GameObject> checkpoint = world.Make("CheckPoint");
        // The checkpoint must be current before Start, because the reset inside it compares the
        // respawn point with the area.
        world.world->currentCheckPoint = world.Add<QZ_LogicCheckPoint>(checkpoint);
        checkpoint->get_transform()->set_position(c.respawn);
        Start(controller);
        EXPECT_FLOAT_EQ(0.8f, controller->initStrength);
        EXPECT_FLOAT_EQ(c.start, effect->GetFloat(Game::Text(LevelFlowTexts::kHeatStrength)))
            << "strength after a reset with the respawn point at x " << c.respawn.x;
        LevelFlowTesting::Enter(controller->get_gameObject(), Player());
        // 30 frames of 0.02 s at speed 2 would add 1.2, well above 0.8 even from 0, so this also
        // tests the cap.
        for (int i = 0; i < 30; i++)
            LevelFlowTesting::Frame(clock, 0.02, {controller});
        EXPECT_FLOAT_EQ(0.8f, effect->GetFloat(Game::Text(LevelFlowTexts::kHeatStrength))) << "not capped at the start";
        LevelFlowTesting::Exit(controller->get_gameObject(), Player());
        // The first frame after the exit only takes the change in. The next one fades by 0.1 s
        // times 2, from 0.8 to 0.6; had both faded, the result would be 0.56.
        LevelFlowTesting::Frame(clock, 0.02, {controller});
        LevelFlowTesting::Frame(clock, 0.1, {controller});
        EXPECT_NEAR(0.6f, effect->GetFloat(Game::Text(LevelFlowTexts::kHeatStrength)), 1e-5f);
        // Another 0.6 s would take off 1.2 from 0.6, so the strength must stop at exactly 0.
        for (int i = 0; i < 30; i++)
            LevelFlowTesting::Frame(clock, 0.02, {controller});
        EXPECT_EQ(0.0f, effect->GetFloat(Game::Text(LevelFlowTexts::kHeatStrength))) << "not floored at 0";
        // Clears the world's checkpoint, so no row leaves its own respawn point behind.
        world.world->currentCheckPoint = nullptr;
    }
}
