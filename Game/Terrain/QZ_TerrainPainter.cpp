/*
 * Queues paint quads and turns them into mesh geometry when ApplyChanges runs, while RevertChanges
 * drops the queued fills and borders. Each colour in kPaintColors has one group for fills and one
 * for borders, both found by the colour's index. The erase, repaint and update passes work on two
 * flat lists of meshes instead, one for fills and one for borders. Depth comes from the brush
 * manager and moves on with every fill or border added, so the order of adding decides the depth.
 * InitializeTerrainPainter must run before painting, as it creates the groups and stores the brush
 * manager.
 */
#include "Game/Terrain/QZ_TerrainPainter.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Terrain/QZ_BrushManager.h"
#include "Game/Terrain/QZ_Terrain.h"
#include "Game/Terrain/QZ_TerrainPhysics.h"
#include "Game/Terrain/TerrainTexts.h"
#include "Game/Terrain/TerrainTextureReader.h"
#include "ScriptAPI/EngineValueTypes.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Random.h"
#include "ScriptAPI/Renderer.h"

using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

namespace QZ_TerrainPainterDetail
{
// The index is shared by the colour table, both group arrays and the materials given at set-up; -1
// means the colour has no paint group.
int IndexOfPaintColor(TerrainColor color)
{
    for (size_t i = 0; i < QZ_TerrainPainter::kPaintColors.size(); i++)
        if (QZ_TerrainPainter::kPaintColors[i] == color)
            return int(i);
    return -1;
}
} // namespace QZ_TerrainPainterDetail

QZ_TerrainPainter::~QZ_TerrainPainter() = default;

void QZ_TerrainPainter::ScriptConstructor()
{
    visible = true;
    // Stays in use when the layer name is not found at set-up.
    paintLayer = 17;
    lastTerrainColor = TerrainColor::White;
}

// Raises an error for a colour without a group and also before set-up, when the group is still
// null. HasPaintingsOfColor answers false for such a colour instead.
QZ_PaintGroup& QZ_TerrainPainter::PaintGroupOf(TerrainColor color) const
{
    const int i = QZ_TerrainPainterDetail::IndexOfPaintColor(color);
    if (i < 0 || !paintGroups[size_t(i)])
        ScriptRuntime::RaiseArgumentException("The given key was not present in the dictionary.");
    return *paintGroups[size_t(i)];
}

QZ_PaintGroup& QZ_TerrainPainter::BorderGroupOf(TerrainColor color) const
{
    const int i = QZ_TerrainPainterDetail::IndexOfPaintColor(color);
    if (i < 0 || !paintBorders[size_t(i)])
        ScriptRuntime::RaiseArgumentException("The given key was not present in the dictionary.");
    return *paintBorders[size_t(i)];
}

