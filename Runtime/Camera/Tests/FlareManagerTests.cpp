/*
 * Follows lens flares from slot allocation, through the brightness each camera keeps per slot, to
 * the vertices and draw calls they end in. A slot is filled by hand or by a light, an update fades
 * it in or out for the current camera, and rendering runs an update and then draws what is bright.
 * An update changes brightness only for a current camera that was added to the manager, so that
 * setup comes first. The manager, the raycast hook, the shader source and the render settings are
 * global, which is why they are put back after use. Drawing is checked through the calls a
 * recording device has logged.
 */
#include "Runtime/Camera/Flare.h"
#include "Runtime/Camera/FlareManager.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/BuiltinShaders.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{
using CameraTests::CameraTest;

// The arguments of one occlusion ray, kept so a case can check where the manager aimed it.
struct RayCall
{
    Vector3f origin, direction;
    float distance;
    uint32_t mask;
};
std::vector<RayCall> gRays;
// The answer given to every recorded ray; true means something blocks the flare.
bool gRayHits = false;

// Stands in for the physics raycast. The hook is a plain function pointer and cannot carry state,
// so the calls and the answer live in the globals above.
bool RecordRay(const Vector3f& origin, const Vector3f& direction, float distance, uint32_t mask)
{
    gRays.push_back(RayCall{origin, direction, distance, mask});
    return gRayHits;
}

// Gives each case an empty flare manager, a ray hook that is removed afterwards and a fixed frame
// time.
class FlareManagerTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        FlareManager::Get().Reset();
        gRays.clear();
        gRayHits = false;
        // With the usual fade speed of 3 this makes one frame's step 0.1 x 3 = 0.3, the number
        // most brightness checks build on.
        GetRenderManager().GetEnvironment().deltaTime = 0.1f;
    }
    // The hook and the slots are cleared before the base class tears down, so nothing global still
    // refers to this case's cameras or flares when the next one starts.
    void TearDown() override
    {
        SetFlareRaycast(nullptr);
        FlareManager::Get().Reset();
        CameraTest::TearDown();
    }

    Flare& NewFlare(int layout = 0)
    {
        Object* object = Object::CreateObjectOfClass(ClassID(Flare), 0, kMemBaseObject, kCreateObjectDefault);
        Track(*object);
        Flare& flare = *static_cast<Flare*>(object);
        flare.SetTextureLayout(layout);
        return flare;
    }

    // A camera at the origin looking down +z, current and showing flares.
    Camera& FlareCamera()
    {
        Camera& camera = NewCamera(Vector3f(0, 0, 0));
        // Both calls are needed: updates work on the current camera, and adding it creates the
        // brightness list they write to.
        GetRenderManager().SetCurrentCamera(&camera);
        FlareManager::Get().AddCamera(camera);
        return camera;
    }

    // A slot at `position` on layer 0 (light flares ignore layers 1 and 2).
    int AddPointFlare(const Vector3f& position, float fadeSpeed = 3.0f)
    {
        FlareManager& manager = FlareManager::Get();
        const int handle = manager.AddFlare();
        // Layer mask 1 is bit 0, and ignored mask 6 is bits 1 and 2, so the two do not overlap and
        // the flare can become visible.
        manager.UpdateFlare(handle, nullptr, position, false, ColorRGBAf(1, 1, 1, 1), 1u, 6u, 1.0f, fadeSpeed);
        return handle;
    }

    // Runs one update per frame and reads the slot's brightness after it. The camera must be
    // current and have a list: the list pointer is dereferenced unchecked, and updates advance
    // only the current camera.
    static std::vector<float> Frames(const Camera& camera, int handle, int count)
    {
        std::vector<float> values;
        for (int i = 0; i < count; ++i)
        {
            FlareManager::Get().Update();
            values.push_back((*FlareManager::Get().GetBrightness(camera))[size_t(handle)]);
        }
        return values;
    }
};

