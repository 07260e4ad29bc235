/*
 * Places lights around a camera at the origin, culls, and inspects the resulting light set and the
 * per-object light lists. The set is ordered by group, with directional lights first and the main
 * light leading them; local lights carry a fade, a screen rectangle and an on-screen or off-screen
 * mark. The object lists are stored flat, as offsets into an index array whose entries point back
 * into the light set. Quads need UpdateQueuedRenderers before the cull, which the light-only cases
 * leave out.
 */
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightCulling.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Transform/Transform.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
class LightCullingTest : public CameraTests::CameraTest
{
protected:
    // Range, angle, shadows and mask keep their defaults; a case that depends on one sets it on
    // the returned light.
    Light& NewLight(int type, const Vector3f& position, const char* name)
    {
        GameObject& go = NewGameObject(name);
        go.GetTransform().SetPosition(position);
        std::string error;
        Light* light = static_cast<Light*>(AddComponent(go, ClassID(Light), &error));
        EXPECT_NE(light, nullptr) << error;
        light->SetType(type);
        return *light;
    }

    // Keeps the order of the set, so comparisons cover the sorting as well as the membership.
    static std::vector<std::string> Names(const CameraLightSet& set)
    {
        std::vector<std::string> names;
        for (const VisibleLight& v : set.lights)
            names.push_back(v.light->GetGameObject().GetName());
        return names;
    }
};

TEST_F(LightCullingTest, NoLightsGiveAnEmptySetAndEmptyObjectLists)
{
    Camera& camera = NewCamera(Vector3f(0, 0, 0));
    NewQuad(Vector3f(0, 0, 5));
    Renderer::UpdateQueuedRenderers();
    CullResults results;
    camera.Cull(results);
    EXPECT_EQ(results.lightSet.Size(), 0);
    EXPECT_FALSE(results.lightSet.hasMainLight);
    // There is one offset more than there are visible nodes, so one quad gives two entries even
    // when no light reaches it.
    ASSERT_EQ(results.objectLightOffsets.size(), 2u);
    EXPECT_TRUE(results.objectLightIndices.empty());
}

// The strictly most important directional light leads; the rest keep the
// light manager's order.
TEST_F(LightCullingTest, TheMainLightIsTheMostImportantDirectionalLight)
{
    Camera& camera = NewCamera(Vector3f(0, 0, 0));
    // The light with the highest intensity is forced to vertex mode and cannot lead. The one at
    // 0.0099 is left out of the set altogether, shadows or not, so four of the five remain.
    struct Case
    {
        const char* name;
        float intensity;
        int shadows;
        int renderMode;
    } const lights[] = {
        {"dim", 0.2f, kShadowNone, kLightRenderModeAuto},
        {"bright vertex", 4.0f, kShadowNone, kLightRenderModeForceVertex},
        {"shadowed", 0.1f, kShadowHard, kLightRenderModeAuto},
        {"bright", 1.0f, kShadowNone, kLightRenderModeAuto},
        {"too faint", 0.0099f, kShadowHard, kLightRenderModeAuto},
    };
    for (const Case& c : lights)
    {
        Light& light = NewLight(kLightDirectional, Vector3f(0, 0, 0), c.name);
        light.SetIntensity(c.intensity);
        light.SetShadows(c.shadows);
        light.SetRenderMode(c.renderMode);
    }
    CullResults results;
    camera.Cull(results);
    EXPECT_TRUE(results.lightSet.hasMainLight);
    // 0.1 x 16 beats 1.0; the forced vertex light never leads.
    EXPECT_EQ(Names(results.lightSet), (std::vector<std::string>{"shadowed", "dim", "bright vertex", "bright"}));
    EXPECT_EQ(results.lightSet.counts[kDirectionalLightGroup], 4);
}

