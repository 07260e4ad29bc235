// A fly-through of a 1025 x 1025 heightmap terrain (1024 m a side) with
// 10 000 trees, against the same heightmap drawn at full resolution as static
// meshes through mesh renderers: a camera 60 m over the ground flies
// diagonally across it, turning slowly, for 300 frames at 1280 x 720, headless
// through the ES 2.0 device on Mesa's software rasteriser (llvmpipe: the GPU
// work runs on the CPU). One directional light; both draw the same lit splat
// pass with two layers. Each iteration is the whole flight and waits for the
// driver at every frame; "ms_per_frame" and "triangles" (per frame, averaged)
// are reported.
//
//   orvex_heightmap_terrain_bench --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
//
// A mesh holds at most 65 536 vertices (16-bit indices), so the static
// heightmap is 64 meshes of 129 x 129 vertices, which together hold every
// sample once (shared edges twice).

#include "Bench/GLESDeviceBenchContext.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RegisterCameraClasses.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/Core/BaseClasses/RegisterNativeClasses.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Filters/IntermediateRenderer.h"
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
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureSettings.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Runtime/Terrain/QuadTreeNodeRenderer.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainInstance.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Terrain/TerrainModule.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
// 1025 samples make 1024 one-metre cells a side. The cells must divide evenly by kChunk: 1024 /
// 128 gives 8 chunks a side, 64 in all.
constexpr int kSamples = 1025;
constexpr int kTrees = 10000;
constexpr int kChunk = 128;

// The part that both tree shaders share. It opens no Shader block itself: the caller puts the
// header and the properties in front, and the last brace here closes that block. The fragment
// colour is the plain _Color, without lighting.
const char* kTreeSubShader = R"(SubShader {
    Tags { "Queue"="Geometry" "RenderType"="Opaque" }
    Pass {
        Program "vp" {
            SubProgram "gles " {
                Bind "vertex" Vertex
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Color;
void main() { gl_FragData[0] = vec4(_Color.rgb, 1.0); }
#endif
"
            }
        }
    }
}
Fallback Off
})";

// What the benchmarks share, built once by SetUpScene and reached through gScene. The context owns
// the device and objects lists what has to be destroyed; the other pointers only refer to these.
struct Scene
{
    std::unique_ptr<GLESDeviceBenchContext<GfxDeviceGLES20>> context;
    GfxDeviceGLES20* device = nullptr;
    // Everything made here, destroyed in reverse order at the end.
    std::vector<int> objects;
    TerrainData* data = nullptr;
    Orvex::Material* staticMaterial = nullptr;
    GameObject* camera = nullptr;
};

// Set by main before SetUpScene runs, because Keep already records through it while the scene is
// being built.
Scene* gScene = nullptr;

// Records an object for TearDownScene and hands it back, so that a creation can be wrapped in
// place. The object must already have its instance ID, as the ID is what is stored.
template <class T>
T& Keep(T& object)
{
    gScene->objects.push_back(object.GetInstanceID());
    return object;
}

// The script mapper must exist before the first call, since the shader is registered there under
// the given name. The instance ID is assigned first because Keep stores it.
Shader& LoadShaderText(const std::string& text, const char* name)
{
    Shader* shader = static_cast<Shader*>(Shader::Produce(kMemShader, kCreateObjectDefault));
    Object::AssignNewInstanceID(shader);
    shader->SetScriptText(text);
    GetScriptMapperPtr()->AddShader(*shader, name);
    return Keep(*shader);
}

