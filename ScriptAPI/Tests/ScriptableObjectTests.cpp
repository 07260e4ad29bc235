/*
 * Checks the ways a script data object can come into being, by plain construction, by class name
 * and by type, and how a script handle gives up its native async operation. Small script classes
 * registered here serve as the material. A log capture tells the ways apart: plain construction
 * warns, a bad name logs an error, and the other paths stay silent. Objects that do get made are
 * destroyed through their native side at the end of each case.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Mono/AsyncOperation.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "ScriptAPI/AsyncOperation.h"
#include "ScriptAPI/MonoBehaviour.h"
#include "ScriptAPI/ScriptableObject.h"
#include "ScriptAPI/Tests/ScriptAPITestEnvironment.h"

namespace ScriptableObjectTestsCpp
{

namespace SR = ScriptRuntime;

namespace ScriptableObjectTesting
{
// Has no namespace, so its full name and its short name are the same; the by-name test creates
// this one.
class PlainData : public OrvexEngine::ScriptableObject
{
    ORVEX_SCRIPT_OBJECT(PlainData, OrvexEngine::ScriptableObject)
public:
    int32_t m_Value;
};
// Sits in a namespace, which makes the full name differ from the short one in the expected
// warning.
class TunedData : public OrvexEngine::ScriptableObject
{
    ORVEX_SCRIPT_OBJECT(TunedData, OrvexEngine::ScriptableObject)
};
// Has the wrong base class: its script can be found by name, but no data object may be made from
// it.
class NotData : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(NotData, OrvexEngine::MonoBehaviour)
};
} // namespace ScriptableObjectTesting

using namespace ScriptableObjectTesting;

// Lookups and messages use the registered name given last, not the C++ name. The module is one of
// those the shared set-up lists in the script manager.
ORVEX_SCRIPT_CLASS(ScriptableObjectTesting::PlainData, "Assembly-CSharp.dll", "", "ScriptAPIPlainData")
{
    c.Field("m_Value", &PlainData::m_Value);
}
ORVEX_SCRIPT_CLASS(ScriptableObjectTesting::TunedData, "Assembly-CSharp.dll", "Game.Tuning", "ScriptAPITunedData") {}
ORVEX_SCRIPT_CLASS(ScriptableObjectTesting::NotData, "Assembly-CSharp.dll", "", "ScriptAPINotData") {}

namespace
{
class ScriptScriptableObjectTest : public ::testing::Test
{
protected:
    void SetUp() override { ScriptAPITesting::InitializeEngineForScriptAPI(); }

    static void DestroyNative(const SR::Ref<SR::Object>& object)
    {
        // The leading :: picks the engine's Object, not the script runtime's. An object without a
        // native side is passed over.
        if (::Object* native = ScriptingObjectGetNativeObject(object.Get()))
            DestroyObjectWithChecks(native);
    }
};

// Adds one to the caller's counter when it is deleted, which lets a test count releases. It keeps
// only a pointer, so the counter must outlive the operation.
class CountingOperation final : public AsyncOperation
{
public:
    explicit CountingOperation(int* deletions)
        : m_Deletions(deletions)
    {
    }
    ~CountingOperation() override { ++*m_Deletions; }
    bool IsDone() override { return true; }
    float GetProgress() override { return 1.0f; }

private:
    int* m_Deletions;
};
} // namespace

TEST_F(ScriptScriptableObjectTest, NewWarnsWithTheFullClassNameAndStillWorks)
{
    struct Case
    {
        const SR::Class* klass;
        const char* warning;
    };
    // The message names the class twice, first with its namespace and then without:
    // Game.Tuning.ScriptAPITunedData, then ScriptAPITunedData.
    const Case cases[] = {
        {&PlainData::StaticClass(), "ScriptAPIPlainData must be instantiated using the ScriptableObject.CreateInstance "
                                    "method instead of new ScriptAPIPlainData."},
        {&TunedData::StaticClass(), "Game.Tuning.ScriptAPITunedData must be instantiated using the "
                                    "ScriptableObject.CreateInstance method instead of new ScriptAPITunedData."},
    };
    for (const Case& c : cases)
    {
        // A new capture for each row, opened before the object is made, so a warning from an
        // earlier row cannot satisfy the search.
        PreLogCapture log;
        SR::Ref<SR::Object> made = SR::New(*c.klass);
        ASSERT_TRUE(made);
        // The constructor runs as a separate step after New, and the call hands back what it
        // threw, so an empty result means success.
        EXPECT_FALSE(SR::InvokeDefaultConstructor(made.Get())) << "the constructor threw";
        const CapturedLog* warning = log.Find(c.warning);
        ASSERT_NE(nullptr, warning);
        // The mode is a set of bits, so the one for script warnings is masked out and not compared
        // as a whole.
        EXPECT_NE(0u, warning->mode & kScriptingWarning) << "not a script warning";
        EXPECT_NE(nullptr, ScriptingObjectGetNativeObject(made.Get())) << "the object made with new has no native side";
        DestroyNative(made);
    }
}

TEST_F(ScriptScriptableObjectTest, CreateInstanceByNameNeedsAScriptableObjectScript)
{
    // Only these two classes get a script. NoSuchScript therefore fails at the lookup, while
    // ScriptAPINotData passes it and is refused for its base class.
    RegisterRuntimeScript(*CreateMonoScriptForClass(&PlainData::StaticClass()));
    RegisterRuntimeScript(*CreateMonoScriptForClass(&NotData::StaticClass()));
    struct Case
    {
        const char* name;
        const char* error; // null: made
    };
    const Case cases[] = {
        {"ScriptAPIPlainData", nullptr},
        {"NoSuchScript", "Instance of NoSuchScript couldn't be created because there is no script with that name."},
        {"ScriptAPINotData",
         "Instance of ScriptAPINotData couldn't be created. The the script class needs to derive from "
         "ScriptableObject."},
    };
    for (const Case& c : cases)
    {
        PreLogCapture log;
        SR::Ref<OrvexEngine::ScriptableObject> made =
            OrvexEngine::ScriptableObject::CreateInstance(SR::String::FromUtf8(c.name));
        if (c.error == nullptr)
        {
            ASSERT_TRUE(made) << c.name;
            EXPECT_TRUE(made->IsInstanceOf(PlainData::StaticClass())) << "made of another class";
            EXPECT_NE(nullptr, made->GetNativeObject()) << "no native side";
            EXPECT_EQ(0u, log.Count()) << "a good name logged";
            DestroyNative(made);
        }
        else
        {
            EXPECT_FALSE(made) << c.name;
            // Ends the test when the message is missing, since the next line reads through the
            // same result.
            ASSERT_NE(nullptr, log.Find(c.error));
            EXPECT_NE(0u, log.Find(c.error)->mode & kError);
        }
    }
}

TEST_F(ScriptScriptableObjectTest, CreateInstanceByTypeGivesTheTypedObjectWithoutWarning)
{
    PreLogCapture log;
    SR::Ref<TunedData> made = OrvexEngine::ScriptableObject::CreateInstance<TunedData>();
    ASSERT_TRUE(made);
    EXPECT_NE(nullptr, made->GetNativeObject());
    EXPECT_EQ(0u, log.Count()) << "CreateInstance must not warn like new";
    DestroyNative(made);
}

TEST_F(ScriptScriptableObjectTest, AsyncOperationInternalDestroyReleasesOnceThenRaises)
{
    int deletions = 0;
    // The handle takes over the new operation and holds its only reference, so the test never
    // deletes it. The first InternalDestroy must therefore bring deletions from 0 to 1.
    SR::Ref<OrvexEngine::AsyncOperation> handle = OrvexEngine::AsyncOperation::Wrap(new CountingOperation(&deletions));
    handle->InternalDestroy();
    EXPECT_EQ(1, deletions) << "the handle's only reference was not released";
    try
    {
        handle->InternalDestroy();
        // Reached only when the second call returns normally; it records a failure without
        // throwing, so the catch below is not entered.
        ADD_FAILURE() << "a handle without operation did not raise";
    }
    catch (const SR::ScriptException& e)
    {
        EXPECT_TRUE(e.GetException()->IsInstanceOf(SR::NullReferenceException::StaticClass()));
        EXPECT_EQ("GetRef", e.GetException()->GetMessage());
    }
    // Dropping the handle gives its finaliser the chance to release again; the count has to stay
    // at 1.
    handle = nullptr;
    EXPECT_EQ(1, deletions) << "the finaliser released an operation already released";
}
} // namespace ScriptableObjectTestsCpp
