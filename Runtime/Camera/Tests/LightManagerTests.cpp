/*
 * Checks which lights an object gets in forward rendering and how lights turn into spherical
 * harmonics and shader constants. The fixture holds one tiny node at the origin, a culled light
 * set, an index list and a buffer. Adding a light extends the set and the index list in step; a
 * query then picks from them and writes a block into the buffer, whose main light, entries, fades
 * and harmonics the tests read. The last tests skip the query: they hand one culled light, or
 * plain coefficients, to the harmonics functions and check the coefficients or the constants read
 * back from the graphics device.
 */
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightCulling.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Shaders/ShaderKeywords.h"

#include <bit>
#include <string>
#include <vector>

namespace
{
class LightManagerTest : public CameraTests::CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        // The box is so small that its size hardly changes a light's importance, yet it is not
        // zero: the harmonics test at the centre has to account for its squared extent.
        m_Node.worldAABB = AABB(Vector3f(0, 0, 0), Vector3f(0.01f, 0.01f, 0.01f));
        m_Node.localAABB = m_Node.worldAABB;
    }

    // A point light of range 10 at distance d along x: importance 1 / (1 + d^2 / 4).
    Light& AddLight(int type, float distance, int renderMode = kLightRenderModeAuto)
    {
        GameObject& go = NewGameObject("light");
        go.GetTransform().SetPosition(Vector3f(distance, 0, 0));
        std::string error;
        Light& light = *static_cast<Light*>(AddComponent(go, ClassID(Light), &error));
        light.SetType(type);
        light.SetIntensity(1.0f);
        light.SetRange(10.0f);
        light.SetRenderMode(renderMode);
        // The same fill routine serves point lights too, so the record's type is written after it.
        FillDirectionalVisibleLight(light, m_Set.lights.emplace_back());
        m_Set.lights.back().type = type;
        m_Set.counts[type == kLightDirectional ? kDirectionalLightGroup : kOnScreenPointLightGroup]++;
        // The index is the new record's position in m_Set.lights, which holds as long as both
        // lists grow and are cleared together.
        m_Indices.push_back(uint32_t(m_Indices.size()));
        return light;
    }

    // The query comes in by value, so a test sets just the options it cares about and the fixture
    // supplies the indices, count and node. The index pointer is taken here, after the last
    // AddLight, because growing the vector can move its storage.
    const ObjectLightBlock& Find(ForwardLightQuery query)
    {
        query.indices = m_Indices.data();
        query.count = int(m_Indices.size());
        query.node = &m_Node;
        const size_t offset = FindForwardLights(m_Buffer, m_Set, query);
        return GetLightBlock(m_Buffer, offset);
    }

    // Per-pixel lights come first in the entries and the vertex lights follow, so the first vertex
    // light is at index additionalCount.
    const Light* EntryLight(const ObjectLightBlock& block, int i) { return block.Entries()[i]->light; }

    TransformInfo m_Node;
    CameraLightSet m_Set;
    std::vector<uint32_t> m_Indices;
    LightBuffer m_Buffer;
};

TEST_F(LightManagerTest, WithoutLightsABlockHoldsOnlyTheAmbient)
{
    ForwardLightQuery query;
    query.ambient = ColorRGBAf(0.5f, 0.25f, 1.0f, 1.0f);
    const ObjectLightBlock& block = Find(query);
    // The factor is 1 / 0.2820948, the inverse of the constant basis function, so evaluating the
    // stored value gives the ambient back: 0.5 * 3.5449 = 1.7725, and 1.7725 * 0.2821 = 0.5.
    EXPECT_NEAR(block.sh[0], 0.5f * 3.5449078f, 1e-6f);
    EXPECT_NEAR(block.sh[1], 0.25f * 3.5449078f, 1e-6f);
    EXPECT_NEAR(block.sh[2], 1.0f * 3.5449078f, 1e-6f);
    // The 27 floats are nine coefficients with red, green and blue side by side; from index 3 on
    // they belong to the direction-dependent bands, which a flat ambient must leave at zero.
    for (int i = 3; i < 27; ++i)
        EXPECT_EQ(block.sh[i], 0.0f) << i;
    EXPECT_EQ(block.mainLight, nullptr);
    EXPECT_EQ(block.additionalCount, 0);
    EXPECT_EQ(block.vertexCount, 0);
    EXPECT_EQ(block.lastAdditionalFade, 1.0f);
    EXPECT_EQ(block.lastVertexFade, 1.0f);

    // The keyword is switched on first, so the check below proves that the setup turns it off and
    // not merely that it was off.
    GetGlobalShaderKeywordSet().Enable(GetShaderKeywordIndex("VERTEXLIGHT_ON"));
    SetupForwardBaseLights(block);
    EXPECT_FALSE(GetGlobalShaderKeywordSet().IsEnabled(GetShaderKeywordIndex("VERTEXLIGHT_ON")));
    EXPECT_EQ(GetGfxDevice().GetBuiltinParamValues().GetVectorParam(kShaderVecLightColor0Forward),
              Vector4f(0, 0, 0, 0));
}

