/*
 * Tests the world manager: the order and gating of a frame's steps, the registry of logic objects,
 * the frame limiter, resets, level changes, what survives them, and the rules for flags, events
 * and colours. Two records show what happened. The world's trace lists the steps of the managers,
 * and WorldTestCalls lists the messages that WorldTestLogic objects received. Tests clear both
 * after their setup and before the call of interest, then compare the whole order or count
 * entries. Time comes from a hand-driven clock, so waits and paused frames are repeatable.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameTexts.h"
#include "Game/Hud/QZ_HudAchievements.h"
#include "Game/Hud/QZ_HudPalette.h"
#include "Game/LevelObjects/QZ_LogicParticle.h"
#include "Game/Minigames/QZ_MiniGameController.h"
#include "Game/SpriteKit/SpriteAnimationPump.h"
#include "Game/Terrain/QZ_Paint.h"
#include "Game/Tests/GameTestWorld.h"
#include "Game/Widgets/QZ_HudElement.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using GameTesting::GameWorld;
using GameTesting::TestClock;
using GoRef = ScriptRuntime::Ref<OrvexEngine::GameObject>;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

namespace GameWorldManagerTestsDetail
{
// One list for the whole process, shared by the logic objects, which append to it, and the tests,
// which read it. It outlives a test, so the fixture's SetUp empties it.
std::vector<std::string>& WorldTestCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

// Records its frame steps and the named messages its game object receives.
class WorldTestLogic : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(WorldTestLogic, QZ_Logic)
public:
    Ref<QZ_Logic> spawnOnFirstUpdate;        // registered (sorted later) by the first frame step
    Ref<QZ_HudElement> initializeOnPreReset; // marked initialised by this object's PreReset
    Ref<ScriptRuntime::Object> held;         // held by this behaviour alone

    void UpdateLogic() override
    {
        WorldTestCalls().push_back("update " + get_name()->ToUtf8());
        // Registers the other object in the middle of the manager's walk over its registry, which
        // is the case under test. Clearing the reference keeps later steps from adding it again.
        if (spawnOnFirstUpdate)
        {
            gameWorldManager->AddLogicObject(spawnOnFirstUpdate, true);
            spawnOnFirstUpdate = nullptr;
        }
    }
    void Record(const char* what) { WorldTestCalls().push_back(std::string(what) + " " + get_name()->ToUtf8()); }
    // PreReset, LateReset and EndLevel override nothing, unlike Reset and Initialize. They are
    // reached by their names, through the bindings made for this class below.
    void PreReset()
    {
        Record("PreReset");
        // The mark is set while the first pass is running, so the element changes from
        // uninitialised to initialised between two passes of one reset.
        if (initializeOnPreReset)
            initializeOnPreReset->isInitialized = true;
    }
    void Reset() override
    {
        Record("Reset");
        QZ_Logic::Reset();
    }
    void LateReset() { Record("LateReset"); }
    void Initialize() override
    {
        Record("Initialize");
        QZ_Logic::Initialize();
    }
    void EndLevel() { Record("EndLevel"); }
    void SaveState() override { Record("SaveState"); }
};
} // namespace GameWorldManagerTestsDetail
using namespace GameWorldManagerTestsDetail;

// Binds the three methods that are not virtual overrides, so that a message sent by name finds
// them. Without a binding the message would leave no entry in the call list. Reset and Initialize
// need none here, as they override the base class.
ORVEX_SCRIPT_CLASS(WorldTestLogic, GameRegistration::kModule, "", "WorldTestLogic")
{
    c.Method<&WorldTestLogic::PreReset>("PreReset");
    c.Method<&WorldTestLogic::LateReset>("LateReset");
    c.Method<&WorldTestLogic::EndLevel>("EndLevel");
}

namespace GameWorldManagerTestsDetail
{
class QZ_GameWorldManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { WorldTestCalls().clear(); }

    // The trace of one game frame, without the engine's own lines.
    std::vector<std::string> Frame(double dt = 0.02)
    {
        // Throws away whatever was traced since the last call, so the result holds this one frame
        // and nothing from the setup.
        world.TakeTrace();
        clock.Frame(dt);
        world.world->Update();
        return world.TakeTrace();
    }
    // A level of one screen with a player, as the physics' screen update needs.
    void PlayOneScreenWithAPlayer()
    {
        Ref<QZ_GameWorldManager> w = world.world;
        // The screen object has to exist before InitializeLevelScreens runs, and GetScreen(0) can
        // be asked for only after it.
        world.MakeWith<QZ_Screen>("screen");
        w->screenManager->InitializeLevelScreens();
        w->screenManager->currentScreen = w->screenManager->GetScreen(0);
        w->SetBorn(world.MakeBorn("Born"), BornType::Born);
    }
    // Makes an object that is initialised and reset but not registered with the manager: the
    // registry test adds its objects itself and finds four, although it made five this way.
    Ref<WorldTestLogic> Logic(const std::string& name)
    {
        Ref<WorldTestLogic> logic = world.MakeWith<WorldTestLogic>(name);
        logic->Initialize();
        logic->Reset();
        return logic;
    }

    TestClock clock;
    GameWorld world;
};
} // namespace GameWorldManagerTestsDetail
using namespace GameWorldManagerTestsDetail;

TEST_F(QZ_GameWorldManagerTest, TheFrameRunsItsStepsInOrderAndGatesPhysicsAndLogic)
{
    Ref<QZ_GameWorldManager> w = world.world;
    // The limiter would wait on the clock in every frame; it has a test of its own.
    w->limitFramerate = false;
    PlayOneScreenWithAPlayer();
    const std::vector<std::string> full = {"world.Update",        "physics.UpdatePhysics",    "input.UpdateInput",
                                           "brush.UpdateMouse",   "born.UpdateBornMovements", "world.UpdateLogic 0",
                                           "achievements.Update", "audio.UpdateAudio"};
    // What still runs while the game is paused or no time passes: input, the brush and audio go
    // on, while physics, the player's movement, logic and achievements stand still.
    const std::vector<std::string> always = {"world.Update", "input.UpdateInput", "brush.UpdateMouse",
                                             "audio.UpdateAudio"};
    std::vector<std::string> logicNoPhysics = full;
    // Index 1 is the physics step, so this is the full frame without it.
    logicNoPhysics.erase(logicNoPhysics.begin() + 1);
    struct Case
    {
        const char* name;
        GameState state;
        bool paused;
        float timeScale;
        // A reference, so the rows share the lists above instead of copying them; those lists have
        // to outlive the table.
        const std::vector<std::string>& expected;
    };
    const Case cases[] = {
        {"playing", GameState::Playing, false, 1.0f, full},
        {"minigame", GameState::Minigame, false, 1.0f, full},
        {"menu: logic, no physics", GameState::MainMenu, false, 1.0f, logicNoPhysics},
        {"paused", GameState::Playing, true, 1.0f, always},
        {"no frame time", GameState::Playing, false, 0.0f, always},
    };
    for (const Case& c : cases)
    {
        world.menu->currentGameState = c.state;
        w->isPaused = c.paused;
        OrvexEngine::Time::set_timeScale(c.timeScale);
        // The first frame after the switch is run and dropped; the second is compared, when the
        // new state has settled.
        Frame();
        EXPECT_EQ(c.expected, Frame()) << c.name;
    }
    OrvexEngine::Time::set_timeScale(1.0f);
    w->isPaused = false;

    // Set after pause and time scale are back to normal, so the loading flag alone is what stops
    // the frame.
    w->isLoadingLevelAsync = true;
    EXPECT_EQ(std::vector<std::string>{"world.Update: level loading"}, Frame()) << "a loading level runs nothing";
}

TEST_F(QZ_GameWorldManagerTest, AFrameBeforeInitialiseRaisesNothingAndRunsNoGameWork)
{
    // The boot loader makes the manager from its prefab and initialises it
    // some frames later; the engine sends it Update meanwhile.
    Ref<QZ_GameWorldManager> fresh = world.MakeWith<QZ_GameWorldManager>("UninitialisedWorld");
    // Making the manager may leave lines in the trace; they are dropped so that the empty list
    // below speaks for Update alone.
    world.TakeTrace();
    clock.Frame(0.02);
    EXPECT_NO_THROW(fresh->Update());
    EXPECT_EQ(std::vector<std::string>{}, world.TakeTrace());
}

TEST_F(QZ_GameWorldManagerTest, PhysicsComesBackInTheSecondFrameAfterAReset)
{
    Ref<QZ_GameWorldManager> w = world.world;
    w->limitFramerate = false;
    PlayOneScreenWithAPlayer();
    world.menu->currentGameState = GameState::Playing;
    // Puts the counter where a reset leaves it, without running a reset and its messages.
    w->currentPhysicsFramesToSkip = w->skipPhysicsFramesAtReset;
    ASSERT_EQ(2, w->currentPhysicsFramesToSkip);
    auto physicsRan = [](const std::vector<std::string>& trace)
    { return std::find(trace.begin(), trace.end(), "physics.UpdatePhysics") != trace.end(); };
    // The counter goes from 2 to 1 and physics is skipped; in the next frame it goes from 1 to 0
    // and physics runs. A setting of 2 therefore costs one frame, not two.
    EXPECT_FALSE(physicsRan(Frame())) << "first frame after the reset";
    EXPECT_TRUE(physicsRan(Frame())) << "the count down comes before the test";
}

TEST_F(QZ_GameWorldManagerTest, TheRegistryUpdatesInNameOrderAndSkipsFarAndDestroyedObjects)
{
    Ref<QZ_GameWorldManager> w = world.world;
    // The names sort differently from the order in which the objects are made and registered, so a
    // correct result cannot come from insertion order. The late one sorts before the object that
    // spawns it.
    Ref<WorldTestLogic> late = Logic("b-late");
    Ref<WorldTestLogic> first = Logic("c-first");
    Ref<WorldTestLogic> near = Logic("a-near");
    Ref<WorldTestLogic> far = Logic("d-far");
    Ref<WorldTestLogic> gone = Logic("e-gone");
    first->spawnOnFirstUpdate = late;
    near->updateOnlyIfInsidePhysicsRadium = true;
    near->get_transform()->set_position(Vector3(1000.0f, 0.0f, 0.0f)); // on the radius: still updates
    far->updateOnlyIfInsidePhysicsRadium = true;
    // With the offset added to the radius of 1000 the limit is 1010, so 1010.5 lies just outside
    // it.
    far->radiumOffset = 10.0f;
    far->get_transform()->set_position(Vector3(0.0f, 1010.5f, 0.0f));
    // The late object is left out here; it gets in through the first step.
    for (const Ref<WorldTestLogic>& logic : {first, near, far, gone})
        w->AddLogicObject(logic, true);
    w->AddLogicObject(first, false);
    EXPECT_EQ(4, w->logicObjects->Count()) << "a second registration was added";
    WorldTestCalls().clear();

    // The object is destroyed while its entry is still in the registry, so the step has to pass
    // over a dead entry rather than call it.
    OrvexEngine::Object::DestroyImmediate(Ref<OrvexEngine::Object>(gone->get_gameObject()));
    // The late object is appended behind the one being stepped and is reached at the end of the
    // same walk. Sorting waits for the next step, where it moves ahead of c-first.
    w->UpdateLogic();
    EXPECT_EQ((std::vector<std::string>{"update a-near", "update c-first", "update b-late"}), WorldTestCalls())
        << "objects added during the step update in it; the far and the destroyed object do not";
    WorldTestCalls().clear();
    w->UpdateLogic();
    EXPECT_EQ((std::vector<std::string>{"update a-near", "update b-late", "update c-first"}), WorldTestCalls())
        << "the registry is sorted at the start of the next step";
}

TEST_F(QZ_GameWorldManagerTest, StaggerSlotsCycleAndNeverDivideByZero)
{
    Ref<QZ_GameWorldManager> w = world.world;
    const struct
    {
        int32_t slots;
        // The counter is raised before it is wrapped, so five slots starting from 0 hand out 1, 2,
        // 3, 4 and then 0. One slot gives 0 each time, and so do zero and negative counts, where a
        // plain modulo would divide by zero or make no sense.
        std::vector<int32_t> handedOut;
    } cases[] = {{5, {1, 2, 3, 4, 0, 1}}, {1, {0, 0}}, {0, {0, 0}}, {-1, {0, 0}}};
    for (const auto& c : cases)
    {
        w->numberOfToughUpdateFrames = c.slots;
        // The counter lives in the manager and would carry over from the case before.
        w->currentToughUpdateFrame = 0;
        std::vector<int32_t> got;
        for (size_t i = 0; i < c.handedOut.size(); i++)
            got.push_back(w->GetInitialToughUpdateFrame());
        EXPECT_EQ(c.handedOut, got) << c.slots << " slots";
    }
}

TEST_F(QZ_GameWorldManagerTest, TheLimiterWaitsOnTheClockAndEndsOnAFrozenOne)
{
    Ref<QZ_GameWorldManager> w = world.world;
    w->maxFramerate = 45.0f;
    // Starts the measurement from now, so the first call has a whole frame of about 0.0222 s to
    // wait for.
    w->timeLastFrame = OrvexEngine::Time::get_realtimeSinceStartup();
    w->LimitFramerate();
    const float first = w->timeLastFrame;
    // 5 ms of the next frame are used up, so the limiter has to wait about 17 ms more for the
    // frame to reach 1/45 s.
    clock.Advance(0.005);
    w->LimitFramerate();
    EXPECT_GE(w->timeLastFrame - first, 1.0f / 45.0f) << "a limited frame ended early";

    clock.SetFrozen(true);
    // On a frozen clock the end of the frame never comes, so a loop on time alone would hang. The
    // count must rise, which shows that the limiter did try to wait before it gave up.
    const int waits = clock.GetWaitCount();
    w->LimitFramerate(); // must return
    EXPECT_GT(clock.GetWaitCount(), waits);
    clock.SetFrozen(false);

    // One over a rate of 0 would be an endless frame, so this has to return without a single wait.
    w->maxFramerate = 0.0f;
    const int before = clock.GetWaitCount();
    w->LimitFramerate();
    EXPECT_EQ(before, clock.GetWaitCount()) << "no rate is no limit, not an endless wait";
}

TEST_F(QZ_GameWorldManagerTest, PersistenceFollowsTheRootsComponents)
{
    Ref<QZ_GameWorldManager> w = world.world;
    // The audio handler is what makes this root persistent; a HUD element by itself does not, as
    // the copy without a source shows further down.
    GoRef persistentHud = world.Make("persistent hud");
    Ref<QZ_HudElement> source = world.Add<QZ_HudElement>(persistentHud);
    world.Add<QZ_AudioSourceHandler>(persistentHud);
    // Most rows test a child with no component of its own, so its answer has to come from the root
    // above it.
    auto childOf = [&](const GoRef& root) { return world.Make("child", root); };

    struct Case
    {
        const char* name;
        GoRef go;
        bool persistent;
    };
    // The table is used twice: first to ask IsPersistent, then to see what a level change leaves
    // alive. The two must agree for each row.
    std::vector<Case> cases;
    cases.push_back({"camera child", childOf(world.camera->get_gameObject()), true});
    cases.push_back({"manager child", childOf(world.menu->get_gameObject()), true});
    GoRef song = world.Make("song");
    world.Add<QZ_Song>(song);
    cases.push_back({"song child", childOf(song), true});
    GoRef voice = world.Make("voice");
    world.Add<QZ_Voice>(voice);
    cases.push_back({"voice", voice, true});
    GoRef pump = world.Make("pump");
    world.Add<SpriteAnimationPump>(pump);
    cases.push_back({"animation pump", pump, true});
    // A pump differs from the other roots: it is kept itself but does not pass that on to its
    // children.
    cases.push_back({"child of the pump", childOf(pump), false});
    GoRef copy = world.Make("hud copy");
    Ref<QZ_HudElement> copied = world.Add<QZ_HudElement>(copy);
    copied->isCopy = true;
    // Being a copy is not enough. The source must be set and persistent, which is why the copy
    // without a source goes.
    copied->hudElementSyncedFrom = source;
    cases.push_back({"copy of a persistent element", copy, true});
    GoRef plainCopy = world.Make("copy of nothing");
    world.Add<QZ_HudElement>(plainCopy)->isCopy = true;
    cases.push_back({"copy without a source", plainCopy, false});
    GoRef pooled = world.Make("pooled particle");
    // A particle is kept only after MakePersistent, and its child then follows it; the loose
    // particle is the counterpart.
    world.Add<QZ_LogicParticle>(pooled)->MakePersistent();
    cases.push_back({"child of a pooled particle", childOf(pooled), true});
    GoRef loose = world.Make("loose particle");
    world.Add<QZ_LogicParticle>(loose);
    cases.push_back({"particle not made persistent", loose, false});
    GoRef paint = world.Make("paint");
    world.Add<QZ_Paint>(paint);
    cases.push_back({"paint", paint, false});
    cases.push_back({"player", world.MakeBorn("player")->get_gameObject(), false});
    cases.push_back({"plain object", world.Make("plain"), false});
    for (const Case& c : cases)
        EXPECT_EQ(c.persistent, QZ_GameWorldManager::IsPersistent(c.go)) << c.name;

    // The level change keeps exactly those, and the minigame controller goes although it manages.
    GoRef minigame = world.Make("minigame");
    world.Add<QZ_MiniGameController>(minigame);
    // Objects are destroyed here, but the table still holds references to them, so each can be
    // asked whether it is alive.
    w->DestroyAllNonPersistentGameObjects();
    for (const Case& c : cases)
        EXPECT_EQ(c.persistent, Game::Alive(c.go)) << c.name << " after the level change";
    EXPECT_FALSE(Game::Alive(minigame));
    EXPECT_TRUE(Game::Alive(w)) << "the world manager destroyed itself";
    // Registered objects such as the player have left the registry too, so no dead entries remain
    // for the next level's steps.
    EXPECT_EQ(0, w->logicObjects->Count());
}

TEST_F(QZ_GameWorldManagerTest, ALevelChangeJudgesDeepObjectsByTheirRootAndTheirOwnPump)
{
    // Trees of three levels: what a root keeps, it keeps all the way down
    // (but a minigame controller); a pump keeps itself only, and a parent
    // that goes takes its children along.
    GoRef persistentHud = world.Make("persistent hud");
    Ref<QZ_HudElement> source = world.Add<QZ_HudElement>(persistentHud);
    world.Add<QZ_AudioSourceHandler>(persistentHud);
    struct Case
    {
        const char* name;
        GoRef go;
        bool kept;
    };
    std::vector<Case> cases;
    GoRef song = world.Make("song");
    world.Add<QZ_Song>(song);
    GoRef songChild = world.Make("song child", song);
    cases.push_back({"song", song, true});
    cases.push_back({"song child", songChild, true});
    cases.push_back({"song grandchild", world.Make("song grandchild", songChild), true});
    // A minigame controller goes even when it sits two levels below a root that is kept.
    GoRef minigame = world.Make("minigame under the song", songChild);
    world.Add<QZ_MiniGameController>(minigame);
    cases.push_back({"minigame under the song", minigame, false});
    GoRef pump = world.Make("pump");
    world.Add<SpriteAnimationPump>(pump);
    GoRef pumpChild = world.Make("plain child of the pump", pump);
    // By its own component this pump would stay, but the plain child above it is destroyed and
    // takes it along.
    GoRef innerPump = world.Make("pump under a plain child", pumpChild);
    world.Add<SpriteAnimationPump>(innerPump);
    cases.push_back({"pump", pump, true});
    cases.push_back({"plain child of the pump", pumpChild, false});
    cases.push_back({"pump under a plain child", innerPump, false});
    GoRef handler = world.Make("audio handler");
    world.Add<QZ_AudioSourceHandler>(handler);
    GoRef handlerChild = world.Make("handler child", handler);
    cases.push_back({"handler grandchild", world.Make("handler grandchild", handlerChild), true});
    GoRef copy = world.Make("hud copy");
    Ref<QZ_HudElement> copied = world.Add<QZ_HudElement>(copy);
    copied->isCopy = true;
    copied->hudElementSyncedFrom = source;
    GoRef copyChild = world.Make("copy child", copy);
    // Reaches persistence by two steps: up to the copy at the root, then across to the source that
    // the copy is synced from.
    cases.push_back({"copy grandchild", world.Make("copy grandchild", copyChild), true});
    GoRef plain = world.Make("plain");
    GoRef plainChild = world.Make("plain child", plain);
    GoRef plainPump = world.Make("pump under a plain root", plainChild);
    world.Add<SpriteAnimationPump>(plainPump);
    cases.push_back({"plain child", plainChild, false});
    cases.push_back({"pump under a plain root", plainPump, false});
    for (const Case& c : cases)
    {
        // For these three the predicate does not settle the outcome: a pump is lost with a parent
        // that goes, and the minigame controller is removed in spite of its root. They are checked
        // by the outcome alone.
        if (c.go != minigame && c.go != plainPump && c.go != innerPump)
        {
            EXPECT_EQ(c.kept, QZ_GameWorldManager::IsPersistent(c.go)) << c.name;
        }
    }
    // True here although the row expects the object gone, since the predicate does not look at
    // whether a parent on the way is about to be destroyed.
    EXPECT_TRUE(QZ_GameWorldManager::IsPersistent(plainPump)) << "a pump is persistent under any root";

    world.world->DestroyAllNonPersistentGameObjects();
    for (const Case& c : cases)
        EXPECT_EQ(c.kept, Game::Alive(c.go)) << c.name << " after the level change";
}

TEST_F(QZ_GameWorldManagerTest, CreatedObjectsAreInitialisedAndResetChildrenFirst)
{
    GoRef prefab = world.Make("prefab");
    world.Add<WorldTestLogic>(prefab);
    GoRef child = world.Make("child", prefab);
    world.Add<WorldTestLogic>(child);
    world.Add<WorldTestLogic>(world.Make("grandchild", child));
    // Drops anything logged while the prefab was put together, so the list holds the calls on the
    // new objects alone.
    WorldTestCalls().clear();

    GoRef made = world.world->CreateGameObject(Ref<OrvexEngine::Object>(prefab), Vector3(5.0f, 0.0f, 0.0f));
    // Initialize runs through the whole tree first, deepest object first. Only then does each
    // object get its three reset messages in a row, again from the deepest up. A level reset
    // differs: it finishes one pass over the objects before it begins the next.
    EXPECT_EQ((std::vector<std::string>{"Initialize grandchild", "Initialize child", "Initialize prefab(Clone)",
                                        "PreReset grandchild", "Reset grandchild", "LateReset grandchild",
                                        "PreReset child", "Reset child", "LateReset child", "PreReset prefab(Clone)",
                                        "Reset prefab(Clone)", "LateReset prefab(Clone)"}),
              WorldTestCalls());
    // The three are the objects of the copy; the prefab's own three were put together by hand and
    // are not registered.
    EXPECT_EQ(3, world.world->logicObjects->Count()) << "the started world registers every logic object made";
    // Adding objects only notes that a sort is due. The work is done at the start of the next
    // logic step, once for the whole batch.
    EXPECT_TRUE(world.world->hasToSortLogicObjects);
    world.world->DestroyGameObject(made, true);
    EXPECT_EQ(0, world.world->logicObjects->Count()) << "destroyed objects stayed registered";
}

TEST_F(QZ_GameWorldManagerTest, ALevelResetSendsThreePassesAndSkipsUninitialisedHudElements)
{
    Ref<QZ_GameWorldManager> w = world.world;
    Ref<WorldTestLogic> one = Logic("one");
    Ref<WorldTestLogic> two = Logic("two");
    GoRef hudLike = world.Make("hud three");
    world.Add<WorldTestLogic>(hudLike);
    // The element is left uninitialised, and that silences the logic component on the same object
    // as well.
    world.Add<QZ_HudElement>(hudLike);
    WorldTestCalls().clear();
    w->ResetLevel();
    // One scene query, in instance-id order, for each of the three passes.
    const bool oneFirst = one->get_gameObject()->GetInstanceID() < two->get_gameObject()->GetInstanceID();
    const std::string a = oneFirst ? "one" : "two";
    const std::string b = oneFirst ? "two" : "one";
    const std::vector<std::string> expected = {"PreReset " + a, "PreReset " + b,  "Reset " + a,
                                               "Reset " + b,    "LateReset " + a, "LateReset " + b};
    EXPECT_EQ(expected, WorldTestCalls());
    // The reset also starts the count that holds physics back in the frame after it.
    EXPECT_EQ(2, w->currentPhysicsFramesToSkip);
    EXPECT_FALSE(w->isPaused);
}

TEST_F(QZ_GameWorldManagerTest, AHudElementInitialisedByAnotherObjectsPreResetHearsTheLaterPasses)
{
    Ref<QZ_GameWorldManager> w = world.world;
    Ref<WorldTestLogic> one = Logic("one");
    GoRef hudLike = world.Make("hud two");
    world.Add<WorldTestLogic>(hudLike);
    // The first object marks this element during its own PreReset, so whether an object is skipped
    // has to be decided anew for each pass. A list filtered once at the start would leave it out
    // of Reset and LateReset.
    one->initializeOnPreReset = world.Add<QZ_HudElement>(hudLike);
    // The control: nobody initialises this element, so all three passes must miss it.
    GoRef plainHud = world.Make("hud three");
    world.Add<WorldTestLogic>(plainHud);
    world.Add<QZ_HudElement>(plainHud);
    WorldTestCalls().clear();
    w->ResetLevel();
    const std::vector<std::string>& calls = WorldTestCalls();
    auto heard = [&](const std::string& call) { return std::count(calls.begin(), calls.end(), call); };
    EXPECT_EQ(1, heard("PreReset one"));
    EXPECT_EQ(0, heard("PreReset hud two")) << "it was not initialised yet";
    EXPECT_EQ(1, heard("Reset hud two")) << "initialised since the first pass";
    EXPECT_EQ(1, heard("LateReset hud two"));
    for (const char* pass : {"PreReset", "Reset", "LateReset"})
        EXPECT_EQ(0, heard(std::string(pass) + " hud three")) << pass;
}

TEST_F(QZ_GameWorldManagerTest, ALevelChangeSavesBeforeTheEndLevelMessageAndClosesTheFrame)
{
    Ref<QZ_GameWorldManager> w = world.world;
    Logic("level object");
    // Both flags are set so that the test shows which one decides the flags of the next level.
    w->isTutorialLevel = true;
    w->challengeModeActivated = true;
    // LoadLevel only notes the request, so a second one before the end of the frame can replace
    // it. The change itself happens in LateUpdate.
    w->LoadLevel(GameTesting::Text("Nowhere"), false);
    w->LoadLevel(GameTesting::Text("Elsewhere"), false);
    EXPECT_EQ("Elsewhere", Game::Utf8(w->GetLoadedLevelName())) << "the second request replaces the first";
    EXPECT_EQ(LevelFlags::AfterTutorial, w->GetCurrentLevelFlags()) << "leaving a tutorial wins over challenge";
    world.TakeTrace();
    WorldTestCalls().clear();
    w->LateUpdate();
    std::vector<std::string> order;
    // Other lines may lie between these, so the trace is cut down to the five whose order matters.
    // rfind with position 0 is a test for a prefix, which leaves the arguments of the save to the
    // comparison below.
    for (const std::string& line : world.TakeTrace())
        if (line == "menu.SetGameState 30" || line.rfind("profile.SaveIfNeeded", 0) == 0 ||
            line == "world.SendEndLevelMessageToAllGameObjects" || line == "audio.EndLevel" ||
            line == "world.DestroyAllNonPersistentGameObjects")
            order.push_back(line);
    // The save precedes the message to the level's objects, and the message precedes their
    // destruction, so they are still there to receive it.
    EXPECT_EQ((std::vector<std::string>{"menu.SetGameState 30", "profile.SaveIfNeeded false false",
                                        "world.SendEndLevelMessageToAllGameObjects", "audio.EndLevel",
                                        "world.DestroyAllNonPersistentGameObjects"}),
              order);
    EXPECT_EQ(std::vector<std::string>{"EndLevel level object"}, WorldTestCalls());
    EXPECT_TRUE(w->isLoadingLevelAsync);
    // The request has been used up while the load is still running; left standing, it would start
    // the change again in the next frame.
    EXPECT_FALSE(w->IsLoadingAnotherLevel());
}

TEST_F(QZ_GameWorldManagerTest, ALevelChangeLeavesNoGarbageCycleOfTheOldLevelBehind)
{
    // A cycle that only a level object holds turns to garbage when the level
    // change destroys the object; the change collects after that, so nothing
    // is left for a collection later.
    Ref<QZ_GameWorldManager> w = world.world;
    {
        auto cycle = ScriptRuntime::ArrayRef<Ref<ScriptRuntime::Object>>::New(1);
        cycle[0] = Ref<ScriptRuntime::Object>(cycle.Get());
        // When the block ends the local reference is gone, and the level object holds the array
        // from outside alone. The array's one element is the array itself.
        Logic("level object")->held = Ref<ScriptRuntime::Object>(cycle.Get());
    }
    w->LoadLevel(GameTesting::Text("Elsewhere"), false);
    w->LateUpdate();
    EXPECT_EQ(0u, ScriptRuntime::Collect().reclaimed) << "the level change left garbage for later";
}

TEST_F(QZ_GameWorldManagerTest, LevelFlagsAndEventsDeactivateLevelObjects)
{
    Ref<QZ_GameWorldManager> w = world.world;
    // The one event that has happened throughout the table; GameCleared has not.
    w->profileManager->SetGameEventHappened(GameEvent::GetRedColor);
    struct Case
    {
        const char* name;
        std::vector<LevelFlags> flags;
        std::vector<GameEvent> unless;
        std::vector<GameEvent> ifHappened;
        LevelFlags level;
        bool active;
    };
    // Lists in a row work as "any of": red has happened and GameCleared has not, and that one
    // missing event is enough to switch the object off.
    const Case cases[] = {
        {"listed level", {LevelFlags::Normal}, {}, {}, LevelFlags::Normal, false},
        {"other level", {LevelFlags::Normal}, {}, {}, LevelFlags::Challenge, true},
        {"unless an event that has not happened",
         {},
         {GameEvent::GetRedColor, GameEvent::GameCleared},
         {},
         LevelFlags::Normal,
         false},
        {"unless an event that has happened", {}, {GameEvent::GetRedColor}, {}, LevelFlags::Normal, true},
        {"if an event that has happened", {}, {}, {GameEvent::GetRedColor}, LevelFlags::Normal, false},
    };
    for (const Case& c : cases)
    {
        GoRef go = world.Make(c.name);
        GoRef child = world.Make("child", go);
        Ref<QZ_GameObjectLevelFlags> flags = world.Add<QZ_GameObjectLevelFlags>(go);
        // An empty list becomes an array of length 0, not a null reference.
        flags->disabledLevelFlags = ScriptRuntime::ArrayRef<LevelFlags>::New(c.flags.size());
        for (size_t i = 0; i < c.flags.size(); i++)
            flags->disabledLevelFlags[i] = c.flags[i];
        flags->disabledUnlessEventHappened = ScriptRuntime::ArrayRef<GameEvent>::New(c.unless.size());
        for (size_t i = 0; i < c.unless.size(); i++)
            flags->disabledUnlessEventHappened[i] = c.unless[i];
        flags->disabledIfEventHappened = ScriptRuntime::ArrayRef<GameEvent>::New(c.ifHappened.size());
        for (size_t i = 0; i < c.ifHappened.size(); i++)
            flags->disabledIfEventHappened[i] = c.ifHappened[i];
        w->currentLevelFlag = c.level;
        w->CheckLevelFlags();
        EXPECT_EQ(c.active, go->get_activeSelf()) << c.name;
        // The child carries no flags component and is asked for its own state, so the change has
        // to reach it through its parent.
        EXPECT_EQ(c.active, child->get_activeSelf()) << c.name << ": the children follow";
    }
}

TEST_F(QZ_GameWorldManagerTest, GameEventsHaveTheirConsequencesOnce)
{
    Ref<QZ_GameWorldManager> w = world.world;
    // The return value tells whether the event is new: true on the first record, false when it is
    // already known.
    EXPECT_TRUE(w->SetGameEventHappened(GameEvent::GetBlueColor));
    EXPECT_TRUE(w->EventHappened(GameEvent::GetEraserColor)) << "the eraser comes with blue";
    // Clearing the game sets off several things at once: challenge mode, an achievement with its
    // event, a settings entry still to be viewed, and the profile's level at 101.
    EXPECT_TRUE(w->SetGameEventHappened(GameEvent::GameCleared));
    EXPECT_TRUE(w->EventHappened(GameEvent::UnlockedChallengeMode));
    EXPECT_TRUE(w->EventHappened(QZ_GameWorldManager::AchievementToEvent(Achievements::BEAT_STORY)));
    EXPECT_TRUE(w->UnviewedSettingsHappened(SettingsUnviewedElements::HasViewedOldSongs));
    EXPECT_EQ(101, w->profileManager->GetSelectedProfileLevel());
    const size_t banners = world.TraceStartingWith("hudAchievement.SetAchievement").size();
    // Moves the level away from 101, so that a repeat of the consequences would show as a jump
    // back.
    w->profileManager->Profile(w->profileManager->selectedProfile).level = 305;
    EXPECT_FALSE(w->SetGameEventHappened(GameEvent::GameCleared)) << "a second record is new";
    EXPECT_EQ(305, w->profileManager->GetSelectedProfileLevel());
    EXPECT_FALSE(w->SetAchievement(Achievements::BEAT_STORY));
    EXPECT_EQ(banners, world.TraceStartingWith("hudAchievement.SetAchievement").size())
        << "a known achievement showed a banner again";
    // A number without a matching achievement gives Error instead of some neighbouring event.
    EXPECT_EQ(GameEvent::Error, QZ_GameWorldManager::AchievementToEvent(Achievements(24)));
    EXPECT_EQ(GameEvent::UnlockAchievement_PACIFIST, QZ_GameWorldManager::AchievementToEvent(Achievements::PACIFIST));
    // Pins the number itself, so an enumerator slipped in ahead of it shows up here.
    EXPECT_EQ(53, int32_t(GameEvent::UnlockAchievement_PACIFIST));
}

TEST_F(QZ_GameWorldManagerTest, WorldColoursAndThePaletteCycle)
{
    Ref<QZ_GameWorldManager> w = world.world;
    // The hundreds digit picks the colour: 250 / 100 = 2 is Green and 499 / 100 = 4 is Red. Below
    // 100, for negative numbers and from 600 on it is Black. The values sit on both sides of the
    // borders, such as 99 and 100.
    const std::pair<int32_t, TerrainColor> worlds[] = {
        {-5, TerrainColor::Black},   {0, TerrainColor::Black},   {99, TerrainColor::Black},  {100, TerrainColor::Blue},
        {199, TerrainColor::Blue},   {250, TerrainColor::Green}, {301, TerrainColor::Brown}, {499, TerrainColor::Red},
        {505, TerrainColor::Yellow}, {600, TerrainColor::Black}, {1000, TerrainColor::Black}};
    for (const auto& [level, colour] : worlds)
    {
        w->currentLevelNumber = level;
        EXPECT_EQ(colour, w->GetWorldColor()) << "level " << level;
    }
    Ref<QZ_HudPalette> palette = ScriptRuntime::Cast<QZ_HudPalette>(w->hudPalette);
    struct Case
    {
        TerrainColor current;
        std::vector<GameEvent> unlocked;
        TerrainColor next;
        TerrainColor previous;
    };
    // The cycle runs Blue, Green, Brown, Red, Yellow. With red and brown unlocked but not green,
    // next from Blue stays at Blue instead of skipping ahead, while previous goes to Red, the
    // furthest one unlocked. From Red, previous is Brown even though only yellow is unlocked.
    // White is outside the cycle and stays put.
    const Case cases[] = {
        {TerrainColor::Blue, {}, TerrainColor::Blue, TerrainColor::Blue},
        {TerrainColor::Blue, {GameEvent::GetGreenColor}, TerrainColor::Green, TerrainColor::Green},
        {TerrainColor::Blue, {GameEvent::GetRedColor, GameEvent::GetBrownColor}, TerrainColor::Blue, TerrainColor::Red},
        {TerrainColor::Red, {GameEvent::GetYellowColor}, TerrainColor::Yellow, TerrainColor::Brown},
        {TerrainColor::Yellow, {}, TerrainColor::Blue, TerrainColor::Red},
        {TerrainColor::White, {}, TerrainColor::White, TerrainColor::White},
    };
    for (const Case& c : cases)
    {
        GameWorld fresh; // its own profile, with nothing unlocked
        for (GameEvent e : c.unlocked)
            fresh.profile->SetGameEventHappened(e);
        ScriptRuntime::Cast<QZ_HudPalette>(fresh.world->hudPalette)->choosenColor = c.current;
        EXPECT_EQ(c.next, fresh.world->GetNextColor()) << int32_t(c.current);
        EXPECT_EQ(c.previous, fresh.world->GetPreviousColor()) << int32_t(c.current);
    }
    // This palette belongs to the fixture's world, not to the fresh ones of the loop. Black is the
    // eraser, which has no place in the cycle, so both directions lead to lastColor.
    palette->choosenColor = TerrainColor::Black;
    palette->lastColor = TerrainColor::Brown;
    EXPECT_EQ(TerrainColor::Brown, w->GetNextColor()) << "the eraser goes back to the last colour";
    EXPECT_EQ(TerrainColor::Brown, w->GetPreviousColor());
    // Without a palette, or with a HUD item that is none, the cycle fails with
    // the managed null reference, as a call on a missing field does.
    for (Ref<QZ_HudItem> item : {Ref<QZ_HudItem>(), Ref<QZ_HudItem>(world.MakeWith<QZ_HudElement>("NoPalette"))})
    {
        // The first round stores a null reference and the second an item of another type, which
        // the cast to a palette cannot accept; both must end in the same kind of exception.
        w->hudPalette = item;
        EXPECT_THROW(w->GetNextColor(), ScriptRuntime::ScriptException);
        EXPECT_THROW(w->GetPreviousColor(), ScriptRuntime::ScriptException);
    }
}
