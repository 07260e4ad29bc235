/*
 * Fades a HUD element by stepping currentAlpha and writing it into a material colour. Show, Hide
 * and HideCompletely set the flags that choose a fade, and LateUpdate then moves the alpha a
 * little each frame while the element is in the HUD manager. Once a step passes the end value, the
 * matching Force method takes over, sets that value exactly and marks the animation done. The
 * hidden flag turns true in those Force methods and not when a fade starts.
 */
#include "Game/Hud/QZ_HudHideByAlpha.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Hud/QZ_HudBackgroundTexture.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Time.h"

using ScriptRuntime::Ref;

void QZ_HudHideByAlpha::ScriptConstructor()
{
    alphaWhenHidden = 0.5f;
    alphaWhenShow = 1.0f;
    hideSpeed = 1.5f;
    showSpeed = 2.5f;
    useSharedMaterial = true;
}

// Looked up again for each write, so a change of useSharedMaterial counts from the next one. Null
// without a renderer, and the write is then skipped.
Ref<OrvexEngine::Material> QZ_HudHideByAlpha::FadeMaterial()
{
    Ref<OrvexEngine::Renderer> renderer = ScriptRuntime::As<OrvexEngine::Renderer>(get_renderer());
    if (!renderer)
        return nullptr;
    return useSharedMaterial ? renderer->get_sharedMaterial() : renderer->get_material();
}

// The stored value is inverted: a shown alpha of 1.0 writes 0, a hidden one of 0.25 writes 0.75.
// currentAlpha is not touched, so a fade goes on from the field whatever was last written here.
void QZ_HudHideByAlpha::SetCurrentAlpha(float alpha)
{
    if (Ref<OrvexEngine::Material> material = FadeMaterial())
        material->SetColor(HudFade::Property(), OrvexEngine::Color(0.0f, 0.0f, 0.0f, 1.0f - alpha));
}

void QZ_HudHideByAlpha::SetAlphaWhenShow()
{
    SetCurrentAlpha(alphaWhenShow);
}

// Called after the renderer is switched off, so this element is not seen jumping back to its shown
// alpha. currentAlpha keeps the hidden value for the next fade.
void QZ_HudHideByAlpha::RestoreSharedAlpha()
{
    // Others may draw with the same material.
    if (useSharedMaterial)
        SetAlphaWhenShow();
}

void QZ_HudHideByAlpha::LateUpdate()
{
    // A force command at the end of a fade writes the exact end alpha itself
    // (and may give the shared material its shown alpha back): it is not
    // written over afterwards.
    if (isAddedToHudManager)
    {
        const float dt = OrvexEngine::Time::get_deltaTime();
        if (isHidingCompletely && !hidden && currentAlpha != 0.0f)
        {
            currentAlpha -= hideSpeed * dt;
            if (currentAlpha < 0.0f)
                ForceHideCompletely();
            else
                SetCurrentAlpha(currentAlpha);
        }
        else if (isHiding)
        {
            if (!(hidden || currentAlpha == alphaWhenHidden))
            {
                // With the defaults, 1.0 down to 0.5 at 1.5 per second takes about 0.33 seconds;
                // the way back at 2.5 takes 0.2.
                currentAlpha -= hideSpeed * dt;
                if (currentAlpha < alphaWhenHidden)
                    ForceHide();
                else
                    SetCurrentAlpha(currentAlpha);
            }
        }
        else if (!(hidden || currentAlpha == alphaWhenShow))
        {
            currentAlpha += showSpeed * dt;
            if (currentAlpha > alphaWhenShow)
                ForceShow();
            else
                SetCurrentAlpha(currentAlpha);
        }
    }
    QZ_HudElementTextured::LateUpdate();
}

// Leaves currentAlpha alone, so a fade that is turned round continues from where it stands.
// Clearing both hiding flags is what leads LateUpdate to its growing branch, and Enable undoes the
// Disable of ForceHideCompletely.
void QZ_HudHideByAlpha::Show()
{
    SetRendererEnabled(true);
    Enable();
    hidden = false;
    isHiding = isAnimationDone = isHidingCompletely = false;
}

