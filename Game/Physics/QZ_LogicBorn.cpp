#include "Game/Physics/QZ_LogicBorn.h"

#include "Game/Core/GameLookup.h"
#include "Game/Core/GameRegistration.h"
#include "Game/Core/GameTrace.h"
#include "Game/Core/QZ_LogicBornAura.h"
#include "Game/Physics/QZ_Physics.h"
#include "Game/Terrain/QZ_Terrain.h"

using ScriptRuntime::Ref;

QZ_LogicBorn::~QZ_LogicBorn() = default;

void QZ_LogicBorn::ScriptConstructor()
{
    enableDie = true;
    facing = MoveDirection::Right;
}

void QZ_LogicBorn::Initialize()
{
    QZ_Logic::Initialize();
    if (!physicsComponent)
        physicsComponent = GetComponentInChildren<QZ_PhysicsCharacter>();
    if (!aura)
        aura = GetComponentInChildren<QZ_LogicBornAura>();
    GameTrace::Record("born.Initialize ", Game::Utf8(get_name()));
}

void QZ_LogicBorn::Reset()
{
    QZ_Logic::Reset();
    autoMove = false;
    physicsComponent->Enable();
}

Ref<QZ_Terrain> QZ_LogicBorn::GetCurrentTerrain()
{
    return nullptr;
}

void QZ_LogicBorn::UpdateBornMovements()
{
    GameTrace::Record("born.UpdateBornMovements");
}

void QZ_LogicBorn::SetInitialPosition(OrvexEngine::Vector3 position)
{
    initialPosition = position;
    physicsComponent->SetPositionWithoutDetectingCollisions(position);
}

void QZ_LogicBorn::SetAutoMove(bool activated, MoveDirection direction)
{
    autoMove = activated;
    autoMoveDirection = direction;
}

void QZ_LogicBorn::DoTeleportAppear(bool force)
{
    teleportAppearances++;
    GameTrace::Record("born.DoTeleportAppear ", force);
}

void QZ_LogicBorn::DoTeleportDisappear(bool force)
{
    teleportDisappearances++;
    GameTrace::Record("born.DoTeleportDisappear ", force);
}

void QZ_LogicBorn::DoLookAnimation()
{
    lookAnimations++;
    GameTrace::Record("born.DoLookAnimation");
}

void QZ_LogicBorn::ForceDirection(MoveDirection direction)
{
    facing = direction;
    GameTrace::Record("born.ForceDirection ", int32_t(direction));
}

void QZ_LogicBorn::NextLandIsCrash()
{
    nextLandIsCrash = true;
    GameTrace::Record("born.NextLandIsCrash");
}

void QZ_LogicBorn::ResetLastParticlesPosition()
{
    GameTrace::Record("born.ResetLastParticlesPosition");
}

ORVEX_SCRIPT_CLASS(QZ_LogicBorn, GameRegistration::kModule, "", "QZ_LogicBorn")
{
    using namespace GameRegistration;
    c.Constructor(&QZ_LogicBorn::ScriptConstructor);
    c.Field("physicsComponent", &QZ_LogicBorn::physicsComponent, kLevelData);
    c.Field("aura", &QZ_LogicBorn::aura, kLevelData);
    c.Field("initialPosition", &QZ_LogicBorn::initialPosition, kRuntime);
    c.Field("ignoreObjectCollisions", &QZ_LogicBorn::ignoreObjectCollisions, kRuntime);
    c.Field("ignoreTerrainCollisions", &QZ_LogicBorn::ignoreTerrainCollisions, kRuntime);
    c.Field("autoMove", &QZ_LogicBorn::autoMove, kRuntime);
    c.Field("autoMoveDirection", &QZ_LogicBorn::autoMoveDirection, kRuntime);
    c.Field("enableDie", &QZ_LogicBorn::enableDie, kRuntime);
    c.Field("facing", &QZ_LogicBorn::facing, kRuntime);
    c.Field("nextLandIsCrash", &QZ_LogicBorn::nextLandIsCrash, kRuntime);
    c.Field("teleportAppearances", &QZ_LogicBorn::teleportAppearances, kRuntime);
    c.Field("teleportDisappearances", &QZ_LogicBorn::teleportDisappearances, kRuntime);
    c.Field("lookAnimations", &QZ_LogicBorn::lookAnimations, kRuntime);
    c.Method<&QZ_LogicBorn::GetBornPhysics>("GetBornPhysics");
    c.Method<&QZ_LogicBorn::GetAura>("GetAura");
    c.Method<&QZ_LogicBorn::GetCurrentTerrain>("GetCurrentTerrain");
    c.Method<&QZ_LogicBorn::UpdateBornMovements>("UpdateBornMovements");
    c.Method<&QZ_LogicBorn::SetInitialPosition>("SetInitialPosition");
    c.Method<&QZ_LogicBorn::SetIgnoreObjectCollisions>("SetIgnoreObjectCollisions");
    c.Method<&QZ_LogicBorn::SetIgnoreTerrainCollisions>("SetIgnoreTerrainCollisions");
    c.Method<&QZ_LogicBorn::SetAutoMove>("SetAutoMove");
    c.Method<&QZ_LogicBorn::SetEnableDie>("SetEnableDie");
    c.Method<&QZ_LogicBorn::DoTeleportAppear>("DoTeleportAppear");
    c.Method<&QZ_LogicBorn::DoTeleportDisappear>("DoTeleportDisappear");
    c.Method<&QZ_LogicBorn::DoLookAnimation>("DoLookAnimation");
    c.Method<&QZ_LogicBorn::ForceDirection>("ForceDirection");
    c.Method<&QZ_LogicBorn::NextLandIsCrash>("NextLandIsCrash", kVirtual);
    c.Method<&QZ_LogicBorn::ResetLastParticlesPosition>("ResetLastParticlesPosition", kVirtual);
}