// Starts over: queues, mesh lists and ids are cleared and new groups replace the old ones. The
// brush manager must be valid, because its prefab is read even when another one is passed in.
void QZ_TerrainPainter::InitializeTerrainPainter(
    Ref<QZ_BrushManager> bm, Ref<QZ_Terrain> terrain, Ref<QZ_TerrainPhysics> tm, float removeSpeed,
    float removingDistanceRadium, bool isPermanent, float zDisplacementValue, Ref<OrvexEngine::Object> paintPrefab,
    Ref<OrvexEngine::Material> redMaterial, Ref<OrvexEngine::Material> blueMaterial,
    Ref<OrvexEngine::Material> brownMaterial, Ref<OrvexEngine::Material> yellowMaterial,
    Ref<OrvexEngine::Material> greenMaterial)
{
    zDisplacement = zDisplacementValue;
    brushManager = bm;
    physicsManager = tm;
    myTerrain = terrain;
    isPermanentPainting = isPermanent;
    allPaintsSortedByZ.clear();
    allBordersSortedByZ.clear();
    quadsToPaint.clear();
    bordersToPaint.clear();
    removingQuadsToPaint.clear();
    currentId = 0;
    removePaintingsSpeed = removeSpeed;
    // A prefab of its own (hint paint) makes the groups' meshes; the pool's would never shrink and vanish.
    const bool ownPrefab = Game::Alive(paintPrefab) && paintPrefab.Get() != bm->paintPrefab.Get();
    if (!Game::Alive(paintPrefab))
        paintPrefab = bm->paintPrefab;
    // The order has to match kPaintColors, since the loop below pairs both by the same index.
    const std::array<Ref<OrvexEngine::Material>, 5> given = {redMaterial, blueMaterial, brownMaterial, yellowMaterial,
                                                             greenMaterial};
    // With the alternative layer the value already in paintLayer is kept. Otherwise the layer is
    // looked up by name, and a negative result, meaning no such layer, leaves the value as it was.
    if (!useAlternativePaintLayer)
    {
        const int32_t layer = OrvexEngine::LayerMask::NameToLayer(Game::Text(TerrainTexts::kPaintLayer));
        if (layer >= 0)
            paintLayer = layer;
    }
    // The first pass fills paintGroups, the second paintBorders, with the same brushes and
    // materials.
    for (int map = 0; map < 2; map++)
        for (size_t i = 0; i < kPaintColors.size(); i++)
        {
            const TerrainColor c = kPaintColors[i];
            Ref<QZ_Brush> brush = bm->GetBrushFromColor(c);
            Ref<OrvexEngine::Material> material = given[i];
            // A material passed in wins over the brush's; with no live brush either, the group
            // gets none.
            if (!material && Game::Alive(brush))
                material = brush->GetMaterial();
            auto group = std::make_unique<QZ_PaintGroup>();
            group->useOwnPrefab = ownPrefab;
            // The group may carry the brush's own paintColor, but it is stored under the index of
            // the table's colour, which is what the lookups use.
            group->Initialize(Game::Alive(brush) ? brush->paintColor : c, paintPrefab, material, this, bm,
                              removingDistanceRadium, paintLayer);
            (map == 0 ? paintGroups : paintBorders)[i] = std::move(group);
        }
    visible = true;
    newPack = true;
}

// Centres a brush-sized quad on the position: a brush 8 wide at x = 20 starts at 16. The pack flag
// is left to the callers, which differ in it.
QZ_PaintQuad QZ_TerrainPainter::BrushSizedQuad(TerrainColor color, bool doRecentVertexAnimation, Vector3 position)
{
    QZ_PaintQuad q;
    CalculateTextureCoords(false, q.minU, q.minV, q.maxU, q.maxV);
    q.minX = position.x - 0.5f * float(brushManager->brushWidth);
    q.minY = position.y - 0.5f * float(brushManager->brushHeight);
    q.w = float(brushManager->brushWidth);
    q.h = float(brushManager->brushHeight);
    q.packCenter = position;
    q.color = color;
    q.doRecentVertexAnimation = doRecentVertexAnimation;
    return q;
}

void QZ_TerrainPainter::PaintQuad(TerrainColor color, bool doRecentVertexAnimation, Vector3 packCenter, float minX,
                                  float minY, float w, float h, float minU, float minV, float maxU, float maxV)
{
    QZ_PaintQuad q;
    q.minX = minX;
    q.minY = minY;
    q.w = w;
    q.h = h;
    q.minU = minU;
    q.minV = minV;
    q.maxU = maxU;
    q.maxV = maxV;
    // The first quad queued after ApplyChanges opens a pack and the following ones join it: three
    // quads in a row carry true, false, false.
    q.newPack = newPack;
    q.doRecentVertexAnimation = doRecentVertexAnimation;
    q.packCenter = packCenter;
    q.color = color;
    quadsToPaint.push_back(q);
    newPack = false;
}

void QZ_TerrainPainter::PaintQuad(TerrainColor color, bool doRecentVertexAnimation, Vector3 position)
{
    QZ_PaintQuad q = BrushSizedQuad(color, doRecentVertexAnimation, position);
    q.newPack = newPack;
    quadsToPaint.push_back(q);
    newPack = false;
}

