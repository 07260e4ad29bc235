/*
 * Tests the render plugin list and the conversion of script strings to property ids. Both take
 * plain function pointers, so the callbacks here reach the running fixture's data through global
 * pointers that SetUp sets and TearDown clears. Each fixture also resets the process-wide
 * registration it uses, which keeps tests independent of their order.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Host/ScriptRuntime/ManagedString.h"
#include "Host/ScriptRuntime/Runtime.h"
#include "Runtime/Player/RenderPluginEvents.h"
#include "Runtime/Player/ScriptingStringToPropertyID.h"

namespace
{
std::vector<std::string>* gCalls = nullptr;

struct RecordingDevice : RenderPluginDeviceState
{
    void SaveState() override { gCalls->push_back("save"); }
    void RestoreState() override { gCalls->push_back("restore"); }
};

// Each tag yields a separate function, so plugins can be told apart in the log: PluginEvent<'a'>
// called with 7 records "a7".
template <char Tag>
void PluginEvent(int eventID)
{
    gCalls->push_back(std::string(1, Tag) + std::to_string(eventID));
}

void RegisteringPlugin(int eventID)
{
    gCalls->push_back("r" + std::to_string(eventID));
    // The limit stops the list from growing with every event. In the test two plugins are
    // registered at this point, so exactly one more is added.
    if (GetRenderPluginCount() < 3)
        RegisterRenderPlugin(RenderPluginEntry{nullptr, nullptr, &PluginEvent<'n'>});
}

class RenderPluginTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ClearRenderPlugins();
        gCalls = &calls;
    }
    void TearDown() override
    {
        ClearRenderPlugins();
        gCalls = nullptr;
    }
    std::vector<std::string> calls;
    RecordingDevice device;
};
} // namespace

TEST_F(RenderPluginTest, EveryPluginGetsTheEventInRegistrationOrderInsideASavedState)
{
    InvokeRenderPluginEvents(5, device);
    EXPECT_TRUE(calls.empty()) << "the list starts empty";

    RegisterRenderPlugin(RenderPluginEntry{nullptr, nullptr, &PluginEvent<'a'>});
    // An entry without an event function must be skipped entirely, without even a save and restore
    // of the device state.
    RegisterRenderPlugin(RenderPluginEntry{nullptr, nullptr, nullptr});
    RegisterRenderPlugin(RenderPluginEntry{nullptr, nullptr, &PluginEvent<'b'>});
    InvokeRenderPluginEvents(7, device);
    EXPECT_EQ((std::vector<std::string>{"save", "a7", "restore", "save", "b7", "restore"}), calls);
}

TEST_F(RenderPluginTest, APluginRegisteredDuringTheWalkIsReachedAfterTheOthers)
{
    RegisterRenderPlugin(RenderPluginEntry{nullptr, nullptr, &RegisteringPlugin});
    RegisterRenderPlugin(RenderPluginEntry{nullptr, nullptr, &PluginEvent<'b'>});
    InvokeRenderPluginEvents(1, device);
    // The plugin added by the first callback is still reached in the same walk, after "b1".
    EXPECT_EQ((std::vector<std::string>{"save", "r1", "restore", "save", "b1", "restore", "save", "n1", "restore"}),
              calls);
}

namespace
{
std::map<std::string, int>* gInterned = nullptr;

// Ids are handed out from 0 in order of first use, and a known name gets its old id back.
int InternForTest(const char* name)
{
    std::map<std::string, int>::iterator it = gInterned->find(name);
    if (it != gInterned->end())
        return it->second;
    // The size is read before the name is inserted, so the first id is 0 and not 1.
    const int id = int(gInterned->size());
    (*gInterned)[name] = id;
    return id;
}

class PropertyIDTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ScriptRuntime::Initialize();
        gInterned = &interned;
        SetPropertyNameToIDFunction(&InternForTest);
    }
    void TearDown() override
    {
        // Uninstalled before the map pointer is cleared, since InternForTest dereferences that
        // pointer.
        SetPropertyNameToIDFunction(nullptr);
        gInterned = nullptr;
    }
    std::map<std::string, int> interned;
};
} // namespace

TEST_F(PropertyIDTest, NullStringIsMinusOneAndTextsInternOnce)
{
    EXPECT_EQ(-1, ScriptingStringToPropertyID(nullptr));
    EXPECT_TRUE(interned.empty()) << "a null string reached the interner";

    ScriptRuntime::Ref<ScriptRuntime::String> color = ScriptRuntime::String::FromUtf8("_Color");
    ScriptRuntime::Ref<ScriptRuntime::String> again = ScriptRuntime::String::FromUtf8("_Color");
    ScriptRuntime::Ref<ScriptRuntime::String> tex = ScriptRuntime::String::FromUtf8("_MainTex");
    const int colorID = ScriptingStringToPropertyID(color.Get());
    EXPECT_EQ(colorID, ScriptingStringToPropertyID(again.Get()));
    EXPECT_NE(colorID, ScriptingStringToPropertyID(tex.Get()));
    // Three strings were converted, but two of them hold the same text.
    EXPECT_EQ(2u, interned.size());
}

TEST_F(PropertyIDTest, NonAsciiNamesReachTheInternerAsUtf8)
{
    ScriptRuntime::Ref<ScriptRuntime::String> name = ScriptRuntime::String::New(u"_Gr\u00fcn");
    ScriptingStringToPropertyID(name.Get());
    ASSERT_EQ(1u, interned.size());
    // U+00FC becomes the two bytes C3 BC.
    EXPECT_EQ("_Gr\xc3\xbcn", interned.begin()->first);
}

TEST_F(PropertyIDTest, WithoutAShaderRuntimeEveryNameIsMinusOne)
{
    // Undoes what SetUp installed, leaving a valid string but no interner to pass it to.
    SetPropertyNameToIDFunction(nullptr);
    ScriptRuntime::Ref<ScriptRuntime::String> name = ScriptRuntime::String::FromUtf8("_Color");
    EXPECT_EQ(-1, ScriptingStringToPropertyID(name.Get()));
}
