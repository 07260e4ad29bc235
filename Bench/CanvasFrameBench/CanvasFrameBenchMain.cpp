// One frame of 10 000 textured, tinted, overlapping quads at 1280x800 on a
// real ES 2.0 context: drawn by one overlay canvas (the canvas manager's
// layout update and overlay draw, with nothing changed and with one quad's
// colour changed, which rebuilds the canvas's meshes), and drawn as 10 000
// sprites (mesh renderers culled and drawn by a camera through the render
// loop's dynamic batching, in a layer per material or in the quads' order).
// Both use the same four materials of the built-in UI shader over one
// texture, and each frame waits for the driver to finish.
//
// The quads follow the canvas rebatch benchmark's scene: 12 x 12 images every
// 10 units, each overlapping its neighbours, materials cycling through 4; the
// rows are 128 wide so that all of them are on screen.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Bench/GLESDeviceBenchContext.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RegisterCameraClasses.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/BaseClasses/RegisterNativeClasses.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/Filters/MeshRenderer.h"
#include "Runtime/Filters/SceneCullingState.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GLES/GLESSurfaceHooks.h"
#include "Runtime/GfxDevice/GLES2/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/RegisterTextureClasses.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/RectTransform.h"
#include "Runtime/UI/RegisterUIClasses.h"

#ifndef ORVEX_BUILTIN_CONTENT
// Fallback for builds that do not define the path. It is relative, so the program must then be
// started from the directory that holds Content.
#define ORVEX_BUILTIN_CONTENT "Content/Builtin"
#endif

