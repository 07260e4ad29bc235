// The mixer: voices into their groups' stereo buffers (resampled linearly,
// panned at constant power), the group tree bottom-up through each group's
// units and volume, the 3D reverb into the master group, the master group
// into the output. And the 3D state of the voices, computed in Update.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "Host/SoundEngine/Internal/SystemImpl.h"

namespace SoundEngine
{
namespace MixerCpp
{
constexpr double kPi = 3.14159265358979323846;
constexpr unsigned kStreamWindowFrames = 4096;
constexpr float kSpeedOfSound = 340.0f;

float Dot(const Vector& a, const Vector& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vector Sub(const Vector& a, const Vector& b)
{
    return Vector{a.x - b.x, a.y - b.y, a.z - b.z};
}
Vector Cross(const Vector& a, const Vector& b)
{
    return Vector{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Length(const Vector& v)
{
    return std::sqrt(Dot(v, v));
}
Vector Scale(const Vector& v, float s)
{
    return Vector{v.x * s, v.y * s, v.z * s};
}

// Left and right gains at pan -1..1: constant power for one channel; for two,
// the side panned away from fades at the same law while the other stays.
void PanGains(float pan, int channels, float& left, float& right)
{
    const double angle = (double(pan) + 1.0) * kPi / 4.0;
    left = float(std::cos(angle));
    right = float(std::sin(angle));
    if (channels >= 2)
    {
        left = pan <= 0.0f ? 1.0f : float(std::sqrt(2.0) * std::cos(angle));
        right = pan >= 0.0f ? 1.0f : float(std::sqrt(2.0) * std::sin(angle));
    }
}

// The distance gain without a callback: inverse distance beyond the
// minimum, held at the maximum.
float InverseRolloff(float distance, float minDistance, float maxDistance, float scale)
{
    const float d = std::min(distance, maxDistance);
    if (d <= minDistance || minDistance <= 0.0f)
        return minDistance <= 0.0f && d > 0.0f ? 0.0f : 1.0f;
    return minDistance / (minDistance + scale * (d - minDistance));
}

#if defined(__SSE2__)
// Frames of a run two and four at a time, with SSE2. Each position is still
// the one before it plus the step (p + 2 * step would round otherwise): the
// pair after [p, q] is [q + step + 0, q + step + step], and adding 0 to a
// positive position changes no bit. Each lane does the scalar frame's
// operations in its order, so the bits are the scalar loop's. Whole frames
// fit in 32 bits (the caller checks the sound's length).
struct FramePair
{
    const float* a;
    const float* b;
    __m128 fraction; // [fa, fb, 0, 0]
};

template <int Channels>
FramePair Locate(const float* data, __m128d positions)
{
    const __m128i whole = _mm_cvttpd_epi32(positions);
    const int64_t pair = _mm_cvtsi128_si64(whole);
    return {data + int64_t(int32_t(pair)) * Channels, data + (pair >> 32) * Channels,
            _mm_cvtpd_ps(_mm_sub_pd(positions, _mm_cvtepi32_pd(whole)))};
}

// A mono frame and the one after it, in the two low lanes.
__m128 MonoFrames(const float* a)
{
    return _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a)));
}

// [la, ra, lb, rb] of a stereo pair (a mono one sounds on both sides).
template <int Channels>
__m128 PairSamples(const FramePair& p)
{
    if (Channels == 1)
    {
        // [a0, b0, a1, b1]: each frame and the one after it.
        const __m128 ab = _mm_unpacklo_ps(MonoFrames(p.a), MonoFrames(p.b));
        const __m128 mixed = _mm_add_ps(ab, _mm_mul_ps(p.fraction, _mm_sub_ps(_mm_movehl_ps(ab, ab), ab)));
        return _mm_unpacklo_ps(mixed, mixed);
    }
    const __m128 fa = _mm_loadu_ps(p.a);
    const __m128 fb = _mm_loadu_ps(p.b);
    const __m128 now = _mm_movelh_ps(fa, fb);
    return _mm_add_ps(now, _mm_mul_ps(_mm_unpacklo_ps(p.fraction, p.fraction), _mm_sub_ps(_mm_movehl_ps(fb, fa), now)));
}

struct PairMix
{
    __m128 gains;
    __m128 send;
    __m128d steps;
    __m128d secondStep;

