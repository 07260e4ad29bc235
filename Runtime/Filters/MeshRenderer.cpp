#include "Runtime/Filters/MeshRenderer.h"

#include "Runtime/Core/Messages/EngineMessage.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Graphics/Mesh/MeshDrawing.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS(MeshRenderer)
IMPLEMENT_OBJECT_SERIALIZE(MeshRenderer)

namespace
{
void HandleTransformChanged(Object* receiver, int, MessageArgument& argument)
{
    static_cast<MeshRenderer*>(receiver)->OnTransformChanged(argument.GetInt());
}
void HandleMeshBounds(Object* receiver, int, MessageArgument&)
{
    static_cast<MeshRenderer*>(receiver)->OnMeshBoundsChanged();
}
void HandleMeshDelete(Object* receiver, int, MessageArgument&)
{
    static_cast<MeshRenderer*>(receiver)->OnMeshDeleted();
}
void HandleMeshChanged(Object* receiver, int, MessageArgument&)
{
    static_cast<MeshRenderer*>(receiver)->OnMeshChanged();
}
} // namespace

void MeshRenderer::InitializeClass()
{
    RegisterMessageHandler(ClassID(MeshRenderer), kOnTransformChanged, HandleTransformChanged, 0);
    RegisterMessageHandler(ClassID(MeshRenderer), kOnDidModifyMeshBounds, HandleMeshBounds, 0);
    RegisterMessageHandler(ClassID(MeshRenderer), kOnDidModifyMeshDelete, HandleMeshDelete, 0);
    RegisterMessageHandler(ClassID(MeshRenderer), kOnDidModifyMesh, HandleMeshChanged, 0);
}

MeshRenderer::MeshRenderer(MemLabelId label, ObjectCreationMode mode)
    : Renderer(label, mode, kRendererMesh),
      m_MeshLink(this)
{
}

MeshRenderer::~MeshRenderer()
{
    ClearScaledMesh();
    m_MeshLink.Unlink();
}

void MeshRenderer::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    UpdateCachedMesh();
}

void MeshRenderer::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    ClearScaledMesh();
}

void MeshRenderer::SetSubsetIndex(int index, uint32_t value)
{
    Super::SetSubsetIndex(index, value);
    ClearScaledMesh();
}

void MeshRenderer::SetSharedMesh(const PPtr<Mesh>& mesh)
{
    m_Mesh = mesh;
    UpdateCachedMesh();
}

void MeshRenderer::UpdateCachedMesh()
{
    Mesh* mesh = m_Mesh.Resolve();
    if (mesh == m_CachedMesh)
        return;
    if (m_CachedMesh != nullptr)
        ClearSubsetIndices();
    m_ScaledMeshDirty = true;
    m_MeshChanged = true;
    m_CachedMesh = mesh;
    SetTransformInfoDirty();
    m_MeshLink.Unlink();
    if (mesh != nullptr)
        mesh->AddUser(m_MeshLink);
}

void MeshRenderer::ClearScaledMesh()
{
    if (m_ScaledMesh == nullptr)
        return;
    m_ScaledMesh->PrepareForDestroy();
    DeleteObjectNow(m_ScaledMesh);
    m_ScaledMesh = nullptr;
    m_ScaledMeshDirty = false;
}

Mesh* MeshRenderer::GetMeshForRendering()
{
    if (m_CachedMesh == nullptr)
        return nullptr;
    if (!m_ScaledMeshDirty || IsStaticBatched())
        return m_ScaledMesh != nullptr ? m_ScaledMesh : m_CachedMesh;
    m_ScaledMeshDirty = false;
    Transform* transform = GetRenderTransform();
    Matrix4x4f withoutScale;
    Matrix4x4f scale;
    float uniformScale = 1.0f;
    const TransformType type = transform != nullptr
                                   ? transform->CalculateMatrixSplitScale(withoutScale, scale, uniformScale)
                                   : kNoScaleTransform;
    if (!IsNonUniformScaleTransform(type) || m_CachedMesh->GetVertexData().GetDataPtr() == nullptr)
    {
        ClearScaledMesh();
        m_MeshChanged = false;
        return m_CachedMesh;
    }
    if (m_ScaledMesh != nullptr && !m_MeshChanged && CompareApproximately(m_ScaleMatrix, scale, 1e-5f))
        return m_ScaledMesh;
    if (m_ScaledMesh == nullptr)
    {
        m_ScaledMesh =
            static_cast<Mesh*>(Object::CreateObjectOfClass(ClassID(Mesh), 0, kMemBaseObject, kCreateObjectDefault));
        m_ScaledMesh->Reset();
        m_ScaledMesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        m_ScaledMesh->SetHideFlags(kHideAndDontSave);
    }
    m_MeshChanged = false;
    m_ScaleMatrix = scale;
    Mesh::CopyTransformed(*m_ScaledMesh, *m_CachedMesh, scale);
    return m_ScaledMesh;
}

void MeshRenderer::UpdateLocalAABB()
{
    if (m_CachedMesh == nullptr)
    {
        m_LocalAABB = AABB();
        return;
    }
    if (!IsStaticBatched())
    {
        m_LocalAABB = m_CachedMesh->GetLocalAABB();
        return;
    }
    MinMaxAABB box(Vector3f(INFINITY, INFINITY, INFINITY), Vector3f(-INFINITY, -INFINITY, -INFINITY));
    const uint32_t subMeshes = m_CachedMesh->GetSubMeshCount();
    for (int i = 0; i < GetMaterialCount(); ++i)
    {
        const uint32_t subset = GetSubsetIndex(i);
        if (subset >= subMeshes)
            continue;
        const AABB& sub = m_CachedMesh->GetSubMesh(subset).localAABB;
        box.Encapsulate(sub.GetMin());
        box.Encapsulate(sub.GetMax());
    }
    if (box.m_Min.x > box.m_Max.x)
        m_LocalAABB = AABB();
    else
        m_LocalAABB.SetMinMax(box.m_Min, box.m_Max);
}

void MeshRenderer::Render(int subsetIndex, const VertexChannelBindings& channels)
{
    Mesh* mesh = GetMeshForRendering();
    if (mesh == nullptr)
        return;
    DrawMeshSubset(channels, *mesh, uint32_t(subsetIndex));
}

int MeshRenderer::GetStaticBatchIndex() const
{
    return IsStaticBatched() && m_CachedMesh != nullptr ? m_CachedMesh->GetInstanceID() : 0;
}

uint32_t MeshRenderer::GetMeshID() const
{
    return m_CachedMesh != nullptr ? m_CachedMesh->GetMeshID() : 0;
}

void MeshRenderer::OnTransformChanged(int changeMask)
{
    if ((changeMask & kScaleChanged) != 0)
        m_ScaledMeshDirty = true;
    SetTransformInfoDirty();
}

void MeshRenderer::OnMeshBoundsChanged()
{
    SetTransformInfoDirty();
}

void MeshRenderer::OnMeshDeleted()
{
    m_CachedMesh = nullptr;
    m_MeshLink.Unlink();
}

void MeshRenderer::OnMeshChanged()
{
    m_MeshChanged = true;
    m_ScaledMeshDirty = true;
    SetTransformInfoDirty();
}
