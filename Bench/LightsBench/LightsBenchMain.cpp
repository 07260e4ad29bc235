// Time per frame of a lit scene on the forward and the light pre-pass path:
// 200 lit quads on a wall, seen by a perspective camera at 256x256, with 1, 8
// or 32 point lights in front of them, rendered headless through the ES 2.0
// device on Mesa's software rasteriser (llvmpipe: the GPU work runs on the
// CPU, so the figures weigh fill and shading far more than a GPU would).
// Each iteration culls, renders and waits for the driver to finish.
//
//   orvex_lights_bench --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true

#include "Bench/GLESDeviceBenchContext.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RegisterCameraClasses.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/BaseClasses/RegisterNativeClasses.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/Filters/MeshRenderer.h"
#include "Runtime/Filters/SceneCullingState.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GLES/GLESSurfaceHooks.h"
#include "Runtime/GfxDevice/GLES2/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/RegisterTextureClasses.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TemporaryRenderTextures.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Shaders/BuiltinShaders.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderGlobals.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Both the surface asked of the device context and the window rectangle use this size, so the
// camera fills the whole surface.
constexpr int kSize = 256;
constexpr int kColumns = 20;
constexpr int kRows = 10;

// Everything the benchmark runs share. Only the context is owned here. The raw pointers are engine
// objects that TearDownScene destroys by hand, and they start null so that it can tell what was
// never made.
struct Scene
{
    std::unique_ptr<GLESDeviceBenchContext<GfxDeviceGLES20>> context;
    GfxDeviceGLES20* device = nullptr;
    Shader* lighting = nullptr;
    Shader* lit = nullptr;
    Orvex::Material* material = nullptr;
    Mesh* quad = nullptr;
    GameObject* camera = nullptr;
    std::vector<GameObject*> objects;
};

// Points at the Scene local to main. It is set before SetUpScene, since LightingShaderSource and
// the benchmark function have no other way to reach the scene.
Scene* gScene = nullptr;

// Callback given to SetBuiltinShaderSource. It loads nothing itself: it hands back the shader
// SetUpScene has already loaded, and null for every other name.
Shader* LightingShaderSource(const char* name)
{
    return gScene != nullptr && std::strcmp(name, "Internal-PrePassLighting.shader") == 0 ? gScene->lighting : nullptr;
}

// Builds a shader from a file of the built-in content folder. The object gets its instance ID
// before the source text is set.
Shader* LoadShader(const char* file)
{
    std::ifstream in(std::string(ORVEX_BUILTIN_CONTENT) + "/" + file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    Shader* shader = static_cast<Shader*>(Shader::Produce(kMemShader, kCreateObjectDefault));
    Object::AssignNewInstanceID(shader);
    shader->SetScriptText(text.str());
    return shader;
}

// Classes are registered first and initialised after, so the steps must keep their order.
void InitializeClasses()
{
    CreatePersistentManager();
    RegisterNativeClasses();
    RegisterShaderClasses();
    RegisterTextureClassCallbacks();
    RegisterCameraClassCallbacks();
    Object::InitializeAllClasses();
    CreateMessageHandlerTable();
    Object::CallInitializeClass();
}

// A unit square centred on the origin in the z = 0 plane, shared by all the wall's renderers. The
// bounds are computed last, from the vertices set above them.
Mesh* MakeQuad()
{
    Mesh* mesh =
        static_cast<Mesh*>(Object::CreateObjectOfClass(ClassID(Mesh), 0, kMemBaseObject, kCreateObjectDefault));
    mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    const Vector3f positions[4] = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    mesh->SetVertices(positions, 4);
    // Both triangles share the diagonal from corner 0 to corner 2 and run clockwise with x to the
    // right and y up.
    const int32_t indices[6] = {0, 2, 1, 0, 3, 2};
    mesh->SetIndices(indices, 6, 0, kPrimitiveTriangles);
    mesh->RecalculateBounds();
    return mesh;
}

// Returns false only when no device context can be made, before any engine class is initialised.
bool SetUpScene(Scene& scene)
{
    scene.context = MakeGLESDeviceBenchContext<GfxDeviceGLES20>(2, kSize, kSize);
    if (scene.context == nullptr)
        return false;
    scene.device = scene.context->device.get();
    // Needs the device to exist already, and comes before any camera is asked for the pre-pass
    // path.
    UpdatePrePassSupport(GetGraphicsCaps());

    InitializeClasses();
    Tintforge::Initialize();
    RenderManager::InitializeClass();
    CreateSceneCullingState();
    InitTemporaryRenderTextures();
    GetRenderManager().SetWindowRect(Rectf(0, 0, kSize, kSize));

    scene.lighting = LoadShader("Internal-PrePassLighting.shader");
    scene.lit = LoadShader("Lit-FlatDiffuse.shader");
    // Installed once scene.lighting is filled, as the callback returns that field.
    SetBuiltinShaderSource(&LightingShaderSource);
    scene.material = Orvex::Material::CreateMaterial(scene.lit, 0);
    scene.material->SetColor(FastPropertyName("_Color").index, ColorRGBAf(0.8f, 0.8f, 0.8f, 1));
    scene.quad = MakeQuad();

    scene.camera = &CreateGameObject("camera", "Transform", "Camera", nullptr);
    scene.camera->GetTransform().SetPosition(Vector3f(0, 0, -14));
    Camera& camera = *scene.camera->QueryComponent<Camera>();
    camera.SetClearFlags(kCameraClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0.1f, 0.1f, 0.15f, 1));

    // A 20 x 10 grid of quads on the z = 0 wall, with small gaps.
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column)
        {
            GameObject& go = CreateGameObject("quad", "Transform", "MeshFilter", "MeshRenderer", nullptr);
            // Half a cell is added so that the grid is centred on the origin: column 0 lands at (0
            // - 10 + 0.5) * 0.8 = -7.6 and column 19 at 7.6, rows from -3.6 to 3.6. Quads 0.75
            // wide at a step of 0.8 leave gaps of 0.05.
            go.GetTransform().SetPosition(
                Vector3f((column - kColumns / 2 + 0.5f) * 0.8f, (row - kRows / 2 + 0.5f) * 0.8f, 0));
            go.GetTransform().SetLocalScale(Vector3f(0.75f, 0.75f, 0.75f));
            go.QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(scene.quad));
            MeshRenderer& renderer = *go.QueryComponent<MeshRenderer>();
            // The slot must exist before a material is put in it.
            renderer.SetMaterialCount(1);
            renderer.SetMaterialInstanceID(scene.material->GetInstanceID(), 0);
            scene.objects.push_back(&go);
        }
    Renderer::UpdateQueuedRenderers();
    return true;
}

