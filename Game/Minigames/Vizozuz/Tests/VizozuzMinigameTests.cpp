// The Vizozuz paint-eating game over a flat floor from -256 to 256 (4 units
// a pixel): the box row, the drop search, the colour draws, the intro clock,
// the walking limits, the boxes' stepped descent, landing, paint and kill,
// and the eating for points.

#include <gtest/gtest.h>

#include <functional>

#include "Game/Base/GameLookup.h"
#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/Creatures/Tests/CreatureScene.h"
#include "Game/Hud/QZ_MenuManager.h"
#include "Game/LevelObjects/QZ_LogicParticle.h"
#include "Game/Minigames/Tests/MinigameScene.h"
#include "Game/Minigames/Vizozuz/QZ_LogicIntroVizozuz.h"
#include "Game/Minigames/Vizozuz/QZ_LogicPlayerVizozuz.h"
#include "Game/Minigames/Vizozuz/QZ_LogicVizozuzBox.h"
#include "Game/Minigames/Vizozuz/QZ_MiniGameVizozuzLogic.h"
#include "Game/Minigames/Vizozuz/QZ_MiniGameVizozuzObjectManager.h"
#include "Game/Minigames/Vizozuz/VizozuzTexts.h"
#include "Game/Physics/QZ_PhysicsCharacter.h"
#include "Game/Physics/QZ_PhysicsManager.h"
#include "Game/Physics/QZ_PhysicsMovable.h"
#include "Game/Physics/Tests/PhysicsTestWorld.h"
#include "Game/SpriteKit/SpriteAnimationPump.h"
#include "Game/Terrain/Tests/TerrainTestScene.h"
#include "Game/Tests/LevelFlowTestSupport.h"
#include "Game/World/QZ_ProfileManager.h"
#include "Runtime/Core/Utilities/ModuleSlot.h"
#include "Runtime/Player/InputManager.h"
#include "ScriptAPI/Input.h"
#include "ScriptAPI/Random.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Tests/ScriptAPITestEnvironment.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::KeyCode;
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using VizozuzState = QZ_Logic::LogicState;

