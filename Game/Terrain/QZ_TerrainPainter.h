#pragma once

// The visible side of painting: the painter queues the rectangles of paint,
// colour borders and erased paint that painting hands it, and turns them into
// quads of its paint meshes when its owner applies the changes. Meshes are
// grouped per paint colour (a paint group and a border group each) and kept
// in two lists in the order they became current, so later paint lies over
// earlier paint. Every terrain has one; the brush manager, hint creators,
// backgrounds, checkpoints and auto-paint own theirs.

#include <array>
#include <memory>
#include <vector>

#include "Game/Base/QZ_Quad.h"
#include "Game/Base/TerrainColor.h"
#include "Game/Terrain/QZ_Paint.h"
#include "ScriptAPI/MonoBehaviour.h"

namespace OrvexEngine
{
class Material;
class Transform;
} // namespace OrvexEngine
class QZ_BrushManager;
class QZ_TerrainPhysics;
class QZ_Terrain;
class QZ_Logic;
class TerrainTextureReader;

// One queued rectangle, world units.
struct QZ_PaintQuad
{
    float minX = 0.0f;
    float minY = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
    float minU = 0.0f;
    float minV = 0.0f;
    float maxU = 0.0f;
    float maxV = 0.0f;
    bool newPack = false;
    bool doRecentVertexAnimation = false;
    OrvexEngine::Vector3 packCenter = {0.0f, 0.0f, 0.0f};
    ScriptRuntime::Ref<OrvexEngine::Transform> removingQuadTransform; // removing quads: where they fly
    float removingQuadStartingZ = 0.0f;
    TerrainColor color = TerrainColor::White;
};