void QZ_TerrainPainter::PaintBorder(TerrainColor color, bool doRecentVertexAnimation, Vector2 terrainPixelToWorldFactor,
                                    Vector3 packCenter, float minX, float minY, float w, float h, bool isTerrainEnd)
{
    QZ_PaintQuad q;
    CalculateTextureCoords(isTerrainEnd, q.minU, q.minV, q.maxU, q.maxV);
    const float r1 = OrvexEngine::Random::get_value();
    const float r2 = OrvexEngine::Random::get_value();
    // The random part lies between -0.5 and 0.5 world units. With minX 12, a pixel of 0.5 units,
    // no variance and r1 = 0.8 the result is 12 - 0.25 + 0.3 = 12.05.
    q.minX = minX - 0.5f * terrainPixelToWorldFactor.x + brushManager->borderVarianceX + (r1 - 0.5f);
    q.minY = minY - 0.25f * terrainPixelToWorldFactor.y + brushManager->borderVarianceY + (r2 - 0.5f);
    q.w = w;
    q.h = h;
    // A border is a pack of its own, and the shared newPack is left alone so that queuing borders
    // does not split the fill's pack.
    q.newPack = true;
    q.doRecentVertexAnimation = doRecentVertexAnimation;
    q.packCenter = packCenter;
    q.color = color;
    bordersToPaint.push_back(q);
}

void QZ_TerrainPainter::PaintRemovingQuad(TerrainColor color, bool doRecentVertexAnimation, Vector3 position,
                                          Ref<OrvexEngine::Transform> removingQuadTransform)
{
    QZ_PaintQuad q = BrushSizedQuad(color, doRecentVertexAnimation, position);
    q.newPack = true;
    q.removingQuadTransform = std::move(removingQuadTransform);
    // Kept because a removing quad stays at the depth it had; AddQuadToGroups uses this in place
    // of the next brush depth.
    q.removingQuadStartingZ = position.z;
    removingQuadsToPaint.push_back(q);
    newPack = false;
}

void QZ_TerrainPainter::CalculateTextureCoords(bool isTerrainEnd, float& minU, float& minV, float& maxU, float& maxV)
{
    const float cw = brushManager->brushTextureRelativeWidth;
    const float ch = brushManager->brushTextureRelativeHeight;
    // Terrain ends, and all quads when interesting borders are off, use one fixed cell of the
    // brush texture; the others pick a cell at random.
    if (isTerrainEnd || !brushManager->interestingBorder)
    {
        minU = 0.75f;
        minV = 0.0f;
    }
    else
    {
        const float r1 = OrvexEngine::Random::get_value();
        minV = 0.0f;
        // Steps to the start of the cell that holds the random number. With ch = 0.25 and r1 = 0.6
        // the limit is 0.35, so minV goes 0, 0.25, 0.5 and maxV becomes 0.75. Even r1 = 1 stops at
        // 0.75, which keeps that cell within the texture. The test for ch > 0 prevents an endless
        // loop when the cell size is zero.
        while (ch > 0.0f && minV < r1 - ch)
            minV += ch;
        const float r2 = OrvexEngine::Random::get_value();
        minU = 0.0f;
        while (cw > 0.0f && minU < r2 - cw)
            minU += cw;
    }
    maxU = minU + cw;
    maxV = minV + ch;
}

float QZ_TerrainPainter::CalculateNextPaintPositionAndUpdateStuff(TerrainColor color, bool isBorder)
{
    // Read before the increment: this quad gets the current depth and the next one a new depth.
    const float z = brushManager->GetCurrentBrushZ(isBorder) + zDisplacement;
    brushManager->IncrBrushZ();
    if (color != lastTerrainColor)
    {
        // On a change of colour both groups get a fresh slot, not just the one being painted,
        // because lastTerrainColor is shared: a border that follows a fill of the same colour no
        // longer counts as a change.
        PaintGroupOf(color).FindEmptySlotOrCreateNewPaint(false);
        BorderGroupOf(color).FindEmptySlotOrCreateNewPaint(true);
    }
    lastTerrainColor = color;
    return z;
}

