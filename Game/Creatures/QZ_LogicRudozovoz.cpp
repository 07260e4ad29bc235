/*
 * Runs a fixed creature that draws bodies towards itself through a wind zone and kills what
 * touches it. The zone adds a velocity modifier to each body that enters and takes it off again on
 * exit or when the suction is switched off; the creature sets that modifier, the zone's size and
 * its placing from pushDirection. UpdateState picks the next state from the flags isDead and
 * haveToAttack, while ChangeState does the work of entering it: animation, sounds, suction and
 * physics. While the fire checker is active, a fan of fire particles is kept burning. Initialize
 * must find the needed parts, or isBroken keeps the creature idle.
 */
#include "Game/Creatures/QZ_LogicRudozovoz.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameMessages.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameWorldEnums.h"
#include "Game/Base/LevelFlowTexts.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/Creatures/CreatureTexts.h"
#include "Game/Creatures/MechanismTexts.h"
#include "Game/LevelObjects/QZ_LogicParticle.h"
#include "Game/Physics/QZ_PhysicsSolidMovable.h"
#include "Game/Terrain/QZ_ColorChecker.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Random.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/TextMesh.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Quaternion;
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using State = QZ_Logic::LogicState;
namespace RT = CreatureTexts;

// ---- The wind zone ------------------------------------------------------------------

QZ_LogicRudozovozSuckingTrigger::~QZ_LogicRudozovozSuckingTrigger() = default;

void QZ_LogicRudozovozSuckingTrigger::ScriptConstructor()
{
    QZ_Logic::ScriptConstructor();
    windTilingFactor = 175.0f;
    // The list holds the bodies that carry the modifier now. It exists from construction on, so
    // the handlers use it without a null check.
    pushedBodies = ScriptRuntime::New<ScriptRuntime::List<Ref<QZ_Physics>>>();
}

void QZ_LogicRudozovozSuckingTrigger::Initialize()
{
    QZ_Logic::Initialize();
    physicsTrigger = GetComponent<QZ_PhysicsTrigger>();
}

// With disableGravityInside set, gravity is switched off; otherwise the body's own flag is written
// back as it was.
void QZ_LogicRudozovozSuckingTrigger::ApplyGravityRule(const Ref<QZ_Physics>& body)
{
    body->SetGravityTemporarilyDisactivated(disableGravityInside ? true : body->IsGravityTemporarilyDisactivated());
}

// Takes the zone's effect off one body and returns whether the body was listed. It subtracts the
// current velocityModifier, so that value must not change while bodies are listed, or they would
// keep the difference.
bool QZ_LogicRudozovozSuckingTrigger::GiveBack(const Ref<QZ_Physics>& body)
{
    for (int32_t i = 0; i < pushedBodies->Count(); i++)
        if (Ref<QZ_Physics>((*pushedBodies)[i]) == body)
        {
            // The entry goes before the check for life, so a dead body also leaves the list and
            // the loop in SetSuckingActive can end.
            pushedBodies->RemoveAt(i);
            if (Game::Alive(body))
            {
                body->SetVelocityModifier(body->GetVelocityModifier() - velocityModifier);
                body->SetGravityTemporarilyDisactivated(false);
            }
            return true;
        }
    return false;
}

void QZ_LogicRudozovozSuckingTrigger::PhysicsTriggerEnter(Ref<QZ_Physics> col)
{
    if (!isSuckingActive || !Game::Alive(col))
        return;
    GiveBack(col); // a body never holds the modifier twice
    col->SetVelocityModifier(col->GetVelocityModifier() + velocityModifier);
    pushedBodies->Add(col);
    // This has to follow GiveBack, which turns the gravity of a returning body on again.
    ApplyGravityRule(col);
}