TEST_F(LightCullingTest, OnlyVertexDirectionalLightsGiveNoMainLight)
{
    Camera& camera = NewCamera(Vector3f(0, 0, 0));
    NewLight(kLightDirectional, Vector3f(0, 0, 0), "a").SetRenderMode(kLightRenderModeForceVertex);
    NewLight(kLightDirectional, Vector3f(0, 0, 0), "b").SetRenderMode(kLightRenderModeForceVertex);
    CullResults results;
    camera.Cull(results);
    // The vertex lights stay in the set, in creation order, so a set that holds lights can still
    // lack a main light. Readers must check this flag before treating the first light as the main
    // one.
    EXPECT_FALSE(results.lightSet.hasMainLight);
    EXPECT_EQ(Names(results.lightSet), (std::vector<std::string>{"a", "b"}));
}

// Point lights of radius 1 at depth 10, moved out through the right frustum
// plane (30 degrees off the axis for a square 60-degree view).
TEST_F(LightCullingTest, LightsJustOutsideTheViewFadeAndFartherOnesAreDropped)
{
    Camera& camera = NewCamera(Vector3f(0, 0, 0));
    struct Case
    {
        // With radius 1 this is also the distance in world units. Up to 1 the sphere still touches
        // the view; from 1 to 2 the fade is 2 minus this value, so 1.9 gives 0.1, and at 2 the
        // light is dropped.
        float outside; // of the right plane, in radii
        bool kept;
        bool onScreen;
        float fade;
    } const cases[] = {
        {-3.0f, true, true, 1.0f}, {0.5f, true, true, 1.0f},   {1.5f, true, false, 0.5f},
        {1.9f, true, false, 0.1f}, {2.0f, false, false, 0.0f},
    };
    const float c = std::cos(float(M_PI) / 6.0f), s = std::sin(float(M_PI) / 6.0f);
    for (const Case& k : cases)
    {
        // -c x + s z = -outside at z = 10.
        const float x = (k.outside + s * 10.0f) / c;
        Light& light = NewLight(kLightPoint, Vector3f(x, 0, 10), "point");
        light.SetRange(1.0f);
        CullResults results;
        camera.Cull(results);
        ASSERT_EQ(results.lightSet.Size(), k.kept ? 1 : 0) << "outside " << k.outside;
        if (k.kept)
        {
            const VisibleLight& v = results.lightSet.lights[0];
            EXPECT_EQ(v.onScreen, k.onScreen) << "outside " << k.outside;
            EXPECT_EQ(v.offScreen, !k.onScreen);
            EXPECT_NEAR(v.fade, k.fade, 1e-4f) << "outside " << k.outside;
            // The mark on the light and the group it is counted in must agree.
            EXPECT_EQ(results.lightSet.counts[k.onScreen ? kOnScreenPointLightGroup : kOffScreenPointLightGroup], 1);
            if (k.onScreen)
            {
                EXPECT_GT(v.screenRect.width, 0.0f);
                // The rectangle is cut at the right edge of the view, even when part of the light
                // lies beyond it.
                EXPECT_LE(v.screenRect.x + v.screenRect.width, 1.0f + 1e-5f);
            }
        }
        // Removes the light before the next round, which expects at most one light in the set.
        DestroyObjectWithChecks(&light.GetGameObject());
    }
}

TEST_F(LightCullingTest, APointLightInFrontCoversItsProjectedBox)
{
    Camera& camera = NewCamera(Vector3f(0, 0, 0));
    Light& light = NewLight(kLightPoint, Vector3f(0, 0, 10), "point");
    light.SetRange(1.0f);
    CullResults results;
    camera.Cull(results);
    ASSERT_EQ(results.lightSet.Size(), 1);
    const VisibleLight& v = results.lightSet.lights[0];
    // The cube's near face at depth 9 spans +-1: +-1/(9 tan 30) in clip space.
    const float half = 1.0f / (9.0f * std::tan(float(M_PI) / 6.0f));
    // half is about 0.1925. Clip space runs from -1 to 1 and the rectangle from 0 to 1, so the
    // left edge is (1 - 0.1925) / 2 = 0.4038 and the width 2 * 0.1925 / 2 = 0.1925.
    EXPECT_NEAR(v.screenRect.x, (1.0f - half) * 0.5f, 1e-4f);
    EXPECT_NEAR(v.screenRect.width, half, 1e-4f);
    EXPECT_FALSE(v.touchesNearPlane);
    EXPECT_FALSE(v.touchesFarPlane);
    EXPECT_EQ(v.bounds.m_Extent, Vector3f(1, 1, 1));
}

