/*
 * Tests loading by name and type from a bundle whose container is filled in memory. SetUp puts two
 * assets under one name and fetches the script wrapper, and the tests call Load on that wrapper.
 * Results are compared as native pointers and then as wrappers, so a second wrapper for the same
 * asset would be noticed.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Serialize/AssetBundle.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "ScriptAPI/AssetBundle.h"
#include "ScriptAPI/Component.h"
#include "ScriptAPI/GameObject.h"
#include "ScriptAPI/TextAsset.h"
#include "ScriptAPI/Tests/ScriptAPITestEnvironment.h"

namespace SR = ScriptRuntime;

namespace
{
// Sets only the asset; the other members of the entry keep their defaults.
AssetBundle::AssetInfo Entry(Object* asset)
{
    AssetBundle::AssetInfo info;
    info.asset = asset;
    return info;
}

class ScriptAssetBundleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ScriptAPITesting::InitializeEngineForScriptAPI();
        // Under one name: a text asset, then a game object with a transform.
        m_Bundle = &ScriptAPITesting::NewObject<AssetBundle>();
        m_Text = &ScriptAPITesting::NewObject<TextAsset>();
        m_GameObject = &CreateGameObject("carrier", "Transform", nullptr);
        // The order of these two lines matters: a search for the common base class Object must
        // meet the text asset first. Both entries have to stay under the one key.
        m_Bundle->m_Container.emplace("hero", Entry(m_Text));
        m_Bundle->m_Container.emplace("hero", Entry(m_GameObject));
        m_Script = SR::Cast<OrvexEngine::AssetBundle>(SR::Ref<SR::Object>(GetOrCreateScriptingWrapper(m_Bundle)));
    }

    SR::Ref<OrvexEngine::Object> Load(const char* name, SR::Ref<SR::TypeObject> type)
    {
        return m_Script->Load(SR::String::FromUtf8(name), type);
    }

    // Native side of the fixture. The tests use these pointers as expected values, and m_Script is
    // the wrapper of m_Bundle.
    AssetBundle* m_Bundle = nullptr;
    TextAsset* m_Text = nullptr;
    GameObject* m_GameObject = nullptr;
    SR::Ref<OrvexEngine::AssetBundle> m_Script;
};
} // namespace

TEST_F(ScriptAssetBundleTest, LoadFindsTheFirstAssetOfTheTypeOrAComponentOfAGameObject)
{
    ASSERT_TRUE(m_Script);
    struct Case
    {
        const char* name;
        SR::Ref<SR::TypeObject> type;
        Object* expected;
        const char* fault;
    };
    // Asking for Component skips the text asset, finds that the game object is no component
    // itself, and returns its component at index 0, the Transform it was created with. The last
    // two rows expect null, once for the type and once for the name.
    const Case cases[] = {
        {"HERO", OrvexEngine::ScriptTypeOf<OrvexEngine::TextAsset>(), m_Text,
         "mixed-case name or exact script class not matched"},
        {"hero", OrvexEngine::ScriptTypeOf<OrvexEngine::Object>(), m_Text,
         "a base class did not match the first entry"},
        {"Hero", OrvexEngine::ScriptTypeOf<OrvexEngine::GameObject>(), m_GameObject,
         "the game object itself not found"},
        {"hero", OrvexEngine::ScriptTypeOf<OrvexEngine::Component>(), m_GameObject->GetComponentPtrAtIndex(0),
         "the game object's component of the type not returned"},
        {"hero", OrvexEngine::ScriptTypeOf<OrvexEngine::AssetBundle>(), nullptr, "a type no entry has matched"},
        {"villain", OrvexEngine::ScriptTypeOf<OrvexEngine::Object>(), nullptr, "a missing name matched"},
    };
    for (const Case& c : cases)
    {
        SR::Ref<OrvexEngine::Object> found = Load(c.name, c.type);
        EXPECT_EQ(c.expected, found ? found->GetNativeObject() : nullptr) << c.fault;
        if (found)
        {
            // Runs only when something was found, since the rows without a match have no expected
            // object to wrap.
            EXPECT_EQ(found.Get(), GetOrCreateScriptingWrapper(c.expected)) << "not the object's own wrapper";
        }
    }
}

TEST_F(ScriptAssetBundleTest, NullTypeAndLostBundleRaiseNullReference)
{
    ASSERT_TRUE(m_Script);
    // A try block instead of EXPECT_THROW, because the class and the message of the exception are
    // checked too.
    try
    {
        Load("hero", nullptr);
        ADD_FAILURE() << "a null type was accepted";
    }
    catch (const SR::ScriptException& e)
    {
        EXPECT_TRUE(e.GetException()->IsInstanceOf(SR::NullReferenceException::StaticClass()));
        EXPECT_EQ("(null)", e.GetException()->GetMessage());
    }

    // The wrapper in m_Script outlives its native bundle here, and Load must raise instead of
    // searching. m_Bundle points to a deleted object from this line on and must not be used again.
    DeleteObjectNowSkipPersistence(m_Bundle);
    EXPECT_THROW(Load("hero", OrvexEngine::ScriptTypeOf<OrvexEngine::TextAsset>()), SR::ScriptException)
        << "a script bundle without its native bundle searched on";
}
