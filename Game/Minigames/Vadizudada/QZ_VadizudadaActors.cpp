/*
 * Throws boxes, bonuses and bombs from pools filled once, moves them through the air, handles taps
 * on them and draws the shooter's beam. The spawner picks a free object and calls EnablePhysics;
 * from there UpdateState moves it through QZ_PhyBoxVadizudada until it is hit or drops out, and
 * DisablePhysics makes it free again. A tap reaches the object's Crash through its HUD element,
 * and each kind answers with calls into the game logic. mCrash ties this together: it blocks a
 * second crash in the same flight, and EnablePhysics clears it.
 */
#include "Game/Minigames/Vadizudada/QZ_VadizudadaActors.h"

#include <cmath>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/Base/QZ_HudControl.h"
#include "Game/Creatures/QZ_LogicVadizudada.h"
#include "Game/Minigames/QZ_LogicTrophyAnimation.h"
#include "Game/Minigames/Vadizudada/QZ_MiniGameVadizudadaLogic.h"
#include "Game/Minigames/Vadizudada/VadizudadaTexts.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/Random.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Color;
using OrvexEngine::Quaternion;
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using ThrownState = QZ_Logic::LogicState;
namespace VadizudadaNames = VadizudadaTexts;

namespace
{
// Below this an object has dropped out of the screen.
constexpr float kVadizudadaLostHeight = -200.0f;
constexpr float kVadizudadaGravity = 9.8f;
// Score of one box before SetPuntuation; held as a float, so it is cast to int32_t where it is
// used.
constexpr float kVadizudadaBoxPoints = 50;

// Without a live game world the sound is left out and the caller goes on.
void VadizudadaSound(QZ_Logic& logic, const char* sound)
{
    if (Game::Alive(logic.gameWorldManager))
        logic.gameWorldManager->PlayFx(Game::Text(sound), logic.GetFxGameObject());
}
} // namespace

QZ_PhyBoxVadizudada::~QZ_PhyBoxVadizudada() = default;
QZ_LogicElementsVadizudada::~QZ_LogicElementsVadizudada() = default;
QZ_LogicBoxVadizudada::~QZ_LogicBoxVadizudada() = default;
QZ_LogicBonusVadizudada::~QZ_LogicBonusVadizudada() = default;
QZ_LogicBombaVadizudada::~QZ_LogicBombaVadizudada() = default;
QZ_HudElementVadizudadaMinigame::~QZ_HudElementVadizudadaMinigame() = default;
QZ_MinigameVadizudadaObjectManager::~QZ_MinigameVadizudadaObjectManager() = default;
QZ_LogicPlayerVadizudada::~QZ_LogicPlayerVadizudada() = default;

// ---- Flight -----------------------------------------------------------------------------------

Vector3 QZ_PhyBoxVadizudada::CalculateMaxHeight(Vector2 v)
{
    // This is the time at which the upward speed reaches zero, so mGravity must not be 0. From
    // (300, -170) with v (-20, 49) and gravity 9.8 it is 5, which gives x = 300 - 100 = 200 and y
    // = -170 + 245 - 122.5 = -47.5.
    const float t = v.y / mGravity;
    return Vector3(mInitialPosition.x + v.x * t, mInitialPosition.y + v.y * t - 0.5f * mGravity * t * t,
                   mInitialPosition.z);
}

void QZ_PhyBoxVadizudada::InitializePhy(Vector3 aPosition, float aVelocity, float aAngle, float aGravity,
                                        float aTimeFactor)
{
    // The start position and the gravity are stored before CalculateMaxHeight is called, since it
    // reads both from the fields.
    mInitialPosition = mPosition = aPosition;
    get_transform()->set_position(aPosition);
    mGravity = aGravity;
    // Degrees to radians, the factor being pi / 180. An angle between 90 and 180 gives a negative
    // x speed and so throws to the left.
    mAngle = aAngle * 0.017453292f;
    mInitialVelocity = mCurrentVelocity = Vector2(std::cos(mAngle) * aVelocity, std::sin(mAngle) * aVelocity);
    mPositionMaxHeight = CalculateMaxHeight(mInitialVelocity);
    mCaidaLibre = false;
    mTimeFactor = aTimeFactor;
    // For a random value between 0 and 1 this lies between -5 and 5, so objects spin either way.
    // UpdatePhy multiplies it by the frame time.
    mVelocityRotation = OrvexEngine::Random::get_value() * 10.0f - 5.0f;
    get_transform()->set_rotation(Quaternion::Euler(0.0f, 180.0f, OrvexEngine::Random::get_value() * 360.0f));
    mElapsedTime = 0.0f;
}

