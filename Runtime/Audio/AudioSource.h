#pragma once

// The component that plays sound at a game object's position: its clip on a
// channel of the sound engine, or, without a clip, the audio-filter callback
// of a script on the same game object. Its channel runs through two groups of
// its own ("Dry Group", and "Wet Group" holding the game object's filters)
// into one of the manager's groups; the source keeps the channel's settings
// in step with its fields, moves it with the transform and answers the sound
// engine's distance attenuation. Main thread, except RolloffCallback.

#include <cstdint>

#include "Host/SoundEngine/SoundEngine.h"
#include "Runtime/Audio/AudioBehaviour.h"
#include "Runtime/Audio/Internal/AudioList.h"
#include "Runtime/Core/Animation/AnimationCurve.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Serialize/TransferFunctions/AnimationCurveTransfer.h"

#include <vector>

class AudioClip;

class AudioSource : public AudioBehaviour
{
    REGISTER_DERIVED_CLASS(AudioSource, AudioBehaviour)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum RolloffMode
    {
        kRolloffLogarithmic = 0,
        kRolloffLinear = 1,
        kRolloffCustom = 2,
    };

    AudioSource(MemLabelId label, ObjectCreationMode mode);
    ~AudioSource() override;

    // The "OnDidAddComponent" handler.
    static void InitializeClass();

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void Deactivate(DeactivateOperation operation) override;
    void Update() override;
    void FixedUpdate() override;
    void AddToUpdateManager() override;
    void RemoveFromUpdateManager() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // delay: 0 or negative seconds (-d: d seconds later).
    void StartPlayback(double delay);
    void StopPlayback();
    void PausePlayback();
    bool IsPlaybackActive();
    void SetClip(AudioClip* clip);
    AudioClip* GetClip() const;
    void SetTime(float seconds);

    void ApplyAllParameters();
    void SetupGroups();
    void ApplyFilters();
    // The DSP units of the game object's filters (and script filters, made
    // when allowed), in component order.
    void CollectFilterDSPs(bool createCustom, std::vector<SoundEngine::DSP*>& out);
    void UpdateChannel3D();
    // Stops, releases the filters' units and the two groups (before the
    // sound system closes).
    void Cleanup();
    void ChannelTakenOver(SoundEngine::Channel channel);
    static AudioSource* FromChannel(SoundEngine::Channel channel);
    // The sound engine's distance attenuation of a channel's source.
    static float RolloffCallback(SoundEngine::Channel channel, float distance);
    // The attenuation by the source's rolloff at a distance.
    float ComputeRolloff(float distance, float rolloffScale) const;

    void SetVolume(float volume);
    float GetVolume() const { return m_Volume; }
    void SetPitch(float pitch);
    float GetPitch() const { return m_Pitch; }
    void SetLoop(bool loop);
    bool GetLoop() const { return m_Loop; }
    void SetMute(bool mute);
    bool GetMute() const { return m_Mute; }
    void SetPriority(int priority);
    int GetPriority() const { return m_Priority; }
    void SetDopplerLevel(float level);
    float GetDopplerLevel() const { return m_DopplerLevel; }
    void SetMinDistance(float distance);
    float GetMinDistance() const { return m_MinDistance; }
    void SetMaxDistance(float distance);
    float GetMaxDistance() const { return m_MaxDistance; }
    void SetPan(float pan);
    float GetPan() const { return m_Pan; }
    void SetRolloffMode(int mode) { m_RolloffMode = mode; }
    int GetRolloffMode() const { return m_RolloffMode; }
    void SetBypassEffects(bool bypass);
    bool GetBypassEffects() const { return m_BypassEffects; }
    void SetBypassListenerEffects(bool bypass);
    bool GetBypassListenerEffects() const { return m_BypassListenerEffects; }
    void SetBypassReverbZones(bool bypass);
    bool GetBypassReverbZones() const { return m_BypassReverbZones; }
    void SetPlayOnAwake(bool play) { m_PlayOnAwake = play; }
    bool GetPlayOnAwake() const { return m_PlayOnAwake; }
    AnimationCurve& GetRolloffCurve() { return m_RolloffCustomCurve; }
    AnimationCurve& GetPanLevelCurve() { return m_PanLevelCustomCurve; }
    AnimationCurve& GetSpreadCurve() { return m_SpreadCustomCurve; }

