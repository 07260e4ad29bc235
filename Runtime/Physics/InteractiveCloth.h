/*
 * Declares the cloth component and the record that ties it to a collider. The tuning values live
 * in plain fields that Transfer reads and writes directly, while the setters also carry a change
 * to the live kit cloth. Code that bypasses the setters therefore relies on AwakeAfterLoad or
 * Create to bring the cloth up to date.
 */
#pragma once

// A free cloth simulated in world space in the main physics scene, so it
// meets rigid bodies and colliders; it can tear, hold pressure and hang from
// colliders. The cloth renderer on the same object draws it.

#include <vector>

#include "Runtime/Physics/Cloth.h"

class Collider;

// One entry of the cloth's attachment list. Create passes it to AttachToCollider, which turns the
// two booleans into kit attachment flags.
struct ClothAttachment
{
    static const char* GetTypeString() { return "ClothAttachment"; }

    // Resolved at each Create; an entry that resolves to null is skipped.
    PPtr<Collider> m_Collider;
    bool m_TwoWayInteraction = false;
    bool m_Tearable = false;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Collider, "m_Collider");
        transfer.Transfer(m_TwoWayInteraction, "m_TwoWayInteraction");
        transfer.Transfer(m_Tearable, "m_Tearable");
    }
};

namespace Orvex
{
class InteractiveCloth : public Cloth
{
    REGISTER_DERIVED_CLASS(InteractiveCloth, Cloth)
    DECLARE_OBJECT_SERIALIZE()
public:
    InteractiveCloth(MemLabelId label, ObjectCreationMode mode);
    ~InteractiveCloth() override;

    void Reset() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void FixedUpdate() override;
    void AddToUpdateManager() override;
    void RemoveFromUpdateManager() override;
    void ProcessMeshForRenderer() override;
    void PauseSimulation() override;
    void ResumeSimulation() override;
    void Create() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Only stores the reference. A live cloth keeps its old mesh until Create runs, which
    // AwakeAfterLoad does when the id differs from m_BuiltMesh.
    void SetMesh(const PPtr<Mesh>& mesh) { m_Mesh = mesh; }
    const PPtr<Mesh>& GetMesh() const { return m_Mesh; }
    void SetFriction(float value);
    void SetDensity(float value);
    void SetPressure(float value);
    void SetCollisionResponse(float value);
    void SetTearFactor(float value);
    void SetAttachmentTearFactor(float value);
    void SetAttachmentResponse(float value);
    float GetFriction() const { return m_Friction; }
    float GetDensity() const { return m_Density; }
    float GetPressure() const { return m_Pressure; }
    float GetCollisionResponse() const { return m_CollisionResponse; }
    float GetTearFactor() const { return m_TearFactor; }
    float GetAttachmentTearFactor() const { return m_AttachmentTearFactor; }
    float GetAttachmentResponse() const { return m_AttachmentResponse; }
    // Hands out the list itself; edits to it reach the kit at the next Create, not at once.
    std::vector<ClothAttachment>& GetAttachedColliders() { return m_AttachedColliders; }
    void AttachToCollider(Collider* collider, bool tearable, bool twoWay);
    bool IsTorn() const { return m_Torn; }

private:
    // Does nothing without a kit cloth or while the vertex count hasn't grown, so it can be called
    // repeatedly.
    void NoteTearing();

    float m_Friction = 0.5f;
    float m_Density = 1.0f;
    float m_Pressure = 0.0f;
    float m_CollisionResponse = 0.0f;
    // Zero means not tearable; crossing between zero and a positive value on a live cloth forces a
    // rebuild.
    float m_TearFactor = 0.0f;
    float m_AttachmentTearFactor = 0.5f;
    float m_AttachmentResponse = 0.2f;
    std::vector<ClothAttachment> m_AttachedColliders;
    // Set when a tear is seen and cleared only by Create, as a torn cloth doesn't mend.
    bool m_Torn = false;
    // Instance id of the mesh that Create last used, kept to detect a swapped mesh.
    int m_BuiltMesh = 0;
    // This cloth's link in the fixed-step behaviour list, constructed with the cloth as its owner.
    BehaviourListNode m_FixedNode;
};

// m_Torn and m_BuiltMesh are left out because they describe the running kit cloth, not its
// settings.
template <class TransferFunction>
void InteractiveCloth::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Mesh, "m_Mesh");
    transfer.Transfer(m_Friction, "m_Friction");
    transfer.Transfer(m_Density, "m_Density");
    transfer.Transfer(m_Pressure, "m_Pressure");
    transfer.Transfer(m_CollisionResponse, "m_CollisionResponse");
    transfer.Transfer(m_AttachmentTearFactor, "m_AttachmentTearFactor");
    transfer.Transfer(m_AttachmentResponse, "m_AttachmentResponse");
    transfer.Transfer(m_TearFactor, "m_TearFactor");
    transfer.Transfer(m_AttachedColliders, "m_AttachedColliders");
}
} // namespace Orvex
