#pragma once

// Decoders turn a byte source into 32-bit float frames (interleaved).

#include <cstdint>
#include <memory>

#include "Host/SoundEngine/Internal/ByteSource.h"

namespace SoundEngine
{
inline constexpr uint64_t kUnknownLength = ~uint64_t(0);

struct DecoderInfo
{
    int channels = 0;
    int frequency = 0;
    uint64_t lengthFrames = kUnknownLength;
    int type = kSoundTypeUnknown;
    int format = kFormatNone;
    int bits = 0;
};

class Decoder
{
public:
    virtual ~Decoder() = default;
    // Decodes up to frames frames. kOK with *got == frames; kErrFileEOF at the
    // end (*got may be below frames); kErrNotReady when the source has no
    // bytes yet (*got frames were decoded, try again later); any other code
    // is a damaged stream, which ends it.
    virtual Result Read(float* out, unsigned frames, unsigned* got) = 0;
    // To a frame from the start.
    virtual Result Seek(uint64_t frame) = 0;
    const DecoderInfo& Info() const { return m_Info; }

protected:
    DecoderInfo m_Info;
};

struct DecoderRequest
{
    // What the data is said to be (0: look at it).
    int type = kSoundTypeUnknown;
    // Raw PCM: its layout.
    bool raw = false;
    int rawFormat = kFormatPCM16;
    int rawChannels = 1;
    int rawFrequency = 44100;
    // Trackers render at this rate.
    int renderFrequency = 48000;
};

// Opens the decoder the data needs; kErrFormat when no decoder takes it.
Result OpenDecoder(std::unique_ptr<ByteSource> source, const DecoderRequest& request, std::unique_ptr<Decoder>* out);

// The decoders, each over the libraries that read its formats.
Result OpenSndfileDecoder(std::unique_ptr<ByteSource> source, const DecoderRequest& request,
                          std::unique_ptr<Decoder>* out);
Result OpenVorbisDecoder(std::unique_ptr<ByteSource> source, std::unique_ptr<Decoder>* out);
Result OpenMPEGDecoder(std::unique_ptr<ByteSource> source, std::unique_ptr<Decoder>* out);
Result OpenTrackerDecoder(std::unique_ptr<ByteSource> source, int type, int renderFrequency,
                          std::unique_ptr<Decoder>* out);
} // namespace SoundEngine