// Applies the rule again during the stay, so gravity switched back on elsewhere goes off once more
// while the body is inside.
void QZ_LogicRudozovozSuckingTrigger::PhysicsTriggerStay(Ref<QZ_Physics> col)
{
    if (isSuckingActive && Game::Alive(col))
        ApplyGravityRule(col);
}

void QZ_LogicRudozovozSuckingTrigger::PhysicsTriggerExit(Ref<QZ_Physics> col)
{
    // With the suction off there is nothing to return, since SetSuckingActive has already emptied
    // the list.
    if (isSuckingActive)
        GiveBack(col);
}

// Switching off returns the modifier to each listed body at once, without waiting for an exit.
// Switching on twice, as when Idle passes to Attack, keeps the list as it is.
void QZ_LogicRudozovozSuckingTrigger::SetSuckingActive(bool active)
{
    if (isSuckingActive && !active)
        while (pushedBodies->Count() > 0)
        {
            // This is a copy of the reference, because GiveBack removes the list slot and still
            // uses the body afterwards.
            const Ref<QZ_Physics> body = (*pushedBodies)[pushedBodies->Count() - 1];
            GiveBack(body);
        }
    isSuckingActive = active;
}

// Fits the wind picture to the trigger's box. The picture turns with the creature, so its local y
// runs along the wind, while the sideways box has its width along the wind. A box of 100 by 350
// with a margin of 25 gives a scale of 165 by 375, and so does a sideways one of 350 by 100.
void QZ_LogicRudozovozSuckingTrigger::SetWindDimensions(Direction suckingDirection, float margin)
{
    if (!Game::Alive(physicsTrigger))
        return;
    const float w = physicsTrigger->GetWidth(), h = physicsTrigger->GetHeight();
    const bool vertical = suckingDirection == Direction::Floor || suckingDirection == Direction::Roof;
    const float length = vertical ? h : w;
    get_transform()->set_localScale(vertical ? Vector3(w * 1.65f, h + margin, 1.0f)
                                             : Vector3(h * 1.65f, w + margin, 1.0f));
    // The texture repeats along the wind by length, without the margin: a length of 350 at a
    // factor of 175 gives 2 repeats.
    if (Ref<OrvexEngine::Renderer> r = GetComponent<OrvexEngine::Renderer>())
        if (Ref<OrvexEngine::Material> m = r->get_sharedMaterial())
            m->SetTextureScale(Game::Text(LevelFlowTexts::kMainTexture), Vector2(1.0f, length / windTilingFactor));
}

ORVEX_SCRIPT_CLASS(QZ_LogicRudozovozSuckingTrigger, GameRegistration::kModule, "", "QZ_LogicRudozovozSuckingTrigger")
{
    using namespace GameRegistration;
    using T = QZ_LogicRudozovozSuckingTrigger;
    c.Constructor(&T::ScriptConstructor);
    c.Field("isSuckingActive", &T::isSuckingActive, kRuntime);
    c.Field("disableGravityInside", &T::disableGravityInside, kRuntime);
    c.Field("velocityModifier", &T::velocityModifier, kRuntime);
    c.Field("physicsTrigger", &T::physicsTrigger, kRuntime);
    c.Field("windTilingFactor", &T::windTilingFactor, kLevelData);
    c.Method<&T::PhysicsTriggerEnter>("PhysicsTriggerEnter");
    c.Method<&T::PhysicsTriggerStay>("PhysicsTriggerStay");
    c.Method<&T::PhysicsTriggerExit>("PhysicsTriggerExit");
}

// ---- The creature -------------------------------------------------------------------

QZ_LogicRudozovoz::~QZ_LogicRudozovoz() = default;

void QZ_LogicRudozovoz::ScriptConstructor()
{
    QZ_Logic::ScriptConstructor();
    pushForce = 5.0f;
    suckingTriggerDissapearSpeed = 4.0f;
    zPosition = -6.1f;
    zWindPosition = -6.7f;
    fireParticleSize = 25.0f;
    sizeVariation = 2.0f;
    xPositionVariation = 2.0f;
    windMarginScaleY = 25.0f;
    windMarginPositionY = 15.0f;
}

