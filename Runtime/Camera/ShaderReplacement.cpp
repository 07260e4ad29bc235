/*
 * Draws a list of renderers with one replacement shader, while each renderer's own materials still
 * supply the pass state. Each request builds a short-lived ReplacementRenderer, which gathers one
 * item per node and material with the sub-shader chosen for it, then sorts the items and draws
 * them pass by pass. Gathering has to be finished before Draw, because the sort runs once at its
 * start. The items only point at the caller's nodes and materials, so both must stay in place
 * until Draw returns.
 */
#include "Runtime/Camera/ShaderReplacement.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/BaseRenderer.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Runtime/RuntimeShader.h"
#include "Runtime/Shaders/Runtime/SubShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderGlobals.h"

#include <algorithm>
#include <vector>

using Orvex::Material;

namespace
{
struct ReplacementItem
{
    float distance;
    int subShaderIndex;
    Material* material;
    const VisibleNode* node;
    int materialIndex;
    int32_t layeringKey;
    uint16_t distanceSortingOrder;
};

// The sorting layer (low half) over the sorting order (high half), both
// signed, as one unsigned key.
uint32_t LayeringSortKey(int32_t layeringKey)
{
    // Flipping the top bit of each half makes signed values compare correctly as unsigned ones.
    // Layer -1 with order 2 arrives as 0x0002FFFF and becomes 0x7FFF8002, which sorts before layer
    // 0 with order 0, 0x80008000.
    const uint32_t key = uint32_t(layeringKey);
    return (((key & 0xffffu) ^ 0x8000u) << 16) | ((key >> 16) ^ 0x8000u);
}

// Sorting layer, sorting order, sub-shader, then nearest first.
bool CompareItems(const ReplacementItem& a, const ReplacementItem& b)
{
    const uint32_t keyA = LayeringSortKey(a.layeringKey);
    const uint32_t keyB = LayeringSortKey(b.layeringKey);
    if (keyA != keyB)
        return keyA < keyB;
    if (a.subShaderIndex != b.subShaderIndex)
        return a.subShaderIndex < b.subShaderIndex;
    // The greater value goes first. For nodes the distance is view-space z, which grows towards
    // the viewer, so nearer objects are drawn earlier and can hide later ones.
    if (a.distance != b.distance)
        return a.distance > b.distance;
    return a.distanceSortingOrder > b.distanceSortingOrder;
}

class ReplacementRenderer
{
public:
    ReplacementRenderer(Shader* shader, const std::string& tag, size_t sourceCount)
        : m_Shader(shader),
          m_TagID(Tintforge::GetShaderTagID(tag)),
          m_HasTag(!tag.empty())
    {
        // Only a starting guess; the vector grows when more materials match.
        m_Items.reserve(sourceCount / 4);
    }

    // Every material of the node's renderer.
    void AddNode(const VisibleNode& node, float distance)
    {
        BaseRenderer& renderer = *node.renderer;
        const int count = renderer.GetMaterialCount();
        for (int i = 0; i < count; ++i)
            Add(node, distance, dynamic_pptr_cast<Material>(FindObjectByInstanceID(renderer.GetMaterialInstanceID(i))),
                i);
    }

    void Add(const VisibleNode& node, float distance, Material* material, int materialIndex)
    {
        if (material == nullptr)
            material = Material::GetFallbackMaterial();
        if (material == nullptr)
            return;
        int subShader = 0;
        if (m_HasTag)
        {
            // The value comes from the material's own shader and is then looked up in the
            // replacement shader. A missing shader, a missing tag value or no matching sub-shader
            // all end as a negative index, and the material is left out. With an empty tag this
            // step is skipped and sub-shader 0 is used.
            Shader* own = material->GetShader();
            Tintforge::Shader* runtime = own != nullptr ? own->GetRuntimeShader() : nullptr;
            const int value = runtime != nullptr ? runtime->GetTag(m_TagID, false) : -1;
            subShader = value >= 0 ? m_Shader->GetSubShaderWithTagValue(m_TagID, value) : -1;
            if (subShader < 0)
                return;
        }
        m_Items.push_back(ReplacementItem{distance, subShader, material, &node, materialIndex,
                                          node.renderer->GetLayeringKey(), node.renderer->GetDistanceSortingOrder()});
    }

    void Draw()
    {
        GfxDevice& device = GetGfxDevice();
        Tintforge::Shader* runtime = m_Shader->GetRuntimeShader();
        if (runtime == nullptr)
            return;
        std::sort(m_Items.begin(), m_Items.end(), CompareItems);
        device.SetViewMatrix(ViewMatrix());
        for (const ReplacementItem& item : m_Items)
        {
            // Index 0 is assigned without a lookup when there is no tag, so it can still be out of
            // range for a shader without sub-shaders.
            if (item.subShaderIndex >= runtime->GetSubShaderCount())
                continue;
            const VisibleNode& node = *item.node;
            device.SetInstanceScale(1.0f);
            const int passes = runtime->GetSubShader(item.subShaderIndex).GetPassCount();
            for (int p = 0; p < passes; ++p)
            {
                const VertexChannelBindings* channels =
                    item.material->SetPassWithShader(p, m_Shader, item.subShaderIndex);
                // Without channels there is no vertex layout to draw with, so only this pass is
                // dropped and the next one is still tried.
                if (channels == nullptr)
                    continue;
                device.SetWorldMatrixAndType(node.worldMatrix, node.transformType);
                SetCustomPropertiesOnDevice(node.renderer->GetCustomProperties());
                node.renderer->Render(int(node.renderer->GetSubsetIndex(item.materialIndex)), *channels);
            }
        }
    }

    static Matrix4x4f ViewMatrix()
    {
        // Outside a camera's render there is no current camera, and the matrix already on the
        // device is used instead.
        RenderManager* manager = GetRenderManagerPtr();
        Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
        return camera != nullptr ? camera->GetWorldToCameraMatrix() : GetGfxDevice().GetViewMatrix();
    }

private:
    Shader* m_Shader;
    int m_TagID;
    bool m_HasTag;
    std::vector<ReplacementItem> m_Items;
};
} // namespace

void RenderSceneShaderReplacement(const DynamicArray<VisibleNode>& nodes, Shader* shader, const std::string& tag)
{
    if (shader == nullptr)
        return;
    ReplacementRenderer renderer(shader, tag, nodes.size());
    // The same source gives Draw its view matrix, so the sort distances match the view that is
    // drawn.
    const Matrix4x4f view = ReplacementRenderer::ViewMatrix();
    for (const VisibleNode& node : nodes)
        renderer.AddNode(node, view.MultiplyPoint3(node.worldAABB.m_Center).z);
    renderer.Draw();
}

void RenderSceneShaderReplacement(const DynamicArray<RenderObjectEntry>& entries, Shader* shader,
                                  const std::string& tag)
{
    if (shader == nullptr)
        return;
    ReplacementRenderer renderer(shader, tag, entries.size());
    // An entry is one material of its renderer.
    for (const RenderObjectEntry& entry : entries)
        renderer.Add(*entry.node, entry.sortDistance, entry.material, entry.materialIndex);
    renderer.Draw();
}
