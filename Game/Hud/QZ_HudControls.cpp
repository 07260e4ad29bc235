// The HUD's touches in their least form: rectangles in HUD units offered
// each touch in the HUD's order, fingers they lock, presses that last a frame.

#include "Game/Hud/QZ_HudControls.h"

#include <algorithm>

#include "Game/Core/GameLookup.h"
#include "Game/Core/GameRegistration.h"
#include "Game/Core/GameTrace.h"
#include "Game/Core/QZ_ConfigurationManager.h"
#include "Game/Hud/QZ_HudManager.h"
#include "Game/Physics/QZ_Quad.h"
#include "ScriptAPI/Screen.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

// No finger is held at the start. The value must be negative, because UpdateActivations treats
// zero and above as a holding finger and would then never release the press.
void QZ_HudElement::ScriptConstructor()
{
    lockedFingerId = -1;
    canControl = true;
}

// Turning control off keeps new touches out of the hit test but leaves a current press or lock as
// it is. The press ends at the next UpdateActivations if no finger is locked.
void QZ_HudElement::SetCanControl(bool can)
{
    canControl = can;
}

void QZ_HudElement::DoClick(float x, float y, int32_t clickId)
{
    isPressDown = true;
    clicksThisFrame++;
    lastClickPosition = Vector2(x, y);
    GameTrace::Record("hud.Click ", Game::Utf8(get_name()), " ", clickId);
}

// The press lands on the element's own centre and goes through the virtual overload, so an
// override there sees it too.
void QZ_HudElement::DoClick(int32_t clickId)
{
    const Vector3 p = get_transform()->get_localPosition();
    DoClick(p.x, p.y, clickId);
}

// Ends the press at once instead of waiting for UpdateActivations, which skips an element while a
// finger holds it.
void QZ_HudElement::ReleaseFinger()
{
    lockedFingerId = -1;
    isPressDown = false;
    GameTrace::Record("hud.Release ", Game::Utf8(get_name()));
}

bool QZ_HudElement::ContainsHudPoint(Vector2 hudPoint)
{
    Ref<OrvexEngine::Transform> transform = get_transform();
    const Vector3 centre = transform->get_localPosition();
    const Vector3 size = transform->get_localScale();
    return QZ_Quad::Make(centre, size.x, size.y).IsPointInsideQuad(hudPoint);
}

void QZ_HudPalette::ActivateFastAccess(TerrainColor color)
{
    // Saved before the overwrite. From Blue and Blue, picking a colour X gives last Blue and
    // current X; picking X again makes both X.
    lastColor = currentColor;
    currentColor = color;
}

// ---- The HUD manager's touches --------------------------------------------------------------

float QZ_HudManager::ScreenToHudClickX(float x)
{
    // The HUD covers the game area and its borders, as the configuration has them now.
    halfHudSize = QZ_ConfigurationManager::GetInstance().GetGamePlusBordersSize() * 0.5f;
    const float width = float(OrvexEngine::Screen::get_width());
    const float hud = 2.0f * halfHudSize.x;
    // For a screen 800 wide and a HUD 480 wide, x = 400 gives 240 and x = 900 is clamped to 480. A
    // zero width gives 0 instead of a division by zero.
    return width > 0.0f ? std::clamp(x / width * hud, 0.0f, hud) : 0.0f;
}

float QZ_HudManager::ScreenToHudClickY(float y)
{
    halfHudSize = QZ_ConfigurationManager::GetInstance().GetGamePlusBordersSize() * 0.5f;
    const float height = float(OrvexEngine::Screen::get_height());
    const float hud = 2.0f * halfHudSize.y;
    return height > 0.0f ? std::clamp(y / height * hud, 0.0f, hud) : 0.0f;
}

// The first match in list order wins, so of two overlapping elements the earlier takes the touch.
// On a miss the out reference is cleared.
bool QZ_HudManager::CheckIfItWouldClick(float x, float y, int32_t, Ref<QZ_HudElement>& hudElementTouched)
{
    const Vector2 hud(ScreenToHudClickX(x), ScreenToHudClickY(y));
    for (int32_t i = 0; i < hudElements->Count(); i++)
    {
        const Ref<QZ_HudElement>& element = (*hudElements)[i];
        if (Game::Alive(element) && element->TakesTouches() && !element->isHidden && element->canControl &&
            element->ContainsHudPoint(hud))
        {
            hudElementTouched = element;
            return true;
        }
    }
    hudElementTouched = nullptr;
    return false;
}

bool QZ_HudManager::DoClick(float x, float y, int32_t clickId, Ref<QZ_HudElement>& hudElementTouched)
{
    if (!CheckIfItWouldClick(x, y, clickId, hudElementTouched))
        return false;
    hudElementTouched->DoClick(ScreenToHudClickX(x), ScreenToHudClickY(y), clickId);
    return true;
}

// Runs before a frame's touches are fed to DoClick, with UpdateActivations after them. Without
// this zeroing, an old count would keep the element pressed.
void QZ_HudManager::PrepareForNextRead()
{
    for (int32_t i = 0; i < hudElements->Count(); i++)
        if (Game::Alive((*hudElements)[i]))
            (*hudElements)[i]->clicksThisFrame = 0;
}

void QZ_HudManager::UpdateActivations()
{
    // An element not touched this frame is released, unless a finger holds it.
    for (int32_t i = 0; i < hudElements->Count(); i++)
    {
        const Ref<QZ_HudElement>& element = (*hudElements)[i];
        if (Game::Alive(element) && element->clicksThisFrame == 0 && element->lockedFingerId < 0)
            element->isPressDown = false;
    }
}

void QZ_HudManager::ApplyHudElementEffects()
{
    for (int32_t i = 0; i < hudElements->Count(); i++)
        if (Game::Alive((*hudElements)[i]))
            (*hudElements)[i]->ApplyHudElementEffects();
}

// These six classes add no fields or script methods, so their bodies are empty; their touch state
// is registered with QZ_HudElement.
ORVEX_SCRIPT_CLASS(QZ_HudPause, GameRegistration::kModule, "", "QZ_HudPause") {}
ORVEX_SCRIPT_CLASS(QZ_HudJump, GameRegistration::kModule, "", "QZ_HudJump") {}
ORVEX_SCRIPT_CLASS(QZ_HudSlider, GameRegistration::kModule, "", "QZ_HudSlider") {}
ORVEX_SCRIPT_CLASS(QZ_HudColor, GameRegistration::kModule, "", "QZ_HudColor") {}
ORVEX_SCRIPT_CLASS(QZ_HudPaletteFastAccess, GameRegistration::kModule, "", "QZ_HudPaletteFastAccess") {}
ORVEX_SCRIPT_CLASS(QZ_HudPaletteResetLevel, GameRegistration::kModule, "", "QZ_HudPaletteResetLevel") {}
