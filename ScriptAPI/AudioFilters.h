#pragma once

// OrvexEngine's audio filters, reverb zone and listener: the components that
// shape what the sources play. Each property reads the native component's
// field; a write is clamped to the field's range (as a loaded component is)
// and reaches the sound engine at once.

#include "ScriptAPI/MonoBehaviour.h"

namespace OrvexEngine
{
// The low-pass filter: cutoff in Hz (10 to 22000), resonance (1 to 10).
class AudioLowPassFilter final : public Behaviour
{
    ORVEX_SCRIPT_OBJECT(AudioLowPassFilter, Behaviour)
public:
    float get_cutoffFrequency() const;
    void set_cutoffFrequency(float value);
    float get_lowpassResonanceQ() const;
    void set_lowpassResonanceQ(float value);
};

// The high-pass filter: cutoff in Hz (10 to 22000), resonance (1 to 10).
class AudioHighPassFilter final : public Behaviour
{
    ORVEX_SCRIPT_OBJECT(AudioHighPassFilter, Behaviour)
public:
    float get_cutoffFrequency() const;
    void set_cutoffFrequency(float value);
    float get_highpassResonanceQ() const;
    void set_highpassResonanceQ(float value);
};

// The echo: delay in ms (10 to 5000), decay, wet and dry mixes (0 to 1).
class AudioEchoFilter final : public Behaviour
{
    ORVEX_SCRIPT_OBJECT(AudioEchoFilter, Behaviour)
public:
    float get_delay() const;
    void set_delay(float value);
    float get_decayRatio() const;
    void set_decayRatio(float value);
    float get_dryMix() const;
    void set_dryMix(float value);
    float get_wetMix() const;
    void set_wetMix(float value);
};

// The distortion: level (0 to 1).
class AudioDistortionFilter final : public Behaviour
{
    ORVEX_SCRIPT_OBJECT(AudioDistortionFilter, Behaviour)
public:
    float get_distortionLevel() const;
    void set_distortionLevel(float value);
};

// The chorus: dry and three wet mixes (0 to 1), delay in ms, rate in Hz, depth.
class AudioChorusFilter final : public Behaviour
{
    ORVEX_SCRIPT_OBJECT(AudioChorusFilter, Behaviour)
public:
    float get_dryMix() const;
    void set_dryMix(float value);
    float get_wetMix1() const;
    void set_wetMix1(float value);
    float get_wetMix2() const;
    void set_wetMix2(float value);
    float get_wetMix3() const;
    void set_wetMix3(float value);
    float get_delay() const;
    void set_delay(float value);
    float get_rate() const;
    void set_rate(float value);
    float get_depth() const;
    void set_depth(float value);
};

// The reverb: a preset (0 to 26; 27 keeps the levels below) and its levels in mB, times in s.
class AudioReverbFilter final : public Behaviour
{
    ORVEX_SCRIPT_OBJECT(AudioReverbFilter, Behaviour)
public:
    int32_t get_reverbPreset() const;
    void set_reverbPreset(int32_t value);
    float get_dryLevel() const;
    void set_dryLevel(float value);
    float get_room() const;
    void set_room(float value);
    float get_roomHF() const;
    void set_roomHF(float value);
    float get_roomLF() const;
    void set_roomLF(float value);
    float get_decayTime() const;
    void set_decayTime(float value);
    float get_decayHFRatio() const;
    void set_decayHFRatio(float value);
    float get_reflectionsLevel() const;
    void set_reflectionsLevel(float value);
    float get_reflectionsDelay() const;
    void set_reflectionsDelay(float value);
    float get_reverbLevel() const;
    void set_reverbLevel(float value);
    float get_reverbDelay() const;
    void set_reverbDelay(float value);
    float get_diffusion() const;
    void set_diffusion(float value);
    float get_density() const;
    void set_density(float value);
    float get_hfReference() const;
    void set_hfReference(float value);
    float get_lfReference() const;
    void set_lfReference(float value);
};

// The reverb zone: full inside minDistance, gone past maxDistance; a preset (0 to 26) or, with 27, its own levels.
class AudioReverbZone final : public Behaviour
{
    ORVEX_SCRIPT_OBJECT(AudioReverbZone, Behaviour)
public:
    float get_minDistance() const;
    void set_minDistance(float value);
    float get_maxDistance() const;
    void set_maxDistance(float value);
    int32_t get_reverbPreset() const;
    void set_reverbPreset(int32_t value);
    int32_t get_room() const;
    void set_room(int32_t value);
    int32_t get_roomHF() const;
    void set_roomHF(int32_t value);
    int32_t get_roomLF() const;
    void set_roomLF(int32_t value);
    float get_decayTime() const;
    void set_decayTime(float value);
    float get_decayHFRatio() const;
    void set_decayHFRatio(float value);
    int32_t get_reflections() const;
    void set_reflections(int32_t value);
    float get_reflectionsDelay() const;
    void set_reflectionsDelay(float value);
    int32_t get_reverb() const;
    void set_reverb(int32_t value);
    float get_reverbDelay() const;
    void set_reverbDelay(float value);
    float get_HFReference() const;
    void set_HFReference(float value);
    float get_LFReference() const;
    void set_LFReference(float value);
    float get_diffusion() const;
    void set_diffusion(float value);
    float get_density() const;
    void set_density(float value);
};

// Hears the scene: its game object's position and facing are the sound
// engine's listener, and filters on its game object act on every effect.
class AudioListener final : public Behaviour
{
    ORVEX_SCRIPT_OBJECT(AudioListener, Behaviour)
};
} // namespace OrvexEngine
