// The determinism gate: a composite level of real terrain (ground, a low
// step, a steep ramp, a ledge, ice, bounce and sticky paint, a wall) with the
// player driven by scripted input, boxes falling, pushed and riding, and a
// trigger, run for 10 000 frames at a fixed frame time. Every frame folds
// every body's exact state into one hash, which is pinned: the same build
// gives the same hash in every process (CTest runs the gate twice). And the
// player's state traces from scripted input on small levels, pinned.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Game/Base/GameLookup.h"
#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/LevelObjects/QZ_LogicCheckPoint.h"
#include "Game/LevelObjects/QZ_LogicParticle.h"
#include "Game/Physics/QZ_LogicBorn.h"
#include "Game/Physics/QZ_PhysicsMovable.h"
#include "Game/Physics/QZ_PhysicsSolidMovable.h"
#include "Game/Physics/Tests/PhysicsTestWorld.h"
#include "Game/SpriteKit/PackedSprite.h"
#include "Game/Terrain/Tests/TerrainTestScene.h"
#include "Game/Tests/LevelFlowTestSupport.h"
#include "Game/World/QZ_GameWorldManager.h"
#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "ScriptAPI/Random.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using PhysicsTesting::Describe;
using ScriptRuntime::Ref;

namespace PhysicsDeterminismTestsDetail
{
constexpr float kGateFrame = 1.0f / 30.0f;

// A terrain picture as rows top first, '#' where the pixel (x, y up) is ground.
std::vector<std::string> ArtOf(int width, int height, const std::function<bool(int x, int y)>& ground)
{
    std::vector<std::string> rows;
    for (int y = height - 1; y >= 0; y--)
    {
        std::string row(size_t(width), '.');
        for (int x = 0; x < width; x++)
            if (ground(x, y))
                row[size_t(x)] = '#';
        rows.push_back(row);
    }
    return rows;
}

// 128 x 128 pixels, bottom-left at world (0, 0): walls at both ends and a
// roof (nothing leaves the level), ground
// ten rows high, a three-row step from x 20 to 40, a ramp of three rows per
// column from x 60 to a plateau at y 40 that ends in a ledge at x 100.
std::vector<std::string> CompositeLevel()
{
    return ArtOf(128, 128,
                 [](int x, int y)
                 {
                     const bool wall = x < 3 || x >= 125 || y >= 124;
                     const bool ground = y < 10 || (x >= 20 && x < 40 && y < 13);
                     const bool ramp = x >= 60 && x < 100 && y < std::min(10 + 3 * (x - 60), 40);
                     return wall || ground || ramp;
                 });
}

// FNV-1a over the exact bits of the values folded in.
class StateHash
{
public:
    void Add(const void* data, size_t size)
    {
        const auto* bytes = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < size; i++)
            m_Value = (m_Value ^ bytes[i]) * 1099511628211ull;
    }
    void Add(float v) { Add(&v, sizeof v); }
    void Add(int32_t v) { Add(&v, sizeof v); }
    void Add(bool v) { Add(int32_t(v)); }
    uint64_t Value() const { return m_Value; }

private:
    uint64_t m_Value = 14695981039346656037ull;
};

void AddBody(StateHash& hash, QZ_Physics& body)
{
    const Vector3 p = body.GetPosition();
    hash.Add(p.x);
    hash.Add(p.y);
    hash.Add(body.velocity.x);
    hash.Add(body.velocity.y);
    hash.Add(body.IsGrounded());
    hash.Add(body.my_enabled);
}

// The player's scripted input of a frame: a cycle of walking right, jumping,
// standing, walking left and hopping, the lengths prime to one another so
// the player meets the level in ever new ways.
struct ScriptedInput
{
    MoveDirection move;
    bool jump;
};
ScriptedInput InputAt(int frame)
{
    const int walk = frame % 331;
    ScriptedInput in{MoveDirection::Stop, false};
    if (walk < 150)
        in.move = MoveDirection::Right;
    else if (walk >= 180 && walk < 300)
        in.move = MoveDirection::Left;
    in.jump = frame % 97 == 0 || (walk >= 300 && frame % 13 == 0);
    return in;
}

// A bare particle template: the level's particles come and go, unseen.
template <class T>
Ref<OrvexEngine::Object> GateParticle(GameTesting::GameWorld& world, const std::string& name)
{
    Ref<OrvexEngine::GameObject> go = world.Make(name);
    world.Add<T>(go);
    world.Add<QZ_GraphicsSprite>(go);
    world.Add<PackedSprite>(go);
    return Ref<OrvexEngine::Object>(go);
}

