#include "Runtime/Physics2D/Joint2D.h"

#include <box2d/b2_body.h>
#include <box2d/b2_joint.h>
#include <box2d/b2_world.h>

#include <cmath>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

IMPLEMENT_ABSTRACT_CLASS(Joint2D)
IMPLEMENT_OBJECT_SERIALIZE(Joint2D)
IMPLEMENT_ABSTRACT_CLASS(AnchoredJoint2D)
IMPLEMENT_OBJECT_SERIALIZE(AnchoredJoint2D)

float Joint2DRepair::Clamp(float value, float low, float high)
{
    if (!(value >= low))
        return low;
    return value > high ? high : value;
}

Joint2D::Joint2D(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode)
{
}

Joint2D::~Joint2D() = default;

void Joint2D::Reset()
{
    Super::Reset();
    m_ConnectedRigidBody = PPtr<Rigidbody2D>();
    m_CollideConnected = false;
}

bool Joint2D::IsGameObjectActive() const
{
    const GameObject* go = GetGameObjectPtr();
    return go != nullptr && go->IsActive();
}

void Joint2D::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    if (mode == kDefaultAwakeFromLoad || (mode & kInstantiateOrCreateFromCodeAwakeFromLoad) != 0)
        RecreateJoint(false);
}

void Joint2D::Deactivate(DeactivateOperation operation)
{
    DestroyJoint(operation == kWillDestroySingleComponentDeactivate || operation == kWillDestroyGameObjectDeactivate);
    Super::Deactivate(operation);
}

void Joint2D::AddToUpdateManager()
{
    RecreateJoint(false);
}

void Joint2D::RemoveFromUpdateManager()
{
    DestroyJoint(false);
}

void Joint2D::RecreateJoint(bool final)
{
    DestroyJoint(final);
    if (IsGameObjectActive() && GetEnabled())
        CreateJoint();
}

void Joint2D::DestroyJoint(bool)
{
    if (m_Joint == nullptr)
        return;
    if (b2World* world = GetWorld2D())
        world->DestroyJoint(m_Joint);
    m_Joint = nullptr;
}

Rigidbody2D* Joint2D::GetConnectedBody() const
{
    return m_ConnectedRigidBody.Resolve();
}

void Joint2D::SetConnectedBody(Rigidbody2D* body)
{
    m_ConnectedRigidBody = body;
}

bool Joint2D::CanConnect(bool requireConnectedBody) const
{
    if (!IsGameObjectActive())
        return false;
    const Rigidbody2D* connected = m_ConnectedRigidBody.Resolve();
    if (connected == nullptr)
        return !requireConnectedBody;
    const GameObject* go = connected->GetGameObjectPtr();
    return go != nullptr && go->IsActive();
}

b2Body* Joint2D::GetBodyA() const
{
    const GameObject* go = GetGameObjectPtr();
    Rigidbody2D* own =
        go != nullptr ? static_cast<Rigidbody2D*>(go->QueryComponentExactClass(ClassID(Rigidbody2D))) : nullptr;
    if (own == nullptr)
        return nullptr;
    own->CreateBody();
    return own->GetBody();
}

b2Body* Joint2D::GetBodyB() const
{
    Rigidbody2D* connected = m_ConnectedRigidBody.Resolve();
    if (connected == nullptr)
        return GetGroundBody2D();
    connected->CreateBody();
    return connected->GetBody();
}

void Joint2D::CreateJointFromDef(b2JointDef& def)
{
    b2World* world = GetWorld2D();
    if (!IsGameObjectActive() || world == nullptr)
        return;
    b2Body* a = GetBodyA();
    b2Body* b = GetBodyB();
    // No joint against a missing body.
    if (a == nullptr || b == nullptr)
        return;
    if (a == b)
    {
        WarningStringObject(
            FormatString("Cannot create 2D joint on '%s' as it connects to itself.\n", GetGameObject().GetName()),
            GetInstanceID());
        return;
    }
    def.bodyA = a;
    def.bodyB = b;
    def.collideConnected = m_CollideConnected;
    def.userData.pointer = reinterpret_cast<uintptr_t>(static_cast<Joint2DOwner*>(this));
    m_Joint = world->CreateJoint(&def);
    a->SetAwake(true);
    b->SetAwake(true);
}

AnchoredJoint2D::AnchoredJoint2D(MemLabelId label, ObjectCreationMode mode)
    : Joint2D(label, mode)
{
}

void AnchoredJoint2D::Reset()
{
    Super::Reset();
    m_Anchor = Vector2f(0.0f, 0.0f);
    m_ConnectedAnchor = Vector2f(0.0f, 0.0f);
}

void AnchoredJoint2D::RepairAnchors()
{
    if (!std::isfinite(m_Anchor.x) || !std::isfinite(m_Anchor.y))
        m_Anchor = Vector2f(0.0f, 0.0f);
    if (!std::isfinite(m_ConnectedAnchor.x) || !std::isfinite(m_ConnectedAnchor.y))
        m_ConnectedAnchor = Vector2f(0.0f, 0.0f);
}

void AnchoredJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    RepairAnchors();
}

void AnchoredJoint2D::SetAnchor(const Vector2f& anchor)
{
    m_Anchor = anchor;
    if (m_Joint != nullptr)
        RecreateJoint(false);
}

void AnchoredJoint2D::SetConnectedAnchor(const Vector2f& anchor)
{
    m_ConnectedAnchor = anchor;
    if (m_Joint != nullptr)
        RecreateJoint(false);
}

void AnchoredJoint2D::GetLocalAnchors(Vector2f& outA, Vector2f& outB) const
{
    const Vector3f sA = GetTransform().GetLossyScale();
    outA = Vector2f(sA.x * m_Anchor.x, sA.y * m_Anchor.y);
    Vector3f sB(1.0f, 1.0f, 1.0f);
    if (const Rigidbody2D* connected = GetConnectedBody())
        if (const Transform* t = connected->GetTransformPtr())
            sB = t->GetLossyScale();
    outB = Vector2f(sB.x * m_ConnectedAnchor.x, sB.y * m_ConnectedAnchor.y);
}