// Compares two brightness runs. The sizes are asserted first because the loop indexes both by the
// expected length; a mismatch leaves only this helper, not the calling case.
void ExpectSequence(const std::vector<float>& expected, const std::vector<float>& actual, const std::string& what)
{
    ASSERT_EQ(expected.size(), actual.size()) << what;
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(expected[i], actual[i], 1e-5f) << what << ", frame " << i;
}

TEST_F(FlareManagerTest, FreedSlotsAreReusedAndStartDarkInEveryCamera)
{
    FlareManager& manager = FlareManager::Get();
    Camera& camera = FlareCamera();
    for (int expected = 0; expected < 4; ++expected)
        EXPECT_EQ(expected, AddPointFlare(Vector3f(0, 0, 5)));
    EXPECT_EQ(4u, manager.GetBrightness(camera)->size());
    // Two frames bring slot 2 to 0.6, so the later check for 0 proves that reuse clears old
    // brightness.
    Frames(camera, 2, 2);
    EXPECT_GT((*manager.GetBrightness(camera))[2], 0.0f);

    // Deleting only marks the entry as unused. The slots behind it keep their handles, and the
    // next add takes 2 again instead of growing the list.
    manager.DeleteFlare(2);
    EXPECT_FALSE(manager.GetEntries()[2].used);
    EXPECT_EQ(2, manager.AddFlare());
    EXPECT_EQ(0.0f, (*manager.GetBrightness(camera))[2]) << "a reused slot starts dark";
    // With no free slot left the entry list grows, and the camera's brightness list has to grow
    // with it to stay indexable by handle.
    EXPECT_EQ(4, manager.AddFlare());
    EXPECT_EQ(5u, manager.GetBrightness(camera)->size());

    const FlareEntry& fresh = manager.GetEntries()[4];
    // A new slot has every bit set in both masks, so until it is filled it lies on no layer that
    // is not ignored.
    EXPECT_EQ(~0u, fresh.layers);
    EXPECT_EQ(~0u, fresh.ignoredLayers);
    EXPECT_EQ(3.0f, fresh.fadeSpeed);
    EXPECT_EQ(0, fresh.flare);
    EXPECT_FALSE(fresh.directional);
}

TEST_F(FlareManagerTest, BrightnessFadesInOverFourFramesAndOutOverSeven)
{
    Camera& camera = FlareCamera();
    const int handle = AddPointFlare(Vector3f(0, 0, 5));
    // With no raycast installed nothing can block the flare. The fourth step would reach 1.2 and
    // is held at 1.
    ExpectSequence({0.3f, 0.6f, 0.9f, 1.0f, 1.0f}, Frames(camera, handle, 5), "visible");
    // Occluded: half the step per frame.
    SetFlareRaycast(&RecordRay);
    // From now on each frame takes off 0.1 x 3 / 2 = 0.15, and the last step from 0.1 stops at 0
    // instead of going negative.
    gRayHits = true;
    ExpectSequence({0.85f, 0.7f, 0.55f, 0.4f, 0.25f, 0.1f, 0.0f, 0.0f}, Frames(camera, handle, 8), "occluded");
}

TEST_F(FlareManagerTest, OnlyFlaresStrictlyInsideTheViewportAndDepthRangeAreVisible)
{
    Camera& camera = FlareCamera();
    camera.SetFar(100.0f);
    // 60 degree view: at distance 5 the edge is 5 tan 30 away from the centre.
    const float edge = 5.0f * std::tan(30.0f * 3.14159265f / 180.0f);
    // The edge is about 2.89 units from the centre at distance 5. The window is square, so the
    // horizontal limit equals the vertical one.
    const struct
    {
        Vector3f position;
        bool visible;
        const char* what;
    } cases[] = {
        {{0, 0, 5}, true, "centre"},
        {{edge * 0.99f, 0, 5}, true, "just inside the right edge"},
        {{edge * 1.01f, 0, 5}, false, "just outside the right edge"},
        {{0, 0, 100}, false, "at the far distance"},
        {{0, 0, 99}, true, "just before the far distance"},
        {{0, 0, -5}, false, "behind the camera"},
    };
    for (const auto& c : cases)
    {
        const int handle = AddPointFlare(c.position);
        FlareManager::Get().Update();
        EXPECT_EQ(c.visible ? 0.3f : 0.0f, (*FlareManager::Get().GetBrightness(camera))[size_t(handle)]) << c.what;
        // Frees the slot so that the next position starts dark; otherwise its single update would
        // add to the brightness left by this one.
        FlareManager::Get().DeleteFlare(handle);
    }
}

