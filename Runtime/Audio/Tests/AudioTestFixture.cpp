/*
 * Builds the ground the audio tests stand on: engine classes and the script runtime set up once
 * per process, then a log recorder, a host and an audio module registered anew for each test.
 * Objects made through the helpers leave their instance ids in m_Objects, and TearDown destroys
 * them from that list. NewManager puts an audio manager into its slot and must come before Mix and
 * Clock, which reach the sound system through it. MakeClip turns float samples into a WAV image in
 * memory, so a clip is loaded from data as a stored one would be.
 */
#include "Runtime/Audio/Tests/AudioTestFixture.h"

#include <cstring>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/Core/BaseClasses/RegisterNativeClasses.h"
#include "Runtime/Core/DelayedCall/DelayedCallManager.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Graphics/RegisterTextureClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/TestSupport/TestClass.h"

namespace AudioTests
{
namespace
{
// Adds no behaviour to Component; it exists so that code asking for the class id finds a class
// that can be created.
class StandInRigidbody : public Component
{
    ORVEX_TEST_CLASS(StandInRigidbody, Component, 54, "Rigidbody", false)
public:
    StandInRigidbody(MemLabelId label, ObjectCreationMode mode)
        : Component(label, mode)
    {
    }
};
} // namespace

void EnsureAudioClasses()
{
    // The initializer of a function-local static runs a single time, so later tests pass straight
    // through. A failed step is not retried.
    static const bool done = []
    {
        SetPlayMode(true);
        if (GetPersistentManagerPtr() == nullptr)
            CreatePersistentManager();
        RegisterNativeClasses();
        RegisterMonoBehaviourClassCallbacks();
        RegisterMonoScriptClassCallbacks();
        RegisterTextureClassCallbacks();
        RegisterAudioModuleClasses();
        TestSupport::RegisterClassCallbacksOnce<StandInRigidbody>();
        // The check keeps a class that is already registered from being registered a second time.
        if (!ClassCallbacksRegistered(ClassID(DelayedCallManager)))
            RegisterClassCallbacks(ClassID(DelayedCallManager), DelayedCallManager::RegisterClass, nullptr, nullptr,
                                   nullptr);
        if (!ClassCallbacksRegistered(ClassID(MonoManager)))
            RegisterClassCallbacks(ClassID(MonoManager), MonoManager::RegisterClass, nullptr, nullptr, nullptr);
        // The registrations above come first so that this pass over the classes includes them.
        Object::InitializeAllClasses();
        CreateMessageHandlerTable();
        Object::CallInitializeClass();
        BuildClassMessageTables();
        // EXPECT records a failure and goes on, so the steps below run even when the runtime did
        // not start.
        EXPECT_TRUE(InitScriptingRuntime("", {}));
        // The result is not kept here; the next line picks the manager up through
        // GetMonoManagerIfPresent.
        Object::CreateObjectOfClass(ClassID(MonoManager), 0, kMemScriptManager, kCreateObjectDefault);
        MonoManager& manager = *GetMonoManagerIfPresent();
        manager.SetAssemblyNames({"OrvexEngine.dll", "Assembly-CSharp.dll"});
        manager.AwakeAfterLoad(kDefaultAwakeFromLoad);
        SetDelayedCallManager(static_cast<DelayedCallManager*>(
            Object::CreateObjectOfClass(ClassID(DelayedCallManager), 0, kMemManager, kCreateObjectDefault)));
        return true;
    }();
    (void)done;
}

void AudioTest::SetUp()
{
    EnsureAudioClasses();
    SoundEngine::SetDefaultOutput(SoundEngine::kOutputManual);
    m_Log = new LogRecorder();
    // The host is registered before the audio module and removed after it in TearDown.
    m_HostRegistration = new ScopedModuleRegistration<IAudioHost>(m_Host);
    m_ModuleRegistration = new ScopedModuleRegistration<IAudio>(m_Module);
}

void AudioTest::TearDown()
{
    // Goes from the newest object to the oldest. Ids are stored instead of pointers, so an object
    // the test has already destroyed is simply not found and is skipped.
    for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
        if (Object* object = FindObjectByInstanceID(*it))
        {
            if (GameObject* go = dynamic_pptr_cast<GameObject>(object))
                DestroyObjectWithChecks(go);
            else
                DestroyObjectWithChecks(object);
        }
    m_Objects.clear();
    // The manager goes after the test's objects, so it is still there while sources and clips are
    // destroyed.
    if (AudioManager* manager = GetAudioManagerPtr())
        DeleteObjectNow(manager);
    delete m_ModuleRegistration;
    delete m_HostRegistration;
    m_ModuleRegistration = nullptr;
    m_HostRegistration = nullptr;
    // Deleted last, so the recorder is still in place while everything else is torn down.
    delete m_Log;
    m_Log = nullptr;
}

// Replaces the current manager, if there is one. With start false AwakeAfterLoad is left out,
// which gives a test the manager in its state before start-up.
AudioManager& AudioTest::NewManager(bool start)
{
    if (AudioManager* old = GetAudioManagerPtr())
        DeleteObjectNow(old);
    AudioManager* manager = static_cast<AudioManager*>(
        Object::CreateObjectOfClass(ClassID(AudioManager), 0, kMemManager, kCreateObjectDefault));
    SetGameManager(kAudioManager, manager);
    if (start)
        manager->AwakeAfterLoad(kDidLoadFromDisk);
    return *manager;
}

GameObject& AudioTest::NewGameObject(const char* name)
{
    GameObject& go = CreateGameObject(name, "Transform", nullptr);
    m_Objects.push_back(go.GetInstanceID());
    return go;
}

// The component is not added to m_Objects, because it belongs to its game object, whose id is
// there. A null result is reported with the engine's error text and still returned; Add
// dereferences it.
Component* AudioTest::AddComponentOfClass(GameObject& go, int classID)
{
    std::string error;
    Component* component = AddComponent(go, classID, &error);
    EXPECT_NE(component, nullptr) << error;
    return component;
}

Object* AudioTest::MakeObject(int classID)
{
    Object* object = Object::CreateObjectOfClass(classID, 0, kMemBaseObject, kCreateObjectDefault);
    object->Reset();
    object->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    m_Objects.push_back(object->GetInstanceID());
    return object;
}

// The id stays in m_Objects, where TearDown's lookup no longer finds an object for it.
void AudioTest::Destroy(Object& object)
{
    DestroyObjectWithChecks(&object);
}

AudioClip& AudioTest::MakeClip(const std::vector<float>& frames, int channels, int frequency, bool threeD)
{
    AudioClip* clip =
        static_cast<AudioClip*>(Object::CreateObjectOfClass(ClassID(AudioClip), 0, kMemAudio, kCreateObjectDefault));
    m_Objects.push_back(clip->GetInstanceID());
    std::vector<int16_t> samples(frames.size());
    // Clamping comes before scaling so that the result fits 16 bits: 1.0 gives 32767, -1.0 gives
    // -32767, 0.5 gives 16384 after rounding, and 2.0 gives 32767 as well.
    for (size_t i = 0; i < frames.size(); ++i)
        samples[i] = int16_t(std::lround(std::clamp(frames[i], -1.0f, 1.0f) * 32767.0f));
    const std::vector<uint8_t> wav = MakeWAV(samples, channels, frequency);
    // The data must be set before AwakeAfterLoad, which then finds it in the clip as after a load
    // from disk.
    clip->SetStoredData(wav.data(), wav.size(), SoundEngine::kSoundTypeWAV, SoundEngine::kFormatPCM16, threeD,
                        AudioClip::kDecompressOnLoad);
    clip->AwakeAfterLoad(kDidLoadFromDisk);
    return *clip;
}

std::vector<float> AudioTest::Mix(unsigned frames)
{
    // Two floats per frame, left and right. The fill value lies far outside the sample range, so a
    // sample the mixer did not write stands out from silence.
    std::vector<float> out(size_t(frames) * 2, -99.0f);
    EXPECT_EQ(System()->Mix(frames, out.data()), SoundEngine::kOK);
    return out;
}

uint64_t AudioTest::Clock()
{
    unsigned high = 0, low = 0;
    System()->GetDSPClock(&high, &low);
    // The cast comes before the shift, since shifting a 32-bit value by 32 is undefined. High 1
    // and low 5 give 4294967301.
    return uint64_t(high) << 32 | low;
}

std::vector<uint8_t> MakeWAV(const std::vector<int16_t>& samples, int channels, int rate)
{
    std::vector<uint8_t> out;
    // Bytes are written lowest first, as WAV requires, whatever the byte order of the machine.
    auto u32 = [&out](uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            out.push_back(uint8_t(v >> (8 * i)));
    };
    auto u16 = [&out](uint16_t v)
    {
        out.push_back(uint8_t(v));
        out.push_back(uint8_t(v >> 8));
    };
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own eight-byte header: 4 for the WAVE tag, 24 for the format
    // chunk and 8 for the data chunk's header make 36. Four samples are 8 data bytes, so the field
    // holds 44 and the file has 52 bytes.
    u32(36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    u32(16);
    u16(1);
    u16(uint16_t(channels));
    u32(uint32_t(rate));
    // Bytes per second, then bytes per frame: stereo at 44100 gives 176400 and 4.
    u32(uint32_t(rate * channels * 2));
    u16(uint16_t(channels * 2));
    u16(16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    u32(dataBytes);
    for (int16_t s : samples)
        u16(uint16_t(s));
    return out;
}
} // namespace AudioTests
