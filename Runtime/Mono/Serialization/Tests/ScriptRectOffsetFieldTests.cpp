/*
 * Checks that RectOffset fields of a script behaviour survive being written to bytes and read
 * back, and that the script object and the native value behind m_Ptr hold the same data. The
 * fixture installs field serialization from the script manager's classes before each test and
 * keeps the log of that step for the first test to inspect. MakeOffset and ExpectOffsets go
 * through the script properties, so it is the direct looks at m_Ptr that tie those properties to
 * native memory.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/Serialization/NativeGUIStyle.h"
#include "Runtime/Mono/Serialization/ScriptFieldSerialization.h"
#include "Runtime/Mono/Serialization/ScriptFieldSerializationInstall.h"
#include "Runtime/Mono/Tests/BehaviourTestSupport.h"
#include "Runtime/Mono/Tests/ScriptObjectsTestSupport.h"
#include "Runtime/TestSupport/Scripts/TestScriptAPI.h"

using namespace BehaviourTesting;

namespace RectOffsetFieldTests
{
using ScriptRuntime::Ref;

// A game behaviour with the engine's RectOffset as fields.
class PaddedPanel : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(PaddedPanel, OrvexEngine::MonoBehaviour)
public:
    Ref<OrvexEngine::RectOffset> padding;
    Ref<OrvexEngine::RectOffset> border;
};
} // namespace RectOffsetFieldTests

using namespace RectOffsetFieldTests;

ORVEX_SCRIPT_CLASS(PaddedPanel, "Assembly-CSharp.dll", "RectOffsetFieldTests", "PaddedPanel")
{
    c.Field("padding", &PaddedPanel::padding);
    c.Field("border", &PaddedPanel::border);
}

namespace
{
struct Offsets
{
    int32_t left, right, top, bottom;
};

Ref<OrvexEngine::RectOffset> MakeOffset(Offsets values)
{
    Ref<OrvexEngine::RectOffset> offset = ScriptRuntime::New<OrvexEngine::RectOffset>();
    offset->set_left(values.left);
    offset->set_right(values.right);
    offset->set_top(values.top);
    offset->set_bottom(values.bottom);
    return offset;
}

void ExpectOffsets(Offsets expected, OrvexEngine::RectOffset* offset, const char* what)
{
    // ASSERT_NE leaves this helper before the null pointer is used below, but the calling test
    // goes on after it.
    ASSERT_NE(nullptr, offset) << what;
    EXPECT_EQ(expected.left, offset->get_left()) << what;
    EXPECT_EQ(expected.right, offset->get_right()) << what;
    EXPECT_EQ(expected.top, offset->get_top()) << what;
    EXPECT_EQ(expected.bottom, offset->get_bottom()) << what;
}

// Installed from the script manager's own classes: other suites of this
// program install stand-ins.
class EngineRectOffsetField : public BehaviourTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to run first: it makes the script manager that the install call
        // reads its classes from.
        BehaviourTest::SetUp();
        ConsoleCapture log;
        InstallScriptFieldSerialization(GetMonoManager().GetCommonClasses(), GetMonoManager().GetAssemblyImages());
        installLog = log.AllText();
    }
    std::string installLog;
};
} // namespace

TEST_F(EngineRectOffsetField, InstallTakesTheEngineClassAsAWrapper)
{
    EXPECT_EQ(std::string::npos, installLog.find("keeps no native value")) << installLog;
    EXPECT_EQ(&OrvexEngine::RectOffset::StaticClass(), GetScriptSerializationClasses().rectOffset);
}

TEST_F(EngineRectOffsetField, PropertiesGoThroughTheOwnedNativeValue)
{
    Ref<OrvexEngine::RectOffset> offset = MakeOffset({1, 2, 3, 4});
    ASSERT_NE(nullptr, offset->m_Ptr) << "the constructor makes the native value";
    // Left 1, right 2, top 3 and bottom 4 also give the sums below: horizontal 1 + 2 = 3, vertical
    // 3 + 4 = 7.
    EXPECT_EQ((::RectOffset{1, 2, 3, 4}), *static_cast<::RectOffset*>(offset->m_Ptr));
    EXPECT_EQ(3, offset->get_horizontal());
    EXPECT_EQ(7, offset->get_vertical());

    // Written past the setter, so a getter that answered from a copy on the script side would
    // still give 3.
    static_cast<::RectOffset*>(offset->m_Ptr)->m_Top = -5;
    EXPECT_EQ(-5, offset->get_top()) << "the script side must read what the native side holds";
}

TEST_F(EngineRectOffsetField, BehaviourFieldsRoundTripThroughWriteAndRead)
{
    MonoBehaviour& source = Spawn(PaddedPanel::StaticClass());
    // A negative number and the largest int32_t would come back changed if a field were narrowed
    // or lost its sign.
    ScriptOf<PaddedPanel>(source).padding = MakeOffset({7, -8, 9, 2147483647});
    // border stays null: it is written as the class's defaults.

    const std::vector<uint8_t> bytes = ScriptObjectsTests::WriteObjectBytes(source);

    MonoBehaviour& target = Spawn(PaddedPanel::StaticClass());
    // The target's border starts at 5, so a read that skipped the null field would leave the fives
    // and fail the check for zeros.
    ScriptOf<PaddedPanel>(target).border = MakeOffset({5, 5, 5, 5});
    ASSERT_TRUE(ScriptObjectsTests::ReadObjectBytes(target, bytes));

    PaddedPanel& read = ScriptOf<PaddedPanel>(target);
    ExpectOffsets({7, -8, 9, 2147483647}, read.padding.Get(), "padding");
    ExpectOffsets({0, 0, 0, 0}, read.border.Get(), "null border");
    EXPECT_NE(ScriptOf<PaddedPanel>(source).padding.Get(), read.padding.Get())
        << "the read side must hold its own object";
    // Two different script objects could still point at one native value, so the native pointers
    // are compared as well.
    EXPECT_NE(ScriptOf<PaddedPanel>(source).padding->m_Ptr, read.padding->m_Ptr);

    // And once more from what was read: nothing is lost on the way.
    EXPECT_EQ(bytes, ScriptObjectsTests::WriteObjectBytes(target));
}
