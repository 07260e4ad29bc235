/*
 * Drives a creature that patrols, notices the born, changes form, runs at it and kills it on
 * touch, as a state machine. UpdateState reads the body, the sight rectangle and the border flags,
 * requests movement and returns the state to be in next. ChangeState does the entry work of that
 * state, such as clip, sound and a fresh rectangle, before handing it to the base class.
 * Initialize must have found the body, sprite and patrol first; otherwise isBroken makes the
 * life-cycle methods fall back to the base or do nothing. Death is just a flag set by KillIt,
 * which the states turn into a dying state.
 */
#include "Game/Creatures/QZ_LogicDevuradidu.h"

#include <algorithm>
#include <cstdlib>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameMessages.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameWorldEnums.h"
#include "Game/Base/QZ_CameraControl.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/Base/QZ_ScreenArea.h"
#include "Game/Base/QZ_ScreenMap.h"
#include "Game/Creatures/CreatureTexts.h"
#include "Game/Physics/QZ_InputManager.h"
#include "Game/Physics/QZ_LogicBorn.h"
#include "Game/Physics/QZ_Patrol.h"
#include "Game/Physics/QZ_PhysicsCharacter.h"
#include "Game/Physics/QZ_PhysicsManager.h"
#include "Game/Terrain/QZ_Terrain.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/Random.h"
#include "ScriptAPI/TextMesh.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using State = QZ_Logic::LogicState;
namespace CT = CreatureTexts;

QZ_LogicDevuradidu::~QZ_LogicDevuradidu() = default;

void QZ_LogicDevuradidu::ScriptConstructor()
{
    // The base constructor runs first so that the values below win over anything it assigns to the
    // same fields.
    QZ_Logic::ScriptConstructor();
    // Sight reaches further during a chase than on patrol. Prey 250 units ahead is not noticed at
    // the walking range of 200, but a chase already running keeps it in range up to 300, so the
    // creature does not flicker between the two modes at one distance.
    chaseRangeFrontWhenChasing = 300.0f;
    chaseRangeFrontWhenWalking = 200.0f;
    chaseRangeBack = 0.0f;
    chaseVisualHeightRange = 100.0f;
    walkSpeed = 0.5f;
    chaseSpeed = 1.0f;
    // Both ends of this frame window are inclusive, so walk frames 0, 1, 2 and 3 carry the body
    // forward and later frames of the clip stand still.
    minMovingWalkFrame = 0;
    maxMovingWalkFrame = 3;
    chasingDirection = MoveDirection::Left;
    numRespawnWhenDeadParticles = 3;
    respawnWhenDeadPositionVariationPerc = 0.5f;
    sizePerc = 0.5f;
    sizeVariationPerc = 0.3f;
    timeUntilStopChasing = 0.5f;
    zPosition = -6.0f;
    zPositionRespawnWhenDeadParticles = -6.1f;
    stickedStartDirection = Direction::Roof;
    framesToStartMoving = 2;
}

// ---- Life ---------------------------------------------------------------------------------------

void QZ_LogicDevuradidu::Initialize()
{
    // These three are required, and a missing one marks the creature as broken. The scene objects
    // looked up after them are left out of that test; IsInChaseRange, for one, copes with an
    // absent camera or screen map.
    physicsComponent = GetComponentInChildren<QZ_PhysicsCharacter>();
    patrol = GetComponentInChildren<QZ_Patrol>();
    sprite = GetComponentInChildren<QZ_GraphicsSpriteWithMultipleAtlas>();
    gameCamera = Game::FindObject<QZ_CameraControl>();
    screenManager = Game::FindObject<QZ_ScreenMap>();
    physicsManager = Game::FindObject<QZ_PhysicsManager>();
    inputManager = Game::FindObject<QZ_InputManager>();
    if (!Game::Alive(physicsComponent) || !Game::Alive(sprite) || !Game::Alive(patrol))
    {
        // A broken prefab would otherwise fail every frame: one line, then the creature stays idle.
        isBroken = true;
        OrvexEngine::Debug::Log(Game::Text(Game::Utf8(get_name()) + ": missing " +
                                           (!Game::Alive(physicsComponent) ? "body"
                                            : !Game::Alive(sprite)         ? "sprite"
                                                                           : "patrol route") +
                                           ", stays idle"));
        // Goes straight to QZ_Logic, bypassing the graphics displacement layer that the normal
        // path initializes. Reset does the same for a broken creature, and it does not clear
        // isBroken, so the condition lasts.
        QZ_Logic::Initialize();
        return;
    }
    Ref<OrvexEngine::Transform> spriteTransform = sprite->get_transform();
    // Just the depth is replaced; x and y keep the values placed in the level.
    Vector3 at = spriteTransform->get_position();
    at.z = zPosition;
    spriteTransform->set_position(at);
    QZ_LogicWithGraphicsDisplacementController::Initialize();
}

void QZ_LogicDevuradidu::Reset()
{
    // Without this test the calls below would go through a missing sprite, body or patrol.
    if (isBroken)
    {
        QZ_Logic::Reset();
        return;
    }
    // Undoes HideAndStop, which switched off both parts when the creature was deactivated.
    sprite->Enable();
    physicsComponent->Enable();
    // A reset can interrupt a chase without passing through the exit path of UpdateChaseLike, so
    // the running sound has to be ended here as well.
    StopSound(CT::kDevuradiduRunSound);
    hasPlayedWalkFxThisCycle = false;
    isDead = false;
    isAtBorderLeft = false;
    isAtBorderRight = false;
    hadCrashedOrFoundBorderBeforeLosingTarget = false;
    hasBeenChasing = false;
    QZ_LogicWithGraphicsDisplacementController::Reset();
    patrol->Reset();
    currentFramesToStartMoving = framesToStartMoving;
    // Comes after the base reset and gives the sprite a random starting frame, so creatures reset
    // together do not animate in step.
    sprite->SetRandomFrame();
}

