#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/TestSupport/TestClass.h"
#include "ScriptAPI/GameObject.h"
#include "ScriptAPI/MonoBehaviour.h"
#include "ScriptAPI/Tests/ScriptAPITestEnvironment.h"

namespace ComponentAPITestsCpp
{

namespace SR = ScriptRuntime;
using ScriptRuntime::Ref;

namespace
{
std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}

// Records "<label>:<method>[:<value>]" for every message it receives.
class ComponentApiProbe : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(ComponentApiProbe, OrvexEngine::MonoBehaviour)
public:
    Ref<SR::String> label;
    void Ping() { Calls().push_back(SR::ToUtf8(label) + ":Ping"); }
    void Take(Ref<SR::Object> value)
    {
        Ref<SR::String> text = SR::As<SR::String>(value);
        Calls().push_back(SR::ToUtf8(label) + ":Take:" + (text ? SR::ToUtf8(text) : std::string("null")));
    }
};

// A stand-in for the camera class under its real class id, for a run where
// the real one is not registered.
class StandInCamera : public Component
{
    ORVEX_TEST_CLASS(StandInCamera, Component, ClassID(Camera), "Camera", false)
    StandInCamera(MemLabelId label, ObjectCreationMode mode)
        : Component(label, mode)
    {
    }
};
} // namespace
ORVEX_SCRIPT_CLASS(ComponentApiProbe, "Assembly-CSharp.dll", "", "ComponentApiProbe")
{
    c.Field("label", &ComponentApiProbe::label);
    c.Method<&ComponentApiProbe::Ping>("Ping");
    c.Method<&ComponentApiProbe::Take>("Take");
}

namespace
{
using OrvexEngine::Component;
using OrvexEngine::ScriptTypeOf;

template <class T>
Ref<T> ComponentAPITestsScriptOf(::Object* native)
{
    return SR::As<T>(Ref<SR::Object>(GetOrCreateScriptingWrapper(native)));
}

class ComponentAPITest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ScriptAPITesting::InitializeEngineForScriptAPI();
        Calls().clear();
    }
    void TearDown() override
    {
        for (int id : m_Roots)
            if (Object* go = FindObjectByInstanceID(id))
                DestroyObjectWithChecks(go);
    }

    ::GameObject& NewGameObject(const char* name, ::GameObject* parent = nullptr)
    {
        ::GameObject& go = CreateGameObject(name, "Transform", nullptr);
        if (parent != nullptr)
            go.GetTransform().SetParent(&parent->GetTransform());
        else
            m_Roots.push_back(go.GetInstanceID());
        return go;
    }
    static Ref<OrvexEngine::GameObject> Script(::GameObject& go)
    {
        return ComponentAPITestsScriptOf<OrvexEngine::GameObject>(&go);
    }
    static Ref<Component> TransformOf(::GameObject& go)
    {
        return ComponentAPITestsScriptOf<Component>(go.GetTransformPtr());
    }
    static Ref<ComponentApiProbe> AddProbe(::GameObject& go, const char* label)
    {
        Ref<ComponentApiProbe> probe = Script(go)->AddComponent<ComponentApiProbe>();
        if (probe)
            probe->label = SR::String::FromUtf8(label);
        return probe;
    }

    std::vector<int> m_Roots;
};

template <class StandIn>
void RegisterStandInIfMissing()
{
    if (Object::ClassIDToRTTI(StandIn::kClassIDStatic) == nullptr)
        StandIn::RegisterClass();
}

std::string ComponentAPITestsExceptionMessage(const SR::ScriptException& e)
{
    return e.GetException()->GetMessage();
}

