// The Rudozovoz feeding game on a fixture scene built in code: three
// creatures with their winds and menus, seven food pools and the bonus, the
// ceiling Dudeved, the lives and counters on the HUD. The rules are checked
// one by one, then a seeded replay of the player's drags is played to the
// finish screen twice with the same result.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <set>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameTexts.h"
#include "Game/Creatures/Tests/CreatureScene.h"
#include "Game/Minigames/Duvozovaz/QZ_HudRoundsCounter.h"
#include "Game/Minigames/MinigameTexts.h"
#include "Game/Minigames/Rudozovoz/QZ_MinigameRudozovozLogic.h"
#include "Game/Minigames/Rudozovoz/QZ_RudozovozActors.h"
#include "Game/Minigames/Rudozovoz/RudozovozTexts.h"
#include "Game/Minigames/Tests/MinigameScene.h"
#include "Game/Physics/QZ_PhysicsManager.h"
#include "Game/Physics/QZ_PhysicsMovable.h"
#include "Game/Physics/QZ_PhysicsSolidMovable.h"
#include "Game/Presentation/QZ_TextManager.h"
#include "Game/SpriteKit/SpriteAnimationPump.h"
#include "Game/Tests/HudTestContent.h"
#include "Game/Tests/LevelFlowTestSupport.h"
#include "Game/World/QZ_GameWorldManager.h"
#include "Game/World/QZ_ProfileManager.h"
#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Text/TextMeshGenerator.h"
#include "ScriptAPI/Mesh.h"
#include "ScriptAPI/Random.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/TextMesh.h"
#include "ScriptAPI/Transform.h"

using CreatureTesting::CreatureScene;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using FeedTestState = QZ_Logic::LogicState;
namespace FeedTestNames = RudozovozTexts;

namespace RudozovozMinigameTestsDetail
{
// Parts a damaged level leaves out.
struct FeedGaps
{
    bool noMenuCounter = false;
    bool noRoundsCounter = false;
    // Index into kFoodKinds of the prefab left null. The default -1 matches no kind in the
    // constructor's loop over 0 to 6, so nothing is left out.
    int missingKind = -1;
};

// The constructor builds the scene and runs the level start, so a test receives a game that has
// just been reset. Time moves only through Frame, which the other stepping helpers call.
struct FeedLevel
{
    // The order matters: HUD pieces, creatures, Dudeved and food prefabs are in place before Start
    // initializes the logic that looks for them.
    explicit FeedLevel(const FeedGaps& gaps = {})
        : level(CreatureTesting::GroundArt(4, 4, 0)),
          minigame(level.scene.world, level.scene.clock)
    {
        // Seeded before anything can draw, so every fixture begins from the same random state. The
        // menus, the spawn points and the golden replay depend on it; another seed gives another
        // run.
        OrvexEngine::SetRandomState(OrvexEngine::MakeRandomStateFromSeed(58));
        GameTesting::GameWorld& world = level.scene.world;
        // doNotLoadText keeps the counter from fetching a language text. The language test turns
        // it off again once it has added a text pack of its own.
        if (!gaps.noMenuCounter)
            TextElement<QZ_HudMenuCounterMinigame>(FeedTestNames::kMenuCounter)->doNotLoadText = true;
        if (!gaps.noRoundsCounter)
            TextElement<QZ_HudRoundsCounter>(FeedTestNames::kRoundsCounter);
        Icon(FeedTestNames::kLivesFrame);
        for (const char* icon : FeedTestNames::kLifeIcons)
            Icon(icon);
        // A stands on the right, B on the left and C in the middle. They are 250 apart with mouths
        // 40 wide, so an item dropped into one mouth cannot touch another.
        creatures[0] = MakeCreature(FeedTestNames::kRudozovozA, Vector3(250.0f, -100.0f, 0.0f));
        creatures[1] = MakeCreature(FeedTestNames::kRudozovozB, Vector3(-250.0f, -100.0f, 0.0f));
        creatures[2] = MakeCreature(FeedTestNames::kRudozovozC, Vector3(0.0f, -100.0f, 0.0f));

        Ref<OrvexEngine::GameObject> ceiling = world.Make("Dudeved");
        ceiling->get_transform()->set_position(Vector3(0.0f, 170.0f, 0.0f));
        // The body is centred at y 170 and 20 high, so its top edge is at 180. Food wrapped to y
        // 200 is 16 high and starts at 192, just clear of it.
        PhysicsTesting::PrepareBody(*ceiling->AddComponent<QZ_PhysicsTrigger>(), Vector3(0.0f, 170.0f, 0.0f), 80.0f,
                                    20.0f);
        level
            .AddKitSprite(
                ceiling, {{FeedTestNames::kDudevedIdle, 4, 10.0f, true}, {FeedTestNames::kDudevedEat, 6, 20.0f, false}},
                80.0f, 20.0f)
            ->Initialize();
        dudeved = ceiling->AddComponent<QZ_LogicDudevedRudozovoz>();

        manager = world.MakeWith<QZ_MinigameRudozovozObjectManager>("RudozovozObjects");
        // The prefabs are separate fields of the manager. This table gives them the index order of
        // kFoodKinds, so that one number names a kind, its prefab and its pool.
        Ref<OrvexEngine::GameObject>* prefabs[7] = {&manager->mAlimento1, &manager->mAlimento2, &manager->mAlimento3,
                                                    &manager->mAlimento4, &manager->mAlimento5, &manager->mAlimento6,
                                                    &manager->mAlimento7};
        for (int kind = 0; kind < 7; kind++)
            if (kind != gaps.missingKind)
                *prefabs[kind] = FoodPrefab<QZ_LogicAlimentRudozovoz>(FeedTestNames::kFoodKinds[kind], kind);
        // Slot 7 follows the seven food slots, which puts the bonus template at y 500 * 8 = 4000,
        // clear of the others.
        manager->mBonus = FoodPrefab<QZ_LogicBonusRudozovoz>("Bonus", 7);

        logic = minigame.AddLogic<QZ_MinigameRudozovozLogic>(300, 800, 1500);
        // These values stand in for level data. They are set before Start, because the logic's
        // Initialize and Reset run there.
        logic->TimerAddAliment = 6.0f;
        logic->TimerAddSuckPowerRudozovozA = 4.0f;
        logic->TimerAddSuckPowerRudozovozB = 5.0f;
        logic->TimerAddSuckPowerRudozovozC = 6.0f;
        logic->VelocitySuckingModifier = 5.0f;
        logic->VelocitySuckingInitial = 60.0f;
        logic->TimerSpawnAlimentsInitial = 0.5f;
        logic->TimerSpawnBonusMin = 3.0f;
        logic->TimerSpawnBonusVariation = 2.0f;
        // One second is 30 frames here, which the iron stomach test brackets with checks after 25
        // and 35 frames.
        logic->TimerIronStomach = 1.0f;
        // The points of one item while the iron stomach lasts, in place of the usual 100. With a
        // score multiplier of 2 one swallow then gives 600.
        logic->MultiplicadorOnFire = 300;
        // Taken from the score for an item the Dudeved eats: 1000 becomes 750 in the test of the
        // penalty.
        logic->PenalizacionDudeved = 250;
        Ref<OrvexEngine::GameObject> cursor = world.Make("RudozovozCursor");
        // Parked far to the left, so the cursor is nowhere near the creatures or the falling food.
        cursor->get_transform()->set_position(Vector3(-3000.0f, 0.0f, 0.0f));
        HudTestContent::GiveMesh(cursor, HudTestContent::Quad("cursor", 4.0f, 4.0f),
                                 HudTestContent::FlatMaterial(OrvexEngine::Color(1.0f, 1.0f, 1.0f, 1.0f)));
        logic->mMinigameCursor = cursor;
        logic->UnholdMouse = HudTestContent::Quad("unhold", 4.0f, 4.0f);
        logic->HoldMouse = HudTestContent::Quad("hold", 4.0f, 4.0f);
        // Must stay last: from here on the actors read the fields and look for the objects set
        // above.
        Start();
    }
    // The text mesh generator is reached through a static call and outlives the level, so it is
    // flushed before the next fixture is built. The replay test builds two in a row.
    ~FeedLevel() { TextMeshGenerator::Flush(); }

