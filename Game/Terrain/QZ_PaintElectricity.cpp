/*
 * Lays a jittered trail of quads between a receiver and a generator, drops the whole trail once
 * one quad meets a disconnection test, and gives hint paint its own size, speed and ending.
 * Initialize supplies the physics manager that SetElectricityPath uses to turn path positions into
 * coordinates. The quads gather in the arrays inherited from QZ_Paint, are uploaded once per path,
 * and are read back by the disconnection checks. Hint paint works only through overrides of the
 * inherited shrinking.
 */
#include "Game/Terrain/QZ_PaintElectricity.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Terrain/QZ_BrushManager.h"
#include "Game/Terrain/QZ_Terrain.h"
#include "Game/Terrain/QZ_TerrainPhysics.h"
#include "Game/Terrain/TerrainTexts.h"
#include "Game/Terrain/TerrainTextureReader.h"
#include "ScriptAPI/Random.h"
#include "ScriptAPI/Renderer.h"

using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

QZ_PaintElectricity::~QZ_PaintElectricity() = default;
QZ_PaintHint::~QZ_PaintHint() = default;

void QZ_PaintElectricity::ScriptConstructor()
{
    quadSize = 20.0f;
    quadPositionRandomize = 2.0f;
}

Ref<OrvexEngine::GameObject> QZ_PaintElectricity::CreateObject()
{
    Ref<OrvexEngine::GameObject> go = OrvexEngine::GameObject::New(Game::Text("Electricity"));
    // Initialize starts by clearing a mesh, so the new object is given an empty one here.
    go->AddComponent<OrvexEngine::MeshFilter>()->set_sharedMesh(OrvexEngine::Mesh::New());
    go->AddComponent(Game::Text("MeshRenderer"));
    go->AddComponent<QZ_PaintElectricity>();
    return go;
}

void QZ_PaintElectricity::Initialize()
{
    GetMesh()->Clear();
    physicsManager = Game::FindObject<QZ_TerrainPhysics>();
    brushManager = Game::FindObject<QZ_BrushManager>();
    // The brush manager has to be found first, since its removingDistance is passed on here.
    QZ_Paint::Initialize(TerrainColor::Red, GetInstanceID(), brushManager->removingDistance);
    lightPoints.clear();
    if (Ref<OrvexEngine::Renderer> renderer = GetComponent<OrvexEngine::Renderer>())
        renderer->set_enabled(true);
}

// Ignores both arguments, so z stays as passed and the depth steps of SetElectricityPath are left
// alone.
void QZ_PaintElectricity::SetLayer(bool, float&)
{
    PutOnLayer(TerrainTexts::kSecondPaintLayer);
}

// Appends without clearing earlier quads. A path of three points gives 3 point quads, 2 in-between
// quads and 4 end quads, 9 in all; an empty path adds none.
void QZ_PaintElectricity::SetElectricityPath(std::vector<TerrainPosition>& path, Vector3 recieverPos,
                                             Vector3 generatorPos, float z)
{
    const float s = quadSize;
    const float q = quadPositionRandomize;
    float d = 0.0f;
    int32_t lastTerrainId = -1;
    Ref<QZ_Terrain> terrain;
    for (size_t i = 0; i < path.size(); i++)
    {
        const TerrainPosition& position = path[i];
        // The terrain is looked up again only when the id changes along the path; the null test
        // forces the first lookup.
        if (!terrain || position.reader->GetTerrainId() != lastTerrainId)
        {
            lastTerrainId = position.reader->GetTerrainId();
            terrain = physicsManager->GetLevelTerrain(lastTerrainId);
        }
        const float x = terrain->CalculateTerrainX(position.x);
        const float y = terrain->CalculateTerrainH(position.y);
        const float r1 = OrvexEngine::Random::get_value();
        const float r2 = OrvexEngine::Random::get_value();
        // AddQuad takes the minimum corner, hence the half size. With x = 100, s = 20, q = 2 and
        // r1 = 0.75 the corner is at 100 - 10 + 0.5 = 90.5.
        const Vector2 corner(x - s / 2.0f + (r1 - 0.5f) * q, y - s / 2.0f + (r2 - 0.5f) * q);
        const float depth = z + d;
        AddQuad(false, false, nullptr, corner.x, corner.y, depth, s, s, 0.0f, 0.0f, 1.0f, 1.0f, i == 0);
        // Fills the gap with a quad midway between this corner and the previous one: 90 and 110
        // give 100, plus a small random shift. The first point is skipped because lastPaint does
        // not yet belong to this path.
        if (i > 0)
        {
            const float a = OrvexEngine::Random::get_value() - 0.5f;
            const float b = OrvexEngine::Random::get_value() - 0.5f;
            AddQuad(false, false, nullptr, (corner.x + lastPaint.x) * 0.5f + a, (corner.y + lastPaint.y) * 0.5f + b,
                    depth, s, s, 0.0f, 0.0f, 1.0f, 1.0f, false);
        }
        // Adds two quads at 30% and 70% of the way from the path point to an end, without jitter.
        // From x = 100 to an end at 0 they are centred on 70 and 30.
        auto towards = [&](Vector3 end, bool newPack)
        {
            for (float f : {0.3f, 0.7f})
                AddQuad(false, false, nullptr, x - (x - end.x) * f - s / 2.0f, y - (y - end.y) * f - s / 2.0f, depth, s,
                        s, 0.0f, 0.0f, 1.0f, 1.0f, newPack);
        };
        if (i == 0)
            towards(recieverPos, true);
        // In a longer path these quads join the trail's current pack; with a single point they
        // open packs of their own, as the receiver's quads do.
        if (i + 1 == path.size())
            towards(generatorPos, path.size() == 1);
        // One depth step per path point, shared by that point's quads: the tenth point lies at z +
        // 0.00009.
        d += 0.00001f;
        lastPaint = Vector3(corner.x, corner.y, z + d);
    }
    UpdateMesh();
    path.clear();
}