namespace VizozuzMinigameTestsDetail
{
constexpr float kVizozuzFloorTop = 40.0f;
// Together with the gap of 1 between boxes this width gives the row of eleven slots that the tests
// index.
constexpr float kVizozuzBoxSize = 40.0f;

constexpr float kVizozuzUnitsPerPixel = 4.0f;
// The terrain is 512 units wide and centred on x = 0, so its first pixel column starts here.
constexpr float kVizozuzFieldLeft = -256.0f;

// As wide as a reader slot holds (128 pixels a side by default): a wider picture is refused and never read.
std::vector<std::string> VizozuzFloorArt()
{
    // At 4 units a pixel, 128 by 75 pixels make the 512 by 300 units the terrain is placed with.
    return CreatureTesting::GroundArt(128, 75, 10);
}

// A complete running game for one test: terrain, physics, the Vizozuz, a box prefab, the row and
// the game's logic, initialized and reset. Tests move it on with Frame, or call the row and the
// logic directly.
struct VizozuzMinigameLevel
{
    explicit VizozuzMinigameLevel(float vizozuzX = 40.0f, bool withBoxPrefab = true, uint32_t seed = 58)
        : minigame(terrain.world, terrain.clock)
    {
        // Seeded before anything is built, so that every random draw of the test, the set-up's
        // included, repeats from run to run.
        OrvexEngine::SetRandomState(OrvexEngine::MakeRandomStateFromSeed(seed));
        GameTesting::GameWorld& world = terrain.world;
        ground = terrain.AddTerrain("Ground", VizozuzFloorArt(), Vector3(0.0f, 150.0f, 0.0f), Vector2(512.0f, 300.0f));
        terrain.StartLevel();
        EXPECT_TRUE(ground->IsReaded()) << "the field's terrain was never read";
        parts = PhysicsTesting::SetUpPhysics(world);
        // The game's own player (the terrain is read around it) at the floor's left end, out of the boxes' way.
        parts.bornBody->SetPositionWithoutDetectingCollisions(Vector3(-250.0f, kVizozuzFloorTop + 10.5f, 0.0f));
        // Every body of the minigame's field stays awake, however far the player is.
        world.physics->physicsUpdateRadium = 1e6f;
        atlas = minigame.kit.MakeAtlas({OrvexEngine::Color(1.0f, 1.0f, 1.0f, 1.0f), OrvexEngine::Color(1, 0, 0, 1)});
        // The paint particles the Vizozuz and a black box throw up.
        Ref<OrvexEngine::GameObject> particle = world.Make("paint particle");
        world.Add<QZ_LogicParticlePaint>(particle);
        minigame.kit.AddPackedSprite(
            particle, atlas,
            {SpriteKitTesting::SpriteKitScene::MakeAnimation(VizozuzTexts::kPaintParticle, {atlas.cells[0]}, 10.0f)});
        world.Add<QZ_GraphicsSprite>(particle);
        world.brush->paintParticle = Ref<OrvexEngine::Object>(particle);

        Ref<OrvexEngine::GameObject> root = world.Make("Vizozuz");
        Ref<OrvexEngine::GameObject> bodyObject = world.Make("Body", root);
        body = bodyObject->AddComponent<QZ_PhysicsCharacter>();
        // The body is 20 high, so this centre leaves its underside half a unit above the floor.
        PhysicsTesting::PrepareBody(*body, Vector3(vizozuzX, kVizozuzFloorTop + 10.5f, 0.0f), 20.0f, 20.0f);
        Ref<OrvexEngine::GameObject> look = world.Make("Sprite", root);
        minigame.kit.AddPackedSprite(
            look, atlas, {SpriteKitTesting::SpriteKitScene::MakeAnimation("Look", {atlas.cells[0]}, 10.0f)});
        world.Add<QZ_GraphicsSprite>(look);
        vizozuz = root->AddComponent<QZ_LogicPlayerVizozuz>();
        // A mouth that takes in a whole stamp of the floor's paint.
        vizozuz->removePaintQuadSizeX = 40.0f;
        vizozuz->removePaintQuadSizeY = 40.0f;
        vizozuz->removePaintQuadSizeDisplacement = Vector3(20.0f, -10.0f, 0.0f);

        spawner = world.MakeWith<QZ_MiniGameVizozuzObjectManager>("VizozuzBoxes");
        // Without a prefab the row's Initialize only warns and the row stays empty.
        if (withBoxPrefab)
            spawner->mBallon = BoxPrefab();
        logic = minigame.AddLogic<QZ_MiniGameVizozuzLogic>(150, 600, 1500);
        // These have to be set before logic->Initialize, which copies them into the row. They make
        // a drop every 0.5 s at first, 0.05 s sooner after each 3 s, down to the lower limit of
        // 0.4 s.
        logic->TimerSpawn = 0.5f;
        logic->TimerChangeSpawn = 3.0f;
        logic->TimerSpawnVariation = 0.05f;

        world.hud->InitializeLevel();
        for (const Ref<QZ_LogicTrophyAnimation>& flash : {minigame.barFlash, minigame.medalFlash})
        {
            flash->Initialize();
            flash->Reset();
        }
        body->Initialize();
        vizozuz->Initialize();
        // This call also builds the row of boxes, so it needs the prefab to be set and the Vizozuz
        // and the spawner to exist.
        logic->Initialize();
        QZ_GameWorldManager::SendMessageReset(root);
        logic->Reset();
        // Comes after the logic's Initialize, which stored the starting interval and made the
        // boxes that this Reset works on.
        spawner->Reset();
        logic->LateReset();
        // The level's start left the menus playing; a minigame runs in its own state.
        world.menu->currentGameState = GameState::Minigame;
    }
    ~VizozuzMinigameLevel()
    {
        // Held keys would otherwise carry over into the next test.
        MinigameTesting::ReleaseKeys();
        // The boxes were created by the row itself while the game was being set up, so they are
        // destroyed here one by one. An empty row has a slot count of 0 and the loop does nothing.
        for (int32_t i = 0; i < spawner->SlotCount(); i++)
            OrvexEngine::Object::DestroyImmediate(Ref<OrvexEngine::Object>((*spawner->mObjectList)[i].mBox.Get()));
    }
    // A box: its logic on the root, its sprite, body and picture children.
    Ref<OrvexEngine::GameObject> BoxPrefab()
    {
        GameTesting::GameWorld& world = terrain.world;
        Ref<OrvexEngine::GameObject> go = world.Make("VizozuzBox");
        // Above the row, inside the field's terrain; the template's body stays off.
        const Vector3 parking(0.0f, 270.0f, 0.0f);
        go->get_transform()->set_position(parking);
        Ref<OrvexEngine::GameObject> look = world.Make("Sprite", go);
        minigame.kit.AddPackedSprite(
            look, atlas,
            {SpriteKitTesting::SpriteKitScene::MakeAnimation(VizozuzTexts::kBoxIdle, {atlas.cells[0]}, 10.0f, -1),
             SpriteKitTesting::SpriteKitScene::MakeAnimation(VizozuzTexts::kBoxCrash, {atlas.cells[0], atlas.cells[1]},
                                                             10.0f)});
        world.Add<QZ_GraphicsSprite>(look);
        // The row finds the body by this name among the prefab's direct children, so it must not
        // be nested any deeper.
        Ref<OrvexEngine::GameObject> boxBody = world.Make(VizozuzTexts::kBoxBody, go);
        Ref<QZ_PhysicsMovable> templateBody = boxBody->AddComponent<QZ_PhysicsMovable>();
        // The row reads its slot width from this body: 40 units give eleven slots.
        PhysicsTesting::PrepareBody(*templateBody, parking, kVizozuzBoxSize, kVizozuzBoxSize);
        templateBody->Disable();
        LevelFlowTesting::GiveRenderer(world.Make(VizozuzTexts::kBoxRenderer, go));
        go->AddComponent<QZ_LogicVizozuzBox>();
        return go;
    }
    void Keys(std::initializer_list<KeyCode> down) { MinigameTesting::HoldKeys(down); }
    // One game frame: clock and sprites, keys, the physics, the Vizozuz and the boxes, the game, coroutines.
    void Frame(std::initializer_list<KeyCode> down = {}, double dt = CreatureTesting::CreatureScene::kFrameTime)
    {
        terrain.clock.Frame(dt);
        SpriteAnimationPump::StepAll(float(dt));
        Keys(down);
        // Keys count only while the game is in view, so a paused or finished game ignores them.
        // They are handled even with runGame off, which the Escape test depends on.
        if (terrain.world.menu->GetGameState() == GameState::Minigame)
            logic->ProcessKeyboardInput();
        // Physics moves the bodies before the Vizozuz and the boxes update, so their logic works
        // on this frame's positions.
        terrain.world.physics->UpdatePhysics();
        vizozuz->UpdateLogic();
        for (int32_t i = 0; i < spawner->SlotCount(); i++)
            spawner->BoxAt(i)->UpdateLogic();
        // With runGame off the game's state and its intro clock stand still, so a state set by a
        // test stays as it was set.
        if (runGame)
            logic->Update();
        // The stepped descent is a coroutine, so without this call a stepped box would hang in the
        // row and never let go.
        LevelFlowTesting::RunCoroutines();
        // Counts all frames since the level was built; the replay uses it both as its limit and as
        // part of its result.
        frame++;
    }
    // Starts the box of a slot there as the spawner does (a stepped one) or as an intro box (falling at once).
    Ref<QZ_LogicVizozuzBox> Drop(int32_t slot, TerrainColor color, bool forceFall)
    {
        Ref<QZ_LogicVizozuzBox> box = spawner->BoxAt(slot);
        // Empieza does not choose the place, so the body is put at the row's height over its slot
        // first.
        box->physics->SetPositionWithoutDetectingCollisions(Vector3(SlotX(slot), 200.0f, -6.0f));
        box->Empieza(color, forceFall);
        return box;
    }
    float SlotX(int32_t slot) const { return (*spawner->mObjectList)[slot].mRespawnPositionX; }
    // Frames until the box is put away again; false when it never was.
    bool RunUntilPutAway(const Ref<QZ_LogicVizozuzBox>& box, int maxFrames = 600)
    {
        // A box that was not started is already disactivated, so it passes at once without a
        // frame; call Drop first.
        for (int i = 0; i < maxFrames && box->GetCurrentState() != VizozuzState::Disactivated; i++)
            Frame();
        return box->GetCurrentState() == VizozuzState::Disactivated;
    }
    int BoxesInPlay() const
    {
        int n = 0;
        // A crashing box still counts as in play; only a disactivated one does not.
        for (int32_t i = 0; i < spawner->SlotCount(); i++)
            n += spawner->BoxAt(i)->GetCurrentState() != VizozuzState::Disactivated ? 1 : 0;
        return n;
    }

