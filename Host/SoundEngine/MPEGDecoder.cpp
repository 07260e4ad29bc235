// MPEG audio (layers 1 to 3) through libmpg123 in feed mode, so that a
// stream whose bytes are still arriving waits instead of ending.

#include <mutex>

#include <mpg123.h>

#include "Host/SoundEngine/Internal/Decoder.h"

namespace SoundEngine
{
namespace MPEGDecoderImpl
{
// Decodes MPEG audio into interleaved 32-bit float frames, pulling bytes from a ByteSource and
// pushing them into a libmpg123 handle in small chunks. OpenMPEGDecoder hands out a decoder only
// after Open has fed enough input to learn the channel count and rate. Read and Open share one
// pattern: ask the library first, and call Feed only when it wants more input. A source that has
// no bytes yet surfaces as kErrNotReady, and a later Read resumes where the last stopped.
constexpr size_t kFeedBytes = 4096;

class MPEGDecoder : public Decoder
{
public:
    explicit MPEGDecoder(std::unique_ptr<ByteSource> source)
        : m_Source(std::move(source))
    {
    }
    ~MPEGDecoder() override
    {
        // Null when Open never ran or mpg123_new failed.
        if (m_Handle != nullptr)
        {
            mpg123_close(m_Handle);
            mpg123_delete(m_Handle);
        }
    }

    Result Open()
    {
        static std::once_flag initialized;
        std::call_once(initialized, [] { mpg123_init(); });
        int error = MPG123_OK;
        m_Handle = mpg123_new(nullptr, &error);
        if (m_Handle == nullptr)
            return kErrOutOfMemory;
        // Read hands the caller's float buffer straight to the library, so float output is forced
        // here and checked again once the format is known.
        mpg123_param(m_Handle, MPG123_ADD_FLAGS, MPG123_FORCE_FLOAT | MPG123_QUIET, 0.0);
        if (mpg123_open_feed(m_Handle) != MPG123_OK)
            return kErrFormat;
        // Feed mode cannot see the input's size, and the length estimate below depends on it.
        if (m_Source->Size() != kUnknownSize)
            mpg123_set_filesize(m_Handle, off_t(m_Source->Size()));
        // Feed until the first frame tells the layout.
        for (int rounds = 0; rounds < 4096; ++rounds)
        {
            size_t done = 0;
            int status = mpg123_read(m_Handle, nullptr, 0, &done);
            if (status == MPG123_NEW_FORMAT)
            {
                long rate = 0;
                int channels = 0;
                int encoding = 0;
                mpg123_getformat(m_Handle, &rate, &channels, &encoding);
                if (encoding != MPG123_ENC_FLOAT_32)
                    return kErrFormat;
                m_Info.type = kSoundTypeMPEG;
                m_Info.format = kFormatMPEG;
                m_Info.bits = 16;
                m_Info.channels = channels;
                m_Info.frequency = int(rate);
                const off_t length = mpg123_length(m_Handle);
                m_Info.lengthFrames = length > 0 ? uint64_t(length) : kUnknownLength;
                return kOK;
            }
            // Tested after mpg123_read, so the last chunk fed is still parsed before the end of
            // the source counts as failure.
            if ((status != MPG123_NEED_MORE && status != MPG123_OK) || m_SourceEnded)
                return kErrFormat;
            // A round feeds at most 4096 bytes, so 4096 rounds give up after 16 MiB without a
            // format.
            Result fed = Feed();
            if (fed == kErrNotReady)
                return kErrNotReady;
            if (fed != kOK)
                return kErrFormat;
        }
        return kErrFormat;
    }

    Result Read(float* out, unsigned frames, unsigned* got) override
    {
        *got = 0;
        const size_t frameBytes = size_t(m_Info.channels) * sizeof(float);
        while (*got < frames)
        {
            size_t done = 0;
            unsigned char* target = reinterpret_cast<unsigned char*>(out + size_t(*got) * m_Info.channels);
            // The library counts bytes: in stereo a frame is 8, so with 100 of 256 frames done it
            // writes at out + 200 with room for 1248.
            int status = mpg123_read(m_Handle, target, (frames - *got) * frameBytes, &done);
            *got += unsigned(done / frameBytes);
            if (status == MPG123_OK || status == MPG123_NEW_FORMAT)
            {
                if (status == MPG123_NEW_FORMAT && !SameLayout())
                    return kErrFileEOF;
                continue;
            }
            if (status == MPG123_DONE)
                return kErrFileEOF;
            if (status != MPG123_NEED_MORE)
                return kErrFileBad;
            if (m_SourceEnded)
                return kErrFileEOF;
            Result fed = Feed();
            // Frames decoded before the wait are already counted in *got, so callers must use them
            // whatever the result; FetchStreamFrames does.
            if (fed == kErrNotReady)
                return kErrNotReady;
            if (fed != kOK)
                return kErrFileBad;
        }
        return kOK;
    }

    Result Seek(uint64_t frame) override
    {
        off_t inputOffset = 0;
        if (mpg123_feedseek(m_Handle, off_t(frame), SEEK_SET, &inputOffset) < 0)
            return kErrFileCouldNotSeek;
        // The library names the byte offset it needs next, and the source must stand there before
        // the next Feed.
        if (m_Source->Seek(uint64_t(inputOffset)) != kOK)
            return kErrFileCouldNotSeek;
        // Without this, a loop restarted after the end would stop at the first request for input.
        m_SourceEnded = false;
        return kOK;
    }

private:
    bool SameLayout()
    {
        long rate = 0;
        int channels = 0;
        int encoding = 0;
        mpg123_getformat(m_Handle, &rate, &channels, &encoding);
        return channels == m_Info.channels && encoding == MPG123_ENC_FLOAT_32;
    }

    // kOK when bytes went in or the source ended (the decoder then drains).
    Result Feed()
    {
        unsigned char chunk[kFeedBytes];
        size_t got = 0;
        Result result = m_Source->Read(chunk, sizeof(chunk), &got);
        // Bytes can arrive together with a not-ready or end result, so they are fed before the
        // result is examined.
        if (got > 0 && mpg123_feed(m_Handle, chunk, got) != MPG123_OK)
            return kErrFileBad;
        if (result == kErrNotReady)
            return got > 0 ? kOK : kErrNotReady;
        if (result == kErrFileEOF || (result == kOK && got == 0))
        {
            m_SourceEnded = true;
            return kOK;
        }
        return result;
    }

    std::unique_ptr<ByteSource> m_Source;
    mpg123_handle* m_Handle = nullptr;
    // No more input will come, though the handle may still hold undecoded audio.
    bool m_SourceEnded = false;
};
} // namespace MPEGDecoderImpl

Result OpenMPEGDecoder(std::unique_ptr<ByteSource> source, std::unique_ptr<Decoder>* out)
{
    auto decoder = std::make_unique<MPEGDecoderImpl::MPEGDecoder>(std::move(source));
    Result result = decoder->Open();
    // On failure *out is untouched, and the source is destroyed along with the decoder.
    if (result == kOK)
        *out = std::move(decoder);
    return result;
}
} // namespace SoundEngine