void QZ_TerrainPainter::AddQuadToGroups(const QZ_PaintQuad& q, QZ_PaintGroup& group, TerrainColor color, bool isBorder,
                                        bool removeQuadAfterAddingIt)
{
    // A removing quad bypasses the depth counter, so it neither uses up a depth nor changes
    // lastTerrainColor.
    float z =
        removeQuadAfterAddingIt ? q.removingQuadStartingZ : CalculateNextPaintPositionAndUpdateStuff(color, isBorder);
    if (isPermanentPainting)
        z -= brushManager->permanentPaintingZDisplacement;
    group.Paint(q.doRecentVertexAnimation, removeQuadAfterAddingIt, q.removingQuadTransform, q.minX, q.minY, z, q.w,
                q.h, q.minU, q.minV, q.maxU, q.maxV, isBorder, q.newPack, q.packCenter);
}

// Empties the queues in a fixed order: fills, then borders, then removing quads. Borders thus take
// later depths than the fills queued with them. The meshes are updated once at the end rather than
// for every quad.
void QZ_TerrainPainter::ApplyChanges()
{
    for (const QZ_PaintQuad& q : quadsToPaint)
        AddQuadToGroups(q, PaintGroupOf(q.color), q.color, false, false);
    quadsToPaint.clear();
    for (const QZ_PaintQuad& q : bordersToPaint)
    {
        AddQuadToGroups(q, BorderGroupOf(q.color), q.color, true, false);
        const float f = brushManager->removeBordersExtraQuadSizeFactor;
        // Clears borders of other colours under the new one; the colour test there spares the
        // border just added. The area shares the border's centre and is scaled by the factor: a
        // border 4 wide with a factor of 0.5 clears 2.
        RemoveOldColorBordersNearQuad(
            QZ_Quad(Vector3(q.minX + 0.5f * q.w, q.minY + 0.5f * q.h, 1.0f), q.w * f, q.h * f), q.color);
    }
    bordersToPaint.clear();
    for (const QZ_PaintQuad& q : removingQuadsToPaint)
        AddQuadToGroups(q, PaintGroupOf(q.color), q.color, false, true);
    removingQuadsToPaint.clear();
    UpdateMeshes();
    // Whatever is queued next belongs to a new pack.
    newPack = true;
}

// Removing quads stay queued and go out with the next ApplyChanges.
void QZ_TerrainPainter::RevertChanges()
{
    quadsToPaint.clear();
    bordersToPaint.clear();
}

void QZ_TerrainPainter::RemoveOldColorBordersNearQuad(const QZ_Quad& removeQuad, TerrainColor newColor)
{
    // The negative radius means that the quad itself decides what is removed; the two false
    // arguments leave out the brush manager's removing paints and the particles.
    for (const Ref<QZ_Paint>& mesh : allBordersSortedByZ)
        if (!mesh->IsEmpty() && mesh->QuadOverlapsBounds(removeQuad) && mesh->GetColor() != newColor)
            mesh->RemoveGeometryInsideQuad(removeQuad, false, -1.0f, nullptr, false);
}

// Returns the sum of what the meshes report as removed. The total quad either restarts at this
// quad or grows to take it in, so that several erases can be followed by one pass over borders and
// overlaps.
int32_t QZ_TerrainPainter::RemovePaints(bool addBrushManagerRemovingPaints, bool resetRemovePaintsQuad,
                                        QZ_Quad& totalRemovedPaintQuad, const QZ_Quad& removeQuad,
                                        float radiumToUseInsteadQuad, const Ref<QZ_Logic>& logicToRemovePaints,
                                        bool createParticleWhenRemovingQuad, bool removeOnlyOneColor,
                                        TerrainColor colorToRemove)
{
    removePaintQuad = removeQuad;
    if (resetRemovePaintsQuad)
        totalRemovedPaintQuad = removeQuad;
    else
        totalRemovedPaintQuad.AddQuadToTotalArea(removeQuad);
    int32_t count = 0;
    // A copy: removing hides quads but never changes the list.
    const std::vector<Ref<QZ_Paint>> meshes = allPaintsSortedByZ;
    for (const Ref<QZ_Paint>& mesh : meshes)
    {
        if (removeOnlyOneColor && mesh->GetColor() != colorToRemove)
            continue;
        if (mesh->IsEmpty())
            continue;
        // The bounds test is skipped when a radius is given, since the quad then no longer
        // describes the area to erase.
        if (!mesh->QuadOverlapsBounds(removeQuad) && !(radiumToUseInsteadQuad > 0.0f))
            continue;
        count += mesh->RemoveGeometryInsideQuad(removeQuad, addBrushManagerRemovingPaints, radiumToUseInsteadQuad,
                                                logicToRemovePaints, createParticleWhenRemovingQuad);
    }
    // Of the erases limited to one colour only yellow goes on to the electricity check: erasing
    // just red returns here, while erasing yellow or all colours lets the receivers test their
    // path.
    if (removeOnlyOneColor && colorToRemove != TerrainColor::Yellow)
        return count;
    if (Game::Alive(physicsManager))
        physicsManager->CheckIfElectricityPathHasBeenCut(removePaintQuad);
    return count;
}

