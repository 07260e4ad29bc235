#pragma once

// What the sound engine's tests share: a system on the manual output, sounds
// made from float frames, and sound files of every kind encoded here.

#include <cstdint>
#include <string>
#include <vector>

#include "Host/SoundEngine/SoundEngine.h"

namespace SoundTestSupport
{
// A running system that mixes only when asked (System::Mix).
class ManualSystem
{
public:
    explicit ManualSystem(int rate = 48000, unsigned blockFrames = 256, int voices = 100);
    ~ManualSystem();
    ManualSystem(const ManualSystem&) = delete;
    ManualSystem& operator=(const ManualSystem&) = delete;

    SoundEngine::System* operator->() const { return m_System; }
    SoundEngine::System* Get() const { return m_System; }
    // Stereo frames, interleaved.
    std::vector<float> Mix(unsigned frames);
    uint64_t Clock() const;

private:
    SoundEngine::System* m_System = nullptr;
};

// A sample of the given interleaved frames, as raw 32-bit float PCM.
SoundEngine::Sound* MakeRawSound(SoundEngine::System* system, const std::vector<float>& frames, int channels,
                                 int frequency, uint32_t extraMode = SoundEngine::kMode2D);

// A ramp of frames frames: frame i is (i + 1) * step on every channel.
std::vector<float> Ramp(unsigned frames, int channels, float step);

// frames encoded as a file by libsndfile (sfFormat: its format word).
std::vector<uint8_t> EncodeWithSndfile(const std::vector<float>& frames, int channels, int rate, int sfFormat);
// The frames libsndfile reads back from an encoded file, as floats.
std::vector<float> DecodeWithSndfile(const std::vector<uint8_t>& file, int* channels = nullptr, int* rate = nullptr);

// A four-channel MOD with one pattern whose first row plays a square wave.
std::vector<uint8_t> TinyMOD();

// A sine of the given frequency and amplitude, stereo.
std::vector<float> StereoSine(unsigned frames, double frequency, int rate, float amplitude);
} // namespace SoundTestSupport
