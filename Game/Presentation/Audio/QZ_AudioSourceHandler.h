#pragma once

// One pooled engine source: the handler object's AudioSource, bound to at
// most one sound component at a time. Binding loads the component's clip
// into the source; freeing stops the source, silences it and takes its clip.
// A handler whose source has no clip is free. While the world's
// disableSoundVolumeModifications is set, volume writes are ignored and
// every volume reads as 1. The source pool (QZ_AudioSourceManager) makes
// the handlers and keeps them for the whole run.

#include "Game/Presentation/Audio/QZ_AudioComponent.h"
#include "ScriptAPI/Audio.h"

class QZ_GameWorld;
class QZ_AudioSourceManager;

class QZ_AudioSourceHandler : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(QZ_AudioSourceHandler, OrvexEngine::MonoBehaviour)
public:
    ScriptRuntime::Ref<OrvexEngine::AudioSource> mAudioSource;
    ScriptRuntime::Ref<QZ_GameWorld> mGameWorldManager;
    ScriptRuntime::Ref<QZ_AudioSourceManager> mAudioSourceManager;
    ScriptRuntime::Ref<QZ_AudioComponent> mAudioComponent;
    bool isInitialized;
    ScriptRuntime::Ref<ScriptRuntime::String> levelWhenAssigned;

    ~QZ_AudioSourceHandler() override;

    // Once: takes the object's source and starts free and silent.
    void InitializeHandler(ScriptRuntime::Ref<QZ_GameWorld> aGameWorldManager,
                           ScriptRuntime::Ref<QZ_AudioSourceManager> aAudioSourceManager);
    // Binds the component: its clip (none when the clip cannot be found) and loop.
    void SetAudioComponent(ScriptRuntime::Ref<QZ_AudioComponent> aAudioComponent);
    void ClearAudioComponent();

    void Play();
    void Pause();
    void Stop();
    void SetPosition(float aPosition);
    float GetVolume() const;
    void SetVolume(float aVolume);
    bool IsPlaying() const;
    void AssignToGamePad() {}
    void UnassignFromGamePad() {}
    bool IsEmpty() const;
    AudioType GetAudioType() const;
    ScriptRuntime::Ref<ScriptRuntime::String> GetClipName() const;
    ScriptRuntime::Ref<ScriptRuntime::String> GetAudioComponentName() const;
    ScriptRuntime::Ref<ScriptRuntime::String> GetLevelWhenAssigned() const { return levelWhenAssigned; }

private:
    bool HasSource() const;
    bool VolumesFixed() const;
};