TEST_F(FlareManagerTest, TheOcclusionRayGoesFromTheCameraTowardsTheFlareOnUnignoredLayers)
{
    Camera& camera = FlareCamera();
    // Away from the origin, the ray's start and length can be told apart from the flare's own
    // position: the flare at z = 3 is 4 units off, not 3.
    camera.GetGameObject().GetTransform().SetPosition(Vector3f(0, 0, -1));
    SetFlareRaycast(&RecordRay);
    FlareManager& manager = FlareManager::Get();
    const int point = manager.AddFlare();
    manager.UpdateFlare(point, nullptr, Vector3f(0, 0, 3), false, ColorRGBAf(1, 1, 1, 1), 1u, 6u, 1.0f, 3.0f);
    const int sun = manager.AddFlare();
    // A directional flare keeps the light's forward direction: the sun is
    // the other way, straight ahead here.
    manager.UpdateFlare(sun, nullptr, Vector3f(0, 0, -1), true, ColorRGBAf(1, 1, 1, 1), 1u, 6u, 1.0f, 3.0f);
    manager.Update();
    // One ray per slot, in slot order: the point flare first, then the sun.
    ASSERT_EQ(2u, gRays.size());
    EXPECT_EQ(Vector3f(0, 0, -1), gRays[0].origin);
    EXPECT_EQ(Vector3f(0, 0, 1), gRays[0].direction);
    EXPECT_FLOAT_EQ(4.0f, gRays[0].distance);
    // The ray's mask is the complement of the ignored layers, so objects on layers 1 and 2 cannot
    // block a flare.
    EXPECT_EQ(~6u, gRays[0].mask);
    EXPECT_EQ(Vector3f(0, 0, 1), gRays[1].direction);
    // A directional flare has no position to measure to, so its ray gets a fixed length.
    EXPECT_EQ(10000.0f, gRays[1].distance);
    EXPECT_NEAR(0.3f, (*manager.GetBrightness(camera))[size_t(sun)], 1e-6f) << "the sun ahead is visible";
}

TEST_F(FlareManagerTest, FlaresOnlyOnIgnoredLayersAndCamerasWithoutAListNeverChange)
{
    Camera& camera = FlareCamera();
    FlareManager& manager = FlareManager::Get();
    // Each mask lies wholly within the ignored mask 6: for example 4 & ~6 = 0 leaves no layer to
    // show the flare on.
    for (uint32_t layers : {2u, 4u, 6u})
    {
        const int handle = manager.AddFlare();
        manager.UpdateFlare(handle, nullptr, Vector3f(0, 0, 5), false, ColorRGBAf(1, 1, 1, 1), layers, 6u, 1.0f, 3.0f);
        manager.Update();
        EXPECT_EQ(0.0f, (*manager.GetBrightness(camera))[size_t(handle)]) << "layers " << layers;
    }
    // This camera is made current without being added. The update must cope with the missing list
    // and must not create one.
    Camera& other = NewCamera(Vector3f(0, 0, 0), 0.0f, "other");
    GetRenderManager().SetCurrentCamera(&other);
    manager.Update();
    EXPECT_EQ(nullptr, manager.GetBrightness(other));
}

