/*
 * Binds the audio filters, the reverb zone and the listener to the script runtime and supplies the
 * bodies of their properties. The class blocks list what the runtime can find by name; one macro
 * then writes, for each property, the native getter and setter, their registration as internal
 * calls and the member functions that scripts' code calls. A call goes from the member through a
 * slot looked up by its text name to the native function, which finds the engine component behind
 * the script object and reads or writes its field. A write ends in Apply, which brings the
 * component back within its ranges and passes the result on to the sound engine. Script and engine
 * classes share their names, so OrvexEngine::X is the script side and ::X the component
 * throughout.
 */
#include "ScriptAPI/AudioFilters.h"

#include <cmath>
#include <cstdint>

#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Mono/InternalCallSlot.h"
#include "Runtime/Mono/ScriptingNativeObject.h"

namespace SR = ScriptRuntime;

// The strings are the assembly, namespace and class name the runtime knows the type by, kept apart
// from the C++ name: renaming the C++ class does not change them. A property needs three matching
// places: its declaration in the header, its two entries in a block like this one and an
// AUDIO_PROPERTY line that defines it. Taking a member's address here without that last line
// leaves the program unlinked.
ORVEX_SCRIPT_CLASS(OrvexEngine::AudioLowPassFilter, "OrvexEngine.dll", "OrvexEngine", "AudioLowPassFilter")
{
    using OrvexEngine::AudioLowPassFilter;
    // Matches the final on the C++ class, so the runtime too sees a type that cannot be derived
    // from.
    c.Attributes(SR::ClassAttr::Sealed);
    // The get_ and set_ prefixes are the runtime's convention for property accessors; the text has
    // to keep them, and the exact case of the rest, for a lookup by name to succeed.
    c.Method<&AudioLowPassFilter::get_cutoffFrequency>("get_cutoffFrequency");
    c.Method<&AudioLowPassFilter::set_cutoffFrequency>("set_cutoffFrequency");
    c.Method<&AudioLowPassFilter::get_lowpassResonanceQ>("get_lowpassResonanceQ");
    c.Method<&AudioLowPassFilter::set_lowpassResonanceQ>("set_lowpassResonanceQ");
}

// Same shape as the low-pass filter, but the resonance property carries its own name,
// highpassResonanceQ, so code written for one filter cannot be pointed at the other by changing
// the class alone.
ORVEX_SCRIPT_CLASS(OrvexEngine::AudioHighPassFilter, "OrvexEngine.dll", "OrvexEngine", "AudioHighPassFilter")
{
    using OrvexEngine::AudioHighPassFilter;
    c.Attributes(SR::ClassAttr::Sealed);
    c.Method<&AudioHighPassFilter::get_cutoffFrequency>("get_cutoffFrequency");
    c.Method<&AudioHighPassFilter::set_cutoffFrequency>("set_cutoffFrequency");
    c.Method<&AudioHighPassFilter::get_highpassResonanceQ>("get_highpassResonanceQ");
    c.Method<&AudioHighPassFilter::set_highpassResonanceQ>("set_highpassResonanceQ");
}

ORVEX_SCRIPT_CLASS(OrvexEngine::AudioEchoFilter, "OrvexEngine.dll", "OrvexEngine", "AudioEchoFilter")
{
    using OrvexEngine::AudioEchoFilter;
    c.Attributes(SR::ClassAttr::Sealed);
    // Scripts see a float although the component holds whole milliseconds, so a value written here
    // can come back rounded: 250.4 is stored and read as 250.
    c.Method<&AudioEchoFilter::get_delay>("get_delay");
    c.Method<&AudioEchoFilter::set_delay>("set_delay");
    c.Method<&AudioEchoFilter::get_decayRatio>("get_decayRatio");
    c.Method<&AudioEchoFilter::set_decayRatio>("set_decayRatio");
    c.Method<&AudioEchoFilter::get_dryMix>("get_dryMix");
    c.Method<&AudioEchoFilter::set_dryMix>("set_dryMix");
    c.Method<&AudioEchoFilter::get_wetMix>("get_wetMix");
    c.Method<&AudioEchoFilter::set_wetMix>("set_wetMix");
}

