/*
 * Runs the picking of a flower as a chain of states: UpdateState decides when to move on, and
 * ChangeState does the work of entering the new state. A touch only raises hasBeenActivated, which
 * the idle state reads at its next update. The timed steps share currentElapsedTime, so it has to
 * be zeroed on entering each of them. Both functions choose between the comic and the loading
 * screen by the same test, and the two must stay in agreement. The sound and the scrolling light
 * points run beside the chain.
 */
#include "Game/Creatures/QZ_Flower.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameTexts.h"
#include "Game/Base/GameWorldEnums.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Base/QZ_LoadingScreen.h"
#include "Game/Base/QZ_PaletteControl.h"
#include "Game/Creatures/MechanismTexts.h"
#include "Game/LevelObjects/QZ_LogicTriggers.h"
#include "Game/Physics/QZ_InputManager.h"
#include "Game/Physics/QZ_LogicBorn.h"
#include "Game/Physics/QZ_LogicBornAura.h"
#include "Game/Physics/QZ_PhysicsSolidMovable.h"
#include "Game/Presentation/AnimatedUV.h"
#include "Game/Presentation/Audio/QZ_AudioManager.h"
#include "ScriptAPI/GameObject.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector2;
using ScriptRuntime::Ref;

namespace QZ_FlowerDetail
{
Ref<OrvexEngine::Renderer> FlowerRendererOf(const Ref<OrvexEngine::GameObject>& go)
{
    return Game::Alive(go) ? go->GetComponent<OrvexEngine::Renderer>() : nullptr;
}

// Maps a paint colour to the event that records its being gained. For a colour without such an
// event known becomes false and the returned event is a mere filler, so callers must test known
// first.
GameEvent ColorEvent(TerrainColor color, bool& known)
{
    known = true;
    switch (color)
    {
    case TerrainColor::Black:
        return GameEvent::GetEraserColor;
    case TerrainColor::Blue:
        return GameEvent::GetBlueColor;
    case TerrainColor::Red:
        return GameEvent::GetRedColor;
    case TerrainColor::Yellow:
        return GameEvent::GetYellowColor;
    case TerrainColor::Green:
        return GameEvent::GetGreenColor;
    case TerrainColor::Brown:
        return GameEvent::GetBrownColor;
    default:
        known = false;
        return GameEvent::GetBlueColor;
    }
}
} // namespace QZ_FlowerDetail
using namespace QZ_FlowerDetail;

QZ_Flower::~QZ_Flower() = default;

void QZ_Flower::ScriptConstructor()
{
    QZ_Logic::ScriptConstructor();
    // A limit of 0 lets Step00 end at its first update, since any elapsed time already reaches it.
    elapsedTimeStep00 = 0.0f;
    elapsedTimeStep02 = 5.0f;
    hasBeenActivated = false;
    lightPointsMoveSpeed = 0.1f;
}

void QZ_Flower::Initialize()
{
    audioManager = Game::FindObject<QZ_AudioManager>();
    hudPalette = QZ_PaletteControl::Find();
    inputManager = Game::FindObject<QZ_InputManager>();
    hudLoading = QZ_LoadingScreen::On(OrvexEngine::GameObject::Find(Game::Text(GameTexts::kLoadingScreen)));
    Ref<OrvexEngine::GameObject> comic = OrvexEngine::GameObject::Find(Game::Text(QZ_ComicScreen::kElementName));
    // The comic is optional, so its lookup is guarded and may leave null; later code tests
    // flowerComic before each use.
    flowerComic = Game::Alive(comic) ? QZ_LoadingScreen::On(comic, QZ_ComicScreen::kClassName) : nullptr;
    soundTrigger = GetComponentInChildren<QZ_LogicBornTrigger>();
    QZ_Logic::Initialize();
    // Gives null when the named child is absent. The light parts may therefore be missing, and the
    // functions that use them skip what they do not find.
    auto child = [this](const char* name) -> Ref<OrvexEngine::GameObject>
    {
        Ref<OrvexEngine::Transform> t = get_transform()->Find(Game::Text(name));
        return t ? t->get_gameObject() : nullptr;
    };
    flowerLight = child(MechanismTexts::kFlowerLight);
    flowerGlow = child(MechanismTexts::kFlowerGlow);
    flowerLightPoints = child(MechanismTexts::kFlowerLightPoints);
    if (Ref<AnimatedUV> uv = GetComponentInChildren<AnimatedUV>())
        uv->SETCOLOR = true;
}