    __m128d Next(__m128d positions) const
    {
        return _mm_add_pd(_mm_add_pd(_mm_unpackhi_pd(positions, positions), steps), secondStep);
    }
    template <bool Send, bool Store>
    void Put(__m128 sample, float*& out, float*& sendOut) const
    {
        const __m128 gained = _mm_mul_ps(sample, gains);
        _mm_storeu_ps(out, Store ? _mm_add_ps(gained, _mm_setzero_ps()) : _mm_add_ps(_mm_loadu_ps(out), gained));
        out += 4;
        if (Send)
        {
            _mm_storeu_ps(sendOut, _mm_add_ps(_mm_loadu_ps(sendOut), _mm_mul_ps(sample, send)));
            sendOut += 4;
        }
    }
};

// Returns the position after the frames mixed; count becomes the frames left
// (0 or 1).
template <int Channels, bool Send, bool Store>
double MixSamplePairs(const float* data, double position, double step, unsigned& count, float left, float right,
                      float sendGain, float*& out, float*& sendOut)
{
    if (count < 2)
        return position;
    const PairMix mix{_mm_setr_ps(left, right, left, right), _mm_set1_ps(sendGain), _mm_set1_pd(step),
                      _mm_setr_pd(0.0, step)};
    __m128d positions = _mm_setr_pd(position, position + step);
    for (; count >= 4; count -= 4)
    {
        const __m128d later = mix.Next(positions);
        const FramePair p = Locate<Channels>(data, positions);
        const FramePair q = Locate<Channels>(data, later);
        positions = mix.Next(later);
        if (Channels == 1)
        {
            // Four frames in one: [a, b, c, d] and the frames after them.
            const __m128 ab = _mm_unpacklo_ps(MonoFrames(p.a), MonoFrames(p.b));
            const __m128 cd = _mm_unpacklo_ps(MonoFrames(q.a), MonoFrames(q.b));
            const __m128 now = _mm_movelh_ps(ab, cd);
            const __m128 mixed = _mm_add_ps(
                now, _mm_mul_ps(_mm_movelh_ps(p.fraction, q.fraction), _mm_sub_ps(_mm_movehl_ps(cd, ab), now)));
            mix.Put<Send, Store>(_mm_unpacklo_ps(mixed, mixed), out, sendOut);
            mix.Put<Send, Store>(_mm_unpackhi_ps(mixed, mixed), out, sendOut);
        }
        else
        {
            mix.Put<Send, Store>(PairSamples<Channels>(p), out, sendOut);
            mix.Put<Send, Store>(PairSamples<Channels>(q), out, sendOut);
        }
    }
    if (count >= 2)
    {
        mix.Put<Send, Store>(PairSamples<Channels>(Locate<Channels>(data, positions)), out, sendOut);
        positions = mix.Next(positions);
        count -= 2;
    }
    return _mm_cvtsd_f64(positions);
}

#if defined(__x86_64__)
// Eight mono frames at a time where the machine has AVX2, with the pairs'
// order: every position is the one before it plus the step (adding 0 to a
// positive one changes no bit), and each lane does the scalar frame's
// operations in its order. No FMA is asked for, so nothing is contracted.
__attribute__((target("avx2"))) inline __m256d FourPositionsAfter(__m256d before, __m256d step,
                                                                  const __m256d (&ramp)[3])
{
    // [r, r, r, r] with r the last position plus the step, then
    // [r, r + s, (r + s) + s, ((r + s) + s) + s].
    const __m256d r = _mm256_add_pd(_mm256_permute4x64_pd(before, 0xFF), step);
    return _mm256_add_pd(_mm256_add_pd(_mm256_add_pd(r, ramp[0]), ramp[1]), ramp[2]);
}

template <bool Store>
__attribute__((target("avx2"))) inline void PutOctet(__m256 sample, __m256 gains, float*& out)
{
    const __m256 gained = _mm256_mul_ps(sample, gains);
    _mm256_storeu_ps(out,
                     Store ? _mm256_add_ps(gained, _mm256_setzero_ps()) : _mm256_add_ps(_mm256_loadu_ps(out), gained));
    out += 8;
}

// A step of at most this keeps eight frames and the ones after them within
// eight source frames: the whole frames of an octet lie at most
// 7 * step + (rounding far below 2^-20) past the first, so at most 6 past it
// and the frame after the last is in the eight too.
constexpr double kWindowedStep = 0.85;

// Voices without a reverb send. Returns the position after the frames mixed;
// count becomes the frames left (0 to 7). windowFrom: the last frame that
// starts eight frames of the sound (negative: none).
template <bool Store>
__attribute__((target("avx2"))) double MixMonoOctets(const float* data, double position, double step, unsigned& count,
                                                     float left, float right, float*& out, int64_t windowFrom)
{
    if (count < 8)
        return position;
    const __m256d steps = _mm256_set1_pd(step);
    const __m256d ramp[3] = {_mm256_setr_pd(0.0, step, step, step), _mm256_setr_pd(0.0, 0.0, step, step),
                             _mm256_setr_pd(0.0, 0.0, 0.0, step)};
    const __m256 gains = _mm256_setr_ps(left, right, left, right, left, right, left, right);
    // The first four: the run's position as it is (a -0 stays -0), then r,
    // r + s and (r + s) + s with r the position plus the step (positive).
    const __m256d first = _mm256_set1_pd(position + step);
    __m256d low = _mm256_blend_pd(_mm256_add_pd(_mm256_add_pd(first, ramp[1]), ramp[2]), _mm256_set1_pd(position), 1);
    const bool windowed = step <= kWindowedStep;
    // A local: the stores through it could otherwise be taken for writes to
    // the caller's pointer.
    float* o = out;
    unsigned remaining = count;
    for (; remaining >= 8; remaining -= 8)
    {
        const __m256d high = FourPositionsAfter(low, steps, ramp);
        const __m128i wholeLow = _mm256_cvttpd_epi32(low);
        const __m128i wholeHigh = _mm256_cvttpd_epi32(high);
        const __m128 fractionLow = _mm256_cvtpd_ps(_mm256_sub_pd(low, _mm256_cvtepi32_pd(wholeLow)));
        const __m128 fractionHigh = _mm256_cvtpd_ps(_mm256_sub_pd(high, _mm256_cvtepi32_pd(wholeHigh)));
        const __m256 fraction = _mm256_setr_m128(fractionLow, fractionHigh);
        __m256 now;
        __m256 next;
        const int32_t first = _mm_cvtsi128_si32(wholeLow);
        if (windowed && first <= windowFrom)
        {
            // One load of the eight frames from the first, and each frame
            // and the one after it picked out of them.
            const __m256i offsets = _mm256_sub_epi32(_mm256_setr_m128i(wholeLow, wholeHigh), _mm256_set1_epi32(first));
            const __m256 window = _mm256_loadu_ps(data + first);
            now = _mm256_permutevar8x32_ps(window, offsets);
            next = _mm256_permutevar8x32_ps(window, _mm256_add_epi32(offsets, _mm256_set1_epi32(1)));
        }
        else
        {
            // Each frame and the one after it (inside the sound in a run),
            // eight bytes at a time: plain loads beat a gather on many machines.
            const int64_t at01 = _mm_cvtsi128_si64(wholeLow);
            const int64_t at23 = _mm_extract_epi64(wholeLow, 1);
            const int64_t at45 = _mm_cvtsi128_si64(wholeHigh);
            const int64_t at67 = _mm_extract_epi64(wholeHigh, 1);
            const __m128 ab =
                _mm_unpacklo_ps(MonoFrames(data + int64_t(int32_t(at01))), MonoFrames(data + (at01 >> 32)));
            const __m128 cd =
                _mm_unpacklo_ps(MonoFrames(data + int64_t(int32_t(at23))), MonoFrames(data + (at23 >> 32)));
            const __m128 ef =
                _mm_unpacklo_ps(MonoFrames(data + int64_t(int32_t(at45))), MonoFrames(data + (at45 >> 32)));
            const __m128 gh =
                _mm_unpacklo_ps(MonoFrames(data + int64_t(int32_t(at67))), MonoFrames(data + (at67 >> 32)));
            now = _mm256_setr_m128(_mm_movelh_ps(ab, cd), _mm_movelh_ps(ef, gh));
            next = _mm256_setr_m128(_mm_movehl_ps(cd, ab), _mm_movehl_ps(gh, ef));
        }
        const __m256 mixed = _mm256_add_ps(now, _mm256_mul_ps(fraction, _mm256_sub_ps(next, now)));
        // [m0, m0, m1, m1 | m4, m4, m5, m5] and [m2, m2, m3, m3 | m6, m6, m7, m7]
        const __m256 lo = _mm256_unpacklo_ps(mixed, mixed);
        const __m256 hi = _mm256_unpackhi_ps(mixed, mixed);
        PutOctet<Store>(_mm256_permute2f128_ps(lo, hi, 0x20), gains, o);
        PutOctet<Store>(_mm256_permute2f128_ps(lo, hi, 0x31), gains, o);
        low = FourPositionsAfter(high, steps, ramp);
    }
    out = o;
    count = remaining;
    // The next position is low's first lane: ((last + s) + 0) + 0 + 0.
    return _mm256_cvtsd_f64(low);
}

bool HasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif
#endif

// The frames of a run in which the next source frame is always inside the
// sound: no wrap, no end, the same arithmetic as the frame-by-frame path.
// Send tells whether the reverb's send is fed: the loop without it does not
// test for it per frame. Store writes into a buffer not zeroed yet: x + 0
// gives the bits that adding x to a zero would.
template <int Channels, bool Send, bool Store>
double MixSampleRun(const float* data, double position, double step, unsigned count, float left, float right,
                    float sendGain, float* out, float* sendOut, bool pairs, int64_t windowFrom)
{
    // A voice at the output's rate on a whole frame reads its frames as they
    // are (the interpolation's fraction is 0): the plain loop vectorises.
    if (!Send && step == 1.0 && position == std::floor(position))
    {
        const float* a = data + uint64_t(position) * Channels;
        for (unsigned i = 0; i < count; ++i)
        {
            const float l = a[size_t(i) * Channels];
            const float r = Channels > 1 ? a[size_t(i) * Channels + 1] : l;
            if (Store)
            {
                out[size_t(i) * 2] = l * left + 0.0f;
                out[size_t(i) * 2 + 1] = r * right + 0.0f;
            }
            else
            {
                out[size_t(i) * 2] += l * left;
                out[size_t(i) * 2 + 1] += r * right;
            }
        }
        return position + double(count);
    }
#if defined(__SSE2__)
    if (pairs)
    {
#if defined(__x86_64__)
        if constexpr (Channels == 1 && !Send)
        {
            if (HasAvx2())
                position = MixMonoOctets<Store>(data, position, step, count, left, right, out, windowFrom);
        }
#endif
        position =
            MixSamplePairs<Channels, Send, Store>(data, position, step, count, left, right, sendGain, out, sendOut);
    }
#else
    (void)pairs;
    (void)windowFrom;
#endif
    // The run's positions lie in [0, length - 1), far below 2^63: the signed
    // conversions give the same values as the unsigned ones, without their
    // range tests in every frame.
    float* const end = out + size_t(count) * 2;
    for (; out != end; out += 2)
    {
        const int64_t whole = int64_t(position);
        const float fraction = float(position - double(whole));
        const float* a = data + whole * Channels;
        const float l0 = a[0];
        const float l1 = a[Channels];
        const float l = l0 + fraction * (l1 - l0);
        float r = l;
        if (Channels > 1)
        {
            const float r0 = a[1];
            const float r1 = a[Channels + 1];
            r = r0 + fraction * (r1 - r0);
        }
        if (Store)
        {
            out[0] = l * left + 0.0f;
            out[1] = r * right + 0.0f;
        }
        else
        {
            out[0] += l * left;
            out[1] += r * right;
        }
        if (Send)
        {
            sendOut[0] += l * sendGain;
            sendOut[1] += r * sendGain;
            sendOut += 2;
        }
        position += step;
    }
    return position;
}

template <bool Store>
double MixSampleRun(int channels, const float* data, double position, double step, unsigned count, float left,
                    float right, float sendGain, float* out, float* sendOut, bool pairs, int64_t windowFrom)
{
    if (sendOut != nullptr)
        return channels == 1 ? MixSampleRun<1, true, Store>(data, position, step, count, left, right, sendGain, out,
                                                            sendOut, pairs, windowFrom)
                             : MixSampleRun<2, true, Store>(data, position, step, count, left, right, sendGain, out,
                                                            sendOut, pairs, windowFrom);
    return channels == 1 ? MixSampleRun<1, false, Store>(data, position, step, count, left, right, sendGain, out,
                                                         nullptr, pairs, windowFrom)
                         : MixSampleRun<2, false, Store>(data, position, step, count, left, right, sendGain, out,
                                                         nullptr, pairs, windowFrom);
}

// A child group's sum into its parent, sample by sample (each is one
// multiply and one add, in that order, at any vector width): AVX2 where the
// machine has it.
__attribute__((target_clones("avx2", "default"))) void StoreGained(float* to, const float* from, float gain,
                                                                   size_t count)
{
    for (size_t i = 0; i < count; ++i)
        to[i] = from[i] * gain + 0.0f;
}
__attribute__((target_clones("avx2", "default"))) void StorePlain(float* to, const float* from, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        to[i] = from[i] + 0.0f;
}
__attribute__((target_clones("avx2", "default"))) void AddGained(float* to, const float* from, float gain, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        to[i] += from[i] * gain;
}
__attribute__((target_clones("avx2", "default"))) void AddPlain(float* to, const float* from, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        to[i] += from[i];
}
} // namespace MixerCpp

namespace MixerCpp
{
// The first frame of this block the voice sounds in; false when it starts
// in a later block.
bool VoiceStartInBlock(const Voice& voice, uint64_t clock, unsigned frames, unsigned& begin)
{
    begin = 0;
    if (voice.startClock > clock)
    {
        if (voice.startClock >= clock + frames)
            return false;
        begin = unsigned(voice.startClock - clock);
    }
    return true;
}

// Frames a sample voice can go forward in one run, clear of its last frame
// (0 when it cannot: backwards, before its start, near its end, or more
// than two channels).
double ClearRunFrames(const Voice& voice, double length, double step, int channels)
{
    const double clear = length - 1.0 - voice.position;
    if (step > 0.0 && voice.position >= 0.0 && clear > step && (channels == 1 || channels == 2))
        return std::floor(clear / step);
    return 0.0;
}

// A sample voice's position past either end: wrapped when it loops; true
// when it ends instead.
bool WrapOrEndSample(Voice& voice, double length)
{
    if (voice.position >= length || voice.position < 0.0)
    {
        if (!voice.loop)
            return true;
        voice.position = std::fmod(voice.position, length);
        if (voice.position < 0.0)
            voice.position += length;
    }
    return false;
}

// A looping stream at its decoder's end goes back to its start; false when
// it does not loop or cannot seek.
bool RestartStreamLoop(Voice& voice)
{
    if (!voice.loop || voice.decoder->Seek(0) != kOK)
        return false;
    voice.position -= double(voice.windowStart + voice.windowFrames);
    if (voice.position < 0.0)
        voice.position = 0.0;
    voice.windowStart = 0;
    voice.windowFrames = 0;
    voice.decoderEnded = false;
    return true;
}
} // namespace MixerCpp

double AdvancePosition(double position, double step, uint64_t count)
{
    // Inside one binade every position is a whole number of its ulp, so
    // adding step rounds to adding the whole number of ulps nearest step,
    // the same each time: additions that stay inside the binade sum exactly
    // in integers. Halfway steps round to even, which depends on the
    // position: those, the steps across a binade's end and tiny positions
    // go one at a time.
    constexpr uint64_t kMantissa = uint64_t(1) << 52;
    double p = position;
    while (count > 0)
    {
        const uint64_t bits = std::bit_cast<uint64_t>(p);
        const uint64_t exponent = bits >> 52; // p >= 0: no sign bit
        if (exponent <= 52 || exponent >= 0x7FF)
        {
            p += step;
            --count;
            continue;
        }
        const double ulp = std::bit_cast<double>((exponent - 52) << 52);
        const double units = step / ulp; // a power of two: exact
        if (!(units < double(kMantissa)))
        {
            p += step;
            --count;
            continue;
        }
        const double whole = std::floor(units);
        const double rest = units - whole;
        if (rest == 0.5)
        {
            p += step;
            --count;
            continue;
        }
        const uint64_t r = uint64_t(whole) + (rest > 0.5 ? 1 : 0);
        if (r == 0)
            return p; // below half an ulp: no addition moves it
        const uint64_t at = (bits & (kMantissa - 1)) | kMantissa;
        const uint64_t fit = (2 * kMantissa - 1 - at) / r;
        if (fit == 0)
        {
            p += step;
            --count;
            continue;
        }
        const uint64_t n = std::min(count, fit);
        p = double(at + n * r) * ulp;
        count -= n;
    }
    return p;
}

bool System::Impl::BlockIsHeardInside() const
{
    if (reverb && reverbZone != nullptr && reverbWeight > 0.0f)
        return true;
    for (const DSPImpl* dsp : dsps)
        if ((dsp->group != nullptr || dsp->voice != 0) && !dsp->bypass &&
            (dsp->effect || dsp->description.read != nullptr))
            return true;
    return false;
}

void System::Impl::AdvanceBlock(unsigned frames)
{
    master->live = false;
    for (size_t i = 0; i < voicesUsed; ++i)
        if (voices[i].id != 0)
            AdvanceVoice(voices[i], frames);
    clock += frames;
    blocksMixed++;
}

// MixVoice's walk of a voice through a block, step for step, reading no
// sample: a sample voice's runs sum their steps at once; a stream still
// decodes, since its end is known only from what it decodes.
void System::Impl::AdvanceVoice(Voice& voice, unsigned frames)
{
    unsigned begin = 0;
    if (voice.paused || voice.group == nullptr || voice.dsp != nullptr ||
        !MixerCpp::VoiceStartInBlock(voice, clock, frames, begin))
        return;
    double step = double(voice.frequency) / double(sampleRate);
    if (voice.is3D)
        step *= voice.doppler;
    SoundImpl& sound = *voice.sound;
    bool ended = false;
    if (sound.kind == SoundImpl::kSample)
    {
        const int channels = sound.channels;
        const double length = double(sound.lengthFrames);
        if (sound.lengthFrames == 0)
            ended = true;
        for (unsigned i = begin; i < frames && !ended; ++i)
        {
            if (const double runFrames = MixerCpp::ClearRunFrames(voice, length, step, channels); runFrames > 0.0)
            {
                const unsigned run = unsigned(std::min(double(frames - i), runFrames));
                voice.position = AdvancePosition(voice.position, step, run);
                i += run - 1;
                continue;
            }
            if (MixerCpp::WrapOrEndSample(voice, length))
            {
                ended = true;
                break;
            }
            voice.position += step;
        }
        if (!ended && !voice.loop && (voice.position >= length || voice.position < 0.0))
            ended = true;
    }
    else if (voice.decoder != nullptr)
    {
        if (step <= 0.0)
            return;
        for (unsigned i = begin; i < frames && !ended; ++i)
        {
            if (!FetchStreamFrames(voice, uint64_t(voice.position)))
            {
                if (!voice.decoderEnded)
                    break;
                if (MixerCpp::RestartStreamLoop(voice))
                {
                    --i;
                    continue;
                }
                ended = true;
                break;
            }
            voice.position += step;
        }
    }
    if (ended)
        FreeVoice(voice);
}

void System::Impl::MixToOutput(float* out, unsigned frames, int channels)
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    unsigned done = 0;
    while (done < frames)
    {
        const unsigned n = std::min(frames - done, dspBufferLength);
        done += n;
        float* target = out != nullptr ? out + size_t(done - n) * channels : nullptr;
        if (!initialized || master == nullptr)
        {
            if (target != nullptr)
                std::fill(target, target + size_t(n) * channels, 0.0f);
            continue;
        }
        if (target == nullptr)
        {
            if (BlockIsHeardInside())
                MixBlock(n);
            else
                AdvanceBlock(n);
            continue;
        }
        MixBlock(n);
        if (!master->live)
        {
            std::fill(target, target + size_t(n) * channels, 0.0f);
            continue;
        }
        const float* mix = master->buffer.data();
        if (channels == 2)
        {
            std::memcpy(target, mix, size_t(n) * 2 * sizeof(float));
            continue;
        }
        for (unsigned i = 0; i < n; ++i)
        {
            const float left = mix[i * 2];
            const float right = mix[i * 2 + 1];
            float* frame = target + size_t(i) * channels;
            if (channels == 1)
                frame[0] = 0.5f * (left + right);
            else
            {
                frame[0] = left;
                frame[1] = right;
                for (int c = 2; c < channels; ++c)
                    frame[c] = 0.0f;
            }
        }
    }
}