TEST_F(LightCullingTest, ASpotLightBeyondTheFarClipIsKeptOffScreen)
{
    Camera& camera = NewCamera(Vector3f(0, 0, 0));
    camera.SetFar(20.0f);
    Light& spot = NewLight(kLightSpot, Vector3f(0, 0, 25), "spot");
    spot.SetRange(4.0f);
    spot.SetSpotAngle(60.0f);
    // Pointing back at the camera: its cone starts beyond the far plane.
    spot.GetGameObject().GetTransform().SetRotation(Quaternionf(0, 1, 0, 0));
    CullResults results;
    camera.Cull(results);
    ASSERT_EQ(results.lightSet.Size(), 1);
    EXPECT_FALSE(results.lightSet.lights[0].onScreen);
    // An off-screen light has no area on the screen, so its rectangle is empty.
    EXPECT_EQ(results.lightSet.lights[0].screenRect.width, 0.0f);
}

// Per-object lists: layers, reach and the group order (directional first).
TEST_F(LightCullingTest, ObjectsListTheLightsThatReachThem)
{
    Camera& camera = NewCamera(Vector3f(0, 0, 0));
    MeshRenderer& left = NewQuad(Vector3f(-3, 0, 10), 1.0f, "left");
    MeshRenderer& right = NewQuad(Vector3f(3, 0, 10), 1.0f, "right");
    // Moves the right quad to the one layer that the sun's mask leaves out.
    right.GetGameObject().SetLayer(5);
    Light& point = NewLight(kLightPoint, Vector3f(-3, 0, 9), "near left");
    // The left quad is 1 unit from this light and the right one about 6, so range 2 reaches just
    // the left.
    point.SetRange(2.0f);
    Light& sun = NewLight(kLightDirectional, Vector3f(0, 0, 0), "sun");
    sun.SetCullingMask(~(1u << 5));
    Light& spot = NewLight(kLightSpot, Vector3f(3, 0, 8), "spot at right");
    // The spot looks along +z at the right quad 2 units ahead; the left quad is 6 units to the
    // side, beyond range 5.
    spot.SetRange(5.0f);
    Renderer::UpdateQueuedRenderers();
    CullResults results;
    camera.Cull(results);
    // Creation order was point, sun, spot, so this order comes from the groups: directional, spot,
    // point.
    ASSERT_EQ(Names(results.lightSet), (std::vector<std::string>{"sun", "spot at right", "near left"}));
    std::vector<std::string> seen[2];
    for (size_t node = 0; node < results.visibleNodes.size(); ++node)
    {
        const int which = results.visibleNodes[node].renderer == &left ? 0 : 1;
        // The lights of a node are the indices from its offset up to the next node's offset, which
        // is why the extra last offset is needed. Equal offsets mean that no light reaches the
        // node.
        for (uint32_t i = results.objectLightOffsets[node]; i < results.objectLightOffsets[node + 1]; ++i)
            seen[which].push_back(
                results.lightSet.lights[results.objectLightIndices[i]].light->GetGameObject().GetName());
    }
    EXPECT_EQ(seen[0], (std::vector<std::string>{"sun", "near left"}));
    EXPECT_EQ(seen[1], (std::vector<std::string>{"spot at right"})) << "layer 5 is outside the sun's mask";
}
} // namespace
