// The player character's logic: its parts, the requests that input and HUD
// controls leave on it, the once-a-frame hand-over to the body, its
// permissions and special modes, death, and its reset.

#include "Game/Physics/QZ_LogicBorn.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameMessages.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameTexts.h"
#include "Game/Base/GameTrace.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/Base/QZ_HudControl.h"
#include "Game/Base/QZ_LoadingScreen.h"
#include "Game/Physics/PhysicsTexts.h"
#include "Game/Physics/QZ_GraphicsDisplacementController.h"
#include "Game/Physics/QZ_InputManager.h"
#include "Game/Terrain/QZ_Terrain.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Color;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

// Defined here, where the types that the header only forward declares, such as QZ_HudControl, have
// been included.
QZ_LogicBorn::~QZ_LogicBorn() = default;

// Gives the tuning values their defaults and opens the permissions. Some kLevelData fields get no
// default here: subtractColor, timeToChangeToNotStickedState and the three transformFrameSound
// numbers.
void QZ_LogicBorn::ScriptConstructor()
{
    timeToActivateSlidingState = 0.2f;
    // Despite its name this ratio yields the sticked height: Initialize multiplies the normal
    // height by it, so a body 2 units high gets a sticked height of 1.
    physicsHeightWhenNotStickedRatio = 0.5f;
    alternateIdle1Probability = alternateIdle2Probability = 0.04f;
    autoMoveDirection = inputMoveDirection = MoveDirection::Stop;
    autoSneezePerc = 0.01f;
    minimumTimeBetweenSneeze = 5.0f;
    timeBetweenBlinks = 2.0f;
    timeBeforeTransform = 2.0f;
    minFrameToSwitchAnimationIdleToHot = 4;
    // In seconds: UpdateLogic compares it with a sum of frame times that starts at zero on Reset.
    timeToPressJumpBeforeLand = 0.2f;
    idleTimeBeforeAlternateIdle = 1.5f;
    widthPercToCenterParticle = 0.05f;
    canControl = allowMove = allowJump = enableDie = true;
}

// ---- Life cycle -------------------------------------------------------------------------------------

void QZ_LogicBorn::Initialize()
{
    hudManager = Game::FindObject<QZ_HudControl>();
    inputManager = Game::FindObject<QZ_InputManager>();
    hudLoading = QZ_LoadingScreen::On(OrvexEngine::GameObject::Find(Game::Text(GameTexts::kLoadingScreen)));
    // The aura, body and sprite must exist under this transform by these names, because the result
    // of each Find is used at once.
    Ref<OrvexEngine::Transform> transform = get_transform();
    Ref<OrvexEngine::GameObject> auraChild = transform->Find(Game::Text(PhysicsTexts::kBornAura))->get_gameObject();
    Ref<OrvexEngine::GameObject> bodyChild = transform->Find(Game::Text(GameTexts::kBornBody))->get_gameObject();
    Ref<OrvexEngine::GameObject> spriteChild = transform->Find(Game::Text(GameTexts::kBornSprite))->get_gameObject();
    bornAuraSprite = auraChild->GetComponent<QZ_GraphicsSpriteWithMultipleAtlas>();
    bornAura = auraChild->GetComponent<QZ_LogicBornAura>();
    physicsComponent = bodyChild->GetComponent<QZ_PhysicsCharacter>();
    sprite = spriteChild->GetComponent<QZ_GraphicsSpriteWithMultipleAtlas>();
    // The children get their Initialize message before anything below uses their parts: the
    // displacement controllers take the body and both sprites, and GetHeight reads the body.
    for (const Ref<OrvexEngine::GameObject>& child : {auraChild, bodyChild, spriteChild})
        SendGameMessage(child, GameMessage::Initialize);
    // Two controllers follow the same body, one for the sprite and one for the aura. The aura's
    // also gets a vector with 0.2 in z.
    graphicsDisplacementController = ScriptRuntime::New<QZ_GraphicsDisplacementController>();
    graphicsDisplacementController->Initialize(Ref<QZ_PhysicsMovable>(physicsComponent),
                                               Ref<QZ_GraphicsComponent>(sprite));
    graphicsDisplacementControllerAura = ScriptRuntime::New<QZ_GraphicsDisplacementController>();
    graphicsDisplacementControllerAura->Initialize(
        Ref<QZ_PhysicsMovable>(physicsComponent), Ref<QZ_GraphicsComponent>(bornAuraSprite), Vector3(0.0f, 0.0f, 0.2f));
    // Needs the sprite found above, since SetColor paints that sprite's renderer and those of its
    // children.
    SetColor(subtractColor, Game::Text(PhysicsTexts::kSubtractColorProperty));
    // Both heights are taken once, from the body as it stands now. A later change to the body's
    // height or to the ratio does not update them.
    physicsHeightWhenNotSticked = physicsComponent->GetHeight();
    physicsHeightWhenSticked = physicsHeightWhenNotSticked * physicsHeightWhenNotStickedRatio;
    QZ_Logic::Initialize();
    // Only z is replaced, with the depth the game world gives for the player; x and y keep their
    // placed values. The vector is a local copy, so it has to be written back.
    Vector3 position = transform->get_position();
    position.z = gameWorldManager->GetBornZ();
    transform->set_position(position);
    GameTrace::Record("born.Initialize ", Game::Utf8(get_name()));
}

