#pragma once

// The global manager that owns the sound engine: it starts and stops the
// sound system from its settings, builds the fixed tree of channel groups
// every sound plays under, keeps the lists of playing and paused sources,
// listeners, delayed starts and reverb zones, drives them once per frame and
// per fixed step, pauses and resumes all audio and turns sound-engine
// results into messages. Main thread, except the memory callbacks (any
// sound-engine thread).
//
// Group tree: master > "FX_IgnoreVol" (the listener's filters) > "FX_UseVol"
// (the manager volume); master > "NoFX_IgnoreVol" > "NoFX_UseVol".

#include <cstdint>
#include <string>

#include "Host/SoundEngine/SoundEngine.h"
#include "Runtime/Audio/Internal/AudioList.h"
#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Mono/Facade/ScriptingTypes.h"
#include "Runtime/Serialize/ObjectSerialize.h"

class AudioClip;
class AudioListener;
class AudioReverbZone;
class AudioSource;
namespace Orvex
{
class GameObject;
}
using Orvex::GameObject;
class WWW;

// The two managed float arrays the script callbacks read and write, pinned
// for the life of the running sound system.
class ScriptAudioBuffers
{
public:
    ScriptAudioBuffers(size_t readerLength, size_t filterLength);
    ~ScriptAudioBuffers();
    ScriptAudioBuffers(const ScriptAudioBuffers&) = delete;
    ScriptAudioBuffers& operator=(const ScriptAudioBuffers&) = delete;

    // The kept array when its length is n, else a new array of n floats whose
    // first elements are copied from the kept one. Null without the script
    // runtime's float class.
    ScriptingArrayRef ReaderBufferOfLength(size_t n);
    ScriptingArrayRef FilterBufferOfLength(size_t n);
    size_t GetReaderLength() const { return m_ReaderLength; }
    size_t GetFilterLength() const { return m_FilterLength; }

private:
    static ScriptingArrayRef OfLength(const ScriptingArrayRef& kept, size_t keptLength, size_t n);
    ScriptingArrayRef m_Reader;
    ScriptingArrayRef m_Filter;
    ScriptingGCHandle m_ReaderHandle = 0;
    ScriptingGCHandle m_FilterHandle = 0;
    size_t m_ReaderLength;
    size_t m_FilterLength;
};