// The force points from the wind zone to the creature. For Left, the quarter turn in
// RotateByOrientation puts the zone on the left, so the pull is towards positive x.
Vector3 QZ_LogicRudozovoz::CalculateVelocityModifier() const
{
    switch (pushDirection)
    {
    case Direction::Roof:
        return Vector3(0.0f, pushForce, 0.0f);
    case Direction::Left:
        return Vector3(pushForce, 0.0f, 0.0f);
    case Direction::Right:
        return Vector3(-pushForce, 0.0f, 0.0f);
    default:
        return Vector3(0.0f, -pushForce, 0.0f);
    }
}

void QZ_LogicRudozovoz::Initialize()
{
    physicsComponent = GetComponent<QZ_PhysicsSolidMovable>();
    sprite = GetComponent<QZ_GraphicsSpriteWithMultipleAtlas>();
    suckingTrigger = GetComponentInChildren<QZ_LogicRudozovozSuckingTrigger>();
    suckingTriggerPhysics = Game::Alive(suckingTrigger) ? suckingTrigger->GetComponent<QZ_PhysicsTrigger>() : nullptr;
    Ref<OrvexEngine::Transform> checker = get_transform()->Find(Game::Text(MechanismTexts::kFireCheckerChild));
    fireChecker = checker ? checker->GetComponent<QZ_ColorChecker>() : nullptr;
    // Names the first part that is missing. The later methods use these parts without checking
    // them, relying on isBroken instead.
    const char* missing = !Game::Alive(physicsComponent)        ? "body"
                          : !Game::Alive(sprite)                ? "sprite"
                          : !Game::Alive(suckingTriggerPhysics) ? "sucking trigger"
                          : !Game::Alive(fireChecker)           ? MechanismTexts::kFireCheckerChild
                                                                : nullptr;
    if (missing)
    {
        isBroken = true;
        OrvexEngine::Debug::Log(
            Game::Text(Game::Utf8(get_name()) + ": missing " + std::string(missing) + ", stays idle"));
        QZ_Logic::Initialize();
        return;
    }
    Ref<OrvexEngine::Transform> st = sprite->get_transform();
    Vector3 at = st->get_position();
    at.z = zPosition;
    st->set_position(at);
    // The zone needs its modifier before the suction is first switched on, since GiveBack must
    // subtract the same value that was added.
    suckingTrigger->velocityModifier = CalculateVelocityModifier();
    suckingTrigger->disableGravityInside = pushDirection == Direction::Roof;
    RotateByOrientation();
    QZ_Logic::Initialize();
    // Without fire particles both lists stay null, which the attach and unattach methods check
    // for.
    if (numberOfFireParticles > 0)
    {
        fireParticleList = ScriptRuntime::New<ScriptRuntime::List<Ref<QZ_LogicParticleFire>>>();
        fireSpriteDisplacementList = ScriptRuntime::New<ScriptRuntime::List<Vector2>>();
    }
}