// The position is worked out from the start values and the elapsed time, not added up frame by
// frame, so rounding errors do not build up. A flight has two phases: the thrown arc, and from 10
// units below its peak a straight fall.
void QZ_PhyBoxVadizudada::UpdatePhy()
{
    const float dt = OrvexEngine::Time::get_deltaTime();
    if (!mCaidaLibre)
    {
        // Time runs faster on the way up than in the fall: with mTimeFactor 3 a 0.02 second frame
        // adds 0.1 here and 0.06 in the fall.
        mElapsedTime += dt * (mTimeFactor + 2.0f);
        // mPosition still holds the last update's place here. A throw whose peak is less than 10
        // units above its start, which at gravity 9.8 means an upward speed below 14, falls from
        // its first update.
        if (mPosition.y >= mPositionMaxHeight.y - 10.0f)
        {
            mCaidaLibre = true;
            // The point reached becomes the new origin, with no speed and the time back at zero,
            // so the same formula carries on without a jump. The sideways motion ends with it and
            // the object drops straight down.
            mInitialPosition = mPosition;
            mInitialVelocity = Vector2(0.0f, 0.0f);
            mElapsedTime = 0.0f;
        }
    }
    // Tested again and not as an else, so that the frame that switches to the fall also adds its
    // first piece of falling time.
    if (mCaidaLibre)
        mElapsedTime += dt * mTimeFactor;
    const float t = mElapsedTime;
    mPosition.x = mInitialPosition.x + mInitialVelocity.x * t;
    mPosition.y = mInitialPosition.y + mInitialVelocity.y * t - 0.5f * mGravity * t * t;
    Ref<OrvexEngine::Transform> transform = get_transform();
    transform->set_position(mPosition);
    transform->Rotate(Vector3(0.0f, 0.0f, 1.0f), mVelocityRotation * dt);
}

// ---- Thrown objects ---------------------------------------------------------------------------

bool QZ_LogicElementsVadizudada::RendererOn() const
{
    // Serves as the mark of an object in flight for bombs and in CrashEmAll: UpdateManager turns
    // the renderer on and DisablePhysics turns it off. An object without a renderer counts as off.
    Ref<OrvexEngine::Renderer> renderer = GetComponent<OrvexEngine::Renderer>();
    return renderer && renderer->get_enabled();
}

void QZ_LogicElementsVadizudada::SetRendererOn(bool on)
{
    if (Ref<OrvexEngine::Renderer> renderer = GetComponent<OrvexEngine::Renderer>())
        renderer->set_enabled(on);
}

Ref<QZ_HudElementVadizudadaMinigame> QZ_LogicElementsVadizudada::FindHudElement()
{
    return GetComponentInChildren<QZ_HudElementVadizudadaMinigame>();
}

void QZ_LogicElementsVadizudada::Initialize()
{
    // An object starts out hidden and still; it waits in its pool until EnablePhysics.
    physics = GetComponent<QZ_PhyBoxVadizudada>();
    mCanUpdatePhy = false;
    SetRendererOn(false);
    hudElement = FindHudElement();
    // A pool is made of copies of one prefab, whose elements would share a name, while the HUD
    // calls add and remove them by name. The rename therefore has to come before the first throw.
    if (hudElement)
    {
        // Each object's element gets a HUD name of its own.
        Ref<OrvexEngine::GameObject> element = hudElement->get_gameObject();
        element->set_name(Game::Text(Game::Utf8(element->get_name()) + VadizudadaNames::kHudNameSeparator +
                                     std::to_string(get_gameObject()->GetInstanceID())));
    }
    hudManager = Game::FindObject<QZ_HudControl>();
    mGameLogic = Game::FindObject<QZ_MiniGameVadizudadaLogic>();
    mExplosion = GetComponentInChildren<QZ_LogicTrophyAnimation>();
    QZ_Logic::Initialize();
}

// Sends a free object into flight. The state goes back to Idle because that is where UpdateState
// reacts to a hit. mCrash has to be cleared as well: the last flight or CrashEmAll may have left
// it set, and the object would crash on its next update.
void QZ_LogicElementsVadizudada::EnablePhysics(Vector3 aPosition, float aVelocity, float aAngle, float aGravity,
                                               float aTimeFactor)
{
    ChangeState(ThrownState::Idle);
    if (physics)
        physics->InitializePhy(aPosition, aVelocity, aAngle, aGravity, aTimeFactor);
    mCanUpdatePhy = true;
    mCrash = false;
    if (hudElement && hudManager)
    {
        hudManager->AddHudElement(hudElement->get_gameObject()->get_name());
        // A pooled object is shot again on its next flight.
        hudElement->Reset();
    }
}

// Ends a flight and frees the object: FirstFree looks at the state for boxes and bonuses and at
// the renderer for bombs, so both are changed here. HideAllObjects calls this on objects that are
// not flying too.
void QZ_LogicElementsVadizudada::DisablePhysics()
{
    ChangeState(ThrownState::Disactivated);
    mCanUpdatePhy = false;
    SetRendererOn(false);
    if (hudElement && hudManager)
        hudManager->RemoveHudElement(hudElement->get_gameObject()->get_name());
}

