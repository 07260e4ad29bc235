/*
 * Moves a darkness picture and its side pieces between an open and a closed-in scale around a
 * focus point. SetFocusPoint prepares materials, tint, scales and place; Show then picks the
 * starting scale and turns the renderers on, and Hide merely sets a flag. LateUpdate does the
 * moving: currentScale falls towards 0 while showing and rises towards 1 while hiding, and
 * reaching 1 switches the renderers off. Since 1 stands for both fully open and hidden, ForceHide
 * parks the scale there.
 */
#include "Game/Hud/QZ_HudFocusPointDarkness.h"

#include <algorithm>
#include <cmath>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameTexts.h"
#include "Game/Hud/QZ_HudBackgroundTexture.h"
#include "Game/World/QZ_GameWorldManager.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Color;
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

QZ_HudFocusPointDarkness::~QZ_HudFocusPointDarkness() = default;

void QZ_HudFocusPointDarkness::ScriptConstructor()
{
    transitionSpeed = 1.0f;
}

// Covers this element and its direct children, whether or not they are side pieces; children
// without a renderer are passed over and deeper descendants are not visited.
void QZ_HudFocusPointDarkness::SetAllRenderers(bool on)
{
    SetRendererEnabled(on);
    Ref<OrvexEngine::Transform> transform = get_transform();
    for (int32_t i = 0; i < transform->get_childCount(); i++)
        if (Ref<OrvexEngine::Renderer> r =
                ScriptRuntime::As<OrvexEngine::Renderer>(transform->GetChild(i)->get_renderer()))
            r->set_enabled(on);
}

// A missing world manager counts as not paused, so the transition still runs.
bool QZ_HudFocusPointDarkness::IsGamePaused() const
{
    return Game::Alive(gameWorldManager) && gameWorldManager->IsPaused();
}

void QZ_HudFocusPointDarkness::Initialize()
{
    transitionSpeed = 1.0f;
    initialTransition = false;
    currentRelativePosition = Vector2(0.0f, 0.0f);
    // Comes before the side lookup, so the picture is already out of sight if a missing side ends
    // the method early.
    DisableAllRenderers();
    gameWorldManager = Game::FindObject<QZ_GameWorldManager>();
    // Pointers to the four members let one loop fill them; the order must match kDarknessSides.
    Ref<OrvexEngine::GameObject>* sides[4] = {&sides1, &sides2, &sides3, &sides4};
    for (int i = 0; i < 4; i++)
    {
        Ref<OrvexEngine::Transform> side = get_transform()->FindChild(Game::Text(GameTexts::kDarknessSides[i]));
        if (!side)
        {
            ReportMissingPart(std::string("side piece \"") + GameTexts::kDarknessSides[i] + "\"");
            // Leaves before the base Initialize, so an element lacking a side does not go through
            // base initialization, and the remaining sides stay unset.
            return;
        }
        *sides[i] = side->get_gameObject();
    }
    QZ_HudElementTextured::Initialize();
}

// Prepares the next showing. The scale is not brought up to date here: the transforms are computed
// at unit scale, and Show applies the real one through UpdateScale.
void QZ_HudFocusPointDarkness::SetFocusPoint(DarknessType type, Vector2 relativePosition, float zDisplacement,
                                             HudAlignment a, float speed, bool initialTransitionValue,
                                             Vector3 minimumScale, Vector3 maximumScale, float alpha,
                                             bool DoTorchEffect)
{
    const bool translucid = type == DarknessType::Translucid;
    Ref<OrvexEngine::Material> own = translucid ? translucidMaterial : fullDarknessMaterial;
    sidesMaterial = translucid ? sidesTranslucidMaterial : sidesFullDarknessMaterial;
    Ref<OrvexEngine::Renderer> renderer = ScriptRuntime::As<OrvexEngine::Renderer>(get_renderer());
    // A material that was not supplied leaves the current one in place; the same holds for the
    // sides below.
    if (renderer && own)
        renderer->set_sharedMaterial(own);
    for (const Ref<OrvexEngine::GameObject>& side : {sides1, sides2, sides3, sides4})
        if (Game::Alive(side) && sidesMaterial)
            if (Ref<OrvexEngine::Renderer> r = ScriptRuntime::As<OrvexEngine::Renderer>(side->get_renderer()))
                r->set_sharedMaterial(sidesMaterial);
    // Only the alpha is replaced. With a color of (0, 0, 0, 1) and an alpha of 0.6, both the
    // picture and the sides end up at (0, 0, 0, 0.6), so no seam shows where they meet.
    const Color c = HudTint::Read(*this);
    const Color tint(c.r, c.g, c.b, alpha);
    HudTint::Write(*this, tint);
    // The four sides share this one material.
    if (sidesMaterial)
        sidesMaterial->SetColor(HudTint::Property(), tint);
    maxScale = maximumScale;
    minScale = minimumScale;
    transitionSpeed = speed;
    initialTransition = initialTransitionValue;
    // Alignment and depth are stored ahead of CalculateTransforms, so that the placement can take
    // the new values into account.
    alignment = a;
    zOrder = zDisplacement;
    currentRelativePosition = relativePosition;
    CalculateTransforms(Vector3(1.0f, 1.0f, 1.0f), Vector3(relativePosition.x, relativePosition.y, 0.0f));
    TorchEffect = DoTorchEffect;
}

// Linear blend from minScale at 0 to maxScale at 1: with x scales of 1 and 5, s = 0.25 gives 1 + 4
// * 0.25 = 2. It does not store s, so currentScale has to be set separately.
void QZ_HudFocusPointDarkness::UpdateScale(float s)
{
    get_transform()->set_localScale(minScale + (maxScale - minScale) * s);
}