TEST_F(FlareManagerTest, ImageRectanglesOfEachLayout)
{
    // The inset taken off a cell's edges in u and v; the two values differ so that swapped axes
    // would show.
    const Vector2f h(0.01f, 0.02f);
    // In layout 0 image 0 fills the first half of v, and images 1 to 4 share the rest in two
    // columns: image 4 covers u 0.5 to 1 and v 0.75 to 1 before the inset. Layout 1 leaves the
    // lower bounds of images 0 to 2 without an inset and packs images 3 to 10 into cells of 0.25 x
    // 0.125. Layouts 2, 3 and 4 are grids of one, two and three cells a side, and a negative
    // layout acts as layout 0.
    const struct
    {
        int layout, image;
        FlareImageRect expected;
    } cases[] = {
        {0, 0, {0.01f, 0.99f, 0.02f, 0.48f}},
        {0, 1, {0.01f, 0.49f, 0.52f, 0.73f}},
        {0, 2, {0.51f, 0.99f, 0.52f, 0.73f}},
        {0, 4, {0.51f, 0.99f, 0.77f, 0.98f}},
        {1, 0, {0.0f, 0.99f, 0.0f, 0.48f}},
        {1, 1, {0.0f, 0.49f, 0.5f, 0.73f}},
        {1, 2, {0.0f, 0.49f, 0.75f, 0.98f}},
        {1, 3, {0.51f, 0.74f, 0.52f, 0.605f}},
        {1, 4, {0.76f, 0.99f, 0.52f, 0.605f}},
        {1, 10, {0.76f, 0.99f, 0.895f, 0.98f}},
        {2, 0, {0.01f, 0.99f, 0.02f, 0.98f}},
        {3, 3, {0.51f, 0.99f, 0.52f, 0.98f}},
        {4, 4, {1.0f / 3 + 0.01f, 2.0f / 3 - 0.01f, 1.0f / 3 + 0.02f, 2.0f / 3 - 0.02f}},
        {-3, 0, {0.01f, 0.99f, 0.02f, 0.48f}},
    };
    for (const auto& c : cases)
    {
        const FlareImageRect r = GetFlareImageRect(c.layout, c.image, h);
        const std::string what = "layout " + std::to_string(c.layout) + " image " + std::to_string(c.image);
        EXPECT_NEAR(c.expected.uMin, r.uMin, 1e-6f) << what;
        EXPECT_NEAR(c.expected.uMax, r.uMax, 1e-6f) << what;
        EXPECT_NEAR(c.expected.vMin, r.vMin, 1e-6f) << what;
        EXPECT_NEAR(c.expected.vMax, r.vMax, 1e-6f) << what;
    }
}

