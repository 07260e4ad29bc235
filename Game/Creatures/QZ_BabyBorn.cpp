/*
 * Runs the player logic for the baby form, adding a paint trail and its own look and sound for
 * each state. On each update the trail is laid first, then the inherited logic picks the state;
 * ChangeState does the entry work of a new state and hands it to the base last. The two halves
 * meet in currentParticlesNodeDisplacementY: state entries set it, and the trail adds it to the
 * height of the node it follows. Initialize has to run before the rest, as it finds that node and
 * the HUD darkness; without either, the trail or the darkening is left out and the remaining logic
 * goes on.
 */
#include "Game/Creatures/QZ_BabyBorn.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameWorldEnums.h"
#include "Game/Base/QZ_FocusDarkness.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/Base/QZ_HudControl.h"
#include "Game/Creatures/CreatureTexts.h"
#include "Game/LevelObjects/QZ_LogicCheckPoint.h"
#include "Game/Physics/QZ_GraphicsDisplacementController.h"
#include "Game/Physics/QZ_InputManager.h"
#include "Game/Physics/QZ_Patrol.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/Random.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using State = QZ_Logic::LogicState;
namespace BB = CreatureTexts;

QZ_BabyBorn::~QZ_BabyBorn() = default;

// The base goes first so that the values set here stand. Those registered as kLevelData at the end
// of the file are defaults for the level data.
void QZ_BabyBorn::ScriptConstructor()
{
    QZ_LogicBorn::ScriptConstructor();
    timeBetweenSpawnParticles = 0.03f;
    maxDistanceSpawnParticles = 2.0f;
    particlesScale = 20.0f;
    particlesDisplacementYWhenJumping = 8.0f;
    maxNumberOfPaintParticlesToSpawnMore = 0;
    transformDarknessSpeed = 1.0f;
    maxParticlesCreatedPerFrame = 3;
}

// The base goes first because physicsComponent is used right after it. A missing trail node is
// only logged; the trail code checks for it each time.
void QZ_BabyBorn::Initialize()
{
    QZ_LogicBorn::Initialize();
    particlesNode = physicsComponent->GetComponentInChildren<QZ_Node>();
    hudFocusDarkness = ScriptRuntime::As<QZ_HudItem>(Game::FindObjectNamed(QZ_FocusDarkness::kClassName));
    if (!Game::Alive(particlesNode))
        OrvexEngine::Debug::Log(Game::Text(Game::Utf8(get_name()) + ": missing trail node, leaves no trail"));
}

// Needs a living particlesNode; both callers check that before they call.
Vector3 QZ_BabyBorn::NodePosition()
{
    return particlesNode->get_transform()->get_position();
}

// Puts the trail's start at the respawn point, or at the body's present position when there is no
// checkpoint. Otherwise the next update would measure from where the player was before and lay
// particles along the way.
void QZ_BabyBorn::Reset()
{
    QZ_LogicBorn::Reset();
    currentTimeSinceLastSpawn = 0.0f;
    currentParticlesNodeDisplacementY = 0.0f;
    Ref<QZ_LogicCheckPoint> checkPoint = gameWorldManager->GetCurrentCheckPoint();
    const Vector3 respawn =
        Game::Alive(checkPoint) ? checkPoint->GetRespawnPosition() : physicsComponent->GetPosition();
    // The local position is added to the respawn point, so the result does not depend on where the
    // node is in the world at this moment. The 0.05 in z matches GetParticlesCorrectedPosition.
    const Vector3 node = Game::Alive(particlesNode) ? particlesNode->get_transform()->get_localPosition() : Vector3();
    lastParticlePosition = respawn + node + Vector3(0.0f, 0.0f, 0.05f);
    // Takes back the growth from DoTransform: 48 units high becomes 30 again.
    physicsComponent->ChangeColliderHeight(kBabyHeight, Direction::Roof, false);
}

// The aura stays on its idle animation whatever the body plays, but takes the same facing and
// direction of play so that the two sprites agree.
void QZ_BabyBorn::SetAnimation(Ref<ScriptRuntime::String> animation, bool isLookingRight, bool reverseAnimation)
{
    sprite->SetAnimation(animation, isLookingRight, reverseAnimation);
    bornAuraSprite->SetAnimation(Game::Text(BB::kBabyIdle), isLookingRight, reverseAnimation);
}

