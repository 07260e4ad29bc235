/*
 * Checks clips from the arrival of their bytes to the samples heard, for data kept inline,
 * streamed from a resource file or still downloading. The tests that need sound call NewManager
 * first; the others check plain decisions, the download callbacks or the silence without a sound
 * system. Playback is checked by starting a source, mixing a fixed number of frames and comparing
 * them with the samples put in. Failures are checked through the log, the instance counts and the
 * reference counts, so a clip that leaks or repeats a message is noticed too.
 */
#include "Runtime/Audio/Tests/AudioTestFixture.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <mutex>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Serialize/ObjectSerializationUtilities.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/TransferFunctions/ByteArrayTransfer.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/TestSupport/TempFolder.h"
#include "Runtime/WebRequest/WWW.h"

using namespace AudioTests;

namespace AudioClipTestsLocal
{
// A download whose bytes and progress the test sets.
class TestDownload : public WWW
{
public:
    explicit TestDownload(std::string url)
        : WWW(false, 0, 0),
          m_Url(std::move(url))
    {
    }
    const uint8_t* GetData() override { return m_Bytes.data(); }
    const uint8_t* GetPartialData() override { return m_Bytes.data(); }
    size_t GetSize() override { return m_Bytes.size(); }
    // Never more than the bytes that exist, even if a test sets m_Received higher. The pointer
    // from GetPartialData covers the whole buffer, so this size alone tells a reader where to
    // stop.
    size_t GetPartialSize() override { return std::min(m_Received, m_Bytes.size()); }
    double GetETA() override { return 0.0; }
    // A plain mutex, not a recursive one: a reader must unlock before it locks again on the same
    // thread.
    void LockPartialData() override { m_Lock.lock(); }
    void UnlockPartialData() override { m_Lock.unlock(); }
    void Cancel() override {}
    float GetProgress() override { return m_Progress; }
    float GetUploadProgress() override { return 1.0f; }
    const char* GetUrl() override { return m_Url.c_str(); }
    bool IsDownloadingDone() override { return m_Done; }
    void StopWebStreamThread() override {}
    int GetType() const override { return kTypePlain; }
    bool IsRequestDone() override { return m_Done; }
    // The full size from the start, whatever m_Received says.
    uint64_t GetExpectedSize() override { return m_Bytes.size(); }

    std::vector<uint8_t> m_Bytes;
    size_t m_Received = 0;
    // Set by hand and not derived from m_Received, so a test can have bytes arrived with no
    // progress known.
    float m_Progress = 0.0f;
    bool m_Done = false;

private:
    // Private, so a test can neither delete a download nor put it on the stack; its life is ruled
    // by the reference count.
    ~TestDownload() override = default;
    std::string m_Url;
    std::mutex m_Lock;
};

// Releases the test's reference at the end of the scope.
struct DownloadHolder
{
    explicit DownloadHolder(const char* url)
        : download(new TestDownload(url))
    {
    }
    // Gives up the test's reference only. A clip that took the download holds another, and the
    // download lives until that one goes as well.
    ~DownloadHolder() { download->Release(); }
    TestDownload* download;
};
} // namespace AudioClipTestsLocal

using AudioClipTestsLocal::DownloadHolder;