void System::Impl::MixBlock(unsigned frames)
{
    // Most groups stay silent (a source's dry and wet groups while it does
    // not play): a group is zeroed and listed only once something is mixed
    // into it, and only the listed ones are reset. Only the master's flag is
    // read after the block; the others are reset at its end, so a group
    // released between blocks is never touched again.
    if (master != nullptr)
        master->live = false;
    const bool reverbOn = reverb && reverbZone != nullptr && reverbWeight > 0.0f;
    if (reverbOn)
    {
        sendBuffer.resize(size_t(frames) * 2);
        std::fill(sendBuffer.begin(), sendBuffer.end(), 0.0f);
    }
    // Units run on silence too: their groups are walked whatever plays.
    for (DSPImpl* dsp : dsps)
        if (dsp->group != nullptr)
            Reach(dsp->group);
    // The bound is read again after each voice: a unit's callback may start one.
    for (size_t i = 0; i < voicesUsed; ++i)
        if (voices[i].id != 0)
            MixVoice(voices[i], frames);
    ProcessGroup(*master, frames);
    if (master->live)
    {
        const float gain = master->mute ? 0.0f : master->volume;
        float* buffer = master->buffer.data();
        if (gain != 1.0f)
            for (size_t i = 0; i < size_t(frames) * 2; ++i)
                buffer[i] *= gain;
    }
    for (GroupImpl* group : liveGroups)
        if (group != master)
            group->live = false;
    liveGroups.clear();
    clock += frames;
    blocksMixed++;
}

