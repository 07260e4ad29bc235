/*
 * Runs the walking creature as a state machine on top of a physics character: movement requests go
 * to the body, and UpdateState reads back from it whether the creature tried to move or changed
 * direction. ChangeState does the work of entering a state, such as the animation, the sound and
 * the erasing rectangle, and UpdateState does the work of staying in it. Outside calls such as
 * KillIt and ActivateAlertState just raise flags, which the next suitable update turns into a
 * state. Initialize has to find the physics body before the other methods run, while the sprite
 * may be missing.
 */
#include "Game/Minigames/Vizozuz/QZ_LogicPlayerVizozuz.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameTrace.h"
#include "Game/Base/GameWorldEnums.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/Minigames/QZ_MiniGameController.h"
#include "Game/Minigames/Vizozuz/VizozuzTexts.h"
#include "Game/Physics/QZ_Collision.h"
#include "Game/Physics/QZ_PhysicsCharacter.h"
#include "Game/Physics/QZ_PhysicsManager.h"
#include "Game/Terrain/QZ_BrushManager.h"
#include "ScriptAPI/Random.h"

using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using EaterState = QZ_Logic::LogicState;
namespace VizozuzNames = VizozuzTexts;

QZ_LogicPlayerVizozuz::~QZ_LogicPlayerVizozuz() = default;

void QZ_LogicPlayerVizozuz::ScriptConstructor()
{
    QZ_Logic::ScriptConstructor();
    zPositionRespawnWhenDeadParticles = -6.1f;
    killBornFrame = 8;
    numParticlesCreated = 3;
    totalTurnTimes = 4;
}

void QZ_LogicPlayerVizozuz::Initialize()
{
    QZ_LogicWithGraphicsDisplacementController::Initialize();
    physicsManager = Game::FindObject<QZ_PhysicsManager>();
    brushManager = Game::FindObject<QZ_BrushManager>();
    minigameController = Game::FindObject<QZ_MiniGameController>();
    physicsComponent = GetComponentInChildren<QZ_PhysicsCharacter>();
    sprite = GetComponentInChildren<QZ_GraphicsSpriteWithMultipleAtlas>();
    if (Game::Alive(gameWorldManager))
        currentToughUpdateFrame = gameWorldManager->GetInitialToughUpdateFrame();
    mInitialPosition = physicsComponent->GetPosition();
}

// Undoes what Die and a pause leave behind: the body is enabled again, the flags are cleared and
// the creature goes back to the place recorded in Initialize. The move uses the call that skips
// collision detection, so the jump back is not treated as a walk through the scene.
void QZ_LogicPlayerVizozuz::Reset()
{
    physicsComponent->Enable();
    isAtBorderLeft = isAtBorderRight = isDead = false;
    hasBeenUnpaused = isSpritePaused = activateAlert = false;
    physicsComponent->SetPositionWithoutDetectingCollisions(mInitialPosition);
    QZ_LogicWithGraphicsDisplacementController::Reset();
}

void QZ_LogicPlayerVizozuz::Unpause()
{
    QZ_Logic::Unpause();
    // Remembers that the sprite was being held still on purpose, so that the next Idle update can
    // pause it again.
    hasBeenUnpaused = isSpritePaused;
}

// Raises a request that is answered in Idle; if the creature is walking or turning, it stays
// pending until then. Two requests before that give one alert, though alerts counts both.
void QZ_LogicPlayerVizozuz::ActivateAlertState()
{
    activateAlert = true;
    alerts++;
    GameTrace::Record("vizozuz.ActivateAlertState ", Game::Utf8(get_name()));
}

void QZ_LogicPlayerVizozuz::Move(MoveDirection direction, float speed)
{
    physicsComponent->SetNextMovement(direction, speed);
}

// Tests the body's leading edge rather than its centre: a body 40 wide at x may be sent right
// while x + 20 is still below kFloorHalfWidth. Past that limit no new movement is queued. Stop is
// passed on wherever the body stands.
void QZ_LogicPlayerVizozuz::DoWalkMovement(MoveDirection direction, float speed)
{
    const float x = physicsComponent->GetPosition().x;
    const float half = physicsComponent->physicsWidth * 0.5f;
    switch (direction)
    {
    case MoveDirection::Stop:
        Move(MoveDirection::Stop, speed);
        break;
    case MoveDirection::Right:
        if (x + half < VizozuzNames::kFloorHalfWidth)
            Move(MoveDirection::Right, speed);
        break;
    case MoveDirection::Left:
        if (x - half > -VizozuzNames::kFloorHalfWidth)
            Move(MoveDirection::Left, speed);
        break;
    }
}

