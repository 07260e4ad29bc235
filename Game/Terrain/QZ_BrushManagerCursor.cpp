// The brush manager's cursor and painting feedback: the painting and erasing
// sounds of each sample, the particle bursts at the painted spot and at the
// cursor (at most one per period), the cursor object's place each frame, and
// swapping the cursor object.

#include <array>
#include <cmath>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameState.h"
#include "Game/Base/GameTexts.h"
#include "Game/Base/GameTrace.h"
#include "Game/Base/GameWorldEnums.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Base/QZ_MenuFlow.h"
#include "Game/Base/QZ_MiniGameControl.h"
#include "Game/Base/QZ_MouseInput.h"
#include "Game/Base/QZ_PaletteControl.h"
#include "Game/Base/QZ_ParticleItem.h"
#include "Game/Terrain/QZ_BrushManager.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/Input.h"
#include "ScriptAPI/Mesh.h"
#include "ScriptAPI/Random.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Quaternion;
using OrvexEngine::Random;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

namespace BrushCursorDetail
{
constexpr const char* kCursorChild = "Cursor";
constexpr const char* kFxPainting = "Painting";
constexpr const char* kFxErasing = "Erasing";
// The two minigames that move the cursor off the mouse.
constexpr const char* kMinigameRudozovoz = "Rudozovoz";
constexpr const char* kMinigameVadizudada = "Vadizudada";

// Returns null for a colour with no animation of its own. GetParticleAnimation relies on that null
// to log the problem, so a new paintable colour needs a case here.
const char* PaintParticleAnimation(TerrainColor color)
{
    switch (color)
    {
    case TerrainColor::White:
        return "PaintParticleWhite";
    case TerrainColor::Black:
        return "PaintParticleBlack";
    case TerrainColor::Blue:
        return "PaintParticleBlue";
    case TerrainColor::Red:
        return "PaintParticleRed";
    case TerrainColor::Yellow:
        return "PaintParticleYellow";
    case TerrainColor::Green:
        return "PaintParticleGreen";
    case TerrainColor::Brown:
        return "PaintParticleBrown";
    case TerrainColor::NonTraspasableNonPaintable:
        return "PaintParticleMagenta";
    default:
        return nullptr;
    }
}

// The palette and its first child play the painting sounds.
std::array<Ref<OrvexEngine::GameObject>, 2> PaletteSoundSources(const Ref<QZ_HudItem>& palette)
{
    // The second slot stays null when the palette has no child, so callers must test each entry
    // before using it.
    std::array<Ref<OrvexEngine::GameObject>, 2> sources = {palette->get_gameObject(), nullptr};
    Ref<OrvexEngine::Transform> transform = palette->get_transform();
    if (transform->get_childCount() > 0)
        sources[1] = transform->GetChild(0)->get_gameObject();
    return sources;
}
} // namespace BrushCursorDetail

using namespace BrushCursorDetail;

// Leaves cursor null when there is no such child. The methods here test the cursor with
// Game::Alive before touching it, so a missing cursor only means that nothing is moved or redrawn.
void QZ_BrushManager::FindCursorChild()
{
    Ref<OrvexEngine::Transform> child = get_transform()->Find(Game::Text(kCursorChild));
    cursor = child ? child->get_gameObject() : nullptr;
}

// Acts on whatever cursor refers to at the moment of the call, which is why the methods that swap
// cursors call it both before and after the assignment.
void QZ_BrushManager::SetCursorRenderer(bool on)
{
    if (!Game::Alive(cursor))
        return;
    if (Ref<OrvexEngine::Renderer> renderer = cursor->GetComponent<OrvexEngine::Renderer>())
        renderer->set_enabled(on);
}

// ---- Painting samples and bursts ------------------------------------------------------------

void QZ_BrushManager::SwapPaintingSounds(bool painting)
{
    if (!Game::Alive(hudPalette))
        return;
    // The two names are complementary, so each source gets one sound started and the opposite one
    // stopped. Switching from paint to eraser therefore can't leave both playing.
    const Ref<String> start = Game::Text(painting ? kFxPainting : kFxErasing);
    const Ref<String> stop = Game::Text(painting ? kFxErasing : kFxPainting);
    for (const Ref<OrvexEngine::GameObject>& source : PaletteSoundSources(hudPalette))
        if (source)
        {
            gameWorldManager->PlayFx(start, source, true, true);
            gameWorldManager->StopFx(stop, source, true);
        }
}