// Returns the player to its starting condition: pending requests and special modes are dropped,
// body and sprite enabled, permissions opened and timers zeroed. It uses the parts and controllers
// that Initialize finds or creates, so it must not run before it.
void QZ_LogicBorn::Reset()
{
    // A teleport, transformation or crash landing requested before the reset would otherwise still
    // be pending after it.
    doTeleportAppear = doTeleportDisappear = nextLandIsCrash = learnColor = inStoryTellingMode = isDead = false;
    cancelBounce = doTransform = doLookAnimation = hasTriedToJump = hasTriedToMove = false;
    canControl = true;
    // The level's temperature picks the idle variant: Hot sets only doIdleHot, VeryCold sets only
    // doIdleCold, and any other value clears both. This also drops a variant switched on through
    // DoIdleHot or DoIdleCold.
    const LevelTemperature temperature = gameWorldManager->GetLevelTemperature();
    doIdleHot = temperature == LevelTemperature::Hot;
    doIdleCold = temperature == LevelTemperature::VeryCold;
    doSneeze = false;
    physicsComponent->affectedByGravity = true;
    sprite->Enable();
    physicsComponent->Enable();
    timeSinceNotSticked = 0.0f;
    // Both stages of a jump are cleared: doJump is the request waiting for UpdateBornMovements,
    // jumpButtonPressed the one already accepted.
    jumpButtonPressed = doJump = false;
    inputMoveDirection = MoveDirection::Stop;
    graphicsDisplacementController->Reset();
    graphicsDisplacementControllerAura->Reset();
    allowMove = allowJump = enableDie = canControl = true;
    autoMoveActivated = false;
    autoMoveDirection = MoveDirection::Stop;
    // God mode carries over a reset: object collisions are ignored while it is on and restored
    // otherwise. Terrain collisions come back in either case.
    SetIgnoreObjectCollisions(gameWorldManager->IsGodModeActivated());
    physicsComponent->ignoreTerrainCollisions = false;
    // Zero reopens the window in which UpdateLogic keeps a jump request made in the air.
    currentTimeToPressJumpBeforeLand = 0.0f;
    currentIdleTimeBeforeAlternateIdle = 0.0f;
    hasDoneTransformSound1 = hasDoneTransformSound2 = hasDoneTransformSound3 = false;
    QZ_Logic::Reset();
}

// Only the body sprite is paused here; the aura's sprite is paused by QZ_LogicBornAura::Pause.
void QZ_LogicBorn::Pause()
{
    sprite->Pause();
    QZ_Logic::Pause();
}

void QZ_LogicBorn::Unpause()
{
    sprite->Unpause();
    QZ_Logic::Unpause();
}

// ---- Requests ---------------------------------------------------------------------------------------

void QZ_LogicBorn::Move(MoveDirection direction)
{
    // The direction is kept rather than used up: UpdateBornMovements sends it again on every call
    // until another Move replaces it or something stops it, such as Stop or a loss of control.
    if (canControl)
        inputMoveDirection = direction;
}

void QZ_LogicBorn::Jump()
{
    // Several calls before the next UpdateBornMovements count as one jump, because that method
    // reads the flag once and clears it.
    if (canControl)
        doJump = true;
}

