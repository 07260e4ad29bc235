#include "Runtime/Mono/Tests/ScriptingTestFixture.h"

#include <cstring>
#include <mutex>

#include "Runtime/Core/BaseClasses/Component.h"
#include "Runtime/Core/BaseClasses/NamedObject.h"
#include "Runtime/Core/BaseClasses/RegisterNativeClasses.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/TestSupport/TestClass.h"

namespace SR = ScriptRuntime;
using namespace ScriptingFacadeTests;

// ---------------------------------------------------------------------------
// Native stand-ins

namespace
{
class StandInTexture : public NamedObject
{
    ORVEX_TEST_CLASS(StandInTexture, NamedObject, 27, "Texture", true)
    StandInTexture(MemLabelId label, ObjectCreationMode mode)
        : NamedObject(label, mode)
    {
    }
};
// Wrapper tests create this class by its id 28 and expect a wrapper of the script class Texture2D,
// so id and name must stay in step with them.
class StandInTexture2D : public StandInTexture
{
    ORVEX_TEST_CLASS(StandInTexture2D, StandInTexture, 28, "Texture2D", false)
    StandInTexture2D(MemLabelId label, ObjectCreationMode mode)
        : StandInTexture(label, mode)
    {
    }
};
// A native class whose script class is only in OrvexEngine.Audio (the real
// audio classes have twins in OrvexEngine, which the lookup prefers).
class StandInAudioOnly : public NamedObject
{
    ORVEX_TEST_CLASS(StandInAudioOnly, NamedObject, 227, "AudioOnlyStandIn", false)
    StandInAudioOnly(MemLabelId label, ObjectCreationMode mode)
        : NamedObject(label, mode)
    {
    }
};
class StandInRenderer : public ::Component
{
    ORVEX_TEST_CLASS(StandInRenderer, ::Component, 25, "Renderer", true)
    StandInRenderer(MemLabelId label, ObjectCreationMode mode)
        : ::Component(label, mode)
    {
    }
};
// The fixture declares no script class named MeshRenderer. Id 23 therefore resolves to the script
// Renderer of its native base, while the script Renderer maps back to 25, not 23.
class StandInMeshRenderer : public StandInRenderer
{
    ORVEX_TEST_CLASS(StandInMeshRenderer, StandInRenderer, 23, "MeshRenderer", false)
    StandInMeshRenderer(MemLabelId label, ObjectCreationMode mode)
        : StandInRenderer(label, mode)
    {
    }
};

// Borrowed pointer to the list behind Dispatched(). It is null outside a running test, and
// CaptureDispatch then drops the entry.
std::vector<DispatchedEntry>* gDispatched = nullptr;

void CaptureDispatch(const std::string& message, const std::string& stackTrace, const std::string& fullStackTrace,
                     int /*errorNum*/, const char* file, int line, unsigned mode, int instanceID, int /*identifier*/)
{
    // Serialises threads that log at the same moment, since push_back may move the whole list.
    static std::mutex lock;
    std::lock_guard<std::mutex> guard(lock);
    if (gDispatched != nullptr)
        gDispatched->push_back(DispatchedEntry{message, stackTrace, fullStackTrace, file, line, mode, instanceID});
}
} // namespace

void ScriptingFacadeTests::RegisterStandInClasses()
{
    // The native class table belongs to the process, while SetUp runs for each test; later calls
    // must not register the same classes again.
    static bool done = false;
    if (done)
        return;
    done = true;
    // Another suite in the same program may have created the persistent manager already.
    if (GetPersistentManagerPtr() == nullptr)
        CreatePersistentManager();
    RegisterNativeClasses();
    RegisterMonoBehaviourClassCallbacks();
    TestSupport::RegisterClassCallbacksOnce<MonoManager>();
    TestSupport::RegisterClassCallbacksOnce<StandInTexture>();
    TestSupport::RegisterClassCallbacksOnce<StandInTexture2D>();
    TestSupport::RegisterClassCallbacksOnce<StandInAudioOnly>();
    TestSupport::RegisterClassCallbacksOnce<StandInRenderer>();
    TestSupport::RegisterClassCallbacksOnce<StandInMeshRenderer>();
    // Comes last so that it covers the classes registered above, which are listed with bases
    // before derived classes.
    Object::InitializeAllClasses();
}

// ---------------------------------------------------------------------------
// Script classes

void Calls::RaiseLong(int32_t length)
{
    // The text travels as an argument of "%s", never as the format itself, and the temporary
    // string lives until the call ends. The length must not be negative: the cast to size_t would
    // turn -1 into an enormous size.
    RaiseOrvexException("%s", std::string(size_t(length), 'x').c_str());
}

