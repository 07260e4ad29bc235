/*
 * Plays a clip, or a custom filter's DSP if there is no clip, on one channel of the sound engine.
 * StartPlayback sets up the groups, gets a channel, attaches the filters, applies the fields and
 * leaves the channel paused for the manager to start; the step functions then move it in 3D. The
 * setters store their value and touch the channel only if there is one, so ApplyAllParameters can
 * replay them on a new channel. Sound runs from the dry group through the wet group, which carries
 * the filters, to a group of the manager, or straight there when effects are bypassed. The
 * channel's user data points back to the source.
 */
#include "Runtime/Audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioHost.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Mono/MonoBehaviour.h"

IMPLEMENT_CLASS(AudioSource)
IMPLEMENT_OBJECT_SERIALIZE(AudioSource)

namespace AudioSourceCpp
{
constexpr double kTwoPi = 6.283185307179586;
constexpr float kMinMaxDistanceGap = 1e-6f;
constexpr int kClassIDRigidbody = 54;

// A component added to the game object may be a filter, so the filters are attached again. The
// cast relies on InitializeClass registering this handler for AudioSource.
void OnDidAddComponent(Object* receiver, int, MessageArgument&)
{
    static_cast<AudioSource*>(receiver)->ApplyFilters();
}

void LogIfFailed(SoundEngine::Result result)
{
    if (result != SoundEngine::kOK)
        ErrorString(SoundResultText(int(result)));
}

// The value of a curve's only key, else the curve at t within its key range.
float CurveValue(const AnimationCurve& curve, float t)
{
    if (curve.GetKeyCount() == 1)
        return curve.GetKey(0).value;
    return curve.EvaluateClamp(t);
}

SoundEngine::Vector ToVector(const Vector3f& v)
{
    return SoundEngine::Vector{v.x, v.y, v.z};
}

void ResetCurve(AnimationCurve& curve)
{
    // The keys are edited directly, so the cache has to be reset afterwards or evaluation could
    // still use the old keys.
    curve.GetKeysForEdit().clear();
    curve.ResetCache();
}

// An empty curve gets one key, and a single key is treated as a constant and held within 0 to 1,
// so 1.7 becomes 1. Curves with two or more keys are left as they are.
void CheckSingleKeyCurve(AnimationCurve& curve, float time, float value)
{
    if (curve.GetKeyCount() == 0)
        curve.AddKey(Keyframe(time, value));
    else if (curve.GetKeyCount() == 1)
    {
        Keyframe& key = curve.GetKeysForEdit()[0];
        key.value = std::clamp(key.value, 0.0f, 1.0f);
        curve.ResetCache();
    }
}
} // namespace AudioSourceCpp

AudioSource::AudioSource(MemLabelId label, ObjectCreationMode mode)
    : AudioBehaviour(label, mode)
{
    // A single key makes a constant: CurveValue then ignores the distance, so the pan level is 1
    // and the spread 0 everywhere.
    m_PanLevelCustomCurve.AddKey(Keyframe(0.0f, 1.0f));
    m_SpreadCustomCurve.AddKey(Keyframe(0.0f, 0.0f));
    // A source made at run time has its groups at once.
    if (mode == kCreateObjectDefault && GetAudioManagerPtr() != nullptr)
        ApplyAllParameters();
}

AudioSource::~AudioSource()
{
    // The channel must not reach a source that is gone: no user data, stopped.
    if (!m_Channel.IsNull())
    {
        m_Channel.SetUserData(nullptr);
        m_Channel.Stop();
        m_Channel = SoundEngine::Channel();
    }
    // The direct filter and the groups are let go only after the channel that used them has been
    // stopped.
    ReleaseDirectFilter();
    ReleaseGroups();
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->UnlistSource(*this);
}

void AudioSource::InitializeClass()
{
    RegisterMessageHandler(ClassID(AudioSource), kOnDidAddComponent, AudioSourceCpp::OnDidAddComponent, 0);
}

AudioClip* AudioSource::GetClip() const
{
    return m_AudioClip.Resolve();
}

