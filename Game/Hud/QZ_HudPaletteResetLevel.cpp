/*
 * Fades a HUD button in when the brush manager's remaining paint reaches zero and out again when
 * paint is back. LateUpdate drives it: CheckRemainingPainting picks the direction, the alpha moves
 * by speed times frame time, and SetScale derives size and touchability from the alpha. The hidden
 * flag stops the fade work, while isHiding gives the direction of a running fade. ForceShow and
 * ForceHide snap to the exact end values, which the equality tests depend on.
 */
#include "Game/Hud/QZ_HudPaletteResetLevel.h"

#include <cmath>
#include <numbers>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameTexts.h"
#include "Game/Terrain/QZ_BrushManager.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

QZ_HudPaletteResetLevel::~QZ_HudPaletteResetLevel() = default;

void QZ_HudPaletteResetLevel::ScriptConstructor()
{
    currentAlpha = 0.0f;
    alphaWhenHidden = 0.0f;
    alphaWhenShow = 1.0f;
    hideSpeed = 1.5f;
    showSpeed = 3.5f;
    minScale = 0.5f;
    maxScale = 10.0f;
    useSharedMaterial = true;
    rotationSpeed = 1.0f;
}

void QZ_HudPaletteResetLevel::Initialize()
{
    brushManager = Game::FindObject<QZ_BrushManager>();
    // CheckRemainingPainting reads the manager without a test, so a missing one ends the setup
    // before the base class is initialized.
    if (!Game::Alive(brushManager))
    {
        ReportMissingPart("brush manager in the scene");
        return;
    }
    QZ_HudMenuButton::Initialize();
}

void QZ_HudPaletteResetLevel::Reset()
{
    QZ_HudButton::Reset();
    ForceHide();
    Disable();
    currentRotation = 0.0f;
    get_transform()->RotateAround(Vector3(0.0f, 0.0f, 1.0f), 0.0f);
}

void QZ_HudPaletteResetLevel::SetCurrentAlpha(float alpha)
{
    Ref<OrvexEngine::Renderer> renderer = ScriptRuntime::As<OrvexEngine::Renderer>(get_renderer());
    if (!renderer)
        return;
    // The shared material carries the tint to whatever else draws with it; the other choice asks
    // the renderer for its own material.
    Ref<OrvexEngine::Material> material = useSharedMaterial ? renderer->get_sharedMaterial() : renderer->get_material();
    if (material)
        material->SetColor(Game::Text(GameTexts::kHudTintProperty), OrvexEngine::Color(1.0f, 1.0f, 1.0f, alpha));
}

void QZ_HudPaletteResetLevel::ForceShow()
{
    hidden = false;
    currentAlpha = alphaWhenShow;
    SetCurrentAlpha(currentAlpha);
    currentScale = maxScale;
    SetRendererEnabled(true);
}

void QZ_HudPaletteResetLevel::ForceHide()
{
    hidden = true;
    currentAlpha = alphaWhenHidden;
    SetCurrentAlpha(currentAlpha);
    currentRotation = 0.0f;
    currentScale = minScale;
    SetRendererEnabled(false);
}

void QZ_HudPaletteResetLevel::Show()
{
    hidden = false;
    isHiding = false;
    SetRendererEnabled(true);
}

void QZ_HudPaletteResetLevel::Hide()
{
    isHiding = true;
    // CheckRemainingPainting repeats this call during a fade-out while paint remains, so an alpha
    // that lands exactly on 0 without passing below it is still marked hidden here.
    hidden = currentAlpha == 0.0f;
    SetRendererEnabled(currentAlpha != 0.0f);
}

// Paint that returns during a fade-in reverses it at once from the current alpha. Paint that runs
// out during a fade-out changes nothing until the fade ends, since Show needs hidden to be set.
void QZ_HudPaletteResetLevel::CheckRemainingPainting()
{
    if (brushManager->remainingPainting <= 0.0f && hidden)
        Show();
    else if (brushManager->remainingPainting > 0.0f && !hidden)
        Hide();
}

