/*
 * Checks the prepass lighting helpers as plain functions, with no rendering: tables of inputs are
 * run through them and the results compared with exact numbers. The stencil tests share one byte
 * layout: the object value written by the base pass must agree with the read mask and reference
 * planned for each light draw. The layer map comes first in that chain, since both the object
 * value and the light plan take it as input. The remaining tests cover draw order, the closed
 * meshes that stand for light volumes, and the fade vectors handed to each draw.
 */
#include "Runtime/Camera/PrePassLighting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Bits are handed out in ascending layer order, counting down from 3, over the union of what all
// the lights exclude. With one light leaving out layer 9 and another leaving out 2 and 31, layer 2
// gets bit 3, layer 9 gets bit 2 and layer 31 gets bit 1. A mask of zero adds nothing to that
// union, so {~0u, 0u} still gives an empty map.
TEST(PrePassLighting, TheFirstFourExcludedLayersGetStencilBitsThreeDownToZero)
{
    const struct
    {
        std::vector<uint32_t> lightMasks;
        std::map<int, int> bits;
        // Counts the excluded layers, not the bits given out, so it can exceed four: the last case
        // expects 6 with only four bits assigned.
        int count;
    } cases[] = {
        {{}, {}, 0},
        {{~0u, 0u}, {}, 0},
        {{~(1u << 5)}, {{5, 3}}, 1},
        {{~(1u << 9), ~((1u << 2) | (1u << 31))}, {{2, 3}, {9, 2}, {31, 1}}, 3},
        // Six excluded layers: the two highest get no bit.
        {{~0x3Fu}, {{0, 3}, {1, 2}, {2, 1}, {3, 0}}, 6},
    };
    for (const auto& c : cases)
    {
        const LightLayerStencilMap map = BuildLightLayerStencilMap(ExcludedLightLayers(c.lightMasks));
        EXPECT_EQ(c.count, map.count);
        for (int layer = 0; layer < 32; ++layer)
        {
            // All 32 layers are checked, so a bit given to a layer that should have none also
            // fails; -1 is the value for no bit.
            auto it = c.bits.find(layer);
            EXPECT_EQ(it != c.bits.end() ? it->second : -1, map.bits[layer]) << "layer " << layer;
        }
    }
}

