// The path procession (arrival along any direction of travel, a one-node
// path, a zero-length step) and the smoke's rise, restart and sleep.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Game/Base/GameLookup.h"
#include "Game/Physics/QZ_LogicBorn.h"
#include "Game/Physics/QZ_Patrol.h"
#include "Game/Presentation/ParticleEffects.h"
#include "Game/Tests/GameTestWorld.h"
#include "Game/Tests/LevelFlowTestSupport.h"
#include "ScriptAPI/GameObject.h"
#include "ScriptAPI/Random.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

namespace ParticleEffectsTestsDetail
{
// Steps the particle effects by hand, one frame at a time, and checks where their particles are
// and whether they show. The fixture holds a game world and a test clock; its helpers build
// prefabs and spawners in that world, and a step moves the clock first and then calls the effect's
// update. The procession and the motes are driven through UpdateLogic, the smoke through
// UpdateByParent. Many results are read from the effects' own fields, such as currentNode, grows
// and currentDisplacement, so a change to how those are kept shows up here too.
constexpr double kParticleFrame = 1.0 / 30.0;

class SceneryParticleTest : public ::testing::Test
{
protected:
    GameTesting::GameWorld world;
    GameTesting::TestClock clock;

    Ref<OrvexEngine::GameObject> Prefab()
    {
        Ref<OrvexEngine::GameObject> prefab = world.Make("mote");
        LevelFlowTesting::GiveRenderer(prefab);
        return prefab;
    }
    // Prefab and nodes are set before Initialize and Reset, so the spawner starts with its whole
    // path known. The nodes follow the order of the vector, and the spawner itself is left where
    // Make puts it.
    Ref<QZ_ParticleSpawner> Spawner(const std::vector<Vector3>& path)
    {
        Ref<OrvexEngine::GameObject> go = world.Make("spawner");
        Ref<QZ_ParticleSpawner> s = world.Add<QZ_ParticleSpawner>(go);
        s->prefabParticles = Prefab();
        s->nodes = ScriptRuntime::New<ScriptRuntime::List<Ref<QZ_Node>>>();
        for (const Vector3& p : path)
        {
            Ref<QZ_Node> node = world.MakeWith<QZ_Node>("node");
            node->get_transform()->set_position(p);
            s->nodes->Add(node);
        }
        s->Initialize();
        s->Reset();
        return s;
    }
    // The clock moves before the logic, so the update sees the time step of this very frame.
    void Frame(const Ref<QZ_Logic>& logic, double dt = kParticleFrame)
    {
        clock.Frame(dt);
        logic->UpdateLogic();
    }
    static int Active(const Ref<QZ_ParticleSpawner>& s)
    {
        int n = 0;
        for (int32_t i = 0; i < s->particles->Count(); i++)
            n += (*s->particles)[i]->get_activeSelf() ? 1 : 0;
        return n;
    }
};
} // namespace ParticleEffectsTestsDetail
using namespace ParticleEffectsTestsDetail;

TEST_F(SceneryParticleTest, AProcessionArrivesAlongAnyDirectionItFlies)
{
    const struct
    {
        const char* what;
        std::vector<Vector3> path;
    } cases[] = {
        {"right then up", {Vector3(20, 0, 0), Vector3(20, 30, 0)}},
        {"straight up", {Vector3(0, 40, 0)}},
        {"straight down, then left", {Vector3(0, -25, 0), Vector3(-30, -25, 0)}},
    };
    // One frame counter serves both loops: up to 300 frames (10 s) for the arrival, then up to 600
    // in total for the fade. The caps turn a procession that never arrives into a failure instead
    // of a hang.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Ref<QZ_ParticleSpawner> s = Spawner(c.path);
        EXPECT_EQ(0, Active(s)) << "they start hidden at the spawner";
        int frame = 0;
        while (!s->disabling && frame < 300)
        {
            Frame(s);
            frame++;
        }
        ASSERT_TRUE(s->disabling) << "the first to arrive at the last node starts the fade";
        const Vector3 first = (*s->particles)[0]->get_transform()->get_position();
        const Vector3 last = c.path.back();
        // The last step may stop short of the node or pass it, so the tolerance is a whole step:
        // 50 / 30, about 1.67 units, plus a little for rounding.
        EXPECT_NEAR(0.0f, std::hypot(first.x - last.x, first.y - last.y), 50.0f / 30.0f + 1e-3f)
            << "within one step of the end";
        // Then one hides every 0.5 s and all come back to start again.
        while (s->disabling && frame < 600)
        {
            Frame(s);
            frame++;
        }
        EXPECT_TRUE(s->enabling);
        EXPECT_EQ(0, Active(s));
        EXPECT_EQ(Vector3(0, 0, 0), (*s->particles)[4]->get_transform()->get_position());
    }
}