    // The colour of the field's terrain at a world point.
    TerrainColor ColorAt(float x, float y) const
    {
        // Example: x = 58, y = 38 gives column 314 / 4 = 78 and row 38 / 4 = 9, the topmost row of
        // the floor. The cast cuts towards zero, so x should not lie left of the field.
        return ground->GetColor(int32_t((x - kVizozuzFieldLeft) / kVizozuzUnitsPerPixel),
                                int32_t(y / kVizozuzUnitsPerPixel));
    }

    // Small stamps, so that paint lies where a test puts it.
    TerrainTesting::TerrainScene terrain{[](TerrainTesting::TerrainScene& s)
                                         {
                                             s.world.brush->brushWidth = 16;
                                             s.world.brush->brushHeight = 16;
                                         }};
    Ref<QZ_Terrain> ground;
    // Built from terrain's world and clock, so it must stay declared after terrain: members are
    // initialized in the order of declaration, whatever the constructor's list says.
    MinigameTesting::MinigameScene minigame;
    PhysicsTesting::PhysicsParts parts;
    SpriteKitTesting::TestAtlas atlas;
    Ref<QZ_PhysicsCharacter> body;
    Ref<QZ_LogicPlayerVizozuz> vizozuz;
    Ref<QZ_MiniGameVizozuzObjectManager> spawner;
    Ref<QZ_MiniGameVizozuzLogic> logic;
    int frame = 0;
    bool runGame = true; // off: the boxes and the Vizozuz run, the game drops nothing of its own
};
} // namespace VizozuzMinigameTestsDetail

using namespace VizozuzMinigameTestsDetail;

// The draws sit close to the band edges. 0.16 * 6 = 0.96 is still Blue and 0.17 * 6 = 1.02 already
// Green, while 0.2 * 5 = 1 shows that an edge belongs to the upper band. A draw of 1 is Black with
// black and Blue without.
TEST(VizozuzBoxes, TheColourDrawsFollowTheirTable)
{
    const struct
    {
        float r;
        TerrainColor withBlack, withoutBlack;
    } cases[] = {
        {0.0f, TerrainColor::Blue, TerrainColor::Blue},     {0.16f, TerrainColor::Blue, TerrainColor::Blue},
        {0.17f, TerrainColor::Green, TerrainColor::Blue},   {0.2f, TerrainColor::Green, TerrainColor::Green},
        {0.34f, TerrainColor::Brown, TerrainColor::Green},  {0.5f, TerrainColor::Red, TerrainColor::Brown},
        {0.67f, TerrainColor::Yellow, TerrainColor::Red},   {0.81f, TerrainColor::Yellow, TerrainColor::Yellow},
        {0.84f, TerrainColor::Black, TerrainColor::Yellow}, {1.0f, TerrainColor::Black, TerrainColor::Blue}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(QZ_MiniGameVizozuzObjectManager::ColorOfDraw(c.r, true), c.withBlack) << c.r;
        EXPECT_EQ(QZ_MiniGameVizozuzObjectManager::ColorOfDraw(c.r, false), c.withoutBlack) << c.r;
    }
}

