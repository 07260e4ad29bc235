// The sprite scene users compare engines on: N sprites of 64x64 frames cut
// from K generated 512x512 atlas textures, each moving every frame, rendered
// headless at 1280x720 on Mesa's software driver through the ES 2.0 device.
//
//   bench N K F
//
// After 30 warm-up frames it renders F frames and prints the frame rate, the
// draw calls per frame (device statistics, after batching) and where the time
// went: scripts (moving the sprites), culling, sorting, batching and
// submission (of which the driver's draw calls, which do its vertex work),
// and GL (the driver finishing the frame); then the engine's own CPU per
// frame: culling, sorting, batching and submission without the driver's draw
// calls.

#include "Bench/GLESDeviceBenchContext.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RegisterCameraClasses.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/BaseClasses/RegisterNativeClasses.h"
#include "Runtime/Core/Geometry/DynamicVBO.h"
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
#include "Runtime/Graphics/RegisterTextureClasses.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderGlobals.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kAtlasSize = 512;
constexpr int kFrameSize = 64;
constexpr int kFramesPerSide = kAtlasSize / kFrameSize;
constexpr int kWarmUpFrames = 30;

const char* kSpriteShader = "Shader \"Bench/Sprite\" { Properties { _MainTex (\"Atlas\", 2D) = \"white\" {} }"
                            " SubShader { Tags { \"Queue\"=\"Transparent\" } Pass { ZWrite Off Cull Off"
                            " Blend SrcAlpha OneMinusSrcAlpha SetTexture [_MainTex] { combine texture } } } }";

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

bool ParseCount(const char* text, long low, long& out)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < low || value > 1000000)
        return false;
    out = value;
    return true;
}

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
    BuildClassMessageTables();
}

// A picture with a distinct colour per frame cell and a soft edge.
Texture2D* MakeAtlas(int index)
{
    Texture2D* atlas = static_cast<Texture2D*>(
        Object::CreateObjectOfClass(ClassID(Texture2D), 0, kMemBaseObject, kCreateObjectDefault));
    atlas->InitTexture(kAtlasSize, kAtlasSize, kTexFormatRGBA32);
    uint8_t* pixels = atlas->GetRawImageData();
    for (int y = 0; y < kAtlasSize; ++y)
        for (int x = 0; x < kAtlasSize; ++x)
        {
            const int cell = (y / kFrameSize) * kFramesPerSide + x / kFrameSize;
            uint8_t* p = pixels + (size_t(y) * kAtlasSize + size_t(x)) * 4;
            p[0] = uint8_t((cell * 37 + index * 91) & 255);
            p[1] = uint8_t((cell * 73 + index * 29) & 255);
            p[2] = uint8_t(255 - ((cell * 11) & 255));
            const int dx = x % kFrameSize - kFrameSize / 2;
            const int dy = y % kFrameSize - kFrameSize / 2;
            p[3] = dx * dx + dy * dy < (kFrameSize / 2) * (kFrameSize / 2) ? 255 : 0;
        }
    atlas->Apply(false, false);
    return atlas;
}

// A 1x1 quad showing one frame cell of an atlas.
Mesh* MakeFrameMesh(int cell)
{
    Mesh* mesh =
        static_cast<Mesh*>(Object::CreateObjectOfClass(ClassID(Mesh), 0, kMemBaseObject, kCreateObjectDefault));
    mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    const float u0 = float(cell % kFramesPerSide) / kFramesPerSide;
    const float v0 = float(cell / kFramesPerSide) / kFramesPerSide;
    const float d = 1.0f / kFramesPerSide;
    const Vector3f positions[4] = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    const Vector2f uv[4] = {{u0, v0}, {u0 + d, v0}, {u0 + d, v0 + d}, {u0, v0 + d}};
    const int32_t indices[6] = {0, 2, 1, 0, 3, 2};
    mesh->SetVertices(positions, 4);
    mesh->SetUv(0, uv, 4);
    mesh->SetIndices(indices, 6, 0, kPrimitiveTriangles);
    mesh->RecalculateBounds();
    return mesh;
}

struct Sprite
{
    Transform* transform;
    float x, y, vx, vy;
};
} // namespace

