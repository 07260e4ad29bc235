/*
 * Runs a walking creature as a state machine. UpdateState advances the frame phase, does the
 * current state's work and returns the next state, while ChangeState performs the entry actions of
 * the state it is given. Walk and Turn end in the same checks, DeathCheck and then FrontTest, so a
 * due death wins over an attack. The rectangle that DeleteAPaint clears is computed on entry to
 * Walk and kept relative to the body, so the body's position is added at each use. Initialize has
 * to run first, since it finds the brush manager and sets the starting phase.
 */
#include "Game/Creatures/QZ_LogicVizozuz.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameMessages.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameWorldEnums.h"
#include "Game/Base/QZ_CameraControl.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/Base/QZ_ScreenMap.h"
#include "Game/Creatures/CreatureTexts.h"
#include "Game/LevelObjects/QZ_LogicParticle.h"
#include "Game/Physics/QZ_InputManager.h"
#include "Game/Physics/QZ_LogicBorn.h"
#include "Game/Physics/QZ_Patrol.h"
#include "Game/Physics/QZ_PhysicsCharacter.h"
#include "Game/Physics/QZ_PhysicsManager.h"
#include "Game/Terrain/QZ_BrushManager.h"
#include "ScriptAPI/Random.h"
#include "ScriptAPI/TextMesh.h"

using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using State = QZ_Logic::LogicState;
namespace VT = CreatureTexts;

QZ_LogicVizozuz::~QZ_LogicVizozuz() = default;

void QZ_LogicVizozuz::ScriptConstructor()
{
    // The base runs first, so the two values below stand over anything it may set.
    QZ_LogicDevuradidu::ScriptConstructor();
    killBornFrame = 8;
    numParticlesCreated = 3;
}

void QZ_LogicVizozuz::Initialize()
{
    QZ_LogicDevuradidu::Initialize();
    // Without a live world manager the phase keeps the value it already had.
    if (Game::Alive(gameWorldManager))
        currentToughUpdateFrame = gameWorldManager->GetInitialToughUpdateFrame();
    brushManager = Game::FindObject<QZ_BrushManager>();
}

void QZ_LogicVizozuz::KillIt(Dying wayToDie)
{
    // Other causes return before the base is called, so they leave no trace on the creature.
    if (wayToDie != Dying::FireZidoruze && wayToDie != Dying::Void && wayToDie != Dying::Fire)
        return;
    QZ_LogicDevuradidu::KillIt(wayToDie);
}

void QZ_LogicVizozuz::PlayWalkSound()
{
    // Walk and Turn call this on each update, so the sound is started only when it is not already
    // playing on this object; otherwise it would restart all the time.
    if (!gameWorldManager->IsFxPlaying(Game::Text(VT::kVizozuzWalkSound), GetFxGameObject()))
        PlaySound(VT::kVizozuzWalkSound);
}

QZ_Quad QZ_LogicVizozuz::CalculateRemoveQuad(bool lookingRight) const
{
    // Only x is mirrored: a displacement of (10, 2, 0) stays as it is when looking right and
    // becomes (-10, 2, 0) when looking left.
    const Vector3 d = removePaintQuadSizeDisplacement;
    return QZ_Quad(Vector3(lookingRight ? d.x : -d.x, d.y, d.z), removePaintQuadSizeX, removePaintQuadSizeY);
}

void QZ_LogicVizozuz::UpdateToughUpdateFrame()
{
    // With 4 frames the phase runs 0, 1, 2, 3, 0, so paint is eaten on one update in four. A count
    // of 0 lets the phase climb without wrapping, and -1 holds it at 0, which allows eating on
    // each update.
    const int32_t frames = gameWorldManager->GetNumberOfToughUpdateFrames();
    if (frames > 0)
        currentToughUpdateFrame = (currentToughUpdateFrame + 1) % frames;
    else if (frames == 0)
        currentToughUpdateFrame++;
    else if (frames == -1)
        currentToughUpdateFrame = 0;
}