void AudioSource::CheckConsistency()
{
    Super::CheckConsistency();
    m_Volume = std::clamp(m_Volume, 0.0f, 1.0f);
    m_Pitch = std::clamp(m_Pitch, -3.0f, 3.0f);
    m_Priority = std::clamp(m_Priority, 0, 255);
    m_DopplerLevel = std::clamp(m_DopplerLevel, 0.0f, 5.0f);
    m_MinDistance = std::max(m_MinDistance, 0.0f);
    // Keeps the divisor used in UpdateChannel3D above zero: with both distances at 0, the maximum
    // becomes 0.000001.
    m_MaxDistance = std::max(m_MaxDistance, m_MinDistance + AudioSourceCpp::kMinMaxDistanceGap);
    m_Pan = std::clamp(m_Pan, -1.0f, 1.0f);
    // An empty rolloff curve becomes a fall from 1 at the source to 0 at the maximum distance,
    // since its time axis is distance divided by that maximum.
    if (m_RolloffCustomCurve.GetKeyCount() == 0)
    {
        m_RolloffCustomCurve.AddKey(Keyframe(0.0f, 1.0f));
        m_RolloffCustomCurve.AddKey(Keyframe(1.0f, 0.0f));
    }
    else
        AudioSourceCpp::CheckSingleKeyCurve(m_RolloffCustomCurve, 0.0f, 1.0f);
    AudioSourceCpp::CheckSingleKeyCurve(m_PanLevelCustomCurve, 0.0f, 1.0f);
    AudioSourceCpp::CheckSingleKeyCurve(m_SpreadCustomCurve, 0.0f, 0.0f);
}

void AudioSource::Reset()
{
    Super::Reset();
    m_PlayOnAwake = true;
    m_Volume = 1.0f;
    m_Pitch = 1.0f;
    m_Loop = false;
    m_Mute = false;
    m_Priority = 128;
    m_DopplerLevel = 1.0f;
    m_MinDistance = 1.0f;
    m_MaxDistance = 500.0f;
    m_Pan = 0.0f;
    m_RolloffMode = kRolloffLogarithmic;
    m_BypassEffects = false;
    m_BypassListenerEffects = false;
    m_BypassReverbZones = false;
    // The curves are only emptied here. CheckConsistency below sees that they have no keys and
    // puts the default ones in, so it has to come last.
    AudioSourceCpp::ResetCurve(m_RolloffCustomCurve);
    AudioSourceCpp::ResetCurve(m_PanLevelCustomCurve);
    AudioSourceCpp::ResetCurve(m_SpreadCustomCurve);
    CheckConsistency();
}

// Playback