void QZ_HudPaletteResetLevel::LateUpdate()
{
    if (isAddedToHudManager)
    {
        CheckRemainingPainting();
        if (!hidden)
        {
            const float dt = OrvexEngine::Time::get_deltaTime();
            if (isHiding)
            {
                if (currentAlpha != alphaWhenHidden)
                {
                    currentAlpha -= hideSpeed * dt;
                    if (currentAlpha < alphaWhenHidden)
                        ForceHide();
                    SetCurrentAlpha(currentAlpha);
                }
            }
            else if (currentAlpha != alphaWhenShow)
            {
                currentAlpha += showSpeed * dt;
                // Alpha 0.98 plus 3.5 * 0.016 is 1.036, so ForceShow sets it to exactly 1, the
                // value SetScale needs to enable the button.
                if (currentAlpha > alphaWhenShow)
                    ForceShow();
                SetCurrentAlpha(currentAlpha);
            }
            SetScale();
        }
    }
    QZ_HudMenuButton::LateUpdate();
    // Applied again after the base step, so that the fade's scale is the last one written in the
    // frame.
    if (isAddedToHudManager && !hidden)
        SetScale();
}

void QZ_HudPaletteResetLevel::SetScale()
{
    QZ_HudMenuButton::SetScale();
    Disable();
    const float d = alphaWhenShow - alphaWhenHidden;
    if (d == 0.0f)
        currentScale = maxScale;
    else
    {
        // With the defaults, alpha 0 gives 10, alpha 0.5 gives 5.25 and alpha 1 gives exactly 0.5.
        // Only that last value enables the button again after the Disable above, so it takes no
        // touches while fading.
        currentScale = minScale + (maxScale - minScale) * (1.0f - currentAlpha / std::fabs(d));
        if (currentScale == minScale)
        {
            SetClickQuad();
            Enable();
        }
    }
    Ref<OrvexEngine::Transform> transform = get_transform();
    transform->set_localScale(transform->get_localScale() * currentScale);
}

void QZ_HudPaletteResetLevel::SetRotation()
{
    QZ_HudMenuButton::SetRotation();
    Ref<OrvexEngine::Renderer> renderer = ScriptRuntime::As<OrvexEngine::Renderer>(get_renderer());
    if (!renderer || !renderer->get_enabled())
        return;
    constexpr float kTurn = 2.0f * std::numbers::pi_v<float>;
    currentRotation += rotationSpeed * OrvexEngine::Time::get_deltaTime();
    if (currentRotation >= kTurn)
        currentRotation -= kTurn;
    // The whole accumulated angle is applied, not this frame's step, on top of what the base
    // SetRotation leaves.
    get_transform()->RotateAround(Vector3(0.0f, 0.0f, 1.0f), currentRotation);
}

void QZ_HudPaletteResetLevel::SetClickQuad()
{
    // Sized from minScale, the scale at which the button is enabled: a mesh 100 wide gets a quad
    // for 50.
    quad = ClickQuadForSize(meshDimensions.x * minScale, meshDimensions.y * minScale);
}

ORVEX_SCRIPT_CLASS(QZ_HudPaletteResetLevel, GameRegistration::kModule, "", "QZ_HudPaletteResetLevel")
{
    using namespace GameRegistration;
    using T = QZ_HudPaletteResetLevel;
    c.Constructor(&T::ScriptConstructor);
    c.Field("brushManager", &T::brushManager, kRuntime);
    c.Field("currentAlpha", &T::currentAlpha, kRuntime);
    c.Field("alphaWhenHidden", &T::alphaWhenHidden, kLevelData);
    c.Field("alphaWhenShow", &T::alphaWhenShow, kLevelData);
    c.Field("hideSpeed", &T::hideSpeed, kLevelData);
    c.Field("showSpeed", &T::showSpeed, kLevelData);
    c.Field("isHiding", &T::isHiding, kRuntime);
    c.Field("minScale", &T::minScale, kLevelData);
    c.Field("maxScale", &T::maxScale, kLevelData);
    c.Field("currentScale", &T::currentScale, kRuntime);
    c.Field("useSharedMaterial", &T::useSharedMaterial, kLevelData);
    c.Field("rotationSpeed", &T::rotationSpeed, kLevelData);
    c.Field("currentRotation", &T::currentRotation, kRuntime);
    c.Method<&T::ForceShow>("ForceShow", kVirtual);
    c.Method<&T::SetCurrentAlpha>("SetCurrentAlpha");
    c.Method<&T::CheckRemainingPainting>("CheckRemainingPainting");
}