void Calls::TakeBool(bool value)
{
    // The method returns nothing, so the static is what a test can check: 1 for true, 0 for false.
    lastBoolBits = value ? 1u : 0u;
}

// Folds the arguments into one number so that a lost one shows. With true, 2, 0.5, a non-null
// object, the vector (1, 2, 3) and an array of length 2 the result is 1000 + 2 + 0.5 + 6 + 10000 +
// 200000 = 211008.5. A null object or array adds nothing, and the string goes to lastText.
float Calls::Mix(bool flag, int32_t i, float f, SR::Ref<SR::String> s, SR::Ref<SR::Object> o, Vector3Like v,
                 SR::Ref<SR::Array> a)
{
    lastText = SR::ToUtf8(s);
    return (flag ? 1000.0f : 0.0f) + float(i) + f + v.x + v.y + v.z + (o ? 10000.0f : 0.0f) +
           (a ? float(a->GetLength()) * 100000.0f : 0.0f);
}

void Calls::LogFromScript(int32_t mode)
{
    std::string file = "Assets/Game.cs";
    int line = 12;
    // The traces are statics, so text from an earlier call must go before the hook fills them.
    hookStackTrace.clear();
    hookFullStackTrace.clear();
    StackTraceLogHook("message", hookStackTrace, hookFullStackTrace, 0, file, line, unsigned(mode), 0);
}

// The script name is Object, unlike the C++ name. Native classes without a closer script class,
// such as MonoManager, resolve to this one.
ORVEX_SCRIPT_CLASS(ScriptingFacadeTests::EngineObject, kTestEngineModule, "OrvexEngine", "Object")
{
    c.Field("m_InstanceID", &EngineObject::m_InstanceID, SR::FieldAttr::Private);
    c.Field("m_CachedPtr", &EngineObject::m_CachedPtr, SR::FieldAttr::Private);
}
ORVEX_SCRIPT_CLASS(ScriptingFacadeTests::Component, kTestEngineModule, "OrvexEngine", "Component") {}
ORVEX_SCRIPT_CLASS(ScriptingFacadeTests::Renderer, kTestEngineModule, "OrvexEngine", "Renderer") {}
ORVEX_SCRIPT_CLASS(ScriptingFacadeTests::Behaviour, kTestEngineModule, "OrvexEngine", "Behaviour") {}
ORVEX_SCRIPT_CLASS(ScriptingFacadeTests::MonoBehaviour, kTestEngineModule, "OrvexEngine", "MonoBehaviour") {}
ORVEX_SCRIPT_CLASS(ScriptingFacadeTests::ScriptableObject, kTestEngineModule, "OrvexEngine", "ScriptableObject") {}
ORVEX_SCRIPT_CLASS(ScriptingFacadeTests::Texture, kTestEngineModule, "OrvexEngine", "Texture")
{
    c.Attributes(SR::ClassAttr::Abstract);
}
ORVEX_SCRIPT_CLASS(ScriptingFacadeTests::Texture2D, kTestEngineModule, "OrvexEngine", "Texture2D") {}
ORVEX_SCRIPT_CLASS(ScriptingFacadeTests::AudioOnlyStandIn, kTestEngineModule, "OrvexEngine.Audio", "AudioOnlyStandIn")
{
}

ORVEX_SCRIPT_CLASS(ScriptingFacadeTests::Node, kTestGameModule, "", "Node")
{
    c.Field("next", &Node::next);
    c.Field("other", &Node::other);
}

ORVEX_SCRIPT_CLASS(ScriptingFacadeTests::SearchBase, kTestGameModule, "", "SearchBase")
{
    c.Method<&SearchBase::Count>("Count");
    c.Method<&SearchBase::OnlyInBase>("OnlyInBase");
}
ORVEX_SCRIPT_CLASS(ScriptingFacadeTests::SearchDerived, kTestGameModule, "", "SearchDerived")
{
    c.Method<&SearchDerived::StaticCount>("Count");
    // Both overloads share the name Hit and differ in parameters; the result tells which one a
    // search picked, 100 + v or 200.
    c.Method<&SearchDerived::HitWithInt>("Hit");
    c.Method<&SearchDerived::HitPlain>("Hit");
    c.Method<&SearchDerived::GenericPick>("Pick");
    // Its place between the two Pick rows matters: GenericPick, returning 300, is the generic one
    // and PlainPick, returning 400, the ordinary one.
    c.GenericDefinition();
    c.Method<&SearchDerived::PlainPick>("Pick");
}

