#pragma once

// A reverb zone: a 3D reverb of the sound engine at the game object's
// position, full inside the minimum distance and fading out towards the
// maximum. Its properties come from one of 27 presets or, with any other
// preset value, from its own fields. Main thread.

#include "Host/SoundEngine/SoundEngine.h"
#include "Runtime/Audio/Internal/AudioList.h"
#include "Runtime/Core/Behaviour/Behaviour.h"

class AudioReverbZone : public Behaviour
{
    REGISTER_DERIVED_CLASS(AudioReverbZone, Behaviour)
    DECLARE_OBJECT_SERIALIZE()
public:
    AudioReverbZone(MemLabelId label, ObjectCreationMode mode);
    ~AudioReverbZone() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void Update() override;
    void AddToUpdateManager() override;
    void RemoveFromUpdateManager() override;

    // Copies the preset's values into the fields (the user record keeps them);
    // the room rolloff factor becomes 0.
    void ApplyPreset();
    void CreateReverb();
    void ReleaseReverb();
    void PushProperties();
    // The record handed to the sound engine: the preset's row, or the fields.
    SoundEngine::ReverbProperties GetProperties() const;
    SoundEngine::Reverb3D* GetReverb() const { return m_ReverbHandle; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    float m_MinDistance = 10.0f;
    float m_MaxDistance = 15.0f;
    int m_ReverbPreset = 1;
    int m_Room = -1000;
    int m_RoomHF = -100;
    int m_RoomLF = 0;
    float m_DecayTime = 1.49f;
    float m_DecayHFRatio = 0.83f;
    int m_Reflections = -2602;
    float m_ReflectionsDelay = 0.007f;
    int m_Reverb = 200;
    float m_ReverbDelay = 0.011f;
    float m_HFReference = 5000.0f;
    float m_LFReference = 250.0f;
    float m_RoomRolloffFactor = 0.0f;
    float m_Diffusion = 100.0f;
    float m_Density = 100.0f;

private:
    friend class AudioManager;
    AudioListNode<AudioReverbZone> m_Node{this};
    SoundEngine::Reverb3D* m_ReverbHandle = nullptr;
};

template <class TransferFunction>
void AudioReverbZone::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_MinDistance, "m_MinDistance");
    transfer.Transfer(m_MaxDistance, "m_MaxDistance");
    transfer.Transfer(m_ReverbPreset, "m_ReverbPreset");
    transfer.Transfer(m_Room, "m_Room");
    transfer.Transfer(m_RoomHF, "m_RoomHF");
    transfer.Transfer(m_DecayTime, "m_DecayTime");
    transfer.Transfer(m_DecayHFRatio, "m_DecayHFRatio");
    transfer.Transfer(m_Reflections, "m_Reflections");
    transfer.Transfer(m_ReflectionsDelay, "m_ReflectionsDelay");
    transfer.Transfer(m_Reverb, "m_Reverb");
    transfer.Transfer(m_ReverbDelay, "m_ReverbDelay");
    transfer.Transfer(m_HFReference, "m_HFReference");
    transfer.Transfer(m_RoomRolloffFactor, "m_RoomRolloffFactor");
    transfer.Transfer(m_Diffusion, "m_Diffusion");
    transfer.Transfer(m_Density, "m_Density");
    transfer.Transfer(m_LFReference, "m_LFReference");
    transfer.Transfer(m_RoomLF, "m_RoomLF");
}
