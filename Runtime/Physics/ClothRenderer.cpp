/*
 * Draws a simulated cloth from a vertex buffer that is refilled only when something has changed.
 * Render looks up the cloth on the same game object. If the cloth has newly written vertices,
 * TakeMesh lets it prepare its mesh and refits the bounds, and then Upload interleaves the wanted
 * channels into the buffer. The cloth's written vertex count acts as the signal between the two:
 * non-zero means fresh output, and TakeMesh clears it. Vertices are treated as world-space
 * positions, so the transform handed on for drawing is the identity. The visibility callbacks add
 * and remove one suspend reason on the cloth.
 */
#include "Runtime/Physics/ClothRenderer.h"

#include <cstring>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Geometry/Intersection.h"
#include "Runtime/Core/Geometry/VertexChannels.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Graphics/Mesh/MeshDrawing.h"
#include "Runtime/Physics/InteractiveCloth.h"

IMPLEMENT_CLASS(ClothRenderer)
IMPLEMENT_OBJECT_SERIALIZE(ClothRenderer)

namespace ClothRendererCpp
{
// Bytes, format and dimension of each channel in buffer order: position,
// normal, colour, first UV, second UV, tangent.
struct ChannelFormat
{
    uint8_t size;
    uint8_t format;
    uint8_t dimension;
};
constexpr ChannelFormat kChannelFormats[kShaderChannelCount] = {{12, 0, 3}, {12, 0, 3}, {4, 2, 4},
                                                                {8, 0, 2},  {8, 0, 2},  {16, 0, 4}};
constexpr ColorRGBA32 kOpaqueWhite(255, 255, 255, 255);

// Copies one element and moves the cursor past it. Successive calls for one vertex must therefore
// follow the channel order in which Upload assigned the offsets.
template <class T>
void WriteChannel(uint8_t*& out, const std::vector<T>& values, uint32_t index)
{
    std::memcpy(out, &values[index], sizeof(T));
    out += sizeof(T);
}
} // namespace ClothRendererCpp

using namespace ClothRendererCpp;

ClothRenderer::ClothRenderer(MemLabelId label, ObjectCreationMode mode)
    : Renderer(label, mode, kRendererCloth)
{
}

// The buffer goes back to the device only while a device still exists. Otherwise the pointer is
// just dropped.
ClothRenderer::~ClothRenderer()
{
    if (m_VBO != nullptr && IsGfxDevice())
        GetGfxDevice().DeleteVBO(m_VBO);
    m_VBO = nullptr;
}

void ClothRenderer::Reset()
{
    Super::Reset();
    m_PauseWhenNotVisible = true;
}

void ClothRenderer::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    if (m_VBO == nullptr && IsGfxDevice())
    {
        m_VBO = GetGfxDevice().CreateVBO();
        m_VBO->SetVertexStreamMode(0, kStreamModeDynamic);
        m_VBO->SetIndicesDynamic(true);
    }
    // With an empty mask, the next Render that asks for any channel finds it lacking and fills the
    // buffer again.
    m_BufferChannels = 0;
    m_MissingChannels = 0;
}

Orvex::InteractiveCloth* ClothRenderer::FindCloth() const
{
    GameObject* go = GetGameObjectPtr();
    return go != nullptr
               ? static_cast<Orvex::InteractiveCloth*>(go->QueryComponentDerivedFrom(ClassID(InteractiveCloth)))
               : nullptr;
}

// The cloth must process its mesh before the drawn vertices are read here, since the bounds are
// built from them. An empty cloth gets a zero-sized box at the origin.
void ClothRenderer::TakeMesh(Orvex::InteractiveCloth& cloth)
{
    cloth.ProcessMeshForRenderer();
    cloth.ClearWrittenVertexCount();
    const std::vector<Vector3f>& drawn = cloth.GetDrawnVertices();
    const uint32_t count = std::min<uint32_t>(cloth.GetVertexCount(), uint32_t(drawn.size()));
    if (count > 0)
    {
        // The box starts at the first vertex rather than at the origin, which would otherwise be
        // included even when the cloth is far from it. Corners (0,0,0) and (2,4,0) give centre
        // (1,2,0) and extent (1,2,0).
        MinMaxAABB box(drawn[0], drawn[0]);
        for (uint32_t i = 1; i < count; ++i)
            box.Encapsulate(drawn[i]);
        m_Bounds = AABB((box.m_Min + box.m_Max) * 0.5f, (box.m_Max - box.m_Min) * 0.5f);
    }
    else
        m_Bounds = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    m_BoundsDirty = false;
    BoundsChanged();
}