void QZ_LogicBorn::CancelBounce()
{
    // Stays set until the next UpdateLogic that gets past CanUpdate, which hands it to the body
    // and clears it.
    if (canControl)
        cancelBounce = true;
}

void QZ_LogicBorn::ForceDirection(MoveDirection direction)
{
    // Goes straight to the body and leaves inputMoveDirection as it was, so the next
    // UpdateBornMovements sends its own direction again. Unlike Move, which UpdateBornMovements
    // filters by allowMove, this looks at canControl alone.
    if (canControl)
        physicsComponent->SetNextMovement(direction, 0.0f);
}

// ---- The frame ---------------------------------------------------------------------------------------

void QZ_LogicBorn::UpdateBornMovements()
{
    GameTrace::Record("born.UpdateBornMovements");
    // Both flags describe the latest call only, so HasTriedToJump and HasTriedToMove must be read
    // before the next one.
    hasTriedToJump = false;
    hasTriedToMove = false;
    MoveDirection direction;
    // Under automatic movement hasTriedToMove stays false, even if an input direction is stored,
    // so it reports the player's own attempts only.
    if (autoMoveActivated)
        direction = autoMoveDirection; // automatic movement takes precedence
    else if (allowMove)
    {
        direction = inputMoveDirection;
        // Counts as an attempt as soon as a direction is requested, whether or not the body then
        // manages to move.
        hasTriedToMove = inputMoveDirection != MoveDirection::Stop;
    }
    else
    {
        // The stored direction is wiped, not just skipped, so allowing movement again does not
        // resume an old one; a new Move is needed.
        inputMoveDirection = MoveDirection::Stop;
        direction = MoveDirection::Stop;
    }
    physicsComponent->SetNextMovement(direction);
    // Control is checked again because it may have been taken away after Jump stored the request.
    if (doJump && canControl && allowJump)
    {
        jumpButtonPressed = true;
        hasTriedToJump = true;
        // In god mode the body jumps right here, with no check in this method that it stands on
        // ground. Otherwise the request only waits in jumpButtonPressed.
        if (gameWorldManager->IsGodModeActivated())
            physicsComponent->Jump();
    }
    // Cleared even when the jump was refused, so a request made while jumping is forbidden does
    // not fire once it is allowed.
    doJump = false;
}

void QZ_LogicBorn::UpdateLogic()
{
    // The base update comes first, so a pending jumpButtonPressed is still set while it runs; the
    // clearing step at the end of this method comes after it.
    QZ_Logic::UpdateLogic();
    // When updating is not possible, cancelBounce and the jump timer keep their values for the
    // next frame that is.
    if (!CanUpdate())
        return;
    graphicsDisplacementController->UpdateDisplacement();
    graphicsDisplacementControllerAura->UpdateDisplacement();
    // Sent every frame, also when false, so a true value from CancelBounce is replaced on the next
    // update.
    physicsComponent->SetCancelBounce(cancelBounce);
    cancelBounce = false;
    // The buffer counts from the last reset: later an airborne request lasts
    // only the frame it was made in.
    if (currentTimeToPressJumpBeforeLand <= timeToPressJumpBeforeLand)
        currentTimeToPressJumpBeforeLand += OrvexEngine::Time::get_deltaTime();
    // Drops the request on the ground, once the window has passed, or at once in accelerometer
    // mode. With frames of 0.0625 s and a window of 0.2 s, the timer reads 0.0625, 0.125 and
    // 0.1875, so an airborne request survives three updates after a reset; at 0.25 it is cleared,
    // and the timer stops growing.
    if (physicsComponent->IsGrounded() || currentTimeToPressJumpBeforeLand >= timeToPressJumpBeforeLand ||
        hudManager->GetHudMode() == HudMode::Accelerometer)
        jumpButtonPressed = false;
}

// False in just these three states. A new airborne state answers true unless it is added here.
bool QZ_LogicBorn::AcelerometerCanResetCancelJump() const
{
    return currentState != LogicState::Fall && currentState != LogicState::Bouncing &&
           currentState != LogicState::JumpTop;
}

// ---- Control and permissions ----------------------------------------------------------------------------

