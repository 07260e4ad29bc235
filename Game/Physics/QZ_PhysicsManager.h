#pragma once

// The game's physics manager: the lists of bodies, their collision table
// and the physics frame (QZ_PhysicsManagerBodies.cpp), the level's terrains,
// their reader slots and the per-frame reading budget
// (QZ_PhysicsManagerTerrains.cpp), the painting and erasing services and the
// electricity bookkeeping (QZ_PhysicsManagerPainting.cpp). No engine physics
// is used.

#include <memory>
#include <unordered_map>
#include <vector>

#include "Game/Base/QZ_Quad.h"
#include "Game/Physics/QZ_Physics.h"
#include "Game/Terrain/QZ_TerrainPhysics.h"
#include "Game/Terrain/TerrainTextureReader.h"

class QZ_ScreenMap;
class QZ_Terrain;
class QZ_TerrainPainter;
class QZ_BrushManager;
class QZ_GameWorld;
class QZ_CameraControl;
class QZ_HudControl;
class QZ_MenuFlow;
class QZ_InputManager;
class QZ_Profiler;
class QZ_HudItem;
class QZ_Logic;
class QZ_PathfindingModule;

// Two terrains that must not connect, in either order.
struct TerrainPair
{
    ORVEX_SCRIPT_VALUE(TerrainPair)
public:
    ScriptRuntime::Ref<QZ_Terrain> terrainPairA;
    ScriptRuntime::Ref<QZ_Terrain> terrainPairB;

    // By instance id, either order.
    bool IsTerrainPair(const ScriptRuntime::Ref<QZ_Terrain>& a, const ScriptRuntime::Ref<QZ_Terrain>& b) const;
};

// A body's box swept over its last step (the body-to-body broad phase).
struct PhysicsSweptBox
{
    float minX, maxX, minY, maxY;
};

class QZ_PhysicsManager : public QZ_TerrainPhysics
{
    ORVEX_SCRIPT_OBJECT(QZ_PhysicsManager, QZ_TerrainPhysics)
public:
    template <class T>
    using RefList = ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<T>>>;
    // The reading budget when the target frame rate leaves none of its own.
    static constexpr float kDefaultMaxTimePerFrame = 0.033f;
    // Up to this many active bodies, the body-to-body pass tests them pair by
    // pair for overlapping swept boxes; more are swept along x.
    static constexpr size_t kBodiesMetPairByPair = 16;

    // ---- Tunables (level data) --------------------------------------------------
    float physicsUpdateRadium;         // bodies and logic farther from the player sleep
    int32_t widthUsedToCalculateAngle; // world units of the slope window
    int32_t maxAngleHeight;            // world units of the highest climbable step
    float maxTerrainAngle;             // degrees
    float maxSlidingAngleIfNotBorder;  // degrees
    int32_t nearAnglesUsedToDetectSliding;
    int32_t blockSize;             // rows per reading step
    float connectionBorder;        // world units between connected terrains
    int32_t maxTerrainTextureSize; // side of the largest picture a slot holds
    int32_t maxYellowIterationsPerFrame;
    int32_t pathfindingReduction;  // the electricity search's grid step, pixels
    int32_t orvexEditor_Size;      // reader slots
    int32_t orvexEditor_Preloaded; // terrains read in full at a checkpoint return
    float maxTimePerFrame;         // seconds of reading per frame
    int32_t framesForTerrainLoadingFramerate;
    float minReadFramesRatio;
    float maxReadFramesRatio;
    int32_t numSamples;

    // ---- The physics frame and the bodies' shared tunables (level data) ----------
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
    float timeToStartFalling;
    float timeToStartFallingOnIce;
    float initYVelocity;
    int32_t numConnec;
    float timeUntilCanControlAfterUnsticked;
    bool destroyedonetime;
    float terrainDistanceMargin;
    float minGreenSidesBounceVelocity;
    float timeToNeglectFrictionAfterCollisionWithGreenSides;
    float redKillTime; // seconds on red paint until death
    float physicsObjectsBorderY;
    float physicsObjectsBorderX;
    float maxElapsedTimeOutOfTerrain;
    float minBounceHeight;
    OrvexEngine::Vector3 autoPushWhenCantStackForce; // used as a velocity
    int32_t minTerrainBounceAngle;
    int32_t maxTerrainBounceAngle;
    float brownStickedPositionMargin;
    float brownStickedPositionMarginFromGrounded;
    float maxPositionCorrectionIfChangedTerrain;
    int32_t minReservedID; // the first id after the ids wrap
    int32_t maxKey;        // ids stay below this

