// The Rudozovoz: its wind zone in each of the four mountings, the kill by
// suction, deaths that count and the one that does not, and its fan of flames.

#include <gtest/gtest.h>

#include "Game/Base/GameMessages.h"
#include "Game/Creatures/MechanismTexts.h"
#include "Game/Creatures/QZ_LogicRudozovoz.h"
#include "Game/Creatures/Tests/CreaturePrefabs.h"
#include "Game/Physics/QZ_PhysicsSolidMovable.h"
#include "Game/Terrain/QZ_ColorChecker.h"
#include "Game/World/QZ_GameWorldManager.h"
#include "Runtime/Graphics/Tests/GraphicsTestSupport.h"
#include "ScriptAPI/Random.h"
#include "ScriptAPI/Transform.h"

using CreatureTesting::CreatureScene;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using State = QZ_Logic::LogicState;

namespace RudozovozTestsDetail
{
// Holds one creature and one victim for a test. Make has to run first, because Frames and Wind go
// straight through `creature`. The wind's messages are sent by hand, so the victim never needs to
// stand inside the zone.
struct RudozovozLevel
{
    RudozovozLevel()
        : level(CreatureTesting::GroundArt(32, 16, 2))
    {
    }
    // The creature at (200, 200) with its 40 x 20 body, a 40 x 100 wind zone and its checker.
    Ref<QZ_LogicRudozovoz> Make(Direction mounting, int fireParticles = 0)
    {
        GameTesting::GameWorld& world = level.scene.world;
        const CreatureTesting::RudozovozPrefab made =
            CreatureTesting::MakeRudozovoz(level, "Rudozovoz", Vector3(200.0f, 200.0f, 0.0f), mounting, fireParticles);
        creature = made.creature;
        windBody = made.wind;
        checker = made.checker;
        victim = world.Make("Victim");
        victimLogic = victim->AddComponent<QZ_Logic>();
        // The body sits on a child of the object that carries the victim's logic, so a kill that
        // starts from the touched body has to find its way up to the parent.
        victimBody = world.MakeWith<QZ_Physics>("VictimBody", victim);
        return creature;
    }
    // The list is rebuilt for every frame because the fan of flames may be missing at first and
    // appear later. The flames come after the creature, and the state is recorded once the whole
    // frame is done.
    void Frames(int count)
    {
        for (int i = 0; i < count; i++)
        {
            std::vector<Ref<QZ_Logic>> logic = {Ref<QZ_Logic>(creature.Get())};
            for (int32_t f = 0; creature->fireParticleList && f < creature->fireParticleList->Count(); f++)
                logic.push_back((*creature->fireParticleList)[f]);
            level.Frame(logic);
            trace.Record(creature->GetCurrentState());
        }
    }
    void Wind(GameMessage message) { SendGameMessage(creature->suckingTrigger->get_gameObject(), message, victimBody); }

    // Declared first and so destroyed last: the world outlives the references to its objects
    // below.
    CreatureScene level;
    Ref<QZ_LogicRudozovoz> creature;
    Ref<QZ_PhysicsTrigger> windBody;
    Ref<QZ_ColorChecker> checker;
    Ref<OrvexEngine::GameObject> victim;
    Ref<QZ_Logic> victimLogic;
    Ref<QZ_Physics> victimBody;
    CreatureTesting::StateTrace trace;
};
} // namespace RudozovozTestsDetail

using namespace RudozovozTestsDetail;

TEST(CreatureRudozovozTest, EachMountingPullsTowardsItsMouthAndOnlyTheUpwardOneLetsBodiesFloat)
{
    struct Case
    {
        Direction mounting;
        Vector3 pull;
        float degrees;
        bool floats;
        float windWidth, windHeight;
    };
    // The creature turns with its mounting but the zone does not, so for the two walls its width
    // and height change places: Left turns by 90 degrees, pulls by +5 in x and has a zone 100 wide
    // and 40 high.
    const Case cases[] = {
        {Direction::Floor, Vector3(0.0f, -5.0f, 0.0f), 0.0f, false, 40.0f, 100.0f},
        {Direction::Roof, Vector3(0.0f, 5.0f, 0.0f), 180.0f, true, 40.0f, 100.0f},
        {Direction::Left, Vector3(5.0f, 0.0f, 0.0f), 90.0f, false, 100.0f, 40.0f},
        {Direction::Right, Vector3(-5.0f, 0.0f, 0.0f), 270.0f, false, 100.0f, 40.0f},
    };
    for (const Case& c : cases)
    {
        RudozovozLevel r;
        Ref<QZ_LogicRudozovoz> creature = r.Make(c.mounting);
        const std::string which = "mounting " + std::to_string(int(c.mounting));
        EXPECT_NEAR(c.degrees, r.creature->get_transform()->get_rotation().get_eulerAngles().z, 0.01f) << which;
        EXPECT_EQ(c.windWidth, r.windBody->physicsWidth) << which << ": the zone stays axis-aligned";
        EXPECT_EQ(c.windHeight, r.windBody->physicsHeight) << which;
        // The wind is checked as active before a message is sent, since a body that enters a wind
        // that is off is lent nothing.
        r.Frames(2);
        ASSERT_TRUE(creature->suckingTrigger->IsSuckingActive()) << which;
        r.victimBody->SetVelocityModifier(Vector3(1.0f, 1.0f, 0.0f)); // lent by something else
        r.Wind(GameMessage::PhysicsTriggerEnter);
        r.Wind(GameMessage::PhysicsTriggerStay);
        // Enter and Stay have both arrived, yet the pull may count only once: for Floor, (1, 1)
        // and (0, -5) give (1, -4).
        EXPECT_EQ(Vector3(1.0f, 1.0f, 0.0f) + c.pull, r.victimBody->GetVelocityModifier()) << which;
        EXPECT_EQ(c.floats, r.victimBody->IsGravityTemporarilyDisactivated()) << which;
        // Leaving must take off the pull alone. Clearing the whole modifier would also wipe out
        // the (1, 1) that came from elsewhere.
        r.Wind(GameMessage::PhysicsTriggerExit);
        EXPECT_EQ(Vector3(1.0f, 1.0f, 0.0f), r.victimBody->GetVelocityModifier()) << which;
        EXPECT_FALSE(r.victimBody->IsGravityTemporarilyDisactivated()) << which;
    }
}