void QZ_LogicBorn::SetCanControl(bool can)
{
    canControl = can;
    if (!can)
    {
        // Without this a direction taken before control was lost would keep being sent to the
        // body. Giving control back restores nothing: the player stands still until the next Move.
        inputMoveDirection = MoveDirection::Stop;
        physicsComponent->SetNextMovement(MoveDirection::Stop);
    }
}

// Automatic movement and player control exclude each other here. canControl is a single flag, not
// a count, so switching automatic movement off gives control back whichever mode took it.
void QZ_LogicBorn::SetAutoMove(bool activated, MoveDirection direction)
{
    // Taking control away also tells the body to stop; the automatic direction reaches it with the
    // next UpdateBornMovements.
    SetCanControl(!activated);
    autoMoveActivated = activated;
    autoMoveDirection = direction;
}

void QZ_LogicBorn::SetIgnoreObjectCollisions(bool ignore)
{
    physicsComponent->SetIgnoreObjectsCollisions(ignore);
}

void QZ_LogicBorn::SetIgnoreTerrainCollisions(bool ignore)
{
    physicsComponent->ignoreTerrainCollisions = ignore;
}

// Halts the body at once and forgets the held direction, but leaves control on, so a Move right
// after it is accepted.
void QZ_LogicBorn::Stop()
{
    inputMoveDirection = MoveDirection::Stop;
    physicsComponent->SetVelocity(Vector3(0.0f, 0.0f, 0.0f));
}

void QZ_LogicBorn::SetInitialPosition(Vector3 position)
{
    // The position goes to the body, not to this object's own transform, whose z Initialize sets.
    physicsComponent->SetPositionWithoutDetectingCollisions(position);
}

// ---- Special modes ------------------------------------------------------------------------------------------

void QZ_LogicBorn::DoTransform()
{
    // Only leaves a request and takes control; no state is changed here. Nothing in this method
    // gives control back: that takes SetCanControl(true), directly or through another mode, or
    // Reset.
    doTransform = true;
    SetCanControl(false);
}

void QZ_LogicBorn::DoLookAnimation()
{
    doLookAnimation = true;
    SetCanControl(false);
}

// Without force this only leaves the request; with force the state changes within this call.
// Control is not touched in either case.
void QZ_LogicBorn::DoTeleportAppear(bool force)
{
    doTeleportAppear = true;
    if (force)
        ChangeState(LogicState::TeleportAppearStart);
}

void QZ_LogicBorn::DoTeleportDisappear(bool force)
{
    // The flag is set before the forced change, so ChangeState already sees it.
    doTeleportDisappear = true;
    if (force)
        ChangeState(LogicState::TeleportDisappear);
}

void QZ_LogicBorn::SetStoryTellingState(bool activate, bool force)
{
    inStoryTellingMode = activate;
    // Control runs opposite to the mode: entering the mode takes it, leaving the mode returns it.
    SetCanControl(!activate);
    if (force)
        ChangeState(LogicState::StoryTellingMode);
}

void QZ_LogicBorn::SetGetColorState(bool activate)
{
    learnColor = activate;
    // Only switching on stops the body. Control stays as it is, so further input can move the
    // player unless the caller blocks it.
    if (activate)
        Stop();
}

void QZ_LogicBorn::NextLandIsCrash()
{
    // The flag waits for a landing that may still be some time off. Control goes now, so from here
    // on Move and Jump are refused during the fall.
    nextLandIsCrash = true;
    SetCanControl(false);
}

// Records how the player dies and, except for Box, starts the death. In god mode nothing is
// recorded at all.
void QZ_LogicBorn::KillIt(Dying wayToDie)
{
    if (gameWorldManager->IsGodModeActivated())
        return;
    // Box only records the way of dying.
    if (wayToDie != Dying::Box)
    {
        // May refuse when enableDie is off, yet the way of dying is still recorded below. So
        // isDead, not dieAnim or mWayToDie, tells whether the player died.
        ActivateDieState();
        dieAnim = wayToDie;
    }
    mWayToDie = wayToDie;
}

// Freezes the player just as ActivateDieState does but leaves isDead alone. enableDie guards this
// too, so a player who cannot die cannot be paralysed either.
void QZ_LogicBorn::Paralize()
{
    if (gameWorldManager->IsGodModeActivated() || !enableDie)
        return;
    inputManager->DisableControl();
    SetCanControl(false);
    physicsComponent->SetCanMove(false);
}

