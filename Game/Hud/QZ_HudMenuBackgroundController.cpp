/*
 * Turns a finger drag across a menu background into camera movement, and on release either glides
 * back to the centre or moves on to a neighbouring world. Reset fixes the centre in
 * initialCameraPosition; drags, fades and moves are then measured from it, so it has to run before
 * the rest means anything. Control is shared through backgroundMoveDirection, the move in
 * progress, and hasArrivedToCenterOnce, which opens the background to touches. A sideways move
 * takes place in two halves: ApplyHudElementEffects sees the first one end and asks the menu
 * manager for the neighbour's game state. The arrow buttons start the same moves, and the
 * paintings layer is a separate element sized to the screen.
 */
#include "Game/Hud/QZ_HudMenuBackgroundController.h"

#include <algorithm>
#include <cmath>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameTexts.h"
#include "Game/Hud/QZ_HudManager.h"
#include "Game/Hud/QZ_MenuBackground.h"
#include "Game/Hud/QZ_MenuManager.h"
#include "Game/World/QZ_GameWorldManager.h"
#include "Game/World/QZ_ProfileManager.h"
#include "Game/World/QZ_ScreenManager.h"
#include "ScriptAPI/GameObject.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

namespace HudMenuBackgroundControllerDetail
{
// Arrays the scene leaves out count as empty.
template <class T>
size_t CountOf(const ScriptRuntime::ArrayRef<T>& array)
{
    return array ? array.Length() : 0;
}
} // namespace HudMenuBackgroundControllerDetail
using HudMenuBackgroundControllerDetail::CountOf;

// ---- The controller ----------------------------------------------------------------------------

QZ_HudMenuBackgroundController::~QZ_HudMenuBackgroundController() = default;

void QZ_HudMenuBackgroundController::ScriptConstructor()
{
    addSelectorsWhenAdded = true;
    selectorSeparation = 0.05f;
    minRelativeDisplacementToReachMaxMovement = 0.15f;
    maxCameraMovementWhileActive = 240.0f;
    minCameraMovementToChangeWorld = 200.0f;
    maxCameraMovementWhileTransition = 480.0f;
    cameraDistanceToUnlockElements = 100.0f;
    maxCameraMovementToNotFadeOut = 200.0f;
    displacementSpeedToActivate = 2.0f;
    // Reads as an unfinished half move until Reset calls MoveToCenter, so Reset has to come before
    // ApplyHudElementEffects, which would otherwise switch the game state.
    backgroundMoveDirection = BackgroundMoveDirection::ToLeftLevel;
    forceCenterPositionAtStart = true;
    // A swipe needs a level of at least 1 on its side, so -1 turns off swiping that way until the
    // data gives a level.
    levelToMoveLeft = -1;
    levelToMoveRight = -1;
    iPhoneFactor = 1.0f;
    // Scales the flick distance: with 0.15 as the base, an iPad needs a drag of 0.15 * 0.33 =
    // 0.0495 and an iPhone the full 0.15.
    iPadFactor = 0.33f;
    moveToCenterCameraTime = 0.6f;
    maxDisplacementDistanceToReset = 0.05f;
    returnToExploreModeSpeed = 1.0f;
    defaultTransitionTime = 0.3f;
    maxTransitionTimeToReturnToCenter = 3.0f;
    centerCameraAtReset = true;
}

void QZ_HudMenuBackgroundController::Initialize()
{
    // The methods below test each of these with Game::Alive before using it, so the controller
    // still runs when one is absent from the scene.
    screenManager = Game::FindObject<QZ_ScreenManager>();
    profileManager = Game::FindObject<QZ_ProfileManager>();
    gameCamera = Game::FindObject<QZ_GameCamera>();
    menuManager = Game::FindObject<QZ_MenuManager>();
    gameWorldManager = Game::FindObject<QZ_GameWorldManager>();
    QZ_HudElement::Initialize();
}

// Without a camera the position reads as 0, so callers can work out distances without a test of
// their own.
float QZ_HudMenuBackgroundController::CameraX()
{
    return Game::Alive(gameCamera) ? gameCamera->get_transform()->get_position().x : 0.0f;
}

// Without a profile the level is 0, which unlocks no selector (the first needs 100) and no swipe
// (the lowest level that counts is 1).
int32_t QZ_HudMenuBackgroundController::ReachedLevel()
{
    return Game::Alive(profileManager) ? profileManager->GetSelectedProfileLevel() : 0;
}

