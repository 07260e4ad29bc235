// Fog puffs in step with their emitter's cycle (pooling, life, drift,
// breathing), the emitter's material copies, puffs over magenta ground only,
// and the story-telling clouds (speed, depth and lifetime, stopping, reset).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Game/Base/GameLookup.h"
#include "Game/Physics/QZ_LogicBorn.h"
#include "Game/Physics/QZ_Patrol.h"
#include "Game/Physics/QZ_PhysicsManager.h"
#include "Game/Presentation/AmbientScenery.h"
#include "Game/Presentation/QZ_SpawnerMagentaManager.h"
#include "Game/Terrain/QZ_Terrain.h"
#include "Game/Terrain/Tests/TerrainFixtures.h"
#include "Game/Tests/GameTestWorld.h"
#include "Game/Tests/LevelFlowTestSupport.h"
#include "Game/World/QZ_GameWorldManager.h"
#include "Runtime/Player/UnusedAssetCollection.h"
#include "ScriptAPI/GameObject.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Random.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using State = QZ_Logic::LogicState;

namespace AmbientSceneryTestsDetail
{
// A binary fraction, so counters add up exactly.
constexpr double kFogFrame = 0.125;

// Drives fog and cloud emitters by hand on a fake clock and checks the exact frame, position,
// scale or alpha that results. A test builds prefabs and an emitter, sets the emitter's fields,
// calls Initialize and usually Reset, then steps frames through the two frame helpers or calls
// single methods directly. Fields must be set before Initialize, because materials, clouds and
// depth are worked out from them there. The emitter's spawnedFogs list is the shared state: the
// emitter fills it and the helpers update its entries. A requested state is entered one update
// later, so many expected frames lie one past the event that causes them.
class SceneryFogTest : public ::testing::Test
{
protected:
    GameTesting::GameWorld world;
    GameTesting::TestClock clock;

    // A fixed seed makes the random draws for positions, sizes and speeds repeat from run to run.
    void SetUp() override { OrvexEngine::SetRandomState(OrvexEngine::MakeRandomStateFromSeed(57)); }

    // Makes a template object with a renderer and its own material, then adds the behaviour T. A
    // caller that passes a material pointer gets the renderer's shared material back, so that it
    // can be given to a second prefab or compared with the emitter's copies.
    template <class T>
    Ref<OrvexEngine::GameObject> Prefab(const std::string& name, Ref<OrvexEngine::Material>* material = nullptr)
    {
        Ref<OrvexEngine::GameObject> prefab = world.Make(name);
        Ref<OrvexEngine::Material> m = LevelFlowTesting::GiveRenderer(prefab);
        if (material)
            *material = prefab->GetComponent<OrvexEngine::Renderer>()->get_sharedMaterial();
        (void)m;
        world.Add<T>(prefab);
        return prefab;
    }
    // Builds an emitter of type S with its node, but leaves Initialize and Reset to the caller,
    // who can still change fields. The node is positioned after the emitter, so moving the emitter
    // cannot carry it away from the wanted place.
    template <class S>
    Ref<S> FogEmitter(const std::vector<Ref<OrvexEngine::GameObject>>& prefabs, Vector3 at = Vector3(0, 0, 0),
                      Vector3 node = Vector3(0, 0, 0))
    {
        Ref<OrvexEngine::GameObject> go = world.Make("fog emitter");
        go->get_transform()->set_position(at);
        Ref<QZ_Node> n = world.MakeWith<QZ_Node>("node", go);
        n->get_transform()->set_position(node);
        Ref<S> s = world.Add<S>(go);
        s->movingFoggyPrefabs = ScriptRuntime::ArrayRef<Ref<OrvexEngine::GameObject>>::New(int32_t(prefabs.size()));
        for (size_t i = 0; i < prefabs.size(); i++)
            s->movingFoggyPrefabs[int32_t(i)] = prefabs[i];
        return s;
    }
    // The emitter steps before its puffs, as in the logic list.
    void FogFrame(const Ref<QZ_MovingFoggySpawner>& s)
    {
        clock.Frame(kFogFrame);
        s->UpdateLogic();
        // The count is read after the emitter's step, so a puff created in this frame also gets
        // its first update in it.
        for (int32_t i = 0; i < s->spawnedFogs->Count(); i++)
            (*s->spawnedFogs)[i]->UpdateLogic();
    }
    void CloudFrame(const Ref<QZ_StoryTellingCloudSpawner>& s, double dt = kFogFrame)
    {
        clock.Frame(dt);
        s->UpdateLogic();
        for (int32_t i = 0; i < s->spawnedFogs->Count(); i++)
            (*s->spawnedFogs)[i]->UpdateLogic();
    }
    // Reads visibility from the renderer's enabled flag, so the object must have a renderer;
    // Prefab gives it one.
    static bool Shown(const Ref<QZ_Logic>& logic)
    {
        return logic->GetComponent<OrvexEngine::Renderer>()->get_enabled();
    }
};
} // namespace AmbientSceneryTestsDetail
using namespace AmbientSceneryTestsDetail;

