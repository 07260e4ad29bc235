/*
 * Turns each filter component's settings into numbered parameters of its DSP unit. The base class
 * makes the unit on demand, bypasses it while the component is disabled and releases it in the
 * destructor. Each concrete class supplies its unit type, the legal ranges, the defaults and an
 * Update that sends the fields. Fields hold the truth: a unit may be missing at any time, and a
 * new one receives the settings only when Update runs.
 */
#include "Runtime/Audio/AudioFilter.h"

#include <algorithm>

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/ReverbPresets.h"

IMPLEMENT_ABSTRACT_CLASS(AudioFilter)
IMPLEMENT_OBJECT_SERIALIZE(AudioFilter)
IMPLEMENT_CLASS(AudioLowPassFilter)
IMPLEMENT_OBJECT_SERIALIZE(AudioLowPassFilter)
IMPLEMENT_CLASS(AudioHighPassFilter)
IMPLEMENT_OBJECT_SERIALIZE(AudioHighPassFilter)
IMPLEMENT_CLASS(AudioEchoFilter)
IMPLEMENT_OBJECT_SERIALIZE(AudioEchoFilter)
IMPLEMENT_CLASS(AudioDistortionFilter)
IMPLEMENT_OBJECT_SERIALIZE(AudioDistortionFilter)
IMPLEMENT_CLASS(AudioChorusFilter)
IMPLEMENT_OBJECT_SERIALIZE(AudioChorusFilter)
IMPLEMENT_CLASS(AudioReverbFilter)
IMPLEMENT_OBJECT_SERIALIZE(AudioReverbFilter)

namespace AudioFilterCpp
{
// Writes the result back, so an out-of-range setting is replaced in the component itself.
void Clamp(float& value, float low, float high)
{
    value = std::clamp(value, low, high);
}
} // namespace AudioFilterCpp

// Base

AudioFilter::AudioFilter(MemLabelId label, ObjectCreationMode mode, int dspType)
    : Behaviour(label, mode),
      m_DSPType(dspType)
{
}

AudioFilter::~AudioFilter()
{
    ReleaseDSP();
}

// Returns null when there is no sound system or creation fails; m_DSP then stays null and the next
// call tries again. A new unit has not been given the component's settings yet.
SoundEngine::DSP* AudioFilter::GetOrCreateDSP()
{
    if (m_DSP != nullptr)
        return m_DSP;
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->GetSystem() == nullptr)
        return nullptr;
    SoundEngine::DSP* dsp = nullptr;
    if (manager->GetSystem()->CreateDSPByType(m_DSPType, &dsp) != SoundEngine::kOK)
        return nullptr;
    m_DSP = dsp;
    // AudioListener::ApplyFilters also asks for the units of disabled filters; such a unit has to
    // start bypassed to stay inaudible.
    m_DSP->SetBypass(!GetEnabled());
    return m_DSP;
}

void AudioFilter::ReleaseDSP()
{
    if (m_DSP == nullptr)
        return;
    m_DSP->Release();
    m_DSP = nullptr;
}

// Without a unit the value is dropped, which loses nothing: it is still in the component's field
// for the next Update.
void AudioFilter::SetParameter(int index, float value)
{
    if (m_DSP != nullptr)
        m_DSP->SetParameter(index, value);
}

void AudioFilter::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // Passes loaded values to a unit that already exists; without one this sends nothing.
    Update();
}

void AudioFilter::AddToUpdateManager()
{
    // The order matters: the unit must exist before Update can send to it, and the settings go in
    // before the bypass is lifted, so no block is processed with the unit's own defaults.
    GetOrCreateDSP();
    Update();
    if (m_DSP != nullptr)
        m_DSP->SetBypass(false);
}

void AudioFilter::RemoveFromUpdateManager()
{
    // The unit is kept with its place in the chain, so enabling again only has to lift the bypass.
    if (m_DSP != nullptr)
        m_DSP->SetBypass(true);
}

// Low pass

AudioLowPassFilter::AudioLowPassFilter(MemLabelId label, ObjectCreationMode mode)
    : AudioFilter(label, mode, SoundEngine::kDSPTypeLowPass)
{
}

void AudioLowPassFilter::CheckConsistency()
{
    Super::CheckConsistency();
    AudioFilterCpp::Clamp(m_CutoffFrequency, 10.0f, 22000.0f);
    AudioFilterCpp::Clamp(m_LowpassResonanceQ, 1.0f, 10.0f);
    // An empty curve gets one key derived from the cutoff, which must already be clamped: 5000
    // gives 1 - 5000 / 22000, about 0.77, and 22000 gives 0. With the cutoff in range the key
    // stays between 0 and 1.
    if (m_LowpassLevelCustomCurve.GetKeyCount() == 0)
        m_LowpassLevelCustomCurve.AddKey(Keyframe(0.0f, 1.0f - m_CutoffFrequency / 22000.0f));
}

