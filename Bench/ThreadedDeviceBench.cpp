// The threaded device against direct calls.
//   ThreadedCommandsDirect    a batch of 10 000 state, matrix and immediate-mode calls made
//                             directly on the recording device (its call log off)
//   ThreadedCommandsClient    the same calls through the threaded client: written into the
//                             ring, read and run on the same device by the worker thread,
//                             and waited for at the end of the batch
//   ThreadedUpload64MiB       a 64 MiB texture upload through the client's default 8 MiB ring
//                             (chunked large form, copied out by the worker)
//   ThreadedUploadMemcpy      the same 64 MiB copied once with memcpy
// Report the ratios of the medians of interleaved repetitions:
//   orvex_bench --benchmark_filter='^BM_Threaded' --benchmark_repetitions=9
//       --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"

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
} // namespace ThreadedDeviceBenchDetail

using namespace ThreadedDeviceBenchDetail;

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
