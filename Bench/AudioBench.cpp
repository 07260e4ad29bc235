// The sound engine's mixer: 64 voices of mono 44.1 kHz sound placed in 3D,
// in two groups, mixed to 48 kHz stereo, one second of audio per iteration
// (so the time per iteration is the CPU share of real time); beside it a
// plain loop that sums 64 buffers already at 48 kHz with a gain each. And the
// time from a play to the first sample of it on the manual and SDL outputs.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <vector>

#include "Host/SoundEngine/SoundEngine.h"

namespace AudioBenchLocal
{
constexpr int kVoices = 64;
constexpr int kOutputRate = 48000;
constexpr int kSoundRate = 44100;

std::vector<float> Sine(int frames, double frequency, int rate)
{
    std::vector<float> out(static_cast<size_t>(frames), 0.0f);
    for (int i = 0; i < frames; ++i)
        out[size_t(i)] = 0.25f * float(std::sin(2.0 * 3.14159265358979323846 * frequency * i / rate));
    return out;
}

SoundEngine::Sound* RawSound(SoundEngine::System* system, const std::vector<float>& frames, int rate, uint32_t mode)
{
    SoundEngine::CreateSoundInfo info;
    info.length = unsigned(frames.size() * sizeof(float));
    info.format = SoundEngine::kFormatPCMFloat;
    info.channelCount = 1;
    info.defaultFrequency = rate;
    SoundEngine::Sound* sound = nullptr;
    system->CreateSound(reinterpret_cast<const char*>(frames.data()),
                        SoundEngine::kModeRawPCM | SoundEngine::kModeNameIsMemory | mode, &info, &sound);
    return sound;
}

SoundEngine::System* StartSystem(SoundEngine::OutputType output, const SoundEngine::OutputOptions& options)
{
    SoundEngine::SetDefaultOutput(output, options);
    SoundEngine::System* system = nullptr;
    SoundEngine::System::Create(&system);
    system->SetSoftwareFormat(kOutputRate);
    if (system->Init(100, 0, nullptr) != SoundEngine::kOK)
    {
        system->Release();
        system = nullptr;
    }
    SoundEngine::SetDefaultOutput(SoundEngine::kOutputManual);
    return system;
}
} // namespace AudioBenchLocal