void AudioSource::StartPlayback(double delay)
{
    // Ends in one of three ways: a paused channel is resumed, a running one is stopped and
    // replaced, or a first one is created. Without a manager, or with audio disabled, it returns
    // silently.
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->GetDisableAudio())
        return;
    GameObject* go = GetGameObjectPtr();
    if (!GetEnabled() || go == nullptr || !go->IsActive())
    {
        WarningStringObject("Can not play a disabled audio source", GetInstanceID());
        return;
    }
    SetupGroups();
    AudioClip* clip = GetClip();
    // A clip whose sound cannot be provided ends the call here, before the current channel is
    // touched.
    if (clip != nullptr && !clip->EnsureSound())
        return;

    if (!m_Channel.IsNull())
    {
        m_Channel.SetChannelGroup(m_DryGroup);
        bool paused = false;
        // A paused channel continues from where it was, so neither the delay nor the start sample
        // is used on this path.
        if (m_Channel.GetPaused(&paused) == SoundEngine::kOK && paused)
        {
            ApplyAllParameters();
            // The manager's pause wins: while all audio is paused, the channel stays paused too.
            m_Channel.SetPaused(manager->GetPause());
            if (clip != nullptr)
                m_Channel.SetMode(clip->Is3D() ? SoundEngine::kMode3D : SoundEngine::kMode2D);
            manager->ListSource(*this, manager->GetPause());
            return;
        }
        // The running channel is stopped first, so that the source never loses track of a channel
        // that is still sounding.
        StopPlayback();
    }

    if (clip != nullptr)
        m_Channel = clip->CreateChannel(this);
    else
    {
        // Without a clip, the first DSP found on the game object decides. Passing true asks
        // scripts to create their custom filter's DSP if needed, as there would otherwise be
        // nothing to play.
        std::vector<SoundEngine::DSP*> dsps;
        CollectFilterDSPs(true, dsps);
        if (!dsps.empty())
        {
            void* user = nullptr;
            int type = -1;
            dsps[0]->GetUserData(&user);
            dsps[0]->GetType(&type);
            // The user data is cast to a custom filter only if it is set and the DSP is of the
            // mixer type; other filters lead to the warning below.
            if (user != nullptr && type == SoundEngine::kDSPTypeMixer)
            {
                AudioCustomFilter* filter = static_cast<AudioCustomFilter*>(user);
                filter->SetPlayingSource(this);
                m_DirectFilterDSP = dsps[0];
                // The DSP is taken out of any chain it is in, because it now becomes the source of
                // the sound instead of an effect on it.
                m_DirectFilterDSP->Remove();
                SoundEngine::Channel channel;
                // Started paused, like the clip path's result further down, so nothing is heard
                // before the group and parameters are set.
                SoundEngine::Result result = manager->GetSystem()->PlayDSP(-1, m_DirectFilterDSP, true, &channel);
                AudioSourceCpp::LogIfFailed(result);
                if (result == SoundEngine::kOK)
                {
                    AudioSourceCpp::LogIfFailed(channel.SetMode(SoundEngine::kMode3D));
                    m_Channel = channel;
                }
            }
            else
                WarningString(FormatString("Only custom filters can be played. Please add a custom filter or an "
                                           "audioclip to the audiosource (%s).",
                                           go->GetName()));
        }
    }
    // Reached with no channel when the clip gave none, PlayDSP failed, or the game object has no
    // filter that can be played.
    if (m_Channel.IsNull())
        return;

    m_Channel.SetChannelGroup(m_DryGroup);
    // Comes after m_DirectFilterDSP is set, since ApplyFilters has to recognise that DSP and leave
    // it out of the wet group.
    ApplyFilters();
    // FromChannel, and through it RolloffCallback, finds the source by this pointer.
    m_Channel.SetUserData(this);
    ApplyAllParameters();
    // DoStepWork skips paused channels and this one stays paused for now, so its position has to
    // be set here or the sound would begin in the wrong place.
    UpdateChannel3D();
    m_Channel.SetPosition(m_StartSample, SoundEngine::kUnitSamples);

    manager->DelaySourceStart(*this, delay);
    m_Pause = false;
    // Held until the manager's next update turns the delay into a start on
    // the DSP clock; unpaused now, a delayed sound would start at once.
    m_Channel.SetPaused(true);
    manager->ListSource(*this, manager->GetPause());
}

// The filter's link back is cleared only if it still names this source, because another source may
// have started playing the same filter since.
void AudioSource::ReleaseDirectFilter()
{
    if (m_DirectFilterDSP == nullptr)
        return;
    m_DirectFilterDSP->Remove();
    void* user = nullptr;
    m_DirectFilterDSP->GetUserData(&user);
    if (AudioCustomFilter* filter = static_cast<AudioCustomFilter*>(user))
        if (filter->GetPlayingSource() == this)
            filter->SetPlayingSource(nullptr);
    m_DirectFilterDSP = nullptr;
}

// Passes false so that scripts are asked only for a custom filter DSP they already have; creating
// one just to detach it would be pointless.
void AudioSource::RemoveFilterDSPs()
{
    std::vector<SoundEngine::DSP*> dsps;
    CollectFilterDSPs(false, dsps);
    for (SoundEngine::DSP* dsp : dsps)
        AudioSourceCpp::LogIfFailed(dsp->Remove());
}

// Works without a channel too, so callers need not check first. Clearing the delay flag drops a
// start that is still pending, and the DSPs are detached after the channel has stopped using them.
void AudioSource::StopPlayback()
{
    m_HasStartDelay = false;
    if (!m_Channel.IsNull())
    {
        m_Channel.Stop();
        m_Channel = SoundEngine::Channel();
    }
    ReleaseDirectFilter();
    RemoveFilterDSPs();
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->UnlistSource(*this);
}

// The flag is set even without a channel. It also tells IsPlaybackActive that a paused channel was
// paused on request.
void AudioSource::PausePlayback()
{
    m_Pause = true;
    if (!m_Channel.IsNull())
        m_Channel.SetPaused(true);
}

bool AudioSource::IsPlaybackActive()
{
    if (m_Channel.IsNull())
        return false;
    bool playing = false;
    bool paused = false;
    m_Channel.IsPlaying(&playing);
    if (m_Channel.GetPaused(&paused) != SoundEngine::kOK)
        return false;
    // A sound waiting for its delayed start is paused on the channel while m_Pause is false, and
    // it counts as active. After PausePlayback the channel's own state decides, so the same paused
    // channel gives false.
    if (!m_Pause)
        return true;
    return playing && !paused;
}

