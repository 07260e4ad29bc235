#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/BaseClasses/TagManager.h"
#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "ScriptAPI/GameObject.h"
#include "ScriptAPI/MonoBehaviour.h"
#include "ScriptAPI/Tests/ScriptAPITestEnvironment.h"

namespace GameObjectAPITestsCpp
{

namespace SR = ScriptRuntime;
using ScriptRuntime::Ref;

namespace
{
std::vector<std::string>& Enabled()
{
    static std::vector<std::string> names;
    return names;
}

// Records the name of its game object each time it is enabled.
class GameObjectApiProbe : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(GameObjectApiProbe, OrvexEngine::MonoBehaviour)
public:
    void OnEnable() { Enabled().push_back(SR::ToUtf8(get_gameObject()->get_name())); }
};
} // namespace
ORVEX_SCRIPT_CLASS(GameObjectApiProbe, "Assembly-CSharp.dll", "", "GameObjectApiProbe")
{
    c.Method<&GameObjectApiProbe::OnEnable>("OnEnable");
}

namespace
{
using OrvexEngine::Component;
using OrvexEngine::GameObject;
using OrvexEngine::ScriptTypeOf;

Ref<SR::String> GameObjectAPITestsText(const char* text)
{
    return SR::String::FromUtf8(text);
}

::GameObject& GameObjectAPITestsNative(const Ref<GameObject>& go)
{
    return static_cast<::GameObject&>(go->GetNativeObjectChecked());
}

std::string GameObjectAPITestsExceptionMessage(const SR::ScriptException& e)
{
    return e.GetException()->GetMessage();
}

Ref<SR::TypeObject> EngineType(const char* name)
{
    return SR::Cast<SR::TypeObject>(
        Ref<SR::Object>(ScriptingClassGetSystemType(ScriptingClassFromName("OrvexEngine.dll", "OrvexEngine", name))));
}

class GameObjectAPITest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ScriptAPITesting::InitializeEngineForScriptAPI();
        Enabled().clear();
    }
    void TearDown() override
    {
        for (int id : m_Roots)
            if (Object* go = FindObjectByInstanceID(id))
                DestroyObjectWithChecks(go);
    }

    Ref<GameObject> NewGameObject(const char* name, const Ref<GameObject>& parent = nullptr)
    {
        Ref<GameObject> go = GameObject::New(GameObjectAPITestsText(name));
        if (parent)
            GameObjectAPITestsNative(go).GetTransform().SetParent(&GameObjectAPITestsNative(parent).GetTransform());
        else
            m_Roots.push_back(go->GetInstanceID());
        return go;
    }

    std::vector<int> m_Roots;
};

TEST_F(GameObjectAPITest, ConstructorsCreateABoundGameObjectAndAddTheTypesInOrder)
{
    Ref<GameObject> named = NewGameObject("hero");
    ::GameObject& native = GameObjectAPITestsNative(named);
    EXPECT_STREQ("hero", native.GetName());
    ASSERT_EQ(1, native.GetComponentCount());
    EXPECT_EQ(ClassID(Transform), native.GetComponentClassIDAtIndex(0));
    EXPECT_EQ(named.Get(), GetOrCreateScriptingWrapper(&native)) << "the constructed object is not the bound one";
    EXPECT_TRUE(native.IsActive());

    Ref<GameObject> unnamed = GameObject::New(nullptr);
    m_Roots.push_back(unnamed->GetInstanceID());
    EXPECT_EQ("New Game Object", SR::ToUtf8(unnamed->get_name()));

    auto types = SR::ArrayRef<Ref<SR::TypeObject>>::New(2);
    types[0] = ScriptTypeOf<GameObjectApiProbe>();
    types[1] = ScriptTypeOf<GameObjectApiProbe>();
    Ref<GameObject> armed = GameObject::New(GameObjectAPITestsText("armed"), types);
    m_Roots.push_back(armed->GetInstanceID());
    ASSERT_EQ(3, GameObjectAPITestsNative(armed).GetComponentCount());
    EXPECT_EQ(ClassID(MonoBehaviour), GameObjectAPITestsNative(armed).GetComponentClassIDAtIndex(1));
    EXPECT_EQ(ClassID(MonoBehaviour), GameObjectAPITestsNative(armed).GetComponentClassIDAtIndex(2));
    EXPECT_EQ(2u, armed->GetComponents<GameObjectApiProbe>().Length());

    // A null type array fails only after the game object exists.
    EXPECT_THROW(GameObject::New(GameObjectAPITestsText("unarmed"), nullptr), SR::ScriptException);
    Ref<GameObject> unarmed = GameObject::Find(GameObjectAPITestsText("unarmed"));
    ASSERT_TRUE(unarmed) << "the game object was not created before the failure";
    m_Roots.push_back(unarmed->GetInstanceID());
    EXPECT_EQ(1, GameObjectAPITestsNative(unarmed).GetComponentCount());
}

