/*
 * Runs the sound engine for the whole game: opens an output device, builds the channel groups, and
 * each frame pushes listeners, sources and reverb zones into the engine. Every engine object hangs
 * off one System pointer, which outlives a close, so a restart closes and reinitialises that
 * System instead of creating another. Sources move between the delayed, playing and paused lists
 * through nodes embedded in them, and those lists decide what gets updated, paused or resumed.
 * Closing releases everything game objects hold before the engine closes; restarting rebuilds it
 * in dependency order. Most entry points test the System pointer first, so they do nothing when no
 * engine exists.
 */
#include "Runtime/Audio/AudioManager.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioHost.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Process/CommandLine.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Mono/CommonScriptClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingAPI.h"

IMPLEMENT_CLASS(AudioManager)
IMPLEMENT_OBJECT_SERIALIZE(AudioManager)

namespace AudioManagerCpp
{
using namespace SoundEngine;

constexpr int kVirtualChannels = 100;
// Passed with kUnitRawBytes, so it counts bytes of undecoded file data, not playing time.
constexpr unsigned kStreamBufferBytes = 64000;
constexpr int kDSPBufferCount = 4;
// Counted in floats, not bytes: the pinned reader array takes 4096 * 4 = 16384 bytes.
constexpr size_t kReaderBufferLength = 4096;
constexpr int kClassIDRigidbody = 54;

// The audio session record handed to the sound system's start (the platform
// part of it; the sound engine here has no session to set up).
struct AudioSessionStartData
{
    int category;
    bool forceSpeakerOutput;
    bool mixWithOthers;
};

// Objects are collected into a vector before f runs, so f does not run inside the search. The cast
// is unchecked: classID must name T or a class derived from it. f is a plain function pointer, so
// the lambdas passed here cannot capture.
template <class T>
void ForEachObject(int classID, void (*f)(T&))
{
    std::vector<Object*> objects;
    Object::FindObjectsOfClass(classID, &objects, true);
    for (Object* object : objects)
        f(*static_cast<T*>(object));
}

std::vector<char> Utf8PathToUtf16(const char* utf8)
{
    // Decodes UTF-8 into 16-bit units (surrogate pairs beyond the BMP), then
    // two zero units.
    std::vector<char> out;
    // Writes the low byte first, so the result is little-endian whatever the host's byte order;
    // 0x00E9 becomes E9 00.
    auto push = [&out](uint32_t unit)
    {
        out.push_back(char(unit & 0xFF));
        out.push_back(char(unit >> 8));
    };
    const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8);
    while (*p != 0)
    {
        // The lead byte's high bits give the number of continuation bytes, and the mask keeps its
        // payload. For C3 A9, the lead leaves 0x03 with one byte to follow, and (0x03 << 6) | 0x29
        // gives 0xE9.
        uint32_t code = *p++;
        int more = 0;
        if (code >= 0xF0)
        {
            code &= 0x07;
            more = 3;
        }
        else if (code >= 0xE0)
        {
            code &= 0x0F;
            more = 2;
        }
        else if (code >= 0xC0)
        {
            code &= 0x1F;
            more = 1;
        }
        // Stops at the first byte that is not a continuation byte and leaves it for the next
        // round. The terminating zero fails this test too, so a sequence cut off at the end of the
        // string cannot carry the read past it.
        for (; more > 0 && (*p & 0xC0) == 0x80; --more)
            code = (code << 6) | (*p++ & 0x3F);
        // A sequence that ended too early becomes one replacement character.
        if (more > 0)
            code = 0xFFFD;
        if (code >= 0x10000)
        {
            // Splits the code into a surrogate pair of 10 bits each. For U+1F600 the remainder is
            // 0xF600, which gives 0xD83D and then 0xDE00.
            code -= 0x10000;
            push(0xD800 + (code >> 10));
            push(0xDC00 + (code & 0x3FF));
        }
        else
            push(code);
    }
    push(0);
    push(0);
    return out;
}
} // namespace AudioManagerCpp

// Script buffers

