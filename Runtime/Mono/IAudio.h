#pragma once

// The audio module as the rest of the engine reaches it. Script behaviours
// reach it for their audio-filter callback, so it is declared at the script
// layer; the player calls it from its loop. The null implementation stands in
// while no audio module is registered.

#include <string>

#include "Runtime/Core/Utilities/ModuleSlot.h"

class AudioClip;
class AudioCustomFilter;
class MonoBehaviour;
class WWW;
namespace SoundEngine
{
class DSP;
}

class IAudio
{
public:
    virtual ~IAudio() = default;

    // Pauses (true) or resumes (false) every playing source.
    virtual void SetPaused(bool paused) = 0;
    // At the start of every fixed step, before the behaviours' FixedUpdate.
    virtual void StepFixed() = 0;
    // Once per frame, after LateUpdate.
    virtual void StepFrame() = 0;
    virtual void StopVideos() = 0;
    // While rendering, when the graphics device is in a valid state.
    virtual void UpdateVideos() = 0;
    virtual void PauseVideos() = 0;
    // A clip fed by a download, or null (the clip is deleted on failure).
    virtual AudioClip* ClipFromDownload(WWW* download, bool threeD, bool stream, bool keepCompressed,
                                        int soundType) = 0;
    // A clip of a finished download's bytes as Ogg Vorbis, or null.
    virtual AudioClip* ClipFromDownloadData(WWW* download) = 0;
    virtual bool IsPlayableAudioType(const std::string& extension) = 0;
    // The filter's DSP, created on first use.
    virtual SoundEngine::DSP* CustomFilterDSP(AudioCustomFilter* filter) = 0;
    // A new filter for the behaviour. It lives as long as the behaviour: it
    // goes when the behaviour is destroyed.
    virtual AudioCustomFilter* NewCustomFilter(MonoBehaviour* behaviour) = 0;
    virtual SoundEngine::DSP* CustomFilterDSPIfAny(AudioCustomFilter* filter) = 0;
    virtual void SetDSPBypass(SoundEngine::DSP* dsp, bool bypass) = 0;
    virtual void ManagerAwakeAfterLoad(int awakeMode) = 0;
};

class NullAudio : public IAudio
{
public:
    void SetPaused(bool) override {}
    void StepFixed() override {}
    void StepFrame() override {}
    void StopVideos() override {}
    void UpdateVideos() override {}
    void PauseVideos() override {}
    AudioClip* ClipFromDownload(WWW*, bool, bool, bool, int) override { return nullptr; }
    AudioClip* ClipFromDownloadData(WWW*) override { return nullptr; }
    bool IsPlayableAudioType(const std::string&) override { return false; }
    SoundEngine::DSP* CustomFilterDSP(AudioCustomFilter*) override { return nullptr; }
    AudioCustomFilter* NewCustomFilter(MonoBehaviour*) override { return nullptr; }
    SoundEngine::DSP* CustomFilterDSPIfAny(AudioCustomFilter*) override { return nullptr; }
    void SetDSPBypass(SoundEngine::DSP*, bool) override {}
    void ManagerAwakeAfterLoad(int) override {}
};

ORVEX_DEFINE_MODULE_SLOT(IAudio, NullAudio)

// The registered audio module, or null while none is.
inline IAudio* GetIAudio()
{
    return GetModuleSlot<IAudio>().GetRegistered();
}
inline void SetIAudio(IAudio* audio)
{
    GetModuleSlot<IAudio>().Set(audio);
}
