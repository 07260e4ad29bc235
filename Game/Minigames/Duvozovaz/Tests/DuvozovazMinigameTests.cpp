// The Duvozovaz rounds game on a fixture scene built in code: a floor of
// terrain from x = -256 to 256, the Duvozovaz with its head, eye and two arms
// over it, pools of ten targets and ten friends, the shutters and the
// recount screen. The rules are checked one by one, then a seeded key replay
// is played to the finish screen twice with the same result.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameTexts.h"
#include "Game/Creatures/Tests/CreatureScene.h"
#include "Game/Hud/MenuTexts.h"
#include "Game/Minigames/Duvozovaz/DuvozovazTexts.h"
#include "Game/Minigames/Duvozovaz/QZ_DuvozovazCreatures.h"
#include "Game/Minigames/Duvozovaz/QZ_DuvozovazParts.h"
#include "Game/Minigames/Duvozovaz/QZ_HudRoundsCounter.h"
#include "Game/Minigames/Duvozovaz/QZ_MiniGameDuvozovazLogic.h"
#include "Game/Minigames/QZ_LogicTrophyAnimation.h"
#include "Game/Minigames/Tests/MinigameScene.h"
#include "Game/Physics/QZ_PhysicsCharacter.h"
#include "Game/Physics/QZ_PhysicsSolidMovable.h"
#include "Game/SpriteKit/SpriteAnimationPump.h"
#include "Game/Tests/HudTestContent.h"
#include "Game/Tests/LevelFlowTestSupport.h"
#include "Game/World/QZ_GameWorldManager.h"
#include "Game/World/QZ_ProfileManager.h"
#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Core/Utilities/ModuleSlot.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Text/TextMeshGenerator.h"
#include "ScriptAPI/Input.h"
#include "ScriptAPI/Random.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Tests/ScriptAPITestEnvironment.h"
#include "ScriptAPI/TextMesh.h"
#include "ScriptAPI/Transform.h"

using CreatureTesting::AnimationSpec;
using OrvexEngine::KeyCode;
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using RoundsTestState = QZ_Logic::LogicState;
namespace RoundsTestNames = DuvozovazTexts;