ScriptAudioBuffers::ScriptAudioBuffers(size_t readerLength, size_t filterLength)
    : m_ReaderLength(readerLength),
      m_FilterLength(filterLength)
{
    // Without the float class both arrays stay null and both handles stay 0. The destructor then
    // frees nothing and OfLength returns null, although the length getters still report the
    // requested sizes.
    ScriptingClassPtr floatClass = GetCommonScriptClasses().floatSingle;
    if (floatClass == nullptr)
        return;
    m_Reader = ScriptingArrayNew(floatClass, sizeof(float), readerLength);
    m_Filter = ScriptingArrayNew(floatClass, sizeof(float), filterLength);
    // The handle pins the array, so the garbage collector neither moves nor frees it while native
    // code holds its address.
    m_ReaderHandle = ScriptingGCHandleNew(reinterpret_cast<ScriptingObjectPtr>(m_Reader.Get()), true);
    m_FilterHandle = ScriptingGCHandleNew(reinterpret_cast<ScriptingObjectPtr>(m_Filter.Get()), true);
}

ScriptAudioBuffers::~ScriptAudioBuffers()
{
    if (m_ReaderHandle != 0)
        ScriptingGCHandleFree(m_ReaderHandle);
    if (m_FilterHandle != 0)
        ScriptingGCHandleFree(m_FilterHandle);
}

// A new array is not pinned and is separate from the kept one, so writes to it do not reach the
// kept array. With 4096 floats kept and n = 1024, the first 1024 are copied; with n = 8192, all
// 4096 are.
ScriptingArrayRef ScriptAudioBuffers::OfLength(const ScriptingArrayRef& kept, size_t keptLength, size_t n)
{
    if (!kept)
        return ScriptingArrayRef();
    if (keptLength == n)
        return kept;
    ScriptingClassPtr floatClass = GetCommonScriptClasses().floatSingle;
    ScriptingArrayRef array = ScriptingArrayNew(floatClass, sizeof(float), n);
    const size_t common = std::min(keptLength, n);
    // With nothing to copy, the address of element 0 is never taken, since an empty array has no
    // such element.
    if (common > 0)
        std::memcpy(ScriptingArrayElementAddress(array.Get(), 0, sizeof(float)),
                    ScriptingArrayElementAddress(kept.Get(), 0, sizeof(float)), common * sizeof(float));
    return array;
}

ScriptingArrayRef ScriptAudioBuffers::ReaderBufferOfLength(size_t n)
{
    return OfLength(m_Reader, m_ReaderLength, n);
}

ScriptingArrayRef ScriptAudioBuffers::FilterBufferOfLength(size_t n)
{
    return OfLength(m_Filter, m_FilterLength, n);
}

// Memory

MemLabelId SoundMemoryLabel(uint32_t type)
{
    // Only the low 16 bits choose the label; higher bits in type are ignored.
    switch (type & 0xFFFF)
    {
    case SoundEngine::kMemoryStreamFile:
    case SoundEngine::kMemoryStreamDecode:
        return kMemSoundStream;
    case SoundEngine::kMemorySampleData:
        return kMemSoundSample;
    case SoundEngine::kMemoryDSPBuffer:
        return kMemSoundExtraDSP;
    default:
        return kMemSound;
    }
}

