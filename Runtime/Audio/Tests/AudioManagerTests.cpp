/*
 * Tests the audio manager: how its settings reach the sound engine, and how it lists, pauses and
 * resumes sources. Tests that begin with NewManager(false) set fields first and, where they need a
 * running system, call AwakeAfterLoad themselves; the others get a manager that is ready for use.
 * The DSP clock advances with the frames a test mixes, so start clocks can be compared exactly.
 * Log() collects messages, and a test that counts them after some setup clears it just before the
 * step in question.
 */
#include "Runtime/Audio/Tests/AudioTestFixture.h"

#include <cstring>
#include <fstream>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/Process/CommandLine.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Serialize/ObjectSerializationUtilities.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeBuilder.h"
#include "Runtime/TestSupport/TempFolder.h"

using namespace AudioTests;

namespace AudioManagerTestsLocal
{
// Reads four bytes in the machine's own byte order. The caller must keep offset + 4 within the
// vector, since indexing checks nothing.
int32_t IntAt(const std::vector<uint8_t>& bytes, size_t offset)
{
    int32_t v;
    // A copy instead of a pointer cast, so an offset that is not a multiple of 4 is fine and no
    // aliasing rule is broken.
    std::memcpy(&v, &bytes[offset], 4);
    return v;
}

float FloatAt(const std::vector<uint8_t>& bytes, size_t offset)
{
    float v;
    std::memcpy(&v, &bytes[offset], 4);
    return v;
}

// Restores the process's arguments.
struct ArgumentsScope
{
    explicit ArgumentsScope(std::vector<const char*> args) { SetupArgv(int(args.size()), args.data()); }
    // Leaves the single argument "test", whatever was set before the scope, so the scope's
    // switches do not reach managers created later.
    ~ArgumentsScope()
    {
        const char* none[] = {"test"};
        SetupArgv(1, none);
    }
};
} // namespace AudioManagerTestsLocal

using AudioManagerTestsLocal::FloatAt;
using AudioManagerTestsLocal::IntAt;

TEST_F(AudioTest, TheManagerStartsTheSoundSystemWithItsGroupTree)
{
    AudioManager& manager = NewManager();
    ASSERT_TRUE(manager.IsRunning());
    int output = 0;
    System()->GetOutput(&output);
    EXPECT_EQ(output, SoundEngine::kOutputManual);
    struct Group
    {
        SoundEngine::ChannelGroup* group;
        const char* name;
    };
    for (const Group& g : {Group{manager.GetChannelGroupFXIgnoreVolume(), "FX_IgnoreVol"},
                           Group{manager.GetChannelGroupFXUseVolume(), "FX_UseVol"},
                           Group{manager.GetChannelGroupNoFXIgnoreVolume(), "NoFX_IgnoreVol"},
                           Group{manager.GetChannelGroupNoFXUseVolume(), "NoFX_UseVol"}})
    {
        // Asserted, not just expected, because the lines below call through the pointer.
        ASSERT_NE(g.group, nullptr) << g.name;
        // The longest name, "NoFX_IgnoreVol", has 14 characters, so 32 leaves room for the
        // terminator.
        char name[32] = {};
        g.group->GetName(name, 32);
        EXPECT_STREQ(name, g.name);
    }
    unsigned size = 0;
    int unit = 0;
    System()->GetStreamBufferSize(&size, &unit);
    // The size means nothing without its unit: 64000 counts raw bytes here, not samples or
    // milliseconds.
    EXPECT_EQ(size, 64000u);
    EXPECT_EQ(unit, SoundEngine::kUnitRawBytes);
    EXPECT_TRUE(Log().Empty()) << Log().Last();
}

TEST_F(AudioTest, TheManagerVolumeActsOnBothUseVolumeGroups)
{
    AudioManager& manager = NewManager(false);
    // Set before the awake, so the test shows that a loaded volume reaches the groups without
    // another SetVolume call.
    manager.SetVolume(0.25f);
    manager.AwakeAfterLoad(kDidLoadFromDisk);
    for (SoundEngine::ChannelGroup* group :
         {manager.GetChannelGroupFXUseVolume(), manager.GetChannelGroupNoFXUseVolume()})
    {
        float volume = 0.0f;
        group->GetVolume(&volume);
        EXPECT_EQ(volume, 0.25f);
    }
    for (SoundEngine::ChannelGroup* group :
         {manager.GetChannelGroupFXIgnoreVolume(), manager.GetChannelGroupNoFXIgnoreVolume()})
    {
        float volume = 0.0f;
        group->GetVolume(&volume);
        EXPECT_EQ(volume, 1.0f);
    }
}