// Turns the creature and fits its zone to the new direction. It must run just once per creature,
// as a second run would swap the sideways dimensions back.
void QZ_LogicRudozovoz::RotateByOrientation()
{
    Ref<OrvexEngine::Transform> wind = suckingTrigger->get_transform();
    // The zone is placed for the upright creature first, and the rotation below then carries it
    // round. A zone 100 wide and 200 high lands at x 7.5 and y 115 with the default margin of 15.
    wind->set_localPosition(Vector3(suckingTriggerPhysics->physicsWidth * 0.075f,
                                    suckingTriggerPhysics->physicsHeight * 0.5f + windMarginPositionY, 0.0f));
    const float degrees = pushDirection == Direction::Roof    ? 180.0f
                          : pushDirection == Direction::Left  ? 90.0f
                          : pushDirection == Direction::Right ? 270.0f
                                                              : 0.0f;
    get_transform()->set_rotation(Quaternion::Euler(0.0f, 0.0f, degrees));
    if (pushDirection == Direction::Left || pushDirection == Direction::Right)
    {
        // A quarter turn exchanges width and height, so the boxes of the zone and the checker are
        // exchanged to match.
        std::swap(suckingTriggerPhysics->physicsWidth, suckingTriggerPhysics->physicsHeight);
        std::swap(fireChecker->width, fireChecker->height);
    }
    // Saved after the swap, so that the turned zone becomes the initial one.
    suckingTriggerPhysics->SaveNewInitialTransform();
    suckingTriggerPhysics->SaveNewInitialDimensions();
    Vector3 at = wind->get_position();
    // This depth is in world space and is set last, because moving or turning the creature would
    // carry the zone along.
    at.z = zWindPosition;
    wind->set_position(at);
}

// Expects a zone to exist; the callers check isBroken first.
void QZ_LogicRudozovoz::SetWindShown(bool shown)
{
    if (Ref<OrvexEngine::Renderer> r = suckingTrigger->GetComponent<OrvexEngine::Renderer>())
        r->set_enabled(shown);
}

void QZ_LogicRudozovoz::SetSuckingTriggerAlpha(float alpha)
{
    // Reset calls this for a broken creature too, which may have no zone.
    if (!Game::Alive(suckingTrigger))
        return;
    if (Ref<OrvexEngine::Renderer> r = suckingTrigger->GetComponent<OrvexEngine::Renderer>())
        if (Ref<OrvexEngine::Material> m = r->get_sharedMaterial())
        {
            const Ref<ScriptRuntime::String> tint = Game::Text(RT::kRudozovozWindTint);
            OrvexEngine::Color c = m->GetColor(tint);
            c.a = alpha;
            m->SetColor(tint, c);
        }
}

void QZ_LogicRudozovoz::Reset()
{
    currentTriggerAlpha = 1.0f;
    SetSuckingTriggerAlpha(1.0f);
    isDead = false;
    haveToAttack = false;
    if (!isBroken)
    {
        sprite->Enable();
        physicsComponent->Enable();
        suckingTriggerPhysics->Enable();
        SetWindShown(true);
        // The forced form drops the whole fan at once, without waiting for the particles to end
        // their animation.
        UnattachFireParticle(true);
    }
    QZ_Logic::Reset();
}

// The scale is worked out afresh from the trigger's box each time, so repeated resets do not add
// up the margin.
void QZ_LogicRudozovoz::LateReset()
{
    if (!isBroken)
        suckingTrigger->SetWindDimensions(pushDirection, windMarginScaleY);
}

void QZ_LogicRudozovoz::Pause()
{
    if (Game::Alive(sprite))
        sprite->Pause();
    QZ_Logic::Pause();
}

void QZ_LogicRudozovoz::Unpause()
{
    if (Game::Alive(sprite))
        sprite->Unpause();
    QZ_Logic::Unpause();
}

void QZ_LogicRudozovoz::KillIt(Dying wayToDie)
{
    QZ_Logic::KillIt(wayToDie);
    // Death by Box reaches the base class but does not kill the creature. For the others the flag
    // is acted on in the next Idle or Attack update.
    if (wayToDie != Dying::Box)
        isDead = true;
}

void QZ_LogicRudozovoz::Burning(float perc)
{
    if (Game::Alive(sprite) && Game::Alive(gameWorldManager))
        sprite->SetColor(gameWorldManager->GetBurningColor(perc));
}

void QZ_LogicRudozovoz::ApplyObjectEffect(QZ_Collision col)
{
    if (Game::Alive(col.otherObject))
        SendGameMessageUpwards(col.otherObject->get_gameObject(), GameMessage::KillIt,
                               ScriptRuntime::Box(Dying::Sucked));
    // Set even when the other object is already dead. A touch during an attack sets the flag again
    // and so leads to another attack after the return to Idle.
    haveToAttack = true;
}

