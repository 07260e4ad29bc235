#pragma once

// The game's physics manager: the level's terrains, their reader slots and
// the per-frame reading budget (QZ_PhysicsManagerTerrains.cpp), the painting
// and erasing services and the electricity bookkeeping
// (QZ_PhysicsManagerPainting.cpp). The bodies keep their least form here:
// the manager keeps the bodies it was given and its frame only reads the
// terrains and updates the current screen.

#include <memory>
#include <vector>

#include "Game/Core/QZ_Manager.h"
#include "Game/Physics/QZ_Physics.h"
#include "Game/Physics/QZ_Quad.h"
#include "Game/Terrain/TerrainTextureReader.h"

class QZ_ScreenManager;
class QZ_Terrain;
class QZ_TerrainPainter;
class QZ_BrushManager;
class QZ_GameWorldManager;
class QZ_GameCamera;
class QZ_HudManager;
class QZ_MenuManager;
class QZ_InputManager;
class QZ_Profiler;
class QZ_HudTerrainPainter;
class QZ_Logic;
class QZ_PathfindingModule;

enum class RemovePaintingsMode : int32_t
{
    PhysicsNotRepaint = 0,
    Physics = 1,
    Graphics = 2,
    GraphicsAndPhysics = 3,
    GraphicsAndPhysicsNotRepaint = 4,
};
ORVEX_SCRIPT_ENUM(RemovePaintingsMode, "Assembly-CSharp.dll", "", "RemovePaintingsMode")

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

class QZ_PhysicsManager : public QZ_Manager
{
    ORVEX_SCRIPT_OBJECT(QZ_PhysicsManager, QZ_Manager)
public:
    template <class T>
    using RefList = ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<T>>>;
    // The reading budget when the target frame rate leaves none of its own.
    static constexpr float kDefaultMaxTimePerFrame = 0.033f;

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

    // ---- Managers (found at Initialize) -----------------------------------------
    ScriptRuntime::Ref<QZ_ScreenManager> screenManager;
    ScriptRuntime::Ref<QZ_GameWorldManager> gameWorldManager;
    ScriptRuntime::Ref<QZ_HudManager> hudManager;
    ScriptRuntime::Ref<QZ_BrushManager> brushManager;
    ScriptRuntime::Ref<QZ_MenuManager> menuManager;
    ScriptRuntime::Ref<QZ_GameCamera> gameCamera;
    ScriptRuntime::Ref<QZ_InputManager> inputManager;
    ScriptRuntime::Ref<QZ_HudTerrainPainter> hudTerrainPainter;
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

    // ---- Bodies (least form) ----------------------------------------------------
    RefList<QZ_Physics> enabledBodies;

    ~QZ_PhysicsManager() override;
    void ScriptConstructor();
    void Initialize() override;
    void InitializeLevel();
    void Reset();
    void LateReset();
    void Update();
    // The least frame: the readers within their budget, then the current screen.
    void UpdatePhysics();

    // Unless it is already there.
    void AddPhysicsObject(ScriptRuntime::Ref<QZ_Physics> p);
    // Nothing for a body that is not there.
    void RemovePhysicsObjectFromManager(ScriptRuntime::Ref<QZ_Physics> physicsToRemove);
    int32_t GetBodyCount() const { return enabledBodies ? enabledBodies->Count() : 0; }

    // ---- Terrains and reading (QZ_PhysicsManagerTerrains.cpp) -------------------
    void AddTerrain(ScriptRuntime::Ref<QZ_Terrain> terrain);
    bool TerrainConnectionIsPossible(const ScriptRuntime::Ref<QZ_Terrain>& terrain1,
                                     const ScriptRuntime::Ref<QZ_Terrain>& terrain2) const;
    // Both arrays must be present (a null one raises); pairs up to the shorter length.
    void SetLevelDisabledTerrainConnections(ScriptRuntime::ArrayRef<ScriptRuntime::Ref<QZ_Terrain>>& a,
                                            ScriptRuntime::ArrayRef<ScriptRuntime::Ref<QZ_Terrain>>& b);
    void ClearTerrains();
    ScriptRuntime::Ref<QZ_Terrain> GetLevelTerrain(int32_t terrainId);
    int32_t GetLevelTerrainCount() const { return levelTerrains ? levelTerrains->Count() : 0; }
    // The terrain holding the point, the current one and its neighbours first;
    // the pixel is written only when one is found.
    ScriptRuntime::Ref<QZ_Terrain> CalculateCurrentTerrain(OrvexEngine::Vector3 position,
                                                           ScriptRuntime::Ref<QZ_Terrain> currentTerrain,
                                                           OrvexEngine::Vector2& terrainPixel);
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
    bool HasTouchedPaintableLastFrame() const { return hasTouchedPaintableLastFrame; }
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
    void CheckIfElectricityPathHasBeenCut(QZ_Quad electricityRemoved);
    void CheckIfElectricityPathHasBeenCutOutside(QZ_Quad electricityRemoved);
    void ActivateRefreshYellow();
    void ActivateRefreshYellow(int32_t generatorId);
    void IncreaseYellowIterationsThisFrame() { numberOfYellowIterationsThisFrame++; }
    int32_t GetNumberOfYellowIterationsThisFrame() const { return numberOfYellowIterationsThisFrame; }
    void UpdateYellowPaintingsStuff() { numberOfYellowIterationsThisFrame = 0; }
    QZ_PathfindingModule* GetPathfindingModule() const { return pfModule.get(); }

private:
    class ReaderOwner;
    std::unique_ptr<ReaderOwner> m_ReaderOwner;
    std::vector<std::unique_ptr<TerrainTextureReader>> m_Readers; // terrainTextArray
    std::unique_ptr<QZ_PathfindingModule> pfModule;
};
