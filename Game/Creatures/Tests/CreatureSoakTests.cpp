// A level with every creature built here, the boxes, the Void and a paint
// hint, run 10 000 frames twice at 1/30 s with a scripted player and paint
// that comes and goes: no exception, no unexpected-state line, and the same
// pinned state both times.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameMessages.h"
#include "Game/Base/QZ_Logic.h"
#include "Game/Creatures/QZ_LogicBox.h"
#include "Game/Creatures/QZ_LogicDevuradidu.h"
#include "Game/Creatures/QZ_LogicDudeved.h"
#include "Game/Creatures/QZ_LogicRudozovoz.h"
#include "Game/Creatures/QZ_LogicVadizudada.h"
#include "Game/Creatures/QZ_LogicVedededez.h"
#include "Game/Creatures/QZ_LogicVizozuz.h"
#include "Game/Creatures/QZ_LogicZazirazovu.h"
#include "Game/Creatures/QZ_PlayerTriggers.h"
#include "Game/Creatures/QZ_ZidoRuze.h"
#include "Game/Creatures/Tests/CreaturePrefabs.h"
#include "Game/Creatures/Tests/SoakHash.h"
#include "Game/Creatures/Tests/VoidAndBoxParts.h"
#include "Game/LevelObjects/QZ_GodLight.h"
#include "Game/LevelObjects/QZ_LogicTriggers.h"
#include "Game/LevelObjects/QZ_ProbeShot.h"
#include "Game/Minigames/Vizozuz/QZ_LogicPlayerVizozuz.h"
#include "Game/Presentation/QZ_TutorialParticles.h"
#include "Game/Terrain/QZ_ColorChecker.h"
#include "Runtime/Graphics/Tests/GraphicsTestSupport.h"
#include "ScriptAPI/Random.h"

using CreatureTesting::AnimationSpec;
using CreatureTesting::CreatureScene;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using State = QZ_Logic::LogicState;