// Six point lights of falling importance (0.8, 0.5, 0.3077, 0.2, 0.1379,
// 0.1) with two pixel lights: two per-pixel, the second cross-faded into the
// vertex lights, four vertex lights, the last of them faded too.
TEST_F(LightManagerTest, PixelAndVertexLightsCrossFadeAtTheirCutOffs)
{
    std::vector<Light*> lights;
    // Added out of order: the block follows importance.
    for (float d : {3.0f, 1.0f, 6.0f, 2.0f, 5.0f, 4.0f})
        lights.push_back(&AddLight(kLightPoint, d));
    // Finds a light by its distance; the order array must repeat the list in the loop above, since
    // lights are stored as they were added.
    auto at = [&](float d)
    {
        const float order[] = {3, 1, 6, 2, 5, 4};
        for (int i = 0; i < 6; ++i)
            if (order[i] == d)
                return lights[size_t(i)];
        return static_cast<Light*>(nullptr);
    };
    ForwardLightQuery query;
    query.pixelLightLimit = 2;
    const ObjectLightBlock& block = Find(query);
    ASSERT_EQ(block.additionalCount, 2);
    ASSERT_EQ(block.vertexCount, 4);
    EXPECT_EQ(EntryLight(block, 0), at(1));
    EXPECT_EQ(EntryLight(block, 1), at(2));
    EXPECT_EQ(EntryLight(block, 2), at(2)) << "the faded pixel light continues as a vertex light";
    EXPECT_EQ(EntryLight(block, 3), at(3));
    EXPECT_EQ(EntryLight(block, 4), at(4));
    EXPECT_EQ(EntryLight(block, 5), at(5));
    // A fade is the gap between the last kept light and the first one left out, divided by the gap
    // from the light ranked before it; 0.001 keeps the divisor above zero for equal lights. Here
    // 0.1923 / 0.4933 is about 0.39.
    EXPECT_NEAR(block.lastAdditionalFade, (0.5f - 1.0f / 3.25f) / (0.8f - 1.0f / 3.25f + 0.001f), 1e-5f);
    // The same rule for distances 4, 5 and 6: 0.0379 / 0.101 is about 0.376.
    EXPECT_NEAR(block.lastVertexFade, (1.0f / 7.25f - 0.1f) / (0.2f - 0.1f + 0.001f), 1e-5f);
    for (int i = 3; i < 27; ++i)
        EXPECT_EQ(block.sh[i], 0.0f) << "the sixth light dropped out of the vertex lights, not into the harmonics";
}

struct RoutingCase
{
    const char* what;
    std::vector<int> modes; // point lights at distances 1, 2, ...
    int pixelLimit;
    bool noAdditional;
    bool lightmapped;
    // The expected result; harmonics tells whether a coefficient beyond the constant term is
    // non-zero.
    int additional;
    int vertex;
    bool harmonics;
};

