/*
 * Shows a light and a spark on a point of the screen, as two separate HUD elements steered by a
 * third. The controller places them, passes on their parameters and forwards show and hide calls,
 * while each element grows or shrinks by itself in its own LateUpdate. The controller's LateUpdate
 * adds the shared alpha, which either breathes, fades out or flickers. That alpha has no member of
 * its own: it is read back from the light's material and written to both materials in a frame.
 */
#include "Game/Hud/QZ_HudFocusPointLightSpark.h"

#include <algorithm>
#include <cmath>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameTexts.h"
#include "Game/Hud/QZ_HudBackgroundTexture.h"
#include "Game/Hud/QZ_HudManager.h"
#include "Game/World/QZ_GameWorldManager.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Random.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Color;
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

namespace
{
// Without a world manager the animation counts as running, not paused.
bool LightSparkPaused(const Ref<QZ_GameWorldManager>& world)
{
    return Game::Alive(world) && world->IsPaused();
}

// Returns the material shared by users of the asset, so a color written to it reaches them as
// well; null if there is no renderer.
Ref<OrvexEngine::Material> LightSparkSharedMaterial(OrvexEngine::Component& component)
{
    Ref<OrvexEngine::Renderer> renderer = ScriptRuntime::As<OrvexEngine::Renderer>(component.get_renderer());
    return renderer ? renderer->get_sharedMaterial() : nullptr;
}
} // namespace

QZ_HudLightSparkElement::~QZ_HudLightSparkElement() = default;

// baseScale becomes the size that the next Show or ForceShow aims for. An element already on
// screen keeps its present target until then.
void QZ_HudLightSparkElement::SetParameters(QZ_HudLightSparkElementParameters p)
{
    rotationSpeed = p.rotationSpeed;
    currentMaxScale = p.baseScale;
    scalingTransitionSpeedShow = p.scalingTransitionSpeedShow;
    scalingTransitionSpeedHide = p.scalingTransitionSpeedHide;
    autoScalingAmount = p.autoScalingAmount;
}

void QZ_HudLightSparkElement::Initialize()
{
    QZ_HudElementTextured::Initialize();
    gameWorldManager = Game::FindObject<QZ_GameWorldManager>();
}

// Sets the target alone and leaves currentScale, so the element grows from its present size, even
// when it was halfway through hiding.
void QZ_HudLightSparkElement::Show()
{
    QZ_HudElementTextured::Show();
    targetScale = currentMaxScale;
}

// Skips the growth by setting size and target together. The scale is applied at once instead of
// waiting for LateUpdate, which would see no difference left to close.
void QZ_HudLightSparkElement::ForceShow()
{
    QZ_HudElementTextured::Show();
    targetScale = currentScale = currentMaxScale;
    SetRendererEnabled(true);
    UpdateScale();
}

void QZ_HudLightSparkElement::Hide()
{
    QZ_HudElementTextured::Hide();
    // It shrinks in sight and is hidden once at 0.
    SetRendererEnabled(true);
    // Already at size 0 there is nothing to shrink, so it counts as hidden immediately; otherwise
    // LateUpdate finishes the job.
    hidden = currentScale == 0.0f;
    targetScale = 0.0f;
}

void QZ_HudLightSparkElement::ForceHide()
{
    Hide();
    // Hide must run first, because it switches the renderer on for the shrinking; the line after
    // this one turns it off again.
    currentScale = targetScale = 0.0f;
    SetRendererEnabled(false);
}

void QZ_HudLightSparkElement::Reset()
{
    QZ_HudElementTextured::Reset();
    currentRotation = 0.0f;
    ForceHide();
}

// Applies the animated size after the base has set its own scale, which would otherwise replace
// it.
void QZ_HudLightSparkElement::SetScale()
{
    QZ_HudElementTextured::SetScale();
    UpdateScale();
}