// Applies to the flick distance in ApplyHudElementEffects and not to the camera travel. It reads
// hudManager without a test, so it needs that to be set.
float QZ_HudMenuBackgroundController::GetDeviceFactor()
{
    switch (Game::HudManagerOf(hudManager)->GetDevice())
    {
    case QZ_Device::IPad:
        return iPadFactor;
    case QZ_Device::IPhone:
        return iPhoneFactor;
    default:
        return 1.0f;
    }
}

// Sets the temporary flag on the listed elements, leaving empty slots alone. Moves lock them, and
// UpdateBackgroundStuff or removal from the HUD unlocks them.
void QZ_HudMenuBackgroundController::SetElementsTouchable(bool touchable)
{
    for (size_t i = 0; i < CountOf(elementsToNotTouchWhileMoving); i++)
        if (Game::Alive(elementsToNotTouchWhileMoving[i]))
            elementsToNotTouchWhileMoving[i]->untouchableTemp = !touchable;
}

// Lays out the selectors of the reached worlds as one centred row. World k needs level k * 100, so
// level 250 with four selectors gives n = 2.
void QZ_HudMenuBackgroundController::OnAddedToHudManager()
{
    QZ_HudElement::OnAddedToHudManager();
    const int32_t reached = ReachedLevel();
    const int32_t count = int32_t(CountOf(selectors));
    const int32_t n = std::min(reached / 100, count);
    // All selectors come off first, so one left from an earlier visit can't stay on the HUD when
    // its world does not qualify now.
    for (int32_t i = 0; i < count; i++)
        if (Game::Alive(selectors[i]))
            hudManager->RemoveHudElement(selectors[i]->get_gameObject()->get_name());
    int32_t p = 0;
    for (int32_t i = 0; i < count; i++)
    {
        const Ref<QZ_HudWorldSelector>& selector = selectors[i];
        // Slot i must hold the selector of world i + 1. A skipped slot does not advance p, so it
        // leaves no gap in the row.
        if (!Game::Alive(selector) || reached < (i + 1) * 100 || selector->world != i + 1)
            continue;
        // With n = 2, a centre of 0 and a separation of 0.05, the two places are -0.025 and 0.025.
        const float x = selectorsXCenter - float(n - 1) * selectorSeparation * 0.5f + float(p) * selectorSeparation;
        Ref<OrvexEngine::Transform> t = selector->get_transform();
        const Vector3 at(x, selectorsY, t->get_position().z);
        t->set_position(at);
        // An initialised element is also given its new place through CalculateTransforms; moving
        // the transform alone is left to those not yet initialised.
        if (selector->isInitialized)
            selector->CalculateTransforms(Vector3(1.0f, 1.0f, 1.0f), at);
        hudManager->AddHudElement(selector->get_gameObject()->get_name());
        p++;
        selector->SetSelected(selector->world == world);
    }
}

