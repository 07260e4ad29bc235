/*
 * Runs a stationary creature that keeps a set number of zevirerers alive and kills what touches
 * its top or sides. UpdateState picks the next state from death, contact, the spawn timer and the
 * end of the animation, while ChangeState does the work of entering it, including the spawning
 * itself. The spawned creatures stay in one list whose disactivated entries are used again before
 * new ones are created. If a needed component is missing, isBroken keeps the state logic from
 * touching the others.
 */
#include "Game/Creatures/QZ_LogicDudeved.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameMessages.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/Creatures/CreatureTexts.h"
#include "Game/Creatures/MechanismTexts.h"
#include "Game/Creatures/QZ_LogicZevirerer.h"
#include "Game/Physics/QZ_Physics.h"
#include "Game/Terrain/QZ_ColorChecker.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/Random.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using State = QZ_Logic::LogicState;
namespace DT = CreatureTexts;

QZ_LogicDudeved::~QZ_LogicDudeved() = default;

void QZ_LogicDudeved::ScriptConstructor()
{
    QZ_Logic::ScriptConstructor();
    zevirererMax = 1;
    timeBetweenSpawn = 1.0f;
    positionRandomizerX = 10.0f;
    positionRandomizerY = 10.0f;
    zPosition = -5.9f;
    zevirerersCreatedPerSpawnMax = 5;
}

void QZ_LogicDudeved::Initialize()
{
    sprite = GetComponent<QZ_GraphicsSpriteWithMultipleAtlas>();
    physicsComponent = GetComponent<QZ_Physics>();
    zevirererList = ScriptRuntime::New<ScriptRuntime::List<Ref<QZ_LogicZevirerer>>>();
    Ref<OrvexEngine::Transform> checker = get_transform()->Find(Game::Text(MechanismTexts::kFireCheckerChild));
    fireChecker = checker ? checker->GetComponent<QZ_ColorChecker>() : nullptr;
    // Names only the first missing part, in the order sprite, body, fire checker.
    const char* missing = !Game::Alive(sprite)             ? "sprite"
                          : !Game::Alive(physicsComponent) ? "body"
                          : !Game::Alive(fireChecker)      ? MechanismTexts::kFireCheckerChild
                                                           : nullptr;
    if (missing)
    {
        isBroken = true;
        OrvexEngine::Debug::Log(
            Game::Text(Game::Utf8(get_name()) + ": missing " + std::string(missing) + ", stays idle"));
    }
    else
    {
        Ref<OrvexEngine::Transform> st = sprite->get_transform();
        Vector3 at = st->get_position();
        at.z = zPosition;
        st->set_position(at);
    }
    QZ_Logic::Initialize();
}

void QZ_LogicDudeved::Reset()
{
    if (!isBroken)
    {
        sprite->Enable();
        physicsComponent->Enable();
    }
    isDead = false;
    timeBetweenSpawnNow = 0.0f;
    QZ_Logic::Reset();
}

// Existing zevirerers are disactivated first, so they free their slots and the spawn below can use
// them again. The last loop then puts them at their target positions at once, so the level starts
// with them in place.
void QZ_LogicDudeved::LateReset()
{
    if (isBroken)
        return;
    for (int32_t i = 0; i < zevirererList->Count(); i++)
        if (Ref<QZ_LogicZevirerer> z = (*zevirererList)[i]; Game::Alive(z))
            z->ChangeState(State::Disactivated);
    SpawnZevirerers();
    for (int32_t i = 0; i < zevirererList->Count(); i++)
        if (Ref<QZ_LogicZevirerer> z = (*zevirererList)[i]; Game::Alive(z))
            z->ForceReachPosition();
}

void QZ_LogicDudeved::Pause()
{
    if (Game::Alive(sprite))
        sprite->Pause();
    QZ_Logic::Pause();
}

void QZ_LogicDudeved::Unpause()
{
    if (Game::Alive(sprite))
        sprite->Unpause();
    QZ_Logic::Unpause();
}

// The base gets every kind of death, but Dying::Box does not set isDead and so does not lead to
// the Die state. For the others UpdateState makes the change on its next run.
void QZ_LogicDudeved::KillIt(Dying wayToDie)
{
    QZ_Logic::KillIt(wayToDie);
    if (wayToDie != Dying::Box)
        isDead = true;
}

void QZ_LogicDudeved::Burning(float perc)
{
    if (Game::Alive(sprite) && Game::Alive(gameWorldManager))
        sprite->SetColor(gameWorldManager->GetBurningColor(perc));
}

// Disactivated entries stay in the list but do not count, which is what lets UpdateState ask for
// replacements. A list not yet created counts as zero.
int32_t QZ_LogicDudeved::CountZevirerers() const
{
    int32_t alive = 0;
    for (int32_t i = 0; zevirererList && i < zevirererList->Count(); i++)
        if (Ref<QZ_LogicZevirerer> z = (*zevirererList)[i];
            Game::Alive(z) && z->GetCurrentState() != State::Disactivated)
            alive++;
    return alive;
}