// Compares instance IDs, with 0 for no clip. Setting the clip that is already there returns early
// and does not interrupt it; any other value stops playback before the change.
void AudioSource::SetClip(AudioClip* clip)
{
    const int id = clip != nullptr ? clip->GetInstanceID() : 0;
    if (id == m_AudioClip.GetInstanceID())
        return;
    StopPlayback();
    m_AudioClip.SetInstanceID(id);
}

void AudioSource::SetTime(float seconds)
{
    // Converting a negative or too large double to uint32_t is undefined in C++, so the value is
    // limited first: -2 seconds gives 0, and anything above the 32-bit maximum gives that maximum.
    // NaN fails the comparison and gives 0 as well.
    auto toUnsigned = [](double value) { return value > 0.0 ? uint32_t(std::min(value, 4294967295.0)) : uint32_t(0); };
    if (!m_Channel.IsNull())
        m_Channel.SetPosition(toUnsigned(double(seconds) * 1000.0), SoundEngine::kUnitMilliseconds);
    AudioClip* clip = GetClip();
    // Remembered for the next StartPlayback: 1.5 seconds of a 44100 Hz clip is sample 66150.
    // Without a clip there is no rate to convert with, so it is 0.
    m_StartSample = clip != nullptr ? toUnsigned(double(clip->GetFrequency()) * seconds) : 0;
}

// Acts on the channel only if it is the one the source holds now. A notice about an older channel
// therefore leaves newer playback alone, since the second block requires that no channel is left.
void AudioSource::ChannelTakenOver(SoundEngine::Channel channel)
{
    if (channel == m_Channel && !m_Channel.IsNull())
    {
        m_HasStartDelay = false;
        m_Channel.Stop();
        m_Channel = SoundEngine::Channel();
        ReleaseDirectFilter();
    }
    if (m_Channel.IsNull())
    {
        RemoveFilterDSPs();
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->UnlistSource(*this);
    }
}

// Returns null for an empty channel, for a handle the engine rejects, and for a channel whose user
// data was cleared by the destructor. Callers must check the result.
AudioSource* AudioSource::FromChannel(SoundEngine::Channel channel)
{
    void* user = nullptr;
    if (channel.IsNull() || channel.GetUserData(&user) != SoundEngine::kOK)
        return nullptr;
    return static_cast<AudioSource*>(user);
}

// Groups and parameters

void AudioSource::SetupGroups()
{
    // The groups are created once and kept, while the routing below is redone on each call. That
    // is how the bypass setters take effect during playback.
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->GetSystem() == nullptr)
        return;
    SoundEngine::System* system = manager->GetSystem();
    if (m_DryGroup == nullptr)
    {
        SoundEngine::Result result = system->CreateChannelGroup("Dry Group", &m_DryGroup);
        AudioSourceCpp::LogIfFailed(result);
        if (result != SoundEngine::kOK)
            m_DryGroup = nullptr;
    }
    if (m_WetGroup == nullptr)
    {
        SoundEngine::Result result = system->CreateChannelGroup("Wet Group", &m_WetGroup);
        AudioSourceCpp::LogIfFailed(result);
        if (result != SoundEngine::kOK)
            m_WetGroup = nullptr;
    }
    // The listener bypass decides which of the manager's groups receives the source's output.
    SoundEngine::ChannelGroup* target =
        m_BypassListenerEffects ? manager->GetChannelGroupNoFXUseVolume() : manager->GetChannelGroupFXUseVolume();
    if (target != nullptr && m_DryGroup != nullptr && m_WetGroup != nullptr)
    {
        // With effects bypassed the dry group skips the wet group, and with it the filters that
        // ApplyFilters puts there. Otherwise the chain is dry, wet, target.
        if (m_BypassEffects)
            AudioSourceCpp::LogIfFailed(target->AddGroup(m_DryGroup));
        else
        {
            AudioSourceCpp::LogIfFailed(m_WetGroup->AddGroup(m_DryGroup));
            AudioSourceCpp::LogIfFailed(target->AddGroup(m_WetGroup));
        }
    }
    // The filter components' DSPs are also switched on or off themselves, in line with the same
    // flag.
    if (GameObject* go = GetGameObjectPtr())
        for (int i = 0; i < go->GetComponentCount(); ++i)
            if (AudioFilter* filter = dynamic_pptr_cast<AudioFilter>(&go->GetComponentAtIndex(i)))
                if (SoundEngine::DSP* dsp = filter->GetOrCreateDSP())
                    dsp->SetActive(!m_BypassEffects);
    // The reverb send belongs to the channel, not to a group, so a new channel needs this call
    // again; ApplyAllParameters provides it. Bypassing the zones lowers the room value from 0 to
    // -10000 and leaves the direct value at 0.
    if (!m_Channel.IsNull())
    {
        SoundEngine::ChannelReverbProperties send;
        send.direct = 0;
        send.room = m_BypassReverbZones ? -10000 : 0;
        send.flags = 0;
        m_Channel.SetReverbProperties(&send);
    }
}