// Only stores the request and switches the sounds. The burst itself is made later by
// CreateParticles, once the period has passed, so several calls within one period leave just the
// last colour and position to be shown.
void QZ_BrushManager::ShowPaintingParticleEffect(Vector3 particlesPosition, TerrainColor particlesColor, bool)
{
    particlesActive = true;
    nextParticlesColor = particlesColor;
    nextParticlesPosition = particlesPosition;
    // A paint colour (past Black) sounds as painting; White and Black as erasing.
    SwapPaintingSounds(int32_t(particlesColor) > int32_t(TerrainColor::Black));
}

// Stops both sounds because it does not track which of them is playing. Clearing particlesActive
// prevents further bursts, while particles already spawned are left to run out. The flag is
// cleared even when the palette is gone.
void QZ_BrushManager::HideParticlesEffect()
{
    if (Game::Alive(hudPalette))
    {
        for (const Ref<OrvexEngine::GameObject>& source : PaletteSoundSources(hudPalette))
            if (source)
                for (const char* sound : {kFxPainting, kFxErasing})
                    gameWorldManager->StopFx(Game::Text(sound), source, true);
    }
    particlesActive = false;
}

// Magenta counts as erasing here although it has its own animation. The answer decides three
// things for the burst at the painted spot: no scatter, no movement and the reduced size.
bool QZ_BrushManager::IsErasingParticle(TerrainColor particlesColor)
{
    return particlesColor == TerrainColor::White || particlesColor == TerrainColor::Black ||
           particlesColor == TerrainColor::NonTraspasableNonPaintable;
}

// An unknown colour is logged and gives an empty text instead of null, so the caller carries on
// with the burst.
Ref<String> QZ_BrushManager::GetParticleAnimation(TerrainColor particlesColor)
{
    const char* name = PaintParticleAnimation(particlesColor);
    if (!name)
    {
        OrvexEngine::Debug::LogError(
            Game::Text("No paint particle animation for the colour " + std::to_string(int32_t(particlesColor))));
        return Game::Text("");
    }
    return Game::Text(name);
}

// Erasing particles stand still. For the others each axis maps a random value to a signed one, for
// example 0.25 to 0.5 and 0.75 to -0.5, and normalizing then leaves only the direction, so the
// speed comes from particlesMovingSpeed alone. The position plays no part.
Vector3 QZ_BrushManager::CalculateMovingDirection(Vector3, TerrainColor particlesColor)
{
    if (IsErasingParticle(particlesColor))
        return Vector3(0.0f, 0.0f, 0.0f);
    const float r1 = Random::get_value();
    const float r2 = Random::get_value();
    return Vector3::Normalize(Vector3((0.5f - r1) * 2.0f, (0.5f - r2) * 2.0f, 0.0f));
}

void QZ_BrushManager::CreateParticles()
{
    // The early return leaves the timer untouched. A full period that has already passed before
    // painting starts thus lets the first burst appear at once.
    if (!particlesActive || currentTimeBetweenPaintParticles < timeBetweenPaintParticles)
        return;
    currentTimeBetweenPaintParticles = 0.0f;
    const Ref<String> animation = GetParticleAnimation(nextParticlesColor);
    const Vector3 direction = CalculateMovingDirection(nextParticlesPosition, nextParticlesColor);
    SpawnOneParticle(nextParticlesPosition, animation, direction, IsErasingParticle(nextParticlesColor));
}