TEST_F(SceneryParticleTest, ParticlesLeaveHalfASecondApartAndAZeroLengthStepArrivesAtOnce)
{
    // The first node lies exactly on the spawner, so the first direction has no length and
    // dividing by that length would give NaN. The second node is far off, so no particle reaches
    // the end and hides again while the frames of appearance are being recorded.
    Ref<QZ_ParticleSpawner> s = Spawner({Vector3(0, 0, 0), Vector3(400, 0, 0)});
    std::vector<int> shown;
    for (int frame = 1; frame <= 90; frame++)
    {
        const int before = Active(s);
        Frame(s, 1.0 / 32.0); // exact in binary: 16 frames make 0.5 s
        // Only a growing count is recorded, one entry a frame. Two particles shown in the same
        // frame would leave one entry and so fail against the golden list.
        if (Active(s) > before)
            shown.push_back(frame);
        for (int32_t i = 0; i < s->currentDirection->Count(); i++)
            ASSERT_FALSE(std::isnan((*s->currentDirection)[i].x)) << frame;
    }
    // The countdown starts full: the first at the first update after 0.5 s, then every 0.5 s.
    const std::vector<int> golden = {17, 33, 49, 65, 81};
    EXPECT_EQ(golden, shown);
    EXPECT_LE(1, (*s->currentNode)[0]) << "the node under the spawner was passed at once";
}

TEST_F(SceneryParticleTest, SmokeRisesRestartsAtItsHeightAndSleepsWhileThePlayerIsFar)
{
    OrvexEngine::SetRandomState(OrvexEngine::MakeRandomStateFromSeed(2));
    // The smoke's distance to the player is measured against this Born, so it is registered with
    // the world and placed at the origin before the smoke is made.
    Ref<QZ_LogicBorn> born = world.MakeBorn("Born");
    world.world->SetBorn(born, BornType::Born);
    born->get_transform()->set_position(Vector3(0, 0, 0));
    Ref<OrvexEngine::GameObject> go = world.Make("chimney");
    Ref<QZ_ParticleSmoke> smoke = world.Add<QZ_ParticleSmoke>(go);
    smoke->prefabParticles = Prefab();
    smoke->numberOfParticles = 4;
    smoke->heightKill = 50;
    smoke->Initialize();
    smoke->Reset();
    // Smoke puffs are hidden by switching off their renderers, not their game objects, so Active's
    // way of counting would not do here.
    auto shown = [&]
    {
        int n = 0;
        for (size_t i = 0; i < smoke->particles.Length(); i++)
            n += smoke->particles[i]->GetComponent<OrvexEngine::Renderer>()->get_enabled() ? 1 : 0;
        return n;
    };
    EXPECT_EQ(0, shown()) << "asleep after a reset";
    clock.Frame(kParticleFrame);
    smoke->UpdateByParent();
    EXPECT_EQ(4, shown()) << "the first update in range scatters and shows them";
    for (int32_t i = 0; i < 4; i++)
        EXPECT_EQ(Vector3(0, 0, 0), smoke->particles[i]->get_transform()->get_position()) << "without moving them";
    // The height is read after each update, when a puff past heightKill has already been put back,
    // so it must not exceed 50. The restart is recognised by an exact (0, 0), which holds because
    // the displacement is set there and not summed up to it.
    float highest = 0.0f;
    bool restarted = false;
    for (int frame = 0; frame < 200; frame++)
    {
        clock.Frame(kParticleFrame);
        smoke->UpdateByParent();
        const float y = smoke->currentDisplacement[0].y;
        restarted |= y == 0.0f && smoke->currentDisplacement[0].x == 0.0f;
        highest = std::max(highest, y);
    }
    EXPECT_TRUE(restarted) << "a puff past 50 restarts at (0, 0)";
    EXPECT_GE(50.0f, highest);
    const Vector3 before = smoke->particles[0]->get_transform()->get_position();
    clock.Frame(0.2);
    smoke->UpdateByParent();
    EXPECT_EQ(before, smoke->particles[0]->get_transform()->get_position()) << "a long frame is skipped";

    // The two distances, 1000.5 and 999, bracket the limit closely from both sides. The emitter is
    // moved and the player stays at the origin.
    go->get_transform()->set_position(Vector3(1000.5f, 0, 0));
    clock.Frame(kParticleFrame);
    smoke->UpdateByParent();
    EXPECT_EQ(0, shown()) << "hidden while the player is far";
    go->get_transform()->set_position(Vector3(999.0f, 0, 0));
    clock.Frame(kParticleFrame);
    smoke->UpdateByParent();
    EXPECT_EQ(4, shown()) << "and shown again as it comes near";
}

