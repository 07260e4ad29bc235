// The Devuradidu runner played through the physics frame on a flat ground:
// the player's jump and attack rules, boxes, coins and spikes, and a seeded
// key replay played to the finish screen twice with the same result.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>

#include "Game/Base/GameLookup.h"
#include "Game/Creatures/Tests/CreatureScene.h"
#include "Game/Minigames/Devuradidu/DevuradiduTexts.h"
#include "Game/Minigames/Devuradidu/QZ_DevuradiduActors.h"
#include "Game/Minigames/Devuradidu/QZ_MiniGameDevuRadiduScreensManager.h"
#include "Game/Minigames/Devuradidu/QZ_MiniGameDevuradiduLogic.h"
#include "Game/Minigames/MinigameTexts.h"
#include "Game/Minigames/Tests/MinigameScene.h"
#include "Game/Physics/QZ_PhysicsManager.h"
#include "Game/Physics/QZ_PhysicsSolidMovable.h"
#include "Game/Physics/Tests/PhysicsTestWorld.h"
#include "Game/SpriteKit/SpriteAnimationPump.h"
#include "Game/Tests/LevelFlowTestSupport.h"
#include "Game/World/QZ_ProfileManager.h"
#include "Runtime/Core/Utilities/ModuleSlot.h"
#include "Runtime/Player/InputManager.h"
#include "ScriptAPI/Input.h"
#include "ScriptAPI/Random.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Tests/ScriptAPITestEnvironment.h"
#include "ScriptAPI/Transform.h"

using CreatureTesting::AnimationSpec;
using CreatureTesting::CreatureScene;
using OrvexEngine::KeyCode;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using RunnerTestState = QZ_Logic::LogicState;

