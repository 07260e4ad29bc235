/*
 * Keeps painted quads in meshes that are edited through lists and then uploaded.
 * QZ_PaintGroup::Paint chooses a mesh with room and AddQuad appends to its lists; UpdatePaintings
 * then shrinks fresh quads to size, flies erased ones to their erase point and sends changes to
 * the mesh. Erasing does not take entries out of the vertex list, because the other lists hold
 * indices into it: vertices move to the depth removedBrushZ and are counted, and the whole mesh is
 * cleared when nothing is left. PreInitialize must run before anything that needs the mesh or the
 * brush manager.
 */
#include "Game/Terrain/QZ_Paint.h"

#include <algorithm>
#include <cmath>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameMath.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameWorldEnums.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Base/QZ_Logic.h"
#include "Game/Terrain/QZ_BrushManager.h"
#include "Game/Terrain/QZ_TerrainPainter.h"
#include "Game/Terrain/TerrainTexts.h"
#include "Game/Terrain/TerrainTextureReader.h"
#include "ScriptAPI/EngineValueTypes.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Random.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::ArrayRef;
using ScriptRuntime::Ref;

namespace QZ_PaintDetail
{
// Copies the values into a new script array, so later changes to the list reach the mesh only
// through another upload.
template <class T>
ArrayRef<T> ToArray(const std::vector<T>& values)
{
    ArrayRef<T> array = ArrayRef<T>::New(values.size());
    for (size_t i = 0; i < values.size(); i++)
        array[i] = values[i];
    return array;
}
} // namespace QZ_PaintDetail

QZ_Paint::~QZ_Paint() = default;

// Has to come before Initialize, which clears the geometry through the mesh filter fetched here.
// The paint counts as available until Initialize takes it into use.
void QZ_Paint::PreInitialize()
{
    verticesList.clear();
    uvList.clear();
    trianglesList.clear();
    removingVertices.clear();
    removingVerticesErasePoint.clear();
    recentVertices.clear();
    recentVerticesExtraSize.clear();
    paintPacks.clear();
    m = GetComponent<OrvexEngine::MeshFilter>();
    brushManager = Game::FindObject<QZ_BrushManager>();
    gameWorldManager = Game::FindObject<QZ_GameWorld>();
    availableForUse = true;
}

// A filter without a mesh gets a new one on first use, so callers need not check for null.
Ref<OrvexEngine::Mesh> QZ_Paint::GetMesh() const
{
    Ref<OrvexEngine::Mesh> mesh = m->get_sharedMesh();
    if (!mesh)
    {
        mesh = OrvexEngine::Mesh::New();
        m->set_sharedMesh(mesh);
    }
    return mesh;
}

// Takes the paint into use for one colour. The id is what the painter's sorted lists use to
// recognize it, and the distance is how far before the erase point a flying vertex stops.
void QZ_Paint::Initialize(TerrainColor paintColor, int32_t paintId, float removingDistanceRadium)
{
    availableForUse = false;
    color = paintColor;
    id = paintId;
    removingDistance = removingDistanceRadium;
    ClearGeometry();
    erasedAPainting = false;
}

void QZ_Paint::SetVisible(bool visible)
{
    if (Ref<OrvexEngine::Renderer> renderer = GetComponent<OrvexEngine::Renderer>())
        renderer->set_enabled(visible);
}

// All lists go together because they index into one another; keeping one would leave indices to
// vertices that no longer exist. The pending flags are dropped too, as the mesh is already empty.
// It does not mark the paint as available again: an empty paint stays with its group for reuse.
void QZ_Paint::ClearGeometry()
{
    Ref<OrvexEngine::Mesh> mesh = GetMesh();
    mesh->Clear();
    mesh->RecalculateBounds();
    verticesList.clear();
    uvList.clear();
    trianglesList.clear();
    removingVertices.clear();
    removingVerticesErasePoint.clear();
    recentVertices.clear();
    recentVerticesExtraSize.clear();
    paintPacks.clear();
    paintCount = 0;
    removedVerticesCount = 0;
    isEmpty = true;
    hasChangedVertices = false;
    hasChangedUVs = false;
    hasChangedTriangles = false;
    erasedAPainting = false;
}

// This depth is the mark of a removed vertex and is compared for exact equality. If the brush
// manager's value changed while paint exists, quads removed earlier would no longer be recognized.
float QZ_Paint::RemovedBrushZ() const
{
    return brushManager->removedBrushZ;
}

