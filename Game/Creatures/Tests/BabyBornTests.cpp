// The baby form of the player: its paint trail with catch-up, its idle
// without sneezing, and the transformation under the darkness overlay that
// grows its body from 30 to 48 units high.

#include <gtest/gtest.h>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameTexts.h"
#include "Game/Creatures/QZ_BabyBorn.h"
#include "Game/Creatures/Tests/CreatureScene.h"
#include "Game/Hud/QZ_HudFocusPointDarkness.h"
#include "Game/Physics/QZ_InputManager.h"
#include "Game/Physics/QZ_Patrol.h"
#include "Game/World/QZ_GameWorldManager.h"
#include "ScriptAPI/Transform.h"

using CreatureTesting::CreatureScene;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using State = QZ_Logic::LogicState;

namespace BabyBornTestsDetail
{
// The ground's top is at y 32; the baby's box is 20 x 30 about its position.
constexpr float kBabyOnGround = 47.0f;

// A baby standing on flat ground with the overlay and trail parts it uses, plus a frame loop that
// records its states. The body sits on a child object of its own, so position and height are read
// from body, while state and trail settings are read from baby.
struct BabyLevel
{
    BabyLevel()
        : level(CreatureTesting::GroundArt(128, 32, 8))
    {
        GameTesting::GameWorld& world = level.scene.world;
        level.AddPaintParticleTemplate("BabyTrail");
        darkness = world.MakeWith<QZ_HudFocusPointDarkness>("Darkness");
        for (const char* side : GameTexts::kDarknessSides)
            world.Make(side, darkness->get_gameObject());
        darkness->Initialize();
        // The overlay starts hidden, so that a visible one later can only come from the
        // transformation.
        darkness->ForceHide();
        Ref<OrvexEngine::GameObject> root = world.Make("Baby");
        baby = root->AddComponent<QZ_BabyBorn>();
        Ref<OrvexEngine::GameObject> bodyObject = world.Make(GameTexts::kBornBody, root);
        body = bodyObject->AddComponent<QZ_PhysicsBorn>();
        baby->physicsComponent = body;
        world.MakeWith<QZ_GraphicsSpriteWithMultipleAtlas>(GameTexts::kBornSprite, root);
        world.Make(GameTexts::kBornExtras, root);
        Ref<OrvexEngine::GameObject> aura = world.Make("Aura", root);
        aura->AddComponent<QZ_LogicBornAura>();
        aura->AddComponent<QZ_GraphicsSpriteWithMultipleAtlas>();
        Ref<OrvexEngine::GameObject> node = world.Make("TrailNode", bodyObject);
        node->AddComponent<QZ_Node>();
        // The node hangs off the body and moves with it: with the body at (200, 47) it lies at
        // (192, 37), behind a baby walking right and 5 units above the ground.
        node->get_transform()->set_localPosition(Vector3(-8.0f, -10.0f, 0.0f));

        body->physicsWidth = 20.0f;
        body->physicsHeight = 30.0f;
        body->spawnParticles = false;
        body->skipFrames = 0;
        body->maxVelocityDefault = Vector3(60.0f, 2000.0f, 0.0f);
        body->moveAcceleration = 6000.0f;
        body->get_transform()->set_position(Vector3(200.0f, kBabyOnGround, 0.0f));
        baby->Initialize();
        world.world->SetBorn(Ref<QZ_LogicBorn>(baby.Get()), BornType::BabyBorn);
        QZ_GameWorldManager::SendMessageReset(root);
        // The position is set once more after the reset, without collision detection, so each test
        // starts from the same spot whatever the reset did.
        body->SetPositionWithoutDetectingCollisions(Vector3(200.0f, kBabyOnGround, 0.0f));
    }
    void Frames(int count, MoveDirection move = MoveDirection::Stop)
    {
        for (int i = 0; i < count; i++)
        {
            // The order within a frame matters: the wanted direction is set first, then the clock
            // advances, physics moves the body, and only then does the baby's logic react to the
            // result. The state is recorded last, so one that begins and ends within a single
            // update is not seen.
            baby->Move(move);
            level.scene.clock.Frame(CreatureScene::kFrameTime);
            level.scene.world.physics->UpdatePhysics();
            baby->UpdateBornMovements();
            baby->UpdateLogic();
            trace.Record(baby->GetCurrentState());
        }
    }
    int TrailCount() const { return level.scene.world.world->GetNumberOfPaintParticles(); }

    CreatureScene level;
    Ref<QZ_HudFocusPointDarkness> darkness;
    Ref<QZ_BabyBorn> baby;
    Ref<QZ_PhysicsBorn> body;
    CreatureTesting::StateTrace trace;
};
} // namespace BabyBornTestsDetail

using namespace BabyBornTestsDetail;