// The speaker mode: the project's, unless the driver offers less (7 is kept
// as it is); a refused one falls back to stereo.
TEST_F(AudioTest, TheSpeakerModeFollowsTheSettingsAndTheDriver)
{
    struct Case
    {
        int requested;
        int expectedSystem;
        bool fallbackMessage;
    };
    // Both 6 and -1 end at 2, but by different ways: 6 is lowered to what the driver offers
    // without a message, while -1 is refused and leaves one message.
    const Case cases[] = {{2, 2, false}, {6, 2, false}, {7, 7, false}, {1, 1, false}, {-1, 2, true}};
    for (const Case& c : cases)
    {
        // Cleared in each pass, so the count below is 0 or 1 for this mode alone.
        Log().Clear();
        AudioManager& manager = NewManager(false);
        manager.SetDefaultSpeakerMode(c.requested);
        manager.AwakeAfterLoad(kDidLoadFromDisk);
        ASSERT_TRUE(manager.IsRunning()) << c.requested;
        int mode = 0;
        System()->GetSpeakerMode(&mode);
        EXPECT_EQ(mode, c.expectedSystem) << c.requested;
        // For 6 the system runs at 2 while this still returns 6, so code that needs the mode in
        // use must ask the system.
        EXPECT_EQ(manager.GetActiveSpeakerMode(), c.requested) << "active mode reads the requested one";
        EXPECT_EQ(Log().Count("Sound engine could not set speaker mode to the one specified in the project settings. "
                              "Falling back to stereo."),
                  c.fallbackMessage ? 1 : 0);
        // A second awake sees no change and does not restart the system.
        SoundEngine::ChannelGroup* before = manager.GetChannelGroupFXUseVolume();
        manager.AwakeAfterLoad(kDidLoadFromDisk);
        EXPECT_EQ(manager.GetChannelGroupFXUseVolume(), before) << c.requested << " restarted again";
    }
}

TEST_F(AudioTest, AChangedSpeakerModeRestartsTheSystemAndSourcesPlayOn)
{
    AudioManager& manager = NewManager();
    GameObject& go = NewGameObject();
    AudioSource& source = Add<AudioSource>(go);
    // A clip streamed from its file: it makes its sound again after the restart.
    TestSupport::TempFolder folder("audio-restart");
    const std::string path = folder.Join("clip.resS");
    {
        // The block closes the stream before the clip reads the file; otherwise part of the data
        // could still sit in the stream's buffer. A sample of 16384 is half of full scale, 16384 /
        // 32768 = 0.5, well above the 0.3 checked at the end.
        const std::vector<uint8_t> wav = MakeWAV(std::vector<int16_t>(4800, 16384), 1, 48000);
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(wav.data()), std::streamsize(wav.size()));
    }
    AudioClip& clip = Make<AudioClip>();
    // No bytes are stored in the clip itself; the location set next is its only source of data.
    clip.SetStoredData(nullptr, 0, SoundEngine::kSoundTypeWAV, SoundEngine::kFormatPCM16, false, 0);
    clip.SetResourceLocation(path, 0, 0);
    ASSERT_TRUE(clip.RecreateSound());
    source.SetClip(&clip);
    SoundEngine::ChannelGroup* before = manager.GetChannelGroupFXUseVolume();
    manager.SetDefaultSpeakerMode(1);
    manager.AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_NE(manager.GetChannelGroupFXUseVolume(), before) << "no restart";
    // The source was added before the restart, which replaces the groups; it must have its own
    // again without being added anew.
    EXPECT_NE(source.GetDryGroup(), nullptr) << "the source did not rebuild its groups";
    source.StartPlayback(0.0);
    manager.UpdateAudio();
    // Mode 1 mixes one channel, so 64 floats hold 64 frames; in stereo the same call would need
    // 128.
    std::vector<float> mono(64);
    ASSERT_EQ(System()->Mix(64, mono.data()), SoundEngine::kOK);
    EXPECT_GT(mono[10], 0.3f) << "the clip plays after the restart";
}

