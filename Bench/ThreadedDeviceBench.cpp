// The threaded device against direct calls.
//   ThreadedCommandsDirect    a batch of 10 000 state, matrix and immediate-mode calls made
//                             directly on the recording device (its call log off)
//   ThreadedCommandsClient    the same calls through the threaded client: written into the
//                             ring, read and run on the same device by the worker thread,
//                             and waited for at the end of the batch
//   ThreadedUpload64MiB       a 64 MiB texture upload through the client's default 8 MiB ring
//                             (chunked large form, copied out by the worker)
//   ThreadedUploadMemcpy      the same 64 MiB copied once with memcpy
//   ThreadedSkinnedFrameDirect  frames of a skinned scene on the recording device (call log off):
//                               48 skins of 2048 vertices (position and normal, two bones each,
//                               16 bones a skin) deformed on the job scheduler into their
//                               buffers and drawn, then a dynamic batch of 64 small meshes and
//                               a static batch of 64 quads
//   ThreadedSkinnedFrameClient  the same frames through the threaded client: the worker thread
//                               deforms the skins (on the scheduler) and builds the batches;
//                               frames run at most one present ahead, as in the player loop
//   ThreadedSkinnedUpdateFrameDirect / ...Client
//                               the same frames after about 400 us of main-thread work each
//                               (a fixed arithmetic chain standing in for the scripts'
//                               updates): threaded, the worker draws a frame while the next
//                               one updates
// The skinned frames are meant for 2 cores: the benchmarks size the job scheduler for 2
// processors (one job worker) and the run pins the process to two of them.
// Report the ratios of the medians of interleaved repetitions:
//   orvex_bench --benchmark_filter='^BM_Threaded' --benchmark_repetitions=9
//       --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true
//   taskset -c 0,1 orvex_bench --benchmark_filter='^BM_ThreadedSkinnedFrame' --benchmark_repetitions=15
//       --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Process/SystemInfo.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/GfxDevice/SkinMeshInfo.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/VertexChannelBindings.h"
#include "Runtime/Graphics/Mesh/CPUSkinning.h"
#include "Runtime/Graphics/Mesh/Mesh.h"

namespace ThreadedDeviceBenchDetail
{
constexpr int kCommandsPerBatch = 10000;
constexpr size_t kUploadBytes = 64u << 20;

// Keeps one byte of every upload so the copy cannot be left out.
class UploadSinkDevice : public RecordingGfxDevice
{
public:
    void UploadTexture2D(TextureID, TextureDimension, const uint8_t* data, int dataSize, int, int, TextureFormat, int,
                         uint32_t, int, int, int) override
    {
        checksum += data[dataSize - 1];
    }
    uint64_t checksum = 0;
};

void RunBatch(GfxDevice& device)
{
    Matrix4x4f matrix;
    for (int i = 0; i < kCommandsPerBatch; i += 5)
    {
        matrix.m_Data[12] = (float)i;
        device.SetWorldMatrix(matrix);
        device.SetColor(ColorRGBAf(0.5f, (float)(i & 255) / 255.0f, 0.25f, 1.0f));
        device.ImmediateBegin(kImmediateLines);
        device.ImmediateVertex((float)i, 0.0f, 0.0f);
        device.ImmediateEnd();
    }
}

// The skinned scene's data, shared by both devices: source vertices and
// influences of each skin, the batched meshes, and the buffers made on the
// device under test.
class SkinnedScene
{
public:
    static constexpr int kSkins = 48;
    static constexpr int kVertices = 2048;
    static constexpr int kBones = 16;
    static constexpr int kStride = 24;
    static constexpr int kBatched = 64;

    SkinnedScene()
    {
        m_Source.resize(size_t(kVertices) * kStride / sizeof(float));
        for (int v = 0; v < kVertices; ++v)
        {
            float* vertex = &m_Source[size_t(v) * 6];
            vertex[0] = float(v % 64);
            vertex[1] = float(v / 64);
            vertex[2] = 0.0f;
            vertex[3] = 0.0f;
            vertex[4] = 0.0f;
            vertex[5] = 1.0f;
        }
        m_Influences.resize(kVertices);
        for (int v = 0; v < kVertices; ++v)
        {
            m_Influences[size_t(v)].weight[0] = 0.75f;
            m_Influences[size_t(v)].weight[1] = 0.25f;
            m_Influences[size_t(v)].boneIndex[0] = v % kBones;
            m_Influences[size_t(v)].boneIndex[1] = (v + 1) % kBones;
        }
        // The batched meshes: 24 vertices of positions each, as triangles.
        m_BatchVertices.resize(size_t(24) * 3);
        for (size_t i = 0; i < m_BatchVertices.size(); ++i)
            m_BatchVertices[i] = float(i % 7);
        for (uint16_t i = 0; i < 24; ++i)
            m_BatchIndices.push_back(i);
        for (uint16_t q = 0; q < kBatched; ++q)
            for (uint16_t i : {0, 1, 2, 0, 2, 3})
                m_QuadIndices.push_back(uint16_t(q * 4 + i));
        m_Channels.sourceMap = 1;
    }