void QZ_HudLightSparkElement::UpdateScale()
{
    const float k = currentScale * (1.0f + autoScalingAmount * std::sin(OrvexEngine::Time::get_time()));
    get_transform()->set_localScale(Vector3(k, k, 1.0f));
}

void QZ_HudLightSparkElement::LateUpdate()
{
    QZ_HudElementTextured::LateUpdate();
    if (!isAddedToHudManager || LightSparkPaused(gameWorldManager))
        return;
    const float dt = OrvexEngine::Time::get_deltaTime();
    currentRotation += rotationSpeed * dt;
    get_transform()->Rotate(Vector3(0.0f, 0.0f, currentRotation));
    if (hidden)
        return;
    if (currentScale > targetScale)
    {
        // Clamped so that a long frame cannot overshoot: from 0.05 at speed 1 with dt = 0.1 the
        // result is 0, not -0.05. Growing is limited in the same way by min.
        currentScale = std::max(targetScale, currentScale - scalingTransitionSpeedHide * dt);
        UpdateScale();
    }
    else if (currentScale < targetScale)
    {
        currentScale = std::min(targetScale, currentScale + scalingTransitionSpeedShow * dt);
        UpdateScale();
    }
    // The shrink has ended. ForceHide calls Hide, which now finds a size of 0 and sets hidden, so
    // later frames leave before the scaling.
    if (currentScale == 0.0f)
        ForceHide();
}

QZ_HudFocusPointLightSpark::~QZ_HudFocusPointLightSpark() = default;

void QZ_HudFocusPointLightSpark::ScriptConstructor()
{
    // The breathing starts at its dimming half, which suits an alpha near 1.
    alphaGrowingDown = true;
}

bool QZ_HudFocusPointLightSpark::HasParts() const
{
    return Game::Alive(hudLight) && Game::Alive(spark);
}

void QZ_HudFocusPointLightSpark::Initialize()
{
    // Both parts are supplied from outside; if one is missing, the lack is reported and base
    // initialization is skipped. LateUpdate and ForceHide make the same test.
    if (!HasParts())
    {
        ReportMissingPart("light and spark elements");
        return;
    }
    QZ_HudElement::Initialize();
    gameWorldManager = Game::FindObject<QZ_GameWorldManager>();
}

// The two parts are registered by their fixed HUD names, not through the hudLight and spark Refs,
// so those names and Refs must mean the same elements.
void QZ_HudFocusPointLightSpark::OnAddedToHudManager()
{
    hudManager->AddHudElement(Game::Text(GameTexts::kHudFocusLight));
    hudManager->AddHudElement(Game::Text(GameTexts::kHudFocusSpark));
}

void QZ_HudFocusPointLightSpark::OnRemovedFromHudManager()
{
    hudManager->RemoveHudElement(Game::Text(GameTexts::kHudFocusLight));
    hudManager->RemoveHudElement(Game::Text(GameTexts::kHudFocusSpark));
}

// Needs both parts. The two parameter sets have the same type, spark first and light second, so
// swapped arguments would compile without complaint.
void QZ_HudFocusPointLightSpark::SetFocusPoint(Vector2 relativePosition, float zDisplacement, HudAlignment a,
                                               QZ_HudLightSparkElementParameters sparkParameters,
                                               QZ_HudLightSparkElementParameters lightParameters)
{
    hudLight->alignment = a;
    spark->alignment = a;
    zOrder = zDisplacement;
    hudLight->zOrder = zDisplacement;
    spark->zOrder = zDisplacement - 0.01f; // the spark in front
    for (const Ref<QZ_HudLightSparkElement>& part : {hudLight, spark})
    {
        Ref<OrvexEngine::Transform> transform = part->get_transform();
        // Position and unit scale are set before RecalculateInitialTransform, so the new starting
        // transform is based on this point and not on the size reached by an earlier animation.
        transform->set_position(Vector3(relativePosition.x, relativePosition.y, 0.0f));
        transform->set_localScale(Vector3(1.0f, 1.0f, 1.0f));
        part->RecalculateInitialTransform();
        part->RecalculateTransforms();
    }
    hudLight->SetParameters(lightParameters);
    spark->SetParameters(sparkParameters);
}