class QZ_TerrainPainter : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(QZ_TerrainPainter, OrvexEngine::MonoBehaviour)
public:
    // The colours with groups, in the order of the groups' maps.
    static constexpr std::array<TerrainColor, 5> kPaintColors = {
        TerrainColor::Red, TerrainColor::Blue, TerrainColor::Brown, TerrainColor::Yellow, TerrainColor::Green};

    ScriptRuntime::Ref<QZ_BrushManager> brushManager;
    ScriptRuntime::Ref<QZ_TerrainPhysics> physicsManager;
    ScriptRuntime::Ref<QZ_Terrain> myTerrain;
    bool visible;
    QZ_Quad removePaintQuad;
    TerrainColor lastTerrainColor;
    float removePaintingsSpeed;
    int32_t currentId;
    bool newPack;
    bool isPermanentPainting;
    float zDisplacement;
    bool useAlternativePaintLayer; // level data
    int32_t paintLayer;            // level data

    std::array<std::unique_ptr<QZ_PaintGroup>, 5> paintGroups;  // by kPaintColors
    std::array<std::unique_ptr<QZ_PaintGroup>, 5> paintBorders; // by kPaintColors
    std::vector<ScriptRuntime::Ref<QZ_Paint>> allPaintsSortedByZ;
    std::vector<ScriptRuntime::Ref<QZ_Paint>> allBordersSortedByZ;
    std::vector<QZ_PaintQuad> quadsToPaint;
    std::vector<QZ_PaintQuad> bordersToPaint;
    std::vector<QZ_PaintQuad> removingQuadsToPaint;

    ~QZ_TerrainPainter() override;
    void ScriptConstructor();

    void InitializeTerrainPainter(ScriptRuntime::Ref<QZ_BrushManager> bm, ScriptRuntime::Ref<QZ_Terrain> terrain,
                                  ScriptRuntime::Ref<QZ_TerrainPhysics> tm, float removeSpeed,
                                  float removingDistanceRadium, bool isPermanent, float zDisplacementValue,
                                  ScriptRuntime::Ref<OrvexEngine::Object> paintPrefab = nullptr,
                                  ScriptRuntime::Ref<OrvexEngine::Material> redMaterial = nullptr,
                                  ScriptRuntime::Ref<OrvexEngine::Material> blueMaterial = nullptr,
                                  ScriptRuntime::Ref<OrvexEngine::Material> brownMaterial = nullptr,
                                  ScriptRuntime::Ref<OrvexEngine::Material> yellowMaterial = nullptr,
                                  ScriptRuntime::Ref<OrvexEngine::Material> greenMaterial = nullptr);
    void PaintQuad(TerrainColor color, bool doRecentVertexAnimation, OrvexEngine::Vector3 packCenter, float minX,
                   float minY, float w, float h, float minU, float minV, float maxU, float maxV);
    // A quad of the brush's size centred on the position.
    void PaintQuad(TerrainColor color, bool doRecentVertexAnimation, OrvexEngine::Vector3 position);
    void PaintBorder(TerrainColor color, bool doRecentVertexAnimation, OrvexEngine::Vector2 terrainPixelToWorldFactor,
                     OrvexEngine::Vector3 packCenter, float minX, float minY, float w, float h, bool isTerrainEnd);
    void PaintRemovingQuad(TerrainColor color, bool doRecentVertexAnimation, OrvexEngine::Vector3 position,
                           ScriptRuntime::Ref<OrvexEngine::Transform> removingQuadTransform);
    void CalculateTextureCoords(bool isTerrainEnd, float& minU, float& minV, float& maxU, float& maxV);
    void ApplyChanges();
    int32_t GetNumberOfPaintedQuads() const { return int32_t(quadsToPaint.size()); }
    // Queued removing quads stay.
    void RevertChanges();
    void StartPack() { newPack = true; }
    void EndPack() { newPack = true; }
    void ResetPaintPacks() { newPack = true; }
    void StartNewPaint() {}
    void EndCurrentPaint(bool) {}
    int32_t RemovePaints(bool addBrushManagerRemovingPaints, bool resetRemovePaintsQuad, QZ_Quad& totalRemovedPaintQuad,
                         const QZ_Quad& removeQuad, float radiumToUseInsteadQuad = -1.0f,
                         const ScriptRuntime::Ref<QZ_Logic>& logicToRemovePaints = nullptr,
                         bool createParticleWhenRemovingQuad = false, bool removeOnlyOneColor = false,
                         TerrainColor colorToRemove = TerrainColor::Black);
    // The outside electricity check gets this call's quad.
    int32_t RemovePaintsOutside(bool addBrushManagerRemovingPaints, QZ_Quad& totalRemovedPaintQuad,
                                const QZ_Quad& removeQuad, float radiumToUseInsteadQuad,
                                const ScriptRuntime::Ref<QZ_Logic>& logicToRemovePaints,
                                bool createParticleWhenRemovingQuad);
    int32_t RemoveBorders(OrvexEngine::Vector2 worldToTerrainPixelFactor,
                          OrvexEngine::Vector2 terrainPixelToWorldFactor, OrvexEngine::Vector2 minTerrainPosition,
                          const TerrainTextureReader* terrainReader, const QZ_Quad& totalRemovedPaintQuad,
                          bool removeIfTerrainReaderIsNotReaded);
    int32_t RemoveOverlappedPaints(bool usePaintings, OrvexEngine::Vector2 worldToTerrainPixelFactor,
                                   OrvexEngine::Vector2 terrainPixelToWorldFactor,
                                   OrvexEngine::Vector2 minTerrainPosition, const TerrainTextureReader* terrainReader,
                                   const QZ_Quad& totalRemovedPaintQuad, bool removeIfTerrainReaderIsNotReaded);
    void RepaintPaintings(OrvexEngine::Vector2 worldToTerrainPixelFactor, OrvexEngine::Vector2 terrainPixelToWorldRatio,
                          const QZ_Quad& terrainQuad, TerrainTextureReader& terrainReader,
                          QZ_Quad& totalRemovedPaintQuad);
    void RepaintBorders(OrvexEngine::Vector2 worldToTerrainPixelFactor, OrvexEngine::Vector2 terrainPixelToWorldRatio,
                        const QZ_Quad& terrainQuad, TerrainTextureReader& terrainReader,
                        QZ_Quad& totalRemovedPaintQuad);
    void RemoveOldColorBordersNearQuad(const QZ_Quad& removeQuad, TerrainColor newColor);
    bool HasPaintingInsideRadium(OrvexEngine::Vector3 center, float radium) const;
    bool HasPaintingsOfColor(TerrainColor color) const;
    void UpdatePaintings();
    void UpdateMeshes();
    void DeletePaintings();
    void SetFlashingAmount(float amount);
    void SetVisible(bool v);
    bool IsVisible() const { return visible; }
    bool IsEmpty() const;
    bool IsPermanentPainting() const { return isPermanentPainting; }
    ScriptRuntime::Ref<QZ_Terrain> GetTerrain() const { return myTerrain; }
    int32_t GetNewId() { return ++currentId; }

    // The group of a paint colour; any other colour raises the missing-key error.
    QZ_PaintGroup& PaintGroupOf(TerrainColor color) const;
    QZ_PaintGroup& BorderGroupOf(TerrainColor color) const;

private:
    void AddQuadToGroups(const QZ_PaintQuad& q, QZ_PaintGroup& group, TerrainColor color, bool isBorder,
                         bool removeQuadAfterAddingIt);
    float CalculateNextPaintPositionAndUpdateStuff(TerrainColor color, bool isBorder);
    QZ_PaintQuad BrushSizedQuad(TerrainColor color, bool doRecentVertexAnimation, OrvexEngine::Vector3 position);
};
