#pragma once

// The built-in DSP kinds' processing. Each works on interleaved stereo
// blocks at the mixer's rate; parameters are set by index and kept inside
// the unit's own range.

#include <cstdint>
#include <memory>

#include "Host/SoundEngine/Internal/EngineMemory.h"
#include "Host/SoundEngine/SoundEngine.h"

namespace SoundEngine
{
struct ParameterRange
{
    float minimum;
    float maximum;
    float initial;
};

class Effect
{
public:
    virtual ~Effect() = default;
    virtual int ParameterCount() const = 0;
    virtual ParameterRange Range(int index) const = 0;
    // The value kept (clamped to the range).
    float SetParameter(int index, float value);
    float GetParameter(int index) const { return m_Parameters[index]; }
    // in and out may be the same block.
    virtual void Process(const float* in, float* out, unsigned frames) = 0;

protected:
    void InitParameters();
    virtual void ParametersChanged() {}
    float m_Parameters[16] = {};
};

// Resonant low-pass and high-pass biquads (cutoff Hz, resonance Q).
class BiquadEffect : public Effect
{
public:
    BiquadEffect(bool highPass, int sampleRate);
    int ParameterCount() const override { return 2; }
    ParameterRange Range(int index) const override;
    void Process(const float* in, float* out, unsigned frames) override;
    // The filter's coefficients, b0 b1 b2 a1 a2 (a0 = 1).
    void GetCoefficients(double out[5]) const;

private:
    void ParametersChanged() override;
    bool m_HighPass;
    int m_Rate;
    double m_B0 = 1, m_B1 = 0, m_B2 = 0, m_A1 = 0, m_A2 = 0;
    double m_X1[2] = {}, m_X2[2] = {}, m_Y1[2] = {}, m_Y2[2] = {};
};

// Echo: delay ms, decay, (maximum channels), dry mix, wet mix.
class EchoEffect : public Effect
{
public:
    explicit EchoEffect(int sampleRate);
    int ParameterCount() const override { return 5; }
    ParameterRange Range(int index) const override;
    void Process(const float* in, float* out, unsigned frames) override;

private:
    void ParametersChanged() override;
    int m_Rate;
    EngineVector<float, kMemoryDSPBuffer> m_Buffer;
    unsigned m_Delay = 1;
    unsigned m_Index = 0;
};

// Soft clipping by level 0..1.
class DistortionEffect : public Effect
{
public:
    DistortionEffect();
    int ParameterCount() const override { return 1; }
    ParameterRange Range(int index) const override;
    void Process(const float* in, float* out, unsigned frames) override;
};

// Three taps whose delays swing around the set delay: dry mix, three wet
// mixes, delay ms, rate Hz, depth.
class ChorusEffect : public Effect
{
public:
    explicit ChorusEffect(int sampleRate);
    int ParameterCount() const override { return 7; }
    ParameterRange Range(int index) const override;
    void Process(const float* in, float* out, unsigned frames) override;

private:
    int m_Rate;
    EngineVector<float, kMemoryDSPBuffer> m_Buffer;
    unsigned m_Index = 0;
    double m_Phase = 0.0;
};

// A feedback-delay-network reverb: early reflections from a tapped delay, a
// late tail from four delay lines mixed by a Householder matrix with damping
// in the loop. The same engine serves the SFX reverb unit and the 3D reverb.
struct ReverbSettings
{
    float dryLevel = 0.0f;           // mB
    float room = -1000.0f;           // mB
    float roomHF = -100.0f;          // mB
    float roomLF = 0.0f;             // mB
    float decayTime = 1.49f;         // s
    float decayHFRatio = 0.83f;      //
    float reflections = -2602.0f;    // mB
    float reflectionsDelay = 0.007f; // s
    float reverb = 200.0f;           // mB
    float reverbDelay = 0.011f;      // s
    float diffusion = 100.0f;        // %
    float density = 100.0f;          // %
    float hfReference = 5000.0f;     // Hz
    float lfReference = 250.0f;      // Hz
};

class ReverbCore
{
public:
    explicit ReverbCore(int sampleRate);
    void Configure(const ReverbSettings& settings);
    // Adds the wet signal of in to out (both stereo); dry is not added.
    void ProcessWet(const float* in, float* out, unsigned frames);
    const ReverbSettings& GetSettings() const { return m_Settings; }

private:
    int m_Rate;
    ReverbSettings m_Settings;
    EngineVector<float, kMemoryDSPBuffer> m_Early;
    unsigned m_EarlyIndex = 0;
    unsigned m_EarlyTaps[4] = {};
    float m_EarlyGains[4] = {};
    EngineVector<float, kMemoryDSPBuffer> m_Lines[4];
    unsigned m_LineLength[4] = {};
    unsigned m_LineIndex[4] = {};
    float m_LineGain[4] = {};
    float m_Damp[4] = {};
    float m_DampState[4] = {};
    unsigned m_PreDelay = 0;
    float m_InputHF = 1.0f;
    float m_InputState = 0.0f;
    float m_LowState = 0.0f;
    float m_LowGain = 1.0f;
    float m_LowCoefficient = 0.0f;
    float m_InputCoefficient = 0.0f;
    float m_Wet = 0.0f;
    float m_EarlyLevel = 0.0f;
    float m_LateLevel = 0.0f;
    float m_Diffusion = 1.0f;
};

class ReverbEffect : public Effect
{
public:
    explicit ReverbEffect(int sampleRate);
    int ParameterCount() const override { return 14; }
    ParameterRange Range(int index) const override;
    void Process(const float* in, float* out, unsigned frames) override;

private:
    void ParametersChanged() override;
    ReverbCore m_Core;
    EngineVector<float, kMemoryDSPBuffer> m_Wet;
};

std::unique_ptr<Effect> MakeEffect(int type, int sampleRate);

// Millibels to a linear gain (-10000 and below: silence).
float MillibelsToGain(float millibels);
} // namespace SoundEngine