void QZ_LogicRudozovoz::PlaySuckSound()
{
    const Ref<ScriptRuntime::String> name = Game::Text(RT::kRudozovozSuckSound);
    // Idle asks for this sound on each update, so the check starts it again once it has ended
    // instead of piling up copies.
    if (Game::Alive(gameWorldManager) && !gameWorldManager->IsFxPlaying(name, get_gameObject()))
        gameWorldManager->PlayFx(name, get_gameObject());
}

// Builds the fan when the list is empty, then restarts the particles that are ending or have
// ended. It is called on each burning update, so a standing fan is not built twice.
void QZ_LogicRudozovoz::AttachFireParticle()
{
    if (numberOfFireParticles < 1 || !fireParticleList || !Game::Alive(gameWorldManager))
        return;
    if (fireParticleList->Count() == 0)
    {
        const int32_t n = numberOfFireParticles;
        // The fan spans 36 units around the centre: 3 particles stand at -18, 0 and 18. A single
        // one stands at 0, and the separate case avoids dividing by zero.
        const float step = n > 1 ? 36.0f / float(n - 1) : 0.0f;
        const float start = n > 1 ? -18.0f : 0.0f;
        for (int32_t i = 0; i < n; i++)
        {
            // k is the distance in places from the middle, and the size falls with it. With 3
            // particles of size 25 the middle one gets 25 and the outer ones 18.75, each plus a
            // random part of up to sizeVariation.
            const int32_t k = std::abs(i - n / 2);
            const float scale = (1.0f / float(k + 1) * 0.5f + 0.5f) * fireParticleSize +
                                OrvexEngine::Random::get_value() * sizeVariation;
            Ref<QZ_ParticleItem> particle =
                gameWorldManager->InitParticle(ParticleType::Fire, OrvexEngine::TextAnchor::UpperCenter,
                                               get_transform()->get_position(), Quaternion::get_identity(), scale);
            Ref<QZ_LogicParticleFire> fire = ScriptRuntime::As<QZ_LogicParticleFire>(particle);
            if (!Game::Alive(fire))
                continue;
            if (i > 0)
                fire->StopAudio(); // one sound for the whole fan
            fireParticleList->Add(fire);
            // Added together with the particle and cleared together with it, so both lists keep
            // the same length.
            fireSpriteDisplacementList->Add(Vector2(0.0f, 0.0f));
            // The random part shifts a particle by at most half of xPositionVariation to either
            // side.
            const float o = start + step * float(i) + xPositionVariation * (0.5f - OrvexEngine::Random::get_value());
            Vector3 anchor, at;
            float degrees = 0.0f;
            // The fire stands 20 units beyond the side facing away from the wind, and the fan
            // spreads along that side.
            switch (pushDirection)
            {
            case Direction::Roof:
                anchor = physicsComponent->GetTopCenterPosition();
                at = Vector3(anchor.x - o, anchor.y + 20.0f, 0.0f);
                degrees = 180.0f;
                break;
            case Direction::Left:
                anchor = physicsComponent->GetCenterRightPosition();
                at = Vector3(anchor.x + 20.0f, anchor.y - o, 0.0f);
                degrees = 90.0f;
                break;
            case Direction::Right:
                anchor = physicsComponent->GetCenterLeftPosition();
                at = Vector3(anchor.x - 20.0f, anchor.y - o, 0.0f);
                degrees = 270.0f;
                break;
            default:
                anchor = physicsComponent->GetBottomCenterPosition();
                at = Vector3(anchor.x - o, anchor.y - 20.0f, 0.0f);
                break;
            }
            at.z = anchor.z - 0.01f;
            Ref<OrvexEngine::Transform> t = fire->get_transform();
            t->set_position(at);
            t->set_rotation(Quaternion::Euler(0.0f, 0.0f, degrees));
        }
    }
    for (int32_t i = 0; i < fireParticleList->Count(); i++)
    {
        Ref<QZ_LogicParticleFire> fire = (*fireParticleList)[i];
        if (Game::Alive(fire) && (fire->GetCurrentState() == State::PerformingAnimationEnd ||
                                  fire->GetCurrentState() == State::Disactivated))
            fire->StartParticle();
    }
}

