#pragma once

// Bodies their logic places: a solid movable jumps to the position it was
// given at its next movement step (pistons, doors, platforms) and takes part
// in body contacts with no physics of its own. A physics trigger only detects
// the bodies overlapping it and tells both sides by name: PhysicsTriggerEnter,
// PhysicsTriggerStay and PhysicsTriggerExit.

#include "Game/Base/GameMessages.h"
#include "Game/Physics/QZ_Physics.h"

class QZ_PhysicsSolidMovable : public QZ_Physics
{
    ORVEX_SCRIPT_OBJECT(QZ_PhysicsSolidMovable, QZ_Physics)
public:
    Vector3 nextPosition;

    void MoveToPosition(Vector3 position) { nextPosition = position; }
    void Move() override;
    void Reset() override;
};

class QZ_PhysicsTrigger : public QZ_PhysicsSolidMovable
{
    ORVEX_SCRIPT_OBJECT(QZ_PhysicsTrigger, QZ_PhysicsSolidMovable)
public:
    RefList<QZ_Physics> insideTriggerObjects; // in order of entry
    // Parallel to the list: reported overlapping since the last late update.
    ScriptRuntime::Ref<ScriptRuntime::List<bool>> stillInsideTrigger;
    bool coverCompletelyToTrigger; // inside only when one box lies wholly inside the other
    bool isPaused;                 // no exits while paused
    bool isInitialized;

    ~QZ_PhysicsTrigger() override;
    void Initialize() override;
    bool HasToCheckCollisions() override { return true; }
    bool IsTrigger() override { return true; }
    void Pause() { isPaused = true; }
    void Unpause() { isPaused = false; }
    void NotifyOverlaping(ScriptRuntime::Ref<QZ_Physics> overlappingObject) override;
    // The engine's late update: bodies no longer reported have left.
    void LateUpdate() override;
    bool IsInsideTrigger(ScriptRuntime::Ref<QZ_Physics> p) const;
    RefList<QZ_Physics> GetInsideTriggerObjects() const { return insideTriggerObjects; }
    void Disable() override;
    void Enable() override { QZ_Physics::Enable(); }
    void Reset() override;
    OrvexEngine::Color GetDebugLinesColor() override { return OrvexEngine::Color(0.2f, 0.6f, 0.8f); }

private:
    // The message to the body's object (with the trigger) and to the trigger's (with the body).
    void Tell(GameMessage message, const ScriptRuntime::Ref<QZ_Physics>& body);
};