TEST_F(SceneryFogTest, PuffsAdvanceWithTheCycleMoveForTheirLifetimeAndArePooled)
{
    Ref<QZ_MovingFoggySpawner> s = FogEmitter<QZ_MovingFoggySpawner>({Prefab<QZ_MovingFoggy>("puff")});
    s->Initialize();
    s->Reset();
    struct Entry
    {
        State state;
        int frame;
        bool shown;
    };
    std::vector<Entry> first;
    int tenth = -1;
    for (int frame = 1; frame <= 200; frame++)
    {
        FogFrame(s);
        ASSERT_GE(10, s->spawnedFogs->Count()) << "never more than maxFogsAtOnce";
        // Keeps only the first frame at which the pool is full. Ten spawns, three frames apart,
        // put it at frame 30.
        if (tenth < 0 && s->spawnedFogs->Count() == 10)
            tenth = frame;
        if (s->spawnedFogs->Count() == 0)
            continue;
        const Ref<QZ_MovingFoggy>& puff = (*s->spawnedFogs)[0];
        // An entry is added only when the state differs from the last one, so its frame is the
        // first one in which that state was seen. The pool keeps its order, so index 0 stays the
        // same puff through its reuse.
        if (first.empty() || first.back().state != puff->GetCurrentState())
            first.push_back({puff->GetCurrentState(), frame, Shown(puff)});
    }
    // One spawn each time the counter passes 0.3 s: every third frame of 0.125 s.
    EXPECT_EQ(30, tenth);
    // Created at frame 3; cycle boundaries each 1.5 s (12 frames) from frame 13; each request is
    // taken in the puff's own update and its state entered at the start of the next one.
    ASSERT_LE(7u, first.size());
    // Boundaries fall at frames 13, 25, 37, 49, 61, 73 and 85. The puff fades in from 14, moves
    // from 26 and its life ends at 66. It then waits for the boundary at 73, fades out from 74 and
    // is hidden from 86.
    const std::vector<State> expected = {State::Idle,    State::FadeIn,       State::Moving, State::WaitingToFadeOut,
                                         State::FadeOut, State::Disactivated, State::Idle};
    for (size_t i = 0; i < expected.size(); i++)
        EXPECT_EQ(expected[i], first[i].state) << "entry " << i;
    EXPECT_EQ(3, first[0].frame);
    EXPECT_FALSE(first[0].shown) << "hidden until the next cycle boundary";
    EXPECT_EQ(14, first[1].frame);
    EXPECT_TRUE(first[1].shown);
    EXPECT_EQ(26, first[2].frame);
    EXPECT_EQ(40, first[3].frame - first[2].frame) << "moves for its 5 s lifetime";
    EXPECT_EQ(74, first[4].frame) << "fades out at the first boundary after its life ends";
    EXPECT_EQ(86, first[5].frame);
    EXPECT_FALSE(first[5].shown);
    EXPECT_LT(first[5].frame, first[6].frame) << "reused once it is hidden";
    EXPECT_FALSE(first[6].shown);
    // By frame 200 many more than ten spawns have come due, so an unchanged count shows that
    // hidden puffs are taken again instead of new ones being made.
    EXPECT_EQ(10, s->spawnedFogs->Count()) << "afterwards only reused";
}

