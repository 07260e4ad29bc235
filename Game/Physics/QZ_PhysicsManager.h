#pragma once

// The game's one physics manager: the lists of bodies and their collision
// table, the physics frame (QZ_PhysicsManagerBodies.cpp), the shared physics
// tunables, and the level's terrains with their reading and the painting
// services (QZ_PhysicsManager.cpp). No engine physics is used.

#include "Game/Core/QZ_Manager.h"
#include "Game/Physics/QZ_Physics.h"
#include "Game/Terrain/TerrainColor.h"
#include <unordered_map>

class QZ_ScreenManager;
class QZ_GameWorldManager;
class QZ_HudManager;
class QZ_BrushManager;
class QZ_MenuManager;
class QZ_GameCamera;
class QZ_InputManager;
class QZ_Profiler;
class QZ_Terrain;

class QZ_PhysicsManager : public QZ_Manager
{
    ORVEX_SCRIPT_OBJECT(QZ_PhysicsManager, QZ_Manager)
public:
    template <class T>
    using RefList = ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<T>>>;

    // ---- The physics frame and the shared tunables ---------------------------------
    bool debuggingPhysics;             // profiler sections around the frame's steps
    float maximumTimeToUpdatePhysics;  // seconds: longer frames are skipped
    float mCurrentTimeToUpdatePhysics; // the current limit
    float mCurrentFrames;              // skipped frames counted towards raising it
    float mFramesToChangeTime;
    float objectCollisionMargin;
    float displacementSpeedScale;
    float displacementAmortiguation;
    int32_t fingerWidth;
    int32_t fingerHeight;
    int32_t framesForGrounding;
    float whiteFrictionFactor;
    float blueFrictionFactor;
    float blackFrictionFactor;
    float brownFrictionFactor;
    float afterGreenCollisionFrictionFactor;
    float whiteAccelerationFactor;
    float blueAccelerationFactor;
    float blackAccelerationFactor;
    float brownAccelerationFactor;
    float blueMaxVelocityFactor;
    float blackMaxVelocityFactor;
    float brownMaxVelocityFactor;
    float minVelocityToBounceY;
    float bounceExtraHeight;
    bool hadPaintedOnMagentaLastFrame;
    float maxFrictionModifierFactorByAngle;
    float slopePushPower; // scaled by the screen width factor at Initialize
    float gravity;
    int32_t widthUsedToCalculateAngle;
    int32_t maxAngleHeight;
    float timeToStartFalling;
    float timeToStartFallingOnIce;
    ScriptRuntime::Ref<QZ_ScreenManager> screenManager;
    ScriptRuntime::Ref<QZ_GameWorldManager> gameWorldManager;
    ScriptRuntime::Ref<QZ_HudManager> hudManager;
    ScriptRuntime::Ref<QZ_BrushManager> brushManager;
    ScriptRuntime::Ref<QZ_MenuManager> menuManager;
    ScriptRuntime::Ref<QZ_GameCamera> gameCamera;
    ScriptRuntime::Ref<QZ_InputManager> inputManager;
    ScriptRuntime::Ref<QZ_Profiler> pro;
    int32_t lastTerrainId;
    float initYVelocity;
    int32_t numConnec;
    int32_t blockSize;
    float timeUntilCanControlAfterUnsticked;
    bool destroyedonetime;
    float physicsUpdateRadium; // bodies farther than this from the player sleep
    float terrainDistanceMargin;
    float minGreenSidesBounceVelocity;
    float timeToNeglectFrictionAfterCollisionWithGreenSides;
    float redKillTime; // seconds on red paint until death
    RefList<QZ_Terrain> levelTerrains;
    RefList<QZ_Physics> enabledPhysicsObjects;
    RefList<QZ_Physics> disabledPhysicsObjects;
    RefList<QZ_Physics> sleepingPhysicsObjects;
    float connectionBorder;
    float physicsObjectsBorderY;
    float physicsObjectsBorderX;
    int32_t maxTerrainTextureSize;
    float maxElapsedTimeOutOfTerrain;
    float minBounceHeight;
    OrvexEngine::Vector3 autoPushWhenCantStackForce; // used as a velocity
    int32_t minTerrainBounceAngle;
    int32_t maxTerrainBounceAngle;
    float maxTerrainAngle;
    float maxSlidingAngleIfNotBorder;
    int32_t nearAnglesUsedToDetectSliding;
    int32_t maxYellowIterationsPerFrame;
    int32_t numberOfYellowIterationsThisFrame;
    int32_t currentAccelerationModifierId;
    int32_t pathfindingReduction;
    float brownStickedPositionMargin;
    float brownStickedPositionMarginFromGrounded;
    float maxPositionCorrectionIfChangedTerrain;
    bool electricityCanBeCut;
    bool canUpdateBrownStuff;
    ScriptRuntime::Ref<QZ_Profiler> profiler;
    int32_t currentID;
    int32_t minReservedID; // the first id after the ids wrap
    int32_t maxKey;        // ids stay below this