TEST_F(FlareManagerTest, ElementsSitOnTheLineToTheCentreSizedByDepthAndColouredByTheirFlags)
{
    Flare& flare = NewFlare(2);
    // The base for the other two elements, which are copied from it and change only the flags they
    // are about.
    FlareElement plain;
    plain.m_Position = 0.0f;
    plain.m_Size = 10.0f;
    plain.m_Color = ColorRGBAf(1, 0.5f, 0.25f, 1);
    plain.m_UseLightColor = false;
    FlareElement halfway = plain;
    halfway.m_Position = 0.5f;
    halfway.m_UseLightColor = true;
    halfway.m_Fade = false;
    halfway.m_Zoom = true;
    FlareElement rotated = plain;
    rotated.m_Rotate = true;
    rotated.m_UseLightColor = true;
    rotated.m_Fade = true;
    flare.SetElements({plain, halfway, rotated});
    // Keeps fog out of the brightness, so the colours below depend only on the 0.5 passed in.
    flare.SetUseFog(false);

    FlareEntry entry;
    entry.color = ColorRGBAf(0.5f, 1, 1, 1);
    // View position (3, 4, -10): direction (0.6, 0.8), size 10 x -10 x 0.01.
    std::vector<FlareVertex> v(12);
    // Four vertices are written per element through a bare pointer, so the caller must provide the
    // room: 3 x 4 = 12.
    BuildFlareVertices(flare, Vector3f(3, 4, -10), entry, 0.5f, v.data());

    // Element 0 at the flare, square, a = b = -1; colour x brightness.
    EXPECT_EQ(Vector3f(4, 5, -10), v[0].position);
    // The corners are (x - a, y - b), (x + b, y - a) and their opposites. As a and b are negative
    // here, corner 0 lies towards positive x and y.
    EXPECT_EQ(Vector3f(2, 5, -10), v[1].position);
    EXPECT_EQ(Vector3f(2, 3, -10), v[2].position);
    EXPECT_EQ(Vector3f(4, 3, -10), v[3].position);
    // Brightness scales alpha as well as colour: 0.5 x 255 = 127.5 rounds to 128.
    EXPECT_EQ(ColorRGBA32(128, 64, 32, 128), v[0].color);
    // Texture corners: the whole 1x1 grid cell, v flipped.
    EXPECT_EQ(1.0f, v[0].u);
    EXPECT_EQ(1.0f, v[0].v);
    EXPECT_EQ(0.0f, v[2].u);
    EXPECT_EQ(0.0f, v[2].v);

    // Element 1 halfway to the centre, zoomed by the brightness (a = -0.5),
    // light colour without fading.
    EXPECT_EQ(Vector3f(2.0f, 2.5f, -10), v[4].position);
    // The light's red of 0.5 halves the element's red, while green and blue pass through at 0.5
    // and 0.25. Alpha stays at 255 because this element does not fade.
    EXPECT_EQ(ColorRGBA32(128, 128, 64, 255), v[4].color);

    // Element 2 rotated towards the flare: a = 0.6 x -1.4, b = 0.8 x -1.4.
    EXPECT_NEAR(3 + 0.84f, v[8].position.x, 1e-5f);
    // The factor 1.4 is close to the square root of 2, so a rotated corner stays about as far from
    // the centre as a corner of the unrotated square.
    EXPECT_NEAR(4 + 1.12f, v[8].position.y, 1e-5f);
    EXPECT_NEAR(3 - 1.12f, v[9].position.x, 1e-5f);
    EXPECT_NEAR(4 + 0.84f, v[9].position.y, 1e-5f);
    // Light colour and brightness both apply here: red is 1 x 0.5 x 0.5 = 0.25, which gives 64.
    EXPECT_EQ(ColorRGBA32(64, 64, 32, 128), v[8].color);
}

TEST_F(FlareManagerTest, AFlareAtTheScreenCentrePointsRightAndFogDimsIt)
{
    Flare& flare = NewFlare(2);
    FlareElement rotated;
    rotated.m_Rotate = true;
    rotated.m_UseLightColor = false;
    rotated.m_Size = 100.0f;
    rotated.m_Color = ColorRGBAf(1, 1, 1, 1);
    flare.SetElements({rotated});
    FlareEntry entry;
    std::vector<FlareVertex> v(4);
    // On the view axis the offset has no length and so no direction to normalize; a fixed
    // direction to the right takes its place. The size is 100 x -1 x 0.01 = -1.
    BuildFlareVertices(flare, Vector3f(0, 0, -1), entry, 1.0f, v.data());
    // d = (1, 0): a = -1.4, b = 0.
    EXPECT_NEAR(1.4f, v[0].position.x, 1e-6f);
    EXPECT_NEAR(0.0f, v[0].position.y, 1e-6f);

    RenderSettings* settings = static_cast<RenderSettings*>(
        Object::CreateObjectOfClass(ClassID(RenderSettings), 0, kMemBaseObject, kCreateObjectDefault));
    Track(*settings);
    settings->Reset();
    settings->SetUseFog(true);
    settings->SetFogDensity(0.1f);
    // Fog is read from the registered settings object, so it must be registered before the
    // vertices are built.
    SetGameManager(kRenderSettings, settings);
    flare.SetUseFog(true);
    BuildFlareVertices(flare, Vector3f(0, 0, -10), entry, 1.0f, v.data());
    // Fog factor 1 - e^-1 at distance 10: brightness e^-1.
    EXPECT_EQ(94, v[0].color.r);
    // The level's fog is still on; the flare's own flag alone restores full brightness.
    flare.SetUseFog(false);
    BuildFlareVertices(flare, Vector3f(0, 0, -10), entry, 1.0f, v.data());
    EXPECT_EQ(255, v[0].color.r);
    // Unregisters the settings so that later cases do not find this case's object.
    SetGameManager(kRenderSettings, nullptr);
}
// The shader the lookup below hands out; set by the drawing cases and cleared again at their end.
Shader* gFlareShader = nullptr;
// Answers only for the flare shader's file name and returns null for any other built-in shader.
Shader* FlareShaderSource(const char* name)
{
    return std::string(name) == "Internal-Flare.shader" ? gFlareShader : nullptr;
}

