// The audio sample's one behaviour: once the sound has run for a while it
// reads back, through the script API, what the scene set up (the source
// playing, its low-pass filter's cut-off, the hall's reverb preset) and
// prints it as the sample's end state. The sound itself is in the WAV file
// the player writes with --audio-wav.

#include <string>

#include "Samples/Common/Scripts/SampleLog.h"
#include "ScriptAPI/Audio.h"
#include "ScriptAPI/AudioFilters.h"
#include "ScriptAPI/GameObject.h"
#include "ScriptAPI/MonoBehaviour.h"
#include "ScriptAPI/Time.h"

namespace Samples
{
namespace SR = ScriptRuntime;

class AudioSampleReport : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(AudioSampleReport, OrvexEngine::MonoBehaviour)
public:
    // The frame whose state is printed.
    int32_t reportFrame;

    void ScriptConstructor() { reportFrame = 90; }

    void Update()
    {
        if (OrvexEngine::Time::get_frameCount() != reportFrame)
            return;
        // Components are found by their script class, as any script finds them.
        SR::Ref<OrvexEngine::AudioSource> source = GetComponent<OrvexEngine::AudioSource>();
        SR::Ref<OrvexEngine::AudioLowPassFilter> lowPass = GetComponent<OrvexEngine::AudioLowPassFilter>();
        SR::Ref<OrvexEngine::GameObject> hall = OrvexEngine::GameObject::Find(SR::String::FromUtf8("Hall"));
        SR::Ref<OrvexEngine::AudioReverbZone> zone =
            hall ? SR::As<OrvexEngine::AudioReverbZone>(hall->GetComponent(SR::String::FromUtf8("AudioReverbZone")))
                 : nullptr;
        std::string line = "frame=" + std::to_string(reportFrame);
        line += std::string(" source.playing=") + (source && source->get_isPlaying() ? "true" : "false");
        line += " lowpass.cutoff=" + (lowPass ? std::to_string(int(lowPass->get_cutoffFrequency())) : "none");
        line += " zone.preset=" + (zone ? std::to_string(zone->get_reverbPreset()) : "none");
        line += " zone.minDistance=" + (zone ? std::to_string(int(zone->get_minDistance())) : "none");
        PrintEndState(line);
    }
};
} // namespace Samples

ORVEX_SCRIPT_CLASS(Samples::AudioSampleReport, "Assembly-CSharp.dll", "Samples", "AudioSampleReport")
{
    using Samples::AudioSampleReport;
    c.Constructor(&AudioSampleReport::ScriptConstructor);
    c.Field("reportFrame", &AudioSampleReport::reportFrame);
    c.Method<&AudioSampleReport::Update>("Update");
}