// The pools' particles are roots the world did not make: they go with the run.
void DestroyParticles(QZ_GameWorldManager& w)
{
    for (int32_t type = 0; type <= int32_t(QZ_LogicParticle::ParticleType::Cursor); type++)
        if (const QZ_GameWorldManager::ParticleList* pool = w.PoolOf(QZ_LogicParticle::ParticleType(type));
            pool && *pool)
            for (int32_t i = 0; i < (*pool)->Count(); i++)
                if (Game::Alive((**pool)[i]))
                    OrvexEngine::Object::DestroyImmediate(Ref<OrvexEngine::Object>((**pool)[i]->get_gameObject()));
}

struct GateRun
{
    uint64_t hash = 0;
    int32_t restarts = 0;
    std::string ending;
    std::vector<std::string> log;
};

// A terrain level with the player standing by, driven frame by frame as the
// game frame drives it: physics, the player's movements, then its logic.
struct PlayerLevel
{
    PlayerLevel(const std::vector<std::string>& art, Vector3 start)
    {
        const float w = float(art.front().size()), h = float(art.size());
        ground = scene.AddTerrain("Ground", art, Vector3(w / 2.0f, h / 2.0f, 0.0f), Vector2(w, h));
        scene.StartLevel();
        EXPECT_TRUE(ground->IsReaded());
        const PhysicsTesting::PhysicsParts parts = PhysicsTesting::SetUpPhysics(scene.world);
        QZ_GameWorldManager& world = *scene.world.world;
        world.jumpParticlePrefab = GateParticle<QZ_LogicParticle>(scene.world, "jump particle");
        world.iceParticlePrefab = GateParticle<QZ_LogicParticle>(scene.world, "ice particle");
        world.bounceParticlePrefab = GateParticle<QZ_LogicParticle>(scene.world, "bounce particle");
        world.sparkParticlePrefab = GateParticle<QZ_LogicParticle>(scene.world, "spark particle");
        world.fireParticlePrefab = GateParticle<QZ_LogicParticleFire>(scene.world, "fire particle");
        world.stickedStartParticlePrefab = GateParticle<QZ_LogicParticleSticked>(scene.world, "sticked particle");
        born = parts.born;
        bornBody = parts.bornBody;
        bornBody->SetCanMove(true);
        bornBody->affectedByGravity = true;
        // Sized to these small levels: a jump rises about 45 units. Black
        // ground brakes as in the game's levels, less than walking pushes
        // (the test world's own 2000 would hold the player where it stands).
        bornBody->jumpSpeed = 300.0f;
        scene.world.physics->blackFrictionFactor = 500.0f;
        bornBody->SetPositionWithoutDetectingCollisions(start);
    }
    ~PlayerLevel() { DestroyParticles(*scene.world.world); }

    void Frame(ScriptedInput in)
    {
        born->Move(in.move);
        if (in.jump)
            born->Jump();
        scene.clock.Frame(kGateFrame);
        scene.world.physics->UpdatePhysics();
        born->UpdateBornMovements();
        born->UpdateLogic();
    }

    TerrainTesting::TerrainScene scene;
    Ref<QZ_Terrain> ground;
    Ref<QZ_LogicBorn> born;
    Ref<QZ_PhysicsCharacter> bornBody;
};