TEST_F(LightManagerTest, LightsGoPerPixelPerVertexOrIntoTheHarmonics)
{
    // In the fifth-light case the limit of 0 leaves no pixel light, distances 1 to 4 fill the four
    // vertex places and distance 5 goes into the harmonics, unlike the sixth light of the
    // cross-fade test, which is dropped.
    const RoutingCase cases[] = {
        {"forced pixel beats a zero limit", {kLightRenderModeForcePixel}, 0, false, false, 1, 0, false},
        {"forced vertex is never per pixel", {kLightRenderModeForceVertex}, 4, false, false, 0, 1, false},
        {"no additive pass", {0, 0}, 4, true, false, 0, 2, false},
        {"no additive pass, lightmapped", {0, 0}, 4, true, true, 0, 0, false},
        {"a fifth vertex light", {0, 0, 0, 0, 0}, 0, false, false, 0, 4, true},
        {"lightmapped keeps pixel lights only", {0, 0, 0}, 1, false, true, 1, 0, false},
    };
    for (const RoutingCase& c : cases)
    {
        // Both lists must be emptied together, or the indices AddLight hands out would no longer
        // match the records.
        m_Set.Clear();
        m_Indices.clear();
        for (size_t i = 0; i < c.modes.size(); ++i)
            AddLight(kLightPoint, float(i + 1), c.modes[i]);
        ForwardLightQuery query;
        query.pixelLightLimit = c.pixelLimit;
        query.noAdditionalLights = c.noAdditional;
        query.lightmapped = c.lightmapped;
        const ObjectLightBlock& block = Find(query);
        EXPECT_EQ(block.additionalCount, c.additional) << c.what;
        EXPECT_EQ(block.vertexCount, c.vertex) << c.what;
        bool harmonics = false;
        // The constant term is left out of the search because the ambient is stored there as well.
        for (int i = 3; i < 27; ++i)
            harmonics = harmonics || block.sh[i] != 0.0f;
        EXPECT_EQ(harmonics, c.harmonics) << c.what;
    }
}

TEST_F(LightManagerTest, TheFirstEligibleDirectionalLightBecomesTheMainLight)
{
    Light& cookieLess = AddLight(kLightDirectional, 0.0f);
    AddLight(kLightPoint, 1.0f);
    const ObjectLightBlock& block = Find(ForwardLightQuery());
    ASSERT_NE(block.mainLight, nullptr);
    EXPECT_EQ(block.mainLight->light, &cookieLess);
    // The main light is not counted among the additional ones, so this is the point light alone.
    EXPECT_EQ(block.additionalCount, 1);

    // A realtime-only light cannot be a lightmapped object's main light.
    m_Set.lights[0].lightmappingState = kLightmappingRealtimeOnly;
    // The state was changed in the culled record and not on the component, so the query has to
    // judge eligibility by the record.
    ForwardLightQuery lightmapped;
    lightmapped.lightmapped = true;
    const ObjectLightBlock& other = Find(lightmapped);
    EXPECT_EQ(other.mainLight, nullptr);
}

// A light exactly at the bounds centre has no direction: only the constant
// and the z^2 terms change.
TEST_F(LightManagerTest, ALightAtTheCentreAddsOnlyTheConstantAndZSquaredTerms)
{
    Light& light = AddLight(kLightPoint, 0.0f);
    // The record was filled at intensity 1, but the expected value uses 0.5, so the colour has to
    // come from the component at the time of the call.
    light.SetIntensity(0.5f);
    float sh[27] = {};
    AddLightToSphericalHarmonics(m_Node, m_Set.lights[0], sh, 1.0f);
    // The squared length of the box extent, 0.0003, stands in for the squared distance, which is
    // zero here. With range 10 the attenuation factor is 25 / 100 = 0.25, giving 1 / 1.000075.
    const float s2 = 3 * 0.01f * 0.01f;
    const float k = 2.0f * 0.5f * (1.0f / (1.0f + 0.25f * s2)) * 2.956793f;
    for (int i = 0; i < 9; ++i)
        for (int c = 0; c < 3; ++c)
        {
            // The z^2 basis is 0.9461747 * (z * z - 1/3), so a zero direction still leaves the
            // -1/3 part. With k near 2.9566 the two values are about 0.834 and -0.932.
            const float expected = i == 0 ? k * 0.2820948f : i == 6 ? k * 0.9461747f * -0.33333334f : 0.0f;
            EXPECT_NEAR(sh[3 * i + c], expected, 1e-6f) << "coefficient " << i;
        }
}