// Handles the touch first, then looks for a half move that has ended. The second part runs even
// while touches are shut out, because MoveToLeft and MoveToRight clear hasArrivedToCenterOnce.
void QZ_HudMenuBackgroundController::ApplyHudElementEffects()
{
    if (hasArrivedToCenterOnce && my_enabled)
    {
        const float rx = relativeClickPosition.x;
        const float now = OrvexEngine::Time::get_time();
        if (isPressDown)
        {
            initDisplacementTime = now;
            // Two origins start at the same point. relativeCenter stays put for the whole drag and
            // places the camera; centerToCalculateDisplacement moves up whenever the finger slows,
            // and serves the speed and the flick distance.
            relativeCenter = centerToCalculateDisplacement = rx;
            lastDisplacementSpeed = 0.0f;
            lastDifferenceFromCenter = 0.0f;
        }
        else if (isActivated)
        {
            // Positive when the finger has gone left, which sends the camera right. From 0.5 to
            // 0.3, g is 0.2 and the goal lies 0.2 * 240 = 48 to the right of the centre.
            const float g = relativeCenter - rx;
            const float s = GetCurrentDisplacementSpeed();
            // When the speed is not growing and the finger moved less than 0.05 since the last
            // frame, time and origin restart here. Without this, a slow drag that ends in a flick
            // would be averaged over its slow part and miss the speed limit.
            if (std::fabs(s) <= std::fabs(lastDisplacementSpeed) &&
                std::fabs(g - lastDifferenceFromCenter) < maxDisplacementDistanceToReset)
            {
                initDisplacementTime = now;
                centerToCalculateDisplacement = rx;
            }
            lastDisplacementSpeed = s;
            lastDifferenceFromCenter = g;
            if (Game::Alive(gameCamera))
            {
                const Vector3 cam = gameCamera->get_transform()->get_position();
                const Vector3 goal(initialCameraPosition + g * maxCameraMovementWhileActive, cam.y, cam.z);
                // A running transition is given the new goal instead of being overridden by a
                // forced position.
                if (gameCamera->IsTransitioning())
                {
                    gameCamera->SetTransitionInfo(TransitionInfo::Complete, CalculateTransitionTimeToReturnToCenter());
                    gameCamera->SetCameraTransition(goal);
                }
                else
                    gameCamera->ForceCameraPos(goal);
            }
        }
        if (isPressUp)
        {
            // h covers the stretch since the last restart, while d is the camera's whole offset,
            // read after any move made above in this call.
            const float h = centerToCalculateDisplacement - rx;
            const float s = GetCurrentDisplacementSpeed();
            const float f = minRelativeDisplacementToReachMaxMovement * GetDeviceFactor();
            const float d = CameraX() - initialCameraPosition;
            const int32_t reached = ReachedLevel();
            // Either a long drag or a quick flick is enough. With the defaults the drag must pass
            // 200 / 240, about 0.83, to the right. On an iPhone a flick of 0.2 in 0.08 s gives h =
            // -0.2 and s = -2.5, beyond the limits of -0.15 and -2.
            const bool swipeLeft =
                d < -minCameraMovementToChangeWorld || (h < -f && s < -displacementSpeedToActivate && h <= 0.0f);
            const bool swipeRight =
                d > minCameraMovementToChangeWorld || (h > f && s > displacementSpeedToActivate && h >= 0.0f);
            // Both flags can hold, as when a long drag right ends with a flick left. Left is tried
            // first, and right is taken if the left level is not reached.
            if (swipeLeft && levelToMoveLeft >= 1 && reached >= levelToMoveLeft)
                MoveToLeft(false, defaultTransitionTime);
            else if (swipeRight && levelToMoveRight >= 1 && reached >= levelToMoveRight)
                MoveToRight(false, defaultTransitionTime);
            else
            {
                // MoveToCenter makes the elements touchable while hasArrivedToCenterOnce is still
                // true, so the flag and the elements are locked after it, not before. A plain tap
                // passes here too, and the next Update unlocks it if the camera is within
                // cameraDistanceToUnlockElements of the centre.
                MoveToCenter(false, TransitionInfo::Complete, CalculateTransitionTimeToReturnToCenter());
                hasArrivedToCenterOnce = false;
                SetElementsTouchable(false);
            }
        }
    }
    // A finished half move jumps to the mirror position and hands over to the
    // neighbour's state, whose end handler takes this controller off the HUD.
    const bool transitioning = Game::Alive(gameCamera) && gameCamera->IsTransitioning();
    if (transitioning || !Game::Alive(menuManager))
        return;
    // With the centre at 0, a move right ends at 480 and jumps to -480, so that a glide to the
    // next centre goes on in the same direction. MoveToLeft changes the direction to ToLeftLevel,
    // and the else keeps the second branch from answering that and jumping back.
    if (backgroundMoveDirection == BackgroundMoveDirection::ToRightLevel)
    {
        MoveToLeft(true, 0.0f);
        menuManager->SetGameState(gameStateToMoveRight);
    }
    else if (backgroundMoveDirection == BackgroundMoveDirection::ToLeftLevel)
    {
        MoveToRight(true, 0.0f);
        menuManager->SetGameState(gameStateToMoveLeft);
    }
}

// Signed like the drag: positive for a finger going left. It measures from the last restart in
// ApplyHudElementEffects, not from the press.
float QZ_HudMenuBackgroundController::GetCurrentDisplacementSpeed()
{
    const float e = centerToCalculateDisplacement - relativeClickPosition.x;
    const float t = OrvexEngine::Time::get_time() - initDisplacementTime;
    // In the frame of a restart no time has passed, so the distance itself stands in for the speed
    // and nothing is divided by zero.
    const float speed = t == 0.0f ? std::fabs(e) : std::fabs(e) / t;
    return e < 0.0f ? -speed : speed;
}

