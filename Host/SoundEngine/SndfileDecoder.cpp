// WAV, AIFF and raw PCM through libsndfile's virtual I/O; the plain 16-bit
// PCM WAV read directly.

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include <sndfile.h>

#include "Host/SoundEngine/Internal/Decoder.h"

namespace SoundEngine
{
namespace SndfileDecoderImpl
{
constexpr unsigned kPieceFrames = 256;
// Reads this long or longer skip the pending buffer when it is empty;
// the header's small reads still come from a chunk.
constexpr size_t kDirectReadBytes = 256;
// The most channels a layout the mixer takes has.
constexpr unsigned kMaxChannels = 8;
// 16-bit samples a read takes at most (on the stack); at least a piece of
// the most channels.
constexpr unsigned kShortsPerRead = 4096;
static_assert(kShortsPerRead >= kPieceFrames * kMaxChannels);

// The library's 16-bit to float scaling (exact: a power of two), so any
// instruction set gives the same bits; AVX2 where the machine has it.
__attribute__((target_clones("avx2", "default"))) void ShortsToFloats(const short* from, float* to, size_t count)
{
    for (size_t i = 0; i < count; i++)
        to[i] = float(from[i]) * (1.0f / 32768.0f);
}

// The same scaling from the little-endian bytes in place, at any alignment.
__attribute__((target_clones("avx2", "default"))) void LittleEndianShortsToFloats(const uint8_t* from, float* to,
                                                                                  size_t count)
{
    for (size_t i = 0; i < count; i++)
    {
        int16_t sample;
        std::memcpy(&sample, from + 2 * i, sizeof sample);
        to[i] = float(sample) * (1.0f / 32768.0f);
    }
}

class SndfileDecoder : public Decoder
{
public:
    explicit SndfileDecoder(std::unique_ptr<ByteSource> source)
        : m_Source(std::move(source))
    {
    }
    ~SndfileDecoder() override
    {
        if (m_File != nullptr)
            sf_close(m_File);
    }

