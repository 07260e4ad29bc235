/*
 * Holds a mesh reference and passes it on to the mesh renderer on the same game object. Loading,
 * adding a component and setting the mesh all end in AssignMeshToRenderer, which also offers the
 * mesh to a legacy emitter when a hook is installed.
 */
#include "Runtime/Filters/MeshFilter.h"

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Messages/EngineMessage.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Filters/MeshRenderer.h"
#include "Runtime/Serialize/FieldNameConversion.h"

IMPLEMENT_CLASS(MeshFilter)
IMPLEMENT_OBJECT_SERIALIZE(MeshFilter)

namespace
{
MeshFilter::MeshEmitterHook gMeshFilterEmitterHook = nullptr;

void OnDidAddComponent(Object* receiver, int, MessageArgument&)
{
    static_cast<MeshFilter*>(receiver)->AssignMeshToRenderer();
}
} // namespace

void MeshFilter::InitializeClass()
{
    RegisterMessageHandler(ClassID(MeshFilter), kOnDidAddComponent, OnDidAddComponent, 0);
    // Data saved under the name m_LodMesh is read into m_Mesh.
    RegisterFieldNameConversion("MeshFilter", "m_LodMesh", "m_Mesh");
}

void MeshFilter::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    AssignMeshToRenderer();
}

void MeshFilter::SetSharedMesh(const PPtr<Mesh>& mesh)
{
    m_Mesh = mesh;
    AssignMeshToRenderer();
}

Mesh* MeshFilter::GetInstantiatedMesh()
{
    Mesh* instance = Mesh::GetInstantiatedMesh(m_Mesh.Resolve(), *this);
    // A different result means a new instance was made; storing it also moves the renderer over to
    // it.
    if (instance != m_Mesh.Resolve())
        SetSharedMesh(PPtr<Mesh>(instance));
    return instance;
}

void MeshFilter::SetMeshEmitterHook(MeshEmitterHook hook)
{
    gMeshFilterEmitterHook = hook;
}

void MeshFilter::AssignMeshToRenderer()
{
    GameObject* go = GetGameObjectPtr();
    // A filter without a game object has no siblings to inform.
    if (go == nullptr)
        return;
    if (gMeshFilterEmitterHook != nullptr)
        if (Component* emitter = go->QueryComponentExactClass(ClassID(LegacyMeshEmitter)))
            gMeshFilterEmitterHook(*emitter, m_Mesh);
    for (int i = 0; i < go->GetComponentCount(); ++i)
    {
        Component* component = go->GetComponentPtrAtIndex(i);
        if (component == nullptr || component->GetClassID() != ClassID(MeshRenderer))
            continue;
        MeshRenderer* renderer = static_cast<MeshRenderer*>(component);
        // An equal reference is not set again, which spares the renderer the update.
        if (renderer->GetSharedMesh() != m_Mesh)
            renderer->SetSharedMesh(m_Mesh);
        // Only the first component whose class is exactly MeshRenderer gets the mesh.
        return;
    }
}