Shader& LoadBuiltin(const char* file, const char* name)
{
    std::ifstream in(std::string(ORVEX_BUILTIN_CONTENT) + "/" + file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return LoadShaderText(text.str(), name);
}

// Makes a square texture of one colour, writing level 0 only. Apply is left to the caller, so that
// the control map can be repainted first and applied once.
Texture2D& NewTexture(int size, const ColorRGBAf& color)
{
    Object* object = Object::CreateObjectOfClass(ClassID(Texture2D), 0, kMemBaseObject, kCreateObjectDefault);
    object->Reset();
    object->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    Texture2D& texture = Keep(static_cast<Texture2D&>(*object));
    texture.InitTexture(size, size, kTexFormatARGB32);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            texture.SetPixel(0, x, y, color);
    return texture;
}

// For meshes that live as long as the scene. The static heightmap's meshes belong to a single
// benchmark run and are made there without Keep.
Mesh& NewMesh()
{
    Mesh& mesh =
        Keep(*static_cast<Mesh*>(Object::CreateObjectOfClass(ClassID(Mesh), 0, kMemBaseObject, kCreateObjectDefault)));
    mesh.AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return mesh;
}

// A 32-bit xorshift step. The state must not be zero, which would stay zero for ever; a fixed seed
// gives the same sequence in every run.
uint32_t NextRandom(uint32_t& state)
{
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

// The class registrations all come before Object::InitializeAllClasses, and the message table and
// the classes' own initialisation follow it. A further module's registration belongs among the
// first group.
void InitializeClasses()
{
    CreatePersistentManager();
    RegisterNativeClasses();
    RegisterShaderClasses();
    RegisterTextureClassCallbacks();
    RegisterCameraClassCallbacks();
    RegisterTerrainModuleClasses();
    Object::InitializeAllClasses();
    CreateMessageHandlerTable();
    Object::CallInitializeClass();
}

// Rolling hills with a ridge, 0 to 120 m.
void FillHeights(Heightmap& map)
{
    map.m_Width = map.m_Height = kSamples;
    map.m_Levels = 6;
    map.m_Scale = Vector3f(1, 120, 1);
    map.m_Heights.resize(size_t(kSamples) * kSamples);
    for (int x = 0; x < kSamples; ++x)
        for (int z = 0; z < kSamples; ++z)
        {
            // The waves add up to at most 0.39 either side of 0.4, so h stays between 0.01 and
            // 0.79. The stored samples then lie between 328 and 25885, well inside an int16_t.
            // Larger amplitudes have to keep h within 0 to 1.
            const double h = 0.4 + 0.25 * std::sin(0.011 * x) * std::cos(0.008 * z) + 0.1 * std::sin(0.031 * (x + z)) +
                             0.04 * std::sin(0.13 * x) * std::sin(0.11 * z);
            // z runs fastest: sample (2, 3) is at 2 * 1025 + 3 = 2053.
            map.m_Heights[size_t(x) * kSamples + size_t(z)] = int16_t(std::lround(32766.0 * h));
        }
    // Comes after the last height is written, as the patches are computed from the heights.
    map.RecomputeAllPatches();
}

// Builds everything the flights draw, in order of dependence: context and device, engine classes,
// render systems, shaders, terrain data, static material, light and camera. Returns false, with
// nothing else made, when there is no context.
bool SetUpScene(Scene& scene)
{
    scene.context = MakeGLESDeviceBenchContext<GfxDeviceGLES20>(2, kWidth, kHeight);
    if (scene.context == nullptr)
        return false;
    scene.device = scene.context->device.get();

    InitializeClasses();
    Tintforge::Initialize();
    RenderManager::InitializeClass();
    CreateIntermediateRendererPools();
    CreateQuadTreeNodeRendererPool();
    CreateSceneCullingState();
    InitTemporaryRenderTextures();
    GetRenderManager().SetWindowRect(Rectf(0, 0, kWidth, kHeight));
    if (GetScriptMapperPtr() == nullptr)
    {
        // The first object to be kept, so the reverse order of TearDownScene destroys it last,
        // after the shaders registered in it.
        auto* mapper = static_cast<ScriptMapper*>(ScriptMapper::Produce(kMemDefault, kCreateObjectDefault));
        Object::AssignNewInstanceID(mapper);
        SetGameManager(kScriptMapper, &Keep(*mapper));
    }
    // Kept by reference because the static heightmap's material uses this very shader, which makes
    // both benchmarks draw with the same pass.
    Shader& firstPass =
        LoadBuiltin("TerrainSplat-FirstPass.shader", "Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass");
    LoadBuiltin("TerrainSplat-AddPass.shader", "Hidden/TerrainEngine/Splatmap/Lightmap-AddPass");
    LoadBuiltin("Normal-Diffuse.shader", "Diffuse");
    LoadBuiltin("TerrainEngine-BillboardTree.shader", "Hidden/TerrainEngine/BillboardTree");
    LoadBuiltin("TerrainDetail-BillboardWavingDoublePass.shader",
                "Hidden/TerrainEngine/Details/BillboardWavingDoublePass");
    LoadBuiltin("TerrainDetail-Vertexlit.shader", "Hidden/TerrainEngine/Details/Vertexlit");
    LoadBuiltin("TerrainDetail-WavingDoublePass.shader", "Hidden/TerrainEngine/Details/WavingDoublePass");
    // Loaded before the tree shader, which names it as its BillboardShader dependency, so the name
    // is already registered by then.
    LoadShaderText(
        std::string("Shader \"Bench/TreePicture\" {\nProperties { _Color (\"Color\", Color) = (1,1,1,1) }\n") +
            kTreeSubShader,
        "Bench/TreePicture");
    Shader& treeShader = LoadShaderText(
        std::string("Shader \"Bench/Tree\" {\nProperties { _Color (\"Color\", Color) = (1,1,1,1) }\nDependency "
                    "\"BillboardShader\" = \"Bench/TreePicture\"\n") +
            kTreeSubShader,
        "Bench/Tree");

    scene.data = &Keep(*static_cast<TerrainData*>(
        Object::CreateObjectOfClass(ClassID(TerrainData), 0, kMemBaseObject, kCreateObjectDefault)));
    FillHeights(scene.data->GetHeightmap());
    SplatDatabase& splats = scene.data->GetSplatDatabase();
    splats.m_Splats.resize(2);
    Texture2D& earth = NewTexture(4, ColorRGBAf(0.55f, 0.42f, 0.25f, 1));
    Texture2D& grass = NewTexture(4, ColorRGBAf(0.3f, 0.62f, 0.22f, 1));
    earth.Apply(true, false);
    grass.Apply(true, false);
    splats.m_Splats[0].texture = &earth;
    splats.m_Splats[1].texture = &grass;
    for (SplatPrototype& splat : splats.m_Splats)
        splat.tileSize = Vector2f(16, 16);
    splats.m_AlphamapResolution = 64;
    Texture2D& control = NewTexture(64, ColorRGBAf(0, 0, 0, 0));
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
        {
            // g stays between 0 and 1, and the two layer weights 1 - g and g add up to 1 at every
            // texel. At x = 0 the sine is 0, so both layers weigh one half.
            const float g = 0.5f + 0.5f * std::sin(0.2f * float(x)) * std::cos(0.15f * float(y));
            control.SetPixel(0, x, y, ColorRGBAf(1 - g, g, 0, 0));
        }
    // Without clamping, filtering at the border would blend in weights from the opposite edge of
    // the terrain.
    control.SetWrapMode(kTextureWrapClamp);
    control.Apply(true, false);
    splats.m_AlphaTextures = {PPtr<Texture2D>(&control)};

    // A four-sided pyramid 2 m wide and 5 m high.
    Mesh& pine = NewMesh();
    {
        const Vector3f apex(0, 5, 0);
        const Vector3f base[4] = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
        std::vector<Vector3f> positions;
        std::vector<int32_t> indices;
        // Each side gets three vertices of its own and there is no base, so a pine is 12 vertices
        // and 4 triangles. The order base, apex, next base makes the edges' cross product point
        // outwards: for side 0, (1, 5, 1) x (2, 0, 0) = (0, 2, -10).
        for (int side = 0; side < 4; ++side)
        {
            const int first = int(positions.size());
            positions.insert(positions.end(), {base[side], apex, base[(side + 1) % 4]});
            indices.insert(indices.end(), {first, first + 1, first + 2});
        }
        pine.SetVertices(positions.data(), uint32_t(positions.size()));
        pine.SetIndices(indices.data(), uint32_t(indices.size()), 0, kPrimitiveTriangles);
        pine.RecalculateBounds();
    }
    Orvex::Material& leaves = Keep(*Orvex::Material::CreateMaterial(&treeShader, 0));
    leaves.SetColor(FastPropertyName("_Color").index, ColorRGBAf(0.1f, 0.35f, 0.15f, 1));
    // The prototype that the tree database refers to. Its mesh and material are in place before
    // RefreshPrototypes is called.
    GameObject& prefab = Keep(CreateGameObject("Pine", "Transform", "MeshFilter", "MeshRenderer", nullptr));
    prefab.QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(&pine));
    prefab.QueryComponent<MeshRenderer>()->SetMaterialCount(1);
    prefab.QueryComponent<MeshRenderer>()->SetMaterialInstanceID(leaves.GetInstanceID(), 0);
    TreeDatabase& trees = scene.data->GetTreeDatabase();
    TreePrototype prototype;
    prototype.prefab = PPtr<GameObject>(&prefab);
    trees.m_Prototypes = {prototype};
    trees.RefreshPrototypes();
    // Any fixed value but zero will do; being fixed, it keeps the forest the same from run to run.
    uint32_t state = 88172645u;
    for (int i = 0; i < kTrees; ++i)
    {
        TreeInstance tree;
        // x and z are multiples of 0.00001 from 0 to 0.99999, so they stay below 1.
        tree.position =
            Vector3f(float(NextRandom(state) % 100000) / 100000.0f, 0, float(NextRandom(state) % 100000) / 100000.0f);
        // Between 0.8 and 1.199, the same for width and height so that a pine keeps its shape: the
        // 5 m mesh becomes 4 to 6 m high.
        tree.widthScale = tree.heightScale = 0.8f + float(NextRandom(state) % 400) / 1000.0f;
        tree.color = ColorRGBA32(255, 255, 255, 255);
        tree.lightmapColor = ColorRGBA32(255, 255, 255, 255);
        trees.AddTree(tree);
    }

    // The static heightmap's material: the same first pass, its control map
    // and layers spread over the whole heightmap as on the terrain.
    scene.staticMaterial = &Keep(*Orvex::Material::CreateMaterial(&firstPass, 0));
    Orvex::Material& material = *scene.staticMaterial;
    material.SetTexture(FastPropertyName("_Control").index, &control);
    material.SetTexture(FastPropertyName("_Splat0").index, &earth);
    material.SetTexture(FastPropertyName("_Splat1").index, &grass);
    // The mesh's texture coordinates run from 0 to 1 over the whole heightmap, so a layer has to
    // repeat 1024 / 16 = 64 times to match the terrain's 16 m tiles. The two values must change
    // together.
    const float tiles = float(kSamples - 1) / 16.0f;
    material.SetTextureScale(FastPropertyName("_Splat0").index, Vector2f(tiles, tiles));
    material.SetTextureScale(FastPropertyName("_Splat1").index, Vector2f(tiles, tiles));

    GameObject& sun = Keep(CreateGameObject("Sun", "Transform", "Light", nullptr));
    // Close to unit length. It turns the +z axis to about (-0.53, -0.62, 0.58), a slanting
    // direction downwards, so the slopes are shaded differently.
    sun.GetTransform().SetRotation(Quaternionf(0.35f, -0.3f, 0.0f, 0.887f));
    sun.QueryComponent<Light>()->SetType(kLightDirectional);
    sun.QueryComponent<Light>()->SetIntensity(0.5f);

    scene.camera = &Keep(CreateGameObject("Flyer", "Transform", "Camera", nullptr));
    Camera& camera = *scene.camera->QueryComponent<Camera>();
    camera.SetClearFlags(kCameraClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0.45f, 0.6f, 0.85f, 1));
    // The terrain's diagonal is about 1448 m, so the far plane cuts off no ground from any point
    // of the flight.
    camera.SetFar(1500);
    camera.SetRenderingPath(kRenderPathForward);
    Renderer::UpdateQueuedRenderers();
    return true;
}