    Result Open(const DecoderRequest& request)
    {
        SF_VIRTUAL_IO io = {&FileLength, &SeekBytes, &ReadBytes, &WriteBytes, &TellBytes};
        SF_INFO info = {};
        if (request.raw)
        {
            info.format = SF_FORMAT_RAW | RawSubtype(request.rawFormat);
            info.channels = request.rawChannels;
            info.samplerate = request.rawFrequency;
            if (RawSubtype(request.rawFormat) == 0 || info.channels < 1 || info.samplerate < 1)
                return kErrFormat;
        }
        m_File = sf_open_virtual(&io, SFM_READ, &info, this);
        if (m_File == nullptr)
            return m_Stalled ? kErrNotReady : kErrFormat;
        const int major = info.format & SF_FORMAT_TYPEMASK;
        if (major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX || major == SF_FORMAT_RF64)
            m_Info.type = kSoundTypeWAV;
        else if (major == SF_FORMAT_AIFF)
            m_Info.type = kSoundTypeAIFF;
        else if (major == SF_FORMAT_RAW)
            m_Info.type = kSoundTypeRaw;
        else
            return kErrFormat;
        m_Info.channels = info.channels;
        m_Info.frequency = info.samplerate;
        m_Info.lengthFrames = info.frames >= 0 ? uint64_t(info.frames) : kUnknownLength;
        SetFormat(info.format & SF_FORMAT_SUBMASK);
        m_Shorts = (info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_16 && info.channels >= 1 &&
                   unsigned(info.channels) <= kMaxChannels;
        return kOK;
    }

    Result Read(float* out, unsigned frames, unsigned* got) override
    {
        *got = 0;
        m_Stalled = false;
        // In small pieces: while bytes are still arriving, a piece waits for
        // all of its bytes, so smaller pieces wait less. Bytes all there
        // (memory, files) are read in as few calls as the shorts allow.
        const size_t channels = size_t(m_Info.channels);
        const unsigned most = m_Shorts && !m_Source->CanStall() ? kShortsPerRead / unsigned(channels) : kPieceFrames;
        while (*got < frames)
        {
            const unsigned piece = std::min(frames - *got, most);
            float* to = out + size_t(*got) * channels;
            sf_count_t n;
            if (m_Shorts)
            {
                // The library's own 16-bit read, scaled here as its float read
                // scales, in a loop that vectorizes.
                short shorts[kShortsPerRead];
                const sf_count_t items = sf_read_short(m_File, shorts, sf_count_t(piece * channels));
                if (items > 0)
                    ShortsToFloats(shorts, to, size_t(items));
                n = items / sf_count_t(channels);
            }
            else
                n = sf_readf_float(m_File, to, piece);
            if (n <= 0)
                break;
            *got += unsigned(n);
            if (unsigned(n) < piece)
                break;
        }
        if (*got == frames)
            return kOK;
        if (m_Stalled)
            return kErrNotReady;
        if (m_Failed)
            return kErrFileBad;
        return kErrFileEOF;
    }

    Result Seek(uint64_t frame) override
    {
        return sf_seek(m_File, sf_count_t(frame), SEEK_SET) < 0 ? kErrFileCouldNotSeek : kOK;
    }

private:
    static int RawSubtype(int format)
    {
        switch (format)
        {
        case kFormatPCM8:
            return SF_FORMAT_PCM_S8;
        case kFormatPCM16:
            return SF_FORMAT_PCM_16;
        case kFormatPCM24:
            return SF_FORMAT_PCM_24;
        case kFormatPCM32:
            return SF_FORMAT_PCM_32;
        case kFormatPCMFloat:
            return SF_FORMAT_FLOAT;
        default:
            return 0;
        }
    }

    void SetFormat(int subtype)
    {
        switch (subtype)
        {
        case SF_FORMAT_PCM_S8:
        case SF_FORMAT_PCM_U8:
            m_Info.format = kFormatPCM8;
            m_Info.bits = 8;
            break;
        case SF_FORMAT_PCM_24:
            m_Info.format = kFormatPCM24;
            m_Info.bits = 24;
            break;
        case SF_FORMAT_PCM_32:
            m_Info.format = kFormatPCM32;
            m_Info.bits = 32;
            break;
        case SF_FORMAT_FLOAT:
        case SF_FORMAT_DOUBLE:
            m_Info.format = kFormatPCMFloat;
            m_Info.bits = 32;
            break;
        default:
            // 16-bit PCM, and what decodes to it (ADPCM, mu-law, A-law).
            m_Info.format = kFormatPCM16;
            m_Info.bits = 16;
            break;
        }
    }

    static SndfileDecoder& Self(void* user) { return *static_cast<SndfileDecoder*>(user); }

    static sf_count_t FileLength(void* user)
    {
        const uint64_t size = Self(user).m_Source->Size();
        // Unknown (a download still arriving): as long as a 32-bit file can be.
        return size == kUnknownSize ? sf_count_t(0xFFFFFFFFu) : sf_count_t(size);
    }

    static sf_count_t SeekBytes(sf_count_t offset, int whence, void* user)
    {
        SndfileDecoder& self = Self(user);
        const sf_count_t current = TellBytes(user);
        sf_count_t target = offset;
        if (whence == SEEK_CUR)
            target = current + offset;
        else if (whence == SEEK_END)
            target = FileLength(user) + offset;
        if (target < 0)
            return -1;
        self.m_Pending.clear();
        self.m_PendingStart = 0;
        self.m_SourceEnded = false;
        if (self.m_Source->Seek(uint64_t(target)) != kOK)
            return -1;
        return target;
    }

    // Hands libsndfile whole requests only: while the bytes are still
    // arriving it gets nothing and asks again later, so it never sees a
    // frame cut in two.
    static sf_count_t ReadBytes(void* buffer, sf_count_t count, void* user)
    {
        SndfileDecoder& self = Self(user);
        const size_t want = size_t(count);
        if (self.m_PendingStart == self.m_Pending.size() && want >= kDirectReadBytes)
            return ReadBytesDirect(self, static_cast<uint8_t*>(buffer), want);
        while (self.m_Pending.size() - self.m_PendingStart < want && !self.m_SourceEnded)
        {
            uint8_t chunk[4096];
            size_t got = 0;
            Result result = self.m_Source->Read(chunk, sizeof(chunk), &got);
            self.m_Pending.insert(self.m_Pending.end(), chunk, chunk + got);
            if (Stalls(self, result, got))
            {
                self.m_Stalled = true;
                return 0;
            }
        }
        const size_t available = self.m_Pending.size() - self.m_PendingStart;
        const size_t n = available < want ? available : want;
        std::memcpy(buffer, self.m_Pending.data() + self.m_PendingStart, n);
        self.m_PendingStart += n;
        if (self.m_PendingStart == self.m_Pending.size())
        {
            self.m_Pending.clear();
            self.m_PendingStart = 0;
        }
        return sf_count_t(n);
    }

    // With nothing pending, a sample read goes from the source straight into
    // the library's buffer; what came before a stall is kept pending.
    static sf_count_t ReadBytesDirect(SndfileDecoder& self, uint8_t* buffer, size_t want)
    {
        size_t filled = 0;
        while (filled < want && !self.m_SourceEnded)
        {
            size_t got = 0;
            Result result = self.m_Source->Read(buffer + filled, want - filled, &got);
            filled += got;
            if (Stalls(self, result, got))
            {
                self.m_Pending.assign(buffer, buffer + filled);
                self.m_PendingStart = 0;
                self.m_Stalled = true;
                return 0;
            }
        }
        return sf_count_t(filled);
    }

    // Takes in how a source's read ended; true when it is not ready and gave
    // nothing, so the read must stop until more bytes arrive.
    static bool Stalls(SndfileDecoder& self, Result result, size_t got)
    {
        if (result == kErrNotReady)
            return got == 0;
        if (result == kErrFileEOF)
            self.m_SourceEnded = true;
        else if (result != kOK)
        {
            self.m_SourceEnded = true;
            self.m_Failed = true;
        }
        return false;
    }

    static sf_count_t WriteBytes(const void*, sf_count_t, void*) { return 0; }

    static sf_count_t TellBytes(void* user)
    {
        SndfileDecoder& self = Self(user);
        return sf_count_t(self.m_Source->Tell() - (self.m_Pending.size() - self.m_PendingStart));
    }

    std::unique_ptr<ByteSource> m_Source;
    SNDFILE* m_File = nullptr;
    std::vector<uint8_t> m_Pending;
    size_t m_PendingStart = 0;
    bool m_Stalled = false;
    bool m_SourceEnded = false;
    bool m_Failed = false;
    // 16-bit PCM: read as the library's shorts and scaled here.
    bool m_Shorts = false;
};

// The plain 16-bit PCM WAV the data builder writes (a 44-byte header: "fmt "
// of 16 bytes, then "data" running to the end of the bytes), read here: the
// library's open of such a file was a quarter of a sound's making and reads
// no more than this does. Frames, layout and samples are what the library
// gives (the same scaling as its float read); anything else goes to it.
class PlainWavDecoder : public Decoder
{
public:
    static constexpr size_t kHeaderBytes = 44;

