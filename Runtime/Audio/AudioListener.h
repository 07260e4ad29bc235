#pragma once

// The listener: its transform becomes the sound engine's 3D listener every
// frame or fixed step, and the filters on its game object act on the mix of
// every effect sound (they join the "FX_IgnoreVol" group). Main thread.

#include "Host/SoundEngine/SoundEngine.h"
#include "Runtime/Audio/AudioBehaviour.h"
#include "Runtime/Audio/Internal/AudioList.h"
#include "Runtime/Core/Math/Vector3.h"

class AudioListener : public AudioBehaviour
{
    REGISTER_DERIVED_CLASS(AudioListener, AudioBehaviour)
    DECLARE_OBJECT_SERIALIZE()
public:
    AudioListener(MemLabelId label, ObjectCreationMode mode);
    ~AudioListener() override;

    // The "OnDidAddComponent" handler.
    static void InitializeClass();

    void Update() override;
    void FixedUpdate() override;
    void AddToUpdateManager() override;
    void RemoveFromUpdateManager() override;

    // The units of the game object's filters (and script filters) into "FX_IgnoreVol", in component order.
    void ApplyFilters();
    void ReleaseFilters();

    const Vector3f& GetLastPosition() const { return m_LastPosition; }
    int GetVelocityUpdateMode() const { return m_VelocityUpdateMode; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

private:
    friend class AudioManager;
    void DoUpdate();

    Vector3f m_LastPosition = Vector3f(0.0f, 0.0f, 0.0f);
    int m_VelocityUpdateMode = 0;
    AudioListNode<AudioListener> m_Node{this};
};

// The sound engine's system callback: on a change of the device list, the
// default device (driver 0) is selected.
SoundEngine::Result OnDefaultAudioDeviceChanged(SoundEngine::System* system, int type);