void* SoundEngineAlloc(size_t size, uint32_t type)
{
    // Running out of memory returns null to the engine, which can then report it as a result code.
    // The label is derived from type, so the engine has to pass a matching type when it
    // reallocates or frees the block.
    return LabelAlloc(size, 16, SoundMemoryLabel(type), kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
}

void* SoundEngineRealloc(void* ptr, size_t size, uint32_t type)
{
    return LabelRealloc(ptr, size, 16, SoundMemoryLabel(type), kAllocateOptionReturnNullIfOutOfMemory, __FILE__,
                        __LINE__);
}

void SoundEngineFree(void* ptr, uint32_t type)
{
    LabelFree(ptr, SoundMemoryLabel(type));
}

const char* SoundResultText(int code)
{
    return SoundEngine::ResultText(code);
}

// Manager

AudioManager::AudioManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
{
}

AudioManager::~AudioManager()
{
    // Closing comes first because it needs the System to release what sources, listeners, zones
    // and clips hold. Close alone keeps the System object; only this destructor releases it.
    CloseSoundSystem();
    if (m_System != nullptr)
    {
        m_System->Release();
        m_System = nullptr;
    }
    // The list nodes are members of the sources, listeners and zones, so clearing a list empties
    // it without destroying its objects.
    m_PlayingSources.Clear();
    m_PausedSources.Clear();
    m_Listeners.Clear();
    m_DelayedSources.Clear();
    m_ReverbZones.Clear();
}

bool AudioManager::CheckSoundResult(SoundEngine::Result result, const char* prefix)
{
    if (result == SoundEngine::kOK)
        return true;
    RecordSoundResult(result);
    LogMessage(std::string(prefix) + m_LastErrorText, 0, "", 0, kError);
    return false;
}

void AudioManager::RecordSoundResult(SoundEngine::Result result)
{
    // A later success does not clear these fields, so they describe the last failure and not the
    // last call.
    m_LastErrorText = SoundResultText(int(result));
    m_LastErrorCode = int(result);
}

// Stops at the first step that fails. A failure after System::Create leaves m_System set, so a
// non-null pointer does not prove that the engine runs; IsRunning also asks whether it is
// initialized.
bool AudioManager::StartSoundSystem()
{
    using namespace SoundEngine;
    const std::string level = GetFirstValueForArgument("sounddebuglevel");
    SetDebugLevel(unsigned(StringToInt(level)));
    // After a close the System still exists and is used again, so creation happens once. The
    // memory callbacks are installed before it, so that the engine's allocations go through them
    // from the start.
    if (m_System == nullptr)
    {
        SetMemoryCallbacks(&SoundEngineAlloc, &SoundEngineRealloc, &SoundEngineFree, kMemoryAll);
        if (!CheckSoundResult(System::Create(&m_System), "Sound engine failed to initialize ... "))
            return false;
    }
    if (!OpenOutputDevice())
        return false;
    if (!CheckSoundResult(m_System->SetStreamBufferSize(AudioManagerCpp::kStreamBufferBytes, kUnitRawBytes),
                          "Sound engine failed to initialize ... "))
        return false;
    if (!CheckSoundResult(m_System->SetCallback(&OnDefaultAudioDeviceChanged),
                          "Sound engine failed to setup system callbacks ... "))
        return false;
    if (!CheckSoundResult(m_System->Set3DRolloffCallback(&AudioSource::RolloffCallback),
                          "Sound engine failed to setup channel callbacks ... "))
        return false;
    if (!SetupChannelGroups())
        return false;
    // Records the requested mode over the one OpenOutputDevice may have lowered to suit the
    // driver. AwakeAfterLoad compares this field with the setting, so a lowered mode does not
    // cause a restart on every load.
    m_ActiveSpeakerMode = m_DefaultSpeakerMode;
    return true;
}

bool AudioManager::SetupChannelGroups()
{
    const char* kPrefix = "Sound engine failed to setup channel groups ... ";
    // The chain short-circuits, so groups made before a failure stay in their members until
    // CloseSoundSystem releases those that are not null. Each group must exist before it is
    // attached, hence all creation precedes AddGroup.
    return CheckSoundResult(m_System->GetMasterChannelGroup(&m_ChannelGroupMaster), kPrefix) &&
           CheckSoundResult(m_System->CreateChannelGroup("FX_IgnoreVol", &m_ChannelGroupFXIgnoreVolume), kPrefix) &&
           CheckSoundResult(m_System->CreateChannelGroup("FX_UseVol", &m_ChannelGroupFXUseVolume), kPrefix) &&
           CheckSoundResult(m_System->CreateChannelGroup("NoFX_IgnoreVol", &m_ChannelGroupNoFXIgnoreVolume), kPrefix) &&
           CheckSoundResult(m_System->CreateChannelGroup("NoFX_UseVol", &m_ChannelGroupNoFXUseVolume), kPrefix) &&
           CheckSoundResult(m_ChannelGroupMaster->AddGroup(m_ChannelGroupFXIgnoreVolume), kPrefix) &&
           CheckSoundResult(m_ChannelGroupFXIgnoreVolume->AddGroup(m_ChannelGroupFXUseVolume), kPrefix) &&
           CheckSoundResult(m_ChannelGroupMaster->AddGroup(m_ChannelGroupNoFXIgnoreVolume), kPrefix) &&
           CheckSoundResult(m_ChannelGroupNoFXIgnoreVolume->AddGroup(m_ChannelGroupNoFXUseVolume), kPrefix);
}

// Chooses output, speaker mode and buffer size, then calls Init last, so the engine opens the
// device with all of them in place.
bool AudioManager::OpenOutputDevice()
{
    using namespace SoundEngine;
    int drivers = 0;
    if (!CheckSoundResult(m_System->GetNumDrivers(&drivers), "Sound engine failed to get number of drivers ... "))
        return false;
    // A machine without drivers takes the same silent output as disabled audio, so the rest of the
    // manager works unchanged.
    if (drivers == 0 || m_DisableAudio)
    {
        if (!CheckSoundResult(m_System->SetOutput(kOutputNoSound),
                              "Sound engine failed to initialize nosound device ... "))
            return false;
    }
    int driver = 0;
    m_System->GetDriver(&driver);
    if (!CheckSoundResult(m_System->GetDriverCaps(driver, &m_DriverCaps, nullptr, nullptr, &m_DriverSpeakerMode),
                          "Sound engine failed to get driver capabilities ... "))
        return false;
    // The setting is lowered to the driver's mode but never raised: a setting of 5 on a driver
    // reporting 3 gives 3, and a setting of 3 on a driver reporting 5 stays 3. Matrix stereo is
    // exempt and is requested as it is.
    int speakerMode = m_DefaultSpeakerMode;
    if (m_DriverSpeakerMode < m_DefaultSpeakerMode && m_DefaultSpeakerMode != kSpeakerModeMatrixStereo)
        speakerMode = m_DriverSpeakerMode;
    m_ActiveSpeakerMode = speakerMode;
    Result result = m_System->SetSpeakerMode(speakerMode);
    // A refused mode is not fatal yet; start-up fails only if stereo is refused as well.
    if (result != kOK)
    {
        ErrorString("Sound engine could not set speaker mode to the one specified in the project settings. Falling "
                    "back to stereo.");
        result = m_System->SetSpeakerMode(kSpeakerModeStereo);
    }
    if (!CheckSoundResult(result, "Sound engine failed to set speaker mode ... "))
        return false;
    m_InitFlags = HasArgument("soundprofiler") ? 32u : 0u;

    IAudioHost& host = GetModule<IAudioHost>();
    AudioManagerCpp::AudioSessionStartData session;
    // Preparing for recording takes precedence over the iPod music override. With both set the
    // category is 4, while mixWithOthers is still false because it depends on the override alone.
    session.category = host.GetPrepareForRecording() ? 4 : (host.GetOverrideIPodMusic() ? 2 : 1);
    session.forceSpeakerOutput = false;
    session.mixWithOthers = !host.GetOverrideIPodMusic();

    // Zero means no size was configured, and the engine's own buffer settings are left untouched.
    if (m_DSPBufferSize != 0 &&
        !CheckSoundResult(m_System->SetDSPBufferSize(unsigned(m_DSPBufferSize), AudioManagerCpp::kDSPBufferCount),
                          "Sound engine failed to set DSP Buffer size ... "))
        return false;
    // session lives on this stack frame, so the pointer given to Init is valid only until this
    // method returns.
    return CheckSoundResult(m_System->Init(AudioManagerCpp::kVirtualChannels, m_InitFlags, &session),
                            "Sound engine failed to initialize ... ");
}

void AudioManager::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // The settings have been loaded by this point, so the first start already uses the stored
    // speaker mode, buffer size and disable flag.
    if (m_System == nullptr)
    {
        StartSoundSystem();
        m_Paused = false;
        if (m_System == nullptr)
            return;
    }
    // The speaker mode is chosen while the device is being opened, so a changed setting needs a
    // full restart.
    if (m_ActiveSpeakerMode != m_DefaultSpeakerMode)
    {
        RestartSoundSystem();
        if (m_System == nullptr)
            return;
    }
    // Comes after any start or restart, because those create new channel groups that have not yet
    // been given m_Volume.
    SetVolume(m_Volume);
    m_System->Set3DSettings(m_DopplerFactor, 1.0f, m_RolloffScale);
}

