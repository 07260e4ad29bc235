#pragma once

// A terrain of the level as the bodies see it before the terrain subsystem
// lands: its rectangle, pixel factors, id and connections, and the collision
// queries with their signatures; no code map is read, so every query finds
// open space.

#include "Game/Physics/QZ_Quad.h"
#include "Game/Terrain/TerrainColor.h"
#include "ScriptAPI/MonoBehaviour.h"

class QZ_Terrain : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(QZ_Terrain, OrvexEngine::MonoBehaviour)
public:
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<QZ_Terrain>>> terrainConnections;
    int32_t id;
    OrvexEngine::Vector2 worldToTerrainPixelFactor;
    OrvexEngine::Vector2 terrainPixelToWorldFactor;
    QZ_Quad quad;
    bool hasPaintedBrownLastFrame;

    ~QZ_Terrain() override;
    void ScriptConstructor();
    // The terrain's rectangle from its transform (centre, scale), then it registers
    // with the physics manager, which numbers and connects it.
    void Initialize();
    void AddConnection(ScriptRuntime::Ref<QZ_Terrain> t) { terrainConnections->Add(t); }

    // True once the terrain's picture is read into its code map: never yet.
    bool IsReaded() const { return false; }
    int32_t GetWidthInPixels() const { return 0; }
    int32_t GetHeightInPixels() const { return 0; }
    int32_t CorrectX(int32_t x) const;
    int32_t CorrectY(int32_t y) const;
    OrvexEngine::Vector3 GetMinPosition() const { return quad.bottomLeft; }
    OrvexEngine::Vector3 GetMaxPosition() const { return quad.topRight; }
    bool HasPaintedBrownLastFrame() const { return hasPaintedBrownLastFrame; }
    TerrainColor GetColor(int32_t x, int32_t y) const;
    // The pixel is filled also for a point outside.
    bool IsInsideTerrain(OrvexEngine::Vector3 position, OrvexEngine::Vector2& terrainPixel) const;
    bool CheckFloor(int32_t x, int32_t y0, int32_t y1, float objectWidth, float objectHeight, bool wasOnTerrain,
                    float maxBorderDifference, TerrainColor& colorCollision, float& terrainH, int32_t& pixelH,
                    int32_t& terrainAngle, bool& isAtBorderLeft, bool& isAtBorderRight,
                    OrvexEngine::Vector2& colorCollisionPixel, bool& isSlidingLeft, bool& isSlidingRight);
    bool CheckRoof(int32_t x, int32_t y0, int32_t y1, float objectWidth, float objectHeight, int32_t& roofTerrainAngle,
                   TerrainColor& colorCollision, float& terrainH, int32_t& pixelH,
                   OrvexEngine::Vector2& colorCollisionPixel);
    bool CanAdvanceRight(int32_t x0, int32_t x1, int32_t y, bool wasOnTerrain, float maxAngleHeight,
                         float maxTerrainAngle, float objectWidth, float objectHeight, float& terrainX, int32_t& pixelX,
                         TerrainColor& colorCollision, bool& isAngleCollision, bool& isLessThanQuarterHeightCollision,
                         bool& isLessThanQuarterHeightCollisionTop, OrvexEngine::Vector2& colorCollisionPixel);
    bool CanAdvanceLeft(int32_t x0, int32_t x1, int32_t y, bool wasOnTerrain, float maxAngleHeight,
                        float maxTerrainAngle, float objectWidth, float objectHeight, float& terrainX, int32_t& pixelX,
                        TerrainColor& colorCollision, bool& isAngleCollision, bool& isLessThanQuarterHeightCollision,
                        bool& isLessThanQuarterHeightCollisionTop, OrvexEngine::Vector2& colorCollisionPixel);
};