void QZ_LogicElementsVadizudada::LateReset()
{
    // Cuts off an explosion that is still flashing from before the reset.
    if (mExplosion)
        mExplosion->CancelFlash();
}

// Takes off the tap element alone; state, renderer and motion are left as they are.
void QZ_LogicElementsVadizudada::LevelEnd()
{
    if (hudElement && hudManager)
        hudManager->RemoveHudElement(hudElement->get_gameObject()->get_name());
}

// Colour and depth are set before Flash starts the explosion. Without mExplosion nothing is shown,
// and UpdateState then leaves Crash without waiting for it.
void QZ_LogicElementsVadizudada::FlashAnimation(Color color)
{
    if (!mExplosion)
        return;
    if (Ref<OrvexEngine::Renderer> renderer = mExplosion->GetComponent<OrvexEngine::Renderer>())
        if (Ref<OrvexEngine::Material> material = renderer->get_material())
            material->SetColor(Game::Text(VadizudadaNames::kFlashColorProperty), color);
    Ref<OrvexEngine::Transform> t = mExplosion->get_transform();
    Vector3 p = t->get_position();
    p.z = -7.0f;
    t->set_position(p);
    mExplosion->Flash();
}

// Just notes the hit; UpdateState turns it into the Crash state. The box, bonus and bomb versions
// add their effects and ignore a second hit.
void QZ_LogicElementsVadizudada::Crash(bool, bool)
{
    mCrash = true;
}

// Works out the next state and moves the object on the way. Idle with mCrash set leads to Crash.
// Crash is left at once where LeavesCrashAtOnce holds, and otherwise when the explosion is back in
// Idle or there is none.
ThrownState QZ_LogicElementsVadizudada::UpdateState()
{
    ThrownState next = currentState;
    if (currentState == ThrownState::Idle && mCrash)
        next = ThrownState::Crash;
    else if (currentState == ThrownState::Crash)
    {
        if (LeavesCrashAtOnce())
            DisablePhysics();
        else if (!mExplosion || mExplosion->GetCurrentState() == ThrownState::Idle)
            next = ThrownState::Disactivated;
    }
    if (mCanUpdatePhy)
    {
        if (physics)
            physics->UpdatePhy();
        // The object fell out without being hit. mCrash is part of the test so that one already
        // hit does not count as lost, and it is set before OnLost so that a later tap in this
        // flight has no effect.
        if (get_transform()->get_position().y < kVadizudadaLostHeight && !mCrash)
        {
            mCrash = true;
            OnLost();
            DisablePhysics();
            return currentState;
        }
    }
    // currentState is read again because DisablePhysics above may have switched the object off,
    // while next was chosen from the state before that.
    return currentState == ThrownState::Disactivated ? ThrownState::Disactivated : next;
}

void QZ_LogicElementsVadizudada::ChangeState(ThrownState state)
{
    // Takes off the tap element at once, so a crashed object cannot be tapped again.
    // DisablePhysics itself calls ChangeState with Disactivated, which is why the base call comes
    // last: the object ends up in Crash, hidden and still, until its explosion is over.
    if (state == ThrownState::Crash)
    {
        VadizudadaSound(*this, VadizudadaNames::kExplosionSound);
        if (hudElement && hudManager)
            hudManager->RemoveHudElement(hudElement->get_gameObject()->get_name());
        if (!LeavesCrashAtOnce())
            DisablePhysics();
    }
    QZ_Logic::ChangeState(state);
}

// aSpawnParticles asks for the flash and the beam, aSetEffects for the score. A tap passes both.
// CrashEmAll passes just the second, so a bomb does not send a beam to each box it takes along.
void QZ_LogicBoxVadizudada::Crash(bool aSpawnParticles, bool aSetEffects)
{
    if (mCrash)
        return;
    const Vector3 at = get_transform()->get_position();
    if (aSpawnParticles)
    {
        FlashAnimation(Color(0.64f, 0.25f, 0.16f, 1.0f));
        if (mGameLogic)
            mGameLogic->SetPlayerShootBox(at);
    }
    if (aSetEffects && mGameLogic)
        mGameLogic->SetPuntuation(int32_t(kVadizudadaBoxPoints));
    mCrash = true;
}

// A box that drops out costs a life and the multiplier. SetLife checks for itself whether the game
// is still being played.
void QZ_LogicBoxVadizudada::OnLost()
{
    if (!mGameLogic)
        return;
    mGameLogic->SetLife(false);
    mGameLogic->ResetMultiplicador();
}

