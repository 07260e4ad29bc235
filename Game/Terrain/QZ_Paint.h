#pragma once

// A paint mesh: many rectangles of one colour drawn as one mesh of textured
// quads (a behaviour beside a mesh filter and a renderer). Quads are only
// appended: quad k has vertices 4k..4k+3 and triangle entries 6k..6k+5, so
// an erased quad is hidden by moving its vertices to the brush manager's
// removedBrushZ depth, and the mesh is cleared once nothing visible is left.
// Quads may start enlarged and shrink (growth) or fly to a point and vanish
// (erased paint). A quad added without opening a pack joins the one before
// it; erasing any quad of a pack erases the pack. Arrays reach the mesh only
// when flagged (UpdateMesh) or after an animation step.
//
// QZ_PaintGroup is the set of meshes of one colour of one painter (its paint
// or its borders): it decides when a new mesh begins and where meshes come
// from. QZ_PaintGeometry is one quad in the same layout.

#include <memory>
#include <vector>

#include "Game/Base/QZ_Quad.h"
#include "Game/Base/TerrainColor.h"
#include "ScriptAPI/Mesh.h"
#include "ScriptAPI/MonoBehaviour.h"

namespace OrvexEngine
{
class Material;
class MeshFilter;
class Transform;
} // namespace OrvexEngine
class QZ_BrushManager;
class QZ_GameWorld;
class QZ_TerrainPainter;
class QZ_Logic;
class TerrainTextureReader;

class QZ_Paint : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(QZ_Paint, OrvexEngine::MonoBehaviour)
public:
    ScriptRuntime::Ref<OrvexEngine::MeshFilter> m;
    std::vector<OrvexEngine::Vector3> verticesList;
    std::vector<OrvexEngine::Vector2> uvList;
    std::vector<int32_t> trianglesList;
    std::vector<int32_t> removingVertices;
    std::vector<ScriptRuntime::Ref<OrvexEngine::Transform>> removingVerticesErasePoint;
    std::vector<int32_t> recentVertices;
    std::vector<OrvexEngine::Vector2> recentVerticesExtraSize;
    std::vector<int32_t> paintPacks; // pairs (first, last) of triangle-list indices
    int32_t paintCount;
    int32_t removedVerticesCount;
    ScriptRuntime::Ref<QZ_BrushManager> brushManager;
    ScriptRuntime::Ref<QZ_GameWorld> gameWorldManager;
    TerrainColor color;
    bool isEmpty;
    int32_t id;
    bool hasChangedVertices;
    bool hasChangedUVs;
    bool hasChangedTriangles;
    bool erasedAPainting;
    float removingDistance;
    bool availableForUse;

    ~QZ_Paint() override;

    void PreInitialize();
    virtual void Initialize(TerrainColor paintColor, int32_t paintId, float removingDistanceRadium);
    // Scripts call it Release; in C++ that name is the reference count's.
    void ReleaseToPool() { availableForUse = true; }
    bool AvailableForUse() const { return availableForUse; }
    int32_t GetId() const { return id; }
    int32_t GetPaintCount() const { return paintCount; }
    bool IsEmpty() const { return isEmpty; }
    bool HasErasedAPainting() const { return erasedAPainting; }
    TerrainColor GetColor() const { return color; }
    void SetVisible(bool visible);
    void ClearGeometry();
    void AddQuad(bool doRecentVertexAnimation, bool removeQuadWhenAdded,
                 ScriptRuntime::Ref<OrvexEngine::Transform> erasePoint, float minX, float minY, float z, float w,
                 float h, float minUcoord, float minVcoord, float maxUcoord, float maxVcoord, bool isNewPack);
    virtual void UpdatePaintings(float removePaintingsSpeed);
    void UpdateMesh();
    bool IsPainted(OrvexEngine::Vector3 position, float radius) const;
    bool HasPaintingInsideRadium(OrvexEngine::Vector3 center, float radium) const;
    bool QuadOverlapsBounds(const QZ_Quad& quadToTest, float marginX = 0.0f, float marginY = 0.0f) const;
    int32_t RemoveGeometryInsideQuad(const QZ_Quad& quad, bool addBrushManagerRemovingPaints = false,
                                     float radiumToUseInsteadQuad = -1.0f,
                                     const ScriptRuntime::Ref<QZ_Logic>& logicToRemovePaints = nullptr,
                                     bool createParticleWhenRemovingQuad = false);
    int32_t RemoveGeometryOutsideQuad(const QZ_Quad& quad, bool addBrushManagerRemovingPaints,
                                      float radiumToUseInsteadQuad,
                                      const ScriptRuntime::Ref<QZ_Logic>& logicToRemovePaints,
                                      bool createParticleWhenRemovingQuad);
    int32_t CheckIfHasPaintOnCenterAndRemoveIfNot(OrvexEngine::Vector2 worldToTerrainPixelFactor,
                                                  OrvexEngine::Vector2 terrainPixelToWorldFactor,
                                                  OrvexEngine::Vector2 minTerrainPosition,
                                                  const TerrainTextureReader& terrainReader,
                                                  const QZ_Quad& removePaintingsQuad);
    void Repaint(OrvexEngine::Vector2 worldToPixelRatio, const QZ_Quad& terrainQuad, TerrainTextureReader& reader);
    // Hides the quad's whole pack; the number of quads hidden.
    int32_t RemoveQuad(int32_t triangleIndex);
    void GetVertexPack(int32_t index, int32_t& firstTriangleListIndexInPack,
                       int32_t& lastTriangleListIndexInPack) const;
    void RemoveQuadInsidePack(int32_t triangleIndex);
    void AddToRemovedQuadAnimation(int32_t triangleIndex, const ScriptRuntime::Ref<OrvexEngine::Transform>& erasePoint);
    void AddRemovingVertex(int32_t vertex, const ScriptRuntime::Ref<OrvexEngine::Transform>& erasePoint);
    void UpdateRemovePaintings(float removePaintingsSpeed);
    bool HasReachedEnd(OrvexEngine::Vector3 erasePoint, OrvexEngine::Vector3 vertex,
                       OrvexEngine::Vector3 direction) const;
    virtual void UpdateRecentVertex();
    void DecreaseSizeX(int32_t recentPosition, int32_t sizeIndex, float incr);
    void DecreaseSizeY(int32_t recentPosition, int32_t sizeIndex, float incr);
    virtual float GetDecreaseSpeed();
    virtual void OnRecentVertexFinished(int32_t firstVertex);
    virtual void SetLayer(bool removeQuadWhenAdded, float& z);
    virtual void SetExtraSize(OrvexEngine::Vector2 extraSize);
    bool IsQuadInsideRadium(OrvexEngine::Vector3 center, float radium, int32_t triangleIndex) const;
    bool IsQuadInsideQuad(const QZ_Quad& quad, int32_t triangleIndex) const;

    // Quad points read from the current vertices through the triangle entries.
    OrvexEngine::Vector3 CornerVertex(int32_t entry) const
    {
        return verticesList[size_t(trianglesList[size_t(entry)])];
    }
    OrvexEngine::Vector3 QuadCenter(int32_t triangleIndex) const;
    // The middle of the quad's left edge.
    OrvexEngine::Vector3 QuadReferencePoint(int32_t triangleIndex) const;
    bool IsQuadLive(int32_t triangleIndex) const;
    int32_t GetQuadCount() const { return int32_t(trianglesList.size() / 6); }
    ScriptRuntime::Ref<OrvexEngine::Mesh> GetMesh() const;