void AudioLowPassFilter::Reset()
{
    Super::Reset();
    m_CutoffFrequency = 5000.0f;
    m_LowpassResonanceQ = 1.0f;
    // Emptied so that CheckConsistency below rebuilds the single key from the default cutoff; a
    // curve with keys would be kept as it is. The keys are edited directly, so the cache is reset
    // by hand.
    m_LowpassLevelCustomCurve.GetKeysForEdit().clear();
    m_LowpassLevelCustomCurve.ResetCache();
    CheckConsistency();
}

void AudioLowPassFilter::Update()
{
    SetParameter(0, m_CutoffFrequency);
    SetParameter(1, m_LowpassResonanceQ);
}

// High pass

AudioHighPassFilter::AudioHighPassFilter(MemLabelId label, ObjectCreationMode mode)
    : AudioFilter(label, mode, SoundEngine::kDSPTypeHighPass)
{
}

void AudioHighPassFilter::CheckConsistency()
{
    Super::CheckConsistency();
    AudioFilterCpp::Clamp(m_CutoffFrequency, 10.0f, 22000.0f);
    AudioFilterCpp::Clamp(m_HighpassResonanceQ, 1.0f, 10.0f);
}

void AudioHighPassFilter::Reset()
{
    Super::Reset();
    m_CutoffFrequency = 5000.0f;
    m_HighpassResonanceQ = 1.0f;
    CheckConsistency();
}

void AudioHighPassFilter::Update()
{
    SetParameter(0, m_CutoffFrequency);
    SetParameter(1, m_HighpassResonanceQ);
}

// Echo

AudioEchoFilter::AudioEchoFilter(MemLabelId label, ObjectCreationMode mode)
    : AudioFilter(label, mode, SoundEngine::kDSPTypeEcho)
{
}

void AudioEchoFilter::CheckConsistency()
{
    Super::CheckConsistency();
    // Compared as a signed number: a delay read as 0xFFFFFFFF is -1, below the range.
    const int32_t delay = int32_t(m_Delay);
    // A delay of 3 becomes 10 and 6000 becomes 5000. The result is positive, so the cast back to
    // unsigned keeps its value.
    m_Delay = uint32_t(std::clamp(delay, 10, 5000));
    AudioFilterCpp::Clamp(m_DecayRatio, 0.0f, 1.0f);
    AudioFilterCpp::Clamp(m_WetMix, 0.0f, 1.0f);
    AudioFilterCpp::Clamp(m_DryMix, 0.0f, 1.0f);
}

void AudioEchoFilter::Reset()
{
    Super::Reset();
    m_Delay = 500;
    m_DecayRatio = 0.5f;
    m_DryMix = 1.0f;
    m_WetMix = 1.0f;
    CheckConsistency();
}

void AudioEchoFilter::Update()
{
    // Index 2 (the unit's channel count) is never set.
    SetParameter(0, float(m_Delay));
    SetParameter(1, m_DecayRatio);
    // Dry comes before wet in the unit's numbering, the reverse of the order in Transfer.
    SetParameter(3, m_DryMix);
    SetParameter(4, m_WetMix);
}

// Distortion

AudioDistortionFilter::AudioDistortionFilter(MemLabelId label, ObjectCreationMode mode)
    : AudioFilter(label, mode, SoundEngine::kDSPTypeDistortion)
{
}

void AudioDistortionFilter::CheckConsistency()
{
    Super::CheckConsistency();
    AudioFilterCpp::Clamp(m_DistortionLevel, 0.0f, 1.0f);
}

void AudioDistortionFilter::Reset()
{
    Super::Reset();
    m_DistortionLevel = 0.5f;
    CheckConsistency();
}

void AudioDistortionFilter::Update()
{
    SetParameter(0, m_DistortionLevel);
}

// Chorus

AudioChorusFilter::AudioChorusFilter(MemLabelId label, ObjectCreationMode mode)
    : AudioFilter(label, mode, SoundEngine::kDSPTypeChorus)
{
}

void AudioChorusFilter::CheckConsistency()
{
    Super::CheckConsistency();
    AudioFilterCpp::Clamp(m_DryMix, 0.0f, 1.0f);
    AudioFilterCpp::Clamp(m_WetMix1, 0.0f, 1.0f);
    AudioFilterCpp::Clamp(m_WetMix2, 0.0f, 1.0f);
    AudioFilterCpp::Clamp(m_WetMix3, 0.0f, 1.0f);
    AudioFilterCpp::Clamp(m_Delay, 0.1f, 100.0f);
    AudioFilterCpp::Clamp(m_Rate, 0.0f, 20.0f);
    AudioFilterCpp::Clamp(m_Depth, 0.0f, 1.0f);
}