TEST(CreatureRudozovozTest, TheWindGivesBackWhatItLentAndNothingElse)
{
    RudozovozLevel r;
    // The upward mounting is the one that lends both a pull and freedom from gravity, so both
    // returns can be checked on one body.
    Ref<QZ_LogicRudozovoz> creature = r.Make(Direction::Roof);
    r.Frames(2);
    Ref<QZ_LogicRudozovozSuckingTrigger> wind = creature->suckingTrigger;
    // Switched off with a body inside: the body gets its gravity and its own modifier back.
    r.Wind(GameMessage::PhysicsTriggerEnter);
    wind->SetSuckingActive(false);
    EXPECT_EQ(Vector3(0.0f, 0.0f, 0.0f), r.victimBody->GetVelocityModifier());
    EXPECT_FALSE(r.victimBody->IsGravityTemporarilyDisactivated());
    // The pull of +5 was already returned at the switch-off. Taking it off again would leave the
    // body with -5 in y.
    r.Wind(GameMessage::PhysicsTriggerExit);
    EXPECT_EQ(Vector3(0.0f, 0.0f, 0.0f), r.victimBody->GetVelocityModifier()) << "taken back twice";
    // In while off, out while on: it was lent nothing, so it loses nothing.
    r.Wind(GameMessage::PhysicsTriggerEnter);
    // No Stay is sent between switching on and leaving, so the body is never lent the pull. An
    // Exit that looked only at whether the wind is on would subtract 5.
    wind->SetSuckingActive(true);
    r.Wind(GameMessage::PhysicsTriggerExit);
    EXPECT_EQ(Vector3(0.0f, 0.0f, 0.0f), r.victimBody->GetVelocityModifier());
}

TEST(CreatureRudozovozTest, ABodyTouchingItIsSuckedInAndOnlyABoxCannotKillIt)
{
    RudozovozLevel r;
    Ref<QZ_LogicRudozovoz> creature = r.Make(Direction::Floor);
    r.Frames(2);
    // Contact with the creature is delivered as a message, so the kill is checked at once, before
    // a frame has run.
    QZ_Collision contact{};
    contact.hasCollided = true;
    contact.collisionColor = TerrainColor::Object;
    contact.otherObject = r.victimBody;
    SendGameMessage(creature->get_gameObject(), GameMessage::ApplyObjectEffect, ScriptRuntime::Box(contact));
    EXPECT_EQ(QZ_Logic::Dying::Sucked, r.victimLogic->GetWayToDie());
    r.Frames(20);
    EXPECT_TRUE(r.trace.Contains({"Idle", "Attack", "Idle"})) << r.trace.Describe();

    creature->KillIt(QZ_Logic::Dying::Box);
    r.Frames(5);
    EXPECT_EQ(State::Idle, creature->GetCurrentState()) << "a box does not kill it";
    // The victim enters while the wind still blows, so it holds a lent pull when the creature dies
    // and the check below can tell whether the dying wind returned it.
    r.Wind(GameMessage::PhysicsTriggerEnter);
    creature->KillIt(QZ_Logic::Dying::Fire);
    int dying = 0;
    // `dying` counts the frames until the creature is switched off. The limit of 60 turns a
    // creature that never finishes into a failure instead of an endless loop.
    for (int i = 0; i < 60 && creature->GetCurrentState() != State::Disactivated; i++, dying++)
        r.Frames(1);
    EXPECT_EQ(State::Disactivated, creature->GetCurrentState()) << r.trace.Describe();
    // A quarter of a second is 7.5 frames at 30 a second, so 8 is the fewest whole frames that
    // cover it.
    EXPECT_GE(dying, 8) << "the wind fades over a quarter of a second";
    EXPECT_FALSE(creature->suckingTrigger->IsSuckingActive());
    EXPECT_FALSE(r.windBody->IsEnabled());
    EXPECT_EQ(Vector3(0.0f, 0.0f, 0.0f), r.victimBody->GetVelocityModifier()) << "the dead wind still pulled";
    EXPECT_EQ(0.0f, creature->currentTriggerAlpha);

    // Reset has to undo everything the death changed, and does so at once: no frame runs before
    // the state, the alpha and the wind's body are checked.
    QZ_GameWorldManager::SendMessageReset(creature->get_gameObject());
    EXPECT_EQ(State::Idle, creature->GetCurrentState());
    EXPECT_EQ(1.0f, creature->currentTriggerAlpha);
    EXPECT_TRUE(r.windBody->IsEnabled());
}

