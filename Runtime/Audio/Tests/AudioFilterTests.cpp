/*
 * Checks how the audio filters and the reverb zone clamp their settings, hand them to the sound
 * engine and serialize them. A filter value goes from its setter or settings through
 * CheckConsistency, which clamps it, to Update, which pushes it to the DSP unit, where the tests
 * read it back. A zone applies its preset in AwakeAfterLoad and pushes the result to its reverb
 * object. The tests create a manager before any component, and filters go on game objects that
 * already have a source, while zones need none.
 */
#include "Runtime/Audio/Tests/AudioTestFixture.h"

#include <cstring>
#include <functional>

#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/ReverbPresets.h"
#include "Runtime/Serialize/ObjectSerializationUtilities.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeBuilder.h"

using namespace AudioTests;

namespace AudioFilterTestsLocal
{
// Reads from the unit, not the component, so it shows only what has been pushed. The filter must
// already have its unit, as the pointer is used unchecked.
float Parameter(AudioFilter& filter, int index)
{
    float value = -1.0f;
    filter.GetDSP()->GetParameter(index, &value);
    return value;
}

// Starts at child 1 to leave out the component's own leading field. The behaviour's enabled flag
// still comes first in the result, and the caller removes it.
std::vector<std::string> FieldNames(Object& object)
{
    TypeTree tree;
    GenerateTypeTree(object, tree);
    std::vector<std::string> names;
    for (size_t i = 1; i < tree.m_Children.size(); ++i)
        names.push_back(tree.m_Children[i]->m_Name);
    return names;
}
} // namespace AudioFilterTestsLocal

using AudioFilterTestsLocal::FieldNames;

namespace AudioFilterTestsLocal
{
// Filters need a source or a listener on their game object.
class AudioFilterTest : public AudioTest
{
protected:
    GameObject& NewSourceObject()
    {
        GameObject& go = NewGameObject();
        Add<AudioSource>(go);
        return go;
    }
};
} // namespace AudioFilterTestsLocal
using AudioFilterTestsLocal::AudioFilterTest;
using AudioFilterTestsLocal::Parameter;

TEST_F(AudioFilterTest, FilterSettingsAreClampedAndReachTheirUnitsParameters)
{
    NewManager();
    GameObject& go = NewSourceObject();
    AudioEchoFilter& echo = Add<AudioEchoFilter>(go);
    // The last case lands on the lower bound, not the upper: read as a signed number, 0xFFFFFFFF
    // is -1, which is below 10. A purely unsigned clamp would give 5000.
    for (auto c : {std::pair<uint32_t, uint32_t>{3, 10}, {9000, 5000}, {0xFFFFFFFFu, 10}})
    {
        echo.SetDelay(c.first);
        echo.CheckConsistency();
        EXPECT_EQ(echo.GetDelay(), c.second) << c.first;
    }
    echo.SetDelay(3);
    echo.CheckConsistency();
    echo.Update();
    ASSERT_NE(echo.GetDSP(), nullptr);
    EXPECT_EQ(Parameter(echo, 0), 10.0f);
    // The two mixes differ so that swapped parameter indices would show.
    echo.SetDryMix(0.25f);
    echo.SetWetMix(0.75f);
    echo.Update();
    EXPECT_EQ(Parameter(echo, 3), 0.25f) << "dry mix is the unit's parameter 3";
    EXPECT_EQ(Parameter(echo, 4), 0.75f);
    EXPECT_EQ(Parameter(echo, 2), 0.0f) << "the channel count parameter is never set";

    AudioLowPassFilter& lowPass = Add<AudioLowPassFilter>(NewSourceObject());
    lowPass.SetCutoffFrequency(30000.0f);
    lowPass.SetLowpassResonanceQ(0.2f);
    lowPass.CheckConsistency();
    EXPECT_EQ(lowPass.GetCutoffFrequency(), 22000.0f);
    EXPECT_EQ(lowPass.GetLowpassResonanceQ(), 1.0f);
    AudioChorusFilter& chorus = Add<AudioChorusFilter>(NewSourceObject());
    // One value below its range and one above: slot 4 rises to 0.1 and slot 5 falls to 20, which
    // Update then carries to the parameter of the same index.
    chorus.GetSettings()[4] = 0.0f;
    chorus.GetSettings()[5] = 30.0f;
    chorus.CheckConsistency();
    EXPECT_EQ(chorus.GetSettings()[4], 0.1f);
    EXPECT_EQ(chorus.GetSettings()[5], 20.0f);
    chorus.Update();
    EXPECT_EQ(Parameter(chorus, 5), 20.0f);
}