// Clears just the horizontal speed, so a fall in progress keeps its vertical speed.
void QZ_LogicPlayerVizozuz::StopMovement()
{
    Vector3 v = physicsComponent->GetVelocity();
    v.x = 0.0f;
    physicsComponent->SetVelocity(v);
    Move(MoveDirection::Stop, 0.0f);
}

Vector3 QZ_LogicPlayerVizozuz::GetPosition() const
{
    return physicsComponent->GetPosition();
}

bool QZ_LogicPlayerVizozuz::CheckIfCrash() const
{
    return physicsComponent->collisionInfo && physicsComponent->collisionInfo->HasCollisionsWithObjects();
}

// The offset is kept for a body facing right and its x is mirrored for the left: 30 becomes -30,
// with y and z unchanged. The result is relative to the body, and DeleteAPaint adds the position.
QZ_Quad QZ_LogicPlayerVizozuz::CalculateRemoveQuad(bool lookingRight) const
{
    const Vector3 d = removePaintQuadSizeDisplacement;
    return QZ_Quad(Vector3(lookingRight ? d.x : -d.x, d.y, d.z), removePaintQuadSizeX, removePaintQuadSizeY);
}

// Spreads the costly erasing over frames. With 4 frames and a counter at 2, the updates give 3, 0,
// 1, 2, 0, so DeleteAPaint gets past its first test one update in four. The zero check avoids a
// division by zero; the counter then just keeps counting up.
void QZ_LogicPlayerVizozuz::UpdateToughUpdateFrame()
{
    currentToughUpdateFrame++;
    const int32_t frames = Game::Alive(gameWorldManager) ? gameWorldManager->GetNumberOfToughUpdateFrames() : 0;
    if (frames != 0)
        currentToughUpdateFrame %= frames;
}

void QZ_LogicPlayerVizozuz::UpdateIsAtBorder()
{
    // The body's own floor check at its front edge; a disabled body is at no border.
    const bool on = physicsComponent->IsEnabled();
    isAtBorderLeft = on && physicsComponent->isAtBorderLeft;
    isAtBorderRight = on && physicsComponent->isAtBorderRight;
}

// Erases the paint under the rectangle and rewards it. Nothing happens off the counter's turn,
// while the body sleeps or without a physics manager; particles and points follow only if the
// removal call reports success.
void QZ_LogicPlayerVizozuz::DeleteAPaint()
{
    if (currentToughUpdateFrame != 0 || physicsComponent->IsSleeping() || !Game::Alive(physicsManager))
        return;
    const Vector3 at = physicsComponent->GetPosition();
    const QZ_Quad& q = removePaintingsQuad;
    const Vector3 centre = q.GetCenterPosition();
    // The stored rectangle is relative to the body, so a copy is built at the body's present
    // position on each pass.
    const QZ_Quad eaten(centre + at, q.width, q.height);
    if (!physicsManager->RemovePaintingsInsideQuad(RemovePaintingsMode::GraphicsAndPhysics, eaten, false, false, -1.0f,
                                                   Ref<QZ_Logic>(this), false))
        return;
    for (int32_t i = 0; i < numParticlesCreated; i++)
    {
        const float s = brushManager->brushParticleSize -
                        OrvexEngine::Random::get_value() * brushManager->brushParticlesSizeRandomization;
        // Spaces the particles across the rectangle from its left edge: with width 60, size 6 and
        // three particles they start 6, 24 and 42 units in. The random size is drawn anew for each
        // one, so real spacing varies slightly.
        const Vector3 position(at.x + q.leftBound + s + float(i) * (q.width - s) / float(numParticlesCreated),
                               at.y + centre.y + q.height * 0.3f, zPositionRespawnWhenDeadParticles);
        const OrvexEngine::Quaternion rotation =
            OrvexEngine::Quaternion::Euler(0.0f, 0.0f, OrvexEngine::Random::get_value() * 360.0f);
        if (Game::Alive(gameWorldManager))
            gameWorldManager->InitParticle(ParticleType::Paint, OrvexEngine::TextAnchor::MiddleCenter, position,
                                           rotation, s, Game::Text(VizozuzNames::kPaintParticle));
        // Points are given per particle, so the default three make three calls of 50, or 150
        // before any multiplier. Changing numParticlesCreated therefore changes the score too.
        if (Game::Alive(minigameController))
            minigameController->SetPuntuation(50);
    }
}

void QZ_LogicPlayerVizozuz::Sound(const char* name, bool stop)
{
    if (!Game::Alive(gameWorldManager))
        return;
    if (stop)
        gameWorldManager->StopFx(Game::Text(name), GetFxGameObject());
    else
        gameWorldManager->PlayFx(Game::Text(name), GetFxGameObject());
}

