/*
 * Builds an AudioClip from a text such as "tone 440 1". CreateGeneratedClip parses and
 * range-checks the words, sums one sine per frequency into 16-bit samples, has EncodeWAV wrap them
 * in a WAV header, and hands those bytes to a new clip. The clip is created last, so a bad text
 * fails before an engine object exists that would need destroying.
 */
#include "Tools/DataBuilder/GeneratedClips.h"

#include <cmath>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "Runtime/Audio/AudioClip.h"

namespace DataBuilder
{
namespace GeneratedClipsCpp
{
constexpr int kToneRate = 44100;
constexpr double kToneAmplitude = 0.5;

// Writes the lowest byte first, as WAV fields need: 44100 (0xAC44) in 4 bytes becomes 44 AC 00 00.
void PutLE(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

// A mono 16-bit WAV file of the samples.
std::vector<uint8_t> EncodeWAV(const std::vector<int16_t>& samples, int rate)
{
    std::vector<uint8_t> out;
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own first 8 bytes, so it is the 44-byte header less 8, plus the
    // data. A 2.5 s tone has 110250 samples, 220500 data bytes and 220536 here.
    PutLE(out, 36 + dataBytes, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLE(out, 16, 4);
    PutLE(out, 1, 2);
    PutLE(out, 1, 2);
    PutLE(out, uint32_t(rate), 4);
    PutLE(out, uint32_t(rate * 2), 4);
    PutLE(out, 2, 2);
    PutLE(out, 16, 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    PutLE(out, dataBytes, 4);
    for (int16_t s : samples)
        PutLE(out, uint16_t(s), 2);
    return out;
}
} // namespace GeneratedClipsCpp

Object* CreateGeneratedClip(const std::string& kind, std::string& error)
{
    std::istringstream words(kind);
    std::string name;
    std::string frequencyList;
    double seconds = 0.0;
    std::string rest;
    const std::string expected = " (expected \"tone <frequency Hz>[+<frequency Hz>...] <seconds>\")";
    if (!(words >> name) || name != "tone" || !(words >> frequencyList >> seconds) || (words >> rest))
    {
        error = "unknown generated clip '" + kind + "'" + expected;
        return nullptr;
    }
    // Several frequencies sound together, sharing the amplitude.
    std::vector<double> frequencies;
    // getline yields no empty item after a final '+', so "300+" would otherwise pass as 300. A
    // leading or doubled '+' does give an empty item, which stod rejects below.
    if (frequencyList.back() == '+')
    {
        error = "unknown generated clip '" + kind + "'" + expected;
        return nullptr;
    }
    std::istringstream list(frequencyList);
    for (std::string item; std::getline(list, item, '+');)
    {
        size_t used = 0;
        double frequency = 0.0;
        try
        {
            frequency = std::stod(item, &used);
        }
        catch (const std::exception&)
        {
            used = 0;
        }
        // stod stops at the first character it can't use; comparing the length refuses "300Hz".
        if (used == 0 || used != item.size())
        {
            error = "unknown generated clip '" + kind + "'" + expected;
            return nullptr;
        }
        frequencies.push_back(frequency);
    }
    bool inRange = !frequencies.empty() && frequencies.size() <= 8 && seconds >= 0.01 && seconds <= 60.0;
    // Written as what must hold, so a NaN, which stod accepts, fails too.
    for (double frequency : frequencies)
        inRange = inRange && frequency >= 20.0 && frequency <= 20000.0;
    if (!inRange)
    {
        error = "the tone '" + kind + "' needs one to eight frequencies of 20 to 20000 Hz and a length of 0.01 to 60 s";
        return nullptr;
    }
    const size_t count = size_t(std::lround(seconds * GeneratedClipsCpp::kToneRate));
    std::vector<int16_t> samples(count);
    // Two frequencies get 8191.75 each, so even coinciding peaks stay near 16384, well inside
    // int16_t.
    const double amplitude = GeneratedClipsCpp::kToneAmplitude * 32767.0 / double(frequencies.size());
    for (size_t i = 0; i < count; ++i)
    {
        double sum = 0.0;
        for (double frequency : frequencies)
            sum += std::sin(2.0 * 3.14159265358979323846 * frequency / GeneratedClipsCpp::kToneRate * double(i));
        samples[i] = int16_t(std::lround(amplitude * sum));
    }
    const std::vector<uint8_t> wav = GeneratedClipsCpp::EncodeWAV(samples, GeneratedClipsCpp::kToneRate);
    AudioClip* clip =
        static_cast<AudioClip*>(Object::CreateObjectOfClass(ClassID(AudioClip), 0, kMemAudio, kCreateObjectDefault));
    if (clip == nullptr)
    {
        error = "the AudioClip class is not registered";
        return nullptr;
    }
    clip->SetStoredData(wav.data(), wav.size(), SoundEngine::kSoundTypeWAV, SoundEngine::kFormatPCM16, false,
                        AudioClip::kDecompressOnLoad);
    return clip;
}
} // namespace DataBuilder