    // ---- Managers (found at Initialize) -----------------------------------------
    ScriptRuntime::Ref<QZ_ScreenMap> screenManager;
    ScriptRuntime::Ref<QZ_GameWorld> gameWorldManager;
    ScriptRuntime::Ref<QZ_HudControl> hudManager;
    ScriptRuntime::Ref<QZ_BrushManager> brushManager;
    ScriptRuntime::Ref<QZ_MenuFlow> menuManager;
    ScriptRuntime::Ref<QZ_CameraControl> gameCamera;
    ScriptRuntime::Ref<QZ_InputManager> inputManager;
    ScriptRuntime::Ref<QZ_HudItem> hudTerrainPainter;
    ScriptRuntime::Ref<QZ_Profiler> profiler;

    // ---- Terrains and reading ---------------------------------------------------
    RefList<QZ_Terrain> levelTerrains; // a terrain's id is its index
    ScriptRuntime::Ref<ScriptRuntime::List<TerrainPair>> levelDisabledTerrainConnections;
    int32_t terrainCacheSize;
    int32_t startingCacheTerrains;
    int32_t lastTerrainId;
    float lastFrameTime;
    float currentMinFramerate;
    int32_t currentSamplesThatCouldRead;
    int32_t currentSamplesThatHadToRead;
    int32_t currentSamples;
    float readRatio;

    // ---- Painting ---------------------------------------------------------------
    RefList<QZ_TerrainPainter> terrainPainterObjects;
    bool electricityCanBeCut;
    int32_t numberOfYellowIterationsThisFrame;
    float lastScreenX;
    float lastScreenY;
    OrvexEngine::Vector3 lastWorldPoint;
    ScriptRuntime::Ref<QZ_Terrain> lastTerrainPainted;
    bool firstTouch;
    TerrainColor spritePaintedColor;
    TerrainColor lastSpriteColor;
    bool hasTouchedPaintable;
    bool hasTouchedPaintableLastFrame;
    bool hasTouchedPaintableLastTimePainted;
    bool hasDeletedAllPaintingsThisFrame;
    bool hasDeletedAllPaintingsLastFrame;

    // ---- Bodies ---------------------------------------------------------------------
    RefList<QZ_Physics> enabledPhysicsObjects;
    RefList<QZ_Physics> disabledPhysicsObjects;
    RefList<QZ_Physics> sleepingPhysicsObjects;
    int32_t currentAccelerationModifierId;
    bool canUpdateBrownStuff;
    int32_t currentID;

    ~QZ_PhysicsManager() override;
    void ScriptConstructor();
    void Initialize() override;
    void InitializeLevel();
    void Reset();
    void LateReset();
    void Update();

    // ---- Bodies and ids (QZ_PhysicsManagerBodies.cpp) ---------------------------------
    // Appends unless active or asleep; a disabled body is added all the same.
    void AddPhysicsObject(ScriptRuntime::Ref<QZ_Physics> p);
    void EnablePhysicsObject(ScriptRuntime::Ref<QZ_Physics> p);
    void DisablePhysicsObject(ScriptRuntime::Ref<QZ_Physics> p);
    bool IsSleeping(const ScriptRuntime::Ref<QZ_Physics>& p);
    // From all three lists (its object is destroyed); nothing for a body not there.
    void RemovePhysicsObjectFromManager(ScriptRuntime::Ref<QZ_Physics> physicsToRemove);
    int32_t GetBodyCount() const { return enabledPhysicsObjects ? enabledPhysicsObjects->Count() : 0; }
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

