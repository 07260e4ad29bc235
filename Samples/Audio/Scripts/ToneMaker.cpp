// A script that makes sound itself: on a game object whose AudioSource has
// no clip, the source plays the script's "OnAudioFilterRead" as its voice.
// The sound engine calls it on its mixer thread with each block of samples
// (interleaved, channels per frame) to fill; here a sine at a steady level.

#include <cmath>

#include "ScriptAPI/MonoBehaviour.h"

namespace Samples
{
class ToneMaker : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(ToneMaker, OrvexEngine::MonoBehaviour)
public:
    float frequency;
    float amplitude;
    // The mixer's rate: the player mixes at 48 kHz.
    float sampleRate;

    void ScriptConstructor()
    {
        frequency = 150.0f;
        amplitude = 0.2f;
        sampleRate = 48000.0f;
    }

    // Mixer thread: touches only its own fields.
    void OnAudioFilterRead(ScriptRuntime::ArrayRef<float> data, int32_t channels)
    {
        if (channels <= 0)
            return;
        const double step = 2.0 * 3.14159265358979323846 * double(frequency) / double(sampleRate);
        for (size_t i = 0; i + size_t(channels) <= data.Length(); i += size_t(channels))
        {
            const float value = amplitude * float(std::sin(m_Phase));
            for (int32_t c = 0; c < channels; ++c)
                data[i + size_t(c)] = value;
            m_Phase = std::fmod(m_Phase + step, 2.0 * 3.14159265358979323846);
        }
    }

private:
    double m_Phase = 0.0;
};
} // namespace Samples

ORVEX_SCRIPT_CLASS(Samples::ToneMaker, "Assembly-CSharp.dll", "Samples", "ToneMaker")
{
    using Samples::ToneMaker;
    c.Constructor(&ToneMaker::ScriptConstructor);
    c.Field("frequency", &ToneMaker::frequency);
    c.Field("amplitude", &ToneMaker::amplitude);
    c.Field("sampleRate", &ToneMaker::sampleRate);
    c.Method<&ToneMaker::OnAudioFilterRead>("OnAudioFilterRead");
}
