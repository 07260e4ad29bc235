// The sound engine's mixer: 64 voices of mono 44.1 kHz sound placed in 3D,
// in two groups, mixed to 48 kHz stereo, one second of audio per iteration
// (so the time per iteration is the CPU share of real time); beside it a
// plain loop doing the same work (the voices resampled to 48 kHz by linear
// interpolation, each at its distance gain and pan, the groups' volumes).
// Then 64 voices each through its own low-pass unit (as sources with a
// low-pass filter play) against a plain loop summing the same voices already
// filtered. And the time from a play to the first sample of it on the manual
// and SDL outputs.

#include <benchmark/benchmark.h>

#include <atomic>
#include <algorithm>
#include <array>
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

// The timed loop of the mixer's benchmarks: one second of audio per iteration.
void MixSeconds(benchmark::State& state, SoundEngine::System* system)
{
    std::vector<float> out(size_t(kOutputRate) * 2);
    for (auto _ : state)
    {
        system->Update();
        system->Mix(kOutputRate, out.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["audio_s_per_iteration"] = 1.0;
    state.counters["voices"] = kVoices;
}

void ReleaseAll(SoundEngine::System* system, const std::vector<SoundEngine::Sound*>& sounds)
{
    for (SoundEngine::Sound* sound : sounds)
        sound->Release();
    system->Release();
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
    MixSeconds(state, system);
    ReleaseAll(system, sounds);
}
BENCHMARK(BM_AudioMix64Voices3D)->Unit(benchmark::kMillisecond);

// One second of audio per iteration: 64 looping 2D voices of mono 22.05 kHz
// sound (as the game's sounds are) at slightly different pitches, one group.
void BM_AudioMix64HalfRateVoices2D(benchmark::State& state)
{
    using namespace AudioBenchLocal;
    constexpr int kHalfRate = 22050;
    SoundEngine::System* system = StartSystem(SoundEngine::kOutputManual, SoundEngine::OutputOptions());
    std::vector<SoundEngine::Sound*> sounds;
    for (int v = 0; v < kVoices; ++v)
    {
        SoundEngine::Sound* sound = RawSound(system, Sine(kHalfRate, 110.0 + 7.0 * v, kHalfRate), kHalfRate,
                                             SoundEngine::kMode2D | SoundEngine::kModeLoop);
        sounds.push_back(sound);
        SoundEngine::Channel channel;
        system->PlaySound(-1, sound, false, &channel);
        channel.SetFrequency(float(kHalfRate) * (0.9f + 0.003f * float(v)));
        channel.SetPan(float(v % 9 - 4) / 4.0f);
    }
    MixSeconds(state, system);
    ReleaseAll(system, sounds);
}
BENCHMARK(BM_AudioMix64HalfRateVoices2D)->Unit(benchmark::kMillisecond);

// The same work written plainly: per voice its distance gain (inverse
// distance beyond 1, to 50) and equal-power pan once a second (the mixer
// updates them once per update), then the looping 44.1 kHz voice read at
// 48 kHz by linear interpolation into stereo; the two groups' volumes
// folded into the gains.
void BM_AudioMixPlainLoopBaseline(benchmark::State& state)
{
    using namespace AudioBenchLocal;
    std::vector<std::vector<float>> buffers;
    for (int v = 0; v < kVoices; ++v)
        buffers.push_back(Sine(kSoundRate, 110.0 + 7.0 * v, kSoundRate));
    std::vector<double> positions(kVoices, 0.0);
    const double step = double(kSoundRate) / double(kOutputRate);
    std::vector<float> out(size_t(kOutputRate) * 2);
    for (auto _ : state)
    {
        std::fill(out.begin(), out.end(), 0.0f);
        for (int v = 0; v < kVoices; ++v)
        {
            const float x = float(v % 8) - 4.0f;
            const float z = float(v / 8) + 1.0f;
            const float distance = std::sqrt(x * x + z * z);
            const float gain = (v % 2 == 0 ? 0.5f : 1.0f) * std::min(1.0f, 1.0f / std::min(distance, 50.0f));
            const double angle = (double(x / distance) + 1.0) * 3.14159265358979323846 / 4.0;
            const float left = gain * float(std::cos(angle));
            const float right = gain * float(std::sin(angle));
            const float* in = buffers[size_t(v)].data();
            const double length = double(kSoundRate);
            double position = positions[size_t(v)];
            for (int i = 0; i < kOutputRate; ++i)
            {
                const int whole = int(position);
                const float fraction = float(position - double(whole));
                const float a = in[whole];
                const float b = in[whole + 1 < kSoundRate ? whole + 1 : 0];
                const float sample = a + fraction * (b - a);
                out[size_t(i) * 2] += sample * left;
                out[size_t(i) * 2 + 1] += sample * right;
                position += step;
                if (position >= length)
                    position -= length;
            }
            positions[size_t(v)] = position;
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.counters["audio_s_per_iteration"] = 1.0;
}
BENCHMARK(BM_AudioMixPlainLoopBaseline)->Unit(benchmark::kMillisecond);

namespace AudioBenchLocal
{
// A voice of noise-like content (a few partials), at the output rate.
std::vector<float> Rich(int frames, int voice)
{
    std::vector<float> out(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
    {
        double sum = 0.0;
        for (int k = 1; k <= 4; ++k)
            sum += std::sin(2.0 * 3.14159265358979323846 * (200.0 + 37.0 * voice) * k * i / kOutputRate) / k;
        out[size_t(i)] = 0.1f * float(sum);
    }
    return out;
}
constexpr float kCutoff = 1000.0f;
constexpr int kLowPassUnit = 3;
} // namespace AudioBenchLocal

// One second per iteration: 64 looping 2D voices at the output rate, each in a
// group of its own that holds a low-pass unit (the wet group of a source
// with a low-pass filter), the groups under the master.
void BM_AudioMix64FilteredVoices(benchmark::State& state)
{
    using namespace AudioBenchLocal;
    SoundEngine::System* system = StartSystem(SoundEngine::kOutputManual, SoundEngine::OutputOptions());
    std::vector<SoundEngine::Sound*> sounds;
    std::vector<SoundEngine::ChannelGroup*> groups;
    std::vector<SoundEngine::DSP*> units;
    for (int v = 0; v < kVoices; ++v)
    {
        SoundEngine::Sound* sound =
            RawSound(system, Rich(kOutputRate, v), kOutputRate, SoundEngine::kMode2D | SoundEngine::kModeLoop);
        sounds.push_back(sound);
        SoundEngine::ChannelGroup* group = nullptr;
        system->CreateChannelGroup("wet", &group);
        SoundEngine::DSP* unit = nullptr;
        system->CreateDSPByType(kLowPassUnit, &unit);
        unit->SetParameter(0, kCutoff);
        group->AddDSP(unit);
        groups.push_back(group);
        units.push_back(unit);
        SoundEngine::Channel channel;
        system->PlaySound(-1, sound, false, &channel);
        channel.SetChannelGroup(group);
        channel.SetVolume(0.25f);
    }
    MixSeconds(state, system);
    for (SoundEngine::Sound* sound : sounds)
        sound->Release();
    for (SoundEngine::DSP* unit : units)
        unit->Release();
    for (SoundEngine::ChannelGroup* group : groups)
        group->Release();
    system->Release();
}
BENCHMARK(BM_AudioMix64FilteredVoices)->Unit(benchmark::kMillisecond);

// The floor of the line above: the same 64 voices, filtered once before the
// run by the same low-pass unit, summed into stereo at the voice volume and
// the centre pan's gains.
void BM_AudioMixPrefilteredPlainLoopBaseline(benchmark::State& state)
{
    using namespace AudioBenchLocal;
    SoundEngine::System* system = StartSystem(SoundEngine::kOutputManual, SoundEngine::OutputOptions());
    std::vector<std::vector<float>> buffers;
    for (int v = 0; v < kVoices; ++v)
    {
        // The unit's own output: the voice alone through one low-pass group.
        SoundEngine::Sound* sound = RawSound(system, Rich(kOutputRate, v), kOutputRate, SoundEngine::kMode2D);
        SoundEngine::ChannelGroup* group = nullptr;
        system->CreateChannelGroup("wet", &group);
        SoundEngine::DSP* unit = nullptr;
        system->CreateDSPByType(kLowPassUnit, &unit);
        unit->SetParameter(0, kCutoff);
        group->AddDSP(unit);
        SoundEngine::Channel channel;
        system->PlaySound(-1, sound, false, &channel);
        channel.SetChannelGroup(group);
        std::vector<float> stereo(size_t(kOutputRate) * 2);
        system->Mix(kOutputRate, stereo.data());
        std::vector<float> mono(static_cast<size_t>(kOutputRate));
        for (int i = 0; i < kOutputRate; ++i)
            mono[size_t(i)] = stereo[size_t(i) * 2];
        buffers.push_back(std::move(mono));
        sound->Release();
        unit->Release();
        group->Release();
    }
    system->Release();
    const float gain = 0.25f;
    std::vector<float> out(size_t(kOutputRate) * 2);
    for (auto _ : state)
    {
        std::fill(out.begin(), out.end(), 0.0f);
        for (int v = 0; v < kVoices; ++v)
        {
            const float* in = buffers[size_t(v)].data();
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
BENCHMARK(BM_AudioMixPrefilteredPlainLoopBaseline)->Unit(benchmark::kMillisecond);

// The filtered mix's whole work written plainly: per voice the same
// low-pass biquad (the unit's coefficients, double state, both channels of
// the voice's stereo group) run over the voice, then summed into stereo.
void BM_AudioMixFilterAndSumPlainLoopBaseline(benchmark::State& state)
{
    using namespace AudioBenchLocal;
    std::vector<std::vector<float>> buffers;
    for (int v = 0; v < kVoices; ++v)
        buffers.push_back(Rich(kOutputRate, v));
    const double w = 2.0 * 3.14159265358979323846 * kCutoff / kOutputRate;
    const double alpha = std::sin(w) / 2.0;
    const double a0 = 1.0 + alpha;
    const double b0 = (1.0 - std::cos(w)) / 2.0 / a0, b1 = (1.0 - std::cos(w)) / a0, b2 = b0;
    const double a1 = -2.0 * std::cos(w) / a0, a2 = (1.0 - alpha) / a0;
    std::vector<std::array<double, 8>> states(kVoices, std::array<double, 8>{});
    const float gain = 0.25f * 0.70710678f;
    std::vector<float> out(size_t(kOutputRate) * 2);
    for (auto _ : state)
    {
        std::fill(out.begin(), out.end(), 0.0f);
        for (int v = 0; v < kVoices; ++v)
        {
            const float* in = buffers[size_t(v)].data();
            std::array<double, 8>& s = states[size_t(v)];
            double x1l = s[0], x2l = s[1], y1l = s[2], y2l = s[3], x1r = s[4], x2r = s[5], y1r = s[6], y2r = s[7];
            for (int i = 0; i < kOutputRate; ++i)
            {
                const double x = double(in[i] * gain);
                const double yl = b0 * x + b1 * x1l + b2 * x2l - a1 * y1l - a2 * y2l;
                const double yr = b0 * x + b1 * x1r + b2 * x2r - a1 * y1r - a2 * y2r;
                x2l = x1l, x1l = x, y2l = y1l, y1l = yl;
                x2r = x1r, x1r = x, y2r = y1r, y1r = yr;
                out[size_t(i) * 2] += float(yl);
                out[size_t(i) * 2 + 1] += float(yr);
            }
            s = {x1l, x2l, y1l, y2l, x1r, x2r, y1r, y2r};
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.counters["audio_s_per_iteration"] = 1.0;
}
BENCHMARK(BM_AudioMixFilterAndSumPlainLoopBaseline)->Unit(benchmark::kMillisecond);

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