// Lets the inherited idle logic choose first. A sneeze is dropped and treated as idle; any other
// state is returned at once, and the blink countdown does not advance on that update.
State QZ_BabyBorn::UpdateNormalIdle()
{
    const State chosen = UpdateIdle();
    if (chosen != State::Idle && chosen != State::Sneeze)
        return chosen;
    // Idle's entry in ChangeState refills this. With 0.01 left and a frame of 0.016 it drops to
    // -0.006 and the blink starts.
    currentTimeBetweenLinksLeft -= OrvexEngine::Time::get_deltaTime();
    return currentTimeBetweenLinksLeft <= 0.0f ? State::IdleBlink : State::Idle;
}

// Raises the node's position by the current state's offset and moves it 0.05 in z. With y at 100
// and an offset of 6.4 the particle is placed at 106.4.
Vector3 QZ_BabyBorn::GetParticlesCorrectedPosition(Vector3 particlesPosition) const
{
    return Vector3(particlesPosition.x, particlesPosition.y + currentParticlesNodeDisplacementY,
                   particlesPosition.z + 0.05f);
}

// Makes the trail start afresh from the node's present place, so that a jump in position is not
// filled with particles.
void QZ_BabyBorn::ResetLastParticlesPosition()
{
    if (Game::Alive(particlesNode))
        lastParticlePosition = GetParticlesCorrectedPosition(NodePosition());
}

void QZ_BabyBorn::SpawnOneParticle(Vector3 particlesPosition)
{
    // Moves on even when the particle is refused below, so a stretch skipped because of the limit
    // is not filled in later.
    lastParticlePosition = particlesPosition;
    // With the default of 0, a particle is made only while the paint particle count is zero. A
    // refusal leaves the timer as it is, so the next moving update tries again at once.
    if (gameWorldManager->GetNumberOfPaintParticles() > maxNumberOfPaintParticlesToSpawnMore)
        return;
    // A random turn of up to 360 degrees keeps the repeated particle from looking the same along
    // the trail.
    const float angle = OrvexEngine::Random::get_value() * 360.0f;
    gameWorldManager->InitParticle(ParticleType::Paint, OrvexEngine::TextAnchor::MiddleCenter, particlesPosition,
                                   OrvexEngine::Quaternion::Euler(0.0f, 0.0f, angle), particlesScale,
                                   Game::Text(BB::kBabyTrailParticle));
    currentTimeSinceLastSpawn = 0.0f;
}

// Lays the trail by distance when the node moved far since the last particle, and by time when it
// moved little.
void QZ_BabyBorn::SpawnParticles()
{
    if (!Game::Alive(particlesNode))
        return;
    currentTimeSinceLastSpawn += OrvexEngine::Time::get_deltaTime();
    const Vector3 p = GetParticlesCorrectedPosition(NodePosition());
    // Standing still lays nothing but keeps the last position current, so a change of offset
    // meanwhile does not count as distance. The timer has already advanced, so the first moving
    // update may lay one straight away.
    if (physicsComponent->GetLastMovement() == Vector3(0.0f, 0.0f, 0.0f))
    {
        lastParticlePosition = p;
        return;
    }
    const Vector3 from = lastParticlePosition;
    const float d = Vector3::Distance(from, p);
    if (d > maxDistanceSpawnParticles)
    {
        // The distance is above the limit here, so with a limit of zero or more the division is
        // never by zero.
        const Vector3 u = (p - from) / d;
        const float s = maxDistanceSpawnParticles;
        int32_t made = 0;
        // Fills the gap at even steps, then adds one at the end point outside the limit. With a
        // step of 2 and a distance of 7, particles are asked for at 2, 4, 6 and 7. With a distance
        // of 20 the limit of 3 stops the loop after 6, and the last one goes to 20.
        for (float step = s; step < d && made < maxParticlesCreatedPerFrame; step += s, made++)
            SpawnOneParticle(from + u * step);
        SpawnOneParticle(p);
    }
    else if (currentTimeSinceLastSpawn >= timeBetweenSpawnParticles)
        SpawnOneParticle(p);
}

// The trail comes first, so it uses the position and the offset from before this update's change
// of state.
State QZ_BabyBorn::UpdateState()
{
    SpawnParticles();
    return QZ_LogicBorn::UpdateState();
}