// The further out the camera is, the shorter the return. With the defaults it takes 3 s at the
// centre, 3 * (1 - 0.25) = 2.25 s at 240 and 0 s at 480.
float QZ_HudMenuBackgroundController::CalculateTransitionTimeToReturnToCenter()
{
    const float r = std::fabs(CameraX() - initialCameraPosition) / maxCameraMovementWhileTransition;
    return maxTransitionTimeToReturnToCenter * (1.0f - r * r);
}

// Changes x alone and keeps the camera's y and z. A forced move ignores info and transitionTime,
// which is why callers that jump can pass 0.
void QZ_HudMenuBackgroundController::MoveCameraTo(float x, bool force, TransitionInfo info, float transitionTime)
{
    if (!Game::Alive(gameCamera))
        return;
    const Vector3 cam = gameCamera->get_transform()->get_position();
    const Vector3 goal(x, cam.y, cam.z);
    if (force)
        gameCamera->ForceCameraPos(goal);
    else
    {
        gameCamera->SetTransitionInfo(info, transitionTime);
        gameCamera->SetCameraTransition(goal);
    }
}

// The direction is set even when centerCameraAtReset keeps the camera where it is, since
// UpdateBackgroundStuff unlocks touches under ToCenter and no other direction.
void QZ_HudMenuBackgroundController::MoveToCenter(bool force, TransitionInfo transitionInfo, float transitionTime)
{
    if (centerCameraAtReset)
        MoveCameraTo(initialCameraPosition, force, transitionInfo, transitionTime);
    backgroundMoveDirection = BackgroundMoveDirection::ToCenter;
    SetElementsTouchable(hasArrivedToCenterOnce);
}

// Starts the first half of a move, and with force serves as the landing jump after a finished move
// right. The game state is not changed here; ApplyHudElementEffects does that once the camera has
// stopped.
void QZ_HudMenuBackgroundController::MoveToLeft(bool force, float transitionTime)
{
    MoveCameraTo(initialCameraPosition - maxCameraMovementWhileTransition, force, TransitionInfo::FirstHalf,
                 transitionTime);
    backgroundMoveDirection = BackgroundMoveDirection::ToLeftLevel;
    SetElementsTouchable(false);
    hasArrivedToCenterOnce = false;
}

// Mirror of MoveToLeft, and the landing jump after a finished move left.
void QZ_HudMenuBackgroundController::MoveToRight(bool force, float transitionTime)
{
    MoveCameraTo(initialCameraPosition + maxCameraMovementWhileTransition, force, TransitionInfo::FirstHalf,
                 transitionTime);
    backgroundMoveDirection = BackgroundMoveDirection::ToRightLevel;
    SetElementsTouchable(false);
    hasArrivedToCenterOnce = false;
}

// This method and the three after it let a neighbouring controller work on this one's background
// while that neighbour is on the HUD. A controller with no background ignores the calls.
void QZ_HudMenuBackgroundController::SetAlphaToOne()
{
    if (Game::Alive(menuBackgroundToControl))
        menuBackgroundToControl->SetAllAlphaPerc(1.0f);
}

void QZ_HudMenuBackgroundController::SetLastBackgroundsZ(float z)
{
    if (Game::Alive(menuBackgroundToControl))
        menuBackgroundToControl->SetLastBackgroundsZ(z);
}

void QZ_HudMenuBackgroundController::SetInvisible()
{
    if (Game::Alive(menuBackgroundToControl))
        menuBackgroundToControl->SetInvisible();
}

// The neighbour calls this from SetAlphas while the camera is on this side of its centre, so that
// the far layers are there to be uncovered as the nearer ones fade.
void QZ_HudMenuBackgroundController::MakeLastBackgroundsVisible()
{
    if (Game::Alive(menuBackgroundToControl))
        menuBackgroundToControl->MakeLastBackgroundsVisible();
}

// A background marked for TV mode is hidden while that mode is active and shown otherwise.
// SetAlphas calls this again on each pass, so a change of mode takes effect without a Reset.
void QZ_HudMenuBackgroundController::ShowTree(QZ_MenuBackground& tree)
{
    const bool tvActive = Game::Alive(gameWorldManager) && gameWorldManager->IsTVModeActive();
    if (tree.isTVModeBackground && tvActive)
        tree.SetInvisible();
    else
        tree.SetVisible();
}

