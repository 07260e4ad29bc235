// Benchmarks of the game's presentation layer, in a process of their own on a
// real OpenGL ES 2.0 context at 1280x720 (Mesa's software driver):
//
//   BM_GLES2_SpriteKitFrame      2 000 kit sprites from 4 atlases, each
//                                playing an 8-frame animation at 12 frames per
//                                second; one iteration is one frame: the pump's
//                                step (1/60 s), culling, drawing, the driver
//                                finishing the frame.
//   BM_GLES2_StaticQuadsFrame    the baseline: the same 2 000 quads as mesh
//                                renderers of fixed meshes (the same frame
//                                cells), nothing stepped; the same frame work.
//   BM_TextPackParse             the text manager loading a pack of 500 texts
//                                in 13 languages from its XML resource.
//   BM_TextPackPugixmlWalk       the baseline: pugixml parsing the same
//                                document and visiting every text's id, size
//                                and translations.
//
// Compare medians of interleaved repetitions:
//   orvex_presentation_bench --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
// Each benchmark destroys what it made.

#include <benchmark/benchmark.h>

#include <pugixml.hpp>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Bench/GLESDeviceBenchContext.h"
#include "Game/Presentation/QZ_TextManager.h"
#include "Game/SpriteKit/SpriteAnimationPump.h"
#include "Game/SpriteKit/SuperSprite.h"
#include "Host/EAGL/GLESHost.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/Filters/MeshRenderer.h"
#include "Runtime/Filters/SceneCullingState.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GLES/GLESSurfaceHooks.h"
#include "Runtime/GfxDevice/GLES2/GfxDeviceGLES20.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Player/ResourceManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Text/Sprite.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Tests/ScriptAPITestEnvironment.h"
#include "ScriptAPI/Transform.h"

namespace
{
namespace SR = ScriptRuntime;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
// Place lays these out in 50 columns, so 2,000 sprites make 40 rows that just fill the 720-unit
// view height. A larger count would put rows above the view, where they are culled and no longer
// drawn.
constexpr int kSprites = 2000;
constexpr int kAtlases = 4;
constexpr int kAtlasSize = 512;
constexpr int kCell = 64;
// 512 / 64 gives 8 cells a side, 64 in an atlas. Both benchmarks work out their cell rectangles
// from this, so the cell size must divide the atlas size evenly.
constexpr int kCellsPerSide = kAtlasSize / kCell;
constexpr int kAnimationFrames = 8;
constexpr int kTexts = 500;

// Depth writes are off and blending is on, so overlapping quads are all shaded and blended. Both
// frame benchmarks draw with this one shader.
const char* const kAtlasShader = "Shader \"Bench/KitAtlas\" { Properties { _MainTex (\"Atlas\", 2D) = \"white\" {} }"
                                 " SubShader { Tags { \"Queue\"=\"Transparent\" } Pass { ZWrite Off Cull Off"
                                 " Blend SrcAlpha OneMinusSrcAlpha SetTexture [_MainTex] { combine texture } } } }";

// Gives the script-side object for a native one, cast to the script type T that the caller names.
template <class T>
SR::Ref<T> ScriptOf(::Object* native)
{
    // An object still without an instance ID gets one before its wrapper is looked up or made.
    if (native->GetInstanceID() == 0)
        ::Object::AssignNewInstanceID(native);
    return SR::As<T>(SR::Ref<SR::Object>(GetOrCreateScriptingWrapper(native)));
}

// The GL context and device at the benchmark's size, the engine's classes
// and the script manager over the script modules, made once for the process.
struct PresentationBenchEngine
{
    GLESDeviceBenchContext<GfxDeviceGLES20> context{2, kWidth, kHeight};
    // Must stay declared after context: members are built in declaration order, and the
    // constructor copies this from context.error.
    std::string error;

