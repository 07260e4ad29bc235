/*
 * Builds a playable Vadizudada minigame out of bare objects for tests and steps it by hand, one
 * fixed-length frame at a time. The constructor lays out the HUD parts, the player with its beam,
 * the spawner with its three templates and the game logic, then runs the start-up calls. After
 * that nothing moves until Frame is called; Frames and SkipIntro are loops over it. Tests pass
 * taps and held keys into a frame, then read the outcome through InFlight, IconOn and the public
 * members. The destructor destroys the pooled objects, so the spawner must still be alive at that
 * point.
 */
#include "Game/Minigames/Vadizudada/Tests/VadizudadaScene.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameTexts.h"
#include "Game/Creatures/QZ_LogicVadizudada.h"
#include "Game/Hud/QZ_HudLoading.h"
#include "Game/Hud/QZ_MenuManager.h"
#include "Game/Minigames/Vadizudada/VadizudadaTexts.h"
#include "Game/SpriteKit/SpriteAnimationPump.h"
#include "Game/Tests/HudTestContent.h"
#include "Game/Tests/LevelFlowTestSupport.h"
#include "Game/Widgets/QZ_HudElementTextured.h"
#include "Runtime/Core/Utilities/ModuleSlot.h"
#include "Runtime/Player/InputManager.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Tests/ScriptAPITestEnvironment.h"
#include "ScriptAPI/TextMesh.h"
#include "ScriptAPI/Transform.h"

