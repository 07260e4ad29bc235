/*
 * Implements the built-in effects, which work on interleaved stereo float blocks, and the factory
 * that makes them by type. Setting a parameter clamps it to its range and calls ParametersChanged,
 * where some effects turn it into coefficients or delays that Process then uses. Filter states,
 * ring indices and phases carry over between blocks, so each stream needs an effect object of its
 * own and its blocks in order. The reverb effect wraps a separate core that adds its wet signal to
 * a buffer, and it mixes in the dry signal itself.
 */
#include "Host/SoundEngine/Internal/Effects.h"

#include <algorithm>
#include <cmath>

namespace SoundEngine
{
namespace EffectsImpl
{
constexpr double kPi = 3.14159265358979323846;
constexpr unsigned kMaxEchoMS = 5000;
constexpr float kMaxChorusMS = 100.0f;

// Linear interpolation into a ring of stereo frames: the frame delay frames
// before index.
inline float RingTap(const float* ring, unsigned length, unsigned index, double delay, int channel)
{
    // Adding length keeps the position from going negative for delays up to index + length. With
    // length 8, index 2 and delay 3.25 the position is 6.75, so the result lies three quarters of
    // the way from frame 6 to frame 7.
    const double position = double(index) + double(length) - delay;
    unsigned whole = unsigned(position);
    const float fraction = float(position - double(whole));
    const unsigned a = whole % length;
    const unsigned b = (whole + 1) % length;
    return ring[a * 2 + channel] + fraction * (ring[b * 2 + channel] - ring[a * 2 + channel]);
}
} // namespace EffectsImpl

float MillibelsToGain(float millibels)
{
    // Levels at or below -10000 give exactly zero instead of a tiny gain, which lets ReverbCore
    // test for silence with ==.
    if (millibels <= -10000.0f)
        return 0.0f;
    // 2000 millibels are 20 dB, a factor of ten in amplitude. A level of -600 gives about 0.5.
    return std::pow(10.0f, millibels / 2000.0f);
}

float Effect::SetParameter(int index, float value)
{
    // NaN is replaced by the initial value because std::clamp would let it through. The return
    // value is what was really stored, which can differ from what was asked. The index is used as
    // it comes, so it must be valid for the effect.
    const ParameterRange range = Range(index);
    if (std::isnan(value))
        value = range.initial;
    m_Parameters[index] = std::clamp(value, range.minimum, range.maximum);
    ParametersChanged();
    return m_Parameters[index];
}

void Effect::InitParameters()
{
    // Range and ParametersChanged resolve to the derived class, so this is called from the derived
    // constructors' bodies. From the base constructor the overrides would not be reached yet, and
    // the rate and buffers they use would not be set up.
    for (int i = 0; i < ParameterCount(); ++i)
        m_Parameters[i] = Range(i).initial;
    ParametersChanged();
}

BiquadEffect::BiquadEffect(bool highPass, int sampleRate)
    : m_HighPass(highPass),
      m_Rate(sampleRate)
{
    InitParameters();
}

ParameterRange BiquadEffect::Range(int index) const
{
    // Index 0 is the cutoff in Hz and the other is the resonance, used as Q.
    return index == 0 ? ParameterRange{10.0f, 22000.0f, 5000.0f} : ParameterRange{1.0f, 10.0f, 1.0f};
}

void BiquadEffect::ParametersChanged()
{
    // Below Nyquist whatever the rate.
    const double cutoff = std::min<double>(m_Parameters[0], 0.49 * m_Rate);
    // The range allows 22000 Hz, which a slow rate cannot carry: at 22050 Hz the line above holds
    // the cutoff to 10804.5 Hz.
    const double q = m_Parameters[1];
    const double w = 2.0 * EffectsImpl::kPi * cutoff / m_Rate;
    const double cosw = std::cos(w);
    const double alpha = std::sin(w) / (2.0 * q);
    // Each coefficient is divided by a0, so the leading feedback term is 1 and Process needs no
    // division.
    const double a0 = 1.0 + alpha;
    if (m_HighPass)
    {
        // The three input coefficients add up to zero, so a constant signal is removed.
        m_B0 = (1.0 + cosw) / 2.0 / a0;
        m_B1 = -(1.0 + cosw) / a0;
    }
    else
    {
        // Here the input coefficients add up to the same value as the feedback side, so a constant
        // signal passes with gain 1.
        m_B0 = (1.0 - cosw) / 2.0 / a0;
        m_B1 = (1.0 - cosw) / a0;
    }
    m_B2 = m_B0;
    m_A1 = -2.0 * cosw / a0;
    m_A2 = (1.0 - alpha) / a0;
}

void BiquadEffect::GetCoefficients(double out[5]) const
{
    // The order is b0, b1, b2, a1, a2, with a0 taken as 1. The feedback terms keep the sign that
    // Process subtracts, so a user of this array must subtract them too.
    out[0] = m_B0;
    out[1] = m_B1;
    out[2] = m_B2;
    out[3] = m_A1;
    out[4] = m_A2;
}

void BiquadEffect::Process(const float* in, float* out, unsigned frames)
{
    // The state lives in registers for the block: the two channels' chains
    // then run side by side instead of waiting on stores to the members.
    const double b0 = m_B0, b1 = m_B1, b2 = m_B2, a1 = m_A1, a2 = m_A2;
    double x1l = m_X1[0], x2l = m_X2[0], y1l = m_Y1[0], y2l = m_Y2[0];
    double x1r = m_X1[1], x2r = m_X2[1], y1r = m_Y1[1], y2r = m_Y2[1];
    for (unsigned i = 0; i < frames; ++i)
    {
        // Both inputs are read before either output is written, so in and out may be the same
        // block.
        const double xl = in[i * 2];
        const double xr = in[i * 2 + 1];
        const double yl = b0 * xl + b1 * x1l + b2 * x2l - a1 * y1l - a2 * y2l;
        const double yr = b0 * xr + b1 * x1r + b2 * x2r - a1 * y1r - a2 * y2r;
        // The older value must be moved down before the newer one replaces it, or both history
        // slots would hold the same sample.
        x2l = x1l;
        x1l = xl;
        y2l = y1l;
        x2r = x1r;
        x1r = xr;
        y2r = y1r;
        // Denormals die here rather than slowing every later block.
        y1l = std::fabs(yl) < 1e-30 ? 0.0 : yl;
        y1r = std::fabs(yr) < 1e-30 ? 0.0 : yr;
        out[i * 2] = float(yl);
        out[i * 2 + 1] = float(yr);
    }
    // Saving the history lets the next block carry on from this one. Without it the filter would
    // jump at each block edge.
    m_X1[0] = x1l, m_X2[0] = x2l, m_Y1[0] = y1l, m_Y2[0] = y2l;
    m_X1[1] = x1r, m_X2[1] = x2r, m_Y1[1] = y1r, m_Y2[1] = y2r;
}

// The ring holds the longest delay plus one frame, in two channels. At 48000 Hz that is 240001
// frames, so the longest delay of 240000 never wraps onto the slot being written.
EchoEffect::EchoEffect(int sampleRate)
    : m_Rate(sampleRate),
      m_Buffer(size_t(uint64_t(sampleRate) * EffectsImpl::kMaxEchoMS / 1000 + 1) * 2, 0.0f)
{
    InitParameters();
}

ParameterRange EchoEffect::Range(int index) const
{
    static const ParameterRange kRanges[5] = {
        {10.0f, float(EffectsImpl::kMaxEchoMS), 500.0f},
        {0.0f, 1.0f, 0.5f},
        {0.0f, 16.0f, 0.0f},
        {0.0f, 1.0f, 1.0f},
        {0.0f, 1.0f, 1.0f},
    };
    return kRanges[index];
}

void EchoEffect::ParametersChanged()
{
    // At 48000 Hz, 500 ms gives 24000 frames. The minimum of 1 matters because a delay of 0 would
    // read the current slot before it is written, which is a full ring back.
    m_Delay = std::max(1u, unsigned(std::lround(double(m_Parameters[0]) * m_Rate / 1000.0)));
}

void EchoEffect::Process(const float* in, float* out, unsigned frames)
{
    // The line holds the echo signal: line[n] = x[n] + decay * line[n - D];
    // what leaves is line[n - D].
    const unsigned length = unsigned(m_Buffer.size() / 2);
    const float decay = m_Parameters[1];
    const float dry = m_Parameters[3];
    const float wet = m_Parameters[4];
    for (unsigned i = 0; i < frames; ++i)
    {
        // Length is added before the subtraction so the unsigned value cannot wrap below zero.
        // With index 10, length 240001 and delay 24000 the slot is 216011.
        const unsigned past = (m_Index + length - m_Delay) % length;
        for (int c = 0; c < 2; ++c)
        {
            // The input is copied first because out may be the same memory.
            const float x = in[i * 2 + c];
            const float echo = m_Buffer[past * 2 + c];
            m_Buffer[m_Index * 2 + c] = x + decay * echo;
            out[i * 2 + c] = dry * x + wet * echo;
        }
        m_Index = (m_Index + 1) % length;
    }
}

DistortionEffect::DistortionEffect()
{
    InitParameters();
}

ParameterRange DistortionEffect::Range(int) const
{
    return ParameterRange{0.0f, 1.0f, 0.5f};
}

void DistortionEffect::Process(const float* in, float* out, unsigned frames)
{
    // The cap keeps the division below away from zero when the parameter is 1.
    const float level = std::min(m_Parameters[0], 0.999f);
    const float k = 2.0f * level / (1.0f - level);
    for (unsigned i = 0; i < frames * 2; ++i)
    {
        const float x = in[i];
        // A curve that leaves 0 and full scale in place and lifts what lies between. At level 0.5,
        // k is 2, so 0.5 becomes 1.5 / 2 = 0.75 and 1 stays 1.
        out[i] = (1.0f + k) * x / (1.0f + k * std::fabs(x));
    }
}

// The ring is twice the longest delay, since a depth of 1 can swing a tap to double its base. The
// four extra frames leave room for interpolation, so 48000 Hz gives 9604 frames.
ChorusEffect::ChorusEffect(int sampleRate)
    : m_Rate(sampleRate),
      m_Buffer(size_t(double(sampleRate) * EffectsImpl::kMaxChorusMS * 2.0 / 1000.0 + 4) * 2, 0.0f)
{
    InitParameters();
}

ParameterRange ChorusEffect::Range(int index) const
{
    // In order these are the dry level, the levels of the three taps, the delay in ms, the sweep
    // rate in Hz and the depth. Process relies on this order.
    static const ParameterRange kRanges[7] = {
        {0.0f, 1.0f, 0.5f},
        {0.0f, 1.0f, 0.5f},
        {0.0f, 1.0f, 0.5f},
        {0.0f, 1.0f, 0.5f},
        {0.1f, EffectsImpl::kMaxChorusMS, 40.0f},
        {0.0f, 20.0f, 0.8f},
        {0.0f, 1.0f, 0.03f},
    };
    return kRanges[index];
}

void ChorusEffect::Process(const float* in, float* out, unsigned frames)
{
    // Tap i reads delay * (1 + depth * sin(phase + i * 2 pi / 3)) back.
    const unsigned length = unsigned(m_Buffer.size() / 2);
    // At 48000 Hz, 40 ms is 1920 frames, and a depth of 0.03 moves each tap between 1862.4 and
    // 1977.6 frames.
    const double base = double(m_Parameters[4]) * m_Rate / 1000.0;
    const double depth = m_Parameters[6];
    const double step = 2.0 * EffectsImpl::kPi * m_Parameters[5] / m_Rate;
    for (unsigned i = 0; i < frames; ++i)
    {
        // The input goes into the ring before the taps are read, so a delay close to zero finds
        // the current frame and not one from a full ring ago.
        for (int c = 0; c < 2; ++c)
            m_Buffer[m_Index * 2 + c] = in[i * 2 + c];
        double delays[3];
        for (int t = 0; t < 3; ++t)
            delays[t] = base * (1.0 + depth * std::sin(m_Phase + t * 2.0 * EffectsImpl::kPi / 3.0));
        for (int c = 0; c < 2; ++c)
        {
            float y = m_Parameters[0] * in[i * 2 + c];
            for (int t = 0; t < 3; ++t)
                y += m_Parameters[1 + t] * EffectsImpl::RingTap(m_Buffer.data(), length, m_Index, delays[t], c);
            out[i * 2 + c] = y;
        }
        m_Index = (m_Index + 1) % length;
        // Wrapping at a full turn keeps the phase small, so the sine does not lose precision over
        // a long run.
        m_Phase = std::fmod(m_Phase + step, 2.0 * EffectsImpl::kPi);
    }
}

ReverbCore::ReverbCore(int sampleRate)
    : m_Rate(sampleRate)
{
    // Room for the longest reflections delay and the longest lines.
    m_Early.assign(size_t(sampleRate * 0.5) * 2 + 8, 0.0f);
    for (auto& line : m_Lines)
        line.assign(size_t(sampleRate * 0.12) + 8, 0.0f);
    // This must follow the buffer setup, because Configure limits its lengths by the buffer sizes.
    Configure(m_Settings);
}

void ReverbCore::Configure(const ReverbSettings& settings)
{
    // The delay lines and filter states are not cleared, so a tail that is sounding goes on under
    // the new settings.
    m_Settings = settings;
    const double rate = m_Rate;
    // Mutually prime lengths around 30..45 ms; density packs them closer.
    static const double kLineMS[4] = {29.7, 37.1, 41.1, 43.7};
    // Density 100 keeps the full lengths and 0 shrinks them to 0.6, so the 29.7 ms line becomes
    // 17.82 ms.
    const double scale = 0.6 + 0.4 * std::clamp(settings.density, 0.0f, 100.0f) / 100.0;
    const double decay = std::max(0.1f, settings.decayTime);
    const double hfRatio = std::clamp(settings.decayHFRatio, 0.1f, 2.0f);
    const double hfw = 2.0 * EffectsImpl::kPi * std::clamp(settings.hfReference, 20.0f, 20000.0f) / rate;
    for (int i = 0; i < 4; ++i)
    {
        m_LineLength[i] =
            std::min<unsigned>(unsigned(kLineMS[i] * scale * rate / 1000.0), unsigned(m_Lines[i].size()) - 1);
        // A shorter line could leave the old index beyond its end, so it is folded back into
        // range.
        m_LineIndex[i] %= m_LineLength[i];
        // Losing 60 dB is a factor of 1000, hence the exponent -3. A line of 0.03 s with a decay
        // of 1 s gets a gain of about 0.81 per pass.
        const double seconds = double(m_LineLength[i]) / rate;
        // Loses 60 dB over the decay time at low frequencies ...
        m_LineGain[i] = float(std::pow(10.0, -3.0 * seconds / decay));
        // ... and over decay * ratio at the HF reference.
        const double hfGain = std::pow(10.0, -3.0 * seconds / (decay * hfRatio)) / m_LineGain[i];
        // A ratio above 1 would ask for highs that outlast the lows, but the damping filter can
        // only cut, so the gain stops at 1.
        const double g = std::clamp(hfGain, 0.0, 1.0);
        // One-pole low-pass whose gain at the HF reference is g.
        const double c = std::cos(hfw);
        double a = 0.0;
        // Near 1 the quadratic's A goes to zero and the division would blow up, so no damping is
        // used there.
        if (g < 0.9999)
        {
            const double g2 = g * g;
            const double A = g2 - 1.0;
            const double B = 2.0 * (1.0 - g2 * c);
            const double C = g2 - 1.0;
            const double disc = std::max(0.0, B * B - 4.0 * A * C);
            // Setting the filter's squared gain at the reference equal to g2 gives this quadratic.
            // A and C are equal, so the two roots multiply to 1, and this is the smaller one,
            // which keeps the filter stable.
            a = (-B + std::sqrt(disc)) / (2.0 * A);
            a = std::clamp(a, 0.0, 0.999);
        }
        m_Damp[i] = float(a);
    }
    const double reflections = std::clamp(settings.reflectionsDelay, 0.0f, 0.3f);
    const double predelay = reflections + std::clamp(settings.reverbDelay, 0.0f, 0.1f);
    // The late part starts after both delays together, so 0.02 s and 0.04 s give about 2880 frames
    // at 48000 Hz.
    m_PreDelay = std::min<unsigned>(unsigned(predelay * rate), unsigned(m_Early.size() / 2) - 2);
    static const double kTapScale[4] = {1.0, 1.31, 1.73, 2.13};
    static const float kTapGain[4] = {0.8f, 0.6f, 0.45f, 0.3f};
    for (int t = 0; t < 4; ++t)
    {
        // The cap is reached in practice: with reflections at 0.3 s the last tap would lie at
        // 0.639 s, beyond the half second the buffer holds. The minimum of 1 keeps a tap off the
        // current sample.
        m_EarlyTaps[t] = std::min<unsigned>(std::max(1u, unsigned(reflections * kTapScale[t] * rate)),
                                            unsigned(m_Early.size() / 2) - 2);
        m_EarlyGains[t] = kTapGain[t];
    }
    m_Wet = MillibelsToGain(settings.room);
    m_InputHF = MillibelsToGain(settings.roomHF);
    m_EarlyLevel = MillibelsToGain(settings.reflections);
    m_LateLevel = MillibelsToGain(settings.reverb) * 0.35f;
    m_Diffusion = std::clamp(settings.diffusion, 0.0f, 100.0f) / 100.0f;
    m_LowGain = MillibelsToGain(settings.roomLF);
    // One-pole coefficient for the low band. At 48000 Hz and 250 Hz it is about 0.968, and values
    // nearer 1 follow the input more slowly.
    m_LowCoefficient =
        float(std::exp(-2.0 * EffectsImpl::kPi * std::clamp(settings.lfReference, 20.0f, 1000.0f) / rate));
    m_InputCoefficient =
        float(std::exp(-2.0 * EffectsImpl::kPi * std::clamp(settings.hfReference, 20.0f, 20000.0f) / rate));
}

void ReverbCore::ProcessWet(const float* in, float* out, unsigned frames)
{
    // With no wet level, out is left alone and the lines stand still, so whatever tail they hold
    // remains until the room level rises again.
    if (m_Wet == 0.0f)
        return;
    const unsigned earlyLength = unsigned(m_Early.size() / 2);
    for (unsigned i = 0; i < frames; ++i)
    {
        // Room HF: the input's highs above the reference drop by the room HF
        // level; room LF does the same to its lows.
        const float mono = 0.5f * (in[i * 2] + in[i * 2 + 1]);
        // Two low-pass filters split the input into lows, mids and highs that add up to mono
        // again. With both band gains at 1, x equals mono.
        m_InputState = mono + m_InputCoefficient * (m_InputState - mono);
        const float highs = mono - m_InputState;
        m_LowState = mono + m_LowCoefficient * (m_LowState - mono);
        const float mids = m_InputState - m_LowState;
        const float x = m_LowState * m_LowGain + mids + highs * m_InputHF;

        // Written before the reads below, so a predelay of 0 picks up the current sample. The
        // index is doubled because the buffer is counted in two-float frames.
        m_Early[m_EarlyIndex * 2] = x;
        float early = 0.0f;
        for (int t = 0; t < 4; ++t)
            early += m_EarlyGains[t] * m_Early[((m_EarlyIndex + earlyLength - m_EarlyTaps[t]) % earlyLength) * 2];
        const float late_in = m_Early[((m_EarlyIndex + earlyLength - m_PreDelay) % earlyLength) * 2];
        m_EarlyIndex = (m_EarlyIndex + 1) % earlyLength;

        float outs[4];
        for (int l = 0; l < 4; ++l)
        {
            // The slot about to be overwritten holds the oldest sample, one line length back. All
            // four lines are read before any is written, since the mix below needs every output.
            const float v = m_Lines[l][m_LineIndex[l]];
            // Damping: a one-pole low-pass in the loop.
            m_DampState[l] = v + m_Damp[l] * (m_DampState[l] - v);
            outs[l] = m_DampState[l] * m_LineGain[l];
        }
        // Householder reflection, blended with the identity by diffusion.
        const float sum = 0.5f * (outs[0] + outs[1] + outs[2] + outs[3]);
        for (int l = 0; l < 4; ++l)
        {
            const float mixed = outs[l] - sum;
            // At diffusion 0 each line feeds only itself, and at 1 the lines are fully mixed.
            const float fed = m_Diffusion * mixed + (1.0f - m_Diffusion) * outs[l];
            m_Lines[l][m_LineIndex[l]] = late_in + fed;
            m_LineIndex[l] = (m_LineIndex[l] + 1) % m_LineLength[l];
        }
        // The input is mono, so width comes from giving each side two different lines, while the
        // early reflections are the same on both.
        const float lateL = outs[0] + outs[2];
        const float lateR = outs[1] + outs[3];
        const float e = early * m_EarlyLevel;
        out[i * 2] += m_Wet * (e + lateL * m_LateLevel);
        out[i * 2 + 1] += m_Wet * (e + lateR * m_LateLevel);
    }
}

ReverbEffect::ReverbEffect(int sampleRate)
    : m_Core(sampleRate)
{
    InitParameters();
}

ParameterRange ReverbEffect::Range(int index) const
{
    static const ParameterRange kRanges[14] = {
        {-10000.0f, 0.0f, 0.0f},         // dry level
        {-10000.0f, 0.0f, -10000.0f},    // room
        {-10000.0f, 0.0f, 0.0f},         // room HF
        {0.1f, 20.0f, 1.0f},             // decay time
        {0.1f, 2.0f, 0.5f},              // decay HF ratio
        {-10000.0f, 1000.0f, -10000.0f}, // reflections
        {0.0f, 0.3f, 0.02f},             // reflections delay
        {-10000.0f, 2000.0f, 0.0f},      // reverb
        {0.0f, 0.1f, 0.04f},             // reverb delay
        {0.0f, 100.0f, 100.0f},          // diffusion
        {0.0f, 100.0f, 100.0f},          // density
        {20.0f, 20000.0f, 5000.0f},      // HF reference
        {-10000.0f, 0.0f, 0.0f},         // room LF
        {20.0f, 1000.0f, 250.0f},        // LF reference
    };
    return kRanges[index];
}

void ReverbEffect::ParametersChanged()
{
    // The indices must match the order of the table in Range. Each change of one parameter copies
    // and configures the whole set.
    ReverbSettings s;
    s.dryLevel = m_Parameters[0];
    s.room = m_Parameters[1];
    s.roomHF = m_Parameters[2];
    s.decayTime = m_Parameters[3];
    s.decayHFRatio = m_Parameters[4];
    s.reflections = m_Parameters[5];
    s.reflectionsDelay = m_Parameters[6];
    s.reverb = m_Parameters[7];
    s.reverbDelay = m_Parameters[8];
    s.diffusion = m_Parameters[9];
    s.density = m_Parameters[10];
    s.hfReference = m_Parameters[11];
    s.roomLF = m_Parameters[12];
    s.lfReference = m_Parameters[13];
    m_Core.Configure(s);
}

void ReverbEffect::Process(const float* in, float* out, unsigned frames)
{
    const float dry = MillibelsToGain(m_Parameters[0]);
    // The wet part is computed from the input before out (maybe the same
    // block) takes the dry part.
    if (m_Wet.size() < size_t(frames) * 2)
        m_Wet.resize(size_t(frames) * 2);
    // ProcessWet adds to its output and may return without writing, so the scratch must start at
    // zero or the previous block would be heard again. The scratch only grows, so blocks of a size
    // already seen need no allocation.
    std::fill(m_Wet.begin(), m_Wet.begin() + size_t(frames) * 2, 0.0f);
    m_Core.ProcessWet(in, m_Wet.data(), frames);
    for (unsigned i = 0; i < frames * 2; ++i)
        out[i] = dry * in[i] + m_Wet[i];
}

std::unique_ptr<Effect> MakeEffect(int type, int sampleRate)
{
    // A type without an effect here gives null, which the caller has to check before using the
    // result.
    switch (type)
    {
    case kDSPTypeLowPass:
        return std::make_unique<BiquadEffect>(false, sampleRate);
    case kDSPTypeHighPass:
        return std::make_unique<BiquadEffect>(true, sampleRate);
    case kDSPTypeEcho:
        return std::make_unique<EchoEffect>(sampleRate);
    case kDSPTypeDistortion:
        return std::make_unique<DistortionEffect>();
    case kDSPTypeChorus:
        return std::make_unique<ChorusEffect>(sampleRate);
    case kDSPTypeSFXReverb:
        return std::make_unique<ReverbEffect>(sampleRate);
    default:
        return nullptr;
    }
}
} // namespace SoundEngine