namespace DuvozovazMinigameTestsDetail
{
// Every simulated frame lasts this long, for the game clock and the sprite animations alike, so
// the frame counts in the tests are times: 15 frames are half a second and 150 are the five
// seconds of the intro.
constexpr float kRoundsFrame = 1.0f / 30.0f;

// What a test wants different from the full scene. The tests fill it by position, RoundsGaps{true}
// or RoundsGaps{false, true}, so the order of the fields matters.
struct RoundsGaps
{
    // Leaves out the object named kRoundCounter, so a lookup of that name finds nothing in the
    // scene.
    bool noRoundCounter = false;
    // The HUD's extras buttons, one named after each minigame, made first as the HUD is in a real scene.
    bool extrasButtons = false;
};

// 512 x 128 units of terrain (a reader reads whole power-of-two sizes), its ground 80 high: the floor's
// top at y = -80.
struct RoundsFloor
{
    // The art is 128 x 32 cells over 512 x 128 units, 4 units a cell, so 20 rows of ground are 80
    // units. Centred on y = -96 the terrain's bottom is at -160, and -160 + 80 gives the floor's
    // top at -80.
    RoundsFloor()
    {
        scene.AddTerrain("Floor", CreatureTesting::GroundArt(128, 32, 20), Vector3(0.0f, -96.0f, 0.0f),
                         Vector2(512.0f, 128.0f));
        scene.StartLevel();
        parts = PhysicsTesting::SetUpPhysics(scene.world);
        // The game's own player stands on the floor's edge, beyond every attack volume.
        parts.bornBody->SetPositionWithoutDetectingCollisions(Vector3(248.0f, -60.0f, 0.0f));
    }
    TerrainTesting::TerrainScene scene;
    PhysicsTesting::PhysicsParts parts;
};

// The whole game in one object: the constructor builds every part and starts it, Frame advances it
// by hand and the destructor clears the shared input and text state. A new level is still in its
// intro, so a test that needs a running round calls ToPlay first.
struct RoundsLevel
{
    explicit RoundsLevel(const RoundsGaps& gaps = {})
        : floor(),
          scene(floor.scene),
          minigame(scene.world, scene.clock)
    {
        // The seed is set before any part of the game exists, so each level begins from the same
        // random sequence. The replay's golden result rests on it: one more or one fewer draw
        // anywhere shifts all the draws after it.
        OrvexEngine::SetRandomState(OrvexEngine::MakeRandomStateFromSeed(58));
        keys = &ScriptAPITesting::ManagerInSlot<InputManager>(kInputManager);
        // KitSprite takes an animation's frames from the start of this atlas, so 24 cells is the
        // longest animation the fixture can build. The longest in use is the arms' attack with 18.
        atlas = kit.MakeAtlas(std::vector<OrvexEngine::Color>(24, OrvexEngine::Color(1.0f, 1.0f, 1.0f, 1.0f)));
        GameTesting::GameWorld& world = scene.world;

        if (gaps.extrasButtons)
            for (const char* button : MenuTexts::kMinigameButtons)
                LevelFlowTesting::GiveRenderer(world.Make(button));
        // The Duvozovaz: the head's volume over the middle of the floor, each arm's to one side.
        Ref<OrvexEngine::GameObject> duvozovaz = world.Make(RoundsTestNames::kDuvozovaz);
        // At y = -66 and 30 high, the strike volumes reach from -81 to -51, across the floor's top
        // at -80 where the creatures walk. Along x the head covers -60 to 60 and the arms -230 to
        // -70 and 70 to 230, so no two strike volumes overlap.
        duvozovaz->get_transform()->set_position(Vector3(0.0f, -66.0f, 0.0f));
        PhysicsTesting::PrepareBody(*duvozovaz->AddComponent<QZ_PhysicsTrigger>(), Vector3(0.0f, -66.0f, 0.0f), 120.0f,
                                    30.0f);
        // Seven frames, 0 to 6, let the head's killing window of 4 to 6 run to the end of its
        // attack. The arms get 18 because their window is 14 to 16.
        KitSprite(duvozovaz, StrikeAnimations(7));
        Ref<OrvexEngine::GameObject> eye = world.Make(RoundsTestNames::kEye, duvozovaz);
        eye->get_transform()->set_position(Vector3(0.0f, 60.0f, 0.0f));
        LevelFlowTesting::GiveRenderer(eye);
        eyeLogic = eye->AddComponent<QZ_LogicDuvozovazEyeDuvozovaz>();
        eyeLogic->initialState = RoundsTestState::Idle;
        // At 30 frames a second this is about 6.7 units a frame, the figure behind the frame count
        // expected in the eye's test.
        eyeLogic->moveSpeed = 200.0f;
        arms[0] = MakeArm(duvozovaz, RoundsTestNames::kArm1Path, -150.0f);
        arms[1] = MakeArm(duvozovaz, RoundsTestNames::kArm2Path, 150.0f);
        head = duvozovaz->AddComponent<QZ_LogicDuvozovazHeadDuvozovaz>();
        head->initialState = RoundsTestState::Alert;

        spawner = world.MakeWith<QZ_MiniGameDuvozovazObjectManager>("DuvozovazCreatures");
        spawner->mTargetObjective = Creature<QZ_LogicBornDuvozovaz>("Target", true, 1);
        spawner->mFriendObjetive = Creature<QZ_LogicDevuradiduDuvozovaz>("Friend", false, 2);

        if (!gaps.noRoundCounter)
            TextElement<QZ_HudRoundCounter>(RoundsTestNames::kRoundCounter);
        TextElement<QZ_HudRoundsCounter>(RoundsTestNames::kRoundsCounter);
        TextElement<QZ_HudTimeCounter>(RoundsTestNames::kTimeCounter);
        TextElement<QZ_HudRoundsCounter>(RoundsTestNames::kRecountRounds);
        // Each pair holds the name of a kill counter first and of a points counter second;
        // swapping them would put the wrong text class on both.
        for (const auto& pair : RoundsTestNames::kRecountPairs)
        {
            TextElement<QZ_HudKillCounter>(pair[0]);
            TextElement<QZ_HudPointsInRound>(pair[1]);
        }
        TextElement<QZ_HudAccuracyCounter>(RoundsTestNames::kTotalCounterLogo);
        TextElement<QZ_HudPointsInRound>(RoundsTestNames::kTotalCounter);
        // The next-round name carries a plain counter here, not QZ_HudButtonNextRound. Tests only
        // ask whether it is on the HUD, and go on to the next round with Return.
        TextElement<QZ_HudKillCounter>(RoundsTestNames::kNextRound);
        for (const char* name :
             {RoundsTestNames::kRecountQuad, RoundsTestNames::kUpSteelBlind, RoundsTestNames::kDownSteelBlind})
            LevelFlowTesting::GiveRenderer(world.Make(name));
        for (const char* name : RoundsTestNames::kTutorials)
            world.MakeWith<QZ_LogicTutorialDevuradidu>(name);

        logic = minigame.AddLogic<QZ_MiniGameDuvozovazLogic>(300, 900, 2000);
        // The scoring tests and the golden replay are worked out from these values, so a change
        // here changes their expected points. A first round with one target is worth 50 + 100
        // before time and accuracy.
        logic->mPuntuacionPorTarget = 50;
        logic->mPuntuacionPorRonda = 100;
        logic->mPuntuacionPorTimer = 600;
        logic->mPuntuacionPorAccuracy = 200.0f;
        logic->mMinVelocity = 40.0f;
        logic->mSumRandomVelocity = 40.0f;
        // Comes last because the logic finds its player, arms and counters among the objects of
        // the scene; whatever is made after this call would not be found.
        Start();
    }
    ~RoundsLevel()
    {
        // The input manager comes from a module slot and outlives the level, so a key still down
        // here would be held at the start of the next test. Ending the input frame afterwards also
        // closes the releases made by this loop.
        for (int key = 1; key < kKeyCodeCount; ++key)
            keys->SetKeyState(key, false);
        keys->InputEndFrame();
        TextMeshGenerator::Flush();
    }
    // The rest animation loops and the two strike animations play once. At 20 frames a second the
    // head's 7 frames last 0.35 seconds and the arms' 18 last 0.9.
    static std::vector<AnimationSpec> StrikeAnimations(int attackFrames)
    {
        return {{RoundsTestNames::kRest, 4, 10.0f, true},
                {RoundsTestNames::kAttack, attackFrames, 20.0f, false},
                {RoundsTestNames::kAttackEnd, 3, 20.0f, false}};
    }
    // A multiple-atlas sprite over a super sprite whose animations (1 x 1 frames) live on child packed sprites.
    Ref<QZ_GraphicsSpriteWithMultipleAtlas> KitSprite(const Ref<OrvexEngine::GameObject>& on,
                                                      const std::vector<AnimationSpec>& animations)
    {
        Ref<SuperSprite> super = on->AddComponent<SuperSprite>();
        super->animations = ScriptRuntime::ArrayRef<Ref<SuperSpriteAnim>>::New(animations.size());
        for (size_t i = 0; i < animations.size(); i++)
        {
            const AnimationSpec& a = animations[i];
            // Copies the first a.frames cells. The count is not checked against the atlas, so a
            // longer animation than the atlas has cells would read past its end.
            std::vector<Ref<OrvexEngine::Sprite>> frames(atlas.cells.begin(), atlas.cells.begin() + a.frames);
            // Each animation gets a child sprite of its own, and the child, its animation and the
            // super animation that points at them all share one name. A loop count of -1 repeats
            // without end and 0 plays once.
            Ref<PackedSprite> holder = kit.MakePackedSprite(
                a.name, atlas,
                {SpriteKitTesting::SpriteKitScene::MakeAnimation(a.name, frames, a.fps, a.loops ? -1 : 0)}, 16.0f,
                16.0f, on);
            super->animations[i] = SpriteKitTesting::SpriteKitScene::MakeSuperAnim(a.name, holder, a.name);
        }
        Ref<QZ_GraphicsSpriteWithMultipleAtlas> sprite = on->AddComponent<QZ_GraphicsSpriteWithMultipleAtlas>();
        // Initialised only now, when the super sprite on the same object has all its animations.
        sprite->Initialize();
        return sprite;
    }
    Ref<QZ_LogicDuvozovazArmDuvozovaz> MakeArm(const Ref<OrvexEngine::GameObject>& duvozovaz, const char* const path[2],
                                               float x)
    {
        GameTesting::GameWorld& world = scene.world;
        // The path has two steps, a holder under the figure and the arm under that holder, so the
        // arm hangs at the place the game's own path names. Its strike volume is a further child
        // with its own position.
        Ref<OrvexEngine::GameObject> arms = world.Make(path[0], duvozovaz);
        Ref<OrvexEngine::GameObject> arm = world.Make(path[1], arms);
        KitSprite(arm, StrikeAnimations(18));
        Ref<OrvexEngine::GameObject> volume = world.Make("Volume", arm);
        const Vector3 at(x, -66.0f, 0.0f);
        volume->get_transform()->set_position(at);
        PhysicsTesting::PrepareBody(*volume->AddComponent<QZ_PhysicsTriggerDuvozovaz>(), at, 160.0f, 30.0f);
        Ref<QZ_LogicDuvozovazArmDuvozovaz> logicOfArm = arm->AddComponent<QZ_LogicDuvozovazArmDuvozovaz>();
        // The side follows from the position: -150 makes the left arm, stored in arms[0], and 150
        // the right arm, stored in arms[1]. The key tests rely on that order.
        logicOfArm->isRightArm = x > 0.0f;
        logicOfArm->initialState = RoundsTestState::Alert;
        return logicOfArm;
    }
    // A walking creature template, far from play: a renderer on its root, a 16 x 16 body and a sprite.
    template <class Logic>
    Ref<OrvexEngine::GameObject> Creature(const std::string& name, bool target, int slot)
    {
        GameTesting::GameWorld& world = scene.world;
        Ref<OrvexEngine::GameObject> root = world.Make(name);
        // The slot keeps the templates apart from each other as well as from the floor: slot 1
        // stands at y = 500 and slot 2 at y = 1000, both at x = -3000.
        const Vector3 far(-3000.0f, 500.0f * float(slot), 0.0f);
        root->get_transform()->set_position(far);
        LevelFlowTesting::GiveRenderer(root);
        // Physics and looks sit on two children while the logic and a renderer sit on the root.
        // Tests therefore read a creature's position from its physics body and its visibility from
        // the pool entry's renderer.
        Ref<OrvexEngine::GameObject> body = world.Make(RoundsTestNames::kBodyChild, root);
        Ref<QZ_PhysicsCharacter> character = body->AddComponent<QZ_PhysicsCharacter>();
        PhysicsTesting::PrepareBody(*character, far, 16.0f, 16.0f);
        Ref<OrvexEngine::GameObject> look = world.Make(RoundsTestNames::kSpriteChild, root);
        KitSprite(look, {{RoundsTestNames::kWalk, 6, 10.0f, true},
                         {RoundsTestNames::kTurn, 3, 20.0f, false},
                         {RoundsTestNames::kJump, 3, 20.0f, false},
                         {RoundsTestNames::kLanding, 3, 20.0f, false},
                         {RoundsTestNames::kDeath, 4, 20.0f, false}});
        (void)target;
        root->AddComponent<Logic>()->initialState = RoundsTestState::Walk;
        return root;
    }
    template <class T>
    Ref<T> TextElement(const char* name)
    {
        GameTesting::GameWorld& world = scene.world;
        Ref<OrvexEngine::GameObject> go = world.Make(name);
        Ref<T> element = world.Add<T>(go);
        element->doNotLoadText = true;
        // The text is drawn by a child with a fixed name, not by the element itself. The renderer
        // is added before the text mesh, and the test font spares the scene a real font asset.
        Ref<OrvexEngine::GameObject> text = world.Make(GameTexts::kHudTextChild, go);
        text->AddComponent(Game::Text("MeshRenderer"));
        world.Add<OrvexEngine::TextMesh>(text)->set_font(HudTestContent::BoxFont());
        return element;
    }
    // Stands in for the engine's start-up and works from the parts to the whole: volumes, eye,
    // arms, head and then the logic that joins them. The resets of the game's parts follow only
    // when all of these are initialised, with the logic's own reset last.
    void Start()
    {
        GameTesting::GameWorld& world = scene.world;
        world.hud->InitializeLevel();
        for (const Ref<QZ_LogicTrophyAnimation>& flash : {minigame.barFlash, minigame.medalFlash})
        {
            flash->Initialize();
            flash->Reset();
        }
        for (const Ref<QZ_PhysicsTriggerDuvozovaz>& volume : Game::FindObjects<QZ_PhysicsTriggerDuvozovaz>())
            volume->Initialize();
        eyeLogic->Initialize();
        for (const Ref<QZ_LogicDuvozovazArmDuvozovaz>& arm : arms)
            arm->Initialize();
        head->Initialize();
        logic->Initialize();
        QZ_GameWorldManager::SendMessageReset(head->get_gameObject());
        QZ_GameWorldManager::SendMessageReset(spawner->get_gameObject());
        logic->Reset();
    }
    // Returns both pools complete, idle creatures included, with the targets before the friends.
    // Frame updates them in this fixed order, which keeps the random draws of a seeded run in the
    // same order too.
    std::vector<Ref<QZ_Logic>> Creatures() const
    {
        std::vector<Ref<QZ_Logic>> all;
        for (const std::vector<TCreaturesStruct>* pool : {&spawner->mTargetList, &spawner->mFriendList})
            for (const TCreaturesStruct& c : *pool)
                all.push_back(c.mObject->GetComponent<QZ_Logic>());
        return all;
    }
    // A creature counts as on the floor when its renderer is enabled. Pool entries waiting for a
    // later round are hidden but still in the list, so the list's size would not tell.
    int Loose(const std::vector<TCreaturesStruct>& pool) const
    {
        int on = 0;
        for (const TCreaturesStruct& c : pool)
            on += c.mRenderer->get_enabled() ? 1 : 0;
        return on;
    }
    // Sets the complete keyboard for one frame: keys in the list are down and all others are up.
    // The previous input frame is closed first, so that its presses and releases are not seen
    // again.
    void Keys(std::initializer_list<KeyCode> down)
    {
        keys->InputEndFrame();
        for (int key = 1; key < kKeyCodeCount; ++key)
        {
            bool wanted = false;
            for (KeyCode k : down)
                wanted = wanted || int(k) == key;
            // Only changes are passed on, so a key named in two frames running is one press held
            // down. A test that wants a second press must put a frame without the key between.
            if (keys->GetKey(key) != wanted)
                keys->SetKeyState(key, wanted);
        }
        keys->ProcessInput();
    }
    // One game frame: clock and sprites, keys, the physics, the parts and creatures, the minigame, coroutines.
    void Frame(std::initializer_list<KeyCode> down = {})
    {
        scene.clock.Frame(kRoundsFrame);
        SpriteAnimationPump::StepAll(kRoundsFrame);
        Keys(down);
        // Keys reach the game only in the Minigame state, and before the parts update, so a strike
        // asked for in this frame is taken up in this frame.
        if (scene.world.menu->GetGameState() == GameState::Minigame)
            logic->ProcessKeyboardInput();
        // The physics manager steps bodies in the Playing state only; the creatures walk on it here.
        const GameState state = scene.world.menu->currentGameState;
        scene.world.menu->currentGameState = GameState::Playing;
        scene.world.physics->UpdatePhysics();
        // The real state is put back before anything else runs; otherwise the updates below would
        // see the level as Playing instead of in its minigame state.
        scene.world.menu->currentGameState = state;
        for (const Ref<QZ_PhysicsTrigger>& trigger : Game::FindObjects<QZ_PhysicsTrigger>())
            trigger->LateUpdate();
        for (const Ref<QZ_PhysicsTriggerDuvozovaz>& volume : Game::FindObjects<QZ_PhysicsTriggerDuvozovaz>())
            volume->LateUpdate();
        // The eye moves before the head looks at it, so the head can act on the eye's arrival in
        // the same frame. The creatures follow the strikes, and the logic's Update sees the
        // outcome of both.
        eyeLogic->UpdateLogic();
        head->UpdateLogic();
        for (const Ref<QZ_LogicDuvozovazArmDuvozovaz>& arm : arms)
            arm->UpdateLogic();
        for (const Ref<QZ_Logic>& creature : Creatures())
            creature->UpdateLogic();
        logic->Update();
        LevelFlowTesting::RunCoroutines();
        frame++;
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; i++)
            Frame();
    }
    // The condition is tested before each frame, so no frame runs if it already holds. Running out
    // of frames is silent: a caller that depends on the condition has to check it afterwards.
    void PlayUntil(const std::function<bool()>& done, int limit)
    {
        for (int i = 0; i < limit && !done(); i++)
            Frame();
    }
    // Into play and through the first round's set-up.
    void ToPlay()
    {
        // The intro takes five seconds, 150 frames, and the limit leaves 50 more for the set-up of
        // the round. A stuck intro shows up in the checks of the calling test, not here.
        PlayUntil([&] { return logic->mRoundCount == 1; }, 200);
    }