namespace
{
constexpr int kWidth = 1280;
constexpr int kHeight = 800;
// 10 000 quads in rows of 128 fill 78 full rows and put 16 in the last. The top edge is 78 * 10 +
// 12 = 792, inside the 800 pixel height.
constexpr int kQuads = 10000;
constexpr int kColumns = 128;
constexpr float kStep = 10.0f;
// Two units wider than the step, so each quad overlaps its neighbours and the blended picture
// depends on the drawing order.
constexpr float kQuadSize = 12.0f;
constexpr int kMaterials = 4;
// A multiple of kMaterials, so a colour always comes with the same material (colour 6 with
// material 2). 128 columns divide by both counts, so a whole column shares one colour and one
// material, while neighbours in a row differ.
constexpr int kColours = 8;
constexpr int kTextureSize = 64;

// The device and what every scene shares: one texture, four materials.
struct CanvasFrameWorld
{
    // Owns the device; the raw pointer below only borrows it and dies with the context.
    std::unique_ptr<GLESDeviceBenchContext<GfxDeviceGLES20>> context;
    GfxDeviceGLES20* device = nullptr;
    Shader* shader = nullptr;
    Texture2D* texture = nullptr;
    std::vector<Orvex::Material*> materials;
};
// The registered benchmark functions receive nothing but their state, so they reach the world
// through this pointer. It refers to a local of main and is set only while that local lives.
CanvasFrameWorld* g_World = nullptr;

ColorRGBAf QuadColour(int i)
{
    // The three low bits of c each switch one channel between 0.4 and 1. For i = 13, c is 5
    // (binary 101), giving red 1, green 0.4, blue 1.
    const int c = i % kColours;
    return ColorRGBAf(c & 1 ? 1.0f : 0.4f, c & 2 ? 1.0f : 0.4f, c & 4 ? 1.0f : 0.4f, 0.8f);
}

// Lower-left pixel of quad i (y up).
float QuadX(int i)
{
    return float(i % kColumns) * kStep;
}
float QuadY(int i)
{
    // The integer division picks the row before the conversion to float: quad 130 is in row 1,
    // column 2, so its corner is (20, 10).
    return float(i / kColumns) * kStep;
}

Texture2D* MakeTexture()
{
    auto* texture = static_cast<Texture2D*>(
        Object::CreateObjectOfClass(ClassID(Texture2D), 0, kMemBaseObject, kCreateObjectDefault));
    texture->Reset();
    texture->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    texture->InitTexture(kTextureSize, kTextureSize, kTexFormatRGBA32);
    uint8_t* pixels = texture->GetRawImageData();
    for (int y = 0; y < kTextureSize; ++y)
        for (int x = 0; x < kTextureSize; ++x)
        {
            uint8_t* p = pixels + (size_t(y) * kTextureSize + size_t(x)) * 4;
            const int dx = x - kTextureSize / 2, dy = y - kTextureSize / 2;
            // The largest coordinate is 63, and 63 * 4 = 252 still fits in a byte.
            p[0] = uint8_t(x * 4);
            p[1] = uint8_t(y * 4);
            // Blue is full in every texel because CoveredShare recognises a quad by its blue
            // channel.
            p[2] = 255;
            // Opaque inside a circle of radius 32, translucent outside it: the corner texel (0, 0)
            // has 1024 + 1024 = 2048, not below 1024, and gets 96.
            p[3] = dx * dx + dy * dy < (kTextureSize / 2) * (kTextureSize / 2) ? 255 : 96;
        }
    texture->Apply(false, false);
    return texture;
}

std::string ReadBuiltinShader(const char* file)
{
    // A file that cannot be opened raises no error here: the result is then an empty string, and
    // it is left to the caller's parse check to react.
    std::ifstream in(std::string(ORVEX_BUILTIN_CONTENT) + "/" + file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The frame's draw calls counted, then the driver waited for.
void EndCanvasBenchFrame(GfxDeviceGLES20& device, long& drawCalls)
{
    // Counting stops before the total is read. The sum runs over all iterations, and the
    // benchmarks divide it by their number to report draws per frame.
    device.EndFrameStats();
    drawCalls += device.GetFrameStats().drawCalls;
    device.FinishRendering();
    device.EndFrame();
}

// Share of the screen the quads cover in the last frame: both sides must
// draw the same picture.
double CoveredShare(GfxDeviceGLES20& device)
{
    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);
    // A share lies between 0 and 1, so -1 in the report marks a failed capture rather than an
    // empty picture.
    if (!device.CaptureScreenshot(0, 0, kWidth, kHeight, pixels.data()))
        return -1.0;
    size_t covered = 0;
    for (size_t i = 0; i < pixels.size(); i += 4)
        covered += pixels[i + 2] > 64 ? 1 : 0;
    return double(covered) / double(size_t(kWidth) * kHeight);
}

void BM_GLES2CanvasFrame(benchmark::State& state)
{
    GfxDeviceGLES20& device = *g_World->device;
    const bool changeOne = state.range(0) != 0;
    GameObject& root = CreateGameObject("canvas", "RectTransform", "Canvas", nullptr);
    auto& canvas = *root.QueryComponent<UI::Canvas>();
    canvas.SetRenderMode(UI::kRenderModeScreenSpaceOverlay);
    std::vector<GameObject*> quads;
    std::vector<UI::CanvasRenderer*> renderers;
    for (int i = 0; i < kQuads; ++i)
    {
        GameObject& go = CreateGameObject("quad", "RectTransform", "CanvasRenderer", nullptr);
        go.GetTransform().SetParent(&root.GetTransform(), kLocalPositionStays);
        // The quad's rect transform sits at the screen's centre.
        const float x0 = QuadX(i) - kWidth * 0.5f, y0 = QuadY(i) - kHeight * 0.5f;
        // Corners run lower left, upper left, upper right, lower right. Vertices 2 and 3 are
        // therefore the right side and 1 and 2 the top, which is what the uv0 expressions below
        // test. Quad 0 starts at (-640, -400).
        const float xs[4] = {x0, x0, x0 + kQuadSize, x0 + kQuadSize};
        const float ys[4] = {y0, y0 + kQuadSize, y0 + kQuadSize, y0};
        UIVertex vertices[4];
        for (int v = 0; v < 4; ++v)
        {
            vertices[v].position = Vector3f(xs[v], ys[v], 0.0f);
            vertices[v].uv0 = Vector2f(v >= 2 ? 1.0f : 0.0f, v == 1 || v == 2 ? 1.0f : 0.0f);
        }
        UI::CanvasRenderer& r = *go.QueryComponent<UI::CanvasRenderer>();
        r.SetVertices(vertices, 4);
        r.SetColor(QuadColour(i));
        r.SetMaterial(g_World->materials[size_t(i % kMaterials)], g_World->texture);
        quads.push_back(&go);
        renderers.push_back(&r);
    }
    UI::CanvasManager& manager = *UI::GetCanvasManagerPtr();
    // Quad 5000, in the middle of the list, with many quads drawn before and after it.
    UI::CanvasRenderer& changing = *renderers[renderers.size() / 2];
    // The first frame builds the meshes.
    manager.UpdateLayout();
    manager.RenderOverlays();
    device.FinishRendering();

    long drawCalls = 0;
    float shade = 0.0f;
    for (auto _ : state)
    {
        if (changeOne)
        {
            // The shade climbs by 0.01 until it passes 0.5, then restarts at 0, so every iteration
            // sets a colour that differs from the one before.
            shade = shade > 0.5f ? 0.0f : shade + 0.01f;
            // Must come before UpdateLayout, so that this frame and not the next pays for the
            // change.
            changing.SetColor(ColorRGBAf(shade, 1.0f, 1.0f, 0.8f));
        }
        device.BeginFrame();
        device.Clear(kGfxClearAll, ColorRGBAf(0.1f, 0.1f, 0.15f, 1), 1.0f, 0);
        // The clear above comes before counting begins, so the statistics cover only the canvas's
        // own work.
        device.ResetFrameStats();
        device.BeginFrameStats();
        manager.UpdateLayout();
        manager.RenderOverlays();
        EndCanvasBenchFrame(device, drawCalls);
    }
    state.counters["draws"] = benchmark::Counter(double(drawCalls) / double(state.iterations()));
    // Taken after the timed loop, so reading the pixels back adds nothing to the frame time.
    state.counters["covered"] = CoveredShare(device);
    state.SetItemsProcessed(state.iterations() * kQuads);
    for (GameObject* go : quads)
        DestroyObjectWithChecks(go);
    DestroyObjectWithChecks(&root);
}
BENCHMARK(BM_GLES2CanvasFrame)->ArgName("oneChanged")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A 1x1 quad of one colour over the whole texture.
Mesh* MakeQuadMesh(const ColorRGBAf& colour)
{
    auto* mesh =
        static_cast<Mesh*>(Object::CreateObjectOfClass(ClassID(Mesh), 0, kMemBaseObject, kCreateObjectDefault));
    mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    // The same corner order as the canvas quads, but centred on the origin, so that scaling by the
    // quad size grows the mesh evenly about the sprite's position.
    const Vector3f positions[4] = {{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}};
    const Vector2f uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    // The tint is stored in the vertices, so sprites of different colours can still share a
    // material.
    const ColorRGBAf colours[4] = {colour, colour, colour, colour};
    // Two triangles that share the diagonal from the lower left to the upper right corner.
    const int32_t indices[6] = {0, 1, 2, 2, 3, 0};
    mesh->SetVertices(positions, 4);
    mesh->SetUv(0, uv, 4);
    mesh->SetColors(colours, 4);
    mesh->SetIndices(indices, 6, 0, kPrimitiveTriangles);
    // Culling works on bounds, so they have to match the positions set above.
    mesh->RecalculateBounds();
    return mesh;
}

void BM_GLES2SpriteFrame(benchmark::State& state)
{
    GfxDeviceGLES20& device = *g_World->device;
    const bool inQuadOrder = state.range(0) != 0;
    // One unit per pixel, origin at the centre.
    GameObject& cameraObject = CreateGameObject("camera", "Transform", "Camera", nullptr);
    cameraObject.GetTransform().SetPosition(Vector3f(0, 0, -10));
    Camera& camera = *cameraObject.QueryComponent<Camera>();
    camera.SetOrthographic(true);
    // The orthographic size is half the visible height: 400 units up and down make 800 units over
    // 800 pixels.
    camera.SetOrthographicSize(kHeight / 2.0f);
    camera.SetClearFlags(kCameraClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0.1f, 0.1f, 0.15f, 1));
    std::vector<Mesh*> meshes;
    // One mesh per colour, each shared by 1250 sprites.
    for (int c = 0; c < kColours; ++c)
        meshes.push_back(MakeQuadMesh(QuadColour(c)));
    std::vector<GameObject*> sprites;
    for (int i = 0; i < kQuads; ++i)
    {
        GameObject& go = CreateGameObject("sprite", "Transform", "MeshFilter", "MeshRenderer", nullptr);
        // QuadX and QuadY give the lower left corner while the mesh is centred, hence the added
        // half size: sprite 0 sits at (-634, -394) and covers the same pixels as canvas quad 0.
        go.GetTransform().SetPosition(
            Vector3f(QuadX(i) + kQuadSize * 0.5f - kWidth * 0.5f, QuadY(i) + kQuadSize * 0.5f - kHeight * 0.5f, 0));
        go.GetTransform().SetLocalScale(Vector3f(kQuadSize, kQuadSize, 1));
        go.QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(meshes[size_t(i % kColours)]));
        MeshRenderer& renderer = *go.QueryComponent<MeshRenderer>();
        renderer.SetMaterialCount(1);
        renderer.SetMaterialInstanceID(g_World->materials[size_t(i % kMaterials)]->GetInstanceID(), 0);
        // A layer per material, as sprite scenes sort their atlases; or each
        // sprite its own, keeping the canvas's back-to-front order.
        renderer.SetSortingOrder(int16_t(inQuadOrder ? i : i % kMaterials));
        renderer.UpdateLayeringKey();
        sprites.push_back(&go);
    }
    // Done once, outside the timing: the sprites do not change during the loop, which does not
    // repeat this call.
    Renderer::UpdateQueuedRenderers();