// The number of slots examined is half the row rounded up: 6 of 11, 2 of 4, 1 of 1. Starts at 9,
// 10 and 3 run past the end and show the search going on at slot 1.
TEST(VizozuzBoxes, TheDropSearchExaminesHalfTheRowAndSkipsSlotZero)
{
    const struct
    {
        int start, count;
        std::vector<int32_t> examined;
    } cases[] = {{0, 11, {0, 1, 2, 3, 4, 5}},
                 {9, 11, {9, 10, 1, 2, 3, 4}},
                 {10, 11, {10, 1, 2, 3, 4, 5}},
                 {3, 4, {3, 1}},
                 {0, 1, {0}}};
    for (const auto& c : cases)
        EXPECT_EQ(QZ_MiniGameVizozuzObjectManager::DropSearch(c.start, c.count), c.examined)
            << c.start << " of " << c.count;
}

TEST(VizozuzBoxes, TheRowFillsTheScreenAndAFullSearchDropsNothingForAWholeInterval)
{
    VizozuzMinigameLevel level;
    QZ_MiniGameVizozuzObjectManager& row = *level.spawner;
    // 480 / 41 = 11.7: eleven slots 41 apart, centred.
    ASSERT_EQ(row.SlotCount(), 11);
    // The row's own formula for a box 40 wide, about -205.85. The leftover 0.71 of a slot is worth
    // 28.3 units, half of it on the left.
    const float x0 = 20.0f - 240.0f + 40.0f * (480.0f / 41.0f - 11.0f) * 0.5f;
    for (int32_t i = 0; i < 11; i++)
        EXPECT_NEAR((*row.mObjectList)[i].mRespawnPositionX, x0 + float(i) * 41.0f, 1e-3f) << i;
    EXPECT_EQ(level.BoxesInPlay(), 0);
    // Every slot busy: each search drops nothing and the next one waits a whole interval.
    for (int32_t i = 0; i < 11; i++)
        row.BoxAt(i)->currentState = VizozuzState::Crash;
    // With no interval and the clock set to 1, every UpdateManager call below makes a search
    // without any frames being run.
    row.TimerSpawn = 0.0f;
    // Repeated because each search starts at a random slot; thirty of them cover many different
    // starts.
    for (int i = 0; i < 30; i++)
    {
        row.mTimer = 1.0f;
        row.UpdateManager();
        EXPECT_EQ(row.mTimer, 0.0f) << "the timer kept running after a search";
    }
    for (int32_t i = 0; i < 11; i++)
        EXPECT_EQ(row.BoxAt(i)->GetCurrentState(), VizozuzState::Crash) << "slot " << i << " was started twice";
    // One slot free: a search that reaches it starts its box with a colour of the table.
    row.BoxAt(4)->currentState = VizozuzState::Disactivated;
    // A search reaches slot 4 from seven of the eleven starts (0 to 4, 9 and 10), so one try may
    // well miss it, but 200 misses in a row are out of the question in practice.
    for (int i = 0; i < 200 && row.BoxAt(4)->GetCurrentState() == VizozuzState::Disactivated; i++)
    {
        row.mTimer = 1.0f;
        row.UpdateManager();
    }
    EXPECT_EQ(row.BoxAt(4)->GetCurrentState(), VizozuzState::Idle) << "the free slot was never reached";
    EXPECT_TRUE(row.BoxAt(4)->RendererOn());
    EXPECT_FALSE(row.BoxAt(4)->forceFall) << "a dropped box fell at once";
}

// Follows the intro clock by hand, mixing counted frames of 0.1 s with frames of 0.5 s, which are
// over the limit and must add nothing.
TEST(VizozuzGame, AnIntroFrameOfHalfASecondDoesNotAdvanceTheIntroClock)
{
    VizozuzMinigameLevel level;
    level.Frame({}, 0.5);
    EXPECT_EQ(level.logic->mTimerIntro, 0.0f);
    level.Frame({}, 0.1);
    EXPECT_NEAR(level.logic->mTimerIntro, 0.1f, 1e-6f);
    // Eight more frames bring the clock to 0.9 s, just short of the first boxes at 1 s.
    for (int i = 0; i < 8; i++)
        level.Frame({}, 0.1);
    EXPECT_EQ(level.BoxesInPlay(), 0) << "a box dropped before 1 s";
    // Counted, this frame would take the clock to 1.4 s and drop all three boxes at once.
    level.Frame({}, 0.5);
    EXPECT_EQ(level.BoxesInPlay(), 0) << "a long frame moved the intro on";
    // The clock reaches 1.0 s and the first step drops its two boxes.
    level.Frame({}, 0.1);
    EXPECT_EQ(level.BoxesInPlay(), 2) << "the first two intro boxes";
    // Two more frames make 1.2 s, the time of the third box.
    level.Frame({}, 0.1);
    level.Frame({}, 0.1);
    EXPECT_EQ(level.BoxesInPlay(), 3) << "the third intro box";
    // From 1.2 s to the intro's end at 6 s takes about 48 frames of 0.1 s; 60 leaves some slack
    // and still ends the loop if the intro hangs.
    for (int i = 0; i < 60 && level.logic->GetGameState() == QZ_MiniGameController::TGameStates::INTRO; i++)
        level.Frame({}, 0.1);
    EXPECT_EQ(level.logic->GetGameState(), QZ_MiniGameController::TGameStates::PLAY);
    // The tolerance is a single frame, as the clock stops at the first value that is not below 6.
    EXPECT_NEAR(level.logic->mTimerIntro, 6.0f, 0.11f);
}