TEST_F(AudioFilterTest, ALowPassFilterWithoutCurveKeysGetsOneFromItsCutoff)
{
    NewManager();
    AudioLowPassFilter& filter = Add<AudioLowPassFilter>(NewSourceObject());
    // An empty curve is what makes CheckConsistency build one, with a single key at time 0 and the
    // value 1 - cutoff / 22000. For 11000 that is 0.5, so a higher cutoff gives a lower key.
    filter.GetCustomCurve().GetKeysForEdit().clear();
    filter.SetCutoffFrequency(11000.0f);
    filter.CheckConsistency();
    ASSERT_EQ(filter.GetCustomCurve().GetKeyCount(), 1);
    EXPECT_EQ(filter.GetCustomCurve().GetKey(0).time, 0.0f);
    EXPECT_EQ(filter.GetCustomCurve().GetKey(0).value, 0.5f);
    // Reset must renew the curve along with the cutoff: the key moves from 0.5 to 1 - 5000 /
    // 22000, about 0.773.
    filter.Reset();
    EXPECT_EQ(filter.GetCutoffFrequency(), 5000.0f);
    EXPECT_NEAR(filter.GetCustomCurve().GetKey(0).value, 1.0f - 5000.0f / 22000.0f, 1e-6);
}

TEST_F(AudioFilterTest, TheReverbFilterPushesItsPresetOrItsOwnFields)
{
    NewManager();
    AudioReverbFilter& reverb = Add<AudioReverbFilter>(NewSourceObject());
    reverb.CheckConsistency();
    // A reference to the live settings, so what Update writes into them shows up in the checks
    // below.
    AudioReverbFilter::Settings& s = reverb.GetSettings();
    EXPECT_EQ(s.roomRolloff, 0.0f) << "the default 10 lies outside the clamp";
    s.room = -321.0f;
    s.dryLevel = -50.0f;
    reverb.Update();
    EXPECT_EQ(Parameter(reverb, 1), -321.0f) << "preset 27 keeps the fields";
    // Any preset but 27 may overwrite the fields during Update. Here the room goes from -321 to
    // -1000 and the decay time from 9 to 1.49, while the dry level is not part of the preset and
    // stays at -50.
    s.reverbPreset = 1;
    s.decayTime = 9.0f;
    reverb.Update();
    EXPECT_EQ(s.room, -1000.0f);
    EXPECT_EQ(s.decayTime, 1.49f);
    EXPECT_EQ(s.dryLevel, -50.0f);
    EXPECT_EQ(Parameter(reverb, 1), -1000.0f);
    EXPECT_NEAR(Parameter(reverb, 3), 1.49f, 1e-6);
    EXPECT_EQ(Parameter(reverb, 0), -50.0f);
}

TEST_F(AudioFilterTest, ADisabledFilterStaysConnectedBypassed)
{
    NewManager();
    AudioDistortionFilter& filter = Add<AudioDistortionFilter>(NewSourceObject());
    SoundEngine::DSP* dsp = filter.GetDSP();
    ASSERT_NE(dsp, nullptr);
    // Starts as the opposite of the expected answer, so a query that wrote nothing would fail the
    // check.
    bool bypass = true;
    dsp->GetBypass(&bypass);
    EXPECT_FALSE(bypass);
    filter.SetEnabled(false);
    // Disabling must not replace or release the unit; it only switches the bypass on.
    EXPECT_EQ(filter.GetDSP(), dsp);
    dsp->GetBypass(&bypass);
    EXPECT_TRUE(bypass);
    // Set while the filter is disabled and with no Update call afterwards, so only enabling can
    // bring the value to the unit.
    filter.SetDistortionLevel(0.25f);
    filter.SetEnabled(true);
    dsp->GetBypass(&bypass);
    EXPECT_FALSE(bypass);
    EXPECT_EQ(Parameter(filter, 0), 0.25f) << "enabling did not push the parameters";
}

