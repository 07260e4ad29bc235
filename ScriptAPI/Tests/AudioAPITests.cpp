/*
 * Drives the script audio classes against a real AudioManager with manual output, so sound time
 * moves when a test mixes frames. Tests create native objects, fetch their script wrappers, call
 * through the script side, and read the effect from the wrapper, the native object or its channel.
 * The fixture makes a manager and a log recorder for each test and destroys the noted objects
 * before the manager. Clips are WAV data built in memory. Tests of filters, reverb zones and
 * camera textures register the module's classes before they create such objects.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/VideoTexture.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Graphics/Tests/GraphicsTestSupport.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "ScriptAPI/Audio.h"
#include "ScriptAPI/AudioFilters.h"
#include "ScriptAPI/Tests/ScriptAPITestEnvironment.h"

namespace AudioAPITestsCpp
{

namespace SR = ScriptRuntime;
using ScriptRuntime::Ref;

namespace AudioAPITestsLocal
{
// Collects what Jukebox reports while it runs. The list lives as long as the process, so SetUp
// clears it; otherwise notes from an earlier run would end up in the comparison.
std::vector<std::string>& Notes()
{
    static std::vector<std::string> notes;
    return notes;
}

// A behaviour that drives its game object's source from script code.
class Jukebox : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(Jukebox, OrvexEngine::MonoBehaviour)
public:
    // Has to be set before Perform runs, which hands it to the source.
    Ref<OrvexEngine::AudioClip> song;
    void Perform()
    {
        // Looks the component up by class name on the behaviour's own game object, so the
        // behaviour must have been added to an object that has an AudioSource.
        Ref<OrvexEngine::AudioSource> source =
            SR::As<OrvexEngine::AudioSource>(GetComponent(SR::String::FromUtf8("AudioSource")));
        source->set_clip(song);
        // Above the upper limit on purpose: the volume read back is 1, and std::to_string writes
        // it as "volume 1.000000".
        source->set_volume(1.5f);
        source->set_loop(true);
        source->Play();
        Notes().push_back("volume " + std::to_string(source->get_volume()));
        Notes().push_back(source->get_isPlaying() ? "playing" : "silent");
        source->Pause();
        source->Stop();
        Notes().push_back(source->get_isPlaying() ? "playing" : "silent");
    }
};

// Builds a mono 16-bit PCM WAV image in memory: RIFF header, format chunk, data chunk. With 10
// frames the data takes 20 bytes and the whole image 64.
std::vector<uint8_t> ToneWAV(int frames, int rate)
{
    std::vector<uint8_t> out;
    // Appends the lowest byte first, as WAV requires, whatever the byte order of the machine.
    // 48000 is 0xBB80, so in four bytes it becomes 80 BB 00 00.
    auto put = [&out](uint32_t v, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            out.push_back(uint8_t(v >> (8 * i)));
    };
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out the first 8 bytes of the file: 36 bytes of remaining headers plus
    // two bytes per frame, so 56 for 10 frames.
    put(36 + frames * 2, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    // The format chunk is 16 bytes long: format 1 for PCM, one channel, the sample rate, bytes per
    // second, bytes per frame, and bits per sample. With one 16-bit channel a frame has 2 bytes,
    // so 48000 Hz gives 96000 bytes per second.
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(uint32_t(rate), 4);
    put(uint32_t(rate * 2), 4);
    put(2, 2);
    put(16, 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put(uint32_t(frames * 2), 4);
    // Every sample has the same value. The tests look at positions and states, not at the sound.
    for (int i = 0; i < frames; ++i)
        put(8000, 2);
    return out;
}
} // namespace AudioAPITestsLocal

ORVEX_SCRIPT_CLASS(AudioAPITestsLocal::Jukebox, "Assembly-CSharp.dll", "", "Jukebox")
{
    // The names given here are how the engine finds the members: CallMethodByName("Perform") in
    // the test depends on the second line.
    c.Field("song", &AudioAPITestsLocal::Jukebox::song);
    c.Method<&AudioAPITestsLocal::Jukebox::Perform>("Perform");
}

namespace AudioAPITestsLocal
{
// Gets the wrapper of a native object as script class T. The result has to be checked where the
// class may not be registered, as the filter test does.
template <class T>
Ref<T> ScriptOf(::Object* native)
{
    return SR::As<T>(Ref<SR::Object>(GetOrCreateScriptingWrapper(native)));
}

// Gives each test its own audio manager, log recorder and empty note list, along with helpers for
// sources, clips and the mixer clock.
class AudioAPITest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ScriptAPITesting::InitializeEngineForScriptAPI();
        // Chosen before the manager is created and woken, so that its sound system is advanced by
        // Mix and not by a device. Exact positions such as 700 samples depend on this.
        SoundEngine::SetDefaultOutput(SoundEngine::kOutputManual);
        // A manager that already exists is deleted first, since the new one takes over the
        // kAudioManager slot.
        if (AudioManager* old = GetAudioManagerPtr())
            DeleteObjectNow(old);
        AudioManager* manager = static_cast<AudioManager*>(
            Object::CreateObjectOfClass(ClassID(AudioManager), 0, kMemManager, kCreateObjectDefault));
        SetGameManager(kAudioManager, manager);
        manager->AwakeAfterLoad(kDidLoadFromDisk);
        // Created after the manager, so messages from its start stay out of the counts that the
        // tests check.
        m_Log = new LogRecorder();
        Notes().clear();
    }
    void TearDown() override
    {
        // Goes by instance ID and not by pointer, because a test may have destroyed an object
        // already; an ID that is no longer found is skipped. The manager goes afterwards, while
        // the sources and clips that use its system are gone.
        for (int id : m_Objects)
            if (Object* object = FindObjectByInstanceID(id))
                DestroyObjectWithChecks(object);
        if (AudioManager* manager = GetAudioManagerPtr())
            DeleteObjectNow(manager);
        delete m_Log;
    }
    ::AudioSource& NewSource()
    {
        ::GameObject& go = CreateGameObject("speaker", "Transform", "AudioSource", nullptr);
        // Noting the game object is enough, as its components are destroyed with it.
        m_Objects.push_back(go.GetInstanceID());
        return *go.QueryComponent<::AudioSource>();
    }
    ::AudioClip& NewClip(int frames = 48000)
    {
        ::AudioClip& clip = *static_cast<::AudioClip*>(
            Object::CreateObjectOfClass(ClassID(AudioClip), 0, kMemAudio, kCreateObjectDefault));
        m_Objects.push_back(clip.GetInstanceID());
        // The default of 48000 frames at 48000 Hz makes a clip of one second; 96000 frames make
        // two.
        const std::vector<uint8_t> wav = ToneWAV(frames, 48000);
        // The data must be in place before AwakeAfterLoad, which treats the clip as one just read
        // from disk.
        clip.SetStoredData(wav.data(), wav.size(), SoundEngine::kSoundTypeWAV, SoundEngine::kFormatPCM16, false, 0);
        clip.AwakeAfterLoad(kDidLoadFromDisk);
        return clip;
    }
    // Joins the two halves of the clock into one number: high 1 and low 5 give 4294967301. The
    // cast has to come before the shift, since shifting a 32-bit value by 32 bits is undefined.
    uint64_t Clock()
    {
        unsigned high = 0, low = 0;
        GetAudioManager().GetSystem()->GetDSPClock(&high, &low);
        return uint64_t(high) << 32 | low;
    }
    void Mix(unsigned frames)
    {
        // Two floats per frame for stereo output, so Mix(700) needs room for 1400. The samples are
        // thrown away; what counts is that the clock and the channels move on.
        std::vector<float> out(size_t(frames) * 2);
        GetAudioManager().GetSystem()->Mix(frames, out.data());
    }

    LogRecorder* m_Log = nullptr;
    // Instance IDs of the objects that TearDown has to destroy. A test that creates an object
    // without the helpers adds its ID here itself.
    std::vector<int> m_Objects;
};
} // namespace AudioAPITestsLocal

using AudioAPITestsLocal::AudioAPITest;

// The module's whole class list, as the player registers it.
void RegisterEveryAudioClass()
{
    // The initialiser of a static runs once per process, so the classes are registered a single
    // time however many tests call this. The rebuild of the script class table below is done on
    // every call.
    static const bool registered = []
    {
        RegisterAudioModuleClasses();
        Object::InitializeAllClasses();
        BuildClassMessageTables();
        return true;
    }();
    (void)registered;
    GetMonoManager().RebuildClassIDToScriptingClass();
}
using AudioAPITestsLocal::ScriptOf;

TEST_F(AudioAPITest, VolumeIsClampedAndTheSameClipDoesNotStopTheSource)
{
    ::AudioSource& native = NewSource();
    Ref<OrvexEngine::AudioSource> source = ScriptOf<OrvexEngine::AudioSource>(&native);
    // Pairs of written and expected volume: 1.5 is cut to 1, -1 is raised to 0, and 0.25 lies in
    // range and stays.
    for (auto c : {std::pair<float, float>{1.5f, 1.0f}, {-1.0f, 0.0f}, {0.25f, 0.25f}})
    {
        source->set_volume(c.first);
        EXPECT_EQ(source->get_volume(), c.second) << c.first;
    }
    ::AudioClip& clip = NewClip();
    Ref<OrvexEngine::AudioClip> clipScript = ScriptOf<OrvexEngine::AudioClip>(&clip);
    source->set_clip(clipScript);
    EXPECT_EQ(source->get_clip().Get(), clipScript.Get());
    source->Play();
    EXPECT_TRUE(source->get_isPlaying());
    // Assigning the clip that is already set must leave playback alone, whereas the null clip
    // below stops the source.
    source->set_clip(clipScript);
    EXPECT_TRUE(source->get_isPlaying()) << "setting the same clip stopped the source";
    source->set_clip(nullptr);
    EXPECT_FALSE(source->get_isPlaying());
    EXPECT_FALSE(source->get_clip());
}

TEST_F(AudioAPITest, PlayWithADelayWarnsAndStartsThatManySamplesLater)
{
    ::AudioSource& native = NewSource();
    native.SetClip(&NewClip(96000));
    Ref<OrvexEngine::AudioSource> source = ScriptOf<OrvexEngine::AudioSource>(&native);
    // The delay counts samples at 44100 per second, not at the 48000 of this clip: 44100 samples
    // are one second, which is 48000 ticks of the output clock. Nothing is mixed in between, so
    // the clock read later is still the one at the start.
    source->Play(44100);
    EXPECT_EQ(
        m_Log->Count("Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed instead!"), 1);
    GetAudioManager().UpdateAudio();
    unsigned high = 0, low = 0;
    native.GetChannel().GetDelay(SoundEngine::kDelayStartAtClock, &high, &low);
    // One second of the output's clock.
    EXPECT_EQ(uint64_t(high) << 32 | low, Clock() + 48000);
    m_Log->Clear();
    // Without the argument there must be no warning, so the log is cleared first.
    source->Play();
    EXPECT_TRUE(m_Log->Empty()) << m_Log->Last();
}

TEST_F(AudioAPITest, PauseThenPlayResumesAndStopEndsPlaying)
{
    ::AudioSource& native = NewSource();
    native.SetClip(&NewClip());
    Ref<OrvexEngine::AudioSource> source = ScriptOf<OrvexEngine::AudioSource>(&native);
    source->Play();
    GetAudioManager().UpdateAudio();
    // The clip and the mixer both run at 48000 Hz, so 700 mixed frames move the position by 700
    // samples. The 300 frames mixed during the pause must not count: a restart would show 0, a
    // pause without effect 1000.
    Mix(700);
    source->Pause();
    EXPECT_FALSE(source->get_isPlaying());
    Mix(300);
    source->Play();
    unsigned position = 0;
    native.GetChannel().GetPosition(&position, SoundEngine::kUnitSamples);
    EXPECT_EQ(position, 700u) << "Play after Pause restarted";
    EXPECT_TRUE(source->get_isPlaying());
    // Half a second at 48000 samples per second is position 24000.
    source->set_time(0.5f);
    native.GetChannel().GetPosition(&position, SoundEngine::kUnitSamples);
    EXPECT_EQ(position, 24000u);
    source->Stop();
    EXPECT_FALSE(source->get_isPlaying());
}

TEST_F(AudioAPITest, ADestroyedSourceRaisesANullReference)
{
    ::AudioSource& native = NewSource();
    Ref<OrvexEngine::AudioSource> source = ScriptOf<OrvexEngine::AudioSource>(&native);
    // Destroys the game object and the source with it, while the script reference stays alive.
    // TearDown no longer finds the ID and skips it.
    DestroyObjectWithChecks(&native.GetGameObject());
    std::string raised = "no exception";
    try
    {
        source->Play();
    }
    catch (const SR::ScriptException& e)
    {
        raised = e.GetException()->GetClass().GetFullName();
    }
    EXPECT_EQ(raised, "System.NullReferenceException");
}

TEST_F(AudioAPITest, AScriptBehaviourPlaysItsSourceThroughTheAPI)
{
    ::AudioSource& native = NewSource();
    ::AudioClip& clip = NewClip();
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(
        Object::CreateObjectOfClass(ClassID(MonoBehaviour), 0, kMemBaseObject, kCreateObjectDefault));
    // The script class is set before the wrapper is requested, so that the wrapper is a Jukebox
    // and its song can be assigned. The behaviour joins the source's game object because Perform
    // searches there.
    behaviour->SetScriptClass(&SR::ClassOf<AudioAPITestsLocal::Jukebox>());
    native.GetGameObject().AddComponentInternal(behaviour);
    SR::As<AudioAPITestsLocal::Jukebox>(Ref<SR::Object>(GetOrCreateScriptingWrapper(behaviour)))->song =
        ScriptOf<OrvexEngine::AudioClip>(&clip);
    ASSERT_TRUE(behaviour->CallMethodByName("Perform"));
    EXPECT_EQ(AudioAPITestsLocal::Notes(), (std::vector<std::string>{"volume 1.000000", "playing", "silent"}));
    EXPECT_TRUE(native.GetLoop());
    EXPECT_EQ(native.GetClip(), &clip);
}

TEST_F(AudioAPITest, ClipCallbacksAndCameraEntriesAnswerTheirScripts)
{
    ::AudioClip& clip = NewClip(10);
    Ref<OrvexEngine::AudioClip> script = ScriptOf<OrvexEngine::AudioClip>(&clip);
    // No callbacks are set yet, so these two calls must simply return. The same calls are repeated
    // below with callbacks in place.
    script->InvokePCMReaderCallback_Internal(SR::ArrayRef<float>::New(4));
    script->InvokePCMSetPositionCallback_Internal(5);
    int seenPosition = -1;
    size_t seenLength = 0;
    // The lambdas refer to local variables of this test, so the callbacks must not be invoked
    // after the test body has ended.
    script->m_PCMReaderCallback =
        OrvexEngine::PCMReaderCallback::Create([&](SR::ArrayRef<float> data) { seenLength = data.Length(); });
    script->m_PCMSetPositionCallback =
        OrvexEngine::PCMSetPositionCallback::Create([&](int32_t position) { seenPosition = position; });
    script->InvokePCMReaderCallback_Internal(SR::ArrayRef<float>::New(4));
    script->InvokePCMSetPositionCallback_Internal(5);
    EXPECT_EQ(seenLength, 4u);
    EXPECT_EQ(seenPosition, 5);

    OrvexEngine::WebCamDevice device;
    device.m_Name = SR::String::FromUtf8("Front Camera");
    device.m_Flags = 1;
    EXPECT_EQ(SR::ToUtf8(device.get_name()), "Front Camera");
    EXPECT_TRUE(device.get_isFrontFacing());
    // The value 2 is not zero and still means not front facing, so the lowest bit decides and not
    // the whole number.
    device.m_Flags = 2;
    EXPECT_FALSE(device.get_isFrontFacing());
}
// The filters and the reverb zone from script code: the component a script
// finds is the script class of its name; a write is clamped as a loaded
// component is, and the filter's unit gets it at once.
TEST_F(AudioAPITest, FilterAndZonePropertiesReachTheSoundEngineClamped)
{
    // Must come before the game object is created, since its filter and zone components are
    // requested by class name.
    RegisterEveryAudioClass();
    ::GameObject& go = CreateGameObject("speaker", "Transform", "AudioSource", "AudioLowPassFilter", "AudioEchoFilter",
                                        "AudioReverbZone", nullptr);
    m_Objects.push_back(go.GetInstanceID());
    // Any component can serve as the starting point, because GetComponent searches the whole game
    // object.
    Ref<OrvexEngine::Component> any = ScriptOf<OrvexEngine::Component>(go.QueryComponent<::AudioSource>());
    Ref<OrvexEngine::AudioLowPassFilter> lowPass =
        SR::As<OrvexEngine::AudioLowPassFilter>(any->GetComponent(SR::String::FromUtf8("AudioLowPassFilter")));
    ASSERT_TRUE(lowPass) << "no script class for the low-pass filter";
    ::AudioLowPassFilter& native = *go.QueryComponent<::AudioLowPassFilter>();
    // The unit is created before the first write, so that its parameter 0 can be compared with the
    // new cut-off right afterwards.
    ASSERT_NE(native.GetOrCreateDSP(), nullptr);

    lowPass->set_cutoffFrequency(1500.0f);
    EXPECT_EQ(lowPass->get_cutoffFrequency(), 1500.0f);
    float cutoff = 0.0f;
    native.GetDSP()->GetParameter(0, &cutoff);
    EXPECT_EQ(cutoff, 1500.0f) << "the unit did not get the new cut-off";
    lowPass->set_cutoffFrequency(90000.0f);
    EXPECT_EQ(lowPass->get_cutoffFrequency(), 22000.0f);
    lowPass->set_lowpassResonanceQ(0.0f);
    EXPECT_EQ(lowPass->get_lowpassResonanceQ(), 1.0f);

    Ref<OrvexEngine::AudioEchoFilter> echo =
        SR::As<OrvexEngine::AudioEchoFilter>(any->GetComponent(SR::String::FromUtf8("AudioEchoFilter")));
    ASSERT_TRUE(echo);
    // The delay is kept between 10 and 5000 and loses its fraction: 3 and -4 become 10, 9000
    // becomes 5000, and 250.4 becomes 250.
    for (auto c : {std::pair<float, float>{3.0f, 10.0f}, {-4.0f, 10.0f}, {9000.0f, 5000.0f}, {250.4f, 250.0f}})
    {
        echo->set_delay(c.first);
        EXPECT_EQ(echo->get_delay(), c.second) << c.first;
    }

    Ref<OrvexEngine::AudioReverbZone> zone =
        SR::As<OrvexEngine::AudioReverbZone>(any->GetComponent(SR::String::FromUtf8("AudioReverbZone")));
    ASSERT_TRUE(zone);
    // The check asks only that both radii end up equal; it does not say which of the two gave way.
    zone->set_maxDistance(2.0f);
    EXPECT_EQ(zone->get_maxDistance(), zone->get_minDistance()) << "the outer radius stays outside the inner";
    zone->set_room(-500);
    EXPECT_EQ(zone->get_room(), -1000) << "a built-in preset keeps its own levels";
    // The same write of -500 that had no effect under the earlier preset is kept after this
    // change.
    zone->set_reverbPreset(27);
    zone->set_room(-500);
    EXPECT_EQ(zone->get_room(), -500);
}
// A script makes a camera texture and plays it: with the stand-in's camera
// list a camera that is not there logs its name, and the texture still
// reports playing without capturing.
TEST_F(AudioAPITest, AScriptMadeCameraTexturePlaysWhatTheCameraListHolds)
{
    RegisterEveryAudioClass();
    const std::vector<WebCamDeviceEntry> cameras = GetWebCamDevices();
    SR::ArrayRef<OrvexEngine::WebCamDevice> devices = OrvexEngine::WebCamTexture::get_devices();
    // Stops the test on a different length, since the loop below indexes the script array by the
    // native count.
    ASSERT_EQ(devices.Length(), cameras.size());
    for (size_t i = 0; i < cameras.size(); ++i)
        EXPECT_EQ(SR::ToUtf8(devices[i].get_name()), cameras[i].name);

    Ref<OrvexEngine::WebCamTexture> texture =
        OrvexEngine::WebCamTexture::New(SR::String::FromUtf8("Nowhere Camera"), 320, 240, 15);
    ::WebCamTexture* native = dynamic_pptr_cast<::WebCamTexture>(ScriptingObjectGetNativeObject(texture.Get()));
    ASSERT_NE(native, nullptr);
    // The native texture was made by the script call and not by a fixture helper, so it is noted
    // here for TearDown.
    m_Objects.push_back(native->GetInstanceID());
    EXPECT_EQ(native->GetRequestedWidth(), 320);
    EXPECT_EQ(native->GetRequestedFPS(), 15.0f);
    EXPECT_EQ(SR::ToUtf8(texture->get_deviceName()), "Nowhere Camera");
    texture->Play();
    EXPECT_EQ(m_Log->Count("Cannot find webcam device Nowhere Camera."), 1) << m_Log->Last();
    EXPECT_TRUE(texture->get_isPlaying());
    // Playing and capturing are separate states: the missing camera prevents capturing, but Play
    // still counts until Stop is called.
    EXPECT_FALSE(native->IsCapturing());
    texture->Stop();
    EXPECT_FALSE(texture->get_isPlaying());
}
} // namespace AudioAPITestsCpp