    // ---- Terrains and reading (QZ_PhysicsManagerTerrains.cpp) -------------------
    void AddTerrain(ScriptRuntime::Ref<QZ_Terrain> terrain) override;
    bool TerrainConnectionIsPossible(const ScriptRuntime::Ref<QZ_Terrain>& terrain1,
                                     const ScriptRuntime::Ref<QZ_Terrain>& terrain2) const;
    // Both arrays must be present (a null one raises); pairs up to the shorter length.
    void SetLevelDisabledTerrainConnections(ScriptRuntime::ArrayRef<ScriptRuntime::Ref<QZ_Terrain>>& a,
                                            ScriptRuntime::ArrayRef<ScriptRuntime::Ref<QZ_Terrain>>& b);
    void ClearTerrains();
    ScriptRuntime::Ref<QZ_Terrain> GetLevelTerrain(int32_t terrainId) override;
    int32_t GetLevelTerrainCount() const override { return levelTerrains ? levelTerrains->Count() : 0; }
    // The terrain holding the point, the current one and its neighbours first;
    // the pixel is written only when one is found.
    ScriptRuntime::Ref<QZ_Terrain> CalculateCurrentTerrain(OrvexEngine::Vector3 position,
                                                           ScriptRuntime::Ref<QZ_Terrain> currentTerrain,
                                                           OrvexEngine::Vector2& terrainPixel) override;
    ScriptRuntime::Ref<QZ_Terrain> CalculateNearestTerrain(OrvexEngine::Vector3 position);
    void CalculateOverlappingTerrains(const QZ_Quad& quad, RefList<QZ_Terrain>& terrains);
    OrvexEngine::Vector3 CalculateRaycastDirection(OrvexEngine::Vector3 position);
    void InitTextureReaders();
    void CalculateTerrainCacheSize();
    // The slot already serving the terrain, else the first empty one; null when none is free.
    TerrainTextureReader* FindTextureReaderSlot(const ScriptRuntime::Ref<QZ_Terrain>& terrain);
    void DisallocateTextureReadersSlots(const std::vector<ScriptRuntime::Ref<QZ_Terrain>>& newTerrains);
    void AllocateTextureReadersSlots(const std::vector<ScriptRuntime::Ref<QZ_Terrain>>& newTerrains);
    void ReAllocateTerrainTextureReaders(const std::vector<ScriptRuntime::Ref<QZ_Terrain>>& newTerrains);
    void UpdateDynamicTerrainLoading();
    bool CanContinueReading();
    void UpdateFrameRateVars(bool couldReadThisFrame, bool isAllReaded);
    void InitFrameRateVars();
    void SetMinFramerate(float minFrame);
    void ReturnToLastCheckPoint();
    void PrepareTerrainPaintingsMatrix(int32_t terrainId);
    ScriptRuntime::Ref<ScriptRuntime::String> GetTerrainInfo();
    TerrainTextureReader* GetTextureReader(int32_t slot) const { return m_Readers[size_t(slot)].get(); }
    int32_t GetTextureReaderCount() const { return int32_t(m_Readers.size()); }