    // Must stay the first member. The scene reference points into it and the minigame is built
    // from that scene, and members are initialised in the order of their declaration, whatever the
    // constructor's list says.
    RoundsFloor floor;
    TerrainTesting::TerrainScene& scene;
    PhysicsTesting::PhysicsParts& parts = floor.parts;
    MinigameTesting::MinigameScene minigame;
    SpriteKitTesting::SpriteKitScene kit;
    SpriteKitTesting::TestAtlas atlas;
    InputManager* keys = nullptr;
    Ref<QZ_LogicDuvozovazHeadDuvozovaz> head;
    Ref<QZ_LogicDuvozovazEyeDuvozovaz> eyeLogic;
    std::array<Ref<QZ_LogicDuvozovazArmDuvozovaz>, 2> arms;
    Ref<QZ_MiniGameDuvozovazObjectManager> spawner;
    Ref<QZ_MiniGameDuvozovazLogic> logic;
    int frame = 0;
};

// All that two replays are compared by. The stored score is read back from the profile, apart from
// the logic's own score, so a result that was never saved makes a difference.
struct RoundsRun
{
    int score;
    QZ_MiniGameController::Medal medal;
    int stored;
    int rounds;
    int frames;
    bool operator==(const RoundsRun&) const = default;
};

// The seeded replay: on a fixed rhythm the player strikes with the left arm,
// the head and the right arm in turn, and presses Return now and then to leave
// a recount screen; the run ends when a friend is smashed.
RoundsRun PlayRoundsReplay()
{
    RoundsLevel r;
    const auto finished = [&] { return r.scene.world.menu->GetGameState() == GameState::MinigameFinish; };
    const KeyCode strikes[3] = {KeyCode::A, KeyCode::S, KeyCode::D};
    int beat = 0;
    for (int i = 0; i < 4000 && !finished(); i++)
    {
        // Return goes before a strike when both fall on one frame, and the strike is then dropped
        // without using up its turn. Frame 765 is such a case: it is 8 * 90 + 45 and also 45 * 17.
        if (r.frame % 90 == 45)
            r.Frame({KeyCode::Return});
        else if (r.frame % 17 == 0)
            r.Frame({strikes[beat++ % 3]});
        else
            r.Frame();
    }
    Ref<QZ_ProfileManager> profile = r.scene.world.profile;
    return {r.logic->mPuntuation, r.logic->GetMedal(),
            profile->GetMinigamePoints(Game::Text(RoundsTestNames::kMinigameName)), r.logic->mRoundCount, r.frame};
}
} // namespace DuvozovazMinigameTestsDetail

