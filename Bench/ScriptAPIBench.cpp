// Script API calls against the native calls they bind.
//   ScriptTransformPositionGetSet  10k Transform.position get + set from script code
//                                  (property -> by-reference method -> bound internal call
//                                  -> native pointer read -> engine transform)
//   NativeTransformPositionGetSet  the same 10k get + set on the engine transforms directly
//   ScriptInputGetKey              10k Input.GetKey from script code (range check, bound
//                                  internal call, the input manager's key sets)
//   NativeInputGetKey              the same 10k key reads on the input manager
//   ScriptMaterialSetColor         10k Material.SetColor(id, colour) from script code over 100
//                                  materials (colour by reference, native pointer read)
//   NativeMaterialSetColor         the same 10k Material::SetColor on the engine materials
// Report the ratio of the medians of interleaved repetitions:
//   orvex_bench --benchmark_filter='Script|Native' --benchmark_repetitions=9
//       --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "ScriptAPI/Input.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Transform.h"

namespace
{
constexpr int kTransformCount = 100;
constexpr int kCallsPerTransform = 100; // 10k calls per iteration

// Children of one root, so the world position goes through a parent.
struct TransformScene
{
    TransformScene()
    {
        InitScriptingRuntime("", {});
        root = &CreateGameObject("Root", "Transform", nullptr);
        for (int i = 0; i < kTransformCount; ++i)
        {
            GameObject& go = CreateGameObject("Moved", "Transform", nullptr);
            go.GetTransform().SetParent(&root->GetTransform());
            natives.push_back(&go.GetTransform());
            // Bound here: the benchmark runs without a script manager and its class table.
            ScriptRuntime::Ref<OrvexEngine::Transform> script = ScriptRuntime::New<OrvexEngine::Transform>();
            CreateScriptingWrapperLocked(script.Get(), &go.GetTransform());
            scripts.push_back(script);
        }
    }
    ~TransformScene() { DestroyObjectWithChecks(root); }

    GameObject* root;
    std::vector<Transform*> natives;
    std::vector<ScriptRuntime::Ref<OrvexEngine::Transform>> scripts;
};
} // namespace

static void BM_ScriptTransformPositionGetSet(benchmark::State& state)
{
    TransformScene scene;
    for (auto _ : state)
    {
        for (const auto& t : scene.scripts)
        {
            for (int i = 0; i < kCallsPerTransform; ++i)
            {
                OrvexEngine::Vector3 p = t->get_position();
                p.x += 1.0f;
                t->set_position(p);
            }
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kTransformCount * kCallsPerTransform);
}
BENCHMARK(BM_ScriptTransformPositionGetSet)->Unit(benchmark::kMicrosecond);

static void BM_NativeTransformPositionGetSet(benchmark::State& state)
{
    TransformScene scene;
    for (auto _ : state)
    {
        for (Transform* t : scene.natives)
        {
            for (int i = 0; i < kCallsPerTransform; ++i)
            {
                benchmark::DoNotOptimize(t);
                Vector3f p = t->GetPosition();
                p.x += 1.0f;
                t->SetPosition(p);
            }
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kTransformCount * kCallsPerTransform);
}
BENCHMARK(BM_NativeTransformPositionGetSet)->Unit(benchmark::kMicrosecond);

namespace
{
constexpr int kCallsPerIteration = 10000;
constexpr int kKeysRead = 64;

// An input manager in its slot with every other letter held; gone with the scope.
struct InputScope
{
    InputScope()
    {
        static const bool registered = []
        {
            RegisterInputManagerClass();
            Object::InitializeAllClasses();
            return true;
        }();
        (void)registered;
        InitScriptingRuntime("", {});
        manager = static_cast<InputManager*>(
            Object::CreateObjectOfClass(ClassID(InputManager), 0, kMemManager, kCreateObjectDefault));
        manager->Reset();
        previous = HasGameManager(kInputManager) ? GetGameManagerRaw(kInputManager) : nullptr;
        SetGameManager(kInputManager, manager);
        for (int key = int(OrvexEngine::KeyCode::A); key < int(OrvexEngine::KeyCode::A) + kKeysRead; key += 2)
            manager->SetKeyState(key, true);
    }
    ~InputScope()
    {
        SetGameManager(kInputManager, previous);
        DeleteObjectNow(manager);
    }

    InputManager* manager;
    Object* previous;
};

const char* const kTintShader = R"(Shader "Bench/Tint" {
Properties { _Color ("Color", Color) = (1, 1, 1, 1) }
SubShader { Pass { Color [_Color] } } })";
constexpr int kMaterialCount = 100;

// Materials of one shader, each bound to a script object, on a device that
// draws nothing; everything goes again with the scope.
struct MaterialSetScope
{
    MaterialSetScope()
    {
        InitScriptingRuntime("", {});
        SetGfxDevice(&device);
        Tintforge::Initialize();
        shader =
            static_cast<Shader*>(Object::CreateObjectOfClass(ClassID(Shader), 0, kMemShader, kCreateObjectDefault));
        shader->SetScriptText(kTintShader);
        for (int i = 0; i < kMaterialCount; ++i)
        {
            Orvex::Material* material = Orvex::Material::CreateMaterial(shader, 0);
            natives.push_back(material);
            ScriptRuntime::Ref<OrvexEngine::Material> script = ScriptRuntime::New<OrvexEngine::Material>();
            CreateScriptingWrapperLocked(script.Get(), material);
            scripts.push_back(script);
        }
        colorID = FastPropertyName("_Color").index;
    }
    ~MaterialSetScope()
    {
        scripts.clear();
        for (Orvex::Material* material : natives)
            DeleteObjectNow(material);
        DeleteObjectNow(shader);
        SetGfxDevice(nullptr);
    }

    NullGfxDevice device;
    Shader* shader = nullptr;
    std::vector<Orvex::Material*> natives;
    std::vector<ScriptRuntime::Ref<OrvexEngine::Material>> scripts;
    int colorID = -1;
};
} // namespace