// Destroys the kept objects while the render systems and the device still exist, then the systems
// roughly in reverse of their creation, and the context last.
void TearDownScene(Scene& scene)
{
    Renderer::UpdateQueuedRenderers();
    // Newest first, so a material goes before its shader and the prefab before its mesh. Looking
    // each one up by ID passes over an object that is already gone.
    for (auto it = scene.objects.rbegin(); it != scene.objects.rend(); ++it)
        if (Object* object = FindObjectByInstanceID(*it))
        {
            if (GameObject* go = dynamic_pptr_cast<GameObject>(object))
                DestroyObjectWithChecks(go);
            else
            {
                object->PrepareForDestroy();
                DeleteObjectNow(object);
            }
        }
    scene.objects.clear();
    Renderer::UpdateQueuedRenderers();
    // No temporary texture may still be the active target when the temporary ones are released.
    RenderTexture::SetActive(nullptr);
    CleanupTemporaryRenderTextures();
    DestroySceneCullingState();
    DestroyQuadTreeNodeRendererPool();
    DestroyIntermediateRendererPools();
    RenderManager::CleanupClass();
    // The context owns the device, so the plain pointer is cleared before it would dangle.
    scene.device = nullptr;
    scene.context.reset();
}

// The flight: from (120, 120) to (900, 900) at 60 m over the ground below,
// 12 degrees down, yawing 30 degrees either side of the diagonal.
void PlaceCamera(int frame, int frames)
{
    // Runs from 0 at the first frame to exactly 1 at the last: frame 299 of 300 gives 1. The
    // single warm-up frame takes the other branch, as frames - 1 would be a division by zero.
    const float t = frames > 1 ? float(frame) / float(frames - 1) : 0.0f;
    const float x = 120 + 780 * t, z = 120 + 780 * t;
    const Heightmap& map = gScene->data->GetHeightmap();
    // The lookup takes fractions of the terrain's side, so metres are divided by 1024: x = 512
    // becomes 0.5.
    const float ground = map.GetInterpolatedHeight(x / float(kSamples - 1), z / float(kSamples - 1));
    Transform& transform = gScene->camera->GetTransform();
    transform.SetPosition(Vector3f(x, ground + 60, z));
    // 0.785398 is 45 degrees, the direction of travel, and 0.52 about 30 degrees. The yaw is near
    // 75 degrees at a quarter of the flight, near 15 at three quarters, and back at 45 at the end.
    const float yaw = 0.785398f + 0.52f * std::sin(6.2831853f * t);
    const float pitch = 0.21f;
    // The pitch, on the right, is applied first and the yaw then turns the result about the
    // vertical axis, which keeps the horizon level.
    transform.SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), yaw) *
                          AxisAngleToQuaternion(Vector3f(1, 0, 0), pitch));
}