namespace DevuradiduRunnerTestsDetail
{
std::vector<AnimationSpec> RunnerAnimations()
{
    return {{DevuradiduTexts::kRun, 6, 20.0f, true},
            {DevuradiduTexts::kDeath, 6, 20.0f, false},
            {DevuradiduTexts::kAttack, 6, 20.0f, false},
            {DevuradiduTexts::kJump, 4, 20.0f, false},
            {DevuradiduTexts::kIceWalk, 4, 20.0f, true}};
}

// 2000 x 40 units of ground from the origin, the player standing on it at x 100. The
// obstacles' heights are kept over the ground: 112 higher than the game's ground at -72.
constexpr float kRunnerGroundTop = 40.0f;
constexpr float kRunnerPlayerX = 100.0f;
const Vector3 kRunnerRaise(0.0f, 112.0f, 0.0f);

// Builds a complete runner scene in the order the minigame needs: ground and player, the logic
// with its level data, the track with its templates, the prompts, and then Initialize and Reset.
// Tests advance it with Frame or PlayUntil and read the public members.
struct RunnerLevel
{
    // withPrompt: which of the two tutorial prompts the scene has.
    explicit RunnerLevel(std::array<bool, 2> withPrompt = {true, true})
        : level(CreatureTesting::GroundArt(500, 10, 10), 4.0f),
          minigame(level.scene.world, level.scene.clock)
    {
        // Seeded before the player, track and obstacles are built, so two levels made one after
        // the other draw the same random numbers; the replay test depends on it.
        OrvexEngine::SetRandomState(OrvexEngine::MakeRandomStateFromSeed(58));
        keys = &ScriptAPITesting::ManagerInSlot<InputManager>(kInputManager);
        level.PlacePlayer(
            Vector3(20.0f, 60.0f, 0.0f)); // the game's own player, behind the runner, keeps the ground read
        player = level.MakeWalker<QZ_LogicPlayerDevuradidu, QZ_PhysicsCharacterDevuradiduMinigame>(
            DevuradiduTexts::kPlayer, Vector3(kRunnerPlayerX, kRunnerGroundTop + 10.5f, 0.0f), RunnerAnimations(), {});
        player->initialState = RunnerTestState::Walk;
        GameTesting::GameWorld& world = level.scene.world;
        Ref<OrvexEngine::GameObject> screens = world.Make(DevuradiduTexts::kScreens);
        Ref<OrvexEngine::GameObject> terrains = world.Make(DevuradiduTexts::kTerrains);
        // Equal counts matter: the track builds no screen ring when tiles and strips differ in
        // number.
        for (int i = 0; i < 3; i++)
        {
            world.Make("tile", screens);
            world.Make("strip", terrains);
        }
        logic = minigame.AddLogic<QZ_MiniGameDevuradiduLogic>(100, 400, 900);
        // At 30 frames a second this speed scrolls and scores 10 units a frame, the number the
        // intro test checks.
        logic->Velocity = 300.0f;
        logic->TimerChangeDifficulty = 6.0f;
        logic->PointsBox = 50;
        logic->PointsCoin = 20;
        logic->CoinSequenceFrequency = 3;
        // Has to exist before logic->Initialize, which looks the screens manager up by type and
        // raises without it.
        track = world.MakeWith<QZ_MiniGameDevuRadiduScreensManager>("track");
        track->mBox = Prefab<QZ_PhysicsSolidMovable, QZ_LogicBoxDevuradidu>("box", 18.0f);
        track->mSpikes = Prefab<QZ_PhysicsTrigger, QZ_LogicSpikesDevuradidu>("spikes", 8.0f);
        track->mCoins = Prefab<QZ_PhysicsTrigger, QZ_LogicCoinDevuradidu>("coin", 10.0f);
        // A bottom box that the track would put at y -57, 15 above the game's ground, comes to 55,
        // again 15 above the ground here.
        track->mPositionRespawnBoxBottom = track->mPositionRespawnBoxBottom + kRunnerRaise;
        track->mPositionRespawnBoxTop = track->mPositionRespawnBoxTop + kRunnerRaise;
        track->mPositionRespawnSpikes = track->mPositionRespawnSpikes + kRunnerRaise;

        const char* prompts[] = {DevuradiduTexts::kTutorial1, DevuradiduTexts::kTutorial2};
        for (size_t i = 0; i < 2; i++)
            if (withPrompt[i])
            {
                Ref<OrvexEngine::GameObject> prompt = world.Make(prompts[i]);
                LevelFlowTesting::GiveRenderer(prompt);
                prompt->AddComponent<QZ_LogicTutorialDevuradidu>();
            }
        world.hud->InitializeLevel();
        for (const Ref<QZ_LogicTrophyAnimation>& flash : {minigame.barFlash, minigame.medalFlash})
        {
            flash->Initialize();
            flash->Reset();
        }
        // Caught here so that scenes without a prompt can still be built and their message
        // compared; with both prompts the string stays empty.
        try
        {
            logic->Initialize();
        }
        catch (const ScriptRuntime::ScriptException& failure)
        {
            initializeFailure = failure.GetException()->GetMessage();
        }
        level.Start(Ref<QZ_Logic>(player.Get()));
        // Works even after a failed prompt check, because Initialize has found the player and the
        // track by then. With both prompts present it gives the track its speed before
        // track->Reset runs.
        logic->Reset();
        if (initializeFailure.empty()) // a stopped Initialize left the track uninitialised
            track->Reset();
    }
    // The input manager belongs to a slot outside this struct, so a key still held at the end,
    // such as Space in the last test, would carry over into the next level.
    ~RunnerLevel()
    {
        for (int key = 1; key < kKeyCodeCount; ++key)
            keys->SetKeyState(key, false);
        keys->InputEndFrame();
    }
    template <class Body, class Logic>
    Ref<OrvexEngine::GameObject> Prefab(const std::string& name, float size)
    {
        // The templates lie apart, far from play: they are scene objects here, not assets.
        Ref<OrvexEngine::GameObject> go = level.scene.world.Make(name);
        // Counted up before use, so the box, spikes and coin templates lie at y 500, 1000 and 1500
        // and cannot touch each other.
        prefabs++;
        PhysicsTesting::PrepareBody(*go->AddComponent<Body>(), Vector3(-3000.0f, 500.0f * float(prefabs), 0.0f), size,
                                    size);
        LevelFlowTesting::GiveRenderer(go);
        const SpriteKitTesting::TestAtlas& atlas = level.atlas;
        level.kit.AddPackedSprite(
            go, atlas,
            {SpriteKitTesting::SpriteKitScene::MakeAnimation(DevuradiduTexts::kBoxIdle, {atlas.cells[0]}, 10.0f, -1),
             SpriteKitTesting::SpriteKitScene::MakeAnimation(DevuradiduTexts::kBoxCrash,
                                                             {atlas.cells[0], atlas.cells[1]}, 10.0f),
             SpriteKitTesting::SpriteKitScene::MakeAnimation(DevuradiduTexts::kCoinIdle, {atlas.cells[0]}, 10.0f, -1),
             SpriteKitTesting::SpriteKitScene::MakeAnimation(DevuradiduTexts::kCoinPickUp,
                                                             {atlas.cells[0], atlas.cells[1]}, 10.0f)});
        level.scene.world.Add<QZ_GraphicsSprite>(go);
        go->AddComponent<Logic>();
        return go;
    }
    // The keys held this frame, as the shell feeds them.
    void Keys(std::initializer_list<KeyCode> down)
    {
        // Ends the previous frame's input first, so that a press from that frame is not seen as
        // new again.
        keys->InputEndFrame();
        for (int key = 1; key < kKeyCodeCount; ++key)
        {
            bool wanted = false;
            for (KeyCode k : down)
                wanted = wanted || int(k) == key;
            // Just the changes are sent: a key listed in two frames running is pressed once and
            // then held, and one no longer listed is released.
            if (keys->GetKey(key) != wanted)
                keys->SetKeyState(key, wanted);
        }
        keys->ProcessInput();
    }
    // One game frame: clock and sprites, keys, the physics, the logic objects, the minigame, coroutines.
    void Frame(std::initializer_list<KeyCode> down = {})
    {
        // The order matters: keys are in place before the minigame reads them, bodies move before
        // the actors' logic looks at them, and the minigame steps after both.
        level.scene.clock.Frame(CreatureScene::kFrameTime);
        SpriteAnimationPump::StepAll(CreatureScene::kFrameTime);
        Keys(down);
        // Keys stop reaching the minigame once the menu leaves the Minigame state, as it does for
        // the finish screen.
        if (level.scene.world.menu->GetGameState() == GameState::Minigame)
            logic->ProcessKeyboardInput();
        level.scene.world.physics->UpdatePhysics();
        player->UpdateLogic();
        // The box list can still be null when Initialize was stopped, as in the scenes without a
        // prompt.
        for (int32_t i = 0; track->mBoxesLogic && i < track->mBoxesLogic->Count(); i++)
            (*track->mBoxesLogic)[i]->UpdateLogic();
        for (const Ref<QZ_LogicCoinDevuradidu>& coin : Game::FindObjects<QZ_LogicCoinDevuradidu>())
            coin->UpdateLogic();
        logic->Update();
        LevelFlowTesting::RunCoroutines();
        frame++;
    }
    // The condition is asked before each frame, so one already met costs no frame. One that is
    // never true runs exactly limit frames, which several tests use to let time pass.
    void PlayUntil(const std::function<bool()>& done, int limit, std::initializer_list<KeyCode> down = {})
    {
        for (int i = 0; i < limit && !done(); i++)
            Frame(down);
    }