class AudioManager : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(AudioManager, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()
public:
    AudioManager(MemLabelId label, ObjectCreationMode mode);
    ~AudioManager() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void SetPause(bool paused);
    bool GetPause() const { return m_Paused; }
    void UpdateAudio();
    void FixedUpdateAudio();

    void ListSource(AudioSource& source, bool paused);
    void UnlistSource(AudioSource& source);
    void DelaySourceStart(AudioSource& source, double delay);
    void AddListener(AudioListener& listener);
    void RemoveListener(AudioListener& listener);
    AudioListener* CurrentListener() const;
    void AddReverbZone(AudioReverbZone& zone);
    void RemoveReverbZone(AudioReverbZone& zone);
    void SetListenerAttributes(const Vector3f& position, const Vector3f& velocity, const Vector3f& up,
                               const Vector3f& forward);
    // 1 (fixed steps) when the game object or an ancestor has a rigid body, else 2.
    static int ResolveVelocityUpdateMode(GameObject& gameObject);

    // Sound creation and play: failures are recorded as the last error, not
    // logged; the caller gets null (and the result code in failure, when given).
    SoundEngine::Sound* CreateSound(const char* nameOrData, uint32_t mode, SoundEngine::CreateSoundInfo& info,
                                    bool useHardware, SoundEngine::Result* failure = nullptr);
    SoundEngine::Sound* CreateSoundFromDownload(WWW* download, bool threeD, int soundType, int format, int frequency,
                                                int channels, bool stream, bool keepCompressed,
                                                SoundEngine::Result* failure = nullptr);
    SoundEngine::Channel PlaySound(SoundEngine::Sound* sound, bool paused);
    ScriptAudioBuffers& GetScriptBuffers();

    // Result 0: true. Otherwise the last error takes the result's text and
    // code, and prefix + text is logged as an error.
    bool CheckSoundResult(SoundEngine::Result result, const char* prefix);
    // Records the result as the last error without logging.
    void RecordSoundResult(SoundEngine::Result result);

    SoundEngine::System* GetSystem() const { return m_System; }
    SoundEngine::ChannelGroup* GetChannelGroupFXIgnoreVolume() const { return m_ChannelGroupFXIgnoreVolume; }
    SoundEngine::ChannelGroup* GetChannelGroupFXUseVolume() const { return m_ChannelGroupFXUseVolume; }
    SoundEngine::ChannelGroup* GetChannelGroupNoFXIgnoreVolume() const { return m_ChannelGroupNoFXIgnoreVolume; }
    SoundEngine::ChannelGroup* GetChannelGroupNoFXUseVolume() const { return m_ChannelGroupNoFXUseVolume; }
    bool IsRunning() const { return m_System != nullptr && m_System->IsInitialized(); }

    float GetVolume() const { return m_Volume; }
    void SetVolume(float volume);
    float GetRolloffScale() const { return m_RolloffScale; }
    float GetDopplerFactor() const { return m_DopplerFactor; }
    float GetSpeedOfSound() const { return m_SpeedOfSound; }
    int GetDefaultSpeakerMode() const { return m_DefaultSpeakerMode; }
    void SetDefaultSpeakerMode(int mode) { m_DefaultSpeakerMode = mode; }
    int GetActiveSpeakerMode() const { return m_ActiveSpeakerMode; }
    int GetDriverCaps() const { return m_DriverCaps; }
    int GetDriverSpeakerMode() const { return m_DriverSpeakerMode; }
    int GetDSPBufferSize() const { return m_DSPBufferSize; }
    void SetDSPBufferSize(int size) { m_DSPBufferSize = size; }
    bool GetDisableAudio() const { return m_DisableAudio; }
    void SetDisableAudio(bool disable) { m_DisableAudio = disable; }
    const std::string& GetLastErrorText() const { return m_LastErrorText; }
    int GetLastErrorCode() const { return m_LastErrorCode; }
    // Init flags of the last start (32: profiling).
    unsigned GetInitFlags() const { return m_InitFlags; }

    int CountPlayingSources() const { return m_PlayingSources.Count(); }
    int CountPausedSources() const { return m_PausedSources.Count(); }
    int CountDelayedStarts() const { return m_DelayedSources.Count(); }
    int CountListeners() const { return m_Listeners.Count(); }
    int CountReverbZones() const { return m_ReverbZones.Count(); }
    bool IsListedPlaying(const AudioSource& source) const;
    bool IsListedPaused(const AudioSource& source) const;

    bool StartSoundSystem();
    void CloseSoundSystem();
    void RestartSoundSystem();

private:
    bool OpenOutputDevice();
    bool SetupChannelGroups();
    void StartDelayedSources();
    uint64_t ReadDSPClock() const;

    float m_Volume = 1.0f;
    float m_CurrentVolume = 1.0f;
    float m_RolloffScale = 1.0f;
    bool m_Paused = false;
    AudioList<AudioSource> m_PlayingSources;
    AudioList<AudioSource> m_PausedSources;
    AudioList<AudioListener> m_Listeners;
    AudioList<AudioSource> m_DelayedSources;
    float m_SpeedOfSound = 347.0f;
    float m_DopplerFactor = 1.0f;
    AudioList<AudioReverbZone> m_ReverbZones;
    SoundEngine::System* m_System = nullptr;
    SoundEngine::ChannelGroup* m_ChannelGroupMaster = nullptr;
    SoundEngine::ChannelGroup* m_ChannelGroupFXIgnoreVolume = nullptr;
    SoundEngine::ChannelGroup* m_ChannelGroupFXUseVolume = nullptr;
    SoundEngine::ChannelGroup* m_ChannelGroupNoFXIgnoreVolume = nullptr;
    SoundEngine::ChannelGroup* m_ChannelGroupNoFXUseVolume = nullptr;
    int m_DefaultSpeakerMode = SoundEngine::kSpeakerModeStereo;
    int m_ActiveSpeakerMode = SoundEngine::kSpeakerModeStereo;
    int m_DriverCaps = 0;
    int m_DriverSpeakerMode = SoundEngine::kSpeakerModeStereo;
    int m_DSPBufferSize = 0;
    std::string m_LastErrorText;
    int m_LastErrorCode = 0;
    ScriptAudioBuffers* m_ScriptBuffers = nullptr;
    uint64_t m_PauseStart = 0;
    bool m_DisableAudio = false;
    unsigned m_InitFlags = 0;
};

template <class TransferFunction>
void AudioManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Volume, "m_Volume", 0x800);
    transfer.Transfer(m_RolloffScale, "Rolloff Scale");
    transfer.Transfer(m_SpeedOfSound, "m_SpeedOfSound");
    transfer.Transfer(m_DopplerFactor, "Doppler Factor");
    transfer.Transfer(m_DefaultSpeakerMode, "Default Speaker Mode");
    transfer.Transfer(m_DSPBufferSize, "m_DSPBufferSize");
    transfer.Transfer(m_DisableAudio, "m_DisableAudio");
}

// The manager in slot 3, or null.
AudioManager* GetAudioManagerPtr();
AudioManager& GetAudioManager();

// The sound engine's description of a result ("Unknown error." past 95).
const char* SoundResultText(int code);

// The process's memory callbacks of the sound engine (labels by memory type).
void* SoundEngineAlloc(size_t size, uint32_t type);
void* SoundEngineRealloc(void* ptr, size_t size, uint32_t type);
void SoundEngineFree(void* ptr, uint32_t type);
MemLabelId SoundMemoryLabel(uint32_t type);
