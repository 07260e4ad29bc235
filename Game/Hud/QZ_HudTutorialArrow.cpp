/*
 * Points at a place on the screen with one of several child arrows, chosen by name. InitArrows
 * collects the children's renderers and rest positions in two arrays that share the child index;
 * SetFocusPoint then places the group and picks the arrow. Show and Hide set the direction of a
 * fade that LateUpdate carries out, while ForceShow and ForceHide jump to its end. LateUpdate also
 * drives the in-and-out motion, starting from the rest positions.
 */
#include "Game/Hud/QZ_HudTutorialArrow.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Hud/QZ_HudBackgroundTexture.h"
#include "Game/Hud/QZ_HudManager.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Color;
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

QZ_HudTutorialArrow::~QZ_HudTutorialArrow() = default;

void QZ_HudTutorialArrow::ScriptConstructor()
{
    // The spread swings between 0.8 and 1.2 at 1 per second, so one way takes 0.4 s. Level data
    // can replace these values.
    minScale = 0.8f;
    maxScale = 1.2f;
    scalingSpeed = 1.0f;
    alphaWhenShow = 1.0f;
    // From alpha 1 to 0 the fade-out takes 1 / 1.5, about 0.67 s; the fade-in takes 1 / 3.5, about
    // 0.29 s.
    hideSpeed = 1.5f;
    showSpeed = 3.5f;
    arrowsPositionScale = 1.0f;
    arrowsScale = 1.0f;
}

void QZ_HudTutorialArrow::InitArrows()
{
    Ref<OrvexEngine::Transform> transform = get_transform();
    const int32_t count = transform->get_childCount();
    arrows = ScriptRuntime::ArrayRef<Ref<OrvexEngine::Renderer>>::New(size_t(count));
    initialArrowPosition = ScriptRuntime::ArrayRef<Vector3>::New(size_t(count));
    for (int32_t i = 0; i < count; i++)
    {
        Ref<OrvexEngine::Transform> child = transform->GetChild(i);
        // A child without a mesh renderer leaves a null slot, which keeps the indexes in step with
        // GetChild; Initialize uses that to name the child.
        arrows[size_t(i)] = ScriptRuntime::As<OrvexEngine::Renderer>(child->get_renderer());
        // The rest position includes the position scale: a child at x = 2 with scale 1.5 rests at
        // 3. The child itself is not moved until LateUpdate.
        initialArrowPosition[size_t(i)] = child->get_localPosition() * arrowsPositionScale;
    }
    if (count == 0 || !arrows[0])
        return;
    // One material for all arrows, fading together through the HUD shader's
    // fade colour (the tint multiplies the picture: a shown arrow would be black).
    Ref<OrvexEngine::Material> shared = arrows[0]->get_material();
    shared->SetColor(HudFade::Property(), Color(0.0f, 0.0f, 0.0f, 0.0f));
    // Arrow 0 already holds the material, so the loop starts at 1. SetCurrentAlpha later writes
    // through arrow 0 and so reaches the others.
    for (int32_t i = 1; i < count; i++)
        if (arrows[size_t(i)])
            arrows[size_t(i)]->set_material(shared);
}

void QZ_HudTutorialArrow::Initialize()
{
    InitArrows();
    // One child without a renderer stops the set-up before the base class has run. With no
    // children at all the base class still runs.
    for (size_t i = 0; i < arrows.Length(); i++)
        if (!arrows[i])
        {
            ReportMissingPart("mesh renderer on its arrow \"" +
                              Game::Utf8(get_transform()->GetChild(int32_t(i))->get_name()) + "\"");
            return;
        }
    QZ_HudElement::Initialize();
}

// A null name switches every arrow off; children that share the name are shown together.
void QZ_HudTutorialArrow::ShowEnabledArrow()
{
    const std::string name = Game::Utf8(enabledArrow);
    for (size_t i = 0; arrows && i < arrows.Length(); i++)
        if (arrows[i])
            arrows[i]->set_enabled(enabledArrow && Game::Utf8(arrows[i]->get_gameObject()->get_name()) == name);
}