TEST_F(AudioTest, TheDSPBufferIsSetOnlyWhenGiven)
{
    // 0 stands for not given and leaves the engine's length of 1024, while 512 replaces it. The
    // number of buffers stays 4 either way.
    for (int size : {0, 512})
    {
        AudioManager& manager = NewManager(false);
        manager.SetDSPBufferSize(size);
        manager.AwakeAfterLoad(kDidLoadFromDisk);
        unsigned length = 0;
        int count = 0;
        System()->GetDSPBufferSize(&length, &count);
        EXPECT_EQ(length, size == 0 ? 1024u : 512u);
        EXPECT_EQ(count, 4);
    }
}

TEST_F(AudioTest, DisabledAudioUsesTheNoSoundOutputAndSourcesStaySilent)
{
    AudioManager& manager = NewManager(false);
    manager.SetDisableAudio(true);
    manager.AwakeAfterLoad(kDidLoadFromDisk);
    int output = 0;
    System()->GetOutput(&output);
    EXPECT_EQ(output, SoundEngine::kOutputNoSound);
    AudioSource& source = Add<AudioSource>(NewGameObject());
    source.SetClip(&MakeClip(std::vector<float>(480, 0.5f), 1, 48000));
    // Cleared after the setup, so that only a message from StartPlayback would fail the test.
    Log().Clear();
    source.StartPlayback(0.0);
    // The source has a clip, so the null channel comes from the disabled audio and not from a lack
    // of something to play.
    EXPECT_TRUE(source.GetChannel().IsNull());
    EXPECT_TRUE(Log().Empty()) << Log().Last();
}

TEST_F(AudioTest, ResultsBecomeMessagesAndTheLastError)
{
    AudioManager& manager = NewManager();
    EXPECT_TRUE(manager.CheckSoundResult(SoundEngine::kOK, "prefix ... "));
    EXPECT_TRUE(Log().Empty());
    // The prefix goes in front of the engine's text unchanged, trailing space included, and the
    // code of the result is kept as the last error.
    EXPECT_FALSE(manager.CheckSoundResult(SoundEngine::kErrFormat, "Sound engine failed to initialize ... "));
    EXPECT_EQ(Log().Last(), "Sound engine failed to initialize ... Unsupported file or audio format.");
    EXPECT_EQ(manager.GetLastErrorCode(), 25);
    // 96 has no text of its own: the text falls back to a general one, but the code is kept as
    // given.
    EXPECT_FALSE(manager.CheckSoundResult(SoundEngine::Result(96), "x "));
    EXPECT_EQ(manager.GetLastErrorText(), "Unknown error.");
    EXPECT_EQ(manager.GetLastErrorCode(), 96);
    // Creation failures are only recorded.
    Log().Clear();
    SoundEngine::CreateSoundInfo info;
    // Raw data in memory carries no end mark, so its length must be given: "junk" is 4 bytes.
    info.length = 4;
    EXPECT_EQ(manager.CreateSound("junk", SoundEngine::kModeNameIsMemory, info, false), nullptr);
    // The last error was 96 until here, so reading kErrFormat proves that this failure was
    // recorded although nothing is logged.
    EXPECT_EQ(manager.GetLastErrorCode(), SoundEngine::kErrFormat);
    EXPECT_TRUE(Log().Empty());
}

TEST_F(AudioTest, TheCurrentListenerIsTheLastAddedStillListed)
{
    AudioManager& manager = NewManager();
    EXPECT_EQ(manager.CurrentListener(), nullptr);
    AudioListener& first = Add<AudioListener>(NewGameObject("a"));
    AudioListener& second = Add<AudioListener>(NewGameObject("b"));
    EXPECT_EQ(manager.CurrentListener(), &second);
    // Disabling takes the listener off the list, so the one added before it becomes current again
    // and the count drops from 2 to 1.
    second.SetEnabled(false);
    EXPECT_EQ(manager.CurrentListener(), &first);
    EXPECT_EQ(manager.CountListeners(), 1);
}

TEST_F(AudioTest, TheProfilerSwitchSetsInitFlag32)
{
    {
        // The arguments must be in place before NewManager, which takes the flags from them. The
        // scope ends with the block, so the second manager finds no switch.
        AudioManagerTestsLocal::ArgumentsScope args({"player", "-soundprofiler"});
        AudioManager& manager = NewManager();
        EXPECT_EQ(manager.GetInitFlags(), 32u);
    }
    AudioManager& manager = NewManager();
    EXPECT_EQ(manager.GetInitFlags(), 0u);
}