void QZ_LogicDevuradidu::LateReset()
{
    if (isBroken)
        return;
    // A creature that begins in Chase has not gone through TurnToChase or WalkToChase, the states
    // that pick a direction from the prey. It therefore runs the way its body already faces.
    if (currentState == State::Chase)
        chasingDirection = physicsComponent->isLookingRight ? MoveDirection::Right : MoveDirection::Left;
    switch (currentState)
    {
    case State::StickedStartMorphed:
    case State::StickedStartUnmorphed:
    case State::StickedLoopMorphed:
    case State::StickedLoopUnmorphed:
        // Order matters: collisions are refreshed, then the body is marked as stuck in the
        // configured direction, and then the state is entered again. ChangeState picks the roof or
        // wall clip from the isStickedTo flags, so entering before SetSticked would choose from
        // old flags.
        physicsComponent->CheckCollisionsWithTerrain();
        physicsComponent->SetSticked(stickedStartDirection, true);
        ChangeState(currentState);
        break;
    default:
        break;
    }
}

void QZ_LogicDevuradidu::Pause()
{
    if (Game::Alive(sprite))
        sprite->Pause();
    QZ_Logic::Pause();
}

void QZ_LogicDevuradidu::Unpause()
{
    if (Game::Alive(sprite))
        sprite->Unpause();
    QZ_Logic::Unpause();
}

void QZ_LogicDevuradidu::KillIt(Dying wayToDie)
{
    QZ_Logic::KillIt(wayToDie);
    // Nothing is animated or disabled here. The next state update sees the flag and picks the
    // dying state that fits the current form.
    isDead = true;
}

void QZ_LogicDevuradidu::Burning(float perc)
{
    // The colour is applied for a perc of 0 too, so the end of the burning also reaches the
    // sprite, while isBurning turns false.
    isBurning = perc > 0.0f;
    if (Game::Alive(sprite) && Game::Alive(gameWorldManager))
        sprite->SetColor(gameWorldManager->GetBurningColor(perc));
}

void QZ_LogicDevuradidu::UpdateLogic()
{
    if (isBroken)
        return;
    QZ_LogicWithGraphicsDisplacementController::UpdateLogic();
    // The countdown drops after the base update and stops at 0. Starting from 2 it reads 2, 1, 0
    // on successive updates, and DoWalkMovement stays inactive while it is above 0.
    currentFramesToStartMoving = std::max(0, currentFramesToStartMoving - 1);
}

// ---- Senses and movement ------------------------------------------------------------------------

QZ_Quad QZ_LogicDevuradidu::RecalculateChaseRangeQuad(bool chasing)
{
    // Builds the sight rectangle relative to the body, shifted so that it spans from back behind
    // to front ahead. With front 300 and back 0, looking right gives an offset of 150 and a width
    // of 300, covering 0 to 300; looking left gives -150. With back 50 the offset would be 125 and
    // the width 350, covering -50 to 300. The result is cached, so it has to be rebuilt when the
    // facing or the mode changes.
    const float front = chasing ? chaseRangeFrontWhenChasing : chaseRangeFrontWhenWalking;
    const float back = chaseRangeBack;
    const float d = physicsComponent->isLookingRight ? (front - back) / 2.0f : (back - front) / 2.0f;
    chaseRangeQuad = QZ_Quad(Vector3(d, 0.0f, 0.0f), front + back, chaseVisualHeightRange);
    return chaseRangeQuad;
}

bool QZ_LogicDevuradidu::IsInChaseRange(Vector3 preyPosition)
{
    // A sleeping body sees nothing, whatever the distance.
    if (physicsComponent->IsSleeping())
        return false;
    const Vector3 at = physicsComponent->GetPosition();
    bool onScreen = true;
    // In a camera mode other than CameraVoid, or with no camera, the creature itself must lie
    // inside the current screen's widened area. If there is no current screen, onScreen becomes
    // false.
    if (!Game::Alive(gameCamera) || gameCamera->GetCameraMode() != CameraMode::CameraVoid)
    {
        Ref<QZ_ScreenArea> screen = Game::Alive(screenManager) ? screenManager->CurrentScreen() : nullptr;
        onScreen = Game::Alive(screen) && screen->GetQuadWithAddedSides().IsPointInsideQuad(Vector2(at.x, at.y));
    }
    // Being off screen does not blind a creature in State::Chase, so a run is not dropped merely
    // because it leaves the screen. IceChase does not get this exemption. The rectangle is
    // relative, which is why the body position is passed along as its origin.
    return (onScreen || currentState == State::Chase) && chaseRangeQuad.IsPointInsideQuad(preyPosition, at);
}

void QZ_LogicDevuradidu::UpdateIsAtBorder()
{
    Ref<QZ_Terrain> terrain = physicsComponent->GetCurrentTerrain();
    // With no terrain read or a disabled body there is nothing to probe, so both flags are cleared
    // rather than left over from an earlier position.
    if (!physicsComponent->IsOnReadedTerrain() || !physicsComponent->IsEnabled() || !Game::Alive(terrain))
    {
        isAtBorderLeft = false;
        isAtBorderRight = false;
        return;
    }
    const Vector2 pixel = physicsComponent->GetCurrentTerrainPixel();
    // Probes the floor half a body width ahead in the facing direction, measured in terrain
    // pixels. A width of 40 with a factor of 0.5 gives w = 20 and half = 10, so a body at pixel
    // 100 looking left probes x = 90. An odd w loses its half pixel: 21 also gives 10.
    const int32_t w = int32_t(physicsComponent->GetWidth() * terrain->worldToTerrainPixelFactor.x);
    const int32_t half = (w / 2) * (physicsComponent->isLookingRight ? 1 : -1);
    const int32_t x = int32_t(pixel.x) + half;
    const int32_t y0 = int32_t(pixel.y);
    TerrainColor colour = TerrainColor::White;
    float terrainH = 0.0f;
    int32_t pixelH = 0, angle = 0;
    Vector2 colourPixel;
    bool slidingLeft = false, slidingRight = false;
    // Of the output arguments, just the two border members outlive this call; colour, heights,
    // angle and sliding results are discarded.
    terrain->CheckFloor(x, y0, y0 - 1, 2.0f * physicsComponent->GetWidth(), physicsComponent->GetHeight(),
                        !physicsComponent->IsOnAir(), float(physicsManager->maxAngleHeight), colour, terrainH, pixelH,
                        angle, isAtBorderLeft, isAtBorderRight, colourPixel, slidingLeft, slidingRight);
}