void ClothRenderer::Upload(Orvex::InteractiveCloth& cloth, uint32_t requested)
{
    const size_t entries = cloth.GetDrawnVertices().size();
    std::vector<ColorRGBA32>& colors = cloth.GetColors();
    // Colour is always offered as a channel, so the array must match the drawn vertices in length.
    // Existing colours stay and added entries become opaque white.
    if (colors.size() != entries)
        colors.resize(entries, kOpaqueWhite);
    uint32_t available = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) | (1u << kShaderChannelColor);
    // Texture coordinates and tangents are optional. They count only when there is one for each
    // drawn vertex entry, which also keeps the indexed reads in the copy loop within range.
    if (cloth.GetUvs().size() == entries)
        available |= 1u << kShaderChannelTexCoord0;
    if (cloth.GetUvs2().size() == entries)
        available |= 1u << kShaderChannelTexCoord1;
    if (cloth.GetTangents().size() == entries)
        available |= 1u << kShaderChannelTangent;
    m_MissingChannels = requested & ~available;
    const uint32_t uploaded = requested & available;

    VertexDataView view = {};
    view.data = nullptr;
    view.vertexCount = cloth.GetRenderVertexCount();
    uint32_t offset = 0;
    // Offsets are packed in channel order with no gaps, and the final offset becomes the stride.
    // Position, normal and first UV land at 0, 12 and 24, with a stride of 32.
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if ((uploaded & (1u << c)) == 0)
            continue;
        view.channels[c] = {0, uint8_t(offset), kChannelFormats[c].format, kChannelFormats[c].dimension};
        offset += kChannelFormats[c].size;
    }
    view.streams[0] = {uploaded, 0, offset};
    m_VBO->SetVertexStreamMode(0, kStreamModeWritePersist);
    m_VBO->UpdateVertexData(view);
    VertexStreamMapping mapping;
    if (!m_VBO->MapVertexStream(mapping, 0))
        return;
    auto* out = static_cast<uint8_t*>(mapping.data);
    // The copy is bounded by the arrays as well as by the vertex count, so it cannot read past
    // their end.
    const uint32_t count = std::min<uint32_t>(view.vertexCount, uint32_t(entries));
    for (uint32_t i = 0; i < count; ++i)
    {
        if (uploaded & (1u << kShaderChannelVertex))
            WriteChannel(out, cloth.GetDrawnVertices(), i);
        if (uploaded & (1u << kShaderChannelNormal))
            WriteChannel(out, cloth.GetDrawnNormals(), i);
        if (uploaded & (1u << kShaderChannelColor))
            WriteChannel(out, colors, i);
        if (uploaded & (1u << kShaderChannelTexCoord0))
            WriteChannel(out, cloth.GetUvs(), i);
        if (uploaded & (1u << kShaderChannelTexCoord1))
            WriteChannel(out, cloth.GetUvs2(), i);
        if (uploaded & (1u << kShaderChannelTangent))
            WriteChannel(out, cloth.GetTangents(), i);
    }
    m_VBO->UnmapVertexStream(0);
    m_BufferChannels = uploaded;
    IndexBufferView indices;
    indices.indices = cloth.GetDrawnIndices().data();
    indices.count = cloth.GetRenderIndexCount();
    m_VBO->UpdateIndexData(indices);
}

void ClothRenderer::Render(int, const VertexChannelBindings& channels)
{
    Orvex::InteractiveCloth* cloth = FindCloth();
    if (cloth == nullptr || m_VBO == nullptr)
        return;
    if (cloth->GetVertexCount() == 0 && cloth->GetWrittenVertexCount() == 0)
        return;
    const uint32_t requested = ChannelMaskOf(channels);
    // Suppose the buffer holds channels 0 and 1 (mask 3) and a shader wants 0 and 3 (mask 9): 9 &
    // ~3 leaves 8, so the buffer is rebuilt.
    if ((requested & ~m_BufferChannels) != 0 || cloth->GetWrittenVertexCount() != 0 || m_VBO->IsVertexBufferLost())
    {
        if (cloth->GetWrittenVertexCount() != 0)
            TakeMesh(*cloth);
        Upload(*cloth, requested);
    }
    m_VBO->DrawVBO(channels, 0, cloth->GetIndexCount(), kPrimitiveTriangles, 0, cloth->GetRenderVertexCount());
}

void ClothRenderer::UpdateTransformInfo()
{
    Matrix4x4f identity;
    identity.SetIdentity();
    // The flag starts out true, so bounds exist before the first draw. Later refits come from
    // Render.
    if (m_BoundsDirty)
        if (Orvex::InteractiveCloth* cloth = FindCloth())
            TakeMesh(*cloth);
    AABB local;
    // The bounds are in world space, so the local box is derived by going back through the
    // transform without its scale.
    TransformAABB(m_Bounds, GetTransform().GetWorldToLocalMatrixNoScale(), local);
    SetTransformInfo(identity, kNoScaleTransform, m_Bounds, local);
}

void ClothRenderer::RendererBecameInvisible()
{
    Renderer::RendererBecameInvisible();
    if (!m_PauseWhenNotVisible)
        return;
    if (Orvex::InteractiveCloth* cloth = FindCloth())
    {
        // Remembers that this renderer added a suspend reason. RendererBecameVisible then takes
        // back that one, even if m_PauseWhenNotVisible was changed in between.
        m_Paused = true;
        cloth->AdjustSuspendCount(true);
    }
}

void ClothRenderer::RendererBecameVisible()
{
    Renderer::RendererBecameVisible();
    if (!m_Paused)
        return;
    m_Paused = false;
    if (Orvex::InteractiveCloth* cloth = FindCloth())
        cloth->AdjustSuspendCount(false);
}