// Only the two UseVol groups are scaled; sounds placed directly in the IgnoreVol groups keep their
// level. Before a start or after a close the groups are null, and the value is just stored for
// AwakeAfterLoad to apply.
void AudioManager::SetVolume(float volume)
{
    m_Volume = volume;
    m_CurrentVolume = volume;
    if (m_ChannelGroupFXUseVolume != nullptr)
        m_ChannelGroupFXUseVolume->SetVolume(volume);
    if (m_ChannelGroupNoFXUseVolume != nullptr)
        m_ChannelGroupNoFXUseVolume->SetVolume(volume);
}

void AudioManager::RestartSoundSystem()
{
    CloseSoundSystem();
    StartSoundSystem();
    // Closing released the clips' sounds, so clips reload first and sources awake after them.
    // Listener filters and reverb zones follow, since they need the new channel groups and the
    // running engine.
    AudioManagerCpp::ForEachObject<AudioClip>(ClassID(AudioClip),
                                              [](AudioClip& clip) { clip.ReloadAfterSystemReset(); });
    AudioManagerCpp::ForEachObject<MonoBehaviour>(ClassID(MonoBehaviour),
                                                  [](MonoBehaviour& behaviour)
                                                  {
                                                      // Null means the behaviour has no filter to restore.
                                                      // A rebuilt unit takes its bypass state from the
                                                      // behaviour, so a disabled script does not start
                                                      // processing after a restart.
                                                      if (SoundEngine::DSP* dsp =
                                                              behaviour.GetOrCreateAudioCustomFilter())
                                                          dsp->SetBypass(!behaviour.GetEnabled());
                                                  });
    AudioManagerCpp::ForEachObject<AudioSource>(ClassID(AudioSource), [](AudioSource& source)
                                                { source.AwakeAfterLoad(kDefaultAwakeFromLoad); });
    m_Listeners.ForEach([](AudioListener& listener) { listener.ApplyFilters(); });
    m_ReverbZones.ForEach([](AudioReverbZone& zone) { zone.CreateReverb(); });
}