    // Declared before minigame, whose constructor takes this scene's world and clock; members are
    // built in declaration order.
    CreatureScene level;
    MinigameTesting::MinigameScene minigame;
    InputManager* keys = nullptr;
    Ref<QZ_LogicPlayerDevuradidu> player;
    Ref<QZ_MiniGameDevuradiduLogic> logic;
    Ref<QZ_MiniGameDevuRadiduScreensManager> track;
    int frame = 0;
    int prefabs = 0;
    std::string initializeFailure; // what stopped the minigame's Initialize
};

// What one replay ended with. stored and trophy are read back from the profile, so they show
// whether the record was saved, while score and medal come from the logic.
struct RunResult
{
    int score;
    QZ_MiniGameController::Medal medal;
    int stored;
    std::string trophy;
    int frames;
    bool operator==(const RunResult&) const = default;
};

// A seeded replay: 20 s of attacks on a fixed rhythm with a jump between them, then no key, until the finish screen.
RunResult PlayReplay()
{
    RunnerLevel r;
    const auto finished = [&] { return r.level.scene.world.menu->GetGameState() == GameState::MinigameFinish; };
    // The cap is 120 seconds at 30 frames a second, so a run that never finishes still returns,
    // with frames at 3600.
    for (int i = 0; i < 3600 && !finished(); i++)
    {
        // Attack falls on frames 0, 12, 24 and jump on 6, 18, 30. The frames between them release
        // the keys, so each press counts as new.
        const int beat = r.frame % 12;
        if (r.frame < 600 && beat == 0)
            r.Frame({KeyCode::LeftControl});
        else if (r.frame < 600 && beat == 6)
            r.Frame({KeyCode::Space});
        else
            r.Frame();
    }
    Ref<QZ_ProfileManager> profile = r.level.scene.world.profile;
    return {r.logic->mPuntuation, r.logic->GetMedal(),
            profile->GetMinigamePoints(Game::Text(DevuradiduTexts::kMinigameName)),
            Game::Utf8(profile->GetMinigameTrophy(Game::Text(DevuradiduTexts::kMinigameName))), r.frame};
}
} // namespace DevuradiduRunnerTestsDetail