int32_t QZ_TerrainPainter::RemovePaintsOutside(bool addBrushManagerRemovingPaints, QZ_Quad&, const QZ_Quad& removeQuad,
                                               float radiumToUseInsteadQuad, const Ref<QZ_Logic>& logicToRemovePaints,
                                               bool createParticleWhenRemovingQuad)
{
    int32_t count = 0;
    const std::vector<Ref<QZ_Paint>> meshes = allPaintsSortedByZ;
    // There is no bounds test as in RemovePaints: a mesh that misses the quad lies wholly in the
    // area to be erased.
    for (const Ref<QZ_Paint>& mesh : meshes)
        if (!mesh->IsEmpty())
            count += mesh->RemoveGeometryOutsideQuad(removeQuad, addBrushManagerRemovingPaints, radiumToUseInsteadQuad,
                                                     logicToRemovePaints, createParticleWhenRemovingQuad);
    // The kept area of this call: an older inside-removal quad would strand the wrong electricity.
    if (Game::Alive(physicsManager))
        physicsManager->CheckIfElectricityPathHasBeenCutOutside(removeQuad);
    return count;
}

int32_t QZ_TerrainPainter::RemoveBorders(Vector2 worldToTerrainPixelFactor, Vector2 terrainPixelToWorldFactor,
                                         Vector2 minTerrainPosition, const TerrainTextureReader* terrainReader,
                                         const QZ_Quad& totalRemovedPaintQuad, bool removeIfTerrainReaderIsNotReaded)
{
    // The borders are judged by the reader's code map, so an unread map stops the pass unless the
    // caller explicitly allows it.
    if (terrainReader == nullptr || (!terrainReader->IsReaded() && !removeIfTerrainReaderIsNotReaded))
        return 0;
    // The growth is spread over both sides: with a border scale of 2, a removed width of 10
    // becomes 16, reaching 3 further on each side. Borders lie around the erased paint and would
    // otherwise be missed.
    const float grow = 3.0f * brushManager->borderScale;
    const QZ_Quad area(totalRemovedPaintQuad.center, totalRemovedPaintQuad.width + grow,
                       totalRemovedPaintQuad.height + grow);
    int32_t count = 0;
    const std::vector<Ref<QZ_Paint>> meshes = allBordersSortedByZ;
    for (const Ref<QZ_Paint>& mesh : meshes)
        if (!mesh->IsEmpty())
            count += mesh->CheckIfHasPaintOnCenterAndRemoveIfNot(worldToTerrainPixelFactor, terrainPixelToWorldFactor,
                                                                 minTerrainPosition, *terrainReader, area);
    return count;
}