// Moves the parts and nothing else; alignment, depth and parameters stay as SetFocusPoint left
// them.
void QZ_HudFocusPointLightSpark::UpdateFocusPosition(Vector2 relativePosition)
{
    for (const Ref<QZ_HudLightSparkElement>& part : {hudLight, spark})
        part->CalculateTransforms(Vector3(1.0f, 1.0f, 1.0f), Vector3(relativePosition.x, relativePosition.y, 0.0f));
}

void QZ_HudFocusPointLightSpark::Show()
{
    hudLight->Show();
    spark->Show();
    isCompletelyHidden = false;
}

void QZ_HudFocusPointLightSpark::Hide()
{
    hudLight->Hide();
    spark->Hide();
    // Stays false although the parts are hiding, because they are still visible while they shrink
    // and LateUpdate must go on tinting them. ForceHide is what sets it to true.
    isCompletelyHidden = false;
}

void QZ_HudFocusPointLightSpark::ForceShow()
{
    hudLight->ForceShow();
    spark->ForceShow();
    isCompletelyHidden = false;
}

void QZ_HudFocusPointLightSpark::ForceHide()
{
    // Tested here because Reset comes through this method, also on an element whose parts were not
    // supplied.
    if (HasParts())
    {
        hudLight->ForceHide();
        spark->ForceHide();
    }
    isCompletelyHidden = true;
}

void QZ_HudFocusPointLightSpark::Reset()
{
    QZ_HudElement::Reset();
    ForceHide();
    // finishedCutscene and alphaGrowingDown are not touched, so the breathing mode outlasts a
    // reset.
    supressAlpha = false;
}

void QZ_HudFocusPointLightSpark::LateUpdate()
{
    if (isAddedToHudManager && !LightSparkPaused(gameWorldManager) && !isCompletelyHidden && HasParts())
    {
        Ref<OrvexEngine::Material> lightMaterial = LightSparkSharedMaterial(*hudLight.operator->());
        Ref<OrvexEngine::Material> sparkMaterial = LightSparkSharedMaterial(*spark.operator->());
        const float dt = OrvexEngine::Time::get_deltaTime();
        // The light's color is the source for both materials, so the spark takes on its red, green
        // and blue as well. Without a light material the calculation starts from opaque white each
        // frame.
        const Color c = lightMaterial ? lightMaterial->GetColor(HudTint::Property()) : Color(1.0f, 1.0f, 1.0f, 1.0f);
        float a = c.a;
        // Takes precedence over supressAlpha: once this is set, a request to fade out has no
        // effect.
        if (finishedCutscene)
        {
            // Breathing between 0.5 and 1.
            if (alphaGrowingDown)
            {
                // At 0.25 per second the way from 1 to 0.5 takes two seconds, and a full breath
                // four. Clamping at each end before turning round keeps the alpha from sticking
                // outside the range.
                a -= 0.25f * dt;
                if (a < 0.5f)
                {
                    a = 0.5f;
                    alphaGrowingDown = false;
                }
            }
            else
            {
                a += 0.25f * dt;
                if (a > 1.0f)
                {
                    a = 1.0f;
                    alphaGrowingDown = true;
                }
            }
        }
        else if (supressAlpha)
            a = std::max(0.0f, a - 0.85f * dt);
        else
            a = std::clamp(a + OrvexEngine::Random::Range(-0.3f, 0.3f), 0.7f, 1.0f);
        const Color tint(c.r, c.g, c.b, a);
        if (lightMaterial)
            lightMaterial->SetColor(HudTint::Property(), tint);
        if (sparkMaterial)
            sparkMaterial->SetColor(HudTint::Property(), tint);
    }
    QZ_HudElement::LateUpdate();
}