// Takes the same two switches as the box, with the multiplier in place of the score. The
// multiplier's icon sets out from the bonus's own position. When a bomb clears the screen both
// switches are false, and the bonus goes without raising anything.
void QZ_LogicBonusVadizudada::Crash(bool aSpawnParticles, bool aSetEffects)
{
    if (mCrash)
        return;
    const Vector3 at = get_transform()->get_position();
    if (aSpawnParticles)
    {
        FlashAnimation(Color(0.89f, 0.77f, 0.21f, 1.0f));
        if (mGameLogic)
            mGameLogic->SetPlayerShootBonus(at);
    }
    if (aSetEffects && mGameLogic)
        mGameLogic->SetMultiplicador(at);
    mCrash = true;
}

void QZ_LogicBombaVadizudada::Initialize()
{
    QZ_LogicElementsVadizudada::Initialize();
    // FillPool runs this while the manager is still inside its own Initialize, so the ref is just
    // stored here and used later, in Crash.
    mObjectManager = Game::FindObject<QZ_MinigameVadizudadaObjectManager>();
}

// Sets off the other objects through CrashEmAll. That calls Crash(false, false) on the bombs as
// well, this one included, whose mCrash is still false at that moment; with aSetEffects false the
// inner call merely sets mCrash, so CrashEmAll is not started again.
void QZ_LogicBombaVadizudada::Crash(bool aSpawnParticles, bool aSetEffects)
{
    if (mCrash)
        return;
    if (aSpawnParticles)
        FlashAnimation(Color(1.0f, 0.0f, 0.0f, 1.0f));
    if (aSetEffects)
    {
        if (mGameLogic)
            mGameLogic->SetPlayerShootBomb(get_transform()->get_position());
        if (mObjectManager)
            mObjectManager->CrashEmAll();
    }
    mCrash = true;
}

// ---- Tapping ----------------------------------------------------------------------------------

void QZ_HudElementVadizudadaMinigame::Reset()
{
    QZ_HudElementFollowGameObject::Reset();
    // EnablePhysics calls Reset on each throw, which opens the element for one more tap.
    mCrashed = false;
}

void QZ_HudElementVadizudadaMinigame::ApplyHudElementEffects()
{
    QZ_HudElementFollowGameObject::ApplyHudElementEffects();
    // mCrashed keeps an element that stays activated for several frames from hitting its object
    // more than once.
    if (!isElementActivated() || !Game::Alive(gameobjectToControl) || mCrashed)
        return;
    // The thrown object is looked for on the direct parent, so the element has to sit right below
    // it in the hierarchy. Without one the tap is dropped and mCrashed stays false.
    Ref<OrvexEngine::Transform> parent = get_transform()->get_parent();
    Ref<QZ_LogicElementsVadizudada> thrown =
        parent ? parent->get_gameObject()->GetComponent<QZ_LogicElementsVadizudada>() : nullptr;
    if (!thrown)
        return;
    mCrashed = true;
    thrown->Crash(true, true);
}

// ---- Spawner ----------------------------------------------------------------------------------

void QZ_MinigameVadizudadaObjectManager::ScriptConstructor()
{
    QZ_Logic::ScriptConstructor();
    // With this default a throw starts 30 units above the height at which an object counts as
    // lost.
    mRespawnPosition = Vector3(300.0f, -170.0f, -6.0f);
}

void QZ_MinigameVadizudadaObjectManager::FillPool(const Pool& pool, const Ref<OrvexEngine::GameObject>& prefab,
                                                  int32_t count, const char* what)
{
    // A missing prefab leaves the pool empty. FirstFree then finds nothing in it, and the other
    // kinds are thrown as usual.
    if (!Game::Alive(prefab) || !Game::Alive(gameWorldManager))
    {
        OrvexEngine::Debug::LogWarning(
            Game::Text(std::string("Vadizudada: the spawner has no ") + what + " prefab; that kind is never thrown"));
        return;
    }
    const Quaternion rotation = Quaternion::Euler(0.0f, 180.0f, 0.0f);
    for (int32_t i = 0; i < count; i++)
    {
        Ref<OrvexEngine::GameObject> go = gameWorldManager->CreateGameObject(prefab, mRespawnPosition, rotation);
        // An instance without the component is created all the same but does not enter the pool.
        if (Ref<QZ_LogicElementsVadizudada> element = go->GetComponent<QZ_LogicElementsVadizudada>())
        {
            // Keeps Initialize from running twice on one object, which would append the instance
            // id to its HUD name a second time.
            if (!element->IsInitialized())
                element->Initialize();
            pool->Add(element);
        }
    }
}

void QZ_MinigameVadizudadaObjectManager::Initialize()
{
    QZ_Logic::Initialize();
    // Has to be in place before FillPool, which creates the objects through it.
    if (!Game::Alive(gameWorldManager))
        gameWorldManager = Game::FindObject<QZ_GameWorld>();
    using List = ScriptRuntime::List<Ref<QZ_LogicElementsVadizudada>>;
    mTargetsList = ScriptRuntime::New<List>();
    mBonusList = ScriptRuntime::New<List>();
    mBombsList = ScriptRuntime::New<List>();
    FillPool(mTargetsList, mBox, kBoxes, "box");
    FillPool(mBonusList, mBonus, kBonuses, "bonus");
    FillPool(mBombsList, mBomba, kBombs, "bomb");
    mGameLogic = Game::FindObject<QZ_MiniGameVadizudadaLogic>();
}