    SoundEngine::Channel GetChannel() const { return m_Channel; }
    SoundEngine::ChannelGroup* GetDryGroup() const { return m_DryGroup; }
    SoundEngine::ChannelGroup* GetWetGroup() const { return m_WetGroup; }
    bool GetPauseFlag() const { return m_Pause; }
    bool HasStartDelay() const { return m_HasStartDelay; }
    int GetVelocityUpdateMode() const { return m_VelocityUpdateMode; }
    uint32_t GetStartSample() const { return m_StartSample; }
    SoundEngine::DSP* GetDirectFilterDSP() const { return m_DirectFilterDSP; }

private:
    friend class AudioManager;
    void DoStepWork();
    void ReleaseGroups();
    void ReleaseDirectFilter();
    void RemoveFilterDSPs();

    PPtr<AudioClip> m_AudioClip;
    bool m_PlayOnAwake = true;
    float m_Volume = 1.0f;
    float m_Pitch = 1.0f;
    bool m_Loop = false;
    bool m_Mute = false;
    int m_Priority = 128;
    float m_DopplerLevel = 1.0f;
    float m_MinDistance = 1.0f;
    float m_MaxDistance = 500.0f;
    float m_Pan = 0.0f;
    int m_RolloffMode = kRolloffLogarithmic;
    bool m_BypassEffects = false;
    bool m_BypassListenerEffects = false;
    bool m_BypassReverbZones = false;
    AnimationCurve m_RolloffCustomCurve;
    AnimationCurve m_PanLevelCustomCurve;
    AnimationCurve m_SpreadCustomCurve;

    float m_ConeInsideAngle = 360.0f;
    float m_ConeOutsideAngle = 360.0f;
    float m_ConeOutsideVolume = 1.0f;
    SoundEngine::Channel m_Channel;
    SoundEngine::ChannelGroup* m_DryGroup = nullptr;
    SoundEngine::ChannelGroup* m_WetGroup = nullptr;
    AudioListNode<AudioSource> m_PlayingNode{this};
    AudioListNode<AudioSource> m_DelayedNode{this};
    double m_StartDelay = 0.0;
    bool m_Pause = true;
    bool m_HasStartDelay = false;
    int m_VelocityUpdateMode = 0;
    Vector3f m_LastPosition = Vector3f(0.0f, 0.0f, 0.0f);
    uint32_t m_StartSample = 0;
    SoundEngine::DSP* m_DirectFilterDSP = nullptr;
};

template <class TransferFunction>
void AudioSource::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_AudioClip, "m_audioClip");
    transfer.Transfer(m_PlayOnAwake, "m_PlayOnAwake", 0x800);
    transfer.Align();
    transfer.Transfer(m_Volume, "m_Volume");
    transfer.Transfer(m_Pitch, "m_Pitch");
    transfer.Transfer(m_Loop, "Loop");
    transfer.Transfer(m_Mute, "Mute");
    transfer.Align();
    transfer.Transfer(m_Priority, "Priority");
    transfer.Transfer(m_DopplerLevel, "DopplerLevel");
    transfer.Transfer(m_MinDistance, "MinDistance");
    transfer.Transfer(m_MaxDistance, "MaxDistance");
    transfer.Transfer(m_Pan, "Pan2D");
    transfer.Transfer(m_RolloffMode, "rolloffMode");
    transfer.Transfer(m_BypassEffects, "BypassEffects");
    transfer.Transfer(m_BypassListenerEffects, "BypassListenerEffects");
    transfer.Transfer(m_BypassReverbZones, "BypassReverbZones");
    transfer.Align();
    transfer.Transfer(m_RolloffCustomCurve, "rolloffCustomCurve");
    transfer.Transfer(m_PanLevelCustomCurve, "panLevelCustomCurve");
    transfer.Transfer(m_SpreadCustomCurve, "spreadCustomCurve");
}