// Works from the users down to what they use: sources first, then filters and reverbs, then
// groups, then clip sounds, and the engine last. Releasing a sound or group earlier would pull it
// from under sources still attached to it.
void AudioManager::CloseSoundSystem()
{
    if (m_System != nullptr)
    {
        AudioManagerCpp::ForEachObject<AudioSource>(ClassID(AudioSource),
                                                    [](AudioSource& source) { source.Cleanup(); });
        AudioManagerCpp::ForEachObject<AudioListener>(ClassID(AudioListener),
                                                      [](AudioListener& listener) { listener.ReleaseFilters(); });
        AudioManagerCpp::ForEachObject<AudioReverbZone>(ClassID(AudioReverbZone),
                                                        [](AudioReverbZone& zone) { zone.ReleaseReverb(); });
        // Units that no source or listener held (a filter on an object
        // without either) go too: closing the system frees every unit.
        AudioManagerCpp::ForEachObject<AudioFilter>(ClassID(AudioFilter),
                                                    [](AudioFilter& filter) { filter.ReleaseDSP(); });
        AudioManagerCpp::ForEachObject<MonoBehaviour>(ClassID(MonoBehaviour),
                                                      [](MonoBehaviour& behaviour)
                                                      {
                                                          if (AudioCustomFilter* f = behaviour.GetAudioCustomFilter())
                                                              f->ReleaseDSP();
                                                      });
        // Pointers are nulled after release, so a second close skips them and SetVolume sees that
        // there are no groups.
        for (SoundEngine::ChannelGroup** group : {&m_ChannelGroupFXIgnoreVolume, &m_ChannelGroupNoFXIgnoreVolume,
                                                  &m_ChannelGroupFXUseVolume, &m_ChannelGroupNoFXUseVolume})
        {
            if (*group != nullptr)
                (*group)->Release();
            *group = nullptr;
        }
        // The master group was fetched from the engine, not created here, so it is dropped without
        // a Release.
        m_ChannelGroupMaster = nullptr;
        AudioManagerCpp::ForEachObject<AudioClip>(ClassID(AudioClip), [](AudioClip& clip) { clip.ReleaseSounds(); });
        m_System->Close();
    }
    // The filter array is sized from the engine's buffer settings, which may differ after a
    // restart. GetScriptBuffers makes new arrays on demand, so references it returned earlier end
    // here.
    delete m_ScriptBuffers;
    m_ScriptBuffers = nullptr;
}

// Joins the two 32-bit halves into one sample count: high 1 and low 5 give 4294967301. Without a
// System the clock reads 0.
uint64_t AudioManager::ReadDSPClock() const
{
    unsigned high = 0, low = 0;
    if (m_System != nullptr)
        m_System->GetDSPClock(&high, &low);
    return uint64_t(high) << 32 | low;
}

void AudioManager::UpdateAudio()
{
    if (m_System == nullptr)
        return;
    // Delayed starts go first, so a source that starts now is already in the playing list and is
    // updated in this same pass. The engine's own update goes last and sees every change made this
    // frame.
    StartDelayedSources();
    m_Listeners.ForEach([](AudioListener& listener) { listener.Update(); });
    m_PlayingSources.ForEach([](AudioSource& source) { source.Update(); });
    m_ReverbZones.ForEach([](AudioReverbZone& zone) { zone.Update(); });
    m_System->Update();
}

