/*
 * Holds what renderers share: handing property overrides to the device ahead of a draw, gathering
 * the fields render lists need, and storing lightmap, override-hash and transform state. Creation,
 * destruction, lightmap changes and rehashing move the shared change count, which tells kept lists
 * that they are out of date. Storing transform information does not move it.
 */
#include "Runtime/Filters/BaseRenderer.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/VertexChannelBindings.h"

#include <vector>

void SetCustomPropertiesOnDevice(const ShaderPropertyBlock* block)
{
    if (block == nullptr || block->GetPropertyCount() == 0)
        return;
    std::vector<GfxPropertyRecord> records;
    records.reserve(block->GetPropertyCount());
    for (size_t i = 0; i < block->GetPropertyCount(); ++i)
    {
        const MaterialProperty& property = block->GetProperty(i);
        // Floats, four-component values, 4x4 matrices and textures (one
        // float of id bits); two- and three-component entries are not
        // overrides.
        const bool floatOrVector = property.rows == 1 && (property.cols == 1 || property.cols == 4);
        const bool matrix = property.rows == 4 && property.cols == 4;
        const bool texture = property.texDim != 0;
        // A texture entry must be exactly 1x1; other entries pass by shape, so a 1x3 vector is
        // skipped while a 1x4 one is kept.
        if (texture ? (property.rows != 1 || property.cols != 1) : !(floatOrVector || matrix))
            continue;
        GfxPropertyRecord& record = records.emplace_back();
        record.nameID = property.name;
        // The texture test comes first because a texture's 1x1 shape would otherwise be taken for
        // a float.
        record.kind = texture ? kGfxPropertyTexture : property.rows == 4 ? kGfxPropertyMatrix : kGfxPropertyFloats;
        record.textureDimension = property.texDim;
        record.columnCount = property.cols;
        record.rowCount = property.rows;
        record.offset = property.offset;
        record.arraySize = property.arraySize;
    }
    const DynamicArray<float>& values = block->GetValues();
    // The view only points at the local records and the block's values, so its pointers must not
    // be used after this function returns. The count may be 0 when every entry was skipped.
    GfxPropertyBlockView view;
    view.records = records.data();
    view.recordCount = int(records.size());
    view.values = values.empty() ? nullptr : &values[0];
    view.valueCount = int(values.size());
    GetGfxDevice().SetShaderProperties(view);
}

BaseRenderer::BaseRenderer(RendererKind kind)
    : m_Kind(kind)
{
    ListChanged();
}

BaseRenderer::~BaseRenderer()
{
    ListChanged();
}

void BaseRenderer::Render(int subsetIndex, const BatchPass& pass)
{
    static const VertexChannelBindings kPositionOnly{};
    // Must come before the draw, because the overrides apply to the next draw only.
    SetCustomPropertiesOnDevice(m_CustomProperties);
    Render(subsetIndex, pass.channels != nullptr ? *pass.channels : kPositionOnly);
}

void BaseRenderer::GetListFields(RendererListFields& out) const
{
    out.sortingFudge = GetSortingFudge();
    out.materialCount = GetMaterialCount();
    // Without a slot the two first-slot fields are left untouched, so they are 0 only if the
    // caller passes a freshly initialised struct.
    if (out.materialCount > 0)
    {
        out.firstMaterialID = GetMaterialInstanceID(0);
        out.firstSubsetIndex = GetSubsetIndex(0);
    }
    out.staticBatchIndex = GetStaticBatchIndex();
    out.distanceSortingOrder = GetDistanceSortingOrder();
    out.rendererType = uint8_t(GetRendererType());
    out.staticBatched = IsStaticBatched();
}

void BaseRenderer::SetLightmapIndex(int index)
{
    if (index > 255)
        ErrorString("Lightmap index must be less than 256");
    // 255 is the stored mark for no lightmap: 7 stays 7, -1 becomes 255 silently, and 300 becomes
    // 255 after the report.
    m_LightmapIndex = index < 0 || index > 255 ? uint8_t(255) : uint8_t(index);
    ListChanged();
}

void BaseRenderer::ComputeCustomPropertiesHash()
{
    // Runs before the null test so that removing the overrides also outdates kept lists.
    ListChanged();
    if (m_CustomProperties == nullptr)
    {
        // 0 marks a renderer without overrides. A block that is present but empty hashes to the
        // starting value instead.
        m_CustomPropertiesHash = 0;
        return;
    }
    // FNV-1a over the records' shapes and the values' bits.
    uint32_t hash = 2166136261u;
    // Relies on unsigned multiplication wrapping modulo 2^32. Calls continue from the same running
    // hash, so the order of the data matters.
    auto mix = [&hash](const void* data, size_t size)
    {
        const unsigned char* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i)
            hash = (hash ^ bytes[i]) * 16777619u;
    };
    for (size_t i = 0; i < m_CustomProperties->GetPropertyCount(); ++i)
    {
        const MaterialProperty& property = m_CustomProperties->GetProperty(i);
        // Gathered into an array of ints, which has no padding, so no indeterminate bytes reach
        // the hash.
        const int shape[4] = {property.name, property.rows, property.cols, property.offset};
        mix(shape, sizeof(shape));
    }
    const DynamicArray<float>& values = m_CustomProperties->GetValues();
    // Hashes bit patterns, so 0.0 and -0.0 give different hashes although they compare equal.
    if (!values.empty())
        mix(&values[0], values.size() * sizeof(float));
    m_CustomPropertiesHash = hash;
}

void BaseRenderer::SetTransformInfo(const Matrix4x4f& world, TransformType type, const AABB& worldAABB,
                                    const AABB& localAABB)
{
    m_WorldMatrix = world;
    m_TransformType = type;
    m_WorldAABB = worldAABB;
    m_LocalAABB = localAABB;
    // With both flags clear, GetWorldAABB returns the box stored here without calling
    // UpdateTransformInfo.
    m_TransformDirty = false;
    m_BoundsDirty = false;
    // The move cache described the values just overwritten, so it must not be relied on for the
    // new ones.
    m_MoveCacheValid = false;
}