// Each pointer is cleared even if the release reports an error, so the next SetupGroups creates a
// fresh group instead of using the old one.
void AudioSource::ReleaseGroups()
{
    for (SoundEngine::ChannelGroup** group : {&m_DryGroup, &m_WetGroup})
    {
        if (*group != nullptr)
            AudioSourceCpp::LogIfFailed((*group)->Release());
        *group = nullptr;
    }
}

// Passes each field through its own setter, which clamps it where the setter has a range and sends
// it to the channel. Without a channel, this still sets up the groups.
void AudioSource::ApplyAllParameters()
{
    if (!m_Channel.IsNull())
        m_Channel.Set3DConeSettings(m_ConeInsideAngle, m_ConeOutsideAngle, m_ConeOutsideVolume);
    SetupGroups();
    SetDopplerLevel(m_DopplerLevel);
    SetPitch(m_Pitch);
    SetPriority(m_Priority);
    // The minimum goes before the maximum, because SetMaxDistance raises its value to
    // m_MinDistance.
    SetMinDistance(m_MinDistance);
    SetMaxDistance(m_MaxDistance);
    SetPan(m_Pan);
    SetVolume(m_Volume);
    SetLoop(m_Loop);
    SetMute(m_Mute);
    AudioClip* clip = GetClip();
    // A channel that plays a filter directly has no clip to ask, so it keeps the 3D mode it was
    // given in StartPlayback.
    if (clip != nullptr && !m_Channel.IsNull())
        m_Channel.SetMode(clip->Is3D() ? SoundEngine::kMode3D : SoundEngine::kMode2D);
}

void AudioSource::SetVolume(float volume)
{
    m_Volume = std::clamp(volume, 0.0f, 1.0f);
    if (!m_Channel.IsNull())
        m_Channel.SetVolume(m_Volume);
}

void AudioSource::SetPitch(float pitch)
{
    // An infinite or NaN pitch is refused before it is stored, so the previous pitch stays in
    // force and no such value reaches the frequency below.
    if (std::isinf(pitch))
    {
        ErrorString("Attempt to set pitch to infinite value in AudioSource::SetPitch ignored!");
        return;
    }
    if (std::isnan(pitch))
    {
        ErrorString("Attempt to set pitch to NaN value in AudioSource::SetPitch ignored!");
        return;
    }
    m_Pitch = pitch;
    if (m_Channel.IsNull() || GetClip() == nullptr)
        return;
    // The channel takes a frequency, not a pitch, so the sound's default rate is scaled: pitch 0.5
    // on a 44100 Hz sound gives 22050. If the rate cannot be read, the pitch is stored but the
    // channel is left unchanged.
    SoundEngine::Sound* sound = nullptr;
    float frequency = 0.0f;
    if (m_Channel.GetCurrentSound(&sound) != SoundEngine::kOK || sound == nullptr ||
        sound->GetDefaults(&frequency, nullptr) != SoundEngine::kOK)
        return;
    m_Channel.SetFrequency(m_Pitch * frequency);
}

void AudioSource::SetLoop(bool loop)
{
    m_Loop = loop;
    if (!m_Channel.IsNull())
        m_Channel.SetMode(loop ? SoundEngine::kModeLoop : SoundEngine::kModeNoLoop);
}

void AudioSource::SetMute(bool mute)
{
    m_Mute = mute;
    if (!m_Channel.IsNull())
        m_Channel.SetMute(mute);
}

void AudioSource::SetPriority(int priority)
{
    m_Priority = std::clamp(priority, 0, 255);
    if (!m_Channel.IsNull())
        m_Channel.SetPriority(m_Priority);
}

