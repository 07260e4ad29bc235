#include <gtest/gtest.h>

#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Mono/CommonScriptClasses.h"
#include "Runtime/Mono/Tests/ScriptingTestFixture.h"

using namespace ScriptingFacadeTests;

namespace
{
class CommonScriptClassesTest : public ScriptingFixture
{
protected:
    size_t IndexOf(const std::vector<CapturedLog>& logs, const std::string& message)
    {
        for (size_t i = 0; i < logs.size(); i++)
            if (logs[i].message == message)
                return i;
        return logs.size();
    }
};
} // namespace

TEST_F(CommonScriptClassesTest, RowsResolveFromTheLoadedAssemblies)
{
    const CommonScriptClasses& common = GetCommonScriptClasses();
    EXPECT_EQ(&Manager().GetCommonClasses(), &common);
    EXPECT_EQ(&MonoBehaviour::StaticClass(), common.monoBehaviour);
    EXPECT_EQ(&ScriptableObject::StaticClass(), common.scriptableObject);
    EXPECT_EQ(&EngineObject::StaticClass(), common.engineObject);
    EXPECT_EQ(&SR::ClassOf<float>(), common.floatSingle);
    ASSERT_NE(nullptr, common.floatSingleArray);
    EXPECT_EQ(common.floatSingle, common.floatSingleArray->GetElementClass());
    ASSERT_NE(nullptr, common.IEnumerator_MoveNext);
    EXPECT_EQ("MoveNext", common.IEnumerator_MoveNext->GetName());
    // From the engine module behind the test modules.
    ASSERT_NE(nullptr, common.vector3);
    EXPECT_EQ("Vector3", common.vector3->GetName());
    ASSERT_NE(nullptr, common.StackTraceUtility_PostprocessStacktrace);
    ASSERT_NE(nullptr, common.raycastHit) << "an optional row the engine module defines";
    EXPECT_EQ("RaycastHit", common.raycastHit->GetName());
}

TEST_F(CommonScriptClassesTest, EveryRequiredRowIsFoundAndNothingIsReported)
{
    PreLogCapture logs;
    CommonScriptClasses common;
    LookUpCommonScriptClasses(common);
    const std::vector<CapturedLog> entries = logs.Entries();

    // The engine module defines every required class: a player starts
    // without a line about a type it cannot find.
    for (const CapturedLog& entry : entries)
        EXPECT_EQ(std::string::npos, entry.message.find("Unable to find")) << entry.message;
    ASSERT_NE(nullptr, common.cacheIndex);
    EXPECT_EQ("CacheIndex", common.cacheIndex->GetName());
    ASSERT_NE(nullptr, common.skeletonBone);
    EXPECT_EQ("SkeletonBone", common.skeletonBone->GetName());
    // A required method row the engine module defines: found, and silent.
    EXPECT_NE(nullptr, common.SendMouseEvents_DoSendMouseEvents);
    EXPECT_EQ(
        entries.size(),
        IndexOf(entries, "Unable to find method DoSendMouseEvents in [OrvexEngine.dll]OrvexEngine.SendMouseEvents"));
    // Found rows are silent and filled in.
    EXPECT_NE(nullptr, common.animationCurve);
    EXPECT_EQ(entries.size(), IndexOf(entries, "Unable to find type [OrvexEngine.dll]OrvexEngine.AnimationCurve"));
    // The engine module has the GUI's begin and end steps.
    EXPECT_NE(nullptr, common.GUIUtility_BeginGUI);
    EXPECT_NE(nullptr, common.GUIUtility_EndGUI);

    for (const CapturedLog& entry : entries)
    {
        EXPECT_EQ(std::string::npos, entry.message.find("RaycastHit")) << "optional rows stay silent";
        EXPECT_EQ(std::string::npos, entry.message.find("ADBannerView"));
    }
    // The engine module defines the GUI event class: both of its rows find it.
    ASSERT_NE(nullptr, common.event);
    EXPECT_EQ(common.event, common.eventSecond) << "both Event rows are looked up";
    EXPECT_NE(nullptr, common.Event_Internal_MakeMasterEventCurrent);
}