    // Builds the element and, under it, the text child by the name the HUD uses, with a renderer,
    // a text mesh and a font. It returns the element, not the child; the text is read through the
    // element's textMesh.
    template <class T>
    Ref<T> TextElement(const char* name)
    {
        GameTesting::GameWorld& world = level.scene.world;
        Ref<OrvexEngine::GameObject> go = world.Make(name);
        Ref<T> element = world.Add<T>(go);
        Ref<OrvexEngine::GameObject> text = world.Make(GameTexts::kHudTextChild, go);
        text->AddComponent(Game::Text("MeshRenderer"));
        world.Add<OrvexEngine::TextMesh>(text)->set_font(HudTestContent::BoxFont());
        return element;
    }
    // GiveMesh provides the renderer that shows or hides the icon. IconsOn reads that renderer
    // without a null check, so a life icon must have one.
    void Icon(const char* name)
    {
        Ref<OrvexEngine::GameObject> go = level.scene.world.Make(name);
        HudTestContent::GiveMesh(go, HudTestContent::Quad(name, 10.0f, 10.0f),
                                 HudTestContent::FlatMaterial(OrvexEngine::Color(1.0f, 1.0f, 1.0f, 1.0f)));
        level.scene.world.Add<QZ_HudElement>(go);
    }
    // A creature mounted on the floor: its 40 x 20 mouth at `at`, its 40 x 100 wind above.
    Ref<QZ_LogicPlayerRudozovoz> MakeCreature(const char* name, Vector3 at)
    {
        GameTesting::GameWorld& world = level.scene.world;
        Ref<OrvexEngine::GameObject> root = world.Make(name);
        root->get_transform()->set_position(at);
        // The body is prepared at the same position as the transform. Drop aims at the transform,
        // so the two have to agree for an item to land in the mouth.
        PhysicsTesting::PrepareBody(*root->AddComponent<QZ_PhysicsTrigger>(), at, 40.0f, 20.0f);
        level
            .AddKitSprite(root,
                          {{FeedTestNames::kSuck, 8, 10.0f, true},
                           {FeedTestNames::kEat, 6, 20.0f, false},
                           {FeedTestNames::kDeath, 6, 20.0f, false}},
                          40.0f, 20.0f)
            ->Initialize();
        Ref<OrvexEngine::GameObject> wind = world.Make("Wind", root);
        // The wind is 100 high and centred 65 above the mouth, so it spans 15 to 115 above the
        // creature. The mouth ends at 10, which leaves a gap of 5 between the two triggers.
        const Vector3 windAt(at.x, at.y + 65.0f, at.z);
        wind->get_transform()->set_position(windAt);
        PhysicsTesting::PrepareBody(*wind->AddComponent<QZ_PhysicsTrigger>(), windAt, 40.0f, 100.0f);
        LevelFlowTesting::GiveRenderer(wind);
        wind->AddComponent<QZ_LogicPlayerSuckingRudozovoz>();
        // The menu display children carry the names of the first three kinds whatever they show
        // later. Their mesh starts as null, because the creature sets it from its menu.
        for (int i = 0; i < 3; i++)
            HudTestContent::GiveMesh(world.Make(FeedTestNames::kFoodKinds[i], root), nullptr,
                                     HudTestContent::FlatMaterial(OrvexEngine::Color(1.0f, 1.0f, 1.0f, 1.0f)));
        Ref<QZ_LogicPlayerRudozovoz> creature = root->AddComponent<QZ_LogicPlayerRudozovoz>();
        // The creature is mounted on the floor; this has to be set before Start resets it.
        creature->pushDirection = Direction::Floor;
        // Bubbles and plain meshes are separate fields as well; both tables follow the order of
        // kFoodKinds.
        Ref<OrvexEngine::Mesh>* bubbles[7] = {&creature->alimento1Bafarada, &creature->alimento2Bafarada,
                                              &creature->alimento3Bafarada, &creature->alimento4Bafarada,
                                              &creature->alimento5Bafarada, &creature->alimento6Bafarada,
                                              &creature->alimento7Bafarada};
        Ref<OrvexEngine::Mesh>* plain[7] = {&creature->alimento1, &creature->alimento2, &creature->alimento3,
                                            &creature->alimento4, &creature->alimento5, &creature->alimento6,
                                            &creature->alimento7};
        // Each kind gets two meshes of its own, so comparing pointers is enough to tell which kind
        // is displayed and whether it is the bubble or the plain form.
        for (int kind = 0; kind < 7; kind++)
        {
            *bubbles[kind] = Mesh(std::string("bubble ") + FeedTestNames::kFoodKinds[kind]);
            *plain[kind] = Mesh(FeedTestNames::kFoodKinds[kind]);
        }
        return creature;
    }
    Ref<OrvexEngine::Mesh> Mesh(const std::string& tag)
    {
        // The list holds a reference to each mesh for as long as the fixture lives.
        meshes.push_back(HudTestContent::Quad(tag, 1.0f, 1.0f));
        return meshes.back();
    }
    // A 16 x 16 food body with its renderer; the templates lie apart, far from play.
    template <class Logic>
    Ref<OrvexEngine::GameObject> FoodPrefab(const char* kind, int slot)
    {
        GameTesting::GameWorld& world = level.scene.world;
        Ref<OrvexEngine::GameObject> go = world.Make(std::string("Prefab ") + kind);
        // Templates stand 500 apart from y 500 upwards and are only 16 high, so they cannot touch
        // one another or the play area.
        PhysicsTesting::PrepareBody(*go->AddComponent<QZ_PhysicsMovable>(),
                                    Vector3(-3000.0f, 500.0f * float(slot + 1), 0.0f), 16.0f, 16.0f);
        LevelFlowTesting::GiveRenderer(go);
        // The name is what a creature compares with the head of its menu. The bonus is named
        // "Bonus", which is not in kFoodKinds, so KindOf gives -1 for it.
        go->AddComponent<Logic>()->alimentoName = Game::Text(kind);
        return go;
    }
    // Plays the part of the level start by hand. Initialization comes first, since the logic makes
    // the food pools there and the resets that follow need them.
    void Start()
    {
        GameTesting::GameWorld& world = level.scene.world;
        world.hud->InitializeLevel();
        // The two flashes belong to the shared minigame scene and get no reset message below, so
        // they are initialized and reset here.
        for (const Ref<QZ_LogicTrophyAnimation>& flash : {minigame.barFlash, minigame.medalFlash})
        {
            flash->Initialize();
            flash->Reset();
        }
        dudeved->Initialize();
        logic->Initialize();
        // The level's reset messages, then its late reset, then the minigame's reset.
        for (const Ref<QZ_LogicPlayerRudozovoz>& c : creatures)
            QZ_GameWorldManager::SendMessageReset(c->get_gameObject());
        QZ_GameWorldManager::SendMessageReset(dudeved->get_gameObject());
        QZ_GameWorldManager::SendMessageReset(manager->get_gameObject());
        // A late reset may rely on every actor having been reset, hence a loop of its own after
        // the messages and not a call inside the first loop.
        for (const Ref<QZ_LogicPlayerRudozovoz>& c : creatures)
            c->LateReset();
        logic->Reset();
    }
    // Collects the pools in kind order with the bonus last. The fixed order decides which item the
    // replay picks first. The list is built anew on each call because a pool can grow during play.
    std::vector<Ref<QZ_LogicAlimentRudozovoz>> Food() const
    {
        std::vector<Ref<QZ_LogicAlimentRudozovoz>> all;
        for (int kind = 0; kind < 7; kind++)
            for (int32_t i = 0; i < manager->PoolOf(kind)->Count(); i++)
                all.push_back((*manager->PoolOf(kind))[i]);
        if (Ref<QZ_LogicAlimentRudozovoz> bonus = manager->BonusLogic())
            all.push_back(bonus);
        return all;
    }
    // One game frame: clock and sprites, the physics, the actors, the minigame, coroutines.
    void Frame()
    {
        // Time advances first, so everything later in the frame sees the same new time.
        level.scene.clock.Frame(CreatureScene::kFrameTime);
        SpriteAnimationPump::StepAll(CreatureScene::kFrameTime);
        level.scene.world.physics->UpdatePhysics();
        // Triggers are updated after the bodies have moved and before the actors, so a mouth or
        // the Dudeved judges an item in the same frame in which it touches.
        for (const Ref<QZ_PhysicsTrigger>& trigger : Game::FindObjects<QZ_PhysicsTrigger>())
            trigger->LateUpdate();
        for (const Ref<QZ_LogicPlayerRudozovoz>& c : creatures)
            c->UpdateLogic();
        dudeved->UpdateLogic();
        // Food returns a copy, so a pool that grows while the items update cannot invalidate this
        // loop.
        for (const Ref<QZ_LogicAlimentRudozovoz>& food : Food())
            food->UpdateLogic();
        logic->Update();
        LevelFlowTesting::RunCoroutines();
        // Counts from the building of the fixture, intro included. The replay takes its beat from
        // this number.
        frame++;
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; i++)
            Frame();
    }
    // The condition is tested before each frame, so nothing runs if it already holds. Reaching the
    // limit is silent; callers check the result themselves afterwards.
    void PlayUntil(const std::function<bool()>& done, int limit)
    {
        for (int i = 0; i < limit && !done(); i++)
            Frame();
    }
    void ToPlay()
    {
        // The intro takes about 150 frames, so 200 leave a margin without letting a stuck intro
        // run on.
        PlayUntil([&] { return logic->GetGameState() == QZ_MiniGameController::TGameStates::PLAY; }, 200);
    }
    // What the player's finger does: the item dropped into a creature's mouth or onto the Dudeved.
    void Drop(const Ref<QZ_LogicAlimentRudozovoz>& food, const Ref<OrvexEngine::GameObject>& onto)
    {
        // The item is placed without a sweep, so nothing between its old place and the target can
        // catch it. With its velocity cleared it rests there until the next Frame, where the touch
        // is found.
        food->physics->SetPositionWithoutDetectingCollisions(onto->get_transform()->get_position());
        food->physics->SetVelocity(Vector3(0.0f, 0.0f, 0.0f));
    }
    // An item of the kind put in play, as the manager spawns it.
    Ref<QZ_LogicAlimentRudozovoz> InPlay(int kind)
    {
        // Takes a free item, so the pool must still have one; GetAliment is the call that grows an
        // exhausted pool. The item is not put on the manager's spawn list here, which the wrap
        // test does for itself.
        Ref<QZ_LogicAlimentRudozovoz> food = manager->GetFirstUnusedAliment(manager->PoolOf(kind), nullptr);
        food->ChangeState(FeedTestState::Activated);
        food->SetInPlay(true);
        return food;
    }
    // The entry the creature wants now. The menu must not be empty; the game keeps six entries in
    // it.
    std::string Head(int creature) const { return Game::Utf8((*creatures[creature]->mCurrentRudozovozMenu)[0]); }
    // Turns a food name into its index in kFoodKinds, or -1 if it is not a food kind.
    int KindOf(const std::string& name) const
    {
        for (int kind = 0; kind < 7; kind++)
            if (name == FeedTestNames::kFoodKinds[kind])
                return kind;
        return -1;
    }
    // Counts enabled renderers, so it checks what the player sees separately from the number in
    // mLife.
    int IconsOn() const
    {
        int on = 0;
        for (int32_t i = 0; i < logic->mLifeObjects->Count(); i++)
            on += (*logic->mLifeObjects)[i]->GetComponent<OrvexEngine::Renderer>()->get_enabled() ? 1 : 0;
        return on;
    }

