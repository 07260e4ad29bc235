/*
 * Brings the engine up for the physics tests and gives each test a module, a manager, a clock and
 * a log of its own. Class registration and script start-up happen once per process; SetUp then
 * restarts the module on the fixture's driver, and TearDown destroys what the test made before it
 * leaves the module running on the null driver. A script probe turns physics messages into entries
 * of two process-wide lists, which TearDown empties so that no test sees another's messages.
 */
#include "Runtime/Physics/Tests/PhysicsTestFixture.h"

#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/Core/BaseClasses/RegisterNativeClasses.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/Filters/MeshRenderer.h"
#include "Runtime/Filters/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Serialize/ObjectSerializationUtilities.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/TestSupport/Scripts/TestScriptAPI.h"

namespace PhysicsTests
{
// One list for the whole process, made at first use. The reference lets the probes append to it
// and tests clear it between steps.
std::vector<std::string>& Heard()
{
    static std::vector<std::string> heard;
    return heard;
}

std::vector<SeenCollision>& SeenCollisions()
{
    static std::vector<SeenCollision> seen;
    return seen;
}

namespace
{
// Gives "null" for a reference that converts to false, "?" for a component without a game object,
// and otherwise the game object's name, so a test can tell the three apart.
std::string NameOf(const ScriptRuntime::Ref<OrvexEngine::Component>& component)
{
    if (!OrvexEngine::Object::op_Implicit(component))
        return "null";
    ::Object* native = component->GetNativeObject();
    auto* owner = static_cast<Component*>(native)->GetGameObjectPtr();
    return owner != nullptr ? owner->GetName() : "?";
}

// The script that AddProbe attaches. Its handlers run while messages are being sent, so they
// record plain values for the test to check afterwards.
class PhysicsProbe : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(PhysicsProbe, OrvexEngine::MonoBehaviour)
public:
    std::string Self() const
    {
        // The reference takes a non-const pointer; the cast is harmless because NameOf just reads
        // through it.
        return NameOf(ScriptRuntime::Ref<OrvexEngine::Component>(const_cast<PhysicsProbe*>(this)));
    }
    // Copies the names, vectors and contact count out of the collision at once, so the records do
    // not depend on the script object later. One call adds one entry to each of the two lists.
    void Collided(const char* message, ScriptRuntime::Ref<OrvexEngine::Collision> collision)
    {
        SeenCollision seen;
        seen.receiver = Self();
        seen.message = message;
        seen.otherCollider = NameOf(collision->get_collider());
        seen.otherBody = NameOf(collision->get_rigidbody());
        const OrvexEngine::Vector3 v = collision->get_relativeVelocity();
        seen.relativeVelocity = Vector3f(v.x, v.y, v.z);
        seen.contacts = collision->get_contacts().Length();
        // Without contacts there is no element 0 to read, and the two fields of the first contact
        // keep their initial values.
        if (seen.contacts > 0)
        {
            const OrvexEngine::ContactPoint& first = collision->get_contacts()[0];
            seen.firstThisCollider = NameOf(first.get_thisCollider());
            seen.firstNormal = Vector3f(first.get_normal().x, first.get_normal().y, first.get_normal().z);
        }
        SeenCollisions().push_back(seen);
        // A collision entry such as "a:Enter" leaves the other object out; its name is in the
        // SeenCollision record. A trigger has no such record, so its entry carries it:
        // "a:TriggerEnter:b".
        Heard().push_back(seen.receiver + ":" + message);
    }
    void Triggered(const char* message, ScriptRuntime::Ref<OrvexEngine::Collider> other)
    {
        Heard().push_back(Self() + ":" + message + ":" + NameOf(other));
    }
    void OnCollisionEnter(ScriptRuntime::Ref<OrvexEngine::Collision> c) { Collided("Enter", c); }
    void OnCollisionStay(ScriptRuntime::Ref<OrvexEngine::Collision> c) { Collided("Stay", c); }
    void OnCollisionExit(ScriptRuntime::Ref<OrvexEngine::Collision> c) { Collided("Exit", c); }
    void OnTriggerEnter(ScriptRuntime::Ref<OrvexEngine::Collider> other) { Triggered("TriggerEnter", other); }
    void OnTriggerStay(ScriptRuntime::Ref<OrvexEngine::Collider> other) { Triggered("TriggerStay", other); }
    void OnTriggerExit(ScriptRuntime::Ref<OrvexEngine::Collider> other) { Triggered("TriggerExit", other); }
    // Writes "+" for an impulse above zero and "0" for the rest, so tests need not match an exact
    // number.
    void OnJointBreak(float impulse) { Heard().push_back(Self() + ":JointBreak:" + (impulse > 0 ? "+" : "0")); }
};
} // namespace
} // namespace PhysicsTests