namespace CreatureSoakDetail
{

// One list serves the walker, the guard and the eater, so it holds both the Walk and the Chase
// variants of crashing, falling, landing and dying.
std::vector<AnimationSpec> SoakWalkerAnimations()
{
    return {{"Idle", 4, 10.0f, true},        {"Walk", 8, 16.0f, true},       {"Turn", 4, 20.0f, false},
            {"Transform", 6, 20.0f, false},  {"Chase", 6, 20.0f, true},      {"IceChase", 6, 20.0f, true},
            {"Attack", 10, 20.0f, false},    {"Scream", 6, 15.0f, false},    {"CrashWalk", 4, 20.0f, false},
            {"CrashChase", 4, 20.0f, false}, {"FallWalk", 2, 10.0f, true},   {"FallChase", 2, 10.0f, true},
            {"LandWalk", 3, 20.0f, false},   {"LandChase", 3, 20.0f, false}, {"DieWalk", 6, 20.0f, false},
            {"DieChase", 6, 20.0f, false},   {"Die", 6, 20.0f, false}};
}

// Builds the whole level afresh, runs it and returns a hash of sampled states and positions. The
// two collections are only added to, so a caller can gather the findings of several runs in them.
// The order in which parts are built, updated and hashed is part of the result, and changing it
// changes the pinned value.
uint64_t RunCreatureSoak(int frames, std::vector<std::string>& unexpected, std::set<std::string>& visited)
{
    // The seed is set before anything is built, so each run draws the same random numbers from the
    // start. Without it the second run would carry on from where the first one stopped.
    OrvexEngine::SetRandomState(OrvexEngine::MakeRandomStateFromSeed(11));
    // Created before the level, so it also records lines logged while the level is built and,
    // being destroyed after it, while the level is torn down.
    LogRecorder log;
    // At 4 units per pixel the field is 512 x 128 units with its ground surface at y 32. The two
    // wall columns at each end take up x 0 to 8 and 504 to 512 over the full height.
    CreatureScene level(CreatureTesting::GroundArt(
        128, 32, 8, nullptr, [](int x) { return x < 2 || x >= 126; }, 32));
    level.AddPaintParticleTemplate("DevuradiduRespawn");
    level.scene.world.world->numberOfToughUpdateFrames = 3;
    const std::vector<float> route = {100.0f, 300.0f, 450.0f};
    std::vector<Ref<QZ_LogicDevuradidu>> creatures;
    // Sets the first state and the facing before Start, whose reset is meant to begin from them,
    // and adds the creature to those updated every frame.
    auto start = [&](const Ref<QZ_LogicDevuradidu>& c, State initial, bool lookingRight)
    {
        c->initialState = initial;
        c->get_gameObject()->GetComponentInChildren<QZ_PhysicsCharacter>()->isLookingRight = lookingRight;
        level.Start(Ref<QZ_Logic>(c.Get()));
        creatures.push_back(c);
    };
    // A walker is 20 high by default, so a centre at y 42 puts its feet on the surface at 32.
    start(level.MakeWalker<QZ_LogicDevuradidu>("Walker", Vector3(60.0f, 42.0f, 0.0f), SoakWalkerAnimations(), route),
          State::Walk, true);
    Ref<QZ_LogicDevuradidu> guard =
        level.MakeWalker<QZ_LogicDevuradidu>("Guard", Vector3(400.0f, 42.0f, 0.0f), SoakWalkerAnimations(), route);
    // The guard is killed at every thousandth frame below, so it has to come back for the later
    // kills to have a living target.
    guard->respawnWhenDead = true;
    start(guard, State::Idle, false);
    Ref<QZ_LogicVizozuz> eater = level.MakeWalker<QZ_LogicVizozuz, QZ_PhysicsVizozuz>(
        "Eater", Vector3(250.0f, 42.0f, 0.0f), SoakWalkerAnimations(), route);
    eater->removePaintQuadSizeX = 40.0f;
    eater->removePaintQuadSizeY = 40.0f;
    eater->removePaintQuadSizeDisplacement = Vector3(24.0f, -10.0f, 0.0f);
    start(eater, State::Walk, true);

    // The shooter walks the same route with a probe of real bodies.
    const CreatureTesting::VadizudadaPrefab shooter =
        CreatureTesting::MakeVadizudada(level, "Shooter", Vector3(330.0f, 42.0f, 0.0f), route, false, false, 3);
    // Added directly rather than through the helper above, because MakeVadizudada has already
    // started it and a second start would initialise it twice.
    creatures.push_back(shooter.creature);
    // Fixed ones: a sucker hanging over the field, a breeder of three, a guardian at the far end.
    const CreatureTesting::RudozovozPrefab sucker =
        CreatureTesting::MakeRudozovoz(level, "Sucker", Vector3(150.0f, 112.0f, 0.0f), Direction::Roof);
    // The breeder's body is 30 high, so y 47 stands it on the surface at 32.
    const CreatureTesting::DudevedPrefab breeder =
        CreatureTesting::MakeDudeved(level, "Breeder", Vector3(200.0f, 47.0f, 0.0f), 3);
    // The head hangs at y 90, while its arms, 40 high and centred on 52, rest on the surface at
    // 32. It starts asleep, and the trigger messages in the loop reach its alert and awake
    // triggers.
    const CreatureTesting::VedededezPrefab guardian =
        CreatureTesting::MakeVedededez(level, "Guardian", Vector3(440.0f, 90.0f, 0.0f), 52.0f, true);
    // These follow the walkers in every frame, and the guardian's four parts are appended after
    // the breeder.
    std::vector<Ref<QZ_Logic>> fixed = {Ref<QZ_Logic>(shooter.probe.Get()), Ref<QZ_Logic>(shooter.shoot.Get()),
                                        Ref<QZ_Logic>(sucker.creature.Get()), Ref<QZ_Logic>(breeder.dudeved.Get())};
    for (const Ref<QZ_Logic>& part : guardian.Logic())
        fixed.push_back(part);
    const Ref<QZ_PhysicsCharacter> player = level.parts.bornBody;

    // The boxes, the Void over the field's screen centres and a paint hint.
    Ref<QZ_LogicBox> box =
        CreatureTesting::MakeBox<QZ_LogicBox>(level, "Box", Vector3(360.0f, 42.0f, 0.0f), State::Spawn);
    Ref<QZ_LogicMetalBox> metal =
        CreatureTesting::MakeBox<QZ_LogicMetalBox>(level, "Metal", Vector3(180.0f, 42.0f, 0.0f), State::Blocked);
    const CreatureTesting::VoidParts voidParts = CreatureTesting::MakeVoid(
        level, {Vector3(0.0f, 0.0f, 0.0f), Vector3(160.0f, 0.0f, 0.0f), Vector3(320.0f, 40.0f, 0.0f)});
    Ref<OrvexEngine::GameObject> hintObject = level.scene.world.Make("Hint");
    PhysicsTesting::PrepareBody(*hintObject->AddComponent<QZ_PhysicsTrigger>(), Vector3(200.0f, 60.0f, 0.0f), 80.0f,
                                80.0f);
    Ref<QZ_PaintHintTrigger> hint = hintObject->AddComponent<QZ_PaintHintTrigger>();
    hint->initialState = State::Disactivated;
    hint->timeUntilItAppearsInSeconds = 2.0f;
    hint->deadsUntilItAppears = 1;
    Ref<OrvexEngine::GameObject> guide = level.scene.world.Make("Guide", hintObject);
    guide->AddComponent<QZ_TutorialParticles>();
    // The checker is kept for the loop, which writes its state by hand. Guide and checker are made
    // before the messages below so that the hint is initialised with its children in place.
    Ref<QZ_ColorChecker> hintChecker = level.scene.world.Make("Checker", guide)->AddComponent<QZ_ColorChecker>();
    QZ_GameWorldManager::SendMessageInitialize(hintObject);
    QZ_GameWorldManager::SendMessageReset(hintObject);
    std::vector<Ref<QZ_Logic>> mine = {Ref<QZ_Logic>(box.Get()), Ref<QZ_Logic>(metal.Get())};
    for (const Ref<QZ_Logic>& l : voidParts.Logic())
        mine.push_back(l);
    mine.push_back(Ref<QZ_Logic>(hint.Get()));

    std::vector<Ref<QZ_Logic>> logic;
    CreatureTesting::SoakHash hash;
    level.scene.Select(TerrainColor::Blue);
    // Counting from 1 keeps the events that test for a remainder of 0 from firing at once: the
    // first stamp comes at frame 500 and the first kill of the guard at 1000.
    for (int frame = 1; frame <= frames; frame++)
    {
        // The player paces the field, now on the ground, now high above it.
        const bool low = (frame / 300) % 2 == 0;
        // Moves 3 units a frame from x 40 up to 479 and then jumps back, which takes about 147
        // frames. The player is low in frames 1 to 299, high in 300 to 599, and so on in turns of
        // 300.
        level.PlacePlayer(Vector3(40.0f + float((frame * 3) % 440), low ? 37.0f : 400.0f, 0.0f));
        // Each stamp lands one pixel further right, at column 21 in frame 500 and column 40 in
        // frame 10000, on row 7, the top row of the ground.
        if (frame % 500 == 0)
            level.scene.Stamp(level.ground, 20 + (frame / 500) % 90, 7, TerrainColor::Blue);
        if (frame % 1000 == 0)
            guard->KillIt(QZ_Logic::Dying::Fire);
        // The guardian's triggers come and go with the player.
        if (frame % 700 == 0)
        {
            const bool on = (frame / 700) % 2 == 1;
            // Odd multiples of 700 send an enter and even ones an exit, so frame 700 enters and
            // frame 1400 leaves. The sleep trigger, index 2, gets no message here.
            for (const Ref<QZ_LogicTrigger>& t : {guardian.triggers[0], guardian.triggers[1]})
                SendGameMessage(t->get_gameObject(),
                                on ? GameMessage::PhysicsTriggerEnter : GameMessage::PhysicsTriggerExit, player);
        }
        if (frame % 700 == 0)
            box->KillIt(QZ_Logic::Dying::Normal);
        // The player walks in and out of the hint, dies now and then and paints its colour.
        if (frame % 400 == 10)
            SendGameMessage(hintObject, GameMessage::PhysicsTriggerEnter, player);
        // Each visit to the hint lasts 190 frames, such as 10 to 200 or 410 to 600.
        if (frame % 400 == 200)
            SendGameMessage(hintObject, GameMessage::PhysicsTriggerExit, player);
        // Frames 600, 1800 and so on are also exit frames, so the hint is reset just after the
        // player has left it.
        if (frame % 1200 == 600)
            QZ_GameWorldManager::SendMessageReset(hintObject);
        // The checker is in none of the update lists, so its state is supplied here: Disactivated
        // up to frame 899, Activated from 900 to 1799, then in turn.
        hintChecker->currentState = (frame / 900) % 2 ? State::Activated : State::Disactivated;
        // The Void starts over from a checkpoint return now and then.
        if (frame % 2500 == 0)
            for (const Ref<QZ_Logic>& l : voidParts.Logic())
                l->Reset();
        level.scene.world.camera->UpdateCamera();
        // The list is rebuilt every frame because the number of Zevirerers changes. One released
        // during this frame's update gets its first update in the next frame.
        logic.assign(creatures.begin(), creatures.end());
        logic.insert(logic.end(), fixed.begin(), fixed.end());
        for (int32_t z = 0; z < breeder.dudeved->zevirererList->Count(); z++)
            logic.push_back((*breeder.dudeved->zevirererList)[z]);
        logic.insert(logic.end(), mine.begin(), mine.end());
        level.Frame(logic);
        // States are read once the frame is over, so one that was entered and left within a single
        // update is not counted as visited.
        for (const Ref<QZ_Logic>& l : logic)
            visited.insert(LogicStateName(l->GetCurrentState()));
        // Sampling every 100 frames gives 100 samples in a run of 10000. The number of Zevirerers
        // alive at a sample also affects the hash, since each adds three values.
        if (frame % 100 == 0)
            for (const Ref<QZ_Logic>& l : logic)
            {
                hash.Add(int32_t(l->GetCurrentState()));
                // The cast gives null for anything that is not a walker. Walkers are measured at
                // their physics body, a child of the root, and all others at their own transform.
                Ref<QZ_LogicDevuradidu> walker = ScriptRuntime::As<QZ_LogicDevuradidu>(l);
                const Vector3 at =
                    Game::Alive(walker) ? walker->physicsComponent->GetPosition() : l->get_transform()->get_position();
                hash.Add(at.x);
                hash.Add(at.y);
            }
        if (frame % 100 == 0)
        {
            // The boxes were already hashed with the rest by transform; this adds the position of
            // the body that moves under each of them.
            for (const Ref<QZ_Logic>& b : {Ref<QZ_Logic>(box.Get()), Ref<QZ_Logic>(metal.Get())})
            {
                const Vector3 at = CreatureTesting::BoxBody(b)->GetPosition();
                hash.Add(at.x);
                hash.Add(at.y);
            }
            const Vector3 camera = level.scene.world.camera->get_transform()->get_position();
            hash.Add(camera.x);
            hash.Add(camera.y);
        }
    }
    // The messages are gathered after the run, so one bad line does not stop it and all of them
    // reach the caller.
    for (const RecordedLog& line : log.Logs())
        if (line.message.find("unexpected state") != std::string::npos)
            unexpected.push_back(line.message);
    return hash.h;
}
} // namespace CreatureSoakDetail
using namespace CreatureSoakDetail;