ORVEX_SCRIPT_CLASS(OrvexEngine::AudioDistortionFilter, "OrvexEngine.dll", "OrvexEngine", "AudioDistortionFilter")
{
    using OrvexEngine::AudioDistortionFilter;
    c.Attributes(SR::ClassAttr::Sealed);
    c.Method<&AudioDistortionFilter::get_distortionLevel>("get_distortionLevel");
    c.Method<&AudioDistortionFilter::set_distortionLevel>("set_distortionLevel");
}

// The seven properties are slots of one settings array in the component, not separate fields; the
// macro lines further down fix which index belongs to which name.
ORVEX_SCRIPT_CLASS(OrvexEngine::AudioChorusFilter, "OrvexEngine.dll", "OrvexEngine", "AudioChorusFilter")
{
    using OrvexEngine::AudioChorusFilter;
    c.Attributes(SR::ClassAttr::Sealed);
    c.Method<&AudioChorusFilter::get_dryMix>("get_dryMix");
    c.Method<&AudioChorusFilter::set_dryMix>("set_dryMix");
    c.Method<&AudioChorusFilter::get_wetMix1>("get_wetMix1");
    c.Method<&AudioChorusFilter::set_wetMix1>("set_wetMix1");
    c.Method<&AudioChorusFilter::get_wetMix2>("get_wetMix2");
    c.Method<&AudioChorusFilter::set_wetMix2>("set_wetMix2");
    c.Method<&AudioChorusFilter::get_wetMix3>("get_wetMix3");
    c.Method<&AudioChorusFilter::set_wetMix3>("set_wetMix3");
    // Unlike the echo's delay, this one is stored as the float it is given, with no rounding to
    // whole milliseconds.
    c.Method<&AudioChorusFilter::get_delay>("get_delay");
    c.Method<&AudioChorusFilter::set_delay>("set_delay");
    c.Method<&AudioChorusFilter::get_rate>("get_rate");
    c.Method<&AudioChorusFilter::set_rate>("set_rate");
    c.Method<&AudioChorusFilter::get_depth>("get_depth");
    c.Method<&AudioChorusFilter::set_depth>("set_depth");
}

ORVEX_SCRIPT_CLASS(OrvexEngine::AudioReverbFilter, "OrvexEngine.dll", "OrvexEngine", "AudioReverbFilter")
{
    using OrvexEngine::AudioReverbFilter;
    c.Attributes(SR::ClassAttr::Sealed);
    // The preset crosses as a plain int32_t, so the native side needs no enum type; the number 27
    // is the one that leaves the individual levels in force.
    c.Method<&AudioReverbFilter::get_reverbPreset>("get_reverbPreset");
    c.Method<&AudioReverbFilter::set_reverbPreset>("set_reverbPreset");
    c.Method<&AudioReverbFilter::get_dryLevel>("get_dryLevel");
    c.Method<&AudioReverbFilter::set_dryLevel>("set_dryLevel");
    // The room levels are floats on this filter but int32_t on the reverb zone, so the two
    // classes' accessors are not interchangeable even where the names agree.
    c.Method<&AudioReverbFilter::get_room>("get_room");
    c.Method<&AudioReverbFilter::set_room>("set_room");
    c.Method<&AudioReverbFilter::get_roomHF>("get_roomHF");
    c.Method<&AudioReverbFilter::set_roomHF>("set_roomHF");
    c.Method<&AudioReverbFilter::get_roomLF>("get_roomLF");
    c.Method<&AudioReverbFilter::set_roomLF>("set_roomLF");
    c.Method<&AudioReverbFilter::get_decayTime>("get_decayTime");
    c.Method<&AudioReverbFilter::set_decayTime>("set_decayTime");
    c.Method<&AudioReverbFilter::get_decayHFRatio>("get_decayHFRatio");
    c.Method<&AudioReverbFilter::set_decayHFRatio>("set_decayHFRatio");
    c.Method<&AudioReverbFilter::get_reflectionsLevel>("get_reflectionsLevel");
    c.Method<&AudioReverbFilter::set_reflectionsLevel>("set_reflectionsLevel");
    c.Method<&AudioReverbFilter::get_reflectionsDelay>("get_reflectionsDelay");
    c.Method<&AudioReverbFilter::set_reflectionsDelay>("set_reflectionsDelay");
    c.Method<&AudioReverbFilter::get_reverbLevel>("get_reverbLevel");
    c.Method<&AudioReverbFilter::set_reverbLevel>("set_reverbLevel");
    c.Method<&AudioReverbFilter::get_reverbDelay>("get_reverbDelay");
    c.Method<&AudioReverbFilter::set_reverbDelay>("set_reverbDelay");
    c.Method<&AudioReverbFilter::get_diffusion>("get_diffusion");
    c.Method<&AudioReverbFilter::set_diffusion>("set_diffusion");
    c.Method<&AudioReverbFilter::get_density>("get_density");
    c.Method<&AudioReverbFilter::set_density>("set_density");
    // Lower-case hf and lf here, upper-case HF and LF on the zone: names are matched as text, so
    // the difference has to stay.
    c.Method<&AudioReverbFilter::get_hfReference>("get_hfReference");
    c.Method<&AudioReverbFilter::set_hfReference>("set_hfReference");
    c.Method<&AudioReverbFilter::get_lfReference>("get_lfReference");
    c.Method<&AudioReverbFilter::set_lfReference>("set_lfReference");
}