// Gathers the three pools in one vector of refs. A pool that is still null counts as empty, so
// this also works before Initialize has made the lists.
std::vector<Ref<QZ_LogicElementsVadizudada>> QZ_MinigameVadizudadaObjectManager::AllObjects() const
{
    std::vector<Ref<QZ_LogicElementsVadizudada>> all;
    for (const Pool& pool : {mTargetsList, mBonusList, mBombsList})
        for (int32_t i = 0; pool && i < pool->Count(); i++)
            all.push_back((*pool)[i]);
    return all;
}

void QZ_MinigameVadizudadaObjectManager::HideAllObjects()
{
    for (const Ref<QZ_LogicElementsVadizudada>& element : AllObjects())
        element->DisablePhysics();
}

// With the timers at zero the first throw waits a full TiempoRespawnObjects. That interval is not
// set here; it comes from InitializeValues, which the controller's Reset calls.
void QZ_MinigameVadizudadaObjectManager::Reset()
{
    QZ_Logic::Reset();
    HideAllObjects();
    mTimerChangeVelocity = mTimerRespawnChange = mTimerRespawnObject = 0.0f;
}

void QZ_MinigameVadizudadaObjectManager::InitializeValues(
    float minimaVelocidad, float maximaVariacionVelocidad, float minimoAngulo, float maximaVariacionAngulo,
    float timerCambioVelocidad, float factorCambioVelocidad, float tiempoRespawnObjects, float tiempoCambioRespawn,
    float factorCambioRespawn, float minimoTiempoRespawn, float factorTiempoVelocidadCaidaLibre,
    float rangoProbabilidadTarget, float rangoProbabilidadBonus, float rangoProbabilidadBomb)
{
    // These are working copies. UpdateManager changes TiempoRespawnObjects and
    // FactorTiempoVelocidadCaidaLibre during play, and this call puts both back to the level's
    // values.
    MinimaVelocidad = minimaVelocidad;
    MaximaVariacionVelocidad = maximaVariacionVelocidad;
    MinimoAngulo = minimoAngulo;
    MaximaVariacionAngulo = maximaVariacionAngulo;
    TimerCambioVelocidad = timerCambioVelocidad;
    FactorCambioVelocidad = factorCambioVelocidad;
    TiempoRespawnObjects = tiempoRespawnObjects;
    TiempoCambioRespawn = tiempoCambioRespawn;
    FactorCambioRespawn = factorCambioRespawn;
    MinimoTiempoRespawn = minimoTiempoRespawn;
    FactorTiempoVelocidadCaidaLibre = factorTiempoVelocidadCaidaLibre;
    RangoProbabilidadTarget = rangoProbabilidadTarget;
    RangoProbabilidadBonus = rangoProbabilidadBonus;
    RangoProbabilidadBomb = rangoProbabilidadBomb;
}

// Returns the first free object in list order, or null when none is free. The two tests differ for
// an object that waits in Crash for its explosion: its renderer is already off, but it is not
// Disactivated yet, so byRenderer counts it as free sooner.
Ref<QZ_LogicElementsVadizudada> QZ_MinigameVadizudadaObjectManager::FirstFree(const Pool& pool, bool byRenderer) const
{
    for (int32_t i = 0; pool && i < pool->Count(); i++)
    {
        const Ref<QZ_LogicElementsVadizudada>& element = (*pool)[i];
        if (byRenderer ? !element->RendererOn() : element->GetCurrentState() == ThrownState::Disactivated)
            return element;
    }
    return nullptr;
}

