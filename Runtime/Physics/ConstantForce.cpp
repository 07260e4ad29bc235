/*
 * Applies four constant vectors to the object's rigid body in each fixed step, while the behaviour
 * is listed with the fixed behaviour manager through m_FixedNode.
 */
#include "Runtime/Physics/ConstantForce.h"

#include "Host/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Physics/Rigidbody.h"

IMPLEMENT_CLASS(ConstantForce)
IMPLEMENT_OBJECT_SERIALIZE(ConstantForce)

namespace ConstantForceCpp
{
// Ahead of the script behaviours of the default order.
constexpr int kFixedExecutionOrder = -1;
} // namespace ConstantForceCpp

ConstantForce::ConstantForce(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode),
      force(0.0f, 0.0f, 0.0f),
      relativeForce(0.0f, 0.0f, 0.0f),
      torque(0.0f, 0.0f, 0.0f),
      relativeTorque(0.0f, 0.0f, 0.0f),
      m_FixedNode(this)
{
}

ConstantForce::~ConstantForce()
{
    // The node is a member, so it must leave the manager's list before its memory goes.
    m_FixedNode.RemoveFromList();
}

void ConstantForce::Reset()
{
    Super::Reset();
    force = relativeForce = torque = relativeTorque = Vector3f(0.0f, 0.0f, 0.0f);
}

void ConstantForce::AddToUpdateManager()
{
    GetFixedBehaviourManager().AddBehaviour(m_FixedNode, ConstantForceCpp::kFixedExecutionOrder);
}

void ConstantForce::RemoveFromUpdateManager()
{
    GetFixedBehaviourManager().RemoveBehaviour(m_FixedNode);
}

void ConstantForce::FixedUpdate()
{
    // Looked up anew in every step and not cached, so a body added or removed later needs no
    // notice here. Without one, the message is repeated each step.
    auto* body = static_cast<Rigidbody*>(GetGameObject().QueryComponentDerivedFrom(ClassID(Rigidbody)));
    if (body == nullptr)
    {
        ErrorStringObject("ConstantForce requires a Rigidbody component, but non is present.", GetInstanceID());
        return;
    }
    body->AddForce(force, PhysicsKit::kForce);
    body->AddRelativeForce(relativeForce, PhysicsKit::kForce);
    body->AddTorque(torque, PhysicsKit::kForce);
    body->AddRelativeTorque(relativeTorque, PhysicsKit::kForce);
}