    // Must be declared before minigame: members are built in the order of declaration, and
    // minigame takes its world and clock from level.
    CreatureScene level;
    MinigameTesting::MinigameScene minigame;
    std::array<Ref<QZ_LogicPlayerRudozovoz>, 3> creatures;
    Ref<QZ_LogicDudevedRudozovoz> dudeved;
    Ref<QZ_MinigameRudozovozObjectManager> manager;
    Ref<QZ_MinigameRudozovozLogic> logic;
    std::vector<Ref<OrvexEngine::Mesh>> meshes;
    int frame = 0;
};

// The outcome of one replay. Score and medal come from the running logic, stored points and trophy
// from the profile, so a comparison also covers the saving of the record.
struct FeedRun
{
    int score;
    QZ_MiniGameController::Medal medal;
    int stored;
    std::string trophy;
    int frames;
    bool operator==(const FeedRun&) const = default;
};

// The seeded replay of the player's finger: every 20 frames of play it drops
// the first falling item that a creature's menu asks for into that creature;
// every fourth drop takes the first falling item to a creature that does not
// want it, every seventh onto the Dudeved.
FeedRun PlayFeedReplay()
{
    FeedLevel r;
    // Asks the menu and not the logic: the logic can already be at its end while the finish screen
    // is still to come.
    const auto finished = [&] { return r.level.scene.world.menu->GetGameState() == GameState::MinigameFinish; };
    int beat = 0;
    for (int i = 0; i < 3000 && !finished(); i++)
    {
        // At 30 frames a second a beat falls every two thirds of a second. The state and mPlaying
        // are both asked, because mPlaying turns false with the last life.
        if (r.logic->GetGameState() == QZ_MiniGameController::TGameStates::PLAY && r.logic->mPlaying &&
            r.frame % 20 == 0)
        {
            // A beat counts even when no item suits it, so "every fourth" and "every seventh"
            // count chances to drop and not drops made.
            beat++;
            for (const Ref<QZ_LogicAlimentRudozovoz>& food : r.Food())
            {
                // Skips items that are hidden or already being swallowed. The bonus shares the
                // food's class as a base, so it has to be told apart by a cast.
                if (!food->IsInPlay() || food->GetCurrentState() != FeedTestState::Activated ||
                    ScriptRuntime::As<QZ_LogicBonusRudozovoz>(Ref<ScriptRuntime::Object>(food.Get())))
                    continue;
                // Both stay -1 if no creature fits. Otherwise the last match counts: with the
                // heads Apple, Fish, Apple and a falling Apple, wanting ends as 2 and other as 1.
                int wanting = -1, other = -1;
                for (int c = 0; c < 3; c++)
                    (r.Head(c) == Game::Utf8(food->alimentoName) ? wanting : other) = c;
                // The Dudeved is asked first, so beat 28, a multiple of both 7 and 4, goes to it.
                // When the beat's rule finds no fitting creature, the else branch tries the next
                // item.
                if (beat % 7 == 0)
                    r.Drop(food, r.dudeved->get_gameObject());
                else if (beat % 4 == 0 && other >= 0)
                    r.Drop(food, r.creatures[size_t(other)]->get_gameObject());
                else if (beat % 4 != 0 && wanting >= 0)
                    r.Drop(food, r.creatures[size_t(wanting)]->get_gameObject());
                else
                    continue;
                // At most one item is dropped per beat.
                break;
            }
        }
        // The frame runs after the drop, so the item is judged before the loop looks at the game
        // again.
        r.Frame();
    }
    // Read after the loop, because the record is stored on the way to the finish screen.
    Ref<QZ_ProfileManager> profile = r.level.scene.world.profile;
    return {r.logic->mPuntuation, r.logic->GetMedal(),
            profile->GetMinigamePoints(Game::Text(FeedTestNames::kMinigameName)),
            Game::Utf8(profile->GetMinigameTrophy(Game::Text(FeedTestNames::kMinigameName))), r.frame};
}
} // namespace RudozovozMinigameTestsDetail