// Users go before what they use: renderers and camera, then mesh, material and shaders, then the
// render managers, and the device context last.
void TearDownScene(Scene& scene)
{
    for (GameObject* go : scene.objects)
        DestroyObjectWithChecks(go);
    if (scene.camera != nullptr)
        DestroyObjectWithChecks(scene.camera);
    Renderer::UpdateQueuedRenderers();
    for (Object* object : std::initializer_list<Object*>{scene.quad, scene.material, scene.lit, scene.lighting})
        if (object != nullptr)
            DestroyObjectWithChecks(object);
    // The callback would otherwise still hand out the address of the shader destroyed just above.
    SetBuiltinShaderSource(nullptr);
    RenderTexture::SetActive(nullptr);
    CleanupTemporaryRenderTextures();
    DestroySceneCullingState();
    RenderManager::CleanupClass();
    scene.device = nullptr;
    scene.context.reset();
}

// One whole frame, from culling to a finished picture. Waiting in FinishRendering puts the
// driver's work inside the measured time, not just the submission of commands.
void RenderFrame(Scene& scene, Camera& camera)
{
    scene.device->BeginFrame();
    CullResults results;
    camera.Cull(results);
    camera.Render(results, kRenderFlagSetRenderTarget);
    scene.device->FinishRendering();
    scene.device->EndFrame();
    GetSceneCullingState().NotifyBecameInvisible();
}

// state.range(0): the rendering path; state.range(1): the number of point lights.
void BM_LightsFrame(benchmark::State& state)
{
    Scene& scene = *gScene;
    Camera& camera = *scene.camera->QueryComponent<Camera>();
    camera.SetRenderingPath(int(state.range(0)));
    // Reading the path back shows whether the camera really uses the one asked for; otherwise
    // another path's time would be reported under this name. No light exists yet, so returning
    // leaves nothing to destroy.
    if (camera.GetRenderingPath() != state.range(0))
    {
        state.SkipWithError("rendering path not available on this device");
        return;
    }
    std::vector<GameObject*> lights;
    // A fixed seed on each call gives repetitions the same lights, and the run with 8 lights
    // begins with the one light of the smallest run.
    uint32_t seed = 12345u;
    auto random = [&seed]
    {
        // Unsigned overflow wraps, as the generator needs. The top 24 bits fit a float exactly, so
        // the result is in [0, 1): the first seed becomes 87628868, which gives about 0.0204.
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24);
    };
    for (int i = 0; i < state.range(1); ++i)
    {
        GameObject& go = CreateGameObject("light", "Transform", "Light", nullptr);
        // Spreads the lights over the wall's 16 by 8 units, 1.5 in front of it. With a range of 3,
        // each reaches a circle of radius sqrt(9 - 2.25), about 2.6, on the wall.
        go.GetTransform().SetPosition(Vector3f((random() - 0.5f) * 16.0f, (random() - 0.5f) * 8.0f, -1.5f));
        Light& light = *go.QueryComponent<Light>();
        light.SetType(kLightPoint);
        light.SetColor(ColorRGBAf(random(), random(), random(), 1));
        light.SetIntensity(0.5f);
        light.SetRange(3.0f);
        lights.push_back(&go);
    }
    // An untimed frame first, so that work done once for new lights or a changed path stays out of
    // the figures.
    RenderFrame(scene, camera);
    for (auto _ : state)
        RenderFrame(scene, camera);
    // The scene outlives this call, so lights left behind would add to the next run's count.
    for (GameObject* go : lights)
        DestroyObjectWithChecks(go);
    state.counters["lights"] = double(state.range(1));
}
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Scene scene;
    gScene = &scene;
    if (!SetUpScene(scene))
    {
        TearDownScene(scene);
        return 1;
    }
    // Six benchmarks, two paths by three light counts. The order of Args is what BM_LightsFrame
    // reads as range(0) and range(1).
    for (int path : {int(kRenderPathForward), int(kRenderPathPrePass)})
        for (int lights : {1, 8, 32})
            benchmark::RegisterBenchmark(
                path == kRenderPathForward ? "BM_LightsFrame/forward" : "BM_LightsFrame/prepass", BM_LightsFrame)
                ->Args({path, lights})
                ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    TearDownScene(scene);
    gScene = nullptr;
    return 0;
}