bool QZ_PaintElectricity::IsAnyPaintedPointInsideQuad(const QZ_Quad& quad, int32_t i) const
{
    // Six entries name four vertices, so four entries are enough to test the corners; one corner
    // inside counts.
    for (int32_t entry : {i, i + 1, i + 2, i + 5})
        if (quad.IsPointInsideQuad(CornerVertex(entry)))
            return true;
    return false;
}

bool QZ_PaintElectricity::CheckIfPathHasBeenDisconnected(const QZ_Quad& nonYellowQuad)
{
    for (int32_t i = 0; i < int32_t(trianglesList.size()); i += 6)
        if (IsAnyPaintedPointInsideQuad(nonYellowQuad, i))
        {
            // Returns straight after clearing, because the loop's indices refer to the arrays just
            // cleared.
            ClearGeometry();
            LightPointsClear();
            return true;
        }
    return false;
}

// The reverse test for a kept area: one quad with no corner inside it ends the whole trail. With
// no quads the answer is false.
bool QZ_PaintElectricity::CheckIfPathHasBeenDisconnectedOutside(const QZ_Quad& nonYellowQuad)
{
    for (int32_t i = 0; i < int32_t(trianglesList.size()); i += 6)
        if (!IsAnyPaintedPointInsideQuad(nonYellowQuad, i))
        {
            ClearGeometry();
            LightPointsClear();
            return true;
        }
    return false;
}

void QZ_PaintElectricity::LightPointsClear()
{
    // Entries whose object is already gone are skipped; the list is emptied either way.
    for (const Ref<OrvexEngine::GameObject>& go : lightPoints)
        if (Game::Alive(go))
            OrvexEngine::Object::Destroy(Ref<OrvexEngine::Object>(go.Get()));
    lightPoints.clear();
}

void QZ_PaintHint::ScriptConstructor()
{
    hintDecreaseFactor = 0.3f;
    extraWaitSize = 0.5f;
}

float QZ_PaintHint::GetDecreaseSpeed()
{
    return brushManager->recentAddedDecreaseSpeed * hintDecreaseFactor;
}

void QZ_PaintHint::SetExtraSize(Vector2 extraSize)
{
    // Enlarges the starting size by a share of the brush: with extraWaitSize 0.5 and a brush width
    // of 8, x grows by 0.5 * 8 * 0.5 = 2.
    QZ_Paint::SetExtraSize(Vector2(extraSize.x + extraWaitSize * float(brushManager->brushWidth) * 0.5f,
                                   extraSize.y + extraWaitSize * float(brushManager->brushHeight) * 0.5f));
}

// Hides the finished quad by depth, keeping its vertices in place so that the indices of the other
// quads stay valid.
void QZ_PaintHint::OnRecentVertexFinished(int32_t first)
{
    for (int32_t v = first; v < first + 4; v++)
        verticesList[size_t(v)].z = brushManager->removedBrushZ;
    removedVerticesCount += 4;
    erasedAPainting = true;
    // With two quads (8 vertices) the first to finish gives 4 and only uploads the new depths; the
    // second gives 8 and clears the mesh.
    if (removedVerticesCount >= int32_t(verticesList.size()))
        ClearGeometry();
    else
        UploadVertices();
}

ORVEX_SCRIPT_CLASS(QZ_PaintElectricity, GameRegistration::kModule, "", "QZ_PaintElectricity")
{
    using namespace GameRegistration;
    c.Constructor(&QZ_PaintElectricity::ScriptConstructor);
    c.Field("physicsManager", &QZ_PaintElectricity::physicsManager, kRuntime);
    c.Field("quadSize", &QZ_PaintElectricity::quadSize, kLevelData);
    c.Field("quadPositionRandomize", &QZ_PaintElectricity::quadPositionRandomize, kLevelData);
    c.Method<static_cast<void (QZ_PaintElectricity::*)()>(&QZ_PaintElectricity::Initialize)>("Initialize");
    c.Method<&QZ_PaintElectricity::LightPointsClear>("LightPointsClear");
}

ORVEX_SCRIPT_CLASS(QZ_PaintHint, GameRegistration::kModule, "", "QZ_PaintHint")
{
    using namespace GameRegistration;
    c.Constructor(&QZ_PaintHint::ScriptConstructor);
    c.Field("hintDecreaseFactor", &QZ_PaintHint::hintDecreaseFactor, kLevelData);
    c.Field("extraWaitSize", &QZ_PaintHint::extraWaitSize, kLevelData);
}
