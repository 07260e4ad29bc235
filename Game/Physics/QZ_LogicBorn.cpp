#include "Game/Physics/QZ_LogicBorn.h"

#include "Game/Core/GameLookup.h"
#include "Game/Core/GameRegistration.h"
#include "Game/Core/QZ_GameWorldManager.h"
#include "Game/Core/GameTrace.h"
#include "Game/Core/QZ_LogicBornAura.h"
#include "Game/Physics/QZ_InputManager.h"
#include "Game/Physics/QZ_Physics.h"
#include "Game/Physics/QZ_PhysicsManager.h"
#include "Game/Terrain/QZ_Terrain.h"

using ScriptRuntime::Ref;

QZ_LogicBorn::~QZ_LogicBorn() = default;

void QZ_LogicBorn::ScriptConstructor()
{
    enableDie = true;
    inputDirection = MoveDirection::Stop;
}

namespace
{
bool BornHasControl()
{
    Ref<QZ_InputManager> input = Game::FindObject<QZ_InputManager>();
    return !input || input->CanControl();
}
} // namespace

void QZ_LogicBorn::Move(MoveDirection direction)
{
    if (!BornHasControl())
        return;
    inputDirection = direction;
    if (direction != MoveDirection::Stop)
        hasTriedToMove = true;
}

void QZ_LogicBorn::Jump()
{
    if (!BornHasControl())
        return;
    jumpRequests++;
    hasTriedToJump = true;
    GameTrace::Record("born.Jump");
}

void QZ_LogicBorn::CancelBounce()
{
    if (BornHasControl())
        cancelBounceRequests++;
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
    // Until bodies track their terrain: the one under the body's position.
    if (!Game::Alive(gameWorldManager) || !Game::Alive(gameWorldManager->physicsManager) ||
        !Game::Alive(physicsComponent))
        return nullptr;
    OrvexEngine::Vector2 pixel;
    return gameWorldManager->physicsManager->CalculateCurrentTerrain(physicsComponent->GetPosition(), nullptr, pixel);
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
    c.Field("inputDirection", &QZ_LogicBorn::inputDirection, kRuntime);
    c.Field("jumpRequests", &QZ_LogicBorn::jumpRequests, kRuntime);
    c.Field("cancelBounceRequests", &QZ_LogicBorn::cancelBounceRequests, kRuntime);
    c.Field("hasTriedToMove", &QZ_LogicBorn::hasTriedToMove, kRuntime);
    c.Field("hasTriedToJump", &QZ_LogicBorn::hasTriedToJump, kRuntime);
    c.Method<&QZ_LogicBorn::Move>("Move");
    c.Method<&QZ_LogicBorn::Jump>("Jump");
    c.Method<&QZ_LogicBorn::CancelBounce>("CancelBounce");
    c.Method<&QZ_LogicBorn::HasTriedToJump>("HasTriedToJump");
    c.Method<&QZ_LogicBorn::HasTriedToMove>("HasTriedToMove");
    c.Method<&QZ_LogicBorn::GetBornPhysics>("GetBornPhysics");
    c.Method<&QZ_LogicBorn::GetAura>("GetAura");
    c.Method<&QZ_LogicBorn::GetCurrentTerrain>("GetCurrentTerrain");
    c.Method<&QZ_LogicBorn::UpdateBornMovements>("UpdateBornMovements");
    c.Method<&QZ_LogicBorn::SetInitialPosition>("SetInitialPosition");
    c.Method<&QZ_LogicBorn::SetIgnoreObjectCollisions>("SetIgnoreObjectCollisions");
    c.Method<&QZ_LogicBorn::SetIgnoreTerrainCollisions>("SetIgnoreTerrainCollisions");
    c.Method<&QZ_LogicBorn::SetAutoMove>("SetAutoMove");
    c.Method<&QZ_LogicBorn::SetEnableDie>("SetEnableDie");
}
