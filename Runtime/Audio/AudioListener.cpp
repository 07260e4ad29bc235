/*
 * Feeds the listener's position, motion and orientation to the AudioManager and connects the
 * filters on its game object to the effects channel group. Update and FixedUpdate share DoUpdate,
 * but the velocity mode lets just one of them run it. Filters are connected when the listener is
 * enabled and again when a component is added. A separate callback moves the sound system to
 * driver 0 when the device list changes.
 */
#include "Runtime/Audio/AudioListener.h"

#include <cmath>

#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioHost.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"

IMPLEMENT_CLASS(AudioListener)
IMPLEMENT_OBJECT_SERIALIZE(AudioListener)

namespace AudioListenerCpp
{
// A vector of length 1e-5 or less gives zero instead of a division by almost nothing; (0, 3, 4)
// has length 5 and gives (0, 0.6, 0.8).
Vector3f NormalizedOrZero(const Vector3f& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 1e-5f ? Vector3f(v.x / length, v.y / length, v.z / length) : Vector3f(0.0f, 0.0f, 0.0f);
}

void OnDidAddComponent(Object* receiver, int, MessageArgument&)
{
    // The cast relies on InitializeClass registering this handler for AudioListener's class ID.
    static_cast<AudioListener*>(receiver)->ApplyFilters();
}
} // namespace AudioListenerCpp

AudioListener::AudioListener(MemLabelId label, ObjectCreationMode mode)
    : AudioBehaviour(label, mode)
{
}

AudioListener::~AudioListener() = default;

void AudioListener::InitializeClass()
{
    RegisterMessageHandler(ClassID(AudioListener), kOnDidAddComponent, AudioListenerCpp::OnDidAddComponent, 0);
}

void AudioListener::DoUpdate()
{
    Transform* transform = GetTransformPtr();
    if (transform == nullptr)
        return;
    const Vector3f position = transform->GetPosition();
    const float inverse = GetModule<IAudioHost>().GetInvDeltaTime();
    // Distance moved since the last call times 1 / delta time: 0.1 units in a 0.02 s step gives
    // 0.1 * 50 = 5 units per second. This holds only if DoUpdate runs once per step.
    const Vector3f velocity((position.x - m_LastPosition.x) * inverse, (position.y - m_LastPosition.y) * inverse,
                            (position.z - m_LastPosition.z) * inverse);
    const Vector3f up = AudioListenerCpp::NormalizedOrZero(transform->TransformDirection(Vector3f(0.0f, 1.0f, 0.0f)));
    const Vector3f forward =
        AudioListenerCpp::NormalizedOrZero(transform->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f)));
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetListenerAttributes(position, velocity, up, forward);
    // Stored even without a manager, so the next velocity covers one step only.
    m_LastPosition = position;
}

void AudioListener::Update()
{
    // Mode 0 means not decided yet. It is resolved on the first update that has a game object and
    // then kept: 2 moves the listener here, 1 in FixedUpdate.
    if (m_VelocityUpdateMode == 0 && GetGameObjectPtr() != nullptr)
        m_VelocityUpdateMode = AudioManager::ResolveVelocityUpdateMode(GetGameObject());
    if (m_VelocityUpdateMode == 2)
        DoUpdate();
}

void AudioListener::FixedUpdate()
{
    if (m_VelocityUpdateMode == 0 && GetGameObjectPtr() != nullptr)
        m_VelocityUpdateMode = AudioManager::ResolveVelocityUpdateMode(GetGameObject());
    if (m_VelocityUpdateMode == 1)
        DoUpdate();
}

void AudioListener::AddToUpdateManager()
{
    // Starts from the present position; otherwise the first velocity would include the whole jump
    // from an old position.
    if (Transform* transform = GetTransformPtr())
        m_LastPosition = transform->GetPosition();
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->AddListener(*this);
    ApplyFilters();
}

void AudioListener::RemoveFromUpdateManager()
{
    // Only the listener is taken out; the filters stay connected to the channel group.
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveListener(*this);
}

// Can be run repeatedly: each unit is taken out of its present place before being added, so it is
// not connected twice. Does nothing until the manager has its channel group.
void AudioListener::ApplyFilters()
{
    GameObject* go = GetGameObjectPtr();
    AudioManager* manager = GetAudioManagerPtr();
    if (go == nullptr || manager == nullptr || manager->GetChannelGroupFXIgnoreVolume() == nullptr)
        return;
    for (int i = 0; i < go->GetComponentCount(); ++i)
    {
        Component& component = go->GetComponentAtIndex(i);
        SoundEngine::DSP* dsp = nullptr;
        if (AudioFilter* filter = dynamic_pptr_cast<AudioFilter>(&component))
            dsp = filter->GetOrCreateDSP();
        // Reached for components that gave no unit as an AudioFilter; a script behaviour may
        // supply one through its custom filter.
        if (dsp == nullptr)
            if (MonoBehaviour* behaviour = dynamic_pptr_cast<MonoBehaviour>(&component))
                dsp = behaviour->GetOrCreateAudioCustomFilter();
        if (dsp == nullptr)
            continue;
        // A failure is logged but does not stop the unit from being added below.
        SoundEngine::Result result = dsp->Remove();
        if (result != SoundEngine::kOK)
            ErrorString(SoundResultText(result));
        result = manager->GetChannelGroupFXIgnoreVolume()->AddDSP(dsp);
        if (result != SoundEngine::kOK)
            ErrorString(SoundResultText(result));
    }
}

// Frees the units of AudioFilter components only; script behaviours keep their custom filters.
// ApplyFilters makes and connects new units when it next runs.
void AudioListener::ReleaseFilters()
{
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr)
        return;
    for (int i = 0; i < go->GetComponentCount(); ++i)
        if (AudioFilter* filter = dynamic_pptr_cast<AudioFilter>(&go->GetComponentAtIndex(i)))
            filter->ReleaseDSP();
}

SoundEngine::Result OnDefaultAudioDeviceChanged(SoundEngine::System* system, int type)
{
    // Other kinds of system callback are accepted without action.
    if (type != SoundEngine::kSystemCallbackDeviceListChanged)
        return SoundEngine::kOK;
    int drivers = 0;
    SoundEngine::Result result = system->GetNumDrivers(&drivers);
    if (result != SoundEngine::kOK)
        return result;
    // With no device left there is nothing to switch to, so the current driver stays set and no
    // error is reported.
    if (drivers == 0)
        return SoundEngine::kOK;
    result = system->SetDriver(0);
    // The failure is both logged for the user and returned to the caller, whereas a failed driver
    // count above is only returned.
    if (result != SoundEngine::kOK)
        ErrorString(std::string("Default audio device was changed, but the audio system failed to initialize it (") +
                    SoundResultText(result) +
                    "). This may be because the audio device that Orvex was started on and the device switched to "
                    "have different sampling rates or speaker configurations. To get sound back you can either "
                    "adjust the sampling rate on the new device, switch back to the old device or restart Orvex.");
    return result;
}