bool QZ_LogicDevuradidu::CheckIfBorder()
{
    // The answer is as old as the last UpdateIsAtBorder call, because the flags are read here and
    // not refreshed.
    const bool right = physicsComponent->isLookingRight;
    return (physicsComponent->IsOnPhysicsTerrain() && isAtBorderLeft && right) || (isAtBorderRight && !right);
}

void QZ_LogicDevuradidu::StopIfBorder()
{
    if (CheckIfBorder())
        StopMovement();
}

void QZ_LogicDevuradidu::StopMovement()
{
    // Clears the current horizontal velocity as well as the next request, so that existing speed
    // does not carry the body on.
    physicsComponent->velocity.x = 0.0f;
    Move(MoveDirection::Stop, 0.0f);
}

void QZ_LogicDevuradidu::Move(MoveDirection direction, float speed)
{
    physicsComponent->SetNextMovement(direction, speed);
}

void QZ_LogicDevuradidu::ForceDirection(MoveDirection direction)
{
    // A request with zero speed asks for a facing without asking for travel.
    physicsComponent->SetNextMovement(direction, 0.0f);
}

void QZ_LogicDevuradidu::ForceChangeDirection()
{
    ForceDirection(physicsComponent->isLookingRight ? MoveDirection::Left : MoveDirection::Right);
}

bool QZ_LogicDevuradidu::CheckIfCrash(TerrainColor& crashColor)
{
    // The colour is meaningful to callers just when the result is true; a contact that is rejected
    // afterwards may still have written it.
    crashColor = TerrainColor::Black;
    QZ_PhysicsCharacter& body = *physicsComponent;
    // Contact counts as a crash when the body tried to move into it. A frame in which the terrain
    // changed is skipped, since its contacts belong to the changeover.
    if (!body.HasTriedToMove() || body.HasChangedTerrainThisFrame())
        return false;
    // The contact must be on the side the body faces, and must be steeper than the maximum terrain
    // angle. Looking left along a climbable slope on the left is therefore no crash, and neither
    // is a wall on the right.
    if (body.IsConnectedToStatic(Direction::Left, crashColor) && !body.isLookingRight &&
        !body.IsCollisionWithLessthanMaxTerrainAngle(Direction::Left))
        return true;
    if (body.IsConnectedToStatic(Direction::Right, crashColor))
        return body.isLookingRight && !body.IsCollisionWithLessthanMaxTerrainAngle(Direction::Right);
    return false;
}

void QZ_LogicDevuradidu::DoWalkMovement()
{
    if (currentFramesToStartMoving > 0)
        return;
    const int32_t frame = sprite->GetCurrentFrame();
    float speed = 0.0f;
    // Ties travel to the drawn steps: inside the frame window the body moves, outside it the
    // request has speed 0 but still carries the patrol direction. The step sound plays once per
    // pass and is re-armed by a frame outside the window, so a window covering the whole clip
    // would sound just once.
    if (frame >= minMovingWalkFrame && frame <= maxMovingWalkFrame)
    {
        if (!hasPlayedWalkFxThisCycle)
        {
            hasPlayedWalkFxThisCycle = true;
            PlayWalkFx();
        }
        speed = walkSpeed;
    }
    else
        hasPlayedWalkFxThisCycle = false;
    const Vector3 at = physicsComponent->GetPosition();
    Move(patrol->FGetDirectionFromPosition(at, physicsComponent->isLookingRight), speed);
    TerrainColor crashColor = TerrainColor::Black;
    // An obstacle or edge overrides the route. The patrol is then told to choose its node again
    // from the new situation; otherwise it would keep asking for the node beyond the obstacle.
    if (CheckIfCrash(crashColor) || CheckIfBorder())
    {
        ForceChangeDirection();
        patrol->SetNodeWithCurrentDirection(at, physicsComponent->isLookingRight);
    }
}

void QZ_LogicDevuradidu::PlayWalkFx()
{
    PlaySound(CT::kDevuradiduStepSound);
}

void QZ_LogicDevuradidu::PlayRunFx()
{
    // The chase calls this on each update, so the check keeps copies of the looping run from
    // piling up.
    if (!gameWorldManager->IsFxPlaying(Game::Text(CT::kDevuradiduRunSound), GetFxGameObject()))
        PlaySound(CT::kDevuradiduRunSound);
}

void QZ_LogicDevuradidu::ChasePrey(Vector3)
{
    // The prey position is ignored: the run keeps the direction chosen on entry. If the born jumps
    // over the creature, the creature runs on past it until the lost-target timer ends the chase.
    if (chasingDirection != MoveDirection::Stop)
        Move(chasingDirection, chaseSpeed);
}

void QZ_LogicDevuradidu::SetChasingDirection(Vector3 preyPosition)
{
    // An equal x counts as prey on the left.
    chasingDirection = physicsComponent->GetPosition().x < preyPosition.x ? MoveDirection::Right : MoveDirection::Left;
    Move(chasingDirection, 0.0f);
}

bool QZ_LogicDevuradidu::HasCollidedWithBorn()
{
    Ref<QZ_LogicBorn> born = gameWorldManager->GetBorn();
    return Game::Alive(born) && physicsComponent->HasCollidedWithObject(born->GetBornPhysics());
}

bool QZ_LogicDevuradidu::HasCollidedWithBornFront()
{
    if (!HasCollidedWithBorn())
        return false;
    const float bornX = gameWorldManager->GetBornPosition().x, x = physicsComponent->GetPosition().x;
    return physicsComponent->isLookingRight ? bornX >= x : bornX < x;
}

bool QZ_LogicDevuradidu::HasCollidedWithBornBehind()
{
    if (!HasCollidedWithBorn())
        return false;
    const float bornX = gameWorldManager->GetBornPosition().x, x = physicsComponent->GetPosition().x;
    return physicsComponent->isLookingRight ? bornX <= x : bornX > x;
}