int main(int argc, char** argv)
{
    long n = 0, k = 0, f = 0;
    if (argc != 4 || !ParseCount(argv[1], 1, n) || !ParseCount(argv[2], 1, k) || !ParseCount(argv[3], 1, f))
    {
        std::fprintf(stderr, "usage: bench N K F (N sprites, K atlases, F measured frames)\n");
        return 2;
    }

    const auto context = MakeGLESDeviceBenchContext<GfxDeviceGLES20>(2, kWidth, kHeight);
    if (context == nullptr)
        return 1;
    GfxDeviceGLES20* device = context->device.get();

    InitializeClasses();
    Tintforge::Initialize();
    RenderManager::InitializeClass();
    CreateSceneCullingState();
    GetRenderManager().SetWindowRect(Rectf(0, 0, kWidth, kHeight));

    // One unit per pixel, origin at the centre.
    GameObject& cameraObject = CreateGameObject("camera", "Transform", "Camera", nullptr);
    cameraObject.GetTransform().SetPosition(Vector3f(0, 0, -10));
    Camera& camera = *cameraObject.QueryComponent<Camera>();
    camera.SetOrthographic(true);
    camera.SetOrthographicSize(kHeight / 2.0f);
    camera.SetClearFlags(kCameraClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0.1f, 0.1f, 0.15f, 1));

    Shader* shader = static_cast<Shader*>(Shader::Produce(kMemShader, kCreateObjectDefault));
    Object::AssignNewInstanceID(shader);
    shader->SetScriptText(kSpriteShader);
    std::vector<Orvex::Material*> materials;
    std::vector<Texture2D*> atlases;
    const int mainTex = FastPropertyName("_MainTex").index;
    for (long i = 0; i < k; ++i)
    {
        atlases.push_back(MakeAtlas(int(i)));
        materials.push_back(Orvex::Material::CreateMaterial(shader, 0));
        materials.back()->SetTexture(mainTex, atlases.back());
    }
    std::vector<Mesh*> frames;
    for (int cell = 0; cell < kFramesPerSide * kFramesPerSide; ++cell)
        frames.push_back(MakeFrameMesh(cell));

    std::vector<Sprite> sprites;
    uint32_t seed = 1234567u;
    auto random = [&seed]
    {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24);
    };
    for (long i = 0; i < n; ++i)
    {
        GameObject& go = CreateGameObject("sprite", "Transform", "MeshFilter", "MeshRenderer", nullptr);
        go.GetTransform().SetLocalScale(Vector3f(kFrameSize, kFrameSize, 1));
        go.QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(frames[size_t(i) % frames.size()]));
        MeshRenderer& renderer = *go.QueryComponent<MeshRenderer>();
        renderer.SetMaterialCount(1);
        renderer.SetMaterialInstanceID(materials[size_t(i) % materials.size()]->GetInstanceID(), 0);
        renderer.SetSortingOrder(int16_t(i % 4));
        renderer.UpdateLayeringKey();
        sprites.push_back(Sprite{&go.GetTransform(), (random() - 0.5f) * kWidth, (random() - 0.5f) * kHeight,
                                 (random() - 0.5f) * 200.0f, (random() - 0.5f) * 200.0f});
    }
    Renderer::UpdateQueuedRenderers();

    double scripts = 0, culling = 0, sorting = 0, drawing = 0, finishing = 0, driverDraws = 0;
    long drawCalls = 0;
    const float dt = 1.0f / 60.0f;
    const Clock::time_point start = Clock::now();
    Clock::time_point measured = start;
    for (long frame = 0; frame < kWarmUpFrames + f; ++frame)
    {
        if (frame == kWarmUpFrames)
        {
            scripts = culling = sorting = drawing = finishing = driverDraws = 0;
            drawCalls = 0;
            measured = Clock::now();
        }
        const Clock::time_point t0 = Clock::now();
        for (Sprite& s : sprites)
        {
            s.x += s.vx * dt;
            s.y += s.vy * dt;
            if (std::fabs(s.x) > kWidth / 2.0f)
                s.vx = -s.vx;
            if (std::fabs(s.y) > kHeight / 2.0f)
                s.vy = -s.vy;
            s.transform->SetPosition(Vector3f(s.x, s.y, 0));
        }
        Renderer::UpdateQueuedRenderers();
        const Clock::time_point t1 = Clock::now();

        device->BeginFrame();
        device->ResetFrameStats();
        device->BeginFrameStats();
        CullResults results;
        camera.Cull(results);
        const Clock::time_point t2 = Clock::now();
        GetRenderLoopTimings() = RenderLoopTimings();
        camera.Render(results, kRenderFlagSetRenderTarget);
        const Clock::time_point t3 = Clock::now();
        device->EndFrameStats();
        drawCalls += device->GetFrameStats().drawCalls;
        driverDraws += double(device->GetFrameStats().drawTime) * 1e-9;
        device->FinishRendering();
        device->EndFrame();
        GetSceneCullingState().NotifyBecameInvisible();
        const Clock::time_point t4 = Clock::now();

        scripts += Seconds(t0, t1);
        culling += Seconds(t1, t2);
        sorting += GetRenderLoopTimings().sortSeconds;
        drawing += Seconds(t2, t3) - GetRenderLoopTimings().sortSeconds;
        finishing += Seconds(t3, t4);
    }
    const double total = Seconds(measured, Clock::now());
    std::printf("sprites %ld, atlases %ld, frames %ld (after %d warm-up frames) at %dx%d\n", n, k, f, kWarmUpFrames,
                kWidth, kHeight);
    std::printf("%.1f frames per second, %.1f draw calls per frame\n", double(f) / total, double(drawCalls) / f);
    std::printf("per frame: scripts %.3f ms, culling %.3f ms, sorting %.3f ms, batching and submission %.3f ms "
                "(driver draw calls %.3f ms), GL %.3f ms\n",
                scripts * 1000.0 / f, culling * 1000.0 / f, sorting * 1000.0 / f, drawing * 1000.0 / f,
                driverDraws * 1000.0 / f, finishing * 1000.0 / f);
    std::printf("engine CPU per frame: %.3f ms\n", (culling + sorting + drawing - driverDraws) * 1000.0 / f);

    // Everything made is destroyed before the context takes the device with it.
    for (Sprite& s : sprites)
        DestroyObjectWithChecks(&s.transform->GetGameObject());
    DestroyObjectWithChecks(&cameraObject);
    Renderer::UpdateQueuedRenderers();
    for (Mesh* mesh : frames)
        DestroyObjectWithChecks(mesh);
    for (Orvex::Material* material : materials)
        DestroyObjectWithChecks(material);
    for (Texture2D* atlas : atlases)
        DestroyObjectWithChecks(atlas);
    DestroyObjectWithChecks(shader);
    DestroySceneCullingState();
    RenderManager::CleanupClass();
    return 0;
}
