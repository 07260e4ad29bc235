// Script filters: a behaviour's "OnAudioFilterRead" processes the blocks of
// its game object's source, or makes the sound of a source without a clip.

#include "Runtime/Audio/Tests/AudioTestFixture.h"

#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/TestSupport/Scripts/TestScriptBehaviour.h"

using namespace AudioTests;

namespace AudioCustomFilterTestsLocal
{
// The engine runs the script's callback, so what it records sits in function-local statics that
// the tests can read too. SetUp clears this count and the throw switch; the last length keeps its
// value from one test to the next.
int& Calls()
{
    static int calls = 0;
    return calls;
}
bool& Throw()
{
    static bool value = false;
    return value;
}
size_t& LastLength()
{
    static size_t length = 0;
    return length;
}

// Doubles every sample and adds 0.125 (so silence comes out as 0.125).
class DoublingFilter : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(DoublingFilter, OrvexEngine::MonoBehaviour)
public:
    // The length counts samples over both channels, not frames: a stereo block of 1024 frames
    // arrives as 2048 floats.
    void OnAudioFilterRead(ScriptRuntime::ArrayRef<float> data, int32_t channels)
    {
        Calls()++;
        LastLength() = data.Length();
        // Raised after the call is recorded but before a sample changes, so a throwing call still
        // counts and leaves the data as it came.
        if (Throw())
            ScriptRuntime::RaiseNullReferenceException();
        for (size_t i = 0; i < data.Length(); ++i)
            data[i] = data[i] * 2.0f + 0.125f;
        (void)channels;
    }
};
} // namespace AudioCustomFilterTestsLocal

using namespace AudioCustomFilterTestsLocal;

// Ties the method to the name the engine looks for; it is not virtual, so without this entry
// nothing here would connect it.
ORVEX_SCRIPT_CLASS(DoublingFilter, "Assembly-CSharp.dll", "", "DoublingFilter")
{
    c.Method<&DoublingFilter::OnAudioFilterRead>("OnAudioFilterRead");
}

namespace AudioCustomFilterTestsLocal
{
class AudioCustomFilterTest : public AudioTest
{
protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        Calls() = 0;
        Throw() = false;
    }
    // The script class is set before the component joins the game object, so the behaviour already
    // has its script when it is added. The tests rely on the filter existing as soon as this
    // returns.
    MonoBehaviour& AddFilterScript(GameObject& go)
    {
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(
            Object::CreateObjectOfClass(ClassID(MonoBehaviour), 0, kMemBaseObject, kCreateObjectDefault));
        behaviour->SetScriptClass(&ScriptRuntime::ClassOf<DoublingFilter>());
        go.AddComponentInternal(behaviour);
        return *behaviour;
    }
};
} // namespace AudioCustomFilterTestsLocal

TEST_F(AudioCustomFilterTest, TheScriptProcessesTheSourcesBlocks)
{
    NewManager();
    GameObject& go = NewGameObject();
    AudioSource& source = Add<AudioSource>(go);
    MonoBehaviour& script = AddFilterScript(go);
    ASSERT_NE(script.GetAudioCustomFilterDSP(), nullptr) << "the enabled script made no filter";
    // Panned hard left, the mono clip keeps its full level in the left channel, so the sample at
    // the even index 100 can be compared exactly: 0.25 * 2 + 0.125 = 0.625.
    source.SetPan(-1.0f);
    source.SetClip(&MakeClip(std::vector<float>(4800, 0.25f), 1, 48000));
    source.StartPlayback(0.0);
    Manager().UpdateAudio();
    std::vector<float> out = Mix(1024);
    EXPECT_NEAR(out[100], 0.25f * 2.0f + 0.125f, 1e-4);
    EXPECT_GT(Calls(), 0);
    EXPECT_EQ(LastLength(), 1024u * 2u) << "the block reached the script whole";
}

