/*
 * Checks the sound engine's decoders on two levels: through CreateSound, PlaySound and Mix on a
 * ManualSystem, and directly through OpenDecoder, Seek and Read. The encoded inputs are built in
 * memory, mostly with libsndfile, and that library's own decoding of the same bytes is the
 * reference for lossless data. Fixtures() shares one list of encoded sounds between the tests,
 * some of which pick entries by position. Trickle and BurstSource model bytes that arrive over
 * time, the first behind the engine's file callbacks, the second as a ByteSource given to a
 * decoder. Encoded bytes have to outlive the sounds and decoders that read them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <sndfile.h>

#include "Host/SoundEngine/Internal/Decoder.h"
#include "Host/SoundEngine/Tests/SoundTestSupport.h"
#include "Runtime/TestSupport/TempFolder.h"

using namespace SoundEngine;
using SoundTestSupport::EncodeWithSndfile;
using SoundTestSupport::ManualSystem;

namespace DecoderTestsLocal
{
// One encoded sound together with what the engine must report for it. The name goes into failure
// messages and also names the temporary file in the file range test.
struct Fixture
{
    const char* name;
    std::vector<uint8_t> bytes;
    int type;
    int format;
    int channels;
    int frequency;
    // True where decoding gives back exact samples, which lets a test compare them with a
    // reference. The tests skip that comparison for the Vorbis, MPEG and tracker entries.
    bool lossless;
};

// Interleaved sine peaking at 0.5, so no encoder has to clip it. The channel number shifts the
// phase: frame 0 is 0 on the left and 0.5 * sin(1), about 0.42, on the right, which makes swapped
// or merged channels visible.
std::vector<float> TestTone(unsigned frames, int channels)
{
    std::vector<float> out(size_t(frames) * channels);
    for (unsigned i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            out[size_t(i) * channels + c] = 0.5f * float(std::sin(0.05 * i + c));
    return out;
}

// The order of the list matters: other tests take [0] as the 16-bit stereo WAV and [4] as the MP3,
// so new entries belong at the end.
const std::vector<Fixture>& Fixtures()
{
    // A static built by a lambda on the first call, so the encoding runs once per process and the
    // byte vectors stay in place for sounds that point into them.
    static const std::vector<Fixture> fixtures = []
    {
        std::vector<Fixture> list;
        const std::vector<float> stereo = TestTone(4410, 2);
        const std::vector<float> mono = TestTone(4410, 1);
        list.push_back({"wav16", EncodeWithSndfile(stereo, 2, 44100, SF_FORMAT_WAV | SF_FORMAT_PCM_16), kSoundTypeWAV,
                        kFormatPCM16, 2, 44100, true});
        list.push_back({"wavfloat", EncodeWithSndfile(mono, 1, 22050, SF_FORMAT_WAV | SF_FORMAT_FLOAT), kSoundTypeWAV,
                        kFormatPCMFloat, 1, 22050, true});
        list.push_back({"aiff8", EncodeWithSndfile(mono, 1, 8000, SF_FORMAT_AIFF | SF_FORMAT_PCM_S8), kSoundTypeAIFF,
                        kFormatPCM8, 1, 8000, true});
        list.push_back({"ogg", EncodeWithSndfile(stereo, 2, 44100, SF_FORMAT_OGG | SF_FORMAT_VORBIS),
                        kSoundTypeOggVorbis, kFormatVorbis, 2, 44100, false});
        list.push_back({"mp3", EncodeWithSndfile(mono, 1, 44100, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III),
                        kSoundTypeMPEG, kFormatMPEG, 1, 44100, false});
        list.push_back({"mod", SoundTestSupport::TinyMOD(), kSoundTypeMOD, kFormatTracker, 2, 48000, false});
        return list;
    }();
    return fixtures;
}

// Hands the encoded bytes over in the name parameter, which kModeNameIsMemory makes the engine
// take as an address. The caller keeps the vector alive as long as the sound may read from it.
Result CreateFromMemory(System* system, const std::vector<uint8_t>& bytes, uint32_t mode, Sound** sound,
                        int suggestedType = kSoundTypeUnknown)
{
    CreateSoundInfo info;
    // The data has no terminator and may hold zero bytes, so its length must be passed along.
    info.length = unsigned(bytes.size());
    info.suggestedSoundType = suggestedType;
    return system->CreateSound(reinterpret_cast<const char*>(bytes.data()), mode | kModeNameIsMemory, &info, sound);
}

// Sum of squares over both channels, used as a measure of sound against silence: it is exactly 0
// only when no sample adds anything.
double Energy(const std::vector<float>& samples)
{
    double e = 0.0;
    for (float v : samples)
        e += double(v) * v;
    return e;
}

// Bytes served by callbacks, as a download would: only `available` of them
// have arrived; past them a read answers not-ready, and once everything has
// arrived a short read answers end of file.
struct Trickle
{
    std::vector<uint8_t> bytes;
    size_t available = 0;
    size_t position = 0;
    int opens = 0;
    int closes = 0;

    // Open receives no user pointer, so the test leaves its Trickle here before it creates the
    // sound. The reference to the static pointer lets the caller assign it; the later callbacks
    // get the object through user instead.
    static Trickle*& Current()
    {
        static Trickle* current = nullptr;
        return current;
    }
    static Result Open(const char*, unsigned* size, void** handle, void** user)
    {
        Trickle& t = *Current();
        // Refused before opens is counted, so a failed attempt needs no matching Close.
        if (t.available == 0)
            return kErrNotReady;
        t.opens++;
        t.position = 0;
        *size = unsigned(t.bytes.size());
        *handle = &t;
        *user = &t;
        // From here on the Trickle itself travels as both handle and user, and the size told is
        // the full one, even though only a part may have arrived.
        return kOK;
    }
    static Result Close(void*, void* user)
    {
        static_cast<Trickle*>(user)->closes++;
        return kOK;
    }
    // With 100 bytes of which 50 have arrived, a read of 20 at position 40 gives 10 bytes and kOK,
    // and the next one gives kErrNotReady. Once all 100 are there, a read of 20 at position 90
    // gives 10 bytes together with kErrFileEOF.
    static Result Read(void*, void* buffer, unsigned size, unsigned* read, void* user)
    {
        Trickle& t = *static_cast<Trickle*>(user);
        *read = 0;
        if (t.position >= t.available && t.available < t.bytes.size())
            return kErrNotReady;
        // The subtraction cannot wrap: Seek refuses positions past available, reads stop at it,
        // and the test only ever raises it.
        const size_t n = std::min<size_t>(size, t.available - t.position);
        std::memcpy(buffer, t.bytes.data() + t.position, n);
        t.position += n;
        *read = unsigned(n);
        return n < size ? (t.available < t.bytes.size() ? kOK : kErrFileEOF) : kOK;
    }
    static Result Seek(void*, unsigned position, void* user)
    {
        Trickle& t = *static_cast<Trickle*>(user);
        // Bytes that have not arrived cannot be sought to, unlike in BurstSource, where such a
        // seek succeeds and the next read stalls.
        if (position > t.available)
            return kErrFileCouldNotSeek;
        t.position = position;
        return kOK;
    }
};
} // namespace DecoderTestsLocal

using DecoderTestsLocal::CreateFromMemory;
using DecoderTestsLocal::Energy;
using DecoderTestsLocal::Fixtures;

// Runs each fixture through three load kinds, 18 combinations in all. The reported type, format,
// channels and rate must not depend on the load kind, and each combination has to be heard, so a
// decoder that opens but yields silence fails too.
TEST(SoundDecoders, EveryFormatOpensInEveryLoadKind)
{
    const uint32_t modes[] = {kModeDecodeToSample, kModeCompressedInMemory, kModeStream};
    for (const auto& fixture : Fixtures())
        for (uint32_t mode : modes)
        {
            // A fresh system for each combination, so nothing still playing from an earlier one
            // can add to the energy measured below.
            ManualSystem system;
            Sound* sound = nullptr;
            ASSERT_EQ(CreateFromMemory(system.Get(), fixture.bytes, mode | kMode2D, &sound), kOK)
                << fixture.name << " mode " << mode;
            int type = 0, format = 0, channels = 0, bits = 0;
            sound->GetFormat(&type, &format, &channels, &bits);
            float frequency = 0.0f;
            sound->GetDefaults(&frequency, nullptr);
            EXPECT_EQ(type, fixture.type) << fixture.name;
            EXPECT_EQ(format, fixture.format) << fixture.name;
            EXPECT_EQ(channels, fixture.channels) << fixture.name;
            EXPECT_EQ(int(frequency), fixture.frequency) << fixture.name;
            Channel channel;
            ASSERT_EQ(system->PlaySound(-1, sound, false, &channel), kOK) << fixture.name;
            EXPECT_GT(Energy(system.Mix(2048)), 1.0) << fixture.name << " mode " << mode << " made no sound";
        }
}

// Lossless data comes out as the reference decoder reads it, in every load
// kind and from a file range as well as from memory.
TEST(SoundDecoders, LosslessDataMixesToItsReferenceSamples)
{
    TestSupport::TempFolder folder("sound-decoders");
    for (const auto& fixture : Fixtures())
    {
        if (!fixture.lossless)
            continue;
        int channels = 0;
        const std::vector<float> reference = SoundTestSupport::DecodeWithSndfile(fixture.bytes, &channels);
        // The file holds the sound between two runs of other bytes.
        const std::string path = folder.Join(std::string(fixture.name) + ".bin");
        {
            std::ofstream out(path, std::ios::binary);
            // The lengths differ and the filler is not zero, so a reader that ignores the offset
            // or runs past the range picks up wrong bytes instead of silence.
            const std::string before(777, 'x'), after(333, 'y');
            out << before;
            out.write(reinterpret_cast<const char*>(fixture.bytes.data()), std::streamsize(fixture.bytes.size()));
            out << after;
        }
        // Sources 0 to 2 are the three load kinds from memory; source 3 streams the range inside
        // the file.
        for (int source = 0; source < 4; ++source)
        {
            // At the mixer's own rate, nothing is resampled.
            ManualSystem system(fixture.frequency);
            Sound* sound = nullptr;
            if (source < 3)
            {
                const uint32_t mode =
                    source == 0 ? kModeDecodeToSample : (source == 1 ? kModeCompressedInMemory : kModeStream);
                ASSERT_EQ(CreateFromMemory(system.Get(), fixture.bytes, mode, &sound), kOK);
            }
            else
            {
                CreateSoundInfo info;
                // The offset skips the 777 filler bytes and the length stops before the 333 that
                // follow.
                info.fileOffset = 777;
                info.length = unsigned(fixture.bytes.size());
                ASSERT_EQ(system->CreateSound(path.c_str(), kModeStream, &info, &sound), kOK) << fixture.name;
            }
            Channel channel;
            system->PlaySound(-1, sound, false, &channel);
            // Ten frames more than the sound has are mixed, so that the same buffer also shows the
            // silence after its end.
            const unsigned frames = unsigned(reference.size() / size_t(channels));
            std::vector<float> out = system.Mix(frames + 10);
            for (unsigned i = 0; i < frames; ++i)
            {
                // Mono mixes at pan 0 at constant power.
                const float gain = channels == 1 ? float(std::sqrt(0.5)) : 1.0f;
                const float left = reference[size_t(i) * channels];
                // The last channel of the frame: for mono, channels - 1 is 0 and both sides are
                // compared with the same sample, for stereo it is the right one.
                const float right = reference[size_t(i) * channels + (channels - 1)];
                ASSERT_NEAR(out[i * 2], left * gain, 1e-6) << fixture.name << " source " << source << " frame " << i;
                ASSERT_NEAR(out[i * 2 + 1], right * gain, 1e-6);
            }
            for (unsigned i = frames; i < frames + 10; ++i)
                ASSERT_EQ(out[i * 2], 0.0f) << fixture.name << " sounds past its end";
            // A voice that has played out gives up its handle, so the answer is kErrInvalidHandle
            // and not kOK with playing set to false.
            bool playing = false;
            EXPECT_EQ(channel.IsPlaying(&playing), kErrInvalidHandle) << fixture.name << " source " << source;
        }
    }
}

// A sound decoded whole holds every frame its decoder brings, whether the
// length the decoder said beforehand was exact, short, long or unknown: it
// plays as the same data streamed does, to the same end.
TEST(SoundDecoders, DecodedWholeHoldsWhatItsStreamPlays)
{
    for (const auto& fixture : Fixtures())
    {
        std::vector<float> mixes[2];
        unsigned lengths[2] = {0, 0};
        const uint32_t modes[2] = {kModeDecodeToSample, kModeStream};
        for (int i = 0; i < 2; ++i)
        {
            // Both runs mix at the fixture's own rate, so output frames count source frames and
            // can be set against GetLength in samples.
            ManualSystem system(fixture.frequency);
            Sound* sound = nullptr;
            ASSERT_EQ(CreateFromMemory(system.Get(), fixture.bytes, modes[i], &sound), kOK) << fixture.name;
            if (i == 0)
                sound->GetLength(&lengths[0], kUnitSamples);
            Channel channel;
            ASSERT_EQ(system->PlaySound(-1, sound, false, &channel), kOK) << fixture.name;
            // Two seconds are more than any encoded tone lasts: the longest, 4410 frames at 8000
            // Hz, takes about 0.55 s. Both mixes therefore include what comes after the end.
            mixes[i] = system.Mix(unsigned(fixture.frequency) * 2);
        }
        ASSERT_GT(lengths[0], 0u) << fixture.name;
        // Takes the stream's length from what is heard: one past the last frame in which either
        // side is not zero.
        for (size_t frame = 0; frame < mixes[1].size() / 2; ++frame)
            if (mixes[1][frame * 2] != 0.0f || mixes[1][frame * 2 + 1] != 0.0f)
                lengths[1] = unsigned(frame + 1);
        // Not an equality, because a sound may end in silent frames, which the scan above cannot
        // count. The sample comparison below covers the rest.
        EXPECT_GE(lengths[0], lengths[1]) << fixture.name << " lost frames its stream plays";
        ASSERT_EQ(mixes[0].size(), mixes[1].size());
        for (size_t i = 0; i < mixes[0].size(); ++i)
            ASSERT_EQ(mixes[0][i], mixes[1][i]) << fixture.name << " at " << i / 2;
    }
}

// Hands out what has arrived so far, a few odd-sized bursts at a time, and
// says kErrNotReady in between: the decoder meets reads cut anywhere.
class BurstSource : public ByteSource
{
public:
    // Nothing has arrived after construction, so a decoder can be opened on it only after an
    // Arrive call.
    BurstSource(std::vector<uint8_t> bytes, size_t burst)
        : m_Bytes(std::move(bytes)),
          m_Burst(burst)
    {
    }
    // Adds one burst, capped at the full size, so calling it again after everything has arrived
    // does no harm.
    void Arrive() { m_Available = std::min(m_Bytes.size(), m_Available + m_Burst); }
    bool AllArrived() const { return m_Available == m_Bytes.size(); }
    Result Read(void* buffer, size_t size, size_t* got) override
    {
        *got = 0;
        // Seek may have gone past what has arrived, and this check also catches that case before
        // the subtraction below could wrap.
        if (m_Position >= m_Available && !AllArrived())
            return kErrNotReady;
        // At most 333 bytes a call, so reads come back short while more follows.
        const size_t n = std::min({size, m_Available - m_Position, size_t(333)});
        std::memcpy(buffer, m_Bytes.data() + m_Position, n);
        m_Position += n;
        *got = n;
        // End of file is told only by a read that comes up short at the very end. A short read
        // elsewhere is kOK, and one that takes exactly the last bytes is kOK too, with the end
        // following on the next call.
        return n < size && AllArrived() && m_Position == m_Bytes.size() ? kErrFileEOF : kOK;
    }
    Result Seek(uint64_t position) override
    {
        // Accepts any position up to and including the full size, arrived or not; a read from a
        // part still missing then answers kErrNotReady.
        if (position > m_Bytes.size())
            return kErrFileCouldNotSeek;
        m_Position = size_t(position);
        return kOK;
    }
    uint64_t Tell() const override { return m_Position; }
    uint64_t Size() const override { return m_Bytes.size(); }
    std::unique_ptr<ByteSource> Clone() const override { return nullptr; }
    // Tells the decoder that kErrNotReady is a possible answer from this source.
    bool CanStall() const override { return true; }

private:
    std::vector<uint8_t> m_Bytes;
    size_t m_Burst;
    size_t m_Available = 0;
    size_t m_Position = 0;
};

// 16-bit PCM decodes to exactly the floats libsndfile's own float read gives,
// bit for bit, for every layout and byte order, read in pieces of any size
// from memory or from bytes still arriving.
TEST(SoundDecoders, SixteenBitPCMDecodesToTheLibrarysFloatsBitForBit)
{
    struct Case
    {
        const char* name;
        int sfFormat;
        int channels;
    };
    const Case cases[] = {
        {"wav mono", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1},
        {"wav stereo", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2},
        {"wav six channels", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 6},
        {"aiff stereo (big-endian)", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 2},
    };
    // 3001 frames leave a remainder for the pieces from 37 to 1000, for instance 4 with 37 and 1
    // with 300, while 4096 asks for more than there is. The last read is thus usually a short one.
    const unsigned pieces[] = {1, 37, 256, 300, 1000, 4096};
    for (const Case& c : cases)
    {
        // Full scale and past it (clipped by the writer), quiet and loud.
        std::vector<float> frames(size_t(3001) * c.channels);
        for (size_t i = 0; i < frames.size(); ++i)
            frames[i] = float(std::sin(0.013 * double(i))) * (i % 7 == 0 ? 1.2f : float(i % 5) * 0.25f);
        const std::vector<uint8_t> bytes = EncodeWithSndfile(frames, c.channels, 22050, c.sfFormat);
        int channels = 0;
        const std::vector<float> reference = SoundTestSupport::DecodeWithSndfile(bytes, &channels);
        ASSERT_EQ(channels, c.channels) << c.name;
        for (int arriving = 0; arriving < 2; ++arriving)
        {
            for (unsigned piece : pieces)
            {
                std::unique_ptr<ByteSource> source;
                // A plain pointer kept beside the owning one, because the source is moved into the
                // decoder while the test still has to call Arrive on it. It is used only while
                // that decoder lives.
                BurstSource* burst = nullptr;
                if (arriving != 0)
                {
                    // A burst of 1111 bytes is odd, so the limit of what has arrived can fall
                    // between the two bytes of a sample.
                    auto made = std::make_unique<BurstSource>(bytes, 1111);
                    burst = made.get();
                    source = std::move(made);
                }
                else
                {
                    auto shared = std::make_shared<SharedBytes>();
                    // Just the address and size are set here, so bytes must stay alive and
                    // unchanged while the decoder reads.
                    shared->data = bytes.data();
                    shared->size = bytes.size();
                    source = MakeMemorySource(shared);
                }
                // The header arrives first.
                if (burst != nullptr)
                    burst->Arrive();
                std::unique_ptr<Decoder> decoder;
                ASSERT_EQ(OpenDecoder(std::move(source), DecoderRequest(), &decoder), kOK) << c.name;
                ASSERT_EQ(decoder->Info().format, kFormatPCM16) << c.name;
                std::vector<float> decoded;
                std::vector<float> out(size_t(piece) * c.channels);
                // The guard ends the test if a decoder keeps answering without getting anywhere.
                // Reading one frame at a time takes about 3001 rounds plus a few for the bursts,
                // far below the limit.
                for (int guard = 0; guard < 100000; ++guard)
                {
                    unsigned got = 0;
                    const Result result = decoder->Read(out.data(), piece, &got);
                    // Frames are kept before the result is looked at, since a read may bring some
                    // and still answer kErrNotReady or end of file. Dropping them would lose
                    // samples at each stall.
                    decoded.insert(decoded.end(), out.begin(), out.begin() + std::ptrdiff_t(got) * c.channels);
                    if (result == kErrNotReady)
                    {
                        ASSERT_NE(burst, nullptr) << c.name << ": memory stalled";
                        burst->Arrive();
                        continue;
                    }
                    if (result != kOK)
                        break;
                }
                // Has to stop the test on a mismatch, as the comparison below would otherwise read
                // past the shorter vector.
                ASSERT_EQ(decoded.size(), reference.size())
                    << c.name << " piece " << piece << (arriving ? " arriving" : "") << ": frames lost or gained";
                EXPECT_EQ(std::memcmp(decoded.data(), reference.data(), decoded.size() * sizeof(float)), 0)
                    << c.name << " piece " << piece << (arriving ? " arriving" : "")
                    << ": samples differ from the library's float read";
            }
        }
    }
}

// Every WAV decodes to what the library reads from it: the frames, the layout,
// the samples bit for bit, and seeks to any frame up to the end (none past
// it), whether its header is the plain one or carries anything more.
TEST(SoundDecoders, WAVFilesDecodeAsTheLibraryReadsThem)
{
    // Writes a little-endian value over four bytes already there: 12345, which is 0x3039, becomes
    // 39 30 00 00. The position must leave room for all four.
    auto put32 = [](std::vector<uint8_t>& bytes, size_t at, uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes[at + size_t(i)] = uint8_t(value >> (8 * i));
    };
    // 1777 frames, with each fifth sample scaled to 1.3 so that some are clipped by the encoder.
    auto tone = [](int channels)
    {
        std::vector<float> frames(size_t(1777) * channels);
        for (size_t i = 0; i < frames.size(); ++i)
            frames[i] = float(std::sin(0.021 * double(i))) * (i % 5 == 0 ? 1.3f : 0.6f);
        return frames;
    };
    // The patches below rely on the layout this gives for 16-bit PCM: RIFF size at byte 4, byte
    // rate at 28, data chunk at 36, its size at 40 and samples from 44.
    auto plain = [&](int channels, int sfFormat = SF_FORMAT_WAV | SF_FORMAT_PCM_16)
    { return EncodeWithSndfile(tone(channels), channels, 32000, sfFormat); };
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"plain mono", plain(1)});
    cases.push_back({"plain stereo", plain(2)});
    cases.push_back({"plain eight channels", plain(8)});
    {
        // Neither size in the header is changed, so the six bytes lie outside both the RIFF chunk
        // and the data and must not turn into frames.
        std::vector<uint8_t> bytes = plain(2);
        bytes.insert(bytes.end(), {1, 2, 3, 4, 5, 6});
        cases.push_back({"bytes after the data", bytes});
    }
    {
        // The header still promises 1777 frames, but the 1000 bytes taken away are 250 of them at
        // 4 bytes each. The length must follow the bytes that exist.
        std::vector<uint8_t> bytes = plain(2);
        bytes.resize(bytes.size() - 1000);
        cases.push_back({"data cut short", bytes});
    }
    {
        // One byte more on 1777 mono frames makes 3555 data bytes, which is 1777 frames and a
        // half. Both sizes are raised to cover the byte, so the decoder has to leave out the half
        // frame by itself.
        std::vector<uint8_t> bytes = plain(1);
        bytes.push_back(0x7F);
        put32(bytes, 4, uint32_t(bytes.size() - 8));
        put32(bytes, 40, uint32_t(bytes.size() - 44));
        cases.push_back({"data of a part frame more", bytes});
    }
    {
        // An empty INFO list of 12 bytes goes in after the format chunk and moves the data chunk
        // from 36 to 48. A decoder that expects samples at byte 44 would read chunk headers as
        // sound.
        std::vector<uint8_t> bytes = plain(2);
        const uint8_t list[] = {'L', 'I', 'S', 'T', 4, 0, 0, 0, 'I', 'N', 'F', 'O'};
        bytes.insert(bytes.begin() + 36, std::begin(list), std::end(list));
        put32(bytes, 4, uint32_t(bytes.size() - 8));
        cases.push_back({"a chunk before the data", bytes});
    }
    {
        // The true byte rate is 32000 * 2 = 64000. Length and positions must come from the frame
        // size instead of this field.
        std::vector<uint8_t> bytes = plain(1);
        put32(bytes, 28, 12345);
        cases.push_back({"a byte rate that disagrees", bytes});
    }
    cases.push_back({"extensible header", plain(2, SF_FORMAT_WAVEX | SF_FORMAT_PCM_16)});
    cases.push_back({"24-bit", plain(2, SF_FORMAT_WAV | SF_FORMAT_PCM_24)});

    TestSupport::TempFolder folder("sound-wav");
    for (const Case& c : cases)
    {
        int channels = 0;
        int rate = 0;
        const std::vector<float> reference = SoundTestSupport::DecodeWithSndfile(c.bytes, &channels, &rate);
        ASSERT_GT(channels, 0) << c.name;
        const uint64_t frames = reference.size() / size_t(channels);
        // In memory, where the bytes may be read in place, and in a file.
        for (const bool inFile : {false, true})
        {
            SCOPED_TRACE(inFile ? "in a file" : "in memory");
            std::unique_ptr<ByteSource> source;
            if (inFile)
            {
                const std::string path = folder.Join("sound.wav");
                // The stream is a temporary, closed at the end of this statement, so the bytes are
                // on disk before the source opens the file. Each case overwrites the same path.
                std::ofstream(path, std::ios::binary)
                    .write(reinterpret_cast<const char*>(c.bytes.data()), std::streamsize(c.bytes.size()));
                ASSERT_EQ(MakeFileSource(path, 0, 0, &source), kOK) << c.name;
            }
            else
            {
                auto shared = std::make_shared<SharedBytes>();
                shared->data = c.bytes.data();
                shared->size = c.bytes.size();
                source = MakeMemorySource(shared);
            }
            std::unique_ptr<Decoder> decoder;
            ASSERT_EQ(OpenDecoder(std::move(source), DecoderRequest(), &decoder), kOK) << c.name;
            EXPECT_EQ(decoder->Info().type, kSoundTypeWAV) << c.name;
            EXPECT_EQ(decoder->Info().channels, channels) << c.name << ": channels";
            EXPECT_EQ(decoder->Info().frequency, rate) << c.name << ": rate";
            EXPECT_EQ(decoder->Info().lengthFrames, frames) << c.name << ": length";

            // Read whole in uneven pieces, then from a frame in the middle.
            for (const uint64_t from : {uint64_t(0), frames / 3})
            {
                ASSERT_EQ(decoder->Seek(from), kOK) << c.name << " from " << from;
                std::vector<float> decoded;
                std::vector<float> out(size_t(999) * size_t(channels));
                Result result = kOK;
                // Runs until anything but kOK comes back; the check after it accepts only end of
                // file, so an error halfway or a loop that never ends both fail.
                for (int guard = 0; guard < 1000 && result == kOK; ++guard)
                {
                    unsigned got = 0;
                    result = decoder->Read(out.data(), 999, &got);
                    decoded.insert(decoded.end(), out.begin(), out.begin() + std::ptrdiff_t(got) * channels);
                }
                EXPECT_EQ(result, kErrFileEOF) << c.name << " from " << from << ": the end not told";
                const std::vector<float> expected(reference.begin() + std::ptrdiff_t(from) * channels, reference.end());
                ASSERT_EQ(decoded.size(), expected.size()) << c.name << " from " << from << ": frames lost or gained";
                EXPECT_EQ(std::memcmp(decoded.data(), expected.data(), decoded.size() * sizeof(float)), 0)
                    << c.name << " from " << from << ": samples differ from the library's";
            }
            EXPECT_EQ(decoder->Seek(frames), kOK) << c.name << ": a seek to the end refused";
            // Starts at 1 so that a decoder which leaves the count untouched at the end is
            // noticed.
            unsigned got = 1;
            EXPECT_EQ(decoder->Read(std::vector<float>(size_t(channels)).data(), 1, &got), kErrFileEOF) << c.name;
            EXPECT_EQ(got, 0u) << c.name << ": a frame read past the end";
            EXPECT_NE(decoder->Seek(frames + 1), kOK) << c.name << ": a seek past the end taken";
        }
    }
}

// Raw samples have no header to read, so format, channel count and rate all come from the caller's
// info. The 8 bytes given make 4 mono frames of 16 bits.
TEST(SoundDecoders, RawPCMUsesTheGivenLayout)
{
    ManualSystem system(8000);
    // Divided by 32768 these are 0.5, -0.5, 0.25 and 0, values a float holds exactly.
    const int16_t samples[4] = {16384, -16384, 8192, 0};
    CreateSoundInfo info;
    info.length = sizeof(samples);
    info.format = kFormatPCM16;
    info.channelCount = 1;
    info.defaultFrequency = 8000;
    Sound* sound = nullptr;
    ASSERT_EQ(
        system->CreateSound(reinterpret_cast<const char*>(samples), kModeNameIsMemory | kModeRawPCM, &info, &sound),
        kOK);
    unsigned length = 0;
    sound->GetLength(&length, kUnitSamples);
    EXPECT_EQ(length, 4u);
    Channel channel;
    system->PlaySound(-1, sound, false, &channel);
    // Full left gives that side a gain of 1. In the middle, mono would come out at 0.7071 of its
    // level, about 0.354 for the first sample.
    channel.SetPan(-1.0f);
    std::vector<float> out = system.Mix(4);
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    EXPECT_FLOAT_EQ(out[2], -0.5f);
    EXPECT_FLOAT_EQ(out[4], 0.25f);
}

// Writes a file whose name holds a character outside ASCII, then opens it through the same path
// converted to UTF-16 by hand.
TEST(SoundDecoders, APathGivenAsUTF16Opens)
{
    TestSupport::TempFolder folder("sound-utf16");
    const std::string path = folder.Join("t\xC3\xB6n.wav");
    {
        std::ofstream out(path, std::ios::binary);
        const auto& bytes = Fixtures()[0].bytes;
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    std::vector<char16_t> wide;
    for (size_t i = 0; i < path.size(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(path[i]);
        // Joins the two UTF-8 bytes into one unit: C3 B6 gives 0xC0 | 0x36 = 0xF6. The extra ++i
        // steps over the second byte. This handles ASCII and characters led by C3, enough for the
        // name chosen above.
        if (c == 0xC3)
            wide.push_back(char16_t(0xC0 | (static_cast<unsigned char>(path[++i]) & 0x3F)));
        else
            wide.push_back(char16_t(c));
    }
    // No length is passed with the name, so the terminator marks its end.
    wide.push_back(0);
    ManualSystem system;
    Sound* sound = nullptr;
    EXPECT_EQ(system->CreateSound(reinterpret_cast<const char*>(wide.data()), kModeStream | kModeNameIsUTF16, nullptr,
                                  &sound),
              kOK);
}

// Covers three kinds of refusal, each with its own cause: data no decoder recognizes, a suggested
// type that cannot be served, and a path that does not exist.
TEST(SoundDecoders, WhatNoDecoderTakesIsRefused)
{
    ManualSystem system;
    Sound* sound = nullptr;
    const std::vector<uint8_t> noise(4000, 0x5A);
    EXPECT_EQ(CreateFromMemory(system.Get(), noise, kModeDecodeToSample, &sound), kErrFormat);
    // The audio-queue decoder does not exist here, whatever the data.
    EXPECT_EQ(CreateFromMemory(system.Get(), Fixtures()[4].bytes, kModeStream, &sound, kSoundTypeAudioQueue),
              kErrFormat);
    // The same bytes open with the right suggestion, which shows that the refusal above came from
    // the suggested type and not from the data.
    EXPECT_EQ(CreateFromMemory(system.Get(), Fixtures()[4].bytes, kModeStream, &sound, kSoundTypeMPEG), kOK);
    // The call before left sound pointing at a real sound, so the null check that follows proves
    // that a failed CreateSound clears the pointer.
    EXPECT_EQ(system->CreateSound("/no/such/file.wav", kModeStream, nullptr, &sound), kErrFileNotFound);
    EXPECT_EQ(sound, nullptr);
}

// Playing a stream again takes it away from its first voice, whose handle goes stale, while two
// voices can play one compressed sample side by side.
TEST(SoundDecoders, AStreamFeedsOneVoiceAndACompressedSampleMany)
{
    ManualSystem system;
    Sound *stream = nullptr, *compressed = nullptr;
    ASSERT_EQ(CreateFromMemory(system.Get(), Fixtures()[0].bytes, kModeStream, &stream), kOK);
    ASSERT_EQ(CreateFromMemory(system.Get(), Fixtures()[0].bytes, kModeCompressedInMemory, &compressed), kOK);
    Channel a, b, c, d;
    system->PlaySound(-1, stream, false, &a);
    system->PlaySound(-1, stream, false, &b);
    system->PlaySound(-1, compressed, false, &c);
    system->PlaySound(-1, compressed, false, &d);
    bool playing = false;
    EXPECT_EQ(a.IsPlaying(&playing), kErrInvalidHandle) << "a stream played twice kept its first voice";
    EXPECT_EQ(b.IsPlaying(&playing), kOK);
    EXPECT_EQ(c.IsPlaying(&playing), kOK);
    EXPECT_EQ(d.IsPlaying(&playing), kOK);
}

// Follows one download through its stages: nothing there, half there and playing, stalled, then
// complete and finished. A stall must keep the voice alive and its position fixed, unlike the end
// of the data.
TEST(SoundDecoders, ACallbackStreamWaitsForItsBytesAndEndsWithThem)
{
    using DecoderTestsLocal::Trickle;
    const std::vector<float> tone = DecoderTestsLocal::TestTone(8000, 2);
    for (int type : {kSoundTypeWAV, kSoundTypeMPEG})
    {
        // Declared before the system, so it is destroyed after it and outlives any callback the
        // system makes while shutting down.
        Trickle trickle;
        trickle.bytes = type == kSoundTypeWAV
                            ? EncodeWithSndfile(tone, 2, 48000, SF_FORMAT_WAV | SF_FORMAT_PCM_16)
                            : EncodeWithSndfile(tone, 2, 48000, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III);
        Trickle::Current() = &trickle;
        ManualSystem system;
        CreateSoundInfo info;
        info.fileOpen = &Trickle::Open;
        info.fileClose = &Trickle::Close;
        info.fileRead = &Trickle::Read;
        info.fileSeek = &Trickle::Seek;
        info.suggestedSoundType = type;
        Sound* sound = nullptr;
        // Nothing has arrived: the sound cannot be made yet.
        EXPECT_EQ(system->CreateSound("download", kModeStream, &info, &sound), kErrNotReady);
        // For the WAV, half of the bytes hold the header and a little under 4000 of the 8000
        // frames.
        trickle.available = trickle.bytes.size() / 2;
        ASSERT_EQ(system->CreateSound("download", kModeStream, &info, &sound), kOK) << type;
        Channel channel;
        system->PlaySound(-1, sound, false, &channel);
        // Half of the bytes: the voice plays them, then waits.
        system.Mix(48000);
        // One second has been mixed, far more than the half needs, so the voice has run dry by now
        // and the position read here is where it waits.
        unsigned stalledAt = 0, later = 0;
        channel.GetPosition(&stalledAt, kUnitSamples);
        EXPECT_GT(stalledAt, 0u);
        EXPECT_LT(stalledAt, 8000u);
        // Mixing goes on while no bytes come: the position must stay put and the output be exact
        // silence, not a repeat of old samples.
        std::vector<float> waiting = system.Mix(2000);
        channel.GetPosition(&later, kUnitSamples);
        EXPECT_EQ(later, stalledAt) << "a stalled stream moved on";
        EXPECT_EQ(Energy(waiting), 0.0);
        bool playing = false;
        EXPECT_EQ(channel.IsPlaying(&playing), kOK) << "a stalled stream ended";
        // Everything arrives: the rest plays and the voice ends.
        trickle.available = trickle.bytes.size();
        std::vector<float> rest = system.Mix(20000);
        EXPECT_GT(Energy(rest), 1.0);
        EXPECT_EQ(channel.IsPlaying(&playing), kErrInvalidHandle) << type;
        // Released before the counts are compared, since the sound may hold its file open until
        // then. Each open that succeeded must have been closed once.
        sound->Release();
        EXPECT_EQ(trickle.opens, trickle.closes);
    }
}

// Damaged files of every kind: refused or played, never a crash or a read
// outside the data (the sanitizers watch).
TEST(SoundDecoders, DamagedFilesAreRefusedOrPlayedButNeverCrash)
{
    // A fixed seed gives the same damage on each run, so a failure can be repeated.
    uint32_t seed = 12345;
    auto next = [&seed]
    {
        seed = seed * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after very few steps, so the lowest eight are
        // dropped before callers take a remainder.
        return seed >> 8;
    };
    const uint32_t modes[] = {kModeDecodeToSample, kModeCompressedInMemory, kModeStream};
    // One system serves all 240 rounds, so harm done to its state by one damaged sound can show up
    // in a later round.
    ManualSystem system(48000, 512, 8);
    for (const auto& fixture : Fixtures())
        for (int round = 0; round < 40; ++round)
        {
            std::vector<uint8_t> bytes = fixture.bytes;
            // Even rounds are also cut, to between 1 byte and the full size. At least one byte
            // stays, which keeps the remainder taken below from dividing by zero.
            if (round % 2 == 0)
                bytes.resize(1 + next() % bytes.size());
            const int flips = 1 + int(next() % 16);
            for (int i = 0; i < flips && !bytes.empty(); ++i)
                bytes[next() % std::min<size_t>(bytes.size(), round < 20 ? 128 : bytes.size())] ^=
                    uint8_t(1u << (next() % 8));
            Sound* sound = nullptr;
            // The mode follows round % 3 and the cut round % 2, so each load kind meets both cut
            // and full-length data.
            const Result result = CreateFromMemory(system.Get(), bytes, modes[round % 3], &sound);
            // Whatever the damage, the answer has to be one of the engine's result codes and not a
            // stray value from a decoder library.
            ASSERT_GE(int(result), 0);
            ASSERT_LT(int(result), kResultCodeCount);
            if (result != kOK)
                continue;
            Channel channel;
            system->PlaySound(-1, sound, false, &channel);
            // Sets a rate none of the fixtures has, so damaged data also goes through resampling.
            channel.SetFrequency(61000.0f);
            system.Mix(3000);
            // The sound goes before bytes does at the end of the round, as a stream may still read
            // from that memory.
            sound->Release();
        }
}

// Installs counting callbacks, then makes a decoded sample, a playing stream and an echo unit, one
// for each memory type checked at the end.
TEST(SoundDecoders, SampleStreamAndUnitMemoryGoesThroughTheCallbacksByType)
{
    struct Counting
    {
        // A local class cannot have static data members, so the counts and their lock live in
        // static locals reached through functions.
        static std::map<uint32_t, int>& Types()
        {
            static std::map<uint32_t, int> types;
            return types;
        }
        static std::mutex& Lock()
        {
            static std::mutex lock;
            return lock;
        }
        static void* Alloc(size_t size, uint32_t type)
        {
            {
                // Allocations may come from more than one thread, and the map is not made for
                // that. The inner block frees the lock before the allocation itself.
                std::lock_guard<std::mutex> guard(Lock());
                Types()[type]++;
            }
            // aligned_alloc wants a size that is a multiple of the alignment, so 20 bytes become
            // 32. Its blocks are given back with std::free, as Free does.
            return std::aligned_alloc(16, (size + 15) & ~size_t(15));
        }
        static void* Realloc(void*, size_t, uint32_t) { return nullptr; }
        static void Free(void* p, uint32_t) { std::free(p); }
    };
    // The counts are static and would carry over if the test ran again in the same process.
    Counting::Types().clear();
    ASSERT_EQ(SetMemoryCallbacks(&Counting::Alloc, &Counting::Realloc, &Counting::Free, kMemoryAll), kOK);
    {
        ManualSystem system;
        Sound *sample = nullptr, *stream = nullptr;
        CreateFromMemory(system.Get(), Fixtures()[0].bytes, kModeDecodeToSample, &sample);
        CreateFromMemory(system.Get(), Fixtures()[0].bytes, kModeStream, &stream);
        DSP* echo = nullptr;
        system->CreateDSPByType(kDSPTypeEcho, &echo);
        Channel channel;
        system->PlaySound(-1, stream, false, &channel);
        system.Mix(16);
    }
    SetMemoryCallbacks(nullptr, nullptr, nullptr, 0);
    // Indexing a type that was not counted gives 0, so a missing one fails the check.
    EXPECT_GT(Counting::Types()[kMemorySampleData], 0);
    EXPECT_GT(Counting::Types()[kMemoryStreamDecode], 0);
    EXPECT_GT(Counting::Types()[kMemoryDSPBuffer], 0);
}