    PresentationBenchEngine()
        : error(context.error)
    {
        // Without a context the classes stay uninitialised, so a benchmark that renders checks
        // error before it goes on.
        if (!error.empty())
            return;
        // The console is muted only while the classes are set up; the null hook afterwards removes
        // the mute.
        SetConsoleHook([](int, const char*, va_list) { return 0; });
        ScriptAPITesting::InitializeModuleClassesForScriptAPI();
        SetConsoleHook(nullptr);
        RenderManager::InitializeClass();
        CreateSceneCullingState();
        GetRenderManager().SetWindowRect(Rectf(0, 0, kWidth, kHeight));
    }
};

PresentationBenchEngine& Engine()
{
    // Built on the first call and kept until the process exits. A failed start is kept too, so
    // later callers see the same error instead of trying again.
    static PresentationBenchEngine engine;
    return engine;
}

// The camera, the atlases (a soft disc in each 64-pixel cell), their
// materials and the engine Sprites of the first cells.
struct KitBenchAssets
{
    // Owned here, like the objects in the containers below; the destructor destroys them all.
    GameObject* cameraObject = nullptr;
    ::Shader* shader = nullptr;
    // Atlases, materials and frames share one index: materials[a] draws atlases[a], and
    // frames[a][f] is animation frame f cut from that atlas.
    std::vector<Texture2D*> atlases;
    std::vector<Orvex::Material*> materials;
    std::vector<std::vector<::Sprite*>> frames; // per atlas
    // Objects a benchmark hands over to be destroyed with the assets, such as the static quads'
    // meshes.
    std::vector<::Object*> extra;

