/*
 * Renders small terrains and terrain details whose pixel colours can be worked out by hand, and
 * compares single pixels with the computed values. The scenes are methods of one shared fixture,
 * and each is run by a pair of short tests, one on an ES 2.0 and one on an ES 3.0 device. SetUp
 * supplies a camera looking straight down; the detail scenes move it, and the lit scenes add their
 * sun through LightTheScene. Heightmap scenes go through the terrain manager and leave their
 * handle for TearDown, while the detail scenes drive a DetailRenderer themselves and need no
 * terrain instance.
 */
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Tests/GLES2CameraFixture.h"
#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/Filters/MeshRenderer.h"
#include "Runtime/GfxDevice/GLES3/GfxDeviceGLES30.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/TextureSettings.h"
#include "Runtime/Terrain/DetailRenderer.h"
#include "Runtime/Terrain/QuadTreeNodeRenderer.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainInstance.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Terrain/TerrainModule.h"

#include <cmath>
#include <fstream>
#include <sstream>

// A flat terrain of 129 x 129 samples, 128 units a side, drawn from above by
// an orthographic camera of one unit per pixel with the built-in first splat
// pass: its control map puts all weight on a red layer over the left half
// and on a green layer over the right half. The pass is lit: a sun straight
// above of intensity 0.5 (light 2 x 0.5) shows the layers' own colours.
namespace TerrainFrameGLContextTests
{
using namespace CameraTests;

// Returns an empty string when the file cannot be opened, which is why the callers assert on the
// text before making a shader from it.
std::string ReadBuiltin(const char* file)
{
    std::ifstream in(std::string(ORVEX_BUILTIN_CONTENT) + "/" + file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The scene methods return void because the fatal assertions in them need that; such an assertion
// leaves the method, and the tests do nothing after the call.
class TerrainFrameTest : public GLES2CameraTest
{
protected:
    void SetUp() override
    {
        RegisterTerrainModuleClasses();
        // The player's init callbacks make the node pool; the fixture does not run them.
        CreateQuadTreeNodeRendererPool();
        GLES2CameraTest::SetUp();
        // A fatal failure in the base set-up does not end this function by itself, and the camera
        // below needs what the base prepares.
        if (HasFatalFailure())
            return;
        // The scenes cast the manager by reference, which would throw if it had another type.
        ASSERT_NE(nullptr, dynamic_cast<TerrainManager*>(GetITerrainManager()));
        // The orthographic size is half the height of the view, so 64 shows 128 units on 128
        // pixels with the terrain's centre in the middle.
        Camera& camera = NewCamera(Vector3f(64, 50, 64), 64.0f);
        // Looking straight down: screen x is world x, screen y world z.
        camera.GetGameObject().GetTransform().SetRotation(Quaternionf(std::sqrt(0.5f), 0, 0, std::sqrt(0.5f)));
        camera.SetClearFlags(kCameraClearSolidColor);
        // Blue appears in none of the layers or details drawn here, so a pixel that nothing
        // covered is told apart from a drawn one.
        camera.SetBackgroundColor(ColorRGBAf(0, 0, 1, 1));
    }
    void TearDown() override
    {
        // Zero means that no instance was made, as in the detail and shader scenes. The instance
        // goes before the base tear-down, and the node pool after it.
        if (m_Handle != 0)
            dynamic_cast<TerrainManager&>(*GetITerrainManager()).DestroyInstance(m_Handle);
        GLES2CameraTest::TearDown();
        DestroyQuadTreeNodeRendererPool();
    }

    // A sun shining down from `tilt` degrees off the vertical towards +x
    // (negative: towards -x), of intensity `intensity`, under the ambient
    // light `ambient`. The direction towards it is (sin tilt, cos tilt, 0).
    Light& LightTheScene(float tilt, float intensity, float ambient)
    {
        auto* settings = static_cast<RenderSettings*>(
            Object::CreateObjectOfClass(ClassID(RenderSettings), 0, kMemBaseObject, kCreateObjectDefault));
        Track(*settings);
        settings->Reset();
        settings->SetAmbientLight(ColorRGBAf(ambient, ambient, ambient, 1));
        SetGameManager(kRenderSettings, settings);
        Light& sun = NewLight(kLightDirectional, Vector3f(0, 0, 0), ColorRGBAf(1, 1, 1, 1), intensity, 10.0f);
        const float radians = tilt * 3.14159265f / 180.0f;
        // The right-hand factor applies first and turns the light from +z to straight down; the
        // other then tips it about the z axis. With a tilt of 45 the light travels along (-0.71,
        // -0.71, 0), so the direction towards the sun is (0.71, 0.71, 0). In the opposite order
        // the tilt would be lost, because turning about z leaves a light along z unchanged.
        sun.GetGameObject().GetTransform().SetRotation(AxisAngleToQuaternion(Vector3f(0, 0, 1), -radians) *
                                                       AxisAngleToQuaternion(Vector3f(1, 0, 0), 3.14159265f / 2));
        return sun;
    }

    void DrawsTheSplatLayersWhereTheControlMapWeighsThem()
    {
        // With the sun overhead on flat ground the light is 2 x 0.5 x 1 + 0 = 1, so a layer shows
        // its exact colour.
        LightTheScene(0, 0.5f, 0);
        const std::string text = ReadBuiltin("TerrainSplat-FirstPass.shader");
        ASSERT_FALSE(text.empty());
        Orvex::Material& firstPass = *Orvex::Material::CreateMaterial(&NewShader(text.c_str()), 0);
        Track(firstPass);

        auto& data = *static_cast<TerrainData*>(
            Object::CreateObjectOfClass(ClassID(TerrainData), 0, kMemBaseObject, kCreateObjectDefault));
        Track(data);
        Heightmap& map = data.GetHeightmap();
        // 128 steps of one unit match the camera's view, and 129 = 16 x 2^3 + 1 goes with the 3
        // levels.
        map.m_Width = map.m_Height = 129;
        map.m_Levels = 3;
        map.m_Scale = Vector3f(1, 10, 1);
        map.m_Heights.assign(129 * 129, 0);
        // Comes after the heights are written, since the patches' data is derived from them.
        map.RecomputeAllPatches();
        SplatDatabase& splats = data.GetSplatDatabase();
        splats.m_Splats.resize(2);
        splats.m_Splats[0].texture = &NewFlatTexture(ColorRGBAf(1, 0, 0, 1));
        splats.m_Splats[1].texture = &NewFlatTexture(ColorRGBAf(0, 1, 0, 1));
        for (SplatPrototype& splat : splats.m_Splats)
            splat.tileSize = Vector2f(128, 128);
        // The same 16 as the size of the control texture below.
        splats.m_AlphamapResolution = 16;
        Texture2D& control = NewFlatTexture(ColorRGBAf(0, 0, 0, 0));
        ASSERT_TRUE(control.InitTexture(16, 16, kTexFormatARGB32));
        // Red is the weight of layer 0 and green that of layer 1. A texel covers 128 / 16 = 8
        // units, so the switch at x = 8 falls at world x = 64. Filtering can mix the layers
        // between the texel centres at 60 and 68; the pixels read below keep well away from there.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                control.SetPixel(0, x, y, x < 8 ? ColorRGBAf(1, 0, 0, 0) : ColorRGBAf(0, 1, 0, 0));
        // Clamped like the alpha maps the terrain makes: the edges do not blend in the far side.
        control.SetWrapMode(kTextureWrapClamp);
        control.Apply(false, false);
        splats.m_AlphaTextures = {PPtr<Texture2D>(&control)};

        GameObject& ground = NewGameObject("Ground");
        auto& manager = dynamic_cast<TerrainManager&>(*GetITerrainManager());
        m_Handle = manager.CreateInstance(&ground);
        TerrainInstance& terrain = *manager.ResolveInstance(m_Handle);
        terrain.SetTerrainData(&data);
        // The material is handed over by instance ID, so the terrain draws with the shader read
        // above.
        terrain.materialTemplate = firstPass.GetInstanceID();
        terrain.editorRenderFlags = TerrainInstance::kRenderHeightmap;
        // Data, material and flags are in place before the terrain is enabled and made active.
        terrain.OnEnable();
        manager.AddTerrainAndSetActive(&terrain);

        GetRenderManager().RenderCameras();
        // One unit is one pixel, so the pixel (32, 64) is world x = 32, z = 64. The four points
        // cover both halves near the middle and near the outer edges.
        EXPECT_RGB_NEAR((RGB{255, 0, 0}), ReadPixel(32, 64), "the red layer on the left half");
        EXPECT_RGB_NEAR((RGB{255, 0, 0}), ReadPixel(4, 10), "red near the left edge");
        EXPECT_RGB_NEAR((RGB{0, 255, 0}), ReadPixel(96, 64), "the green layer on the right half");
        EXPECT_RGB_NEAR((RGB{0, 255, 0}), ReadPixel(124, 120), "green near the right edge");
        // The camera's record drew the terrain's patches, from the pool.
        ASSERT_EQ(1u, terrain.GetCameraRecords().size());
        int drawn = 0;
        // Counts the patches in the drawn state and expects each of them to hold a vertex buffer.
        // The final check on the count keeps the loop from passing merely because no patch was
        // drawn.
        for (const TerrainPatch& patch : terrain.GetCameraRecords()[0].patchRenderer->GetPatches())
            if (patch.state == TerrainPatch::kDrawn)
            {
                ++drawn;
                EXPECT_NE(nullptr, patch.vertexBuffer);
            }
        EXPECT_GT(drawn, 0);
        // The terrain is disabled and taken off the manager's list here; TearDown then destroys
        // the instance through m_Handle.
        terrain.OnDisable();
        manager.RemoveTerrain(&terrain);
    }

    // One grass billboard 16 units wide and high on a flat 8 x 8 terrain,
    // seen from the side: the built-in billboard shader spreads its corners
    // along the camera's right and up vectors. Healthy and dry colours are
    // both red, so whatever the noise the quad is red, from 160 at its foot
    // to 255 at its top.
    void DrawsGrassBillboardsFacingTheCamera()
    {
        const std::string text = ReadBuiltin("TerrainDetail-BillboardWavingDoublePass.shader");
        ASSERT_FALSE(text.empty());
        Shader& shader = NewShader(text.c_str());
        auto& data = *static_cast<TerrainData*>(
            Object::CreateObjectOfClass(ClassID(TerrainData), 0, kMemBaseObject, kCreateObjectDefault));
        Track(data);
        Heightmap& map = data.GetHeightmap();
        // 32 steps of 0.25 make the 8 units, and 33 = 16 x 2^1 + 1 goes with one level.
        map.m_Width = map.m_Height = 33;
        map.m_Levels = 1;
        map.m_Scale = Vector3f(0.25f, 10, 0.25f);
        map.m_Heights.assign(33 * 33, 0);
        map.RecomputeAllPatches();
        DetailDatabase& details = data.GetDetailDatabase();
        details.m_DetailPrototypes.resize(1);
        DetailPrototype& grass = details.m_DetailPrototypes[0];
        grass.prototypeTexture = &NewFlatTexture(ColorRGBAf(1, 1, 1, 1));
        // The same number is used below as the index for GetMaterial and GetPatchMeshes.
        grass.renderMode = 0;
        // Equal limits leave no room for a random size. A width of 16 on 8 units of ground also
        // means that the quad covers x = 4 wherever on the terrain it stands: centred at 0 it
        // spans -8 to 8, centred at 8 it spans 0 to 16.
        grass.minWidth = grass.maxWidth = 16;
        grass.minHeight = grass.maxHeight = 16;
        grass.healthyColor = grass.dryColor = ColorRGBAf(1, 0, 0, 1);
        details.m_WavingGrassTint = ColorRGBAf(0.5f, 0.5f, 0.5f, 1);
        // One patch with one cell holding one object, so a single quad is to be expected.
        details.m_PatchCount = 1;
        details.m_PatchSamples = 1;
        DetailPatch patch;
        patch.layerIndices = {0};
        patch.numberOfObjects = {1};
        details.m_Patches = {patch};

        // The camera made in SetUp is the first on screen. It is moved in front of the terrain and
        // its rotation reset, so that it looks along +z.
        Camera& side = *PPtr<Camera>::FromInstanceID(GetRenderManager().GetOnscreenCameras()[0]).Resolve();
        side.GetGameObject().GetTransform().SetPosition(Vector3f(4, 8, -20));
        side.GetGameObject().GetTransform().SetRotation(Quaternionf(0, 0, 0, 1));
        // The view is now 24 units high, or 5.33 pixels to a unit. From foot to top the quad
        // covers rows 21 to 107, around the centre at y = 8.
        side.SetOrthographicSize(12);
        // Declared in this scope so that it is still alive when RenderCameras draws.
        DetailRenderer renderer(&data, -1, Vector3f(0, 0, 0));
        // The shader is set on the material before Render is called, so the quad is drawn with the
        // text read above.
        renderer.GetMaterial(0)->SetShader(&shader);
        // Without this check a shader that failed to build would show up as a wrong colour further
        // down.
        ASSERT_TRUE(shader.IsSupported());
        // Prepares the patch meshes and submits them for this camera; the frame itself is drawn by
        // RenderCameras, so this has to come first.
        renderer.Render(&side, 0, 100, 1, true, 0);
        ASSERT_EQ(1u, renderer.GetPatchMeshes(0).size());
        ASSERT_TRUE(renderer.GetPatchMeshes(0).begin()->second.visible);
        GetRenderManager().RenderCameras();
        // 128 pixels over 24 units: the centre is world (4, 8), halfway up the quad.
        const RGB centre = ReadPixel(64, 64);
        // Halfway between 160 and 255 is 207.5, and the bounds leave about 17 on either side.
        // Green and blue near zero rule out the background.
        EXPECT_TRUE(centre.r > 190 && centre.r < 225 && centre.g < 3 && centre.b < 3)
            << "the billboard's middle: got " << Describe(centre);
        // Row 124 is world height 8 + 60 / 5.33 = 19.25, above the top at 16, and row 4 is -3.25,
        // below the foot.
        EXPECT_RGB_NEAR((RGB{0, 0, 255}), ReadPixel(64, 124), "above the billboard's top");
        EXPECT_RGB_NEAR((RGB{0, 0, 255}), ReadPixel(64, 4), "below the ground, where nothing is drawn");
    }

    // Each built-in terrain shader, and the plain one they fall back to,
    // compiles and links on this device.
    void EveryTerrainShaderIsSupported()
    {
        for (const char* file :
             {"TerrainSplat-FirstPass.shader", "TerrainSplat-AddPass.shader",
              "TerrainDetail-BillboardWavingDoublePass.shader", "TerrainDetail-Vertexlit.shader",
              "TerrainDetail-WavingDoublePass.shader", "TerrainEngine-BillboardTree.shader", "Normal-Diffuse.shader"})
        {
            const std::string text = ReadBuiltin(file);
            ASSERT_FALSE(text.empty()) << file;
            // Does not end the loop, so one run names every shader that fails; a file that cannot
            // be read does end it.
            EXPECT_TRUE(NewShader(text.c_str()).IsSupported()) << file;
        }
    }

    // A white ridge along z, seen from above: the heights rise from 0 at
    // the left and right edges to 32 at x = 64 over 128 units, so the left
    // slope's normal is (-0.5, 1, 0) / 1.118 and the right one's (0.5, 1, 0)
    // / 1.118. Each slope shows 2 x intensity x max(0, n . l) + ambient of
    // the white layer, l the direction towards the sun.
    void LightsEachSlopeByItsAngleToTheSun()
    {
        const std::string text = ReadBuiltin("TerrainSplat-FirstPass.shader");
        ASSERT_FALSE(text.empty());
        Orvex::Material& firstPass = *Orvex::Material::CreateMaterial(&NewShader(text.c_str()), 0);
        Track(firstPass);
        auto& data = *static_cast<TerrainData*>(
            Object::CreateObjectOfClass(ClassID(TerrainData), 0, kMemBaseObject, kCreateObjectDefault));
        Track(data);
        Heightmap& map = data.GetHeightmap();
        map.m_Width = map.m_Height = 129;
        map.m_Levels = 3;
        map.m_Scale = Vector3f(1, 32, 1);
        map.m_Heights.resize(129 * 129);
        for (int x = 0; x < 129; ++x)
            for (int z = 0; z < 129; ++z)
                map.m_Heights[size_t(x) * 129 + size_t(z)] =
                    int16_t(std::lround(32766.0 * (64 - std::abs(x - 64)) / 64));
        map.RecomputeAllPatches();
        SplatDatabase& splats = data.GetSplatDatabase();
        splats.m_Splats.resize(1);
        splats.m_Splats[0].texture = &NewFlatTexture(ColorRGBAf(1, 1, 1, 1));
        splats.m_Splats[0].tileSize = Vector2f(128, 128);
        splats.m_AlphamapResolution = 16;
        Texture2D& control = NewFlatTexture(ColorRGBAf(0, 0, 0, 0));
        ASSERT_TRUE(control.InitTexture(16, 16, kTexFormatARGB32));
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                control.SetPixel(0, x, y, ColorRGBAf(1, 0, 0, 0));
        control.Apply(false, false);
        splats.m_AlphaTextures = {PPtr<Texture2D>(&control)};

        GameObject& ground = NewGameObject("Ridge");
        auto& manager = dynamic_cast<TerrainManager&>(*GetITerrainManager());
        m_Handle = manager.CreateInstance(&ground);
        TerrainInstance& terrain = *manager.ResolveInstance(m_Handle);
        terrain.SetTerrainData(&data);
        terrain.materialTemplate = firstPass.GetInstanceID();
        terrain.editorRenderFlags = TerrainInstance::kRenderHeightmap;
        // Flat shading needs every patch at full detail: no error is allowed.
        terrain.heightmapPixelError = 0;
        terrain.OnEnable();
        manager.AddTerrainAndSetActive(&terrain);

        const struct
        {
            const char* name;
            float tilt, intensity, ambient;
        } cases[] = {
            {"sun 45 degrees towards +x: the right slope faces it", 45, 0.4f, 0},
            {"sun 45 degrees towards -x: the left slope faces it", -45, 0.4f, 0},
            {"sun overhead: both slopes alike, plus the ambient", 0, 0.3f, 0.2f},
            {"sun 80 degrees towards -x: the right slope is in the dark, ambient only", -80, 0.5f, 0.25f},
        };
        // The normal (±0.5, 1, 0) has length sqrt(0.25 + 1) = 1.118; this factor, 0.894, brings it
        // to unit length.
        const float inverseLength = 1.0f / std::sqrt(1.25f);
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.name);
            Light& sun = LightTheScene(c.tilt, c.intensity, c.ambient);
            GetRenderManager().RenderCameras();
            const float t = c.tilt * 3.14159265f / 180.0f;
            const Vector3f towards(std::sin(t), std::cos(t), 0);
            // The two columns lie in the middle of the slopes, away from the ridge at 64 and from
            // the edges.
            for (const auto& [x, nx] : {std::pair{32, -0.5f}, std::pair{96, 0.5f}})
            {
                // The dot product of the unit normal and the direction to the sun, cut off at zero
                // for a slope that faces away. At -80 degrees the right slope gives -0.29, so it
                // keeps just its ambient, 0.25 x 255 = 64.
                const float cosine = std::max(0.0f, (nx * towards.x + towards.y) * inverseLength);
                // For the first case the right slope has cosine 0.949 and 2 x 0.4 x 0.949 = 0.759,
                // which is 194; the left has 0.316 and comes to 65. Overhead, both give 0.6 x
                // 0.894 + 0.2 = 0.737, or 188.
                const int v = int(std::lround(255.0f * std::min(1.0f, 2.0f * c.intensity * cosine + c.ambient)));
                // The height does not change along z, so the three rows must agree; a difference
                // would point at a fault between patches. The tolerance is 3 in each channel.
                for (int y : {20, 64, 110})
                    EXPECT_TRUE(Near(RGB{v, v, v}, ReadPixel(x, y), 3))
                        << "slope at x = " << x << ", y = " << y << ": expected " << v << " got "
                        << Describe(ReadPixel(x, y));
            }
            // The sun lights a scene once: the next case brings its own.
            sun.GetGameObject().SetActive(false);
        }
        // Reached after the last case, while the instance behind the reference still exists.
        terrain.OnDisable();
        manager.RemoveTerrain(&terrain);
    }

    // A vertex-lit detail mesh, a flat white 16 x 16 quad lying on an 8 x 8
    // terrain, seen from above: each vertex takes 2 x intensity x cos(tilt)
    // of the sun plus the ambient, and the quad shows it evenly.
    void LightsVertexLitDetailsByTheSun()
    {
        const std::string text = ReadBuiltin("TerrainDetail-Vertexlit.shader");
        const std::string plain = ReadBuiltin("Normal-Diffuse.shader");
        ASSERT_FALSE(text.empty());
        ASSERT_FALSE(plain.empty());
        Shader& shader = NewShader(text.c_str());
        auto& mesh =
            *static_cast<Mesh*>(Object::CreateObjectOfClass(ClassID(Mesh), 0, kMemBaseObject, kCreateObjectDefault));
        Track(mesh);
        mesh.AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        const Vector3f corners[4] = {{-8, 0, -8}, {8, 0, -8}, {8, 0, 8}, {-8, 0, 8}};
        const Vector2f uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        // This order makes both triangles face up: for corners 0, 2, 1 the edges (16, 0, 16) and
        // (16, 0, 0) have the cross product (0, 256, 0). RecalculateNormals then yields the upward
        // normals that the expected brightness relies on.
        const int32_t indices[6] = {0, 2, 1, 0, 3, 2};
        mesh.SetVertices(corners, 4);
        mesh.SetUv(0, uv, 4);
        mesh.SetIndices(indices, 6, 0, kPrimitiveTriangles);
        mesh.RecalculateNormals();
        mesh.RecalculateBounds();
        GameObject& rock = CreateGameObject("Rock", "Transform", "MeshFilter", "MeshRenderer", nullptr);
        Track(rock);
        rock.QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(&mesh));
        Orvex::Material& material = *Orvex::Material::CreateMaterial(&NewShader(plain.c_str()), 0);
        Track(material);
        // A white texture, like the white healthy and dry colours below, leaves the light as the
        // one thing that sets the pixel's value.
        material.SetTexture(FastPropertyName("_MainTex").index, &NewFlatTexture(ColorRGBAf(1, 1, 1, 1)));
        // The slot is made before a material is put into it.
        rock.QueryComponent<MeshRenderer>()->SetMaterialCount(1);
        rock.QueryComponent<MeshRenderer>()->SetMaterialInstanceID(material.GetInstanceID(), 0);

        auto& data = *static_cast<TerrainData*>(
            Object::CreateObjectOfClass(ClassID(TerrainData), 0, kMemBaseObject, kCreateObjectDefault));
        Track(data);
        Heightmap& map = data.GetHeightmap();
        map.m_Width = map.m_Height = 33;
        map.m_Levels = 1;
        map.m_Scale = Vector3f(0.25f, 10, 0.25f);
        map.m_Heights.assign(33 * 33, 0);
        map.RecomputeAllPatches();
        DetailDatabase& details = data.GetDetailDatabase();
        details.m_DetailPrototypes.resize(1);
        DetailPrototype& prototype = details.m_DetailPrototypes[0];
        prototype.prototype = &rock;
        // Selects the prefab's mesh for this detail; the grass scene sets a prototype texture
        // instead.
        prototype.usePrototypeMesh = 1;
        // Mode 1 again serves as the index of the material and of the patch meshes used below.
        prototype.renderMode = 1;
        // A fixed scale of 1 keeps the quad at its 16 units.
        prototype.minWidth = prototype.maxWidth = 1;
        prototype.minHeight = prototype.maxHeight = 1;
        prototype.healthyColor = prototype.dryColor = ColorRGBAf(1, 1, 1, 1);
        details.m_PatchCount = 1;
        details.m_PatchSamples = 1;
        DetailPatch patch;
        patch.layerIndices = {0};
        patch.numberOfObjects = {1};
        details.m_Patches = {patch};

        Camera& above = *PPtr<Camera>::FromInstanceID(GetRenderManager().GetOnscreenCameras()[0]).Resolve();
        // The position changes but the rotation from SetUp stays, so the camera still looks
        // straight down, now on the middle of the 8 x 8 terrain.
        above.GetGameObject().GetTransform().SetPosition(Vector3f(4, 50, 4));
        above.SetOrthographicSize(12);
        DetailRenderer renderer(&data, -1, Vector3f(0, 0, 0));
        // Fatal, as the next line goes through this pointer.
        ASSERT_NE(nullptr, renderer.GetMaterial(1));
        renderer.GetMaterial(1)->SetShader(&shader);
        ASSERT_TRUE(shader.IsSupported());
        const struct
        {
            const char* name;
            float tilt, intensity, ambient;
        } cases[] = {
            {"sun 60 degrees off the vertical, with ambient", 60, 0.5f, 0.2f},
            {"sun overhead, no ambient", 0, 0.3f, 0},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.name);
            Light& sun = LightTheScene(c.tilt, c.intensity, c.ambient);
            // Empties the camera's list of intermediate renderers, so that what this case draws
            // comes from its own Render call below and not from the case before.
            above.GetIntermediateRenderers().Clear();
            renderer.Render(&above, 0, 100, 1, true, 0);
            ASSERT_EQ(1u, renderer.GetPatchMeshes(1).size());
            GetRenderManager().RenderCameras();
            // The quad lies flat, so the angle to the sun is the tilt itself. At 60 degrees the
            // sum is 2 x 0.5 x 0.5 + 0.2 = 0.7, about 178.5 of 255; overhead without ambient it is
            // 0.6, or 153.
            const int v =
                int(std::lround(255.0f * (2.0f * c.intensity * std::cos(c.tilt * 3.14159265f / 180.0f) + c.ambient)));
            // At 5.33 pixels to a unit these are the world points (4, 4), (1.4, 5.1) and (6.1,
            // 2.9). Equal values at separate points show that the quad is lit evenly.
            for (const auto& [x, y] : {std::pair{64, 64}, std::pair{50, 70}, std::pair{75, 58}})
                EXPECT_TRUE(Near(RGB{v, v, v}, ReadPixel(x, y), 3))
                    << "at (" << x << ", " << y << "): expected " << v << " got " << Describe(ReadPixel(x, y));
            // LightTheScene adds a new sun for the next case, and this one would otherwise still
            // shine with it.
            sun.GetGameObject().SetActive(false);
        }
    }

    // Zero until a heightmap scene creates its instance; TearDown uses it to decide whether there
    // is one to destroy.
    TerrainManager::Handle m_Handle = 0;
};

