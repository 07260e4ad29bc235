#pragma once

// What the engine audio needs from the player and the physics module, which
// sit above it: the time step, the audio session settings, the colour space
// and rigid-body velocities. The player registers the real one; the null one
// answers as a player without those modules would.

#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Utilities/ModuleSlot.h"

namespace Orvex
{
class GameObject;
}
using Orvex::GameObject;

class IAudioHost
{
public:
    virtual ~IAudioHost() = default;
    // 1 / delta time of the step being run (1 when the step is at most 1e-5 s).
    virtual float GetInvDeltaTime() = 0;
    // The physics module's velocity of the game object's rigid body.
    virtual bool GetRigidbodyVelocity(GameObject& gameObject, Vector3f& velocity) = 0;
    // The player settings' "Prepare IOS For Recording" and "Override IPod Music".
    virtual bool GetPrepareForRecording() = 0;
    virtual bool GetOverrideIPodMusic() = 0;
    // 1 when rendering in linear space, else 0.
    virtual int GetActiveColorSpace() = 0;
};

class NullAudioHost : public IAudioHost
{
public:
    float GetInvDeltaTime() override { return 1.0f; }
    bool GetRigidbodyVelocity(GameObject&, Vector3f&) override { return false; }
    bool GetPrepareForRecording() override { return false; }
    bool GetOverrideIPodMusic() override { return false; }
    int GetActiveColorSpace() override { return 0; }
};

ORVEX_DEFINE_MODULE_SLOT(IAudioHost, NullAudioHost)
