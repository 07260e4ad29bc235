#pragma once

// The player character's logic as the game core uses it until player control
// lands: its body and aura, its reset position and the switches other logic
// sets on it, and the move, jump and bounce requests of the HUD controls.
// Its movement step records itself; nothing moves it yet.

#include "Game/Core/QZ_Logic.h"
#include "Game/Core/QZ_LogicBornAura.h"
#include "Game/Physics/PhysicsTypes.h"
#include "Game/Physics/QZ_Physics.h"

class QZ_Terrain;

class QZ_LogicBorn : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicBorn, QZ_Logic)
public:
    ScriptRuntime::Ref<QZ_PhysicsCharacter> physicsComponent; // level data: the body child's
    ScriptRuntime::Ref<QZ_LogicBornAura> aura;                // level data
    OrvexEngine::Vector3 initialPosition;
    bool ignoreObjectCollisions;
    bool ignoreTerrainCollisions;
    bool autoMove;
    MoveDirection autoMoveDirection;
    bool enableDie;
    // What the HUD controls asked for (the player physics acts on them).
    MoveDirection inputDirection;
    int32_t jumpRequests;
    int32_t cancelBounceRequests;
    bool hasTriedToMove;
    bool hasTriedToJump;

    ~QZ_LogicBorn() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;

    ScriptRuntime::Ref<QZ_PhysicsCharacter> GetBornPhysics() const { return physicsComponent; }
    ScriptRuntime::Ref<QZ_LogicBornAura> GetAura() const { return aura; }
    // The terrain under the body's position, or none.
    ScriptRuntime::Ref<QZ_Terrain> GetCurrentTerrain();
    void UpdateBornMovements();
    void SetInitialPosition(OrvexEngine::Vector3 position);
    void SetIgnoreObjectCollisions(bool ignore) { ignoreObjectCollisions = ignore; }
    void SetIgnoreTerrainCollisions(bool ignore) { ignoreTerrainCollisions = ignore; }
    void SetAutoMove(bool activated, MoveDirection direction);
    void SetEnableDie(bool enable) { enableDie = enable; }
    // Each request counts only while the player has control.
    void Move(MoveDirection direction);
    void Jump();
    void CancelBounce();
    bool HasTriedToJump() const { return hasTriedToJump; }
    bool HasTriedToMove() const { return hasTriedToMove; }
};
