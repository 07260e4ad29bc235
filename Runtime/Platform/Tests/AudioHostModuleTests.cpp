/*
 * Checks that the audio host gets a game object's velocity from the registered physics module, and
 * declines when there is no body or no module. The fixture makes a fresh game object for each test
 * and offers a fake physics module that counts its calls. Each test decides whether a body is
 * attached and whether the fake is registered, then asks the host.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/RegisterNativeClasses.h"
#include "Runtime/Mono/IPhysics.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Platform/Modules/AudioHostModule.h"
#include "Runtime/Serialize/PersistentManager.h"

namespace
{
// Answers one velocity for the one body it was told of, so the test sees
// that the host asks for the right body.
class OneBodyPhysics : public NullPhysics
{
public:
    Rigidbody* body = nullptr;
    int asked = 0;
    Vector3f GetRigidbodyVelocity(Rigidbody* asking) override
    {
        ++asked;
        // A wrong body gets zeros, which the tests can tell from the three distinct nonzero
        // components of the right answer.
        return asking == body ? Vector3f(1.5f, -2.0f, 4.0f) : Vector3f(0.0f, 0.0f, 0.0f);
    }
};

class AudioHostModuleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A static's initializer runs once per process, so the classes are registered a single
        // time however many tests use the fixture.
        static const bool registered = []
        {
            CreatePersistentManager();
            RegisterNativeClasses();
            RegisterPhysicsModuleClasses();
            Object::InitializeAllClasses();
            return true;
        }();
        (void)registered;
        m_GameObject = static_cast<GameObject*>(
            Object::CreateObjectOfClass(ClassID(GameObject), 0, kMemBaseObject, kCreateObjectDefault));
    }
    void TearDown() override
    {
        // The fake is a member of the fixture, so the global pointer has to be cleared before the
        // fixture is destroyed.
        SetIPhysics(nullptr);
        m_GameObject->PrepareForDestroy();
        DeleteObjectNow(m_GameObject);
    }
    Rigidbody* AddBody()
    {
        Rigidbody* body = static_cast<Rigidbody*>(
            Object::CreateObjectOfClass(ClassID(Rigidbody), 0, kMemBaseObject, kCreateObjectDefault));
        m_GameObject->AddComponentNoAwake(body);
        return body;
    }

    GameObject* m_GameObject = nullptr;
    PlayerAudioHost m_Host;
    OneBodyPhysics m_Physics;
};
} // namespace

TEST_F(AudioHostModuleTest, ARigidBodyMovesItsSourceAtThePhysicsModulesVelocity)
{
    m_Physics.body = AddBody();
    SetIPhysics(&m_Physics);
    Vector3f velocity(0.0f, 0.0f, 0.0f);
    ASSERT_TRUE(m_Host.GetRigidbodyVelocity(*m_GameObject, velocity));
    // Exactly one query shows that the value came from the module.
    EXPECT_EQ(1, m_Physics.asked);
    EXPECT_EQ(1.5f, velocity.x);
    EXPECT_EQ(-2.0f, velocity.y);
    EXPECT_EQ(4.0f, velocity.z);
}

TEST_F(AudioHostModuleTest, WithoutABodyOrAPhysicsModuleTheSourceMeasuresItsOwnMoves)
{
    SetIPhysics(&m_Physics);
    // The 7s are a marker: they let the last check see whether a refused call touched the output.
    Vector3f velocity(7.0f, 7.0f, 7.0f);
    EXPECT_FALSE(m_Host.GetRigidbodyVelocity(*m_GameObject, velocity)) << "no rigid body on the game object";
    // Without a body the host must give up before it reaches the module, although one is
    // registered.
    EXPECT_EQ(0, m_Physics.asked);

    // Now the reverse case: the body exists but the module is gone.
    m_Physics.body = AddBody();
    SetIPhysics(nullptr);
    EXPECT_FALSE(m_Host.GetRigidbodyVelocity(*m_GameObject, velocity)) << "no physics module registered";
    EXPECT_EQ(7.0f, velocity.x);
}