// Three timers run side by side: one throws the objects, one changes the speed of later flights
// and one changes the interval between throws. Each is set back to zero on its own.
void QZ_MinigameVadizudadaObjectManager::UpdateManager()
{
    const float dt = OrvexEngine::Time::get_deltaTime();
    mTimerRespawnObject += dt;
    mTimerChangeVelocity += dt;
    mTimerRespawnChange += dt;
    if (mTimerRespawnObject > TiempoRespawnObjects)
    {
        const float c = OrvexEngine::Random::get_value();
        Ref<QZ_LogicElementsVadizudada> thrown;
        // The ranges are cumulative upper limits and have to rise from target to bonus to bomb.
        // With 0.6, 0.8 and 1.0 a draw of 0.7 throws a bonus; a draw at or above the last limit
        // throws nothing.
        if (c < RangoProbabilidadTarget)
            thrown = FirstFree(mTargetsList, false);
        else if (c < RangoProbabilidadBonus)
            thrown = FirstFree(mBonusList, false);
        else if (c < RangoProbabilidadBomb)
            thrown = FirstFree(mBombsList, true);
        // The timer goes back to zero only after a real throw. If the chosen pool has no free
        // object, or the draw picked no kind, the next frame draws again instead of waiting for
        // another interval.
        if (thrown)
        {
            thrown->GetComponent<OrvexEngine::Renderer>()->set_enabled(true);
            // A minimum plus a random share of the variation: 40 and 20 give speeds from 40 to 60
            // for random values between 0 and 1. The angle, in degrees, is made the same way.
            const float speed = MinimaVelocidad + OrvexEngine::Random::get_value() * MaximaVariacionVelocidad;
            const float angle = MinimoAngulo + OrvexEngine::Random::get_value() * MaximaVariacionAngulo;
            thrown->EnablePhysics(mRespawnPosition, speed, angle, kVadizudadaGravity, FactorTiempoVelocidadCaidaLibre);
            mTimerRespawnObject = 0.0f;
        }
    }
    if (mTimerChangeVelocity > TimerCambioVelocidad)
    {
        // Affects later throws only; an object in the air keeps the factor it was given by
        // EnablePhysics.
        FactorTiempoVelocidadCaidaLibre += FactorCambioVelocidad;
        mTimerChangeVelocity = 0.0f;
    }
    if (mTimerRespawnChange > TiempoCambioRespawn)
    {
        // The smaller of the two, as the game has it: the interval falls to the cap at once and keeps shrinking.
        TiempoRespawnObjects = std::min(TiempoRespawnObjects - FactorCambioRespawn, MinimoTiempoRespawn);
        mTimerRespawnChange = 0.0f;
    }
}

void QZ_MinigameVadizudadaObjectManager::CrashEmAll()
{
    int32_t count = 0;
    for (int32_t i = 0; mTargetsList && i < mTargetsList->Count(); i++)
    {
        const Ref<QZ_LogicElementsVadizudada>& box = (*mTargetsList)[i];
        // A box with its renderer off is not in the air, so it is neither crashed nor counted.
        if (!box->RendererOn())
            continue;
        box->Crash(false, true);
        count++;
    }
    // Objects waiting in the pool are called too. That does them no harm: a Disactivated object
    // stays so in UpdateState, and EnablePhysics clears the mCrash left on it.
    for (const Pool& pool : {mBonusList, mBombsList})
        for (int32_t i = 0; pool && i < pool->Count(); i++)
            (*pool)[i]->Crash(false, false);
    if (mGameLogic)
        mGameLogic->SetPuntuation(count * int32_t(kVadizudadaBoxPoints));
}

// ---- Shooter ----------------------------------------------------------------------------------

void QZ_LogicPlayerVadizudada::ScriptConstructor()
{
    QZ_Logic::ScriptConstructor();
    shootWidth = 10.0f;
}

void QZ_LogicPlayerVadizudada::Initialize()
{
    if (!Game::Alive(gameWorldManager))
        gameWorldManager = Game::FindObject<QZ_GameWorld>();
    shoot = GetComponentInChildren<QZ_LogicVadizudadaShoot>();
    sprite = GetComponentInChildren<QZ_GraphicsSpriteWithMultipleAtlas>();
    // Start of the beam, taken once from where the shooter stands now; it would not follow a
    // shooter that moves later. A shooter at (-100, -50) gives (-60, -35).
    mGunPosition = get_transform()->get_position() + Vector3(40.0f, 15.0f, 0.0f);
    QZ_Logic::Initialize();
}

void QZ_LogicPlayerVadizudada::Reset()
{
    // Removes a beam left from the last game. The cleared mDoShoot below drops a shot that was
    // still waiting, so the new game does not open with it.
    if (shoot)
        shoot->ForceHide();
    mGunShootPositionFinal = Vector3(0.0f, 0.0f, 0.0f);
    mSetPosition = mRedoAttack = false;
    mDoShoot = false;
    QZ_Logic::Reset();
}

// Plays the sound at once but leaves the beam to UpdateState, which draws it in the Attack state.
// There is room for one request: of two calls before the next update each is heard, and the later
// target gets the beam.
void QZ_LogicPlayerVadizudada::Shoot(Vector3 aPosition)
{
    VadizudadaSound(*this, VadizudadaNames::kShotSound);
    mGunShootPositionFinal = aPosition;
    mDoShoot = true;
}

bool QZ_LogicPlayerVadizudada::SpriteDone() const
{
    // A shooter without a sprite counts as done, and Animate then does nothing.
    return !sprite || sprite->IsAnimationDone();
}

void QZ_LogicPlayerVadizudada::Animate(const char* name, bool reverse)
{
    if (!sprite)
        return;
    sprite->SetAnimation(Game::Text(name), true);
    sprite->ReverseAnimation(reverse);
}

