#pragma once

// A terrain of the level: a flat quad whose material's main texture is the
// terrain picture. It maps world points to the picture's pixels (x right, y
// up from the bottom-left), knows the terrains touching it, holds the reader
// slot that gives it a code map and the painter of its paint. Set-up and
// coordinates in QZ_Terrain.cpp, the collision queries in
// QZ_TerrainQueries.cpp, painting and erasing in QZ_TerrainPainting.cpp.

#include "Game/Base/PhysicsTypes.h"
#include "Game/Base/QZ_Quad.h"
#include "Game/Terrain/TerrainCodes.h"
#include "Game/Terrain/TerrainPosition.h"
#include "ScriptAPI/MonoBehaviour.h"
#include "ScriptAPI/Texture.h"

class TerrainTextureReader;
class QZ_HudItem;
class QZ_BrushManager;
class QZ_TerrainPhysics;
class QZ_ScreenMap;
class QZ_GameWorld;
class QZ_Profiler;
class QZ_TerrainPainter;
class QZ_Brush;
class QZ_Logic;

// Which of a terrain's paint an erase takes: its code map (Physics), its
// paint meshes (Graphics) or both.
enum class RemovePaintingsMode : int32_t
{
    PhysicsNotRepaint = 0,
    Physics = 1,
    Graphics = 2,
    GraphicsAndPhysics = 3,
    GraphicsAndPhysicsNotRepaint = 4,
};
ORVEX_SCRIPT_ENUM(RemovePaintingsMode, "Assembly-CSharp.dll", "", "RemovePaintingsMode")