void AudioManager::FixedUpdateAudio()
{
    if (m_System == nullptr)
        return;
    m_Listeners.ForEach([](AudioListener& listener) { listener.FixedUpdate(); });
    m_PlayingSources.ForEach([](AudioSource& source) { source.FixedUpdate(); });
}

void AudioManager::StartDelayedSources()
{
    const uint64_t now = ReadDSPClock();
    SoundEngine::SoftwareFormat format;
    m_System->GetSoftwareFormat(&format);
    // Takes the first node until the list is empty. Unlinking is what moves the loop on, so it
    // must happen on every pass.
    while (AudioListNode<AudioSource>* node = m_DelayedSources.First())
    {
        AudioSource& source = *node->GetOwner();
        node->Unlink();
        const double delay = source.m_StartDelay;
        if (delay != 0.0)
        {
            // A negative delay is the wait in seconds: -0.5 at 48000 Hz starts 24000 samples after
            // now. A positive value gives a start at now, and 0 sets no start clock at all.
            const double samples = -delay * double(format.sampleRate);
            const uint64_t start = now + (samples > 0.0 ? uint64_t(samples) : 0);
            source.m_Channel.SetDelay(SoundEngine::kDelayStartAtClock, unsigned(start >> 32),
                                      unsigned(start & 0xFFFFFFFFu));
            source.m_HasStartDelay = true;
        }
        // The start clock is set before the channel is unpaused, so nothing sounds early. While
        // the manager is paused the source goes to the paused list, where the next resume finds
        // it.
        const bool paused = source.m_Pause || m_Paused;
        source.m_Channel.SetPaused(paused);
        ListSource(source, paused);
    }
}

void AudioManager::SetPause(bool paused)
{
    if (paused == m_Paused)
        return;
    // Changed before the lists are walked, so code that reads the flag during the walk sees the
    // new state. The early return above keeps a repeated pause from overwriting m_PauseStart.
    m_Paused = paused;
    const uint64_t clock = ReadDSPClock();
    if (paused)
    {
        m_PauseStart = clock;
        m_PlayingSources.ForEach(
            [this](AudioSource& source)
            {
                // Sources that are no longer playing stay out of the paused list, so a resume does
                // not start them again.
                if (!source.IsPlaybackActive())
                    return;
                source.m_Pause = true;
                source.m_Channel.SetPaused(true);
                // Relists the source while its list is being walked, so AudioList::ForEach has to
                // cope with the current node moving.
                ListSource(source, true);
            });
        return;
    }
    const uint64_t pausedFor = clock - m_PauseStart;
    m_PausedSources.ForEach(
        [pausedFor](AudioSource& source)
        {
            source.StartPlayback(0.0);
            if (!source.m_HasStartDelay)
                return;
            unsigned high = 0, low = 0;
            source.m_Channel.GetDelay(SoundEngine::kDelayStartAtClock, &high, &low);
            // The clock keeps counting during a pause, so the scheduled start moves by the pause's
            // length. Paused at 100000 with a start at 148000 and resumed at 160000, it moves to
            // 208000 and still has 48000 samples to wait.
            const uint64_t moved = (uint64_t(high) << 32 | low) + pausedFor;
            source.m_Channel.SetDelay(SoundEngine::kDelayStartAtClock, unsigned(moved >> 32),
                                      unsigned(moved & 0xFFFFFFFFu));
        });
}

// Both lists use the same node, so a source is either playing or paused, never listed in both.
void AudioManager::ListSource(AudioSource& source, bool paused)
{
    (paused ? m_PausedSources : m_PlayingSources).PushBack(source.m_PlayingNode);
}

void AudioManager::UnlistSource(AudioSource& source)
{
    // Both nodes are unlinked without asking which list holds the source, so this also cancels a
    // start that is still waiting.
    source.m_PlayingNode.Unlink();
    source.m_DelayedNode.Unlink();
}

void AudioManager::DelaySourceStart(AudioSource& source, double delay)
{
    // The delay is read at the next UpdateAudio; until then the source is in the delayed list and
    // gets no updates through the playing list.
    source.m_StartDelay = delay;
    m_DelayedSources.PushBack(source.m_DelayedNode);
}