// Disabled or throwing, the script passes the block on as it came.
TEST_F(AudioCustomFilterTest, ADisabledOrThrowingScriptPassesTheInputOn)
{
    for (bool disable : {true, false})
    {
        NewManager();
        GameObject& go = NewGameObject();
        AudioSource& source = Add<AudioSource>(go);
        MonoBehaviour& script = AddFilterScript(go);
        AudioCustomFilter* filter = script.GetAudioCustomFilter();
        ASSERT_NE(filter, nullptr);
        // The read callback receives only this unit and the buffers, so it has to reach the
        // behaviour through the unit.
        SoundEngine::DSP* dsp = script.GetAudioCustomFilterDSP();
        source.SetPan(-1.0f);
        source.SetClip(&MakeClip(std::vector<float>(4800, 0.25f), 1, 48000));
        source.StartPlayback(0.0);
        Manager().UpdateAudio();
        // Called straight, as the mixer would while the unit runs.
        if (disable)
            script.SetEnabled(false);
        else
            Throw() = true;
        // 256 floats are 128 frames of two channels. The 99 marks output that was never written,
        // while a filter that ran would give 0.5 * 2 + 0.125 = 1.125; only a copied input gives
        // 0.5.
        std::vector<float> in(256, 0.5f), out(256, 99.0f);
        EXPECT_EQ(AudioCustomFilter::ReadCallback(dsp, in.data(), out.data(), 128, 2), SoundEngine::kOK);
        for (float v : out)
            ASSERT_EQ(v, 0.5f) << (disable ? "disabled" : "throwing") << " script left other memory in the block";
        if (!disable)
        {
            // The lambda captures nothing, so what it records must be static, and the count needs
            // a reset by hand.
            static int logged;
            static int loggedID;
            logged = 0;
            SetScriptingLogDispatch(
                [](const std::string&, const std::string&, const std::string&, int, const char*, int, unsigned,
                   int instanceID, int)
                {
                    logged++;
                    loggedID = instanceID;
                });
            // The throw switch is still on. The first call came before the handler was installed,
            // so the count covers this block alone.
            AudioCustomFilter::ReadCallback(dsp, in.data(), out.data(), 128, 2);
            SetScriptingLogDispatch(nullptr);
            EXPECT_EQ(logged, 1) << "one exception logged per block";
            EXPECT_EQ(loggedID, script.GetInstanceID()) << "logged against another object";
        }
        // The switch outlives this pass, so it is turned off here; SetUp does the same if an
        // assertion leaves the test early.
        Throw() = false;
        script.SetEnabled(true);
    }
}

TEST_F(AudioCustomFilterTest, ASourceWithoutClipPlaysTheScriptFilter)
{
    NewManager();
    GameObject& go = NewGameObject();
    AudioSource& source = Add<AudioSource>(go);
    MonoBehaviour& script = AddFilterScript(go);
    source.StartPlayback(0.0);
    ASSERT_FALSE(source.GetChannel().IsNull());
    // With no clip, the source plays the script's unit directly, and the two are linked both ways:
    // the source holds the unit and the filter knows its source.
    EXPECT_EQ(source.GetDirectFilterDSP(), script.GetAudioCustomFilterDSP());
    EXPECT_EQ(script.GetAudioCustomFilter()->GetPlayingSource(), &source);
    Manager().UpdateAudio();
    std::vector<float> out = Mix(64);
    EXPECT_GT(out[40], 0.0f) << "the script's 0.125 did not sound";
    // Releasing the filter stops the source that plays it.
    script.GetAudioCustomFilter()->ReleaseDSP();
    // Both ends must be cleared, or the source would go on pointing at a released unit.
    EXPECT_TRUE(source.GetChannel().IsNull());
    EXPECT_EQ(source.GetDirectFilterDSP(), nullptr);
}

TEST_F(AudioCustomFilterTest, TheFilterGoesWithItsBehaviour)
{
    NewManager();
    GameObject& go = NewGameObject();
    AudioSource& source = Add<AudioSource>(go);
    MonoBehaviour& script = AddFilterScript(go);
    source.StartPlayback(0.0);
    ASSERT_FALSE(source.GetChannel().IsNull());
    // The reference to the script is dead after this line; only the source may still be used.
    DestroyObjectWithChecks(&script);
    EXPECT_TRUE(source.GetChannel().IsNull()) << "the source still plays a filter that is gone";
    // No value is checked here: the update and the mix must simply get through without touching
    // the destroyed filter.
    Manager().UpdateAudio();
    Mix(64);
}