void QZ_Flower::Reset()
{
    if (Game::Alive(gameWorldManager))
        gameWorldManager->StopFx(Game::Text(MechanismTexts::kFlowerAmbientSound), get_gameObject(), false);
    bool known = false;
    const GameEvent event = ColorEvent(flowerColor, known);
    // Set before the base Reset so that the picked state is already chosen when that runs. A
    // colour without an event never counts as owned, and its flower keeps its initial state.
    if (known && Game::Alive(gameWorldManager) && gameWorldManager->EventHappened(event))
        initialState = LogicState::Taken;
    QZ_Logic::Reset();
    hasBeenActivated = false;
}

bool QZ_Flower::IsBorn(Ref<QZ_Physics> p)
{
    Ref<QZ_LogicBorn> born = Game::Alive(gameWorldManager) ? gameWorldManager->GetBorn() : nullptr;
    if (!Game::Alive(p) || !Game::Alive(born) || !Game::Alive(born->GetBornPhysics()))
        return false;
    // Compares the game objects rather than the components, so any physics component on the
    // player's own physics object matches.
    return p->get_gameObject()->GetInstanceID() == born->GetBornPhysics()->get_gameObject()->GetInstanceID();
}

void QZ_Flower::PhysicsTriggerEnter(Ref<QZ_Physics> col)
{
    // Does no more than raise the flag. Only the idle state looks at it, so a touch during the
    // later steps or on a picked flower starts nothing, and Reset clears it.
    if (IsBorn(col))
        hasBeenActivated = true;
}

bool QZ_Flower::AdvanceStepTime(float limit)
{
    // Adds this frame before comparing, so it must be called once per update. With a limit of 5
    // seconds and frames of 0.02 it turns true after about 250 calls. The count is not cleared
    // here; ChangeState does that on entry to a step.
    currentElapsedTime += OrvexEngine::Time::get_deltaTime();
    return currentElapsedTime >= limit;
}

// The comic must also have been read: it reports when its time has run.
bool QZ_Flower::WhiteScreenDone() const
{
    // Uses the same test as Step03 in ChangeState. If the two differed, this would wait on a
    // screen that was never shown and the level change would not come.
    if (Game::Alive(flowerComic) && flowerComic->IsAddedToHudManager())
        return Game::InterfaceOf<QZ_LoadingScreen>(flowerComic).IsOpaque() &&
               Game::InterfaceOf<QZ_ComicScreen>(flowerComic).ComicEnded();
    return Game::InterfaceOf<QZ_LoadingScreen>(hudLoading).IsOpaque();
}

QZ_Logic::LogicState QZ_Flower::UpdateState()
{
    switch (currentState)
    {
    case LogicState::Idle:
        UpdateAmbientSound();
        if (hasBeenActivated)
        {
            // UpdateAmbientSound may have started the sound just above in this same update, so it
            // is stopped here before leaving Idle; no later step updates it.
            gameWorldManager->StopFx(Game::Text(MechanismTexts::kFlowerAmbientSound), GetFxGameObject(), false);
            return LogicState::Step00;
        }
        return currentState;
    case LogicState::Step00:
        return AdvanceStepTime(elapsedTimeStep00) ? LogicState::Step02 : currentState;
    case LogicState::Step01:
        return LogicState::Step02;
    case LogicState::Step02:
        return AdvanceStepTime(elapsedTimeStep02) ? LogicState::Step03 : currentState;
    case LogicState::Step03:
        return WhiteScreenDone() ? LogicState::Step04 : currentState;
    // Step04 and Taken end here and hold: after Step04 the level load takes over, and a picked
    // flower has nowhere to go.
    default:
        return currentState;
    }
}

void QZ_Flower::SetMesh(const Ref<OrvexEngine::Mesh>& mesh)
{
    // Sets the shared mesh, so the flower points at the level's mesh asset instead of a copy of
    // its own.
    if (Ref<OrvexEngine::MeshFilter> filter = GetComponent<OrvexEngine::MeshFilter>())
        filter->set_sharedMesh(mesh);
}

