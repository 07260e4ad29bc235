/*
 * Scales the palette's colour elements over time and shows or hides them along with the palette.
 * SetTargetScale sets a goal; UpdateScale, run from Update while the element is in the HUD
 * manager, waits out a random delay and then moves towards it, with an optional pulse written over
 * the result. The fast-access subclass reads the palette's state on Update to decide whether it is
 * enabled and drawn, and on a press asks the palette to swap between black and the last colour.
 * Both depend on hudPalette, which Initialize looks up.
 */
#include "Game/Hud/QZ_HudColor.h"

#include <algorithm>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameTexts.h"
#include "Game/Hud/QZ_HudPalette.h"
#include "Game/Terrain/QZ_BrushManager.h"
#include "ScriptAPI/Random.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

namespace HudPulse
{
// Moves current towards target without passing it, then turns target round at either end, so the
// caller only has to keep the two floats. From 0.9 towards 1 with speed 2 and dt 0.1, the step of
// 0.2 is cut off at 1 and target becomes 0; the next call gives 0.8. Speed must not be negative,
// or current would move away from target.
void Step(float& current, float& target, float speed, float dt)
{
    if (current < target)
        current = std::min(target, current + speed * dt);
    else if (current > target)
        current = std::max(target, current - speed * dt);
    // The ends are tested whatever the target was, so a pulse with both values at 0 still starts
    // upwards.
    if (current >= 1.0f)
    {
        target = 0.0f;
        current = 1.0f;
    }
    else if (current <= 0.0f)
    {
        target = 1.0f;
        current = 0.0f;
    }
}
} // namespace HudPulse

QZ_HudColor::~QZ_HudColor() = default;
QZ_HudPaletteFastAccess::~QZ_HudPaletteFastAccess() = default;

void QZ_HudColor::ScriptConstructor()
{
    fixedScale = true;
}

// The palette is found by object name and then by component. Without it the base Initialize is not
// reached.
void QZ_HudColor::Initialize()
{
    brushManager = Game::FindObject<QZ_BrushManager>();
    Ref<OrvexEngine::GameObject> palette = OrvexEngine::GameObject::Find(Game::Text(GameTexts::kPalette));
    hudPalette = Game::Alive(palette) ? palette->GetComponent<QZ_HudPalette>() : nullptr;
    if (!hudPalette)
    {
        ReportMissingPart(std::string("palette \"") + GameTexts::kPalette + "\"");
        return;
    }
    QZ_HudElementTextured::Initialize();
}

void QZ_HudColor::Enable()
{
    Show();
    QZ_HudElementTextured::Enable();
}

void QZ_HudColor::Disable()
{
    Hide();
    QZ_HudElementTextured::Disable();
}

// Ends the pulse and hides the element, but leaves currentScale and targetScale alone, so the next
// scale change starts from the old size.
void QZ_HudColor::Reset()
{
    QZ_HudElementTextured::Reset();
    autoScaling = false;
    currentAutoScalingScale = 0.0f;
    Disable();
    Hide();
}

// Each call draws a new delay and restarts the wait, even for an unchanged target, so call it on a
// change and not every frame. It reads hudPalette and needs a successful Initialize.
void QZ_HudColor::SetTargetScale(float scale)
{
    targetScale = scale;
    waitTime = OrvexEngine::Random::Range(0.0f, hudPalette->maxBallRandomWaitTime);
    elapsedTime = 0.0f;
}

// Setting both scales makes HasFinishedChangingScale true at once. A running pulse still
// overwrites the transform on the next UpdateScale.
void QZ_HudColor::ForceScale(float scale)
{
    get_transform()->set_localScale(Vector3(scale, scale, scale));
    currentScale = targetScale = scale;
}

// The phase restarts only if no pulse is running, so factor and speed can be changed mid-pulse
// without a jump in phase.
void QZ_HudColor::SetAutoScaling(float factor, float speed)
{
    if (!autoScaling)
    {
        targetAutoScalingScale = 1.0f;
        currentAutoScalingScale = 0.0f;
    }
    autoScaling = true;
    autoScalingFactor = factor;
    autoScalingSpeed = speed;
}

void QZ_HudColor::UpdateScale()
{
    const float dt = OrvexEngine::Time::get_deltaTime();
    Ref<OrvexEngine::Transform> transform = get_transform();
    // The comparison is strict, so even a delay of 0 costs one call before the scale moves.
    if (elapsedTime > waitTime)
    {
        const float step = hudPalette->GetCurrentGrowSpeed() * dt;
        // Clamping lands exactly on targetScale, which HasFinishedChangingScale relies on because
        // it compares with ==. From 0.95 towards 1, a step of 0.1 gives 1.
        if (currentScale < targetScale)
            currentScale = std::min(targetScale, currentScale + step);
        else
            currentScale = std::max(targetScale, currentScale - step);
        transform->set_localScale(Vector3(currentScale, currentScale, currentScale));
    }
    else
        elapsedTime += dt;
    // Written after the growth step, so the pulse wins while it runs, and currentScale keeps
    // advancing underneath. With normalScale 1, currentScale 1, factor 0.2 and phase 0.5, the
    // scale is 1.1.
    if (autoScaling)
    {
        HudPulse::Step(currentAutoScalingScale, targetAutoScalingScale, autoScalingSpeed, dt);
        const float s = hudPalette->normalScale + currentAutoScalingScale * currentScale * autoScalingFactor;
        transform->set_localScale(Vector3(s, s, s));
    }
}