void AudioSource::SetDopplerLevel(float level)
{
    m_DopplerLevel = std::clamp(level, 0.0f, 5.0f);
    if (!m_Channel.IsNull())
        m_Channel.Set3DDopplerLevel(m_DopplerLevel);
}

void AudioSource::SetMinDistance(float distance)
{
    m_MinDistance = std::max(distance, 0.0f);
    if (!m_Channel.IsNull())
        m_Channel.Set3DMinMaxDistance(m_MinDistance, m_MaxDistance);
}

// The maximum cannot go below the minimum: with a minimum of 10, a request for 4 stores 10. The
// channel takes both distances in one call.
void AudioSource::SetMaxDistance(float distance)
{
    m_MaxDistance = std::max(distance, m_MinDistance);
    if (!m_Channel.IsNull())
        m_Channel.Set3DMinMaxDistance(m_MinDistance, m_MaxDistance);
}

void AudioSource::SetPan(float pan)
{
    m_Pan = std::clamp(pan, -1.0f, 1.0f);
    if (!m_Channel.IsNull())
        m_Channel.SetPan(m_Pan);
}

void AudioSource::SetBypassEffects(bool bypass)
{
    m_BypassEffects = bypass;
    SetupGroups();
}

void AudioSource::SetBypassListenerEffects(bool bypass)
{
    m_BypassListenerEffects = bypass;
    SetupGroups();
}

void AudioSource::SetBypassReverbZones(bool bypass)
{
    m_BypassReverbZones = bypass;
    SetupGroups();
}

// Filters

void AudioSource::CollectFilterDSPs(bool createCustom, std::vector<SoundEngine::DSP*>& out)
{
    // The list follows the order of the components, and StartPlayback depends on that when it
    // takes the first entry. Components that are neither filters nor scripts, or that give no DSP,
    // are left out.
    out.clear();
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr)
        return;
    for (int i = 0; i < go->GetComponentCount(); ++i)
    {
        Component& component = go->GetComponentAtIndex(i);
        SoundEngine::DSP* dsp = nullptr;
        if (AudioFilter* filter = dynamic_pptr_cast<AudioFilter>(&component))
            dsp = filter->GetOrCreateDSP();
        else if (MonoBehaviour* behaviour = dynamic_pptr_cast<MonoBehaviour>(&component))
            dsp = createCustom ? behaviour->GetOrCreateAudioCustomFilter() : behaviour->GetAudioCustomFilterDSP();
        if (dsp != nullptr)
            out.push_back(dsp);
    }
}

// Attaches the filters again from scratch. Each DSP is removed before it is added, so repeated
// calls, such as one for each added component, do not put it in the group twice.
void AudioSource::ApplyFilters()
{
    if (m_WetGroup == nullptr)
        return;
    std::vector<SoundEngine::DSP*> dsps;
    CollectFilterDSPs(true, dsps);
    for (SoundEngine::DSP* dsp : dsps)
    {
        // This DSP is producing the sound, so it must not be moved into the wet group as an
        // effect.
        if (dsp == m_DirectFilterDSP)
            continue;
        SoundEngine::Result result = dsp->Remove();
        AudioSourceCpp::LogIfFailed(result);
        // A DSP that could not be removed may still be in a chain, so it is not added a second
        // time.
        if (result != SoundEngine::kOK)
            continue;
        AudioSourceCpp::LogIfFailed(m_WetGroup->AddDSP(dsp));
    }
}

// Takes things down in order of use: playback first, then the DSPs of the filters, then the groups
// they were attached to. Scripts are asked only for a custom filter they already have.
void AudioSource::Cleanup()
{
    StopPlayback();
    if (GameObject* go = GetGameObjectPtr())
        for (int i = 0; i < go->GetComponentCount(); ++i)
        {
            Component& component = go->GetComponentAtIndex(i);
            if (AudioFilter* filter = dynamic_pptr_cast<AudioFilter>(&component))
                filter->ReleaseDSP();
            else if (MonoBehaviour* behaviour = dynamic_pptr_cast<MonoBehaviour>(&component))
                if (AudioCustomFilter* custom = behaviour->GetAudioCustomFilter())
                    custom->ReleaseDSP();
        }
    ReleaseGroups();
}

// 3D