TEST_F(AudioTest, SoundTypesComeFromTheURLsExtension)
{
    struct Case
    {
        const char* url;
        int type;
        bool playable;
    };
    // The type ignores letter case and needs a dot in the last part of the path, so "dir.mp3/file"
    // has none. Ogg is recognized but not playable as a download, which is why type and playable
    // are separate columns.
    const Case cases[] = {
        {"http://x/a.MP3", SoundEngine::kSoundTypeMPEG, true},
        {"http://x/a.mp2", SoundEngine::kSoundTypeMPEG, true},
        {"a.Ogg", SoundEngine::kSoundTypeOggVorbis, false},
        {"song.wav", SoundEngine::kSoundTypeWAV, true},
        {"t.it", SoundEngine::kSoundTypeIT, true},
        {"t.XM", SoundEngine::kSoundTypeXM, true},
        {"t.s3m", SoundEngine::kSoundTypeS3M, true},
        {"t.mod", SoundEngine::kSoundTypeMOD, true},
        {"a.aiff", SoundEngine::kSoundTypeUnknown, false},
        {"noextension", SoundEngine::kSoundTypeUnknown, false},
        {"dir.mp3/file", SoundEngine::kSoundTypeUnknown, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(SoundTypeFromExtension(c.url), c.type) << c.url;
        EXPECT_EQ(IsSoundTypeSupportedForDownload(c.url), c.playable) << c.url;
    }
}

// Needs no manager, because the mode is worked out from the clip's fields alone.
TEST_F(AudioTest, TheSoundModeFollowsLoadKindTypeAndDimension)
{
    struct Case
    {
        int loadKind;
        int type;
        bool threeD;
        bool resource;
        uint32_t mode;
    };
    // The first two rows differ only in dimension: 3D sets 0x10 where 2D sets 0x08. Later rows are
    // written as that base for the dimension plus the bits that load kind and type add, so
    // 0x4008852 in the first row is 0x4008052 | 0x800.
    const Case cases[] = {
        {0, SoundEngine::kSoundTypeWAV, true, false, 0x4008852},
        {0, SoundEngine::kSoundTypeWAV, false, false, 0x400884A},
        {1, SoundEngine::kSoundTypeMPEG, true, false, 0x4008052 | 0x4000 | 0x800 | 0x200},
        {1, SoundEngine::kSoundTypeOggVorbis, true, false, 0x4008052 | 0x800 | 0x80},
        {1, SoundEngine::kSoundTypeXM, false, false, 0x400804A | 0x4000 | 0x800 | 0x200},
        {2, SoundEngine::kSoundTypeWAV, true, true, 0x4008052 | 0x80},
        {2, SoundEngine::kSoundTypeMPEG, true, true, 0x4008052 | 0x4000 | 0x80},
    };
    for (const Case& c : cases)
    {
        AudioClip& clip = Make<AudioClip>();
        const uint8_t byte = 0;
        // One byte is enough, as the test asks for the mode and never for a sound.
        clip.SetStoredData(&byte, 1, c.type, 0, c.threeD, c.loadKind);
        if (c.resource)
            clip.SetResourceLocation("/x.resS", 16, 32);
        EXPECT_EQ(clip.GetSoundMode(), c.mode) << "load kind " << c.loadKind << " type " << c.type;
        if (c.resource)
        {
            // The info must carry the clip's place in the resource file: the location was set as
            // offset 16, then size 32, and a swap of the two would show here.
            const SoundEngine::CreateSoundInfo info = clip.BuildCreateSoundInfo();
            EXPECT_EQ(info.length, 32u);
            EXPECT_EQ(info.fileOffset, 16u);
        }
    }
}

TEST_F(AudioTest, ASampleClipFreesItsDataOnceItsSoundExists)
{
    NewManager();
    // 4410 interleaved values over two channels are 2205 frames, a tenth of a second at 22050 Hz.
    AudioClip& clip = MakeClip(std::vector<float>(2205 * 2, 0.25f), 2, 22050, true);
    EXPECT_EQ(clip.GetSoundState(), AudioClip::kSoundCreated);
    EXPECT_TRUE(clip.GetAudioData().empty());
    EXPECT_EQ(clip.GetFrequency(), 22050);
    EXPECT_EQ(clip.GetChannelCount(), 2);
    EXPECT_EQ(clip.GetBitsPerSample(), 16);
    EXPECT_TRUE(clip.Is3D());
    uint32_t mode = 0;
    clip.GetSound()->GetMode(&mode);
    // Only the two low bits are compared, so the other mode bits may change without breaking this
    // test.
    EXPECT_EQ(mode & 0x3u, SoundEngine::kModeNoLoop) << "looping is the channel's business";
}

// NewManager is left out on purpose: a clip must accept its data, report no sound and give a null
// channel without logging anything.
TEST_F(AudioTest, WithoutASoundSystemClipsStaySilentWithoutMessages)
{
    AudioClip& clip = MakeClip(std::vector<float>(100, 0.25f), 1, 22050);
    EXPECT_EQ(clip.GetSoundState(), AudioClip::kNoSound);
    EXPECT_TRUE(clip.CreateChannel(nullptr).IsNull());
    EXPECT_TRUE(Log().Empty()) << Log().Last();
}

// A clip streamed from its resource file reads the place of its data and
// plays exactly what lies there.
TEST_F(AudioTest, AClipStreamedFromItsResourceFilePlaysTheBytesThere)
{
    NewManager();
    TestSupport::TempFolder folder("audio-clip");
    std::vector<int16_t> samples(3000);
    // Neighbouring samples differ by 37, so a read that starts one sample off fails at once. The
    // ramp runs from -10000 up to 9980 at i = 540 and wraps to -9983 at 541.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = int16_t((int(i) * 37) % 20000 - 10000);
    const std::vector<uint8_t> wav = MakeWAV(samples, 1, 48000);
    const std::string base = folder.Join("sharedassets0.assets");
    {
        std::ofstream out(base + ".resS", std::ios::binary);
        // Filler ahead of the WAV: a clip that ignored its offset of 100 would read these bytes
        // instead of a header.
        out << std::string(100, 'z');
        out.write(reinterpret_cast<const char*>(wav.data()), std::streamsize(wav.size()));
    }
    // What the clip's read pass finds in a stream: the leading fields, then
    // (size, offset) into the streamed resource file.
    std::vector<uint8_t> stream = {0, 0, 0, 0};
    // Appends the low byte first, so 100 becomes 100, 0, 0, 0.
    auto put = [&stream](uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            stream.push_back(uint8_t(v >> (8 * i)));
    };
    put(SoundEngine::kFormatPCM16);
    put(SoundEngine::kSoundTypeWAV);
    // The 3D flag, the hardware flag and two bytes of padding, all zero: a 2D clip without
    // hardware.
    stream.insert(stream.end(), {0, 0, 0, 0});
    put(AudioClip::kStreamFromDisk);
    // An inline clip has its array length at this place. For a clip streamed from disk the same
    // number is the size in the resource file, and the offset follows it.
    put(uint32_t(wav.size()));
    put(100);
    OwnedResourceImages images;
    LoadResourceImages(base, images);
    MemoryCacheReader reader(stream);
    StreamedBinaryRead read;
    CacheReadCursor& cursor = read.Init(0);
    cursor.InitRead(reader, 0, stream.size());
    // Must be set before TransferRead: the stream holds only size and offset, and the path of the
    // resource file comes from this group.
    cursor.SetResourceImageGroup(images.GetGroup());
    AudioClip& clip = Make<AudioClip>();
    clip.TransferRead(read);
    // The read pass took no more than the 28 bytes put into the stream.
    EXPECT_FALSE(cursor.IsOutOfBounds());
    cursor.EndRead();
    EXPECT_EQ(clip.GetResourcePath(), base + ".resS");
    EXPECT_EQ(clip.GetResourceOffset(), 100u);
    EXPECT_EQ(clip.GetResourceSize(), uint32_t(wav.size()));
    ASSERT_TRUE(clip.RecreateSound());
    EXPECT_EQ(clip.GetStreamInstanceCount(), 1u);

    AudioSource& source = Add<AudioSource>(NewGameObject());
    // Panned fully left, the mono clip reaches the left output at full level, so the mix can be
    // compared with the samples directly.
    source.SetPan(-1.0f);
    source.SetClip(&clip);
    source.StartPlayback(0.0);
    Manager().UpdateAudio();
    // Ten frames more than the clip has, so its end is mixed too.
    std::vector<float> out = Mix(3010);
    // The output is interleaved stereo: frame i has its left value at i * 2. Dividing by 32768
    // brings the 16-bit samples to the mixer's float range.
    for (size_t i = 0; i < samples.size(); ++i)
        ASSERT_NEAR(out[i * 2], samples[i] / 32768.0f, 1e-6) << "frame " << i;
    // Frame 3005 lies past the clip's 3000 samples; anything but silence would mean that bytes
    // beyond the clip's size were played.
    EXPECT_EQ(out[3005 * 2], 0.0f);
}

TEST_F(AudioTest, TwoSourcesOfAStreamedClipGetTwoInstancesAndAFinishedOneIsReused)
{
    NewManager();
    AudioClip& clip = Make<AudioClip>();
    // Raw PCM kept in memory is streamed from there (not a compressible type).
    const std::vector<int16_t> pcm(480, 1000);
    // The size is in bytes: 480 samples of two bytes make 960.
    clip.SetStoredData(reinterpret_cast<const uint8_t*>(pcm.data()), pcm.size() * 2, SoundEngine::kSoundTypeRaw,
                       SoundEngine::kFormatPCM16, false, AudioClip::kCompressedInMemory);
    ASSERT_TRUE(clip.RecreateSound());
    // Without the stream bit the instance counts below would prove nothing, so the test stops here
    // if it is missing.
    ASSERT_NE(clip.GetSoundMode() & SoundEngine::kModeStream, 0u);
    AudioSource& a = Add<AudioSource>(NewGameObject("a"));
    AudioSource& b = Add<AudioSource>(NewGameObject("b"));
    AudioSource& c = Add<AudioSource>(NewGameObject("c"));
    for (AudioSource* s : {&a, &b, &c})
        s->SetClip(&clip);
    // Nothing is mixed between the two starts, so the first instance is still busy when b asks and
    // a second one has to be made.
    a.StartPlayback(0.0);
    b.StartPlayback(0.0);
    EXPECT_EQ(clip.GetStreamInstanceCount(), 2u);
    Manager().UpdateAudio();
    // Much longer than the 480 samples, so both playbacks are over before c starts.
    Mix(2000);
    c.StartPlayback(0.0);
    EXPECT_EQ(clip.GetStreamInstanceCount(), 2u) << "a finished instance was not reused";
    EXPECT_FALSE(c.GetChannel().IsNull());
}

// A hardware stream has a single playback: a second source starting the clip takes it over and
// ends the first.
TEST_F(AudioTest, AHardwareStreamedClipPlaysOnceAtATime)
{
    NewManager();
    AudioClip& clip = Make<AudioClip>();
    const std::vector<uint8_t> wav = MakeWAV(std::vector<int16_t>(4800, 1000), 1, 48000);
    TestSupport::TempFolder folder("audio-hw");
    const std::string path = folder.Join("clip.resS");
    {
        // The inner scope closes the file, so its bytes are on disk before the clip opens it.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(wav.data()), std::streamsize(wav.size()));
    }
    clip.SetStoredData(nullptr, 0, SoundEngine::kSoundTypeWAV, 0, false, AudioClip::kStreamFromDisk);
    clip.SetResourceLocation(path, 0, uint32_t(wav.size()));
    // Set before RecreateSound, which succeeds for a hardware stream without making a sound yet.
    clip.SetUseHardware(true);
    ASSERT_TRUE(clip.RecreateSound());
    EXPECT_EQ(clip.GetSound(), nullptr) << "a hardware stream gets its sound at play";
    AudioSource& a = Add<AudioSource>(NewGameObject("a"));
    AudioSource& b = Add<AudioSource>(NewGameObject("b"));
    a.SetClip(&clip);
    b.SetClip(&clip);
    a.StartPlayback(0.0);
    // A copy of the handle, so the test can still ask about the first playback whatever source a
    // does with its own channel.
    SoundEngine::Channel first = a.GetChannel();
    ASSERT_FALSE(first.IsNull());
    b.StartPlayback(0.0);
    bool playing = false;
    // An invalid handle is the expected answer: starting b has ended the sound that a was playing.
    // The text after it is printed only on failure.
    EXPECT_EQ(first.IsPlaying(&playing), SoundEngine::kErrInvalidHandle) << "the first playback goes on";
    EXPECT_FALSE(b.GetChannel().IsNull());
}

TEST_F(AudioTest, ClipsRoundTripByteForByteInlineAndStreamed)
{
    NewManager();
    AudioClip& clip = Make<AudioClip>();
    clip.SetName("tone");
    const std::vector<uint8_t> data = {1, 2, 3, 4, 5};
    clip.SetStoredData(data.data(), data.size(), SoundEngine::kSoundTypeWAV, SoundEngine::kFormatPCM16, true,
                       AudioClip::kCompressedInMemory);
    std::vector<uint8_t> bytes;
    WriteObjectToVector(clip, bytes);
    // Name (4 + 4 + pad), format, type, 3D, hardware, pad, load kind, the array (4 + 5), pad.
    ASSERT_EQ(bytes.size(), 8u + 4 + 4 + 4 + 4 + 4 + 5 + 3);
    // Name length and text fill bytes 0 to 7, format 8 to 11 and type 12 to 15, which puts the 3D
    // flag at 16 and the hardware flag at 17. After two bytes of padding the load kind takes 20 to
    // 23, and the array length starts at 24.
    EXPECT_EQ(bytes[16], 1) << "3D";
    EXPECT_EQ(bytes[24], 5) << "array length";
    AudioClip& copy = Make<AudioClip>();
    ASSERT_TRUE(ReadObjectFromVector(copy, bytes));
    std::vector<uint8_t> again;
    WriteObjectToVector(copy, again);
    // Comparing the second write with the first catches any field that is written but not read
    // back.
    EXPECT_EQ(again, bytes);

    // Streamed from its resource file: the write pass writes an empty array.
    copy.SetResourceLocation("/x.resS", 8, 1000);
    std::vector<uint8_t> streamed;
    WriteObjectToVector(copy, streamed);
    // 28 bytes: the last four are the array's zero length. There is no room for the path, offset
    // or size, so the write pass does not store them.
    EXPECT_EQ(streamed.size(), 8u + 4 + 4 + 4 + 4 + 4);
    TypeTree tree;
    // The clip is streamed at this point, yet its type tree must still end with the data array.
    GenerateTypeTree(copy, tree);
    EXPECT_EQ(tree.m_Version, 4);
    ASSERT_GE(tree.m_Children.size(), 7u);
    EXPECT_EQ(tree.m_Children.back()->m_Name, "m_AudioData");
    EXPECT_EQ(tree.m_Children.back()->m_Type, "vector");
}

// Calls the callbacks directly, as the sound engine would, and moves the download's state between
// calls. No sound system is needed.
TEST_F(AudioTest, DownloadCallbacksAnswerWithTheBytesThatArrived)
{
    DownloadHolder holder("http://x/s.wav");
    AudioClipTestsLocal::TestDownload& d = *holder.download;
    d.m_Bytes.assign(400000, 7);
    unsigned size = 0;
    void* handle = nullptr;
    void* user = nullptr;
    // The callback's name argument carries the address of the download, not text.
    const char* name = reinterpret_cast<const char*>(&d);
    EXPECT_EQ(AudioClipDownloadOpen(nullptr, &size, &handle, &user), SoundEngine::kErrInvalidParam);
    EXPECT_EQ(AudioClipDownloadOpen(name, &size, &handle, &user), SoundEngine::kErrNotReady) << "nothing arrived";
    d.m_Received = 100000;
    d.m_Progress = 0.0f;
    ASSERT_EQ(AudioClipDownloadOpen(name, &size, &handle, &user), SoundEngine::kOK);
    // With progress 0 the total cannot be told, so the open succeeds with the largest unsigned
    // value as the size.
    EXPECT_EQ(size, 4294967295u) << "unknown total";
    AudioClipDownloadClose(handle, user);
    d.m_Progress = 0.25f;
    ASSERT_EQ(AudioClipDownloadOpen(name, &size, &handle, &user), SoundEngine::kOK);
    // 100000 bytes at a progress of 0.25 make a total of 400000, which is also the real size of
    // the data.
    EXPECT_EQ(size, 400000u);
    // Less than the 100000 bytes received, so the first read is filled completely and the second
    // finds only 30000 left.
    std::vector<uint8_t> buffer(70000);
    unsigned read = 0;
    EXPECT_EQ(AudioClipDownloadRead(handle, buffer.data(), 70000, &read, user), SoundEngine::kOK);
    EXPECT_EQ(read, 70000u);
    // Short of a download still arriving: what came so far, then "not ready".
    EXPECT_EQ(AudioClipDownloadRead(handle, buffer.data(), 70000, &read, user), SoundEngine::kOK);
    EXPECT_EQ(read, 30000u);
    // The position now equals the received size. While the download runs this means "wait", not
    // the end.
    EXPECT_EQ(AudioClipDownloadRead(handle, buffer.data(), 10, &read, user), SoundEngine::kErrNotReady);
    // Seeking is limited by what has arrived: 100000, just behind the last byte, is accepted and
    // 100001 is not.
    EXPECT_EQ(AudioClipDownloadSeek(handle, 100001, user), SoundEngine::kErrFileCouldNotSeek);
    EXPECT_EQ(AudioClipDownloadSeek(handle, 100000, user), SoundEngine::kOK);
    // Finished: a short read is the end.
    d.m_Done = true;
    EXPECT_EQ(AudioClipDownloadRead(handle, buffer.data(), 10, &read, user), SoundEngine::kErrFileEOF);
    EXPECT_EQ(read, 0u);
    // Puts the received size below the position of 100000. The bytes left must not be computed by
    // a plain unsigned subtraction, which would wrap to a huge count, and the answer is "not
    // ready" even though the download is done.
    d.m_Received = 50000;
    EXPECT_EQ(AudioClipDownloadRead(handle, buffer.data(), 10, &read, user), SoundEngine::kErrNotReady)
        << "a position past the received bytes";
    EXPECT_EQ(AudioClipDownloadRead(nullptr, buffer.data(), 10, &read, user), SoundEngine::kErrInvalidParam);
    EXPECT_EQ(AudioClipDownloadSeek(nullptr, 0, user), SoundEngine::kErrInvalidParam);
    EXPECT_EQ(AudioClipDownloadClose(nullptr, user), SoundEngine::kErrInvalidParam);
    EXPECT_EQ(AudioClipDownloadClose(handle, user), SoundEngine::kOK);
}

TEST_F(AudioTest, ClipsFromDownloadsRefuseWhatTheyCannotPlay)
{
    NewManager();
    AudioModule module;
    struct Case
    {
        const char* url;
        bool stream;
        const char* message;
    };
    // Ogg is refused with and without streaming, a tracker file only when streamed, and an unknown
    // extension before either question matters.
    const Case cases[] = {
        {"http://x/a.aiff", false,
         "Unable to determine the audio type from the URL (http://x/a.aiff) . Please specify the type."},
        {"http://x/a.xm", true,
         "Tracker files (XM/IT/MOD/S3M) cannot be streamed in realtime but must be fully downloaded before they can "
         "play."},
        {"http://x/a.Ogg", false, "Streaming of 'ogg' on this platform is not supported"},
        {"http://x/a.ogg", true, "Streaming of 'ogg' on this platform is not supported"},
    };
    for (const Case& c : cases)
    {
        // Each case counts its own message, so what the case before it logged has to go first.
        Log().Clear();
        DownloadHolder holder(c.url);
        EXPECT_EQ(module.ClipFromDownload(holder.download, false, c.stream, false, 0), nullptr) << c.url;
        EXPECT_EQ(Log().Count(c.message), 1) << Log().Last();
        // The count of 1 is the holder's own reference.
        EXPECT_EQ(holder.download->GetReferenceCount(), 1) << "a refused clip kept the download";
    }
    // The tracker download not streamed is taken; its sound waits for the bytes.
    DownloadHolder holder("http://x/a.xm");
    AudioClip* clip = module.ClipFromDownload(holder.download, false, false, false, 0);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(holder.download->GetStreamingAudioClip(), clip);
    // The holder's reference and the clip's.
    EXPECT_EQ(holder.download->GetReferenceCount(), 2);
    EXPECT_EQ(clip->GetSoundState(), AudioClip::kNoSound);
    // Deleting the clip must give its reference back and clear the download's pointer to it;
    // otherwise the download would point at a deleted clip.
    DeleteObjectNow(clip);
    EXPECT_EQ(holder.download->GetReferenceCount(), 1);
    EXPECT_EQ(holder.download->GetStreamingAudioClip(), nullptr);
}

TEST_F(AudioTest, AStreamedDownloadPlaysWhileItArrives)
{
    NewManager();
    AudioModule module;
    DownloadHolder holder("http://x/voice.wav");
    std::vector<int16_t> samples(24000, 12000);
    // Half a second of a constant level, so any frame the stream gets right has the same known
    // value.
    holder.download->m_Bytes = MakeWAV(samples, 1, 48000);
    // Half the bytes are about 12000 frames, as many as the first mix asks for, which brings the
    // stream to the edge of the received data.
    holder.download->m_Received = holder.download->m_Bytes.size() / 2;
    holder.download->m_Progress = 0.5f;
    AudioClip* clip = module.ClipFromDownload(holder.download, false, true, false, 0);
    ASSERT_NE(clip, nullptr);
    ASSERT_TRUE(clip->EnsureSound());
    AudioSource& source = Add<AudioSource>(NewGameObject());
    source.SetPan(-1.0f);
    source.SetClip(clip);
    source.StartPlayback(0.0);
    Manager().UpdateAudio();
    std::vector<float> first = Mix(12000);
    EXPECT_NEAR(first[100 * 2], 12000 / 32768.0f, 1e-6);
    EXPECT_TRUE(source.IsPlaybackActive()) << "the stream ended at the edge of what had arrived";
    // Raised before m_Done is set: a download that is done with bytes still short would be read as
    // finished at the old edge.
    holder.download->m_Received = holder.download->m_Bytes.size();
    holder.download->m_Done = true;
    // With the 12000 frames already mixed this makes 26000, past the clip's 24000. Frame 10000
    // here is frame 22000 of the clip, which lies in the half that arrived late.
    std::vector<float> rest = Mix(14000);
    EXPECT_NEAR(rest[10000 * 2], 12000 / 32768.0f, 1e-6);
    // The update after the mix is where the source lets go of a channel whose sound has ended.
    Manager().UpdateAudio();
    EXPECT_TRUE(source.GetChannel().IsNull()) << "the stream did not end with its bytes";
    // The source drops the clip before it is deleted, so it is not left with a clip that is gone.
    source.SetClip(nullptr);
    DeleteObjectNow(clip);
}

// When no voice is free, the extra instance made for the attempt must be released, and the clip
// must still be able to play afterwards.
TEST_F(AudioTest, AStreamInstanceThatGetsNoChannelIsReleased)
{
    NewManager();
    // Every voice taken by something more important.
    AudioClip& busy = MakeClip(std::vector<float>(48000, 0.1f), 1, 48000);
    std::vector<SoundEngine::Channel> held;
    for (int i = 0; i < 100; ++i)
    {
        SoundEngine::Channel channel = Manager().PlaySound(busy.GetSound(), true);
        ASSERT_FALSE(channel.IsNull());
        channel.SetPriority(0);
        held.push_back(channel);
    }
    AudioClip& clip = Make<AudioClip>();
    const std::vector<int16_t> pcm(480, 1000);
    clip.SetStoredData(reinterpret_cast<const uint8_t*>(pcm.data()), pcm.size() * 2, SoundEngine::kSoundTypeRaw,
                       SoundEngine::kFormatPCM16, false, AudioClip::kCompressedInMemory);
    ASSERT_TRUE(clip.RecreateSound());
    // The first instance fails to play; a second sound is made and must go.
    EXPECT_TRUE(clip.CreateChannel(nullptr).IsNull());
    // One instance is the count from before the attempt: the second sound is gone and the first is
    // kept.
    EXPECT_EQ(clip.GetStreamInstanceCount(), 1u);
    EXPECT_EQ(Manager().GetLastErrorCode(), SoundEngine::kErrNoFreeVoice);
    for (SoundEngine::Channel& channel : held)
        channel.Stop();
    // With the voices free again the same clip plays, which it could not do if it still referred
    // to the released sound.
    EXPECT_FALSE(clip.CreateChannel(nullptr).IsNull()) << "the clip's current sound was the released one";
}

// Data the sound engine refuses leaves the clip silent; the user hears why
// once, by the clip's name, whichever load kind and however often the clip
// is made again (a reload after a sound-system reset, another play).
TEST_F(AudioTest, AClipTheDecodersRefuseSaysSoOnceByName)
{
    NewManager();
    TestSupport::TempFolder folder("audio-damaged");
    const std::vector<uint8_t> wav = MakeWAV(std::vector<int16_t>(400, 1000), 1, 22050);
    std::vector<uint8_t> ogg = {'O', 'g', 'g', 'S'};
    // resize leaves the four signature bytes in place and fills only what follows, so the data
    // passes for Ogg at first sight and fails further in.
    ogg.resize(3000, 0x33);
    std::vector<uint8_t> mp3 = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 10};
    mp3.resize(3000, 0x00);
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        int type;
    };
    const Case cases[] = {
        {"a WAV cut inside its header", std::vector<uint8_t>(wav.begin(), wav.begin() + 30),
         SoundEngine::kSoundTypeWAV},
        {"Ogg pages of noise", ogg, SoundEngine::kSoundTypeOggVorbis},
        {"an MPEG tag and no frame", mp3, SoundEngine::kSoundTypeMPEG},
        {"noise said to be WAV", std::vector<uint8_t>(4000, 0x5A), SoundEngine::kSoundTypeWAV},
    };
    // Four kinds of damage by three load kinds make twelve clips, each with a message of its own.
    for (const Case& c : cases)
        for (int kind : {AudioClip::kDecompressOnLoad, AudioClip::kCompressedInMemory, AudioClip::kStreamFromDisk})
        {
            SCOPED_TRACE(std::string(c.what) + ", load kind " + std::to_string(kind));
            AudioClip& clip = Make<AudioClip>();
            clip.SetName("Broken");
            if (kind == AudioClip::kStreamFromDisk)
            {
                const std::string path = folder.Join("level0.resS");
                // The temporary stream closes at the end of the statement, so the bytes are on
                // disk before RecreateSound reads them. Each case overwrites the same file.
                std::ofstream(path, std::ios::binary)
                    .write(reinterpret_cast<const char*>(c.bytes.data()), std::streamsize(c.bytes.size()));
                clip.SetStoredData(nullptr, 0, c.type, 0, false, kind);
                clip.SetResourceLocation(path, 0, uint32_t(c.bytes.size()));
            }
            else
                clip.SetStoredData(c.bytes.data(), c.bytes.size(), c.type, 0, false, kind);
            Log().Clear();
            EXPECT_FALSE(clip.RecreateSound());
            // Stops the test if nothing was logged, since the lines below read the last message.
            ASSERT_EQ(Log().Logs().size(), 1u) << "a refused clip must say so";
            const std::string message = Log().Last();
            // rfind with position 0 matches only at the beginning, so this checks what the message
            // starts with.
            EXPECT_EQ(message.rfind("The AudioClip 'Broken' could not be decoded: ", 0), 0u) << message;
            // Compared before the clip is tried again, while the manager's last error is still the
            // one this message was made from.
            EXPECT_NE(message.find(Manager().GetLastErrorText()), std::string::npos)
                << "the sound engine's reason belongs in the message: " << message;
            // The log is not cleared here: both another try and a reload must leave the count at
            // one.
            EXPECT_FALSE(clip.RecreateSound());
            clip.ReloadAfterSystemReset();
            EXPECT_EQ(Log().Logs().size(), 1u) << "once per clip: " << Log().Last();
            Destroy(clip);
        }
}