TEST_F(SceneryFogTest, PuffsDriftTowardsOrAwayFromTheNodeWithinTheSpawnRectangle)
{
    const struct
    {
        bool expanding;
        Vector3 p;
        Vector3 direction;
    } cases[] = {
        {false, Vector3(3, 4, 7), Vector3(-0.6f, -0.8f, 0)},
        {true, Vector3(3, 4, 7), Vector3(0.6f, 0.8f, 0)},
        {true, Vector3(0, 0, -3), Vector3(0, 0, 0)}, // on the node, whatever its depth
    };
    // The direction is measured in the x-y plane only. For the offset (3, 4) the length is 5,
    // which gives 0.6 and 0.8 whatever the depths are. On the node the length is zero, and the
    // result must be a zero vector, not a division by zero.
    for (const auto& c : cases)
    {
        Ref<QZ_MovingFoggySpawner> s =
            FogEmitter<QZ_MovingFoggySpawner>({Prefab<QZ_MovingFoggy>("puff")}, Vector3(10, 20, 0), Vector3(10, 20, 5));
        s->expanding = c.expanding;
        s->Initialize();
        const Vector3 d = s->GetMoveDirection(c.p + Vector3(10, 20, 0));
        EXPECT_NEAR(c.direction.x, d.x, 1e-6f);
        EXPECT_NEAR(c.direction.y, d.y, 1e-6f);
        EXPECT_EQ(0.0f, d.z);
    }
    // The rectangle is centred on the emitter: 40 wide and 20 high around (100, 50) spans x from
    // 80 to 120 and y from 40 to 60.
    Ref<QZ_MovingFoggySpawner> s =
        FogEmitter<QZ_MovingFoggySpawner>({Prefab<QZ_MovingFoggy>("puff")}, Vector3(100, 50, 2), Vector3(60, 50, 0));
    s->spawnRangeWidth = 40.0f;
    s->spawnRangeHeight = 20.0f;
    s->moveSpeed = 8.0f;
    s->Initialize();
    s->Reset();
    // Asks for three times the pool's size with no frames between, so no puff can be hidden and
    // reused; the calls past the tenth must add nothing.
    for (int i = 0; i < 30; i++)
        s->SpawnMovingFoggy();
    ASSERT_EQ(10, s->spawnedFogs->Count());
    for (int32_t i = 0; i < 10; i++)
    {
        const Vector3 p = (*s->spawnedFogs)[i]->get_transform()->get_position();
        EXPECT_TRUE(p.x >= 80.0f && p.x < 120.0f && p.y >= 40.0f && p.y < 60.0f) << p.x << ", " << p.y;
        // The list is in order of creation, so the depth offset grows with the index: the first
        // puff lies at 1.99999 and the tenth at 1.9999.
        EXPECT_FLOAT_EQ(2.0f - 0.00001f * float(i + 1), p.z) << "each new puff a little nearer";
    }
    Ref<QZ_MovingFoggy> puff = (*s->spawnedFogs)[0];
    // Puts the puff level with the node at (60, 50), so its heading is purely along negative x.
    // One frame moves it 8 × 0.125 = 1 unit, from 90 to 89. Calling UpdatePosition directly keeps
    // the state machine out of the result.
    puff->get_transform()->set_position(Vector3(90, 50, 2));
    clock.Frame(kFogFrame);
    puff->UpdatePosition();
    EXPECT_NEAR(89.0f, puff->get_transform()->get_position().x, 1e-4f) << "8 units a second towards the node";
}