GateRun RunGate(int frames)
{
    GateRun run;
    ScriptLogCapture log;
    OrvexEngine::SetRandomState(OrvexEngine::MakeRandomStateFromSeed(46));
    PlayerLevel level(CompositeLevel(), Vector3(10.0f, 30.0f, 0.0f));
    TerrainTesting::TerrainScene& scene = level.scene;
    const Ref<QZ_Terrain> ground = level.ground;
    // Ice on the step, bounce before the ramp, sticky paint on the ramp's face.
    for (int32_t x = 22; x < 38; x += 3)
        scene.Stamp(ground, x, 12, TerrainColor::Blue);
    for (int32_t x = 46; x < 56; x += 3)
        scene.Stamp(ground, x, 9, TerrainColor::Green);
    for (int32_t y = 20; y < 36; y += 3)
        scene.Stamp(ground, 60 + (y - 10) / 3, y, TerrainColor::Brown);
    Ref<QZ_LogicBorn> born = level.born;
    Ref<QZ_PhysicsCharacter> bornBody = level.bornBody;

    std::vector<Ref<QZ_Physics>> bodies{bornBody};
    for (float x : {16.0f, 30.0f, 44.0f, 54.0f, 80.0f, 112.0f})
    {
        Ref<QZ_PhysicsMovable> box = scene.world.MakeWith<QZ_PhysicsMovable>("Box");
        PhysicsTesting::PrepareBody(*box, Vector3(x, 50.0f, 0.0f), 8.0f, 8.0f);
        bodies.push_back(box);
    }
    // A box resting on another, to ride and be pushed off.
    Ref<QZ_PhysicsMovable> rider = scene.world.MakeWith<QZ_PhysicsMovable>("Rider");
    PhysicsTesting::PrepareBody(*rider, Vector3(30.0f, 62.0f, 0.0f), 6.0f, 6.0f);
    bodies.push_back(rider);
    Ref<QZ_PhysicsTrigger> trigger = scene.world.MakeWith<QZ_PhysicsTrigger>("Trigger");
    PhysicsTesting::PrepareBody(*trigger, Vector3(48.0f, 16.0f, 0.0f), 16.0f, 12.0f);
    bodies.push_back(trigger);

    StateHash hash;
    for (int frame = 0; frame < frames; frame++)
    {
        level.Frame(InputAt(frame));
        trigger->LateUpdate();
        // A player pushed out of the level (over the wall's top) starts
        // again where it began, as a checkpoint return would put it.
        const Vector3 at = bornBody->GetPosition();
        if (at.x < 0.0f || at.x > 128.0f || at.y < 0.0f || at.y > 128.0f)
        {
            run.restarts++;
            bornBody->SetPositionWithoutDetectingCollisions(Vector3(10.0f, 30.0f, 0.0f));
        }
        for (const Ref<QZ_Physics>& body : bodies)
            AddBody(hash, *body);
        hash.Add(int32_t(born->GetCurrentState()));
    }
    hash.Add(run.restarts);
    run.hash = hash.Value();
    for (const Ref<QZ_Physics>& body : bodies)
        run.ending += Describe(*body) + "\n";
    run.log = log.Take();
    return run;
}
} // namespace PhysicsDeterminismTestsDetail

using namespace PhysicsDeterminismTestsDetail;

TEST(QZ_PhysicsDeterminismGate, TenThousandScriptedFramesOnACompositeLevelLeaveThePinnedState)
{
    const GateRun run = RunGate(10000);
    for (const std::string& line : run.log)
    {
        EXPECT_EQ(std::string::npos, line.find("unexpected")) << line;
        EXPECT_EQ(std::string::npos, line.find("no transitions")) << line;
        EXPECT_EQ(std::string::npos, line.find("xception")) << line;
    }
    EXPECT_EQ(0, run.restarts) << "the player left the level";
    EXPECT_EQ(0x9f14ec443a41cfccull, run.hash)
        << std::hex << run.hash << std::dec << " after " << run.restarts << " restarts\n"
        << run.ending;
}

TEST(QZ_PhysicsDeterminismGate, TheSameRunTwiceInOneProcessGivesTheSameState)
{
    const GateRun first = RunGate(600);
    const GateRun second = RunGate(600);
    EXPECT_EQ(first.hash, second.hash) << first.ending << "---\n" << second.ending;
}