// The order matters: touches are locked, then the centre is fixed, then the camera is sent there.
// The fades come last because they measure from that centre.
void QZ_HudMenuBackgroundController::Reset()
{
    QZ_HudElement::Reset();
    SetElementsTouchable(false);
    hasArrivedToCenterOnce = false;
    // With no screenForCenter, the place where the camera stands now becomes the centre.
    initialCameraPosition = Game::Alive(screenForCenter) ? screenForCenter->quad.GetCenterPosition().x : CameraX();
    const float glide = Game::Alive(gameCamera) ? gameCamera->transitionBetweenScreensTimeMenuMode : 0.0f;
    // The second half of a move between worlds, matching the FirstHalf that MoveToLeft and
    // MoveToRight use. If forced, the camera jumps and the glide time goes unused.
    MoveToCenter(forceCenterPositionAtStart, TransitionInfo::SecondHalf, glide);
    if (Game::Alive(menuBackgroundToControl))
    {
        if (Game::Alive(menuManager))
            menuBackgroundToControl->SetLastBackgroundsZ(menuManager->currentBackgroundsZ);
        ShowTree(*menuBackgroundToControl);
        menuBackgroundToControl->SetAllAlphaPerc(1.0f);
    }
    // Both neighbours are hidden and put at the depth for appearing backgrounds. SetAlphas below
    // then shows the far layers of those on the camera's side, so it can't come before this loop.
    for (QZ_HudMenuBackgroundController* neighbour :
         {hudMenuBackgroundControllerToShowLeft.Get(), hudMenuBackgroundControllerToShowRight.Get()})
    {
        if (!Game::Alive(neighbour))
            continue;
        if (Game::Alive(menuManager))
            neighbour->SetLastBackgroundsZ(menuManager->appearingBackgroundsZ);
        neighbour->SetInvisible();
        neighbour->SetAlphaToOne();
    }
    SetAlphas();
}

// Derives the fade from the camera's distance to the centre and keeps no state of its own, so it
// gives the same result in a drag, a glide or a jump.
void QZ_HudMenuBackgroundController::SetAlphas()
{
    const float d = CameraX() - initialCameraPosition;
    const int32_t reached = ReachedLevel();
    const bool hasLeft = Game::Alive(hudMenuBackgroundControllerToShowLeft);
    const bool hasRight = Game::Alive(hudMenuBackgroundControllerToShowRight);
    if (Game::Alive(menuBackgroundToControl))
    {
        const float t =
            maxCameraMovementWhileTransition == 0.0f ? 0.0f : std::fabs(d) / maxCameraMovementWhileTransition;
        // Fading takes a neighbour on that side and a reached level; otherwise the last alpha
        // values stay. At d = 0 either side will do.
        if ((d <= 0.0f && hasLeft && reached >= levelToMoveLeft) ||
            (d >= 0.0f && hasRight && reached >= levelToMoveRight))
        {
            // The last layers fade to half at most: at 240 of 480, t is 0.5 and alpha is 0.75 *
            // 0.5 + 0.5 = 0.875; at 480 it is 0.5.
            menuBackgroundToControl->SetLastBackgroundsAlphaPerc((1.0f - t * t) * 0.5f + 0.5f);
            // The other layers stay opaque up to 200 and are gone at 480. At 340, k is (340 - 200)
            // / 280 = 0.5, which leaves an alpha of 0.5.
            const float range = maxCameraMovementWhileTransition - maxCameraMovementToNotFadeOut;
            const float k =
                range == 0.0f ? 1.0f : std::max(std::fabs(d) - std::fabs(maxCameraMovementToNotFadeOut), 0.0f) / range;
            menuBackgroundToControl->SetNonLastBackgroundsAlphaPerc(1.0f - k);
        }
        ShowTree(*menuBackgroundToControl);
    }
    // At the exact centre both neighbours pass, so either side is ready before the camera starts
    // to move.
    if (d <= 0.0f && hasLeft)
        hudMenuBackgroundControllerToShowLeft->MakeLastBackgroundsVisible();
    if (d >= 0.0f && hasRight)
        hudMenuBackgroundControllerToShowRight->MakeLastBackgroundsVisible();
}

void QZ_HudMenuBackgroundController::Update()
{
    QZ_HudElement::Update();
    // Controllers share one camera and reach into each other's backgrounds, so one that is off the
    // HUD must not fade or show anything.
    if (isAddedToHudManager)
        UpdateBackgroundStuff();
}