TEST_F(SceneryFogTest, BreathingStaysWithinItsRelativeScaleAndIsSlowestAtItsEnds)
{
    Ref<OrvexEngine::GameObject> go = world.Make("puff");
    // The scale is set before Initialize because the puff records it as the base that breathing is
    // relative to.
    go->get_transform()->set_localScale(Vector3(2, 2, 1));
    Ref<QZ_MovingFoggy> puff = world.Add<QZ_MovingFoggy>(go);
    puff->Initialize();
    puff->Reset();
    EXPECT_EQ(Vector3(2, 2, 1), puff->initialScale);
    // Phase steps of one frame (speed 1): half speed at the ends, full in the middle, never below the floor.
    const struct
    {
        float phase;
        bool up;
        float floor;
        float next;
    } steps[] = {
        {0.0f, true, 0.05f, 0.0625f},  {0.5f, true, 0.05f, 0.625f}, {0.25f, true, 0.05f, 0.34375f},
        {0.0f, true, 0.75f, 0.09375f}, {0.95f, true, 0.05f, 1.0f},  {0.5f, false, 0.05f, 0.375f},
        {0.05f, false, 0.05f, 0.0f},
    };
    clock.Frame(kFogFrame);
    // The expected values follow a rate of 1 − |phase − 0.5|, raised to the floor if lower and
    // multiplied by 0.125. Phase 0.25 has rate 0.75 and moves by 0.09375 to 0.34375. At phase 0 a
    // floor of 0.75 replaces the rate 0.5. From 0.95 up, the step of 0.06875 would pass 1 and is
    // clamped; from 0.05 down it is clamped at 0. The clock advances once before the loop, so the
    // cases share one frame time.
    for (const auto& c : steps)
    {
        puff->currentScaling = c.phase;
        puff->scalingUp = c.up;
        puff->minRelativeScalingAmountPerFrame = c.floor;
        puff->UpdateEffects();
        EXPECT_FLOAT_EQ(c.next, puff->currentScaling) << c.phase << (c.up ? " up" : " down");
    }
    puff->minRelativeScalingAmountPerFrame = 0.05f;
    puff->currentScaling = 0.0f;
    puff->scalingUp = true;
    // Both start outside the possible range, so the first sample replaces them.
    float low = 10.0f, high = 0.0f;
    // With a rate of at least one half, the phase moves at least 0.0625 a frame and crosses its
    // range in at most 16 frames. A hundred frames therefore hold several whole breaths, and the
    // clamping makes both extremes land exactly: 2 and 2 × 1.05 = 2.1.
    for (int i = 0; i < 100; i++)
    {
        clock.Frame(kFogFrame);
        puff->UpdateEffects();
        low = std::min(low, go->get_transform()->get_localScale().x);
        high = std::max(high, go->get_transform()->get_localScale().x);
    }
    EXPECT_FLOAT_EQ(2.0f, low);
    EXPECT_FLOAT_EQ(2.1f, high);
    // Spin: degrees per second about the world z, negative when turning right.
    puff->rotationSpeed = 90.0f;
    puff->rotatingLeft = false;
    // The puff is turned 180 degrees about y, so it shows its back. One frame turns it 90 × 0.125
    // = 11.25 degrees, negative about the world z, which equals adding 11.25 to its own z angle:
    // 40 becomes 51.25.
    go->get_transform()->set_rotation(OrvexEngine::Quaternion::Euler(0, 180, 40));
    clock.Frame(kFogFrame);
    puff->UpdateEffects();
    EXPECT_FLOAT_EQ(-11.25f, puff->currentRotation);
    // Compares where the x axis ends up instead of the quaternions, since a quaternion and its
    // negative stand for the same rotation.
    const Vector3 forward = go->get_transform()->get_rotation() * Vector3(1, 0, 0);
    const Vector3 expected = OrvexEngine::Quaternion::Euler(0, 180, 40 + 11.25f) * Vector3(1, 0, 0);
    EXPECT_NEAR(expected.x, forward.x, 1e-4f) << "seen from behind, a turn to the right";
    EXPECT_NEAR(expected.y, forward.y, 1e-4f);
}