// Close to the reverb filter but not a copy: there is no dry level, the two distances are added,
// and the levels called reflectionsLevel and reverbLevel there are reflections and reverb here.
ORVEX_SCRIPT_CLASS(OrvexEngine::AudioReverbZone, "OrvexEngine.dll", "OrvexEngine", "AudioReverbZone")
{
    using OrvexEngine::AudioReverbZone;
    c.Attributes(SR::ClassAttr::Sealed);
    c.Method<&AudioReverbZone::get_minDistance>("get_minDistance");
    c.Method<&AudioReverbZone::set_minDistance>("set_minDistance");
    c.Method<&AudioReverbZone::get_maxDistance>("get_maxDistance");
    c.Method<&AudioReverbZone::set_maxDistance>("set_maxDistance");
    c.Method<&AudioReverbZone::get_reverbPreset>("get_reverbPreset");
    c.Method<&AudioReverbZone::set_reverbPreset>("set_reverbPreset");
    // From here down, the levels can be set freely only while the preset is 27. With a built-in
    // preset, each setter ends by applying that preset again, so a script should choose 27 first
    // and write its levels after.
    c.Method<&AudioReverbZone::get_room>("get_room");
    c.Method<&AudioReverbZone::set_room>("set_room");
    c.Method<&AudioReverbZone::get_roomHF>("get_roomHF");
    c.Method<&AudioReverbZone::set_roomHF>("set_roomHF");
    c.Method<&AudioReverbZone::get_roomLF>("get_roomLF");
    c.Method<&AudioReverbZone::set_roomLF>("set_roomLF");
    c.Method<&AudioReverbZone::get_decayTime>("get_decayTime");
    c.Method<&AudioReverbZone::set_decayTime>("set_decayTime");
    c.Method<&AudioReverbZone::get_decayHFRatio>("get_decayHFRatio");
    c.Method<&AudioReverbZone::set_decayHFRatio>("set_decayHFRatio");
    c.Method<&AudioReverbZone::get_reflections>("get_reflections");
    c.Method<&AudioReverbZone::set_reflections>("set_reflections");
    c.Method<&AudioReverbZone::get_reflectionsDelay>("get_reflectionsDelay");
    c.Method<&AudioReverbZone::set_reflectionsDelay>("set_reflectionsDelay");
    c.Method<&AudioReverbZone::get_reverb>("get_reverb");
    c.Method<&AudioReverbZone::set_reverb>("set_reverb");
    c.Method<&AudioReverbZone::get_reverbDelay>("get_reverbDelay");
    c.Method<&AudioReverbZone::set_reverbDelay>("set_reverbDelay");
    c.Method<&AudioReverbZone::get_HFReference>("get_HFReference");
    c.Method<&AudioReverbZone::set_HFReference>("set_HFReference");
    c.Method<&AudioReverbZone::get_LFReference>("get_LFReference");
    c.Method<&AudioReverbZone::set_LFReference>("set_LFReference");
    c.Method<&AudioReverbZone::get_diffusion>("get_diffusion");
    c.Method<&AudioReverbZone::set_diffusion>("set_diffusion");
    c.Method<&AudioReverbZone::get_density>("get_density");
    c.Method<&AudioReverbZone::set_density>("set_density");
}