class GLES2HeightmapFrame : public TerrainFrameTest
{
};

class GLES3HeightmapFrame : public TerrainFrameTest
{
protected:
    int APIVersion() const override { return 3; }
    // The shared scenes run unchanged on the ES 3.0 device, which is passed through the ES 2.0
    // type the base expects.
    GfxDeviceGLES20* MakeDevice(const GLFunctions& gl) override { return new GfxDeviceGLES30(gl); }
};

TEST_F(GLES2HeightmapFrame, SplatLayersFollowTheControlMap)
{
    DrawsTheSplatLayersWhereTheControlMapWeighsThem();
}

TEST_F(GLES3HeightmapFrame, SplatLayersFollowTheControlMap)
{
    DrawsTheSplatLayersWhereTheControlMapWeighsThem();
}

TEST_F(GLES2HeightmapFrame, GrassBillboardsFaceTheCamera)
{
    DrawsGrassBillboardsFacingTheCamera();
}

TEST_F(GLES3HeightmapFrame, GrassBillboardsFaceTheCamera)
{
    DrawsGrassBillboardsFacingTheCamera();
}
TEST_F(GLES2HeightmapFrame, SlopesAreLitByTheirAngleToTheSun)
{
    LightsEachSlopeByItsAngleToTheSun();
}

TEST_F(GLES3HeightmapFrame, SlopesAreLitByTheirAngleToTheSun)
{
    LightsEachSlopeByItsAngleToTheSun();
}

TEST_F(GLES2HeightmapFrame, VertexLitDetailsAreLitByTheSun)
{
    LightsVertexLitDetailsByTheSun();
}

TEST_F(GLES3HeightmapFrame, VertexLitDetailsAreLitByTheSun)
{
    LightsVertexLitDetailsByTheSun();
}

TEST_F(GLES2HeightmapFrame, TerrainShadersAreSupported)
{
    EveryTerrainShaderIsSupported();
}

TEST_F(GLES3HeightmapFrame, TerrainShadersAreSupported)
{
    EveryTerrainShaderIsSupported();
}
} // namespace TerrainFrameGLContextTests