// The value is a sum of independent flags: 0x80 in every case, 0x40 when lit in realtime, 0x20
// beyond the shadow range, plus the layer's bit if it has one. Layer 4 holds bit 3 here, so an
// object on it that is unlit and beyond shadows gives 0x80 + 0x20 + 0x08 = 0xA8. Layer 31 has no
// bit and adds nothing.
TEST(PrePassLighting, ObjectStencilCombinesLightingShadowRangeAndLayerBits)
{
    const LightLayerStencilMap layers = BuildLightLayerStencilMap((1u << 4) | (1u << 6));
    const struct
    {
        bool realtimeLit, beyondShadows;
        int layer;
        int expected;
    } cases[] = {
        {false, false, 0, 0x80}, {true, false, 0, 0xC0}, {true, true, 0, 0xE0},
        {false, true, 4, 0xA8},  {true, false, 6, 0xC4}, {true, false, 31, 0xC0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, PrePassObjectStencil(c.realtimeLit, c.beyondShadows, c.layer, layers))
            << "layer " << c.layer;
    // The light-volume bit is the lighting pass's own: the base pass never writes it.
    EXPECT_EQ(0, kPrePassStencilBaseWriteMask & kPrePassStencilLightVolume);
}

// Most rows set a lower-ranked key to favour the second entry, so a comparison that ranks the keys
// in the wrong order fails. In the lightmap row, for example, the second entry is nearer (-1
// against -100) yet must still come later.
TEST(PrePassLighting, ObjectsSortByLayerQueueLightmapBatchThenNearFirst)
{
    auto entry = [](const char*, int layeringKey, int queue, int lightmap, int batch, float distance, int order)
    {
        RenderObjectEntry e;
        e.layeringKey = layeringKey;
        e.queue = uint16_t(queue);
        e.lightmapIndex = uint16_t(lightmap);
        e.staticBatchIndex = batch;
        e.sortDistance = distance;
        e.distanceSortingOrder = int16_t(order);
        return e;
    };
    // Distances are negative squared distances: larger is nearer.
    const struct
    {
        RenderObjectEntry first, second;
        const char* why;
    } cases[] = {
        {entry("", 0, 2000, 0, 0, 0, 0), entry("", 1, 1000, 0, 0, 0, 0), "sorting layer first"},
        {entry("", 1 << 16, 1000, 0, 0, 0, 0), entry("", 2 << 16, 1000, 0, 0, 0, 0), "then sorting order"},
        {entry("", 0, 1000, 5, 0, 0, 0), entry("", 0, 2000, 0, 0, 0, 0), "then queue"},
        {entry("", 0, 2000, 0, 0, -100, 0), entry("", 0, 2000, 1, 0, -1, 0), "then lightmap"},
        {entry("", 0, 2000, 0, 3, -100, 0), entry("", 0, 2000, 0, 1, -1, 0), "then static batch, descending"},
        {entry("", 0, 2000, 0, 0, -1, 0), entry("", 0, 2000, 0, 0, -100, 0), "then nearer first"},
        {entry("", 0, 2000, 0, 0, -5, 2), entry("", 0, 2000, 0, 0, -5, 1), "equal distance: higher order first"},
    };
    for (const auto& c : cases)
    {
        // Both directions are tested because a sort needs a strict order: if each entry claimed to
        // precede the other, the result would be undefined.
        EXPECT_TRUE(ComparePrePassObjects(c.first, c.second)) << c.why;
        EXPECT_FALSE(ComparePrePassObjects(c.second, c.first)) << c.why;
    }
    const RenderObjectEntry same = entry("", 0, 2000, 0, 0, -5, 1);
    // An entry must not precede itself, so full ties have to return false.
    EXPECT_FALSE(ComparePrePassObjects(same, same));
}

// A first draw with base 64 reads 192 and expects 192, so it accepts object values 0xC0 and 0xE0
// alike. The second draw reads 224 and expects 128: it takes 0x80 but rejects 0xA0, an object
// beyond the shadow range. Mode 1 needs dual lightmaps to get that second draw, while mode 2 gets
// it without them. Type 3 resolves to mode 2 even when its inputs say mode 0 and not lightmapped.
TEST(PrePassLighting, LightDrawsFollowTheLightmappingModeAndDualLightmaps)
{
    const LightLayerStencilMap layers = BuildLightLayerStencilMap(0);
    const struct
    {
        int type;
        bool lightmapped;
        int mode;
        bool dual;
        int expectedMode, draws, base0, base1;
        int read0, read1;
    } cases[] = {
        {2, false, 2, false, 0, 1, 0, 0, 128, 0},   {2, true, 0, false, 0, 1, 0, 0, 128, 0},
        {2, true, 1, false, 1, 1, 64, 0, 192, 0},   {2, true, 1, true, 1, 2, 64, 0, 192, 224},
        {2, true, 2, false, 2, 2, 64, 0, 192, 224}, {3, false, 0, false, 2, 2, 64, 0, 192, 224},
    };
    for (const auto& c : cases)
    {
        PrePassLightInput light;
        light.type = c.type;
        light.lightmapped = c.lightmapped;
        light.lightmappingMode = c.mode;
        light.dualLightmaps = c.dual;
        // Crossing both planes rules out volume marking, which would otherwise add 0x10 to the
        // masks and references of a light that is not lightmapped and hide the values under test.
        light.crossesNear = light.crossesFar = true;
        const PrePassLightPlan plan = PlanPrePassLight(light, layers);
        const std::string what =
            "type " + std::to_string(c.type) + " mode " + std::to_string(c.mode) + (c.dual ? " dual" : "");
        EXPECT_EQ(c.expectedMode, plan.lightMode) << what;
        // Fatal on mismatch, because the per-draw entries read below only mean something when the
        // draw count is right.
        ASSERT_EQ(c.draws, plan.drawCount) << what;
        EXPECT_EQ(c.base0, plan.baseValues[0]) << what;
        EXPECT_EQ(128 + c.base0, plan.tests[0].reference) << what;
        EXPECT_EQ(c.read0, plan.tests[0].readMask) << what;
        if (c.draws == 2)
        {
            EXPECT_EQ(128 + c.base1, plan.tests[1].reference) << what;
            EXPECT_EQ(c.read1, plan.tests[1].readMask) << what;
        }
    }
}

TEST(PrePassLighting, ExcludedLayersWithBitsJoinTheReadMaskAndSmallVolumesAreMarked)
{
    // Layers 1..6 excluded by some light: 1-4 have bits 3..0, 5 and 6 none.
    const LightLayerStencilMap layers = BuildLightLayerStencilMap(0x7Eu);
    PrePassLightInput light;
    light.type = 2;
    light.cullingMask = ~((1u << 2) | (1u << 6));
    PrePassLightPlan plan = PlanPrePassLight(light, layers);
    EXPECT_EQ(1u << 2, plan.excludedLayerBits) << "layer 2 has bit 2; layer 6 has none and is ignored";
    EXPECT_TRUE(plan.markVolume);
    EXPECT_FALSE(plan.insideVolume);
    // The layer bit is in the read mask but not in the reference, so a pixel passes only if that
    // bit is zero. An object on layer 2 stores 0x04 and is rejected; one on another layer passes
    // once its pixel carries the 0x10 mark.
    EXPECT_EQ(0x80 | 0x10 | 0x04, plan.tests[0].readMask);
    EXPECT_EQ(0x80 | 0x10, plan.tests[0].reference);
    // Writing is limited to the mark bit, so zeroing on pass clears the mark and leaves the
    // object's own bits for later lights.
    EXPECT_EQ(0x10, plan.tests[0].writeMask);
    EXPECT_TRUE(plan.tests[0].zeroOnPass);

    light.cullingMask = ~0u;
    plan = PlanPrePassLight(light, layers);
    EXPECT_EQ(0, plan.excludedLayerBits) << "a light that sees every layer tests no layer bit";

    // For types 0 and 2 the plane crossings decide: neither plane means the volume is marked, near
    // alone means the camera is inside, far alone means no special handling, and both mean a quad.
    // Type 1 is a quad even with no crossing. The lightmapped row crosses nothing and still must
    // not be marked.
    const struct
    {
        int type;
        bool nearPlane, farPlane, lightmapped;
        bool mark, inside, quad;
    } volumes[] = {
        {2, false, false, false, true, false, false}, {0, false, false, false, true, false, false},
        {2, true, false, false, false, true, false},  {0, false, true, false, false, false, false},
        {2, true, true, false, false, false, true},   {1, false, false, false, false, false, true},
        {2, false, false, true, false, false, false},
    };
    for (const auto& v : volumes)
    {
        light.type = v.type;
        light.crossesNear = v.nearPlane;
        light.crossesFar = v.farPlane;
        light.lightmapped = v.lightmapped;
        // Only the lightmapped row depends on this; the same light object is reused, so each field
        // the table varies is set again on every pass.
        light.lightmappingMode = 1;
        plan = PlanPrePassLight(light, layers);
        const std::string what = "type " + std::to_string(v.type) + (v.nearPlane ? " near" : "") +
                                 (v.farPlane ? " far" : "") + (v.lightmapped ? " lightmapped" : "");
        EXPECT_EQ(v.mark, plan.markVolume) << what;
        EXPECT_EQ(v.inside, plan.insideVolume) << what;
        EXPECT_EQ(v.quad, PrePassLightAsQuad(v.type, v.nearPlane, v.farPlane)) << what;
    }
}

TEST(PrePassLighting, PointLightsSwitchToTheIcosphereAboveAQuarterOfTheViewport)
{
    EXPECT_FALSE(UseLightIcosphere(0.1f));
    // The limit itself stays on the simpler mesh. 0.25 is exact in binary, so this tests the
    // boundary without rounding.
    EXPECT_FALSE(UseLightIcosphere(0.25f));
    EXPECT_TRUE(UseLightIcosphere(0.2501f));
}

// Every edge used once in each direction: closed, consistently wound.
void ExpectClosed(const LightShapeMesh& mesh, const char* what)
{
    // Keys are directed index pairs: triangle (a, b, c) adds a-b, b-c and c-a, and its neighbour
    // across a-b must add b-a. A flipped triangle would repeat a direction and give a count of 2.
    // Matching is by index, so vertices duplicated at one position would show up as open edges.
    std::map<std::pair<int, int>, int> edges;
    for (size_t i = 0; i < mesh.indices.size(); i += 3)
        for (int k = 0; k < 3; ++k)
            edges[{mesh.indices[i + k], mesh.indices[i + (k + 1) % 3]}]++;
    for (const auto& [edge, uses] : edges)
    {
        EXPECT_EQ(1, uses) << what << ": edge " << edge.first << "-" << edge.second;
        EXPECT_EQ(1u, edges.count({edge.second, edge.first})) << what << ": open edge";
    }
}

TEST(PrePassLighting, SphereMeshesAreClosedOutwardAndJustEncloseTheUnitSphere)
{
    const struct
    {
        LightShapeMesh mesh;
        size_t triangles;
        float maxRadius;
        const char* what;
    } shapes[] = {
        {MakeLightIcosahedron(), 20, 1.26f, "icosahedron"},
        {MakeLightIcosphere(), 320, 1.02f, "icosphere"},
    };
    for (const auto& s : shapes)
    {
        // Checked before the walks below, which read the indices three at a time.
        ASSERT_EQ(s.triangles * 3, s.mesh.indices.size()) << s.what;
        ExpectClosed(s.mesh, s.what);
        for (size_t i = 0; i < s.mesh.indices.size(); i += 3)
        {
            const Vector3f& a = s.mesh.vertices[s.mesh.indices[i]];
            // With a unit normal, the dot product with any corner is the signed distance from the
            // origin to the face plane. One test therefore covers winding and size: an inward face
            // gives a negative value, and a face cutting into the sphere gives less than 1.
            const Vector3f n = Normalize(
                Cross(s.mesh.vertices[s.mesh.indices[i + 1]] - a, s.mesh.vertices[s.mesh.indices[i + 2]] - a));
            // The face plane lies outside the unit sphere, normal pointing out.
            EXPECT_GE(Dot(n, a), 1.0f) << s.what << " face " << i / 3;
        }
        // Vertices are the farthest points of a flat-faced mesh, so they bound its overdraw. An
        // icosahedron around the unit sphere has corners at about 1.258, just under its limit of
        // 1.26.
        for (const Vector3f& v : s.mesh.vertices)
            EXPECT_LT(Magnitude(v), s.maxRadius) << s.what << ": no looser than needed";
    }
}

TEST(PrePassLighting, ThePyramidIsClosedOutwardAndHoldsTheUnitCone)
{
    const LightShapeMesh pyramid = MakeLightPyramid();
    ExpectClosed(pyramid, "pyramid");
    // Points of the cone of slope 1 (a circle of radius z at depth z) lie on
    // the inner side of every face.
    for (int step = 0; step < 16; ++step)
    {
        // The step is an eighth of pi, so 16 steps go once round the circle.
        const float angle = float(step) * 0.3926991f;
        for (float z : {0.25f, 1.0f})
        {
            // Scaling all three coordinates keeps radius equal to depth, so the point stays on the
            // cone's side while the deepest circle moves to 0.999, just short of depth 1.
            const Vector3f p(std::cos(angle) * z * 0.999f, std::sin(angle) * z * 0.999f, z * 0.999f);
            for (size_t i = 0; i < pyramid.indices.size(); i += 3)
            {
                const Vector3f& a = pyramid.vertices[pyramid.indices[i]];
                const Vector3f n =
                    Cross(pyramid.vertices[pyramid.indices[i + 1]] - a, pyramid.vertices[pyramid.indices[i + 2]] - a);
                // The normal is left unnormalised because only the sign matters: positive would
                // put the point outside that face.
                EXPECT_LE(Dot(n, p - a), 0.0f) << "face " << i / 3 << " at angle step " << step;
            }
        }
    }
}
} // namespace