void QZ_BabyBorn::PlayBaby(const char* animation)
{
    PlayBaby(animation, physicsComponent->isLookingRight);
}

void QZ_BabyBorn::PlayBaby(const char* animation, bool lookingRight)
{
    SetAnimation(Game::Text(animation), lookingRight, false);
}

void QZ_BabyBorn::PlayBabySound(const char* sound)
{
    gameWorldManager->PlayFx(Game::Text(sound), GetFxGameObject(), true);
}

void QZ_BabyBorn::EnterJumpTop()
{
    PlayBaby(BB::kBabyJumpTop);
    currentParticlesNodeDisplacementY = particlesDisplacementYWhenJumping;
}

// Also used by TeleportDisappear. Coming from a stuck state it plays the jump sound, as the baby
// lets go of the surface.
void QZ_BabyBorn::EnterFall(LogicState previous)
{
    currentParticlesNodeDisplacementY = particlesDisplacementYWhenJumping;
    if (previous == State::StickedStart || previous == State::StickedLoop)
        PlayBabySound(BB::kBabyJumpSound);
    PlayBaby(BB::kBabyFall);
}

// Shared by Landing and Crash. The sound is left out only on a brown terrain floor; with no
// terrain collision recorded it still plays.
void QZ_BabyBorn::EnterLanding()
{
    QZ_PhysicsCharacter& body = *physicsComponent;
    wasLookingRightWhenStartedLanding = body.isLookingRight;
    currentParticlesNodeDisplacementY = 0.2f * particlesDisplacementYWhenJumping;
    const QZ_Collision& floor = body.collisionInfo->Floor->collisionWithTerrain;
    if (!(floor.hasCollided && floor.collisionColor == TerrainColor::Brown))
        PlayBabySound(BB::kBabyLandingSound);
    PlayBaby(BB::kBabyLanding);
}

