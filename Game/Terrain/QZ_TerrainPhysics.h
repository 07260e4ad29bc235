#pragma once

// What the terrains, their painters, the brush and the electricity ask of the
// physics manager: the level's terrains by id, the electricity's refresh and
// cut tests, the yellow search's budget for the frame, and the settings of
// the level the terrain reads. Declared here with the terrain and answered by
// the physics manager above it, so the terrain reaches the physics without
// including it.

#include <cstdint>

#include "Game/Base/QZ_Manager.h"
#include "Game/Base/QZ_Quad.h"
#include "ScriptAPI/MathTypes.h"

class QZ_Terrain;

class QZ_TerrainPhysics : public QZ_Manager
{
    ORVEX_SCRIPT_OBJECT(QZ_TerrainPhysics, QZ_Manager)
public:
    ~QZ_TerrainPhysics() override;

    // ---- The level's terrains -----------------------------------------------------
    virtual void AddTerrain(ScriptRuntime::Ref<QZ_Terrain> terrain) = 0;
    // By the id AddTerrain gave; an id out of range raises.
    virtual ScriptRuntime::Ref<QZ_Terrain> GetLevelTerrain(int32_t terrainId) = 0;
    virtual int32_t GetLevelTerrainCount() const = 0;
    // The terrain holding the point, the current one and its neighbours first;
    // the pixel is written only when one is found.
    virtual ScriptRuntime::Ref<QZ_Terrain> CalculateCurrentTerrain(OrvexEngine::Vector3 position,
                                                                   ScriptRuntime::Ref<QZ_Terrain> currentTerrain,
                                                                   OrvexEngine::Vector2& terrainPixel) = 0;
    virtual bool HasTouchedPaintableLastFrame() const = 0;

    // ---- Electricity ----------------------------------------------------------------
    virtual void CheckIfElectricityPathHasBeenCut(QZ_Quad electricityRemoved) = 0;
    virtual void CheckIfElectricityPathHasBeenCutOutside(QZ_Quad electricityRemoved) = 0;
    virtual void ActivateRefreshYellow() = 0;
    virtual void IncreaseYellowIterationsThisFrame() = 0;
    virtual int32_t GetNumberOfYellowIterationsThisFrame() const = 0;

    // ---- Settings of the level ------------------------------------------------------
    virtual int32_t GetMaxTerrainTextureSize() const = 0;
    virtual int32_t GetTerrainCacheSize() const = 0;
    virtual int32_t GetPathfindingReduction() const = 0;
    virtual int32_t GetMaxYellowIterationsPerFrame() const = 0;
    virtual float GetMaxTerrainAngle() const = 0;
    virtual float GetMaxSlidingAngleIfNotBorder() const = 0;
    virtual int32_t GetNearAnglesUsedToDetectSliding() const = 0;
    virtual int32_t GetWidthUsedToCalculateAngle() const = 0;
};