TEST_F(SceneryFogTest, EachPrefabMaterialGetsFadingCopiesThatFollowTheCycleAndTheBlend)
{
    Ref<OrvexEngine::Material> shared;
    Ref<OrvexEngine::GameObject> a = Prefab<QZ_MovingFoggy>("puff a", &shared);
    Ref<OrvexEngine::GameObject> b = world.Make("puff b");
    LevelFlowTesting::GiveRenderer(b);
    // Replaces the renderer's own material with the one from the first prefab, so three prefabs
    // have only two distinct materials. This has to happen before Initialize, which builds the
    // list of copies.
    b->GetComponent<OrvexEngine::Renderer>()->set_sharedMaterial(shared);
    world.Add<QZ_MovingFoggy>(b);
    Ref<OrvexEngine::GameObject> c = Prefab<QZ_MovingFoggy>("puff c");
    Ref<QZ_SpawnerWithTextureTransition> s = FogEmitter<QZ_SpawnerWithTextureTransition>({a, b, c});
    s->alphaCycleTime = 1.0f;
    s->blendingSpeed = 1.0f;
    s->Initialize();
    s->Reset();
    ASSERT_EQ(2u, s->fogMaterials.size()) << "one entry per distinct material";
    EXPECT_EQ(shared, s->fogMaterials[0].first);
    const MovingFoggyMaterial& copies = s->fogMaterials[0].second;
    // The copies must be separate objects: fade-in and fade-out hold opposite alphas at the same
    // time, and neither may change the prefab's shared material.
    EXPECT_NE(shared, copies.GetFadeIn());
    EXPECT_NE(copies.GetFadeIn(), copies.GetFadeOut());
    const Ref<ScriptRuntime::String> color = Game::Text("_Color");
    const Ref<ScriptRuntime::String> blend = Game::Text("_Blend");
    // Per frame of 0.125 s: the alpha of the time so far in the cycle (a full cycle shows 1
    // once before it wraps), and the blend turning at 1.
    const struct
    {
        int frame;
        float fadeInAlpha;
        float blend;
    } timeline[] = {{1, 0.0f, 0.125f}, {4, 0.375f, 0.5f},   {8, 0.875f, 1.0f},
                    {9, 1.0f, 0.875f}, {11, 0.25f, 0.625f}, {14, 0.625f, 0.25f}};
    int frame = 0;
    // The frame counter only runs forward, so the rows must be in rising order. Alpha shows the
    // cycle time before the current step, while the blend already includes it: at frame 4 they are
    // 3 × 0.125 = 0.375 and 4 × 0.125 = 0.5. Alpha reaches 1 at frame 9, then restarts with 0.125
    // at frame 10.
    for (const auto& t : timeline)
    {
        while (frame < t.frame)
        {
            FogFrame(s);
            frame++;
        }
        for (const auto& entry : s->fogMaterials)
        {
            EXPECT_FLOAT_EQ(t.fadeInAlpha, entry.second.GetFadeIn()->GetColor(color).a) << "frame " << t.frame;
            EXPECT_FLOAT_EQ(1.0f - t.fadeInAlpha, entry.second.GetFadeOut()->GetColor(color).a);
            for (const Ref<OrvexEngine::Material>& m :
                 {entry.second.GetFadeIn(), entry.second.GetFadeOut(), entry.second.GetMoving()})
                EXPECT_NEAR(t.blend, m->GetFloat(blend), 1e-5f) << "frame " << t.frame;
        }
    }
}

TEST_F(SceneryFogTest, TheFadingCopiesOutliveAnUnusedAssetPassAndTheCycleGoesOn)
{
    // No renderer uses the copies: only the emitter keeps them (a language
    // change runs the unused-asset pass in the middle of a level).
    Ref<OrvexEngine::GameObject> a = Prefab<QZ_MovingFoggy>("puff a");
    Ref<QZ_SpawnerMagentaEffect> s = FogEmitter<QZ_SpawnerMagentaEffect>({a});
    s->alphaCycleTime = 1.0f;
    s->Initialize();
    s->Reset();
    ASSERT_EQ(1u, s->fogMaterials.size());
    // Runs after the copies exist but before any frame, when no puff has been spawned that could
    // hold one of them.
    GarbageCollectSharedAssets(true);
    const MovingFoggyMaterial& copies = s->fogMaterials[0].second;
    for (const Ref<OrvexEngine::Material>& m : {copies.GetFadeIn(), copies.GetFadeOut(), copies.GetMoving()})
        EXPECT_TRUE(Game::Alive(m)) << "a fading copy was freed under its emitter";
    const Ref<ScriptRuntime::String> color = Game::Text("_Color");
    for (int frame = 0; frame < 4; frame++)
        ASSERT_NO_THROW(FogFrame(s)) << "frame " << frame;
    // Four frames give 3 × 0.125, the same alpha as without the asset pass, so the cycle still
    // writes to the living copies.
    EXPECT_FLOAT_EQ(0.375f, copies.GetFadeIn()->GetColor(color).a);
}