    // ---- The terrain side's least form ---------------------------------------------
    RefList<QZ_Terrain> disabledConnectionsA;
    RefList<QZ_Terrain> disabledConnectionsB;

    ~QZ_PhysicsManager() override;
    void ScriptConstructor();
    void Initialize() override;

    // ---- Bodies and ids (QZ_PhysicsManagerBodies.cpp) ---------------------------------
    // Appends unless active or asleep; a disabled body is added all the same.
    void AddPhysicsObject(ScriptRuntime::Ref<QZ_Physics> p);
    void EnablePhysicsObject(ScriptRuntime::Ref<QZ_Physics> p);
    void DisablePhysicsObject(ScriptRuntime::Ref<QZ_Physics> p);
    bool IsSleeping(const ScriptRuntime::Ref<QZ_Physics>& p);
    // From all three lists (its object is destroyed); nothing for a body not there.
    void RemovePhysicsObjectFromManager(ScriptRuntime::Ref<QZ_Physics> physicsToRemove);
    void EndLevel();
    // 1, 2, ... 9999, then 1000 onwards again.
    int32_t GetNextID();
    void SetIDAndPrecalculateCollisions(ScriptRuntime::Ref<QZ_Physics> p);
    bool CanCollisionPrecalculate(const ScriptRuntime::Ref<QZ_Physics>& obj1,
                                  const ScriptRuntime::Ref<QZ_Physics>& obj2);
    // The table's answer for the ordered pair (false for a pair never entered).
    bool CanCollide(const QZ_Physics& a, const QZ_Physics& b) const;
    int32_t GetAccelerationModifierId() { return currentAccelerationModifierId++; }
    void CheckCollisionsForNewEnabledObject(ScriptRuntime::Ref<QZ_Physics> p);
    // Purges both the body's own contacts with each other body and the other
    // bodies' entries naming it.
    void RemoveCollisionsWithThisObjectFromOtherObjects(ScriptRuntime::Ref<QZ_Physics> p);
    void UnMarkAllPhysicsObjects();
    void ResetAllCollisionsWithObjects();
    void SetCanUpdateBrownStuff(bool value) { canUpdateBrownStuff = value; }
    bool GetDestroyedOneTime() const { return destroyedonetime; }
    // Empties the body lists and the table; the player's own entry is false.
    void InitializeLevelBodies();

    // ---- The frame (QZ_PhysicsManagerBodies.cpp) ---------------------------------------
    void UpdatePhysics();
    void DoNextMovement(const ScriptRuntime::Ref<QZ_Physics>& p);
    void UpdateSleepingObjects();
    void UpdateDisabledObjects();
    void CheckPhysicsObjectsCollisionsAndResolve();
    void Reset();
    void LateReset();

    // ---- Terrains (QZ_PhysicsManager.cpp) -----------------------------------------------
    // The level terrain containing the point (the current one and its
    // connections first); the pixel is written only when one is found.
    ScriptRuntime::Ref<QZ_Terrain> CalculateCurrentTerrain(OrvexEngine::Vector3 position,
                                                           ScriptRuntime::Ref<QZ_Terrain> currentTerrain,
                                                           OrvexEngine::Vector2& terrainPixel);
    void UpdateDynamicTerrainLoading();
    // Connects the terrain both ways with the registered ones within
    // connectionBorder (unless the level disabled the pair), numbers it and appends it.
    void AddTerrain(ScriptRuntime::Ref<QZ_Terrain> terrain);
    bool TerrainConnectionIsPossible(const ScriptRuntime::Ref<QZ_Terrain>& terrain1,
                                     const ScriptRuntime::Ref<QZ_Terrain>& terrain2) const;
    void DeleteAllPaintingObjects(bool deletePermanentPaintings);
    void InitializeLevel();
    void ReturnToLastCheckPoint();
    void SetElectricityCanBeCut(bool canBeCut);
    // Both arrays must be present (a null one raises); pairs up to the shorter length.
    void SetLevelDisabledTerrainConnections(ScriptRuntime::ArrayRef<ScriptRuntime::Ref<QZ_Terrain>>& a,
                                            ScriptRuntime::ArrayRef<ScriptRuntime::Ref<QZ_Terrain>>& b);
    ScriptRuntime::Ref<ScriptRuntime::String> GetTerrainInfo();

private:
    // The collision table: key a x 10000 + b of body ids, whether body a may
    // collide with body b (ids stay below 10000, so keys are unique).
    std::unordered_map<int32_t, bool> m_CanCollision;

    void SortBodiesByBottom();
    void RunTerrainCollisions();
    void RunControlUpdates();
    bool OverMaximumFrameTime();
};
