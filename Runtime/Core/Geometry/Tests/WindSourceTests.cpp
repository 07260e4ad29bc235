/*
 * Checks the wind vector that sources produce for a bounding box, alone and summed over a
 * WindSourceList. In the result, x, y and z hold direction times strength and w holds turbulence.
 * Sources take their position and orientation from a transform node made by the fixture, and join
 * a list through their node member. Most tests pass the time 2 explicitly so that the pulse is
 * fixed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Core/Geometry/WindSource.h"
#include "Runtime/Core/Transform/Tests/TransformTestFixture.h"

using namespace TransformTesting;

namespace
{
class WindSourceTest : public TransformTestBase
{
protected:
    // Gives tests the same strength settings, so expected values can be compared between them. It
    // does not add the source to a list.
    void Configure(WindSource& source, Transform* t, bool spherical)
    {
        source.gameObject = t->GetGameObjectPtr();
        source.spherical = spherical;
        source.radius = 10.0f;
        source.mainStrength = 2.0f;
        source.turbulence = 3.0f;
        source.pulseMagnitude = 0.5f;
        source.pulseFrequency = 0.25f;
    }

    // Compares all four components within 1e-5 and prints the actual wind on failure. A NaN in w
    // fails too, because the comparison is then false.
    static ::testing::AssertionResult WindNear(const Vector4f& expected, const Vector4f& actual)
    {
        return VectorNear(Vector3f(expected.x, expected.y, expected.z), Vector3f(actual.x, actual.y, actual.z),
                          1e-5f) &&
                       std::fabs(expected.w - actual.w) < 1e-5f
                   ? ::testing::AssertionSuccess()
                   : ::testing::AssertionFailure()
                         << "wind (" << actual.x << ", " << actual.y << ", " << actual.z << ", " << actual.w << ")";
    }
};

// Expected values are worked out by hand from the pulse and fall-off formulas.
TEST_F(WindSourceTest, SphericalSourceFallsOffTowardsItsRadius)
{
    WindSource source;
    Configure(source, MakeNode("wind", nullptr, false), true);
    // The box spans y 1 to 3 and z 3 to 5, so its nearest point to the origin is at squared
    // distance 1 + 9 = 10, and k = 1 - 10 / 100. The wind aims at the centre raised by half the
    // vertical extent, y = 2 + 0.5.
    AABB box(Vector3f(0, 2, 4), Vector3f(1, 1, 1));
    // Squared distance 10 to the box: k = 0.9; direction towards (0, 2.5, 4).
    EXPECT_TRUE(WindNear(Vector4f(0, 1.1676134f, 1.8681815f, 3.3045729f), source.ComputeWind(box, 2.0f)));

    AABB far(Vector3f(0, 0, 20), Vector3f(1, 1, 1));
    EXPECT_TRUE(WindNear(Vector4f(0, 0, 0, 0), source.ComputeWind(far, 2.0f))) << "beyond the radius: no wind";
    // The near face is at z = 10, so the squared distance equals the squared radius of 100 and the
    // fall-off reaches zero.
    AABB edge(Vector3f(0, 0, 11), Vector3f(1, 1, 1));
    EXPECT_TRUE(WindNear(Vector4f(0, 0, 0, 0), source.ComputeWind(edge, 2.0f))) << "exactly at the radius: no wind";
}

TEST_F(WindSourceTest, SphericalSourceAtTheTargetPointGivesNoDirectionNotNaN)
{
    WindSource source;
    Transform* t = MakeNode("wind", nullptr, false);
    // Places the source exactly on the point it would blow towards, 0.5 above the box centre, so
    // the direction has zero length and cannot be normalised.
    t->SetLocalPosition({0, 0.5f, 0});
    Configure(source, t, true);
    Vector4f w = source.ComputeWind(AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), 0.0f);
    EXPECT_EQ(0.0f, w.x);
    EXPECT_EQ(0.0f, w.y);
    EXPECT_EQ(0.0f, w.z);
    EXPECT_TRUE(std::isfinite(w.w));
    EXPECT_GT(w.w, 0.0f) << "turbulence still applies inside the source";
}

TEST_F(WindSourceTest, DirectionalSourceBlowsAlongItsForwardAxis)
{
    WindSource source;
    Transform* t = MakeNode("wind", nullptr, false);
    // A quarter turn about y carries the forward axis from z to x, so the expected wind has just
    // an x part.
    t->SetLocalRotation(AxisAngleDegrees({0, 1, 0}, 90));
    Configure(source, t, false);
    AABB box(Vector3f(10, 0, 0), Vector3f(50, 50, 50));
    // Both numbers contain the same pulse factor: 2 x 1.11996 for the strength and 3 x 1.11996 for
    // the turbulence.
    EXPECT_TRUE(WindNear(Vector4f(2.2399191f, 0, 0, 3.3598787f), source.ComputeWind(box, 2.0f)));
}

TEST_F(WindSourceTest, ListSumsSourcesAndStartsEmpty)
{
    WindSourceList& global = GetWindSourceList();
    // Requires that no other test has left a source in the global list.
    EXPECT_TRUE(global.IsEmpty());
    AABB box(Vector3f(10, 0, 0), Vector3f(1, 1, 1));
    EXPECT_TRUE(WindNear(Vector4f(0, 0, 0, 0), ComputeWindAtBounds(global, box)));

    // Declared before the sources, so it is destroyed after them; b is still linked when the test
    // ends.
    WindSourceList list;
    Transform* t = MakeNode("wind", nullptr, false);
    t->SetLocalRotation(AxisAngleDegrees({0, 1, 0}, 90));
    WindSource a, b;
    Configure(a, t, false);
    Configure(b, t, false);
    // Strengths 2 and 1 add up to 1.5 times the single-source wind, while the two equal
    // turbulences double.
    b.mainStrength = 1.0f;
    list.Add(a.node);
    list.Add(b.node);
    Vector4f sum = ComputeWindAtBounds(list, box, 2.0f);
    EXPECT_TRUE(WindNear(Vector4f(2.2399191f * 1.5f, 0, 0, 3.3598787f * 2.0f), sum));

    // With the clock fixed at 2, leaving out the time argument must give the same sum as passing 2
    // above.
    SetWindTimeSource([] { return 2.0f; });
    EXPECT_TRUE(WindNear(sum, ComputeWindAtBounds(list, box))) << "the installed clock must be used";
    // Uninstalls the test clock so that it does not affect later tests.
    SetWindTimeSource(nullptr);

    list.Remove(a.node);
    EXPECT_TRUE(WindNear(Vector4f(2.2399191f * 0.5f, 0, 0, 3.3598787f), ComputeWindAtBounds(list, box, 2.0f)));
    {
        WindSource temporary;
        Configure(temporary, t, false);
        // The source is destroyed at the closing brace while still linked, without a call to
        // Remove.
        list.Add(temporary.node);
    }
    EXPECT_TRUE(WindNear(Vector4f(2.2399191f * 0.5f, 0, 0, 3.3598787f), ComputeWindAtBounds(list, box, 2.0f)))
        << "a destroyed source must leave the list";
}
} // namespace