    void CreateBuffers(GfxDevice& device)
    {
        VertexDataView data = {};
        data.data = reinterpret_cast<const uint8_t*>(m_Source.data());
        data.vertexCount = kVertices;
        data.streams[0] = {3, 0, kStride};
        for (int i = 0; i < kSkins; ++i)
        {
            VBO* vbo = device.CreateVBO();
            vbo->SetVertexStreamMode(0, kStreamModeDynamic);
            vbo->UpdateVertexData(data);
            m_SkinVBOs.push_back(vbo);
        }
        std::vector<float> quads(size_t(kBatched) * 4 * 3, 1.0f);
        VertexDataView quadData = {};
        quadData.data = reinterpret_cast<const uint8_t*>(quads.data());
        quadData.vertexCount = kBatched * 4;
        quadData.streams[0] = {1, 0, 12};
        m_StaticVBO = device.CreateVBO();
        m_StaticVBO->UpdateVertexData(quadData);
        m_StaticVBO->UpdateIndexData(IndexBufferView{m_QuadIndices.data(), uint32_t(m_QuadIndices.size())});
    }

    void DeleteBuffers(GfxDevice& device)
    {
        for (VBO* vbo : m_SkinVBOs)
            device.DeleteVBO(vbo);
        m_SkinVBOs.clear();
        device.DeleteVBO(m_StaticVBO);
        m_StaticVBO = nullptr;
    }

    // One frame: skin every mesh into its buffer, draw the skins, then the
    // two batches; the callers' memory stays until the fence has passed.
    void DrawFrame(GfxDevice& device, int frame)
    {
        device.BeginFrame();
        device.BeginSkinning(kSkins);
        for (int i = 0; i < kSkins; ++i)
        {
            SkinMeshInfo info;
            info.Clear();
            info.bonesPerVertex = 2;
            info.compactSkin = m_Influences.data();
            info.boneCount = kBones;
            info.inVertices = m_Source.data();
            info.inStride = info.outStride = kStride;
            info.normalOffset = 12;
            info.skinNormals = true;
            info.vertexCount = kVertices;
            info.AllocateBuffers();
            for (int b = 0; b < kBones; ++b)
                info.cachedPose[b].SetTranslate(Vector3f(float(b + frame % 3), float(i), 0.0f));
            device.SkinMesh(info, m_SkinVBOs[size_t(i)]);
        }
        device.EndSkinning();
        for (VBO* vbo : m_SkinVBOs)
        {
            device.SetWorldMatrix(Matrix4x4f::Identity());
            vbo->DrawVBO(m_Channels, 0, 0, kPrimitiveTriangles, 0, kVertices);
        }
        VertexDataView batch = {};
        batch.data = reinterpret_cast<const uint8_t*>(m_BatchVertices.data());
        batch.vertexCount = 24;
        batch.streams[0] = {1, 0, 12};
        device.BeginDynamicBatching(m_Channels, 1, 24 * kBatched, 24 * kBatched, kPrimitiveTriangles);
        Matrix4x4f matrix;
        for (int i = 0; i < kBatched; ++i)
        {
            matrix.SetTranslate(Vector3f(float(i), float(frame % 5), 0.0f));
            device.DynamicBatchMesh(matrix, batch, 0, 24, IndexBufferView{m_BatchIndices.data(), 24}, 0, 24, nullptr);
        }
        device.EndDynamicBatching(kNoScaleTransform);
        device.BeginStaticBatching(m_Channels, kPrimitiveTriangles);
        for (int q = 0; q < kBatched; ++q)
            device.StaticBatchMesh(uint32_t(q * 4), 4,
                                   IndexBufferView{m_QuadIndices.data(), uint32_t(m_QuadIndices.size())},
                                   uint32_t(q * 6 * sizeof(uint16_t)), 6);
        device.EndStaticBatching(*m_StaticVBO, Matrix4x4f::Identity(), kNoScaleTransform);
        device.InsertCPUFence();
        device.EndFrame();
        device.PresentFrame();
    }

private:
    std::vector<float> m_Source;
    std::vector<BoneInfluence2> m_Influences;
    std::vector<float> m_BatchVertices;
    std::vector<uint16_t> m_BatchIndices;
    std::vector<uint16_t> m_QuadIndices;
    VertexChannelBindings m_Channels;
    std::vector<VBO*> m_SkinVBOs;
    VBO* m_StaticVBO = nullptr;
};

// Main-thread work of a frame before it draws: the same arithmetic every
// time, about 400 us on this machine's cores.
float UpdateWork(float seed)
{
    float x = seed;
    for (int i = 0; i < 88000; ++i)
    {
        x = x * 0.9999f + 0.0001f;
        // Each step is done: the compiler may not shorten the chain.
        benchmark::DoNotOptimize(x);
    }
    return x;
}

// The scheduler of a 2-processor machine and the engine's skinning kernel,
// for one benchmark run (the benchmarks run without a process scheduler).
class TwoCoreSkinning
{
public:
    TwoCoreSkinning()
    {
        DestroyJobScheduler();
        SetProcessorCountOverride(2);
        CreateJobScheduler();
        InstallCPUSkinning();
    }
    ~TwoCoreSkinning()
    {
        SetSkinMeshKernel(nullptr);
        DestroyJobScheduler();
        ClearProcessorCountOverride();
    }
};
} // namespace ThreadedDeviceBenchDetail

