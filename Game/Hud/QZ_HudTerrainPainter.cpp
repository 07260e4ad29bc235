/*
 * Turns the touch held on the paint area into paint at a screen position. Initialize gathers the
 * managers and the palette that ApplyHudElementEffects relies on, and withdraws isInitialized if
 * one is missing. ApplyHudElementEffects handles the frame's touch, paints or notes a refusal, and
 * fades the other controls through HideHud and ShowHud. lastLockedTouchId carries the painting
 * finger into the next frame, where it decides whether a stroke goes on or starts anew.
 */
#include "Game/Hud/QZ_HudTerrainPainter.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameTexts.h"
#include "Game/Base/ReplayNotes.h"
#include "Game/Hud/QZ_HudJump.h"
#include "Game/Hud/QZ_HudManager.h"
#include "Game/Hud/QZ_HudPalette.h"
#include "Game/Hud/QZ_HudPause.h"
#include "Game/Hud/QZ_HudSlider.h"
#include "Game/Physics/QZ_PhysicsManager.h"
#include "Game/Terrain/QZ_BrushManager.h"
#include "Game/World/QZ_GameWorldManager.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

QZ_HudTerrainPainter::~QZ_HudTerrainPainter() = default;

void QZ_HudTerrainPainter::ScriptConstructor()
{
    lastLockedTouchId = -1;
}

void QZ_HudTerrainPainter::Initialize()
{
    QZ_HudElement::Initialize();
    if (!isInitialized)
        return;
    // The pause button, jump button and slider may be absent: FadeControls skips a missing one, so
    // they are left out of the check below.
    hudPause = Game::FindObject<QZ_HudPause>();
    hudJump = Game::FindObject<QZ_HudJump>();
    hudSlider = Game::FindObject<QZ_HudSlider>();
    gameWorldManager = Game::FindObject<QZ_GameWorldManager>();
    physicsManager = Game::FindObject<QZ_PhysicsManager>();
    brushManager = Game::FindObject<QZ_BrushManager>();
    Ref<OrvexEngine::GameObject> palette = OrvexEngine::GameObject::Find(Game::Text(GameTexts::kPalette));
    hudPalette = Game::Alive(palette) ? palette->GetComponent<QZ_HudPalette>() : nullptr;
    if (!hudPalette || !Game::Alive(physicsManager) || !Game::Alive(brushManager) || !Game::Alive(gameWorldManager))
    {
        // The base class has already set this flag, so it is taken back here. With several parts
        // missing, the palette alone is reported.
        isInitialized = false;
        ReportMissingPart(!hudPalette ? std::string("palette \"") + GameTexts::kPalette + "\""
                                      : std::string("world, physics and brush managers in the scene"));
    }
}

void QZ_HudTerrainPainter::OnAddedToHudManager()
{
    hudManager->AddHudElement(Game::Text(GameTexts::kPalette));
}

void QZ_HudTerrainPainter::OnRemovedFromHudManager()
{
    // A finger may still be down when the element leaves the HUD, so the traces of painting are
    // cleared here too.
    brushManager->HideParticlesEffect();
    hudManager->RemoveHudElement(Game::Text(GameTexts::kPalette));
    brushManager->SetHasPaintedOnMagenta(false);
}

void QZ_HudTerrainPainter::Reset()
{
    // Forgets the finger, so the next touch starts a stroke even with the same id.
    lastLockedTouchId = -1;
    QZ_HudElement::Reset();
}