TEST(VizozuzGame, EscapeInTheIntroOrInPlayPausesTheGameWithTheCursorShownButNotOnceItIsOver)
{
    using Phase = QZ_MiniGameController::TGameStates;
    const struct
    {
        Phase phase;
        GameState after;
        bool cursor;
    } cases[] = {
        {Phase::INTRO, GameState::MinigamePause, true},
        {Phase::PLAY, GameState::MinigamePause, true},
        {Phase::END, GameState::Minigame, false},
    };
    for (const auto& k : cases)
    {
        // A fresh level for each phase, since the first two cases leave the game paused with the
        // cursor shown.
        VizozuzMinigameLevel level;
        level.terrain.world.loading->ForceHide(); // the game is in view
        // Keeps the game from moving on out of the phase that is set by hand on the next line.
        level.runGame = false;
        level.logic->mGameState = k.phase;
        // A frame with no key held comes first, so that Escape in the next one is a new press,
        // which is what GetKeyDown answers to.
        level.Frame();
        level.Frame({KeyCode::Escape});
        EXPECT_EQ(level.terrain.world.menu->GetGameState(), k.after) << int(k.phase);
        // In the END case the cursor is still hidden from Reset, because Escape did nothing.
        EXPECT_EQ(level.terrain.world.brush->IsMouseVisisble(), k.cursor) << int(k.phase);
    }
}

// The limits lie between 229 and 231 on both sides. From 229 a step outwards is accepted and from
// 231 it is refused; at x = 0 both directions work.
TEST(VizozuzGame, TheVizozuzWalksWithinTheFloorAndBothKeysStopIt)
{
    const struct
    {
        float x;
        KeyCode key;
        bool moves;
    } cases[] = {{0.0f, KeyCode::D, true},    {0.0f, KeyCode::LeftArrow, true}, {229.0f, KeyCode::RightArrow, true},
                 {231.0f, KeyCode::D, false}, {-231.0f, KeyCode::A, false},     {-229.0f, KeyCode::A, true}};
    for (const auto& c : cases)
    {
        VizozuzMinigameLevel level(c.x);
        level.logic->mGameState = QZ_MiniGameController::TGameStates::PLAY;
        // Cleared so that the check below sees only the order given by this key press.
        level.body->hasTriedToMoveLeft = level.body->hasTriedToMoveRight = false;
        level.Keys({c.key});
        // Called directly, without a frame: the test looks at the order the body received and not
        // at a distance walked.
        level.logic->ProcessKeyboardInput();
        EXPECT_EQ(level.body->HasTriedToMove(), c.moves) << c.x << " key " << int(c.key);
    }
    VizozuzMinigameLevel level;
    level.logic->mGameState = QZ_MiniGameController::TGameStates::PLAY;
    // The two directions cancel out and the handler falls through to its Stop order.
    level.Keys({KeyCode::A, KeyCode::D});
    level.logic->ProcessKeyboardInput();
    EXPECT_FALSE(level.body->HasTriedToMove()) << "both keys moved it";
    EXPECT_EQ(level.body->lastInputDirection, MoveDirection::Stop);
}

