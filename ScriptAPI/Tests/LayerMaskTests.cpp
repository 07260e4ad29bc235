/*
 * Tests layer masks from the script side: the bits GetMask builds from layer names, the lookups
 * between names and indices, and the same members called by reflection. The fixture registers two
 * named layers in the global TagManager before each test and resets it afterwards, so the expected
 * bits depend on that setup.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/BaseClasses/TagManager.h"
#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Mono/MonoManager.h"
#include "ScriptAPI/EngineValueTypes.h"

namespace LayerMaskTestsCpp
{

namespace SR = ScriptRuntime;
using OrvexEngine::LayerMask;

namespace
{
class ScriptLayerMaskTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The tag manager is global. Resetting it first removes layers that earlier tests may have
        // left, which could otherwise give a name to an index expected to be unnamed.
        TagManager::ResetToDefaults();
        TagManager::RegisterLayer(9, "Painted");
        TagManager::RegisterLayer(31, "Top");
    }
    void TearDown() override { TagManager::ResetToDefaults(); }

    // Copies the C strings into a script string array of exactly that size and returns the mask
    // for it. An empty list becomes an empty array, not null.
    static int32_t Mask(const std::vector<const char*>& names)
    {
        auto array = SR::ArrayRef<SR::Ref<SR::String>>::New(names.size());
        size_t i = 0;
        for (const char* name : names)
            array[i++] = SR::String::FromUtf8(name);
        return LayerMask::GetMask(array);
    }
};
} // namespace

TEST_F(ScriptLayerMaskTest, GetMaskSetsTheBitsOfNamedLayers)
{
    // The name is read from the manager rather than written out. The string must outlive the cases
    // below, because they keep its c_str() pointer.
    const std::string layer0 = TagManager::LayerToName(0);
    ASSERT_FALSE(layer0.empty()) << "the default layer has no name";
    struct Case
    {
        std::vector<const char*> names;
        int32_t expected;
        const char* fault;
    };
    // Bits are combined with OR: "Painted" twice stays 1 << 9 = 512, where adding would give 1024.
    // An unknown name has index -1, and a shift count reduced to its low five bits turns that into
    // 31, the same bit as "Top". Layer 0 contributes nothing, not even bit 0.
    const Case cases[] = {
        {{"Painted"}, 1 << 9, "a named layer's bit"},
        {{"Painted", "Painted"}, 1 << 9, "a repeated name"},
        {{"Top"}, INT32_MIN, "layer 31 is the sign bit"},
        {{"NoSuchLayer"}, INT32_MIN, "an unknown name (-1) must set bit 31"},
        {{layer0.c_str()}, 0, "layer 0 adds nothing"},
        {{layer0.c_str(), "Painted"}, 1 << 9, "layer 0 beside another"},
        {{}, 0, "no names"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.expected, Mask(c.names)) << c.fault;
    }
    EXPECT_EQ(-2147483648LL, Mask({"Unknown"})) << "not the int with only bit 31 set";
}

TEST_F(ScriptLayerMaskTest, NullNameArrayRaisesNullReference)
{
    try
    {
        LayerMask::GetMask(nullptr);
        ADD_FAILURE() << "a null array was accepted";
    }
    catch (const SR::ScriptException& e)
    {
        EXPECT_TRUE(e.GetException()->IsInstanceOf(SR::NullReferenceException::StaticClass()));
    }
}

TEST_F(ScriptLayerMaskTest, LayerNamesAndBounds)
{
    struct Case
    {
        int32_t layer;
        const char* name;
        bool logs;
    };
    // Layer 20 is a valid index without a name, so it gives "" silently. The indices 32 and -1 lie
    // just outside 0 to 31 and give "" with a log message.
    const Case cases[] = {
        {9, "Painted", false}, {31, "Top", false}, {20, "", false}, {32, "", true}, {-1, "", true},
    };
    for (const Case& c : cases)
    {
        // Made anew for each case, so a message logged for one index cannot satisfy the check for
        // the next.
        PreLogCapture log;
        EXPECT_EQ(c.name, SR::ToUtf8(LayerMask::LayerToName(c.layer))) << "layer " << c.layer;
        EXPECT_EQ(c.logs, log.Contains("Layer index out of bounds")) << "layer " << c.layer;
    }
    EXPECT_EQ(9, LayerMask::NameToLayer(SR::String::FromUtf8("Painted")));
    EXPECT_EQ(-1, LayerMask::NameToLayer(SR::String::FromUtf8("painted"))) << "names match byte for byte";
}

TEST_F(ScriptLayerMaskTest, MembersAreReachableByNameAsScriptsCallThem)
{
    ASSERT_TRUE(InitScriptingRuntime("", {})) << "script code needs the attached runtime";
    const SR::Class& klass = LayerMask::StaticClass();
    // Finds a method by name, first with one parameter and then with none, and invokes it. A
    // missing method or a raised exception is reported as a test failure, and the result may then
    // be null.
    auto invoke = [&](const char* name, SR::Object* target, void* const* args)
    {
        const SR::Method* method = klass.FindMethod(name, 1);
        if (method == nullptr)
            method = klass.FindMethod(name, 0);
        EXPECT_NE(nullptr, method) << name << " is not registered";
        SR::Ref<SR::Exception> exception;
        SR::Ref<SR::Object> result = method ? SR::Invoke(*method, target, args, &exception) : nullptr;
        EXPECT_EQ(nullptr, exception.Get()) << name << ": " << (exception ? exception->GetMessage() : "");
        return result;
    };

    SR::Ref<SR::String> painted = SR::String::FromUtf8("Painted");
    // Arguments are passed as untyped pointers: an object such as a string is passed as itself,
    // whereas an int is passed as the address of its value, as with layerArgs below.
    void* nameArgs[] = {painted.Get()};
    EXPECT_EQ(9, SR::Unbox<int32_t>(invoke("NameToLayer", nullptr, nameArgs)));

    int32_t layer = 31;
    void* layerArgs[] = {&layer};
    EXPECT_EQ("Top", SR::ToUtf8(SR::Cast<SR::String>(invoke("LayerToName", nullptr, layerArgs)).Get()));

    auto names = SR::ArrayRef<SR::Ref<SR::String>>::New(1);
    names[0] = painted;
    void* maskArgs[] = {names.Get()};
    EXPECT_EQ(1 << 9, SR::Unbox<int32_t>(invoke("GetMask", nullptr, maskArgs)));

    // The value property on a boxed mask changes the box itself.
    SR::Ref<SR::Object> box = SR::Box(LayerMask{0});
    int32_t value = 1 << 4;
    void* valueArgs[] = {&value};
    // The setter must write into the box, not into a copy. The box starts at 0, so reading back 16
    // from it proves the write arrived.
    invoke("set_value", box.Get(), valueArgs);
    EXPECT_EQ(1 << 4, SR::Unbox<int32_t>(invoke("get_value", box.Get(), nullptr)));
}
} // namespace LayerMaskTestsCpp
