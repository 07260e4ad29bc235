/*
 * Drives a single engine source on behalf of whichever sound component is bound to it.
 * InitializeHandler has to run first, since it fetches the source that the other calls work on;
 * SetAudioComponent and ClearAudioComponent then alternate as the pool lends the handler out and
 * takes it back. Playback calls pass straight to the source and do nothing while it is missing or
 * destroyed.
 */
#include "Game/Presentation/Audio/QZ_AudioSourceHandler.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Presentation/Audio/QZ_AudioSourceManager.h"
#include "ScriptAPI/Application.h"

using ScriptRuntime::Ref;
using ScriptRuntime::String;

QZ_AudioSourceHandler::~QZ_AudioSourceHandler() = default;

bool QZ_AudioSourceHandler::HasSource() const
{
    return Game::Alive(mAudioSource);
}

// Asked afresh at each volume call, so a change of the setting acts at once. Without a live world,
// volumes can be changed.
bool QZ_AudioSourceHandler::VolumesFixed() const
{
    return Game::Alive(mGameWorldManager) && mGameWorldManager->AreSoundVolumeModificationsDisabled();
}

void QZ_AudioSourceHandler::InitializeHandler(Ref<QZ_GameWorld> aGameWorldManager,
                                              Ref<QZ_AudioSourceManager> aAudioSourceManager)
{
    if (isInitialized)
        return;
    isInitialized = true;
    mAudioSource = GetComponent<OrvexEngine::AudioSource>();
    mGameWorldManager = aGameWorldManager;
    mAudioSourceManager = aAudioSourceManager;
    // Comes last because it uses both the source and the world set above.
    ClearAudioComponent();
}

void QZ_AudioSourceHandler::SetAudioComponent(Ref<QZ_AudioComponent> aAudioComponent)
{
    mAudioComponent = aAudioComponent;
    levelWhenAssigned = OrvexEngine::Application::get_loadedLevelName();
    if (!HasSource())
        return;
    mAudioSource->Stop();
    // A clip that is not found leaves the source without one, so IsEmpty stays true;
    // AssignAudioSourceHandlerFrom relies on that to notice the failure. The volume is not touched
    // here.
    mAudioSource->set_clip(mAudioSourceManager
                               ? mAudioSourceManager->GetClip(aAudioComponent->clipName, aAudioComponent->audioType)
                               : nullptr);
    mAudioSource->set_loop(aAudioComponent->isLoop);
}

void QZ_AudioSourceHandler::ClearAudioComponent()
{
    // Cuts the link on this side alone: the component's own mHandler is left for the caller to
    // reset.
    mAudioComponent = nullptr;
    if (!HasSource())
        return;
    mAudioSource->Stop();
    if (!VolumesFixed())
        mAudioSource->set_volume(0.0f);
    mAudioSource->set_clip(nullptr);
}

void QZ_AudioSourceHandler::Play()
{
    if (HasSource())
        mAudioSource->Play();
}

void QZ_AudioSourceHandler::Pause()
{
    if (HasSource())
        mAudioSource->Pause();
}

void QZ_AudioSourceHandler::Stop()
{
    if (HasSource())
        mAudioSource->Stop();
}

void QZ_AudioSourceHandler::SetPosition(float aPosition)
{
    if (HasSource())
        mAudioSource->set_time(aPosition);
}

float QZ_AudioSourceHandler::GetVolume() const
{
    // Tested before the source, so even a handler without a source reads 1 here.
    if (VolumesFixed())
        return 1.0f;
    return HasSource() ? mAudioSource->get_volume() : 0.0f;
}

void QZ_AudioSourceHandler::SetVolume(float aVolume)
{
    if (!VolumesFixed() && HasSource())
        mAudioSource->set_volume(aVolume);
}

bool QZ_AudioSourceHandler::IsPlaying() const
{
    return HasSource() && mAudioSource->get_isPlaying();
}

bool QZ_AudioSourceHandler::IsEmpty() const
{
    // A missing source or a destroyed clip counts as empty too.
    return !HasSource() || !Game::Alive(mAudioSource->get_clip());
}

AudioType QZ_AudioSourceHandler::GetAudioType() const
{
    // Fx is also the answer when no component is bound, so it does not prove that one is.
    return Game::Alive(mAudioComponent) ? mAudioComponent->audioType : AudioType::Fx;
}

Ref<String> QZ_AudioSourceHandler::GetClipName() const
{
    // The name comes from the loaded clip asset, not from the component's clipName.
    Ref<OrvexEngine::AudioClip> clip = HasSource() ? mAudioSource->get_clip() : nullptr;
    return Game::Alive(clip) ? clip->get_name() : String::FromUtf8("");
}

Ref<String> QZ_AudioSourceHandler::GetAudioComponentName() const
{
    return Game::Alive(mAudioComponent) ? mAudioComponent->get_gameObject()->get_name() : String::FromUtf8("");
}

ORVEX_SCRIPT_CLASS(QZ_AudioSourceHandler, GameRegistration::kModule, "", "QZ_AudioSourceHandler")
{
    using namespace GameRegistration;
    using T = QZ_AudioSourceHandler;
    c.Field("mAudioSource", &T::mAudioSource, kRuntime);
    c.Field("mGameWorldManager", &T::mGameWorldManager, kRuntime);
    c.Field("mAudioSourceManager", &T::mAudioSourceManager, kRuntime);
    c.Field("mAudioComponent", &T::mAudioComponent, kRuntime);
    c.Field("isInitialized", &T::isInitialized, kRuntime);
    c.Field("levelWhenAssigned", &T::levelWhenAssigned, kRuntime);
    c.Method<&T::IsEmpty>("IsEmpty");
    c.Method<&T::IsPlaying>("IsPlaying");
    c.Method<&T::GetClipName>("GetClipName");
}