namespace VadizudadaTesting
{
namespace VadizudadaNames = VadizudadaTexts;
using OrvexEngine::Color;
using OrvexEngine::GameObject;
using OrvexEngine::Vector3;

namespace
{
Ref<GameObject> VadizudadaHudObject(GameTesting::GameWorld& world, const std::string& name,
                                    const Ref<GameObject>& parent = nullptr)
{
    Ref<GameObject> go = world.Make(name, parent);
    HudTestContent::GiveMesh(go, HudTestContent::Quad(name, 10.0f, 10.0f),
                             HudTestContent::FlatMaterial(Color(1.0f, 1.0f, 1.0f, 1.0f)));
    return go;
}
} // namespace

// Order matters here: HUD objects, prefabs and tuning values are all in place before the start-up
// calls at the end. Each field of the setup argument leaves out or changes one piece, so a test
// can see how the game copes without it.
VadizudadaScene::VadizudadaScene(const VadizudadaSetup& gaps)
{
    GameTesting::GameWorld& world = minigame.world;

    world.Add<QZ_HudElement>(VadizudadaHudObject(world, VadizudadaNames::kLivesPanel));
    for (const char* name : VadizudadaNames::kLifeIcons)
        world.Add<QZ_HudElement>(VadizudadaHudObject(world, name));
    // These four get a mesh but no QZ_HudElement; IconOn later reads the enabled flag of an icon's
    // renderer.
    for (const char* name : {VadizudadaNames::kMultiplierX2, VadizudadaNames::kMultiplierX4,
                             VadizudadaNames::kMultiplierX8, VadizudadaNames::kMultiplierX8Extra})
        VadizudadaHudObject(world, name);
    if (!gaps.noCounter)
    {
        Ref<GameObject> counter = world.Make(VadizudadaNames::kMultiplierCounter);
        world.Add<QZ_HudMultiplicadorCounter>(counter)->doNotLoadText = true;
        Ref<GameObject> text = world.Make(GameTexts::kHudTextChild, counter);
        text->AddComponent(Game::Text("MeshRenderer"));
        world.Add<OrvexEngine::TextMesh>(text)->set_font(HudTestContent::BoxFont());
    }
    world.Add<QZ_HudBackgroundTextureMinigame>(VadizudadaHudObject(world, VadizudadaNames::kScreenFlash));
    // The kind the world's scene gives it: it stays where the game puts it.
    world.Add<QZ_HudElementTextureMovable>(VadizudadaHudObject(world, VadizudadaNames::kBoomFlash));
    if (gaps.loadingStars)
    {
        // The loading screen finds them as it does in a scene that has them.
        HudTestContent::MakeLoadingParts(world, world.hud->get_gameObject());
        world.loading->Initialize();
    }
    m_HudMessages = gaps.hudMessages;

    Ref<GameObject> player = world.Make("Vadizudada");
    player->get_transform()->set_position(Vector3(-250.0f, -150.0f, -6.0f));
    // The beam is a child of the player and exists before the shooter's Initialize runs. The scene
    // never assigns shooter->shoot itself.
    Ref<GameObject> beam = world.Make("VadizudadaBeam", player);
    LevelFlowTesting::GiveRenderer(beam);
    world.Add<QZ_LogicVadizudadaShoot>(beam);
    shooter = world.Add<QZ_LogicPlayerVadizudada>(player);

    // The pools are filled from these prefabs, so they have to be set before the start-up calls
    // below. With noBonusPrefab, mBonus keeps its initial value.
    spawner = world.MakeWith<QZ_MinigameVadizudadaObjectManager>("VadizudadaSpawner");
    spawner->mBox = Template("VadizudadaBoxTemplate", true, false);
    if (!gaps.noBonusPrefab)
        spawner->mBonus = Template("VadizudadaBonusTemplate", false, false);
    spawner->mBomba = Template("VadizudadaBombTemplate", false, true);

    logic = minigame.AddLogic<QZ_MiniGameVadizudadaLogic>(200, 600, 1200);
    // Fast flights: about a second up and two down, a launch every half second at first.
    logic->MinimaVelocidad = 60.0f;
    logic->MaximaVariacionVelocidad = 20.0f;
    logic->MinimoAngulo = 100.0f;
    logic->MaximaVariacionAngulo = 30.0f;
    logic->TimerCambioVelocidad = 4.0f;
    logic->FactorCambioVelocidad = 0.5f;
    // A negative launchInterval turns launches off: the interval, its minimum and the time between
    // interval changes all become 1e9 seconds, far beyond what a test steps through. Zero still
    // counts as launching.
    const bool launches = gaps.launchInterval >= 0.0f;
    logic->TiempoRespawnObjects = launches ? gaps.launchInterval : 1e9f;
    logic->TiempoCambioRespawn = launches ? 3.0f : 1e9f;
    logic->FactorCambioRespawn = 0.05f;
    logic->MinimoTiempoRespawn = launches ? gaps.minimumInterval : 1e9f;
    logic->FactorTiempoVelocidadCaidaLibre = 3.0f;
    logic->RangoProbabilidadTarget = 0.8f;
    logic->RangoProbabilidadBonus = 0.9f;
    logic->RangoProbabilidadBomb = 0.95f;
    logic->mMaxLifes = gaps.lives;

    // The controller starts first, then the logic is initialized and reset, then the spawner and
    // the shooter. The thrown objects get LateReset only after the spawner's Reset, and the
    // logic's own LateReset comes last.
    minigame.Start(nullptr);
    logic->Initialize();
    logic->Reset();
    spawner->Reset();
    shooter->Initialize();
    shooter->Reset();
    for (const Ref<QZ_LogicElementsVadizudada>& thrown : spawner->AllObjects())
        thrown->LateReset();
    logic->LateReset();
}

VadizudadaScene::~VadizudadaScene()
{
    // The pools are instances the world does not own.
    for (const Ref<QZ_LogicElementsVadizudada>& thrown : spawner->AllObjects())
        OrvexEngine::Object::DestroyImmediate(Ref<OrvexEngine::Object>(thrown->get_gameObject().Get()));
    // The held keys are set through a free function, not through this scene, so keys from the last
    // Frame could otherwise carry over into the next test.
    MinigameTesting::ReleaseKeys();
}

// Makes one prefab for the spawner. The flags pick the logic component: box wins if both are set,
// and neither gives a bonus. The touch element is a child that follows this object.
Ref<GameObject> VadizudadaScene::Template(const char* name, bool box, bool bomb)
{
    GameTesting::GameWorld& world = minigame.world;
    // Far below play: templates are scene objects here, not assets.
    Ref<GameObject> go = world.Make(name);
    go->get_transform()->set_position(Vector3(0.0f, -5000.0f, 0.0f));
    LevelFlowTesting::GiveRenderer(go);
    go->AddComponent<QZ_PhyBoxVadizudada>();
    if (box)
        go->AddComponent<QZ_LogicBoxVadizudada>();
    else if (bomb)
        go->AddComponent<QZ_LogicBombaVadizudada>();
    else
        go->AddComponent<QZ_LogicBonusVadizudada>();
    Ref<GameObject> touch = VadizudadaHudObject(world, "VadizudadaTouch", go);
    world.Add<QZ_HudElementVadizudadaMinigame>(touch)->gameobjectToControl = go;
    return go;
}

// Runs one frame in a fixed order: time, input, HUD, thrown objects, shooter, beam, game logic,
// coroutines. A tap is therefore applied by the HUD before the objects update, and the game logic
// runs after both.
void VadizudadaScene::Frame(std::initializer_list<Ref<QZ_LogicElementsVadizudada>> taps,
                            std::initializer_list<OrvexEngine::KeyCode> keys)
{
    GameTesting::GameWorld& world = minigame.world;
    minigame.clock.Frame(MinigameTesting::MinigameScene::kFrameTime);
    SpriteAnimationPump::StepAll(float(MinigameTesting::MinigameScene::kFrameTime));
    MinigameTesting::HoldKeys(keys);
    world.hud->PrepareForNextRead();
    // A tap on an object whose element is not on the HUD is dropped without any error, so a test
    // should tap only objects that are on screen.
    for (const Ref<QZ_LogicElementsVadizudada>& thrown : taps)
        if (world.hud->HasHudElement(thrown->hudElement->get_gameObject()->get_name()))
        {
            // A touch on the middle of the element, where it last followed its object.
            QZ_HudElement& element = *thrown->hudElement;
            element.DoClick(element.quad.center.x, element.quad.center.y, 0);
        }
    world.hud->UpdateActivations();
    world.hud->ApplyHudElementEffects();
    // Keys are held in every state, but the logic reads them only while the menu reports the
    // minigame state.
    if (world.menu->GetGameState() == GameState::Minigame)
        logic->ProcessKeyboardInput();
    // Objects step before the shooter, so a shot requested by a tap or by an object can be picked
    // up in the same frame.
    for (const Ref<QZ_LogicElementsVadizudada>& thrown : spawner->AllObjects())
        thrown->UpdateLogic();
    shooter->UpdateLogic();
    if (Ref<QZ_LogicVadizudadaShoot> beam = shooter->shoot)
        beam->UpdateLogic();
    logic->Update();
    LevelFlowTesting::RunCoroutines();
    if (m_HudMessages)
        HudMessages();
    // Counted last, so code running inside the frame still sees the number of frames finished
    // before it.
    frame++;
}

// Sends the Update and LateUpdate calls that Frame otherwise leaves out; it runs only when the
// setup asked for hudMessages.
void VadizudadaScene::HudMessages()
{
    GameTesting::GameWorld& world = minigame.world;
    // The engine sends Update to every loading screen, on the HUD or not.
    world.loading->Update();
    if (logic->mHudFlash)
        ScriptRuntime::As<QZ_HudLoading>(logic->mHudFlash)->Update();
    // Walks a copy, because a LateUpdate that adds or removes elements would shift the live list.
    // Each element present at the start gets its call.
    std::vector<Ref<QZ_HudElement>> placed;
    for (int32_t i = 0; i < world.hud->hudElements->Count(); i++)
        placed.push_back((*world.hud->hudElements)[i]);
    for (const Ref<QZ_HudElement>& element : placed)
        element->LateUpdate();
}

void VadizudadaScene::Frames(int count)
{
    for (int i = 0; i < count; i++)
        Frame();
}

// Stops as soon as the state leaves INTRO, and steps nothing if it already has. The limit of 200
// frames keeps a stuck intro from hanging the test; the method then returns normally with the
// state still INTRO.
void VadizudadaScene::SkipIntro()
{
    for (int i = 0; i < 200 && logic->GetGameState() == QZ_MiniGameController::TGameStates::INTRO; i++)
        Frame();
}

// The order follows the pools, not the launches: a box launched after a bomb is still listed
// before it.
std::vector<Ref<QZ_LogicElementsVadizudada>> VadizudadaScene::InFlight() const
{
    std::vector<Ref<QZ_LogicElementsVadizudada>> flying;
    // Both flags are needed: an object that was shot or lost is left out even if its flight flag
    // is still set.
    for (const Ref<QZ_LogicElementsVadizudada>& thrown : spawner->AllObjects())
        if (thrown->mCanUpdatePhy && !thrown->mCrash)
            flying.push_back(thrown);
    return flying;
}

// Reads the renderer's enabled flag, so the multiplier and extra pair must name an icon that
// exists.
bool VadizudadaScene::IconOn(int multiplier, bool extra) const
{
    Ref<GameObject> icon = logic->IconOf(multiplier, extra);
    return icon->GetComponent<OrvexEngine::Renderer>()->get_enabled();
}
} // namespace VadizudadaTesting