void QZ_LogicDevuradidu::KillBorn()
{
    Ref<QZ_LogicBorn> born = gameWorldManager->GetBorn();
    if (!Game::Alive(born))
        return;
    Ref<QZ_PhysicsCharacter> bornBody = born->GetBornPhysics();
    // The message travels upwards, so it starts at the object holding the body when there is one
    // and at the born's own object otherwise.
    SendGameMessageUpwards(Game::Alive(bornBody) ? bornBody->get_gameObject() : born->get_gameObject(),
                           GameMessage::KillIt, ScriptRuntime::Box(Dying::Normal));
}

void QZ_LogicDevuradidu::KillBornIfCollided()
{
    if (HasCollidedWithBorn())
        KillBorn();
}

void QZ_LogicDevuradidu::EnablePhysicsAndCheckPossibleCollisions()
{
    // A body disabled while stuck has missed contacts in the meantime. It must be enabled first
    // and its collisions recomputed next, or the check for the born would work from outdated
    // contacts.
    physicsComponent->Enable();
    physicsManager->CheckCollisionsForNewEnabledObject(physicsComponent);
    KillBornIfCollided();
}

// ---- Presentation helpers -----------------------------------------------------------------------

void QZ_LogicDevuradidu::SetAnimationFacing(const char* animation, bool facingBody, bool reverse)
{
    const bool right = physicsComponent->isLookingRight;
    // A false facingBody mirrors the clip against the body: with the body looking right, the
    // sprite receives false. The turning clips and the normal run need this.
    sprite->SetAnimation(Game::Text(animation), facingBody ? right : !right, reverse);
}

void QZ_LogicDevuradidu::PlaySound(const char* sound, bool ignorePosition)
{
    if (Game::Alive(gameWorldManager))
        gameWorldManager->PlayFx(Game::Text(sound), GetFxGameObject(), ignorePosition);
}

void QZ_LogicDevuradidu::StopSound(const char* sound)
{
    if (Game::Alive(gameWorldManager))
        gameWorldManager->StopFx(Game::Text(sound), GetFxGameObject());
}

void QZ_LogicDevuradidu::HideAndStop()
{
    // Just the sprite and the body are switched off. The logic stays active, so that Disactivated
    // can still respawn the creature.
    sprite->Disable();
    physicsComponent->Disable();
}

void QZ_LogicDevuradidu::LogUnexpectedState(LogicState state)
{
    OrvexEngine::Debug::Log(Game::Text(Game::Utf8(get_name()) + ": unexpected state " + LogicStateName(state)));
}

// ---- State machine ------------------------------------------------------------------------------

void QZ_LogicDevuradidu::UpdateLostTargetTimer(bool inRange, bool crash)
{
    // Seeing the prey while blocked by a wall counts as losing it. The sum is capped at the limit,
    // so with a limit of 0.5 a timer at 0.48 plus a 0.033 s frame becomes 0.5, which satisfies the
    // >= test in ChaseGivenUp.
    if (inRange && !crash)
        currentTimeSinceLostTarget = 0.0f;
    else
        currentTimeSinceLostTarget =
            std::min(currentTimeSinceLostTarget + OrvexEngine::Time::get_deltaTime(), timeUntilStopChasing);
}

bool QZ_LogicDevuradidu::ChaseGivenUp(bool crash, bool border, bool onIce)
{
    if (currentTimeSinceLostTarget >= timeUntilStopChasing || border || physicsComponent->HasChangedDirection())
    {
        // Remembers whether the way ahead was blocked; LosingTargetToWalk later uses this to turn
        // around instead of walking on. On ice a crash has been handled by the caller before this
        // point, so just the border counts.
        hadCrashedOrFoundBorderBeforeLosingTarget = onIce ? border : (crash || border);
        return true;
    }
    return false;
}

State QZ_LogicDevuradidu::StuckSlideOrFall(bool morphed, bool slide, bool fall)
{
    // Returns the first condition that applies: stuck beats sliding, and sliding beats falling.
    // Idle stands for "nothing happened", which is why callers compare the result with Idle
    // instead of treating it as a state to enter.
    if (physicsComponent->IsStickedNotFloor())
        return morphed ? State::StickedStartMorphed : State::StickedStartUnmorphed;
    if (slide && physicsComponent->IsSliding())
        return morphed ? State::SlideLoopMorphed : State::SlideLoopUnmorphed;
    if (fall && physicsComponent->IsOnAir())
        return morphed ? State::FallMorphed : State::FallUnmorphed;
    return State::Idle;
}

State QZ_LogicDevuradidu::SpotOrTouch(bool inRange, LogicState current)
{
    // Sight wins over touch, so prey ahead starts the transformation directly, while an unseen
    // touch first makes the creature turn.
    if (inRange)
        return State::WalkToChase;
    if (HasCollidedWithBorn())
        return State::TurnToChase;
    return current;
}

State QZ_LogicDevuradidu::UpdateChaseLike(bool onIce)
{
    const Vector3 prey = gameWorldManager->GetBornPosition();
    // Ice runs do not refresh the border flags, do not stop at edges and make no running sound.
    if (!onIce)
    {
        UpdateIsAtBorder();
        StopIfBorder();
    }
    const bool inRange = IsInChaseRange(prey);
    TerrainColor crashColor = TerrainColor::Black;
    const bool crash = CheckIfCrash(crashColor);
    const bool border = CheckIfBorder();
    if (!onIce)
        PlayRunFx();
    // The timer must be advanced before ChaseGivenUp reads it further down, so that a limit
    // reached on this update ends the chase on this update.
    UpdateLostTargetTimer(inRange, crash);
    ChasePrey(prey);

    // Any way out of the run ends its sound.
    const State current = currentState;
    auto leave = [&](State next)
    {
        if (!onIce)
            StopSound(CT::kDevuradiduRunSound);
        return next;
    };
    // The order of the exits is their priority: death, falling out, touching the born, change of
    // ground, then body conditions. Touching the born while crossing onto ice thus still leads to
    // the attack.
    if (isDead)
        return leave(State::DieMorphed);
    if (physicsComponent->IsOverOutOfTerrainElapsedTime())
        return leave(State::DieByFalling);
    if (HasCollidedWithBorn())
        return leave(State::Attack);
    if (onIce != physicsComponent->IsOverIce())
        return leave(onIce ? State::Chase : State::IceChase);
    if (const State s = StuckSlideOrFall(true); s != State::Idle)
        return leave(s);
    if (onIce && crash)
    {
        // Entering CrashMorphed already reverses the body. A flag left true would make
        // LosingTargetToWalk reverse it a second time, back towards the wall.
        hadCrashedOrFoundBorderBeforeLosingTarget = false;
        return crashColor == TerrainColor::Green ? State::Turn : State::CrashMorphed;
    }
    if (ChaseGivenUp(crash, border, onIce))
        return leave(State::LosingTargetScream);
    return current;
}