using namespace DevuradiduRunnerTestsDetail;

TEST(DevuradiduRunner, TheIntroScoresNothingAndPlayStartsAtZero)
{
    RunnerLevel r;
    r.PlayUntil([&] { return r.logic->GetGameState() == QZ_MiniGameController::TGameStates::PLAY; }, 400);
    ASSERT_EQ(r.logic->GetGameState(), QZ_MiniGameController::TGameStates::PLAY);
    // 5 seconds at 30 frames a second are 150 frames; the upper bound leaves two more for rounding
    // in the summed time and for the state change.
    EXPECT_GE(r.frame, 150) << "the intro lasts 5 s";
    EXPECT_LE(r.frame, 152) << "the intro lasts 5 s";
    EXPECT_EQ(r.logic->mPuntuation, 0) << "the intro's distance was kept";
    r.Frame();
    EXPECT_EQ(r.logic->mPuntuation, 10) << "300 units a second pay 10 a frame";
    EXPECT_EQ(r.player->GetCurrentState(), RunnerTestState::Walk);
}

TEST(DevuradiduRunner, JumpAndAttackAreRefusedWhileTheyRun)
{
    RunnerLevel r;
    // The condition is never true, so this is 20 plain frames that let the runner settle in Walk.
    r.PlayUntil([] { return false; }, 20);
    Ref<QZ_PhysicsCharacter> body = r.player->physicsComponent;
    // In the air: neither grounded, nor just falling, nor within the grounding frames.
    body->isGrounded = false;
    body->justStartedFalling = false;
    body->framesForGrounding = 0;
    const float before = body->velocity.y;
    r.player->Jump();
    EXPECT_EQ(r.player->GetCurrentState(), RunnerTestState::Walk) << "a jump in the air was taken";
    EXPECT_EQ(body->velocity.y, before);
    body->isGrounded = true;
    r.player->Jump();
    EXPECT_EQ(r.player->GetCurrentState(), RunnerTestState::JumpStart);
    EXPECT_GT(body->velocity.y, before) << "the body did not jump";

    // Forced back to Walk, so that the attack below is not tried from the jump.
    r.player->ChangeState(RunnerTestState::Walk);
    r.Frame({KeyCode::S});
    ASSERT_EQ(r.player->GetCurrentState(), RunnerTestState::Attack);
    r.Frame();
    // Another attack key is used, after a frame without keys, so this is a real new press and a
    // refusal comes from the player, not from the input.
    r.Frame({KeyCode::RightControl});
    EXPECT_FALSE(r.player->sprite->IsAnimationDone()) << "a second attack restarted the first";
    EXPECT_EQ(r.player->GetCurrentState(), RunnerTestState::Attack);
    r.PlayUntil([&] { return r.player->GetCurrentState() == RunnerTestState::Walk; }, 60);
    EXPECT_EQ(r.player->GetCurrentState(), RunnerTestState::Walk) << "the attack never ended";
    EXPECT_NEAR(body->get_transform()->get_position().x, kRunnerPlayerX, 1e-4f) << "the runner left its spot";
}