TEST_F(SceneryFogTest, AMagentaEmitterPlacesPuffsOnlyOverUnpaintableGroundElseAtItsNode)
{
    // 20 × 20 terrains of one pixel per unit, their corners at the origin and, for the
    // neighbour, at x = 20; candidates fall over both and beyond them.
    const std::vector<std::string> half(20, "MMMMMMMMMM##########");
    const std::vector<std::string> none(20, "####################");
    const std::vector<std::string> all(20, "MMMMMMMMMMMMMMMMMMMM");
    const struct
    {
        const char* what;
        const std::vector<std::string>* own;
        const std::vector<std::string>* neighbour;
        bool onOwnMagenta; // else at the node
    } cases[] = {
        {"magenta on the left half", &half, nullptr, true},
        {"no magenta: at the node after 40 candidates", &none, nullptr, false},
        // The neighbour's pixels are its own: read in the emitter's terrain they would
        // land on that terrain's magenta half.
        {"a magenta neighbour is not the emitter's ground", &none, &all, false},
        {"the neighbour's pixels are not read in the emitter's terrain", &half, &none, true},
    };
    std::vector<std::unique_ptr<TerrainTesting::ReadArt>> maps;
    // Makes a 20 × 20 terrain whose left edge is at the given x and registers it with the physics.
    // The terrain gets only a pointer to the reader, so the art is held through unique_ptr: its
    // address stays valid when the vector grows.
    auto terrainOf = [&](const std::vector<std::string>& art, float left)
    {
        maps.push_back(std::make_unique<TerrainTesting::ReadArt>(art));
        Ref<QZ_Terrain> terrain = world.MakeWith<QZ_Terrain>("Terrain");
        terrain->worldToTerrainPixelFactor = OrvexEngine::Vector2(1.0f, 1.0f);
        terrain->quad = QZ_Quad(Vector3(left + 10.0f, 10, 0), 20.0f, 20.0f);
        terrain->terrainConnections = ScriptRuntime::New<ScriptRuntime::List<Ref<QZ_Terrain>>>();
        terrain->SetTextureReader(&maps.back()->reader);
        world.physics->AddTerrain(terrain);
        return terrain;
    };
    std::vector<Ref<QZ_Terrain>> made;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Drops the previous case's terrains, which cover the same area and would otherwise still
        // be found.
        world.physics->ClearTerrains();
        Ref<QZ_Terrain> terrain = terrainOf(*c.own, 0.0f);
        made.push_back(terrain);
        if (c.neighbour)
            made.push_back(terrainOf(*c.neighbour, 20.0f));
        Ref<QZ_SpawnerMagentaEffect> s = FogEmitter<QZ_SpawnerMagentaEffect>({Prefab<QZ_MovingFoggy>("puff")},
                                                                             Vector3(10, 10, 0), Vector3(15, 3, 0));
        // With a neighbour the range is 40 wide around x = 10, from −10 to 30, so candidates fall
        // on the emitter's terrain, on the neighbour and on no terrain at all. Only x from 0 to 10
        // is valid for the half-magenta terrain, about one candidate in four.
        s->spawnRangeWidth = c.neighbour ? 40.0f : 20.0f;
        s->spawnRangeHeight = 20.0f;
        s->Initialize();
        s->Reset();
        ASSERT_EQ(terrain, s->terrain);
        for (int i = 0; i < 10; i++)
            s->SpawnMovingFoggy();
        ASSERT_EQ(10, s->spawnedFogs->Count());
        for (int32_t i = 0; i < 10; i++)
        {
            const Vector3 p = (*s->spawnedFogs)[i]->get_transform()->get_position();
            if (c.onOwnMagenta)
                EXPECT_TRUE(p.x >= 0.0f && p.x < 10.0f && p.y >= 0.0f && p.y < 20.0f) << p.x << ", " << p.y;
            else
                EXPECT_EQ(Vector3(15, 3, 0), p);
        }
    }
    // The readers belong to local art that ends with this test body, while the fixture's world
    // lives on. The terrains are therefore unregistered and their reader pointers cleared first.
    world.physics->ClearTerrains();
    for (const Ref<QZ_Terrain>& t : made)
        t->SetTextureReader(nullptr);
    // The world manager's helper knows the level's magenta emitters.
    QZ_SpawnerMagentaManager manager;
    manager.InitializeLevel();
    // One emitter from each of the four cases; they all still exist in the world.
    EXPECT_EQ(4u, manager.levelMagentaSpawner.size());
}