// On the loading thread a clip's bytes are read where they lie in the mapped
// file and decoded by its awake there; what the clip keeps after that must be
// its own copy, since the file may close as soon as the awake returns. A clip
// read there by anyone but the loader (nobody to awake it before the file
// closes) never borrows the file's bytes.
TEST_F(AudioTest, AClipReadInPlaceOnTheLoadingThreadKeepsOnlyItsOwnBytes)
{
    NewManager();
    TestSupport::TempFolder folder("audio-in-place");
    const std::vector<uint8_t> wav = MakeWAV(std::vector<int16_t>(400, 1000), 1, 22050);
    const std::vector<uint8_t> noise(4000, 0x5A);
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        int kind;
        bool lent; // read by the loader: bytes borrowed, then its awake
        bool kept; // the clip keeps its bytes (no sound could be made)
    };
    // The first two clips get a sound and so drop their bytes, whichever load kind they have. The
    // noise gets none and keeps a copy, and the last clip is never awoken, so it still has the
    // bytes it copied while being read.
    const Case cases[] = {
        {"a WAV decoded on load", wav, AudioClip::kDecompressOnLoad, true, false},
        {"a WAV kept compressed", wav, AudioClip::kCompressedInMemory, true, false},
        {"noise the decoder refuses", noise, AudioClip::kDecompressOnLoad, true, true},
        {"a WAV read but never awoken", wav, AudioClip::kDecompressOnLoad, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        AudioClip& stored = Make<AudioClip>();
        stored.SetStoredData(c.bytes.data(), c.bytes.size(), SoundEngine::kSoundTypeWAV, SoundEngine::kFormatPCM16,
                             false, c.kind);
        const std::string path = folder.Join("sounds.assets");
        {
            // The writer goes out of scope before the same path is opened for reading.
            SerializedFileWriter writer;
            writer.AddObject(1, stored);
            ASSERT_TRUE(writer.WriteToFile(path));
        }
        // Declared outside the next scope because the clip has to outlive the file it is read
        // from.
        Object* read = nullptr;
        {
            SerializedFile file;
            ASSERT_TRUE(file.OpenFile(path, ResourceImageGroup(), 7168, 2, 0));
            file.BeginWholeFileRead();
            // Declared after the file and so destroyed before it: the record of borrowed bytes
            // never outlives what they were borrowed from.
            ByteArrayLoans loans;
            // Not registered: an id of its own, as the loader hands out.
            file.ReadObject(1, 0x3FFFFFF0, kCreateObjectFromNonMainThread, false, read, c.lent ? &loans : nullptr);
            ASSERT_NE(read, nullptr);
            ASSERT_EQ(read->GetClassID(), ClassID(AudioClip));
            const DynamicArray<uint8_t>& data = static_cast<AudioClip*>(read)->GetAudioData();
            // Borrowing is allowed exactly when a loans record was passed in; without one the clip
            // must have made its own copy already.
            EXPECT_EQ(!data.owns_data(), c.lent) << "borrowed with nobody to awake the clip, or copied needlessly";
            if (c.lent)
            {
                // Must run while the file is open, because the clip's data still points into it
                // until the awake has decoded or copied the bytes.
                read->AwakeOnLoadingThread();
                EXPECT_EQ(loans.Settle(), 0) << "the clip's awake left bytes borrowed from the file";
            }
            file.EndWholeFileRead();
        }
        // The file closes; its bytes change under any pointer left into it.
        {
            // Everything in the file becomes 0xEE, so a clip still pointing into it could not
            // match the expected bytes below.
            std::vector<uint8_t> other(c.bytes.size() + 4096, 0xEE);
            std::ofstream(path, std::ios::binary | std::ios::trunc)
                .write(reinterpret_cast<const char*>(other.data()), std::streamsize(other.size()));
        }
        AudioClip& clip = *static_cast<AudioClip*>(read);
        // Compares two truths: a sound was created exactly in the cases where the bytes are not
        // kept.
        EXPECT_EQ(clip.GetSoundState() == AudioClip::kSoundCreated, !c.kept);
        const DynamicArray<uint8_t>& data = clip.GetAudioData();
        if (c.kept)
        {
            EXPECT_TRUE(data.owns_data()) << "the clip kept a pointer into the closed file";
            // Owning the data is not enough; the copy must also have been taken while the file
            // still held the right bytes.
            EXPECT_EQ(std::vector<uint8_t>(data.begin(), data.end()), c.bytes) << "the kept bytes are not the file's";
        }
        else
        {
            EXPECT_TRUE(data.empty()) << "a clip with its sound made keeps no bytes";
        }
        Log().Clear();
        // The clip read from the file was never registered, so it is destroyed directly, while the
        // stored one came from Make and goes through Destroy.
        Object::DestructAndFree(read);
        Destroy(stored);
    }
}
