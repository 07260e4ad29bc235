#include "Game/Physics/QZ_Physics.h"

#include "Game/Core/GameRegistration.h"
#include "ScriptAPI/Transform.h"

using ScriptRuntime::Ref;

QZ_Physics::~QZ_Physics() = default;
QZ_PhysicsTrigger::~QZ_PhysicsTrigger() = default;

void QZ_Physics::ScriptConstructor()
{
    canActivateTriggers = true;
    doNotCollisionWith = ScriptRuntime::New<ScriptRuntime::List<CollisionLayer>>();
    quad = QZ_Quad::Make(OrvexEngine::Vector3(0.0f, 0.0f, 0.0f), 10.0f, 10.0f);
    isEnabledInPhysics = true;
}

void QZ_Physics::Enable()
{
    isEnabledInPhysics = true;
}

void QZ_Physics::Disable()
{
    isEnabledInPhysics = false;
}

void QZ_Physics::SetPositionWithoutDetectingCollisions(OrvexEngine::Vector3 position)
{
    get_transform()->set_position(position);
}

void QZ_Physics::SetGrounded(bool grounded)
{
    isGrounded = grounded;
}

OrvexEngine::Vector3 QZ_Physics::GetPosition()
{
    return get_transform()->get_position();
}

OrvexEngine::Vector3 QZ_Physics::GetCenterPosition()
{
    return GetPosition() + quad.center;
}

void QZ_PhysicsMovable::ScriptConstructor()
{
    maxVelocityDefault = OrvexEngine::Vector3(4.0f, 10.0f, 0.0f);
}

void QZ_PhysicsMovable::SetOnAir()
{
    isOnAir = true;
    isGrounded = false;
}

bool QZ_PhysicsTrigger::IsInsideTrigger(Ref<QZ_Physics> p) const
{
    if (!insideTriggerObjects)
        return false;
    for (int32_t i = 0; i < insideTriggerObjects->Count(); i++)
        if ((*insideTriggerObjects)[i] == p)
            return true;
    return false;
}

ORVEX_SCRIPT_CLASS(QZ_Physics, GameRegistration::kModule, "", "QZ_Physics")
{
    using namespace GameRegistration;
    c.Constructor(&QZ_Physics::ScriptConstructor);
    c.Field("canActivateTriggers", &QZ_Physics::canActivateTriggers, kLevelData);
    c.Field("doNotCollisionWith", &QZ_Physics::doNotCollisionWith, kLevelData);
    c.Field("quad", &QZ_Physics::quad, kRuntime);
    c.Field("spawnParticles", &QZ_Physics::spawnParticles, kRuntime);
    c.Field("isEnabledInPhysics", &QZ_Physics::isEnabledInPhysics, kRuntime);
    c.Field("isGrounded", &QZ_Physics::isGrounded, kRuntime);
    c.Field("framesForGrounding", &QZ_Physics::framesForGrounding, kRuntime);
    c.Method<&QZ_Physics::SetFramesForGrounding>("SetFramesForGrounding");
    c.Method<&QZ_Physics::Enable>("Enable", kVirtual);
    c.Method<&QZ_Physics::Disable>("Disable", kVirtual);
    c.Method<&QZ_Physics::IsEnabled>("IsEnabled");
    c.Method<&QZ_Physics::SetPositionWithoutDetectingCollisions>("SetPositionWithoutDetectingCollisions", kVirtual);
    c.Method<&QZ_Physics::SetGrounded>("SetGrounded", kVirtual);
    c.Method<&QZ_Physics::GetPosition>("GetPosition");
    c.Method<&QZ_Physics::GetCenterPosition>("GetCenterPosition");
}

ORVEX_SCRIPT_CLASS(QZ_PhysicsMovable, GameRegistration::kModule, "", "QZ_PhysicsMovable")
{
    using namespace GameRegistration;
    c.Constructor(&QZ_PhysicsMovable::ScriptConstructor);
    c.Field("maxVelocityDefault", &QZ_PhysicsMovable::maxVelocityDefault, kLevelData);
    c.Field("isOnAir", &QZ_PhysicsMovable::isOnAir, kRuntime);
    c.Field("terrainRecalculations", &QZ_PhysicsMovable::terrainRecalculations, kRuntime);
    c.Method<&QZ_PhysicsMovable::SetOnAir>("SetOnAir", kVirtual);
    c.Method<&QZ_PhysicsMovable::CalculateCurrentTerrain>("CalculateCurrentTerrain", kVirtual);
}

ORVEX_SCRIPT_CLASS(QZ_PhysicsCharacter, GameRegistration::kModule, "", "QZ_PhysicsCharacter")
{
    using namespace GameRegistration;
    c.Field("nextMovement", &QZ_PhysicsCharacter::nextMovement, kRuntime);
    c.Field("nextRelativeSpeed", &QZ_PhysicsCharacter::nextRelativeSpeed, kRuntime);
    c.Method<&QZ_PhysicsCharacter::SetNextMovement>("SetNextMovement");
}

ORVEX_SCRIPT_CLASS(QZ_PhysicsTrigger, GameRegistration::kModule, "", "QZ_PhysicsTrigger")
{
    using namespace GameRegistration;
    c.Field("insideTriggerObjects", &QZ_PhysicsTrigger::insideTriggerObjects, kRuntime);
    c.Method<&QZ_PhysicsTrigger::IsInsideTrigger>("IsInsideTrigger");
}