using namespace ThreadedDeviceBenchDetail;

static void RunSkinnedFramesDirect(benchmark::State& state, bool update)
{
    TwoCoreSkinning skinning;
    RecordingGfxDevice device;
    device.SetRecording(false);
    SkinnedScene scene;
    scene.CreateBuffers(device);
    int frame = 0;
    float updated = 1.0f;
    for (auto _ : state)
    {
        if (update)
            updated = UpdateWork(updated);
        scene.DrawFrame(device, frame++);
    }
    benchmark::DoNotOptimize(updated);
    scene.DeleteBuffers(device);
    state.SetItemsProcessed(state.iterations());
}

static void RunSkinnedFramesClient(benchmark::State& state, bool update)
{
    TwoCoreSkinning skinning;
    RecordingGfxDevice device;
    device.SetRecording(false);
    float updated = 1.0f;
    {
        GfxDeviceClient client(true, device);
        SkinnedScene scene;
        scene.CreateBuffers(client);
        int frame = 0;
        for (auto _ : state)
        {
            if (update)
                updated = UpdateWork(updated);
            scene.DrawFrame(client, frame++);
        }
        // The last frame's work is the worker's too.
        client.FinishRendering();
        scene.DeleteBuffers(client);
        client.FinishRendering();
    }
    benchmark::DoNotOptimize(updated);
    state.SetItemsProcessed(state.iterations());
}

static void BM_ThreadedSkinnedFrameDirect(benchmark::State& state)
{
    RunSkinnedFramesDirect(state, false);
}
BENCHMARK(BM_ThreadedSkinnedFrameDirect)->Unit(benchmark::kMicrosecond)->UseRealTime();

static void BM_ThreadedSkinnedFrameClient(benchmark::State& state)
{
    RunSkinnedFramesClient(state, false);
}
BENCHMARK(BM_ThreadedSkinnedFrameClient)->Unit(benchmark::kMicrosecond)->UseRealTime();

static void BM_ThreadedSkinnedUpdateFrameDirect(benchmark::State& state)
{
    RunSkinnedFramesDirect(state, true);
}
BENCHMARK(BM_ThreadedSkinnedUpdateFrameDirect)->Unit(benchmark::kMicrosecond)->UseRealTime();

static void BM_ThreadedSkinnedUpdateFrameClient(benchmark::State& state)
{
    RunSkinnedFramesClient(state, true);
}
BENCHMARK(BM_ThreadedSkinnedUpdateFrameClient)->Unit(benchmark::kMicrosecond)->UseRealTime();

static void BM_ThreadedCommandsDirect(benchmark::State& state)
{
    RecordingGfxDevice device;
    device.SetRecording(false);
    for (auto _ : state)
        RunBatch(device);
    state.SetItemsProcessed(state.iterations() * kCommandsPerBatch);
}
BENCHMARK(BM_ThreadedCommandsDirect)->Unit(benchmark::kMicrosecond);

static void BM_ThreadedCommandsClient(benchmark::State& state)
{
    RecordingGfxDevice device;
    device.SetRecording(false);
    GfxDeviceClient client(true, device);
    for (auto _ : state)
    {
        RunBatch(client);
        client.FinishRendering();
    }
    state.SetItemsProcessed(state.iterations() * kCommandsPerBatch);
}
BENCHMARK(BM_ThreadedCommandsClient)->Unit(benchmark::kMicrosecond)->UseRealTime();

static void BM_ThreadedUpload64MiB(benchmark::State& state)
{
    UploadSinkDevice device;
    std::vector<uint8_t> pixels(kUploadBytes, 7);
    {
        GfxDeviceClient client(true, device);
        for (auto _ : state)
        {
            client.UploadTexture2D(1, kTexDim2D, pixels.data(), (int)pixels.size(), 4096, 4096, kTexFormatRGBA32, 1, 0,
                                   0, 0, 0);
            client.FinishRendering();
        }
    }
    benchmark::DoNotOptimize(device.checksum);
    state.SetBytesProcessed(state.iterations() * (int64_t)kUploadBytes);
}
BENCHMARK(BM_ThreadedUpload64MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_ThreadedUploadMemcpy(benchmark::State& state)
{
    std::vector<uint8_t> pixels(kUploadBytes, 7);
    std::vector<uint8_t> copy(kUploadBytes);
    for (auto _ : state)
    {
        std::memcpy(copy.data(), pixels.data(), pixels.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * (int64_t)kUploadBytes);
}
BENCHMARK(BM_ThreadedUploadMemcpy)->Unit(benchmark::kMillisecond);