// Binds the handlers under the names the messages use; a handler added to the class needs a line
// here too. The assembly named here is also in the list given to the script manager below.
ORVEX_SCRIPT_CLASS(PhysicsTests::PhysicsProbe, "Assembly-CSharp.dll", "", "PhysicsProbe")
{
    using PhysicsTests::PhysicsProbe;
    c.Method<&PhysicsProbe::OnCollisionEnter>("OnCollisionEnter");
    c.Method<&PhysicsProbe::OnCollisionStay>("OnCollisionStay");
    c.Method<&PhysicsProbe::OnCollisionExit>("OnCollisionExit");
    c.Method<&PhysicsProbe::OnTriggerEnter>("OnTriggerEnter");
    c.Method<&PhysicsProbe::OnTriggerStay>("OnTriggerStay");
    c.Method<&PhysicsProbe::OnTriggerExit>("OnTriggerExit");
    c.Method<&PhysicsProbe::OnJointBreak>("OnJointBreak");
}

namespace PhysicsTests
{
void EnsurePhysicsClasses()
{
    // A static local is initialised once, so the lambda runs on the first call and later calls do
    // nothing.
    static const bool done = []
    {
        SetPlayMode(true);
        if (GetPersistentManagerPtr() == nullptr)
            CreatePersistentManager();
        RegisterNativeClasses();
        RegisterMonoBehaviourClassCallbacks();
        RegisterMonoScriptClassCallbacks();
        RegisterPhysicsModuleClasses();
        // This class and the next three may already be registered in the same process, so each is
        // asked for first.
        if (!ClassCallbacksRegistered(ClassID(Mesh)))
            RegisterClassCallbacks(ClassID(Mesh), Mesh::RegisterClass, nullptr, nullptr, nullptr);
        if (!ClassCallbacksRegistered(ClassID(SkinnedMeshRenderer)))
            RegisterClassCallbacks(ClassID(SkinnedMeshRenderer), SkinnedMeshRenderer::RegisterClass,
                                   SkinnedMeshRenderer::InitializeClass, nullptr, SkinnedMeshRenderer::CleanupClass);
        if (!ClassCallbacksRegistered(ClassID(MeshFilter)))
            RegisterClassCallbacks(ClassID(MeshFilter), MeshFilter::RegisterClass, nullptr, nullptr, nullptr);
        if (!ClassCallbacksRegistered(ClassID(MonoManager)))
            RegisterClassCallbacks(ClassID(MonoManager), MonoManager::RegisterClass, nullptr, nullptr, nullptr);
        // Comes after all registrations above, so that it covers them; the message tables are
        // built once the classes are initialised.
        Object::InitializeAllClasses();
        CreateMessageHandlerTable();
        Object::CallInitializeClass();
        BuildClassMessageTables();
        // EXPECT and not ASSERT: the lambda returns a value, and a failing ASSERT needs a function
        // returning void.
        EXPECT_TRUE(InitScriptingRuntime("", {}));
        Object::CreateObjectOfClass(ClassID(MonoManager), 0, kMemScriptManager, kCreateObjectDefault);
        MonoManager& manager = *GetMonoManagerIfPresent();
        // The names are set before the awake, which is the first call to work with them.
        manager.SetAssemblyNames({"OrvexEngine.dll", "Assembly-CSharp.dll"});
        manager.AwakeAfterLoad(kDefaultAwakeFromLoad);
        return true;
    }();
    (void)done;
}

void PhysicsTest::SetUp()
{
    EnsurePhysicsClasses();
    // The recorder and the clock are in place before RestartOn, so they are there for the module's
    // start as well.
    m_Log = new LogRecorder();
    SetPhysicsClock(&m_Clock);
    RestartOn(Driver());
}

void PhysicsTest::TearDown()
{
    // Goes backwards, so later objects are destroyed before those they may have been built on. Ids
    // are kept instead of pointers because a test may have destroyed an object already; its lookup
    // then finds nothing.
    for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
        if (Object* object = FindObjectByInstanceID(*it))
            DestroyObjectWithChecks(object);
    m_Objects.clear();
    // The manager goes while the module still runs, in the same order as in RestartOn.
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        DeleteObjectNow(manager);
    CleanupPhysics();
    PhysicsKit::SetDriver(PhysicsKit::GetNullDriver());
    InitializePhysics();
    // The clock is a member of this fixture, so the module must not keep its address once the test
    // ends.
    SetPhysicsClock(nullptr);
    PhysicsKit::Recording::ClearCallLog();
    Heard().clear();
    SeenCollisions().clear();
    // Deleted last, so the recorder outlives the clean-up above.
    delete m_Log;
    m_Log = nullptr;
}

void PhysicsTest::RestartOn(const PhysicsKit::Driver& driver)
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        DeleteObjectNow(manager);
    // The driver is changed between clean-up and start, while the module is down. The manager
    // needs a running module, so it is made last.
    CleanupPhysics();
    PhysicsKit::SetDriver(driver);
    InitializePhysics();
    NewManager();
}

