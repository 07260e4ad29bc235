/*
 * Declares a common base that owns a sound engine unit and six concrete filters that hold its
 * settings. A setter only stores its value: CheckConsistency brings it into range, and Update
 * sends it to the unit. The Transfer templates read or write the same fields under fixed names, so
 * a new setting needs its field, range, default, parameter index and Transfer line kept in step.
 */
#pragma once

// The filter components: each wraps one DSP unit of the sound engine and
// pushes its serialized settings into it. A filter on a source's game object
// joins the source's chain; one on the listener's game object acts on every
// effect sound. Disabled filters stay connected, bypassed. Main thread.

#include <cstdint>

#include "Host/SoundEngine/SoundEngine.h"
#include "Runtime/Core/Animation/AnimationCurve.h"
#include "Runtime/Core/Behaviour/Behaviour.h"
#include "Runtime/Serialize/TransferFunctions/AnimationCurveTransfer.h"

// Base of the filters: it handles the unit's lifetime and bypass state, while the derived classes
// decide what is sent. It inherits Behaviour's enabled state, which drives the bypass.
class AudioFilter : public Behaviour
{
    REGISTER_DERIVED_ABSTRACT_CLASS(AudioFilter, Behaviour)
    DECLARE_OBJECT_SERIALIZE()
public:
    // dspType is one of the sound engine's unit types; each derived constructor passes its own
    // constant.
    AudioFilter(MemLabelId label, ObjectCreationMode mode, int dspType);
    ~AudioFilter() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void AddToUpdateManager() override;
    void RemoveFromUpdateManager() override;

    // The unit, made first when missing (null without a sound system).
    SoundEngine::DSP* GetOrCreateDSP();
    // Never creates the unit, so it may return null; AudioReverbFilter::Update uses it to test
    // whether there is anything to send to.
    SoundEngine::DSP* GetDSP() const { return m_DSP; }
    // Does nothing when there is no unit. The settings survive in the fields, but a unit made
    // afterwards needs an Update to receive them.
    void ReleaseDSP();
    int GetDSPType() const { return m_DSPType; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The base adds no data of its own: the type comes from the constructor and the unit is
        // made at run time, so neither is saved.
        Super::Transfer(transfer);
    }

protected:
    // Sets parameter index to value on the unit, when there is one.
    void SetParameter(int index, float value);

private:
    // Set once by the constructor and read when the unit is made.
    int m_DSPType;
    // Owned by this component and null until GetOrCreateDSP succeeds. A chain that holds the unit
    // only borrows it.
    SoundEngine::DSP* m_DSP = nullptr;
};

// Sends the cutoff as parameter 0 and the resonance as 1. The custom curve is not sent by Update;
// other code reaches it through GetCustomCurve.
class AudioLowPassFilter : public AudioFilter
{
    REGISTER_DERIVED_CLASS(AudioLowPassFilter, AudioFilter)
    DECLARE_OBJECT_SERIALIZE()
public:
    AudioLowPassFilter(MemLabelId label, ObjectCreationMode mode);
    void CheckConsistency() override;
    void Reset() override;
    void Update() override;

    float GetCutoffFrequency() const { return m_CutoffFrequency; }
    // Not clamped here: 30000 is stored and read back as 30000 until CheckConsistency lowers it to
    // 22000.
    void SetCutoffFrequency(float value) { m_CutoffFrequency = value; }
    float GetLowpassResonanceQ() const { return m_LowpassResonanceQ; }
    void SetLowpassResonanceQ(float value) { m_LowpassResonanceQ = value; }
    // A live reference: edits change the component directly. If a caller removes every key, the
    // next CheckConsistency adds one computed from the cutoff.
    AnimationCurve& GetCustomCurve() { return m_LowpassLevelCustomCurve; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    // Kept in 10 to 22000 by CheckConsistency. The initial value is repeated in Reset, so a new
    // default must be changed in both places.
    float m_CutoffFrequency = 5000.0f;
    // Kept in 1 to 10.
    float m_LowpassResonanceQ = 1.0f;
    AnimationCurve m_LowpassLevelCustomCurve;
};

// Mirrors the low pass filter's ranges, defaults and parameter indices, without a curve.
class AudioHighPassFilter : public AudioFilter
{
    REGISTER_DERIVED_CLASS(AudioHighPassFilter, AudioFilter)
    DECLARE_OBJECT_SERIALIZE()
public:
    AudioHighPassFilter(MemLabelId label, ObjectCreationMode mode);
    void CheckConsistency() override;
    void Reset() override;
    void Update() override;