protected:
    // Erasing the live quads inside (or outside) the quad or radius.
    int32_t RemoveGeometry(bool inside, const QZ_Quad& quad, bool addBrushManagerRemovingPaints,
                           float radiumToUseInsteadQuad, const ScriptRuntime::Ref<QZ_Logic>& logicToRemovePaints,
                           bool createParticleWhenRemovingQuad);
    void UploadVertices();
    // Layer by name; an unknown name keeps the object's layer.
    void PutOnLayer(const char* layerName);
    float RemovedBrushZ() const;
};

class QZ_PaintGroup
{
public:
    std::vector<ScriptRuntime::Ref<QZ_Paint>> paints;
    ScriptRuntime::Ref<QZ_BrushManager> brushManager;
    QZ_TerrainPainter* myPainter = nullptr; // the owner
    int32_t currentPaint = -1;
    ScriptRuntime::Ref<OrvexEngine::Material> paintMaterial;
    ScriptRuntime::Ref<OrvexEngine::Object> paintPrefab;
    // Meshes come from this prefab instead of the brush manager's pool (hint paint).
    bool useOwnPrefab = false;
    TerrainColor color = TerrainColor::White;
    float removingDistance = 0.0f;
    int32_t paintLayer = 0;

    void Initialize(TerrainColor paintColor, ScriptRuntime::Ref<OrvexEngine::Object> p,
                    ScriptRuntime::Ref<OrvexEngine::Material> mat, QZ_TerrainPainter* terrainPainter,
                    ScriptRuntime::Ref<QZ_BrushManager> bm, float removingDistanceRadium, int32_t layer);
    void Paint(bool doRecentVertexAnimation, bool eraseAfteradded,
               ScriptRuntime::Ref<OrvexEngine::Transform> erasePoint, float minX, float minY, float z, float w, float h,
               float minU, float minV, float maxU, float maxV, bool isBorder, bool isNewPack,
               OrvexEngine::Vector3 packCenter);
    void FindEmptySlotOrCreateNewPaint(bool isBorder);
    void GetPaintFromPoolOrCreateNewOne();
    bool CheckPaintCount() const;
    void DeletePaintings();
    bool IsEmpty() const;
    void SetVisible(bool visible);
    bool IsPainted(OrvexEngine::Vector3 position, float radius) const;
    QZ_Paint* Current() const { return currentPaint >= 0 ? paints[size_t(currentPaint)].Get() : nullptr; }
};

struct QZ_PaintGeometry
{
    ScriptRuntime::Ref<OrvexEngine::Mesh> basicGeometry;
    OrvexEngine::Vector3 vertices[4] = {};
    OrvexEngine::Vector2 uv[4] = {};
    int32_t triangles[6] = {};
    float maxUcoord = 1.0f;
    float maxVcoord = 1.0f;
    float minUcoord = 0.0f;
    float minVcoord = 0.0f;
    float w = 1.0f;
    float h = 1.0f;
    float minX = -1.0f;
    float minY = -1.0f;

    void Initialize();
    // The arrays only; they are not copied into the mesh.
    void UpdateGeometry();
    ScriptRuntime::Ref<OrvexEngine::Mesh> GetBasicGeometry() const { return basicGeometry; }
};