using namespace DuvozovazMinigameTestsDetail;

// The friends are half the round number rounded down, and both kinds stop at their pool of ten:
// round 3 has 3 targets and 1 friend, round 22 would have 22 and 11 but gets 10 and 10.
TEST(DuvozovazMinigame, RoundNHasNTargetsAndHalfAsManyFriendsUpToThePools)
{
    RoundsLevel r;
    struct Case
    {
        int round;
        int targets;
        int friends;
    };
    const Case cases[] = {{1, 1, 0},   {2, 2, 1},   {3, 3, 1},    {4, 4, 2},
                          {10, 10, 5}, {11, 10, 5}, {21, 10, 10}, {22, 10, 10}};
    // The round carries over from case to case, so the manager plays every round in between, six
    // of them from case 4 to case 10. The cases must stay in rising order.
    int round = 0;
    for (const Case& c : cases)
    {
        for (; round < c.round; round++)
        {
            r.spawner->ResetRound();
            r.spawner->UpdateRound();
        }
        EXPECT_EQ(r.spawner->GetTargetCount(), c.targets) << "round " << c.round;
        // The count given by the manager, the creatures shown and the list of walkers are kept
        // separately, so each is checked against the same case.
        EXPECT_EQ(r.Loose(r.spawner->mTargetList), c.targets) << "round " << c.round;
        EXPECT_EQ(r.Loose(r.spawner->mFriendList), c.friends) << "round " << c.round;
        EXPECT_EQ(int(r.spawner->mObjectList.size()), c.targets + c.friends) << "round " << c.round;
        for (const TObjectGen& gen : r.spawner->mObjectList)
        {
            const float x = gen.mPhysics->get_transform()->get_position().x;
            EXPECT_GE(x, -220.0f);
            EXPECT_LE(x, 240.0f);
        }
    }
}