TEST_F(ComponentAPITest, TypedGettersFindTheirClassByIdAndAComponentWithoutOwnerRaises)
{
    // Real classes first, so a stand-in never takes the id of a class other
    // suites in this executable create; the physics classes themselves, as
    // the collider getter must find a derived class.
    ScriptAPITesting::InitializeModuleClassesForScriptAPI();
    RegisterPhysicsModuleClasses();
    RegisterStandInIfMissing<StandInCamera>();
    Object::InitializeAllClasses();

    ::GameObject& go = NewGameObject("body");
    ::Component* rigidbody = static_cast<::Component*>(
        Object::CreateObjectOfClass(ClassID(Rigidbody), 0, kMemBaseObject, kCreateObjectDefault));
    ::Component* camera = static_cast<::Component*>(
        Object::CreateObjectOfClass(ClassID(Camera), 0, kMemBaseObject, kCreateObjectDefault));
    ::Component* boxCollider = static_cast<::Component*>(
        Object::CreateObjectOfClass(ClassID(BoxCollider), 0, kMemBaseObject, kCreateObjectDefault));
    go.AddComponentInternal(rigidbody);
    go.AddComponentInternal(camera);
    go.AddComponentInternal(boxCollider);
    Ref<Component> transform = TransformOf(go);

    struct Case
    {
        Ref<Component> (Component::*getter)() const;
        ::Object* expected;
        const char* name;
    };
    const Case cases[] = {
        {&Component::get_rigidbody, rigidbody, "rigidbody"},
        {&Component::get_camera, camera, "camera"},
        {&Component::get_collider, boxCollider, "collider (a derived class must be found)"},
        {&Component::get_renderer, nullptr, "renderer"},
        {&Component::get_guiText, nullptr, "guiText"},
        {&Component::get_animation, nullptr, "animation"},
    };
    for (const Case& c : cases)
    {
        Ref<Component> found = ((*transform).*c.getter)();
        EXPECT_EQ(c.expected, found ? found->GetNativeObject() : nullptr) << c.name;
    }

    // A component that belongs to no game object.
    ::Component* loose = static_cast<::Component*>(
        Object::CreateObjectOfClass(ClassID(Rigidbody), 0, kMemBaseObject, kCreateObjectDefault));
    Ref<Component> looseScript = ComponentAPITestsScriptOf<Component>(loose);
    EXPECT_FALSE(looseScript->get_gameObject()) << "an owner-less component must answer a null game object";
    for (const Case& c : cases)
    {
        try
        {
            ((*looseScript).*c.getter)();
            ADD_FAILURE() << c.name << " of an owner-less component did not raise";
        }
        catch (const SR::ScriptException& e)
        {
            EXPECT_EQ("The component is not attached to any game object!", ComponentAPITestsExceptionMessage(e))
                << c.name;
        }
    }
    EXPECT_THROW(looseScript->GetComponent(ScriptTypeOf<Component>()), SR::ScriptException);
    EXPECT_THROW(looseScript->GetComponent(SR::String::FromUtf8("Transform")), SR::ScriptException);
    DestroyObjectWithChecks(loose);
}

TEST_F(ComponentAPITest, GetComponentByNameTakesNativeClassesThenScriptClasses)
{
    ::GameObject& go = NewGameObject("named");
    Ref<ComponentApiProbe> probe = AddProbe(go, "p");
    ASSERT_TRUE(probe);
    Ref<Component> transform = TransformOf(go);
    struct Case
    {
        const char* name;
        SR::Object* expected;
    };
    const Case cases[] = {
        {"Transform", transform.Get()},     {"Component", transform.Get()}, {"Behaviour", probe.Get()},
        {"ComponentApiProbe", probe.Get()}, {"NoSuchThing", nullptr},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.expected, transform->GetComponent(SR::String::FromUtf8(c.name)).Get()) << c.name;
        EXPECT_EQ(c.expected, Script(go)->GetComponent(SR::String::FromUtf8(c.name)).Get()) << c.name;
    }
}

TEST_F(ComponentAPITest, GetComponentInChildrenSearchesDepthFirstAndSkipsInactiveObjects)
{
    ::GameObject& root = NewGameObject("root");
    ::GameObject& first = NewGameObject("first", &root);
    ::GameObject& grandchild = NewGameObject("grandchild", &first);
    ::GameObject& second = NewGameObject("second", &root);
    Ref<ComponentApiProbe> deep = AddProbe(grandchild, "deep");
    Ref<ComponentApiProbe> near = AddProbe(second, "near");
    ASSERT_TRUE(deep && near);
    Ref<Component> rootTransform = TransformOf(root);

    EXPECT_EQ(deep.Get(), rootTransform->GetComponentInChildren<ComponentApiProbe>().Get())
        << "the first child's grandchildren come before the second child";
    first.SetActive(false);
    EXPECT_EQ(near.Get(), rootTransform->GetComponentInChildren(ScriptTypeOf<ComponentApiProbe>()).Get())
        << "an inactive child's subtree must be skipped";
    Ref<ComponentApiProbe> own = AddProbe(root, "own");
    first.SetActive(true);
    EXPECT_EQ(own.Get(), Script(root)->GetComponentInChildren<ComponentApiProbe>().Get())
        << "the game object's own component comes first";
    root.SetActive(false);
    EXPECT_FALSE(Script(root)->GetComponentInChildren<ComponentApiProbe>())
        << "an inactive game object answered from its subtree";
    EXPECT_EQ(TransformOf(root).Get(), Script(root)->GetComponent(ScriptTypeOf<Component>()).Get());
}