    // The layout when the header is one this reads, else false.
    static bool ReadHeader(const uint8_t* h, uint64_t size, DecoderInfo* info, unsigned* blockAlign)
    {
        auto u16 = [h](size_t at) { return unsigned(h[at]) | unsigned(h[at + 1]) << 8; };
        auto u32 = [h](size_t at)
        { return uint32_t(h[at]) | uint32_t(h[at + 1]) << 8 | uint32_t(h[at + 2]) << 16 | uint32_t(h[at + 3]) << 24; };
        if (std::memcmp(h, "RIFF", 4) != 0 || std::memcmp(h + 8, "WAVE", 4) != 0 ||
            std::memcmp(h + 12, "fmt ", 4) != 0 || std::memcmp(h + 36, "data", 4) != 0)
            return false;
        const unsigned channels = u16(22);
        const uint32_t rate = u32(24);
        const unsigned align = u16(32);
        const uint32_t dataBytes = u32(40);
        if (u32(16) != 16 || u16(20) != 1 || u16(34) != 16 || channels < 1 || channels > kMaxChannels ||
            align != 2 * channels || rate < 1 || rate > 0x7FFFFFFFu || uint64_t(u32(28)) != uint64_t(rate) * align)
            return false;
        if (uint64_t(u32(4)) + 8 != size || dataBytes == 0 || uint64_t(dataBytes) + kHeaderBytes != size ||
            dataBytes % align != 0)
            return false;
        info->type = kSoundTypeWAV;
        info->channels = int(channels);
        info->frequency = int(rate);
        info->lengthFrames = dataBytes / align;
        info->format = kFormatPCM16;
        info->bits = 16;
        *blockAlign = align;
        return true;
    }