// An element hidden at half alpha keeps its renderer as it is; one still shown needs it on for the
// coming fade to be seen.
void QZ_HudHideByAlpha::HideRenderer()
{
    if (hidden && currentAlpha == 0.0f)
    {
        SetRendererEnabled(false);
        RestoreSharedAlpha();
    }
    else if (!hidden)
        SetRendererEnabled(true);
}

void QZ_HudHideByAlpha::Hide()
{
    HideRenderer();
    isAnimationDone = false;
    isHiding = true;
    isHidingCompletely = false;
}

void QZ_HudHideByAlpha::HideCompletely()
{
    HideRenderer();
    isAnimationDone = false;
    isHiding = false;
    isHidingCompletely = true;
}

void QZ_HudHideByAlpha::ForceShow()
{
    SetRendererEnabled(true);
    hidden = false;
    currentAlpha = alphaWhenShow;
    SetCurrentAlpha(currentAlpha);
    isAnimationDone = true;
    isHidingCompletely = false;
}

void QZ_HudHideByAlpha::ForceHide()
{
    hidden = true;
    currentAlpha = alphaWhenHidden;
    SetCurrentAlpha(currentAlpha);
    isAnimationDone = true;
    isHiding = isHidingCompletely = false;
    // With the default 0.5, an element in the HUD stays drawn, half visible. At alpha 0 or outside
    // the HUD it need not be drawn.
    if (currentAlpha == 0.0f || !isAddedToHudManager)
    {
        SetRendererEnabled(false);
        RestoreSharedAlpha();
    }
}

void QZ_HudHideByAlpha::ForceHideCompletely()
{
    Disable();
    hidden = true;
    currentAlpha = 0.0f;
    SetCurrentAlpha(currentAlpha);
    isAnimationDone = true;
    isHiding = false;
    // Stays true after the end, so IsHidingCompletely still tells this state from a plain Hide
    // until another command clears it.
    isHidingCompletely = true;
    SetRendererEnabled(false);
    RestoreSharedAlpha();
}

void QZ_HudHideByAlpha::Reset()
{
    QZ_HudElementTextured::Reset();
    if (isAddedToHudManager)
        ForceShow();
}

void QZ_HudHideByAlpha::OnRemovedFromHudManager()
{
    QZ_HudElementTextured::OnRemovedFromHudManager();
    // No fade here: LateUpdate steps the alpha only for elements that are in the HUD manager.
    ForceHideCompletely();
}

ORVEX_SCRIPT_CLASS(QZ_HudHideByAlpha, GameRegistration::kModule, "", "QZ_HudHideByAlpha")
{
    using namespace GameRegistration;
    using T = QZ_HudHideByAlpha;
    c.Constructor(&T::ScriptConstructor);
    c.Field("currentAlpha", &T::currentAlpha, kRuntime);
    c.Field("alphaWhenHidden", &T::alphaWhenHidden, kLevelData);
    c.Field("alphaWhenShow", &T::alphaWhenShow, kLevelData);
    c.Field("hideSpeed", &T::hideSpeed, kLevelData);
    c.Field("showSpeed", &T::showSpeed, kLevelData);
    c.Field("useSharedMaterial", &T::useSharedMaterial, kLevelData);
    c.Field("isAnimationDone", &T::isAnimationDone, kRuntime);
    c.Field("isHiding", &T::isHiding, kRuntime);
    c.Field("isHidingCompletely", &T::isHidingCompletely, kRuntime);
    c.Method<&T::ForceShow>("ForceShow", kVirtual);
    c.Method<&T::HideCompletely>("HideCompletely");
    c.Method<&T::ForceHideCompletely>("ForceHideCompletely");
    c.Method<&T::SetCurrentAlpha>("SetCurrentAlpha");
    c.Method<&T::SetAlphaWhenShow>("SetAlphaWhenShow");
    c.Method<&T::IsAnimationDone>("IsAnimationDone");
    c.Method<&T::IsHidingCompletely>("IsHidingCompletely");
}
