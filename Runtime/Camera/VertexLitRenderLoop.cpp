// The vertex-lit loop: one list of a camera whose rendering path is vertex
// lighting. Objects draw only the vertex-lit passes of their vertex-lit
// sub-shader, lit by fixed-function lights; nothing casts or receives
// shadows.

#include "Runtime/Camera/RenderLoop.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/LightCulling.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Filters/BaseRenderer.h"
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Runtime/RuntimeShader.h"
#include "Runtime/Shaders/Runtime/ShaderPass.h"
#include "Runtime/Shaders/Runtime/SubShader.h"
#include "Runtime/Shaders/Shader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

using Orvex::Material;

namespace VertexLitLoop
{
// Flags kept above the pass index in a pass word: pass 2 of an object with several usable passes,
// when it is the first usable one, becomes 0x30002.
enum
{
    kFirstPassBit = 1u << 16,
    kMultiPassBit = 1u << 17,
};

// Lit by a lightmap only when the index names a lightmap set that has its
// first texture (the forward loop looks at the index alone).
bool IsLightmapped(const LightmapSettings* settings, int lightmapIndex)
{
    // The index must lie below the number of sets: with two sets, index 2 counts as not
    // lightmapped.
    if (settings == nullptr || lightmapIndex >= int(settings->GetLightmaps().size()))
        return false;
    // The texture is looked up by its instance ID, so a set whose texture cannot be found, or is
    // no Texture2D, does not count.
    return dynamic_pptr_cast<Texture2D>(FindObjectByInstanceID(
               settings->GetLightmaps()[size_t(lightmapIndex)].m_Lightmap.GetInstanceID())) != nullptr;
}

// The object's vertex lights as the light manager appended them: a count in
// a pointer-sized slot, then the light pointers.
struct VertexLights
{
    int count = 0;
    const VisibleLight* const* lights = nullptr;

    bool operator==(const VertexLights& o) const
    {
        // The count is compared first, so std::equal never reads past the shorter list. Lights are
        // compared by address and in order: the same lights in another order count as different.
        return count == o.count && std::equal(lights, lights + count, o.lights);
    }
};

// The result points into the buffer, so it is valid only until the buffer grows. The loop
// therefore stores offsets while it fills the buffer and reads the lights only when drawing.
VertexLights ReadVertexLights(const LightBuffer& buffer, size_t offset)
{
    VertexLights out;
    int32_t count = 0;
    std::memcpy(&count, buffer.data() + offset, sizeof(count));
    out.count = count;
    // The count takes a full pointer-sized slot, which keeps the pointers behind it aligned: with
    // 8-byte pointers and offset 16, the count is at 16 and the first light at 24.
    out.lights = reinterpret_cast<const VisibleLight* const*>(buffer.data() + offset + sizeof(void*));
    return out;
}

// Everything that must match for two successive passes to share one material setup: the common
// loop state plus the object's vertex lights.
struct DrawState : LoopDrawState
{
    VertexLights lights;

    bool operator==(const DrawState& o) const { return SameAs(o) && lights == o.lights; }
};

// Appends the node's vertex lights to the buffer and returns their offset. Without cull results it
// passes an empty light set and no indices.
size_t FindEntryVertexLights(LightBuffer& buffer, const CullResults* results, const VisibleNode& node)
{
    static const CameraLightSet kNoLights;
    if (results == nullptr)
        return FindVertexLights(buffer, nullptr, 0, kNoLights, node);
    // The index comes from the node's address, so the node must be an element of
    // results->visibleNodes and not a copy.
    const size_t nodeIndex = size_t(&node - results->visibleNodes.data());
    const uint32_t* indices = nullptr;
    int count = 0;
    // Node i owns the indices from offsets[i] up to offsets[i + 1], so one more offset than nodes
    // is needed. With offsets 0, 2, 5, node 1 begins at 2 and has 3 lights. A node without such a
    // pair gets none.
    if (nodeIndex + 1 < results->objectLightOffsets.size())
    {
        const uint32_t begin = results->objectLightOffsets[nodeIndex];
        indices = results->objectLightIndices.data() + begin;
        count = int(results->objectLightOffsets[nodeIndex + 1] - begin);
    }
    return FindVertexLights(buffer, indices, count, results->lightSet, node);
}
} // namespace VertexLitLoop