TEST(DuvozovazMinigame, WallsAtPlusAndMinus200TurnTheWalkersWhateverTheDraw)
{
    using M = QZ_MiniGameDuvozovazObjectManager;
    struct Case
    {
        MoveDirection current;
        bool draw;
        float r;
        float x;
        MoveDirection expected;
    };
    // On a draw, a number below 0.7 reverses the walker and 0.7 or more keeps its way; one that
    // stands still goes right. The walls come after the draw: at x = 201 a walker heading left
    // would be reversed by 0.1, yet still goes left. Exactly 200 is not beyond the wall.
    const Case cases[] = {
        {MoveDirection::Right, false, 1.0f, 0.0f, MoveDirection::Right},
        {MoveDirection::Right, true, 0.69f, 0.0f, MoveDirection::Left},
        {MoveDirection::Left, true, 0.7f, 0.0f, MoveDirection::Left},
        {MoveDirection::Stop, true, 0.1f, 0.0f, MoveDirection::Right},
        {MoveDirection::Right, false, 1.0f, 200.5f, MoveDirection::Left},
        {MoveDirection::Left, true, 0.1f, 201.0f, MoveDirection::Left},
        {MoveDirection::Left, false, 1.0f, -200.5f, MoveDirection::Right},
        {MoveDirection::Right, true, 0.1f, -250.0f, MoveDirection::Right},
        {MoveDirection::Left, false, 1.0f, 200.0f, MoveDirection::Left},
    };
    for (const Case& c : cases)
        EXPECT_EQ(M::SteerDirection(c.current, c.draw, c.r, c.x), c.expected) << c.x << " " << c.r;

    // Walked: nobody of the round leaves the walls' span by more than a step or two.
    RoundsLevel r;
    r.ToPlay();
    r.spawner->ResetRound();
    // Later rounds put more walkers on the floor than the single target of round 1. The 240 frames
    // below then follow them for eight seconds.
    for (int i = 0; i < 3; i++)
        r.spawner->UpdateRound();
    for (int i = 0; i < 240; i++)
    {
        r.Frame();
        for (const TObjectGen& gen : r.spawner->mObjectList)
        {
            const float x = gen.mPhysics->get_transform()->get_position().x;
            ASSERT_LT(std::fabs(x), 240.0f) << "frame " << i;
        }
    }
}

