#include <gtest/gtest.h>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/BaseClasses/RegisterNativeClasses.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Serialize/AssetBundle.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "ScriptAPI/AssetBundle.h"
#include "ScriptAPI/Component.h"
#include "ScriptAPI/GameObject.h"
#include "ScriptAPI/TextAsset.h"

namespace SR = ScriptRuntime;

namespace
{
void InitializeOnce()
{
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;
    CreatePersistentManager();
    RegisterNativeClasses();
    RegisterTextAssetClassCallbacks();
    RegisterAssetBundleClassCallbacks();
    if (!ClassCallbacksRegistered(ClassID(MonoManager)))
        RegisterClassCallbacks(ClassID(MonoManager), MonoManager::RegisterClass, nullptr, nullptr, nullptr);
    Object::InitializeAllClasses();
    CreateMessageHandlerTable();
    Object::CallInitializeClass();
    BuildClassMessageTables();
    InitScriptingRuntime("", {});
    MonoManager& manager = *static_cast<MonoManager*>(
        Object::CreateObjectOfClass(ClassID(MonoManager), 0, kMemScriptManager, kCreateObjectDefault));
    manager.SetAssemblyNames({"OrvexEngine.dll"});
    manager.AwakeAfterLoad(kDefaultAwakeFromLoad);
}

template <class T>
T& New()
{
    return *static_cast<T*>(Object::CreateObjectOfClass(T::kClassIDStatic, 0, kMemBaseObject, kCreateObjectDefault));
}

template <class T>
SR::Ref<SR::TypeObject> TypeOf()
{
    return SR::Cast<SR::TypeObject>(T::StaticClass().GetTypeObject());
}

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
        InitializeOnce();
        // Under one name: a text asset, then a game object with a transform.
        m_Bundle = &New<AssetBundle>();
        m_Text = &New<TextAsset>();
        m_GameObject = &CreateGameObject("carrier", "Transform", nullptr);
        m_Bundle->m_Container.emplace("hero", Entry(m_Text));
        m_Bundle->m_Container.emplace("hero", Entry(m_GameObject));
        m_Script = SR::Cast<OrvexEngine::AssetBundle>(SR::Ref<SR::Object>(GetOrCreateScriptingWrapper(m_Bundle)));
    }

    SR::Ref<OrvexEngine::Object> Load(const char* name, SR::Ref<SR::TypeObject> type)
    {
        return m_Script->Load(SR::String::FromUtf8(name), type);
    }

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
    const Case cases[] = {
        {"HERO", TypeOf<OrvexEngine::TextAsset>(), m_Text, "mixed-case name or exact script class not matched"},
        {"hero", TypeOf<OrvexEngine::Object>(), m_Text, "a base class did not match the first entry"},
        {"Hero", TypeOf<OrvexEngine::GameObject>(), m_GameObject, "the game object itself not found"},
        {"hero", TypeOf<OrvexEngine::Component>(), m_GameObject->GetComponentPtrAtIndex(0),
         "the game object's component of the type not returned"},
        {"hero", TypeOf<OrvexEngine::AssetBundle>(), nullptr, "a type no entry has matched"},
        {"villain", TypeOf<OrvexEngine::Object>(), nullptr, "a missing name matched"},
    };
    for (const Case& c : cases)
    {
        SR::Ref<OrvexEngine::Object> found = Load(c.name, c.type);
        EXPECT_EQ(c.expected, found ? found->GetNativeObject() : nullptr) << c.fault;
        if (found)
        {
            EXPECT_EQ(found.Get(), GetOrCreateScriptingWrapper(c.expected)) << "not the object's own wrapper";
        }
    }
}

TEST_F(ScriptAssetBundleTest, NullTypeAndLostBundleRaiseNullReference)
{
    ASSERT_TRUE(m_Script);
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

    DeleteObjectNowSkipPersistence(m_Bundle);
    EXPECT_THROW(Load("hero", TypeOf<OrvexEngine::TextAsset>()), SR::ScriptException)
        << "a script bundle without its native bundle searched on";
}
