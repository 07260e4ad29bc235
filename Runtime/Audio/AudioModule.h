#pragma once

// The audio module: the engine reaches the audio only through this object,
// as its IAudio. It has no state of its own; the global audio manager does
// the work. Main thread.

#include "Runtime/Mono/IAudio.h"

class AudioModule : public IAudio
{
public:
    void SetPaused(bool paused) override;
    void StepFixed() override;
    void StepFrame() override;
    void StopVideos() override;
    void UpdateVideos() override;
    void PauseVideos() override;
    AudioClip* ClipFromDownload(WWW* download, bool threeD, bool stream, bool keepCompressed, int soundType) override;
    AudioClip* ClipFromDownloadData(WWW* download) override;
    bool IsPlayableAudioType(const std::string& extension) override;
    SoundEngine::DSP* CustomFilterDSP(AudioCustomFilter* filter) override;
    AudioCustomFilter* NewCustomFilter(MonoBehaviour* behaviour) override;
    SoundEngine::DSP* CustomFilterDSPIfAny(AudioCustomFilter* filter) override;
    void SetDSPBypass(SoundEngine::DSP* dsp, bool bypass) override;
    void ManagerAwakeAfterLoad(int awakeMode) override;
};

// The module's class list, in its order: AudioManager, AudioListener,
// AudioSource, AudioClip, AudioBehaviour, AudioReverbFilter,
// AudioHighPassFilter, AudioChorusFilter, AudioReverbZone, AudioEchoFilter,
// AudioLowPassFilter, AudioDistortionFilter, AudioFilter, WebCamTexture.
void RegisterAudioModuleClasses();
// The audio classes of the player's own class list: AudioManager,
// AudioBehaviour, AudioSource, AudioListener, AudioClip.
void RegisterAudioPlayerClasses();
// Adds the module's pair (class list, internal calls: none of its own) to the
// engine's module list.
void RegisterAudioModuleInitializer();