void QZ_HudFocusPointDarkness::UpdateFocusPosition(Vector2 relativePosition)
{
    currentRelativePosition = relativePosition;
    CalculateTransforms(Vector3(1.0f, 1.0f, 1.0f), Vector3(relativePosition.x, relativePosition.y, 0.0f));
    // CalculateTransforms was given a unit scale, so the scale of the running transition is put
    // back afterwards. Without this, moving the point would make the hole jump in size.
    UpdateScale(currentScale);
}

// The quad is recalculated while the transforms are at unit scale, so it does not depend on how
// far the transition has come. UpdateFocusPosition then restores the current scale.
void QZ_HudFocusPointDarkness::RecalculateTransforms()
{
    const Vector3 point(currentRelativePosition.x, currentRelativePosition.y, 0.0f);
    CalculateTransforms(Vector3(1.0f, 1.0f, 1.0f), point);
    RecalculateHudQuad();
    UpdateFocusPosition(currentRelativePosition);
}

// With initialTransition the darkness starts open at 1 and LateUpdate closes it in; without it, it
// starts at 0, already closed in, and HasFinishedShowing is true at once.
void QZ_HudFocusPointDarkness::Show()
{
    currentScale = initialTransition ? 1.0f : 0.0f;
    isHiding = false;
    hidden = false;
    EnableAllRenderers();
    UpdateScale(currentScale);
}

// Leaves currentScale at 1, the hidden end. While it stays there LateUpdate keeps switching the
// renderers off, so enabling them by hand does not last; Show must be used.
void QZ_HudFocusPointDarkness::ForceHide()
{
    hidden = true;
    currentScale = 1.0f;
    UpdateScale(1.0f);
    DisableAllRenderers();
}

void QZ_HudFocusPointDarkness::Reset()
{
    QZ_HudElementTextured::Reset();
    ForceHide();
}

void QZ_HudFocusPointDarkness::LateUpdate()
{
    // A pause freezes the transition where it stands, while the base update below still runs.
    if (isAddedToHudManager && !IsGamePaused())
    {
        const float dt = OrvexEngine::Time::get_deltaTime();
        if (!hidden && isHiding && currentScale != 1.0f)
        {
            // Speed is in scale units per second: at 2 a full opening takes half a second. From
            // 0.98 with dt = 0.02 the sum is 1.02, which is cut back to 1 before it is applied.
            currentScale += transitionSpeed * dt;
            if (currentScale > 1.0f)
            {
                currentScale = 1.0f;
                Disable();
            }
            UpdateScale(currentScale);
        }
        else if (!hidden && !isHiding && currentScale != 0.0f)
        {
            // Clamping to exactly 0 matters, since the branch conditions and HasFinishedShowing
            // compare with 0 directly.
            currentScale = std::max(0.0f, currentScale - transitionSpeed * dt);
            UpdateScale(currentScale);
        }
        else if (TorchEffect && !hidden && !isHiding)
        {
            const float f = 1.0f + 0.2f * (1.0f + std::sin(1.5f * OrvexEngine::Time::get_time()));
            get_transform()->set_localScale(minScale + (maxScale - minScale) * (currentScale * f));
        }
        // End of hiding: the fully open picture is taken out of drawing. The exact comparison
        // works because the rising branch clamps to 1.
        if (currentScale == 1.0f)
        {
            hidden = true;
            DisableAllRenderers();
        }
    }
    QZ_HudElementTextured::LateUpdate();
}

// The four sides are kRuntime because Initialize finds them by name, whereas the four source
// materials come with the level data. sidesMaterial is kRuntime too, being whichever of the two
// side materials SetFocusPoint picked last.
ORVEX_SCRIPT_CLASS(QZ_HudFocusPointDarkness, GameRegistration::kModule, "", "QZ_HudFocusPointDarkness")
{
    using namespace GameRegistration;
    using T = QZ_HudFocusPointDarkness;
    c.Constructor(&T::ScriptConstructor);
    c.Field("currentRelativePosition", &T::currentRelativePosition, kRuntime);
    c.Field("isHiding", &T::isHiding, kRuntime);
    c.Field("currentScale", &T::currentScale, kRuntime);
    c.Field("minScale", &T::minScale, kRuntime);
    c.Field("maxScale", &T::maxScale, kRuntime);
    c.Field("transitionSpeed", &T::transitionSpeed, kRuntime);
    c.Field("initialTransition", &T::initialTransition, kRuntime);
    c.Field("fullDarknessMaterial", &T::fullDarknessMaterial, kLevelData);
    c.Field("translucidMaterial", &T::translucidMaterial, kLevelData);
    c.Field("sidesFullDarknessMaterial", &T::sidesFullDarknessMaterial, kLevelData);
    c.Field("sidesTranslucidMaterial", &T::sidesTranslucidMaterial, kLevelData);
    c.Field("sidesMaterial", &T::sidesMaterial, kRuntime);
    c.Field("sides1", &T::sides1, kRuntime);
    c.Field("sides2", &T::sides2, kRuntime);
    c.Field("sides3", &T::sides3, kRuntime);
    c.Field("sides4", &T::sides4, kRuntime);
    c.Field("gameWorldManager", &T::gameWorldManager, kRuntime);
    c.Field("TorchEffect", &T::TorchEffect, kRuntime);
    c.Method<&T::SetFocusPoint>("SetFocusPoint");
    c.Method<&T::UpdateFocusPosition>("UpdateFocusPosition");
    c.Method<&T::UpdateScale>("UpdateScale");
    c.Method<&T::HasFinishedShowing>("HasFinishedShowing");
    c.Method<&T::EnableAllRenderers>("EnableAllRenderers");
    c.Method<&T::DisableAllRenderers>("DisableAllRenderers");
}