TEST(CreatureRudozovozTest, FirePaintLightsAFanOfFlamesLargestInTheMiddleThatEndsAndComesBack)
{
    // The flames are placed with a random spread, so a fixed seed makes the run repeatable. It is
    // set before the level and the creature are built.
    OrvexEngine::SetRandomState(OrvexEngine::MakeRandomStateFromSeed(3));
    RudozovozLevel r;
    // Comes before Make, which asks for three flames.
    r.level.AddFireParticleTemplate();
    Ref<QZ_LogicRudozovoz> creature = r.Make(Direction::Floor, 3);
    r.Frames(2);
    r.checker->currentState = State::Activated; // its patch is painted with fire
    r.Frames(1);
    // An assertion rather than an expectation, because the loop below reads three entries from the
    // list.
    ASSERT_EQ(3, creature->fireParticleList->Count());
    EXPECT_TRUE(r.checker->checkingColor);
    EXPECT_TRUE(creature->physicsComponent->redApplyed) << "the body burns this frame";
    const float bottom = creature->physicsComponent->GetBottomCenterPosition().y;
    float scales[3];
    for (int i = 0; i < 3; i++)
    {
        // The first flame stands furthest right: the expected x is 218, 200 and 182 for indices 0,
        // 1 and 2, all 20 below the bottom of the body.
        Ref<QZ_LogicParticleFire> fire = (*creature->fireParticleList)[i];
        const Vector3 at = fire->get_transform()->get_position();
        // Offsets -18, 0, +18 taken off the anchor's x, within the spread of 1 either way.
        EXPECT_NEAR(200.0f + 18.0f - 18.0f * float(i), at.x, 1.0f) << i;
        EXPECT_NEAR(bottom - 20.0f, at.y, 0.001f) << i;
        scales[i] = fire->GetComponent<PackedSprite>()->height;
    }
    // The middle flame is compared with both outer ones. The outer two may differ from each other.
    EXPECT_GT(scales[1], scales[0]);
    EXPECT_GT(scales[1], scales[2]);

    // Ten frames take the flames through their starting animation into the burning loop, the state
    // from which going out is tested.
    r.Frames(10);
    Ref<QZ_LogicParticleFire> first = (*creature->fireParticleList)[0];
    ASSERT_EQ(State::PerformingAnimation, first->GetCurrentState());
    r.checker->currentState = State::Disactivated;
    r.Frames(2);
    EXPECT_EQ(State::PerformingAnimationEnd, first->GetCurrentState()) << "the flames play out";
    // The paint returns while the flames are still ending. `first` is a reference from before, so
    // its new start together with a count of 3 shows that the old flames are used again and none
    // are added.
    r.checker->currentState = State::Activated;
    r.Frames(2);
    EXPECT_EQ(3, creature->fireParticleList->Count()) << "the same fan starts again";
    EXPECT_EQ(State::PerformingAnimationStart, first->GetCurrentState());
}

TEST(CreatureRudozovozTest, APrefabWithoutItsWindZoneLogsOnceAndStaysIdle)
{
    CreatureScene level(CreatureTesting::GroundArt(8, 8, 2));
    Ref<OrvexEngine::GameObject> root = level.scene.world.Make("Bare");
    // The body and an Idle animation are supplied, which leaves the wind zone as the missing part.
    root->AddComponent<QZ_PhysicsSolidMovable>();
    level.AddKitSprite(root, {{"Idle", 2, 10.0f, true}}, 10.0f, 10.0f);
    Ref<QZ_LogicRudozovoz> creature = root->AddComponent<QZ_LogicRudozovoz>();
    // In place before Initialize, so the single line is counted over the whole run: set-up, both
    // resets and ten updates.
    LogRecorder log;
    creature->Initialize();
    creature->Reset();
    creature->LateReset();
    for (int i = 0; i < 10; i++)
        creature->UpdateLogic();
    EXPECT_EQ(1, log.Count("Bare: missing sucking trigger, stays idle"));
    EXPECT_EQ(State::Idle, creature->GetCurrentState());
}