TEST_F(AudioFilterTest, EveryFilterAndTheZoneRoundTripByteForByte)
{
    NewManager();
    // One row for each component class: how to alter the object before it is written, and the
    // serialized names in their exact order. The change is there so that a copy left at its
    // defaults would not match.
    struct Case
    {
        int classID;
        std::function<void(Object&)> change;
        std::vector<std::string> fields;
    };
    const Case cases[] = {
        {ClassID(AudioLowPassFilter),
         [](Object& o) { static_cast<AudioLowPassFilter&>(o).SetCutoffFrequency(1234.0f); },
         {"m_CutoffFrequency", "m_LowpassResonanceQ", "lowpassLevelCustomCurve"}},
        {ClassID(AudioHighPassFilter),
         [](Object& o) { static_cast<AudioHighPassFilter&>(o).SetHighpassResonanceQ(3.0f); },
         {"m_CutoffFrequency", "m_HighpassResonanceQ"}},
        {ClassID(AudioEchoFilter),
         [](Object& o) { static_cast<AudioEchoFilter&>(o).SetDryMix(0.125f); },
         {"m_Delay", "m_DecayRatio", "m_WetMix", "m_DryMix"}},
        {ClassID(AudioDistortionFilter),
         [](Object& o) { static_cast<AudioDistortionFilter&>(o).SetDistortionLevel(0.75f); },
         {"m_DistortionLevel"}},
        {ClassID(AudioChorusFilter),
         [](Object& o) { static_cast<AudioChorusFilter&>(o).GetSettings()[6] = 0.5f; },
         {"m_DryMix", "m_WetMix1", "m_WetMix2", "m_WetMix3", "m_Delay", "m_Rate", "m_Depth"}},
        {ClassID(AudioReverbFilter),
         [](Object& o) { static_cast<AudioReverbFilter&>(o).GetSettings().reflectionsDelay = 0.05f; },
         {"m_DryLevel", "m_Room", "m_RoomHF", "m_RoomRolloff", "m_DecayTime", "m_DecayHFRatio", "m_ReflectionsLevel",
          "m_ReverbLevel", "m_ReverbDelay", "m_Diffusion", "m_Density", "m_HFReference", "m_RoomLF", "m_LFReference",
          "m_ReflectionsDelay", "m_ReverbPreset"}},
        {ClassID(AudioReverbZone),
         [](Object& o)
         {
             auto& zone = static_cast<AudioReverbZone&>(o);
             // Preset 27 leaves the zone with its own fields, so the room of -500 is a value that
             // really has to be stored.
             zone.m_ReverbPreset = 27;
             zone.m_Room = -500;
             zone.m_RoomRolloffFactor = 3.0f;
         },
         {"m_MinDistance", "m_MaxDistance", "m_ReverbPreset", "m_Room", "m_RoomHF", "m_DecayTime", "m_DecayHFRatio",
          "m_Reflections", "m_ReflectionsDelay", "m_Reverb", "m_ReverbDelay", "m_HFReference", "m_RoomRolloffFactor",
          "m_Diffusion", "m_Density", "m_LFReference", "m_RoomLF"}},
    };
    for (const Case& c : cases)
    {
        Component& original = *AddComponentOfClass(NewSourceObject(), c.classID);
        c.change(original);
        std::vector<uint8_t> bytes;
        WriteObjectToVector(original, bytes);
        Component& copy = *AddComponentOfClass(NewSourceObject(), c.classID);
        ASSERT_TRUE(ReadObjectFromVector(copy, bytes)) << original.GetClassName();
        std::vector<uint8_t> again;
        WriteObjectToVector(copy, again);
        // Comparing the bytes of a second write covers all the serialized fields without a getter
        // for each.
        EXPECT_EQ(again, bytes) << original.GetClassName();
        std::vector<std::string> fields = FieldNames(copy);
        // After the behaviour's "m_Enabled".
        fields.erase(fields.begin());
        EXPECT_EQ(fields, c.fields) << original.GetClassName();
        // Each field is 4 bytes after the component (8) and enabled flag (4).
        if (c.classID != ClassID(AudioLowPassFilter))
        {
            // The echo filter's four fields give 12 + 16 = 28 bytes, and the zone's 17 give 80.
            // The low-pass filter is left out because its curve is not a 4-byte field. A new field
            // changes both this size and the list of names.
            EXPECT_EQ(bytes.size(), 12 + 4 * c.fields.size()) << original.GetClassName();
        }
    }
}