State QZ_LogicDevuradidu::UpdateStuck(bool loop, bool morphed)
{
    StopMovement();
    // Entering a stuck state disables the body, so the exits below for death, falling out and
    // coming loose enable it again and catch up on collisions before the next state relies on
    // them.
    if (isDead)
    {
        EnablePhysicsAndCheckPossibleCollisions();
        return morphed ? State::DieMorphed : State::DieUnmorphed;
    }
    if (physicsComponent->IsOverOutOfTerrainElapsedTime())
    {
        EnablePhysicsAndCheckPossibleCollisions();
        return State::DieByFalling;
    }
    if (!physicsComponent->IsStickedNotFloor())
    {
        EnablePhysicsAndCheckPossibleCollisions();
        const bool grounded = physicsComponent->IsGrounded();
        // An unmorphed creature that comes loose during the start clip goes to Walk without a
        // ground test; Walk itself switches to FallUnmorphed if the body is in the air.
        if (!morphed && !loop)
            return State::Walk;
        if (grounded)
            return morphed ? State::Chase : State::Walk;
        return morphed ? State::FallMorphed : State::FallUnmorphed;
    }
    // The start clip hands over to the loop once it has finished. The loop has no such end and
    // lasts until one of the exits above applies.
    if (!loop && sprite->IsAnimationDone())
        return morphed ? State::StickedLoopMorphed : State::StickedLoopUnmorphed;
    return currentState;
}