// The time passed to the descent is cut to whole steps, so 7.9 gives 7. The steps share the 50
// units evenly and take 1.5 s each, so seven steps sink 7.14 units apiece and last 10.5 s.
TEST(VizozuzBoxes, ASteppedBoxSinksFiftyUnitsInWholeStepsOfOneAndAHalfSecondsThenFalls)
{
    const struct
    {
        float aTime;
        int steps;
    } cases[] = {{6.0f, 6}, {7.9f, 7}, {10.0f, 10}};
    for (const auto& c : cases)
    {
        VizozuzMinigameLevel level;
        level.runGame = false;
        Ref<QZ_LogicVizozuzBox> box = level.Drop(5, TerrainColor::Red, false);
        // The drawn descent replaced by the case's, from the row's height.
        box->StopCoroutineByName(Game::Text(VizozuzTexts::kStartPhysics));
        box->physics->SetPositionWithoutDetectingCollisions(Vector3(level.SlotX(5), 200.0f, -6.0f));
        // The descent takes its time as a boxed argument, because the coroutine is started by
        // name.
        box->StartCoroutineByName(Game::Text(VizozuzTexts::kStartPhysics), ScriptRuntime::Box(c.aTime));
        // The heights the body rests at, and the frame each rest began.
        std::vector<float> rests;
        std::vector<int> restFrames;
        // Begins at the starting height, so a box that failed to move in its first frame would
        // show up as one rest too many.
        float last = 200.0f;
        int frame = 0;
        // The limit is 20 s at 30 frames a second, while the longest case needs 15 s. Gravity
        // being switched on marks the end of the descent.
        for (; frame < 30 * 20 && !box->physics->affectedByGravity; frame++)
        {
            level.Frame();
            const float y = box->physics->GetPosition().y;
            // Two equal heights in a row mean a pause. The second condition records each pause
            // once, and the frame before is stored because that is when the body arrived.
            if (y == last && (rests.empty() || rests.back() != y))
            {
                rests.push_back(y);
                restFrames.push_back(frame - 1);
            }
            last = y;
        }
        ASSERT_TRUE(box->physics->affectedByGravity) << c.aTime << ": the box never let go";
        ASSERT_EQ(int(rests.size()), c.steps) << c.aTime;
        // 50 / 6 = 8.33, 50 / 7 = 7.14 and 50 / 10 = 5 units a step.
        const float step = 50.0f / float(c.steps);
        for (int k = 0; k < c.steps; k++)
        {
            EXPECT_NEAR(rests[size_t(k)], 200.0f - step * float(k + 1), 1e-3f) << c.aTime << " step " << k;
            if (k > 0)
            {
                // 1.5 s are 45 frames; one frame of tolerance allows for rounding in the summed
                // frame times.
                EXPECT_NEAR(float(restFrames[size_t(k)] - restFrames[size_t(k - 1)]), 45.0f, 1.0f)
                    << c.aTime << ": step " << k << " did not take 1.5 s";
            }
        }
        EXPECT_NEAR(float(frame), 45.0f * float(c.steps), 2.0f) << c.aTime << ": it let go after the wrong time";
        // However many steps there are, the descent ends 50 units below the row's 200.
        EXPECT_NEAR(box->physics->GetPosition().y, 150.0f, 1e-3f);
        EXPECT_EQ(box->GetCurrentState(), VizozuzState::Idle);
        // Then it falls, lands on the floor and crashes.
        ASSERT_TRUE(level.RunUntilPutAway(box, 120)) << c.aTime;
        // A box 40 high standing on the floor at 40 has its centre at 60. It is put away where it
        // landed and not moved back to the row.
        EXPECT_NEAR(box->physics->GetPosition().y, kVizozuzFloorTop + kVizozuzBoxSize * 0.5f, 3.0f);
    }
}

TEST(VizozuzBoxes, ALandedBoxPaintsItsColourUnderItAndIsPutAway)
{
    for (TerrainColor colour : {TerrainColor::Red, TerrainColor::Blue, TerrainColor::Yellow})
    {
        VizozuzMinigameLevel level;
        level.runGame = false;
        // Slot 8 lies near x = 122, well clear of the Vizozuz at 40, so the box can only hit the
        // floor.
        const float x = level.SlotX(8);
        Ref<QZ_LogicVizozuzBox> box = level.Drop(8, colour, true);
        bool crashed = false;
        for (int i = 0; i < 120 && box->GetCurrentState() != VizozuzState::Disactivated; i++)
        {
            level.Frame();
            // The crash passes before the box is put away, so the final state cannot show it and
            // it has to be noted on the way.
            crashed = crashed || box->GetCurrentState() == VizozuzState::Crash;
        }
        EXPECT_TRUE(crashed) << int(colour) << ": it never crashed";
        ASSERT_EQ(box->GetCurrentState(), VizozuzState::Disactivated) << int(colour);
        EXPECT_FALSE(box->RendererOn()) << "a put-away box is still shown";
        EXPECT_FALSE(box->physics->IsEnabled());
        // The splash lands on the floor's top row around the box's x.
        for (float dx : {-8.0f, 0.0f, 6.0f})
            EXPECT_EQ(level.ColorAt(x + dx, kVizozuzFloorTop - 2.0f), colour) << int(colour) << " at " << dx;
        // The brush is 16 units wide, so the splash ends well before 30 units. Black is what
        // unpainted floor reads as.
        for (float dx : {-30.0f, 30.0f})
            EXPECT_EQ(level.ColorAt(x + dx, kVizozuzFloorTop - 2.0f), TerrainColor::Black)
                << int(colour) << ": paint " << dx << " from the box";
        EXPECT_FALSE(level.vizozuz->isDead);
    }
}

TEST(VizozuzBoxes, ABlackBoxErasesTheFloorsPaintAroundWhereItLands)
{
    VizozuzMinigameLevel level;
    level.runGame = false;
    // Slot 5 is almost at the middle of the field, so the red dots reach past the erased area on
    // both sides.
    const float x = level.SlotX(5);
    // Red dots along the floor's top, every 8 units.
    for (float px = -160.0f; px <= 160.0f; px += 8.0f)
        level.terrain.world.physics->PaintPoint(Vector3(px, kVizozuzFloorTop - 2.0f, 0.0f), TerrainColor::Red, true);
    // Makes sure there was paint under the box, as otherwise reading Black afterwards would prove
    // nothing.
    ASSERT_EQ(level.ColorAt(x, kVizozuzFloorTop - 2.0f), TerrainColor::Red);
    Ref<QZ_LogicVizozuzBox> box = level.Drop(5, TerrainColor::Black, true);
    ASSERT_TRUE(level.RunUntilPutAway(box, 120));
    // 135 wide, centred under the box: 67.5 to each side. A stamp poking out of it is kept whole.
    for (float dx = -48.0f; dx <= 48.0f; dx += 8.0f)
        EXPECT_EQ(level.ColorAt(x + dx, kVizozuzFloorTop - 2.0f), TerrainColor::Black) << "paint kept at " << dx;
    // Nothing is checked between 48 and 88. The area ends at 67.5 and a stamp kept whole at its
    // edge reaches up to 16 units inwards, to 51.5, so the floor in between may be either colour.
    for (float dx : {-88.0f, -96.0f, 88.0f, 96.0f})
        EXPECT_EQ(level.ColorAt(x + dx, kVizozuzFloorTop - 2.0f), TerrainColor::Red) << "paint erased at " << dx;
}