TEST_F(FlareManagerTest, OnlyBrightFlaresWithATexturedAssetAreDrawnOneChunkEach)
{
    Shader* shader = &NewShader("Shader \"Hidden/Internal-Flare\" { SubShader { Pass { ZTest Always } } }");
    gFlareShader = shader;
    SetBuiltinShaderSource(&FlareShaderSource);

    Texture2D* texture = static_cast<Texture2D*>(
        Object::CreateObjectOfClass(ClassID(Texture2D), 0, kMemBaseObject, kCreateObjectDefault));
    Track(*texture);
    ASSERT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBA32));
    FlareElement element;
    Flare& textured = NewFlare();
    textured.SetTexture(texture);
    // Two elements make two quads, so one draw call must carry 8 vertices.
    textured.SetElements({element, element});
    Flare& bare = NewFlare();
    bare.SetElements({element});

    Camera& camera = FlareCamera();
    FlareManager& manager = FlareManager::Get();
    const auto add = [&manager](Flare* flare)
    {
        const int handle = manager.AddFlare();
        manager.UpdateFlare(handle, flare, Vector3f(0, 0, 5), false, ColorRGBAf(1, 1, 1, 1), 1u, 6u, 1.0f, 3.0f);
        return handle;
    };
    // Four slots that differ in one respect each: drawable, without a texture, without an asset,
    // and deleted. Only the first may produce a draw call.
    add(&textured);
    add(&bare);
    add(nullptr);
    const int deleted = add(&textured);
    manager.DeleteFlare(deleted);

    RecordingGfxDevice& device = static_cast<RecordingGfxDevice&>(GetGfxDevice());
    // A scale of 2 is easily told from an identity view, so the check after rendering shows
    // whether the caller's view came back.
    const Matrix4x4f view = Matrix4x4f().SetScale(Vector3f(2, 2, 2));
    device.SetViewMatrix(view);
    device.ClearCalls();
    manager.RenderFlares();
    // The update inside made every live flare brighter; only the textured
    // one draws, with its two quads.
    EXPECT_NEAR(0.3f, (*manager.GetBrightness(camera))[0], 1e-6f);
    const std::vector<std::string> draws = device.GetCallsNamed("DrawChunk");
    // Asserted, not just expected, because the next lines index the first draw.
    ASSERT_EQ(1u, draws.size());
    EXPECT_NE(std::string::npos, draws[0].find(std::to_string(kDrawQuads))) << draws[0];
    EXPECT_NE(std::string::npos, draws[0].find("8")) << draws[0];
    EXPECT_EQ(2.0f, device.GetViewMatrix().Get(0, 0)) << "the view is restored";

    // Removing the camera drops its brightness list but leaves the slots alone, so the missing
    // list is what stops the drawing.
    FlareManager::Get().RemoveCamera(camera);
    device.ClearCalls();
    manager.RenderFlares();
    EXPECT_EQ(0, device.CountCalls("DrawChunk")) << "a camera without a list shows no flares";
    SetBuiltinShaderSource(nullptr);
    gFlareShader = nullptr;
}
// A light keeps one flare slot while it is enabled, active and has a flare
// asset, filled from its position (a directional light: its direction), its
// final colour and layer and the level's flare settings; otherwise the slot
// is freed.
TEST_F(FlareManagerTest, ALightKeepsItsFlareWhileItIsOn)
{
    RenderSettings* settings = static_cast<RenderSettings*>(
        Object::CreateObjectOfClass(ClassID(RenderSettings), 0, kMemBaseObject, kCreateObjectDefault));
    Track(*settings);
    settings->Reset();
    // Strength and fade speed differ from the values used elsewhere here, so finding them in the
    // slot shows they came from the settings.
    settings->SetFlareStrength(0.7f);
    settings->SetFlareFadeSpeed(2.0f);
    SetGameManager(kRenderSettings, settings);

    Flare& flare = NewFlare();
    GameObject& go = NewGameObject("lamp");
    go.GetTransform().SetPosition(Vector3f(1, 2, 3));
    go.SetLayer(4);
    std::string error;
    Light* light = static_cast<Light*>(AddComponent(go, ClassID(Light), &error));
    ASSERT_NE(light, nullptr) << error;
    light->SetColor(ColorRGBAf(1, 0.5f, 0.25f, 1));
    light->SetIntensity(0.5f);
    // A reference to the manager's live list, so later changes made by the light show up without
    // asking again.
    const std::vector<FlareEntry>& entries = FlareManager::Get().GetEntries();
    // Counts the slots in use; the list's size would not do, since freed entries stay in it.
    const auto used = [&entries]()
    {
        int count = 0;
        for (const FlareEntry& e : entries)
            count += e.used ? 1 : 0;
        return count;
    };

    // One change to the light or its game object, and whether the light should hold a flare slot
    // afterwards.
    struct Step
    {
        const char* what;
        std::function<void()> change;
        bool shown;
    };
    // The steps run on the same light in order. Each way of switching it off is followed by its
    // opposite, and the move happens while the flare is shown, so the slot must be refreshed
    // without being freed first.
    const Step steps[] = {
        {"no flare asset", [] {}, false},
        {"flare asset set", [&] { light->SetFlareInstanceID(flare.GetInstanceID()); }, true},
        {"light disabled", [&] { light->SetEnabled(false); }, false},
        {"light enabled", [&] { light->SetEnabled(true); }, true},
        {"game object deactivated", [&] { go.SetActive(false); }, false},
        {"game object activated", [&] { go.SetActive(true); }, true},
        {"light moved", [&] { go.GetTransform().SetPosition(Vector3f(-1, 0, 8)); }, true},
        {"flare asset removed", [&] { light->SetFlareInstanceID(0); }, false},
    };
    for (const Step& step : steps)
    {
        step.change();
        EXPECT_EQ(step.shown ? 1 : 0, used()) << step.what;
        EXPECT_EQ(step.shown, light->FlareHandle() != -1) << step.what;
        // Hidden steps have no slot to inspect, and a handle of -1 must not be used as an index.
        if (!step.shown || light->FlareHandle() < 0)
            continue;
        const FlareEntry& entry = entries[size_t(light->FlareHandle())];
        EXPECT_EQ(flare.GetInstanceID(), entry.flare) << step.what;
        const Vector3f& at = light->GetWorldPosition();
        EXPECT_TRUE(entry.position.x == at.x && entry.position.y == at.y && entry.position.z == at.z) << step.what;
        EXPECT_FALSE(entry.directional) << step.what;
        // The slot stores a mask, not a layer number: layer 4 becomes 1 << 4 = 16.
        EXPECT_EQ(16u, entry.layers) << step.what;
        EXPECT_EQ(6u, entry.ignoredLayers) << step.what;
        EXPECT_FLOAT_EQ(0.7f, entry.brightness) << step.what;
        EXPECT_FLOAT_EQ(2.0f, entry.fadeSpeed) << step.what;
        // Green 0.5 at intensity 0.5 arrives as 0.5, so the final colour is not the plain product
        // 0.25.
        EXPECT_FLOAT_EQ(0.5f, entry.color.g) << step.what << ": the final colour";
    }
    // The flare was shown, freed and shown again several times, yet the list never grew past one
    // entry.
    EXPECT_EQ(1u, entries.size()) << "the light reuses its freed slot";

    // A directional light's flare sits in its direction.
    light->SetFlareInstanceID(flare.GetInstanceID());
    go.GetTransform().SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), float(M_PI) / 2));
    // The type changes while the light already holds a slot, which must switch from position to
    // direction: +z turned a quarter about y is (1, 0, 0).
    light->SetType(kLightDirectional);
    ASSERT_GE(light->FlareHandle(), 0);
    const FlareEntry& sun = entries[size_t(light->FlareHandle())];
    EXPECT_TRUE(sun.directional);
    EXPECT_NEAR(1.0f, sun.position.x, 1e-5f) << "local +z turned a quarter about y";
    EXPECT_NEAR(0.0f, sun.position.z, 1e-5f);
    SetGameManager(kRenderSettings, nullptr);
}

