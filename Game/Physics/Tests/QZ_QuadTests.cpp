/*
 * Checks QZ_Quad's box geometry and the contact records of QZ_CollisionsInfo against numbers
 * worked out by hand. The quad tests run on plain values, partly as tables whose text names the
 * failing row. The contact test starts the script engine first and then follows one floor record
 * through adding and resetting. Boxes are given by centre and full size, so a width of 10 at 0
 * reaches from -5 to 5.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Game/Base/QZ_Quad.h"
#include "Game/Physics/QZ_Collision.h"
#include "ScriptAPI/Tests/ScriptAPITestEnvironment.h"

using OrvexEngine::Vector2;
using OrvexEngine::Vector3;

namespace QZ_QuadTestsDetail
{
// Stands for no displacement in the overlap calls that take a vector for each quad.
const Vector3 kNone(0.0f, 0.0f, 0.0f);
// Width and height are full sizes around the centre. The depth is 3 rather than 0, so a result
// that keeps the quad's depth can be told from one that is flat.
QZ_Quad Box(float x, float y, float w, float h)
{
    return QZ_Quad(Vector3(x, y, 3.0f), w, h);
}
} // namespace QZ_QuadTestsDetail
using namespace QZ_QuadTestsDetail;

TEST(QuadGeometry, OverlapAndPointTestsCountEdgesAsInside)
{
    const QZ_Quad a = Box(0.0f, 0.0f, 10.0f, 10.0f); // -5..5 both ways
    const struct
    {
        QZ_Quad other;
        // Added to this quad's reach on each axis: with 2, the right edge at 5 counts as 7 and
        // just touches a box of width 10 centred at 12.
        float bordersX, bordersY;
        bool overlaps;
        const char* what;
    } cases[] = {
        {Box(10.0f, 0.0f, 10.0f, 10.0f), 0.0f, 0.0f, true, "sharing the right edge"},
        {Box(10.0f, 10.0f, 10.0f, 10.0f), 0.0f, 0.0f, true, "sharing a corner"},
        {Box(10.01f, 0.0f, 10.0f, 10.0f), 0.0f, 0.0f, false, "just apart"},
        {Box(10.0f, 0.0f, 10.0f, 10.0f), -0.5f, 0.0f, false, "negative borders shrink this quad"},
        {Box(12.0f, 0.0f, 10.0f, 10.0f), 2.0f, 0.0f, true, "borders widen this quad"},
        {Box(0.0f, 12.0f, 10.0f, 10.0f), 2.0f, 0.0f, false, "x borders do not widen y"},
        {QZ_Quad::get_NotInitialized(), 0.0f, 0.0f, true, "a quad of size 0 at a point inside"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.overlaps, a.Overlaps(c.other, c.bordersX, c.bordersY)) << c.what;
    // The depth of 99 has no effect; x and y alone decide.
    EXPECT_TRUE(a.IsPointInsideQuad(Vector3(5.0f, -5.0f, 99.0f))) << "a corner";
    EXPECT_FALSE(a.IsPointInsideQuad(Vector2(5.001f, 0.0f)));
    EXPECT_TRUE(a.IsPointInsideQuad(Vector2(6.0f, 0.0f), 1.0f, 0.0f));
    // The second vector moves the quad: shifted by 10 it covers 5 to 15 on x, so 14 lies inside.
    EXPECT_TRUE(a.IsPointInsideQuad(Vector3(14.0f, 0.0f, 0.0f), Vector3(10.0f, 0.0f, 0.0f)));
    // This quad is a single point at the origin. The point test does not depend on the initialized
    // flag, so the origin itself still counts as inside.
    const QZ_Quad none = QZ_Quad::get_NotInitialized();
    EXPECT_FALSE(none.IsInitialized());
    EXPECT_TRUE(none.IsPointInsideQuad(Vector2(0.0f, 0.0f)));
    EXPECT_FALSE(none.IsPointInsideQuad(Vector2(0.0f, 0.001f)));

    Vector2 rel;
    // Relative positions run from 0 at the left or bottom edge to 1 at the opposite one: 10 / 10 +
    // 0.5 gives 1.5, and -10 / 10 + 0.5 gives -0.5.
    EXPECT_FALSE(a.IsPointInsideQuadRelative(Vector2(10.0f, -10.0f), rel));
    EXPECT_FLOAT_EQ(1.5f, rel.x) << "written also outside";
    EXPECT_FLOAT_EQ(-0.5f, rel.y);
    none.IsPointInsideQuadRelative(Vector2(1.0f, 0.0f), rel);
    EXPECT_FALSE(std::isfinite(rel.x)) << "a zero width gives no finite position";
}

TEST(QuadGeometry, TotalAreasKeepTheirDepthAndCornersStayFlat)
{
    QZ_Quad a = Box(0.0f, 0.0f, 10.0f, 10.0f);
    a.AddQuadToTotalArea(Box(1.0f, 1.0f, 2.0f, 2.0f));
    EXPECT_FLOAT_EQ(-5.0f, a.leftBound);
    EXPECT_FLOAT_EQ(10.0f, a.width) << "a quad inside changes nothing";
    // The new box covers 19 to 21 on x and -10 to 10 on y, so the union on x is -5 to 21: width
    // 26, centre 8.
    a.AddQuadToTotalArea(Box(20.0f, 0.0f, 2.0f, 20.0f));
    EXPECT_FLOAT_EQ(-5.0f, a.leftBound);
    EXPECT_FLOAT_EQ(21.0f, a.rightBound) << "spans both and the gap";
    EXPECT_FLOAT_EQ(10.0f, a.topBound);
    EXPECT_FLOAT_EQ(8.0f, a.center.x);
    EXPECT_FLOAT_EQ(3.0f, a.center.z) << "this quad's own depth";
    EXPECT_FLOAT_EQ(0.0f, a.topRight.z);
    EXPECT_FLOAT_EQ(26.0f, a.width);

    // A quad that is not initialized is not treated as empty: its point at the origin is joined
    // with 9 to 11, giving 0 to 11 on both axes.
    QZ_Quad none = QZ_Quad::get_NotInitialized();
    none.AddQuadToTotalArea(Box(10.0f, 10.0f, 2.0f, 2.0f));
    EXPECT_FLOAT_EQ(0.0f, none.leftBound) << "the origin stays in the box";
    EXPECT_FLOAT_EQ(11.0f, none.topBound);
    EXPECT_FALSE(none.IsInitialized()) << "the flag is left as it was";
}

TEST(QuadGeometry, RelativeOverlapIsThePenetrationInThisQuadsSize)
{
    // Width and height differ, so dividing an overlap by the wrong side would show.
    const QZ_Quad a = Box(0.0f, 0.0f, 10.0f, 20.0f);
    const struct
    {
        QZ_Quad other;
        float x, y;
        const char* what;
    } cases[] = {
        {Box(0.0f, 0.0f, 4.0f, 4.0f), 0.0f, 0.0f, "same centre"},
        {Box(-8.0f, 0.0f, 10.0f, 20.0f), -0.2f, 0.0f, "this one lies right: negative"},
        {Box(8.0f, 0.0f, 10.0f, 20.0f), 0.2f, 0.0f, "this one lies left: positive"},
        {Box(30.0f, 15.0f, 10.0f, 20.0f), 0.0f, 0.25f, "apart on x, overlapping 5 of 20 on y"},
    };
    for (const auto& c : cases)
    {
        // In the second row the boxes share -5 to -3, which is 2 of this quad's width of 10, hence
        // 0.2. Each axis is worked out alone, so the last row has a y value although the boxes are
        // apart on x.
        const Vector2 r = a.GetRelativeOverlap(c.other, kNone, kNone);
        EXPECT_FLOAT_EQ(c.x, r.x) << c.what;
        EXPECT_FLOAT_EQ(c.y, r.y) << c.what;
    }
    EXPECT_TRUE(a.CompleteOverlaps(Box(1.0f, 1.0f, 2.0f, 2.0f), kNone, kNone));
    EXPECT_TRUE(Box(1.0f, 1.0f, 2.0f, 2.0f).CompleteOverlaps(a, kNone, kNone)) << "either order";
    EXPECT_TRUE(a.CompleteOverlaps(a, kNone, kNone));
    EXPECT_FALSE(a.CompleteOverlaps(Box(1.0f, 1.0f, 2.0f, 2.0f), Vector3(100.0f, 0.0f, 0.0f), kNone));
    EXPECT_TRUE(a.OverlapsX(Box(0.0f, 100.0f, 1.0f, 1.0f), 0.0f, 0.0f, kNone, kNone)) << "y not looked at";
}

TEST(CollisionRecords, ContactsPerSideKeepTerrainAndBodyApart)
{
    ScriptAPITesting::InitializeEngineForScriptAPI();
    ScriptRuntime::Ref<QZ_CollisionsInfo> info = QZ_CollisionsInfo::New();
    info->Initialize();
    // This is the record info itself holds, not a copy: what is added here shows up in info->Floor
    // below.
    ScriptRuntime::Ref<QZ_CollisionDirection> floor = info->GetCollisionDirection(Direction::Floor);
    EXPECT_EQ(Direction::Floor, floor->direction);
    EXPECT_EQ(nullptr, info->GetCollisionDirection(Direction(7)).Get());

    floor->AddCollision(TerrainColor::White);
    EXPECT_FALSE(floor->HasCollided()) << "empty space is no contact";
    floor->AddCollision(TerrainColor::Blue, nullptr, 2.5f, 3);
    EXPECT_TRUE(floor->HasCollided());
    floor->AddCollision(TerrainColor::Red);
    EXPECT_EQ(TerrainColor::Red, floor->collisionWithTerrain.collisionColor) << "the last terrain contact wins";
    EXPECT_EQ(0, floor->collisionsWithObjects->Count()) << "terrain contacts never reach the object list";
    floor->collisionWithTerrain.resolved = true;
    // The Object colour stands for a body contact and goes to the object list, which is why the
    // terrain record keeps Red.
    const QZ_Collision copy = floor->AddCollision(TerrainColor::Object);
    EXPECT_EQ(Direction::Floor, copy.direction);
    EXPECT_EQ(TerrainColor::Red, floor->collisionWithTerrain.collisionColor) << "a body contact leaves the terrain's";
    EXPECT_EQ(1, info->Floor->collisionsWithObjects->Count());
    EXPECT_TRUE(info->HasCollisionsWithObjects());

    // The flag is cleared but the colour stays, so a colour alone does not prove a contact;
    // hasCollided has to be read with it.
    info->ResetCollisionsWithTerrain(Direction::Floor);
    EXPECT_FALSE(floor->collisionWithTerrain.hasCollided);
    EXPECT_EQ(TerrainColor::Red, floor->collisionWithTerrain.collisionColor) << "the colour is still readable";
    EXPECT_TRUE(floor->HasCollided()) << "the body contact remains";
    // A contact on a second side shows that the full reset reaches more than the floor.
    info->Roof->AddCollision(TerrainColor::Green);
    info->ResetAllCollisions();
    EXPECT_FALSE(info->HasAnyCollision());
    EXPECT_FALSE(info->HasCollisionsWithObjects());
}