// Renders the flight; adds the triangles drawn.
void Fly(int frames, double& triangles)
{
    GfxDeviceGLES20& device = *gScene->device;
    for (int frame = 0; frame < frames; ++frame)
    {
        PlaceCamera(frame, frames);
        // Reset for every frame, so the count read after EndFrame is that frame's own and can be
        // added to the running sum. Fly never clears the sum; its caller does.
        device.ResetFrameStats();
        device.BeginFrame();
        GetRenderManager().RenderCameras();
        device.FinishRendering();
        device.EndFrame();
        triangles += double(device.GetFrameStats().triangles);
        GetSceneCullingState().NotifyBecameInvisible();
    }
}

// Flies once untimed (first uploads), then the timed flights; wall-clock
// time per frame, as the driver's threads do the drawing.
void FlyAndReport(benchmark::State& state, int frames)
{
    double triangles = 0, seconds = 0;
    // A single frame at the starting point, not a full flight. Its triangles are discarded on the
    // next line so that the averages cover the timed frames only.
    Fly(1, triangles);
    triangles = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        Fly(frames, triangles);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // Frames over all iterations. One iteration of 300 frames that takes 4.5 s reports 1000 * 4.5
    // / 300 = 15 ms per frame.
    const double total = double(frames) * double(state.iterations());
    state.counters["ms_per_frame"] = 1000.0 * seconds / total;
    state.counters["triangles"] = triangles / total;
}