TEST_F(SceneryParticleTest, MotesPulseInFiveGroupsAndAFadedGroupIsScatteredThenRises)
{
    OrvexEngine::SetRandomState(OrvexEngine::MakeRandomStateFromSeed(8));
    Ref<OrvexEngine::GameObject> go = world.Make("motes");
    go->get_transform()->set_position(Vector3(0, 0, 0));
    LevelFlowTesting::GiveRenderer(go);
    Ref<QZ_ParticleAmbient> motes = world.Add<QZ_ParticleAmbient>(go);
    motes->prefabParticles = Prefab();
    motes->width = 200.0f;
    motes->height = 100.0f;
    motes->numOfParticles = 60;
    motes->Initialize();
    motes->Reset();
    ASSERT_EQ(60, motes->particles->Count());
    for (int32_t i = 0; i < 60; i++)
    {
        // Group numbers run from 1 to 5 while materials is indexed from 0, hence the k - 1 below:
        // a mote of group 5 uses materials[4].
        const int32_t k = (*motes->whatMaterial)[i];
        ASSERT_LE(1, k);
        ASSERT_GE(5, k);
        const Ref<OrvexEngine::GameObject>& mote = (*motes->particles)[i];
        EXPECT_EQ(motes->materials[k - 1], mote->GetComponent<OrvexEngine::Renderer>()->get_sharedMaterial())
            << "one shared material per group";
        const Vector3 p = mote->get_transform()->get_position();
        const Vector3 s = mote->get_transform()->get_localScale();
        // Half of the height of 100 divides the near motes from the far ones. A near mote's scale
        // is 0.05 of its distance in front of zero, so one at z = -8 has a scale of 0.4.
        if (p.y < 50.0f)
        {
            EXPECT_GE(-7.0f, p.z) << "the lower half lies in front";
            EXPECT_NEAR(-0.05f * p.z, s.x, 1e-4f) << "near motes grow with nearness";
        }
        else
            EXPECT_LE(-6.0f, p.z);
    }
    // Each group fades from full at its own rate; the first to fade out is scattered and rises again.
    const Ref<ScriptRuntime::String> color = Game::Text("_Color");
    // Holds the first frame in which each group was seen growing, that is, had faded out; -1 means
    // not yet. The loop waits for group 1 to fade and for group 5 to rise again, within 3000
    // frames (100 s).
    std::vector<int> gone(5, -1);
    int rose = -1;
    float peak = 0.0f;
    for (int frame = 1; frame <= 3000 && (gone[0] < 0 || rose < 0); frame++)
    {
        Frame(motes);
        for (int k = 0; k < 5; k++)
            if (gone[size_t(k)] < 0 && motes->grows[k])
                gone[size_t(k)] = frame;
        // In the frame that fills gone[4] the group is still growing, so rose can only be set in a
        // later one. The alpha is taken in the same frame in which growing ends, before the next
        // fade can lower it.
        if (gone[4] > 0 && rose < 0 && !motes->grows[4])
        {
            rose = frame;
            peak = motes->materials[4]->GetColor(color).a;
        }
    }
    ASSERT_LT(0, gone[0]);
    EXPECT_LT(gone[4], gone[0]) << "group 5 fades fastest, group 1 slowest";
    // 0.5 a second from about 0 back to full: two seconds.
    EXPECT_NEAR(60, rose - gone[4], 2);
    EXPECT_FLOAT_EQ(1.0f, peak) << "up to the highest alpha";
    // Only group 5 is checked. The limits are 0 to 200, the width, widened by 50 on both sides,
    // because the motes have gone on moving since they were scattered.
    for (int32_t i = 0; i < 60; i++)
    {
        const Vector3 p = (*motes->particles)[i]->get_transform()->get_position();
        if ((*motes->whatMaterial)[i] == 5)
        {
            EXPECT_FALSE(p.x < -50.0f || p.x > 250.0f) << "scattered back into the area";
        }
    }
    motes->StartMakingDisappearParticles();
    const Vector3 frozen = (*motes->particles)[0]->get_transform()->get_position();
    Frame(motes);
    EXPECT_EQ(frozen, (*motes->particles)[0]->get_transform()->get_position());
}
