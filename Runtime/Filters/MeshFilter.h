#pragma once

// Names the mesh a game object shows and pushes it to the sibling mesh
// renderer whenever either is added or the reference changes.

#include "Runtime/Core/BaseClasses/Component.h"
#include "Runtime/Graphics/Mesh/Mesh.h"

class MeshFilter : public Component
{
    REGISTER_DERIVED_CLASS(MeshFilter, Component)
    DECLARE_OBJECT_SERIALIZE()
public:
    MeshFilter(MemLabelId label, ObjectCreationMode mode)
        : Component(label, mode)
    {
    }

    static void InitializeClass();
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    const PPtr<Mesh>& GetSharedMesh() const { return m_Mesh; }
    void SetSharedMesh(const PPtr<Mesh>& mesh);
    // The per-filter instance (script MeshFilter.mesh).
    Mesh* GetInstantiatedMesh();
    void AssignMeshToRenderer();

    // The sibling mesh particle emitter takes the mesh through this hook; the
    // particle module, which sits above this library, installs it.
    using MeshEmitterHook = void (*)(Component& emitter, const PPtr<Mesh>& mesh);
    static void SetMeshEmitterHook(MeshEmitterHook hook);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Mesh, "m_Mesh", 2048);
    }

private:
    PPtr<Mesh> m_Mesh;
};