// Ends the fan in two steps when not forced. The first call lets the particles play their end
// animation, calls during that time do nothing, and once the first particle is Disactivated the
// fan is finished and the lists are cleared.
void QZ_LogicRudozovoz::UnattachFireParticle(bool force)
{
    if (numberOfFireParticles < 1 || !fireParticleList || fireParticleList->Count() == 0)
        return;
    Ref<QZ_LogicParticleFire> first = (*fireParticleList)[0];
    // The first particle speaks for the whole fan; if it is gone, the fan counts as ended.
    const State firstState = Game::Alive(first) ? first->GetCurrentState() : State::Disactivated;
    if (force || firstState == State::Disactivated)
    {
        for (int32_t i = 0; i < fireParticleList->Count(); i++)
            if (Ref<QZ_LogicParticleFire> fire = (*fireParticleList)[i]; Game::Alive(fire))
                fire->FinishParticle();
        fireParticleList->Clear();
        fireSpriteDisplacementList->Clear();
    }
    else if (firstState != State::PerformingAnimationEnd)
        for (int32_t i = 0; i < fireParticleList->Count(); i++)
            if (Ref<QZ_LogicParticleFire> fire = (*fireParticleList)[i]; Game::Alive(fire))
                fire->FinishParticlePerformingAnimation();
}

void QZ_LogicRudozovoz::CheckBurning()
{
    fireChecker->checkingColor = true;
    // Unattaching runs on each update without fire, which lets the fading fan reach its final
    // clearing.
    if (fireChecker->GetCurrentState() != State::Activated)
        UnattachFireParticle(false);
    else
    {
        physicsComponent->ActivateBurnThisFrame();
        AttachFireParticle();
    }
}

State QZ_LogicRudozovoz::UpdateState()
{
    // A broken creature stops here, before its parts are used below.
    if (isBroken)
        return currentState;
    switch (currentState)
    {
    case State::Idle:
        PlaySuckSound();
        // Death is tested before the attack, so a creature that was touched and killed in the same
        // update dies.
        if (isDead)
            return State::Die;
        if (haveToAttack)
            return State::Attack;
        CheckBurning();
        return currentState;
    case State::Attack:
        if (isDead)
            return State::Die;
        if (sprite->IsAnimationDone())
            return State::Idle;
        CheckBurning();
        return currentState;
    case State::Die:
        // At the default speed of 4 the alpha goes from 1 to 0 in a quarter of a second. The lower
        // bound of 0 keeps it from going negative.
        currentTriggerAlpha =
            std::max(0.0f, currentTriggerAlpha - OrvexEngine::Time::get_deltaTime() * suckingTriggerDissapearSpeed);
        SetSuckingTriggerAlpha(currentTriggerAlpha);
        // Both the animation and the alpha must have finished, so the slower of the two sets the
        // length of the dying.
        return sprite->IsAnimationDone() && currentTriggerAlpha <= 0.0f ? State::Disactivated : currentState;
    default:
        return currentState;
    }
}