TEST(DuvozovazMinigame, ASlamMakesTheCreaturesJumpOnceInHalfASecondButShakesEachTime)
{
    RoundsLevel r;
    r.ToPlay();
    r.Frames(20);
    Ref<QZ_LogicBornDuvozovaz> target = r.spawner->mTargetList[0].mObject->GetComponent<QZ_LogicBornDuvozovaz>();
    int jumps = 0;
    // Twelve frames are 0.4 seconds and the slams fall on frames 0, 4 and 8, so all three lie
    // inside the half second in which only the first may cause a jump.
    for (int i = 0; i < 12; i++)
    {
        if (i % 4 == 0)
            r.logic->SetPicarEnSuelo();
        // The flag is read after the slam and before the frame that uses it up. A later slam that
        // raised it again would make the count 2.
        if (target->mJump || target->GetCurrentState() == RoundsTestState::JumpStart)
            jumps += target->mJump ? 1 : 0;
        r.Frame();
    }
    EXPECT_EQ(jumps, 1) << "three slams in 0.4 s";
    EXPECT_TRUE(r.logic->mJump);
    // The logic and the manager each hold a jump flag, and both have to drop before another slam
    // can work. The target must also be back on its feet and walking, or it could not take the new
    // jump.
    r.PlayUntil([&] { return !r.logic->mJump && !r.spawner->mJump; }, 60);
    r.PlayUntil([&] { return target->GetCurrentState() == RoundsTestState::Walk; }, 60);
    ASSERT_FALSE(r.spawner->mJump) << "state " << LogicStateName(target->GetCurrentState()) << ", grounded "
                                   << target->physicsComponent->IsGrounded() << " at "
                                   << PhysicsTesting::Describe(*target->physicsComponent) << " listed " <<
        [&]
    {
        for (int32_t k = 0; k < r.scene.world.physics->enabledPhysicsObjects->Count(); k++)
            if ((*r.scene.world.physics->enabledPhysicsObjects)[k] == Ref<QZ_Physics>(target->physicsComponent.Get()))
                return true;
        return false;
    }() << " readed " << target->physicsComponent->IsOnReadedTerrain()
                                   << " noterrain " << target->physicsComponent->IsNotOnTerrain() << " terrain "
                                   << Game::Alive(target->physicsComponent->GetCurrentTerrain());
    r.logic->SetPicarEnSuelo();
    EXPECT_TRUE(target->mJump) << "a slam after the half second";
}

TEST(DuvozovazMinigame, StrikesKillOnTheFramesOfTheirWindowOnly)
{
    struct Case
    {
        bool arm;
        int frame;
        bool kills;
    };
    // The last frame before, the first and last inside and the first after each window: 4 to 6 for
    // the head and 14 to 16 for an arm, both ends included.
    const Case cases[] = {{false, 3, false}, {false, 4, true}, {false, 6, true}, {false, 7, false},
                          {true, 13, false}, {true, 14, true}, {true, 16, true}, {true, 17, false}};
    for (const Case& c : cases)
    {
        // A level for each case, since a kill ends the first round, which has only one target, and
        // would leave nothing for the next case to strike.
        RoundsLevel r;
        r.ToPlay();
        r.Frames(5);
        Ref<QZ_LogicBornDuvozovaz> target = r.spawner->mTargetList[0].mObject->GetComponent<QZ_LogicBornDuvozovaz>();
        ASSERT_TRUE(target->GetCurrentState() == RoundsTestState::Walk ||
                    target->GetCurrentState() == RoundsTestState::Turn);
        Ref<QZ_Logic> part = c.arm ? Ref<QZ_Logic>(r.arms[0].Get()) : Ref<QZ_Logic>(r.head.Get());
        Ref<QZ_GraphicsSpriteWithMultipleAtlas> sprite = c.arm ? r.arms[0]->sprite : r.head->sprite;
        // The strike is set up by hand, without keys or the eye's way back, and the contact is
        // reported directly. No frame runs between, so the animation stays on the chosen frame and
        // the body stays grounded.
        part->ChangeState(RoundsTestState::AttackStart);
        sprite->SetFrame(c.frame);
        Ref<QZ_Physics> body = target->physicsComponent;
        body->isGrounded = true;
        if (c.arm)
            r.arms[0]->PhysicsTriggerStay(body);
        else
            r.head->PhysicsTriggerStay(body);
        EXPECT_EQ(target->isDead, c.kills) << (c.arm ? "arm" : "head") << " frame " << c.frame;
        if (c.kills)
        {
            EXPECT_EQ(target->dieAnim, QZ_Logic::Dying::Smashed);
        }
    }
    // In the air, nothing dies.
    RoundsLevel r;
    r.ToPlay();
    Ref<QZ_LogicBornDuvozovaz> target = r.spawner->mTargetList[0].mObject->GetComponent<QZ_LogicBornDuvozovaz>();
    r.head->ChangeState(RoundsTestState::AttackStart);
    // Frame 5 is inside the head's window, so being in the air is the only thing left that can
    // spare the target.
    r.head->sprite->SetFrame(5);
    // All three fields are cleared, because a body that has only just left the ground may
    // otherwise still pass for a grounded one.
    target->physicsComponent->isGrounded = false;
    target->physicsComponent->justStartedFalling = false;
    target->physicsComponent->framesForGrounding = 0;
    r.head->PhysicsTriggerStay(target->physicsComponent);
    EXPECT_FALSE(target->isDead);
}

TEST(DuvozovazMinigame, TheHeadStrikesOnlyOnceItsEyeIsAtTheCentre)
{
    RoundsLevel r;
    r.ToPlay();
    const Vector3 center = r.eyeLogic->center;
    // The offset is the square root of 30 * 30 + 10 * 10, about 31.6 units. At 6.7 units a frame
    // the eye needs five frames to come back.
    r.eyeLogic->get_transform()->set_position(center + Vector3(30.0f, 10.0f, 0.0f));
    r.eyeLogic->SetFree();
    r.Frame();
    r.head->Attack();
    r.Frame();
    EXPECT_EQ(r.head->GetCurrentState(), RoundsTestState::Alert) << "it struck before the eye was back";
    int frames = 0;
    // One frame has already passed since the attack was asked for, so this count starts one short
    // of the eye's full way. The check for at least 3 leaves room for that.
    for (; frames < 30 && r.head->GetCurrentState() != RoundsTestState::AttackStart; frames++)
        r.Frame();
    ASSERT_EQ(r.head->GetCurrentState(), RoundsTestState::AttackStart);
    EXPECT_GE(frames, 3) << "31.6 units at 200 a second take five frames";
    // Exact equality holds only if the eye's last step ends on the centre itself and does not stop
    // near it or pass it.
    EXPECT_TRUE(r.eyeLogic->get_transform()->get_position() == center);
    EXPECT_FALSE(r.eyeLogic->GetComponent<OrvexEngine::Renderer>()->get_enabled()) << "the eye shows during the strike";
}