float* System::Impl::LiveBuffer(GroupImpl& group, unsigned frames, unsigned zeroFrames)
{
    if (!group.live)
    {
        if (group.buffer.size() < size_t(frames) * 2)
            group.buffer.resize(size_t(frames) * 2);
        std::fill(group.buffer.begin(), group.buffer.begin() + std::ptrdiff_t(zeroFrames) * 2, 0.0f);
        group.live = true;
        group.arithmetic = true;
        liveGroups.push_back(&group);
        Reach(&group);
    }
    return group.buffer.data();
}

void System::Impl::Reach(GroupImpl* group)
{
    // Not stopped at a group already marked: a mark a group kept off the
    // walk would leave its new parents unmarked.
    for (; group != nullptr; group = group->parent)
        group->reached = true;
}

void System::Impl::ProcessGroup(GroupImpl& group, unsigned frames)
{
    const size_t samples = size_t(frames) * 2;
    for (GroupImpl* child : group.children)
    {
        // A group with no sound and no units at or below it adds nothing.
        if (!child->reached)
            continue;
        ProcessGroup(*child, frames);
        if (!child->live)
            continue;
        // The child's volume goes in with its sum: c * gain, then added to
        // the sum so far, or to zero (x + 0 is 0 + x: the same bits as
        // zeroing the buffer first).
        const float gain = child->mute ? 0.0f : child->volume;
        if (!group.live && gain == 1.0f && child->arithmetic)
        {
            // c + 0 would be c, bit for bit: take the child's buffer over
            // (its own is not read again this block).
            group.buffer.swap(child->buffer);
            group.live = true;
            group.arithmetic = true;
            liveGroups.push_back(&group);
            continue;
        }
        const float* c = child->buffer.data();
        if (!group.live)
        {
            if (group.buffer.size() < samples)
                group.buffer.resize(samples);
            float* buffer = group.buffer.data();
            if (gain != 1.0f)
                MixerCpp::StoreGained(buffer, c, gain, samples);
            else
                MixerCpp::StorePlain(buffer, c, samples);
            group.live = true;
            group.arithmetic = true;
            liveGroups.push_back(&group);
            continue;
        }
        float* buffer = group.buffer.data();
        if (gain != 1.0f)
            MixerCpp::AddGained(buffer, c, gain, samples);
        else
            MixerCpp::AddPlain(buffer, c, samples);
    }
    if (&group == master && reverb && reverbZone != nullptr && reverbWeight > 0.0f)
    {
        reverb->ProcessWet(sendBuffer.data(), LiveBuffer(group, frames), frames);
        group.arithmetic = false;
    }
    // A unit's chain may change its own group (a custom unit's script);
    // walk a copy. Units run on silence too: they can make sound of their own.
    if (!group.dsps.empty())
    {
        std::vector<DSPImpl*> chain = group.dsps;
        for (DSPImpl* dsp : chain)
            if (dsps.count(dsp) != 0 && dsp->group == &group)
            {
                RunDSP(*dsp, LiveBuffer(group, frames), frames);
                group.arithmetic = false;
            }
    }
    group.reached = false;
}

