#pragma once

// What the engine audio asks of the player: the time manager's step, the
// player settings' audio session flags, the colour space, and a rigid body's
// velocity from the registered physics module.

#include "Runtime/Audio/AudioHost.h"

class PlayerAudioHost : public IAudioHost
{
public:
    float GetInvDeltaTime() override;
    bool GetRigidbodyVelocity(GameObject& gameObject, Vector3f& velocity) override;
    bool GetPrepareForRecording() override;
    bool GetOverrideIPodMusic() override;
    int GetActiveColorSpace() override;
};
