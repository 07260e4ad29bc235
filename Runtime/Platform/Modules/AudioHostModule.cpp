/*
 * Answers the audio engine's questions by asking the engine's managers on each call. Nothing is
 * cached, so an answer follows whatever manager exists at that moment, and the methods that fetch
 * a manager fall back when there is none.
 */
#include "Runtime/Platform/Modules/AudioHostModule.h"

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Mono/IPhysics.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/TimeManager.h"

float PlayerAudioHost::GetInvDeltaTime()
{
    TimeManager* time = GetTimeManagerPtr();
    // Without a time manager the inverse step is 1, as for a step of one second.
    return time != nullptr ? time->GetInvDeltaTime() : 1.0f;
}

bool PlayerAudioHost::GetRigidbodyVelocity(GameObject& gameObject, Vector3f& velocity)
{
    // Without a physics module the source falls back to its own moves.
    IPhysics* physics = GetIPhysics();
    Component* body = gameObject.QueryComponentDerivedFrom(ClassID(Rigidbody));
    // On false the caller's velocity is left untouched, so only a true result makes it usable.
    if (physics == nullptr || body == nullptr)
        return false;
    velocity = physics->GetRigidbodyVelocity(static_cast<Rigidbody*>(body));
    return true;
}

bool PlayerAudioHost::GetPrepareForRecording()
{
    PlayerSettings* settings = GetPlayerSettingsRaw();
    return settings != nullptr && settings->prepareIOSForRecording;
}

bool PlayerAudioHost::GetOverrideIPodMusic()
{
    PlayerSettings* settings = GetPlayerSettingsRaw();
    return settings != nullptr && settings->overrideIPodMusic;
}

int PlayerAudioHost::GetActiveColorSpace()
{
    return ::GetActiveColorSpace();
}