    KitBenchAssets()
    {
        cameraObject = &CreateGameObject("camera", "Transform", "Camera", nullptr);
        // Set back from the plane z = 0, where Place puts every sprite and quad.
        cameraObject->GetTransform().SetPosition(Vector3f(0, 0, -10));
        Camera& camera = *cameraObject->QueryComponent<Camera>();
        camera.SetOrthographic(true);
        // Half the window height, so one world unit covers one pixel and Place can count in
        // pixels.
        camera.SetOrthographicSize(kHeight / 2.0f);
        camera.SetClearFlags(kCameraClearSolidColor);
        shader = static_cast<::Shader*>(Shader::Produce(kMemShader, kCreateObjectDefault));
        Object::AssignNewInstanceID(shader);
        shader->SetScriptText(kAtlasShader);
        const int mainTex = FastPropertyName("_MainTex").index;
        for (int a = 0; a < kAtlases; ++a)
        {
            Texture2D* atlas = static_cast<Texture2D*>(
                Object::CreateObjectOfClass(ClassID(Texture2D), 0, kMemBaseObject, kCreateObjectDefault));
            atlas->InitTexture(kAtlasSize, kAtlasSize, kTexFormatRGBA32);
            // One flat colour per cell, the atlas's own hue.
            uint8_t* pixels = atlas->GetRawImageData();
            for (size_t i = 0; i < size_t(kAtlasSize) * kAtlasSize; ++i)
            {
                // Integer division turns a pixel index into its cell. Pixel 40000 is in row 78,
                // column 64, so it falls in cell 1 * 8 + 1 = 9.
                const size_t cell = (i / kAtlasSize / kCell) * kCellsPerSide + (i % kAtlasSize) / kCell;
                // Every channel fits a byte: the highest cell, 63, gives green 252, and the last
                // atlas, 3, gives red 192 and blue 63.
                const uint8_t rgba[4] = {uint8_t(64 * a), uint8_t(cell * 4), uint8_t(255 - 64 * a), 255};
                std::memcpy(pixels + i * 4, rgba, 4);
            }
            atlas->Apply(false, false);
            atlases.push_back(atlas);
            materials.push_back(Orvex::Material::CreateMaterial(shader, 0));
            materials.back()->SetTexture(mainTex, atlas);
            frames.emplace_back();
            for (int f = 0; f < kAnimationFrames; ++f)
            {
                ::Sprite* sprite = static_cast<::Sprite*>(
                    Object::CreateObjectOfClass(ClassID(Sprite), 0, kMemBaseObject, kCreateObjectDefault));
                // With eight frames and eight cells a side the row is always 0, so the animation
                // runs along the first row; frame 3 starts at (192, 0).
                const Rectf rect(float((f % kCellsPerSide) * kCell), float((f / kCellsPerSide) * kCell), kCell, kCell);
                sprite->m_Rect = rect;
                sprite->GetRenderData().texture = PPtr<Texture2D>(atlas);
                sprite->GetRenderData().textureRect = rect;
                // Runs once the rectangles and the texture are in place, so the awake sees a
                // finished sprite.
                sprite->AwakeAfterLoad(kDefaultAwakeFromLoad);
                frames.back().push_back(sprite);
            }
        }
    }
    // Users go before what they use: the camera, then meshes and sprites, then materials, the
    // textures they point to, and last the shader. The benchmark must have destroyed its own scene
    // objects by then.
    ~KitBenchAssets()
    {
        DestroyObjectWithChecks(cameraObject);
        // Handles pending renderer updates while the meshes, materials and textures still exist.
        Renderer::UpdateQueuedRenderers();
        for (::Object* o : extra)
            DestroyObjectWithChecks(o);
        for (auto& list : frames)
            for (::Sprite* s : list)
                DestroyObjectWithChecks(s);
        for (Orvex::Material* m : materials)
            DestroyObjectWithChecks(m);
        for (Texture2D* t : atlases)
            DestroyObjectWithChecks(t);
        DestroyObjectWithChecks(shader);
    }
    Camera& GetCamera() { return *cameraObject->QueryComponent<Camera>(); }
    // Where sprite i stands: a grid over the view.
    static Vector3f Place(int i)
    {
        // Sprite 0 stands at (-628, -348) and sprite 1999, in column 49 and row 39, at (597,
        // 334.5). Steps of 25 by 17.5 are smaller than the 32-unit quads, so neighbours overlap.
        const int columns = 50;
        return Vector3f(-kWidth / 2.0f + 12.0f + float(i % columns) * 25.0f,
                        -kHeight / 2.0f + 12.0f + float(i / columns) * 17.5f, 0.0f);
    }
};

// One frame of rendering: cull, draw, let the driver finish. Returns the draw calls.
int RenderFrame(PresentationBenchEngine& engine, Camera& camera)
{
    // Pending renderer updates are applied first, so that Cull works on this frame's state.
    Renderer::UpdateQueuedRenderers();
    engine.context.device->BeginFrame();
    // Cleared before counting starts, so the draw calls returned belong to this frame alone.
    engine.context.device->ResetFrameStats();
    engine.context.device->BeginFrameStats();
    CullResults results;
    camera.Cull(results);
    camera.Render(results, kRenderFlagSetRenderTarget);
    engine.context.device->EndFrameStats();
    const int calls = engine.context.device->GetFrameStats().drawCalls;
    // The driver's work is finished inside the frame, so its cost lands in the iteration that
    // caused it and not in a later one.
    engine.context.device->FinishRendering();
    engine.context.device->EndFrame();
    GetSceneCullingState().NotifyBecameInvisible();
    return calls;
}

// Builds one template animation per atlas, then the sprites that copy from them. Only the pump's
// step and the frame are timed; setup, a first frame and the teardown stay outside the loop.
void BM_GLES2_SpriteKitFrame(benchmark::State& state)
{
    PresentationBenchEngine& engine = Engine();
    if (!engine.error.empty())
    {
        state.SkipWithError(engine.error.c_str());
        return;
    }
    // Declared before the vectors, so it is destroyed after the script references they hold.
    KitBenchAssets assets;
    std::vector<SR::Ref<OrvexEngine::GameObject>> objects;
    std::vector<SR::Ref<UVAnimation>> animations;
    for (int a = 0; a < kAtlases; ++a)
    {
        SR::Ref<UVAnimation> anim = SR::New<UVAnimation>();
        // The constructor is called separately after New, so it has to run before the fields are
        // filled in.
        SR::InvokeDefaultConstructor(anim.Get());
        anim->name = SR::String::FromUtf8("Loop");
        anim->framerate = 12.0f;
        anim->loopCycles = -1;
        anim->frames = SR::ArrayRef<SR::Ref<OrvexEngine::Sprite>>::New(kAnimationFrames);
        for (int f = 0; f < kAnimationFrames; ++f)
            anim->frames[size_t(f)] = ScriptOf<OrvexEngine::Sprite>(assets.frames[size_t(a)][size_t(f)]);
        animations.push_back(anim);
    }
    for (int i = 0; i < kSprites; ++i)
    {
        SR::Ref<OrvexEngine::GameObject> go = OrvexEngine::GameObject::New(SR::String::FromUtf8("kit sprite"));
        go->get_transform()->set_position(
            OrvexEngine::Vector3(KitBenchAssets::Place(i).x, KitBenchAssets::Place(i).y, 0));
        SR::Ref<PackedSprite> sprite = go->AddComponent<PackedSprite>();
        // 32 units, half a cell, which equals the size of the static quads, so both benchmarks
        // cover the same area.
        sprite->width = sprite->height = float(kCell) / 2.0f;
        SR::Ref<UVAnimation> anim = SR::New<UVAnimation>();
        SR::InvokeDefaultConstructor(anim.Get());
        // Each sprite plays its own copy (its own position in the frames).
        const SR::Ref<UVAnimation>& shared = animations[size_t(i % kAtlases)];
        anim->name = shared->name;
        anim->framerate = shared->framerate;
        anim->loopCycles = shared->loopCycles;
        anim->frames = shared->frames;
        sprite->animations = SR::ArrayRef<SR::Ref<UVAnimation>>::New(1);
        sprite->animations[0] = anim;
        // The material is picked with the same i % kAtlases as the animation, since the frames'
        // rectangles belong to that atlas. Consecutive sprites therefore change material: 0, 1, 2,
        // 3, 0.
        SR::As<OrvexEngine::Renderer>(SR::Ref<SR::Object>(go->get_renderer()))
            ->set_sharedMaterial(ScriptOf<OrvexEngine::Material>(assets.materials[size_t(i % kAtlases)]));
        // Comes before the time offset is set, so starting the animation cannot overwrite it. A
        // frame at 12 per second lasts five steps of 1/60 s, so the five offsets make about 400 of
        // the 2,000 sprites change frame in each step.
        sprite->DoAnim(0);
        // Start at different frames so the frame changes spread over the steps.
        sprite->timeSinceLastFrame = float(i % 5) / 60.0f;
        objects.push_back(go);
    }
    Camera& camera = assets.GetCamera();
    // An untimed frame takes the one-time work of a first draw out of the measurement.
    RenderFrame(engine, camera);
    int64_t calls = 0;
    for (auto _ : state)
    {
        // A fixed step, not the measured time, so every run plays the same sequence however slow
        // the driver is.
        SpriteAnimationPump::StepAll(1.0f / 60.0f);
        calls += RenderFrame(engine, camera);
    }
    state.counters["draw_calls_per_frame"] = benchmark::Counter(double(calls) / double(state.iterations()));
    // The sprites go while the materials and textures they use are still alive in assets.
    for (auto& go : objects)
        OrvexEngine::Object::DestroyImmediate(SR::Ref<OrvexEngine::Object>(go));
}
// Measured by wall clock, because CPU time covers only the main thread and would miss work done on
// driver threads.
BENCHMARK(BM_GLES2_SpriteKitFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GLES2_StaticQuadsFrame(benchmark::State& state)
{
    PresentationBenchEngine& engine = Engine();
    if (!engine.error.empty())
    {
        state.SkipWithError(engine.error.c_str());
        return;
    }
    KitBenchAssets assets;
    // One fixed quad per frame cell, as a sprite's quad is at one of its frames.
    std::vector<::Mesh*> quads;
    for (int f = 0; f < kAnimationFrames; ++f)
    {
        ::Mesh* mesh =
            static_cast<::Mesh*>(Object::CreateObjectOfClass(ClassID(Mesh), 0, kMemBaseObject, kCreateObjectDefault));
        mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        // Half the quad's side: 16 units either way gives the 32-unit width of the kit sprites.
        const float h = float(kCell) / 4.0f;
        // The cell's corner in texture coordinates: frame 3 runs from u 0.375 to 0.5 and from v 0
        // to 0.125.
        const float u0 = float(f % kCellsPerSide) / kCellsPerSide, v0 = float(f / kCellsPerSide) / kCellsPerSide;
        const float d = 1.0f / kCellsPerSide;
        const Vector3f positions[4] = {{-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}};
        const Vector2f uv[4] = {{u0, v0}, {u0 + d, v0}, {u0 + d, v0 + d}, {u0, v0 + d}};
        const int32_t indices[6] = {0, 2, 1, 0, 3, 2};
        mesh->SetVertices(positions, 4);
        mesh->SetUv(0, uv, 4);
        mesh->SetIndices(indices, 6, 0, kPrimitiveTriangles);
        // Needs the vertices set above; culling relies on these bounds.
        mesh->RecalculateBounds();
        quads.push_back(mesh);
        // Handed to assets, which destroys the meshes after the renderers below are gone.
        assets.extra.push_back(mesh);
    }
    std::vector<GameObject*> objects;
    for (int i = 0; i < kSprites; ++i)
    {
        GameObject& go = CreateGameObject("static quad", "Transform", "MeshFilter", "MeshRenderer", nullptr);
        go.GetTransform().SetPosition(KitBenchAssets::Place(i));
        // Eight is a multiple of four, so a mesh always meets the same material: quad 5 uses mesh
        // 5 with material 1, and so does quad 13.
        go.QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(quads[size_t(i % kAnimationFrames)]));
        MeshRenderer& renderer = *go.QueryComponent<MeshRenderer>();
        renderer.SetMaterialCount(1);
        renderer.SetMaterialInstanceID(assets.materials[size_t(i % kAtlases)]->GetInstanceID(), 0);
        objects.push_back(&go);
    }
    Camera& camera = assets.GetCamera();
    RenderFrame(engine, camera);
    int64_t calls = 0;
    for (auto _ : state)
        calls += RenderFrame(engine, camera);
    state.counters["draw_calls_per_frame"] = benchmark::Counter(double(calls) / double(state.iterations()));
    for (GameObject* go : objects)
        DestroyObjectWithChecks(go);
}
BENCHMARK(BM_GLES2_StaticQuadsFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// 500 texts, each with an id, a size and 13 translations.
std::string TextPackXml()
{
    // The pack's name is plain text inside the Pack element, and BM_TextPackParse must ask for
    // this same name.
    std::string xml = "<?xml version=\"1.0\"?>\n<Texts>\n  <Pack>Bench\n";
    for (int t = 0; t < kTexts; ++t)
    {
        // Sizes cycle from 20 to 59; text 45 gets 20 + 5 = 25.
        xml += "    <Text>\n      <Id>Text" + std::to_string(t) + "</Id>\n      <MaxSize>" +
               std::to_string(20 + t % 40) + "</MaxSize>\n";
        // The language names serve as element names, one per translation. The item counts below
        // assume 13 of them, so a change to that list must be carried over there.
        for (const char* language : TextTexts::kLanguageNames)
            xml += std::string("      <") + language + ">" + language + " text number " + std::to_string(t) +
                   "/with a second line</" + language + ">\n";
        xml += "    </Text>\n";
    }
    xml += "  </Pack>\n</Texts>\n";
    return xml;
}

void BM_TextPackParse(benchmark::State& state)
{
    // The engine the same way whichever benchmark runs first.
    Engine();
    TextAsset& asset = ScriptAPITesting::NewObject<TextAsset>();
    asset.SetScriptTextUnchecked(TextPackXml());
    // Registered before the manager is initialised, so the pack's source is there when it looks
    // for it.
    GetResourceManager().AddResource("texts/texts", &asset);
    SR::Ref<OrvexEngine::GameObject> go = OrvexEngine::GameObject::New(SR::String::FromUtf8("TextManager"));
    SR::Ref<QZ_TextManager> tm = go->AddComponent<QZ_TextManager>();
    SetConsoleHook([](int, const char*, va_list) { return 0; });
    tm->Initialize();
    SetConsoleHook(nullptr);
    const SR::Ref<SR::String> pack = SR::String::FromUtf8("Bench");
    for (auto _ : state)
    {
        // Unloading first makes each iteration load the pack afresh; the unload is therefore part
        // of the measured time.
        tm->UnLoadTextPack(pack);
        tm->LoadTextPack(pack);
    }
    // Checks the last load, so that a pack that failed to load is not reported as a fast parse.
    if (tm->GetNumberOfTextInPack(pack) != kTexts)
        state.SkipWithError("the pack did not load");
    // Counts translations, 500 * 13 = 6,500 per iteration; ids and sizes are left out.
    state.SetItemsProcessed(state.iterations() * kTexts * 13);
    OrvexEngine::Object::DestroyImmediate(SR::Ref<OrvexEngine::Object>(go));
    DestroyObjectWithChecks(&asset);
}
BENCHMARK(BM_TextPackParse)->Unit(benchmark::kMillisecond);

void BM_TextPackPugixmlWalk(benchmark::State& state)
{
    const std::string xml = TextPackXml();
    size_t seen = 0;
    for (auto _ : state)
    {
        // Made anew in each iteration, so building and freeing the tree are both timed.
        pugi::xml_document document;
        // load_buffer parses a private copy, which leaves xml unchanged for the next iteration.
        document.load_buffer(xml.data(), xml.size());
        for (pugi::xml_node pack : document.child("Texts").children("Pack"))
            for (pugi::xml_node text : pack.children("Text"))
                for (pugi::xml_node field : text.children())
                    seen += std::strlen(field.child_value());
        // Keeps the compiler from dropping the walk, whose only result is this sum.
        benchmark::DoNotOptimize(seen);
    }
    // The same count as in BM_TextPackParse, so the two item rates compare directly.
    state.SetItemsProcessed(state.iterations() * kTexts * 13);
}
BENCHMARK(BM_TextPackPugixmlWalk)->Unit(benchmark::kMillisecond);
} // namespace
