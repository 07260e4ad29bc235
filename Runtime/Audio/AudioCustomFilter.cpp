/*
 * Runs a script behaviour's audio callback inside the sound engine's mixing. The constructor
 * subscribes to the owner's events and tries to make the unit, with the filter itself as user
 * data; GetDSP tries again later if that failed. Each block then reaches ReadCallback, which finds
 * the filter through the user data and calls the owner's script method on a buffer from the
 * AudioManager. When the owner is about to be destroyed, OnOwnerDestroyed deletes the filter,
 * whose destructor releases the unit.
 */
#include "Runtime/Audio/AudioCustomFilter.h"

#include <cstring>

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingThreadAttach.h"

AudioCustomFilter::AudioCustomFilter(MonoBehaviour* owner)
    : m_Owner(owner)
{
    if (m_Owner != nullptr)
        m_Owner->AddEvent(&AudioCustomFilter::OnOwnerDestroyed, this);
    CreateDSP();
}

AudioCustomFilter::~AudioCustomFilter()
{
    ReleaseDSP();
    // After OnOwnerDestroyed the owner is null here, so its event list is left alone; a filter
    // deleted on its own must unsubscribe, or a later event would reach freed memory.
    if (m_Owner != nullptr && m_Owner->HasEvent(&AudioCustomFilter::OnOwnerDestroyed, this))
        m_Owner->RemoveEvent(&AudioCustomFilter::OnOwnerDestroyed, this);
}

void AudioCustomFilter::OnOwnerDestroyed(void* userData, Object*, int eventKind)
{
    if (eventKind != kWillDestroyEvent)
        return;
    AudioCustomFilter* filter = static_cast<AudioCustomFilter*>(userData);
    // The owner drops its event list itself.
    filter->m_Owner = nullptr;
    // The filter frees itself, so one with an owner must be made with new, and nothing may use the
    // pointer after this.
    delete filter;
}

void AudioCustomFilter::CreateDSP()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (m_DSP == nullptr && manager != nullptr && manager->GetSystem() != nullptr)
    {
        SoundEngine::DSPDescription description;
        description.read = &AudioCustomFilter::ReadCallback;
        // ReadCallback is static; this pointer is its way back to the filter.
        description.userData = this;
        SoundEngine::DSP* dsp = nullptr;
        SoundEngine::Result result = manager->GetSystem()->CreateDSP(&description, &dsp);
        if (result != SoundEngine::kOK)
            ErrorString(SoundResultText(result));
        else
        {
            m_DSP = dsp;
            // Nothing is processed until the owner is enabled.
            m_DSP->SetBypass(true);
        }
    }
    m_Domain = ScriptingGetDomain();
}

// Still null when there is no sound system or creation failed again, so callers must check.
SoundEngine::DSP* AudioCustomFilter::GetDSP()
{
    if (m_DSP == nullptr)
        CreateDSP();
    return m_DSP;
}

void AudioCustomFilter::ReleaseDSP()
{
    if (m_DSP == nullptr)
        return;
    // Playback stops before the release, so the source is not left playing a released unit.
    if (m_PlayingSource != nullptr)
        m_PlayingSource->StopPlayback();
    m_PlayingSource = nullptr;
    SoundEngine::Result result = m_DSP->Release();
    if (result != SoundEngine::kOK)
        ErrorString(SoundResultText(result));
    // Cleared even when Release failed, so the next GetDSP makes a new unit.
    m_DSP = nullptr;
}

SoundEngine::Result AudioCustomFilter::ReadCallback(SoundEngine::DSP* dsp, const float* in, float* out, unsigned length,
                                                    int channels)
{
    void* userData = nullptr;
    dsp->GetUserData(&userData);
    AudioCustomFilter* filter = static_cast<AudioCustomFilter*>(userData);
    // length counts samples per channel: 1024 with 2 channels gives 2048 floats, or 8192 bytes.
    const size_t count = size_t(length) * size_t(channels);
    // Whatever the script does not write is the input, not what the buffer held.
    std::memcpy(out, in, count * sizeof(float));
    if (filter == nullptr || filter->m_Owner == nullptr || !filter->m_Owner->GetEnabled())
        return SoundEngine::kOK;
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return SoundEngine::kOK;

    filter->m_InCallback.store(true, std::memory_order_release);
    {
        // The mixer's thread must be attached to the scripting runtime before script objects are
        // used on it; the inner block ends the attachment before m_InCallback is cleared.
        ScopedScriptingThreadAttach attach;
        ScriptingArrayRef buffer = manager->GetScriptBuffers().FilterBufferOfLength(count);
        ScriptingObjectRef instance(filter->m_Owner->GetInstance());
        const ScriptingMethodRef method = filter->m_Owner->GetMethod(kSlotOnAudioFilterRead);
        if (buffer && instance && method)
        {
            float* samples = static_cast<float*>(ScriptingArrayElementAddress(buffer.Get(), 0, sizeof(float)));
            std::memcpy(samples, in, count * sizeof(float));
            ScriptingInvocation invocation(method);
            invocation.object = instance.Get();
            invocation.objectInstanceID = filter->m_Owner->GetInstanceID();
            // The exception is logged below instead, under the owner's instance ID.
            invocation.logExceptions = false;
            invocation.AddArray(buffer.Get());
            invocation.AddInt(channels);
            invocation.Invoke();
            if (invocation.exception)
                LogScriptingException(invocation.exception.Get(), filter->m_Owner->GetInstanceID());
            else
                std::memcpy(out, samples, count * sizeof(float));
        }
    }
    filter->m_InCallback.store(false, std::memory_order_release);
    return SoundEngine::kOK;
}