void QZ_HudColor::Update()
{
    if (isAddedToHudManager)
        UpdateScale();
    if (!Game::Alive(hudPalette) || !hudPalette->isAddedToHudManager)
        SetRendererEnabled(false);
}

void QZ_HudPaletteFastAccess::Initialize()
{
    QZ_HudColor::Initialize();
    m = GetComponent<OrvexEngine::MeshFilter>();
    SetRendererEnabled(false);
}

void QZ_HudPaletteFastAccess::Reset()
{
    QZ_HudColor::Reset();
    ForceHide();
}

void QZ_HudPaletteFastAccess::ForceHide()
{
    Hide();
    SetRendererEnabled(false);
}

// The base Update comes last so that its palette check can still switch off a renderer turned on
// here.
void QZ_HudPaletteFastAccess::Update()
{
    if (isAddedToHudManager && Game::Alive(hudPalette))
    {
        switch (hudPalette->GetPaletteState())
        {
        case PaletteState::Idle:
        case PaletteState::MovingToIdle:
        case PaletteState::HideColors:
        case PaletteState::HidePaletteUnfolded:
        case PaletteState::ShowPaletteFolded:
            Disable();
            break;
        default:
        {
            Enable();
            const PaletteState state = hudPalette->GetPaletteState();
            // Set after Enable so that this choice has the last word. In the remaining states the
            // element is enabled but not drawn.
            SetRendererEnabled(state == PaletteState::ShowColors || state == PaletteState::ChoosingColor);
            break;
        }
        }
    }
    QZ_HudColor::Update();
}

// Shows what a press would select: with red chosen it shows the black mesh; with black chosen and
// blue last, the blue one. ApplyHudElementEffects makes the same choice, so the two must change
// together.
void QZ_HudPaletteFastAccess::UpdateColor()
{
    if (!m)
        return;
    if (hudPalette->choosenColor != TerrainColor::Black)
    {
        m->set_sharedMesh(blackTexture);
        return;
    }
    switch (hudPalette->lastColor)
    {
    case TerrainColor::Black:
        m->set_sharedMesh(blackTexture);
        break;
    case TerrainColor::Blue:
        m->set_sharedMesh(blueTexture);
        break;
    case TerrainColor::Red:
        m->set_sharedMesh(redTexture);
        break;
    case TerrainColor::Yellow:
        m->set_sharedMesh(yellowTexture);
        break;
    case TerrainColor::Green:
        m->set_sharedMesh(greenTexture);
        break;
    case TerrainColor::Brown:
        m->set_sharedMesh(brownTexture);
        break;
    // An unlisted colour keeps the mesh already shown.
    default:
        break;
    }
}

void QZ_HudPaletteFastAccess::ApplyHudElementEffects()
{
    // The press, not the release.
    if (my_enabled && isPressDown)
        hudPalette->ActivateFastAccess(hudPalette->choosenColor == TerrainColor::Black ? hudPalette->lastColor
                                                                                       : TerrainColor::Black);
}

ORVEX_SCRIPT_CLASS(QZ_HudColor, GameRegistration::kModule, "", "QZ_HudColor")
{
    using namespace GameRegistration;
    using T = QZ_HudColor;
    c.Constructor(&T::ScriptConstructor);
    c.Field("color", &T::color, kLevelData);
    c.Field("targetScale", &T::targetScale, kRuntime);
    c.Field("currentScale", &T::currentScale, kRuntime);
    c.Field("targetAutoScalingScale", &T::targetAutoScalingScale, kRuntime);
    c.Field("currentAutoScalingScale", &T::currentAutoScalingScale, kRuntime);
    c.Field("brushManager", &T::brushManager, kRuntime);
    c.Field("hudPalette", &T::hudPalette, kRuntime);
    c.Field("waitTime", &T::waitTime, kRuntime);
    c.Field("elapsedTime", &T::elapsedTime, kRuntime);
    c.Field("autoScaling", &T::autoScaling, kRuntime);
    c.Field("autoScalingFactor", &T::autoScalingFactor, kRuntime);
    c.Field("autoScalingSpeed", &T::autoScalingSpeed, kRuntime);
    c.Field("scaleBeforeAutoScaling", &T::scaleBeforeAutoScaling, kLevelData);
    c.Method<&T::SetTargetScale>("SetTargetScale");
    c.Method<&T::ForceScale>("ForceScale");
    c.Method<&T::SetAutoScaling>("SetAutoScaling");
    c.Method<&T::DisableAutoScaling>("DisableAutoScaling");
    c.Method<&T::UpdateScale>("UpdateScale");
    c.Method<&T::HasFinishedChangingScale>("HasFinishedChangingScale");
    c.Method<&T::GetBrushManager>("GetBrushManager");
}

ORVEX_SCRIPT_CLASS(QZ_HudPaletteFastAccess, GameRegistration::kModule, "", "QZ_HudPaletteFastAccess")
{
    using namespace GameRegistration;
    using T = QZ_HudPaletteFastAccess;
    // Despite their names these are whole meshes, which UpdateColor puts on the mesh filter.
    c.Field("redTexture", &T::redTexture, kLevelData);
    c.Field("blueTexture", &T::blueTexture, kLevelData);
    c.Field("greenTexture", &T::greenTexture, kLevelData);
    c.Field("blackTexture", &T::blackTexture, kLevelData);
    c.Field("brownTexture", &T::brownTexture, kLevelData);
    c.Field("yellowTexture", &T::yellowTexture, kLevelData);
    c.Field("m", &T::m, kRuntime);
    c.Method<&T::UpdateColor>("UpdateColor");
}