TEST(VizozuzBoxes, ABoxLandingOnTheVizozuzKillsItPaintsNothingAndEndsTheGame)
{
    VizozuzMinigameLevel level;
    level.runGame = false;
    // With runGame off the game does not get into play by itself, so this is set by hand;
    // otherwise the later check that it has ended would hold from the start.
    level.logic->mPlaying = true;
    const float x = level.SlotX(7);
    // Stands the Vizozuz exactly under the slot whose box is about to fall.
    level.body->SetPositionWithoutDetectingCollisions(Vector3(x, kVizozuzFloorTop + 10.5f, 0.0f));
    level.Frame();
    Ref<QZ_LogicVizozuzBox> box = level.Drop(7, TerrainColor::Red, true);
    ASSERT_TRUE(level.RunUntilPutAway(box, 120));
    EXPECT_TRUE(level.vizozuz->isDead);
    // Frame updates the Vizozuz before the boxes, so it gets one more turn to act on a death
    // reported by a box.
    level.Frame();
    EXPECT_EQ(level.vizozuz->GetCurrentState(), VizozuzState::Die);
    EXPECT_FALSE(level.body->IsEnabled()) << "a dead Vizozuz's body stays on";
    EXPECT_FALSE(level.logic->mPlaying) << "the game goes on after the Vizozuz died";
    // The floor below must still be bare: a box that kills does not also splash.
    for (float dx : {-8.0f, 0.0f, 6.0f})
        EXPECT_EQ(level.ColorAt(x + dx, kVizozuzFloorTop - 2.0f), TerrainColor::Black) << "paint at " << dx;
}

TEST(VizozuzBoxes, ARowMadeBeforeThePhysicsLevelStartStillKillsTheVizozuz)
{
    // The game's own order: the controller makes the row first, then the
    // physics manager starts the level and the Vizozuz's body joins
    // afterwards with a fresh id. Both an intro box and a stepped one must
    // still land on it.
    for (bool forceFall : {true, false})
    {
        VizozuzMinigameLevel level;
        level.runGame = false;
        level.logic->mPlaying = true;
        QZ_PhysicsManager& physics = *level.terrain.world.physics;
        // Starts the physics level a second time, now with the row's boxes already made.
        physics.InitializeLevelBodies();
        for (Ref<QZ_Physics> joining : {Ref<QZ_Physics>(level.body), Ref<QZ_Physics>(level.parts.bornBody)})
        {
            // Without its old id the body is registered as a newcomer, so the boxes cannot rely on
            // an id they saw earlier.
            joining->id = -1;
            physics.EnablePhysicsObject(joining);
        }
        const float x = level.SlotX(7);
        level.body->SetPositionWithoutDetectingCollisions(Vector3(x, kVizozuzFloorTop + 10.5f, 0.0f));
        level.Frame();
        Ref<QZ_LogicVizozuzBox> box = level.Drop(7, TerrainColor::Red, forceFall);
        // The stepped box needs up to ten steps of 1.5 s, or 450 frames, before it even falls, so
        // the 120 frames used for a falling box would be too few.
        ASSERT_TRUE(level.RunUntilPutAway(box, 1200)) << "forceFall " << forceFall;
        EXPECT_TRUE(level.vizozuz->isDead) << "the box fell through the Vizozuz, forceFall " << forceFall;
        for (float dx : {-8.0f, 0.0f, 6.0f})
            EXPECT_EQ(level.ColorAt(x + dx, kVizozuzFloorTop - 2.0f), TerrainColor::Black)
                << "paint at " << dx << ", forceFall " << forceFall;
    }
}

