/*
 * Builds what the sound tests feed to the engine and compare it with: a manually mixed system, raw
 * sounds, generated waves, and encoded files. The libsndfile helpers go through a file in a
 * temporary folder and hand back its contents in memory. Failures are reported with EXPECT, since
 * these functions return values or are constructors, where gtest's ASSERT macros do not compile; a
 * caller may therefore still receive an empty result.
 */
#include "Host/SoundEngine/Tests/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include <sndfile.h>

#include "Runtime/TestSupport/TempFolder.h"

using namespace SoundEngine;

namespace SoundTestSupport
{
// The manual output is made the process default before Create, replacing any earlier choice, and
// stays so afterwards. Rate and block size are set before Init, which starts the system with them.
ManualSystem::ManualSystem(int rate, unsigned blockFrames, int voices)
{
    SetDefaultOutput(kOutputManual);
    EXPECT_EQ(System::Create(&m_System), kOK);
    EXPECT_EQ(m_System->SetSoftwareFormat(rate), kOK);
    EXPECT_EQ(m_System->SetDSPBufferSize(blockFrames, 4), kOK);
    EXPECT_EQ(m_System->Init(voices, 0, nullptr), kOK);
}

ManualSystem::~ManualSystem()
{
    m_System->Release();
}

std::vector<float> ManualSystem::Mix(unsigned frames)
{
    // Filled with a value far outside the normal sample range, so a frame the mix failed to write
    // stands out instead of passing for silence.
    std::vector<float> out(size_t(frames) * 2, -99.0f);
    EXPECT_EQ(m_System->Mix(frames, out.data()), kOK);
    return out;
}

uint64_t ManualSystem::Clock() const
{
    unsigned high = 0, low = 0;
    m_System->GetDSPClock(&high, &low);
    // The high half is widened before the shift, which binds tighter than the or: high 1 and low 5
    // give 4294967301.
    return uint64_t(high) << 32 | low;
}

// The samples go in through the name argument as memory. Tests pass temporary vectors, so the
// sound must not need frames once CreateSound has returned. extraMode is only added to the flags
// and cannot take kModeNoLoop away; looping is set on the channel.
Sound* MakeRawSound(System* system, const std::vector<float>& frames, int channels, int frequency, uint32_t extraMode)
{
    CreateSoundInfo info;
    // Length is in bytes, over all channels: one second of 48 kHz stereo is 96000 floats, or
    // 384000 bytes.
    info.length = unsigned(frames.size() * sizeof(float));
    info.format = kFormatPCMFloat;
    info.channelCount = channels;
    info.defaultFrequency = frequency;
    Sound* sound = nullptr;
    EXPECT_EQ(system->CreateSound(reinterpret_cast<const char*>(frames.data()),
                                  kModeRawPCM | kModeNameIsMemory | kModeNoLoop | extraMode, &info, &sound),
              kOK);
    return sound;
}

// Counting from i + 1 keeps the first frame apart from silence, and a distinct value per frame
// lets a test tell which source frame it got.
std::vector<float> Ramp(unsigned frames, int channels, float step)
{
    std::vector<float> out(size_t(frames) * channels);
    for (unsigned i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            out[size_t(i) * channels + c] = float(i + 1) * step;
    return out;
}

std::vector<uint8_t> EncodeWithSndfile(const std::vector<float>& frames, int channels, int rate, int sfFormat)
{
    TestSupport::TempFolder folder("sound-fixture");
    const std::string path = folder.Join("fixture");
    SF_INFO info = {};
    info.samplerate = rate;
    info.channels = channels;
    info.format = sfFormat;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    EXPECT_NE(file, nullptr) << sf_strerror(nullptr);
    if (file == nullptr)
        return {};
    sf_writef_float(file, frames.data(), sf_count_t(frames.size() / size_t(channels)));
    // Closing completes the file, header included, so it must come before the bytes are read back.
    sf_close(file);
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The inner block closes the stream, and so flushes it, before libsndfile opens the file. If
// opening fails the result is empty and channels and rate are left untouched.
std::vector<float> DecodeWithSndfile(const std::vector<uint8_t>& file, int* channels, int* rate)
{
    TestSupport::TempFolder folder("sound-reference");
    const std::string path = folder.Join("reference");
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    }
    SF_INFO info = {};
    SNDFILE* handle = sf_open(path.c_str(), SFM_READ, &info);
    EXPECT_NE(handle, nullptr);
    if (handle == nullptr)
        return {};
    std::vector<float> frames(size_t(info.frames) * info.channels);
    sf_readf_float(handle, frames.data(), info.frames);
    sf_close(handle);
    if (channels != nullptr)
        *channels = info.channels;
    if (rate != nullptr)
        *rate = info.samplerate;
    return frames;
}

std::vector<uint8_t> TinyMOD()
{
    // Title, 31 sample headers of 30 bytes, order count and restart byte, 128 orders, tag, then
    // one pattern of 64 rows by 4 channels by 4 bytes: 2108 bytes, all zero until filled in.
    std::vector<uint8_t> mod(20 + 31 * 30 + 2 + 128 + 4 + 1024, 0);
    std::memcpy(mod.data(), "orvex test", 10);
    // Sample 1: 64 bytes (32 words), volume 64, no loop (repeat length 1 word).
    uint8_t* sample = mod.data() + 20;
    std::memcpy(sample, "square", 6);
    sample[22] = 0;
    sample[23] = 32;
    sample[25] = 64;
    sample[29] = 1;
    uint8_t* song = mod.data() + 20 + 31 * 30;
    song[0] = 1;   // one order
    song[1] = 127; // restart
    std::memcpy(song + 2 + 128, "M.K.", 4);
    // Pattern 0, row 0, channel 0: sample 1 at period 428.
    uint8_t* row = song + 2 + 128 + 4;
    // The period's top bits are the low nibble here and the rest is the next byte: 0x1AC is 428.
    // The sample number is split too, its low nibble being the high nibble of the third byte.
    row[0] = 0x01;
    row[1] = 0xAC;
    row[2] = 0x10;
    row[3] = 0x00;
    // Sample bytes are signed, so these are 32 of +96 and 32 of -96. push_back may move the
    // buffer, so sample, song and row must not be used from here on.
    for (int i = 0; i < 64; ++i)
        mod.push_back(uint8_t(i < 32 ? 0x60 : 0xA0));
    return mod;
}

std::vector<float> StereoSine(unsigned frames, double frequency, int rate, float amplitude)
{
    std::vector<float> out(size_t(frames) * 2);
    for (unsigned i = 0; i < frames; ++i)
    {
        // The product is a double before the division, so no integer division occurs. At 1000 Hz
        // and a rate of 48000 a cycle takes 48 frames, and frame 12 holds the peak.
        const float v = amplitude * float(std::sin(2.0 * 3.14159265358979323846 * frequency * i / rate));
        out[i * 2] = v;
        out[i * 2 + 1] = v;
    }
    return out;
}
} // namespace SoundTestSupport