// state.range(0): frames of the flight; state.range(1): 1 to draw the trees.
void BM_HeightmapTerrainFlyThrough(benchmark::State& state)
{
    const int frames = int(state.range(0));
    // Casting to a reference throws std::bad_cast if the installed manager is of another type,
    // rather than carrying on with a null pointer.
    auto& manager = dynamic_cast<TerrainManager&>(*GetITerrainManager());
    GameObject& ground = CreateGameObject("Terrain", "Transform", nullptr);
    const TerrainManager::Handle handle = manager.CreateInstance(&ground);
    TerrainInstance& terrain = *manager.ResolveInstance(handle);
    // The data and the render flags are set before OnEnable, so the terrain is complete when it is
    // enabled and becomes the active one.
    terrain.SetTerrainData(gScene->data);
    terrain.editorRenderFlags = state.range(1) != 0 ? TerrainInstance::kRenderHeightmap | TerrainInstance::kRenderTrees
                                                    : TerrainInstance::kRenderHeightmap;
    terrain.OnEnable();
    manager.AddTerrainAndSetActive(&terrain);
    FlyAndReport(state, frames);
    // Undone in the opposite order: the instance leaves the manager before its handle is
    // destroyed, and the game object it was created for goes last.
    terrain.OnDisable();
    manager.RemoveTerrain(&terrain);
    manager.DestroyInstance(handle);
    DestroyObjectWithChecks(&ground);
    Renderer::UpdateQueuedRenderers();
}