TEST(DuvozovazMinigame, AnArmsVolumeReportsLeavingBodiesAndKeepsItsListsWhilePaused)
{
    RoundsLevel r;
    r.ToPlay();
    Ref<QZ_PhysicsTriggerDuvozovaz> volume = r.arms[0]->attackTrigger;
    // The player's body stands at x = 248, outside the left arm's volume, so the only contacts the
    // volume hears of are the ones reported by hand here.
    Ref<QZ_Physics> body = r.parts.bornBody;
    volume->NotifyOverlaping(body);
    volume->NotifyOverlaping(body);
    EXPECT_EQ(volume->GetInsideTriggerObjects()->Count(), 1) << "a body listed twice";
    volume->Pause();
    for (int i = 0; i < 3; i++)
        volume->LateUpdate();
    EXPECT_TRUE(volume->IsInsideTrigger(body)) << "a paused volume dropped a body";
    volume->Unpause();
    // A report keeps a body in the list through one LateUpdate. The first call after the pause
    // uses up the reports made before it, and the second finds no new one and drops the body.
    volume->LateUpdate();
    EXPECT_TRUE(volume->IsInsideTrigger(body)) << "the body was still inside this frame";
    volume->LateUpdate();
    EXPECT_FALSE(volume->IsInsideTrigger(body)) << "the body left a frame ago";
}

TEST(DuvozovazMinigame, EveryAttackCountsOnceAndKeysCountOnlyWhileTheRoundRuns)
{
    RoundsLevel r;
    r.ToPlay();
    struct Step
    {
        std::initializer_list<KeyCode> keys;
        int attacks;
    };
    // Attacks count by limb and not by key: two keys for the left arm are one attack, A with D are
    // two, and three head keys are one. A comes again two frames after the first step, well within
    // the 0.9 seconds of an arm's attack, and still counts.
    const Step steps[] = {{{KeyCode::A, KeyCode::LeftArrow}, 1},
                          {{KeyCode::A, KeyCode::D}, 2},
                          {{KeyCode::Space, KeyCode::DownArrow, KeyCode::S}, 1},
                          {{KeyCode::W}, 0}};
    for (const Step& s : steps)
    {
        const int before = r.logic->mTryKill;
        r.Frame(s.keys);
        EXPECT_EQ(r.logic->mTryKill - before, s.attacks);
        // A frame with no keys releases them, so that A in the next step is a new press and not
        // one still held.
        r.Frame();
    }
    // An attack from another input (a touch of the screen) counts too.
    const int before = r.logic->mTryKill;
    // The count is made by the attack itself and not by the key handling, so a direct call raises
    // it as well.
    r.arms[1]->Attack();
    EXPECT_EQ(r.logic->mTryKill, before + 1);
    // The recount screen takes no attack keys.
    r.logic->mUpdateRoundTimer = false;
    r.Frame({KeyCode::A});
    EXPECT_EQ(r.logic->mTryKill, before + 1);
}

TEST(DuvozovazMinigame, ARoundScoresItsTargetsTheTimeLeftAndItsAccuracy)
{
    EXPECT_EQ(QZ_MiniGameDuvozovazLogic::Accuracy(0, 0), 0.0f) << "no attack is no accuracy";
    EXPECT_EQ(QZ_MiniGameDuvozovazLogic::Accuracy(1, 2), 0.5f);
    EXPECT_EQ(QZ_MiniGameDuvozovazLogic::Accuracy(3, 3), 1.0f);
    RoundsLevel r;
    // The time bonus is a whole-number division by the whole seconds: 30.5 gives 600 / 30 = 20 and
    // 7.9 gives 600 / 7 = 85. Below one second there are no whole seconds to divide by and the
    // bonus is 0, as it is for a negative timer.
    struct Case
    {
        int targets;
        float timer;
        float accuracy;
        int points;
    };
    // 50 a target, 100 a round, 600 over the whole seconds left, 200 for full accuracy.
    const Case cases[] = {{1, 30.5f, 1.0f, 50 + 100 + 20 + 200},
                          {3, 7.9f, 0.5f, 150 + 100 + 85 + 100},
                          {2, 1.0f, 0.0f, 100 + 100 + 600},
                          {2, 0.99f, 0.0f, 100 + 100},
                          {2, -0.5f, 0.25f, 100 + 100 + 50}};
    for (const Case& c : cases)
        EXPECT_EQ(r.logic->RoundScore(c.targets, c.timer, c.accuracy), c.points) << c.timer;
}

