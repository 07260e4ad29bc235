// Tracker modules (IT, XM, S3M, MOD) rendered by libopenmpt in stereo.

#include <cstring>
#include <vector>

#include <libopenmpt/libopenmpt.h>

#include "Host/SoundEngine/Internal/Decoder.h"

namespace SoundEngine
{
namespace TrackerDecoderImpl
{
// A module is read whole before it can play; more than this is refused.
constexpr size_t kMaxModuleBytes = 64u << 20;

int TypeFromModuleKind(const char* kind, int fallback)
{
    if (kind == nullptr)
        return fallback;
    if (std::strcmp(kind, "it") == 0)
        return kSoundTypeIT;
    if (std::strcmp(kind, "xm") == 0)
        return kSoundTypeXM;
    if (std::strcmp(kind, "s3m") == 0)
        return kSoundTypeS3M;
    if (std::strcmp(kind, "mod") == 0)
        return kSoundTypeMOD;
    return fallback;
}

class TrackerDecoder : public Decoder
{
public:
    ~TrackerDecoder() override
    {
        if (m_Module != nullptr)
            openmpt_module_destroy(m_Module);
    }

    Result Open(ByteSource& source, int type, int renderFrequency)
    {
        std::vector<uint8_t> bytes;
        for (;;)
        {
            uint8_t chunk[16384];
            size_t got = 0;
            Result result = source.Read(chunk, sizeof(chunk), &got);
            bytes.insert(bytes.end(), chunk, chunk + got);
            if (bytes.size() > kMaxModuleBytes)
                return kErrFormat;
            if (result == kErrNotReady)
                return kErrNotReady;
            if (result != kOK || got == 0)
                break;
        }
        int error = 0;
        m_Module = openmpt_module_create_from_memory2(bytes.data(), bytes.size(), openmpt_log_func_silent, nullptr,
                                                      openmpt_error_func_ignore, nullptr, &error, nullptr, nullptr);
        if (m_Module == nullptr)
            return kErrFormat;
        const char* kind = openmpt_module_get_metadata(m_Module, "type");
        m_Info.type = TypeFromModuleKind(kind, type == kSoundTypeUnknown ? kSoundTypeMOD : type);
        openmpt_free_string(kind);
        m_Rate = renderFrequency > 0 ? renderFrequency : 48000;
        m_Info.channels = 2;
        m_Info.frequency = m_Rate;
        m_Info.format = kFormatTracker;
        m_Info.bits = 16;
        m_Info.lengthFrames = uint64_t(openmpt_module_get_duration_seconds(m_Module) * m_Rate);
        return kOK;
    }

    Result Read(float* out, unsigned frames, unsigned* got) override
    {
        *got = 0;
        while (*got < frames)
        {
            size_t n =
                openmpt_module_read_interleaved_float_stereo(m_Module, m_Rate, frames - *got, out + size_t(*got) * 2);
            if (n == 0)
                return kErrFileEOF;
            *got += unsigned(n);
        }
        return kOK;
    }

    Result Seek(uint64_t frame) override
    {
        openmpt_module_set_position_seconds(m_Module, double(frame) / m_Rate);
        return kOK;
    }

private:
    openmpt_module* m_Module = nullptr;
    int m_Rate = 48000;
};
} // namespace TrackerDecoderImpl

Result OpenTrackerDecoder(std::unique_ptr<ByteSource> source, int type, int renderFrequency,
                          std::unique_ptr<Decoder>* out)
{
    auto decoder = std::make_unique<TrackerDecoderImpl::TrackerDecoder>();
    Result result = decoder->Open(*source, type, renderFrequency);
    if (result == kOK)
        *out = std::move(decoder);
    return result;
}
} // namespace SoundEngine