// Each burst is two particles, one at the painted spot and one at the cursor. Only the cursor one
// goes into mouseParticles, so FinishAllParticles and SetHasPaintedOnMagenta never cut short those
// on the terrain.
void QZ_BrushManager::SpawnOneParticle(Vector3 particlesPosition, Ref<String> particleAnimation,
                                       Vector3 movingDirection, bool isErasingParticle)
{
    Vector3 position = particlesPosition;
    // With a brushParticleSize of 2, a random value of 0.25 shifts an axis by 0.5. Each axis draws
    // its own value.
    if (!isErasingParticle)
    {
        // Paint scatters around the painted spot.
        position.x += (0.5f - Random::get_value()) * brushParticleSize;
        position.y += (0.5f - Random::get_value()) * brushParticleSize;
    }
    // The depth is replaced by a fixed one, so the z of the stored position has no effect.
    position.z = brushParticleEffectZ;
    // Randomization only shrinks the particle: size 2, randomization 0.4 and a random value of 0.5
    // give 1.8. An erasing factor of 0.5 would then make it 0.9.
    float size = brushParticleSize - Random::get_value() * brushParticlesSizeRandomization;
    if (isErasingParticle)
        size *= erasingParticleRelativeSize;
    const Quaternion rotation = Quaternion::Euler(0.0f, 0.0f, Random::get_value() * 360.0f);
    // Forcing white changes the animation only. Size, scatter and movement still follow the real
    // colour, since isErasingParticle was worked out from it beforehand.
    const Ref<String> animation = mForceWhite ? GetParticleAnimation(TerrainColor::White) : particleAnimation;
    Ref<QZ_ParticleItem> painted = gameWorldManager->InitParticle(
        ParticleType::Paint, OrvexEngine::TextAnchor::MiddleCenter, position, rotation, size, animation);
    painted->SetMoving(movingDirection, particlesMovingSpeed);

    // The second particle uses the mouse position, not the painted one, and gets no scatter or
    // movement.
    const Vector3 mouse = mInputManager->GetWorldMousePosition() + mouseDisplacementGameCursor;
    const Quaternion mouseRotation = Quaternion::Euler(0.0f, 0.0f, Random::get_value() * 360.0f);
    // Based on 80 percent of the brush size: size 2, randomization 0.4 and a random value of 0.5
    // give 1.4. The erasing factor is not applied here.
    const float mouseSize = brushParticleSize * 0.8f - Random::get_value() * brushParticlesSizeRandomization;
    Ref<QZ_ParticleItem> atCursor = gameWorldManager->InitParticle(
        ParticleType::Paint, OrvexEngine::TextAnchor::MiddleCenter, mouse, mouseRotation, mouseSize, animation);
    // Pruning right after each addition keeps the list from growing with every burst.
    mouseParticles->Add(atCursor);
    RefreshMouseParticlesList();
    GameTrace::Record("brush.ParticleBurst ", Game::Utf8(animation));
}

void QZ_BrushManager::RefreshMouseParticlesList()
{
    // Runs backwards because RemoveAt shifts the later items down; a forward loop would skip the
    // item after each removed one.
    for (int32_t i = mouseParticles->Count() - 1; i >= 0; i--)
    {
        const Ref<QZ_ParticleItem>& p = (*mouseParticles)[i];
        if (!Game::Alive(p) || p->GetCurrentState() == QZ_Logic::LogicState::Disactivated)
            mouseParticles->RemoveAt(i);
    }
}

// Ends the cursor particles early and forgets them at once, without waiting for them to become
// Disactivated.
void QZ_BrushManager::FinishAllParticles()
{
    for (int32_t i = 0; i < mouseParticles->Count(); i++)
        if (Game::Alive((*mouseParticles)[i]))
            (*mouseParticles)[i]->FinishParticle();
    mouseParticles->Clear();
}

// Tests the old flag before overwriting it, so the particles are finished on a call made while the
// flag is still false, whatever the new value is. The list is not cleared here;
// RefreshMouseParticlesList drops the entries later.
void QZ_BrushManager::SetHasPaintedOnMagenta(bool has)
{
    if (!hasPaintedOnMagenta)
        for (int32_t i = 0; i < mouseParticles->Count(); i++)
            if (Game::Alive((*mouseParticles)[i]))
                (*mouseParticles)[i]->FinishParticle();
    hasPaintedOnMagenta = has;
}

// ---- The cursor each frame -------------------------------------------------------------------------

void QZ_BrushManager::ChangeMouseVisible(bool aVisible)
{
    mMouseVisible = aVisible;
    GameTrace::Record("brush.ChangeMouseVisible ", aVisible);
}