// Does the entry work of each state. The trail offset follows the pose: with the default of 8 it
// is 3.2 at the jump's start, 6.4 while rising or bouncing, 8 at the top, falling or stuck, 1.6 on
// landing and 0 in nearly all ground states.
void QZ_BabyBorn::ChangeState(LogicState state)
{
    QZ_PhysicsCharacter& body = *physicsComponent;
    // Taken before ChangeBaseState at the end, while currentState still holds the state being
    // left; the stuck checks depend on it.
    const State previous = currentState;
    const float J = particlesDisplacementYWhenJumping;
    float& offset = currentParticlesNodeDisplacementY;
    const bool fromSticked = previous == State::StickedStart || previous == State::StickedLoop;
    switch (state)
    {
    case State::Idle:
        currentTimeBetweenLinksLeft = timeBetweenBlinks;
        ForceDirection(MoveDirection::Stop);
        PlayBaby(BB::kBabyIdle);
        offset = 0.0f;
        break;
    case State::Walk:
    case State::WalkStart:
    case State::WalkEnd:
    case State::IceWalkStart:
    case State::IceWalkLoop:
    case State::IceStopLoop:
        PlayBaby(BB::kBabyWalk);
        offset = 0.0f;
        break;
    case State::IceStopEnd:
        PlayBaby(BB::kBabyIdle);
        offset = 0.0f;
        break;
    // Velocity, gravity and control all go, so the body stays where it died while the landing
    // animation plays.
    case State::Die:
        offset = 0.0f;
        body.SetForceUnattachAllParticles(true);
        PlayBabySound(BB::kBabyDeathSound);
        PlayBaby(BB::kBabyLanding);
        body.SetVelocity(Vector3(0.0f, 0.0f, 0.0f));
        body.Disable();
        body.affectedByGravity = false;
        canControl = false;
        break;
    // Plays nothing, so the sprite keeps the animation it had while falling.
    case State::DieByFalling:
        offset = 0.0f;
        break;
    // The push upwards is given here by Jump(); JumpRising only changes the look, so entering it
    // alone launches nothing.
    case State::JumpStart:
        PlayBabySound(BB::kBabyJumpSound);
        PlayBaby(BB::kBabyJumpStart);
        body.Jump();
        offset = 0.4f * J;
        break;
    case State::JumpRising:
        if (fromSticked)
            PlayBabySound(BB::kBabyJumpSound);
        PlayBaby(BB::kBabyJump);
        offset = 0.8f * J;
        break;
    case State::Bouncing:
        PlayBaby(BB::kBabyJump);
        offset = 0.8f * J;
        break;
    case State::Fall:
        EnterFall(previous);
        break;
    case State::JumpTop:
        EnterJumpTop();
        break;
    case State::Landing:
        EnterLanding();
        break;
    // Lands as usual, but first uses up the crash flag and gives control back.
    case State::Crash:
        nextLandIsCrash = false;
        SetCanControl(true);
        EnterLanding();
        break;
    case State::PushStart:
        offset = 0.0f;
        // The facing is kept for the whole push: the loop and the end reuse it even if the body's
        // own facing changes meanwhile.
        pushStartLookingRight = body.isLookingRight;
        PlayBaby(BB::kBabyPush, pushStartLookingRight);
        break;
    case State::PushLoop:
        offset = 0.0f;
        PlayBaby(BB::kBabyWalk, pushStartLookingRight);
        break;
    case State::PushEnd:
        offset = 0.0f;
        // In the air the velocity is left alone, so a push that ends over an edge does not stop
        // the fall.
        if (body.IsGrounded())
        {
            body.DisableInputMovement();
            body.SetVelocity(Vector3(0.0f, 0.0f, 0.0f));
        }
        PlayBaby(BB::kBabyPush, pushStartLookingRight);
        break;
    case State::SlideLoop:
        offset = 0.0f;
        PlayBaby(BB::kBabyWalk, body.isSlidingRight);
        // Kept for SlideStop, which no longer asks the body which way it slides.
        lastSlideLoopWasRight = body.isSlidingRight;
        break;
    case State::SlideStop:
        offset = 0.0f;
        PlayBaby(BB::kBabyIdle, lastSlideLoopWasRight);
        break;
    case State::StickedStart:
        offset = J;
        timeSinceNotSticked = 0.0f;
        if (body.isStickedToTop || body.isStickedToLeft || body.isStickedToRight)
            PlayBaby(BB::kBabyJump, true);
        // The roof wins over the walls: touching both roof and left wall forces no direction. The
        // animation above is played facing right on whichever surface.
        if (!body.isStickedToTop && body.isStickedToLeft)
            ForceDirection(MoveDirection::Left);
        else if (!body.isStickedToTop && body.isStickedToRight)
            ForceDirection(MoveDirection::Right);
        break;
    case State::StickedLoop:
        offset = J;
        timeSinceNotSticked = 0.0f;
        if (body.isStickedToTop || body.isStickedToLeft || body.isStickedToRight)
            PlayBaby(BB::kBabyJump, true);
        break;
    case State::LearnColor:
    case State::IceWalkEnd:
        PlayBaby(BB::kBabyLearnColor);
        offset = 0.0f;
        break;
    case State::Turn:
        // Saved before the turn animation, which is played with the opposite facing; the body's
        // own facing is not changed here.
        lookingRightBeforeTurn = body.isLookingRight;
        PlayBaby(BB::kBabyTurn, !body.isLookingRight);
        offset = 0.0f;
        break;
    case State::IdleBorder:
        // The border decides the facing, not the body: right when isAtBorderLeft is set, otherwise
        // left.
        PlayBaby(BB::kBabyIdle, body.isAtBorderLeft);
        offset = 0.0f;
        break;
    case State::IdleAfterBorder:
        ForceDirection(MoveDirection::Stop);
        PlayBaby(BB::kBabyIdle);
        offset = 0.0f;
        break;
    case State::IdleBlink:
        ForceDirection(MoveDirection::Stop);
        PlayBaby(BB::kBabyPush);
        offset = 0.0f;
        break;
    case State::Look:
        doLookAnimation = false;
        ForceDirection(MoveDirection::Stop);
        PlayBaby(BB::kBabyLook);
        break;
    case State::StoryTellingMode:
        offset = 0.0f;
        PlayBaby(BB::kBabyIdle);
        body.SetVelocity(Vector3(0.0f, 0.0f, 0.0f));
        body.affectedByGravity = false;
        canControl = false;
        break;
    // Clears the request and restarts the waiting time without playing anything.
    case State::Sneeze:
        doSneeze = false;
        currentTimeBetweenSneeze = minimumTimeBetweenSneeze;
        break;
    // Accepted without any entry work, so that they do not end up in the unexpected-state log
    // line.
    case State::IdleCold:
    case State::IdleHot:
    case State::IdleToHot:
    case State::HotToIdle:
        break;
    case State::TeleportAppearStart:
    case State::TeleportAppear:
        if (state == State::TeleportAppearStart)
            doTeleportAppear = false;
        EnterJumpTop();
        break;
    case State::TeleportDisappear:
        doTeleportDisappear = false;
        EnterFall(previous);
        break;
    // Stops the player and shuts off input, both in this logic and at the input manager;
    // TransformDone enables the manager again. The focus is set up before the darkness is hidden
    // and shown, so that it appears with these values.
    case State::DoTransformStart:
        Stop();
        SetCanControl(false);
        if (Game::Alive(inputManager))
            inputManager->DisableControl();
        offset = 0.0f;
        PlayBabySound(BB::kBabyJumpSound);
        PlayBaby(BB::kBabyLook);
        ForceDirection(MoveDirection::Right);
        if (Game::Alive(hudFocusDarkness))
        {
            QZ_FocusDarkness& darkness = Game::InterfaceOf<QZ_FocusDarkness>(hudFocusDarkness);
            darkness.SetFocusPoint(DarknessType::FullDarkness, OrvexEngine::Vector2(0.55f, 0.5f), -1.0f,
                                   HudAlignment::BottomLeft, transformDarknessSpeed, true,
                                   Vector3(1400.0f, 1400.0f, 1.0f), Vector3(10000.0f, 10000.0f, 1.0f), 0.75f, false);
            darkness.ForceHide();
            darkness.Show();
        }
        break;
    case State::DoTransform:
        Stop();
        SetCanControl(false);
        offset = 0.0f;
        PlayBaby(BB::kBabyTransform);
        // The body grows from 30 to 48 units here, and stays so until Reset.
        body.ChangeColliderHeight(kGrownHeight, Direction::Roof, false);
        break;
    case State::TransformDone:
        offset = 0.0f;
        if (Game::Alive(inputManager))
            inputManager->EnableControl();
        if (Game::Alive(hudFocusDarkness))
            Game::InterfaceOf<QZ_FocusDarkness>(hudFocusDarkness).Hide();
        break;
    // An unknown state is only logged; it is still passed to the base below.
    default:
        OrvexEngine::Debug::Log(Game::Text(Game::Utf8(get_name()) + ": unexpected state " + LogicStateName(state)));
        break;
    }
    // Comes last, so the entry work above still sees the old currentState. Every case ends in a
    // break, so no state skips it.
    ChangeBaseState(state);
}