// Catch-up particles are laid 2 units apart from the last one towards the node, three at most, and
// one more goes at the node itself. A gap of 5 gives particles 3 and 1 behind, then one at 0. A
// gap of 20 gives 18, 16 and 14, then jumps to 0 and leaves the rest open. A gap of 4 gives 2 and
// 0, with no second particle at the node.
TEST(CreatureBabyBornTest, TheTrailCatchesUpAtMostThreeParticlesAFrameAndSpawnsOnlyUnderTheLimit)
{
    struct Case
    {
        const char* name;
        float behind; // how far the last particle lies behind the node
        int inUse;    // trail particles already in use
        int limit;
        std::vector<float> spawnedBehind; // distances behind the node, in order
    };
    const Case cases[] = {
        {"close, in time", 1.5f, 0, 10, {0.0f}},
        {"a 5-unit jump", 5.0f, 0, 10, {3.0f, 1.0f, 0.0f}},
        {"a 20-unit jump", 20.0f, 0, 10, {18.0f, 16.0f, 14.0f, 0.0f}},
        {"exactly 2 steps", 4.0f, 0, 10, {2.0f, 0.0f}},
        {"the default limit, one in use", 20.0f, 1, 0, {}},
    };
    for (const Case& c : cases)
    {
        BabyLevel b;
        b.Frames(10);
        ASSERT_EQ(0, b.TrailCount()) << c.name << ": standing still left a trail";
        b.baby->maxNumberOfPaintParticlesToSpawnMore = c.limit;
        // These only fill the count. They lie at x 0, so the x > 1 filter below keeps them out of
        // the measured distances.
        for (int i = 0; i < c.inUse; i++)
            b.baby->SpawnOneParticle(Vector3(0.0f, 0.0f, 0.0f));
        b.baby->maxNumberOfPaintParticlesToSpawnMore = c.limit;
        const int before = b.TrailCount();
        const Vector3 p = b.baby->GetParticlesCorrectedPosition(b.baby->particlesNode->get_transform()->get_position());
        b.baby->lastParticlePosition = p - Vector3(c.behind, 0.0f, 0.0f);
        b.baby->currentTimeSinceLastSpawn = 0.03f;
        // A standing baby leaves no trail, so a step to the right is faked. SpawnParticles is then
        // called directly after the clock tick, with no physics update between them that could
        // replace this movement.
        b.body->lastMovement = Vector3(1.0f, 0.0f, 0.0f);
        b.level.scene.clock.Frame(CreatureScene::kFrameTime);
        b.baby->SpawnParticles();
        std::vector<float> spawned;
        for (const Ref<QZ_LogicParticle>& particle : b.level.PaintParticles())
            if (particle->get_gameObject()->get_activeSelf() && particle->get_transform()->get_position().x > 1.0f)
                spawned.push_back(p.x - particle->get_transform()->get_position().x);
        // Sorts from farthest to nearest, the order of the expected lists, so the order in which
        // the level returns its particles does not matter.
        std::sort(spawned.rbegin(), spawned.rend());
        ASSERT_EQ(c.spawnedBehind.size(), spawned.size()) << c.name;
        for (size_t i = 0; i < spawned.size(); i++)
            EXPECT_NEAR(c.spawnedBehind[i], spawned[i], 1e-3f) << c.name;
        EXPECT_EQ(before + int(c.spawnedBehind.size()), b.TrailCount()) << c.name;
        // The last position moves up to the node even when the limit blocked every particle, so a
        // blocked gap is not filled in later.
        EXPECT_EQ(p, b.baby->lastParticlePosition) << c.name;
    }
}

TEST(CreatureBabyBornTest, WalkingLeavesATrailEveryFrameAndStandingLeavesNone)
{
    BabyLevel b;
    // The limit is set far above what this walk can use, so it never holds a particle back.
    b.baby->maxNumberOfPaintParticlesToSpawnMore = 1000;
    b.Frames(20);
    EXPECT_EQ(0, b.TrailCount());
    b.Frames(15, MoveDirection::Right);
    const int walked = b.TrailCount();
    EXPECT_GT(walked, 5);
    EXPECT_LE(walked, 15) << "more than one particle a frame at walking speed";
    // These frames let the baby come to rest before the count is taken; particles left while it
    // slows down are not counted as a trail while standing.
    b.Frames(30);
    const int stopped = b.TrailCount();
    b.Frames(10);
    EXPECT_EQ(stopped, b.TrailCount()) << "a trail while standing";
}

TEST(CreatureBabyBornTest, ItNeverSneezesAndBlinksAfterItsTime)
{
    BabyLevel b;
    b.baby->timeBetweenBlinks = 0.5f;
    // The countdown already running is shortened too, because changing the interval alone would
    // leave the current wait as it was.
    b.baby->currentTimeBetweenLinksLeft = 0.5f;
    b.Frames(5);
    b.baby->DoSneeze();
    b.Frames(30);
    for (const std::string& s : b.trace.Names())
        EXPECT_NE("Sneeze", s);
    EXPECT_TRUE(b.trace.Contains({"Idle", "IdleBlink"})) << b.trace.Describe();
}

TEST(CreatureBabyBornTest, TheTransformationDarkensTheScreenTakesControlAndGrowsTheBody)
{
    BabyLevel b;
    b.Frames(5);
    ASSERT_FLOAT_EQ(30.0f, b.body->GetHeight());
    b.baby->DoTransform();
    // Both start at the opposite of what is expected, so the test also fails if DoTransformStart
    // is never seen at the end of a frame.
    bool darkDuring = false, controlDuring = true;
    for (int i = 0; i < 60 && b.baby->GetCurrentState() != State::TransformDone; i++)
    {
        b.Frames(1);
        if (b.baby->GetCurrentState() == State::DoTransformStart)
        {
            darkDuring = !b.darkness->IsHidden();
            controlDuring = b.level.scene.world.input->CanControl();
        }
    }
    EXPECT_TRUE(b.trace.Contains({"DoTransformStart", "DoTransform", "TransformDone"})) << b.trace.Describe();
    EXPECT_TRUE(darkDuring) << "the darkness overlay did not show";
    EXPECT_FALSE(controlDuring) << "input kept control during the transformation";
    EXPECT_FLOAT_EQ(48.0f, b.body->GetHeight());
    EXPECT_TRUE(b.level.scene.world.input->CanControl());
    EXPECT_TRUE(b.darkness->isHiding);

    // The grown height belongs to the current run only, so a reset has to bring the body back from
    // 48 to 30.
    QZ_GameWorldManager::SendMessageReset(b.baby->get_gameObject());
    EXPECT_FLOAT_EQ(30.0f, b.body->GetHeight()) << "a checkpoint return keeps the grown body";
}