void QZ_Flower::SetLightsEnabled(bool light, bool glow, bool points)
{
    const std::pair<const Ref<OrvexEngine::GameObject>*, bool> parts[] = {
        {&flowerLight, light}, {&flowerGlow, glow}, {&flowerLightPoints, points}};
    // Switches the renderers only; the game objects stay active. A part without an object or a
    // renderer is passed over.
    for (const auto& part : parts)
        if (Ref<OrvexEngine::Renderer> r = FlowerRendererOf(*part.first))
            r->set_enabled(part.second);
}

void QZ_Flower::ChangeState(LogicState state)
{
    switch (state)
    {
    case LogicState::Idle:
        SetMesh(flowerMesh);
        SetLightsEnabled(true, true, true);
        break;
    case LogicState::Step00:
    {
        currentElapsedTime = 0.0f;
        SetMesh(takenFlowerMesh);
        // Only the glow goes out at the touch. The light and the points stay lit through the steps
        // and are turned off in the Taken state.
        if (Ref<OrvexEngine::Renderer> glow = FlowerRendererOf(flowerGlow))
            glow->set_enabled(false);
        // Control stays off through all the steps until Step04 gives it back, so any new way out
        // of the chain has to enable it as well.
        inputManager->DisableControl();
        Ref<QZ_LogicBorn> born = gameWorldManager->GetBorn();
        born->SetGetColorState(true);
        QZ_PaletteControl::Of(hudPalette).AutoFoldPalette();
        audioManager->FadeOutSong();
        gameWorldManager->PlayFx(Game::Text(MechanismTexts::kFlowerTakeSound), GetFxGameObject(), true);
        gameWorldManager->PlayFx(Game::Text(MechanismTexts::kFlowerJingleSound), GetFxGameObject(), true);
        gameWorldManager->ActivateRamble(RambleType::Long, false, true, 0.2f);
        born->GetAura()->SetColor(flowerColor);
        break;
    }
    case LogicState::Step02:
        // Clears the time left over from Step00; without this the pause would be shortened by
        // whatever that step had counted.
        currentElapsedTime = 0.0f;
        break;
    case LogicState::Step03:
        currentElapsedTime = 0.0f;
        if (Game::Alive(flowerComic) && flowerComic->IsAddedToHudManager())
        {
            // Its showing starts the comic's time; its white picture is the comic.
            QZ_LoadingScreen& comic = Game::InterfaceOf<QZ_LoadingScreen>(flowerComic);
            comic.SetColor(LoadingColor::White);
            comic.Show();
        }
        else
        {
            QZ_LoadingScreen& loading = Game::InterfaceOf<QZ_LoadingScreen>(hudLoading);
            loading.SetColor(LoadingColor::White);
            loading.Show(true, true);
        }
        gameWorldManager->FadeOutSong();
        break;
    case LogicState::Step04:
        currentElapsedTime = 0.0f;
        // Without the comic nothing is needed here, because Step03 has already shown the loading
        // screen in white and WhiteScreenDone has waited until it was opaque.
        if (Game::Alive(flowerComic) && flowerComic->IsAddedToHudManager())
        {
            // The loading screen, white and opaque at once under the comic,
            // carries the level change (the menus fade it out in the next
            // level); the comic fades away over it.
            QZ_LoadingScreen& loading = Game::InterfaceOf<QZ_LoadingScreen>(hudLoading);
            loading.SetColor(LoadingColor::White);
            loading.Show(true, true);
            loading.ForceShow();
            Game::InterfaceOf<QZ_LoadingScreen>(flowerComic).Hide();
        }
        inputManager->EnableControl();
        gameWorldManager->LoadLevel(tutorialLevel, true);
        break;
    // No case in UpdateState leads here; Reset asks for it through initialState.
    case LogicState::Taken:
        SetMesh(takenFlowerMesh);
        if (Ref<QZ_PhysicsTrigger> body = GetComponent<QZ_PhysicsTrigger>())
            body->Disable();
        SetLightsEnabled(false, false, false);
        break;
    default:
        break;
    }
    // Reached for every state, including those without a case above, so the base class is told of
    // each change after the flower's own work is done.
    QZ_Logic::ChangeState(state);
}