void System::Impl::RunDSP(DSPImpl& dsp, float* buffer, unsigned frames)
{
    if (dsp.bypass || !dsp.active)
        return;
    if (dsp.effect)
    {
        dsp.effect->Process(buffer, buffer, frames);
        return;
    }
    if (dsp.description.read == nullptr)
        return;
    dsp.input.assign(buffer, buffer + size_t(frames) * 2);
    // A failing callback passes its input on.
    if (dsp.description.read(&dsp, dsp.input.data(), buffer, frames, 2) != kOK)
        std::memcpy(buffer, dsp.input.data(), size_t(frames) * 2 * sizeof(float));
}

bool System::Impl::FetchStreamFrames(Voice& voice, uint64_t frame)
{
    const int channels = voice.decoder->Info().channels;
    if (frame < voice.windowStart)
        return false;
    // Frame and the one after it (unless the stream ends first).
    while (frame + 1 >= voice.windowStart + voice.windowFrames && !voice.decoderEnded)
    {
        if (voice.window.size() < size_t(MixerCpp::kStreamWindowFrames) * channels)
            voice.window.resize(size_t(MixerCpp::kStreamWindowFrames) * channels);
        // Keep from frame on; drop what lies before it.
        const uint64_t keepFrom = std::max<uint64_t>(frame, voice.windowStart);
        const unsigned drop = unsigned(std::min<uint64_t>(keepFrom - voice.windowStart, voice.windowFrames));
        if (drop > 0)
        {
            std::memmove(voice.window.data(), voice.window.data() + size_t(drop) * channels,
                         size_t(voice.windowFrames - drop) * channels * sizeof(float));
            voice.windowStart += drop;
            voice.windowFrames -= drop;
        }
        const unsigned room = MixerCpp::kStreamWindowFrames - voice.windowFrames;
        if (room == 0)
            break;
        unsigned got = 0;
        Result result = voice.decoder->Read(voice.window.data() + size_t(voice.windowFrames) * channels, room, &got);
        voice.windowFrames += got;
        if (result == kErrNotReady)
        {
            if (frame < voice.windowStart + voice.windowFrames)
                return true;
            return false;
        }
        if (result != kOK)
            voice.decoderEnded = true;
    }
    return frame < voice.windowStart + voice.windowFrames;
}