TEST_F(AudioTest, SoundMemoryGoesUnderTheLabelOfItsType)
{
    struct Case
    {
        uint32_t type;
        MemLabelId label;
    };
    // 0x10008 is 8 with a higher bit added and still gets the label of 8, so extra bits must not
    // disturb the choice. 16 and 0 match none of the special types and get the general label.
    const Case cases[] = {{1, kMemSoundStream},   {2, kMemSoundStream},         {4, kMemSoundSample},
                          {8, kMemSoundExtraDSP}, {0x10008, kMemSoundExtraDSP}, {16, kMemSound},
                          {0, kMemSound}};
    for (const Case& c : cases)
        EXPECT_EQ(SoundMemoryLabel(c.type), c.label) << c.type;
    void* block = SoundEngineAlloc(100, 4);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
    // The block may move, so the returned pointer replaces the old one. The same type, 4, goes to
    // the allocation, the reallocation and the free.
    block = SoundEngineRealloc(block, 300, 4);
    SoundEngineFree(block, 4);
}

TEST_F(AudioTest, PausingTwiceChangesNothingAndResumingMovesAPendingStartByThePause)
{
    AudioManager& manager = NewManager();
    AudioSource& source = Add<AudioSource>(NewGameObject());
    source.SetClip(&MakeClip(std::vector<float>(48000, 0.5f), 1, 48000));
    // A start a second after the next update.
    source.StartPlayback(-1.0);
    EXPECT_EQ(manager.CountDelayedStarts(), 1);
    manager.UpdateAudio();
    unsigned high = 0, low = 0;
    source.GetChannel().GetDelay(SoundEngine::kDelayStartAtClock, &high, &low);
    // The start clock comes in two 32-bit halves. The high one is widened before the shift,
    // because shifting a 32-bit value by 32 is undefined.
    const uint64_t start = uint64_t(high) << 32 | low;
    // Nothing is mixed after the update, so Clock() still reads what it read during it.
    EXPECT_EQ(start, Clock() + 48000);
    manager.SetPause(true);
    EXPECT_EQ(manager.CountPausedSources(), 1);
    manager.SetPause(true);
    EXPECT_EQ(manager.CountPausedSources(), 1);
    // The clock runs on during the pause. These 1000 frames are what the resume must add to the
    // start, so that the remaining wait is as long as before.
    Mix(1000);
    manager.SetPause(false);
    EXPECT_EQ(manager.CountPlayingSources(), 1);
    source.GetChannel().GetDelay(SoundEngine::kDelayStartAtClock, &high, &low);
    EXPECT_EQ(uint64_t(high) << 32 | low, start + 1000) << "the pending start did not move by the pause";
}

TEST_F(AudioTest, ASourceStartedWhileThePlayerIsPausedWaitsPaused)
{
    AudioManager& manager = NewManager();
    manager.SetPause(true);
    AudioSource& source = Add<AudioSource>(NewGameObject());
    source.SetClip(&MakeClip(std::vector<float>(48000, 0.5f), 1, 48000));
    source.StartPlayback(-0.5);
    EXPECT_TRUE(manager.IsListedPaused(source));
    bool paused = false;
    source.GetChannel().GetPaused(&paused);
    EXPECT_TRUE(paused);
    manager.UpdateAudio();
    // An update during the pause must not use up the delay; the source still holds it for the
    // resume.
    EXPECT_TRUE(source.HasStartDelay());
    unsigned high = 0, low = 0;
    source.GetChannel().GetDelay(SoundEngine::kDelayStartAtClock, &high, &low);
    const uint64_t start = uint64_t(high) << 32 | low;
    Mix(500);
    manager.SetPause(false);
    source.GetChannel().GetDelay(SoundEngine::kDelayStartAtClock, &high, &low);
    EXPECT_EQ(uint64_t(high) << 32 | low, start + 500);
    // No update comes in between, so SetPause(false) itself releases the channel.
    source.GetChannel().GetPaused(&paused);
    EXPECT_FALSE(paused);
}