void QZ_Flower::UpdateAmbientSound()
{
    // Idle asks for this name at every update, so the string is kept rather than built each time.
    if (!m_AmbientSound)
        m_AmbientSound = Game::Text(MechanismTexts::kFlowerAmbientSound);
    const Ref<ScriptRuntime::String>& sound = m_AmbientSound;
    // Decided afresh at each idle update, so the sound follows the player in and out of the
    // trigger without a flag to keep in step.
    if (Game::Alive(soundTrigger) && soundTrigger->GetCurrentState() == LogicState::Activated)
        gameWorldManager->PlayFx(sound, GetFxGameObject(), false, true);
    else
        gameWorldManager->StopFx(sound, GetFxGameObject(), true);
}

void QZ_Flower::UpdateLogic()
{
    // The points are moved after the state work and in every state, not only while idle.
    QZ_Logic::UpdateLogic();
    UpdateLightPoints();
}

void QZ_Flower::UpdateLightPoints()
{
    if (!Game::Alive(flowerLightPoints))
        return;
    OrvexEngine::Renderer* r = m_LightPointsRenderer.Of(flowerLightPoints);
    if (r == nullptr)
        return;
    // The offset is written to the shared material, so everything drawn with that material scrolls
    // along.
    Ref<OrvexEngine::Material> material = r->get_sharedMaterial();
    if (!material)
        return;
    // Looked up once: the points move every frame.
    static const int32_t property =
        OrvexEngine::Shader::PropertyToID(Game::Text(MechanismTexts::kFlowerLightPointsTexture));
    Vector2 offset = material->GetTextureOffset(property);
    offset.y += lightPointsMoveSpeed * OrvexEngine::Time::get_deltaTime();
    // Keeps the offset from growing without end: 1.03 becomes 0.03, which looks the same on a
    // repeating texture. At the default speed of 0.1 a full round takes ten seconds. A single
    // subtraction is enough while one frame moves less than a whole texture.
    if (offset.y > 1.0f)
        offset.y -= 1.0f;
    material->SetTextureOffset(property, offset);
}

ORVEX_SCRIPT_CLASS(QZ_Flower, GameRegistration::kModule, "", "QZ_Flower")
{
    using namespace GameRegistration;
    using F = QZ_Flower;
    // Below, kLevelData marks the values set per flower in the level, and kRuntime those that
    // Initialize, the touch or the steps fill in.
    c.Constructor(&F::ScriptConstructor);
    c.Field("soundTrigger", &F::soundTrigger, kRuntime);
    c.Field("flowerColor", &F::flowerColor, kLevelData);
    c.Field("flowerMesh", &F::flowerMesh, kLevelData);
    c.Field("takenFlowerMesh", &F::takenFlowerMesh, kLevelData);
    c.Field("tutorialLevel", &F::tutorialLevel, kLevelData);
    c.Field("hudPalette", &F::hudPalette, kRuntime);
    c.Field("inputManager", &F::inputManager, kRuntime);
    c.Field("hudLoading", &F::hudLoading, kRuntime);
    c.Field("flowerComic", &F::flowerComic, kRuntime);
    c.Field("audioManager", &F::audioManager, kRuntime);
    c.Field("flowerLight", &F::flowerLight, kRuntime);
    c.Field("flowerGlow", &F::flowerGlow, kRuntime);
    c.Field("flowerLightPoints", &F::flowerLightPoints, kRuntime);
    c.Field("elapsedTimeStep00", &F::elapsedTimeStep00, kLevelData);
    c.Field("elapsedTimeStep02", &F::elapsedTimeStep02, kLevelData);
    c.Field("hasBeenActivated", &F::hasBeenActivated, kRuntime);
    c.Field("currentElapsedTime", &F::currentElapsedTime, kRuntime);
    c.Field("lightPointsMoveSpeed", &F::lightPointsMoveSpeed, kLevelData);
    c.Method<&F::PhysicsTriggerEnter>("PhysicsTriggerEnter");
    c.Method<&F::IsBorn>("IsBorn");
}
