// The terrain types the bodies name before the terrain subsystem lands, in
// their least form: no code map, so every query finds open space.

#include <algorithm>

#include "Game/Core/GameLookup.h"
#include "Game/Core/GameRegistration.h"
#include "Game/Physics/QZ_PhysicsManager.h"
#include "Game/Terrain/QZ_Paint.h"
#include "Game/Terrain/QZ_Terrain.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

QZ_Terrain::~QZ_Terrain() = default;

// The list has to exist before Initialize runs, because Initialize calls Clear on it without a
// check. The id starts at -1, the value the texture reader also uses for no terrain.
void QZ_Terrain::ScriptConstructor()
{
    terrainConnections = ScriptRuntime::New<ScriptRuntime::List<ScriptRuntime::Ref<QZ_Terrain>>>();
    id = -1;
}

// The quad is taken from the transform's position and its local x and y scale at the moment of the
// call. IsInsideTerrain works on that stored quad, so a transform moved or rescaled later is not
// followed until this runs again.
void QZ_Terrain::Initialize()
{
    Ref<OrvexEngine::Transform> transform = get_transform();
    const Vector3 scale = transform->get_localScale();
    quad = QZ_Quad::Make(transform->get_position(), scale.x, scale.y);
    // Emptied before the terrain is handed to the manager, so a repeated call does not carry over
    // the connections of an earlier one.
    terrainConnections->Clear();
    Game::FindObject<QZ_PhysicsManager>()->AddTerrain(Ref<QZ_Terrain>(this));
}

// Clamps to the pixel columns: with a width of 100, 120 gives 99 and -5 gives 0. The lower bound
// is applied last, so a width of 0 gives 0 rather than -1.
int32_t QZ_Terrain::CorrectX(int32_t x) const
{
    return std::max(0, std::min(x, GetWidthInPixels() - 1));
}

int32_t QZ_Terrain::CorrectY(int32_t y) const
{
    return std::max(0, std::min(y, GetHeightInPixels() - 1));
}

TerrainColor QZ_Terrain::GetColor(int32_t, int32_t) const
{
    return TerrainColor::White;
}

// The relative position is scaled by the quad's size and the pixels per world unit, then cut
// towards zero: 0.53 on a quad 10 wide with factor 16 is 84.8, so pixel 84. The pixel is written
// for points outside too, so callers must look at the result before using it.
bool QZ_Terrain::IsInsideTerrain(Vector3 position, Vector2& terrainPixel) const
{
    Vector2 relative;
    const bool inside = quad.IsPointInsideQuadRelative(Vector2(position.x, position.y), relative);
    terrainPixel = Vector2(float(int32_t(relative.x * quad.width * worldToTerrainPixelFactor.x)),
                           float(int32_t(relative.y * quad.height * worldToTerrainPixelFactor.y)));
    return inside;
}

// No floor is ever found, yet every output gets a value, so a caller may read them without looking
// at the result. The height pixel is simply y1 handed back.
bool QZ_Terrain::CheckFloor(int32_t, int32_t, int32_t y1, float, float, bool, float, TerrainColor& colorCollision,
                            float& terrainH, int32_t& pixelH, int32_t& terrainAngle, bool& isAtBorderLeft,
                            bool& isAtBorderRight, Vector2& colorCollisionPixel, bool& isSlidingLeft,
                            bool& isSlidingRight)
{
    colorCollision = TerrainColor::White;
    terrainH = 0.0f;
    pixelH = y1;
    terrainAngle = 0;
    isAtBorderLeft = isAtBorderRight = isSlidingLeft = isSlidingRight = false;
    colorCollisionPixel = Vector2(0.0f, 0.0f);
    return false;
}

bool QZ_Terrain::CheckRoof(int32_t, int32_t, int32_t y1, float, float, int32_t& roofTerrainAngle,
                           TerrainColor& colorCollision, float& terrainH, int32_t& pixelH, Vector2& colorCollisionPixel)
{
    roofTerrainAngle = 0;
    colorCollision = TerrainColor::White;
    terrainH = 0.0f;
    pixelH = y1;
    colorCollisionPixel = Vector2(0.0f, 0.0f);
    return false;
}

namespace TerrainSeamsDetail
{
// Shared by both side checks. True here means the way is free, the opposite sense of CheckFloor
// and CheckRoof, where false means nothing was hit. The pixel handed back is the x1 that was asked
// for.
bool OpenSide(int32_t x1, float& terrainX, int32_t& pixelX, TerrainColor& colorCollision, bool& isAngleCollision,
              bool& quarter, bool& quarterTop, Vector2& colorCollisionPixel)
{
    terrainX = 0.0f;
    pixelX = x1;
    colorCollision = TerrainColor::White;
    isAngleCollision = quarter = quarterTop = false;
    colorCollisionPixel = Vector2(0.0f, 0.0f);
    return true;
}
} // namespace TerrainSeamsDetail

bool QZ_Terrain::CanAdvanceRight(int32_t, int32_t x1, int32_t, bool, float, float, float, float, float& terrainX,
                                 int32_t& pixelX, TerrainColor& colorCollision, bool& isAngleCollision, bool& quarter,
                                 bool& quarterTop, Vector2& colorCollisionPixel)
{
    return TerrainSeamsDetail::OpenSide(x1, terrainX, pixelX, colorCollision, isAngleCollision, quarter, quarterTop,
                                        colorCollisionPixel);
}

bool QZ_Terrain::CanAdvanceLeft(int32_t, int32_t x1, int32_t, bool, float, float, float, float, float& terrainX,
                                int32_t& pixelX, TerrainColor& colorCollision, bool& isAngleCollision, bool& quarter,
                                bool& quarterTop, Vector2& colorCollisionPixel)
{
    return TerrainSeamsDetail::OpenSide(x1, terrainX, pixelX, colorCollision, isAngleCollision, quarter, quarterTop,
                                        colorCollisionPixel);
}

ORVEX_SCRIPT_CLASS(QZ_Paint, GameRegistration::kModule, "", "QZ_Paint") {}

// The connections, id and quad are filled in by ScriptConstructor and Initialize and are
// registered as kRuntime. The two pixel factors are not set by either and are registered as
// kLevelData.
ORVEX_SCRIPT_CLASS(QZ_Terrain, GameRegistration::kModule, "", "QZ_Terrain")
{
    using namespace GameRegistration;
    c.Constructor(&QZ_Terrain::ScriptConstructor);
    c.Field("terrainConnections", &QZ_Terrain::terrainConnections, kRuntime);
    c.Field("id", &QZ_Terrain::id, kRuntime);
    c.Field("worldToTerrainPixelFactor", &QZ_Terrain::worldToTerrainPixelFactor, kLevelData);
    c.Field("terrainPixelToWorldFactor", &QZ_Terrain::terrainPixelToWorldFactor, kLevelData);
    c.Field("quad", &QZ_Terrain::quad, kRuntime);
    c.Field("hasPaintedBrownLastFrame", &QZ_Terrain::hasPaintedBrownLastFrame, kRuntime);
    c.Method<&QZ_Terrain::IsReaded>("IsReaded");
    c.Method<&QZ_Terrain::Initialize>("Initialize");
}