void AudioSource::UpdateChannel3D()
{
    // Sends the position and velocity to the channel and then updates whatever depends on the
    // distance to the listener. A handle the engine no longer knows, or a missing transform, ends
    // the call before m_LastPosition changes.
    bool playing = false;
    if (m_Channel.IsNull() || m_Channel.IsPlaying(&playing) == SoundEngine::kErrInvalidHandle)
        return;
    Transform* transform = GetTransformPtr();
    if (transform == nullptr)
        return;
    const Vector3f position = transform->GetPosition();
    Vector3f velocity;
    GameObject* go = GetGameObjectPtr();
    // A rigidbody's own velocity is used if there is one and the host can supply it. Otherwise the
    // velocity comes from the distance moved since the last call: 0.5 units at an inverse step
    // time of 60 gives 30 units per second.
    if (go == nullptr || go->QueryComponentDerivedFrom(AudioSourceCpp::kClassIDRigidbody) == nullptr ||
        !GetModule<IAudioHost>().GetRigidbodyVelocity(*go, velocity))
    {
        const float inverse = GetModule<IAudioHost>().GetInvDeltaTime();
        velocity = Vector3f((position.x - m_LastPosition.x) * inverse, (position.y - m_LastPosition.y) * inverse,
                            (position.z - m_LastPosition.z) * inverse);
    }
    Vector3f euler = QuaternionToEuler(transform->GetRotation());
    for (float* angle : {&euler.x, &euler.y, &euler.z})
    {
        double a = std::fmod(double(*angle), AudioSourceCpp::kTwoPi);
        if (a < 0.0)
            a += AudioSourceCpp::kTwoPi;
        *angle = float(a);
    }
    const float length = std::sqrt(euler.x * euler.x + euler.y * euler.y + euler.z * euler.z);
    const Vector3f cone =
        length > 1e-5f ? Vector3f(euler.x / length, euler.y / length, euler.z / length) : Vector3f(0.0f, 0.0f, 0.0f);
    const SoundEngine::Vector coneVector = AudioSourceCpp::ToVector(cone);
    m_Channel.Set3DConeOrientation(&coneVector);
    const SoundEngine::Vector p = AudioSourceCpp::ToVector(position);
    const SoundEngine::Vector v = AudioSourceCpp::ToVector(velocity);
    m_Channel.Set3DAttributes(&p, &v);

    AudioManager* manager = GetAudioManagerPtr();
    if (AudioListener* listener = manager != nullptr ? manager->CurrentListener() : nullptr)
    {
        const Vector3f& heard = listener->GetLastPosition();
        const float dx = position.x - heard.x, dy = position.y - heard.y, dz = position.z - heard.z;
        const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
        // Both curves and the low-pass curve are read at the distance as a fraction of the
        // maximum: 125 of 500 gives 0.25.
        const float t = distance / m_MaxDistance;
        m_Channel.Set3DPanLevel(AudioSourceCpp::CurveValue(m_PanLevelCustomCurve, t));
        // The spread curve holds a fraction of a full circle, so 0.25 becomes 90 degrees.
        if (GetClip() != nullptr)
            m_Channel.Set3DSpread(AudioSourceCpp::CurveValue(m_SpreadCustomCurve, t) * 360.0f);
        if (go != nullptr)
            if (AudioLowPassFilter* lowPass = go->QueryComponent<AudioLowPassFilter>())
                if (lowPass->GetCustomCurve().GetKeyCount() >= 2)
                {
                    lowPass->SetCutoffFrequency(22000.0f - 21990.0f * lowPass->GetCustomCurve().EvaluateClamp(t));
                    lowPass->Update();
                }
    }
    // Stored last, because the velocity above is measured from the previous position.
    m_LastPosition = position;
}

// Returns the gain for a distance, held to 0 to 1 at the end, so the single cases may go outside
// that range. Only the logarithmic mode uses the rolloff scale.
float AudioSource::ComputeRolloff(float distance, float rolloffScale) const
{
    const float minDistance = m_MinDistance;
    const float maxDistance = m_MaxDistance;
    float gain;
    switch (m_RolloffMode)
    {
    case kRolloffLogarithmic:
    {
        float d = distance;
        // The scale stretches just the part beyond the minimum distance. With minimum 1, distance
        // 5 and scale 2, d becomes 9 and the gain about 0.11; with scale 1 it is 0.2.
        if (minDistance < d && rolloffScale != 1.0f)
            d = minDistance + rolloffScale * (d - minDistance);
        // The lower limit prevents a division by zero at distance 0. Inside the minimum distance
        // the quotient is above 1 and is cut to 1 below.
        gain = minDistance / std::max(d, 1e-6f);
        break;
    }
    case kRolloffLinear:
        // From minimum 1 to maximum 5, a distance of 3 gives 0.5, and beyond 5 the negative result
        // is cut to 0. If the range is empty the gain is 1, which avoids dividing by zero.
        gain = maxDistance - minDistance > 0.0f ? (maxDistance - distance) / (maxDistance - minDistance) : 1.0f;
        break;
    case kRolloffCustom:
        gain = maxDistance > 0.0f ? m_RolloffCustomCurve.EvaluateClamp(distance / maxDistance) : 1.0f;
        break;
    default:
        gain = 1.0f;
        break;
    }
    return std::clamp(gain, 0.0f, 1.0f);
}

