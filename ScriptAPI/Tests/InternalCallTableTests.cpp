/*
 * Checks that script-side engine calls resolve to registered native functions, and that the script
 * API built on them converts values and raises exceptions as expected. Tests built on the fixture
 * put a lambda into the probe's case map and send the message "Run" with its name. The engine
 * delivers that to the probe, which runs the lambda and leaves the result in a shared outcome
 * string. Calls made by reflection leave their trace in a second shared list instead. Tests
 * without the fixture must start the engine and destroy what they create themselves.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Mono/CommonScriptClasses.h"
#include "Runtime/Mono/InternalCallSlot.h"
#include "Runtime/Mono/ScriptingNativeObject.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Mono/TextAsset.h"
#include "ScriptAPI/Application.h"
#include "ScriptAPI/BaseInvokableCall.h"
#include "ScriptAPI/GameObject.h"
#include "ScriptAPI/MonoBehaviour.h"
#include "ScriptAPI/SetupCoroutine.h"
#include "ScriptAPI/Tests/ScriptAPITestEnvironment.h"
#include "ScriptAPI/TextAsset.h"
#include "ScriptAPI/TrackedReference.h"
#include "ScriptAPI/Transform.h"

namespace InternalCallTableTestsCpp
{

namespace SR = ScriptRuntime;
using ScriptRuntime::Ref;

namespace
{
// What the last probe call left: "" when it returned, else "<exception class>: <message>".
std::string& InternalCallTableTestsOutcome()
{
    static std::string outcome;
    return outcome;
}
// Holds one entry per delivered call, in call order, so a test can check both what arrived and
// that nothing else did. The list outlives a single test, which is why SetUp empties it.
std::vector<std::string>& Received()
{
    static std::vector<std::string> received;
    return received;
}

// A script behaviour that runs one member call of the engine API, chosen by
// name, the way game code does, and notes what came back.
class IcallProbe : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(IcallProbe, OrvexEngine::MonoBehaviour)
public:
    // Maps a case name to the code the probe runs for it. The map is static, so its lambdas and
    // the object references they capture would stay alive into later tests if TearDown did not
    // clear it.
    static std::map<std::string, std::function<void(IcallProbe&)>>& Cases()
    {
        static std::map<std::string, std::function<void(IcallProbe&)>> cases;
        return cases;
    }
    // Clears the outcome before the call, so a normal return leaves "" and a script exception
    // leaves its class and message. Other C++ exceptions are not caught here.
    void Run(Ref<SR::String> which)
    {
        InternalCallTableTestsOutcome().clear();
        try
        {
            // With at(), an unregistered name throws std::out_of_range rather than inserting an
            // empty function, so a mistyped case name cannot pass for a case that ran.
            Cases().at(SR::ToUtf8(which))(*this);
        }
        catch (const SR::ScriptException& e)
        {
            InternalCallTableTestsOutcome() =
                e.GetException()->GetClass().GetFullName() + ": " + e.GetException()->GetMessage();
        }
    }
    void Take(int32_t value) { Received().push_back("int " + std::to_string(value)); }
    // Records only whether a transform arrived, so a null argument that got through would show up
    // as "null" and not be confused with a refused call.
    void TakeOwn(Ref<OrvexEngine::Transform> value) { Received().push_back(value ? "transform" : "null"); }
    static void Shout(Ref<SR::String> text) { Received().push_back("static " + SR::ToUtf8(text)); }
};
} // namespace
ORVEX_SCRIPT_CLASS(IcallProbe, "Assembly-CSharp.dll", "", "IcallProbe")
{
    c.Method<&IcallProbe::Run>("Run");
    // Registered as private, yet the tests below reach it both through SendMessage and through
    // SetupCoroutine, so neither route may depend on public access.
    c.Method<&IcallProbe::Take>("Take", SR::MethodAttr::Private);
    c.Method<&IcallProbe::TakeOwn>("TakeOwn");
    c.Method<&IcallProbe::Shout>("Shout", SR::MethodAttr::Private);
}

namespace
{
using OrvexEngine::GameObject;
using OrvexEngine::Transform;
using OrvexEngine::Vector3;

Ref<SR::String> InternalCallTableTestsText(const char* text)
{
    return SR::String::FromUtf8(text);
}

// Gives each test a fresh game object carrying one probe. Both references are script wrappers. The
// native objects behind them are found again through their instance ids.
class InternalCallTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The engine has to be running before the first script object is made, so this comes
        // before GameObject::New and AddComponent.
        ScriptAPITesting::InitializeEngineForScriptAPI();
        Received().clear();
        m_GameObject = GameObject::New(InternalCallTableTestsText("probe holder"));
        m_Probe = m_GameObject->AddComponent<IcallProbe>();
        ASSERT_TRUE(m_Probe);
    }
    void TearDown() override
    {
        // Looks the object up by id instead of keeping a native pointer, so a holder that no
        // longer exists gives null and is skipped rather than destroyed twice.
        if (::Object* go = FindObjectByInstanceID(m_GameObject->GetInstanceID()))
            DestroyObjectWithChecks(go);
        IcallProbe::Cases().clear();
    }
    // Runs the case from script code: the engine sends the message, the probe calls.
    std::string RunFromScript(const char* which)
    {
        // A marker that Run overwrites at once. If the message never reaches the probe, the test
        // sees "not run" instead of the "" that means success.
        InternalCallTableTestsOutcome() = "not run";
        m_GameObject->SendMessage(InternalCallTableTestsText("Run"), InternalCallTableTestsText(which), 0);
        return InternalCallTableTestsOutcome();
    }

    Ref<GameObject> m_GameObject;
    Ref<IcallProbe> m_Probe;
};

// Carries the prefix in and the matches out through the single void* that ForEachInternalCallSlot
// hands to its callback.
struct SlotLookup
{
    std::string prefix;
    std::vector<InternalCallSlotBase*> found;
};

// Collects the slots whose lookup text begins with the prefix. The callback captures nothing and
// gets its state from the user pointer, so lookup must stay alive until the walk ends, which it
// does as a local of this function.
std::vector<InternalCallSlotBase*> SlotsStartingWith(const std::string& prefix)
{
    SlotLookup lookup{prefix, {}};
    ForEachInternalCallSlot(
        [](InternalCallSlotBase& slot, void* user)
        {
            auto& l = *static_cast<SlotLookup*>(user);
            // rfind with position 0 can match only at the very start, so this is a prefix test
            // that does not search the rest of the text.
            if (std::string(slot.GetLookupText()).rfind(l.prefix, 0) == 0)
                l.found.push_back(&slot);
        },
        &lookup);
    return lookup.found;
}

// Binding returns the number of slots it could not resolve and also lists them, so both must be
// empty here. A new script-side call without a registered engine function makes this test fail and
// prints its name.
TEST_F(InternalCallTableTest, EveryScriptSideCallIsBoundAtStartAndEveryNameRegisteredOnce)
{
    std::vector<std::string> failures;
    EXPECT_EQ(0u, BindInternalCallSlots(&failures));
    EXPECT_EQ(std::vector<std::string>{}, failures) << "script-side calls whose name nobody registered";
    EXPECT_EQ(std::vector<std::string>{}, GetDuplicateEngineInternalCalls());
    // Guards the checks above against passing for the wrong reason: with no slots at all there
    // would be no failures and no duplicates either.
    EXPECT_GT(GetInternalCallSlotCount(), 100u);
    // The engine's table has the names the frame's example uses.
    for (const char* name : {"OrvexEngine.Transform::INTERNAL_get_position",
                             "OrvexEngine.Transform::INTERNAL_CALL_TransformPoint", "OrvexEngine.Object::Destroy",
                             "OrvexEngine.GameObject::Internal_CreateGameObject", "OrvexEngine.MonoBehaviour::.ctor",
                             "OrvexEngine.Coroutine::ReleaseCoroutine", "OrvexEngine.Time::get_deltaTime"})
        EXPECT_NE(nullptr, LookupInternalCall(name)) << name;
}

// Builds two bad slots and expects binding to report exactly these two. Constructing a slot is
// enough to make BindInternalCallSlots visit it, and the count of 2 also shows that the other
// slots still resolve.
TEST_F(InternalCallTableTest, AMisspeltOrMistypedBindingIsReportedAtBindingAndRaisesWhenCalled)
{
    // The name lacks an "i" ("positon"), so no engine function is registered under it, although
    // the C++ signature fits the text.
    InternalCallSlot<void (*)(const Transform*, Vector3*)> misspelt(
        "OrvexEngine.Transform::INTERNAL_get_positon(OrvexEngine.Vector3&)");
    // Here the name exists but the C++ type does not fit it: the text names a Vector3 by
    // reference, while the function type takes only the transform and returns an int.
    InternalCallSlot<int32_t (*)(const Transform*)> mistyped(
        "OrvexEngine.Transform::INTERNAL_get_position(OrvexEngine.Vector3&)");
    {
        PreLogCapture log;
        std::vector<std::string> failures;
        EXPECT_EQ(2u, BindInternalCallSlots(&failures));
        EXPECT_EQ(2u, failures.size());
        // The second argument selects the wording: false for a name that was not found, true for a
        // name whose signature does not match. Each slot must be logged with its own reason.
        EXPECT_TRUE(log.Contains(FormatUnresolvedInternalCall(misspelt.GetLookupText(), false)));
        EXPECT_TRUE(log.Contains(FormatUnresolvedInternalCall(mistyped.GetLookupText(), true)));
    }
    // Get on an unresolved slot raises a script exception that carries the name. ADD_FAILURE
    // covers the case where it returns, which the catch block alone would not notice.
    try
    {
        misspelt.Get();
        ADD_FAILURE() << "an unresolved call did not raise";
    }
    catch (const SR::ScriptException& e)
    {
        EXPECT_NE(std::string::npos, e.GetException()->GetMessage().find("INTERNAL_get_positon"));
    }
    EXPECT_THROW(mistyped.Get(), SR::ScriptException);
    // TryGet is the form that does not raise: for the same unresolved slot it returns null, and
    // the caller has to test for it.
    EXPECT_EQ(nullptr, misspelt.TryGet());
}

TEST_F(InternalCallTableTest, AGetterAndItsByReferenceFormShareOneSlotFilledOnce)
{
    // The opening parenthesis belongs to the prefix, so a longer member name that merely starts
    // with INTERNAL_get_position would not be counted.
    const auto slots = SlotsStartingWith("OrvexEngine.Transform::INTERNAL_get_position(");
    ASSERT_EQ(1u, slots.size()) << "the property and its INTERNAL_ method resolve separately";
    // Binding may already have filled the slot at start. Emptying it makes the calls below resolve
    // it again, so the cached function checked later comes from them.
    slots[0]->Unbind();
    Ref<Transform> t = m_GameObject->get_transform();
    IcallProbe::Cases()["position"] = [t](IcallProbe&)
    {
        // Three different values expose swapped components, and the separate test of y against 2
        // fails if byRef is left at its zero start value.
        t->set_position(Vector3{1.0f, 2.0f, 3.0f});
        Vector3 byRef{};
        t->INTERNAL_get_position(byRef);
        // A mismatch is raised as a script exception because the lambda runs inside the probe. It
        // then appears in the outcome string, where "" is expected.
        if (!(t->get_position() == byRef) || byRef.y != 2.0f)
            SR::RaiseArgumentException("position did not round-trip");
    };
    EXPECT_EQ("", RunFromScript("position"));
    // After use, the slot holds the very function the engine table gives for the bare name,
    // although the slot's own text includes the parameter list.
    EXPECT_EQ(LookupInternalCall("OrvexEngine.Transform::INTERNAL_get_position"), slots[0]->GetCachedFunction());
    // The whole text is tried first, then the name cut before "(".
    EXPECT_EQ(LookupInternalCall("OrvexEngine.Transform::INTERNAL_get_position"),
              LookupInternalCall("OrvexEngine.Transform::INTERNAL_get_position(OrvexEngine.Vector3&)"));
}

TEST_F(InternalCallTableTest, ABoolArgumentIsAnIntegerAndAnyNonZeroValueIsTrue)
{
    using SetFlag = void (*)(GameObject*, int32_t);
    // Fetches the raw engine function and calls it with an int32_t, bypassing the bool the script
    // API would pass. The const_cast is needed because reinterpret_cast cannot remove const from
    // the looked-up pointer.
    auto setActive =
        reinterpret_cast<SetFlag>(const_cast<void*>(LookupInternalCall("OrvexEngine.GameObject::SetActive")));
    ASSERT_NE(nullptr, setActive);
    setActive(m_GameObject.Get(), 0);
    EXPECT_FALSE(m_GameObject->get_activeSelf());
    // The value 2 has its lowest bit clear and differs from 1, so code that tests only that bit or
    // compares with 1 would leave the object inactive. The call with 0 before it makes the change
    // visible.
    setActive(m_GameObject.Get(), 2);
    EXPECT_TRUE(m_GameObject->get_activeSelf()) << "2 was not taken as true";
}

// Runs a table of bad calls through the probe and compares the class and message of what each
// raises. The outcome must match exactly, including the difference between an empty message and
// "(null)".
TEST_F(InternalCallTableTest, MembersCalledFromScriptRaiseTheFramesExceptions)
{
    Ref<GameObject> other = GameObject::New(InternalCallTableTestsText("doomed"));
    Ref<Transform> doomed = other->get_transform();
    const int doomedID = doomed->GetInstanceID();
    // Destroys only the native side. The wrapper in doomed stays reachable, which is the state a
    // script is in when it keeps a reference to a destroyed object.
    DestroyObjectWithChecks(FindObjectByInstanceID(other->GetInstanceID()));
    Ref<Transform> own = m_GameObject->get_transform();

    struct Case
    {
        const char* name;
        std::function<void(IcallProbe&)> call;
        std::string outcome;
    };
    // The child cases sit just outside both ends of the valid range: get_childCount() is one past
    // the last index and -1 is one before the first. Destroying null is the one row that expects
    // "", as it must be accepted silently, while instantiating null raises.
    const std::vector<Case> cases = {
        {"dead transform position", [doomed](IcallProbe&) { doomed->get_position(); },
         "System.NullReferenceException: "},
        {"dead transform set",
         [doomed](IcallProbe&) {
             doomed->set_localScale(Vector3{1, 1, 1});
         },
         "System.NullReferenceException: "},
        {"child out of range", [own](IcallProbe&) { own->GetChild(own->get_childCount()); },
         "OrvexEngine.OrvexException: Transform child out of bounds"},
        {"child -1", [own](IcallProbe&) { own->GetChild(-1); },
         "OrvexEngine.OrvexException: Transform child out of bounds"},
        {"find null", [own](IcallProbe&) { own->Find(nullptr); }, "System.NullReferenceException: (null)"},
        {"unknown tag",
         [](IcallProbe&) { GameObject::FindGameObjectsWithTag(InternalCallTableTestsText("NoSuchTag")); },
         "OrvexEngine.OrvexException: Tag: NoSuchTag is not defined!"},
        {"null type", [](IcallProbe& p) { p.GetComponent(Ref<SR::TypeObject>()); },
         "System.ArgumentException: Type cannot be null."},
        {"start null routine", [](IcallProbe& p) { p.StartCoroutine_Auto(nullptr); },
         "System.NullReferenceException: (null)"},
        {"start null name", [](IcallProbe& p) { p.StartCoroutineByName(nullptr, nullptr); },
         "System.NullReferenceException: (null)"},
        {"stop null enumerator", [](IcallProbe& p) { p.StopCoroutineViaEnumerator_Auto(nullptr); },
         "System.NullReferenceException: (null)"},
        {"stop null coroutine", [](IcallProbe& p) { p.StopCoroutine_Auto(nullptr); },
         "System.NullReferenceException: (null)"},
        {"stop unstarted coroutine", [](IcallProbe& p) { p.StopCoroutine_Auto(SR::New<OrvexEngine::Coroutine>()); },
         "System.NullReferenceException: (null)"},
        {"instantiate null", [](IcallProbe&) { OrvexEngine::Object::Instantiate(nullptr); },
         "System.ArgumentException: The thing you want to instantiate is null."},
        {"destroy null", [](IcallProbe&) { OrvexEngine::Object::Destroy(nullptr); }, ""},
    };
    for (const Case& c : cases)
    {
        // Stores the call under its own name before sending that name. The entries stay in the map
        // until TearDown, so names within the table have to be unique.
        IcallProbe::Cases()[c.name] = c.call;
        EXPECT_EQ(c.outcome, RunFromScript(c.name)) << c.name;
    }
    // The id is still readable after destruction, but the conversion to bool says false. Scripts
    // can therefore tell a dead object from a live one without losing its identity.
    EXPECT_EQ(doomedID, doomed->GetInstanceID()) << "a destroyed object lost its id";
    EXPECT_FALSE(OrvexEngine::Object::op_Implicit(Ref<OrvexEngine::Object>(doomed.Get())));
}

// Covers the two ways from a script object to its native one: a wrapper that holds the pointer,
// and one that has only an instance id.
TEST_F(InternalCallTableTest, NativeObjectOfAScriptObjectReadsTheBoundPointerAndTestsOnlyUnboundOnes)
{
    Ref<Transform> t = m_GameObject->get_transform();
    ::Object* native = FindObjectByInstanceID(t->GetInstanceID());
    ASSERT_NE(nullptr, native);
    // Bound: returned as it is, whatever class is asked for.
    EXPECT_EQ(native, GetNativeObjectOfClass(t.Get(), kNativeGameObjectClassID));
    EXPECT_EQ(native, GetNativeTransformOrThrow(t.Get()));
    // Unbound: the registry lookup, with the class test.
    Ref<Transform> unbound = SR::New<Transform>();
    // An object made with New has no native pointer. Giving it the transform's id makes the lookup
    // go through the registry, where the class asked for does matter.
    unbound->m_OrvexRuntimeReferenceData.instanceID = t->GetInstanceID();
    // A transform is a component but not a game object, so the same id gives the object for the
    // first class and null for the second. The throwing form turns that null into a script
    // exception.
    EXPECT_EQ(native, GetNativeObjectOfClass(unbound.Get(), kNativeComponentClassID));
    EXPECT_EQ(nullptr, GetNativeObjectOfClass(unbound.Get(), kNativeGameObjectClassID));
    EXPECT_THROW(GetNativeGameObjectOrThrow(unbound.Get()), SR::ScriptException);
    // No id, or no object at all.
    unbound->m_OrvexRuntimeReferenceData.instanceID = 0;
    // Sets a valid pointer beside an id of 0 to show that the id decides: a stale or stray pointer
    // is not returned when the object has no id.
    unbound->m_OrvexRuntimeReferenceData.cachedPtr = native;
    EXPECT_EQ(nullptr, GetNativeObjectOfClass(unbound.Get(), kNativeObjectClassID)) << "an id of 0 is none";
    EXPECT_EQ(nullptr, GetNativeObjectOfClass(nullptr, kNativeObjectClassID));
    try
    {
        // The exception must have an empty message, unlike the "(null)" seen in some rows of the
        // test above, so both the class and the text are compared.
        GetNativeObjectOrThrow(nullptr);
        ADD_FAILURE();
    }
    catch (const SR::ScriptException& e)
    {
        EXPECT_EQ("System.NullReferenceException", e.GetException()->GetClass().GetFullName());
        EXPECT_EQ("", e.GetException()->GetMessage());
    }
    // A string is a script object but not an engine object. The checked form has to notice that
    // and give null before it treats the argument as having an id and a pointer.
    EXPECT_EQ(nullptr, GetNativeObjectOfClassChecked(InternalCallTableTestsText("not an engine object").Get(),
                                                     kNativeObjectClassID));
}

// Null and empty both convert to "", so IsNull is what tells them apart.
TEST(ScriptStringArgTest, ConvertsToUtf8AndNullToEmpty)
{
    ScriptAPITesting::InitializeEngineForScriptAPI();
    EXPECT_EQ("", ScriptStringArg(nullptr).ToUTF8());
    EXPECT_TRUE(ScriptStringArg(nullptr).IsNull());
    // Mixes one-byte, two-byte and four-byte UTF-8 sequences. Comparing the complete text catches
    // a conversion that drops or splits the longer ones.
    const std::string text = "gr\xC3\xBC\xC3\x9F \xF0\x9F\x8E\xA8";
    EXPECT_EQ(text, ScriptStringArg(SR::String::FromUtf8(text).Get()).ToUTF8());
}

// Checks that the engine found its script-side helpers by name, then calls them directly with good
// and bad arguments. Methods are looked up by name at run time, so mistakes surface as script
// exceptions.
TEST_F(InternalCallTableTest, SetupCoroutineIsFoundByNameAndInvokesByReflection)
{
    const CommonScriptClasses& common = GetCommonScriptClasses();
    EXPECT_NE(nullptr, common.SetupCoroutine_InvokeMember);
    EXPECT_NE(nullptr, common.SetupCoroutine_InvokeStatic);
    EXPECT_NE(nullptr, common.AttributeHelperEngine_GetRequiredComponents);
    EXPECT_NE(nullptr, common.AttributeHelperEngine_GetParentTypeDisallowingMultipleInclusion);

    using OrvexEngine::SetupCoroutine;
    Ref<SR::Object> probe(m_Probe.Get());
    // The int travels boxed as an object and has to be unboxed for Take, which records "int 7".
    SetupCoroutine::InvokeMember(probe, InternalCallTableTestsText("Take"), SR::Box(int32_t(7)));
    // The static form takes the type in place of an instance. Shout is recorded with its own
    // prefix, so the two calls cannot be mistaken for each other.
    SetupCoroutine::InvokeStatic(OrvexEngine::ScriptTypeOf<IcallProbe>(), InternalCallTableTestsText("Shout"),
                                 InternalCallTableTestsText("hi"));
    EXPECT_EQ((std::vector<std::string>{"int 7", "static hi"}), Received());
    // No value, no argument: only a method without parameters would do.
    EXPECT_THROW(SetupCoroutine::InvokeMember(probe, InternalCallTableTestsText("TakeOwn"), nullptr),
                 SR::ScriptException);
    // Drops the earlier entries so that the next comparison sees only the call that passes a real
    // transform.
    Received().clear();
    SetupCoroutine::InvokeMember(probe, InternalCallTableTestsText("TakeOwn"),
                                 Ref<SR::Object>(m_GameObject->get_transform().Get()));
    EXPECT_EQ(std::vector<std::string>{"transform"}, Received());
    EXPECT_THROW(SetupCoroutine::InvokeMember(nullptr, InternalCallTableTestsText("Take"), nullptr),
                 SR::ScriptException);
    // The method exists and takes one parameter, but a string is not a Transform, so the call must
    // be refused instead of passing the wrong object on.
    EXPECT_THROW(SetupCoroutine::InvokeMember(probe, InternalCallTableTestsText("TakeOwn"),
                                              InternalCallTableTestsText("not a transform")),
                 SR::ScriptException);
    EXPECT_THROW(SetupCoroutine::InvokeMember(probe, InternalCallTableTestsText("NoSuchMethod"), nullptr),
                 SR::ScriptException);
}

// Sends the same message twice, first with a value of the wrong type and then with a fitting one.
// The second send shows that the receiver was reachable, so the empty list after the first means a
// refusal and not a lost message.
TEST_F(InternalCallTableTest, AMessageValueThatFitsNoParameterDirectlyGoesThroughSetupCoroutine)
{
    // A string for an int parameter: the engine hands it to reflection, which
    // refuses it; the failure is logged, the receiver is not called.
    PreLogCapture log;
    m_GameObject->SendMessage(InternalCallTableTestsText("Take"), InternalCallTableTestsText("seven"), 0);
    EXPECT_EQ(std::vector<std::string>{}, Received());
    m_GameObject->SendMessage(InternalCallTableTestsText("Take"), SR::Box(int32_t(5)), 0);
    EXPECT_EQ(std::vector<std::string>{"int 5"}, Received());
}

// Two handles are equal when they hold the same record pointer, even if they are different script
// objects. A handle holding null equals null from either side.
TEST(TrackedReferenceTest, EqualityFollowsTheHeldRecordAndNullMatchesAnEmptyHandle)
{
    ScriptAPITesting::InitializeEngineForScriptAPI();
    using OrvexEngine::TrackedReference;
    // Only the addresses of these two ints matter. They stand for two distinct records, and the
    // tests rely on nothing but the pointers being different.
    int recordA = 0;
    int recordB = 0;
    auto handle = [](void* record)
    {
        Ref<TrackedReference> r = SR::New<TrackedReference>();
        r->m_Ptr = record;
        return r;
    };
    Ref<TrackedReference> a1 = handle(&recordA), a2 = handle(&recordA), b = handle(&recordB), empty = handle(nullptr);
    EXPECT_TRUE(TrackedReference::op_Equality(a1, a2));
    EXPECT_FALSE(TrackedReference::op_Equality(a1, b));
    EXPECT_TRUE(TrackedReference::op_Inequality(a1, b));
    EXPECT_TRUE(TrackedReference::op_Equality(nullptr, nullptr));
    EXPECT_TRUE(TrackedReference::op_Equality(empty, nullptr));
    EXPECT_TRUE(TrackedReference::op_Equality(nullptr, empty));
    EXPECT_FALSE(TrackedReference::op_Equality(a1, nullptr));
    EXPECT_TRUE(a1->Equals(Ref<SR::Object>(a2.Get())));
    EXPECT_FALSE(a1->Equals(InternalCallTableTestsText("a string")));
    EXPECT_TRUE(empty->Equals(InternalCallTableTestsText("a string"))) << "a non-handle counts as null";
    // Equal handles must give equal hash codes, or they would count as different keys in a hashed
    // collection. Hence a1 and a2, two objects for one record, are compared.
    EXPECT_EQ(a1->GetHashCode(), a2->GetHashCode());
}

// The check accepts null and an instance of the wanted type or a subclass, and raises for anything
// else. Transform passes as a Component, while GameObject, though an engine object too, does not.
TEST(BaseInvokableCallTest, ThrowOnInvalidArgPassesNullAndInstancesAndNamesBothTypesOtherwise)
{
    ScriptAPITesting::InitializeEngineForScriptAPI();
    using OrvexEngine::Events::BaseInvokableCall;
    EXPECT_NO_THROW(BaseInvokableCall::ThrowOnInvalidArg<OrvexEngine::Component>(nullptr));
    Ref<GameObject> go = GameObject::New(InternalCallTableTestsText("arg"));
    Ref<SR::Object> transform(go->get_transform().Get());
    EXPECT_NO_THROW(BaseInvokableCall::ThrowOnInvalidArg<OrvexEngine::Component>(transform)) << "a subclass failed";
    try
    {
        BaseInvokableCall::ThrowOnInvalidArg<OrvexEngine::Component>(Ref<SR::Object>(go.Get()));
        ADD_FAILURE() << "a game object passed as a component";
    }
    catch (const SR::ScriptException& e)
    {
        EXPECT_EQ("System.ArgumentException", e.GetException()->GetClass().GetFullName());
        // The actual type comes first and the wanted type second. The two searches below also make
        // sure that both full names really appear, which comparing with the formatter alone would
        // not prove.
        EXPECT_EQ(BaseInvokableCall::FormatInvalidArg(GameObject::StaticClass(), OrvexEngine::Component::StaticClass()),
                  e.GetException()->GetMessage());
        EXPECT_NE(std::string::npos, e.GetException()->GetMessage().find("OrvexEngine.GameObject"));
        EXPECT_NE(std::string::npos, e.GetException()->GetMessage().find("OrvexEngine.Component"));
    }
    // There is no fixture here to clean up, so the game object is destroyed by hand.
    DestroyObjectWithChecks(FindObjectByInstanceID(go->GetInstanceID()));
}

TEST(SystemLanguageTest, ValuesFollowTheDeviceLanguageCodes)
{
    using OrvexEngine::SystemLanguage;
    struct Row
    {
        SystemLanguage language;
        int32_t value;
        const char* name;
    };
    // Two enumerators share the value 18, so no function can tell them apart and both rows expect
    // the name "Hugarian". The other rows pin numbers at the start, middle and end of the range.
    const Row rows[] = {{SystemLanguage::Afrikaans, 0, "Afrikaans"},
                        {SystemLanguage::English, 10, "English"},
                        {SystemLanguage::Hugarian, 18, "Hugarian"},
                        {SystemLanguage::Hungarian, 18, "Hugarian"},
                        {SystemLanguage::SerboCroatian, 31, "SerboCroatian"},
                        {SystemLanguage::Vietnamese, 39, "Vietnamese"},
                        {SystemLanguage::Unknown, 40, "Unknown"}};
    for (const Row& row : rows)
    {
        EXPECT_EQ(row.value, int32_t(row.language)) << row.name;
        EXPECT_STREQ(row.name, OrvexEngine::GetSystemLanguageName(row.language));
    }
    // The value 41 lies one past Unknown (40). The name lookup must fall back to "Unknown" for it
    // instead of reading beyond its names.
    EXPECT_STREQ("Unknown", OrvexEngine::GetSystemLanguageName(SystemLanguage(41)));
}

// Text and bytes come from the same five stored bytes: the text stops at the zero and gives "ab",
// while the byte array keeps all 5.
TEST_F(InternalCallTableTest, TextAssetTextEndsAtTheFirstZeroByteWhileBytesKeepsAll)
{
    auto* native = static_cast<::TextAsset*>(
        Object::CreateObjectOfClass(ClassID(TextAsset), 0, kMemBaseObject, kCreateObjectDefault));
    // The length has to be given. Built from the literal alone, the std::string would itself end
    // at the zero byte and the asset would never hold the last two letters.
    native->SetScriptText(std::string("ab\0cd", 5));
    Ref<OrvexEngine::TextAsset> asset =
        SR::As<OrvexEngine::TextAsset>(Ref<SR::Object>(GetOrCreateScriptingWrapper(native)));
    ASSERT_TRUE(asset);
    EXPECT_EQ("ab", SR::ToUtf8(asset->get_text()));
    EXPECT_EQ(5u, asset->get_bytes()->GetLength());
    DestroyObjectWithChecks(native);
}
} // namespace
} // namespace InternalCallTableTestsCpp