bool AudioManager::IsListedPlaying(const AudioSource& source) const
{
    // A linear search, because the node shared with the paused list shows that a source is listed
    // but not where.
    for (AudioListNode<AudioSource>* node = m_PlayingSources.First(); node != nullptr;
         node = m_PlayingSources.Next(node))
        if (node->GetOwner() == &source)
            return true;
    return false;
}

bool AudioManager::IsListedPaused(const AudioSource& source) const
{
    for (AudioListNode<AudioSource>* node = m_PausedSources.First(); node != nullptr; node = m_PausedSources.Next(node))
        if (node->GetOwner() == &source)
            return true;
    return false;
}

void AudioManager::AddListener(AudioListener& listener)
{
    m_Listeners.PushBack(listener.m_Node);
}

void AudioManager::RemoveListener(AudioListener& listener)
{
    listener.m_Node.Unlink();
}

AudioListener* AudioManager::CurrentListener() const
{
    // The listener added last wins; when it is removed, the one added before it takes over. Null
    // when there is none.
    AudioListNode<AudioListener>* last = m_Listeners.Last();
    return last != nullptr ? last->GetOwner() : nullptr;
}

void AudioManager::AddReverbZone(AudioReverbZone& zone)
{
    m_ReverbZones.PushBack(zone.m_Node);
}

void AudioManager::RemoveReverbZone(AudioReverbZone& zone)
{
    zone.m_Node.Unlink();
}

void AudioManager::SetListenerAttributes(const Vector3f& position, const Vector3f& velocity, const Vector3f& up,
                                         const Vector3f& forward)
{
    if (m_System == nullptr)
        return;
    const SoundEngine::Vector p{position.x, position.y, position.z};
    const SoundEngine::Vector v{velocity.x, velocity.y, velocity.z};
    const SoundEngine::Vector f{forward.x, forward.y, forward.z};
    const SoundEngine::Vector u{up.x, up.y, up.z};
    // The engine takes forward before up, the reverse of this method's parameter order.
    m_System->Set3DListenerAttributes(0, &p, &v, &f, &u);
}

int AudioManager::ResolveVelocityUpdateMode(GameObject& gameObject)
{
    // The walk begins at the object's own transform, so its own body counts as well as any
    // ancestor's.
    for (Transform* t = gameObject.QueryComponent<Transform>(); t != nullptr; t = t->GetParent())
    {
        GameObject* go = t->GetGameObjectPtr();
        if (go != nullptr && go->QueryComponentDerivedFrom(AudioManagerCpp::kClassIDRigidbody) != nullptr)
            return 1;
    }
    // Without a transform the loop never runs, so the object itself is checked here.
    if (gameObject.QueryComponent<Transform>() == nullptr &&
        gameObject.QueryComponentDerivedFrom(AudioManagerCpp::kClassIDRigidbody) != nullptr)
        return 1;
    return 2;
}

SoundEngine::Sound* AudioManager::CreateSound(const char* nameOrData, uint32_t mode, SoundEngine::CreateSoundInfo& info,
                                              bool useHardware, SoundEngine::Result* failure)
{
    using namespace SoundEngine;
    // Without a System null is returned and failure keeps the value the caller gave it.
    if (m_System == nullptr)
        return nullptr;
    std::vector<char> wide;
    // Only a plain path is converted; memory blocks, user-created sounds and names already in
    // UTF-16 pass through. wide is declared outside the block because nameOrData points into it
    // during both creation attempts.
    if ((mode & (kModeUserCreated | kModeNameIsMemory | kModeNameIsUTF16 | kModeNameIsMemoryInPlace)) == 0)
    {
        wide = AudioManagerCpp::Utf8PathToUtf16(nameOrData != nullptr ? nameOrData : "");
        nameOrData = wide.data();
        mode |= kModeNameIsUTF16;
    }
    if ((mode & kModeStream) != 0)
    {
        // MPEG streams are tried through the audio queue first. info belongs to the caller, so the
        // changed type and policy remain visible there after the call.
        if (info.suggestedSoundType == kSoundTypeMPEG)
            info.suggestedSoundType = kSoundTypeAudioQueue;
        info.audioQueuePolicy = useHardware ? 0 : 1;
    }
    Sound* sound = nullptr;
    Result result = m_System->CreateSound(nameOrData, mode, &info, &sound);
    // A format error gets one more attempt with the MPEG type, which also returns a stream moved
    // to the audio queue to its first type. failure receives the result of the last attempt.
    if (result == kErrFormat)
    {
        info.suggestedSoundType = kSoundTypeMPEG;
        result = m_System->CreateSound(nameOrData, mode, &info, &sound);
    }
    if (failure != nullptr)
        *failure = result;
    if (result != kOK)
    {
        RecordSoundResult(result);
        return nullptr;
    }
    sound->SetMode(kModeNoLoop);
    return sound;
}