TEST_F(GameObjectAPITest, AddComponentReturnsTheNewComponentOrNullWithTheRefusalLogged)
{
    Ref<GameObject> go = NewGameObject("holder");
    Ref<GameObjectApiProbe> probe = go->AddComponent<GameObjectApiProbe>();
    ASSERT_TRUE(probe) << "a script behaviour type was refused";
    EXPECT_EQ(probe.Get(), go->GetComponent<GameObjectApiProbe>().Get());
    EXPECT_EQ(std::vector<std::string>{"holder"}, Enabled()) << "the new behaviour was not enabled once";
    Ref<Component> byName = go->AddComponent(GameObjectAPITestsText("GameObjectApiProbe"));
    ASSERT_TRUE(byName) << "a known script class name was refused";
    EXPECT_NE(probe.Get(), byName.Get());
    EXPECT_TRUE(SR::As<GameObjectApiProbe>(byName));
    EXPECT_FALSE(go->AddComponent(Ref<SR::TypeObject>())) << "a null type added something";

    struct Case
    {
        Ref<Component> (*add)(GameObject&);
        const char* what;
    };
    const Case refusals[] = {
        {[](GameObject& g) { return g.AddComponent(GameObjectAPITestsText("Transform")); },
         "a second transform by name"},
        {[](GameObject& g) { return g.AddComponent(GameObjectAPITestsText("NoSuchComponent")); },
         "an unknown class name"},
        {[](GameObject& g) { return g.AddComponent(EngineType("GameObject")); }, "a type that is no component"},
    };
    for (const Case& c : refusals)
    {
        const int before = GameObjectAPITestsNative(go).GetComponentCount();
        PreLogCapture log;
        EXPECT_FALSE(c.add(*go)) << c.what;
        EXPECT_EQ(before, GameObjectAPITestsNative(go).GetComponentCount()) << c.what;
        ASSERT_FALSE(log.Entries().empty()) << c.what << ": the refusal was not logged";
        EXPECT_EQ(go->GetInstanceID(), log.Entries().back().instanceID) << c.what;
        EXPECT_FALSE(log.Entries().back().message.empty()) << c.what;
    }
}

TEST_F(GameObjectAPITest, LayerAcceptsZeroToThirtyOneAndRefusesTheRest)
{
    Ref<GameObject> go = NewGameObject("layered");
    go->set_layer(31);
    EXPECT_EQ(31, go->get_layer());
    for (int32_t bad : {32, 1000})
    {
        PreLogCapture log;
        go->set_layer(bad);
        EXPECT_EQ(31, go->get_layer()) << bad << " changed the layer";
        EXPECT_TRUE(log.Contains("A game object can only be in one layer. The layer needs to be in the range [0...31]"))
            << bad;
    }
    go->set_layer(0);
    EXPECT_EQ(0, go->get_layer());
}

TEST_F(GameObjectAPITest, SetActiveRecursivelySetsEveryOwnFlagUnlikeSetActive)
{
    Ref<GameObject> root = NewGameObject("root");
    Ref<GameObject> child = NewGameObject("child", root);
    Ref<GameObject> grandchild = NewGameObject("grandchild", child);
    for (const Ref<GameObject>& go : {root, child, grandchild})
        go->AddComponent<GameObjectApiProbe>();
    child->SetActive(false);
    grandchild->SetActive(false);
    root->SetActive(false);
    Enabled().clear();

    root->SetActiveRecursively(true);
    for (const Ref<GameObject>& go : {root, child, grandchild})
    {
        EXPECT_TRUE(go->get_activeSelf()) << SR::ToUtf8(go->get_name());
        EXPECT_TRUE(go->get_activeInHierarchy()) << SR::ToUtf8(go->get_name());
        EXPECT_TRUE(go->get_active()) << SR::ToUtf8(go->get_name());
    }
    EXPECT_EQ((std::vector<std::string>{"root", "child", "grandchild"}), Enabled())
        << "one activation pass from the top must enable each behaviour once";

    root->SetActiveRecursively(false);
    for (const Ref<GameObject>& go : {root, child, grandchild})
        EXPECT_FALSE(go->get_activeSelf()) << SR::ToUtf8(go->get_name());

    // SetActive changes only the object's own flag.
    root->set_active(true);
    EXPECT_TRUE(root->get_activeSelf());
    EXPECT_FALSE(child->get_activeSelf());
    EXPECT_FALSE(grandchild->get_activeInHierarchy());
}

