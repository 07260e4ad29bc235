#pragma once

// Shared set-up of the transform tests: the classes registered, a component
// class that records the transform messages it receives, game objects and bare
// transforms, and approximate comparisons with readable failure messages.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/TestSupport/TestClass.h"

namespace TransformTesting
{
// An id no class of the engine uses.
constexpr int kRecorderClassID = 199;

struct ReceivedMessage
{
    std::string gameObject;
    std::string message;
    int argument;
};

std::vector<ReceivedMessage>& Received();

struct LoggedMessage
{
    std::string text;
    unsigned mode;
    int instanceID;
};
std::vector<LoggedMessage>& Logged();

class TransformMessageRecorder : public Orvex::Component
{
    ORVEX_TEST_CLASS(TransformMessageRecorder, Orvex::Component, kRecorderClassID, "TransformMessageRecorder", false)
    TransformMessageRecorder(MemLabelId label, ObjectCreationMode mode)
        : Component(label, mode)
    {
    }

    // Runs inside the owner's deactivation pass, while the activation flags are set.
    static inline void (*deactivateHook)(TransformMessageRecorder& recorder) = nullptr;
    void Deactivate(DeactivateOperation) override
    {
        if (deactivateHook != nullptr)
            deactivateHook(*this);
    }
};

// Registers the classes and rebuilds the message handlers; SetUp calls it.
void InitializeTransformTestEnvironment();

class TransformTestBase : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // An active game object with a transform; with a recorder when asked.
    GameObject* MakeGameObject(const char* name, bool recordMessages = true);
    Transform* MakeNode(const char* name, Transform* parent = nullptr, bool recordMessages = true);
    // A registered transform without game object.
    Transform* MakeBareTransform(Transform* parent = nullptr);
    Transform* MakeBareTRS(Transform* parent, const Vector3f& position, const Quaternionf& rotation,
                           const Vector3f& scale);

    // Received messages of one kind, in order, as "gameobject:argument".
    std::vector<std::string> MessagesNamed(const char* message) const;
    void ClearReceived() { Received().clear(); }
};

Quaternionf AxisAngleDegrees(const Vector3f& axis, float degrees);

::testing::AssertionResult VectorNear(const Vector3f& expected, const Vector3f& actual, float tolerance);
::testing::AssertionResult RotationNear(const Quaternionf& expected, const Quaternionf& actual, float tolerance);
::testing::AssertionResult Matrix3Near(const Matrix3x3f& expected, const Matrix3x3f& actual, float tolerance);
::testing::AssertionResult Matrix4Near(const Matrix4x4f& expected, const Matrix4x4f& actual, float tolerance);
} // namespace TransformTesting
