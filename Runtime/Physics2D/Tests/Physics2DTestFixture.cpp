/*
 * Builds and clears away the surroundings in which each 2D physics test runs. SetUp registers the
 * classes on first use, hooks the log, installs the test's host, makes a new world and puts fresh
 * settings in their manager slot; TearDown empties the slot, destroys the tracked objects and
 * takes the host and hooks out again. Objects are tracked by instance ID and not by pointer, so a
 * test may destroy them early. The probe's handlers turn physics messages into short strings that
 * a test can compare.
 */
#include "Runtime/Physics2D/Tests/Physics2DTestFixture.h"

#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/Core/BaseClasses/RegisterNativeClasses.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Text/Sprite.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Internal/CollisionListener2D.h"
#include "Runtime/Physics2D/Tests/Physics2DProbe.h"
#include "Runtime/Serialize/PersistentManager.h"

namespace Physics2DTests
{
namespace
{
// A plain function, since the hook has no fixture to call on; it stores into the static list
// behind Logs().
void RecordLog(const std::string& message, std::string&, std::string&, int, std::string&, int&, unsigned mode, int)
{
    Physics2DTest::Logs().push_back(LoggedMessage{message, mode});
}

int SilenceConsole(int, const char*, va_list)
{
    return 0;
}

// Gives "-" for a null component and for one without a game object, so a recorded string has a
// second word in either case.
std::string NameOf(const Component* component)
{
    const GameObject* go = component != nullptr ? component->GetGameObjectPtr() : nullptr;
    return go != nullptr ? go->GetName() : "-";
}

// sideA says that the receiver is on the record's A side, which makes the other collider B, and
// the reverse.
void RecordCollision(Object* receiver, int messageID, MessageArgument& argument)
{
    const ContactRecord2D& record = *argument.GetPointerAs<ContactRecord2D>();
    const Collider2D* other = record.sideA ? record.colliderB : record.colliderA;
    // The cast holds because these handlers are registered under the probe's own class ID alone.
    static_cast<Physics2DMessageProbe*>(receiver)->received.push_back(
        std::string(GetMessageHandlerTable().GetMessageName(messageID)) + " " + NameOf(other));
}

// Unlike a collision, a trigger message carries the other collider itself, with no record and no
// sides to sort out.
void RecordTrigger(Object* receiver, int messageID, MessageArgument& argument)
{
    static_cast<Physics2DMessageProbe*>(receiver)->received.push_back(
        std::string(GetMessageHandlerTable().GetMessageName(messageID)) + " " +
        NameOf(argument.GetPointerAs<Collider2D>()));
}
} // namespace

void Physics2DMessageProbe::InitializeClass()
{
    const int id = kClassIDStatic;
    RegisterMessageHandler(id, kOnCollisionEnter2D, RecordCollision, 0);
    RegisterMessageHandler(id, kOnCollisionStay2D, RecordCollision, 0);
    RegisterMessageHandler(id, kOnCollisionExit2D, RecordCollision, 0);
    RegisterMessageHandler(id, kOnTriggerEnter2D, RecordTrigger, 0);
    RegisterMessageHandler(id, kOnTriggerStay2D, RecordTrigger, 0);
    RegisterMessageHandler(id, kOnTriggerExit2D, RecordTrigger, 0);
}

void EnsurePhysics2DClasses()
{
    // The initialiser of a function-local static runs on the first call only, so later tests reuse
    // the registered classes.
    static const bool done = []
    {
        SetPlayMode(true);
        if (GetPersistentManagerPtr() == nullptr)
            CreatePersistentManager();
        RegisterNativeClasses();
        RegisterPhysics2DModuleClasses();
        TestSupport::RegisterClassCallbacksOnce<Physics2DMessageProbe>(&Physics2DMessageProbe::InitializeClass);
        // A polygon collider fits itself to a mesh's box or a sprite's outline.
        TestSupport::RegisterClassCallbacksOnce<Mesh>();
        TestSupport::RegisterClassCallbacksOnce<MeshFilter>(&MeshFilter::InitializeClass);
        TestSupport::RegisterClassCallbacksOnce<Texture2D>();
        TestSupport::RegisterClassCallbacksOnce<Sprite>(&Sprite::InitializeClass);
        Object::InitializeAllClasses();
        // The order matters: the handler table comes first, then the InitializeClass callbacks
        // that register handlers, and the per-class tables last, once those handlers are known.
        CreateMessageHandlerTable();
        Object::CallInitializeClass();
        BuildClassMessageTables();
        return true;
    }();
    (void)done;
}

std::vector<LoggedMessage>& Physics2DTest::Logs()
{
    static std::vector<LoggedMessage> logs;
    return logs;
}

// Counts whole-text matches only; a message with anything before or after the text is not counted.
int Physics2DTest::CountLogs(const std::string& text) const
{
    int n = 0;
    for (const LoggedMessage& log : Logs())
        n += log.text == text;
    return n;
}

void Physics2DTest::SetUp()
{
    EnsurePhysics2DClasses();
    // The list is static and outlives a test, so lines left by the one before must go first.
    Logs().clear();
    SetPreLogHook(&RecordLog);
    SetConsoleHook(&SilenceConsole);
    // The registration refers to m_Host, a member of the fixture, so TearDown has to delete it
    // before the fixture goes.
    m_HostRegistration = new ScopedModuleRegistration<IPhysics2DHost>(m_Host);
    // A fresh world per test, with the default gravity.
    DestroyWorld2D();
    CreateWorld2D(0.0f, -9.81f);
    // The settings are the first object tracked, so TearDown, which walks the list backwards,
    // destroys them last.
    m_Settings = &Make<Physics2DSettings>();
    m_Settings->Reset();
    SetGameManager(kPhysics2DSettings, m_Settings);
    m_Settings->AwakeAfterLoad(kDefaultAwakeFromLoad);
}

void Physics2DTest::TearDown()
{
    // The slot is emptied before the loop destroys the settings, so it is not left pointing at a
    // dead object.
    SetGameManager(kPhysics2DSettings, nullptr);
    for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
        if (Object* object = FindObjectByInstanceID(*it))
            DestroyObjectWithChecks(object);
    m_Objects.clear();
    delete m_HostRegistration;
    m_HostRegistration = nullptr;
    SetPreLogHook(nullptr);
    SetConsoleHook(nullptr);
}

Object* Physics2DTest::MakeObject(int classID)
{
    Object* object = Object::CreateObjectOfClass(classID, 0, kMemBaseObject, kCreateObjectDefault);
    if (object != nullptr)
        m_Objects.push_back(object->GetInstanceID());
    return object;
}

GameObject& Physics2DTest::NewGameObject(const char* name, const Vector3f& position)
{
    GameObject& go = CreateGameObject(name, "Transform", nullptr);
    m_Objects.push_back(go.GetInstanceID());
    go.QueryComponent<Transform>()->SetPosition(position);
    return go;
}

Component* Physics2DTest::AddComponentOfClass(GameObject& go, int classID)
{
    std::string error;
    Component* component = AddComponent(go, classID, &error);
    // A fatal gtest assertion works only in a function returning void, so this one is non-fatal
    // and prints the engine's own error text.
    EXPECT_NE(component, nullptr) << error;
    return component;
}

// The clocks move after the update, so a step sees the time at which it starts. Three steps of
// 0.02 leave both clocks at 0.06, with curTime equal to fixedTime.
void Physics2DTest::Step(int steps)
{
    for (int i = 0; i < steps; i++)
    {
        GetPhysics2DManager()->FixedUpdate();
        m_Host.fixedTime += m_Host.fixedDeltaTime;
        m_Host.curTime = m_Host.fixedTime;
    }
}

// The ID stays in m_Objects; TearDown looks it up, finds no object and skips it.
void Physics2DTest::Destroy(Object& object)
{
    DestroyObjectWithChecks(&object);
}
} // namespace Physics2DTests
