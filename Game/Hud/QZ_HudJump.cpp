/*
 * Turns touches on the jump button into calls on the player. ApplyHudElementEffects does a frame's
 * work: canJump lets one press give one jump, a hold cancels bounces, and the foil mesh follows
 * the hold through SetFoil. Initialize has to find the world manager first, since the effects use
 * it without a test.
 */
#include "Game/Hud/QZ_HudJump.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Hud/QZ_HudManager.h"
#include "Game/Hud/QZ_HudSlider.h"
#include "Game/Physics/QZ_LogicBorn.h"
#include "Game/World/QZ_GameWorldManager.h"

using ScriptRuntime::Ref;

QZ_HudJump::~QZ_HudJump() = default;

void QZ_HudJump::ScriptConstructor()
{
    iPadPositionYDisplacement = 10.0f;
    fixedScale = true;
}

void QZ_HudJump::Initialize()
{
    gameWorldManager = Game::FindObject<QZ_GameWorldManager>();
    hudManager = Game::FindObject<QZ_HudManager>();
    // Returning here skips the base Initialize, so the button goes without its base set-up until
    // both managers are found.
    if (!Game::Alive(gameWorldManager) || !Game::Alive(hudManager))
    {
        ReportMissingPart("world and HUD managers in the scene");
        return;
    }
    if (Game::HudManagerOf(hudManager)->GetDevice() == QZ_Device::IPad)
    {
        // Position and click quad offset grow by the same amount. The shift is added, so running
        // this twice would move the button twice.
        positionOffsetY += iPadPositionYDisplacement;
        clickQuadOffsetBottom += iPadPositionYDisplacement;
    }
    QZ_HudHideByAlpha::Initialize();
}

void QZ_HudJump::SetFoil(bool foil)
{
    HudControls::SetFoil(*this, isFoil, foil, foilMesh, normalMesh);
}

void QZ_HudJump::Reset()
{
    canJump = true;
    QZ_HudHideByAlpha::Reset();
}

void QZ_HudJump::ApplyHudElementEffects()
{
    Ref<QZ_LogicBorn> born = gameWorldManager->GetBorn();
    const bool hasBorn = Game::Alive(born);
    // A press held over frames 1 to 3 jumps on frame 1 and clears canJump; the release on frame 4
    // sets it again. With no live player the press is still used up.
    if (canJump && my_enabled && isPressDown)
    {
        if (hasBorn)
            born->Jump();
        canJump = false;
    }
    const bool held = my_enabled && isActivated;
    if (held)
    {
        if (hasBorn)
            born->CancelBounce();
    }
    else
        canJump = true;
    if (held && gameWorldManager->IsGodModeActivated() && hasBorn)
        born->Jump();
    SetFoil(held);
}

ORVEX_SCRIPT_CLASS(QZ_HudJump, GameRegistration::kModule, "", "QZ_HudJump")
{
    using namespace GameRegistration;
    using T = QZ_HudJump;
    c.Constructor(&T::ScriptConstructor);
    c.Field("gameWorldManager", &T::gameWorldManager, kRuntime);
    c.Field("foilMesh", &T::foilMesh, kLevelData);
    c.Field("normalMesh", &T::normalMesh, kLevelData);
    c.Field("oneFingerLeftModePosition", &T::oneFingerLeftModePosition, kLevelData);
    c.Field("oneFingerRightModePosition", &T::oneFingerRightModePosition, kLevelData);
    c.Field("twoFingerModePosition", &T::twoFingerModePosition, kLevelData);
    c.Field("canJump", &T::canJump, kRuntime);
    c.Field("isFoil", &T::isFoil, kRuntime);
    c.Field("iPadPositionYDisplacement", &T::iPadPositionYDisplacement, kLevelData);
    c.Method<&T::SetFoil>("SetFoil");
}