void QZ_LogicBorn::ActivateDieState()
{
    // God mode is tested here as well as in KillIt because this method is public and can be called
    // without it.
    if (gameWorldManager->IsGodModeActivated() || !enableDie)
        return;
    isDead = true;
    // Three separate stops: the input manager, the requests accepted here, and the body's own
    // ability to move.
    inputManager->DisableControl();
    SetCanControl(false);
    physicsComponent->SetCanMove(false);
}

// ---- Appearance and accessors -------------------------------------------------------------------------------

void QZ_LogicBorn::SetAnimation(Ref<ScriptRuntime::String> animation, bool isLookingRight, bool reverseAnimation)
{
    // Sprite and aura get the same animation, facing and direction of play in one call, so the
    // glow matches the figure. Setting only one of them would break that.
    sprite->SetAnimation(animation, isLookingRight, reverseAnimation);
    bornAuraSprite->SetAnimation(animation, isLookingRight, reverseAnimation);
}

void QZ_LogicBorn::SetAnimation(Ref<ScriptRuntime::String> animation, bool isLookingRight)
{
    // Goes through the virtual three-argument form, so a subclass that overrides that form also
    // catches calls made here.
    SetAnimation(animation, isLookingRight, false);
}

// Sets a named colour property on the first material of the sprite's renderer, then of each direct
// child's. Deeper descendants and further materials are left alone.
void QZ_LogicBorn::SetColor(Color c, Ref<ScriptRuntime::String> colorName)
{
    auto paint = [&](const Ref<OrvexEngine::Renderer>& renderer)
    {
        // An object without a renderer is skipped, so children that only group or position things
        // do no harm.
        if (renderer)
            renderer->get_materials()[0]->SetColor(colorName, c);
    };
    paint(sprite->GetComponent<OrvexEngine::Renderer>());
    Ref<OrvexEngine::Transform> spriteTransform = sprite->get_transform();
    for (int32_t i = 0; i < spriteTransform->get_childCount(); i++)
        paint(spriteTransform->GetChild(i)->GetComponent<OrvexEngine::Renderer>());
}

// One colour, computed from perc, goes to both parts. The aura takes it through its burning
// property, so its normal colour and the movement toward its target go on undisturbed.
void QZ_LogicBorn::Burning(float perc)
{
    const Color burning = gameWorldManager->GetBurningColor(perc);
    sprite->SetColor(burning);
    bornAura->SetAuraBurningColor(burning);
}

Vector3 QZ_LogicBorn::GetSpritePosition()
{
    return graphicsDisplacementController->GetSpritePosition();
}

// Returns the loading screen item itself, not a yes or no as the name suggests.
Ref<QZ_HudItem> QZ_LogicBorn::isHudLoading() const
{
    return hudLoading;
}

Ref<QZ_Terrain> QZ_LogicBorn::GetCurrentTerrain()
{
    // The body is found in Initialize, so before that the answer is none instead of a failed call.
    return physicsComponent ? physicsComponent->GetCurrentTerrain() : nullptr;
}