namespace PhysicsDeterminismTestsDetail
{
// 128 x 64 pixels: ground eight rows high, a ledge forty rows high left of
// x 40, and a wall right of x 100.
std::vector<std::string> LedgeAndWall()
{
    return ArtOf(128, 64, [](int x, int y) { return x < 3 || y < 8 || (x < 40 && y < 40) || x >= 100; });
}

// 128 x 128 pixels: ground eight rows high and, from x 40, a ramp of three
// rows per column (about 70 degrees) up to a plateau at y 98; walls at both
// ends. With `notch` a wall stands at the ramp's foot, left of x 40.
std::vector<std::string> SteepRamp(bool notch)
{
    return ArtOf(128, 128,
                 [notch](int x, int y)
                 {
                     const bool ramp = x >= 40 && y < std::min(8 + 3 * (x - 40), 98);
                     return x < 3 || x >= 125 || y < 8 || ramp || (notch && x < 40 && y < 100);
                 });
}
std::vector<std::string> SteepRampToTheGround()
{
    return SteepRamp(false);
}
std::vector<std::string> SteepRampIntoAWall()
{
    return SteepRamp(true);
}

// What a trace case does to the level before a frame's input: kill the
// player, switch modes; it may add a line of its own to the trace.
using TraceHook = std::function<std::string(PlayerLevel&, int frame)>;

// The player's states frame by frame, one entry per change: "frame State".
// A return to the checkpoint that a death asks for is completed at once, as
// the end of its fade does, and the respawn position is shown.
std::string StateTrace(PlayerLevel& level, const std::function<ScriptedInput(int)>& input, int frames,
                       const TraceHook& before = nullptr)
{
    std::string trace;
    QZ_Logic::LogicState last = QZ_Logic::LogicState(-1);
    bool lookingRight = true;
    QZ_GameWorldManager& world = *level.scene.world.world;
    for (int frame = 0; frame < frames; frame++)
    {
        if (before)
            trace += before(level, frame);
        level.Frame(input(frame));
        QZ_Logic::LogicState now = level.born->GetCurrentState();
        if (now != last)
            trace += std::to_string(frame) + " " + LogicStateName(now) + "\n";
        if (world.isReturningToLastCheckPoint)
        {
            world.ResetLevel();
            const Vector3 at = level.bornBody->GetPosition();
            now = level.born->GetCurrentState();
            trace += std::to_string(frame) + " back at (" + std::to_string(int(at.x)) + ", " +
                     std::to_string(int(at.y)) + ") " + LogicStateName(now) + "\n";
        }
        if (level.bornBody->isLookingRight != lookingRight)
            trace += std::to_string(frame) + (level.bornBody->isLookingRight ? " faces right\n" : " faces left\n");
        last = now;
        lookingRight = level.bornBody->isLookingRight;
    }
    return trace;
}

// 128 x 128 pixels: walls of three pixels at the left and from x 100,
// ground eight rows high, a roof from y 124.
std::vector<std::string> WalledBox()
{
    return ArtOf(128, 128, [](int x, int y) { return x < 3 || y < 8 || x >= 100 || y >= 124; });
}

// The starting checkpoint of a level, at (30, 20) over the ground (its
// respawn node two units up); the particle templates leave the scene, as prefabs are
// not in it, so that the level's reset reaches only what a level holds.
void GiveStartCheckPoint(PlayerLevel& level, SpriteKitTesting::SpriteKitScene& kit)
{
    QZ_GameWorldManager& world = *level.scene.world.world;
    Ref<QZ_LogicCheckPoint> checkpoint =
        LevelFlowTesting::MakeCheckPoint(level.scene.world, kit, "Start", Vector3(30.0f, 20.0f, 0.0f), true);
    checkpoint->GetComponent<QZ_Physics>()->Initialize();
    checkpoint->Initialize();
    checkpoint->Reset();
    checkpoint->SetBornTypeWhenSaved(BornType::Born);
    world.currentCheckPoint = checkpoint;
    for (const Ref<OrvexEngine::Object>* prefab :
         {&world.jumpParticlePrefab, &world.iceParticlePrefab, &world.bounceParticlePrefab, &world.sparkParticlePrefab,
          &world.fireParticlePrefab, &world.stickedStartParticlePrefab})
        ScriptRuntime::As<OrvexEngine::GameObject>(*prefab)->SetActive(false);
}
} // namespace PhysicsDeterminismTestsDetail