// A plain value type passed by copy, marked serializable so that it can be stored as data; its
// fields carry none of the level or runtime tags used by the classes below.
ORVEX_SCRIPT_CLASS(QZ_HudLightSparkElementParameters, GameRegistration::kModule, "",
                   "QZ_HudLightSparkElementParameters")
{
    using T = QZ_HudLightSparkElementParameters;
    c.Attributes(ScriptRuntime::ClassAttr::Public | ScriptRuntime::ClassAttr::Serializable);
    c.Field("rotationSpeed", &T::rotationSpeed);
    c.Field("baseScale", &T::baseScale);
    c.Field("scalingTransitionSpeedShow", &T::scalingTransitionSpeedShow);
    c.Field("scalingTransitionSpeedHide", &T::scalingTransitionSpeedHide);
    c.Field("autoScalingSpeed", &T::autoScalingSpeed);
    c.Field("autoScalingAmount", &T::autoScalingAmount);
}

// The values are tagged kRuntime because SetParameters, Initialize and the animation fill them in.
ORVEX_SCRIPT_CLASS(QZ_HudLightSparkElement, GameRegistration::kModule, "", "QZ_HudLightSparkElement")
{
    using namespace GameRegistration;
    using T = QZ_HudLightSparkElement;
    c.Field("rotationSpeed", &T::rotationSpeed, kRuntime);
    c.Field("currentRotation", &T::currentRotation, kRuntime);
    c.Field("currentScale", &T::currentScale, kRuntime);
    c.Field("targetScale", &T::targetScale, kRuntime);
    c.Field("currentMaxScale", &T::currentMaxScale, kRuntime);
    c.Field("scalingTransitionSpeedShow", &T::scalingTransitionSpeedShow, kRuntime);
    c.Field("scalingTransitionSpeedHide", &T::scalingTransitionSpeedHide, kRuntime);
    c.Field("autoScalingAmount", &T::autoScalingAmount, kRuntime);
    c.Field("gameWorldManager", &T::gameWorldManager, kRuntime);
    c.Method<&T::ForceShow>("ForceShow");
    c.Method<&T::SetParameters>("SetParameters");
    c.Method<&T::UpdateScale>("UpdateScale");
}

ORVEX_SCRIPT_CLASS(QZ_HudFocusPointLightSpark, GameRegistration::kModule, "", "QZ_HudFocusPointLightSpark")
{
    using namespace GameRegistration;
    using T = QZ_HudFocusPointLightSpark;
    c.Constructor(&T::ScriptConstructor);
    // Both parts come from level data; this code does not search for them, which is why HasParts
    // is needed.
    c.Field("hudLight", &T::hudLight, kLevelData);
    c.Field("spark", &T::spark, kLevelData);
    c.Field("supressAlpha", &T::supressAlpha, kRuntime);
    c.Field("finishedCutscene", &T::finishedCutscene, kRuntime);
    c.Field("alphaGrowingDown", &T::alphaGrowingDown, kRuntime);
    c.Field("isCompletelyHidden", &T::isCompletelyHidden, kRuntime);
    c.Field("gameWorldManager", &T::gameWorldManager, kRuntime);
    c.Method<&T::ForceShow>("ForceShow");
    // SetFocusPoint is overloaded, so the cast names the exact signature to register. Both
    // versions go under one name and differ in their number of parameters.
    c.Method<static_cast<void (T::*)(Vector2, float, HudAlignment, QZ_HudLightSparkElementParameters,
                                     QZ_HudLightSparkElementParameters)>(&T::SetFocusPoint)>("SetFocusPoint");
    c.Method<static_cast<void (T::*)(Vector2, float, HudAlignment, QZ_HudLightSparkElementParameters)>(
        &T::SetFocusPoint)>("SetFocusPoint");
    c.Method<&T::UpdateFocusPosition>("UpdateFocusPosition");
}
