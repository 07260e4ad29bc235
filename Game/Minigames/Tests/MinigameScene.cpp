/*
 * Builds a minigame level out of code-made objects and steps it frame by frame under a test's
 * control. Both constructors end in Build, which fills the world and keeps handles to the bar, the
 * trophy, the flashes and six tagged meshes. A test then adds a logic through Fill, sets the
 * update callback, calls Start and advances with Frame. The mesh list is shared by index: Build
 * creates it, Fill hands it to the controller, and MeshTag turns a mesh found on an object back
 * into its tag.
 */
#include "Game/Minigames/Tests/MinigameScene.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameTexts.h"
#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/Minigames/MinigameTexts.h"
#include "Game/Minigames/QZ_HudPuntuationMinigame.h"
#include "Game/SpriteKit/SpriteAnimationPump.h"
#include "Game/Tests/HudTestContent.h"
#include "Game/Tests/LevelFlowTestSupport.h"
#include "Runtime/Core/Utilities/ModuleSlot.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Text/TextMeshGenerator.h"
#include "ScriptAPI/Mesh.h"
#include "ScriptAPI/Tests/ScriptAPITestEnvironment.h"
#include "ScriptAPI/TextMesh.h"
#include "ScriptAPI/Transform.h"

namespace MinigameTesting
{
namespace MinigameNames = MinigameTexts;
using OrvexEngine::Color;
using OrvexEngine::GameObject;
using OrvexEngine::Vector3;

namespace
{
// The order is a contract: Build creates meshes in it, Fill assigns entries 0 to 2 to the bar and
// 3 to 5 to the trophies, and MeshTag uses a mesh's index to look up its tag here.
const char* const kMinigameSceneMeshTags[6] = {"bar bronze",    "bar silver",    "bar gold",
                                               "trophy bronze", "trophy silver", "trophy gold"};

// A flash sprite: its flash animation plays 3 frames at 30 per second once.
Ref<QZ_LogicTrophyAnimation> MinigameSceneFlash(MinigameScene& scene, const char* name, Vector3 at)
{
    Ref<GameObject> go = scene.world.Make(name);
    go->get_transform()->set_position(at);
    const SpriteKitTesting::TestAtlas atlas = scene.kit.MakeAtlas({Color(1.0f, 1.0f, 1.0f, 1.0f)});
    // The one white cell is repeated three times, so a running flash shows in the logic's state
    // and the renderer, not in a changing picture. Three frames at 30 per second last 0.1 s.
    scene.kit.AddPackedSprite(
        go, atlas,
        {SpriteKitTesting::SpriteKitScene::MakeAnimation(MinigameNames::kFlashAnimation,
                                                         {atlas.cells[0], atlas.cells[0], atlas.cells[0]}, 30.0f)});
    scene.world.Add<QZ_GraphicsSprite>(go)->Initialize();
    return scene.world.Add<QZ_LogicTrophyAnimation>(go);
}
} // namespace

// Members are initialised in the order the class declares them, so the owning pointers must stay
// declared before the two references that dereference them. Destruction runs in reverse, which
// releases the object handles before the world.
MinigameScene::MinigameScene(const SceneGaps& gaps)
    : m_OwnClock(std::make_unique<GameTesting::TestClock>()),
      m_OwnWorld(std::make_unique<GameTesting::GameWorld>()),
      clock(*m_OwnClock),
      world(*m_OwnWorld)
{
    Build(gaps);
}

// The owning pointers stay null here, so the caller's world and clock must outlive the scene.
MinigameScene::MinigameScene(GameTesting::GameWorld& w, GameTesting::TestClock& c, const SceneGaps& gaps)
    : clock(c),
      world(w)
{
    Build(gaps);
}

void MinigameScene::Build(const SceneGaps& gaps)
{
    LevelFlowTesting::UseFrameClockForDelayedCalls();
    world.menu->currentGameState = GameState::Minigame;
    // The meshes have to exist before the bar is made, since it starts with entry 0.
    for (int i = 0; i < 6; i++)
        meshes.push_back(HudTestContent::Quad(kMinigameSceneMeshTags[i], 1.0f, 1.0f));

    if (!gaps.noScoreDisplay)
    {
        Ref<GameObject> score = world.Make(MinigameNames::kScoreDisplay);
        world.Add<QZ_HudPuntuationMinigame>(score)->doNotLoadText = true;
        Ref<GameObject> text = world.Make(GameTexts::kHudTextChild, score);
        text->AddComponent(Game::Text("MeshRenderer"));
        world.Add<OrvexEngine::TextMesh>(text)->set_font(HudTestContent::BoxFont());
    }
    for (const char* name : {MinigameNames::kLogo, MinigameNames::kFinishRecord})
    {
        Ref<GameObject> go = world.Make(name);
        HudTestContent::GiveMesh(go, HudTestContent::Quad(name, 10.0f, 10.0f),
                                 HudTestContent::FlatMaterial(Color(1.0f, 1.0f, 1.0f, 1.0f)));
        world.Add<QZ_HudElement>(go);
    }
    bar = world.Make(MinigameNames::kTrophyBar);
    // The height of 20 is the base from which the bar tests measure its rise.
    bar->get_transform()->set_position(Vector3(10.0f, 20.0f, 5.0f));
    HudTestContent::GiveMesh(bar, meshes[0], HudTestContent::FlatMaterial(Color(1.0f, 0.5f, 0.0f, 1.0f)));
    trophy = world.Make(MinigameNames::kTrophy);
    // This mesh is not in the tagged list, so MeshTag gives "" until the controller swaps in a
    // medal's mesh.
    HudTestContent::GiveMesh(trophy, HudTestContent::Quad("no trophy", 1.0f, 1.0f),
                             HudTestContent::FlatMaterial(Color(1.0f, 1.0f, 0.0f, 1.0f)));
    barFlash = MinigameSceneFlash(*this, MinigameNames::kBarFlash, Vector3(0.0f, 0.0f, 0.0f));
    // With the gap set, medalFlash stays null, and Start has to skip it.
    if (!gaps.noMedalFlash)
        medalFlash = MinigameSceneFlash(*this, MinigameNames::kMedalFlash, Vector3(30.0f, 40.0f, 0.0f));
    logicObject = world.Make("MinigameLogic");
}

MinigameScene::~MinigameScene()
{
    // The layouts the score display cached.
    TextMeshGenerator::Flush();
}

void MinigameScene::Fill(QZ_MiniGameController& logic, float bronze, float silver, float gold, float barSpeed)
{
    logic.mBronzeMedalPoints = bronze;
    logic.mSilverMedalPoints = silver;
    logic.mGoldMedalPoints = gold;
    logic.mSpawnTrophyVelocity = barSpeed;
    logic.AnimationBronce = meshes[0];
    logic.AnimationPlata = meshes[1];
    logic.AnimationOro = meshes[2];
    logic.TrophyBronce = meshes[3];
    logic.TrophyPlata = meshes[4];
    logic.TrophyOro = meshes[5];
}

void MinigameScene::Start(const Ref<QZ_MiniGameController>& logic)
{
    world.hud->InitializeLevel();
    for (const Ref<QZ_LogicTrophyAnimation>& flash : {barFlash, medalFlash})
        if (flash)
        {
            flash->Initialize();
            flash->Reset();
        }
    if (!logic)
        return;
    logic->Initialize();
    logic->Reset();
}

void MinigameScene::Frame(double dt)
{
    // The clock moves first, so the callback reads this frame's delta time; sprites advance by the
    // same step before the logic looks at them.
    clock.Frame(dt);
    SpriteAnimationPump::StepAll(float(dt));
    // Calling an empty std::function throws, and scenes without a controller leave this one unset.
    if (update)
        update();
    LevelFlowTesting::RunCoroutines();
}

void MinigameScene::Frames(int count, double dt)
{
    for (int i = 0; i < count; i++)
        Frame(dt);
}

std::string MinigameScene::MeshTag(const Ref<GameObject>& go) const
{
    Ref<OrvexEngine::Mesh> mesh = go->GetComponent<OrvexEngine::MeshFilter>()->get_sharedMesh();
    // Meshes are compared by identity, so a quad of the same size made elsewhere does not match.
    for (size_t i = 0; i < meshes.size(); i++)
        if (mesh.Get() == meshes[i].Get())
            return kMinigameSceneMeshTags[i];
    return "";
}

bool MinigameScene::RendererOn(const Ref<GameObject>& go) const
{
    return go->GetComponent<OrvexEngine::Renderer>()->get_enabled();
}

float MinigameScene::BarFraction() const
{
    // The bar is filled by scaling it vertically: 0.5 means the current stage is half full.
    return bar->get_transform()->get_localScale().y;
}

void HoldKeys(std::initializer_list<OrvexEngine::KeyCode> down)
{
    InputManager& keys = ScriptAPITesting::ManagerInSlot<InputManager>(kInputManager);
    // The previous input frame is closed before new key changes are fed in, and ProcessInput then
    // runs on the complete set.
    keys.InputEndFrame();
    for (int key = 1; key < kKeyCodeCount; ++key)
    {
        bool wanted = false;
        for (OrvexEngine::KeyCode k : down)
            wanted = wanted || int(k) == key;
        // Only differences are sent. Going from one held key to that key plus a second sends a
        // single change, for the second.
        if (keys.GetKey(key) != wanted)
            keys.SetKeyState(key, wanted);
    }
    keys.ProcessInput();
}

void ReleaseKeys()
{
    InputManager& keys = ScriptAPITesting::ManagerInSlot<InputManager>(kInputManager);
    for (int key = 1; key < kKeyCodeCount; ++key)
        keys.SetKeyState(key, false);
    keys.InputEndFrame();
}
} // namespace MinigameTesting