using namespace RudozovozMinigameTestsDetail;

TEST(RudozovozMinigame, ResetStartsWithFiveLivesAndSixItemMenusOfTheFirstThreeKinds)
{
    FeedLevel r;
    EXPECT_EQ(r.logic->mLife, 5);
    EXPECT_EQ(r.IconsOn(), 5);
    // Four kinds are allowed but only three can be drawn: the newest allowed kind is held back
    // until the next widening.
    EXPECT_EQ(r.manager->mPossibleAliments->Count(), 4);
    for (int c = 0; c < 3; c++)
    {
        ASSERT_EQ(r.creatures[size_t(c)]->mCurrentRudozovozMenu->Count(), 6);
        for (int32_t i = 0; i < 6; i++)
            EXPECT_LT(r.KindOf(Game::Utf8((*r.creatures[size_t(c)]->mCurrentRudozovozMenu)[i])), 3);
    }
    EXPECT_EQ(Game::Utf8(r.logic->mMinigameName), FeedTestNames::kMinigameName);
    r.ToPlay();
    ASSERT_EQ(r.logic->GetGameState(), QZ_MiniGameController::TGameStates::PLAY);
    // 150 frames for 5 s gives the 30 frames a second on which the frame counts of the other tests
    // rest. The tolerance of 2 allows for rounding at the change of state.
    EXPECT_NEAR(float(r.frame), 150.0f, 2.0f) << "the intro lasts 5 s";
    EXPECT_TRUE(r.level.scene.world.hud->IsOnHud(Game::Text(FeedTestNames::kMenuCounter)));
    EXPECT_TRUE(r.level.scene.world.hud->IsOnHud(Game::Text(FeedTestNames::kRoundsCounter)));
    // The head of each menu shows its speech bubble, the next two their plain meshes.
    Ref<QZ_LogicPlayerRudozovoz> a = r.creatures[0];
    // Compares mesh identity; each kind has a bubble and a plain mesh of its own, so a wrong kind
    // or a wrong form both fail.
    EXPECT_EQ(a->meshElementAlimento1->get_sharedMesh().Get(),
              a->GetMeshElementByAliment((*a->mCurrentRudozovozMenu)[0], true).Get());
    EXPECT_EQ(a->meshElementAlimento2->get_sharedMesh().Get(),
              a->GetMeshElementByAliment((*a->mCurrentRudozovozMenu)[1], false).Get());
    EXPECT_TRUE(a->meshElementAlimento3->GetComponent<OrvexEngine::Renderer>()->get_enabled());
}