TEST(DevuradiduRunner, BoxesCoinsAndSpikesScoreOrKill)
{
    // One contact with its expected effect: the points gained, already multiplied, and whether the
    // runner dies.
    struct Case
    {
        const char* name;
        std::function<void(RunnerLevel&)> act;
        int points;
        bool dead;
    };
    const Case cases[] = {
        {"a box while attacking",
         [](RunnerLevel& r)
         {
             // The attack has to start first; the same contact without it is the next case, which
             // kills.
             r.player->Attack();
             r.player->ChocaConCaja();
         },
         50 * 2, false},
        {"a box without attacking", [](RunnerLevel& r) { r.player->ChocaConCaja(); }, 0, true},
        {"a coin", [](RunnerLevel& r) { r.player->ChocaConBonus(); }, 20 * 2, false},
        {"spikes", [](RunnerLevel& r) { r.player->PinchitoMoruno(); }, 0, true},
    };
    for (const Case& c : cases)
    {
        RunnerLevel r;
        r.PlayUntil([] { return false; }, 5);
        // The frames before this may have scored distance, so the points are set to zero. No frame
        // runs between act and the checks, which leaves the contact as the one source of points.
        r.logic->ForcePuntuation(0);
        // Doubles the pay: 50 becomes 100 for the box and 20 becomes 40 for the coin.
        r.logic->mMultiplicadorPuntos = 2;
        c.act(r);
        EXPECT_EQ(r.logic->mPuntuation, c.points) << c.name;
        EXPECT_EQ(r.player->GetCurrentState() == RunnerTestState::Die, c.dead) << c.name;
        EXPECT_EQ(r.logic->mPlaying, !c.dead) << c.name;
    }
}

TEST(DevuradiduRunner, ACoinPaysOnceWhateverEntersIt)
{
    RunnerLevel r;
    r.Frame();
    Ref<QZ_LogicCoinDevuradidu> coin = (*r.track->mCoinsList)[0]->GetComponent<QZ_LogicCoinDevuradidu>();
    r.logic->ForcePuntuation(0);
    for (int i = 0; i < 3; i++)
        coin->PhysicsTriggerEnter(r.player->physicsComponent);
    // Three paid entries would give 60; just the first one may count.
    EXPECT_EQ(r.logic->mPuntuation, 20);
}

TEST(DevuradiduRunner, ASeededReplayReachesTheFinishTwiceWithTheSameResult)
{
    const RunResult first = PlayReplay();
    const RunResult second = PlayReplay();
    EXPECT_EQ(first, second) << "the replay is not deterministic: " << first.score << " vs " << second.score;
    EXPECT_LT(first.frames, 3600) << "the run never reached the finish screen";
    EXPECT_EQ(first.stored, first.score) << "the record was not saved";
    // The golden run: the first box meets the runner between two attacks, 7.6 s after the intro.
    const RunResult golden{2300, QZ_MiniGameController::Medal::Gold, 2300, "Gold", 458};
    // The fields are written out by hand because RunResult has no stream operator. 2300 points
    // equal 230 frames of 10, and the run ends at frame 458, while the key rhythm is still going.
    EXPECT_EQ(first, golden) << "score " << first.score << ", medal " << int(first.medal) << ", trophy " << first.trophy
                             << ", " << first.frames << " frames";
}

TEST(DevuradiduRunner, WithoutATutorialPromptTheRunNeverStartsAndSaysWhy)
{
    const struct
    {
        std::array<bool, 2> prompts;
        const char* missing;
    } cases[] = {{{false, true}, DevuradiduTexts::kTutorial1}, {{true, false}, DevuradiduTexts::kTutorial2}};
    for (const auto& c : cases)
    {
        RunnerLevel r(c.prompts);
        EXPECT_FALSE(r.logic->isInitialized) << c.missing;
        EXPECT_EQ(std::string("Devuradidu: the scene has no tutorial prompt \"") + c.missing +
                      "\", the run does not start",
                  r.initializeFailure);
        // 400 frames are well past the 150 of a normal intro, and Space is held, so neither time
        // nor keys may start the run.
        r.PlayUntil([] { return false; }, 400, {KeyCode::Space});
        // Exactly zero, as Reset set it: CanRunFrame refuses, so the intro step never adds a frame
        // time.
        EXPECT_EQ(0.0f, r.logic->mTimerIntro) << c.missing;
        EXPECT_EQ(0, r.logic->mPuntuation) << c.missing;
    }
}
