/*
 * Forwards the engine's audio calls to the global audio manager, the video textures, clips and
 * custom filters, and registers the audio classes. The calls that need the manager look it up each
 * time and do nothing while there is none. Both functions that build a clip from a download start
 * from one helper and destroy the clip again if it cannot be filled, so a caller gets a usable
 * clip or null. The two class lists overlap, which works because a class that is already
 * registered is skipped.
 */
#include "Runtime/Audio/AudioModule.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/VideoTexture.h"
#include "Runtime/Core/BaseClasses/CallbackList.h"
#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/WebRequest/WWW.h"

namespace AudioModuleCpp
{
// The check turns a repeated registration into a no-op, so the callback given first is the one
// that stays. AudioManager, for example, is in both class lists, and whichever list runs second
// leaves it alone.
template <class T>
void RegisterOnce(ClassCallback initialize = nullptr)
{
    if (!ClassCallbacksRegistered(T::kClassIDStatic))
        RegisterClassCallbacks(T::kClassIDStatic, &T::RegisterClass, initialize, nullptr, nullptr);
}

// Fills the second slot of the module's pair, so that the slot holds a function that can be
// called.
void NoInternalCalls() {}

// Shared start of both download functions: the clip is made in audio memory, and the result is
// null if the object is missing or is not an AudioClip.
AudioClip* NewClip()
{
    Object* object = Object::CreateObjectOfClass(ClassID(AudioClip), 0, kMemAudio, kCreateObjectDefault);
    AudioClip* clip = dynamic_pptr_cast<AudioClip>(object);
    // The defaults go in first, so the name, 3D flag and data that the callers set afterwards land
    // on top of them.
    if (clip != nullptr)
        clip->Reset();
    return clip;
}
} // namespace AudioModuleCpp

void RegisterAudioPlayerClasses()
{
    AudioModuleCpp::RegisterOnce<AudioManager>();
    AudioModuleCpp::RegisterOnce<AudioBehaviour>();
    AudioModuleCpp::RegisterOnce<AudioSource>(&AudioSource::InitializeClass);
    AudioModuleCpp::RegisterOnce<AudioListener>(&AudioListener::InitializeClass);
    AudioModuleCpp::RegisterOnce<AudioClip>();
}

void RegisterAudioModuleClasses()
{
    AudioModuleCpp::RegisterOnce<AudioManager>();
    AudioModuleCpp::RegisterOnce<AudioListener>(&AudioListener::InitializeClass);
    AudioModuleCpp::RegisterOnce<AudioSource>(&AudioSource::InitializeClass);
    AudioModuleCpp::RegisterOnce<AudioClip>();
    AudioModuleCpp::RegisterOnce<AudioBehaviour>();
    AudioModuleCpp::RegisterOnce<AudioReverbFilter>();
    AudioModuleCpp::RegisterOnce<AudioHighPassFilter>();
    AudioModuleCpp::RegisterOnce<AudioChorusFilter>();
    AudioModuleCpp::RegisterOnce<AudioReverbZone>();
    AudioModuleCpp::RegisterOnce<AudioEchoFilter>();
    AudioModuleCpp::RegisterOnce<AudioLowPassFilter>();
    AudioModuleCpp::RegisterOnce<AudioDistortionFilter>();
    AudioModuleCpp::RegisterOnce<AudioFilter>();
    AudioModuleCpp::RegisterOnce<WebCamTexture>();
}

void RegisterAudioModuleInitializer()
{
    // Only the two function addresses are handed over here, so RegisterAudioModuleClasses has to
    // be callable later without arguments.
    RegisterModuleInitializer(ModuleInitializer{&RegisterAudioModuleClasses, &AudioModuleCpp::NoInternalCalls});
}

void AudioModule::SetPaused(bool paused)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetPause(paused);
}

void AudioModule::StepFixed()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->FixedUpdateAudio();
}

void AudioModule::StepFrame()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->UpdateAudio();
}

void AudioModule::StopVideos()
{
    BaseVideoTexture::StopVideoTextures();
}

void AudioModule::UpdateVideos()
{
    BaseVideoTexture::UpdateVideoTextures();
}

void AudioModule::PauseVideos()
{
    BaseVideoTexture::PauseVideoTextures();
}

AudioClip* AudioModule::ClipFromDownload(WWW* download, bool threeD, bool stream, bool keepCompressed, int soundType)
{
    if (download == nullptr)
        return nullptr;
    AudioClip* clip = AudioModuleCpp::NewClip();
    if (clip == nullptr)
        return nullptr;
    // Set before the clip is initialised, so the flag is already in place when InitFromDownload
    // runs.
    clip->Set3D(threeD);
    if (!clip->InitFromDownload(download, stream, keepCompressed, soundType))
    {
        // The clip object already exists at this point. Returning null without destroying it would
        // leave it with no one to release it.
        DeleteObjectNow(clip);
        return nullptr;
    }
    return clip;
}

AudioClip* AudioModule::ClipFromDownloadData(WWW* download)
{
    if (download == nullptr)
        return nullptr;
    AudioClip* clip = AudioModuleCpp::NewClip();
    if (clip == nullptr)
        return nullptr;
    clip->SetName(PathLastComponent(download->GetUrl()).c_str());
    // Pointer and size are read under one lock so that they describe the same data, and the lock
    // is held until InitFromMemory has returned.
    download->LockPartialData();
    const uint8_t* bytes = download->GetPartialData();
    const size_t size = download->GetPartialSize();
    // A null pointer or a size of 0 ends the test early, so an empty download takes the same
    // failure path as data that cannot be decoded. The result is kept in a variable so that the
    // unlock below runs in both cases.
    const bool made = bytes != nullptr && size > 0 &&
                      clip->InitFromMemory(bytes, size, false, false, AudioClip::kCompressedInMemory, false,
                                           SoundEngine::kSoundTypeOggVorbis, SoundEngine::kFormatPCM16);
    download->UnlockPartialData();
    if (!made)
    {
        DeleteObjectNow(clip);
        return nullptr;
    }
    return clip;
}

bool AudioModule::IsPlayableAudioType(const std::string& extension)
{
    return IsSoundTypeSupportedForDownload(extension);
}

SoundEngine::DSP* AudioModule::CustomFilterDSP(AudioCustomFilter* filter)
{
    return filter != nullptr ? filter->GetDSP() : nullptr;
}

AudioCustomFilter* AudioModule::NewCustomFilter(MonoBehaviour* behaviour)
{
    // The module keeps no pointer to the new filter, so deleting it is up to the code that
    // receives it.
    return new AudioCustomFilter(behaviour);
}

SoundEngine::DSP* AudioModule::CustomFilterDSPIfAny(AudioCustomFilter* filter)
{
    return filter != nullptr ? filter->GetDSPIfAny() : nullptr;
}

void AudioModule::SetDSPBypass(SoundEngine::DSP* dsp, bool bypass)
{
    if (dsp != nullptr)
        dsp->SetBypass(bypass);
}

void AudioModule::ManagerAwakeAfterLoad(int awakeMode)
{
    // The mode arrives as a plain int and is cast back unchecked, so the caller must pass a value
    // of AwakeFromLoadMode.
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->AwakeAfterLoad(AwakeFromLoadMode(awakeMode));
}