TEST(RudozovozMinigame, LivesRunFromFiveToZeroAndTheLastLossEndsTheGame)
{
    FeedLevel r;
    r.ToPlay();
    for (int lost = 1; lost <= 5; lost++)
    {
        // The argument false takes a life and true gives one. After the third loss 2 lives and 2
        // icons remain and play goes on; only the fifth loss stops it.
        r.logic->SetLife(false);
        EXPECT_EQ(r.logic->mLife, 5 - lost) << lost;
        EXPECT_EQ(r.IconsOn(), 5 - lost) << lost;
        EXPECT_EQ(r.logic->mPlaying, lost < 5) << lost;
    }
    for (const Ref<QZ_LogicPlayerRudozovoz>& c : r.creatures)
        EXPECT_TRUE(c->isDead) << "the creatures were not killed";
    // With the game over, food that falls below the bottom stays there instead of coming back at
    // the top.
    EXPECT_FALSE(r.manager->mRespawnTop);
    // Once the lives are gone neither direction has an effect: the count does not drop below zero,
    // and a gained life cannot revive the game.
    r.logic->SetLife(false);
    r.logic->SetLife(true);
    EXPECT_EQ(r.logic->mLife, 0) << "a change after the end";
    // Death is not immediate: isDead is set at the loss, and the state follows over later frames,
    // for which 60 are allowed.
    r.PlayUntil([&] { return r.creatures[0]->GetCurrentState() == FeedTestState::Disactivated; }, 60);
    EXPECT_EQ(r.creatures[0]->GetCurrentState(), FeedTestState::Disactivated);
    EXPECT_EQ(r.logic->GetGameState(), QZ_MiniGameController::TGameStates::END);
}

TEST(RudozovozMinigame, ASpawnPointIsNeverUsedTwiceInARow)
{
    FeedLevel r;
    // The draws that choose A, B and C, each twice: the repeat moves to another point.
    const float draws[] = {0.1f, 0.1f, 0.5f, 0.5f, 0.9f, 0.9f, 0.332f, 0.665f, 0.666f};
    // The starting point counts as used too, so even the first draw must move away from it.
    Vector3 last = r.manager->mLastRespawnPosition;
    std::set<float> used;
    for (float d : draws)
    {
        // The last three draws lie close to one third and two thirds, where a choice among three
        // points is most easily off by one.
        const Vector3 at = r.manager->ChooseRespawnPosition(d);
        EXPECT_FALSE(at == last) << "draw " << d;
        last = at;
    }
    for (int i = 0; i < 300; i++)
    {
        const Vector3 at = r.manager->ChooseRespawnPosition(OrvexEngine::Random::get_value());
        EXPECT_FALSE(at == last) << i;
        last = at;
        // Folds a point into one number so that the set can count distinct points: (100, 200)
        // becomes 100200.
        used.insert(at.x * 1000.0f + at.y);
    }
    EXPECT_EQ(used.size(), 3u);
    // Played: the items the manager puts in play take alternating points too.
    r.ToPlay();
    // Every spawn moves away from the last point, so a change of this field marks exactly one
    // spawn. That is why comparing positions is enough to count the items.
    Vector3 previous = r.manager->mLastRespawnPosition;
    int spawns = 0;
    for (int i = 0; i < 200; i++)
    {
        r.Frame();
        if (!(r.manager->mLastRespawnPosition == previous))
            spawns++;
        previous = r.manager->mLastRespawnPosition;
    }
    // The menus queued the first free item of each of the three kinds, so three fall until one is swallowed.
    EXPECT_EQ(spawns, 3);
}

TEST(RudozovozMinigame, MenusWidenOneKindAtATimeAndTheSeventhNeverAppears)
{
    FeedLevel r;
    struct Step
    {
        int widenings;
        int allowed;   // kinds in the allowed list
        int mostDrawn; // kinds that can appear in a menu
    };
    // Widenings are totals, not increments. The allowed list grows from 4 by one each time and
    // stops at 7, and one kind fewer can be drawn: 0 gives 4 and 3, 1 gives 5 and 4, and both 3
    // and 6 give 7 and 6.
    const Step steps[] = {{0, 4, 3}, {1, 5, 4}, {3, 7, 6}, {6, 7, 6}};
    int done = 0;
    for (const Step& s : steps)
    {
        // The counter is kept across steps, so going from 3 to 6 adds three widenings, all past
        // the limit.
        for (; done < s.widenings; done++)
        {
            r.manager->IncreaseDifferentMenuElements();
            r.manager->GenerateRandomMenuForRudozovoz(false);
        }
        EXPECT_EQ(r.manager->mPossibleAliments->Count(), s.allowed) << s.widenings;
        std::set<int> drawn;
        // Four hundred draws are ample to meet each of at most six kinds, and the seed makes the
        // result repeatable.
        for (int i = 0; i < 400; i++)
            drawn.insert(r.KindOf(Game::Utf8(r.manager->GenerateOneAliment())));
        EXPECT_EQ(int(drawn.size()), s.mostDrawn) << s.widenings;
        // The count and the highest index together exclude gaps: three kinds with highest index 2
        // can only be 0, 1 and 2.
        EXPECT_EQ(*drawn.rbegin(), s.mostDrawn - 1) << s.widenings;
    }
    EXPECT_EQ(r.manager->mDifferentMenuElements, 6);
}

TEST(RudozovozMinigame, FoodBelowTheBottomWrapsToTheTopUntilTheGameEnds)
{
    struct Case
    {
        float y;
        bool ended;
        float after;
    };
    // The limit lies between -189 and -191, so one case falls on each side of it. The third
    // repeats the lower one after the game has ended, when the item must stay where it is.
    const Case cases[] = {{-191.0f, false, 200.0f}, {-189.0f, false, -189.0f}, {-191.0f, true, -191.0f}};
    for (const Case& c : cases)
    {
        FeedLevel r;
        Ref<QZ_LogicAlimentRudozovoz> food = r.InPlay(0);
        // The manager wraps the items on its spawn list, so an item put in play by hand has to be
        // added.
        r.manager->mSpawnList->Add(food);
        food->physics->SetPositionWithoutDetectingCollisions(Vector3(100.0f, c.y, -6.8f));
        food->physics->SetVelocity(Vector3(0.0f, -50.0f, 0.0f));
        if (c.ended)
            r.manager->NotRespawnTop();
        // Called directly and not through Frame: the physics would move the body by its velocity
        // and the exact y could not be compared.
        r.manager->UpdateManager();
        EXPECT_FLOAT_EQ(food->physics->get_transform()->get_position().y, c.after) << c.y << " " << c.ended;
        EXPECT_FLOAT_EQ(food->physics->get_transform()->get_position().x, 100.0f);
        // A wrapped item starts again from rest; with its old speed kept, each round would begin
        // faster than the last.
        if (c.after == 200.0f)
        {
            EXPECT_EQ(food->physics->GetVelocity(), Vector3(0.0f, 0.0f, 0.0f)) << "the body kept falling";
        }
    }
}