void System::Impl::MixVoice(Voice& voice, unsigned frames)
{
    unsigned begin = 0;
    if (voice.paused || voice.group == nullptr || !MixerCpp::VoiceStartInBlock(voice, clock, frames, begin))
        return;
    float volume = voice.mute ? 0.0f : voice.volume;
    float pan = voice.pan;
    double step = double(voice.frequency) / double(sampleRate);
    if (voice.is3D)
    {
        volume *= 1.0f + voice.panLevel * (voice.gain3D - 1.0f);
        pan = std::clamp(pan + voice.panLevel * (voice.pan3D - pan), -1.0f, 1.0f);
        step *= voice.doppler;
    }
    // A sample voice that is the first into its group this block and plays
    // the rest of the block in one run (the loop below takes it whole)
    // writes its frames over the buffer rather than adding them to zeros.
    bool store = false;
    if (!voice.group->live && voice.dsp == nullptr && voice.sound->kind == SoundImpl::kSample)
        store = MixerCpp::ClearRunFrames(voice, double(voice.sound->lengthFrames), step, voice.sound->channels) >=
                double(frames - begin);
    float* out = LiveBuffer(*voice.group, frames, store ? begin : frames);
    const float send = voice.is3D && reverbZone != nullptr && reverbWeight > 0.0f
                           ? MillibelsToGain(float(voice.reverb.room)) * reverbWeight
                           : 0.0f;
    float* sendOut = send > 0.0f ? sendBuffer.data() : nullptr;

    if (voice.dsp != nullptr)
    {
        // A unit played as a voice makes its sound from silence.
        DSPImpl& dsp = *voice.dsp;
        const unsigned n = frames - begin;
        mixBuffer.assign(size_t(n) * 2, 0.0f);
        if (dsp.description.read != nullptr && !dsp.bypass)
        {
            dsp.input.assign(size_t(n) * 2, 0.0f);
            if (dsp.description.read(&dsp, dsp.input.data(), mixBuffer.data(), n, 2) != kOK)
                std::fill(mixBuffer.begin(), mixBuffer.end(), 0.0f);
        }
        else if (dsp.effect && !dsp.bypass && dsp.active)
            dsp.effect->Process(mixBuffer.data(), mixBuffer.data(), n);
        float left, right;
        MixerCpp::PanGains(pan, 2, left, right);
        for (unsigned i = 0; i < n; ++i)
        {
            out[(begin + i) * 2] += mixBuffer[i * 2] * volume * left;
            out[(begin + i) * 2 + 1] += mixBuffer[i * 2 + 1] * volume * right;
            if (sendOut != nullptr)
            {
                sendOut[(begin + i) * 2] += mixBuffer[i * 2] * volume * send;
                sendOut[(begin + i) * 2 + 1] += mixBuffer[i * 2 + 1] * volume * send;
            }
        }
        return;
    }

    SoundImpl& sound = *voice.sound;
    const int channels = sound.channels;
    float left, right;
    MixerCpp::PanGains(pan, channels, left, right);
    left *= volume;
    right *= volume;
    const float sendLeft = send * volume;
    bool ended = false;

    if (sound.kind == SoundImpl::kSample)
    {
        const double length = double(sound.lengthFrames);
        const float* data = sound.samples.data();
        // The paired loop converts whole frames in 32 bits.
        const bool pairs = sound.lengthFrames <= uint64_t(INT32_MAX);
        const int64_t windowFrom = pairs ? int64_t(sound.lengthFrames) - 8 : -1;
        if (sound.lengthFrames == 0)
            ended = true;
        for (unsigned i = begin; i < frames && !ended; ++i)
        {
            // Forward runs that stay clear of the last frame go the quick way.
            if (const double runFrames = MixerCpp::ClearRunFrames(voice, length, step, channels); runFrames > 0.0)
            {
                const unsigned run = unsigned(std::min(double(frames - i), runFrames));
                float* runSend = sendOut != nullptr ? sendOut + size_t(i) * 2 : nullptr;
                voice.position =
                    store ? MixerCpp::MixSampleRun<true>(channels, data, voice.position, step, run, left, right,
                                                         sendLeft, out + size_t(i) * 2, runSend, pairs, windowFrom)
                          : MixerCpp::MixSampleRun<false>(channels, data, voice.position, step, run, left, right,
                                                          sendLeft, out + size_t(i) * 2, runSend, pairs, windowFrom);
                i += run - 1;
                continue;
            }
            if (MixerCpp::WrapOrEndSample(voice, length))
            {
                ended = true;
                break;
            }
            const uint64_t whole = uint64_t(voice.position);
            const float fraction = float(voice.position - double(whole));
            const uint64_t next = whole + 1 < sound.lengthFrames ? whole + 1 : (voice.loop ? 0 : kUnknownLength);
            const float* a = data + whole * channels;
            float l0 = a[0];
            float r0 = channels > 1 ? a[1] : l0;
            float l = l0;
            float r = r0;
            if (fraction != 0.0f)
            {
                const float l1 = next != kUnknownLength ? data[next * channels] : 0.0f;
                const float r1 = next != kUnknownLength ? (channels > 1 ? data[next * channels + 1] : l1) : 0.0f;
                l = l0 + fraction * (l1 - l0);
                r = r0 + fraction * (r1 - r0);
            }
            out[i * 2] += l * left;
            out[i * 2 + 1] += r * right;
            if (sendOut != nullptr)
            {
                sendOut[i * 2] += l * sendLeft;
                sendOut[i * 2 + 1] += r * sendLeft;
            }
            voice.position += step;
        }
        if (!ended && !voice.loop && (voice.position >= length || voice.position < 0.0))
            ended = true;
    }
    else if (voice.decoder != nullptr)
    {
        // A stream cannot run backwards: a negative rate holds it.
        if (step <= 0.0)
            return;
        for (unsigned i = begin; i < frames && !ended; ++i)
        {
            const uint64_t whole = uint64_t(voice.position);
            if (!FetchStreamFrames(voice, whole))
            {
                if (!voice.decoderEnded)
                    break; // not there yet: wait, do not advance
                if (MixerCpp::RestartStreamLoop(voice))
                {
                    --i;
                    continue;
                }
                ended = true;
                break;
            }
            const float fraction = float(voice.position - double(whole));
            const float* a = voice.window.data() + size_t(whole - voice.windowStart) * channels;
            float l0 = a[0];
            float r0 = channels > 1 ? a[1] : l0;
            float l = l0;
            float r = r0;
            if (fraction != 0.0f)
            {
                const bool hasNext = whole + 1 < voice.windowStart + voice.windowFrames;
                const float l1 = hasNext ? a[channels] : 0.0f;
                const float r1 = hasNext ? (channels > 1 ? a[channels + 1] : l1) : 0.0f;
                l = l0 + fraction * (l1 - l0);
                r = r0 + fraction * (r1 - r0);
            }
            out[i * 2] += l * left;
            out[i * 2 + 1] += r * right;
            if (sendOut != nullptr)
            {
                sendOut[i * 2] += l * sendLeft;
                sendOut[i * 2 + 1] += r * sendLeft;
            }
            voice.position += step;
        }
    }
    if (ended)
        FreeVoice(voice);
}