// Returns the first disactivated entry that is not recently created, with its index in slot, or
// null and -1 when a new one has to be created.
Ref<QZ_LogicZevirerer> QZ_LogicDudeved::FindEmptyZevirererSlot(int32_t& slot) const
{
    for (int32_t i = 0; zevirererList && i < zevirererList->Count(); i++)
        if (Ref<QZ_LogicZevirerer> z = (*zevirererList)[i];
            Game::Alive(z) && z->GetCurrentState() == State::Disactivated && !z->IsRecentCreated())
        {
            slot = i;
            return z;
        }
    slot = -1;
    return nullptr;
}

void QZ_LogicDudeved::SpawnZevirerers()
{
    if (!Game::Alive(gameWorldManager))
        return;
    const int32_t alive = CountZevirerers();
    // The living are counted once before the loop and i stands for those added since. With a
    // maximum of 8, 2 alive and 5 per spawn, this call adds 5 and a later one the last.
    for (int32_t i = 0; alive + i < zevirererMax && i < zevirerersCreatedPerSpawnMax; i++)
    {
        int32_t slot = -1;
        // The search starts from the first slot on each turn, so a reused zevirerer must have left
        // Disactivated or count as recently created by the next turn, or it would be picked twice.
        Ref<QZ_LogicZevirerer> m = FindEmptyZevirererSlot(slot);
        Vector3 p = get_transform()->get_position();
        p.z += 0.05f;
        if (!m)
        {
            if (!zevirererPrefab)
                return;
            Ref<OrvexEngine::GameObject> created = gameWorldManager->CreateGameObject(zevirererPrefab, p);
            m = created ? created->GetComponent<QZ_LogicZevirerer>() : nullptr;
            // A failed creation ends the whole spawn; what was added before it stays.
            if (!Game::Alive(m))
                return;
            zevirererList->Add(m);
            // The list only grows, so an index stays with its zevirerer and gives it the same
            // offset at each respawn.
            slot = zevirererList->Count() - 1;
        }
        else
        {
            m->get_transform()->set_position(p);
            Ref<OrvexEngine::GameObject> go = m->get_gameObject();
            // A reused zevirerer goes through the three reset messages in this order, after it has
            // been moved to the spawn point, to clear what its last life left behind.
            SendGameMessage(go, GameMessage::PreReset);
            SendGameMessage(go, GameMessage::Reset);
            SendGameMessage(go, GameMessage::LateReset);
        }
        m->Enable();
        m->SetTargetPositionAfterSpawn(GetZevirererAfterSpawnPosition(slot, p));
    }
}

// The first five slots fan out above and beside the spawn point; a higher slot gets only the
// random part. That part is centred on zero: with a randomizer of 10, a random value of 0.75 adds
// 7.5 - 5 = 2.5, so the shift stays within 5 either way.
Vector3 QZ_LogicDudeved::GetZevirererAfterSpawnPosition(int32_t zevirererSlot, Vector3 spawnPosition)
{
    static constexpr float kOffsets[5][2] = {
        {0.0f, 90.0f}, {-50.0f, 70.0f}, {50.0f, 70.0f}, {80.0f, 40.0f}, {-80.0f, 40.0f}};
    Vector3 at = spawnPosition;
    if (zevirererSlot >= 0 && zevirererSlot < 5)
    {
        at.x += kOffsets[zevirererSlot][0];
        at.y += kOffsets[zevirererSlot][1];
    }
    const float r1 = OrvexEngine::Random::get_value();
    const float r2 = OrvexEngine::Random::get_value();
    at.x += positionRandomizerX * r1 - positionRandomizerX * 0.5f;
    at.y += positionRandomizerY * r2 - positionRandomizerY * 0.5f;
    at.z = spawnPosition.z;
    return at;
}

// Despite the name it tests the left and right sides too, and leaves out the floor. It does not
// stop at the first contact, so everything touching dies in the same update, and true sends the
// creature into Attack.
bool QZ_LogicDudeved::CheckRoofCollision()
{
    bool killed = false;
    for (Direction side : {Direction::Roof, Direction::Left, Direction::Right})
    {
        Ref<QZ_CollisionDirection> d = physicsComponent->collisionInfo->GetCollisionDirection(side);
        for (int32_t i = 0; d && i < d->collisionsWithObjects->Count(); i++)
        {
            const QZ_Collision& contact = (*d->collisionsWithObjects)[i];
            if (!Game::Alive(contact.otherObject))
                continue;
            SendGameMessageUpwards(contact.otherObject->get_gameObject(), GameMessage::KillIt,
                                   ScriptRuntime::Box(Dying::Normal));
            killed = true;
        }
    }
    return killed;
}

// Restarts the checker on each call and then reads its state. The burn is marked for one frame
// only, so it has to be renewed here for as long as the fire lasts.
void QZ_LogicDudeved::CheckBurning()
{
    fireChecker->StartChecking();
    if (fireChecker->GetCurrentState() == State::Activated)
    {
        physicsComponent->ActivateBurnThisFrame();
        physicsComponent->AttachFireParticle();
    }
    else
        physicsComponent->UnattachFireParticle(false);
}