void QZ_LogicVizozuz::DeleteAPaint()
{
    if (currentToughUpdateFrame != 0 || physicsComponent->IsSleeping())
        return;
    const Vector3 at = physicsComponent->GetPosition();
    const QZ_Quad& q = removePaintingsQuad;
    const Vector3 centre = q.GetCenterPosition();
    // The stored rectangle is relative: a centre of (10, 2) with the body at (100, 50) clears
    // around (110, 52).
    const QZ_Quad eaten(Vector3(centre.x + at.x, centre.y + at.y, centre.z + at.z), q.width, q.height);
    const bool removed =
        physicsManager->RemovePaintingsInsideQuad(RemovePaintingsMode::GraphicsAndPhysics, eaten, false, false, -1.0f,
                                                  Ref<QZ_Logic>(this), false, false, TerrainColor::White);
    // Particles appear only when paint was really removed, so walking over bare ground drops none.
    if (!removed || numParticlesCreated < 1)
        return;
    for (int32_t i = 0; i < numParticlesCreated; i++)
    {
        const float r1 = OrvexEngine::Random::get_value();
        const float r2 = OrvexEngine::Random::get_value();
        // The random part only shrinks the particle: size 10, randomization 4 and r1 at 0.5 give
        // 8.
        const float size = brushManager->brushParticleSize - r1 * brushManager->brushParticlesSizeRandomization;
        // Spreads the particles from left to right. With a width of 32, a size of 8 and 3
        // particles they sit 8, 16 and 24 from the left bound; as each has its own random size,
        // the real gaps vary. The height is above the centre but inside the rectangle, 6 up for a
        // height of 20.
        const Vector3 position(at.x + q.leftBound + size + float(i) * (q.width - size) / float(numParticlesCreated),
                               at.y + centre.y + 0.3f * q.height, zPositionRespawnWhenDeadParticles);
        gameWorldManager->InitParticle(ParticleType::Paint, OrvexEngine::TextAnchor::MiddleCenter, position,
                                       OrvexEngine::Quaternion::Euler(0.0f, 0.0f, r2 * 360.0f), size,
                                       Game::Text(VT::kVizozuzPaintParticle));
    }
}

State QZ_LogicVizozuz::FrontTest(LogicState current)
{
    // The front contact is tested first and returns, so a player touched there goes to the Attack
    // state and not to KillBornIfCollided.
    if (HasCollidedWithBornFront())
        return State::Attack;
    KillBornIfCollided();
    return current;
}

State QZ_LogicVizozuz::DeathCheck()
{
    // A registered death wins over having left the terrain, so the dying animation plays even when
    // both hold.
    if (isDead)
        return State::Die;
    if (physicsComponent->IsOverOutOfTerrainElapsedTime())
        return State::DieByFalling;
    return State::Idle;
}

State QZ_LogicVizozuz::UpdateState()
{
    // Advanced in every state, so the phase keeps moving during an attack too.
    UpdateToughUpdateFrame();
    const State current = currentState;
    QZ_PhysicsCharacter& body = *physicsComponent;
    switch (current)
    {
    case State::Walk:
        UpdateIsAtBorder();
        StopIfBorder();
        DoWalkMovement();
        DeleteAPaint();
        PlayWalkSound();
        if (const State death = DeathCheck(); death != State::Idle)
            return death;
        // A turn takes precedence over a front contact, which is then tested by the Turn state on
        // its later updates.
        if (body.HasChangedDirection())
            return State::Turn;
        return FrontTest(current);
    case State::Turn:
        // The rectangle is recomputed only on entry to Walk, so during the turn paint is still
        // eaten on the side the walk was facing.
        DeleteAPaint();
        PlayWalkSound();
        if (const State death = DeathCheck(); death != State::Idle)
            return death;
        if (sprite->IsAnimationDone())
            return State::Walk;
        return FrontTest(current);
    case State::Attack:
    {
        UpdateIsAtBorder();
        StopIfBorder();
        Ref<QZ_LogicBorn> born = gameWorldManager->GetBorn();
        // The comparison is "at least", so the strike still lands if the animation skips the exact
        // frame. The Die test keeps a player who is already dying from being killed again.
        if (Game::Alive(born) && born->GetCurrentState() != State::Die && sprite->GetCurrentFrame() >= killBornFrame)
            KillBorn();
        if (const State death = DeathCheck(); death != State::Idle)
            return death;
        return sprite->IsAnimationDone() ? State::Walk : current;
    }
    case State::Die:
        return sprite->IsAnimationDone() ? State::Disactivated : current;
    case State::DieByFalling:
        // Falling has no animation to wait for, so this state lasts a single update.
        return State::Disactivated;
    case State::Disactivated:
        return current;
    default:
        LogUnexpectedState(current);
        return current;
    }
}