// Called on each walking, turning or alert update, so it starts the sound only when it is not
// already playing.
void QZ_LogicPlayerVizozuz::PlayWalkSound()
{
    if (Game::Alive(gameWorldManager) &&
        !gameWorldManager->IsFxPlaying(Game::Text(VizozuzNames::kWalkSound), GetFxGameObject()))
        Sound(VizozuzNames::kWalkSound);
}

void QZ_LogicPlayerVizozuz::Animate(const char* name, bool lookingRight)
{
    if (sprite)
        sprite->SetAnimation(Game::Text(name), lookingRight);
}

void QZ_LogicPlayerVizozuz::PauseSprite(bool paused)
{
    if (sprite)
    {
        if (paused)
            sprite->Pause();
        else
            sprite->Unpause();
    }
    // Recorded even without a sprite, because Unpause reads this flag rather than asking the
    // sprite.
    isSpritePaused = paused;
}

EaterState QZ_LogicPlayerVizozuz::UpdateState()
{
    UpdateToughUpdateFrame();
    // Death overrides whatever state is running. The second test keeps an already dead creature
    // from asking for Die again, which would replay the death and finish the minigame twice.
    if (isDead && currentState != EaterState::Die)
        return EaterState::Die;
    QZ_PhysicsCharacter& body = *physicsComponent;
    // A missing sprite counts as a finished animation, so Turn and Alert cannot wait forever for
    // one.
    const bool animationDone = !sprite || sprite->IsAnimationDone();
    switch (currentState)
    {
    case EaterState::Idle:
    {
        if (hasBeenUnpaused)
        {
            hasBeenUnpaused = false;
            PauseSprite(true);
        }
        const bool walking = sprite && Game::Utf8(sprite->GetCurrentAnimation()) == VizozuzNames::kWalk;
        // The paused walk animation serves as the standing pose. Another animation is replaced
        // once it is past frame 7 or done, while a walk cycle still playing may run to its end
        // first.
        if ((sprite && sprite->GetCurrentFrame() > 7 && !walking) || animationDone)
        {
            Animate(VizozuzNames::kWalk, !body.isLookingRight);
            Sound(VizozuzNames::kWalkSound, true);
            PauseSprite(true);
        }
        // The order sets the priority: a pending alert comes before a turn, and a turn before
        // walking.
        if (activateAlert)
            return EaterState::Alert;
        if (body.HasChangedDirection())
            return EaterState::Turn;
        return body.HasTriedToMove() ? EaterState::Walk : EaterState::Idle;
    }
    case EaterState::Walk:
        UpdateIsAtBorder();
        DeleteAPaint();
        PlayWalkSound();
        if (body.HasChangedDirection())
            return EaterState::Turn;
        return body.HasTriedToMove() ? EaterState::Walk : EaterState::Idle;
    case EaterState::Turn:
        // Erasing goes on during the turn with the rectangle of the old side, since it is
        // recalculated on entering Walk or Idle and not on entering Turn.
        DeleteAPaint();
        PlayWalkSound();
        // Changing direction again in mid-turn plays the same animation backwards instead of
        // starting a new turn.
        if (!animationDone && body.HasChangedDirection() && sprite)
            sprite->ReverseAnimation(true);
        if (animationDone)
            return body.HasTriedToMove() ? EaterState::Walk : EaterState::Idle;
        return EaterState::Turn;
    case EaterState::Alert:
        PlayWalkSound();
        if (animationDone)
        {
            // Counts finished turns. With totalTurnTimes 4, the first turn is started by
            // ChangeState, counts 1, 2 and 3 each start another with the facing flipped, and count
            // 4 ends the alert.
            turnTimes++;
            if (turnTimes >= totalTurnTimes)
            {
                Sound(VizozuzNames::kWalkSound, true);
                return EaterState::Idle;
            }
            Animate(VizozuzNames::kTurn, turnTimes % 2 == 0);
        }
        return EaterState::Alert;
    case EaterState::Die:
        // The sprite stays visible until the death animation has ended.
        if (animationDone && sprite)
            sprite->Disable();
        return EaterState::Die;
    case EaterState::InitIdle:
        PauseSprite(true);
        return EaterState::Idle;
    default:
        return currentState;
    }
}