void AudioChorusFilter::Reset()
{
    Super::Reset();
    m_DryMix = m_WetMix1 = m_WetMix2 = m_WetMix3 = 0.5f;
    m_Delay = 40.0f;
    m_Rate = 0.8f;
    m_Depth = 0.03f;
    CheckConsistency();
}

void AudioChorusFilter::Update()
{
    // The position in the array is the parameter index, so reordering it would send values to the
    // wrong parameters.
    const float values[7] = {m_DryMix, m_WetMix1, m_WetMix2, m_WetMix3, m_Delay, m_Rate, m_Depth};
    for (int i = 0; i < 7; ++i)
        SetParameter(i, values[i]);
}

// Reverb

AudioReverbFilter::AudioReverbFilter(MemLabelId label, ObjectCreationMode mode)
    : AudioFilter(label, mode, SoundEngine::kDSPTypeSFXReverb)
{
}

void AudioReverbFilter::CheckConsistency()
{
    Super::CheckConsistency();
    Settings& s = m_Settings;
    AudioFilterCpp::Clamp(s.dryLevel, -10000.0f, 0.0f);
    AudioFilterCpp::Clamp(s.room, -10000.0f, 0.0f);
    AudioFilterCpp::Clamp(s.roomHF, -10000.0f, 0.0f);
    AudioFilterCpp::Clamp(s.roomRolloff, -10000.0f, 0.0f);
    AudioFilterCpp::Clamp(s.decayTime, 0.1f, 20.0f);
    AudioFilterCpp::Clamp(s.decayHFRatio, 0.1f, 2.0f);
    AudioFilterCpp::Clamp(s.reflectionsLevel, -10000.0f, 1000.0f);
    AudioFilterCpp::Clamp(s.reverbLevel, -10000.0f, 2000.0f);
    AudioFilterCpp::Clamp(s.reverbDelay, 0.0f, 0.1f);
    AudioFilterCpp::Clamp(s.diffusion, 0.0f, 100.0f);
    AudioFilterCpp::Clamp(s.density, 0.0f, 100.0f);
    AudioFilterCpp::Clamp(s.hfReference, 20.0f, 20000.0f);
    AudioFilterCpp::Clamp(s.roomLF, -10000.0f, 0.0f);
    AudioFilterCpp::Clamp(s.lfReference, 20.0f, 10000.0f);
}

void AudioReverbFilter::Reset()
{
    Super::Reset();
    // Takes the defaults from the member initializers, including preset 27, which makes
    // ApplyPreset leave the fields alone.
    m_Settings = Settings();
    CheckConsistency();
}

void AudioReverbFilter::ApplyPreset()
{
    Settings& s = m_Settings;
    // Checked before the lookup, so a negative or too large number from saved data never reaches
    // GetReverbPreset.
    if (s.reverbPreset < 0 || s.reverbPreset >= kReverbPresetCount)
        return;
    const SoundEngine::ReverbProperties& p = GetReverbPreset(s.reverbPreset);
    s.room = float(p.room);
    s.roomHF = float(p.roomHF);
    s.decayTime = p.decayTime;
    s.decayHFRatio = p.decayHFRatio;
    s.reflectionsLevel = float(p.reflections);
    s.reverbLevel = float(p.reverb);
    s.reverbDelay = p.reverbDelay;
    s.diffusion = p.diffusion;
    s.density = p.density;
    // These three do not come from the preset; they are set to the same values as the defaults in
    // Settings.
    s.roomLF = 0.0f;
    s.hfReference = 5000.0f;
    s.lfReference = 250.0f;
}

void AudioReverbFilter::Update()
{
    // Leaves before ApplyPreset too, so without a unit the preset does not overwrite the stored
    // fields.
    if (GetDSP() == nullptr)
        return;
    // Must come before the array is filled, or this pass would send the values from before the
    // preset.
    ApplyPreset();
    const Settings& s = m_Settings;
    // Ordered by parameter index: reflectionsDelay, for example, goes to 6 and lfReference to 13.
    // roomRolloff is not among the values sent.
    const float values[14] = {
        s.dryLevel,    s.room,        s.roomHF,    s.decayTime, s.decayHFRatio, s.reflectionsLevel, s.reflectionsDelay,
        s.reverbLevel, s.reverbDelay, s.diffusion, s.density,   s.hfReference,  s.roomLF,           s.lfReference};
    for (int i = 0; i < 14; ++i)
        SetParameter(i, values[i]);
}
