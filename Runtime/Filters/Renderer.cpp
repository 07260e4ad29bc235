#include "Runtime/Filters/Renderer.h"

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/VertexChannelBindings.h"

IMPLEMENT_ABSTRACT_CLASS(Renderer)
IMPLEMENT_OBJECT_SERIALIZE(Renderer)

Renderer::Renderer(MemLabelId label, ObjectCreationMode mode, RendererKind kind)
    : Component(label, mode),
      m_Kind(kind),
      m_Materials(label),
      m_SubsetIndices(label)
{
}

void Renderer::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    SetTransformInfoDirty();
}

void Renderer::SetMaterialCount(int count)
{
    if (count == GetMaterialCount() || count < 0)
        return;
    m_Materials.resize(size_t(count));
    if (!m_SubsetIndices.empty())
    {
        const size_t old = m_SubsetIndices.size();
        m_SubsetIndices.resize(size_t(count));
        for (size_t k = old; k < m_SubsetIndices.size(); ++k)
            m_SubsetIndices[k] = uint32_t(k);
    }
    m_BoundsDirty = true;
}

uint32_t Renderer::GetSubsetIndex(int index) const
{
    return m_SubsetIndices.empty() ? uint32_t(index) : m_SubsetIndices[size_t(index)];
}

void Renderer::SetSubsetIndex(int index, uint32_t value)
{
    if (m_SubsetIndices.empty())
    {
        m_SubsetIndices.resize(m_Materials.size());
        for (size_t k = 0; k < m_SubsetIndices.size(); ++k)
            m_SubsetIndices[k] = uint32_t(k);
    }
    if (index >= 0 && size_t(index) < m_SubsetIndices.size())
        m_SubsetIndices[size_t(index)] = value;
    m_BoundsDirty = true;
}

Transform* Renderer::GetRenderTransform() const
{
    if (IsStaticBatched())
        return m_StaticBatchRoot.Resolve();
    return GetTransformPtr();
}

void Renderer::UpdateTransformInfo()
{
    if (m_BoundsDirty)
        UpdateLocalAABB();
    Transform* transform = GetRenderTransform();
    if (transform != nullptr)
        m_TransformType = transform->CalculateLocalToWorldMatrix(m_WorldMatrix);
    else
    {
        m_WorldMatrix.SetIdentity();
        m_TransformType = kNoScaleTransform;
    }
    // World bounds: the local box's corners through the world matrix.
    MinMaxAABB box(Vector3f(INFINITY, INFINITY, INFINITY), Vector3f(-INFINITY, -INFINITY, -INFINITY));
    for (int corner = 0; corner < 8; ++corner)
    {
        const Vector3f sign(corner & 1 ? 1.0f : -1.0f, corner & 2 ? 1.0f : -1.0f, corner & 4 ? 1.0f : -1.0f);
        box.Encapsulate(m_WorldMatrix.MultiplyPoint3(m_LocalAABB.m_Center + Scale(m_LocalAABB.m_Extent, sign)));
    }
    m_WorldAABB.SetMinMax(box.m_Min, box.m_Max);
    m_TransformDirty = false;
    m_BoundsDirty = false;
}

void Renderer::Render(int subsetIndex, const BatchPass& pass)
{
    static const VertexChannelBindings kPositionOnly{};
    Render(subsetIndex, pass.channels != nullptr ? *pass.channels : kPositionOnly);
}

void Renderer::SetTransformInfo(const Matrix4x4f& world, TransformType type, const AABB& worldAABB,
                                const AABB& localAABB)
{
    m_WorldMatrix = world;
    m_TransformType = type;
    m_WorldAABB = worldAABB;
    m_LocalAABB = localAABB;
    m_TransformDirty = false;
    m_BoundsDirty = false;
}