TEST_F(ComponentAPITest, GetComponentsFillsTheListReusingOrReplacingItsArray)
{
    ::GameObject& go = NewGameObject("many");
    std::vector<Ref<ComponentApiProbe>> probes;
    for (const char* label : {"a", "b", "c"})
        probes.push_back(AddProbe(go, label));
    Ref<Component> transform = TransformOf(go);

    // Enough room: the same array, the rest cleared.
    Ref<SR::List<Ref<ComponentApiProbe>>> roomy = SR::New<SR::List<Ref<ComponentApiProbe>>>();
    for (int i = 0; i < 5; i++)
        roomy->Add(probes[0]);
    SR::Array* roomyArray = roomy->_items.Get();
    const int32_t roomyVersion = roomy->_version;
    transform->GetComponents<ComponentApiProbe>(roomy);
    EXPECT_EQ(roomyArray, roomy->_items.Get()) << "a long enough array was replaced";
    ASSERT_EQ(3, roomy->Count());
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(probes[i].Get(), (*roomy)[i].Get()) << i;
    for (size_t i = 3; i < roomy->_items.Length(); i++)
        EXPECT_FALSE(roomy->_items[i]) << "slot " << i << " behind the results was left set";
    EXPECT_EQ(roomyVersion + 1, roomy->_version);

    // Too small: a new array of exactly the found count.
    Ref<SR::List<Ref<Component>>> tight = SR::New<SR::List<Ref<Component>>>();
    tight->_items = SR::ArrayRef<Ref<Component>>::New(1);
    tight->_items[0] = transform;
    tight->_size = 1;
    SR::Array* tightArray = tight->_items.Get();
    transform->GetComponents(ScriptTypeOf<Component>(), tight);
    EXPECT_NE(tightArray, tight->_items.Get());
    ASSERT_EQ(4u, tight->_items.Length()) << "the new array must hold exactly the found components";
    EXPECT_EQ(4, tight->Count());
    EXPECT_EQ(transform.Get(), (*tight)[0].Get());
    EXPECT_EQ(probes[2].Get(), (*tight)[3].Get());

    try
    {
        transform->GetComponents<ComponentApiProbe>(nullptr);
        ADD_FAILURE() << "a null list was accepted";
    }
    catch (const SR::ScriptException& e)
    {
        EXPECT_TRUE(e.GetException()->IsInstanceOf(SR::ArgumentException::StaticClass()));
        EXPECT_EQ("The results list cannot be null", ComponentAPITestsExceptionMessage(e));
    }
}

TEST_F(ComponentAPITest, MessagesReachTheReceiversWithoutReportingAMissingOne)
{
    ::GameObject& parent = NewGameObject("parent");
    ::GameObject& child = NewGameObject("child", &parent);
    AddProbe(parent, "parent");
    AddProbe(child, "child1");
    AddProbe(child, "child2");
    Ref<Component> childTransform = TransformOf(child);

    PreLogCapture log;
    childTransform->SendMessage(SR::String::FromUtf8("Ping"));
    EXPECT_EQ((std::vector<std::string>{"child1:Ping", "child2:Ping"}), Calls());
    Calls().clear();
    childTransform->SendMessageUpwards(SR::String::FromUtf8("Take"), SR::String::FromUtf8("v"));
    EXPECT_EQ((std::vector<std::string>{"child1:Take:v", "child2:Take:v", "parent:Take:v"}), Calls());
    Calls().clear();
    childTransform->SendMessage(SR::String::FromUtf8("Take"), SR::String::FromUtf8("w"), 1);
    EXPECT_EQ((std::vector<std::string>{"child1:Take:w", "child2:Take:w"}), Calls());
    Calls().clear();

    childTransform->SendMessage(SR::String::FromUtf8("Nobody"), OrvexEngine::SendMessageOptions::RequireReceiver);
    childTransform->SendMessageUpwards(SR::String::FromUtf8("Nobody"),
                                       OrvexEngine::SendMessageOptions::RequireReceiver);
    Script(child)->SendMessage(SR::String::FromUtf8("Nobody"));
    EXPECT_TRUE(log.Entries().empty()) << "a message without receiver was reported: " << log.Entries()[0].message;

    child.SetActive(false);
    childTransform->SendMessage(SR::String::FromUtf8("Ping"));
    EXPECT_TRUE(Calls().empty()) << "an inactive game object received a message";
}
} // namespace
} // namespace ComponentAPITestsCpp