State QZ_LogicDevuradidu::UpdateState()
{
    QZ_PhysicsCharacter& body = *physicsComponent;
    const State current = currentState;
    // These values are sampled before the state acts. A kill that arrives during the switch is
    // therefore noticed by the branches using dead on the next update.
    const bool done = sprite->IsAnimationDone();
    const bool dead = isDead;
    const bool fellOut = body.IsOverOutOfTerrainElapsedTime();
    // D and F of the given form, then S, L and A.
    auto deathOrBody = [&](bool morphed, bool slide = true, bool fall = true)
    {
        // Death wins over falling out. The slide and fall arguments let a state leave out a check
        // it wants to make itself, later or with different priority; Idle again means that none
        // applied.
        if (dead)
            return morphed ? State::DieMorphed : State::DieUnmorphed;
        if (fellOut)
            return State::DieByFalling;
        return StuckSlideOrFall(morphed, slide, fall);
    };
    auto prey = [&] { return gameWorldManager->GetBornPosition(); };

    switch (current)
    {
    case State::Idle:
    {
        const bool inRange = IsInChaseRange(prey());
        KillBornIfCollided();
        if (const State s = deathOrBody(false, false, false); s != State::Idle)
            return s;
        if (!CheckIfBorder() && inRange)
            return State::WalkToChase;
        if (HasCollidedWithBorn())
            return State::TurnToChase;
        // Something touching the side behind the creature makes it turn, whether or not it is the
        // born.
        const bool touchedBehind = body.isLookingRight ? body.collisionInfo->Left->GetObjectCount() > 0
                                                       : body.collisionInfo->Right->GetObjectCount() > 0;
        if (touchedBehind)
            return State::TurnToChase;
        // The cached sight rectangle points the old way after a change of facing and would look
        // behind the creature if it were not rebuilt.
        if (body.HasChangedDirection())
        {
            SetAnimationFacing(CT::kDevuradiduIdle, true);
            RecalculateChaseRangeQuad(false);
        }
        StopMovement();
        return current;
    }
    case State::Walk:
    {
        // The flags must be fresh before StopIfBorder and DoWalkMovement, which both decide from
        // them.
        UpdateIsAtBorder();
        const bool inRange = IsInChaseRange(prey());
        StopIfBorder();
        DoWalkMovement();
        KillBornIfCollided();
        if (const State s = deathOrBody(false, true, false); s != State::Idle)
            return s;
        // A creature placed as idle goes back to standing until its first chase. After that
        // hasBeenChasing keeps it on patrol until the next reset.
        if (!hasBeenChasing && initialState == State::Idle)
            return State::Idle;
        // Ice is tested before air, which is why deathOrBody was told to leave out the fall check.
        if (body.IsOverIce())
            return State::IceWalkLoop;
        if (body.IsOnAir())
            return State::FallUnmorphed;
        if (body.HasChangedDirection())
            return State::Turn;
        return SpotOrTouch(inRange, current);
    }
    case State::IceWalkLoop:
    {
        const bool inRange = IsInChaseRange(prey());
        TerrainColor crashColor = TerrainColor::Black;
        // Read before DoWalkMovement, because that call may answer the same crash with a reversed
        // request.
        const bool crash = CheckIfCrash(crashColor);
        DoWalkMovement();
        KillBornIfCollided();
        if (const State s = deathOrBody(false, true, false); s != State::Idle)
            return s;
        if (!body.IsOverIce())
            return State::Walk;
        if (body.IsOnAir())
            return State::FallUnmorphed;
        if (crash || body.HasChangedDirection())
            return State::Turn;
        return SpotOrTouch(inRange, current);
    }
    case State::Turn:
        Move(MoveDirection::Stop, 0.0f);
        KillBornIfCollided();
        if (const State s = deathOrBody(false); s != State::Idle)
            return s;
        return done ? State::Walk : current;
    case State::TurnToChase:
    {
        Move(MoveDirection::Stop, 0.0f);
        const bool inRange = IsInChaseRange(prey());
        KillBornIfCollided();
        if (const State s = deathOrBody(false); s != State::Idle)
            return s;
        // Range is judged when the turn is complete, with the creature facing the touch: prey in
        // sight starts the transformation, otherwise patrol resumes.
        if (done)
            return inRange ? State::WalkToChase : State::Walk;
        return current;
    }
    case State::WalkToChase:
        KillBornIfCollided();
        if (const State s = deathOrBody(true, true, false); s != State::Idle)
            return s;
        if (body.IsOnAir() && body.IsOverIce())
            return State::FallMorphed;
        // Losing sight of the prey does not cancel the transformation. Chase follows in any case,
        // and its timer deals with prey that is gone.
        return done ? State::Chase : current;
    case State::Chase:
        return UpdateChaseLike(false);
    case State::IceChase:
        return UpdateChaseLike(true);
    case State::Attack:
    {
        UpdateIsAtBorder();
        TerrainColor crashColor = TerrainColor::Black;
        const bool crash = CheckIfCrash(crashColor);
        ChasePrey(prey());
        StopIfBorder();
        if (const State s = deathOrBody(true, true, false); s != State::Idle)
            return s;
        if (crash)
        {
            hadCrashedOrFoundBorderBeforeLosingTarget = false;
            return crashColor == TerrainColor::Green ? State::Turn : State::CrashMorphed;
        }
        return done ? State::ScreamAfterAttack : current;
    }
    case State::ScreamAfterAttack:
        StopIfBorder();
        if (const State s = deathOrBody(true); s != State::Idle)
            return s;
        // There is no way back to walking from here: the scream repeats, and the state ends
        // through death, falling out, sticking, sliding or falling, or through a reset.
        if (done)
            SetAnimationFacing(CT::kDevuradiduScream, true);
        return current;
    case State::LosingTargetScream:
    case State::CrashMorphed:
    case State::LosingTargetToWalk:
    {
        // These three form a chain: the scream or the crash leads to LosingTargetToWalk, and that
        // leads to Turn or Walk. A touch turns the two losing states into an attack, but a crashed
        // creature is not able to attack.
        const bool losing = current != State::CrashMorphed;
        if (dead)
            return current == State::LosingTargetToWalk ? State::DieUnmorphed : State::DieMorphed;
        if (fellOut)
            return State::DieByFalling;
        if (losing && HasCollidedWithBorn())
            return State::Attack;
        // Tested apart from the shared helper because the form differs here: LosingTargetToWalk
        // sticks as unmorphed, while the helper below is called with the morphed form for all
        // three.
        if (body.IsStickedNotFloor())
            return current == State::LosingTargetToWalk ? State::StickedStartUnmorphed : State::StickedStartMorphed;
        if (const State s = StuckSlideOrFall(true); s != State::Idle)
            return s;
        if (!done)
            return current;
        if (current != State::LosingTargetToWalk)
            return State::LosingTargetToWalk;
        if (hadCrashedOrFoundBorderBeforeLosingTarget)
        {
            ForceChangeDirection();
            return State::Turn;
        }
        return State::Walk;
    }
    case State::CrashUnmorphed:
        KillBornIfCollided();
        if (const State s = deathOrBody(false); s != State::Idle)
            return s;
        if (done)
        {
            ForceChangeDirection();
            return State::IceWalkLoop;
        }
        return current;
    case State::SlideLoopUnmorphed:
    case State::SlideLoopMorphed:
    {
        const bool morphed = current == State::SlideLoopMorphed;
        // The unmorphed form kills on contact directly. The morphed one goes to Attack below,
        // whose entry does the killing.
        if (!morphed)
            KillBornIfCollided();
        if (dead || fellOut)
            return deathOrBody(morphed);
        if (morphed && HasCollidedWithBorn())
            return State::Attack;
        // The slide test is switched off because a body still sliding would yield its own state
        // again and hide the fall test behind it.
        if (const State s = StuckSlideOrFall(morphed, false); s != State::Idle)
            return s;
        if (!body.IsSliding())
            return morphed ? State::Chase : State::Walk;
        return current;
    }
    case State::FallUnmorphed:
    case State::FallMorphed:
    case State::BouncingUnmorphed:
    case State::BouncingMorphed:
    {
        const bool morphed = current == State::FallMorphed || current == State::BouncingMorphed;
        const bool bouncing = current == State::BouncingUnmorphed || current == State::BouncingMorphed;
        KillBornIfCollided();
        if (const State s = deathOrBody(morphed, true, false); s != State::Idle)
            return s;
        if (!bouncing && body.isBouncing)
            return morphed ? State::BouncingMorphed : State::BouncingUnmorphed;
        // A bounce returns to the falling state first, and landing is tested there. A creature
        // that stops bouncing on the ground therefore needs a further update before it lands.
        if (bouncing && !body.isBouncing)
            return morphed ? State::FallMorphed : State::FallUnmorphed;
        if (!bouncing && !body.IsOnAir())
            return morphed ? State::LandingMorphed : State::LandingUnmorphed;
        if (body.HasChangedDirection())
            SetAnimationFacing(morphed ? CT::kDevuradiduFallChase : CT::kDevuradiduFallWalk, true);
        return current;
    }
    case State::LandingUnmorphed:
    case State::LandingMorphed:
    {
        const bool morphed = current == State::LandingMorphed;
        KillBornIfCollided();
        if (const State s = deathOrBody(morphed, true, false); s != State::Idle)
            return s;
        if (done)
            return morphed ? State::Chase : State::Walk;
        return current;
    }
    case State::StickedStartUnmorphed:
        return UpdateStuck(false, false);
    case State::StickedStartMorphed:
        return UpdateStuck(false, true);
    case State::StickedLoopUnmorphed:
        return UpdateStuck(true, false);
    case State::StickedLoopMorphed:
        return UpdateStuck(true, true);
    case State::DieUnmorphed:
    case State::DieMorphed:
        return done ? State::Disactivated : current;
    case State::DieByFalling:
        // No clip is awaited, since the creature is already out of the terrain.
        return State::Disactivated;
    case State::Disactivated:
        if (respawnWhenDead)
        {
            Respawn();
            // The field is read again because the reset sent by Respawn can change it, while the
            // local still holds Disactivated.
            return currentState;
        }
        return current;
    default:
        LogUnexpectedState(current);
        return current;
    }
}

