/*
 * Writes a pull towards the magnet, or zero, into one acceleration modifier of a body for as long
 * as that body is in the trigger. Initialize finds the trigger, the receiver and the wave sprite
 * and takes the modifier id that the trigger callbacks write under. UpdateState handles only looks
 * and sound. It and PhysicsTriggerStay both ask IsPowered afresh, so no stored power state has to
 * be kept in step.
 */
#include "Game/Creatures/QZ_Magnet.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/Creatures/MechanismTexts.h"
#include "Game/Creatures/QZ_EnergyPoint.h"
#include "Game/Physics/QZ_PhysicsManager.h"
#include "Game/Physics/QZ_PhysicsSolidMovable.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

QZ_Magnet::~QZ_Magnet() = default;

void QZ_Magnet::ScriptConstructor()
{
    QZ_Logic::ScriptConstructor();
    magnetPower = 1.0f;
    rotationSpeed = 1.0f;
    magnetWavesDisplacement = -0.05f;
}

void QZ_Magnet::Initialize()
{
    physicsTrigger = GetComponent<QZ_PhysicsTrigger>();
    energyReciever = GetComponentInChildren<QZ_EnergyReciever>();
    if (Ref<OrvexEngine::Transform> wave = get_transform()->Find(Game::Text(MechanismTexts::kMagnetWaveChild)))
        magnetWaveSprite = wave->GetComponent<QZ_GraphicsSprite>();
    // The waves sit on a child without a logic, which a level never
    // initialises; as their owner the magnet does, or they play nothing.
    if (Game::Alive(magnetWaveSprite) && !magnetWaveSprite->IsInitialized())
        magnetWaveSprite->Initialize();
    Ref<OrvexEngine::Transform> waveTransform = magnetWaveSprite->get_transform();
    Vector3 p = waveTransform->get_position();
    // Only the depth changes: with the default -0.05, a magnet at z 2 has its waves at z 1.95.
    p.z = get_transform()->get_position().z + magnetWavesDisplacement;
    waveTransform->set_position(p);
    QZ_Logic::Initialize();
    accelerationModifierId = Game::FindObject<QZ_PhysicsManager>()->GetAccelerationModifierId();
    // The diagonal of the trigger box, the distance at which the pull would reach zero.
    // CalculateCurrentAcceleration divides by it, so the box must have a size.
    maxDistance = Vector3::Distance(physicsTrigger->GetTopLeftPosition(), physicsTrigger->GetBottomRightPosition());
    initRotation = waveTransform->get_rotation();
}

void QZ_Magnet::Reset()
{
    QZ_Logic::Reset();
    magnetWaveSprite->SetAnimation(Game::Text(MechanismTexts::kEnergyIdleAnimation));
    magnetWaveSprite->get_transform()->set_rotation(initRotation);
}

// A magnet without a receiver counts as unpowered, so it neither pulls nor shows its waves.
bool QZ_Magnet::IsPowered() const
{
    return Game::Alive(energyReciever) && energyReciever->IsConnected();
}

QZ_Logic::LogicState QZ_Magnet::UpdateState()
{
    Ref<OrvexEngine::Renderer> renderer = magnetWaveSprite->GetComponent<OrvexEngine::Renderer>();
    const bool powered = IsPowered();
    if (renderer)
    {
        // The renderer's enabled flag still holds the last step's power state, so the sound plays
        // only on the change from off to on. Setting the flag first would silence it.
        if (powered && !renderer->get_enabled() && Game::Alive(gameWorldManager))
            gameWorldManager->PlayFx(Game::Text(MechanismTexts::kMagnetOnSound), GetFxGameObject());
        renderer->set_enabled(powered);
    }
    magnetWaveSprite->get_transform()->Rotate(
        Vector3(0.0f, 0.0f, 1.0f), OrvexEngine::Time::get_deltaTime() * rotationSpeed, OrvexEngine::Space::World);
    return QZ_Logic::UpdateState();
}

Vector3 QZ_Magnet::CalculateCurrentAcceleration(Vector3 objectPosition)
{
    const Vector3 magnet = get_transform()->get_position();
    const float d = Vector3::Distance(magnet, objectPosition);
    const Vector3 towards = (magnet - objectPosition).get_normalized();
    return towards * (magnetPower * (1.0f - d / maxDistance));
}

bool QZ_Magnet::IsAffectedByMagnets(const Ref<QZ_Physics>& p)
{
    return p->affectedByMagnets && !p->IsStickedNotFloor() && !p->isStickedFloor;
}

void QZ_Magnet::PhysicsTriggerStay(Ref<QZ_Physics> col)
{
    // Zero is written too, not just skipped, so a body that sticks to something or a magnet that
    // loses power ends the pull while the body is still inside.
    if (IsAffectedByMagnets(col) && IsPowered())
        col->SetAccelerationModifier(accelerationModifierId,
                                     CalculateCurrentAcceleration(col->get_transform()->get_position()));
    else
        col->SetAccelerationModifier(accelerationModifierId, Vector3(0.0f, 0.0f, 0.0f));
}

void QZ_Magnet::PhysicsTriggerExit(Ref<QZ_Physics> col)
{
    // Overwrites the last pull under the same id, as a body that has left gets no further Stay
    // call to do so.
    if (IsAffectedByMagnets(col))
        col->SetAccelerationModifier(accelerationModifierId, Vector3(0.0f, 0.0f, 0.0f));
}

ORVEX_SCRIPT_CLASS(QZ_Magnet, GameRegistration::kModule, "", "QZ_Magnet")
{
    using namespace GameRegistration;
    using M = QZ_Magnet;
    c.Constructor(&M::ScriptConstructor);
    c.Field("physicsTrigger", &M::physicsTrigger, kRuntime);
    c.Field("energyReciever", &M::energyReciever, kRuntime);
    c.Field("magnetWaveSprite", &M::magnetWaveSprite, kRuntime);
    c.Field("accelerationModifierId", &M::accelerationModifierId, kRuntime);
    c.Field("maxDistance", &M::maxDistance, kRuntime);
    // The kLevelData fields get their defaults in ScriptConstructor; the kRuntime ones are filled
    // by Initialize.
    c.Field("magnetPower", &M::magnetPower, kLevelData);
    c.Field("rotationSpeed", &M::rotationSpeed, kLevelData);
    c.Field("initRotation", &M::initRotation, kRuntime);
    c.Field("magnetWavesDisplacement", &M::magnetWavesDisplacement, kLevelData);
    c.Method<&M::CalculateCurrentAcceleration>("CalculateCurrentAcceleration");
    c.Method<&M::PhysicsTriggerStay>("PhysicsTriggerStay");
    c.Method<&M::PhysicsTriggerExit>("PhysicsTriggerExit");
}
