#pragma once

// A barrier of light that grows from its base until it blocks a passage: it
// shrinks away and frees the passage while all of its triggers are held, and
// grows back slowly when one is released, crushing bodies it squeezes
// against the terrain. A one-use door opens once and stays open until a reset.

#include "Game/Base/PhysicsTypes.h"
#include "Game/LevelObjects/QZ_LogicTriggers.h"

class QZ_Node;
class QZ_Physics;
class QZ_PhysicsSolidMovable;
namespace OrvexEngine
{
class MeshFilter;
}

class QZ_LogicDoorRay : public QZ_LogicActivableByTriggers
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicDoorRay, QZ_LogicActivableByTriggers)
public:
    float maxGrowth;
    ScriptRuntime::Ref<QZ_Physics> phys;
    float heightGrowSpeed;
    float heightUngrowSpeed;
    float initialGrowth;
    ScriptRuntime::Ref<OrvexEngine::GameObject> dLight;
    ScriptRuntime::Ref<OrvexEngine::MeshFilter> childFilter;
    Direction growingDir;
    ScriptRuntime::Ref<OrvexEngine::GameObject> dBase;
    ScriptRuntime::Ref<OrvexEngine::GameObject> dTapaDoor;
    ScriptRuntime::Ref<OrvexEngine::GameObject> dMetallicCanal;
    ScriptRuntime::Ref<QZ_PhysicsSolidMovable> tapaPhys;
    bool hasArrivedToLimit;
    ScriptRuntime::Ref<QZ_Node> nodeStop;
    bool dontPlaySound;
    bool oneUseDoor;
    bool usedDoor;
    float baseDoorZ;
    float buttonZ;
    float physDifferenceBetweenTapaAndPhys;
    bool disableKill;
    float canalsDisplacementZ;

    ~QZ_LogicDoorRay() override;
    void ScriptConstructor();
    void Initialize() override;
    void SetZ();
    void RotateByOrientation();
    void Reset() override;
    void LateReset();
    void ReturnToInitialGrowth();
    void OnActivated() override;
    void OnDisactivated() override;
    void OnUpdateActivated() override;
    void OnUpdateDisactivated() override;
    void GrowIfPossible(float time);
    void Ungrow(float time);
    void UngrowIsComplete();
    void UpdateGraphics();
    void KillCollidingStuckObjects();

private:
    bool Vertical() const { return growingDir == Direction::Floor || growingDir == Direction::Roof; }
    float Length() const;
    void SetLength(float length);
    void SetLightShown(bool shown);
};