    float GetCutoffFrequency() const { return m_CutoffFrequency; }
    void SetCutoffFrequency(float value) { m_CutoffFrequency = value; }
    float GetHighpassResonanceQ() const { return m_HighpassResonanceQ; }
    void SetHighpassResonanceQ(float value) { m_HighpassResonanceQ = value; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    float m_CutoffFrequency = 5000.0f;
    float m_HighpassResonanceQ = 1.0f;
};

// The delay is unsigned here but checked as a signed number, and is converted to float when sent.
class AudioEchoFilter : public AudioFilter
{
    REGISTER_DERIVED_CLASS(AudioEchoFilter, AudioFilter)
    DECLARE_OBJECT_SERIALIZE()
public:
    AudioEchoFilter(MemLabelId label, ObjectCreationMode mode);
    void CheckConsistency() override;
    void Reset() override;
    void Update() override;

    uint32_t GetDelay() const { return m_Delay; }
    // Values from 0x80000000 up count as negative in CheckConsistency, so 3000000000 ends as 10,
    // not 5000.
    void SetDelay(uint32_t value) { m_Delay = value; }
    float GetDecayRatio() const { return m_DecayRatio; }
    void SetDecayRatio(float value) { m_DecayRatio = value; }
    float GetDryMix() const { return m_DryMix; }
    void SetDryMix(float value) { m_DryMix = value; }
    float GetWetMix() const { return m_WetMix; }
    void SetWetMix(float value) { m_WetMix = value; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    // Kept in 10 to 5000. The three ratios below are kept in 0 to 1.
    uint32_t m_Delay = 500;
    float m_DecayRatio = 0.5f;
    float m_DryMix = 1.0f;
    float m_WetMix = 1.0f;
};

class AudioDistortionFilter : public AudioFilter
{
    REGISTER_DERIVED_CLASS(AudioDistortionFilter, AudioFilter)
    DECLARE_OBJECT_SERIALIZE()
public:
    AudioDistortionFilter(MemLabelId label, ObjectCreationMode mode);
    void CheckConsistency() override;
    void Reset() override;
    void Update() override;

    float GetDistortionLevel() const { return m_DistortionLevel; }
    void SetDistortionLevel(float value) { m_DistortionLevel = value; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    // Kept in 0 to 1 and sent as parameter 0, the one parameter this filter sets.
    float m_DistortionLevel = 0.5f;
};

class AudioChorusFilter : public AudioFilter
{
    REGISTER_DERIVED_CLASS(AudioChorusFilter, AudioFilter)
    DECLARE_OBJECT_SERIALIZE()
public:
    AudioChorusFilter(MemLabelId label, ObjectCreationMode mode);
    void CheckConsistency() override;
    void Reset() override;
    void Update() override;

    // dry mix, three wet mixes, delay ms, rate Hz, depth: the unit's order.
    float* GetSettings() { return &m_DryMix; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    // The fields are declared in the order of parameters 0 to 6, the same order Update uses for
    // its array.
    float m_DryMix = 0.5f;
    float m_WetMix1 = 0.5f;
    float m_WetMix2 = 0.5f;
    float m_WetMix3 = 0.5f;
    // Kept in 0.1 to 100, so unlike the mixes it can never be 0 after CheckConsistency.
    float m_Delay = 40.0f;
    float m_Rate = 0.8f;
    float m_Depth = 0.03f;
};

// Holds its values in one struct and can take most of them from a numbered preset. While a preset
// is selected, each Update with a unit copies it over the fields again.
class AudioReverbFilter : public AudioFilter
{
    REGISTER_DERIVED_CLASS(AudioReverbFilter, AudioFilter)
    DECLARE_OBJECT_SERIALIZE()
public:
    AudioReverbFilter(MemLabelId label, ObjectCreationMode mode);
    void CheckConsistency() override;
    void Reset() override;
    // Applies the preset (0 to 26), then sets parameters 0 to 13.
    void Update() override;

    // A preset 0 to 26 overwrites the fields it carries; any other value keeps them.
    void ApplyPreset();