void QZ_HudTutorialArrow::SetFocusPoint(Vector2 relativePosition, float zDisplacement, HudAlignment a,
                                        float newArrowsRotation, float newArrowsPositionScale, float newArrowsScale,
                                        Ref<ScriptRuntime::String> enabledArrowName)
{
    alignment = a;
    zOrder = zDisplacement;
    // Alignment and depth are stored first, so the placement runs with the new values.
    CalculateTransforms(Vector3(1.0f, 1.0f, 1.0f), Vector3(relativePosition.x, relativePosition.y, 0.0f));
    enabledArrow = enabledArrowName;
    for (size_t i = 0; arrows && i < arrows.Length(); i++)
    {
        Ref<OrvexEngine::Transform> arrow = arrows[i]->get_transform();
        // arrowsPositionScale must still hold the old factor here, which is why it is replaced
        // only after the loop.
        const Vector3 local = arrow->get_localPosition() / arrowsPositionScale * newArrowsPositionScale;
        arrow->set_localPosition(local);
        // LateUpdate places the arrows from this array; without the update it would move them
        // back.
        initialArrowPosition[i] = local;
    }
    ShowEnabledArrow();
    arrowsRotation = newArrowsRotation;
    arrowsPositionScale = newArrowsPositionScale;
    arrowsScale = newArrowsScale;
}

void QZ_HudTutorialArrow::UpdateFocusPosition(Vector2 relativePosition)
{
    CalculateTransforms(Vector3(1.0f, 1.0f, 1.0f), Vector3(relativePosition.x, relativePosition.y, 0.0f));
}

void QZ_HudTutorialArrow::SetRotation()
{
    QZ_HudElement::SetRotation();
    // Added on top of the rotation set by the base class, so it has to come second.
    get_transform()->RotateAround(Vector3(0.0f, 0.0f, 1.0f), arrowsRotation);
}

void QZ_HudTutorialArrow::SetCurrentAlpha(float alpha)
{
    if (!isAddedToHudManager || !arrows || arrows.Length() == 0 || !arrows[0])
        return;
    // The fade colour runs opposite to alpha: alpha 0.25 gives 0.75, and alpha 1 gives 0, the
    // picture unchanged.
    if (Ref<OrvexEngine::Material> shared = arrows[0]->get_sharedMaterial())
        shared->SetColor(HudFade::Property(), Color(0.0f, 0.0f, 0.0f, 1.0f - alpha));
}

void QZ_HudTutorialArrow::Show()
{
    // currentAlpha is left alone, so a fade-out caught at 0.4 turns round and rises from 0.4.
    hidden = false;
    isHiding = false;
    ShowEnabledArrow();
}

void QZ_HudTutorialArrow::Hide()
{
    // hidden stays false and the arrow stays enabled, or LateUpdate would have no visible fade to
    // run.
    isHiding = true;
    ShowEnabledArrow();
}

void QZ_HudTutorialArrow::ForceShow()
{
    hidden = false;
    currentAlpha = alphaWhenShow;
    SetCurrentAlpha(currentAlpha);
    ShowEnabledArrow();
}

void QZ_HudTutorialArrow::ForceHide()
{
    hidden = true;
    currentAlpha = alphaWhenHidden;
    // The state above is set even before InitArrows has made the array, so an early call still
    // leaves the element hidden.
    if (!arrows)
        return;
    SetCurrentAlpha(currentAlpha);
    for (size_t i = 0; i < arrows.Length(); i++)
        if (arrows[i])
            arrows[i]->set_enabled(false);
}

void QZ_HudTutorialArrow::Reset()
{
    if (isAddedToHudManager)
    {
        currentScale = minScale;
        scalingUp = true;
    }
    QZ_HudElement::Reset();
    // Comes last, so the element ends up hidden whatever the base class did.
    ForceHide();
}

void QZ_HudTutorialArrow::EndLevel()
{
    if (Game::Alive(hudManager))
        hudManager->RemoveHudElement(get_gameObject()->get_name());
}