class QZ_Terrain : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(QZ_Terrain, OrvexEngine::MonoBehaviour)
public:
    template <class T>
    using RefList = ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<T>>>;

    RefList<QZ_Terrain> terrainConnections; // both directions are recorded
    RefList<QZ_Terrain> nearestTerrains;    // this one first, then breadth first
    int32_t id;                             // index among the level's terrains; -1 until registered
    bool isInitialized;
    ScriptRuntime::Ref<QZ_HudItem> hudTerrainPainter;
    TerrainTextureReader* terrainReader; // the slot's reader while one is assigned (the manager owns it)
    ScriptRuntime::Ref<QZ_BrushManager> brushManager;
    ScriptRuntime::Ref<QZ_TerrainPhysics> physicsManager;
    ScriptRuntime::Ref<QZ_ScreenMap> screenManager;
    ScriptRuntime::Ref<QZ_GameWorld> gameWorldManager;
    ScriptRuntime::Ref<QZ_Profiler> profiler;
    ScriptRuntime::Ref<QZ_TerrainPainter> terrainPainter;
    OrvexEngine::Vector2 worldToTerrainPixelFactor; // pixels per world unit
    OrvexEngine::Vector2 terrainPixelToWorldFactor; // world units per pixel
    float debugDisplacement;
    float lastframeTime;
    QZ_Quad newPaintingQuad;
    QZ_Quad paintingStuffQuad;
    QZ_Quad removePaintsQuad;
    TerrainPosition p;
    int32_t lastX;
    int32_t lastY;
    int32_t lastPaintableX;
    int32_t lastPaintableY;
    bool paintedLastFrame;
    float updateDebugTime;
    float elapsedTimeSinceLastDebugUpdate;
    bool terrainModifiedSinceLastDebugUpdate;
    bool startRead;
    bool completeRead;
    int32_t removedPaintsThisFrame;
    bool hasFinishedRemovingAllPaintings;
    ScriptRuntime::Ref<OrvexEngine::Texture2D> physicsTexture;
    QZ_Quad quad; // the terrain's rectangle in the world
    bool isDebuggingPhysics;
    QZ_Quad totalRemovePaintQuad;
    bool firstRemovePaintThisFrame;
    bool hasPaintedBrown;
    bool hasPaintedBrownLastFrame;
    bool hasBeenPainted;
    // The picture is larger than a reader slot holds: never read.
    bool isPictureRefused;

    ~QZ_Terrain() override;
    void ScriptConstructor();

    // ---- Set-up and bookkeeping (QZ_Terrain.cpp) --------------------------------
    void Initialize();
    void AddConnection(ScriptRuntime::Ref<QZ_Terrain> t);
    void PrecalculateNearestTerrains();
    RefList<QZ_Terrain> GetNearestTerrains() const { return nearestTerrains; }
    void SetTextureReader(TerrainTextureReader* r) { terrainReader = r; }
    TerrainTextureReader* GetTextureReader() const { return terrainReader; }
    bool IsReaded() const;
    // The reader must be assigned (else a null-reference error).
    TerrainColor GetColor(int32_t x, int32_t y) const;
    void ForceLoadEntireTerrain();
    void Update();
    void PreReset();
    void Reset();
    void DeletePaintings(bool force);
    void DeletePaintings() { DeletePaintings(false); }
    ScriptRuntime::Ref<OrvexEngine::Texture2D> GetPhysicsTexture() const { return physicsTexture; }
    bool HasBeenPainted() const { return hasBeenPainted; }
    bool HasPaintedBrownLastFrame() const { return hasPaintedBrownLastFrame; }
    bool DebuggingPhysics() const { return isDebuggingPhysics; }
    bool HasFinishedRemovingAllPaintings() const { return hasFinishedRemovingAllPaintings; }
    bool StartRead() const { return startRead; }
    bool CompleteRead() const { return completeRead; }
    bool GetIfPaintedLastFrame() const { return paintedLastFrame; }

    // ---- Coordinates ---------------------------------------------------------------
    int32_t GetWidthInPixels() const;
    int32_t GetHeightInPixels() const;
    int32_t CorrectX(int32_t x) const;
    int32_t CorrectY(int32_t y) const;
    // The pixel is written also for points outside; edges are inside.
    bool IsInsideTerrain(OrvexEngine::Vector3 position, OrvexEngine::Vector2& terrainPixel) const;
    float CalculateTerrainX(int32_t pixelX) const;
    float CalculateTerrainH(int32_t pixelH) const;
    OrvexEngine::Vector3 GetMinPosition() const { return quad.bottomLeft; }
    OrvexEngine::Vector3 GetMaxPosition() const { return quad.topRight; }
    static int32_t CalculateTerrainPixelDisplacementX(const QZ_Terrain& currentTerrain, const QZ_Terrain& nearTerrain);
    static int32_t CalculateTerrainPixelDisplacementY(const QZ_Terrain& currentTerrain, const QZ_Terrain& nearTerrain);
    // A position beyond its reader's picture moved into a connected terrain, or clamped.
    TerrainPosition CalculateProperTerrainPositions(TerrainPosition position);

    // ---- Debug view --------------------------------------------------------------
    void ProcessDebugInput();
    void UpdateDebugStuff();

    // ---- Collision queries (QZ_TerrainQueries.cpp) -------------------------------
    int32_t FindCurrentColumnsBlock(int32_t x, int32_t y) const;
    int32_t FindCurrentRowsBlock(int32_t x, int32_t y) const;
    int32_t GetTerrainAngleTop(int32_t x, int32_t y) const;
    int32_t GetTerrainAngleBottom(int32_t x, int32_t y) const;
    int32_t GetTerrainAngleTopSearchingForBlack(int32_t x, int32_t y) const;
    bool NearAnglesAreSlope(Direction direction, int32_t x, int32_t y) const;
    bool FitsTerrainLine(int32_t x, int32_t y, int32_t objectWidth, int32_t minColorCollisionX,
                         int32_t maxColorCollisionX, TerrainColor& colorCollision,
                         OrvexEngine::Vector2& colorCollisionPixel) const;
    bool CheckFloor(int32_t x, int32_t y0, int32_t y1, float objectWidth, float objectHeight, bool wasOnTerrain,
                    float maxBorderDifference, TerrainColor& colorCollision, float& terrainH, int32_t& pixelH,
                    int32_t& terrainAngle, bool& isAtBorderLeft, bool& isAtBorderRight,
                    OrvexEngine::Vector2& colorCollisionPixel, bool& isSlidingLeft, bool& isSlidingRight) const;
    bool CheckRoof(int32_t x, int32_t y0, int32_t y1, float objectWidth, float objectHeight, int32_t& roofTerrainAngle,
                   TerrainColor& colorCollision, float& terrainH, int32_t& pixelH,
                   OrvexEngine::Vector2& colorCollisionPixel) const;
    bool CanAdvanceRight(int32_t x0, int32_t x1, int32_t y, bool wasOnTerrain, float maxAngleHeight,
                         float maxTerrainAngle, float objectWidth, float objectHeight, float& terrainX, int32_t& pixelX,
                         TerrainColor& colorCollision, bool& isAngleCollision, bool& isLessThanQuarterHeightCollision,
                         bool& isLessThanQuarterHeightCollisionTop, OrvexEngine::Vector2& colorCollisionPixel) const;
    bool CanAdvanceLeft(int32_t x0, int32_t x1, int32_t y, bool wasOnTerrain, float maxAngleHeight,
                        float maxTerrainAngle, float objectWidth, float objectHeight, float& terrainX, int32_t& pixelX,
                        TerrainColor& colorCollision, bool& isAngleCollision, bool& isLessThanQuarterHeightCollision,
                        bool& isLessThanQuarterHeightCollisionTop, OrvexEngine::Vector2& colorCollisionPixel) const;
    // objectHeight in pixels here.
    bool CheckIfFits(int32_t x, int32_t y, int32_t objectHeight, TerrainColor& colorCollision,
                     bool& collisionLessThanQuarterHeight, bool& collisionLessThanQuarterHeightTop,
                     OrvexEngine::Vector2& colorCollisionPixel) const;

    // ---- Painting and erasing (QZ_TerrainPainting.cpp) ---------------------------
    bool PaintTouch(int32_t x, int32_t y, bool newLine, bool hasTouchedPaintableZoneLastTimePaintedThisTerrain,
                    TerrainColor& paintSpriteColor, TerrainColor lastSpriteColor);
    int32_t PaintLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool& hasTouchedPaintableZone,
                      TerrainColor& paintSpriteColor);
    int32_t PaintBrush(int32_t x, int32_t y, ScriptRuntime::Ref<QZ_Brush> brush, bool doRecentVertexAnimation,
                       bool usePainting, bool& hasTouchedPaintableZone, bool ignoreBackgorunds,
                       TerrainColor& paintSpriteColor, bool isBetweenTerrainPaint,
                       ScriptRuntime::Ref<QZ_TerrainPainter> autoPaintToUseInstead);
    int32_t PaintBrush(int32_t x, int32_t y, ScriptRuntime::Ref<QZ_Brush> brush, bool doRecentVertexAnimation,
                       bool usePainting, bool& hasTouchedPaintableZone, bool ignoreBackgorunds,
                       TerrainColor& paintSpriteColor, bool isBetweenTerrainPaint);
    int32_t PaintBrush(int32_t x, int32_t y, ScriptRuntime::Ref<QZ_Brush> brush, bool doRecentVertexAnimation,
                       bool usePainting, bool& hasTouchedPaintableZone, bool ignoreBackgorunds,
                       TerrainColor& paintSpriteColor);
    void EndCurrentPaint();
    bool RemovePaintings(RemovePaintingsMode mode, QZ_Quad removeQuad, bool usePainting, bool brushSizeMargin,
                         float radiumToUseInsteadQuad, ScriptRuntime::Ref<QZ_Logic> logicToRemovePaints,
                         bool createParticleWhenRemovingQuad, bool removeOnlyOneColor, TerrainColor colorToRemove);
    bool RemovePaintingsOutside(RemovePaintingsMode mode, QZ_Quad removeQuad, bool usePainting, bool brushSizeMargin,
                                float radiumToUseInsteadQuad, ScriptRuntime::Ref<QZ_Logic> logicToRemovePaints,
                                bool createParticleWhenRemovingQuad);
    int32_t RepaintAll(bool usePaintings, bool onlyRemovedPaintQuad, QZ_Quad totalRemovePaintQuadToRepaint);
    int32_t RepaintAll(bool usePaintings, bool onlyRemovedPaintQuad)
    {
        return RepaintAll(usePaintings, onlyRemovedPaintQuad, totalRemovePaintQuad);
    }
    // spacing must be at least 1.
    bool CountNumberOfPaintings(int32_t requiredNumberOfPaintings, TerrainColor colorToCheck,
                                OrvexEngine::Vector2 terrainPixel, QZ_Quad& checkPaintingQuad, int32_t spacing);
    bool HasPaintingInsideRadium(OrvexEngine::Vector3 center, float radium);

private:
    // The pixel rectangle of a world quad, clamped into the picture.
    void QuadToPixels(const QZ_Quad& q, int32_t& x0, int32_t& x1, int32_t& y0, int32_t& y1) const;
    // A stamp carried into the terrain a point beyond this one's edge lies in.
    void ContinueStampInNeighbours(int32_t x, int32_t y, int32_t step, bool crossesLeft, bool crossesRight,
                                   bool crossesBottom, bool crossesTop, const ScriptRuntime::Ref<QZ_Brush>& brush,
                                   bool doRecentVertexAnimation, bool usePainting, bool ignoreBackgorunds,
                                   TerrainColor& paintSpriteColor);
};