void QZ_LogicRudozovoz::ChangeState(LogicState state)
{
    // Entering a state has its effects only on a complete creature with a game world; the base
    // class is told of the change in either case.
    if (!isBroken && Game::Alive(gameWorldManager))
    {
        const Ref<OrvexEngine::GameObject> fx = get_gameObject();
        switch (state)
        {
        case State::Idle:
            suckingTrigger->SetSuckingActive(true);
            sprite->SetAnimation(Game::Text(RT::kRudozovozIdle));
            // A random starting frame keeps several creatures from moving in step.
            sprite->SetRandomFrame();
            break;
        case State::Attack:
            suckingTrigger->SetSuckingActive(true);
            gameWorldManager->StopFx(Game::Text(RT::kRudozovozSuckSound), fx);
            gameWorldManager->PlayFx(Game::Text(RT::kRudozovozAttackSound), fx);
            sprite->SetAnimation(Game::Text(RT::kRudozovozAttack));
            // Cleared on entry, so one touch gives one attack.
            haveToAttack = false;
            break;
        case State::Die:
            // The suction goes off before the trigger is disabled, so the bodies inside get their
            // velocity and gravity back without relying on an exit event.
            suckingTrigger->SetSuckingActive(false);
            suckingTriggerPhysics->Disable();
            SetWindShown(false);
            gameWorldManager->StopFx(Game::Text(RT::kRudozovozSuckSound), fx);
            gameWorldManager->PlayFx(Game::Text(RT::kZazirazovuDeathSound), fx);
            sprite->SetAnimation(Game::Text(RT::kZazirazovuDie));
            physicsComponent->Disable();
            // The fire may play its end here. CheckBurning no longer runs in this state, so the
            // list is cleared by the forced call in Reset.
            UnattachFireParticle(false);
            break;
        case State::Disactivated:
            // Repeats the shutdown of Die, so it also holds if this state is entered directly.
            physicsComponent->Disable();
            suckingTrigger->SetSuckingActive(false);
            sprite->Disable();
            suckingTriggerPhysics->Disable();
            SetWindShown(false);
            break;
        default:
            break;
        }
    }
    QZ_Logic::ChangeState(state);
}

// Fields and methods are bound to text names here, so renaming a member in the code leaves its
// bound name as it was.
ORVEX_SCRIPT_CLASS(QZ_LogicRudozovoz, GameRegistration::kModule, "", "QZ_LogicRudozovoz")
{
    using namespace GameRegistration;
    using T = QZ_LogicRudozovoz;
    c.Constructor(&T::ScriptConstructor);
    c.Field("physicsComponent", &T::physicsComponent, kRuntime);
    c.Field("pushForce", &T::pushForce, kLevelData);
    c.Field("pushDirection", &T::pushDirection, kLevelData);
    c.Field("suckingTrigger", &T::suckingTrigger, kRuntime);
    c.Field("suckingTriggerPhysics", &T::suckingTriggerPhysics, kRuntime);
    c.Field("sprite", &T::sprite, kRuntime);
    c.Field("isDead", &T::isDead, kRuntime);
    c.Field("haveToAttack", &T::haveToAttack, kRuntime);
    c.Field("fireChecker", &T::fireChecker, kRuntime);
    c.Field("currentTriggerAlpha", &T::currentTriggerAlpha, kRuntime);
    c.Field("suckingTriggerDissapearSpeed", &T::suckingTriggerDissapearSpeed, kLevelData);
    c.Field("zPosition", &T::zPosition, kLevelData);
    c.Field("zWindPosition", &T::zWindPosition, kLevelData);
    c.Field("numberOfFireParticles", &T::numberOfFireParticles, kLevelData);
    c.Field("fireParticleSize", &T::fireParticleSize, kLevelData);
    c.Field("sizeVariation", &T::sizeVariation, kLevelData);
    c.Field("xPositionVariation", &T::xPositionVariation, kLevelData);
    c.Field("windMarginScaleY", &T::windMarginScaleY, kLevelData);
    c.Field("windMarginPositionY", &T::windMarginPositionY, kLevelData);
    c.Method<&T::LateReset>("LateReset");
    c.Method<&T::Burning>("Burning");
    c.Method<&T::ApplyObjectEffect>("ApplyObjectEffect");
    c.Method<&T::ActivateDieState>("ActivateDieState");
}
