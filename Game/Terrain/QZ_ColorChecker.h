#pragma once

// Watches a rectangle of terrain around itself and tells whether enough of it
// is painted with one colour: Activated while it is, Disactivated while
// checking and it is not, Idle while checking is off. Counting is costly, so
// each checker recounts only on its own frame of a staggered cycle.

#include "Game/Base/QZ_Logic.h"
#include "Game/Base/QZ_Quad.h"

class QZ_Terrain;
class QZ_TerrainPhysics;

class QZ_ColorChecker : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_ColorChecker, QZ_Logic)
public:
    float width;               // level data
    float height;              // level data
    TerrainColor colorToCheck; // level data
    int32_t numberOfPaintingsOfThisColor;
    QZ_Quad checkPaintingQuad;
    ScriptRuntime::Ref<QZ_Terrain> terrain;
    OrvexEngine::Vector2 terrainPixel;
    bool checkingColor;
    int32_t currentToughUpdateFrame;
    ScriptRuntime::Ref<QZ_TerrainPhysics> physicsManager;
    int32_t spacing;

    ~QZ_ColorChecker() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    void LateReset();
    LogicState UpdateState() override;
    OrvexEngine::Vector3 GetPositionToCheckPhysicsRadium() override;
    void StartChecking() { checkingColor = true; }
    void StopChecking() { checkingColor = false; }
    bool IsPaintedOfRightColor() const { return currentState == LogicState::Activated; }
    void UpdateCheckingPaintingQuad();
    bool CheckIfZoneIsPainted();
    void UpdateToughUpdateFrame();
};