    // ---- Painting and erasing (QZ_PhysicsManagerPainting.cpp) ------------------
    void PaintNextTouch(float screenX, float screenY, bool newLine);
    void EndCurrentPaint();
    bool PaintPoint(OrvexEngine::Vector3 worldPoint, TerrainColor color, bool doRecentVertexAnimation,
                    ScriptRuntime::Ref<QZ_TerrainPainter> terrainPainter, bool readTerrainPainting,
                    bool ignoreBackgorunds);
    bool PaintPoint(OrvexEngine::Vector3 worldPoint, TerrainColor color, bool doRecentVertexAnimation,
                    ScriptRuntime::Ref<QZ_TerrainPainter> terrainPainter);
    bool PaintPoint(OrvexEngine::Vector3 worldPoint, TerrainColor color, bool doRecentVertexAnimation);
    void FastAccessChangeColor(TerrainColor terrainColor);
    bool HasTouchedPaintableLastFrame() const override { return hasTouchedPaintableLastFrame; }
    bool RemovePaintingsInsideQuad(RemovePaintingsMode removePaintingMode, QZ_Quad removeQuad, bool usePainting,
                                   bool brushSizeMargin, float radiumToUseInsteadQuad,
                                   ScriptRuntime::Ref<QZ_Logic> logicToRemovePaints,
                                   bool createParticleWhenRemovingQuad, bool removeOnlyOneColor,
                                   TerrainColor colorToRemove);
    bool RemovePaintingsInsideQuad(RemovePaintingsMode removePaintingMode, QZ_Quad removeQuad, bool usePainting,
                                   bool brushSizeMargin, float radiumToUseInsteadQuad,
                                   ScriptRuntime::Ref<QZ_Logic> logicToRemovePaints,
                                   bool createParticleWhenRemovingQuad);
    bool RemovePaintingsOutsideQuad(RemovePaintingsMode removePaintingMode, QZ_Quad removeQuad, bool usePainting,
                                    bool brushSizeMargin, float radiumToUseInsteadQuad,
                                    ScriptRuntime::Ref<QZ_Logic> logicToRemovePaints,
                                    bool createParticleWhenRemovingQuad);
    bool HasPaintingInsideRadium(OrvexEngine::Vector3 center, float radium);
    void DeleteAllPaintingObjects(bool deletePermanentPaintings);
    bool HasDeletedAllPaintings() const { return hasDeletedAllPaintingsLastFrame; }
    void RepaintAllAutoPaints();
    void SetElectricityCanBeCut(bool canBeCut) { electricityCanBeCut = canBeCut; }
    void CheckIfElectricityPathHasBeenCut(QZ_Quad electricityRemoved) override;
    void CheckIfElectricityPathHasBeenCutOutside(QZ_Quad electricityRemoved) override;
    void ActivateRefreshYellow() override;
    void ActivateRefreshYellow(int32_t generatorId);
    void IncreaseYellowIterationsThisFrame() override { numberOfYellowIterationsThisFrame++; }
    int32_t GetNumberOfYellowIterationsThisFrame() const override { return numberOfYellowIterationsThisFrame; }
    void UpdateYellowPaintingsStuff() { numberOfYellowIterationsThisFrame = 0; }
    QZ_PathfindingModule* GetPathfindingModule() const { return pfModule.get(); }

    // ---- The settings the terrain reads ---------------------------------------------
    int32_t GetMaxTerrainTextureSize() const override { return maxTerrainTextureSize; }
    int32_t GetTerrainCacheSize() const override { return terrainCacheSize; }
    int32_t GetPathfindingReduction() const override { return pathfindingReduction; }
    int32_t GetMaxYellowIterationsPerFrame() const override { return maxYellowIterationsPerFrame; }
    float GetMaxTerrainAngle() const override { return maxTerrainAngle; }
    float GetMaxSlidingAngleIfNotBorder() const override { return maxSlidingAngleIfNotBorder; }
    int32_t GetNearAnglesUsedToDetectSliding() const override { return nearAnglesUsedToDetectSliding; }
    int32_t GetWidthUsedToCalculateAngle() const override { return widthUsedToCalculateAngle; }

private:
    class ReaderOwner;
    std::unique_ptr<ReaderOwner> m_ReaderOwner;
    // Made on first use, where the owner's class is complete.
    TerrainReaderOwner* GetReaderOwner();
    std::vector<std::unique_ptr<TerrainTextureReader>> m_Readers; // terrainTextArray
    std::unique_ptr<QZ_PathfindingModule> pfModule;
    // The collision table: key a x 10000 + b of body ids, whether body a may
    // collide with body b (ids stay below 10000, so keys are unique).
    std::unordered_map<int32_t, bool> m_CanCollision;
    // The body-to-body pass's broad phase: each active body's box swept from
    // its last to its current position, widened past the contact margin. Two
    // bodies whose swept boxes are apart cannot touch, so only overlapping
    // pairs reach the table and the side tests.
    std::vector<PhysicsSweptBox> m_SweptBoxes;         // by index in the active list
    std::vector<int32_t> m_SweptOrder;                 // active indices by their box's left edge
    std::vector<std::vector<int32_t>> m_SweptOverlaps; // per active index, the overlapping ones in list order
    std::vector<float> m_BottomKeys;                   // the enabled bodies' sort keys, in list order
    void SweepActiveBodies(float widen);

    void SortBodiesByBottom();
    void RunTerrainCollisions();
    void RunControlUpdates();
    bool OverMaximumFrameTime();
    // The bodies' side of Reset and LateReset.
    void ResetBodies();
    void LateResetBodies();
};