State QZ_LogicDudeved::UpdateState()
{
    if (isBroken)
        return currentState;
    // Read before the switch; it ends Spawn and Attack, and turns Die into Disactivated.
    const bool done = sprite->IsAnimationDone();
    switch (currentState)
    {
    case State::Idle:
        // Death is tested before contact and contact before spawning, so a dying creature neither
        // kills nor spawns.
        if (isDead)
            return State::Die;
        if (CheckRoofCollision())
            return State::Attack;
        if (CountZevirerers() < zevirererMax && timeBetweenSpawnNow <= 0.0f)
            return State::Spawn;
        // The timer runs only in Idle and is tested before it is lowered, so the update that
        // brings it to zero does not spawn, but the next one can. It also runs down while the
        // number is full, so a loss after that is replaced without a new wait.
        if (timeBetweenSpawnNow > 0.0f)
            timeBetweenSpawnNow -= OrvexEngine::Time::get_deltaTime();
        CheckBurning();
        return currentState;
    case State::Spawn:
        if (isDead)
            return State::Die;
        if (CheckRoofCollision())
            return State::Attack;
        if (done)
            return State::Idle;
        CheckBurning();
        return currentState;
    // Contacts are not tested here, so whatever touches the creature during the attack animation
    // is dealt with once it is back in Idle.
    case State::Attack:
        if (isDead)
            return State::Die;
        if (done)
            return State::Idle;
        CheckBurning();
        return currentState;
    case State::Die:
        return done ? State::Disactivated : currentState;
    default:
        return currentState;
    }
}

void QZ_LogicDudeved::Sound(const char* sound, bool ignorePosition)
{
    if (Game::Alive(gameWorldManager))
        gameWorldManager->PlayFx(Game::Text(sound), GetFxGameObject(), ignorePosition);
}

void QZ_LogicDudeved::ChangeState(LogicState state)
{
    if (!isBroken)
        switch (state)
        {
        case State::Idle:
            // Each entry into Idle restarts the full wait, so an attack between two spawns delays
            // the next one.
            timeBetweenSpawnNow = timeBetweenSpawn;
            sprite->SetAnimation(Game::Text(DT::kDudevedIdle), true);
            break;
        case State::Spawn:
            sprite->SetAnimation(Game::Text(DT::kDudevedSpawn), true);
            Sound(DT::kDudevedSpawnSound);
            // Spawning happens once, on entry; the state then only waits for its animation, and a
            // contact that cuts it short loses no zevirerer.
            SpawnZevirerers();
            break;
        case State::Attack:
            Sound(DT::kDudevedAttackSound);
            sprite->SetAnimation(Game::Text(DT::kDudevedAttack), true);
            break;
        case State::Die:
            // The body goes off at the start of the death animation, the sprite only in
            // Disactivated, so the dying creature is seen but no longer collides.
            physicsComponent->Disable();
            sprite->SetAnimation(Game::Text(DT::kDudevedDie), true);
            Sound(DT::kDudevedDeathSound, soundIgnoresPosition);
            break;
        case State::Disactivated:
            sprite->Disable();
            physicsComponent->Disable();
            break;
        default:
            break;
        }
    // Called for a broken creature too, so the base still follows the state although none of the
    // entry work is done.
    QZ_Logic::ChangeState(state);
}

ORVEX_SCRIPT_CLASS(QZ_LogicDudeved, GameRegistration::kModule, "", "QZ_LogicDudeved")
{
    using namespace GameRegistration;
    using T = QZ_LogicDudeved;
    c.Constructor(&T::ScriptConstructor);
    c.Field("physicsComponent", &T::physicsComponent, kRuntime);
    c.Field("zevirererPrefab", &T::zevirererPrefab, kLevelData);
    c.Field("zevirererList", &T::zevirererList, kRuntime);
    c.Field("sprite", &T::sprite, kRuntime);
    c.Field("fireChecker", &T::fireChecker, kRuntime);
    c.Field("soundIgnoresPosition", &T::soundIgnoresPosition, kLevelData);
    c.Field("zevirererMax", &T::zevirererMax, kLevelData);
    c.Field("timeBetweenSpawn", &T::timeBetweenSpawn, kLevelData);
    c.Field("timeBetweenSpawnNow", &T::timeBetweenSpawnNow, kRuntime);
    c.Field("positionRandomizerX", &T::positionRandomizerX, kLevelData);
    c.Field("positionRandomizerY", &T::positionRandomizerY, kLevelData);
    c.Field("isDead", &T::isDead, kRuntime);
    c.Field("zPosition", &T::zPosition, kLevelData);
    c.Field("zevirerersCreatedPerSpawnMax", &T::zevirerersCreatedPerSpawnMax, kLevelData);
    // These three are registered by name as well; LateReset is one of the messages that
    // SpawnZevirerers sends to its own creatures in the same way.
    c.Method<&T::LateReset>("LateReset");
    c.Method<&T::Burning>("Burning");
    c.Method<&T::ActivateDieState>("ActivateDieState");
}