// Idle waits for mSetPosition and Attack lasts until mRedoAttack is set. In other states the
// current one is returned, so the method does not lead out of RecuperationFromAttack by itself.
ThrownState QZ_LogicPlayerVadizudada::UpdateState()
{
    if (currentState == ThrownState::Idle)
        return mSetPosition ? ThrownState::Attack : ThrownState::Idle;
    if (currentState != ThrownState::Attack)
        return currentState;
    // Stands before the shot test, so that when an animation ends in the same frame as a shot, the
    // shot's animation is set last and stays.
    if (SpriteDone())
        Animate(VadizudadaNames::kAimAnimation, false);
    if (mDoShoot)
    {
        mDoShoot = false;
        Animate(VadizudadaNames::kShotAnimation, false);
        if (shoot)
        {
            // The beam takes its depth from the sprite, or from the shooter if there is none; the
            // 0.01 keeps the two from lying at the same depth.
            const float z = sprite ? sprite->get_transform()->get_position().z : get_transform()->get_position().z;
            shoot->SetDimensions(mGunPosition, mGunShootPositionFinal, shootWidth, z + 0.01f);
            shoot->Show();
            shoot->Hide();
        }
    }
    return mRedoAttack ? ThrownState::RecuperationFromAttack : ThrownState::Attack;
}

// Holds the sounds and animations that belong to entering a state; the aim and shot animations
// change within Attack and are set by UpdateState. Leaving the attack plays its own animation
// backwards.
void QZ_LogicPlayerVadizudada::ChangeState(ThrownState state)
{
    switch (state)
    {
    case ThrownState::Idle:
        Animate(VadizudadaNames::kIdleAnimation, false);
        break;
    case ThrownState::Attack:
        VadizudadaSound(*this, VadizudadaNames::kAttackSound);
        Animate(VadizudadaNames::kAttackAnimation, false);
        break;
    case ThrownState::RecuperationFromAttack:
        Animate(VadizudadaNames::kAttackAnimation, true);
        break;
    default:
        break;
    }
    QZ_Logic::ChangeState(state);
}

// ---- Registration -----------------------------------------------------------------------------

ORVEX_SCRIPT_CLASS(QZ_PhyBoxVadizudada, GameRegistration::kModule, "", "QZ_PhyBoxVadizudada")
{
    using namespace GameRegistration;
    using T = QZ_PhyBoxVadizudada;
    c.Field("mInitialPosition", &T::mInitialPosition, kRuntime);
    c.Field("mInitialVelocity", &T::mInitialVelocity, kRuntime);
    c.Field("mCurrentVelocity", &T::mCurrentVelocity, kRuntime);
    c.Field("mAngle", &T::mAngle, kRuntime);
    c.Field("mPosition", &T::mPosition, kRuntime);
    c.Field("mGravity", &T::mGravity, kRuntime);
    c.Field("mElapsedTime", &T::mElapsedTime, kRuntime);
    c.Field("mVelocityRotation", &T::mVelocityRotation, kRuntime);
    c.Field("mPositionMaxHeight", &T::mPositionMaxHeight, kRuntime);
    c.Field("mTimeFactor", &T::mTimeFactor, kRuntime);
    c.Field("mCaidaLibre", &T::mCaidaLibre, kRuntime);
    c.Method<&T::InitializePhy>("InitializePhy");
    c.Method<&T::UpdatePhy>("UpdatePhy");
    c.Method<&T::CalculateMaxHeight>("CalculateMaxHeight");
}

ORVEX_SCRIPT_CLASS(QZ_LogicElementsVadizudada, GameRegistration::kModule, "", "QZ_LogicElementsVadizudada")
{
    using namespace GameRegistration;
    using T = QZ_LogicElementsVadizudada;
    c.Field("physics", &T::physics, kRuntime);
    c.Field("mCanUpdatePhy", &T::mCanUpdatePhy, kRuntime);
    c.Field("hudManager", &T::hudManager, kRuntime);
    c.Field("hudElement", &T::hudElement, kRuntime);
    c.Field("mGameLogic", &T::mGameLogic, kRuntime);
    c.Field("mCrash", &T::mCrash, kRuntime);
    c.Field("explosionPrefab", &T::explosionPrefab, kLevelData);
    c.Field("mExplosion", &T::mExplosion, kRuntime);
    // Registered as virtual because box, bonus and bomb each bring their own Crash.
    c.Method<&T::Crash>("Crash", kVirtual);
    c.Method<&T::FlashAnimation>("FlashAnimation", kVirtual);
    c.Method<&T::EnablePhysics>("EnablePhysics");
    c.Method<&T::DisablePhysics>("DisablePhysics");
    c.Method<&T::LateReset>("LateReset");
    c.Method<&T::LevelEnd>("LevelEnd");
}

// The bodies are empty because these two differ from their base class in behaviour and register no
// fields of their own.
ORVEX_SCRIPT_CLASS(QZ_LogicBoxVadizudada, GameRegistration::kModule, "", "QZ_LogicBoxVadizudada") {}
ORVEX_SCRIPT_CLASS(QZ_LogicBonusVadizudada, GameRegistration::kModule, "", "QZ_LogicBonusVadizudada") {}