// A camera draws the flares after its scene only when it shows flares.
TEST_F(FlareManagerTest, ACameraShowingFlaresDrawsThemAfterItsScene)
{
    Shader* shader = &NewShader("Shader \"Hidden/Internal-Flare\" { SubShader { Pass { ZTest Always } } }");
    gFlareShader = shader;
    SetBuiltinShaderSource(&FlareShaderSource);
    Texture2D* texture = static_cast<Texture2D*>(
        Object::CreateObjectOfClass(ClassID(Texture2D), 0, kMemBaseObject, kCreateObjectDefault));
    Track(*texture);
    ASSERT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBA32));
    Flare& flare = NewFlare();
    flare.SetTexture(texture);
    flare.SetElements({FlareElement()});

    GameObject& go = NewGameObject("lamp");
    go.GetTransform().SetPosition(Vector3f(0, 0, 5));
    std::string error;
    Light* light = static_cast<Light*>(AddComponent(go, ClassID(Light), &error));
    ASSERT_NE(light, nullptr) << error;
    light->SetFlareInstanceID(flare.GetInstanceID());
    ASSERT_GE(light->FlareHandle(), 0);
    // Without render settings the flare's own brightness is 0: give it one.
    const FlareEntry entry = FlareManager::Get().GetEntries()[size_t(light->FlareHandle())];
    // Everything but the brightness and fade speed is passed back from a copy of the slot, so the
    // flare keeps the light's position, colour and layers.
    FlareManager::Get().UpdateFlare(light->FlareHandle(), &flare, entry.position, false, entry.color, entry.layers,
                                    entry.ignoredLayers, 1.0f, 3.0f);

    Camera& camera = NewCamera(Vector3f(0, 0, 0));
    RecordingGfxDevice& device = static_cast<RecordingGfxDevice&>(GetGfxDevice());
    device.ClearCalls();
    // With no list this pass must not advance the fade either, which is why 0.3 and not 0.6 is
    // expected after the next one.
    GetRenderManager().RenderCameras();
    EXPECT_EQ(0, device.CountCalls("DrawChunk")) << "a camera without a brightness list shows no flares";

    FlareManager::Get().AddCamera(camera);
    device.ClearCalls();
    GetRenderManager().RenderCameras();
    EXPECT_EQ(1, device.CountCalls("DrawChunk")) << "the flare fades in and is drawn";
    // Exactly one step of 0.3: rendering the camera updates the flares once.
    EXPECT_NEAR(0.3f, (*FlareManager::Get().GetBrightness(camera))[size_t(light->FlareHandle())], 1e-6f);

    // The camera keeps its list, so it is the freed slot that leaves nothing to draw.
    light->SetEnabled(false);
    device.ClearCalls();
    GetRenderManager().RenderCameras();
    EXPECT_EQ(0, device.CountCalls("DrawChunk")) << "a disabled light's flare is gone";
    SetBuiltinShaderSource(nullptr);
    gFlareShader = nullptr;
}
} // namespace