int32_t QZ_TerrainPainter::RemoveOverlappedPaints(bool usePaintings, Vector2 worldToTerrainPixelFactor,
                                                  Vector2 terrainPixelToWorldFactor, Vector2 minTerrainPosition,
                                                  const TerrainTextureReader* terrainReader,
                                                  const QZ_Quad& totalRemovedPaintQuad,
                                                  bool removeIfTerrainReaderIsNotReaded)
{
    int32_t count = 0;
    if (terrainReader != nullptr && (terrainReader->IsReaded() || removeIfTerrainReaderIsNotReaded))
    {
        const float grow = 2.0f * brushManager->borderScale;
        const QZ_Quad area(totalRemovedPaintQuad.center, totalRemovedPaintQuad.width + grow,
                           totalRemovedPaintQuad.height + grow);
        const std::vector<Ref<QZ_Paint>> meshes = allPaintsSortedByZ;
        for (const Ref<QZ_Paint>& mesh : meshes)
            if (!mesh->IsEmpty() && mesh->QuadOverlapsBounds(area))
                count += mesh->CheckIfHasPaintOnCenterAndRemoveIfNot(
                    worldToTerrainPixelFactor, terrainPixelToWorldFactor, minTerrainPosition, *terrainReader, area);
    }
    // Runs even when the block above was skipped, and then passes 0. Borders removed by
    // RemoveBorders are not handed back in this way.
    if (usePaintings)
        brushManager->ReloadPainting(float(count));
    return count;
}

void QZ_TerrainPainter::RepaintPaintings(Vector2 worldToTerrainPixelFactor, Vector2, const QZ_Quad& terrainQuad,
                                         TerrainTextureReader& terrainReader, QZ_Quad& totalRemovedPaintQuad)
{
    for (const Ref<QZ_Paint>& mesh : allPaintsSortedByZ)
    {
        if (mesh->IsEmpty())
            continue;
        // An uninitialized quad means no limit, so every mesh that is not empty is repainted.
        if (totalRemovedPaintQuad.IsInitialized() && !mesh->QuadOverlapsBounds(totalRemovedPaintQuad))
            continue;
        mesh->Repaint(worldToTerrainPixelFactor, terrainQuad, terrainReader);
    }
    // Resets the caller's quad, so the next erase starts a new area. RepaintBorders leaves it
    // alone; when both get the same quad, borders must go first, or they would find it
    // uninitialized and repaint everything.
    totalRemovedPaintQuad = QZ_Quad::get_NotInitialized();
}

void QZ_TerrainPainter::RepaintBorders(Vector2 worldToTerrainPixelFactor, Vector2, const QZ_Quad& terrainQuad,
                                       TerrainTextureReader& terrainReader, QZ_Quad& totalRemovedPaintQuad)
{
    for (const Ref<QZ_Paint>& mesh : allBordersSortedByZ)
    {
        if (mesh->IsEmpty())
            continue;
        if (totalRemovedPaintQuad.IsInitialized() && !mesh->QuadOverlapsBounds(totalRemovedPaintQuad))
            continue;
        mesh->Repaint(worldToTerrainPixelFactor, terrainQuad, terrainReader);
    }
}

// Stops at the first mesh that reports a hit. Only fills are asked, so a border alone does not
// count.
bool QZ_TerrainPainter::HasPaintingInsideRadium(Vector3 center, float radium) const
{
    for (const Ref<QZ_Paint>& mesh : allPaintsSortedByZ)
        if (mesh->HasPaintingInsideRadium(center, radium))
            return true;
    return false;
}

bool QZ_TerrainPainter::HasPaintingsOfColor(TerrainColor color) const
{
    const int i = QZ_TerrainPainterDetail::IndexOfPaintColor(color);
    if (i < 0)
        return false;
    // The groups are used without a null test, so for a paint colour this needs a finished set-up.
    return !paintGroups[size_t(i)]->IsEmpty() || !paintBorders[size_t(i)]->IsEmpty();
}

void QZ_TerrainPainter::UpdatePaintings()
{
    // Loops over copies, so a mesh that joins or leaves a list during its update cannot upset the
    // loop. The border list is copied after the fills have run and includes changes they made to
    // it.
    const std::vector<Ref<QZ_Paint>> paints = allPaintsSortedByZ;
    for (const Ref<QZ_Paint>& mesh : paints)
        mesh->UpdatePaintings(removePaintingsSpeed);
    const std::vector<Ref<QZ_Paint>> borders = allBordersSortedByZ;
    for (const Ref<QZ_Paint>& mesh : borders)
        mesh->UpdatePaintings(removePaintingsSpeed);
}

