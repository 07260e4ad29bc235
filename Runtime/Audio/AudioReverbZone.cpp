/*
 * Keeps one 3D reverb of the sound engine in step with the zone's fields and transform. Adding the
 * zone to the update creates the reverb or reuses the existing one, activates it and pushes
 * everything; from then on Update sends just the position and distances. Removing the zone merely
 * deactivates the reverb, and the destructor releases it. A null handle means there is no reverb,
 * and the methods that use the handle test for that first.
 */
#include "Runtime/Audio/AudioReverbZone.h"

#include <algorithm>

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/ReverbPresets.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transform/Transform.h"

IMPLEMENT_CLASS(AudioReverbZone)
IMPLEMENT_OBJECT_SERIALIZE(AudioReverbZone)

namespace AudioReverbZoneCpp
{
// A component without a transform is placed at the origin.
SoundEngine::Vector PositionOf(const Component& component)
{
    Transform* transform = component.GetTransformPtr();
    const Vector3f p = transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
    return SoundEngine::Vector{p.x, p.y, p.z};
}
} // namespace AudioReverbZoneCpp

// The preset starts at 1, so the fields take that row's values as soon as the zone exists.
AudioReverbZone::AudioReverbZone(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode)
{
    ApplyPreset();
}

// The list node is a member of this object, so the zone must leave the manager's list before its
// memory goes away.
AudioReverbZone::~AudioReverbZone()
{
    ReleaseReverb();
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveReverbZone(*this);
}

// The minimum is fixed first because the maximum is measured against it: -5 and -8 become 0 and 0,
// while 20 and 15 become 20 and 20.
void AudioReverbZone::CheckConsistency()
{
    Super::CheckConsistency();
    m_MinDistance = std::max(m_MinDistance, 0.0f);
    m_MaxDistance = std::max(m_MaxDistance, m_MinDistance);
    m_Room = std::clamp(m_Room, -10000, 0);
    m_RoomHF = std::clamp(m_RoomHF, -10000, 0);
    m_RoomLF = std::clamp(m_RoomLF, -10000, 0);
    m_DecayTime = std::clamp(m_DecayTime, 0.1f, 20.0f);
    m_DecayHFRatio = std::clamp(m_DecayHFRatio, 0.1f, 2.0f);
    m_Reflections = std::clamp(m_Reflections, -10000, 1000);
    m_ReflectionsDelay = std::clamp(m_ReflectionsDelay, 0.0f, 0.3f);
    m_Reverb = std::clamp(m_Reverb, -10000, 2000);
    m_ReverbDelay = std::clamp(m_ReverbDelay, 0.0f, 0.1f);
    m_HFReference = std::clamp(m_HFReference, 1000.0f, 20000.0f);
    m_LFReference = std::clamp(m_LFReference, 20.0f, 1000.0f);
    m_RoomRolloffFactor = std::clamp(m_RoomRolloffFactor, 0.0f, 10.0f);
    m_Diffusion = std::clamp(m_Diffusion, 0.0f, 100.0f);
    m_Density = std::clamp(m_Density, 0.0f, 100.0f);
}

void AudioReverbZone::Reset()
{
    Super::Reset();
    m_MinDistance = 10.0f;
    m_MaxDistance = 15.0f;
    // The preset number must be set before ApplyPreset, which reads it to pick the row.
    m_ReverbPreset = 1;
    ApplyPreset();
}

// With a preset in range, the row's values replace whatever the fields were loaded with. The push
// does nothing if the reverb has not been created yet.
void AudioReverbZone::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    ApplyPreset();
    PushProperties();
}

