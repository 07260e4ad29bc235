#pragma once

// A sheet of lava that rises and sinks between a low and a high level,
// resting at each end, with two scrolling texture layers; it kills every body
// inside it and erases the paint it covers each time it reaches the top.

#include "Game/Base/QZ_Logic.h"
#include "ScriptAPI/MathTypes.h"

class QZ_Physics;
class QZ_PhysicsManager;
class QZ_PhysicsTrigger;

class QZ_LogicLavaWave : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicLavaWave, QZ_Logic)
public:
    float moveDistance;
    float moveSpeed;
    float bouncyFactor;
    float timeStoppedAtMaxY;
    float timeStoppedAtMinY;
    float currentTimeStopped;
    float minY;
    float maxY;
    float totalMovement;
    float centerY;
    bool movingUp;
    ScriptRuntime::Ref<QZ_PhysicsManager> physicsManager;
    ScriptRuntime::Ref<QZ_PhysicsTrigger> physicsComponent;
    OrvexEngine::Vector2 currentOffsetMain;
    OrvexEngine::Vector2 currentOffsetBackground;
    float graphicsMoveSpeedBackground;
    float graphicsMoveSpeedMain;
    int32_t skipKillFramesAtReset;
    int32_t currentKillFramesAtReset;

    ~QZ_LogicLavaWave() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    LogicState UpdateState() override;
    void ChangeState(LogicState state) override;
    void SetPosition(float y);
    void PhysicsTriggerStay(ScriptRuntime::Ref<QZ_Physics> col);
    void UpdateTextureOffset();
    void MoveWave();
    void EraseCoveredPaintings();
};