// Appends one quad as four vertices and six triangle entries, so the entries of a quad start at a
// multiple of 6. The mesh itself is not touched until UpdateMesh or UploadVertices.
void QZ_Paint::AddQuad(bool doRecentVertexAnimation, bool removeQuadWhenAdded, Ref<OrvexEngine::Transform> erasePoint,
                       float minX, float minY, float z, float w, float h, float minU, float minV, float maxU,
                       float maxV, bool isNewPack)
{
    const int32_t b = int32_t(verticesList.size());
    const int32_t tc = int32_t(trianglesList.size());
    if (!isNewPack && tc > 0)
    {
        // Packs are pairs of first and last triangle entry. A second quad joining at 6 entries
        // stores 0 and 11; a third, at 12, finds 11 at the back and stretches it to 17. A quad on
        // its own gets no pair.
        if (!paintPacks.empty() && paintPacks.back() == tc - 1)
            paintPacks.back() = tc + 5;
        else
        {
            paintPacks.push_back(tc - 6);
            paintPacks.push_back(tc + 5);
        }
    }
    Vector2 extra(0.0f, 0.0f);
    // The extra is added on each side: with w = 2 and a factor of 0.5 it is 0.5, so the quad
    // starts 3 wide and later shrinks to 2.
    if (doRecentVertexAnimation)
        extra = Vector2(w * 0.5f * brushManager->recentAddedExtraSizeFactorX,
                        h * 0.5f * brushManager->recentAddedExtraSizeFactorY);
    // Must come before the vertices are stored, because it may replace z with the depth for flying
    // paint.
    SetLayer(removeQuadWhenAdded, z);
    verticesList.push_back(Vector3(minX - extra.x, minY - extra.y, z));
    verticesList.push_back(Vector3(minX + w + extra.x, minY - extra.y, z));
    verticesList.push_back(Vector3(minX + w + extra.x, minY + h + extra.y, z));
    verticesList.push_back(Vector3(minX - extra.x, minY + h + extra.y, z));
    uvList.push_back(Vector2(minU, minV));
    uvList.push_back(Vector2(maxU, minV));
    uvList.push_back(Vector2(maxU, maxV));
    uvList.push_back(Vector2(minU, maxV));
    // The order fixes the offsets used elsewhere: entry 0 is the lower right corner, 1 the upper
    // left, 2 the upper right and 5 the lower left. Entries 3 and 4 repeat corners, which is why
    // loops over corners use 0, 1, 2 and 5.
    for (int32_t v : {b + 1, b + 3, b + 2, b + 3, b + 1, b})
        trianglesList.push_back(v);
    if (!removeQuadWhenAdded)
    {
        // Four vertices go with one extra size, and UpdateRecentVertex depends on that ratio. A
        // quad without animation is entered too, with an extra of zero, and is finished at its
        // first update.
        for (int32_t v = b; v < b + 4; v++)
            recentVertices.push_back(v);
        SetExtraSize(extra);
    }
    hasChangedVertices = true;
    hasChangedUVs = true;
    hasChangedTriangles = true;
    isEmpty = false;
    // Counts quads added since the last clear; erasing does not lower it.
    paintCount++;
    // Only possible once the triangles are stored, since the call finds the corners through the
    // last six entries.
    if (removeQuadWhenAdded)
        AddToRemovedQuadAnimation(int32_t(trianglesList.size()) - 6, erasePoint);
}

// A negative index means the layer name is unknown, and the object then keeps its layer. The layer
// belongs to the whole object, so the latest quad decides it for all quads of the mesh.
void QZ_Paint::PutOnLayer(const char* layerName)
{
    const int32_t layer = OrvexEngine::LayerMask::NameToLayer(Game::Text(layerName));
    if (layer >= 0)
        get_gameObject()->set_layer(layer);
}

// A quad erased as it is added moves to the flying depth whatever z it came with. Otherwise z
// stays and only decides between the two paint layers.
void QZ_Paint::SetLayer(bool removeQuadWhenAdded, float& z)
{
    if (removeQuadWhenAdded)
    {
        z = brushManager->removingPaintingsZ;
        PutOnLayer(TerrainTexts::kSecondPaintLayer);
    }
    else if (brushManager->GetPaintingsCameraMinZ() > z)
        PutOnLayer(TerrainTexts::kSecondPaintLayer);
    else
        PutOnLayer(TerrainTexts::kPaintLayer);
}

void QZ_Paint::SetExtraSize(Vector2 extraSize)
{
    recentVerticesExtraSize.push_back(extraSize);
}

float QZ_Paint::GetDecreaseSpeed()
{
    return brushManager->recentAddedDecreaseSpeed;
}

// Called with the first vertex of a quad that has reached its final size.
void QZ_Paint::OnRecentVertexFinished(int32_t) {}

// Sends positions at once and leaves the pending flags alone, so new triangles still wait for
// UpdateMesh.
void QZ_Paint::UploadVertices()
{
    GetMesh()->set_vertices(QZ_PaintDetail::ToArray(verticesList));
    GetMesh()->RecalculateBounds();
}