void QZ_HudMenuBackgroundController::UpdateBackgroundStuff()
{
    SetAlphas();
    if (hasArrivedToCenterOnce)
        return;
    if (std::fabs(CameraX() - initialCameraPosition) < cameraDistanceToUnlockElements)
    {
        // Distance alone is not enough, because a move to the side also starts near the centre.
        // The direction check keeps that move from unlocking touches on its way out.
        hasArrivedToCenterOnce = backgroundMoveDirection == BackgroundMoveDirection::ToCenter;
        if (hasArrivedToCenterOnce)
            SetElementsTouchable(true);
    }
}

// Undoes what this controller did while on the HUD: selectors off, its own and both neighbours'
// backgrounds hidden and set back to full alpha for their next use.
void QZ_HudMenuBackgroundController::OnRemovedFromHudManager()
{
    QZ_HudElement::OnRemovedFromHudManager();
    for (size_t i = 0; i < CountOf(selectors); i++)
        if (Game::Alive(selectors[i]))
            hudManager->RemoveHudElement(selectors[i]->get_gameObject()->get_name());
    if (Game::Alive(menuBackgroundToControl))
    {
        menuBackgroundToControl->SetInvisible();
        menuBackgroundToControl->SetAllAlphaPerc(1.0f);
    }
    for (QZ_HudMenuBackgroundController* neighbour :
         {hudMenuBackgroundControllerToShowLeft.Get(), hudMenuBackgroundControllerToShowRight.Get()})
        if (Game::Alive(neighbour))
        {
            neighbour->SetInvisible();
            neighbour->SetAlphaToOne();
        }
    // A move to a neighbour leaves these elements locked, and Update no longer reaches the
    // unlocking code once the controller is off the HUD.
    SetElementsTouchable(true);
}

void QZ_HudMenuBackgroundController::Show()
{
    if (Game::Alive(menuBackgroundToControl))
        menuBackgroundToControl->SetVisible();
    // Set whether or not there is a background to show, as Hide does in reverse.
    hidden = false;
}

void QZ_HudMenuBackgroundController::Hide()
{
    if (Game::Alive(menuBackgroundToControl))
        menuBackgroundToControl->SetInvisible();
    hidden = true;
}

// ---- The world arrows --------------------------------------------------------------------------

QZ_HudChangeSelectLevelWorld::~QZ_HudChangeSelectLevelWorld() = default;

void QZ_HudChangeSelectLevelWorld::Initialize()
{
    gameWorldManager = Game::FindObject<QZ_GameWorldManager>();
    QZ_HudMenuButton::Initialize();
}

// Acts on release. It only starts the move; the controller's own ApplyHudElementEffects later ends
// it and changes the game state.
void QZ_HudChangeSelectLevelWorld::ApplyHudElementEffects()
{
    // No touched look, press sound or state switch: the move is the effect.
    if (!isElementPressUpAndFingerReleased() || !Game::Alive(menuBackgroundController))
        return;
    QZ_HudMenuBackgroundController& c = *menuBackgroundController;
    // ToCenter also holds while the camera is still gliding back, so an arrow can be used then.
    // During a move to the side it does not, and a second press can't start that move again.
    const bool atCenter = c.GetBackgroundMoveDirection() == BackgroundMoveDirection::ToCenter;
    switch (moveDirection)
    {
    case BackgroundMoveDirection::ToLeftLevel:
        if (atCenter)
            c.MoveToLeft(force, c.defaultTransitionTime);
        break;
    case BackgroundMoveDirection::ToRightLevel:
        if (atCenter)
            c.MoveToRight(force, c.defaultTransitionTime);
        break;
    case BackgroundMoveDirection::ToCenter:
        // Returning to the centre has no such condition and can interrupt a move to the side.
        c.MoveToCenter(force, TransitionInfo::Complete, c.CalculateTransitionTimeToReturnToCenter());
        break;
    }
}

// Clicks the arrow when a key press has brought the focus here in the arrow's own direction.
// isSelected is tested first, so an arrow that is not selected does not ask for the key press with
// the reset argument.
void QZ_HudChangeSelectLevelWorld::ClickWhenFocusArrivedInOwnDirection()
{
    if (!isSelected || !Game::HudManagerOf(hudManager)->GetKeyboardPressed(true))
        return;
    const THudDirections last = Game::HudManagerOf(hudManager)->GetLastDirectionMove();
    if ((moveDirection == BackgroundMoveDirection::ToLeftLevel && last == THudDirections::Left) ||
        (moveDirection == BackgroundMoveDirection::ToRightLevel && last == THudDirections::Right))
        DoClick(2);
}