TEST_F(SceneryFogTest, CloudSpeedSetsDepthAndLifetimeAndAStillEmitterGivesStillClouds)
{
    Ref<QZ_LogicBorn> born = world.MakeBorn("Born");
    world.world->SetBorn(born, BornType::Born);
    // The player is placed before Initialize, because the emitter takes its depth from there: it
    // moves from −20 to 3.
    born->GetBornPhysics()->get_transform()->set_position(Vector3(0, 0, 3));
    for (const float speed : {0.0f, 10.0f})
    {
        Ref<OrvexEngine::GameObject> go = world.Make("clouds");
        go->get_transform()->set_position(Vector3(50, 60, -20));
        Ref<QZ_StoryTellingCloudSpawner> s = world.Add<QZ_StoryTellingCloudSpawner>(go);
        s->moveSpeed = speed;
        s->movingFoggyPrefabs = ScriptRuntime::ArrayRef<Ref<OrvexEngine::GameObject>>::New(1);
        s->movingFoggyPrefabs[0] = Prefab<QZ_StoryTellingCloud>("cloud");
        s->maxFogsAtOnce = 40;
        s->Initialize();
        ASSERT_EQ(40, s->spawnedFogs->Count()) << "the full set at once";
        EXPECT_EQ(3.0f, go->get_transform()->get_position().z) << "at the player's depth";
        for (int32_t i = 0; i < 40; i++)
        {
            const Ref<QZ_StoryTellingCloud>& cloud = (*s->spawnedFogs)[i];
            const float z = cloud->get_transform()->get_position().z;
            const float size = cloud->initialScale.x;
            EXPECT_TRUE(size >= 0.425f && size <= 0.575f) << size;
            EXPECT_EQ(1.0f, cloud->initialScale.z);
            if (speed == 0.0f)
            {
                // A still emitter has relative speed 0. The depth formula below then gives (0.5 −
                // 0) × 0.5 + 1 = 1.25, and the lifetime is a fixed 10 instead of a division by
                // zero.
                EXPECT_EQ(0.0f, cloud->moveSpeed);
                EXPECT_FLOAT_EQ(10.0f, cloud->lifeTimeLeft) << "twice the base lifetime";
                EXPECT_FLOAT_EQ(3.0f + 1.25f, z);
                continue;
            }
            // a in [7.5, 12.5]; relative speed d = a / 12.5 in (0.6, 1].
            const float d = cloud->moveSpeed / 12.5f;
            EXPECT_TRUE(d > 0.6f && d <= 1.0f) << d;
            EXPECT_NEAR(5.0f + 5.0f / d, cloud->lifeTimeLeft, 1e-4f) << "slower clouds live longer";
            // A cloud at speed 10 has d = 0.8, so it lives 5 + 6.25 = 11.25 seconds and lies at 3
            // − 0.15 + 1 = 3.85, behind the player. At 12.5, d is 1 and the depth is 3 − 0.25 − 1
            // = 1.75, in front. The side changes at d = 0.9, so no cloud lies at the player's own
            // depth.
            const float e = (0.5f - d) * 0.5f;
            EXPECT_NEAR(3.0f + (d > 0.9f ? e - 1.0f : e + 1.0f), z, 1e-5f) << "the fastest in front";
        }
    }
}