TEST(QZ_PhysicsPlayerTraces, ScriptedInputPlaysOutThePinnedStates)
{
    const auto stop = [](int) { return ScriptedInput{MoveDirection::Stop, false}; };
    struct Case
    {
        const char* name;
        std::vector<std::string> (*art)();
        Vector3 start;
        std::function<ScriptedInput(int)> input;
        int frames;
        const char* trace;
    };
    const Case cases[] = {
        {"walk, jump, fall, land and stop", LedgeAndWall, Vector3(50.0f, 20.0f, 0.0f),
         [](int f) {
             return ScriptedInput{f >= 10 && f < 13 ? MoveDirection::Right : MoveDirection::Stop, f == 12};
         },
         120,
         "0 Idle\n2 Fall\n4 Landing\n5 Idle\n11 WalkStart\n12 Walk\n13 JumpStart\n14 JumpRising\n23 JumpTop\n24 "
         "Fall\n31 Landing\n32 Idle\n93 IdleBlink\n94 Idle\n"},
        {"turn", LedgeAndWall, Vector3(60.0f, 20.0f, 0.0f),
         [](int f)
         {
             return ScriptedInput{f < 10   ? MoveDirection::Stop
                                  : f < 18 ? MoveDirection::Right
                                  : f < 26 ? MoveDirection::Left
                                           : MoveDirection::Stop,
                                  false};
         },
         70,
         "0 Idle\n2 Fall\n4 Landing\n5 Idle\n11 WalkStart\n12 Walk\n18 faces left\n19 Turn\n20 WalkStart\n21 Walk\n27 "
         "Idle\n"},
        // Landing on a ramp steeper than the slope limit slides the player
        // down, but each step's fall under gravity (the landing zeroed its
        // vertical speed) is shorter than the three rows per column it moves:
        // it leaves the ramp, glides, falls and lands again, and the slide is
        // never long enough for the slide state.
        {"hop down a steep ramp", SteepRampToTheGround, Vector3(55.0f, 90.0f, 0.0f), stop, 60,
         "0 Idle\n2 Fall\n6 Landing\n6 faces left\n7 Idle\n9 Fall\n12 Landing\n13 Idle\n16 Fall\n21 Landing\n22 "
         "Idle\n25 Fall\n29 Landing\n30 Idle\n"},
        // Where a wall holds it at the ramp, the player keeps sliding in
        // place and the slide state starts after 0.2 s; walking into the
        // ramp does not climb it and a jump is refused while it slides.
        {"slide against a wall", SteepRampIntoAWall, Vector3(55.0f, 90.0f, 0.0f),
         [](int f) {
             return ScriptedInput{f >= 40 && f < 50 ? MoveDirection::Right : MoveDirection::Stop, f == 42};
         },
         70,
         "0 Idle\n2 Fall\n6 Landing\n6 faces left\n7 Idle\n9 Fall\n12 Landing\n13 Idle\n16 Fall\n21 Landing\n22 "
         "Idle\n28 SlideLoop\n40 faces right\n50 faces left\n"},
        {"idle with a seeded random", LedgeAndWall, Vector3(60.0f, 20.0f, 0.0f), stop, 900,
         "0 Idle\n2 Fall\n4 Landing\n5 Idle\n66 IdleBlink\n67 Idle\n128 IdleBlink\n129 Idle\n190 IdleBlink\n191 "
         "Idle\n252 IdleBlink\n253 Idle\n314 IdleBlink\n315 Idle\n376 IdleBlink\n377 Idle\n438 IdleBlink\n439 "
         "Idle\n500 IdleBlink\n501 Idle\n562 IdleBlink\n563 Idle\n624 IdleBlink\n625 Idle\n686 IdleBlink\n687 "
         "Idle\n748 IdleBlink\n749 Idle\n810 IdleBlink\n811 Idle\n872 IdleBlink\n873 Idle\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        OrvexEngine::SetRandomState(OrvexEngine::MakeRandomStateFromSeed(46));
        PlayerLevel level(c.art(), c.start);
        EXPECT_EQ(c.trace, PhysicsDeterminismTestsDetail::StateTrace(level, c.input, c.frames))
            << Describe(*level.bornBody);
    }
}

TEST(QZ_PhysicsPlayerTraces, ModesAndPaintPlayOutThePinnedStates)
{
    SpriteKitTesting::SpriteKitScene kit;
    struct Case
    {
        const char* name;
        Vector3 start;
        std::function<ScriptedInput(int)> input;
        TraceHook before;
        int frames;
        const char* trace;
    };
    const Case cases[] = {
        // Jumping at a wall painted brown sticks to it; a jump from there
        // leaves it up and away, and the player falls to the ground.
        {"stick to a brown wall and jump off it", Vector3(70.0f, 20.0f, 0.0f),
         [](int f) {
             return ScriptedInput{f >= 10 && f < 40 ? MoveDirection::Right : MoveDirection::Stop, f == 12 || f == 60};
         },
         [](PlayerLevel& l, int f)
         {
             if (f == 0)
                 for (int32_t y = 30; y < 80; y += 3)
                     l.scene.Stamp(l.ground, 100, y, TerrainColor::Brown);
             return std::string();
         },
         120,
         "0 Idle\n2 Fall\n4 Landing\n5 Idle\n11 WalkStart\n12 Walk\n13 JumpStart\n14 JumpRising\n19 faces left\n20 "
         "StickedStart\n21 StickedLoop\n61 JumpRising\n66 JumpTop\n67 Fall\n80 Landing\n81 Idle\n"},
        // Killed, the player plays its death and the level returns to the
        // starting checkpoint, where it stands again and walks.
        {"death and respawn", Vector3(60.0f, 20.0f, 0.0f),
         [](int f) {
             return ScriptedInput{f >= 12 && f < 20 ? MoveDirection::Right : MoveDirection::Stop, false};
         },
         [&kit](PlayerLevel& l, int f)
         {
             if (f == 0)
                 GiveStartCheckPoint(l, kit);
             if (f == 10)
                 l.born->KillIt(QZ_Logic::Dying::Normal);
             return std::string();
         },
         40,
         "0 Idle\n2 Fall\n4 Landing\n5 Idle\n11 Die\n11 back at (30, 22) Idle\n13 WalkStart\n14 Fall\n16 Landing\n17 "
         "Idle\n19 WalkStart\n20 Walk\n21 Idle\n"},
        // In god mode a kill does nothing, and a jump only lifts the player
        // against one frame's gravity: pressed each frame in the air it hovers.
        {"god mode", Vector3(60.0f, 100.0f, 0.0f),
         [](int f) {
             return ScriptedInput{MoveDirection::Stop, f >= 4 && f < 16};
         },
         [](PlayerLevel& l, int f)
         {
             if (f == 0)
                 l.scene.world.world->SetGodMode(true);
             if (f == 10)
                 l.born->KillIt(QZ_Logic::Dying::Normal);
             const Vector3 at = l.bornBody->GetPosition();
             return f == 5 || f == 16 || f == 20 ? std::to_string(f) + " at y " + std::to_string(int(at.y)) + "\n"
                                                 : std::string();
         },
         50, "0 Idle\n2 Fall\n5 at y 83\n16 at y 83\n20 at y 76\n28 Landing\n29 Idle\n"},
        // Automatic movement walks right to the wall and pushes it, deaf to
        // the walk left and the jump asked meanwhile; once off, the walk left
        // turns the player round.
        {"automatic movement", Vector3(30.0f, 20.0f, 0.0f),
         [](int f) {
             return ScriptedInput{f >= 20 && f < 60 ? MoveDirection::Left : MoveDirection::Stop, f == 30};
         },
         [](PlayerLevel& l, int f)
         {
             if (f == 10)
                 l.born->SetAutoMove(true, MoveDirection::Right);
             if (f == 50)
                 l.born->SetAutoMove(false, MoveDirection::Stop);
             return std::string();
         },
         80,
         "0 Idle\n2 Fall\n4 Landing\n5 Idle\n11 WalkStart\n12 Walk\n26 PushStart\n27 PushLoop\n50 faces left\n52 "
         "PushEnd\n53 Turn\n54 WalkStart\n55 Walk\n61 Idle\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        OrvexEngine::SetRandomState(OrvexEngine::MakeRandomStateFromSeed(46));
        ScriptLogCapture log;
        PlayerLevel level(WalledBox(), c.start);
        EXPECT_EQ(c.trace, PhysicsDeterminismTestsDetail::StateTrace(level, c.input, c.frames, c.before))
            << Describe(*level.bornBody);
        for (const std::string& line : log.Take())
            EXPECT_EQ(std::string::npos, line.find("xception")) << line;
    }
}

namespace PhysicsDeterminismTestsDetail
{
// 64 x 128 pixels: a wall three pixels thin on the left, ground eight rows high.
std::vector<std::string> ThinWall()
{
    return ArtOf(64, 128, [](int x, int y) { return x < 3 || y < 8; });
}
} // namespace PhysicsDeterminismTestsDetail

TEST(QZ_PhysicsPlayerTraces, APlayerFallingAlongAThinWallWhileWalkingIntoItStaysOutsideIt)
{
    PlayerLevel level(ThinWall(), Vector3(12.0f, 110.0f, 0.0f));
    // Touching the wall's face the centre is at 8; in the air it may come the
    // sticking margin closer, never further, and it is never lifted.
    const float closest = 3.0f + 5.0f - level.scene.world.physics->brownStickedPositionMargin;
    float lastY = level.bornBody->GetPosition().y;
    for (int frame = 0; frame < 60; frame++)
    {
        level.Frame(ScriptedInput{MoveDirection::Left, false});
        const Vector3 at = level.bornBody->GetPosition();
        ASSERT_GE(at.x, closest) << "frame " << frame << ": " << Describe(*level.bornBody);
        ASSERT_LE(at.y, lastY) << "frame " << frame << ": " << Describe(*level.bornBody);
        lastY = at.y;
    }
}
