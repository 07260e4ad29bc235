// Ogg Vorbis through libvorbisfile's callbacks.

#include <cstdio>

#include <vorbis/vorbisfile.h>

#include "Host/SoundEngine/Internal/Decoder.h"

namespace SoundEngine
{
namespace VorbisDecoderImpl
{
class VorbisDecoder : public Decoder
{
public:
    explicit VorbisDecoder(std::unique_ptr<ByteSource> source)
        : m_Source(std::move(source))
    {
    }
    ~VorbisDecoder() override
    {
        if (m_Open)
            ov_clear(&m_File);
    }

    Result Open()
    {
        ov_callbacks callbacks = {&ReadBytes, &SeekBytes, nullptr, &TellBytes};
        if (ov_open_callbacks(this, &m_File, nullptr, 0, callbacks) != 0)
            return kErrFormat;
        m_Open = true;
        vorbis_info* info = ov_info(&m_File, -1);
        if (info == nullptr)
            return kErrFormat;
        m_Info.type = kSoundTypeOggVorbis;
        m_Info.format = kFormatVorbis;
        m_Info.bits = 16;
        m_Info.channels = info->channels;
        m_Info.frequency = int(info->rate);
        const ogg_int64_t total = ov_pcm_total(&m_File, -1);
        m_Info.lengthFrames = total >= 0 ? uint64_t(total) : kUnknownLength;
        return kOK;
    }

    Result Read(float* out, unsigned frames, unsigned* got) override
    {
        *got = 0;
        while (*got < frames)
        {
            float** pcm = nullptr;
            int section = 0;
            long n = ov_read_float(&m_File, &pcm, int(frames - *got), &section);
            if (n == OV_HOLE)
                continue;
            if (n < 0)
                return kErrFileBad;
            if (n == 0)
                return kErrFileEOF;
            // A chained stream may change its layout; only the first one plays.
            vorbis_info* info = ov_info(&m_File, section);
            if (info == nullptr || info->channels != m_Info.channels)
                return kErrFileEOF;
            for (long i = 0; i < n; ++i)
                for (int c = 0; c < m_Info.channels; ++c)
                    out[(size_t(*got) + i) * m_Info.channels + c] = pcm[c][i];
            *got += unsigned(n);
        }
        return kOK;
    }

    Result Seek(uint64_t frame) override
    {
        return ov_pcm_seek(&m_File, ogg_int64_t(frame)) == 0 ? kOK : kErrFileCouldNotSeek;
    }

private:
    static VorbisDecoder& Self(void* user) { return *static_cast<VorbisDecoder*>(user); }
    static size_t ReadBytes(void* buffer, size_t size, size_t count, void* user)
    {
        size_t got = 0;
        Self(user).m_Source->Read(buffer, size * count, &got);
        return size > 0 ? got / size : 0;
    }
    static int SeekBytes(void* user, ogg_int64_t offset, int whence)
    {
        ByteSource& source = *Self(user).m_Source;
        ogg_int64_t target = offset;
        if (whence == SEEK_CUR)
            target += ogg_int64_t(source.Tell());
        else if (whence == SEEK_END)
        {
            if (source.Size() == kUnknownSize)
                return -1;
            target += ogg_int64_t(source.Size());
        }
        if (target < 0)
            return -1;
        return source.Seek(uint64_t(target)) == kOK ? 0 : -1;
    }
    static long TellBytes(void* user) { return long(Self(user).m_Source->Tell()); }

    std::unique_ptr<ByteSource> m_Source;
    OggVorbis_File m_File = {};
    bool m_Open = false;
};
} // namespace VorbisDecoderImpl

Result OpenVorbisDecoder(std::unique_ptr<ByteSource> source, std::unique_ptr<Decoder>* out)
{
    auto decoder = std::make_unique<VorbisDecoderImpl::VorbisDecoder>(std::move(source));
    Result result = decoder->Open();
    if (result == kOK)
        *out = std::move(decoder);
    return result;
}
} // namespace SoundEngine