void QZ_HudTerrainPainter::ApplyHudElementEffects()
{
    gameWorldManager->UpdateBackGorunds();
    const bool idle = hudPalette->GetPaletteState() == PaletteState::Idle;
    bool refused = false;
    paintedThisFrame = paintedNewLine = false;

    if (my_enabled && isActivated)
    {
        if (!idle)
            hudPalette->autoFoldPalette = true;
        if (brushManager->CanPaint())
        {
            // Finger 2 presses: the last id is -1, so a stroke starts. Next frame isPressDown is
            // false and 2 equals 2, so it goes on. If finger 5 takes over the lock, 2 differs from
            // 5 and a new stroke starts.
            const bool newLine = isPressDown || lastLockedTouchId != lockedTouchId;
            const Vector3 scale = get_transform()->get_localScale();
            // The click position is relative to the element; its local scale turns it into HUD
            // units before the conversion to the screen. At scale 8, 0.25 becomes 2.
            const float x = Game::HudManagerOf(hudManager)->HudToScreenClickX(relativeClickPosition.x * scale.x);
            const float y = Game::HudManagerOf(hudManager)->HudToScreenClickY(relativeClickPosition.y * scale.y);
            physicsManager->PaintNextTouch(x, y, newLine);
            ReplayNotes::NoteTouchPaint(newLine);
            paintedThisFrame = true;
            paintedNewLine = newLine;
        }
        else
        {
            brushManager->HideParticlesEffect();
            refused = true;
        }
        // The paint area alone: the controls give way.
        if (Game::HudManagerOf(hudManager)->GetNumberOfClickedElements() == 1)
            HideHud();
    }
    else
    {
        brushManager->SetHasPaintedOnMagenta(false);
        gameWorldManager->SetAllAutoPaintsFlashing(false);
        brushManager->HideParticlesEffect();
        ShowHud();
    }
    // While the palette is not idle every painted frame starts a new stroke.
    const bool paletteIdle = hudPalette->GetPaletteState() == PaletteState::Idle;
    // Lifting the finger stores -1 as well, so a later touch with the same id is not taken for the
    // old one.
    lastLockedTouchId = locked && paletteIdle ? lockedTouchId : -1;
    hudPalette->ShowNoMorePaintingsLeft(refused && paletteIdle, false);
}

void QZ_HudTerrainPainter::FadeControls(bool hide)
{
    const HudMode mode = hudManager->GetHudMode();
    // A control the mode does not use is entered as null and skipped below. Two-finger mode fades
    // all three, accelerometer mode the pause button alone, other modes jump and pause.
    QZ_HudHideByAlpha* controls[3] = {mode == HudMode::TwoFingers ? hudSlider.Get() : nullptr,
                                      mode != HudMode::Accelerometer ? hudJump.Get() : nullptr, hudPause.Get()};
    for (QZ_HudHideByAlpha* control : controls)
    {
        // A control faded out completely by other code stays out.
        if (!control || !Game::Alive(control) || control->IsHidingCompletely())
            continue;
        if (hide)
            control->Hide();
        else
            control->Show();
    }
}

void QZ_HudTerrainPainter::HideHud()
{
    FadeControls(true);
}

void QZ_HudTerrainPainter::ShowHud()
{
    FadeControls(false);
}

// A name that is not on the HUD is ignored, in ShowHudElement too.
void QZ_HudTerrainPainter::HideHudElement(Ref<ScriptRuntime::String> name)
{
    if (hudManager->HasHudElement(name))
        hudManager->GetHudElement(name)->Hide();
}

void QZ_HudTerrainPainter::ShowHudElement(Ref<ScriptRuntime::String> name)
{
    if (hudManager->HasHudElement(name))
        hudManager->GetHudElement(name)->Show();
}

ORVEX_SCRIPT_CLASS(QZ_HudTerrainPainter, GameRegistration::kModule, "", "QZ_HudTerrainPainter")
{
    using namespace GameRegistration;
    using T = QZ_HudTerrainPainter;
    c.Constructor(&T::ScriptConstructor);
    c.Field("physicsManager", &T::physicsManager, kRuntime);
    c.Field("brushManager", &T::brushManager, kRuntime);
    c.Field("gameWorldManager", &T::gameWorldManager, kRuntime);
    c.Field("hudPalette", &T::hudPalette, kRuntime);
    c.Field("lastLockedTouchId", &T::lastLockedTouchId, kRuntime);
    c.Field("isFirstPaint", &T::isFirstPaint, kLevelData);
    c.Field("hudPause", &T::hudPause, kRuntime);
    c.Field("hudJump", &T::hudJump, kRuntime);
    c.Field("hudSlider", &T::hudSlider, kRuntime);
    c.Method<&T::GetRelativeClickPosition>("GetRelativeClickPosition");
    c.Method<&T::HideHud>("HideHud");
    c.Method<&T::ShowHud>("ShowHud");
    c.Method<&T::HideHudElement>("HideHudElement");
    c.Method<&T::ShowHudElement>("ShowHudElement");
}