TEST(DuvozovazMinigame, TheLastTargetOpensTheRecountAndReturnStartsTheNextRound)
{
    RoundsLevel r;
    r.ToPlay();
    r.Frames(30);
    Ref<QZ_LogicBornDuvozovaz> target = r.spawner->mTargetList[0].mObject->GetComponent<QZ_LogicBornDuvozovaz>();
    // The target is killed directly, without a strike, so no attack is counted and the accuracy
    // part of the score stays 0. The kill stops the round's timer at once, before another frame
    // runs.
    target->KillIt(QZ_Logic::Dying::Smashed);
    EXPECT_FALSE(r.logic->mUpdateRoundTimer);
    EXPECT_EQ(r.logic->GetKillsInRound(), 1);
    // Just over one second, after which the round's points are ready. The timer stands still by
    // then, so the expected bonus can be worked out from its present value.
    r.Frames(31);
    // No attack was made: accuracy 0, and the time bonus is 600 over the whole seconds left.
    const int expected = 50 + 100 + 600 / int(r.logic->mTimerRound);
    EXPECT_EQ(r.logic->GetPointsInRound(), expected);
    EXPECT_EQ(r.logic->GetAccuracyRound(), 0.0f);
    r.PlayUntil([&] { return r.scene.world.hud->IsOnHud(Game::Text(RoundsTestNames::kNextRound)); }, 200);
    ASSERT_TRUE(r.scene.world.hud->IsOnHud(Game::Text(RoundsTestNames::kNextRound)));
    EXPECT_EQ(r.Loose(r.spawner->mTargetList), 0) << "the floor was not cleared";
    EXPECT_EQ(r.logic->mPuntuation, 0) << "the round's points reach the total only on the next round";
    // The key is handled in the first frame, and the second gives the new round time to be set up
    // before it is checked.
    r.Frame({KeyCode::Return});
    r.Frame();
    EXPECT_EQ(r.logic->mPuntuation, expected);
    EXPECT_EQ(r.logic->mRoundCount, 2);
    EXPECT_EQ(r.Loose(r.spawner->mTargetList), 2);
    EXPECT_EQ(r.Loose(r.spawner->mFriendList), 1);
    EXPECT_FALSE(r.scene.world.hud->IsOnHud(Game::Text(RoundsTestNames::kNextRound)));
}

TEST(DuvozovazMinigame, ACountersTextFollowsTheRound)
{
    RoundsLevel r;
    r.ToPlay();
    const auto text = [](const QZ_HudDuvozovazCounter& counter) { return counter.CounterText(); };
    Ref<QZ_HudRoundCounter> countdown =
        OrvexEngine::GameObject::Find(Game::Text(RoundsTestNames::kRoundCounter))->GetComponent<QZ_HudRoundCounter>();
    // The countdown stays empty at 31 seconds and shows only below that. It drops the fraction, so
    // 30.96 reads 30, and a timer that has run below zero reads 0.
    r.logic->mTimerRound = 31.0f;
    EXPECT_EQ(text(*countdown), "");
    r.logic->mTimerRound = 30.96f;
    EXPECT_EQ(text(*countdown), "30");
    r.logic->mTimerRound = -0.5f;
    EXPECT_EQ(text(*countdown), "0");
    Ref<QZ_HudAccuracyCounter> accuracy = OrvexEngine::GameObject::Find(Game::Text(RoundsTestNames::kTotalCounterLogo))
                                              ->GetComponent<QZ_HudAccuracyCounter>();
    // The percentage is cut and not rounded: 66.6 reads 66%.
    r.logic->mAccuracy = 0.666f;
    EXPECT_EQ(text(*accuracy), "66%");
    EXPECT_EQ(QZ_HudRoundsCounter::CounterText("x", 0), "");
    EXPECT_EQ(QZ_HudRoundsCounter::CounterText("x", 3), "x3");
}

TEST(DuvozovazMinigame, ASceneMissingACounterLogsOnceAndStillEnds)
{
    // The capture has to exist before the level, because the missing counter may be reported while
    // the level starts.
    ScriptLogCapture logs;
    RoundsLevel r(RoundsGaps{true});
    r.ToPlay();
    r.Frames(10);
    // Ends the game as a smashed friend does. The 900 frames that follow allow 30 seconds for the
    // way to the finish screen.
    r.logic->SetKillFriend();
    r.PlayUntil([&] { return r.scene.world.menu->GetGameState() == GameState::MinigameFinish; }, 900);
    EXPECT_EQ(r.scene.world.menu->GetGameState(), GameState::MinigameFinish);
    int mentions = 0;
    // Counts messages by the counter's name, so other log lines do not disturb the test. A report
    // on every frame would give a count far above 1.
    for (const std::string& m : logs.Take())
        mentions += m.find(RoundsTestNames::kRoundCounter) != std::string::npos ? 1 : 0;
    EXPECT_EQ(mentions, 1);
}

TEST(DuvozovazMinigame, TheFigureIsFoundBesideTheExtrasButtonNamedAfterTheGame)
{
    // One of the extras buttons has the same name as the figure and is made before it. The logic
    // must still end up with the head and arms of the figure and not with the button.
    RoundsLevel r(RoundsGaps{false, true});
    EXPECT_EQ(r.logic->mPlayer, r.head);
    EXPECT_EQ(r.logic->mVedededezArm1, r.arms[0]);
    EXPECT_EQ(r.logic->mVedededezArm2, r.arms[1]);
    r.ToPlay();
    EXPECT_EQ(r.logic->mRoundCount, 1);
}

TEST(DuvozovazMinigame, ASeededReplayReachesTheFinishTwiceWithTheSameResult)
{
    // Each replay builds its own level and so sets the seed and the keys afresh; nothing of the
    // first run is carried into the second.
    const RoundsRun first = PlayRoundsReplay();
    const RoundsRun second = PlayRoundsReplay();
    EXPECT_EQ(first, second) << "the replay is not deterministic: " << first.score << " vs " << second.score;
    EXPECT_LT(first.frames, 4000) << "the run never reached the finish screen";
    EXPECT_EQ(first.stored, first.score) << "the record was not saved";
    // The golden run: two rounds cleared, a friend smashed in the third.
    const RoundsRun golden{620, QZ_MiniGameController::Medal::Bronze, 620, 3, 880};
    // The two cleared rounds account for 350 of the 620 points, 50 + 100 and 100 + 100. The rest
    // hangs on timing and hits, so a change to speeds, animation lengths, update order or random
    // draws can move this result even when every rule still holds.
    EXPECT_EQ(first, golden) << "score " << first.score << ", medal " << int(first.medal) << ", rounds " << first.rounds
                             << ", " << first.frames << " frames";
}
