/*
 * Sets up and tears down the world the transform tests run in, builds their objects and compares
 * floats. Messages and log output arrive through callbacks, which append to two process-wide lists
 * that the tests read afterwards. SetUp empties both lists, and the functions that make game
 * objects empty the message list again, so objects should be made before the action whose messages
 * are checked.
 */
#include "Runtime/Core/Transform/Tests/TransformTestFixture.h"

#include <cmath>
#include <sstream>

namespace TransformTesting
{
std::vector<ReceivedMessage>& Received()
{
    // Built on the first call and shared by the whole process, since the plain callback below has
    // no fixture object to write to.
    static std::vector<ReceivedMessage> received;
    return received;
}

std::vector<LoggedMessage>& Logged()
{
    static std::vector<LoggedMessage> logged;
    return logged;
}

namespace
{
void Record(Object* receiver, int messageID, MessageArgument& argument)
{
    // The unchecked cast holds because this handler is registered only for the recorder class,
    // which derives from Component.
    Orvex::Component* component = static_cast<Orvex::Component*>(receiver);
    GameObject* go = component->GetGameObjectPtr();
    // The argument is read as an int only for messages declared with one; the others are recorded
    // as 0.
    int value = GetMessageHandlerTable().GetMessageParameterType(messageID) == ParamInt ? argument.GetInt() : 0;
    Received().push_back(
        {go != nullptr ? go->GetName() : "", GetMessageHandlerTable().GetMessageName(messageID), value});
}

void CaptureLog(const std::string& message, std::string&, std::string&, int, std::string&, int&, unsigned mode,
                int instanceID)
{
    Logged().push_back({message, mode, instanceID});
}
} // namespace

void InitializeTransformTestEnvironment()
{
    // Other suites in the same process rebuild the handler tables for their
    // own classes and leave active game objects behind, so this runs for
    // every test; registering a class twice is a no-op.
    GameObject::CleanupClass();
    GameObject::RegisterClass();
    Transform::RegisterClass();
    TransformMessageRecorder::RegisterClass();
    Object::InitializeAllClasses();
    GameObject::InitializeClass();
    // The order counts: classes are registered and initialized first, the handlers go into the
    // table created here, and the class tables are built once all four are in.
    CreateMessageHandlerTable();
    RegisterMessageHandler(kRecorderClassID, kOnTransformChanged, &Record, ParamInt);
    RegisterMessageHandler(kRecorderClassID, kOnBeforeTransformParentChanged, &Record, 0);
    RegisterMessageHandler(kRecorderClassID, kOnTransformParentChanged, &Record, 0);
    RegisterMessageHandler(kRecorderClassID, kOnTransformChildrenChanged, &Record, 0);
    BuildClassMessageTables();
}

void TransformTestBase::SetUp()
{
    InitializeTransformTestEnvironment();
    Received().clear();
    Logged().clear();
    // Installed last, so that log output from the set-up itself is not captured.
    SetPreLogHook(&CaptureLog);
}

void TransformTestBase::TearDown()
{
    SetPreLogHook(nullptr);
    // Unlinks this test's game objects from the active lists and drops the tables.
    GameObject::CleanupClass();
}

GameObject* TransformTestBase::MakeGameObject(const char* name, bool recordMessages)
{
    GameObject* go = static_cast<GameObject*>(
        Object::CreateObjectOfClass(ClassID(GameObject), 0, kMemBaseObject, kCreateObjectDefault));
    go->Reset();
    go->SetName(name);
    Transform* t = static_cast<Transform*>(
        Object::CreateObjectOfClass(ClassID(Transform), 0, kMemBaseObject, kCreateObjectDefault));
    t->Reset();
    // The transform and the optional recorder are added before activation, so the object is
    // complete when it becomes active.
    go->AddComponentInternal(t);
    if (recordMessages)
    {
        Object* recorder = Object::CreateObjectOfClass(kRecorderClassID, 0, kMemBaseObject, kCreateObjectDefault);
        go->AddComponentInternal(static_cast<Orvex::Component*>(recorder));
    }
    go->Activate();
    // Drops the messages of the construction, but also any the test had received earlier and not
    // yet read.
    Received().clear();
    return go;
}

Transform* TransformTestBase::MakeNode(const char* name, Transform* parent, bool recordMessages)
{
    Transform* t = MakeGameObject(name, recordMessages)->GetTransformPtr();
    if (parent != nullptr)
        t->SetParent(parent, 0);
    // Cleared a second time because parenting comes after the clearing in MakeGameObject and may
    // send messages of its own.
    Received().clear();
    return t;
}

Transform* TransformTestBase::MakeBareTransform(Transform* parent)
{
    Transform* t = static_cast<Transform*>(
        Object::CreateObjectOfClass(ClassID(Transform), 0, kMemBaseObject, kCreateObjectDefault));
    t->Reset();
    if (parent != nullptr)
        t->SetParent(parent, 0);
    return t;
}

Transform* TransformTestBase::MakeBareTRS(Transform* parent, const Vector3f& position, const Quaternionf& rotation,
                                          const Vector3f& scale)
{
    Transform* t = MakeBareTransform(parent);
    // Set after parenting, so the local values are exactly those passed in, whatever SetParent
    // does to them.
    t->SetLocalTRS(position, rotation, scale);
    return t;
}

std::vector<std::string> TransformTestBase::MessagesNamed(const char* message) const
{
    std::vector<std::string> out;
    for (const ReceivedMessage& m : Received())
    {
        // A message with argument 4 received by "root" becomes "root:4"; one without an argument
        // ends in ":0".
        if (m.message == message)
            out.push_back(m.gameObject + ":" + std::to_string(m.argument));
    }
    return out;
}

Quaternionf AxisAngleDegrees(const Vector3f& axis, float degrees)
{
    // The axis may have any length except zero, so callers can pass {0, 1, 1} as it is.
    return AxisAngleToQuaternion(Normalize(axis), degrees * 3.14159265358979f / 180.0f);
}

namespace
{
std::string Describe(const float* v, int n)
{
    std::ostringstream s;
    s << "(";
    for (int i = 0; i < n; ++i)
        s << (i ? ", " : "") << v[i];
    s << ")";
    return s.str();
}

::testing::AssertionResult ArrayNear(const float* expected, const float* actual, int n, float tolerance)
{
    for (int i = 0; i < n; ++i)
    {
        // The negated form makes NaN fail: every comparison with NaN is false, so testing for a
        // difference greater than the tolerance would let it through. The tolerance is absolute,
        // not relative to the size of the values.
        if (!(std::fabs(expected[i] - actual[i]) <= tolerance))
            return ::testing::AssertionFailure() << "expected " << Describe(expected, n) << " but got "
                                                 << Describe(actual, n) << " (element " << i << ")";
    }
    return ::testing::AssertionSuccess();
}
} // namespace

::testing::AssertionResult VectorNear(const Vector3f& expected, const Vector3f& actual, float tolerance)
{
    return ArrayNear(expected.GetPtr(), actual.GetPtr(), 3, tolerance);
}

::testing::AssertionResult RotationNear(const Quaternionf& expected, const Quaternionf& actual, float tolerance)
{
    if (ArrayNear(expected.GetPtr(), actual.GetPtr(), 4, tolerance))
        return ::testing::AssertionSuccess();
    // A quaternion and its negative describe the same rotation, so either sign is accepted. When
    // both fail, the message shows the negated values.
    Quaternionf negated = -actual;
    return ArrayNear(expected.GetPtr(), negated.GetPtr(), 4, tolerance);
}

::testing::AssertionResult Matrix3Near(const Matrix3x3f& expected, const Matrix3x3f& actual, float tolerance)
{
    return ArrayNear(expected.GetPtr(), actual.GetPtr(), 9, tolerance);
}

::testing::AssertionResult Matrix4Near(const Matrix4x4f& expected, const Matrix4x4f& actual, float tolerance)
{
    // One tolerance covers all sixteen elements, so position and axes are held to the same
    // absolute error.
    return ArrayNear(expected.GetPtr(), actual.GetPtr(), 16, tolerance);
}
} // namespace TransformTesting