    PlainWavDecoder(std::unique_ptr<ByteSource> source, const DecoderInfo& info, unsigned blockAlign)
        : m_Source(std::move(source)),
          m_BlockAlign(blockAlign)
    {
        m_Info = info;
    }

    Result Read(float* out, unsigned frames, unsigned* got) override
    {
        static_assert(std::endian::native == std::endian::little, "the samples are read as they lie");
        *got = 0;
        const size_t channels = size_t(m_Info.channels);
        if (const uint8_t* bytes = m_Source->InPlace())
        {
            // Bytes in memory are scaled where they lie, with no copy first.
            *got = unsigned(std::min<uint64_t>(frames, m_Info.lengthFrames - m_Frame));
            LittleEndianShortsToFloats(bytes + kHeaderBytes + m_Frame * m_BlockAlign, out, size_t(*got) * channels);
            m_Frame += *got;
            return *got == frames ? kOK : kErrFileEOF;
        }
        const unsigned most = kShortsPerRead / unsigned(channels);
        bool failed = false;
        while (*got < frames && m_Frame < m_Info.lengthFrames && !failed)
        {
            const unsigned piece =
                unsigned(std::min<uint64_t>(std::min(frames - *got, most), m_Info.lengthFrames - m_Frame));
            short shorts[kShortsPerRead];
            size_t bytes = 0;
            const Result result = m_Source->Read(shorts, size_t(piece) * m_BlockAlign, &bytes);
            failed = result != kOK;
            const unsigned whole = unsigned(bytes / m_BlockAlign);
            ShortsToFloats(shorts, out + size_t(*got) * channels, size_t(whole) * channels);
            *got += whole;
            m_Frame += whole;
            // A part frame is not a sample: the next read starts at a frame.
            if (bytes % m_BlockAlign != 0 && m_Source->Seek(kHeaderBytes + m_Frame * m_BlockAlign) != kOK)
                failed = true;
            if (failed && result != kErrFileEOF)
                return kErrFileBad;
        }
        return *got == frames ? kOK : kErrFileEOF;
    }

    Result Seek(uint64_t frame) override
    {
        if (frame > m_Info.lengthFrames || m_Source->Seek(kHeaderBytes + frame * m_BlockAlign) != kOK)
            return kErrFileCouldNotSeek;
        m_Frame = frame;
        return kOK;
    }

private:
    std::unique_ptr<ByteSource> m_Source;
    unsigned m_BlockAlign;
    uint64_t m_Frame = 0;
};
} // namespace SndfileDecoderImpl

Result OpenSndfileDecoder(std::unique_ptr<ByteSource> source, const DecoderRequest& request,
                          std::unique_ptr<Decoder>* out)
{
    using SndfileDecoderImpl::PlainWavDecoder;
    const uint64_t size = source->Size();
    if (!request.raw && !source->CanStall() && size != kUnknownSize && size > PlainWavDecoder::kHeaderBytes &&
        source->Seek(0) == kOK)
    {
        uint8_t header[PlainWavDecoder::kHeaderBytes];
        size_t got = 0;
        DecoderInfo info;
        unsigned blockAlign = 0;
        if (source->Read(header, sizeof header, &got) == kOK && got == sizeof header &&
            PlainWavDecoder::ReadHeader(header, size, &info, &blockAlign))
        {
            *out = std::make_unique<PlainWavDecoder>(std::move(source), info, blockAlign);
            return kOK;
        }
        if (source->Seek(0) != kOK)
            return kErrFileCouldNotSeek;
    }
    auto decoder = std::make_unique<SndfileDecoderImpl::SndfileDecoder>(std::move(source));
    Result result = decoder->Open(request);
    if (result == kOK)
        *out = std::move(decoder);
    return result;
}
} // namespace SoundEngine