static void BM_ScriptInputGetKey(benchmark::State& state)
{
    InputScope scope;
    for (auto _ : state)
    {
        int held = 0;
        for (int i = 0; i < kCallsPerIteration; ++i)
            held += OrvexEngine::Input::GetKey(OrvexEngine::KeyCode(int(OrvexEngine::KeyCode::A) + i % kKeysRead));
        benchmark::DoNotOptimize(held);
    }
    state.SetItemsProcessed(state.iterations() * kCallsPerIteration);
}
BENCHMARK(BM_ScriptInputGetKey)->Unit(benchmark::kMicrosecond);

static void BM_NativeInputGetKey(benchmark::State& state)
{
    InputScope scope;
    for (auto _ : state)
    {
        int held = 0;
        for (int i = 0; i < kCallsPerIteration; ++i)
        {
            InputManager* input = GetInputManagerPtr();
            benchmark::DoNotOptimize(input);
            held += input->GetKey(int(OrvexEngine::KeyCode::A) + i % kKeysRead);
        }
        benchmark::DoNotOptimize(held);
    }
    state.SetItemsProcessed(state.iterations() * kCallsPerIteration);
}
BENCHMARK(BM_NativeInputGetKey)->Unit(benchmark::kMicrosecond);

static void BM_ScriptMaterialSetColor(benchmark::State& state)
{
    MaterialSetScope scope;
    float red = 0.0f;
    for (auto _ : state)
    {
        for (int i = 0; i < kCallsPerIteration; ++i)
        {
            red += 1.0f / 1024.0f;
            scope.scripts[size_t(i % kMaterialCount)]->SetColor(scope.colorID,
                                                                OrvexEngine::Color(red, 0.5f, 0.25f, 1.0f));
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCallsPerIteration);
}
BENCHMARK(BM_ScriptMaterialSetColor)->Unit(benchmark::kMicrosecond);

static void BM_NativeMaterialSetColor(benchmark::State& state)
{
    MaterialSetScope scope;
    float red = 0.0f;
    for (auto _ : state)
    {
        for (int i = 0; i < kCallsPerIteration; ++i)
        {
            red += 1.0f / 1024.0f;
            Orvex::Material* material = scope.natives[size_t(i % kMaterialCount)];
            benchmark::DoNotOptimize(material);
            material->SetColor(scope.colorID, ColorRGBAf(red, 0.5f, 0.25f, 1.0f));
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCallsPerIteration);
}
BENCHMARK(BM_NativeMaterialSetColor)->Unit(benchmark::kMicrosecond);