void QZ_HudChangeSelectLevelWorld::SetSelected(bool selected)
{
    // The base call goes first, as the click test reads isSelected.
    QZ_HudMenuButton::SetSelected(selected);
    if (selected)
        ClickWhenFocusArrivedInOwnDirection();
}

// Covers an arrow that is already selected when another direction press comes, a case in which
// SetSelected need not be called again.
void QZ_HudChangeSelectLevelWorld::OnTryToMoveFocus()
{
    QZ_HudMenuButton::OnTryToMoveFocus();
    ClickWhenFocusArrivedInOwnDirection();
}

// ---- The paintings layer -----------------------------------------------------------------------

QZ_HudPaintings::~QZ_HudPaintings() = default;

void QZ_HudPaintings::ScriptConstructor()
{
    fixedScale = true;
}

void QZ_HudPaintings::Initialize()
{
    meshDimensions = CalculateMeshDimensions();
    screenManager = Game::FindObject<QZ_ScreenManager>();
    QZ_HudElementTextured::Initialize();
    // The tint is white, so alphaValue alone sets the opacity. It is read here once; an object
    // without a renderer or a material is left as it is.
    if (Ref<OrvexEngine::Renderer> renderer =
            ScriptRuntime::As<OrvexEngine::Renderer>(get_gameObject()->get_renderer()))
        if (Ref<OrvexEngine::Material> material = renderer->get_material())
            material->SetColor(Game::Text(GameTexts::kHudTintProperty), OrvexEngine::Color(1, 1, 1, alphaValue));
    if (Game::Alive(screenManager))
    {
        const float w = screenManager->screenWidthFactorInPixels;
        const float h = screenManager->screenHeightFactorInPixels;
        // Placed after the base Initialize, so nothing done there can replace this quad. Its
        // centre is half the size: for 960 by 640 it lies at (480, 320).
        quad = QZ_Quad(Vector3(w * 0.5f, h * 0.5f, 0.0f), w, h);
    }
}

// Stretches the layer to the screen factors in x and y. Without a screen manager the scale is left
// untouched.
void QZ_HudPaintings::SetScale()
{
    if (Game::Alive(screenManager))
        get_transform()->set_localScale(
            Vector3(screenManager->screenWidthFactorInPixels, screenManager->screenHeightFactorInPixels, 1.0f));
}

