#pragma once

// Mechanisms that move on their own or on a pulse: the piston that slams
// down (or sideways) and crushes what it squeezes, the spike strip that kills
// whatever enters it and shoots out now and then, and the door played by the
// legacy animation that becomes passable once open.

#include "Game/LevelObjects/QZ_LogicTriggers.h"
#include "Game/Physics/QZ_Collision.h"
#include "ScriptAPI/MathTypes.h"

class QZ_Node;
class QZ_Physics;
class QZ_PhysicsTrigger;
class QZ_GraphicsSprite;

class QZ_Piston : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_Piston, QZ_Logic)
public:
    float distance;
    float TimestopTop;
    float timestopTotTop;
    float TimestopBottom;
    float timestopTotBottom;
    bool killingPiston;
    ScriptRuntime::Ref<QZ_Physics> phys;
    bool stoppedTop;
    bool stoppedBot;
    bool returning;
    OrvexEngine::Vector3 InitPos;
    float spd;
    bool firstFrame;
    bool horizontal;
    float pistonTime;
    float currPistonTime;
    bool isManaged;
    bool timeToMove;
    ScriptRuntime::Ref<QZ_Node> nodeStop;
    float zPosition;
    ScriptRuntime::Ref<QZ_GraphicsSprite> dust1;
    ScriptRuntime::Ref<QZ_GraphicsSprite> dust2;
    OrvexEngine::Vector3 d1;
    OrvexEngine::Vector3 d2;
    ScriptRuntime::Ref<QZ_LogicTrigger> killTrigger;
    ScriptRuntime::Ref<QZ_PhysicsTrigger> killTriggerPhysics;

    ~QZ_Piston() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    LogicState UpdateState() override;
    void Pulse();
    void ApplyObjectEffect(QZ_Collision o);
    TerrainColor HasArrivedToLimit(OrvexEngine::Vector2 oldTerrainPixel, float deltaHeight);

private:
    bool StartsAStroke();
    void PlaceAt(OrvexEngine::Vector3 position);
    void EndDownStroke();
};

class QZ_Spikes : public QZ_LogicTrigger
{
    ORVEX_SCRIPT_OBJECT(QZ_Spikes, QZ_LogicTrigger)
public:
    ScriptRuntime::Ref<QZ_PhysicsTrigger> trig;
    bool movingSpikes;
    bool movingUp;
    float timeStopped;
    float timeStoppedAct;
    float timeStoppedTop;
    float timeStoppedTotTop;
    OrvexEngine::Vector3 initPos;
    bool moving;
    bool returning;
    float maxY;
    bool isManaged;
    float zPosition;

    ~QZ_Spikes() override;
    void ScriptConstructor();
    void Initialize() override;
    LogicState UpdateState() override;
    void OnActivated() override {}
    void PhysicsTriggerEnter(ScriptRuntime::Ref<QZ_Physics> col) override;
    // Only the trigger's upkeep: a body is killed on entering, not on every frame inside.
    void PhysicsTriggerStay(ScriptRuntime::Ref<QZ_Physics> col) override { QZ_LogicTrigger::PhysicsTriggerEnter(col); }
    float GetMaxY() const { return maxY; }
    // Out in their direction, at or beyond maxY.
    bool IsOut() const;
    void Pulse();
    void NextMove();
};

class QZ_AnimatedDoor : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_AnimatedDoor, QZ_Logic)
public:
    bool Activated;

    ~QZ_AnimatedDoor() override;
    void HeyActivated();
    void HeyDisactivated();
    void Update() override;
};