// Works in two phases: it first collects the usable passes of each entry and sorts them, then
// draws them in that order, batching neighbours with equal state and slipping queued renderables
// in between the queues.
void RenderVertexLitObjects(RenderLoop& loop, const DynamicArray<RenderObjectEntry>& entries, bool opaque,
                            bool firstCall)
{
    using namespace VertexLitLoop;
    GfxDevice& device = GetGfxDevice();
    Camera& camera = loop.GetCamera();
    const LightmapSettings* lightmaps = GetLightmapSettingsPtr();
    const int options = GetAvailablePassOptions();
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool rgbmLightmaps = caps.maxTexUnits >= 3 && caps.supportsRGBMLightmaps;

    // Preparation: sub-shader, vertex lights and usable passes per entry.
    RenderPassList& list = loop.GetPassList(opaque);
    std::vector<int>& subShaders = list.subShaders;
    // Parallel to entries, as are the light offsets, and looked up by object index, so sorting the
    // passes does not disturb them. The value -1 stays for entries that are skipped.
    subShaders.assign(entries.size(), -1);
    std::vector<size_t> lightOffsets(entries.size(), 0);
    std::vector<RenderPassEntry>& passes = list.passes;
    // The vector belongs to the loop's pass list and may still hold passes from an earlier call.
    passes.clear();
    LightBuffer lightBuffer;
    lightBuffer.reserve(entries.size() * 28);
    for (size_t index = 0; index < entries.size(); ++index)
    {
        const RenderObjectEntry& entry = entries[index];
        Tintforge::Shader* runtime = entry.shader != nullptr ? entry.shader->GetRuntimeShader() : nullptr;
        if (runtime == nullptr)
            continue;
        const bool lightmapped = IsLightmapped(lightmaps, entry.lightmapIndex);
        int subShader = entry.subShaderIndex;
        // An index of -1 means that none was chosen yet, so the choice depends on whether the
        // object is lightmapped. Any other index is taken as it is, subject to the range check
        // below.
        if (subShader == -1)
            subShader = runtime->GetRenderPathSubShader(lightmapped ? Tintforge::kRenderPathIndexVertexLitLightmaps
                                                                    : Tintforge::kRenderPathIndexVertexLit);
        if (subShader < 0 || subShader >= runtime->GetSubShaderCount())
            continue;
        subShaders[index] = subShader;
        lightOffsets[index] = FindEntryVertexLights(lightBuffer, loop.GetCullResults(), *entry.node);
        const Tintforge::SubShader& sub = runtime->GetSubShader(subShader);
        const auto usable = [&](int p)
        {
            // One word carries two values: the low 16 bits and the bits above them are passed on
            // separately.
            const int word = sub.GetPass(p)->GetLightModeWord();
            return IsVertexLitPassUsable(options, word & 0xffff, word >> 16, lightmapped, rgbmLightmaps);
        };
        int usableCount = 0;
        // Stops at two, since only the difference between one usable pass and several matters.
        for (int p = 0; p < sub.GetPassCount() && usableCount < 2; ++p)
            usableCount += usable(p) ? 1 : 0;
        bool first = true;
        for (int p = 0; p < sub.GetPassCount(); ++p)
        {
            if (!usable(p))
                continue;
            uint32_t passWord = uint32_t(p);
            if (first)
                passWord |= kFirstPassBit;
            if (usableCount >= 2)
                passWord |= kMultiPassBit;
            first = false;
            // The last field is the pass's position before sorting, read before the new element is
            // added: 0 for the first one.
            passes.push_back(RenderPassEntry{uint32_t(index), passWord, LayerAndQueueSortKey(entry), entry.sortDistance,
                                             uint32_t(passes.size())});
        }
    }
    SortRenderPasses(list, RenderPassOrder(entries, opaque, kFirstPassBit, false));

    // Drawing.
    const bool linear = GetRenderManager().GetEnvironment().linearColorSpace;
    const RenderTexture* target = camera.GetCurrentTargetTexture();
    device.SetViewMatrix(loop.GetViewMatrix());
    // Set only for linear colour when drawing to the screen or to a target with sRGB read and
    // write; switched off again after the last batch.
    device.SetAuxFlag(linear && (target == nullptr || target->GetSRGBReadWrite()));
    // Only the first call clears, so a later call for the same camera keeps what has been drawn.
    if (firstCall)
        camera.Clear(false);
    RenderSettings* settings = GetRenderSettingsPtr();

    const auto& renderables = GetRenderManager().GetRenderables();
    // Starts at the first renderable whose queue is not below the loop's first; the same cursor
    // goes into each later call.
    RenderableCursor nextRenderable = renderables.lower_bound(loop.GetQueueFirst());
    int currentQueue = loop.GetQueueFirst();
    BatchRenderer batch;
    DrawState previous;
    uintptr_t passToken = 0;
    BatchPass batchPass;
    for (const RenderPassEntry& pass : passes)
    {
        const RenderObjectEntry& entry = entries[pass.objectIndex];
        if (int(entry.queue) > currentQueue)
        {
            // Pending draws belong to the lower queue, so they must reach the device before the
            // renderables. Moving from queue 2000 to 2450 flushes, runs the renderables and makes
            // 2450 current; more entries in 2450 do not come here again.
            batch.Flush();
            RenderQueuedRenderables(loop, entry.queue, nextRenderable);
            currentQueue = entry.queue;
        }
        const VisibleNode& node = *entry.node;
        BaseRenderer& renderer = *node.renderer;
        DrawState state;
        state.Fill(entry, subShaders[pass.objectIndex], int(pass.passWord & 0xffu));
        state.lights = ReadVertexLights(lightBuffer, lightOffsets[pass.objectIndex]);

        // An object with several usable passes gets a new setup for each pass unless it is
        // statically batched. Otherwise the setup is repeated only when the state differs from
        // that of the previous pass.
        const bool newState =
            (!renderer.IsStaticBatched() && (pass.passWord & kMultiPassBit) != 0) || !(state == previous);
        if (newState)
        {
            // Batched draws still rely on the old setup, so they go out before the material,
            // lights and lightmap change.
            batch.Flush();
            previous = state;
        }
        device.SetWorldMatrix(Matrix4x4f());
        // Ambient light, LOD fade and inverse scale are set for each pass, even when the state is
        // unchanged.
        if (settings != nullptr)
            settings->SetupAmbient();
        SetLODFadeAndInverseScale(device, node.lodFade, node.invScale);
        if (newState)
        {
            SetLightmapKeywordsAndTextures(lightmaps, state.lightmapIndex, state.lightmapST, true);
            SetupVertexLights(state.lights.count, state.lights.lights);
            const VertexChannelBindings* channels =
                entry.material->SetPassWithShader(state.passIndex, entry.shader, state.subShader);
            // The token is a running number used as an identity, not an address. It starts at 1
            // and changes with each new setup, so draws made under different setups carry
            // different tokens.
            batchPass = BatchPass{reinterpret_cast<const void*>(++passToken), channels, true};
        }
        AddLoopDraw(batch, entry, batchPass);
    }
    // Must come before the flag is switched off, or the last batch would be drawn without it.
    batch.Flush();
    device.SetAuxFlag(false);
    device.SetViewMatrix(loop.GetViewMatrix());
    // The queue end is exclusive, so the last queue is one below it. This call takes care of
    // renderables behind the last entry, and of all of them when there are no passes.
    RenderQueuedRenderables(loop, loop.GetQueueEnd() - 1, nextRenderable);
}
