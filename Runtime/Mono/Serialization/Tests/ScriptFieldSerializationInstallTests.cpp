/*
 * Installs the class table that script field serialization works from and checks what ends up in
 * it. The script manager's common classes and assembly images go into
 * InstallScriptFieldSerialization, and each test then reads the result back through
 * GetScriptSerializationClasses, so the install has to come before the checks. Two small wrapper
 * classes, registered under Assembly-CSharp.dll, show which wrapper layout the install accepts and
 * which it turns down.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/Serialization/ScriptFieldSerialization.h"
#include "Runtime/Mono/Serialization/ScriptFieldSerializationInstall.h"
#include "Runtime/Mono/Tests/BehaviourTestSupport.h"
#include "Runtime/TestSupport/Scripts/TestScriptBehaviour.h"

using namespace BehaviourTesting;

namespace InstallTests
{
using InstallProbe = TestSupport::TestBehaviour;

// A wrapper of a native value the way the field code expects one, and one
// that keeps its values inline.
class WrapperWithPointer : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(WrapperWithPointer, ScriptRuntime::Object)
public:
    void* m_Ptr;
};
class WrapperInline : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(WrapperInline, ScriptRuntime::Object)
public:
    int32_t left, right;
};
} // namespace InstallTests

using namespace InstallTests;

ORVEX_SCRIPT_CLASS(WrapperWithPointer, "Assembly-CSharp.dll", "InstallTests", "WrapperWithPointer")
{
    // The registered name matters here: the refusal message tested below asks for a field called
    // 'm_Ptr'.
    c.Field("m_Ptr", &WrapperWithPointer::m_Ptr);
}
ORVEX_SCRIPT_CLASS(WrapperInline, "Assembly-CSharp.dll", "InstallTests", "WrapperInline")
{
    c.Field("left", &WrapperInline::left);
    c.Field("right", &WrapperInline::right);
}

using ScriptFieldInstall = BehaviourTest;

TEST_F(ScriptFieldInstall, TableComesFromTheScriptManagersClassesAndAssemblies)
{
    MonoManager& manager = GetMonoManager();
    const CommonScriptClasses& common = manager.GetCommonClasses();
    InstallScriptFieldSerialization(common, manager.GetAssemblyImages());
    const ScriptSerializationClasses& classes = GetScriptSerializationClasses();

    // This check is fatal and comes first because two null pointers would compare equal, and the
    // next line would then pass on an empty table.
    ASSERT_NE(nullptr, common.monoBehaviour);
    EXPECT_EQ(common.monoBehaviour, classes.monoBehaviour);
    EXPECT_EQ(common.scriptableObject, classes.scriptableObject);
    EXPECT_EQ(common.systemObject, classes.systemObject);
    EXPECT_EQ(common.engineObject, classes.engineObject);
    EXPECT_EQ(common.serializeField, classes.serializeField);
    EXPECT_EQ(common.iSerializationCallbackReceiver, classes.serializationCallbackReceiver);
    EXPECT_EQ(common.ISerializationCallbackReceiver_OnAfterDeserialize, classes.onAfterDeserialize);
    EXPECT_EQ(&ScriptRuntime::Registry::CoreLibrary(), classes.coreLibrary);
    const auto& assemblies = classes.scriptAssemblies;
    // Assemblies are compared by address. The list may hold no null entry and must hold the module
    // that InstallProbe belongs to.
    EXPECT_EQ(assemblies.end(), std::find(assemblies.begin(), assemblies.end(), nullptr));
    EXPECT_NE(assemblies.end(),
              std::find(assemblies.begin(), assemblies.end(), &InstallProbe::StaticClass().GetModule()))
        << "the game assembly is missing: its nested classes would never serialize";
}

TEST_F(ScriptFieldInstall, ReferenceServicesReachBehavioursAndRuntimeScripts)
{
    InstallScriptFieldSerialization(GetMonoManager().GetCommonClasses(), GetMonoManager().GetAssemblyImages());
    const ScriptSerializationClasses& classes = GetScriptSerializationClasses();
    ASSERT_NE(nullptr, classes.getOrCreateWrapper);
    ASSERT_NE(nullptr, classes.findRuntimeScriptInstanceID);

    // The script is found or created first, so that the lookup by class further down has an
    // instance id to return.
    MonoScript* script = FindOrCreateRuntimeScriptForClass(&InstallProbe::StaticClass());
    ASSERT_NE(nullptr, script);
    MonoBehaviour& behaviour = Spawn(InstallProbe::StaticClass());
    // A behaviour's script object is its script instance, not a wrapper of its own.
    EXPECT_EQ(behaviour.GetInstance(), classes.getOrCreateWrapper(&behaviour).Get());
    // A null native object gives an empty reference.
    EXPECT_FALSE(classes.getOrCreateWrapper(nullptr));
    EXPECT_EQ(script->GetInstanceID(), classes.findRuntimeScriptInstanceID(InstallProbe::StaticClass()));

    // Resolving an id goes through the same services.
    EXPECT_EQ(behaviour.GetInstance(),
              InstanceIDToScriptingObject(behaviour.GetInstanceID(), &InstallProbe::StaticClass(), 0).Get());
}

TEST_F(ScriptFieldInstall, WrapperClassWithoutNativePointerIsRefusedWithAMessage)
{
    // This is a copy, so swapping in the two test wrappers leaves the manager's own set of classes
    // unchanged.
    CommonScriptClasses common = GetMonoManager().GetCommonClasses();
    common.animationCurve = &WrapperWithPointer::StaticClass();
    common.rectOffset = &WrapperInline::StaticClass();
    // The capture has to exist before the install runs, since the message is logged during it.
    ConsoleCapture log;
    InstallScriptFieldSerialization(common, GetMonoManager().GetAssemblyImages());
    EXPECT_EQ(&WrapperWithPointer::StaticClass(), GetScriptSerializationClasses().animationCurve);
    // A refused class leaves its entry null, while the accepted one from the same install is still
    // set. One bad wrapper does not stop the others.
    EXPECT_EQ(nullptr, GetScriptSerializationClasses().rectOffset);
    EXPECT_TRUE(log.Contains("'InstallTests.WrapperInline' keeps no native value in a field 'm_Ptr'"));
}
