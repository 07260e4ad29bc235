#pragma once

// The player character's logic as the game core uses it until player control
// lands: its body and aura, its reset position and the switches other logic
// sets on it (its facing, teleport appearances, the look animation, a crash
// landing next), which it keeps and records. Its movement step records
// itself; nothing moves it yet.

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
    // What level objects asked of the player, kept by the least form.
    MoveDirection facing;
    bool nextLandIsCrash;
    int32_t teleportAppearances;
    int32_t teleportDisappearances;
    int32_t lookAnimations;

    ~QZ_LogicBorn() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;

    ScriptRuntime::Ref<QZ_PhysicsCharacter> GetBornPhysics() const { return physicsComponent; }
    ScriptRuntime::Ref<QZ_LogicBornAura> GetAura() const { return aura; }
    // The terrain under the body: none while no terrain is read.
    ScriptRuntime::Ref<QZ_Terrain> GetCurrentTerrain();
    void UpdateBornMovements();
    void SetInitialPosition(OrvexEngine::Vector3 position);
    void SetIgnoreObjectCollisions(bool ignore) { ignoreObjectCollisions = ignore; }
    void SetIgnoreTerrainCollisions(bool ignore) { ignoreTerrainCollisions = ignore; }
    void SetAutoMove(bool activated, MoveDirection direction);
    void SetEnableDie(bool enable) { enableDie = enable; }
    void DoTeleportAppear(bool force);
    void DoTeleportDisappear(bool force);
    void DoLookAnimation();
    void ForceDirection(MoveDirection direction);
    virtual void NextLandIsCrash();
    virtual void ResetLastParticlesPosition();
};