void QZ_TerrainPainter::UpdateMeshes()
{
    for (const Ref<QZ_Paint>& mesh : allPaintsSortedByZ)
        mesh->UpdateMesh();
    for (const Ref<QZ_Paint>& mesh : allBordersSortedByZ)
        mesh->UpdateMesh();
}

// Works before set-up too, as null groups are skipped. The queues are emptied as well, or the next
// ApplyChanges would bring back paint queued before the delete.
void QZ_TerrainPainter::DeletePaintings()
{
    for (auto& group : paintBorders)
        if (group)
            group->DeletePaintings();
    for (auto& group : paintGroups)
        if (group)
            group->DeletePaintings();
    quadsToPaint.clear();
    bordersToPaint.clear();
    removingQuadsToPaint.clear();
}

// The amount goes equally into red, green and blue with alpha 0, on fills and borders alike.
// Meshes without a renderer or material are skipped.
void QZ_TerrainPainter::SetFlashingAmount(float amount)
{
    const OrvexEngine::Color flash(amount, amount, amount, 0.0f);
    const Ref<ScriptRuntime::String> property = Game::Text(TerrainTexts::kFlashColorProperty);
    for (const std::vector<Ref<QZ_Paint>>* list : {&allPaintsSortedByZ, &allBordersSortedByZ})
        for (const Ref<QZ_Paint>& mesh : *list)
            if (Ref<OrvexEngine::Renderer> renderer = mesh->GetComponent<OrvexEngine::Renderer>())
                if (Ref<OrvexEngine::Material> material = renderer->get_material())
                    material->SetColor(property, flash);
}

void QZ_TerrainPainter::SetVisible(bool v)
{
    for (auto* map : {&paintGroups, &paintBorders})
        for (auto& group : *map)
            if (group)
                group->SetVisible(v);
    // Stored even when no group exists yet, but InitializeTerrainPainter sets it back to true.
    visible = v;
}

// Looks at the groups only: quads still in the queues do not count until ApplyChanges has added
// them.
bool QZ_TerrainPainter::IsEmpty() const
{
    for (const auto* map : {&paintGroups, &paintBorders})
        for (const auto& group : *map)
            if (group && !group->IsEmpty())
                return false;
    return true;
}

// Only the two layer settings are marked as level data; InitializeTerrainPainter reads both when
// it picks the layer for the groups.
ORVEX_SCRIPT_CLASS(QZ_TerrainPainter, GameRegistration::kModule, "", "QZ_TerrainPainter")
{
    using namespace GameRegistration;
    c.Constructor(&QZ_TerrainPainter::ScriptConstructor);
    c.Field("brushManager", &QZ_TerrainPainter::brushManager, kRuntime);
    c.Field("physicsManager", &QZ_TerrainPainter::physicsManager, kRuntime);
    c.Field("myTerrain", &QZ_TerrainPainter::myTerrain, kRuntime);
    c.Field("visible", &QZ_TerrainPainter::visible, kRuntime);
    c.Field("isPermanentPainting", &QZ_TerrainPainter::isPermanentPainting, kRuntime);
    c.Field("zDisplacement", &QZ_TerrainPainter::zDisplacement, kRuntime);
    c.Field("useAlternativePaintLayer", &QZ_TerrainPainter::useAlternativePaintLayer, kLevelData);
    c.Field("paintLayer", &QZ_TerrainPainter::paintLayer, kLevelData);
    c.Method<&QZ_TerrainPainter::ApplyChanges>("ApplyChanges");
    c.Method<&QZ_TerrainPainter::UpdatePaintings>("UpdatePaintings");
    c.Method<&QZ_TerrainPainter::DeletePaintings>("DeletePaintings");
    c.Method<&QZ_TerrainPainter::SetFlashingAmount>("SetFlashingAmount");
    c.Method<&QZ_TerrainPainter::SetVisible>("SetVisible");
    c.Method<&QZ_TerrainPainter::IsVisible>("IsVisible");
    c.Method<&QZ_TerrainPainter::IsEmpty>("IsEmpty");
    c.Method<&QZ_TerrainPainter::GetNewId>("GetNewId");
}