TEST_F(SceneryFogTest, StoppedCloudsRestAndNeverAgeOutAndALateResetHidesThemAll)
{
    Ref<OrvexEngine::GameObject> go = world.Make("clouds");
    Ref<QZ_StoryTellingCloudSpawner> s = world.Add<QZ_StoryTellingCloudSpawner>(go);
    s->moveDirection = Vector3(1, 0, 0);
    s->moveSpeed = 4.0f;
    // Without random spread the relative speed is exactly 1, which makes the lifetime and the
    // distance per frame predictable.
    s->speedRandomizePerc = 0.0f;
    s->foggyObjectsLifeTime = 1.0f;
    s->maxFogsAtOnce = 3;
    s->timeBetweenSpawns = 1.0f;
    s->spawnTimeRandomizePerc = 0.0f;
    s->movingFoggyPrefabs = ScriptRuntime::ArrayRef<Ref<OrvexEngine::GameObject>>::New(1);
    s->movingFoggyPrefabs[0] = Prefab<QZ_StoryTellingCloud>("cloud");
    s->Initialize();
    s->Reset();
    for (int32_t i = 0; i < 3; i++)
        (*s->spawnedFogs)[i]->Reset();
    // Comes after the emitter's and the clouds' own resets, so the checks below see what the last
    // of the three leaves behind.
    s->LateReset();
    for (int32_t i = 0; i < 3; i++)
    {
        EXPECT_FALSE(Shown((*s->spawnedFogs)[i])) << "hidden at once";
        EXPECT_TRUE((*s->spawnedFogs)[i]->isMoving) << "the emitter's clouds move after its reset";
    }
    // Two frames are needed: the request to hide is taken in the first and its state is entered in
    // the second.
    CloudFrame(s);
    CloudFrame(s);
    for (int32_t i = 0; i < 3; i++)
        EXPECT_EQ(State::Disactivated, (*s->spawnedFogs)[i]->GetCurrentState());
    // A spawn each second (at frame 9) reuses a hidden cloud, which lives 1 + 1 / 1 seconds
    // while it moves; it starts moving in the frame after.
    for (int frame = 0; frame < 8; frame++)
        CloudFrame(s);
    Ref<QZ_StoryTellingCloud> cloud = (*s->spawnedFogs)[0];
    EXPECT_EQ(State::Moving, cloud->GetCurrentState());
    EXPECT_TRUE(Shown(cloud));
    const Vector3 before = cloud->get_transform()->get_position();
    CloudFrame(s);
    EXPECT_FLOAT_EQ(before.x + 0.5f, cloud->get_transform()->get_position().x) << "4 units a second along x";
    s->SetCloudsMoving(false);
    const float lifeLeft = cloud->lifeTimeLeft;
    // Forty frames are 5 seconds. A cloud starts with 2 seconds at most, so its lifetime falls
    // well below zero while it rests. That sets up the later check that the spent lifetime takes
    // effect only once the clouds move again.
    for (int frame = 0; frame < 40; frame++)
        CloudFrame(s);
    EXPECT_EQ(State::Idle, cloud->GetCurrentState()) << "rests and does not age out";
    EXPECT_TRUE(Shown(cloud));
    EXPECT_FLOAT_EQ(lifeLeft - 5.0f, cloud->lifeTimeLeft) << "although its lifetime keeps counting";
    EXPECT_FLOAT_EQ(before.x + 1.0f, cloud->get_transform()->get_position().x) << "one more step before it rests";
    const int32_t spawnedBefore = s->spawnedFogs->Count();
    EXPECT_EQ(3, spawnedBefore);
    s->SetCloudsMoving(true);
    CloudFrame(s);
    CloudFrame(s);
    EXPECT_EQ(State::Disactivated, cloud->GetCurrentState()) << "moving again, its spent lifetime ends it";
    s->SetSpawningClouds(false);
    // The counter is compared across a whole frame: switched off, the emitter must not even
    // collect time towards its next spawn.
    const float counter = s->currentTimeSinceLastSpawn;
    CloudFrame(s);
    EXPECT_EQ(counter, s->currentTimeSinceLastSpawn) << "no spawning while switched off";
}

// Content mistakes: an emitter without prefabs makes nothing, and a cycle of
// no length is over every frame instead of dividing by zero.
TEST_F(SceneryFogTest, AnEmitterWithoutPrefabsOrWithAZeroCycleStaysSound)
{
    Ref<QZ_MovingFoggySpawner> empty = FogEmitter<QZ_MovingFoggySpawner>({});
    empty->Initialize();
    empty->Reset();
    // This emitter's prefab array is never assigned, while the one above has an array of length
    // zero; both must be accepted.
    Ref<QZ_StoryTellingCloudSpawner> clouds = world.MakeWith<QZ_StoryTellingCloudSpawner>("clouds");
    clouds->Initialize();
    clouds->Reset();
    for (int i = 0; i < 10; i++)
    {
        FogFrame(empty);
        CloudFrame(clouds);
    }
    EXPECT_EQ(0, empty->spawnedFogs->Count());
    EXPECT_EQ(0, clouds->spawnedFogs->Count());

    Ref<QZ_MovingFoggySpawner> s = FogEmitter<QZ_MovingFoggySpawner>({Prefab<QZ_MovingFoggy>("puff")});
    s->alphaCycleTime = 0.0f;
    // With no wait the first puff is made in the very first frame. The loop below relies on this
    // when it reads entry 0 without checking the count.
    s->timeBetweenSpawns = 0.0f;
    s->Initialize();
    s->Reset();
    std::vector<State> seen;
    for (int i = 0; i < 8; i++)
    {
        FogFrame(s);
        for (const auto& entry : s->fogMaterials)
            EXPECT_TRUE(std::isfinite(entry.second.GetFadeIn()->GetColor(Game::Text("_Color")).a));
        const State now = (*s->spawnedFogs)[0]->GetCurrentState();
        if (seen.empty() || seen.back() != now)
            seen.push_back(now);
    }
    // The sequence stops at Moving because eight frames are only one second, far less than the
    // puff's lifetime of 5 seconds.
    EXPECT_EQ((std::vector<State>{State::Idle, State::FadeIn, State::Moving}), seen) << "a step each frame";
}
