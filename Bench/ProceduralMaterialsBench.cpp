// Procedural materials: the kit's render of one 256 x 256 output with its
// mips alone, against the same image made through the processing system (an
// input change, a rebuild, one worker turn, integration and upload to the
// null device), and the latency from an input change to the new texture on
// the device with the real worker thread, in frames (updates) and time.

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "Host/ProceduralKit/ProceduralKit.h"
#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/ProceduralMaterials/ProceduralMaterial.h"
#include "Runtime/ProceduralMaterials/ProceduralTexture.h"
#include "Runtime/ProceduralMaterials/SubstanceArchive.h"
#include "Runtime/ProceduralMaterials/SubstanceSystem.h"

namespace ProceduralMaterialsBench
{
std::vector<uint8_t> BenchPackage()
{
    using namespace ProceduralKit;
    Package p;
    Output tint{1, kSubstanceGeneratorConstant, 0, 0, {}};
    for (uint32_t c = 0; c < 4; ++c)
        tint.parameters.push_back(Parameter{20, c, 0.5f});
    Output noise{2, kSubstanceGeneratorNoise, 0, 0, Literals({3, 16})};
    Output blend{3, kSubstanceGeneratorBlend, 1, 2, Literals({0.5f})};
    p.outputs = {tint, noise, blend};
    p.inputs = {Input{20, 3, "tint", {0.2f, 0.4f, 0.6f, 1.0f}, 0.0f, 1.0f, {1, 3}}};
    return WritePackage(p);
}

// A package, one RGBA32 texture of output 3 and its material, 256 x 256 with
// mips, linked; removed again by the destructor.
struct BenchScene
{
    NullGfxDevice device;
    SubstanceArchive* package = nullptr;
    ProceduralTexture* texture = nullptr;
    ProceduralMaterial* material = nullptr;

    BenchScene()
    {
        SetGfxDevice(&device);
        CreateSubstanceSystem();
        package = static_cast<SubstanceArchive*>(
            Object::CreateObjectOfClass(ClassID(SubstanceArchive), 0, kMemBaseObject, kCreateObjectDefault));
        package->SetPackageData(BenchPackage());
        texture = static_cast<ProceduralTexture*>(
            Object::CreateObjectOfClass(ClassID(ProceduralTexture), 0, kMemBaseObject, kCreateObjectDefault));
        texture->m_SubstanceTextureUID = uint64_t(3) << 32;
        texture->m_Format = 1;
        texture->Reset();
        texture->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        material = static_cast<ProceduralMaterial*>(
            Object::CreateObjectOfClass(ClassID(ProceduralMaterial), 0, kMemBaseObject, kCreateObjectDefault));
        material->Reset();
        material->m_SubstancePackage = PPtr<SubstanceArchive>(package);
        material->m_Textures.push_back(PPtr<ProceduralTexture>(texture));
        SubstanceInput input;
        input.name = "tint";
        input.internalType = 3;
        material->m_Inputs.push_back(input);
        material->m_PrototypeName = "bench";
        material->m_Width = 8;
        material->m_Height = 8;
        material->m_LoadingBehavior = 1;
        material->AwakeAfterLoad(kDefaultAwakeFromLoad);
        GetSubstanceSystem()->RunWorkerTurn();
        GetSubstanceSystem()->Update(false);
    }
    ~BenchScene()
    {
        GetSubstanceSystem()->StopWorker();
        DeleteObjectNow(material);
        DeleteObjectNow(texture);
        DeleteObjectNow(package);
        DestroySubstanceSystem();
        SetGfxDevice(nullptr);
    }
    void ChangeInput(float red)
    {
        SubstanceInputValue value;
        value.scalar[0] = red;
        value.scalar[3] = 1.0f;
        GetSubstanceSystem()->SetInputValue(*material, "tint", value);
        material->RebuildTextures();
    }
};
} // namespace ProceduralMaterialsBench

static void BM_ProceduralKitRenderAlone(benchmark::State& state)
{
    ProceduralMaterialsBench::BenchScene scene;
    SubstanceHandle* handle = scene.material->GetLinkedData()->handle;
    SubstanceImage image;
    for (auto _ : state)
    {
        substanceHandleRenderOutput(handle, scene.texture->GetLinkedOutputID(), 256, 256, 0, &image);
        benchmark::DoNotOptimize(image.pixels.data());
    }
}
BENCHMARK(BM_ProceduralKitRenderAlone)->Unit(benchmark::kMillisecond);

static void BM_ProceduralSystemGenerateAndUpload(benchmark::State& state)
{
    ProceduralMaterialsBench::BenchScene scene;
    float red = 0.0f;
    for (auto _ : state)
    {
        red = red > 0.9f ? 0.0f : red + 0.01f;
        scene.ChangeInput(red);
        GetSubstanceSystem()->RunWorkerTurn();
        GetSubstanceSystem()->Update(false);
    }
    benchmark::DoNotOptimize(scene.texture->GetUploadState());
}
BENCHMARK(BM_ProceduralSystemGenerateAndUpload)->Unit(benchmark::kMillisecond);

// The real worker: updates come once per 60 Hz frame; a change is done when
// its upload lands.
static void BM_ProceduralInputChangeToDeviceLatency(benchmark::State& state)
{
    ProceduralMaterialsBench::BenchScene scene;
    GetSubstanceSystem()->StartWorker();
    int64_t frames = 0, changes = 0;
    float red = 0.0f;
    for (auto _ : state)
    {
        red = red > 0.9f ? 0.0f : red + 0.01f;
        scene.ChangeInput(red);
        // The worker's result leaves the results list when the update integrates it.
        // Frames at 60 Hz: one update per frame until the new image is on the device.
        const auto start = std::chrono::steady_clock::now();
        auto frame = start;
        do
        {
            frame += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(frame);
            GetSubstanceSystem()->Update(false);
            ++frames;
        } while (!GetSubstanceSystem()->IsIdle() && frame - start < std::chrono::seconds(10));
        ++changes;
    }
    state.counters["frames_per_change"] = changes ? double(frames) / double(changes) : 0.0;
}
BENCHMARK(BM_ProceduralInputChangeToDeviceLatency)->Unit(benchmark::kMillisecond)->UseRealTime();