void QZ_HudTutorialArrow::LateUpdate()
{
    QZ_HudElement::LateUpdate();
    if (!isAddedToHudManager)
        return;
    const float dt = OrvexEngine::Time::get_deltaTime();
    if (!hidden)
    {
        if (isHiding && currentAlpha != alphaWhenHidden)
        {
            currentAlpha -= hideSpeed * dt;
            if (currentAlpha < alphaWhenHidden)
                ForceHide();
            // After an overshoot ForceHide has already put currentAlpha on its limit, so the limit
            // is written and not the value past it. The fade-in works the same way: 0.98 + 3.5 *
            // 0.016 = 1.036 ends at 1.
            SetCurrentAlpha(currentAlpha);
        }
        else if (!isHiding && currentAlpha != alphaWhenShow)
        {
            currentAlpha += showSpeed * dt;
            if (currentAlpha > alphaWhenShow)
                ForceShow();
            SetCurrentAlpha(currentAlpha);
        }
    }
    // The spread goes back and forth, also while the arrow is hidden. From 1.19 a step of 0.016
    // gives 1.206, which is cut to 1.2 and turns the direction; the next such step gives 1.184.
    if (scalingUp && currentScale != maxScale)
    {
        currentScale += scalingSpeed * dt;
        if (currentScale >= maxScale)
        {
            currentScale = maxScale;
            scalingUp = false;
        }
    }
    else if (!scalingUp && currentScale != minScale)
    {
        currentScale -= scalingSpeed * dt;
        if (currentScale <= minScale)
        {
            currentScale = minScale;
            scalingUp = true;
        }
    }
    // Worked out from the rest position and not the current one, so the steps do not pile up. An
    // arrow resting at x = 2 moves between 1.6 and 2.4.
    for (size_t i = 0; arrows && i < arrows.Length(); i++)
        if (arrows[i])
            arrows[i]->get_transform()->set_localPosition(initialArrowPosition[i] * currentScale);
}

ORVEX_SCRIPT_CLASS(QZ_HudTutorialArrow, GameRegistration::kModule, "", "QZ_HudTutorialArrow")
{
    using namespace GameRegistration;
    using T = QZ_HudTutorialArrow;
    c.Constructor(&T::ScriptConstructor);
    c.Field("currentScale", &T::currentScale, kRuntime);
    c.Field("minScale", &T::minScale, kLevelData);
    c.Field("maxScale", &T::maxScale, kLevelData);
    c.Field("scalingSpeed", &T::scalingSpeed, kLevelData);
    c.Field("scalingUp", &T::scalingUp, kRuntime);
    c.Field("currentAlpha", &T::currentAlpha, kRuntime);
    c.Field("alphaWhenHidden", &T::alphaWhenHidden, kLevelData);
    c.Field("alphaWhenShow", &T::alphaWhenShow, kLevelData);
    c.Field("hideSpeed", &T::hideSpeed, kLevelData);
    c.Field("showSpeed", &T::showSpeed, kLevelData);
    c.Field("isHiding", &T::isHiding, kRuntime);
    c.Field("arrows", &T::arrows, kRuntime);
    c.Field("initialArrowPosition", &T::initialArrowPosition, kRuntime);
    c.Field("arrowsRotation", &T::arrowsRotation, kRuntime);
    c.Field("arrowsPositionScale", &T::arrowsPositionScale, kLevelData);
    c.Field("arrowsScale", &T::arrowsScale, kRuntime);
    c.Field("enabledArrow", &T::enabledArrow, kRuntime);
    c.Method<&T::ForceShow>("ForceShow", kVirtual);
    c.Method<&T::InitArrows>("InitArrows");
    c.Method<&T::SetFocusPoint>("SetFocusPoint");
    c.Method<&T::UpdateFocusPosition>("UpdateFocusPosition");
    c.Method<&T::SetCurrentAlpha>("SetCurrentAlpha");
    c.Method<&T::EndLevel>("EndLevel");
}