    long drawCalls = 0;
    for (auto _ : state)
    {
        device.BeginFrame();
        device.ResetFrameStats();
        device.BeginFrameStats();
        CullResults results;
        // Culling is repeated every frame and is part of the measured time. The loop has no
        // explicit clear because the camera was given its clear flags and colour above.
        camera.Cull(results);
        camera.Render(results, kRenderFlagSetRenderTarget);
        EndCanvasBenchFrame(device, drawCalls);
        GetSceneCullingState().NotifyBecameInvisible();
    }
    state.counters["draws"] = benchmark::Counter(double(drawCalls) / double(state.iterations()));
    state.counters["covered"] = CoveredShare(device);
    state.SetItemsProcessed(state.iterations() * kQuads);
    for (GameObject* go : sprites)
        DestroyObjectWithChecks(go);
    DestroyObjectWithChecks(&cameraObject);
    // The renderers are gone and the queue is brought up to date before the meshes they pointed to
    // are destroyed.
    Renderer::UpdateQueuedRenderers();
    for (Mesh* mesh : meshes)
        DestroyObjectWithChecks(mesh);
}
BENCHMARK(BM_GLES2SpriteFrame)->ArgName("inQuadOrder")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Returns false when there is no context or the shader does not parse. The world is then only
// partly filled, and main still hands it to DestroyWorld.
bool CreateWorld(CanvasFrameWorld& world)
{
    world.context = MakeGLESDeviceBenchContext<GfxDeviceGLES20>(2, kWidth, kHeight);
    if (world.context == nullptr)
        return false;
    world.device = world.context->device.get();

    CreatePersistentManager();
    RegisterNativeClasses();
    RegisterShaderClasses();
    RegisterTextureClassCallbacks();
    RegisterCameraClassCallbacks();
    RegisterUIClassCallbacks();
    // The class registrations above have to be complete first, since this initialises what has
    // been registered.
    Object::InitializeAllClasses();
    CreateMessageHandlerTable();
    Object::CallInitializeClass();
    BuildClassMessageTables();
    Tintforge::Initialize();
    RenderManager::InitializeClass();
    CreateSceneCullingState();
    GetRenderManager().SetWindowRect(Rectf(0, 0, kWidth, kHeight));

    world.shader = static_cast<Shader*>(Shader::Produce(kMemShader, kCreateObjectDefault));
    Object::AssignNewInstanceID(world.shader);
    if (!world.shader->SetScriptText(ReadBuiltinShader("UI-Default.shader")))
    {
        std::fprintf(stderr, "the built-in UI shader does not parse\n");
        return false;
    }
    world.texture = MakeTexture();
    const int mainTex = FastPropertyName("_MainTex").index;
    // The materials have the same shader and texture but are distinct objects, so a change of
    // material is a real change for whatever groups draws by material.
    for (int m = 0; m < kMaterials; ++m)
    {
        world.materials.push_back(Orvex::Material::CreateMaterial(world.shader, 0));
        world.materials.back()->SetTexture(mainTex, world.texture);
    }
    return true;
}

void DestroyWorld(CanvasFrameWorld& world)
{
    // Materials go before the texture and shader they refer to. After a failed parse the list is
    // empty and the texture null, which the checks below allow for.
    for (Orvex::Material* material : world.materials)
        DestroyObjectWithChecks(material);
    if (world.texture != nullptr)
        DestroyObjectWithChecks(world.texture);
    if (world.shader != nullptr)
        DestroyObjectWithChecks(world.shader);
    UI::DestroyCanvasManager();
    DestroySceneCullingState();
    RenderManager::CleanupClass();
    world.device = nullptr;
    // Last, because the objects and managers destroyed above were created while this device
    // existed.
    world.context.reset();
}
} // namespace

int main(int argc, char** argv)
{
    // Takes the library's own flags out of argv, so whatever the next check still finds is an
    // unknown argument.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    CanvasFrameWorld world;
    g_World = &world;
    const bool ready = CreateWorld(world);
    if (ready)
        benchmark::RunSpecifiedBenchmarks();
    DestroyWorld(world);
    g_World = nullptr;
    benchmark::Shutdown();
    // Exit codes: 0 after a run, 1 when the world could not be created, 2 above for bad arguments.
    return ready ? 0 : 1;
}