// A directional light straight down +y into the harmonics, read back through
// the shader constants the way a shader evaluates them.
TEST_F(LightManagerTest, HarmonicsConstantsEvaluateTheLightsIrradiance)
{
    Light& light = AddLight(kLightDirectional, 0.0f);
    // Local -z (towards the light) rotated to +y.
    light.GetGameObject().GetTransform().SetRotation(Quaternionf(0.70710677f, 0, 0, 0.70710677f));
    // The quaternion is a quarter turn about x; if it went the wrong way, the comparisons below
    // would mean nothing.
    ASSERT_NEAR(light.GetDirectionTowardsLight().y, 1.0f, 1e-6f);
    float sh[27] = {};
    AddLightToSphericalHarmonics(m_Node, m_Set.lights[0], sh, 1.0f);
    SetSHConstants(sh);
    const BuiltinShaderParamValues& v = GetGfxDevice().GetBuiltinParamValues();
    // Evaluates the red channel for a unit normal: vector 0 has the linear and constant terms,
    // vector 3 four quadratic ones, and vector 6 the x^2 - y^2 term. For (0, 1, 0) this comes to
    // a.y + a.w - c.x.
    auto irradiance = [&](const Vector3f& n)
    {
        const Vector4f a = v.GetVectorParam(kShaderVecSHAr);
        const Vector4f b = v.GetVectorParam(BuiltinShaderVectorParam(kShaderVecSHAr + 3));
        const Vector4f c = v.GetVectorParam(BuiltinShaderVectorParam(kShaderVecSHAr + 6));
        const float x1 = a.x * n.x + a.y * n.y + a.z * n.z + a.w;
        const float x2 = b.x * n.x * n.y + b.y * n.y * n.z + b.z * n.z * n.z + b.w * n.z * n.x;
        return x1 + x2 + c.x * (n.x * n.x - n.y * n.y);
    };
    // Facing the light gets more than facing away; sideways lies between.
    const float up = irradiance(Vector3f(0, 1, 0));
    const float down = irradiance(Vector3f(0, -1, 0));
    const float side = irradiance(Vector3f(1, 0, 0));
    EXPECT_GT(up, side);
    EXPECT_GT(side, down);
    // Intensity 1 (final colour 2): a clamped cosine lobe of 2 gives 2 facing the light.
    EXPECT_NEAR(up, 2.0f, 0.25f);
    // Nine coefficients can just approximate a clamped cosine, so the side facing away need not
    // reach exactly zero; hence the wide tolerance.
    EXPECT_NEAR(down, 0.0f, 0.25f);
}

// The constants of no light are the zeros' own, signs included, and replace
// all seven vectors whatever an earlier light left.
TEST_F(LightManagerTest, NoLightConstantsAreTheZeroCoefficientsBitForBit)
{
    const BuiltinShaderParamValues& v = GetGfxDevice().GetBuiltinParamValues();
    // Collects the 28 floats as bit patterns, because a float comparison would treat 0.0 and -0.0
    // as equal.
    auto vectors = [&]
    {
        std::vector<uint32_t> bits;
        for (int i = 0; i < 7; ++i)
        {
            const Vector4f x = v.GetVectorParam(BuiltinShaderVectorParam(kShaderVecSHAr + i));
            for (int k = 0; k < 4; ++k)
                bits.push_back(std::bit_cast<uint32_t>(x[k]));
        }
        return bits;
    };
    const float zeros[27] = {};
    SetSHConstants(zeros);
    const std::vector<uint32_t> expected = vectors();
    EXPECT_EQ(std::bit_cast<uint32_t>(-0.0f), expected[0]) << "-c1 times zero is a negative zero";
    float lit[27];
    for (int i = 0; i < 27; ++i)
        lit[i] = 0.5f + float(i);
    // The second round shows that the reset also works after it has run before; the ASSERT_NE in
    // between makes sure there was something to replace.
    for (int round = 0; round < 2; ++round)
    {
        SetSHConstants(lit);
        ASSERT_NE(expected, vectors());
        SetNoSHConstants();
        EXPECT_EQ(expected, vectors()) << "round " << round;
    }
}
} // namespace