namespace
{
// Fade of a camera: x = 1 - strength (0 here), y = far / shadow distance,
// z and w the fade line.
const Vector4f kFade(0.0f, 2.5f, 0.25f, -3.0f);

// The fade line in z and w goes to one of the two vectors and the other gets zeros. It goes to the
// shadow data, except on draw 1 of light modes 1 and 2, where the lightmap takes it. Strength only
// reaches the x of the shadow data, as 1 - strength: 0.6 gives 0.4, while the lightmap's x stays
// 0.
TEST(PrePassLighting, EachDrawFadesRealtimeShadowsOrTheLightmapAsItsRoleSays)
{
    const struct
    {
        int lightMode, draw;
        float strength;
        Vector4f lightmapFade, shadowData;
        const char* what;
    } cases[] = {
        {0, 0, 1.0f, {0, 2.5f, 0, 0}, {0, 2.5f, 0.25f, -3}, "realtime light"},
        {0, 1, 0.6f, {0, 2.5f, 0, 0}, {0.4f, 2.5f, 0.25f, -3}, "every draw of a realtime light fades shadows"},
        {1, 0, 0.75f, {0, 2.5f, 0, 0}, {0.25f, 2.5f, 0.25f, -3}, "first draw of an automatic light"},
        {1, 1, 0.75f, {0, 2.5f, 0.25f, -3}, {0.25f, 2.5f, 0, 0}, "second draw swaps the fades"},
        {2, 1, 1.0f, {0, 2.5f, 0.25f, -3}, {0, 2.5f, 0, 0}, "second draw of a baked-only light"},
    };
    for (const auto& c : cases)
    {
        const PrePassDrawFade fade = PrePassLightDrawFade(kFade, c.strength, c.lightMode, c.draw);
        for (int i = 0; i < 4; ++i)
        {
            // Compared with a small tolerance, since 1 - 0.6f does not round to exactly 0.4f.
            EXPECT_FLOAT_EQ(c.lightmapFade[i], fade.lightmapFade[i]) << c.what << ": lightmap fade " << i;
            EXPECT_FLOAT_EQ(c.shadowData[i], fade.lightShadowData[i]) << c.what << ": shadow data " << i;
        }
    }
}

// With dual lightmaps the camera's fade passes through unchanged. Otherwise x and y are kept and
// the line becomes 1, 1, not the zeros used for the individual light draws.
TEST(PrePassLighting, ObjectsAfterTheLightsSeeTheLightmapFadeOnlyWithDualLightmaps)
{
    const struct
    {
        bool dual;
        Vector4f expected;
    } cases[] = {
        {true, kFade},
        {false, {0, 2.5f, 1, 1}},
    };
    for (const auto& c : cases)
    {
        const Vector4f fade = PrePassLightmapFadeAfterLights(kFade, c.dual);
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(c.expected[i], fade[i]) << (c.dual ? "dual" : "single") << " component " << i;
    }
}
} // namespace