// Moves both sides inwards, so the width drops by twice the step. That matches the extra, which
// was added once on each side.
void QZ_Paint::DecreaseSizeX(int32_t recentPosition, int32_t, float incr)
{
    const int32_t b = recentVertices[size_t(recentPosition)];
    verticesList[size_t(b)].x += incr;
    verticesList[size_t(b) + 3].x += incr;
    verticesList[size_t(b) + 1].x -= incr;
    verticesList[size_t(b) + 2].x -= incr;
}

void QZ_Paint::DecreaseSizeY(int32_t recentPosition, int32_t, float incr)
{
    const int32_t b = recentVertices[size_t(recentPosition)];
    verticesList[size_t(b)].y += incr;
    verticesList[size_t(b) + 1].y += incr;
    verticesList[size_t(b) + 2].y -= incr;
    verticesList[size_t(b) + 3].y -= incr;
}

// Brings freshly added quads down to their real size a little with each update. The two recent
// lists are walked together, four vertices to one extra size.
void QZ_Paint::UpdateRecentVertex()
{
    if (recentVertices.empty())
        return;
    const float removedZ = RemovedBrushZ();
    const float minStep = brushManager->minRecentPaintedIncr;
    size_t p = 0;
    while (p < recentVertices.size())
    {
        const int32_t b = recentVertices[p];
        // An erased quad is left as it is; moving its entries on without shrinking keeps the
        // pairing with the sizes.
        if (verticesList[size_t(b)].z == removedZ)
        {
            p += 4;
            continue;
        }
        const float s = GetDecreaseSpeed() * OrvexEngine::Time::get_deltaTime();
        const size_t k = p / 4;
        Vector2 extra = recentVerticesExtraSize[k];
        auto shrink = [&](float value)
        {
            // The step is a share of what is left: with s = 0.1 an extra of 0.5 loses 0.05, then
            // 0.45 loses 0.045. A step below the minimum, or one larger than the rest, takes the
            // whole rest, so the extra ends at exactly zero.
            float step = s * value;
            if (std::fabs(step) < minStep || value - step < 0.0f)
                step = value;
            return step;
        };
        if (extra.x > 0.0f)
        {
            const float step = shrink(extra.x);
            extra.x -= step;
            recentVerticesExtraSize[k] = extra;
            DecreaseSizeX(int32_t(p), int32_t(k), step);
        }
        if (extra.y > 0.0f)
        {
            const float step = shrink(extra.y);
            extra.y -= step;
            recentVerticesExtraSize[k] = extra;
            DecreaseSizeY(int32_t(p), int32_t(k), step);
        }
        if (extra.x <= 0.0f && extra.y <= 0.0f)
        {
            OnRecentVertexFinished(b);
            if (isEmpty)
                return; // the mesh was cleared with its lists
            // One size and four vertices leave together, or p / 4 would point at another quad's
            // size. p stays, because the next quad has moved into its place.
            recentVerticesExtraSize.erase(recentVerticesExtraSize.begin() + std::ptrdiff_t(k));
            recentVertices.erase(recentVertices.begin() + std::ptrdiff_t(p),
                                 recentVertices.begin() + std::ptrdiff_t(p) + 4);
            continue;
        }
        p += 4;
    }
    UploadVertices();
}

// The stop lies removingDistance before the erase point: with a target at x = 10, direction 1 and
// distance 2 it is 8, and 8.1 has passed it. Testing for having passed also catches a vertex that
// overshot in one long step. An axis without movement counts as passed.
bool QZ_Paint::HasReachedEnd(Vector3 erasePoint, Vector3 vertex, Vector3 direction) const
{
    const Vector3 stop = erasePoint - direction * removingDistance;
    auto passed = [](float d, float v, float s) { return d < 0.0f ? v < s : (d > 0.0f ? v > s : true); };
    return passed(direction.x, vertex.x, stop.x) && passed(direction.y, vertex.y, stop.y) &&
           passed(direction.z, vertex.z, stop.z);
}