ORVEX_SCRIPT_CLASS(QZ_LogicBombaVadizudada, GameRegistration::kModule, "", "QZ_LogicBombaVadizudada")
{
    c.Field("mObjectManager", &QZ_LogicBombaVadizudada::mObjectManager, GameRegistration::kRuntime);
}

ORVEX_SCRIPT_CLASS(QZ_HudElementVadizudadaMinigame, GameRegistration::kModule, "", "QZ_HudElementVadizudadaMinigame")
{
    c.Field("mCrashed", &QZ_HudElementVadizudadaMinigame::mCrashed, GameRegistration::kRuntime);
}

ORVEX_SCRIPT_CLASS(QZ_MinigameVadizudadaObjectManager, GameRegistration::kModule, "",
                   "QZ_MinigameVadizudadaObjectManager")
{
    using namespace GameRegistration;
    using T = QZ_MinigameVadizudadaObjectManager;
    c.Constructor(&T::ScriptConstructor);
    c.Field("mTargetsList", &T::mTargetsList, kRuntime);
    c.Field("mBonusList", &T::mBonusList, kRuntime);
    c.Field("mBombsList", &T::mBombsList, kRuntime);
    c.Field("mBox", &T::mBox, kLevelData);
    c.Field("mBonus", &T::mBonus, kLevelData);
    c.Field("mBomba", &T::mBomba, kLevelData);
    c.Field("mRespawnPosition", &T::mRespawnPosition, kLevelData);
    // The controller registers these names as level data; here they are kRuntime, since
    // InitializeValues writes them.
    c.Field("MinimaVelocidad", &T::MinimaVelocidad, kRuntime);
    c.Field("MaximaVariacionVelocidad", &T::MaximaVariacionVelocidad, kRuntime);
    c.Field("MinimoAngulo", &T::MinimoAngulo, kRuntime);
    c.Field("MaximaVariacionAngulo", &T::MaximaVariacionAngulo, kRuntime);
    c.Field("TimerCambioVelocidad", &T::TimerCambioVelocidad, kRuntime);
    c.Field("FactorCambioVelocidad", &T::FactorCambioVelocidad, kRuntime);
    c.Field("TiempoRespawnObjects", &T::TiempoRespawnObjects, kRuntime);
    c.Field("TiempoCambioRespawn", &T::TiempoCambioRespawn, kRuntime);
    c.Field("FactorCambioRespawn", &T::FactorCambioRespawn, kRuntime);
    c.Field("MinimoTiempoRespawn", &T::MinimoTiempoRespawn, kRuntime);
    c.Field("mTimerChangeVelocity", &T::mTimerChangeVelocity, kRuntime);
    c.Field("mTimerRespawnChange", &T::mTimerRespawnChange, kRuntime);
    c.Field("mTimerRespawnObject", &T::mTimerRespawnObject, kRuntime);
    c.Field("FactorTiempoVelocidadCaidaLibre", &T::FactorTiempoVelocidadCaidaLibre, kRuntime);
    c.Field("RangoProbabilidadTarget", &T::RangoProbabilidadTarget, kRuntime);
    c.Field("RangoProbabilidadBonus", &T::RangoProbabilidadBonus, kRuntime);
    c.Field("RangoProbabilidadBomb", &T::RangoProbabilidadBomb, kRuntime);
    c.Field("mGameLogic", &T::mGameLogic, kRuntime);
    c.Method<&T::InitializeValues>("InitializeValues");
    c.Method<&T::UpdateManager>("UpdateManager");
    c.Method<&T::CrashEmAll>("CrashEmAll");
    c.Method<&T::HideAllObjects>("HideAllObjects");
}

ORVEX_SCRIPT_CLASS(QZ_LogicPlayerVadizudada, GameRegistration::kModule, "", "QZ_LogicPlayerVadizudada")
{
    using namespace GameRegistration;
    using T = QZ_LogicPlayerVadizudada;
    c.Constructor(&T::ScriptConstructor);
    c.Field("shoot", &T::shoot, kRuntime);
    c.Field("sprite", &T::sprite, kRuntime);
    c.Field("mGunPosition", &T::mGunPosition, kRuntime);
    c.Field("mGunShootPositionFinal", &T::mGunShootPositionFinal, kRuntime);
    c.Field("mSetPosition", &T::mSetPosition, kRuntime);
    c.Field("mDoShoot", &T::mDoShoot, kRuntime);
    c.Field("mRedoAttack", &T::mRedoAttack, kRuntime);
    // The one level setting among the shooter's fields; the constructor's 10 is its default.
    c.Field("shootWidth", &T::shootWidth, kLevelData);
    c.Method<&T::ShootPosition>("ShootPosition");
    c.Method<&T::Shoot>("Shoot");
    c.Method<&T::RedoAttack>("RedoAttack");
}