TEST_F(AudioFilterTest, AReverbZoneShowsItsPresetOrKeepsItsOwnFields)
{
    NewManager();
    AudioReverbZone& zone = Add<AudioReverbZone>(NewGameObject());
    // The new zone shows preset values before the test sets anything; the room and decay time
    // equal those the reverb filter gets from preset 1.
    EXPECT_EQ(zone.m_Room, -1000);
    EXPECT_EQ(zone.m_DecayTime, 1.49f);
    EXPECT_EQ(zone.m_Diffusion, 100.0f);
    zone.m_ReverbPreset = 27;
    zone.m_Room = -500;
    zone.m_RoomRolloffFactor = 3.0f;
    // Loading is the point where the preset is applied and the result pushed. With 27 the room
    // survives, but the rolloff factor does not.
    zone.AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(zone.m_Room, -500);
    EXPECT_EQ(zone.m_RoomRolloffFactor, 0.0f) << "applying the preset clears the rolloff factor";
    SoundEngine::ReverbProperties pushed;
    ASSERT_NE(zone.GetReverb(), nullptr);
    zone.GetReverb()->GetProperties(&pushed);
    EXPECT_EQ(pushed.room, -500);
    EXPECT_EQ(pushed.flags, 0x33Fu);
    // Leaving 27 gives up the zone's own values: the room of -500 is replaced on the next awake.
    zone.m_ReverbPreset = 0;
    zone.AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(zone.m_Room, -10000);
    // The getter returns float so that integer fields, such as the reverb level, fit the same
    // table as the others.
    struct Clamp
    {
        std::function<void(AudioReverbZone&)> set;
        std::function<float(AudioReverbZone&)> get;
        float expected;
    };
    const Clamp clamps[] = {
        {[](AudioReverbZone& z) { z.m_MaxDistance = 5.0f; }, [](AudioReverbZone& z) { return z.m_MaxDistance; }, 10},
        {[](AudioReverbZone& z) { z.m_DecayTime = 30.0f; }, [](AudioReverbZone& z) { return z.m_DecayTime; }, 20},
        {[](AudioReverbZone& z) { z.m_DecayTime = 0.01f; }, [](AudioReverbZone& z) { return z.m_DecayTime; }, 0.1f},
        {[](AudioReverbZone& z) { z.m_HFReference = 100.0f; }, [](AudioReverbZone& z) { return z.m_HFReference; },
         1000},
        {[](AudioReverbZone& z) { z.m_Reverb = 5000; }, [](AudioReverbZone& z) { return float(z.m_Reverb); }, 2000},
    };
    for (const Clamp& c : clamps)
    {
        // A new zone for each row keeps one row's out-of-range value from affecting the next.
        AudioReverbZone& z = Add<AudioReverbZone>(NewGameObject());
        c.set(z);
        z.CheckConsistency();
        EXPECT_EQ(c.get(z), c.expected);
    }
}

TEST_F(AudioFilterTest, AZoneJoinsTheManagerWhileEnabled)
{
    NewManager();
    AudioReverbZone& zone = Add<AudioReverbZone>(NewGameObject());
    // Adding the component is enough to register the zone, since it starts out enabled.
    EXPECT_EQ(Manager().CountReverbZones(), 1);
    SoundEngine::Reverb3D* reverb = zone.GetReverb();
    ASSERT_NE(reverb, nullptr);
    zone.SetEnabled(false);
    EXPECT_EQ(Manager().CountReverbZones(), 0);
    // Set to true first, so that the false below must come from the reverb itself.
    bool active = true;
    reverb->GetActive(&active);
    EXPECT_FALSE(active);
    EXPECT_EQ(zone.GetReverb(), reverb) << "a disabled zone keeps its reverb";
    // Enabling wakes the same reverb object, which is why the pointer taken earlier can still be
    // queried.
    zone.SetEnabled(true);
    reverb->GetActive(&active);
    EXPECT_TRUE(active);
    // Presets do not share one set of flags: preset 9 lacks the bit 0x20 that preset 1 has, so
    // code that pushes them must take the flags from the table entry.
    const SoundEngine::ReverbProperties& preset = GetReverbPreset(1);
    EXPECT_EQ(preset.flags, 0x3Fu);
    EXPECT_EQ(GetReverbPreset(9).flags, 0x1Fu) << "cave";
    EXPECT_EQ(GetReverbPreset(0).environment, -1);
}
