#pragma once

// The game physics manager as the game core uses it until the physics
// subsystem lands: it keeps the bodies it was given (enabled ones apart) and
// the disabled terrain connections, and its frame only records itself and
// updates the current screen, as the physics frame ends.

#include "Game/Core/QZ_Manager.h"
#include "Game/Physics/QZ_Physics.h"
#include "Game/Terrain/TerrainColor.h"

class QZ_ScreenManager;
class QZ_Terrain;

class QZ_PhysicsManager : public QZ_Manager
{
    ORVEX_SCRIPT_OBJECT(QZ_PhysicsManager, QZ_Manager)
public:
    // Logic objects flagged for it update only within this distance of the player.
    float physicsUpdateRadium; // level data
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<QZ_Physics>>> enabledBodies;
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<QZ_Terrain>>> disabledConnectionsA;
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<QZ_Terrain>>> disabledConnectionsB;
    ScriptRuntime::Ref<QZ_ScreenManager> screenManager;
    bool electricityCanBeCut;
    TerrainColor fastAccessColor; // the last colour chosen through the palette's fast access

    ~QZ_PhysicsManager() override;
    void ScriptConstructor();
    void Initialize() override;

    // Unless it is already there.
    void AddPhysicsObject(ScriptRuntime::Ref<QZ_Physics> p);
    // Nothing for a body that is not there.
    void RemovePhysicsObjectFromManager(ScriptRuntime::Ref<QZ_Physics> physicsToRemove);
    void DeleteAllPaintingObjects(bool deletePermanentPaintings);
    void InitializeLevel();
    void ReturnToLastCheckPoint();
    void SetElectricityCanBeCut(bool canBeCut);
    // Both arrays must be present (a null one raises); pairs up to the shorter length.
    void SetLevelDisabledTerrainConnections(ScriptRuntime::ArrayRef<ScriptRuntime::Ref<QZ_Terrain>>& a,
                                            ScriptRuntime::ArrayRef<ScriptRuntime::Ref<QZ_Terrain>>& b);
    void UpdatePhysics();
    ScriptRuntime::Ref<ScriptRuntime::String> GetTerrainInfo();
    int32_t GetBodyCount() const { return enabledBodies ? enabledBodies->Count() : 0; }
    // The paint area's finger in screen pixels; painting itself comes with the terrain.
    void PaintNextTouch(float screenX, float screenY, bool newLine);
    void FastAccessChangeColor(TerrainColor terrainColor);
};