void System::Impl::Update3D()
{
    Vector forward = listenerForward;
    Vector up = listenerUp;
    Vector right = MixerCpp::Cross(up, forward);
    const float rightLength = MixerCpp::Length(right);
    right = rightLength > 1e-6f ? MixerCpp::Scale(right, 1.0f / rightLength) : Vector{1.0f, 0.0f, 0.0f};
    const float speed = MixerCpp::kSpeedOfSound * distanceFactor;

    // The bound is read again after each voice: the rolloff callback may start one.
    for (size_t i = 0; i < voicesUsed; ++i)
    {
        Voice& voice = voices[i];
        if (voice.id == 0 || !voice.is3D)
            continue;
        const Vector relative = MixerCpp::Sub(voice.position3D, listenerPosition);
        const float distance = MixerCpp::Length(relative);
        float gain;
        if (voice.rolloffByCallback && rolloffCallback != nullptr)
        {
            const uint32_t id = voice.id;
            gain = rolloffCallback(Channel(owner, id), distance);
            // The callback may have stopped the voice.
            if (Resolve(id) == nullptr)
                continue;
            if (!std::isfinite(gain))
                gain = 0.0f;
        }
        else
            gain = MixerCpp::InverseRolloff(distance, voice.minDistance, voice.maxDistance, rolloffScale);
        float pan = 0.0f;
        float doppler = 1.0f;
        if (distance > 1e-6f)
        {
            const Vector toSource = MixerCpp::Scale(relative, 1.0f / distance);
            // Spread widens the image: at 180 degrees the sound sits in the
            // middle, at 360 it comes from the other side.
            pan = MixerCpp::Dot(toSource, right) * float(std::cos(voice.spread * MixerCpp::kPi / 360.0));
            const float k = dopplerScale * voice.dopplerLevel;
            if (k > 0.0f)
            {
                const float listenerTowards = MixerCpp::Dot(listenerVelocity, toSource) * k;
                const float sourceAway = MixerCpp::Dot(voice.velocity3D, toSource) * k;
                const float numerator = std::max(0.01f * speed, speed + listenerTowards);
                const float denominator = std::max(0.01f * speed, speed + sourceAway);
                doppler = std::clamp(numerator / denominator, 0.1f, 10.0f);
            }
            // Outside the cone the source is quieter.
            const float orientationLength = MixerCpp::Length(voice.coneOrientation);
            if (orientationLength > 1e-6f && voice.coneOutside < 360.0f)
            {
                const Vector facing = MixerCpp::Scale(voice.coneOrientation, 1.0f / orientationLength);
                const float cosine = std::clamp(-MixerCpp::Dot(facing, toSource), -1.0f, 1.0f);
                const float angle = float(2.0 * std::acos(cosine) * 180.0 / MixerCpp::kPi);
                float coneGain = 1.0f;
                if (angle >= voice.coneOutside)
                    coneGain = voice.coneOutsideVolume;
                else if (angle > voice.coneInside)
                {
                    const float t = (angle - voice.coneInside) / (voice.coneOutside - voice.coneInside);
                    coneGain = 1.0f + t * (voice.coneOutsideVolume - 1.0f);
                }
                gain *= coneGain;
            }
        }
        voice.gain3D = std::clamp(gain, 0.0f, 1.0f);
        voice.pan3D = std::clamp(pan, -1.0f, 1.0f);
        voice.doppler = doppler;
    }

    // The zone nearest the listener shapes the reverb; how far inside it the
    // listener stands says how much of it is heard.
    ReverbImpl* nearest = nullptr;
    float nearestDistance = 0.0f;
    for (ReverbImpl* zone : reverbs)
    {
        if (!zone->active)
            continue;
        const float d = MixerCpp::Length(MixerCpp::Sub(zone->position, listenerPosition));
        if (nearest == nullptr || d < nearestDistance)
        {
            nearest = zone;
            nearestDistance = d;
        }
    }
    float weight = 0.0f;
    if (nearest != nullptr)
    {
        if (nearestDistance <= nearest->minDistance)
            weight = 1.0f;
        else if (nearestDistance < nearest->maxDistance)
            weight = (nearest->maxDistance - nearestDistance) / (nearest->maxDistance - nearest->minDistance);
        const ReverbProperties& p = nearest->properties;
        ReverbSettings settings;
        settings.room = float(p.room);
        settings.roomHF = float(p.roomHF);
        settings.roomLF = float(p.roomLF);
        settings.decayTime = p.decayTime;
        settings.decayHFRatio = p.decayHFRatio;
        settings.reflections = float(p.reflections);
        settings.reflectionsDelay = p.reflectionsDelay;
        settings.reverb = float(p.reverb);
        settings.reverbDelay = p.reverbDelay;
        settings.diffusion = p.diffusion;
        settings.density = p.density;
        settings.hfReference = p.hfReference;
        settings.lfReference = p.lfReference;
        if (reverb)
            reverb->Configure(settings);
    }
    reverbZone = nearest;
    reverbWeight = weight;
}
} // namespace SoundEngine
