/*
 * Builds a kit cloth from the serialized fields and keeps it in step with them as they change.
 * Create turns the mesh and settings into a cloth descriptor, makes the cloth in the physics scene
 * and then hooks it to the listed colliders. The setters store a checked value first, then either
 * push it to the live cloth or call Create when the kit can't change it in place. After a
 * simulation step, and before the mesh is handed to the renderer, the vertex counts show whether
 * the cloth has torn, which turns pressure off until the next rebuild.
 */
#include "Runtime/Physics/InteractiveCloth.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsManager.h"

namespace InteractiveClothCpp
{
// Ahead of the script behaviours, so it runs before the physics step.
constexpr int kClothFixedOrder = -1;

} // namespace InteractiveClothCpp

using namespace InteractiveClothCpp;

namespace Orvex
{
IMPLEMENT_CLASS(InteractiveCloth)
IMPLEMENT_OBJECT_SERIALIZE(InteractiveCloth)

InteractiveCloth::InteractiveCloth(MemLabelId label, ObjectCreationMode mode)
    : Cloth(label, mode),
      m_FixedNode(this)
{
}

InteractiveCloth::~InteractiveCloth()
{
    // Unlinks the node so that the fixed-step list keeps no entry for a destroyed cloth.
    m_FixedNode.RemoveFromList();
}

void InteractiveCloth::Reset()
{
    Super::Reset();
    m_Friction = 0.5f;
    m_Density = 1.0f;
    m_Pressure = 0.0f;
    m_CollisionResponse = 0.0f;
    m_TearFactor = 0.0f;
    m_AttachmentTearFactor = 0.5f;
    m_AttachmentResponse = 0.2f;
}

void InteractiveCloth::AddToUpdateManager()
{
    GetFixedBehaviourManager().AddBehaviour(m_FixedNode, kClothFixedOrder);
}

void InteractiveCloth::RemoveFromUpdateManager()
{
    GetFixedBehaviourManager().RemoveBehaviour(m_FixedNode);
}

// Rebuilds from scratch: the old cloth is cleaned up first, so a failure further down leaves none
// rather than a stale one. SetDensity, SetTearFactor and AwakeAfterLoad come here for changes a
// live cloth can't take.
void InteractiveCloth::Create()
{
    Cleanup();
    // Recorded so that AwakeAfterLoad can tell when m_Mesh has been pointed at another mesh.
    m_BuiltMesh = m_Mesh.GetInstanceID();
    if (m_Mesh.Resolve() == nullptr)
        return;
    m_Torn = false;
    // A tearable cloth passes 2 instead of 1 here, because tearing adds vertices and the receive
    // buffers need room for them.
    if (!SetupMeshData(true, false, m_TearFactor > 0.0f ? 2 : 1))
        return;
    PhysicsKit::ClothDesc desc;
    SetClothDescDefaults(desc);
    SetupClothDesc(desc, true);
    // A density of zero or less leaves the descriptor's default in place.
    if (m_Density > 0.0f)
        desc.density = m_Density;
    desc.pressure = m_Pressure;
    desc.friction = m_Friction;
    // The field counts from 0, where 0 means the cloth can't tear; the kit gets the value plus 1,
    // so 0.5 becomes 1.5.
    if (m_TearFactor > 0.0f)
        desc.tearFactor = m_TearFactor + 1.0f;
    desc.collisionResponseCoefficient = m_CollisionResponse;
    desc.attachmentTearFactor = m_AttachmentTearFactor + 1.0f;
    desc.attachmentResponseCoefficient = m_AttachmentResponse;
    if (m_Pressure > 0.0f)
        desc.flags |= PhysicsKit::kClothPressure;
    if (m_CollisionResponse > 0.0f)
        desc.flags |= PhysicsKit::kClothCollisionTwoway;
    if (m_TearFactor > 0.0f)
        desc.flags |= PhysicsKit::kClothTearable;

    PhysicsKit::Scene* scene = GetPhysicsScene();
    m_KitCloth = scene != nullptr && desc.clothMesh != nullptr ? scene->createCloth(desc) : nullptr;
    if (m_KitCloth == nullptr)
    {
        // No cloth took over the mesh that was prepared for it, so it is released here; otherwise
        // each failed Create would leak one.
        if (PhysicsKit::SDK* sdk = GetPhysicsSDK(); sdk != nullptr && desc.clothMesh != nullptr)
            sdk->releaseClothMesh(*desc.clothMesh);
        ResetCounts();
        return;
    }
    m_Scene = scene;
    // Attachments belong to the kit cloth, so each rebuild has to make them again from the list.
    for (const ClothAttachment& attachment : m_AttachedColliders)
        AttachToCollider(attachment.m_Collider.Resolve(), attachment.m_Tearable, attachment.m_TwoWayInteraction);
}

// Attaches the live cloth only and doesn't add to m_AttachedColliders, so a later Create restores
// just the listed colliders. A null collider, one without a shape, or a missing cloth is ignored.
void InteractiveCloth::AttachToCollider(Collider* collider, bool tearable, bool twoWay)
{
    if (collider == nullptr || m_KitCloth == nullptr)
        return;
    PhysicsKit::Shape* shape = collider->EnsureShape();
    if (shape == nullptr)
        return;
    uint32_t flags = twoWay ? PhysicsKit::kClothAttachmentTwoway : 0u;
    if (tearable)
        flags |= PhysicsKit::kClothAttachmentTearable;
    m_KitCloth->attachToShape(*shape, flags);
    m_WakeRequest = true;
}

void InteractiveCloth::SetFriction(float value)
{
    value = CheckAtMostOne(CheckAtLeastZero(value));
    m_WakeRequest |= value != m_Friction;
    m_Friction = value;
    if (m_KitCloth != nullptr)
        m_KitCloth->setFriction(value);
}

// Compares with the kit's own density rather than the old field, so a value that loading wrote
// straight into the field still triggers the rebuild.
void InteractiveCloth::SetDensity(float value)
{
    value = CheckAboveZero(value);
    m_WakeRequest |= value != m_Density;
    m_Density = value;
    // The kit fixes a cloth's density when it is made.
    if (m_KitCloth != nullptr && value > 0.0f && m_KitCloth->getDensity() != value)
        Create();
}

void InteractiveCloth::SetPressure(float value)
{
    value = CheckAtLeastZero(value);
    m_WakeRequest |= value != m_Pressure;
    m_Pressure = value;
    if (m_KitCloth == nullptr)
        return;
    // A torn cloth can't hold pressure: the value is stored, but the flag stays off until Create
    // clears m_Torn.
    const bool on = value > 0.0f && !m_Torn;
    if (on)
        m_KitCloth->setPressure(value);
    SetKitFlag(PhysicsKit::kClothPressure, on);
}

void InteractiveCloth::SetCollisionResponse(float value)
{
    value = CheckAtLeastZero(value);
    m_WakeRequest |= value != m_CollisionResponse;
    m_CollisionResponse = value;
    if (m_KitCloth == nullptr)
        return;
    if (value > 0.0f)
        m_KitCloth->setCollisionResponseCoefficient(value);
    SetKitFlag(PhysicsKit::kClothCollisionTwoway, value > 0.0f);
}

void InteractiveCloth::SetTearFactor(float value)
{
    value = CheckAtLeastZero(value);
    m_WakeRequest |= value != m_TearFactor;
    m_TearFactor = value;
    if (m_KitCloth == nullptr)
        return;
    // Tearing needs room in the receive buffers: switching it rebuilds.
    const bool tearable = (m_KitCloth->getFlags() & PhysicsKit::kClothTearable) != 0;
    // Going from 0 to 0.5 rebuilds, and so does going back to 0; going from 0.5 to 0.8 only sends
    // 1.8 to the live cloth.
    if ((value > 0.0f) != tearable)
        Create();
    else if (value > 0.0f)
        m_KitCloth->setTearFactor(value + 1.0f);
}

void InteractiveCloth::SetAttachmentTearFactor(float value)
{
    value = CheckAtLeastZero(value);
    m_WakeRequest |= value != m_AttachmentTearFactor;
    m_AttachmentTearFactor = value;
    // Sent with the same offset of 1 that Create uses, so 0.5 arrives as 1.5.
    if (m_KitCloth != nullptr && value > 0.0f)
        m_KitCloth->setAttachmentTearFactor(value + 1.0f);
}

void InteractiveCloth::SetAttachmentResponse(float value)
{
    value = CheckAtMostOne(CheckAtLeastZero(value));
    m_WakeRequest |= value != m_AttachmentResponse;
    m_AttachmentResponse = value;
    if (m_KitCloth != nullptr)
        m_KitCloth->setAttachmentResponseCoefficient(value);
}

void InteractiveCloth::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    if (m_KitCloth != nullptr)
    {
        // Loading writes the fields directly, so a changed mesh is found by its id. The setters
        // below then run the loaded values through their checks and pass them to the cloth; they
        // test for null themselves, since Create can fail.
        if (m_Mesh.GetInstanceID() != m_BuiltMesh)
            Create();
        SetFriction(m_Friction);
        SetPressure(m_Pressure);
        SetCollisionResponse(m_CollisionResponse);
        SetAttachmentTearFactor(m_AttachmentTearFactor);
        SetAttachmentResponse(m_AttachmentResponse);
        SetTearFactor(m_TearFactor);
        SetDensity(m_Density);
    }
    Super::AwakeAfterLoad(mode);
}

// Tearing splits vertices, so the kit writing more than the mesh started with, say 103 against
// 100, is the sign of a tear.
void InteractiveCloth::NoteTearing()
{
    if (m_KitCloth == nullptr || m_WrittenVertexCount <= m_VertexCount)
        return;
    m_Torn = true;
    SetKitFlag(PhysicsKit::kClothPressure, false);
}

void InteractiveCloth::FixedUpdate()
{
    Super::FixedUpdate();
    // Runs after the base step, so it judges the counts as that step left them.
    NoteTearing();
}

void InteractiveCloth::ProcessMeshForRenderer()
{
    NoteTearing();
    Super::ProcessMeshForRenderer();
}

void InteractiveCloth::PauseSimulation()
{
    Super::PauseSimulation();
    SetKitFlag(PhysicsKit::kClothStatic, true);
    SetKitFlag(PhysicsKit::kClothDisableCollision, true);
}

void InteractiveCloth::ResumeSimulation()
{
    Super::ResumeSimulation();
    SetKitFlag(PhysicsKit::kClothStatic, false);
    SetKitFlag(PhysicsKit::kClothDisableCollision, false);
}
} // namespace Orvex
