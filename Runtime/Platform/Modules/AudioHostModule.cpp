#include "Runtime/Platform/Modules/AudioHostModule.h"

#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/TimeManager.h"

float PlayerAudioHost::GetInvDeltaTime()
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetInvDeltaTime() : 1.0f;
}

bool PlayerAudioHost::GetRigidbodyVelocity(GameObject&, Vector3f&)
{
    return false;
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