// Nothing but the type itself is registered: the listener adds no members of its own, and what
// scripts can call on it comes from Behaviour.
ORVEX_SCRIPT_CLASS(OrvexEngine::AudioListener, "OrvexEngine.dll", "OrvexEngine", "AudioListener")
{
    c.Attributes(SR::ClassAttr::Sealed);
}

namespace AudioFiltersCpp
{
// Turns a script object into its engine component. T is the global engine class and Script the
// OrvexEngine class of the same name; T has to be given, while Script is deduced from the
// argument.
template <class T, class Script>
T& Native(const Script* self)
{
    // The static_cast does no check of its own. It is valid because the lookup is asked for T's
    // own class ID, so both uses of T must stay the same type. A failed lookup throws, which is
    // why a reference can be returned and callers test nothing. The const_cast is there because
    // the lookup takes a non-const pointer, while getters are const.
    return *static_cast<T*>(GetNativeObjectOfClassOrThrow(const_cast<Script*>(self), T::kClassIDStatic));
}

// A filter hands its fields to its unit; the clamp is the loaded component's.
void Apply(AudioFilter& filter)
{
    // Has to come before Update, or the unit would be handed the value as the script wrote it
    // rather than the one brought into range. A low-pass cutoff set to 30000 is thus played, and
    // read back, as 22000.
    filter.CheckConsistency();
    filter.Update();
}

// A zone with a built-in preset shows that preset's levels again.
void Apply(AudioReverbZone& zone)
{
    // The order matters: ranges first, so that the preset number is valid when ApplyPreset uses
    // it, then the preset's levels, and the push last so the sound engine gets the final fields.
    // Overload resolution picks this version for the zone, while the filters convert to their
    // AudioFilter base and take the one above.
    zone.CheckConsistency();
    zone.ApplyPreset();
    zone.PushProperties();
}

// The echo's delay is whole milliseconds: what lies outside them is clamped by the component.
uint32_t DelayOf(float milliseconds)
{
    // Written as a negated comparison so that NaN, for which every comparison is false, also ends
    // as 0 together with zero and negative input.
    if (!(milliseconds > 0.0f))
        return 0;
    // 4294967040 is 2^32 - 256, the largest float below 2^32, so larger values and infinity stop
    // there instead of overflowing the uint32_t. lround rounds halves away from zero: 12.5 gives
    // 13 and 0.4 gives 0.
    return milliseconds >= 4294967040.0f ? 4294967040u : uint32_t(std::lround(milliseconds));
}
} // namespace AudioFiltersCpp