void QZ_LogicDevuradidu::Respawn()
{
    // The reset goes first, so the position and size read below are those it leaves behind, not
    // those of the dead body.
    QZ_GameWorld::SendMessageReset(get_gameObject());
    QZ_PhysicsCharacter& body = *physicsComponent;
    const Vector3 centre = body.GetCenterPosition();
    const float width = body.GetWidth(), height = body.GetHeight();
    const float size = width * sizePerc;
    // The variation is a fixed addition, not a random one: a width of 40 gives size 20 and scale
    // 20 + 0.3 * 20 = 26.
    const float scale = size + sizeVariationPerc * size;
    for (int32_t i = 0; i < numRespawnWhenDeadParticles; i++)
    {
        const float r1 = OrvexEngine::Random::get_value();
        const float r2 = OrvexEngine::Random::get_value();
        // Random values from 0 to 1 are centred on the body. With a width of 40 and a variation of
        // 0.5, x strays by at most 10 to either side.
        const Vector3 at(centre.x + (0.5f - r1) * respawnWhenDeadPositionVariationPerc * width,
                         centre.y + (0.5f - r2) * respawnWhenDeadPositionVariationPerc * height,
                         zPositionRespawnWhenDeadParticles);
        gameWorldManager->InitParticle(ParticleType::Paint, OrvexEngine::TextAnchor::MiddleCenter, at,
                                       OrvexEngine::Quaternion::get_identity(), scale,
                                       Game::Text(CT::kDevuradiduRespawnParticle));
    }
}

void QZ_LogicDevuradidu::ChangeState(LogicState state)
{
    if (isBroken)
    {
        QZ_Logic::ChangeState(state);
        return;
    }
    QZ_PhysicsCharacter& body = *physicsComponent;
    const Vector3 prey = Game::Alive(gameWorldManager) ? gameWorldManager->GetBornPosition() : Vector3();
    switch (state)
    {
    case State::Idle:
        SetAnimationFacing(CT::kDevuradiduIdle, true);
        RecalculateChaseRangeQuad(false);
        break;
    case State::Walk:
    case State::IceWalkLoop:
        SetAnimationFacing(CT::kDevuradiduWalk, true);
        // The base call at the end has not run yet, so currentState is the state being left.
        // Switching between normal ground and ice keeps the patrol node; arriving from elsewhere
        // picks a new one.
        if (currentState != State::Walk && currentState != State::IceWalkLoop)
            patrol->SetNodeWithCurrentDirection(body.GetPosition(), body.isLookingRight);
        RecalculateChaseRangeQuad(false);
        break;
    case State::Turn:
        SetAnimationFacing(CT::kDevuradiduTurn, false);
        RecalculateChaseRangeQuad(false);
        break;
    case State::TurnToChase:
        SetChasingDirection(prey);
        RecalculateChaseRangeQuad(true);
        hasBeenChasing = true;
        SetAnimationFacing(CT::kDevuradiduTurn, false);
        break;
    case State::WalkToChase:
        // Plays the transformation clip backwards; LosingTargetToWalk plays the same clip forwards
        // to return to the walking form.
        SetAnimationFacing(CT::kDevuradiduTransform, true, true);
        PlaySound(CT::kDevuradiduRoarSound);
        hasBeenChasing = true;
        SetChasingDirection(prey);
        RecalculateChaseRangeQuad(true);
        break;
    case State::Chase:
    case State::IceChase:
        // A new chase gets the full waiting time. Swapping between Chase and IceChase passes here
        // too and restarts it.
        currentTimeSinceLostTarget = 0.0f;
        hasBeenChasing = true;
        // The run faces away from the body, the ice run faces it.
        if (state == State::Chase)
            SetAnimationFacing(CT::kDevuradiduChase, false);
        else
            SetAnimationFacing(CT::kDevuradiduIceChase, true);
        RecalculateChaseRangeQuad(true);
        break;
    case State::Attack:
        SetAnimationFacing(CT::kDevuradiduAttack, true);
        // No collision test is needed: the states that return Attack have just seen the contact.
        KillBorn();
        break;
    case State::LosingTargetScream:
    case State::ScreamAfterAttack:
        PlaySound(CT::kDevuradiduRoarSound);
        SetAnimationFacing(CT::kDevuradiduScream, true);
        break;
    case State::LosingTargetToWalk:
        SetAnimationFacing(CT::kDevuradiduTransform, true);
        break;
    case State::CrashMorphed:
        SetAnimationFacing(CT::kDevuradiduCrashChase, true);
        ForceChangeDirection();
        PlaySound(CT::kDevuradiduCrashSound);
        break;
    case State::CrashUnmorphed:
        ForceChangeDirection();
        SetAnimationFacing(CT::kDevuradiduCrashWalk, true);
        break;
    case State::SlideLoopUnmorphed:
    case State::SlideLoopMorphed:
        // The clip follows the direction of the slide, which may differ from the way the body
        // faces.
        sprite->SetAnimation(
            Game::Text(state == State::SlideLoopMorphed ? CT::kDevuradiduIceChase : CT::kDevuradiduWalk),
            body.isSlidingRight, false);
        break;
    case State::FallUnmorphed:
    case State::BouncingUnmorphed:
        SetAnimationFacing(CT::kDevuradiduFallWalk, true);
        break;
    case State::FallMorphed:
        PlaySound(CT::kDevuradiduRoarSound);
        SetAnimationFacing(CT::kDevuradiduFallChase, true);
        break;
    case State::BouncingMorphed:
        SetAnimationFacing(CT::kDevuradiduFallChase, true);
        break;
    case State::LandingUnmorphed:
    case State::LandingMorphed:
        PlaySound(CT::kDevuradiduCrashSound);
        SetAnimationFacing(state == State::LandingMorphed ? CT::kDevuradiduLandChase : CT::kDevuradiduLandWalk, true);
        break;
    case State::StickedStartUnmorphed:
    case State::StickedStartMorphed:
    case State::StickedLoopUnmorphed:
    case State::StickedLoopMorphed:
    {
        // Holds the body in place while it is stuck; UpdateStuck enables it again on leaving.
        body.Disable();
        const bool start = state == State::StickedStartUnmorphed || state == State::StickedStartMorphed;
        const char* wall = state == State::StickedStartUnmorphed  ? CT::kDevuradiduStuckWallStartWalk
                           : state == State::StickedStartMorphed  ? CT::kDevuradiduStuckWallStartChase
                           : state == State::StickedLoopUnmorphed ? CT::kDevuradiduStuckWallLoopWalk
                                                                  : CT::kDevuradiduStuckWallLoopChase;
        // The roof has one clip for start and loop in both forms, whereas the walls have four.
        // Just the start states turn the body towards the wall, so the loops inherit that facing.
        if (body.isStickedToTop)
            SetAnimationFacing(CT::kDevuradiduStuckRoof, false);
        else if (body.isStickedToLeft || body.isStickedToRight)
        {
            const bool left = body.isStickedToLeft;
            if (start)
                ForceDirection(left ? MoveDirection::Left : MoveDirection::Right);
            sprite->SetAnimation(Game::Text(wall), !left, false);
        }
        break;
    }
    case State::DieUnmorphed:
    case State::DieMorphed:
        PlaySound(CT::kDevuradiduDeathSound);
        body.SetForceUnattachAllParticles(true);
        body.Disable();
        SetAnimationFacing(state == State::DieMorphed ? CT::kDevuradiduDieChase : CT::kDevuradiduDieWalk, true);
        break;
    case State::DieByFalling:
        // The true argument asks for the sound regardless of position, as the creature has dropped
        // out of the terrain.
        PlaySound(CT::kDevuradiduDeathSound, true);
        break;
    case State::Disactivated:
        HideAndStop();
        break;
    default:
        break;
    }
    // Must stay last: the Walk entry above compares against the state being left.
    QZ_Logic::ChangeState(state);
}

