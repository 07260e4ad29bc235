// SetPass of a material whose values did not change since the last draw,
// against applying the same four state objects to the device directly (the
// least any pass application must do). The ratio is what the pass machinery
// costs on top: fog, program selection and values, lighting, colour, the
// state-key look-up. "device_calls" counts the device operations one SetPass
// makes (taken once on a recording device).

#include <benchmark/benchmark.h>

#include <string>

#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Runtime/RuntimeShader.h"
#include "Runtime/Shaders/ShaderGlobals.h"

namespace
{
const char* const kShaderText = R"(Shader "Bench/Lit" {
Properties { _Color ("Color", Color) = (1, 1, 1, 1) _Cutoff ("Cutoff", Range(0, 1)) = 0.5 }
SubShader { Pass {
    Blend SrcAlpha OneMinusSrcAlpha ZWrite Off AlphaTest Greater [_Cutoff] Color [_Color]
    Program "vp" { SubProgram "gles3 " {
        Bind "vertex" Vertex
        Matrix 0 [glstate_matrix_mvp]
        Vector 4 [_Color]
        Float 5 [_Cutoff]
        "!!GLES3 void main() {}"
    } }
} } })";

class StandInProgram : public GpuProgram
{
public:
    StandInProgram() { m_ImplType = kGpuProgramImplGLSL; }
    void ApplyGpuProgram(const GpuProgramParamTable&, const uint8_t*) override {}
};

GpuProgram* MakeStandInProgram(const std::string&, CreateGpuProgramOutput&)
{
    return new StandInProgram();
}

// A material of the shader on the installed device; everything goes again
// with the scope.
struct MaterialScope
{
    explicit MaterialScope(GfxDevice& device)
    {
        ResetGraphicsProcessState();
        SetGfxDevice(&device);
        SetGlslGpuProgramFactory(&MakeStandInProgram);
        Tintforge::Initialize();
        shader =
            static_cast<Shader*>(Object::CreateObjectOfClass(ClassID(Shader), 0, kMemShader, kCreateObjectDefault));
        shader->SetScriptText(kShaderText);
        material = Orvex::Material::CreateMaterial(shader, 0);
    }
    ~MaterialScope()
    {
        DeleteObjectNow(material);
        DeleteObjectNow(shader);
        SetGlslGpuProgramFactory(nullptr);
        ResetGraphicsProcessState();
    }

    Shader* shader = nullptr;
    Orvex::Material* material = nullptr;
};

int DeviceCallsPerSetPass()
{
    RecordingGfxDevice recording;
    MaterialScope scope(recording);
    scope.material->SetPass(0);
    recording.ClearCalls();
    scope.material->SetPass(0);
    return int(recording.GetCalls().size());
}

void BM_ShaderSetPassUnchangedMaterial(benchmark::State& state)
{
    const int calls = DeviceCallsPerSetPass();
    NullGfxDevice device;
    MaterialScope scope(device);
    Orvex::Material* material = scope.material;
    material->SetPass(0);
    for (auto _ : state)
        benchmark::DoNotOptimize(material->SetPass(0));
    state.counters["device_calls"] = calls;
}
BENCHMARK(BM_ShaderSetPassUnchangedMaterial);

void BM_ShaderApplyStateObjectsDirectly(benchmark::State& state)
{
    NullGfxDevice device;
    MaterialScope scope(device);
    const Tintforge::PassDeviceStates* states =
        scope.shader->GetRuntimeShader()->GetSubShader(0).GetPass(0)->GetState().FindDeviceStates(
            scope.material->GetStateKey());
    GfxDevice* target = &device;
    for (auto _ : state)
    {
        // Through a pointer the compiler cannot see through: real virtual calls.
        benchmark::DoNotOptimize(target);
        target->SetBlendState(states->blend, 0.5f);
        target->SetDepthState(states->depth);
        target->SetRasterState(states->raster);
        target->SetStencilState(states->stencil, 0);
    }
    state.counters["device_calls"] = 4;
}
BENCHMARK(BM_ShaderApplyStateObjectsDirectly);
} // namespace