ORVEX_SCRIPT_CLASS(ScriptingFacadeTests::Vector3Like, kTestGameModule, "", "Vector3Like")
{
    c.Field("x", &Vector3Like::x);
    c.Field("y", &Vector3Like::y);
    c.Field("z", &Vector3Like::z);
}

ORVEX_SCRIPT_CLASS(ScriptingFacadeTests::Calls, kTestGameModule, "", "Calls")
{
    c.Method<&Calls::Boom>("Boom");
    c.Method<&Calls::RaiseLong>("RaiseLong");
    c.Method<&Calls::After>("After");
    c.Method<&Calls::ReturnFalse>("ReturnFalse");
    c.Method<&Calls::ReturnTrue>("ReturnTrue");
    c.Method<&Calls::ReturnInt>("ReturnInt");
    c.Method<&Calls::TakeBool>("TakeBool");
    c.Method<&Calls::Mix>("Mix");
    c.Method<&Calls::ThrowingExtract>("ThrowingExtract");
    c.Method<&Calls::LogFromScript>("LogFromScript");
}

ORVEX_SCRIPT_CLASS(ScriptingFacadeTests::CoreShadow, kTestGameModule, "System", "String") {}
// Both test modules define a global Shared, so the module order given in SetUp matters to a lookup
// by name.
ORVEX_SCRIPT_CLASS(ScriptingFacadeTests::SharedInEngine, kTestEngineModule, "", "Shared") {}
ORVEX_SCRIPT_CLASS(ScriptingFacadeTests::SharedInGame, kTestGameModule, "", "Shared") {}
ORVEX_SCRIPT_CLASS(ScriptingFacadeTests::GameTransform, kTestGameModule, "", "Transform") {}
ORVEX_SCRIPT_CLASS(ScriptingFacadeTests::TrackedReference, kTestEngineModule, "OrvexEngine", "TrackedReference")
{
    c.Field("m_Ptr", &TrackedReference::m_Ptr, SR::FieldAttr::Private);
}

ORVEX_SCRIPT_CLASS(ScriptingFacadeTests::StaticHolder, kTestGameModule, "", "StaticHolder")
{
    // Static storage outlives a test: an object left here stays referenced until the slot is
    // assigned again.
    c.StaticField("held", &StaticHolder::held);
}

// ---------------------------------------------------------------------------
// Fixture

std::vector<DispatchedEntry>& ScriptingFixture::Dispatched()
{
    static std::vector<DispatchedEntry> entries;
    return entries;
}

void ScriptingFixture::SetUp()
{
    RegisterStandInClasses();
    // A failure here leaves SetUp with m_Manager still null. GoogleTest calls TearDown even then,
    // which is harmless because m_PreviousNames is empty and the manager is not touched.
    ASSERT_TRUE(InitScriptingRuntime("", {}));
    m_Manager = GetMonoManagerIfPresent();
    // A manager created here stays in place after the test, and m_PreviousNames stays empty. One
    // that already exists has its names saved for TearDown.
    if (m_Manager == nullptr)
        m_Manager = static_cast<MonoManager*>(
            Object::CreateObjectOfClass(ClassID(MonoManager), 0, kMemScriptManager, kCreateObjectDefault));
    else
        m_PreviousNames = m_Manager->GetAssemblyNames();
    m_Manager->SetAssemblyNames({kTestEngineModule, kTestGameModule, "OrvexEngine.dll"});
    SetConsoleHook([](int, const char*, va_list) { return 0; }); // the lookups report the rows this program lacks
    m_Manager->AwakeAfterLoad(kDefaultAwakeFromLoad);
    SetConsoleHook(nullptr);
    // Must follow AwakeAfterLoad, which installs the hook being removed.
    SetPreLogHook(nullptr);

    // Emptied before the dispatch is connected, so a test sees entries of its own run.
    Dispatched().clear();
    gDispatched = &Dispatched();
    SetScriptingLogDispatch(&CaptureDispatch);
}

void ScriptingFixture::TearDown()
{
    // Disconnects the source first, then the list it writes to.
    SetScriptingLogDispatch(nullptr);
    gDispatched = nullptr;
    // Another suite of this program may own the manager: give it back its assemblies.
    if (!m_PreviousNames.empty())
    {
        m_Manager->SetAssemblyNames(m_PreviousNames);
        SetConsoleHook([](int, const char*, va_list) { return 0; });
        // Setting the names is not enough; waking the manager again makes it look its classes up
        // in the restored assemblies.
        m_Manager->AwakeAfterLoad(kDefaultAwakeFromLoad);
        SetConsoleHook(nullptr);
        SetPreLogHook(nullptr);
    }
}