// The engine knows only the channel, so the source is found through its user data. A channel
// without a source is silent, and without a manager the scale is 1.
float AudioSource::RolloffCallback(SoundEngine::Channel channel, float distance)
{
    AudioSource* source = FromChannel(channel);
    if (source == nullptr)
        return 0.0f;
    AudioManager* manager = GetAudioManagerPtr();
    return source->ComputeRolloff(distance, manager != nullptr ? manager->GetRolloffScale() : 1.0f);
}

// Life cycle

void AudioSource::DoStepWork()
{
    // Does the work of one step for an active source with a channel, and is called from either
    // Update or FixedUpdate.
    GameObject* go = GetGameObjectPtr();
    if (!GetEnabled() || go == nullptr || !go->IsActive() || m_Channel.IsNull())
        return;
    bool paused = false;
    const SoundEngine::Result result = m_Channel.GetPaused(&paused);
    if (result == SoundEngine::kErrInvalidHandle)
    {
        // The sound ended: forget the channel (the source stays listed).
        m_HasStartDelay = false;
        m_Channel = SoundEngine::Channel();
        return;
    }
    // A paused channel is not moved, so m_LastPosition also stays where it was until the sound
    // runs again.
    if (!paused)
        UpdateChannel3D();
}

// Mode 0 means undecided and is resolved once the source has a game object. Mode 2 then steps here
// and mode 1 in FixedUpdate, so a source is not stepped by both; a second step without movement
// would measure a velocity of 0.
void AudioSource::Update()
{
    if (m_VelocityUpdateMode == 0 && GetGameObjectPtr() != nullptr)
        m_VelocityUpdateMode = AudioManager::ResolveVelocityUpdateMode(GetGameObject());
    if (m_VelocityUpdateMode == 2)
        DoStepWork();
}

// The counterpart of Update for mode 1. It resolves an undecided mode too, since either of the two
// may run first.
void AudioSource::FixedUpdate()
{
    if (m_VelocityUpdateMode == 0 && GetGameObjectPtr() != nullptr)
        m_VelocityUpdateMode = AudioManager::ResolveVelocityUpdateMode(GetGameObject());
    if (m_VelocityUpdateMode == 1)
        DoStepWork();
}

void AudioSource::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    GameObject* go = GetGameObjectPtr();
    const bool active = go != nullptr && go->IsActive();
    if (active)
        SetupGroups();
    ApplyAllParameters();
    // Starts the velocity measurement from where the object is now. Otherwise the first step would
    // take the jump from an old position as movement.
    if ((mode & (kDidLoadFromDisk | kInstantiateOrCreateFromCodeAwakeFromLoad | kActivateAwakeFromLoad)) != 0 && active)
        if (Transform* transform = GetTransformPtr())
            m_LastPosition = transform->GetPosition();
    Super::AwakeAfterLoad(mode);
}

// Starts sources marked to play on awake, in play mode only. The check for active playback keeps a
// sound that is already running from being restarted, and the enabled and active checks avoid the
// warning StartPlayback would log.
void AudioSource::AddToUpdateManager()
{
    GameObject* go = GetGameObjectPtr();
    if (m_PlayOnAwake && IsPlayMode() && !IsPlaybackActive() && go != nullptr && go->IsActive() && GetEnabled())
        StartPlayback(0.0);
}

// StopPlayback also detaches the filters and takes the source off the manager's list, so nothing
// else is needed here.
void AudioSource::RemoveFromUpdateManager()
{
    StopPlayback();
}

// The groups are given up while the object is inactive; SetupGroups creates them again on the next
// awake or playback.
void AudioSource::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    ReleaseGroups();
}