// Each vertex flies by itself, so a quad distorts on its way. The target is read anew at each
// update and may move meanwhile.
void QZ_Paint::UpdateRemovePaintings(float speed)
{
    if (removingVertices.empty())
        return;
    const float removedZ = RemovedBrushZ();
    const float dt = OrvexEngine::Time::get_deltaTime();
    size_t i = 0;
    while (i < removingVertices.size())
    {
        Vector3& vertex = verticesList[size_t(removingVertices[i])];
        // A vertex already at this depth was counted when it was put there; counting it again
        // could clear the mesh while other paint remains.
        if (vertex.z == removedZ)
        {
            i++;
            continue;
        }
        const Vector3 target = removingVerticesErasePoint[i]->get_position();
        Vector3 direction = target - vertex;
        // The flight keeps its depth; only x and y approach the target.
        direction.z = 0.0f;
        direction = Vector3::Normalize(direction);
        vertex = vertex + direction * speed * dt;
        if (HasReachedEnd(target, vertex, direction))
        {
            vertex.z = removedZ;
            // Both lists lose the same index so that each remaining vertex keeps its own erase
            // point. i stays, as the next entry has moved into its place.
            removingVertices.erase(removingVertices.begin() + std::ptrdiff_t(i));
            removingVerticesErasePoint.erase(removingVerticesErasePoint.begin() + std::ptrdiff_t(i));
            removedVerticesCount++;
            continue;
        }
        i++;
    }
    // Once all vertices are removed the mesh is emptied, and a group can then pick it for new
    // paint.
    if (removedVerticesCount >= int32_t(verticesList.size()))
        ClearGeometry();
    else
        UploadVertices();
}

// Sizes and flights change the lists first, and UpdateMesh comes last to send what was added since
// the last update.
void QZ_Paint::UpdatePaintings(float removePaintingsSpeed)
{
    UpdateRecentVertex();
    UpdateRemovePaintings(removePaintingsSpeed);
    UpdateMesh();
}

void QZ_Paint::UpdateMesh()
{
    Ref<OrvexEngine::Mesh> mesh = GetMesh();
    // Vertices go before triangles because the triangles refer to them by index. The bounds
    // follow, since QuadOverlapsBounds reads them from the mesh.
    if (hasChangedVertices)
        mesh->set_vertices(QZ_PaintDetail::ToArray(verticesList));
    if (hasChangedUVs)
        mesh->set_uv(QZ_PaintDetail::ToArray(uvList));
    if (hasChangedTriangles)
        mesh->set_triangles(QZ_PaintDetail::ToArray(trianglesList));
    if (hasChangedVertices || hasChangedTriangles)
        mesh->RecalculateBounds();
    hasChangedVertices = false;
    hasChangedUVs = false;
    hasChangedTriangles = false;
}

// Takes the middle between the lower left and upper right corner. i must be the first of a quad's
// six triangle entries, as in the other quad methods.
Vector3 QZ_Paint::QuadCenter(int32_t i) const
{
    const Vector3 a = CornerVertex(i + 5);
    const Vector3 c = CornerVertex(i + 2);
    return Vector3((a.x + c.x) * 0.5f, (a.y + c.y) * 0.5f, (a.z + c.z) * 0.5f);
}