#define AUDIO_PROPERTY(Class, Type, Name, Signature, Read, Write)                                                      \
    namespace AudioFiltersCpp                                                                                          \
    {                                                                                                                  \
    Type Class##_get_##Name(const OrvexEngine::Class* self)                                                            \
    {                                                                                                                  \
        ::Class& f = Native<::Class>(self);                                                                            \
        return Read;                                                                                                   \
    }                                                                                                                  \
    void Class##_set_##Name(OrvexEngine::Class* self, Type value)                                                      \
    {                                                                                                                  \
        ::Class& f = Native<::Class>(self);                                                                            \
        Write;                                                                                                         \
        Apply(f);                                                                                                      \
    }                                                                                                                  \
    ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine." #Class "::get_" #Name, Class##_get_##Name);                              \
    ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine." #Class "::set_" #Name, Class##_set_##Name);                              \
    InternalCallSlot<decltype(&Class##_get_##Name)> g##Class##Get##Name("OrvexEngine." #Class "::get_" #Name "()");    \
    InternalCallSlot<decltype(&Class##_set_##Name)> g##Class##Set##Name("OrvexEngine." #Class "::set_" #Name           \
                                                                        "(" Signature ")");                            \
    }                                                                                                                  \
    Type OrvexEngine::Class::get_##Name() const                                                                        \
    {                                                                                                                  \
        return AudioFiltersCpp::g##Class##Get##Name.Get()(this);                                                       \
    }                                                                                                                  \
    void OrvexEngine::Class::set_##Name(Type value)                                                                    \
    {                                                                                                                  \
        AudioFiltersCpp::g##Class##Set##Name.Get()(this, value);                                                       \
    }

// Each line yields a getter and a setter that applies at once, so setting five properties applies
// the component five times. The chorus indices 0 to 6 follow the component's array: dry, three wet
// mixes, delay, rate, depth; swapping two would silently cross their values. The reverb filter
// edits its settings structure in place, and the zone its own fields. Only the echo's delay
// converts its value, through DelayOf; the others store what they are given and leave ranges to
// Apply.
AUDIO_PROPERTY(AudioLowPassFilter, float, cutoffFrequency, "System.Single", f.GetCutoffFrequency(),
               f.SetCutoffFrequency(value))
AUDIO_PROPERTY(AudioLowPassFilter, float, lowpassResonanceQ, "System.Single", f.GetLowpassResonanceQ(),
               f.SetLowpassResonanceQ(value))

AUDIO_PROPERTY(AudioHighPassFilter, float, cutoffFrequency, "System.Single", f.GetCutoffFrequency(),
               f.SetCutoffFrequency(value))
AUDIO_PROPERTY(AudioHighPassFilter, float, highpassResonanceQ, "System.Single", f.GetHighpassResonanceQ(),
               f.SetHighpassResonanceQ(value))

AUDIO_PROPERTY(AudioEchoFilter, float, delay, "System.Single", float(f.GetDelay()),
               f.SetDelay(AudioFiltersCpp::DelayOf(value)))
AUDIO_PROPERTY(AudioEchoFilter, float, decayRatio, "System.Single", f.GetDecayRatio(), f.SetDecayRatio(value))
AUDIO_PROPERTY(AudioEchoFilter, float, dryMix, "System.Single", f.GetDryMix(), f.SetDryMix(value))
AUDIO_PROPERTY(AudioEchoFilter, float, wetMix, "System.Single", f.GetWetMix(), f.SetWetMix(value))

AUDIO_PROPERTY(AudioDistortionFilter, float, distortionLevel, "System.Single", f.GetDistortionLevel(),
               f.SetDistortionLevel(value))

AUDIO_PROPERTY(AudioChorusFilter, float, dryMix, "System.Single", f.GetSettings()[0], f.GetSettings()[0] = value)
AUDIO_PROPERTY(AudioChorusFilter, float, wetMix1, "System.Single", f.GetSettings()[1], f.GetSettings()[1] = value)
AUDIO_PROPERTY(AudioChorusFilter, float, wetMix2, "System.Single", f.GetSettings()[2], f.GetSettings()[2] = value)
AUDIO_PROPERTY(AudioChorusFilter, float, wetMix3, "System.Single", f.GetSettings()[3], f.GetSettings()[3] = value)
AUDIO_PROPERTY(AudioChorusFilter, float, delay, "System.Single", f.GetSettings()[4], f.GetSettings()[4] = value)
AUDIO_PROPERTY(AudioChorusFilter, float, rate, "System.Single", f.GetSettings()[5], f.GetSettings()[5] = value)
AUDIO_PROPERTY(AudioChorusFilter, float, depth, "System.Single", f.GetSettings()[6], f.GetSettings()[6] = value)

AUDIO_PROPERTY(AudioReverbFilter, int32_t, reverbPreset, "System.Int32", f.GetSettings().reverbPreset,
               f.GetSettings().reverbPreset = value)
AUDIO_PROPERTY(AudioReverbFilter, float, dryLevel, "System.Single", f.GetSettings().dryLevel,
               f.GetSettings().dryLevel = value)
AUDIO_PROPERTY(AudioReverbFilter, float, room, "System.Single", f.GetSettings().room, f.GetSettings().room = value)
AUDIO_PROPERTY(AudioReverbFilter, float, roomHF, "System.Single", f.GetSettings().roomHF,
               f.GetSettings().roomHF = value)
AUDIO_PROPERTY(AudioReverbFilter, float, roomLF, "System.Single", f.GetSettings().roomLF,
               f.GetSettings().roomLF = value)
AUDIO_PROPERTY(AudioReverbFilter, float, decayTime, "System.Single", f.GetSettings().decayTime,
               f.GetSettings().decayTime = value)
AUDIO_PROPERTY(AudioReverbFilter, float, decayHFRatio, "System.Single", f.GetSettings().decayHFRatio,
               f.GetSettings().decayHFRatio = value)
AUDIO_PROPERTY(AudioReverbFilter, float, reflectionsLevel, "System.Single", f.GetSettings().reflectionsLevel,
               f.GetSettings().reflectionsLevel = value)
AUDIO_PROPERTY(AudioReverbFilter, float, reflectionsDelay, "System.Single", f.GetSettings().reflectionsDelay,
               f.GetSettings().reflectionsDelay = value)
AUDIO_PROPERTY(AudioReverbFilter, float, reverbLevel, "System.Single", f.GetSettings().reverbLevel,
               f.GetSettings().reverbLevel = value)
AUDIO_PROPERTY(AudioReverbFilter, float, reverbDelay, "System.Single", f.GetSettings().reverbDelay,
               f.GetSettings().reverbDelay = value)
AUDIO_PROPERTY(AudioReverbFilter, float, diffusion, "System.Single", f.GetSettings().diffusion,
               f.GetSettings().diffusion = value)
AUDIO_PROPERTY(AudioReverbFilter, float, density, "System.Single", f.GetSettings().density,
               f.GetSettings().density = value)
AUDIO_PROPERTY(AudioReverbFilter, float, hfReference, "System.Single", f.GetSettings().hfReference,
               f.GetSettings().hfReference = value)
AUDIO_PROPERTY(AudioReverbFilter, float, lfReference, "System.Single", f.GetSettings().lfReference,
               f.GetSettings().lfReference = value)

AUDIO_PROPERTY(AudioReverbZone, float, minDistance, "System.Single", f.m_MinDistance, f.m_MinDistance = value)
AUDIO_PROPERTY(AudioReverbZone, float, maxDistance, "System.Single", f.m_MaxDistance, f.m_MaxDistance = value)
AUDIO_PROPERTY(AudioReverbZone, int32_t, reverbPreset, "System.Int32", f.m_ReverbPreset, f.m_ReverbPreset = value)
AUDIO_PROPERTY(AudioReverbZone, int32_t, room, "System.Int32", f.m_Room, f.m_Room = value)
AUDIO_PROPERTY(AudioReverbZone, int32_t, roomHF, "System.Int32", f.m_RoomHF, f.m_RoomHF = value)
AUDIO_PROPERTY(AudioReverbZone, int32_t, roomLF, "System.Int32", f.m_RoomLF, f.m_RoomLF = value)
AUDIO_PROPERTY(AudioReverbZone, float, decayTime, "System.Single", f.m_DecayTime, f.m_DecayTime = value)
AUDIO_PROPERTY(AudioReverbZone, float, decayHFRatio, "System.Single", f.m_DecayHFRatio, f.m_DecayHFRatio = value)
AUDIO_PROPERTY(AudioReverbZone, int32_t, reflections, "System.Int32", f.m_Reflections, f.m_Reflections = value)
AUDIO_PROPERTY(AudioReverbZone, float, reflectionsDelay, "System.Single", f.m_ReflectionsDelay,
               f.m_ReflectionsDelay = value)
AUDIO_PROPERTY(AudioReverbZone, int32_t, reverb, "System.Int32", f.m_Reverb, f.m_Reverb = value)
AUDIO_PROPERTY(AudioReverbZone, float, reverbDelay, "System.Single", f.m_ReverbDelay, f.m_ReverbDelay = value)
AUDIO_PROPERTY(AudioReverbZone, float, HFReference, "System.Single", f.m_HFReference, f.m_HFReference = value)
AUDIO_PROPERTY(AudioReverbZone, float, LFReference, "System.Single", f.m_LFReference, f.m_LFReference = value)
AUDIO_PROPERTY(AudioReverbZone, float, diffusion, "System.Single", f.m_Diffusion, f.m_Diffusion = value)
AUDIO_PROPERTY(AudioReverbZone, float, density, "System.Single", f.m_Density, f.m_Density = value)

#undef AUDIO_PROPERTY