    // Grouped so that Reset can restore everything by assigning a fresh Settings.
    struct Settings
    {
        float dryLevel = 0.0f;
        float room = 0.0f;
        float roomHF = 0.0f;
        float roomRolloff = 10.0f;
        float decayTime = 1.0f;
        float decayHFRatio = 0.5f;
        float reflectionsLevel = -10000.0f;
        float reflectionsDelay = 0.0f;
        float reverbLevel = 0.0f;
        float reverbDelay = 0.04f;
        float diffusion = 100.0f;
        float density = 100.0f;
        float hfReference = 5000.0f;
        float roomLF = 0.0f;
        float lfReference = 250.0f;
        // One past the last preset, so a new filter uses the fields above as they are; a default
        // of 0 would replace them with the first preset.
        int32_t reverbPreset = 27;
    };
    // Changes to fields that a preset carries last only while reverbPreset is outside 0 to 26;
    // dryLevel and reflectionsDelay are never overwritten by one.
    Settings& GetSettings() { return m_Settings; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    Settings m_Settings;
};

template <class TransferFunction>
void AudioLowPassFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The low pass filter is the one class here that sets a version for its data.
    transfer.SetVersion(3);
    transfer.Transfer(m_CutoffFrequency, "m_CutoffFrequency");
    transfer.Transfer(m_LowpassResonanceQ, "m_LowpassResonanceQ");
    // Stored without the "m_" prefix of the field. The strings name the saved values, so renaming
    // a member must not change them.
    transfer.Transfer(m_LowpassLevelCustomCurve, "lowpassLevelCustomCurve");
}

template <class TransferFunction>
void AudioHighPassFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_CutoffFrequency, "m_CutoffFrequency");
    transfer.Transfer(m_HighpassResonanceQ, "m_HighpassResonanceQ");
}

template <class TransferFunction>
void AudioEchoFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Transferred as the raw unsigned value; the range is applied by CheckConsistency, not here.
    transfer.Transfer(m_Delay, "m_Delay");
    transfer.Transfer(m_DecayRatio, "m_DecayRatio");
    transfer.Transfer(m_WetMix, "m_WetMix");
    transfer.Transfer(m_DryMix, "m_DryMix");
}

template <class TransferFunction>
void AudioDistortionFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DistortionLevel, "m_DistortionLevel");
}

template <class TransferFunction>
void AudioChorusFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DryMix, "m_DryMix");
    transfer.Transfer(m_WetMix1, "m_WetMix1");
    transfer.Transfer(m_WetMix2, "m_WetMix2");
    transfer.Transfer(m_WetMix3, "m_WetMix3");
    transfer.Transfer(m_Delay, "m_Delay");
    transfer.Transfer(m_Rate, "m_Rate");
    transfer.Transfer(m_Depth, "m_Depth");
}

template <class TransferFunction>
void AudioReverbFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    Settings& s = m_Settings;
    transfer.Transfer(s.dryLevel, "m_DryLevel");
    transfer.Transfer(s.room, "m_Room");
    transfer.Transfer(s.roomHF, "m_RoomHF");
    transfer.Transfer(s.roomRolloff, "m_RoomRolloff");
    transfer.Transfer(s.decayTime, "m_DecayTime");
    transfer.Transfer(s.decayHFRatio, "m_DecayHFRatio");
    transfer.Transfer(s.reflectionsLevel, "m_ReflectionsLevel");
    transfer.Transfer(s.reverbLevel, "m_ReverbLevel");
    transfer.Transfer(s.reverbDelay, "m_ReverbDelay");
    transfer.Transfer(s.diffusion, "m_Diffusion");
    transfer.Transfer(s.density, "m_Density");
    transfer.Transfer(s.hfReference, "m_HFReference");
    transfer.Transfer(s.roomLF, "m_RoomLF");
    transfer.Transfer(s.lfReference, "m_LFReference");
    // Comes after lfReference here although it is parameter 6 in Update: the saved order and the
    // unit's order are independent.
    transfer.Transfer(s.reflectionsDelay, "m_ReflectionsDelay");
    // The preset is saved beside the fields, so after loading one from 0 to 26 the first Update
    // with a unit replaces the loaded values it covers.
    transfer.Transfer(s.reverbPreset, "m_ReverbPreset");
}