TEST(RudozovozMinigame, ShufflesDrawFromTheSeededGenerator)
{
    // Two shuffles in one tick differ, and the same seed repeats both.
    const auto shuffled = []
    {
        auto list = ScriptRuntime::New<ScriptRuntime::List<int32_t>>();
        for (int32_t i = 0; i < 10; i++)
            list->Add(i);
        std::vector<int32_t> out;
        // The second round shuffles the already shuffled list. The result holds 20 numbers, the
        // first ten from round one and the rest from round two.
        for (int round = 0; round < 2; round++)
        {
            ListUtils::Shuffle(*list);
            for (int32_t i = 0; i < 10; i++)
                out.push_back((*list)[i]);
        }
        return out;
    };
    OrvexEngine::SetRandomState(OrvexEngine::MakeRandomStateFromSeed(7));
    const std::vector<int32_t> first = shuffled();
    // The first call used up random numbers, so the same seed has to be set again before the
    // repeat.
    OrvexEngine::SetRandomState(OrvexEngine::MakeRandomStateFromSeed(7));
    EXPECT_EQ(shuffled(), first);
    EXPECT_NE(std::vector<int32_t>(first.begin(), first.begin() + 10),
              std::vector<int32_t>(first.begin() + 10, first.end()))
        << "the second shuffle undid or repeated the first";
    // A shuffle may only reorder: each of the ten numbers must still be there exactly once.
    std::multiset<int32_t> kept(first.begin(), first.begin() + 10);
    EXPECT_EQ(kept, (std::multiset<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // The smallest list with content: there is nothing to swap, and the entry must survive.
    auto one = ScriptRuntime::New<ScriptRuntime::List<int32_t>>();
    one->Add(42);
    ListUtils::Shuffle(*one);
    EXPECT_EQ((*one)[0], 42);
}

TEST(RudozovozMinigame, TheMouthJudgesWhatItSwallows)
{
    struct Case
    {
        const char* name;
        bool ironStomach;
        bool rightKind;
        bool bonus;
        int points;
        int lives;
        bool menuMoves;
    };
    // An ordinary item is worth 100 and the multiplier is 2, hence 200. Under the iron stomach an
    // item is worth 300, hence 600, and even a wrong one costs no life, but the menu waits for its
    // own item.
    const Case cases[] = {
        {"the head of the menu", false, true, false, 200, 5, true},
        {"a wrong item", false, false, false, 0, 4, false},
        {"the bonus", false, false, true, 0, 5, false},
        {"a wrong item with the iron stomach", true, false, false, 600, 5, false},
    };
    for (const Case& c : cases)
    {
        FeedLevel r;
        r.ToPlay();
        r.Frames(12);
        // Clears what was scored so far, so the expected points are those of this one swallow.
        r.logic->ForcePuntuation(0);
        r.logic->mMultiplicadorPuntos = 2;
        Ref<QZ_LogicPlayerRudozovoz> a = r.creatures[0];
        // Set by hand instead of feeding the bonus. The flag alone does not change the item's
        // worth, so mPuntos is set with it.
        if (c.ironStomach)
        {
            a->mIronStomach = true;
            a->mPuntos = a->MultiplicadorOnFire;
        }
        const int head = r.KindOf(r.Head(0));
        // Remembered before the swallow: the menu has moved if this name is at the head
        // afterwards. The cases in which it must not move need a seeded menu whose first two
        // entries differ.
        const std::string second = Game::Utf8((*a->mCurrentRudozovozMenu)[1]);
        // The wrong kind is the next one among the first three, wrapping round: a head of 2 gives
        // 0. It stays among the kinds that are in play from the start.
        Ref<QZ_LogicAlimentRudozovoz> food =
            c.bonus ? r.manager->BonusLogic() : r.InPlay(c.rightKind ? head : (head + 1) % 3);
        // The bonus is a single item outside the kind pools, so InPlay cannot provide it and its
        // two steps are repeated here.
        if (c.bonus)
        {
            food->ChangeState(FeedTestState::Activated);
            food->SetInPlay(true);
        }
        r.Drop(food, a->get_gameObject());
        r.PlayUntil([&] { return food->GetCurrentState() != FeedTestState::Activated; }, 5);
        EXPECT_EQ(r.logic->mPuntuation, c.points) << c.name;
        EXPECT_EQ(r.logic->mLife, c.lives) << c.name;
        EXPECT_EQ(Game::Utf8((*a->mCurrentRudozovozMenu)[0]) == second, c.menuMoves) << c.name;
        // A swallowed head is replaced by a new entry at the end, so the menu keeps its length in
        // every case.
        EXPECT_EQ(a->mCurrentRudozovozMenu->Count(), 6) << c.name;
        EXPECT_EQ(food->GetCurrentState(), FeedTestState::Crash) << c.name << ": it was not swallowed";
        EXPECT_EQ(a->mIronStomach, c.ironStomach || c.bonus) << c.name;
        // The swallow sets the state at once, but the item leaves play in its own next update.
        r.Frame();
        EXPECT_FALSE(food->IsInPlay()) << c.name << ": a swallowed item stays in play";
    }
}

TEST(RudozovozMinigame, TheIronStomachEndsAfterItsTime)
{
    FeedLevel r;
    r.ToPlay();
    Ref<QZ_LogicPlayerRudozovoz> a = r.creatures[0];
    r.Frames(12);
    Ref<QZ_LogicAlimentRudozovoz> bonus = r.manager->BonusLogic();
    bonus->ChangeState(FeedTestState::Activated);
    bonus->SetInPlay(true);
    r.Drop(bonus, a->get_gameObject());
    r.PlayUntil([&] { return a->mIronStomach; }, 5);
    ASSERT_TRUE(a->mIronStomach);
    // The bonus raises the worth of an item from 100 to the level's 300.
    EXPECT_EQ(a->mPuntos, 300);
    // 25 frames are about 0.83 s, still inside the second. Ten more make about 1.17 s, past its
    // end, so a timing error of a few frames does not matter.
    r.Frames(25);
    EXPECT_TRUE(a->mIronStomach) << "1 s of iron stomach";
    r.Frames(10);
    EXPECT_FALSE(a->mIronStomach);
    // The end must restore the worth of an item too, not only clear the flag.
    EXPECT_EQ(a->mPuntos, 100);
}

TEST(RudozovozMinigame, TheDudevedTakesItsPenaltyFromEveryResetButSparesTheBonus)
{
    FeedLevel r;
    r.ToPlay();
    // The level's penalty holds after a second reset.
    QZ_GameWorldManager::SendMessageReset(r.dudeved->get_gameObject());
    // The level start has already reset the Dudeved once, so this second reset shows that the
    // penalty is restored and not lost or added up.
    EXPECT_EQ(r.dudeved->mPenalizacion, 250);
    // A score above the penalty makes the whole deduction visible: 1000 - 250 = 750.
    r.logic->ForcePuntuation(1000);
    Ref<QZ_LogicAlimentRudozovoz> food = r.InPlay(1);
    r.Drop(food, r.dudeved->get_gameObject());
    r.PlayUntil([&] { return food->GetCurrentState() != FeedTestState::Activated; }, 5);
    EXPECT_EQ(r.logic->mPuntuation, 750);
    EXPECT_EQ(food->GetCurrentState(), FeedTestState::Crash);
    // The attack on the food has to be over first, or it would be taken for the reaction to the
    // bonus below.
    r.PlayUntil([&] { return r.dudeved->GetCurrentState() == FeedTestState::Idle; }, 30);

    Ref<QZ_LogicAlimentRudozovoz> bonus = r.manager->BonusLogic();
    bonus->ChangeState(FeedTestState::Activated);
    bonus->SetInPlay(true);
    r.Drop(bonus, r.dudeved->get_gameObject());
    bool attacked = false;
    // The attack is noted in each frame, so it counts even if it is over by the last one.
    for (int i = 0; i < 3; i++)
    {
        r.Frame();
        attacked = attacked || r.dudeved->GetCurrentState() == FeedTestState::Attack;
    }
    EXPECT_TRUE(attacked) << "the bonus touching it made it attack";
    EXPECT_EQ(r.logic->mPuntuation, 750) << "the bonus cost points";
    EXPECT_EQ(bonus->GetCurrentState(), FeedTestState::Activated) << "the bonus was eaten";
}

TEST(RudozovozMinigame, AnExhaustedPoolGrowsByOneWithAMessage)
{
    FeedLevel r;
    Ref<QZ_RudozovozFoodList> pool = r.manager->PoolOf(2);
    ASSERT_EQ(pool->Count(), 4);
    // Puts every item of the pool in play, so the next request finds none free.
    for (int i = 0; i < 4; i++)
        r.InPlay(2);
    // Capturing starts only now, so the comparison below can demand this one message and nothing
    // else.
    ScriptLogCapture logs;
    Ref<QZ_LogicAlimentRudozovoz> grown = r.manager->GetAliment(Game::Text(FeedTestNames::kFoodKinds[2]));
    ASSERT_TRUE(grown);
    EXPECT_EQ(pool->Count(), 5);
    // The new item is added at the end, which leaves the indexes of the existing four unchanged,
    // and it is the one handed out.
    EXPECT_EQ(Ref<QZ_LogicAlimentRudozovoz>((*pool)[4]), grown);
    // It is handed out idle; whoever asked for it puts it in play.
    EXPECT_FALSE(grown->IsInPlay());
    EXPECT_EQ(logs.Take(), std::vector<std::string>{FeedTestNames::kPoolGrown});
    // A name without a pool gives null and makes no item.
    EXPECT_FALSE(r.manager->GetAliment(Game::Text("Sand"))) << "an unknown kind";
}

TEST(RudozovozMinigame, ASceneMissingACounterOrAPoolLogsOnceAndStillEnds)
{
    struct Case
    {
        const char* name;
        FeedGaps gaps;
        // The name of the left out part, which its log message has to contain.
        const char* logged;
    };
    // Each case leaves out one part. The first food is a good choice for a missing prefab, because
    // menus draw from the first three kinds from the start.
    const Case cases[] = {
        {"no menu counter", {true, false, -1}, "HudRudozovozMenu"},
        {"no rounds counter", {false, true, -1}, "HudRudozovozRounds"},
        {"no prefab of the first food", {false, false, 0}, "Apple"},
    };
    for (const Case& c : cases)
    {
        // Capturing starts before the level is built, since a missing part can already be reported
        // during the start.
        ScriptLogCapture logs;
        FeedLevel r(c.gaps);
        r.ToPlay();
        // Runs the play step many times with the part missing; a message repeated on each frame
        // would spoil the count below.
        for (int i = 0; i < 40; i++)
            r.Frame();
        for (int i = 0; i < 5; i++)
            r.logic->SetLife(false);
        r.PlayUntil([&] { return r.level.scene.world.menu->GetGameState() == GameState::MinigameFinish; }, 900);
        EXPECT_EQ(r.level.scene.world.menu->GetGameState(), GameState::MinigameFinish) << c.name;
        // Counts messages that mention the part; others may appear without failing the test.
        int mentions = 0;
        for (const std::string& m : logs.Take())
            mentions += m.find(c.logged) != std::string::npos ? 1 : 0;
        EXPECT_EQ(mentions, 1) << c.name;
    }
}

TEST(RudozovozMinigame, TheDragHandleLiftsTheFoodOutOfPlayAndPutsItBack)
{
    FeedLevel r;
    GameTesting::GameWorld& world = r.level.scene.world;
    // Built by hand and not taken from a pool, because it needs a drag handle as its child.
    Ref<OrvexEngine::GameObject> food = world.Make("Carried");
    Ref<QZ_PhysicsMovable> body = food->AddComponent<QZ_PhysicsMovable>();
    PhysicsTesting::PrepareBody(*body, Vector3(40.0f, 60.0f, -6.8f), 16.0f, 16.0f);
    LevelFlowTesting::GiveRenderer(food);
    Ref<OrvexEngine::GameObject> handleObject = world.Make("Handle", food);
    HudTestContent::GiveMesh(handleObject, HudTestContent::Quad("handle", 16.0f, 16.0f),
                             HudTestContent::FlatMaterial(OrvexEngine::Color(1.0f, 1.0f, 1.0f, 1.0f)));
    Ref<QZ_HudElementDragableMinigame> handle = world.Add<QZ_HudElementDragableMinigame>(handleObject);
    // Has to be set before the handle's Initialize, which takes the body to control from this
    // object.
    handle->gameobjectToControl = food;
    Ref<QZ_LogicAlimentRudozovoz> logic = food->AddComponent<QZ_LogicAlimentRudozovoz>();
    // The food's Initialize renames the handle with the food's instance id, so that handles of
    // many copies of one prefab can be told apart.
    logic->Initialize();
    // Every handle gets a name of its own.
    EXPECT_EQ(Game::Utf8(handleObject->get_name()),
              "Handle" + std::string(FeedTestNames::kHandleSeparator) + std::to_string(logic->GetInstanceID()));
    handle->Initialize();
    ASSERT_EQ(handle->physics.Get(), body.Get());
    // A falling item, so the stop on grabbing can be seen.
    body->SetVelocity(Vector3(0.0f, -80.0f, 0.0f));
    handle->OnGrabGameObject();
    EXPECT_TRUE(handle->grabbed);
    // While carried, the body is out of the simulation in every respect: no movement, gravity,
    // collisions or triggers. Trigger contact matters most, or carrying an item past a mouth would
    // feed it.
    EXPECT_FALSE(body->IsEnabled());
    EXPECT_TRUE(body->IsGravityTemporarilyDisactivated());
    EXPECT_TRUE(body->ignoreObjectCollisions);
    EXPECT_FALSE(body->canActivateTriggers) << "a carried item reached a mouth";
    EXPECT_EQ(body->GetVelocity(), Vector3(0.0f, 0.0f, 0.0f));
    // Release must undo each of the four settings; one left behind would give an item that hangs
    // in the air or passes through a mouth.
    handle->OnReleaseGameObject();
    EXPECT_TRUE(body->IsEnabled());
    EXPECT_FALSE(body->IsGravityTemporarilyDisactivated());
    EXPECT_FALSE(body->ignoreObjectCollisions);
    EXPECT_TRUE(body->canActivateTriggers);
}

TEST(RudozovozMinigame, TheMenuCounterShowsItsTextInTheLanguageChosenBeforeTheGame)
{
    struct Case
    {
        Language first;
        Language later;
        const char* shown;
        const char* shownNextGame;
    };
    // Both directions are run, so a counter stuck on one language fails in one of them.
    const Case cases[] = {
        {Language::English, Language::Spanish, "Menu", "Menú"},
        {Language::Spanish, Language::English, "Menú", "Menu"},
    };
    for (const Case& c : cases)
    {
        FeedLevel r;
        GameTesting::GameWorld& world = r.level.scene.world;
        Ref<QZ_TextPack> pack = ScriptRuntime::New<QZ_TextPack>();
        pack->Initialize(Game::Text("Menu"), world.text, nullptr);
        pack->SetText(Game::Text("RudozovozMenu"), Language::English, Game::Text("Menu"));
        pack->SetText(Game::Text("RudozovozMenu"), Language::Spanish, Game::Text("Menú"));
        world.text->textPacks->Add(Game::Text("Menu"), pack);
        Ref<QZ_HudMenuCounterMinigame> counter = r.logic->mMenuCounter;
        ASSERT_TRUE(counter);
        // Undoes the fixture's setting. This and the text keys must be in place before ToPlay,
        // because the text is fetched when the counter joins the HUD.
        counter->doNotLoadText = false;
        counter->useCustomTextPack = true;
        counter->textPackID = Game::Text("Menu");
        counter->textID = Game::Text("RudozovozMenu");
        world.text->SetSelectedLanguage(c.first);
        r.ToPlay();
        const auto shown = [&] { return Game::Utf8(counter->textMesh->get_text()); };
        EXPECT_EQ(shown(), c.shown) << "on the play screen";
        // A language chosen during the game shows from the next game on; the
        // play step's refresh every frame leaves the text as it is.
        world.text->SetSelectedLanguage(c.later);
        // Ten play steps refresh the counter, whose UpdateText is empty, so the language change
        // must not show yet.
        r.Frames(10);
        EXPECT_EQ(shown(), c.shown) << "during the game";
        // A new game puts the counter on the HUD again, and its text is then fetched in the
        // language now selected.
        r.logic->Reset();
        r.ToPlay();
        EXPECT_EQ(shown(), c.shownNextGame) << "in the next game";
    }
}

TEST(RudozovozMinigame, ASeededReplayReachesTheFinishTwiceWithTheSameResult)
{
    const FeedRun first = PlayFeedReplay();
    const FeedRun second = PlayFeedReplay();
    EXPECT_EQ(first, second) << "the replay is not deterministic: " << first.score << " vs " << second.score;
    // 3000 is the replay's own frame limit, so a lower count means that it stopped at the finish
    // screen.
    EXPECT_LT(first.frames, 3000) << "the run never reached the finish screen";
    EXPECT_EQ(first.stored, first.score) << "the record was not saved";
    // The golden run: eleven right items and a bonus round, two items lost to the Dudeved, five wrong ones.
    const FeedRun golden{700, QZ_MiniGameController::Medal::Bronze, 700, "Bronze", 616};
    // Changing the seed, the level values, the number or order of random draws or the order of
    // steps in Frame shifts this result. The 616 frames are about 20 s, with the 5 s intro
    // included.
    EXPECT_EQ(first, golden) << "score " << first.score << ", medal " << int(first.medal) << ", trophy " << first.trophy
                             << ", " << first.frames << " frames";
}

TEST(RudozovozMinigame, FoodMadeBeforeThePhysicsLevelStartIsStillSwallowedAndEaten)
{
    // The game's own order: the logic makes the food pools first, then the
    // physics manager starts the level and the creatures' mouths, winds and
    // the Dudeved join with fresh ids. An item spawned afterwards must still
    // reach a mouth and the Dudeved.
    struct Case
    {
        const char* name;
        bool ontoDudeved;
        int points;
    };
    // Both start from 300: the right item adds 100 and gives 400, the Dudeved takes 250 and leaves
    // 50.
    const Case cases[] = {{"into the mouth that wants it", false, 400}, {"onto the Dudeved", true, 50}};
    for (const Case& c : cases)
    {
        FeedLevel r;
        QZ_PhysicsManager& physics = *r.level.scene.world.physics;
        // Runs after the fixture has made the food pools, which is the order under test.
        physics.InitializeLevelBodies();
        for (const Ref<QZ_PhysicsTrigger>& trigger : Game::FindObjects<QZ_PhysicsTrigger>())
        {
            // Clearing the id makes the trigger join as a new body. Food bodies are not triggers,
            // so this loop leaves them as they were made.
            trigger->id = -1;
            physics.EnablePhysicsObject(Ref<QZ_Physics>(trigger.Get()));
        }
        r.ToPlay();
        r.Frames(12);
        r.logic->ForcePuntuation(300);
        Ref<QZ_LogicPlayerRudozovoz> a = r.creatures[0];
        Ref<QZ_LogicAlimentRudozovoz> food = r.InPlay(r.KindOf(r.Head(0)));
        r.Drop(food, c.ontoDudeved ? r.dudeved->get_gameObject() : a->get_gameObject());
        // Five frames are enough for a contact; an item that passes through is still Activated
        // afterwards.
        r.PlayUntil([&] { return food->GetCurrentState() != FeedTestState::Activated; }, 5);
        EXPECT_EQ(food->GetCurrentState(), FeedTestState::Crash) << c.name << ": it passed through";
        EXPECT_EQ(r.logic->mPuntuation, c.points) << c.name;
    }
}
