/*
 * Exercises the light component by itself: serialization, defaults, membership in the light
 * manager, the renderable limits, attenuation, light matrices and fixed-function records. Each
 * test that needs a component gets it from the fixture's helper, which creates an object, places
 * it and adds a light of the wanted type; the test then changes it through its setters and checks
 * what the getters and fill methods derive. Several tests switch the type of one light midway, so
 * range, angle and rotation set earlier carry over into the later checks.
 */
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Serialize/ObjectSerializationUtilities.h"

#include <cmath>
#include <vector>

namespace
{
class LightTest : public CameraTests::CameraTest
{
protected:
    // The type is set after AddComponent, so the light is already part of its object when its type
    // changes. A failed creation reports the text AddComponent left in error.
    Light& NewLight(int type, const Vector3f& position, const char* name = "light")
    {
        GameObject& go = NewGameObject(name);
        go.GetTransform().SetPosition(position);
        std::string error;
        Light* light = static_cast<Light*>(AddComponent(go, ClassID(Light), &error));
        EXPECT_NE(light, nullptr) << error;
        light->SetType(type);
        return *light;
    }
};

TEST_F(LightTest, EveryStoredFieldSurvivesARoundTrip)
{
    Light& light = NewLight(kLightSpot, Vector3f(1, 2, 3));
    // The test uses nothing of this light but its instance ID.
    Light& flare = NewLight(kLightPoint, Vector3f(0, 0, 0), "stands in for a flare asset");
    // The values from here on differ from the defaults checked in the next test, so a field that
    // is not stored would show up. The fractions are exact in binary, which lets the checks use
    // plain equality.
    light.SetColor(ColorRGBAf(0.25f, 0.5f, 0.75f, 0.5f));
    light.SetIntensity(1.5f);
    light.SetRange(7.0f);
    light.SetSpotAngle(45.0f);
    light.SetCookieSize(3.0f);
    light.SetShadows(kShadowSoft);
    light.SetShadowResolution(2);
    light.SetShadowStrength(0.25f);
    light.SetShadowBias(0.125f);
    light.SetShadowSoftness(2.5f);
    light.SetShadowSoftnessFade(0.75f);
    light.SetRenderMode(kLightRenderModeForceVertex);
    light.SetCullingMask(0x00f0u);
    light.SetLightmappingMode(kLightmappingBakedOnly);
    light.SetActuallyLightmapped(true);
    light.SetDrawHalo(true);
    light.SetFlareInstanceID(flare.GetInstanceID());

    std::vector<uint8_t> bytes;
    WriteObjectToVector(light, bytes, kIgnoreObjectLinks);
    // The copy starts as a point light, so a spot type afterwards can have come from the bytes
    // alone.
    Light& copy = NewLight(kLightPoint, Vector3f(0, 0, 0), "copy");
    ASSERT_TRUE(ReadObjectFromVector(copy, bytes, kIgnoreObjectLinks));
    // Reading fills the stored fields; the keyword, cotangent and final colour checked at the end
    // are derived from them, so the load has to be completed before they are looked at.
    copy.AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(copy.GetType(), kLightSpot);
    EXPECT_EQ(copy.GetColor(), ColorRGBAf(0.25f, 0.5f, 0.75f, 0.5f));
    EXPECT_EQ(copy.GetIntensity(), 1.5f);
    EXPECT_EQ(copy.GetRange(), 7.0f);
    EXPECT_EQ(copy.GetSpotAngle(), 45.0f);
    EXPECT_EQ(copy.GetCookieSize(), 3.0f);
    EXPECT_EQ(copy.GetShadows(), kShadowSoft);
    EXPECT_EQ(copy.GetShadowResolution(), 2);
    EXPECT_EQ(copy.GetShadowStrength(), 0.25f);
    EXPECT_EQ(copy.GetShadowBias(), 0.125f);
    EXPECT_EQ(copy.GetShadowSoftness(), 2.5f);
    EXPECT_EQ(copy.GetShadowSoftnessFade(), 0.75f);
    EXPECT_EQ(copy.GetRenderMode(), kLightRenderModeForceVertex);
    EXPECT_EQ(copy.GetCullingMask(), 0x00f0u);
    EXPECT_EQ(copy.GetLightmappingMode(), kLightmappingBakedOnly);
    EXPECT_TRUE(copy.GetActuallyLightmapped());
    EXPECT_TRUE(copy.GetDrawHalo());
    EXPECT_EQ(copy.GetFlareInstanceID(), flare.GetInstanceID());
    // The derived values follow the loaded fields.
    EXPECT_EQ(copy.GetLightKeyword(), kLightKeywordSpot);
    // Half of 45 degrees is 22.5 degrees, or pi / 8, whose cotangent is about 2.414.
    EXPECT_NEAR(copy.GetCotanHalfSpotAngle(), 1.0f / std::tan(float(M_PI) / 8.0f), 1e-5f);
    // The final colour is colour times intensity times 2, so green comes to 0.5 * 1.5 * 2 = 1.5.
    EXPECT_NEAR(copy.GetFinalColor().g, 0.5f * 1.5f * 2.0f, 1e-6f);
}

TEST_F(LightTest, ANewLightHasTheDefaults)
{
    Light& light = NewLight(kLightPoint, Vector3f(0, 0, 0));
    light.Reset();
    EXPECT_EQ(light.GetType(), kLightPoint);
    EXPECT_EQ(light.GetColor(), ColorRGBAf(1, 1, 1, 1));
    EXPECT_EQ(light.GetIntensity(), 0.5f);
    EXPECT_EQ(light.GetRange(), 10.0f);
    EXPECT_EQ(light.GetSpotAngle(), 30.0f);
    EXPECT_EQ(light.GetShadows(), kShadowNone);
    EXPECT_EQ(light.GetShadowResolution(), -1);
    EXPECT_EQ(light.GetShadowStrength(), 1.0f);
    EXPECT_EQ(light.GetRenderMode(), kLightRenderModeAuto);
    EXPECT_EQ(light.GetCullingMask(), 0xffffffffu);
    EXPECT_EQ(light.GetCookie(), nullptr);
    EXPECT_FALSE(light.GetDrawHalo());
    EXPECT_EQ(light.GetFinalColor(), ColorRGBAf(1, 1, 1, 1)) << "half intensity is the neutral colour";
}

TEST_F(LightTest, LightsJoinTheManagerWhileEnabledInAnActiveObject)
{
    EXPECT_EQ(GetLightManager().GetLightCount(), 0);
    Light& a = NewLight(kLightPoint, Vector3f(0, 0, 0), "a");
    Light& b = NewLight(kLightDirectional, Vector3f(0, 0, 0), "b");
    Light& c = NewLight(kLightPoint, Vector3f(0, 0, 0), "c");
    // This light accepts layer 3 alone, while the other two keep the default mask with all bits
    // set.
    c.SetCullingMask(1u << 3);
    // Lists the names in the order the manager visits its lights, so the comparisons check the
    // order as well as the membership.
    auto names = []
    {
        std::vector<std::string> out;
        GetLightManager().ForEach([&](const Light& l) { out.push_back(l.GetGameObject().GetName()); });
        return out;
    };
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "b", "c"}));
    b.SetEnabled(false);
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "c"}));
    a.GetGameObject().SetActive(false);
    EXPECT_EQ(names(), (std::vector<std::string>{"c"}));
    // A light that comes back joins at the end of the list: b returns first, then a, so both now
    // follow c, which never left.
    b.SetEnabled(true);
    a.GetGameObject().SetActive(true);
    EXPECT_EQ(names(), (std::vector<std::string>{"c", "b", "a"}));
    // The directional light is filtered out by type, and the result keeps the manager's order, c
    // before a.
    EXPECT_EQ(GetLightManager().GetLightsOfTypeInLayer(kLightPoint, 3), (std::vector<Light*>{&c, &a}));
    // Bit 4 is not in c's mask, which leaves a.
    EXPECT_EQ(GetLightManager().GetLightsOfTypeInLayer(kLightPoint, 4), (std::vector<Light*>{&a}));
    // Destroying the object must take its light out of the manager too; c is a dangling reference
    // from here on.
    DestroyObjectWithChecks(&c.GetGameObject());
    EXPECT_EQ(names(), (std::vector<std::string>{"b", "a"}));
}
} // namespace