ORVEX_SCRIPT_CLASS(QZ_LogicDevuradidu, GameRegistration::kModule, "", "QZ_LogicDevuradidu")
{
    using namespace GameRegistration;
    using D = QZ_LogicDevuradidu;
    c.Constructor(&D::ScriptConstructor);
    // kLevelData is given to the tuning values, kRuntime to the object references and to the state
    // that changes during play. A new field should follow the same split.
    c.Field("physicsComponent", &D::physicsComponent, kRuntime);
    c.Field("gameCamera", &D::gameCamera, kRuntime);
    c.Field("screenManager", &D::screenManager, kRuntime);
    c.Field("physicsManager", &D::physicsManager, kRuntime);
    c.Field("inputManager", &D::inputManager, kRuntime);
    c.Field("patrol", &D::patrol, kRuntime);
    c.Field("sprite", &D::sprite, kRuntime);
    c.Field("chaseRangeFrontWhenChasing", &D::chaseRangeFrontWhenChasing, kLevelData);
    c.Field("chaseRangeFrontWhenWalking", &D::chaseRangeFrontWhenWalking, kLevelData);
    c.Field("chaseRangeBack", &D::chaseRangeBack, kLevelData);
    c.Field("chaseVisualHeightRange", &D::chaseVisualHeightRange, kLevelData);
    c.Field("walkSpeed", &D::walkSpeed, kLevelData);
    c.Field("chaseSpeed", &D::chaseSpeed, kLevelData);
    c.Field("isDead", &D::isDead, kRuntime);
    c.Field("isBurning", &D::isBurning, kRuntime);
    c.Field("minMovingWalkFrame", &D::minMovingWalkFrame, kLevelData);
    c.Field("maxMovingWalkFrame", &D::maxMovingWalkFrame, kLevelData);
    c.Field("chasingDirection", &D::chasingDirection, kRuntime);
    c.Field("isAtBorderLeft", &D::isAtBorderLeft, kRuntime);
    c.Field("isAtBorderRight", &D::isAtBorderRight, kRuntime);
    c.Field("hadCrashedOrFoundBorderBeforeLosingTarget", &D::hadCrashedOrFoundBorderBeforeLosingTarget, kRuntime);
    c.Field("hasBeenChasing", &D::hasBeenChasing, kRuntime);
    c.Field("respawnWhenDead", &D::respawnWhenDead, kLevelData);
    c.Field("numRespawnWhenDeadParticles", &D::numRespawnWhenDeadParticles, kLevelData);
    c.Field("respawnWhenDeadPositionVariationPerc", &D::respawnWhenDeadPositionVariationPerc, kLevelData);
    c.Field("sizePerc", &D::sizePerc, kLevelData);
    c.Field("sizeVariationPerc", &D::sizeVariationPerc, kLevelData);
    c.Field("hasPlayedWalkFxThisCycle", &D::hasPlayedWalkFxThisCycle, kRuntime);
    c.Field("timeUntilStopChasing", &D::timeUntilStopChasing, kLevelData);
    c.Field("currentTimeSinceLostTarget", &D::currentTimeSinceLostTarget, kRuntime);
    c.Field("chaseRangeQuad", &D::chaseRangeQuad, kRuntime);
    c.Field("zPosition", &D::zPosition, kLevelData);
    c.Field("zPositionRespawnWhenDeadParticles", &D::zPositionRespawnWhenDeadParticles, kLevelData);
    c.Field("stickedStartDirection", &D::stickedStartDirection, kLevelData);
    c.Field("framesToStartMoving", &D::framesToStartMoving, kLevelData);
    c.Field("currentFramesToStartMoving", &D::currentFramesToStartMoving, kRuntime);
    c.Method<&D::LateReset>("LateReset");
    c.Method<&D::Burning>("Burning");
    c.Method<&D::ActivateDieState>("ActivateDieState");
    c.Method<&D::PlayWalkFx>("PlayWalkFx", kVirtual);
    c.Method<&D::PlayRunFx>("PlayRunFx", kVirtual);
}