// Fields marked kRuntime are assigned by the methods above while the menu runs. Those marked
// kLevelData get at most a default in ScriptConstructor, and the methods just read them.
ORVEX_SCRIPT_CLASS(QZ_HudMenuBackgroundController, GameRegistration::kModule, "", "QZ_HudMenuBackgroundController")
{
    using namespace GameRegistration;
    using T = QZ_HudMenuBackgroundController;
    c.Constructor(&T::ScriptConstructor);
    c.Field("screenManager", &T::screenManager, kRuntime);
    c.Field("menuBackgroundToControl", &T::menuBackgroundToControl, kLevelData);
    c.Field("gameCamera", &T::gameCamera, kRuntime);
    c.Field("profileManager", &T::profileManager, kRuntime);
    c.Field("gameWorldManager", &T::gameWorldManager, kRuntime);
    c.Field("menuManager", &T::menuManager, kRuntime);
    c.Field("addSelectorsWhenAdded", &T::addSelectorsWhenAdded, kLevelData);
    // Compared with each selector's own world to decide which one is shown as selected.
    c.Field("world", &T::world, kLevelData);
    c.Field("selectorsAlignment", &T::selectorsAlignment, kLevelData);
    c.Field("selectorsY", &T::selectorsY, kLevelData);
    c.Field("selectorsXCenter", &T::selectorsXCenter, kLevelData);
    c.Field("selectorSeparation", &T::selectorSeparation, kLevelData);
    c.Field("selectors", &T::selectors, kLevelData);
    c.Field("relativeCenter", &T::relativeCenter, kRuntime);
    c.Field("centerToCalculateDisplacement", &T::centerToCalculateDisplacement, kRuntime);
    c.Field("minRelativeDisplacementToReachMaxMovement", &T::minRelativeDisplacementToReachMaxMovement, kLevelData);
    c.Field("maxCameraMovementWhileActive", &T::maxCameraMovementWhileActive, kLevelData);
    c.Field("minCameraMovementToChangeWorld", &T::minCameraMovementToChangeWorld, kLevelData);
    c.Field("maxCameraMovementWhileTransition", &T::maxCameraMovementWhileTransition, kLevelData);
    c.Field("cameraDistanceToUnlockElements", &T::cameraDistanceToUnlockElements, kLevelData);
    c.Field("maxCameraMovementToNotFadeOut", &T::maxCameraMovementToNotFadeOut, kLevelData);
    c.Field("displacementSpeedToActivate", &T::displacementSpeedToActivate, kLevelData);
    c.Field("initDisplacementTime", &T::initDisplacementTime, kRuntime);
    c.Field("lastDifferenceFromCenter", &T::lastDifferenceFromCenter, kRuntime);
    c.Field("initialCameraPosition", &T::initialCameraPosition, kRuntime);
    c.Field("hudMenuBackgroundControllerToShowLeft", &T::hudMenuBackgroundControllerToShowLeft, kLevelData);
    c.Field("hudMenuBackgroundControllerToShowRight", &T::hudMenuBackgroundControllerToShowRight, kLevelData);
    c.Field("backgroundMoveDirection", &T::backgroundMoveDirection, kRuntime);
    c.Field("gameStateToMoveLeft", &T::gameStateToMoveLeft, kLevelData);
    c.Field("gameStateToMoveRight", &T::gameStateToMoveRight, kLevelData);
    c.Field("screenForCenter", &T::screenForCenter, kLevelData);
    c.Field("forceCenterPositionAtStart", &T::forceCenterPositionAtStart, kLevelData);
    c.Field("levelToMoveLeft", &T::levelToMoveLeft, kLevelData);
    c.Field("levelToMoveRight", &T::levelToMoveRight, kLevelData);
    c.Field("lastDisplacementSpeed", &T::lastDisplacementSpeed, kRuntime);
    c.Field("iPhoneFactor", &T::iPhoneFactor, kLevelData);
    c.Field("iPadFactor", &T::iPadFactor, kLevelData);
    c.Field("moveToCenterCameraTime", &T::moveToCenterCameraTime, kLevelData);
    c.Field("maxDisplacementDistanceToReset", &T::maxDisplacementDistanceToReset, kLevelData);
    c.Field("elementsToNotTouchWhileMoving", &T::elementsToNotTouchWhileMoving, kLevelData);
    c.Field("hasArrivedToCenterOnce", &T::hasArrivedToCenterOnce, kRuntime);
    c.Field("returnToExploreModeSpeed", &T::returnToExploreModeSpeed, kLevelData);
    c.Field("defaultTransitionTime", &T::defaultTransitionTime, kLevelData);
    c.Field("maxTransitionTimeToReturnToCenter", &T::maxTransitionTimeToReturnToCenter, kLevelData);
    c.Field("centerCameraAtReset", &T::centerCameraAtReset, kLevelData);
    c.Method<&T::GetBackgroundMoveDirection>("GetBackgroundMoveDirection");
}

// Registered without a script constructor, unlike the other two classes. Initialize fills
// gameWorldManager; the other fields are level data.
ORVEX_SCRIPT_CLASS(QZ_HudChangeSelectLevelWorld, GameRegistration::kModule, "", "QZ_HudChangeSelectLevelWorld")
{
    using namespace GameRegistration;
    using T = QZ_HudChangeSelectLevelWorld;
    c.Field("menuBackgroundController", &T::menuBackgroundController, kLevelData);
    c.Field("moveDirection", &T::moveDirection, kLevelData);
    c.Field("force", &T::force, kLevelData);
    c.Field("levelNumber", &T::levelNumber, kLevelData);
    c.Field("gameWorldManager", &T::gameWorldManager, kRuntime);
}

ORVEX_SCRIPT_CLASS(QZ_HudPaintings, GameRegistration::kModule, "", "QZ_HudPaintings")
{
    using namespace GameRegistration;
    using T = QZ_HudPaintings;
    c.Constructor(&T::ScriptConstructor);
    c.Field("screenManager", &T::screenManager, kRuntime);
    // Has to be in place before Initialize, which copies it into the material's colour.
    c.Field("alphaValue", &T::alphaValue, kLevelData);
}