// One second of audio per iteration: 64 looping 3D voices, two groups.
void BM_AudioMix64Voices3D(benchmark::State& state)
{
    using namespace AudioBenchLocal;
    SoundEngine::System* system = StartSystem(SoundEngine::kOutputManual, SoundEngine::OutputOptions());
    SoundEngine::ChannelGroup* groups[2] = {};
    system->CreateChannelGroup("a", &groups[0]);
    system->CreateChannelGroup("b", &groups[1]);
    groups[0]->SetVolume(0.5f);
    std::vector<SoundEngine::Sound*> sounds;
    for (int v = 0; v < kVoices; ++v)
    {
        SoundEngine::Sound* sound = RawSound(system, Sine(kSoundRate, 110.0 + 7.0 * v, kSoundRate), kSoundRate,
                                             SoundEngine::kMode3D | SoundEngine::kModeLoop);
        sounds.push_back(sound);
        SoundEngine::Channel channel;
        system->PlaySound(-1, sound, false, &channel);
        channel.SetChannelGroup(groups[v % 2]);
        const SoundEngine::Vector position{float(v % 8) - 4.0f, 0.0f, float(v / 8) + 1.0f};
        const SoundEngine::Vector velocity{0.5f, 0.0f, 0.0f};
        channel.Set3DAttributes(&position, &velocity);
        channel.Set3DMinMaxDistance(1.0f, 50.0f);
    }
    std::vector<float> out(size_t(kOutputRate) * 2);
    for (auto _ : state)
    {
        system->Update();
        system->Mix(kOutputRate, out.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["audio_s_per_iteration"] = 1.0;
    state.counters["voices"] = kVoices;
    for (SoundEngine::Sound* sound : sounds)
        sound->Release();
    system->Release();
}
BENCHMARK(BM_AudioMix64Voices3D)->Unit(benchmark::kMillisecond);

// The floor: 64 buffers at the output rate summed into stereo with a gain each.
void BM_AudioMixPlainLoopBaseline(benchmark::State& state)
{
    using namespace AudioBenchLocal;
    std::vector<std::vector<float>> buffers;
    for (int v = 0; v < kVoices; ++v)
        buffers.push_back(Sine(kOutputRate, 110.0 + 7.0 * v, kOutputRate));
    std::vector<float> gains(kVoices);
    for (int v = 0; v < kVoices; ++v)
        gains[size_t(v)] = 0.01f * float(v + 1);
    std::vector<float> out(size_t(kOutputRate) * 2);
    for (auto _ : state)
    {
        std::fill(out.begin(), out.end(), 0.0f);
        for (int v = 0; v < kVoices; ++v)
        {
            const float* in = buffers[size_t(v)].data();
            const float gain = gains[size_t(v)];
            for (int i = 0; i < kOutputRate; ++i)
            {
                out[size_t(i) * 2] += in[i] * gain;
                out[size_t(i) * 2 + 1] += in[i] * gain;
            }
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.counters["audio_s_per_iteration"] = 1.0;
}
BENCHMARK(BM_AudioMixPlainLoopBaseline)->Unit(benchmark::kMillisecond);

// Play, then mix blocks until the sound's first sample comes out.
void BM_AudioPlayToFirstSampleManual(benchmark::State& state)
{
    using namespace AudioBenchLocal;
    SoundEngine::System* system = StartSystem(SoundEngine::kOutputManual, SoundEngine::OutputOptions());
    SoundEngine::Sound* sound = RawSound(system, std::vector<float>(4800, 0.5f), kOutputRate, SoundEngine::kMode2D);
    std::vector<float> out(256 * 2);
    for (auto _ : state)
    {
        SoundEngine::Channel channel;
        system->PlaySound(-1, sound, false, &channel);
        bool heard = false;
        while (!heard)
        {
            system->Mix(256, out.data());
            heard = out[0] != 0.0f;
        }
        channel.Stop();
    }
    sound->Release();
    system->Release();
}
BENCHMARK(BM_AudioPlayToFirstSampleManual)->Unit(benchmark::kMicrosecond);

namespace AudioBenchLocal
{
// Set by the master group's unit when a block with sound passes it.
std::atomic<int64_t> gHeardAt{0};

SoundEngine::Result WatchForSound(SoundEngine::DSP*, const float* in, float* out, unsigned length, int channels)
{
    for (unsigned i = 0; i < length * unsigned(channels); ++i)
    {
        out[i] = in[i];
        if (in[i] != 0.0f && gHeardAt.load(std::memory_order_relaxed) == 0)
            gHeardAt.store(std::chrono::steady_clock::now().time_since_epoch().count(), std::memory_order_release);
    }
    return SoundEngine::kOK;
}
} // namespace AudioBenchLocal

// The same through SDL's audio thread (its dummy driver where no device is):
// from the play to the block that carries the sound leaving the mixer.
void BM_AudioPlayToFirstSampleSDL(benchmark::State& state)
{
    using namespace AudioBenchLocal;
    SoundEngine::OutputOptions options;
    if (std::getenv("SDL_AUDIODRIVER") == nullptr)
        options.sdlDriver = "dummy";
    SoundEngine::System* system = StartSystem(SoundEngine::kOutputSDL, options);
    if (system == nullptr)
    {
        state.SkipWithError("SDL audio could not start");
        return;
    }
    SoundEngine::Sound* sound = RawSound(system, std::vector<float>(4800, 0.5f), kOutputRate, SoundEngine::kMode2D);
    SoundEngine::DSPDescription description;
    description.read = &WatchForSound;
    SoundEngine::DSP* watch = nullptr;
    system->CreateDSP(&description, &watch);
    SoundEngine::ChannelGroup* master = nullptr;
    system->GetMasterChannelGroup(&master);
    master->AddDSP(watch);
    for (auto _ : state)
    {
        gHeardAt = 0;
        const auto start = std::chrono::steady_clock::now();
        SoundEngine::Channel channel;
        system->PlaySound(-1, sound, false, &channel);
        while (gHeardAt.load(std::memory_order_acquire) == 0)
            std::this_thread::yield();
        const auto heard = std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(gHeardAt.load()));
        state.SetIterationTime(std::chrono::duration<double>(heard - start).count());
        channel.Stop();
    }
    sound->Release();
    system->Release();
}
BENCHMARK(BM_AudioPlayToFirstSampleSDL)->UseManualTime()->Unit(benchmark::kMillisecond);