// Ties script names to members. Every tuning number that ScriptConstructor fills is tagged
// kLevelData, while flags, timers and found parts are kRuntime; a new field needs the tag that
// fits its role.
ORVEX_SCRIPT_CLASS(QZ_LogicBorn, GameRegistration::kModule, "", "QZ_LogicBorn")
{
    using namespace GameRegistration;
    using B = QZ_LogicBorn;
    using ScriptRuntime::String;
    c.Constructor(&B::ScriptConstructor);
    c.Field("hudLoading", &B::hudLoading, kRuntime);
    c.Field("physicsComponent", &B::physicsComponent, kRuntime);
    c.Field("inputManager", &B::inputManager, kRuntime);
    c.Field("hudManager", &B::hudManager, kRuntime);
    c.Field("sprite", &B::sprite, kRuntime);
    c.Field("bornAuraSprite", &B::bornAuraSprite, kRuntime);
    c.Field("bornAura", &B::bornAura, kRuntime);
    c.Field("timeToActivateSlidingState", &B::timeToActivateSlidingState, kLevelData);
    c.Field("learnColor", &B::learnColor, kRuntime);
    c.Field("inStoryTellingMode", &B::inStoryTellingMode, kRuntime);
    c.Field("isDead", &B::isDead, kRuntime);
    c.Field("canControl", &B::canControl, kRuntime);
    c.Field("jumpButtonPressed", &B::jumpButtonPressed, kRuntime);
    c.Field("cancelBounce", &B::cancelBounce, kRuntime);
    c.Field("lastSlideLoopWasRight", &B::lastSlideLoopWasRight, kRuntime);
    c.Field("pushStartLookingRight", &B::pushStartLookingRight, kRuntime);
    c.Field("nextLandIsCrash", &B::nextLandIsCrash, kRuntime);
    c.Field("subtractColor", &B::subtractColor, kLevelData);
    c.Field("physicsHeightWhenNotSticked", &B::physicsHeightWhenNotSticked, kRuntime);
    c.Field("physicsHeightWhenSticked", &B::physicsHeightWhenSticked, kRuntime);
    c.Field("physicsHeightWhenNotStickedRatio", &B::physicsHeightWhenNotStickedRatio, kLevelData);
    c.Field("timeSinceNotSticked", &B::timeSinceNotSticked, kRuntime);
    c.Field("timeToChangeToNotStickedState", &B::timeToChangeToNotStickedState, kLevelData);
    c.Field("dieAnim", &B::dieAnim, kRuntime);
    c.Field("graphicsDisplacementController", &B::graphicsDisplacementController, kRuntime);
    c.Field("graphicsDisplacementControllerAura", &B::graphicsDisplacementControllerAura, kRuntime);
    c.Field("allowMove", &B::allowMove, kRuntime);
    c.Field("allowJump", &B::allowJump, kRuntime);
    c.Field("alternateIdle1Probability", &B::alternateIdle1Probability, kLevelData);
    c.Field("alternateIdle2Probability", &B::alternateIdle2Probability, kLevelData);
    c.Field("lookingRightBeforeTurn", &B::lookingRightBeforeTurn, kRuntime);
    c.Field("autoMoveActivated", &B::autoMoveActivated, kRuntime);
    c.Field("autoMoveDirection", &B::autoMoveDirection, kRuntime);
    c.Field("inputMoveDirection", &B::inputMoveDirection, kRuntime);
    c.Field("autoSneezePerc", &B::autoSneezePerc, kLevelData);
    c.Field("minimumTimeBetweenSneeze", &B::minimumTimeBetweenSneeze, kLevelData);
    c.Field("currentTimeBetweenSneeze", &B::currentTimeBetweenSneeze, kRuntime);
    c.Field("enableDie", &B::enableDie, kRuntime);
    c.Field("doTeleportAppear", &B::doTeleportAppear, kRuntime);
    c.Field("doTeleportDisappear", &B::doTeleportDisappear, kRuntime);
    c.Field("wasLookingRightWhenStartedLanding", &B::wasLookingRightWhenStartedLanding, kRuntime);
    c.Field("doTransform", &B::doTransform, kRuntime);
    c.Field("doLookAnimation", &B::doLookAnimation, kRuntime);
    c.Field("doJump", &B::doJump, kRuntime);
    c.Field("doIdleHot", &B::doIdleHot, kRuntime);
    c.Field("doIdleCold", &B::doIdleCold, kRuntime);
    c.Field("doSneeze", &B::doSneeze, kRuntime);
    c.Field("timeBetweenBlinks", &B::timeBetweenBlinks, kLevelData);
    c.Field("timeBeforeTransform", &B::timeBeforeTransform, kLevelData);
    c.Field("currentTimeBetweenLinksLeft", &B::currentTimeBetweenLinksLeft, kRuntime);
    c.Field("minFrameToSwitchAnimationIdleToHot", &B::minFrameToSwitchAnimationIdleToHot, kLevelData);
    c.Field("hasTriedToJump", &B::hasTriedToJump, kRuntime);
    c.Field("hasTriedToMove", &B::hasTriedToMove, kRuntime);
    c.Field("transformFrameSound1", &B::transformFrameSound1, kLevelData);
    c.Field("transformFrameSound2", &B::transformFrameSound2, kLevelData);
    c.Field("transformFrameSound3", &B::transformFrameSound3, kLevelData);
    c.Field("hasDoneTransformSound1", &B::hasDoneTransformSound1, kRuntime);
    c.Field("hasDoneTransformSound2", &B::hasDoneTransformSound2, kRuntime);
    c.Field("hasDoneTransformSound3", &B::hasDoneTransformSound3, kRuntime);
    c.Field("timeToPressJumpBeforeLand", &B::timeToPressJumpBeforeLand, kLevelData);
    c.Field("currentTimeToPressJumpBeforeLand", &B::currentTimeToPressJumpBeforeLand, kRuntime);
    c.Field("stickedStartDirection", &B::stickedStartDirection, kRuntime);
    c.Field("idleTimeBeforeAlternateIdle", &B::idleTimeBeforeAlternateIdle, kLevelData);
    c.Field("currentIdleTimeBeforeAlternateIdle", &B::currentIdleTimeBeforeAlternateIdle, kRuntime);
    c.Field("widthPercToCenterParticle", &B::widthPercToCenterParticle, kLevelData);

    // The cast picks the overload, since the bare name would be ambiguous. Both share one script
    // name and differ only in their parameters.
    c.Method<static_cast<void (B::*)(Ref<String>, bool, bool)>(&B::SetAnimation)>("SetAnimation", kVirtual);
    c.Method<static_cast<void (B::*)(Ref<String>, bool)>(&B::SetAnimation)>("SetAnimation", kVirtual);
    // kVirtual marks the methods this class itself introduces as virtual. Overrides of the base,
    // such as Reset or KillIt, are not listed here.
    c.Method<&B::NextLandIsCrash>("NextLandIsCrash", kVirtual);
    c.Method<&B::UpdateNormalIdle>("UpdateNormalIdle", kVirtual);
    c.Method<&B::SpawnJumpParticles>("SpawnJumpParticles", kVirtual);
    c.Method<&B::ResetLastParticlesPosition>("ResetLastParticlesPosition", kVirtual);
    c.Method<&B::ChangeBaseState>("ChangeBaseState", kVirtual);
    c.Method<&B::Move>("Move");
    c.Method<&B::Jump>("Jump");
    c.Method<&B::CancelBounce>("CancelBounce");
    c.Method<&B::ForceDirection>("ForceDirection");
    c.Method<&B::UpdateBornMovements>("UpdateBornMovements");
    c.Method<&B::HasTriedToJump>("HasTriedToJump");
    c.Method<&B::HasTriedToMove>("HasTriedToMove");
    c.Method<&B::AcelerometerCanResetCancelJump>("AcelerometerCanResetCancelJump");
    c.Method<&B::SetCanControl>("SetCanControl");
    c.Method<&B::GetCanControl>("GetCanControl");
    c.Method<&B::SetAllowMove>("SetAllowMove");
    c.Method<&B::SetAllowJump>("SetAllowJump");
    c.Method<&B::SetEnableDie>("SetEnableDie");
    c.Method<&B::SetAutoMove>("SetAutoMove");
    c.Method<&B::SetIgnoreObjectCollisions>("SetIgnoreObjectCollisions");
    c.Method<&B::SetIgnoreTerrainCollisions>("SetIgnoreTerrainCollisions");
    c.Method<&B::Stop>("Stop");
    c.Method<&B::SetInitialPosition>("SetInitialPosition");
    c.Method<&B::DoTransform>("DoTransform");
    c.Method<&B::DoLookAnimation>("DoLookAnimation");
    c.Method<&B::DoTeleportAppear>("DoTeleportAppear");
    c.Method<&B::DoTeleportDisappear>("DoTeleportDisappear");
    c.Method<&B::SetStoryTellingState>("SetStoryTellingState");
    c.Method<&B::SetGetColorState>("SetGetColorState");
    c.Method<&B::DoIdleCold>("DoIdleCold");
    c.Method<&B::DoIdleHot>("DoIdleHot");
    c.Method<&B::DoSneeze>("DoSneeze");
    c.Method<&B::Paralize>("Paralize");
    c.Method<&B::ActivateDieState>("ActivateDieState");
    c.Method<&B::SetColor>("SetColor");
    c.Method<&B::Burning>("Burning");
    c.Method<&B::GetBornPhysics>("GetBornPhysics");
    c.Method<&B::GetAura>("GetAura");
    c.Method<&B::GetSpritePosition>("GetSpritePosition");
    c.Method<&B::isHudLoading>("isHudLoading");
    c.Method<&B::GetCurrentTerrain>("GetCurrentTerrain");
}