void QZ_LogicVizozuz::ChangeState(LogicState state)
{
    // The body is dereferenced below, so a broken creature skips the entry actions and only has
    // its state changed.
    if (isBroken)
    {
        QZ_Logic::ChangeState(state);
        return;
    }
    QZ_PhysicsCharacter& body = *physicsComponent;
    switch (state)
    {
    case State::Walk:
    case State::Turn:
    case State::Attack:
    case State::Die:
    case State::DieByFalling:
    case State::Disactivated:
        // Silenced before the entry actions, because PlayWalkSound does nothing while the sound is
        // still playing; Walk and Turn then start it afresh.
        StopSound(VT::kVizozuzWalkSound);
        break;
    default:
        break;
    }
    switch (state)
    {
    case State::Walk:
        removePaintingsQuad = CalculateRemoveQuad(body.isLookingRight);
        PlayWalkSound();
        SetAnimationFacing(VT::kVizozuzWalk, false);
        // currentState still holds the old state here, as the base call comes last. Entering Walk
        // from Walk therefore leaves the patrol node alone.
        if (currentState != State::Walk)
            patrol->SetNodeWithCurrentDirection(body.GetPosition(), body.isLookingRight);
        break;
    case State::Turn:
        PlayWalkSound();
        SetAnimationFacing(VT::kVizozuzTurn, true);
        break;
    case State::Attack:
    {
        PlaySound(VT::kVizozuzAttackSound);
        SetAnimationFacing(VT::kVizozuzAttack, false);
        Ref<QZ_LogicBorn> born = gameWorldManager->GetBorn();
        if (Game::Alive(born))
        {
            Ref<QZ_PhysicsCharacter> bornBody = born->GetBornPhysics();
            // A player without a live physics body is treated like an airborne one.
            if (Game::Alive(bornBody) && bornBody->IsGrounded())
                born->Paralize();
            else
                KillBorn();
        }
        break;
    }
    case State::Die:
        body.SetForceUnattachAllParticles(true);
        body.Disable();
        SetAnimationFacing(VT::kVizozuzDie, false);
        PlaySound(VT::kVizozuzDeathSound);
        break;
    case State::Disactivated:
        HideAndStop();
        break;
    default:
        break;
    }
    // The Devuradidu's entry actions are not this creature's.
    QZ_Logic::ChangeState(state);
}

ORVEX_SCRIPT_CLASS(QZ_LogicVizozuz, GameRegistration::kModule, "", "QZ_LogicVizozuz")
{
    using namespace GameRegistration;
    using V = QZ_LogicVizozuz;
    c.Constructor(&V::ScriptConstructor);
    c.Field("currentToughUpdateFrame", &V::currentToughUpdateFrame, kRuntime);
    c.Field("removePaintingsQuad", &V::removePaintingsQuad, kRuntime);
    c.Field("brushManager", &V::brushManager, kRuntime);
    // These three get no default in ScriptConstructor, unlike killBornFrame (8) and
    // numParticlesCreated (3).
    c.Field("removePaintQuadSizeX", &V::removePaintQuadSizeX, kLevelData);
    c.Field("removePaintQuadSizeY", &V::removePaintQuadSizeY, kLevelData);
    c.Field("removePaintQuadSizeDisplacement", &V::removePaintQuadSizeDisplacement, kLevelData);
    c.Field("killBornFrame", &V::killBornFrame, kLevelData);
    c.Field("numParticlesCreated", &V::numParticlesCreated, kLevelData);
    c.Method<&V::PlayWalkSound>("PlayWalkSound");
    c.Method<&V::DeleteAPaint>("DeleteAPaint");
}