namespace
{
struct RenderableCase
{
    int type;
    float range;
    float spotAngle;
    bool renderable;
};

TEST_F(LightTest, TinySpotAndPointLightsAreNotRenderable)
{
    Light& light = NewLight(kLightSpot, Vector3f(0, 0, 0));
    // The cases sit on both sides of each limit: a spot passes at range 0.001 and fails at 0.0009,
    // and also fails with a tiny angle despite range 5. A point light passes down to 1e-8.
    // Directional and area lights pass with zero range and angle.
    const RenderableCase cases[] = {
        {kLightSpot, 0.001f, 30.0f, true}, {kLightSpot, 0.0009f, 30.0f, false}, {kLightSpot, 5.0f, 0.0009f, false},
        {kLightPoint, 1e-8f, 30.0f, true}, {kLightPoint, 9e-9f, 30.0f, false},  {kLightDirectional, 0.0f, 0.0f, true},
        {kLightArea, 0.0f, 0.0f, true},
    };
    for (const RenderableCase& c : cases)
    {
        light.SetType(c.type);
        light.SetRange(c.range);
        light.SetSpotAngle(c.spotAngle);
        EXPECT_EQ(light.IsRenderable(), c.renderable) << "type " << c.type << " range " << c.range;
    }
}

TEST_F(LightTest, BuiltinFalloffFollowsTheInverseSquareThenFadesToZero)
{
    // The curve is 1 / (1 + 25 * x) up to 0.64, for example 1 / 6 at 0.2 and 1 / 17 at 0.64. At
    // 0.82, halfway from 0.64 to 1, that value is halved, and from 1 on the result is zero.
    struct
    {
        float x;
        float expected;
    } const cases[] = {
        {0.0f, 1.0f}, {0.2f, 1.0f / 6.0f}, {0.64f, 1.0f / 17.0f}, {0.82f, (1.0f / 21.5f) * 0.5f},
        {1.0f, 0.0f}, {1.5f, 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(BuiltinAttenuationFalloff(c.x), c.expected, 1e-5f) << "x " << c.x;
    // The factor is 25 / range^2, so a range of 5 gives exactly 1.
    EXPECT_NEAR(LightQuadraticAttenuation(5.0f), 1.0f, 1e-7f);
    Light& light = NewLight(kLightPoint, Vector3f(0, 0, 0));
    light.SetRange(5.0f);
    // The argument is already squared: 1 / (1 + 1 * 3) = 0.25.
    EXPECT_NEAR(LightAttenuationAtSqrDistance(light, 3.0f), 0.25f, 1e-7f);
}

// Where the light matrix takes light-space points: the spot's cone edge
// lands on +-0.5 after the divide, a point light's range on the unit sphere,
// a directional cookie tiles every cookie size.
TEST_F(LightTest, LightMatricesMapTheLightVolume)
{
    Light& light = NewLight(kLightSpot, Vector3f(1, 2, 3));
    light.SetRange(4.0f);
    light.SetSpotAngle(90.0f);
    Matrix4x4f m;
    // The world-to-local matrix is passed in, so the result takes world-space points; the light's
    // position therefore appears in each point tested below.
    light.ComputeLightMatrix(light.GetWorldToLocalMatrix(), m);
    // 45 degrees off the axis at depth 2.
    Vector3f out;
    // The point is (2, 0, 2) seen from the light. A 90 degree cone has a half-angle cotangent of
    // 1, so x / z * 0.5 = 0.5.
    ASSERT_TRUE(m.PerspectiveMultiplyPoint3(Vector3f(1 + 2, 2, 3 + 2), out));
    EXPECT_NEAR(out.x, 0.5f, 1e-5f);
    EXPECT_NEAR(out.y, 0.0f, 1e-5f);

    light.SetType(kLightPoint);
    light.ComputeLightMatrix(light.GetWorldToLocalMatrix(), m);
    // Four units above the light with range 4 gives 4 / 4 = 1, with no perspective divide.
    out = m.MultiplyPoint3(Vector3f(1, 2 + 4, 3));
    EXPECT_NEAR(out.y, 1.0f, 1e-6f);

    light.SetType(kLightDirectional);
    EXPECT_EQ(light.GetLightMatrixKind(), kLightMatrixNone);
    // The 7 on the diagonal is a marker that any write to the matrix would replace.
    Matrix4x4f untouched;
    untouched.SetScale(Vector3f(7, 7, 7));
    light.ComputeLightMatrix(light.GetWorldToLocalMatrix(), untouched);
    EXPECT_EQ(untouched.Get(0, 0), 7.0f) << "no cookie: no matrix is written";
}

TEST_F(LightTest, FixedFunctionRecordsByType)
{
    Light& light = NewLight(kLightSpot, Vector3f(1, 2, 3));
    // Pointing down -x.
    light.GetGameObject().GetTransform().SetRotation(Quaternionf(0, -0.70710677f, 0, 0.70710677f));
    light.SetRange(5.0f);
    light.SetSpotAngle(40.0f);
    FixedFunctionLight f;
    light.FillFixedFunctionLight(f);
    EXPECT_NEAR(f.position.x, 1.0f, 1e-6f);
    // A w of 1 marks a position and a w of 0, as in the directional case below, marks a direction.
    EXPECT_EQ(f.position.w, 1.0f);
    EXPECT_NEAR(f.spotDirection.x, -1.0f, 1e-6f);
    // With range 5 the factor is 25 / 25 = 1.
    EXPECT_NEAR(f.quadAtten, 1.0f, 1e-6f);
    EXPECT_EQ(f.spotAngle, 40.0f);
    EXPECT_EQ(f.type, kLightSpot);

    light.SetType(kLightDirectional);
    // The record is reused, so the fill has to overwrite what the spot left: no attenuation, and
    // -1 in place of a cone angle.
    light.FillFixedFunctionLight(f);
    EXPECT_NEAR(f.position.x, -1.0f, 1e-6f) << "the forward axis";
    EXPECT_EQ(f.position.w, 0.0f);
    EXPECT_EQ(f.quadAtten, 0.0f);
    EXPECT_EQ(f.spotAngle, -1.0f);

    // A fresh record prefilled with 9 shows which members an area light writes: type and range do
    // change, the range being the 5 set earlier.
    FixedFunctionLight area;
    area.position = Vector4f(9, 9, 9, 9);
    light.SetType(kLightArea);
    light.FillFixedFunctionLight(area);
    EXPECT_EQ(area.position.x, 9.0f) << "an area light leaves the geometry alone";
    EXPECT_EQ(area.type, kLightArea);
    EXPECT_EQ(area.range, 5.0f);
}
} // namespace