PhysicsManager& PhysicsTest::NewManager()
{
    // The old manager goes first: a manager made while another holds the slot does not get the
    // contact reports.
    if (PhysicsManager* old = GetPhysicsManagerPtr())
        DeleteObjectNow(old);
    auto* manager = static_cast<PhysicsManager*>(
        Object::CreateObjectOfClass(ClassID(PhysicsManager), 0, kMemManager, kCreateObjectDefault));
    // The slot is filled before the awake, so code that looks the manager up during it finds this
    // one.
    SetGameManager(kPhysicsManager, manager);
    manager->AwakeAfterLoad(kDefaultAwakeFromLoad);
    return *manager;
}

GameObject& PhysicsTest::NewGameObject(const char* name, GameObject* parent)
{
    GameObject& go = CreateGameObject(name, "Transform", nullptr);
    if (parent != nullptr)
        go.GetTransform().SetParent(&parent->GetTransform());
    else
        m_Objects.push_back(go.GetInstanceID());
    return go;
}

Component* PhysicsTest::AddComponentOfClass(GameObject& go, int classID)
{
    std::string error;
    Component* component = AddComponent(go, classID, &error);
    // A failure here is recorded with the reason AddComponent gave, but does not stop the test.
    EXPECT_NE(component, nullptr) << error;
    return component;
}

Object* PhysicsTest::MakeObject(int classID)
{
    Object* object = Object::CreateObjectOfClass(classID, 0, kMemBaseObject, kCreateObjectDefault);
    // Reset gives the object its defaults before it is awakened as one created from code.
    object->Reset();
    object->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    m_Objects.push_back(object->GetInstanceID());
    return object;
}

// This cast and the two below are unchecked and hold only while the recording driver is in use,
// not after a restart on the null driver.
PhysicsKit::Recording::RecordingShape& RecordedShape(PhysicsKit::Shape* shape)
{
    EXPECT_NE(shape, nullptr);
    return *static_cast<PhysicsKit::Recording::RecordingShape*>(shape);
}

PhysicsKit::Recording::RecordingActor& RecordedActor(PhysicsKit::Actor* actor)
{
    EXPECT_NE(actor, nullptr);
    return *static_cast<PhysicsKit::Recording::RecordingActor*>(actor);
}

PhysicsKit::Recording::RecordingScene& RecordedScene(PhysicsKit::Scene* scene)
{
    EXPECT_NE(scene, nullptr);
    return *static_cast<PhysicsKit::Recording::RecordingScene*>(scene);
}

MonoBehaviour& AddProbe(GameObject& go)
{
    auto* behaviour = static_cast<MonoBehaviour*>(
        Object::CreateObjectOfClass(ClassID(MonoBehaviour), 0, kMemBaseObject, kCreateObjectDefault));
    // The class is set before the component is added, so the game object receives a behaviour that
    // already knows its script.
    behaviour->SetScriptClass(&ScriptRuntime::ClassOf<PhysicsProbe>());
    go.AddComponentInternal(behaviour);
    return *behaviour;
}

RoundTrip WriteReadWrite(Object& original, Object& copy)
{
    RoundTrip trip;
    // Owners stay out: each copy keeps its own game object.
    WriteObjectToVector(original, trip.written, kIgnoreObjectLinks);
    // The flags must be the same in all three calls, or the bytes would be read in another layout
    // than they were written in.
    trip.readWhole = ReadObjectFromVector(copy, trip.written, kIgnoreObjectLinks);
    WriteObjectToVector(copy, trip.rewritten, kIgnoreObjectLinks);
    return trip;
}
} // namespace PhysicsTests