SoundEngine::ReverbProperties AudioReverbZone::GetProperties() const
{
    // With 27 presets, 0 to 26 select a row, while -1 or 27 falls through to the zone's own
    // fields.
    if (m_ReverbPreset >= 0 && m_ReverbPreset < kReverbPresetCount)
        return GetReverbPreset(m_ReverbPreset);
    // Entries that have no field in the zone get fixed values here.
    SoundEngine::ReverbProperties p;
    p.instance = 0;
    p.environment = -1;
    p.environmentDiffusion = 1.0f;
    p.room = m_Room;
    p.roomHF = m_RoomHF;
    p.roomLF = m_RoomLF;
    p.decayTime = m_DecayTime;
    p.decayHFRatio = m_DecayHFRatio;
    p.decayLFRatio = 1.0f;
    p.reflections = m_Reflections;
    p.reflectionsDelay = m_ReflectionsDelay;
    p.reverb = m_Reverb;
    p.reverbDelay = m_ReverbDelay;
    p.modulationTime = 0.25f;
    p.modulationDepth = 0.0f;
    p.hfReference = m_HFReference;
    p.lfReference = m_LFReference;
    p.diffusion = m_Diffusion;
    p.density = m_Density;
    p.flags = 0x33F;
    return p;
}

// For a preset out of range, GetProperties returns the fields themselves, so the copies change
// nothing except that the rolloff factor is still cleared.
void AudioReverbZone::ApplyPreset()
{
    const SoundEngine::ReverbProperties p = GetProperties();
    m_Room = p.room;
    m_RoomHF = p.roomHF;
    m_RoomLF = p.roomLF;
    m_DecayTime = p.decayTime;
    m_DecayHFRatio = p.decayHFRatio;
    m_Reflections = p.reflections;
    m_ReflectionsDelay = p.reflectionsDelay;
    m_Reverb = p.reverb;
    m_ReverbDelay = p.reverbDelay;
    m_HFReference = p.hfReference;
    m_LFReference = p.lfReference;
    m_Diffusion = p.diffusion;
    m_Density = p.density;
    m_RoomRolloffFactor = 0.0f;
}

void AudioReverbZone::CreateReverb()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->GetSystem() == nullptr)
        return;
    // A zone that was removed from the update still has its reverb, so it is only switched on
    // again.
    if (m_ReverbHandle == nullptr)
    {
        SoundEngine::Result result = manager->GetSystem()->CreateReverb(&m_ReverbHandle);
        if (result != SoundEngine::kOK)
        {
            ErrorString(SoundResultText(result));
            // The other methods test for null alone, so a failed creation must not leave a stray
            // value in the handle.
            m_ReverbHandle = nullptr;
            return;
        }
    }
    m_ReverbHandle->SetActive(true);
    PushProperties();
    manager->GetSystem()->Update();
}

// Clearing the handle makes a second call return at once and lets CreateReverb start afresh.
void AudioReverbZone::ReleaseReverb()
{
    if (m_ReverbHandle == nullptr)
        return;
    m_ReverbHandle->Release();
    m_ReverbHandle = nullptr;
}

void AudioReverbZone::PushProperties()
{
    if (m_ReverbHandle == nullptr)
        return;
    const SoundEngine::Vector position = AudioReverbZoneCpp::PositionOf(*this);
    m_ReverbHandle->Set3DAttributes(&position, m_MinDistance, m_MaxDistance);
    const SoundEngine::ReverbProperties properties = GetProperties();
    m_ReverbHandle->SetProperties(&properties);
}

// Follows a moving transform. A change to the reverb values themselves needs PushProperties, which
// this does not call.
void AudioReverbZone::Update()
{
    if (m_ReverbHandle == nullptr)
        return;
    const SoundEngine::Vector position = AudioReverbZoneCpp::PositionOf(*this);
    m_ReverbHandle->Set3DAttributes(&position, m_MinDistance, m_MaxDistance);
}

// The zone is listed even if the reverb could not be created; Update then returns at the null
// handle.
void AudioReverbZone::AddToUpdateManager()
{
    CreateReverb();
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->AddReverbZone(*this);
}

// The reverb is kept but inactive, so the next AddToUpdateManager can reuse it.
void AudioReverbZone::RemoveFromUpdateManager()
{
    if (m_ReverbHandle != nullptr)
        m_ReverbHandle->SetActive(false);
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveReverbZone(*this);
}