SoundEngine::Sound* AudioManager::CreateSoundFromDownload(WWW* download, bool threeD, int soundType, int format,
                                                          int frequency, int channels, bool stream, bool keepCompressed,
                                                          SoundEngine::Result* failure)
{
    using namespace SoundEngine;
    if (m_System == nullptr)
        return nullptr;
    CreateSoundInfo info;
    info.decodeBufferSize = 16384;
    info.suggestedSoundType = soundType;
    info.defaultFrequency = frequency;
    info.format = format;
    info.channelCount = channels;
    // The download travels both as userData and in place of the name, and it is an object pointer,
    // not text. The four callbacks supply the data, so the download must live as long as the
    // engine may still read from it.
    info.userData = download;
    info.fileOpen = &AudioClipDownloadOpen;
    info.fileClose = &AudioClipDownloadClose;
    info.fileRead = &AudioClipDownloadRead;
    info.fileSeek = &AudioClipDownloadSeek;
    uint32_t mode = kModeSoftwareMix | (threeD ? kMode3D : kMode2D) | kModeLoop | kModeRolloffByCallback;
    mode |= soundType == kSoundTypeMPEG ? kModeSearchMPEG : kModeSkipTags;
    if (soundType == kSoundTypeRaw)
        mode |= kModeRawPCM;
    // keepCompressed counts only when not streaming. A fully loaded MPEG with keepCompressed false
    // gets kModeDecodeToSample and kModeExactTime on top of kModeSearchMPEG.
    if (stream)
        mode |= kModeStream;
    else
    {
        mode |= keepCompressed ? kModeCompressedInMemory : kModeDecodeToSample;
        if (soundType == kSoundTypeMPEG)
            mode |= kModeExactTime;
    }
    Sound* sound = nullptr;
    Result result = m_System->CreateSound(reinterpret_cast<const char*>(download), mode, &info, &sound);
    if (failure != nullptr)
        *failure = result;
    if (result != kOK)
    {
        RecordSoundResult(result);
        return nullptr;
    }
    // The sound is created with kModeLoop and switched to single play only afterwards, so looping
    // has to be turned on again by whoever wants it.
    sound->SetMode(kModeNoLoop);
    return sound;
}

SoundEngine::Channel AudioManager::PlaySound(SoundEngine::Sound* sound, bool paused)
{
    SoundEngine::Channel channel;
    if (m_System == nullptr || sound == nullptr)
        return channel;
    // While the manager is paused every new sound starts held, even if the caller asked for it to
    // run.
    SoundEngine::Result result = m_System->PlaySound(-1, sound, paused || m_Paused, &channel);
    if (result != SoundEngine::kOK)
    {
        RecordSoundResult(result);
        // Returns a fresh channel, so nothing a failed call may have written reaches the caller.
        return SoundEngine::Channel();
    }
    return channel;
}

ScriptAudioBuffers& AudioManager::GetScriptBuffers()
{
    if (m_ScriptBuffers == nullptr)
    {
        unsigned length = 1024;
        int count = 0;
        SoundEngine::SoftwareFormat format;
        if (m_System != nullptr)
        {
            m_System->GetDSPBufferSize(&length, &count);
            m_System->GetSoftwareFormat(&format);
        }
        // Takes the larger channel count so that one array holds a whole interleaved block of
        // either kind: 1024 samples by 2 channels make 2048 floats. Without a System the length
        // stays 1024 and the format keeps its defaults.
        const size_t channels = size_t(std::max(format.outputChannels, format.maxInputChannels));
        m_ScriptBuffers = new ScriptAudioBuffers(AudioManagerCpp::kReaderBufferLength, size_t(length) * channels);
    }
    return *m_ScriptBuffers;
}

AudioManager* GetAudioManagerPtr()
{
    return static_cast<AudioManager*>(GetGameManager(kAudioManager));
}

AudioManager& GetAudioManager()
{
    // Dereferences without a check, so call it only when the manager is known to exist; otherwise
    // test GetAudioManagerPtr for null.
    return *GetAudioManagerPtr();
}