TEST(CreatureSoak, TenThousandFramesTwiceGiveTheSamePinnedState)
{
    std::vector<std::string> unexpected;
    std::set<std::string> visited;
    uint64_t first = 0;
    // Assertions are used here because a run that throws leaves no hash, and the comparisons below
    // would then mean nothing.
    ASSERT_NO_THROW(first = RunCreatureSoak(10000, unexpected, visited));
    uint64_t second = 0;
    ASSERT_NO_THROW(second = RunCreatureSoak(10000, unexpected, visited));
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(unexpected.empty()) << unexpected.front();
    // The run went through the creatures' lives, not just their walks.
    for (const char* state :
         {"Turn", "WalkToChase", "Chase", "Attack", "Spawn", "Patrolling", "Crash", "Alert", "AttackStart", "Wake"})
        EXPECT_TRUE(visited.count(state)) << state;
    // The boxes broke and came back, the Void ate the screen, the hint was entered.
    for (const char* state : {"Blocked", "VoidStart", "VoidEatScreen", "VoidEatScreenEnded", "Activated"})
        EXPECT_TRUE(visited.count(state)) << state;
    // The guard comes back in the frame it would be Disactivated.
    EXPECT_TRUE(visited.count("DieUnmorphed") + visited.count("DieMorphed") > 0);
    // Compares the runs with each other, which catches state carried over from the first run into
    // the second. It can hold even when the pinned value below does not.
    EXPECT_EQ(first, second) << "the same level and inputs run the same";
    // Compares with a recorded value, so it also catches a change that affects both runs alike.
    // The value belongs to this seed, frame count, level and hashing order, and a deliberate
    // change to any of them needs a new one; a failure prints the actual hash in hexadecimal.
    EXPECT_EQ(0x3672674bb3ef366bull, first) << std::hex << first;
}