void QZ_LogicPlayerVizozuz::ChangeState(EaterState state)
{
    const bool right = physicsComponent->isLookingRight;
    switch (state)
    {
    case EaterState::Idle:
        removePaintingsQuad = CalculateRemoveQuad(right);
        break;
    case EaterState::Walk:
        removePaintingsQuad = CalculateRemoveQuad(right);
        // Stopping first makes the sound begin afresh on entry instead of carrying on from an
        // earlier state.
        Sound(VizozuzNames::kWalkSound, true);
        Sound(VizozuzNames::kWalkSound);
        Animate(VizozuzNames::kWalk, !right);
        PauseSprite(false);
        break;
    case EaterState::Turn:
        Sound(VizozuzNames::kWalkSound, true);
        Sound(VizozuzNames::kWalkSound);
        // The turn takes the body's facing as it is, whereas the walk and death animations take it
        // inverted: a body facing right plays the walk with false.
        Animate(VizozuzNames::kTurn, right);
        PauseSprite(false);
        break;
    case EaterState::Alert:
        Animate(VizozuzNames::kTurn, !right);
        turnTimes = 0;
        PauseSprite(false);
        // The request is used up here; left set, Idle would send the creature straight back into
        // Alert.
        activateAlert = false;
        break;
    case EaterState::InitIdle:
        removePaintingsQuad = CalculateRemoveQuad(right);
        Animate(VizozuzNames::kWalk, !right);
        PauseSprite(true);
        break;
    case EaterState::Die:
        physicsComponent->SetForceUnattachAllParticles(true);
        physicsComponent->Disable();
        Animate(VizozuzNames::kDeath, !right);
        Sound(VizozuzNames::kWalkSound, true);
        Sound(VizozuzNames::kDeathSound);
        PauseSprite(false);
        if (Game::Alive(minigameController))
            minigameController->FinishMinigame();
        break;
    default:
        break;
    }
    QZ_Logic::ChangeState(state);
}

ORVEX_SCRIPT_CLASS(QZ_LogicPlayerVizozuz, GameRegistration::kModule, "", "QZ_LogicPlayerVizozuz")
{
    using namespace GameRegistration;
    using T = QZ_LogicPlayerVizozuz;
    c.Constructor(&T::ScriptConstructor);
    c.Field("physicsManager", &T::physicsManager, kRuntime);
    c.Field("physicsComponent", &T::physicsComponent, kRuntime);
    c.Field("sprite", &T::sprite, kRuntime);
    c.Field("minigameController", &T::minigameController, kRuntime);
    c.Field("currentToughUpdateFrame", &T::currentToughUpdateFrame, kRuntime);
    c.Field("removePaintingsQuad", &T::removePaintingsQuad, kRuntime);
    c.Field("brushManager", &T::brushManager, kRuntime);
    c.Field("removePaintQuadSizeX", &T::removePaintQuadSizeX, kLevelData);
    c.Field("removePaintQuadSizeY", &T::removePaintQuadSizeY, kLevelData);
    c.Field("removePaintQuadSizeDisplacement", &T::removePaintQuadSizeDisplacement, kLevelData);
    c.Field("zPositionRespawnWhenDeadParticles", &T::zPositionRespawnWhenDeadParticles, kLevelData);
    c.Field("killBornFrame", &T::killBornFrame, kLevelData);
    c.Field("numParticlesCreated", &T::numParticlesCreated, kLevelData);
    c.Field("isAtBorderLeft", &T::isAtBorderLeft, kRuntime);
    c.Field("isAtBorderRight", &T::isAtBorderRight, kRuntime);
    c.Field("isDead", &T::isDead, kRuntime);
    c.Field("mInitialPosition", &T::mInitialPosition, kRuntime);
    c.Field("totalTurnTimes", &T::totalTurnTimes, kLevelData);
    c.Field("turnTimes", &T::turnTimes, kRuntime);
    c.Field("hasBeenUnpaused", &T::hasBeenUnpaused, kRuntime);
    c.Field("isSpritePaused", &T::isSpritePaused, kRuntime);
    c.Field("activateAlert", &T::activateAlert, kRuntime);
    c.Field("alerts", &T::alerts, kRuntime);
    // The cast picks the overload without arguments, since the using declaration in the class also
    // brings in KillIt from QZ_Logic.
    c.Method<static_cast<void (T::*)()>(&T::KillIt)>("KillIt");
    c.Method<&T::ActivateAlertState>("ActivateAlertState");
    c.Method<&T::DoWalkMovement>("DoWalkMovement");
    c.Method<&T::Move>("Move");
    c.Method<&T::StopMovement>("StopMovement");
    c.Method<&T::GetPosition>("GetPosition");
    c.Method<&T::CheckIfCrash>("CheckIfCrash");
    c.Method<&T::CalculateRemoveQuad>("CalculateRemoveQuad");
    c.Method<&T::UpdateToughUpdateFrame>("UpdateToughUpdateFrame");
    c.Method<&T::UpdateIsAtBorder>("UpdateIsAtBorder");
    c.Method<&T::DeleteAPaint>("DeleteAPaint");
    c.Method<&T::PlayWalkSound>("PlayWalkSound");
}