TEST_F(AudioTest, ScriptBuffersKeepTheirArraysForTheirLengths)
{
    AudioManager& manager = NewManager();
    ScriptAudioBuffers& buffers = manager.GetScriptBuffers();
    EXPECT_EQ(buffers.GetReaderLength(), 4096u);
    // 1024 frames of the DSP buffer times 2 channels.
    EXPECT_EQ(buffers.GetFilterLength(), 1024u * 2u);
    ScriptingArrayRef kept = buffers.FilterBufferOfLength(2048);
    ASSERT_TRUE(kept);
    EXPECT_EQ(buffers.FilterBufferOfLength(2048).Get(), kept.Get()) << "a block of the kept length got a new array";
    float* samples = static_cast<float*>(ScriptingArrayElementAddress(kept.Get(), 0, sizeof(float)));
    samples[0] = 1.5f;
    // 1023 is the last index of the shorter array asked for next, so both ends of the copied range
    // are checked.
    samples[1023] = 2.5f;
    // Another length gives a new array that takes over the samples of the kept one, as far as they
    // fit.
    ScriptingArrayRef other = buffers.FilterBufferOfLength(1024);
    ASSERT_TRUE(other);
    EXPECT_NE(other.Get(), kept.Get());
    EXPECT_EQ(ScriptingArrayLength(other.Get()), 1024u);
    const float* copied = static_cast<const float*>(ScriptingArrayElementAddress(other.Get(), 0, sizeof(float)));
    EXPECT_EQ(copied[0], 1.5f);
    EXPECT_EQ(copied[1023], 2.5f);
    EXPECT_EQ(ScriptingArrayLength(buffers.ReaderBufferOfLength(4096).Get()), 4096u);
}

TEST_F(AudioTest, TheManagerRoundTripsByteForByteInItsLayout)
{
    AudioManager& manager = NewManager(false);
    manager.SetVolume(0.75f);
    manager.SetDefaultSpeakerMode(5);
    manager.SetDSPBufferSize(256);
    manager.SetDisableAudio(true);
    std::vector<uint8_t> bytes;
    WriteObjectToVector(manager, bytes);
    ASSERT_EQ(bytes.size(), 25u) << "six 4-byte fields and a final byte, no padding";
    EXPECT_EQ(FloatAt(bytes, 0), 0.75f);
    // The test never sets this field, so 347 is the value the manager came with. The offset
    // follows from the order of names below: volume at 0, rolloff scale at 4, speed of sound at 8.
    EXPECT_EQ(FloatAt(bytes, 8), 347.0f);
    EXPECT_EQ(IntAt(bytes, 16), 5);
    EXPECT_EQ(IntAt(bytes, 20), 256);
    EXPECT_EQ(bytes[24], 1);
    // Made directly and not by NewManager, so the test deletes it itself at the end.
    AudioManager* copy = static_cast<AudioManager*>(
        Object::CreateObjectOfClass(ClassID(AudioManager), 0, kMemManager, kCreateObjectDefault));
    ASSERT_TRUE(ReadObjectFromVector(*copy, bytes));
    std::vector<uint8_t> again;
    WriteObjectToVector(*copy, again);
    // Comparing whole buffers also covers the rolloff scale at 4 and the Doppler factor at 12,
    // which are not read singly above.
    EXPECT_EQ(again, bytes);
    TypeTree tree;
    GenerateTypeTree(*copy, tree);
    EXPECT_EQ(tree.m_Type, "AudioManager");
    std::vector<std::string> names;
    for (const auto& child : tree.m_Children)
        names.push_back(child->m_Name + ":" + child->m_Type);
    // The stored names mix two styles, such as "Rolloff Scale" and "m_SpeedOfSound"; spelling,
    // type and order are all part of the layout checked here.
    EXPECT_EQ(names, (std::vector<std::string>{"m_Volume:float", "Rolloff Scale:float", "m_SpeedOfSound:float",
                                               "Doppler Factor:float", "Default Speaker Mode:int",
                                               "m_DSPBufferSize:int", "m_DisableAudio:bool"}));
    EXPECT_NE(tree.m_Children[0]->m_MetaFlag & 0x800, 0u);
    DeleteObjectNow(copy);
}

TEST_F(AudioTest, RigidBodiesOnTheObjectOrAnAncestorMeanFixedStepVelocities)
{
    GameObject& parent = NewGameObject("parent");
    GameObject& child = NewGameObject("child");
    child.QueryComponent<Transform>()->SetParent(parent.QueryComponent<Transform>());
    // 2 means velocities taken in frame updates, 1 means velocities taken in fixed steps.
    EXPECT_EQ(AudioManager::ResolveVelocityUpdateMode(child), 2);
    // Only the parent gets the body, yet the child's answer changes: the search goes up through
    // the ancestors and is done at the call.
    AddComponentOfClass(parent, 54);
    EXPECT_EQ(AudioManager::ResolveVelocityUpdateMode(child), 1);
    EXPECT_EQ(AudioManager::ResolveVelocityUpdateMode(parent), 1);
}