void QZ_BrushManager::ShowMouse()
{
    const GameState state = menuManager->GetGameState();
    const bool pause = QZ_MenuFlow::IsPauseGameState(state);
    SetCursorRenderer(false); // what shows is the cursor sprite and the particles
    // A pause overrides the hidden state. Otherwise a hidden mouse means that the cursor keeps its
    // last place and no burst is made.
    if (!mMouseVisible && !pause)
        return;
    Vector3 offset(0.0f, 0.0f, 0.0f);
    // Menus and pauses are tested first, so a paused minigame uses the menu offset. In plain play
    // the offset stays zero, and the cursor particles are finished each frame while the palette is
    // added to the HUD.
    if (QZ_MenuFlow::IsMenuMode(state) || pause)
        offset = mouseDisplacementMenuCursor;
    else if (state == GameState::Minigame)
    {
        Ref<QZ_MiniGameControl> minigame = Game::FindObject<QZ_MiniGameControl>();
        const std::string name = minigame ? Game::Utf8(minigame->GetMiniGameName()) : std::string();
        if (name == kMinigameRudozovoz)
            offset = mouseDisplacementRudozovozCursor;
        else if (name == kMinigameVadizudada)
            offset = mouseDisplacementVadizudadaCursor;
    }
    else if (Game::Alive(hudPalette) && hudPalette->IsAddedToHudManager())
        FinishAllParticles();
    if (Game::Alive(cursor))
        cursor->get_transform()->set_position(mInputManager->GetWorldMousePosition() + offset);
    // Comes after the possible FinishAllParticles above, so a burst made in this frame is not
    // ended before the next one.
    CreateParticles();
}

void QZ_BrushManager::UpdateMouse()
{
    GameTrace::Record("brush.UpdateMouse");
    // ShowMouse and the particle methods use both objects without testing them, so this check has
    // to come first.
    if (!gameWorldManager || !mInputManager)
        return;
    ShowMouse();
    // The mesh swaps only for a cursor set through ChangeMouseCursor with aChangeMesh. With
    // neither a press nor a release in this frame, the current mesh stays.
    if (mChangeMesh && mMouseChanged && Game::Alive(cursor))
    {
        Ref<OrvexEngine::MeshFilter> filter = cursor->GetComponent<OrvexEngine::MeshFilter>();
        if (filter && OrvexEngine::Input::GetMouseButtonDown(0))
            filter->set_mesh(cursorHold);
        else if (filter && OrvexEngine::Input::GetMouseButtonUp(0))
            filter->set_mesh(cursorUnhold);
    }
}

void QZ_BrushManager::ChangeMouseCursor(Ref<OrvexEngine::GameObject> aNewCursor)
{
    // The first call hides the old cursor's renderer and the second the new one's, as cursor
    // changes in between.
    SetCursorRenderer(false);
    cursor = aNewCursor;
    SetCursorRenderer(false);
    mChangeMesh = false;
    mMouseChanged = true;
}

void QZ_BrushManager::ChangeMouseCursor(Ref<OrvexEngine::GameObject> aNewCursor, bool aChangeMesh,
                                        Ref<OrvexEngine::Mesh> aUnholdMesh, Ref<OrvexEngine::Mesh> aHoldMesh)
{
    cursorUnhold = aUnholdMesh;
    cursorHold = aHoldMesh;
    SetCursorRenderer(false);
    cursor = aNewCursor;
    SetCursorRenderer(false);
    mChangeMesh = aChangeMesh;
    mMouseChanged = true;
    // The unhold mesh is set immediately, because UpdateMouse changes it only on a press or
    // release and the new cursor would otherwise keep its own mesh until then.
    if (aChangeMesh && Game::Alive(cursor))
        if (Ref<OrvexEngine::MeshFilter> filter = cursor->GetComponent<OrvexEngine::MeshFilter>())
            filter->set_mesh(cursorUnhold);
}

void QZ_BrushManager::ResetMouseCursor()
{
    SetCursorRenderer(false);
    FindCursorChild();
    SetCursorRenderer(false);
    // Enough to stop the mesh swapping in UpdateMouse, whatever mChangeMesh still holds.
    mMouseChanged = false;
}
