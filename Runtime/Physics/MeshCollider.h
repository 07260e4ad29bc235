#pragma once

// Collides with a mesh asset's triangles, or with the convex hull cooked from
// them. Unscaled, it shares the kit mesh the mesh keeps in its collision
// handles; scaled (or when those handles are out of date) it cooks a private
// copy with the scale baked into the vertices and owns it. It follows its mesh
// through the mesh's user list and lets go of its shape when the mesh goes.

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Physics/Collider.h"

class MeshCollider : public Collider
{
    REGISTER_DERIVED_CLASS(MeshCollider, Collider)
    DECLARE_OBJECT_SERIALIZE()
public:
    MeshCollider(MemLabelId label, ObjectCreationMode mode);
    ~MeshCollider() override;

    static void InitializeClass();

    void Reset() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    void Create(Rigidbody* ignore) override;
    void ScaleChanged() override;
    void Cleanup() override;
    void ReCreate() override;
    void TransformChanged(int changeMask) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void SetSharedMesh(const PPtr<Mesh>& mesh);
    const PPtr<Mesh>& GetSharedMesh() const { return m_Mesh; }
    bool GetConvex() const { return m_Convex; }
    void SetConvex(bool convex) { m_Convex = convex; }
    bool GetSmoothSphereCollisions() const { return m_SmoothSphereCollisions; }
    void SetSmoothSphereCollisions(bool smooth) { m_SmoothSphereCollisions = smooth; }

    // True while the shape stands on the mesh's own kit mesh.
    bool UsesSharedMesh() const { return m_SharedMesh; }
    int GetBuiltFromMesh() const { return m_BuiltFromMesh; }

private:
    // The shape around a kit mesh this collider already holds or was given.
    void CreateShapeAround(void* kitMesh, Rigidbody* ignore);
    void* CurrentKitMesh() const;
    void ReleasePrivateMesh(void* kitMesh);

    bool m_SmoothSphereCollisions = false;
    bool m_Convex = false;
    bool m_SharedMesh = false;
    PPtr<Mesh> m_Mesh;
    int m_BuiltFromMesh = 0;
    MeshUserLink m_MeshUser;
};

template <class TransferFunction>
void MeshCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_SmoothSphereCollisions, "m_SmoothSphereCollisions");
    transfer.Transfer(m_Convex, "m_Convex");
    transfer.Align();
    transfer.Transfer(m_Mesh, "m_Mesh");
}