// The same heightmap as 64 static meshes of 129 x 129 vertices.
void BM_StaticHeightmapFlyThrough(benchmark::State& state)
{
    const int frames = int(state.range(0));
    const Heightmap& map = gScene->data->GetHeightmap();
    std::vector<int> made;
    constexpr int kSide = kChunk + 1;
    std::vector<int32_t> indices;
    // One index list serves every chunk, as they all have the same layout: 128 * 128 * 2 = 32768
    // triangles each, about 2.1 million over the 64 meshes, whatever the camera sees.
    for (int j = 0; j < kChunk; ++j)
        for (int i = 0; i < kChunk; ++i)
        {
            // a and b are neighbours in x, c and d lie one row further in z. For i = 2, j = 1 they
            // are 131, 132, 260 and 261. Both triangles are wound so that their edges' cross
            // product points up.
            const int a = j * kSide + i, b = a + 1, c = a + kSide, d = c + 1;
            indices.insert(indices.end(), {a, c, b, b, c, d});
        }
    for (int cz = 0; cz < (kSamples - 1) / kChunk; ++cz)
        for (int cx = 0; cx < (kSamples - 1) / kChunk; ++cx)
        {
            std::vector<Vector3f> positions;
            std::vector<Vector2f> uvs;
            positions.reserve(size_t(kSide) * kSide);
            for (int j = 0; j < kSide; ++j)
                for (int i = 0; i < kSide; ++i)
                {
                    // Chunks overlap by one row of samples: i = 128 of chunk 0 and i = 0 of chunk
                    // 1 are both x = 128, so no cracks open between them.
                    const int x = cx * kChunk + i, z = cz * kChunk + j;
                    // The vertices are already in terrain coordinates, so the game objects stay at
                    // the origin.
                    positions.emplace_back(float(x), map.GetHeight(x, z), float(z));
                    uvs.emplace_back(float(x) / float(kSamples - 1), float(z) / float(kSamples - 1));
                }
            Mesh* mesh =
                static_cast<Mesh*>(Object::CreateObjectOfClass(ClassID(Mesh), 0, kMemBaseObject, kCreateObjectDefault));
            mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
            mesh->SetVertices(positions.data(), uint32_t(positions.size()));
            mesh->SetUv(0, uvs.data(), uint32_t(uvs.size()));
            mesh->SetIndices(indices.data(), uint32_t(indices.size()), 0, kPrimitiveTriangles);
            // Needs the vertices and indices set above. Each mesh sees only its own triangles, so
            // normals on a shared edge can differ slightly between neighbours.
            mesh->RecalculateNormals();
            mesh->RecalculateBounds();
            GameObject& go = CreateGameObject("Ground", "Transform", "MeshFilter", "MeshRenderer", nullptr);
            go.QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(mesh));
            go.QueryComponent<MeshRenderer>()->SetMaterialCount(1);
            go.QueryComponent<MeshRenderer>()->SetMaterialInstanceID(gScene->staticMaterial->GetInstanceID(), 0);
            // The game object is listed before its mesh, and the clean-up loop runs forwards, so
            // the renderer is gone before the mesh it draws.
            made.push_back(go.GetInstanceID());
            made.push_back(mesh->GetInstanceID());
        }
    // The new renderers are processed before the first frame, and the removed ones after the
    // clean-up, so that nothing queued carries over into the next benchmark.
    Renderer::UpdateQueuedRenderers();
    FlyAndReport(state, frames);
    for (int id : made)
        if (Object* object = FindObjectByInstanceID(id))
        {
            if (GameObject* go = dynamic_pptr_cast<GameObject>(object))
                DestroyObjectWithChecks(go);
            else
            {
                object->PrepareForDestroy();
                DeleteObjectNow(object);
            }
        }
    Renderer::UpdateQueuedRenderers();
}
} // namespace

// Builds one scene for all benchmarks, registers them by hand with their frame counts, and tears
// the scene down after the last has run. The benchmark functions find the scene through gScene, so
// it has to stay set until then.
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
    // The 300-frame flight, and a 2-frame one the test build runs once.
    for (int frames : {300, 2})
    {
        // One iteration is already a whole flight, so the count is fixed at one and repetitions
        // are asked for on the command line. Real time is used because the driver's threads do
        // much of the work, which the main thread's CPU time would miss.
        benchmark::RegisterBenchmark("BM_HeightmapTerrainFlyThrough/trees", BM_HeightmapTerrainFlyThrough)
            ->Args({frames, 1})
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->UseRealTime();
        benchmark::RegisterBenchmark("BM_HeightmapTerrainFlyThrough/no_trees", BM_HeightmapTerrainFlyThrough)
            ->Args({frames, 0})
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->UseRealTime();
        // Takes the frame count alone, as this version has no trees to switch; reading
        // state.range(1) here would be out of range.
        benchmark::RegisterBenchmark("BM_StaticHeightmapFlyThrough", BM_StaticHeightmapFlyThrough)
            ->Args({frames})
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->UseRealTime();
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Must run while scene is alive and gScene still points to it, and before the context is
    // released by the scene's destructor.
    TearDownScene(scene);
    gScene = nullptr;
    return 0;
}