TEST_F(GameObjectAPITest, FindGameObjectsWithTagListsActiveTaggedObjects)
{
    Ref<GameObject> first = NewGameObject("first");
    Ref<GameObject> second = NewGameObject("second");
    Ref<GameObject> sleeping = NewGameObject("sleeping");
    Ref<GameObject> plain = NewGameObject("plain");
    TagManager::ResetToDefaults();
    for (const Ref<GameObject>& go : {first, second, sleeping})
        GameObjectAPITestsNative(go).SetTag(kPlayerTag);
    sleeping->SetActive(false);

    struct Case
    {
        const char* tag;
        std::vector<SR::Object*> expected;
    };
    const Case cases[] = {
        {"Player", {first.Get(), second.Get()}},
        {"Untagged", {}},
        {"Finish", {}},
    };
    for (const Case& c : cases)
    {
        SR::ArrayRef<Ref<GameObject>> found = GameObject::FindGameObjectsWithTag(GameObjectAPITestsText(c.tag));
        ASSERT_TRUE(found) << c.tag;
        std::vector<SR::Object*> got;
        for (size_t i = 0; i < found.Length(); i++)
            got.push_back(found[i].Get());
        EXPECT_EQ(c.expected, got) << c.tag;
    }

    try
    {
        GameObject::FindGameObjectsWithTag(GameObjectAPITestsText("Nope"));
        ADD_FAILURE() << "an unknown tag was accepted";
    }
    catch (const SR::ScriptException& e)
    {
        EXPECT_EQ("Tag: Nope is not defined!", GameObjectAPITestsExceptionMessage(e));
    }
}

TEST_F(GameObjectAPITest, FindFollowsThePathFromAnActiveObject)
{
    Ref<GameObject> root = NewGameObject("world");
    Ref<GameObject> child = NewGameObject("level", root);
    Ref<GameObject> grandchild = NewGameObject("door", child);
    struct Case
    {
        const char* path;
        SR::Object* expected;
    };
    const Case cases[] = {
        {"world", root.Get()},
        {"world/level/door", grandchild.Get()},
        {"/world/level/door", grandchild.Get()},
        {"level/door", grandchild.Get()},
        {"/level", nullptr},
        {"world/door", nullptr},
        {"world/level/door/knob", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, GameObject::Find(GameObjectAPITestsText(c.path)).Get()) << c.path;
    root->SetActive(false);
    EXPECT_FALSE(GameObject::Find(GameObjectAPITestsText("world/level/door"))) << "found below an inactive root";
}

TEST_F(GameObjectAPITest, ComponentQueriesWalkDownOrUpTheHierarchy)
{
    Ref<GameObject> root = NewGameObject("root");
    Ref<GameObject> child = NewGameObject("child", root);
    Ref<GameObject> grandchild = NewGameObject("grandchild", child);
    Ref<GameObjectApiProbe> r = root->AddComponent<GameObjectApiProbe>();
    Ref<GameObjectApiProbe> c = child->AddComponent<GameObjectApiProbe>();
    Ref<GameObjectApiProbe> g = grandchild->AddComponent<GameObjectApiProbe>();
    const Ref<SR::TypeObject> type = ScriptTypeOf<GameObjectApiProbe>();

    auto Elements = [](const Ref<SR::Array>& array)
    {
        std::vector<SR::Object*> out;
        for (size_t i = 0; array && i < array->GetLength(); i++)
            out.push_back(array->GetRef(i).Get());
        return out;
    };
    using Expect = std::vector<SR::Object*>;
    EXPECT_EQ(Expect({r.Get()}), Elements(root->GetComponentsInternal(type, true, false, true, false)));
    EXPECT_EQ(Expect({r.Get(), c.Get(), g.Get()}), Elements(root->GetComponentsInternal(type, true, true, true, false)))
        << "descendants, parent first";
    EXPECT_EQ(Expect({g.Get(), c.Get(), r.Get()}),
              Elements(grandchild->GetComponentsInternal(type, true, true, true, true)))
        << "reversed: the object, then its ancestors";
    EXPECT_EQ(Expect({g.Get()}), Elements(grandchild->GetComponentsInternal(type, true, false, true, true)))
        << "a non-recursive search left the object";

    Ref<SR::Array> untyped = root->GetComponentsInternal(type, false, false, true, false);
    EXPECT_EQ(&Component::StaticClass(), untyped->GetClass().GetElementClass());
    SR::ArrayRef<Ref<GameObjectApiProbe>> typed = root->GetComponents<GameObjectApiProbe>();
    EXPECT_EQ(&GameObjectApiProbe::StaticClass(), typed->GetClass().GetElementClass());

    child->SetActive(false);
    Ref<SR::List<Ref<GameObjectApiProbe>>> list = SR::New<SR::List<Ref<GameObjectApiProbe>>>();
    grandchild->GetComponentsInParent<GameObjectApiProbe>(false, list);
    ASSERT_EQ(1, list->Count()) << "inactive objects on the way up must be skipped, the active root kept";
    EXPECT_EQ(r.Get(), (*list)[0].Get());
    grandchild->GetComponentsInParent<GameObjectApiProbe>(true, list);
    ASSERT_EQ(3, list->Count());
    EXPECT_EQ(r.Get(), (*list)[2].Get());
    root->GetComponentsInChildren<GameObjectApiProbe>(false, list);
    ASSERT_EQ(1, list->Count()) << "an inactive child's subtree was searched";
    EXPECT_EQ(r.Get(), (*list)[0].Get());
}
} // namespace
} // namespace GameObjectAPITestsCpp
