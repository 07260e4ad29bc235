/*
 * Tests how components are found and how messages reach script methods. The query tests compare
 * single, full and by-name searches on small hierarchies, down to the order of the results and the
 * objects that must be left out. The message tests read the shared Events() list, where the
 * receivers note who was called and with what, so it is cleared right before a send. Many tests
 * repeat a query or send after something has changed, because an answer remembered from before
 * must not show through. Objects are destroyed at the end of a test, since later searches cover
 * the whole process.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mono/ComponentQueries.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Mono/Tests/ScriptObjectsTestScripts.h"
#include "Runtime/Mono/Tests/ScriptObjectsTestSupport.h"

using namespace ScriptObjectsTests;

namespace ScriptObjectsTests
{
// Its own method of a message's name is static: a send takes the base's.
class StaticPingReceiver : public Receiver
{
    ORVEX_SCRIPT_OBJECT(StaticPingReceiver, Receiver)
public:
    // The entry differs from the "r:Ping" of the base's method, so a send that wrongly took the
    // static one would show in the events.
    static void Ping() { Events().push_back("static Ping"); }
};
// Declares nothing: a send takes its nearest base's method.
class QuietLoudReceiver : public LoudReceiver
{
    ORVEX_SCRIPT_OBJECT(QuietLoudReceiver, LoudReceiver)
};
} // namespace ScriptObjectsTests

ORVEX_SCRIPT_CLASS(StaticPingReceiver, "Assembly-CSharp.dll", "", "StaticPingReceiver")
{
    c.Method<&StaticPingReceiver::Ping>("Ping");
}
// Nothing is registered here, so a search for Ping on this class has to go on to LoudReceiver.
ORVEX_SCRIPT_CLASS(QuietLoudReceiver, "Assembly-CSharp.dll", "", "QuietLoudReceiver") {}

namespace
{
using ScriptRuntime::Ref;

class ComponentQueriesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitializeScriptingForTests();
        Events().clear();
    }
    static ScriptingClassPtr ReceiverClass() { return &Receiver::StaticClass(); }
    static ScriptingClassPtr LoudClass() { return &LoudReceiver::StaticClass(); }
    static ScriptingClassPtr EngineClass(const char* name)
    {
        return ScriptingClassFromName("OrvexEngine.dll", "OrvexEngine", name);
    }
    // Copies the array into a vector, so that a whole result, order included, can be compared in
    // one expectation.
    static std::vector<ScriptingObjectPtr> Elements(const ScriptingArrayRef& array)
    {
        std::vector<ScriptingObjectPtr> out;
        for (size_t i = 0; i < ScriptingArrayLength(array.Get()); i++)
            out.push_back(ScriptingArrayGetRef(array.Get(), i));
        return out;
    }
};

TEST_F(ComponentQueriesTest, GetComponentByNativeAndScriptType)
{
    GameObject& go = NewGameObject("holder");
    MonoBehaviour& plain = AddScript(&go, ReceiverClass(), "plain");
    MonoBehaviour& loud = AddScript(&go, LoudClass(), "loud");
    // Results are compared by pointer, which works because asking for the wrapper of the same
    // native object gives the same script object again.
    ScriptingObjectPtr transform = GetOrCreateScriptingWrapper(go.GetTransformPtr());
    struct Case
    {
        ScriptingClassPtr type;
        ScriptingObjectPtr expected;
        const char* why;
    };
    // The object holds its transform, then plain, then loud. Component therefore finds the
    // transform, Behaviour passes over it to plain, and LoudReceiver passes over both.
    const Case cases[] = {
        {EngineClass("Component"), transform, "a base class finds the first component derived from it"},
        {EngineClass("Behaviour"), plain.GetInstance(), "the transform is no behaviour"},
        {ReceiverClass(), plain.GetInstance(), "script search takes derived classes too"},
        {LoudClass(), loud.GetInstance(), "script search skips the base-class behaviour"},
        {&Settings::StaticClass(), nullptr, "no behaviour of that class"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, ScriptingGetComponentOfType(go, TypeOf(c.type))) << c.why;

    go.SetActive(false);
    EXPECT_EQ(plain.GetInstance(), ScriptingGetComponentOfType(go, TypeOf(ReceiverClass())))
        << "a deactivated game object must still answer for its own components";
    // A null type throws here, whereas the search over all objects logs a message and returns
    // null.
    EXPECT_THROW(ScriptingGetComponentOfType(go, nullptr), ScriptRuntime::ScriptException);
    DestroyObjectWithChecks(&go);
}

TEST_F(ComponentQueriesTest, GetComponentsWalksChildrenParentsAndActivity)
{
    GameObject& root = NewGameObject("root");
    GameObject& child = NewGameObject("child");
    GameObject& grandchild = NewGameObject("grandchild");
    GameObject& sibling = NewGameObject("sibling");
    SetParent(child, root);
    SetParent(grandchild, child);
    SetParent(sibling, root);
    MonoBehaviour& r = AddScript(&root, ReceiverClass(), "r");
    MonoBehaviour& c = AddScript(&child, ReceiverClass(), "c");
    MonoBehaviour& g = AddScript(&grandchild, LoudClass(), "g");
    MonoBehaviour& s = AddScript(&sibling, ReceiverClass(), "s");
    const ScriptingObjectPtr type = TypeOf(ReceiverClass());

    using Expect = std::vector<ScriptingObjectPtr>;
    // As the expectations below show, the four flags choose an array typed by the searched class
    // instead of Component, a walk through the hierarchy, the inclusion of inactive objects, and
    // upwards instead of downwards.
    EXPECT_EQ(Expect({r.GetInstance()}), Elements(GetComponentsOfType(root, type, true, false, false, false)));
    // The root has child and then sibling, and child has grandchild, so g comes before s. It is a
    // LoudReceiver and matches as a derived class.
    EXPECT_EQ(Expect({r.GetInstance(), c.GetInstance(), g.GetInstance(), s.GetInstance()}),
              Elements(GetComponentsOfType(root, type, true, true, false, false)))
        << "children depth first, parent before its children";
    EXPECT_EQ(Expect({g.GetInstance(), c.GetInstance(), r.GetInstance()}),
              Elements(GetComponentsOfType(grandchild, type, true, true, false, true)))
        << "parents from the object up to the root";

    // Only child is switched off. The grandchild's own flag is untouched, yet it drops out as well
    // because it lies below an inactive object; the call that includes inactive objects finds four
    // again.
    child.SetActive(false);
    EXPECT_EQ(Expect({r.GetInstance(), s.GetInstance()}),
              Elements(GetComponentsOfType(root, type, true, true, false, false)))
        << "an inactive child and everything below it must be skipped";
    EXPECT_EQ(4u, Elements(GetComponentsOfType(root, type, true, true, true, false)).size());

    ScriptingArrayRef typed = GetComponentsOfType(root, type, true, false, false, false);
    ScriptingArrayRef untyped = GetComponentsOfType(root, type, false, false, false, false);
    // The flag decides the element class of the array: the searched type, or Component for a
    // caller that wants the general array.
    EXPECT_EQ(ReceiverClass(), ScriptingObjectGetClass(typed.Get())->GetElementClass());
    EXPECT_EQ(EngineClass("Component"), ScriptingObjectGetClass(untyped.Get())->GetElementClass());
    DestroyObjectWithChecks(&root);
}

TEST_F(ComponentQueriesTest, FillsListReusingOrReplacingItsArray)
{
    GameObject& go = NewGameObject("many");
    std::vector<ScriptingObjectPtr> instances;
    // Twenty matches on one object and three on the other give one result that is longer than the
    // list's array of eight and one that is shorter.
    for (int i = 0; i < 20; i++)
        instances.push_back(AddScript(&go, ReceiverClass(), "x").GetInstance());
    GameObject& few = NewGameObject("few");
    std::vector<ScriptingObjectPtr> fewInstances;
    for (int i = 0; i < 3; i++)
        fewInstances.push_back(AddScript(&few, ReceiverClass(), "y").GetInstance());

    using ListType = ScriptRuntime::List<Ref<OrvexEngine::Component>>;
    Ref<ListType> list = ScriptRuntime::New<ListType>();
    // The list is filled by hand through its fields: eight slots, all in use by behaviours of the
    // other object, and a version of 5 to count from.
    list->_items = ScriptRuntime::ArrayRef<Ref<OrvexEngine::Component>>::New(8);
    for (size_t i = 0; i < 8; i++)
        list->_items[i] = Ref<OrvexEngine::Component>(static_cast<OrvexEngine::Component*>(instances[i]));
    list->_size = 8;
    list->_version = 5;
    // Kept only to compare identity: the same address after a call means that the array was
    // reused.
    ScriptRuntime::Array* original = list->_items.Get();
    const ScriptingObjectPtr type = TypeOf(ReceiverClass());
    const ScriptingObjectPtr elementType = TypeOf(EngineClass("Component"));

    // Three matches fit into the eight slots, so the array stays, the size becomes 3 and the
    // version goes from 5 to 6.
    GetComponentsIntoList(few, type, elementType, false, false, false, list.Get());
    EXPECT_EQ(original, list->_items.Get()) << "a long enough array must be reused";
    EXPECT_EQ(3, list->_size);
    EXPECT_EQ(6, list->_version);
    // Slots 3 to 7 must be cleared and not just left beyond the size, or the list would go on
    // holding references to the old behaviours.
    for (size_t i = 0; i < 8; i++)
        EXPECT_EQ(i < 3 ? fewInstances[i] : nullptr, list->_items[i].Get()) << "element " << i;

    // Twenty do not fit into eight. The new array gets a length of exactly 20, with no spare room
    // as a growing list would leave.
    GetComponentsIntoList(go, type, elementType, false, false, false, list.Get());
    EXPECT_NE(original, list->_items.Get());
    EXPECT_EQ(20u, list->_items.Length()) << "a replaced array has exactly the match count";
    EXPECT_EQ(20, list->_size);
    EXPECT_EQ(instances[19], list->_items[19].Get());

    EXPECT_THROW(GetComponentsIntoList(go, type, elementType, false, false, false, nullptr),
                 ScriptRuntime::ScriptException);
    DestroyObjectWithChecks(&go);
    DestroyObjectWithChecks(&few);
}

TEST_F(ComponentQueriesTest, GetComponentByNativeOrScriptName)
{
    GameObject& go = NewGameObject("named");
    MonoBehaviour& plain = AddScript(&go, ReceiverClass(), "plain");
    MonoBehaviour& loud = AddScript(&go, LoudClass(), "loud");
    EXPECT_EQ(GetOrCreateScriptingWrapper(go.GetTransformPtr()), GetComponentByName(go, "Transform"));
    // Behaviour names a native class; the transform comes first on the object but does not derive
    // from it, so the answer is plain.
    EXPECT_EQ(plain.GetInstance(), GetComponentByName(go, "Behaviour")) << "native names match derived classes";
    EXPECT_EQ(plain.GetInstance(), GetComponentByName(go, "Receiver"));
    EXPECT_EQ(loud.GetInstance(), GetComponentByName(go, "LoudReceiver"));
    EXPECT_EQ(nullptr, GetComponentByName(go, "NoSuchThing"));
    // An empty name is answered with null like an unknown one, without an exception.
    EXPECT_EQ(nullptr, GetComponentByName(go, ""));
    // A registered run-time script is found by name even before a behaviour names it.
    MonoScript* script = CreateMonoScriptForClass(LoudClass());
    EXPECT_EQ(loud.GetInstance(), GetComponentByName(go, "LoudReceiver"));
    DeleteObjectNow(script);
    DestroyObjectWithChecks(&go);
}

TEST_F(ComponentQueriesTest, FindObjectsOfTypeKeepsLiveSceneObjectsInIdOrder)
{
    GameObject& active = NewGameObject("active");
    GameObject& inactive = NewGameObject("inactive");
    MonoBehaviour& a = AddScript(&active, ReceiverClass(), "a");
    MonoBehaviour& b = AddScript(&active, LoudClass(), "b");
    MonoBehaviour& hidden = AddScript(&inactive, ReceiverClass(), "hidden");
    inactive.SetActive(false);
    MonoBehaviour& asset = AddScript(&active, ReceiverClass(), "asset");
    // The flag marks the behaviour as belonging to a file, though it sits on an active game
    // object; the flag alone must keep it out of the results.
    asset.SetPersistentFlag(true);
    ScriptingObjectPtr settings = AddScript(nullptr, &Settings::StaticClass(), "").GetInstance();
    ASSERT_NE(nullptr, settings);

    std::vector<ScriptingObjectPtr> found = Elements(FindAllObjectsOfType(TypeOf(EngineClass("ScriptableObject"))));
    // The lambda holds found by reference, so after each new search it looks into the new result.
    auto has = [&](ScriptingObjectPtr o) { return std::find(found.begin(), found.end(), o) != found.end(); };
    EXPECT_TRUE(has(settings)) << "a scriptable object has no game object and must still be found";
    EXPECT_FALSE(has(a.GetInstance()));

    found = Elements(FindAllObjectsOfType(TypeOf(EngineClass("MonoBehaviour"))));
    EXPECT_TRUE(has(a.GetInstance()));
    EXPECT_TRUE(has(b.GetInstance()));
    EXPECT_FALSE(has(settings)) << "a scriptable object is no MonoBehaviour on the script side";
    EXPECT_FALSE(has(hidden.GetInstance())) << "behaviour of an inactive game object returned";
    EXPECT_FALSE(has(asset.GetInstance())) << "an object of a file returned";
    // The ids are collected from the results as they came; sorting them here would hide a wrong
    // order.
    std::vector<int> ids;
    for (ScriptingObjectPtr o : found)
        ids.push_back(ScriptingObjectGetInstanceID(o));
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end())) << "results not in ascending instance-id order";

    found = Elements(FindAllObjectsOfType(TypeOf(LoudClass())));
    // Exact equality works only if no LoudReceiver of an earlier test is still alive, so a test
    // has to destroy what it made.
    EXPECT_EQ(std::vector<ScriptingObjectPtr>({b.GetInstance()}), found) << "script classes filter by derivation";

    // Takes back the flag set above, so that the behaviour is an ordinary scene object again when
    // its game object goes.
    asset.SetPersistentFlag(false);
    DestroyObjectWithChecks(&active);
    DestroyObjectWithChecks(&inactive);
}

// The search for a script class reads the registry's index of behaviours by
// script class: behaviours made, unbound or destroyed after an earlier search
// must show in the next one exactly as a walk over every behaviour shows them.
TEST_F(ComponentQueriesTest, ScriptClassSearchFollowsBehavioursMadeUnboundAndDestroyed)
{
    GameObject& go = NewGameObject("scene");
    MonoBehaviour& first = AddScript(&go, ReceiverClass(), "first");
    // The slow answer to compare with: it visits every behaviour id and keeps those whose bound
    // script object derives from klass. A behaviour without a script object belongs to no class.
    auto walk = [](ScriptingClassPtr klass)
    {
        std::vector<int> behaviours, of;
        Object::FindInstanceIDsOfClass(ClassID(MonoBehaviour), &behaviours, true);
        for (int id : behaviours)
        {
            ScriptingObject* bound = FindObjectByInstanceID(id)->GetCachedScriptingObject();
            if (bound != nullptr &&
                ScriptingClassIsSubclassOf(ScriptingObjectGetClass(FromEngineScriptingObject(bound)), klass))
                of.push_back(id);
        }
        return of;
    };
    auto indexed = [](ScriptingClassPtr klass)
    {
        // The list starts with -1 to show that the search appends. Had it cleared the list, the
        // erase below would remove a real id and the comparison would fail.
        std::vector<int> ids{-1};
        Object::FindBehavioursOfScriptClass(klass, ids);
        ids.erase(ids.begin()); // what was in the list stays in front
        return ids;
    };
    auto check = [&](const char* when)
    {
        // Covers a class with a derived one, the derived class itself, their engine base, and a
        // class whose objects have no game object.
        for (ScriptingClassPtr klass : {ReceiverClass(), LoudClass(), EngineClass("MonoBehaviour"),
                                        static_cast<ScriptingClassPtr>(&Settings::StaticClass())})
            EXPECT_EQ(walk(klass), indexed(klass)) << when << ", " << ScriptingClassGetName(klass);
    };
    // The first search matters for the later ones: an index built now has to take in the changes
    // that follow.
    check("one behaviour");
    EXPECT_EQ(std::vector<ScriptingObjectPtr>({first.GetInstance()}),
              Elements(FindAllObjectsOfType(TypeOf(ReceiverClass()))));

    MonoBehaviour& loud = AddScript(&go, LoudClass(), "loud");
    MonoBehaviour& second = AddScript(&go, ReceiverClass(), "second");
    ScriptingObjectPtr settings = AddScript(nullptr, &Settings::StaticClass(), "").GetInstance();
    check("behaviours added after a search");
    // In id order: run-time ids count down, so the newest comes first.
    EXPECT_EQ(std::vector<ScriptingObjectPtr>({second.GetInstance(), loud.GetInstance(), first.GetInstance()}),
              Elements(FindAllObjectsOfType(TypeOf(ReceiverClass()))));

    // A behaviour whose script object went is no behaviour of its class any more.
    loud.BindScriptObject(nullptr);
    check("a behaviour unbound");
    EXPECT_EQ(std::vector<ScriptingObjectPtr>({second.GetInstance(), first.GetInstance()}),
              Elements(FindAllObjectsOfType(TypeOf(ReceiverClass()))));
    // The unbound loud was the only LoudReceiver here, so the list for its own class must become
    // empty, not just the list of its base.
    EXPECT_TRUE(Elements(FindAllObjectsOfType(TypeOf(LoudClass()))).empty());

    DestroyObjectWithChecks(&go);
    check("the game object destroyed");
    EXPECT_TRUE(Elements(FindAllObjectsOfType(TypeOf(ReceiverClass()))).empty());
    // The settings object was made without a game object, so destroying go leaves it alive. Others
    // from earlier tests may be alive too, hence a test for membership and not for equality.
    const std::vector<ScriptingObjectPtr> kept = Elements(FindAllObjectsOfType(TypeOf(&Settings::StaticClass())));
    EXPECT_NE(kept.end(), std::find(kept.begin(), kept.end(), settings)) << "a scriptable object outlives the scene";
}

// The single search answers what the full one's first entry is, skipping the
// same objects: here the newest behaviour, first in id order, is inactive.
TEST_F(ComponentQueriesTest, FirstObjectOfTypeIsTheFullSearchsFirstEntry)
{
    GameObject& active = NewGameObject("active");
    GameObject& inactive = NewGameObject("inactive");
    AddScript(&active, LoudClass(), "loud");
    AddScript(&active, ReceiverClass(), "plain");
    // Made after loud, so with ids counting down it comes first among the LoudReceivers, and the
    // single search has to step over it because of the flag set next.
    MonoBehaviour& asset = AddScript(&active, LoudClass(), "asset");
    asset.SetPersistentFlag(true);
    AddScript(nullptr, &Settings::StaticClass(), "");
    AddScript(&inactive, ReceiverClass(), "hidden");
    inactive.SetActive(false);

    // Mixes script classes, engine base classes and native types, so that the single search is
    // compared with the full one in each of these cases.
    const ScriptingClassPtr types[] = {ReceiverClass(),
                                       LoudClass(),
                                       EngineClass("MonoBehaviour"),
                                       EngineClass("ScriptableObject"),
                                       &Settings::StaticClass(),
                                       EngineClass("Transform"),
                                       EngineClass("GameObject"),
                                       EngineClass("TextAsset")};
    for (ScriptingClassPtr type : types)
    {
        const std::vector<ScriptingObjectPtr> all = Elements(FindAllObjectsOfType(TypeOf(type)));
        // Never an answer: shows whether the search set it.
        ScriptingObjectPtr first = TypeOf(type);
        // The call succeeds for a valid type even when nothing matches; the answer is then null
        // and must replace the marker.
        ASSERT_TRUE(FindFirstObjectOfType(TypeOf(type), first)) << ScriptingClassGetName(type);
        EXPECT_EQ(all.empty() ? nullptr : all.front(), first) << ScriptingClassGetName(type);
    }

    PreLogCapture log;
    ScriptingObjectPtr first = nullptr;
    // For a bad type the call returns false, logs under the name of the full search and leaves the
    // output as it was, which the last check on first confirms.
    EXPECT_FALSE(FindFirstObjectOfType(nullptr, first));
    EXPECT_TRUE(log.Contains("FindAllObjectsOfType: Invalid Type"));
    EXPECT_FALSE(FindFirstObjectOfType(TypeOf(&ScriptRuntime::String::StaticClass()), first));
    EXPECT_TRUE(
        log.Contains("FindAllObjectsOfType: The type has to be derived from OrvexEngine.Object. Type is String."));
    EXPECT_EQ(nullptr, first);

    asset.SetPersistentFlag(false);
    DestroyObjectWithChecks(&active);
    DestroyObjectWithChecks(&inactive);
}

// A type is searched as a native class by the script manager's tables: the
// answer must follow another manager taking the slot and a rebuild of its tables.
TEST_F(ComponentQueriesTest, GetComponentFollowsTheScriptManagerAndItsTables)
{
    GameObject& go = NewGameObject("holder");
    const ScriptingObjectPtr transform = GetOrCreateScriptingWrapper(go.GetTransformPtr());
    const ScriptingObjectPtr type = TypeOf(EngineClass("Transform"));
    MonoManager& original = GetMonoManager();
    // This search comes before any change, so that there is an earlier answer which could wrongly
    // be given again.
    ASSERT_EQ(transform, ScriptingGetComponentOfType(go, type));

    // A manager whose tables were never built knows no native class.
    MonoManager* other = static_cast<MonoManager*>(
        Object::CreateObjectOfClass(ClassID(MonoManager), 0, kMemScriptManager, kCreateObjectDefault));
    // Creating the manager is enough to make it the current one; nothing here has set the slot.
    ASSERT_EQ(other, GetMonoManagerIfPresent());
    EXPECT_EQ(nullptr, ScriptingGetComponentOfType(go, type)) << "an answer of the previous manager was kept";
    // The names come first, then the load, then the rebuild that connects native classes with the
    // script classes just loaded. Only after it can Transform be found.
    other->SetAssemblyNames(original.GetAssemblyNames());
    other->LoadAssemblies();
    other->RebuildClassIDToScriptingClass();
    EXPECT_EQ(transform, ScriptingGetComponentOfType(go, type))
        << "an answer of the tables before the rebuild was kept";

    // The slot is set on both sides of the deletion, so it ends up with the original whatever the
    // destruction of the other manager does to it.
    SetGameManager(kMonoManager, &original);
    DeleteObjectNow(other);
    SetGameManager(kMonoManager, &original);
    // The stand-in's destruction took the log hook with it.
    original.AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(transform, ScriptingGetComponentOfType(go, type));
    DestroyObjectWithChecks(&go);
}

TEST_F(ComponentQueriesTest, FindObjectsOfTypeReportsBadTypes)
{
    PreLogCapture log;
    // Bad types yield a null array and a log line, not an empty array; callers have to tell these
    // two apart.
    EXPECT_EQ(nullptr, FindAllObjectsOfType(nullptr).Get());
    EXPECT_TRUE(log.Contains("FindAllObjectsOfType: Invalid Type"));
    EXPECT_EQ(nullptr, FindAllObjectsOfType(TypeOf(&ScriptRuntime::String::StaticClass())).Get());
    EXPECT_TRUE(
        log.Contains("FindAllObjectsOfType: The type has to be derived from OrvexEngine.Object. Type is String."));

    // A text asset has no game object and is not marked persistent, so neither activity nor a file
    // may keep it out of the result.
    TextAsset& text = *NewObject<TextAsset>();
    ScriptingArrayRef texts = FindAllObjectsOfType(TypeOf(EngineClass("TextAsset")));
    bool found = false;
    // Compared by instance id, and over the whole array, because other text assets may be alive in
    // the process.
    for (ScriptingObjectPtr o : Elements(texts))
        found |= ScriptingObjectGetInstanceID(o) == text.GetInstanceID();
    EXPECT_TRUE(found) << "a run-time asset must be found";
    DeleteObjectNow(&text);
}

// SendMessage and its relatives.
class SendMessageTest : public ComponentQueriesTest
{
};

TEST_F(SendMessageTest, CallsEveryBehaviourInOrderDisabledOnesToo)
{
    GameObject& go = NewGameObject("target");
    AddScript(&go, ReceiverClass(), "first");
    MonoBehaviour& second = AddScript(&go, LoudClass(), "second");
    // Disabling a behaviour does not keep messages from it; only an inactive game object does, as
    // the end of the test shows.
    second.SetEnabled(false);
    // Adding and disabling scripts may have left entries of their own, which would spoil the exact
    // comparison below.
    Events().clear();
    EXPECT_TRUE(SendMessageToGameObject(go, "Ping", nullptr));
    // Ping shows which class's method ran, since the derived class notes LoudPing. Take notes the
    // same for both and adds the value it was given.
    EXPECT_EQ(std::vector<std::string>({"first:Ping", "second:LoudPing"}), Events());

    Events().clear();
    Ref<ScriptRuntime::String> value = ScriptRuntime::String::FromUtf8("payload");
    EXPECT_TRUE(SendMessageToGameObject(go, "Take", value.Get()));
    EXPECT_EQ(std::vector<std::string>({"first:Take:payload", "second:Take:payload"}), Events());

    Events().clear();
    // False means that no behaviour had such a method. The inactive object below gives the same
    // answer although its scripts do have Ping.
    EXPECT_FALSE(SendMessageToGameObject(go, "Nobody", nullptr));
    go.SetActive(false);
    Events().clear(); // OnDisable
    EXPECT_FALSE(SendMessageToGameObject(go, "Ping", nullptr));
    EXPECT_TRUE(Events().empty()) << "an inactive game object must receive nothing";
    DestroyObjectWithChecks(&go);
}

// Names sent as script strings, as scripts send them: each send reaches the
// methods its string names now, for each receiver's class, however often the
// same string objects were sent before and whatever they held then.
TEST_F(SendMessageTest, ScriptStringNamesReachTheMethodsTheyNameNow)
{
    GameObject& go = NewGameObject("named");
    AddScript(&go, ReceiverClass(), "first");
    AddScript(&go, LoudClass(), "second");
    Ref<ScriptRuntime::String> ping = ScriptRuntime::String::FromUtf8("Ping");
    Ref<ScriptRuntime::String> take = ScriptRuntime::String::FromUtf8("Take");
    Ref<ScriptRuntime::String> nobody = ScriptRuntime::String::FromUtf8("Nobody");
    Ref<ScriptRuntime::String> value = ScriptRuntime::String::FromUtf8("payload");
    struct Send
    {
        ScriptRuntime::String* name;
        ScriptingObjectPtr value;
        bool called;
        std::vector<std::string> events;
    };
    // The second half repeats the first with the same string objects, so found methods and the
    // miss for Nobody are both asked for again after they were answered once.
    const Send sends[] = {
        {ping.Get(), nullptr, true, {"first:Ping", "second:LoudPing"}},
        {take.Get(), value.Get(), true, {"first:Take:payload", "second:Take:payload"}},
        {nobody.Get(), nullptr, false, {}},
        {ping.Get(), nullptr, true, {"first:Ping", "second:LoudPing"}},
        {take.Get(), value.Get(), true, {"first:Take:payload", "second:Take:payload"}},
        {nobody.Get(), nullptr, false, {}},
    };
    for (const Send& send : sends)
    {
        SCOPED_TRACE(ScriptRuntime::ToUtf8(send.name));
        Events().clear();
        EXPECT_EQ(send.called, SendMessageToGameObject(go, send.name, send.value));
        EXPECT_EQ(send.events, Events());
    }

    // The string object that named Ping now holds another name, as a new
    // string made where a dead one was would.
    const std::u16string_view takeChars = take->View();
    // Ping and Take both have four characters, so the new text fits exactly into the old string.
    // The object and its address stay the same, and an answer remembered by address alone would
    // still call Ping.
    std::copy(takeChars.begin(), takeChars.end(), const_cast<char16_t*>(ping->GetChars()));
    Events().clear();
    EXPECT_TRUE(SendMessageToGameObject(go, ping.Get(), value.Get()));
    EXPECT_EQ(std::vector<std::string>({"first:Take:payload", "second:Take:payload"}), Events());
    DestroyObjectWithChecks(&go);
}

// Names sent as std::string, as native code sends them: one string object
// holds each name in turn, as a reused buffer would, and every send in every
// direction reaches the methods it names now.
TEST_F(SendMessageTest, NativeNamesReachTheMethodsTheyNameNow)
{
    GameObject& go = NewGameObject("native");
    AddScript(&go, ReceiverClass(), "first");
    AddScript(&go, LoudClass(), "second");
    Ref<ScriptRuntime::String> value = ScriptRuntime::String::FromUtf8("payload");
    struct Send
    {
        const char* name;
        SendMessageDirection direction;
        ScriptingObjectPtr value;
        bool called;
        std::vector<std::string> events;
    };
    // Names and directions alternate, so neighbouring sends differ in one or the other. The object
    // has no parent or children here, and all three directions reach the same two scripts.
    const Send sends[] = {
        {"Ping", kSendMessageToObject, nullptr, true, {"first:Ping", "second:LoudPing"}},
        {"Take", kSendMessageToObject, value.Get(), true, {"first:Take:payload", "second:Take:payload"}},
        {"Nobody", kSendMessageToObject, nullptr, false, {}},
        {"Ping", kSendMessageUpwards, nullptr, true, {"first:Ping", "second:LoudPing"}},
        {"Take", kSendMessageUpwards, value.Get(), true, {"first:Take:payload", "second:Take:payload"}},
        {"Ping", kBroadcastMessage, nullptr, true, {"first:Ping", "second:LoudPing"}},
        {"Nobody", kBroadcastMessage, nullptr, false, {}},
        {"Take", kBroadcastMessage, value.Get(), true, {"first:Take:payload", "second:Take:payload"}},
        {"Ping", kSendMessageToObject, nullptr, true, {"first:Ping", "second:LoudPing"}},
    };
    std::string name;
    for (const Send& send : sends)
    {
        SCOPED_TRACE(std::string(send.name) + " " + std::to_string(int(send.direction)));
        // Assigned into the one string object, so its address stays the same while the text
        // changes from send to send.
        name = send.name;
        Events().clear();
        // No receiver is required, so the misses for Nobody just return false.
        EXPECT_EQ(send.called, SendMessageWithOptions(go, name, send.value, send.direction, kDontRequireReceiver));
        EXPECT_EQ(send.events, Events());
    }
    DestroyObjectWithChecks(&go);
}

// Names kept for the process: each kept text sends as that text does, to the
// object or up its hierarchy, whichever names were kept and sent before.
TEST_F(SendMessageTest, KeptNamesSendAsTheirTexts)
{
    GameObject& root = NewGameObject("root");
    GameObject& leaf = NewGameObject("leaf");
    SetParent(leaf, root);
    AddScript(&root, LoudClass(), "root");
    AddScript(&leaf, ReceiverClass(), "leaf");
    Ref<ScriptRuntime::String> value = ScriptRuntime::String::FromUtf8("payload");
    // Compared by address: a literal and a std::string with the same text must give the same
    // record, and different texts different ones.
    EXPECT_EQ(&KeepMessageName("Ping"), &KeepMessageName(std::string("Ping"))) << "one record per text";
    EXPECT_NE(&KeepMessageName("Ping"), &KeepMessageName("Take"));
    struct Send
    {
        const char* name;
        bool upwards;
        ScriptingObjectPtr value;
        bool called;
        std::vector<std::string> events;
    };
    // The first three sends stay on the leaf. The upward ones reach the leaf before the root,
    // whose derived class answers Ping with LoudPing. The last repeats the first after the other
    // names were sent.
    const Send sends[] = {
        {"Ping", false, nullptr, true, {"leaf:Ping"}},
        {"Take", false, value.Get(), true, {"leaf:Take:payload"}},
        {"Nobody", false, nullptr, false, {}},
        {"Ping", true, nullptr, true, {"leaf:Ping", "root:LoudPing"}},
        {"Take", true, value.Get(), true, {"leaf:Take:payload", "root:Take:payload"}},
        {"Nobody", true, nullptr, false, {}},
        {"Ping", false, nullptr, true, {"leaf:Ping"}},
    };
    for (const Send& send : sends)
    {
        SCOPED_TRACE(std::string(send.name) + (send.upwards ? " upwards" : ""));
        // Asked for anew in every round, so repeated texts go through the lookup of an existing
        // record.
        const KeptMessageName& name = KeepMessageName(send.name);
        Events().clear();
        EXPECT_EQ(send.called, send.upwards ? SendMessageUpwards(leaf, name, send.value)
                                            : SendMessageToGameObject(leaf, name, send.value));
        EXPECT_EQ(send.events, Events());
    }
    DestroyObjectWithChecks(&root);
}

// Each class's receiver of a name is its own instance method, else its
// nearest base's, however often the name went to the bases' other classes.
TEST_F(SendMessageTest, EachClassGetsItsOwnInstanceMethodElseItsNearestBases)
{
    struct Case
    {
        ScriptingClassPtr klass;
        std::vector<std::string> events;
    };
    // The two derived classes stand before their bases. In the first round they are asked while
    // the bases are still unasked in this test, in the second after all four were answered.
    const Case cases[] = {
        {&StaticPingReceiver::StaticClass(), {"r:Ping"}},
        {&QuietLoudReceiver::StaticClass(), {"r:LoudPing"}},
        {ReceiverClass(), {"r:Ping"}},
        {LoudClass(), {"r:LoudPing"}},
    };
    for (int round = 0; round < 2; round++)
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(ScriptingClassGetName(c.klass)) + " round " + std::to_string(round));
            // A fresh object for each case holds a single receiver, so the one expected event can
            // only come from the class under test.
            GameObject& go = NewGameObject("hierarchy");
            AddScript(&go, c.klass, "r");
            Events().clear();
            EXPECT_TRUE(SendMessageToGameObject(go, "Ping", nullptr));
            EXPECT_EQ(c.events, Events());
            Events().clear();
            // Sent once more under the kept name, which must come to the same method as the plain
            // text did.
            EXPECT_TRUE(SendMessageToGameObject(go, KeepMessageName("Ping"), nullptr));
            EXPECT_EQ(c.events, Events());
            DestroyObjectWithChecks(&go);
        }
}

// More names than a thread remembers answers for: every answer it keeps must
// be the one for its own class and name, whichever pair took the place before.
TEST_F(SendMessageTest, ManyNamesEachGetTheirOwnAnswer)
{
    GameObject& go = NewGameObject("many");
    AddScript(&go, ReceiverClass(), "r");
    const KeptMessageName& ping = KeepMessageName("Ping");
    // Each round asks for one new unknown name and then for Ping again, giving 1500 different
    // misses between which the one hit has to survive.
    for (int i = 0; i < 1500; i++)
    {
        const std::string unknown = "Unknown" + std::to_string(i);
        Events().clear();
        // ASSERT ends the test at the first wrong answer, where EXPECT could repeat the failure
        // for hundreds of names.
        ASSERT_FALSE(SendMessageToGameObject(go, KeepMessageName(unknown), nullptr)) << unknown;
        ASSERT_TRUE(SendMessageToGameObject(go, ping, nullptr)) << "after " << unknown;
        // The list was cleared before both sends, so the single entry also proves that the unknown
        // name called nothing.
        ASSERT_EQ(std::vector<std::string>({"r:Ping"}), Events()) << "after " << unknown;
    }
    DestroyObjectWithChecks(&go);
}

TEST_F(SendMessageTest, ValueIsConvertedOrTheCallRefused)
{
    GameObject& go = NewGameObject("numbers");
    AddScript(&go, ReceiverClass(), "n");
    Events().clear();
    // The boxed int 3 reaches Scale as a float and is noted with six decimals, as 3.000000.
    ScriptingObjectRef three = ScriptRuntime::Box<int32_t>(3);
    EXPECT_TRUE(SendMessageToGameObject(go, "Scale", three.Get()));
    EXPECT_EQ(std::vector<std::string>({"n:Scale:3.000000"}), Events()) << "an int must reach a float parameter";

    Events().clear();
    PreLogCapture log;
    // Three is one value and Pair wants two, so the call is refused and logged. The result is
    // still true, because it tells whether a method was found and not whether it ran.
    EXPECT_TRUE(SendMessageToGameObject(go, "Pair", three.Get())) << "a found receiver counts even when refused";
    EXPECT_TRUE(Events().empty()) << "a two-parameter method was called with one value";
    EXPECT_TRUE(log.Contains("Failed to call function Pair of class Receiver\n"
                             "Calling function Pair with 1 parameter but the function requires 2."));
    DestroyObjectWithChecks(&go);
}

// Routes the scripting log into a list until the dispatch is reset.
static std::vector<CapturedLog>& CaptureScriptingLogs()
{
    // One list serves all callers and is emptied at each call, so a reference from an earlier call
    // shows the newer entries.
    static std::vector<CapturedLog> logged;
    logged.clear();
    // The list is static, so the lambda needs no capture; only a lambda without captures converts
    // to a plain function pointer.
    SetScriptingLogDispatch(
        [](const std::string& message, const std::string&, const std::string&, int, const char*, int, unsigned mode,
           int instanceID, int) {
            logged.push_back(CapturedLog{message, mode, instanceID});
        });
    return logged;
}

TEST_F(SendMessageTest, ThrowingReceiverIsLoggedAndTheWalkGoesOn)
{
    GameObject& go = NewGameObject("throwing");
    MonoBehaviour& first = AddScript(&go, ReceiverClass(), "first");
    AddScript(&go, ReceiverClass(), "second");
    Events().clear();
    std::vector<CapturedLog>& logged = CaptureScriptingLogs();
    // Both receivers note Boom before they throw. The first exception must neither leave the send
    // nor keep the second receiver from its call.
    EXPECT_TRUE(SendMessageToGameObject(go, "Boom", nullptr));
    SetScriptingLogDispatch(nullptr);
    EXPECT_EQ(std::vector<std::string>({"first:Boom", "second:Boom"}), Events());
    ASSERT_EQ(2u, logged.size()) << "each exception must be logged once";
    // The mode is a set of bits, so the exception bit is tested by itself and others may be set
    // too.
    EXPECT_NE(0u, logged[0].mode & kScriptingException);
    EXPECT_EQ(ScriptingObjectGetInstanceID(first.GetInstance()), logged[0].instanceID);
    DestroyObjectWithChecks(&go);
}

TEST_F(SendMessageTest, StopsWhenAReceiverDestroysTheGameObject)
{
    GameObject& go = NewGameObject("doomed");
    // Taken now, because go must not be touched after the send has destroyed it. For the same
    // reason the test ends without destroying anything.
    const int id = go.GetInstanceID();
    AddScript(&go, ReceiverClass(), "first");
    AddScript(&go, ReceiverClass(), "second");
    Events().clear();
    EXPECT_TRUE(SendMessageToGameObject(go, "Die", nullptr));
    ASSERT_FALSE(Events().empty());
    EXPECT_EQ("first:Die", Events().front());
    // Counts this one entry and does not compare the whole list, since the destruction itself may
    // add events.
    EXPECT_EQ(0, std::count(Events().begin(), Events().end(), "second:Die")) << "called after its game object died";
    EXPECT_EQ(nullptr, FindObjectByInstanceID(id));
}

TEST_F(SendMessageTest, ReceiverDestroyedByItsMessageStaysAliveThroughTheCallAndItsLog)
{
    GameObject& go = NewGameObject("doomed");
    MonoBehaviour& first = AddScript(&go, ReceiverClass(), "first");
    AddScript(&go, ReceiverClass(), "second");
    // Read before the send: afterwards the behaviour is gone, and this number is what the log
    // entry is compared with.
    const int scriptID = ScriptingObjectGetInstanceID(first.GetInstance());
    Events().clear();
    std::vector<CapturedLog>& logged = CaptureScriptingLogs();
    Ref<ScriptRuntime::String> value = ScriptRuntime::String::FromUtf8("payload");
    EXPECT_TRUE(SendMessageToGameObject(go, "DieThenThrow", value.Get()));
    SetScriptingLogDispatch(nullptr);
    ASSERT_FALSE(Events().empty());
    EXPECT_EQ("first:Die", Events().front());
    // The entry carries the script's own name and is written after the destruction, so its text
    // shows that the field could still be read then.
    EXPECT_EQ("first:AfterDie", Events().back()) << "the script lost its fields once its behaviour was destroyed";
    ASSERT_EQ(1u, logged.size()) << "the throw after the destruction must be logged once";
    EXPECT_NE(0u, logged[0].mode & kScriptingException);
    EXPECT_EQ(scriptID, logged[0].instanceID) << "the log must name the destroyed receiver";
}

TEST_F(SendMessageTest, UpwardsAndBroadcastFollowTheHierarchy)
{
    GameObject& root = NewGameObject("root");
    GameObject& child = NewGameObject("child");
    GameObject& leaf = NewGameObject("leaf");
    GameObject& other = NewGameObject("other");
    SetParent(child, root);
    SetParent(leaf, child);
    SetParent(other, root);
    AddScript(&root, ReceiverClass(), "root");
    AddScript(&child, ReceiverClass(), "child");
    AddScript(&leaf, ReceiverClass(), "leaf");
    AddScript(&other, ReceiverClass(), "other");
    Events().clear();
    EXPECT_TRUE(SendMessageUpwards(leaf, "Ping", nullptr));
    // The walk goes from the leaf through its parents; other hangs on a different branch below the
    // root and gets nothing.
    EXPECT_EQ(std::vector<std::string>({"leaf:Ping", "child:Ping", "root:Ping"}), Events());
    Events().clear();
    EXPECT_TRUE(BroadcastMessage(root, "Ping", nullptr));
    // A broadcast goes depth first, so the leaf below child comes before other, which is a direct
    // child of the root.
    EXPECT_EQ(std::vector<std::string>({"root:Ping", "child:Ping", "leaf:Ping", "other:Ping"}), Events());
    DestroyObjectWithChecks(&root);
}

TEST_F(SendMessageTest, MissingReceiverIsAnErrorOnlyWhenRequired)
{
    GameObject& go = NewGameObject("lonely");
    AddScript(&go, ReceiverClass(), "r");
    struct Case
    {
        SendMessageDirection direction;
        int options;
        const char* expected; // null: nothing logged
    };
    // With a required receiver the message begins with the name of the direction used; without one
    // the same miss must stay silent.
    const Case cases[] = {
        {kSendMessageToObject, kRequireReceiver, "SendMessage Nope has no receiver!"},
        {kSendMessageUpwards, kRequireReceiver, "SendMessageUpwards Nope has no receiver!"},
        {kBroadcastMessage, kRequireReceiver, "BroadcastMessage Nope has no receiver!"},
        {kSendMessageToObject, kDontRequireReceiver, nullptr},
        {kBroadcastMessage, kDontRequireReceiver, nullptr},
    };
    for (const Case& c : cases)
    {
        // A new capture in every round starts from zero, so the count covers just the one send.
        PreLogCapture log;
        EXPECT_FALSE(SendMessageWithOptions(go, "Nope", nullptr, c.direction, c.options));
        if (c.expected == nullptr)
            EXPECT_EQ(0u, log.Count()) << "logged although no receiver was required";
        else
        {
            ASSERT_EQ(1u, log.Count());
            EXPECT_EQ(c.expected, log.Entries()[0].message);
            // The error names the game object as its source, as there is no script it could belong
            // to.
            EXPECT_EQ(go.GetInstanceID(), log.Entries()[0].instanceID);
            EXPECT_NE(0u, log.Entries()[0].mode & kError);
        }
    }
    PreLogCapture log;
    // The counterpart: with a receiver present, the strict option must log nothing.
    EXPECT_TRUE(SendMessageWithOptions(go, "Ping", nullptr, kSendMessageToObject, kRequireReceiver));
    EXPECT_EQ(0u, log.Count());
    DestroyObjectWithChecks(&go);
}
} // namespace