// The middle of the left edge, not of the quad: corners (0,0) and (2,4) give (0,2), where
// QuadCenter gives (1,2).
Vector3 QZ_Paint::QuadReferencePoint(int32_t i) const
{
    const Vector3 a = CornerVertex(i + 1);
    const Vector3 b = CornerVertex(i + 5);
    return Vector3((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, b.z);
}

// One corner stands for the quad, as removal and flight take in all four at once. A flying quad no
// longer counts as live, although it can still be seen.
bool QZ_Paint::IsQuadLive(int32_t i) const
{
    const int32_t v = trianglesList[size_t(i)];
    if (verticesList[size_t(v)].z == RemovedBrushZ())
        return false;
    return std::find(removingVertices.begin(), removingVertices.end(), v) == removingVertices.end();
}

// Measures to the corner vertices, with depth included, and does not leave out erased or flying
// ones.
bool QZ_Paint::IsPainted(Vector3 position, float radius) const
{
    for (const Vector3& v : verticesList)
        if (Vector3::Distance(v, position) <= radius)
            return true;
    return false;
}

// Flattens the reference point to z = 0, while the depth of the given centre still counts in the
// distance.
bool QZ_Paint::IsQuadInsideRadium(Vector3 center, float radium, int32_t i) const
{
    Vector3 r = QuadReferencePoint(i);
    r.z = 0.0f;
    return Vector3::Distance(center, r) < radium;
}

// The four entries are the four different corners. A quad that only partly overlaps is not inside.
bool QZ_Paint::IsQuadInsideQuad(const QZ_Quad& quad, int32_t i) const
{
    for (int32_t entry : {i, i + 1, i + 2, i + 5})
        if (!quad.IsPointInsideQuad(CornerVertex(entry)))
            return false;
    return true;
}

bool QZ_Paint::HasPaintingInsideRadium(Vector3 center, float radium) const
{
    for (int32_t i = 0; i < int32_t(trianglesList.size()); i += 6)
        if (IsQuadLive(i) && IsQuadInsideRadium(center, radium, i))
            return true;
    return false;
}

// A coarse test of the whole mesh. Erased vertices keep their x and y, so they still widen the
// bounds until the mesh is cleared, and quads not yet uploaded are not included.
bool QZ_Paint::QuadOverlapsBounds(const QZ_Quad& quadToTest, float marginX, float marginY) const
{
    return quadToTest.Overlaps(GetMesh()->get_bounds(), marginX, marginY);
}

// Gives the index itself twice when the quad belongs to no stored pack, so the loop in RemoveQuad
// then runs once. With a pack of 0 to 17 it visits 0, 6 and 12.
void QZ_Paint::GetVertexPack(int32_t index, int32_t& first, int32_t& last) const
{
    first = index;
    last = index;
    for (size_t k = 0; k + 1 < paintPacks.size(); k += 2)
        if (paintPacks[k] <= index && index <= paintPacks[k + 1])
        {
            first = paintPacks[k];
            last = paintPacks[k + 1];
        }
}

// Moves the four corners to the removed depth at once, without a flight. The flag makes the group
// look for another mesh when the next pack starts. The caller has to upload the vertices.
void QZ_Paint::RemoveQuadInsidePack(int32_t i)
{
    const float removedZ = RemovedBrushZ();
    for (int32_t entry : {i + 5, i + 2, i + 1, i})
        verticesList[size_t(trianglesList[size_t(entry)])].z = removedZ;
    removedVerticesCount += 4;
    erasedAPainting = true;
}

// Erasing one quad takes its whole pack, and the result is the number of quads in that pack.
int32_t QZ_Paint::RemoveQuad(int32_t i)
{
    int32_t first, last;
    GetVertexPack(i, first, last);
    int32_t count = 0;
    for (int32_t k = first; k <= last; k += 6)
    {
        RemoveQuadInsidePack(k);
        count++;
    }
    return count;
}

// A vertex entered twice would move twice in an update and be counted twice when it arrives.
void QZ_Paint::AddRemovingVertex(int32_t vertex, const Ref<OrvexEngine::Transform>& erasePoint)
{
    if (std::find(removingVertices.begin(), removingVertices.end(), vertex) != removingVertices.end())
        return;
    removingVertices.push_back(vertex);
    removingVerticesErasePoint.push_back(erasePoint);
}

// The quad stops being live right away, while its vertices stay visible until they reach the erase
// point.
void QZ_Paint::AddToRemovedQuadAnimation(int32_t i, const Ref<OrvexEngine::Transform>& erasePoint)
{
    for (int32_t entry : {i + 5, i + 2, i + 1, i})
        AddRemovingVertex(trianglesList[size_t(entry)], erasePoint);
}

namespace QZ_PaintDetail
{
// One paint particle where erased paint went.
void PaintParticleAt(QZ_GameWorld& world, const QZ_BrushManager& brush, Vector3 position)
{
    // The first value takes up to the full randomization off the size, the second turns the
    // particle by up to 360 degrees.
    const float r1 = OrvexEngine::Random::get_value();
    const float r2 = OrvexEngine::Random::get_value();
    world.InitParticle(ParticleType::Paint, OrvexEngine::TextAnchor::MiddleCenter, position,
                       OrvexEngine::Quaternion::Euler(0.0f, 0.0f, r2 * 360.0f),
                       brush.brushParticleSize - r1 * brush.brushParticlesSizeRandomization,
                       Game::Text(TerrainTexts::kPaintParticleAnimation));
}
} // namespace QZ_PaintDetail

// Erases live quads on one side of a border: inside or outside the quad, or a circle around its
// centre when the radius is zero or more. A negative radius selects the quad. Returns the number
// of quads erased, packs counted in full.
int32_t QZ_Paint::RemoveGeometry(bool inside, const QZ_Quad& quad, bool addBrushManagerRemovingPaints,
                                 float radiumToUseInsteadQuad, const Ref<QZ_Logic>& logicToRemovePaints,
                                 bool createParticleWhenRemovingQuad)
{
    int32_t kept = 0, count = 0, particles = 0;
    for (int32_t i = 0; i < int32_t(trianglesList.size()); i += 6)
    {
        if (!IsQuadLive(i))
            continue;
        const bool isInside = radiumToUseInsteadQuad >= 0.0f
                                  ? IsQuadInsideRadium(quad.center, radiumToUseInsteadQuad, i)
                                  : IsQuadInsideQuad(quad, i);
        if (isInside != inside)
        {
            kept++;
            continue;
        }
        // Erasing outside, the particle takes the quad's own depth; inside, the flying paint's.
        const float particleZ = (inside ? brushManager->removingPaintingsZ : CornerVertex(i).z) - 0.05f;
        // The particle depth was read before this because the corners now lie at the removed
        // depth. The reference point may be taken afterwards, since x and y do not change. Pack
        // members further on are no longer live and are skipped, so a pack gives one flying quad
        // and not one for each member.
        const int32_t n = RemoveQuad(i);
        const Vector3 r = QuadReferencePoint(i);
        if (addBrushManagerRemovingPaints)
            brushManager->AddRemovingQuad(Vector3(r.x, r.y, brushManager->removingPaintingsZ), color);
        count += n;
        // Particles also depend on this logic: without a live one none are made, whatever the flag
        // says.
        if (Game::Alive(logicToRemovePaints))
        {
            logicToRemovePaints->AddRemovingQuad(Vector2(r.x, r.y), color);
            // Only erasing inside limits the particles.
            if (createParticleWhenRemovingQuad &&
                (!inside || particles < brushManager->maxParticlesCreatedWhenRemovingQuad))
            {
                QZ_PaintDetail::PaintParticleAt(*gameWorldManager, *brushManager, Vector3(r.x, r.y, particleZ));
                particles++;
            }
        }
    }
    // Quads already in flight were not counted as kept, so they go too when no live quad stays
    // behind.
    if (kept == 0)
        ClearGeometry();
    else if (count > 0)
        UploadVertices();
    return count;
}

int32_t QZ_Paint::RemoveGeometryInsideQuad(const QZ_Quad& quad, bool addBrushManagerRemovingPaints,
                                           float radiumToUseInsteadQuad, const Ref<QZ_Logic>& logicToRemovePaints,
                                           bool createParticleWhenRemovingQuad)
{
    return RemoveGeometry(true, quad, addBrushManagerRemovingPaints, radiumToUseInsteadQuad, logicToRemovePaints,
                          createParticleWhenRemovingQuad);
}

int32_t QZ_Paint::RemoveGeometryOutsideQuad(const QZ_Quad& quad, bool addBrushManagerRemovingPaints,
                                            float radiumToUseInsteadQuad, const Ref<QZ_Logic>& logicToRemovePaints,
                                            bool createParticleWhenRemovingQuad)
{
    // Being inside the quad takes all four corners, so a quad lying across the border counts as
    // outside and is erased here.
    return RemoveGeometry(false, quad, addBrushManagerRemovingPaints, radiumToUseInsteadQuad, logicToRemovePaints,
                          createParticleWhenRemovingQuad);
}

// Compares paint with the terrain texture and erases quads whose centre no longer lies on their
// own colour. Quads not fully inside the given area are kept without a look at the texture. The
// result counts the erasures made, so a pack adds one.
int32_t QZ_Paint::CheckIfHasPaintOnCenterAndRemoveIfNot(Vector2 worldToTerrainPixelFactor, Vector2,
                                                        Vector2 minTerrainPosition, const TerrainTextureReader& reader,
                                                        const QZ_Quad& removePaintingsQuad)
{
    const float removedZ = RemovedBrushZ();
    int32_t kept = 0, removed = 0;
    for (int32_t i = 0; i < int32_t(trianglesList.size()); i += 6)
    {
        if (CornerVertex(i).z == removedZ)
            continue;
        if (!IsQuadInsideQuad(removePaintingsQuad, i))
        {
            kept++;
            continue;
        }
        const Vector3 c = QuadCenter(i);
        // The centre in texture pixels: 1.25 units from the minimum at 10 pixels per unit gives
        // 12, and columns 11 and 12 are read.
        const int32_t cx = Game::SaturatingTruncate((c.x - minTerrainPosition.x) * worldToTerrainPixelFactor.x);
        bool keep = false;
        if (cx >= 2)
        {
            const int32_t cy = Game::SaturatingTruncate((c.y - minTerrainPosition.y) * worldToTerrainPixelFactor.y);
            // One pixel of the own colour among the four is enough to keep the quad. A centre too
            // near the edge for this check is treated as having no paint beneath it.
            if (cx < reader.currentWidth - 1 && cy > 1 && cy < reader.currentHeight - 1)
                keep = reader.GetTerrainColor(cx - 1, cy - 1) == color || reader.GetTerrainColor(cx - 1, cy) == color ||
                       reader.GetTerrainColor(cx, cy - 1) == color || reader.GetTerrainColor(cx, cy) == color;
        }
        if (keep)
            kept++;
        else
        {
            RemoveQuad(i);
            removed++;
        }
    }
    if (kept == 0)
        ClearGeometry();
    else if (removed > 0)
        UploadVertices();
    return removed;
}

// Writes the live quads back into the terrain texture as filled rectangles of this paint's colour.
// The reader decides for each pixel whether it may be painted.
void QZ_Paint::Repaint(Vector2 ratio, const QZ_Quad& terrainQuad, TerrainTextureReader& reader)
{
    for (int32_t i = 0; i < int32_t(trianglesList.size()); i += 6)
    {
        if (!IsQuadLive(i))
            continue;
        const Vector3 c = QuadCenter(i);
        Vector2 rel;
        terrainQuad.IsPointInsideQuadRelative(Vector2(c.x, c.y), rel);
        const Vector3 lo = CornerVertex(i + 5);
        const Vector3 hi = CornerVertex(i + 2);
        // A relative position of 0.5 on a terrain 20 wide at 10 pixels per unit gives pixel 100. A
        // quad 2 wide spans 20 pixels, so columns 90 to 110 are filled, both ends included.
        const int32_t px = Game::SaturatingTruncate(rel.x * terrainQuad.width * ratio.x);
        const int32_t wpx = Game::SaturatingTruncate((hi.x - lo.x) * ratio.x);
        const int32_t py = Game::SaturatingTruncate(rel.y * terrainQuad.height * ratio.y);
        const int32_t hpx = Game::SaturatingTruncate((hi.y - lo.y) * ratio.y);
        const int32_t x0 = reader.CorrectX(px - wpx / 2), x1 = reader.CorrectX(px + wpx / 2);
        const int32_t y0 = reader.CorrectY(py - hpx / 2), y1 = reader.CorrectY(py + hpx / 2);
        for (int32_t y = y0; y <= y1; y++)
            for (int32_t x = x0; x <= x1; x++)
                reader.SetTerrainColorIfPhysicsPaintable(x, y, color);
    }
}

// ---- Paint groups ----------------------------------------------------------------------

void QZ_PaintGroup::Initialize(TerrainColor paintColor, Ref<OrvexEngine::Object> p, Ref<OrvexEngine::Material> mat,
                               QZ_TerrainPainter* terrainPainter, Ref<QZ_BrushManager> bm, float removingDistanceRadium,
                               int32_t layer)
{
    color = paintColor;
    paintPrefab = std::move(p);
    paintMaterial = std::move(mat);
    myPainter = terrainPainter;
    brushManager = std::move(bm);
    removingDistance = removingDistanceRadium;
    paintLayer = layer;
    paints.clear();
    // Minus one stands for no current mesh, and the first new pack then fetches one.
    currentPaint = -1;
    DeletePaintings();
}

void QZ_PaintGroup::Paint(bool doRecentVertexAnimation, bool eraseAfteradded, Ref<OrvexEngine::Transform> erasePoint,
                          float minX, float minY, float z, float w, float h, float minU, float minV, float maxU,
                          float maxV, bool isBorder, bool isNewPack, Vector3)
{
    // The mesh changes only at the start of a pack, because a pack is a range within one triangle
    // list. A long pack may therefore exceed the limit. CheckPaintCount comes first and is true
    // without a current mesh, so the second test never meets null.
    if (isNewPack && (CheckPaintCount() || Current()->HasErasedAPainting()))
        FindEmptySlotOrCreateNewPaint(isBorder);
    if (Current() == nullptr)
        ScriptRuntime::RaiseNullReferenceException("the paint group has no mesh to add to");
    Current()->AddQuad(doRecentVertexAnimation, eraseAfteradded, std::move(erasePoint), minX, minY, z, w, h, minU, minV,
                       maxU, maxV, isNewPack);
}

// Prefers an emptied mesh of this group over taking another from the brush manager. Either way the
// chosen paint ends up last in the painter's sorted list.
void QZ_PaintGroup::FindEmptySlotOrCreateNewPaint(bool isBorder)
{
    std::vector<Ref<QZ_Paint>>& sorted = isBorder ? myPainter->allBordersSortedByZ : myPainter->allPaintsSortedByZ;
    int32_t found = -1;
    for (size_t i = 0; i < paints.size(); i++)
        if (paints[i]->IsEmpty())
        {
            found = int32_t(i);
            break;
        }
    if (found >= 0)
    {
        currentPaint = found;
        const int32_t id = paints[size_t(found)]->GetId();
        // The reused paint may still stand at its old place in the list; it is taken out first so
        // that it appears only once.
        sorted.erase(std::remove_if(sorted.begin(), sorted.end(),
                                    [id](const Ref<QZ_Paint>& paint) { return paint->GetId() == id; }),
                     sorted.end());
    }
    else
        GetPaintFromPoolOrCreateNewOne();
    // A reused paint may have been hidden together with its group.
    Current()->SetVisible(true);
    sorted.push_back(paints[size_t(currentPaint)]);
}

void QZ_PaintGroup::GetPaintFromPoolOrCreateNewOne()
{
    Ref<QZ_Paint> paint = useOwnPrefab ? brushManager->CreatePaintFromPrefab(paintPrefab, false)
                                       : brushManager->GetPaintFromPoolOrCreateNewOne();
    // A negative layer leaves the object's own. AddQuad sets the layer again for each quad when
    // the layer name is known.
    if (paintLayer >= 0)
        paint->get_gameObject()->set_layer(paintLayer);
    paint->GetMesh()->Clear();
    paints.push_back(paint);
    currentPaint = int32_t(paints.size()) - 1;
    // The new id keeps the removal by id in FindEmptySlotOrCreateNewPaint from hitting another
    // paint.
    paint->Initialize(color, myPainter->GetNewId(), removingDistance);
    if (Ref<OrvexEngine::Renderer> renderer = paint->GetComponent<OrvexEngine::Renderer>())
        renderer->set_material(paintMaterial);
}

// No mesh counts as a full one. Erased quads count towards the limit until their mesh is cleared.
bool QZ_PaintGroup::CheckPaintCount() const
{
    return Current() == nullptr || Current()->GetPaintCount() >= brushManager->maxPaintsPerObject;
}

// Empties the meshes but keeps them in the group for reuse, and drops paints that no longer exist.
void QZ_PaintGroup::DeletePaintings()
{
    // Remembered as a pointer because erasing shifts the indices: if the first of two paints is
    // gone and the second was current, its index changes from 1 to 0. The pointer is only
    // compared, never followed.
    const QZ_Paint* current = Current();
    for (size_t i = 0; i < paints.size();)
    {
        if (!Game::Alive(paints[i]))
        {
            paints.erase(paints.begin() + std::ptrdiff_t(i));
            continue;
        }
        paints[i]->ClearGeometry();
        i++;
    }
    currentPaint = -1;
    for (size_t i = 0; i < paints.size(); i++)
        if (paints[i].Get() == current)
            currentPaint = int32_t(i);
}

// A group without paints counts as empty.
bool QZ_PaintGroup::IsEmpty() const
{
    for (const Ref<QZ_Paint>& paint : paints)
        if (!paint->IsEmpty())
            return false;
    return true;
}

void QZ_PaintGroup::SetVisible(bool visible)
{
    for (const Ref<QZ_Paint>& paint : paints)
        paint->SetVisible(visible);
}

bool QZ_PaintGroup::IsPainted(Vector3 position, float radius) const
{
    for (const Ref<QZ_Paint>& paint : paints)
        if (paint->IsPainted(position, radius))
            return true;
    return false;
}

// ---- The basic geometry ----------------------------------------------------------------

void QZ_PaintGeometry::Initialize()
{
    basicGeometry = OrvexEngine::Mesh::New();
    // The same corner order as in AddQuad with a first vertex of 0.
    static constexpr int32_t kTriangles[6] = {1, 3, 2, 3, 1, 0};
    std::copy(std::begin(kTriangles), std::end(kTriangles), triangles);
    maxUcoord = maxVcoord = 1.0f;
    minUcoord = minVcoord = 0.0f;
    // Uses the position and size as they stand, so after changing them UpdateGeometry has to be
    // called again.
    UpdateGeometry();
}

// Fills the arrays counterclockwise from the lower left corner and leaves the mesh alone.
void QZ_PaintGeometry::UpdateGeometry()
{
    vertices[0] = Vector3(minX, minY, 0.0f);
    vertices[1] = Vector3(minX + w, minY, 0.0f);
    vertices[2] = Vector3(minX + w, minY + h, 0.0f);
    vertices[3] = Vector3(minX, minY + h, 0.0f);
    uv[0] = Vector2(minUcoord, minVcoord);
    uv[1] = Vector2(maxUcoord, minVcoord);
    uv[2] = Vector2(maxUcoord, maxVcoord);
    uv[3] = Vector2(minUcoord, maxVcoord);
}

ORVEX_SCRIPT_CLASS(QZ_Paint, GameRegistration::kModule, "", "QZ_Paint")
{
    using namespace GameRegistration;
    c.Field("m", &QZ_Paint::m, kRuntime);
    c.Field("brushManager", &QZ_Paint::brushManager, kRuntime);
    c.Field("gameWorldManager", &QZ_Paint::gameWorldManager, kRuntime);
    c.Field("color", &QZ_Paint::color, kRuntime);
    c.Field("isEmpty", &QZ_Paint::isEmpty, kRuntime);
    c.Field("id", &QZ_Paint::id, kRuntime);
    c.Field("removingDistance", &QZ_Paint::removingDistance, kRuntime);
    c.Field("availableForUse", &QZ_Paint::availableForUse, kRuntime);
    c.Method<&QZ_Paint::PreInitialize>("PreInitialize");
    // The registered name differs from the method's, so a search for either one alone misses the
    // other.
    c.Method<&QZ_Paint::ReleaseToPool>("Release");
    c.Method<&QZ_Paint::ClearGeometry>("ClearGeometry");
    c.Method<&QZ_Paint::IsEmpty>("IsEmpty");
    c.Method<&QZ_Paint::GetPaintCount>("GetPaintCount");
}