// Makes the class known to the script side by name. kLevelData marks the tunable values and
// kRuntime those the code works out itself, matching the notes in the header.
ORVEX_SCRIPT_CLASS(QZ_BabyBorn, GameRegistration::kModule, "", "QZ_BabyBorn")
{
    using namespace GameRegistration;
    using B = QZ_BabyBorn;
    c.Constructor(&B::ScriptConstructor);
    c.Field("timeBetweenSpawnParticles", &B::timeBetweenSpawnParticles, kLevelData);
    c.Field("maxDistanceSpawnParticles", &B::maxDistanceSpawnParticles, kLevelData);
    c.Field("particlesScale", &B::particlesScale, kLevelData);
    c.Field("particlesDisplacementYWhenJumping", &B::particlesDisplacementYWhenJumping, kLevelData);
    c.Field("currentTimeSinceLastSpawn", &B::currentTimeSinceLastSpawn, kRuntime);
    c.Field("currentParticlesNodeDisplacementY", &B::currentParticlesNodeDisplacementY, kRuntime);
    c.Field("maxNumberOfPaintParticlesToSpawnMore", &B::maxNumberOfPaintParticlesToSpawnMore, kLevelData);
    c.Field("particlesNode", &B::particlesNode, kRuntime);
    c.Field("lastParticlePosition", &B::lastParticlePosition, kRuntime);
    c.Field("hudFocusDarkness", &B::hudFocusDarkness, kRuntime);
    c.Field("transformDarknessSpeed", &B::transformDarknessSpeed, kLevelData);
    c.Field("maxParticlesCreatedPerFrame", &B::maxParticlesCreatedPerFrame, kLevelData);
    c.Method<&B::SpawnParticles>("SpawnParticles");
    c.Method<&B::GetParticlesCorrectedPosition>("GetParticlesCorrectedPosition");
}