// Three runs over the same paint: standing still, walking, and walking with doubled points. The
// first shows that paint under the mouth is not eaten without movement.
TEST(VizozuzGame, WalkingOverPaintEatsItForFiftyPointsAParticleAndStandingStillScoresNothing)
{
    const struct
    {
        bool walks;
        int32_t multiplier;
    } cases[] = {{false, 1}, {true, 1}, {true, 2}};
    for (const auto& c : cases)
    {
        VizozuzMinigameLevel level(40.0f);
        level.runGame = false;
        level.logic->mMultiplicadorPuntos = c.multiplier;
        // Paint all along the floor to the Vizozuz's right, and under its mouth.
        for (float px = 40.0f; px <= 200.0f; px += 6.0f)
            level.terrain.world.physics->PaintPoint(Vector3(px, kVizozuzFloorTop - 2.0f, 0.0f), TerrainColor::Red,
                                                    true);
        for (int i = 0; i < 10; i++)
        {
            // The order is given directly on every frame. The game is still in its intro state
            // here, so the key handling in Frame neither walks nor stops the Vizozuz.
            level.vizozuz->DoWalkMovement(c.walks ? MoveDirection::Right : MoveDirection::Stop, 10.0f);
            level.Frame();
        }
        const int32_t score = level.logic->mPuntuation;
        if (!c.walks)
        {
            EXPECT_EQ(score, 0) << "standing still scored";
            // 58 lies under the mouth of a Vizozuz standing at 40, so this paint was within reach
            // and still stayed.
            EXPECT_EQ(level.ColorAt(58.0f, kVizozuzFloorTop - 2.0f), TerrainColor::Red);
            continue;
        }
        const float walked = level.body->GetPosition().x - 40.0f;
        EXPECT_GT(walked, 40.0f) << "it never walked";
        // Each erase throws three particles, 50 points each, times the multiplier.
        EXPECT_GT(score, 0) << "walking over paint scored nothing";
        // One erase is worth 3 * 50 = 150 points, or 300 with a multiplier of 2. The number of
        // erases is left open; only whole ones may appear.
        EXPECT_EQ(score % (150 * c.multiplier), 0) << score;
        // It eats every fifth frame: holes along its way, the paint past its mouth untouched.
        int eaten = 0;
        // Looks at each pixel column from just right of the start to where the walk ended and
        // counts the bare ones.
        for (float px = 48.0f; px < 40.0f + walked; px += 4.0f)
            eaten += level.ColorAt(px, kVizozuzFloorTop - 2.0f) == TerrainColor::Black ? 1 : 0;
        EXPECT_GT(eaten, 0) << "the paint it walked over is all still there";
        EXPECT_EQ(level.ColorAt(40.0f + walked + 32.0f, kVizozuzFloorTop - 2.0f), TerrainColor::Red);
    }
}

namespace VizozuzMinigameTestsDetail
{
struct VizozuzRun
{
    int score;
    QZ_MiniGameController::Medal medal;
    int stored;
    std::string trophy;
    int frames;
    // Compares all the fields, so a field added here joins both the repeat check and the golden
    // check, and the golden run's list has to follow the order of declaration.
    bool operator==(const VizozuzRun&) const = default;
};

// The seeded replay: the player walks the Vizozuz right and left on a fixed
// rhythm, resting between, until a box lands on it and the finish screen is up.
VizozuzRun PlayVizozuzReplay()
{
    // Each replay builds its own level from the same seed, so nothing but the code decides how it
    // ends.
    VizozuzMinigameLevel level(40.0f, true, 18);
    const auto finished = [&] { return level.terrain.world.menu->GetGameState() == GameState::MinigameFinish; };
    // Frames of each beat: right, rest, left, rest.
    const struct
    {
        int frames;
        std::initializer_list<KeyCode> keys;
    } beats[] = {{10, {KeyCode::D}},          {6, {}}, {18, {KeyCode::LeftArrow}}, {6, {}},
                 {18, {KeyCode::RightArrow}}, {6, {}}, {8, {KeyCode::A}},          {6, {}}};
    // One round of beats is 78 frames, about 2.6 s. The finish is tested before every frame as
    // well as every beat, so the run stops in mid-beat and the frame count is exact. 6000 frames,
    // or 200 s, is the limit for a run that does not end.
    for (size_t beat = 0; level.frame < 6000 && !finished(); beat = (beat + 1) % std::size(beats))
        for (int i = 0; i < beats[beat].frames && !finished(); i++)
        {
            level.Frame(beats[beat].keys);
        }
    Ref<QZ_ProfileManager> profile = level.terrain.world.profile;
    // The same name that the logic's Reset stores as the game's name, so the points and the trophy
    // are read back from the record the game wrote.
    const Ref<ScriptRuntime::String> name = Game::Text(VizozuzTexts::kMinigameName);
    return {level.logic->mPuntuation, level.logic->GetMedal(), profile->GetMinigamePoints(name),
            Game::Utf8(profile->GetMinigameTrophy(name)), level.frame};
}
} // namespace VizozuzMinigameTestsDetail

TEST(VizozuzMinigame, ASeededReplayReachesTheFinishTwiceWithTheSameResult)
{
    const VizozuzRun first = PlayVizozuzReplay();
    const VizozuzRun second = PlayVizozuzReplay();
    // Playing twice in one process also catches state that leaks from one level into the next. The
    // message prints only the scores, although any field may be the one that differs.
    EXPECT_EQ(first, second) << "the replay is not deterministic: " << first.score << " vs " << second.score;
    EXPECT_LT(first.frames, 6000) << "the run never reached the finish screen";
    EXPECT_EQ(first.stored, first.score) << "the record was not saved";
    // The golden run: four meals, a box on the Vizozuz 17.6 s in, a silver medal saved.
    const VizozuzRun golden{600, QZ_MiniGameController::Medal::Silver, 600, "Silver", 572};
    // 600 points are four erases of 150. A change in the order of random draws, the frame time,
    // the beats or the drop timings can shift this result, so a mismatch here means that the play
    // itself has changed.
    EXPECT_EQ(first, golden) << "score " << first.score << ", medal " << int(first.medal) << ", trophy " << first.trophy
                             << ", " << first.frames << " frames";
}
