#include "Runtime/Camera/RenderLoop.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/ProbeInterpolation.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Camera/PrePassRenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/ShadowCollection.h"
#include "Runtime/Filters/MeshRenderer.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RenderingUtility.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TemporaryRenderTextures.h"
#include "Runtime/Shaders/ColorSpaceConversion.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Runtime/PassState.h"
#include "Runtime/Shaders/Runtime/RuntimeShader.h"
#include "Runtime/Shaders/Runtime/ShaderProgram.h"
#include "Runtime/Shaders/Runtime/ShaderPass.h"
#include "Runtime/Shaders/Runtime/SubShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstring>
#include <iterator>
#include <type_traits>
#include <vector>

using Orvex::Material;

namespace
{
RenderLoopTimings gRenderLoopTimings;

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
} // namespace

RenderLoopTimings& GetRenderLoopTimings()
{
    return gRenderLoopTimings;
}

RenderLoop::RenderLoop(Camera& camera)
    : m_Camera(camera)
{
}

RenderLoop::~RenderLoop()
{
    m_ImageFilters.ReleaseTextures();
}

void RenderLoop::PrepareForRendering(bool hasReplacementShader)
{
    TakeCameraInputs(hasReplacementShader);
    m_OpaqueObjects.clear();
    m_TransparentObjects.clear();
    m_KeptWalk.valid = false;
    NewListStamp(0);
    NewListStamp(1);
}

void RenderLoop::TakeCameraInputs(bool hasReplacementShader)
{
    m_ViewMatrix = m_Camera.GetWorldToCameraMatrix();
    m_CameraPosition = m_Camera.GetPosition();
    m_CameraRect = m_Camera.GetRenderRectangle();
    switch (m_Camera.GetTransparencySortMode())
    {
    case 1:
        m_SortOrthographic = false;
        break;
    case 2:
        m_SortOrthographic = true;
        break;
    default:
        m_SortOrthographic = m_Camera.GetOrthographic();
        break;
    }
    m_HasReplacementShader = hasReplacementShader;
}

namespace
{
bool IsForwardPassUsable(int requiredOptions, int lightMode, bool lightmapped, bool vertexLitSubShader,
                         bool hasAdditiveLights, int options);

// The forward loop's sub-shader: the one asked for, else the shader's forward
// one, else its vertex-lit one (vertexLit then set). May be out of range.
int ChooseForwardSubShader(const Tintforge::Shader& runtime, int requested, bool lightmapped, bool& vertexLit)
{
    vertexLit = false;
    int subShader = requested;
    if (subShader == -1)
        subShader = runtime.GetRenderPathSubShader(Tintforge::kRenderPathIndexForward);
    if (subShader == -1)
    {
        subShader = runtime.GetRenderPathSubShader(lightmapped ? Tintforge::kRenderPathIndexVertexLitLightmaps
                                                               : Tintforge::kRenderPathIndexVertexLit);
        vertexLit = true;
    }
    return subShader;
}

enum class SkippedDraw
{
    kNone,    // no pass of the material reaches the renderer
    kDraws,   // a pass reaches the renderer and nothing else happens on the way
    kUnknown, // only drawing tells (per-object lights, grabs, programs that may fail)
};

// Whether a pass's programs would be chosen without failing: a failure draws
// with the error shader and reports the shader, which a skipped draw cannot.
bool ProgramsChosenWithoutFailing(const Tintforge::PassState& state)
{
    bool anyProgram = false;
    for (int slot = 0; slot < Tintforge::kPassProgramSlotCount; ++slot)
        if (const Tintforge::Program* program = state.GetProgram(slot))
        {
            if (program->GetVariantCount() == 0)
                return false;
            anyProgram = true;
        }
    return !anyProgram || state.GetProgram(kShaderVertex) != nullptr;
}

// The forward loop's choice for one shader, as RenderObjects makes it; the
// answers are kept for the render, the renderers sharing a few shaders.
struct SkippedDrawChoice
{
    int options = 0;
    bool lit = false;
    struct Answer
    {
        const Tintforge::Shader* runtime;
        bool lightmapped;
        SkippedDraw draw;
    };
    // A level's few shaders fit; past them answers are not kept.
    Answer answers[16];
    int answerCount = 0;
    const Tintforge::Shader* runtime = nullptr;
    bool lightmapped = false;

    SkippedDraw Choose(const Tintforge::Shader& shader, bool isLightmapped)
    {
        for (int i = 0; i < answerCount; ++i)
            if (answers[i].runtime == &shader && answers[i].lightmapped == isLightmapped)
                return answers[i].draw;
        runtime = &shader;
        lightmapped = isLightmapped;
        const SkippedDraw draw = Decide();
        if (answerCount < int(std::size(answers)))
            answers[answerCount++] = Answer{runtime, lightmapped, draw};
        return draw;
    }

    SkippedDraw Decide() const
    {
        bool vertexLitSubShader = false;
        const int subShader = ChooseForwardSubShader(*runtime, -1, lightmapped, vertexLitSubShader);
        if (subShader < 0 || subShader >= runtime->GetSubShaderCount())
            return SkippedDraw::kNone;
        const Tintforge::SubShader& sub = runtime->GetSubShader(subShader);
        bool draws = false;
        bool perObjectLights = false;
        for (int p = 0; p < sub.GetPassCount(); ++p)
        {
            const Tintforge::Pass& pass = *sub.GetPass(p);
            const int word = pass.GetLightModeWord();
            const int required = word & 0xffff;
            const int mode = word >> 16;
            const bool always = IsForwardPassUsable(required, mode, lightmapped, vertexLitSubShader, false, options);
            const bool withAdditive =
                !always && lit && IsForwardPassUsable(required, mode, lightmapped, vertexLitSubShader, true, options);
            if (!always && !withAdditive)
                continue;
            if (pass.GetKind() == Tintforge::kPassGrab || !ProgramsChosenWithoutFailing(pass.GetState()))
                return SkippedDraw::kUnknown;
            if (pass.GetKind() != Tintforge::kPassNormal)
                continue;
            draws = draws || always;
            perObjectLights = perObjectLights || withAdditive;
        }
        if (draws)
            return SkippedDraw::kDraws;
        return perObjectLights ? SkippedDraw::kUnknown : SkippedDraw::kNone;
    }
};
} // namespace

bool RenderLoop::SkipDraws(int renderPath, const CullResults& results)
{
    // The light pre-pass and shadows make temporary textures, which scripts
    // can meet in the pool; the vertex-lit loop and a replacement shader
    // choose their passes otherwise.
    if (renderPath != kRenderPathForward || results.replacementShader != nullptr)
        return false;
    for (const VisibleLight& light : results.lightSet.lights)
        if (light.castsShadowsHere && light.light != nullptr && light.light->GetShadows() != kShadowNone)
            return false;
    for (const VisibleNode& node : results.visibleNodes)
    {
        // Other renderers do work of their own when drawn (skinning, particle
        // jobs, their error messages).
        const int type = node.renderer->GetRendererType();
        if (type != kRendererMesh && type != kRendererIntermediate)
            return false;
    }

    // What a first draw leaves behind, made here for what would be drawn: a
    // material's property sheet (with its shader's defaults), a mesh
    // renderer's scaled mesh copy (an object of its own) after a scale
    // change. The draws would make them before anything else can look.
    SkippedDrawChoice choice;
    choice.options = GetAvailablePassOptions();
    choice.lit = results.lightSet.Size() > 0;
    for (const VisibleNode& node : results.visibleNodes)
    {
        if (!std::isfinite(node.invScale))
            continue;
        BaseRenderer& renderer = *node.renderer;
        const bool lightmapped = renderer.GetLightmapIndex() < 254;
        bool drawn = false;
        const int count = renderer.GetMaterialCount();
        for (int i = 0; i < count; ++i)
        {
            Material* material = dynamic_pptr_cast<Material>(FindObjectByInstanceID(renderer.GetMaterialInstanceID(i)));
            if (material == nullptr)
                material = Material::GetFallbackMaterial();
            Shader* shader = material != nullptr ? material->GetShader() : nullptr;
            const Tintforge::Shader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
            if (runtime == nullptr)
                continue;
            const SkippedDraw draw = choice.Choose(*runtime, lightmapped);
            // The draws decide: they make again what was made so far.
            if (draw == SkippedDraw::kUnknown)
                return false;
            if (draw == SkippedDraw::kDraws)
            {
                material->GetProperties();
                drawn = true;
            }
        }
        if (drawn && renderer.GetRendererType() == kRendererMesh)
            static_cast<MeshRenderer&>(renderer).GetMeshForRendering();
    }

    PrepareForRendering(false);
    // The queue hooks, the skybox and the image filters in the order the
    // draws would have met them: they may make objects or call scripts.
    const auto& renderables = GetRenderManager().GetRenderables();
    m_QueueRange[0] = kQueueIndexMin;
    m_QueueRange[1] = kGeometryQueueIndexMax + 1;
    RenderableCursor next = renderables.lower_bound(GetQueueFirst());
    RenderQueuedRenderables(*this, GetQueueEnd() - 1, next);
    m_Camera.RenderSkybox();
    RenderImageFilters(m_Camera.GetTargetTexture(), true);
    m_QueueRange[0] = kGeometryQueueIndexMax + 1;
    m_QueueRange[1] = kQueueIndexMax;
    next = renderables.lower_bound(GetQueueFirst());
    RenderQueuedRenderables(*this, GetQueueEnd() - 1, next);
    return true;
}

namespace
{
// Where the walk writes its next entry of a list, and where the list's room ends.
struct EntryCursor
{
    RenderObjectEntry* at;
    RenderObjectEntry* end;
};

// Opens an emptied list's room for the walk: the list takes its whole
// capacity, its entries written in place and the list cut to them after.
EntryCursor OpenEntries(DynamicArray<RenderObjectEntry>& list)
{
    list.reserve(std::max<size_t>(list.capacity(), 16));
    list.resize_uninitialized(list.capacity());
    return {list.data(), list.data() + list.size()};
}

// Doubles a full list's room, the entries written so far kept.
__attribute__((noinline)) EntryCursor GrowEntries(DynamicArray<RenderObjectEntry>& list, RenderObjectEntry* at)
{
    const size_t used = size_t(at - list.data());
    list.resize_uninitialized(used * 2);
    return {list.data() + used, list.data() + list.size()};
}

void CloseEntries(DynamicArray<RenderObjectEntry>& list, const RenderObjectEntry* at)
{
    list.resize_uninitialized(size_t(at - list.data()));
}

// The queue the lists take a material's entries into (without a replacement shader).
int QueueOf(const Material& material)
{
    return material.GetCustomRenderQueue() >= 0 ? material.GetCustomRenderQueue() : material.GetActualRenderQueue();
}

// A node's renderer, the low bit set when the walk passes the node by.
uintptr_t KeptNodeWord(const VisibleNode& node)
{
    return reinterpret_cast<uintptr_t>(node.renderer) | (std::isfinite(node.invScale) ? 0u : 1u);
}
} // namespace

bool RenderLoop::RefreshKeptWalk(CullResults& results)
{
    KeptWalk& kept = m_KeptWalk;
    const size_t count = results.visibleNodes.size();
    if (!kept.valid || results.replacementShader != nullptr || kept.listChanges != BaseRenderer::GetListChangeCount() ||
        kept.destroyGeneration != GetObjectDestroyGeneration() || count != kept.renderers.size())
        return false;
    VisibleNode* const nodes = results.visibleNodes.data();
    const uintptr_t* const renderers = kept.renderers.data();
    uintptr_t differ = 0;
    for (size_t i = 0; i < count; ++i)
        differ |= KeptNodeWord(nodes[i]) ^ renderers[i];
    if (differ != 0)
        return false;
    // Shaders and queues have writers of their own (and a shader's reload):
    // they are asked again, of the few materials met.
    for (const KeptWalk::Queued& queued : kept.queued)
        if (queued.material->GetShader() != queued.shader || QueueOf(*queued.material) != queued.queue)
            return false;

    // The entries' nodes lie where the kept ones did in the kept array; the
    // stamps cover the nodes, so a moved array makes new ones.
    const uintptr_t shift = reinterpret_cast<uintptr_t>(nodes) - reinterpret_cast<uintptr_t>(kept.nodes);
    kept.nodes = nodes;
    if (shift != 0)
    {
        for (int list = 0; list < 2; ++list)
            for (RenderObjectEntry& entry : list == 0 ? m_OpaqueObjects : m_TransparentObjects)
                entry.node = reinterpret_cast<VisibleNode*>(reinterpret_cast<uintptr_t>(entry.node) + shift);
        NewListStamp(0);
        NewListStamp(1);
    }
    const float view20 = m_ViewMatrix.Get(2, 0), view21 = m_ViewMatrix.Get(2, 1), view22 = m_ViewMatrix.Get(2, 2),
                view23 = m_ViewMatrix.Get(2, 3);
    const Vector3f cameraPosition = m_CameraPosition;
    // One loop for each sorting: the choice is not made per entry.
    const auto refresh = [&](DynamicArray<RenderObjectEntry>& entries, auto orthographic)
    {
        // Whether a sort distance changed: the view depths are not the stamp's.
        uint32_t changed = 0;
        for (RenderObjectEntry& entry : entries)
        {
            // As the walk makes them (its renderers' sorting fudge is +0).
            const Vector3f c = entry.node->worldAABB.m_Center;
            const float viewZ = view20 * c.x + view21 * c.y + view22 * c.z + view23;
            float sortDistance;
            if constexpr (decltype(orthographic)::value)
                sortDistance = viewZ;
            else
                sortDistance = -SqrMagnitude(cameraPosition - c);
            changed |= std::bit_cast<uint32_t>(entry.sortDistance) ^ std::bit_cast<uint32_t>(sortDistance);
            entry.sortDistance = sortDistance;
            entry.viewDepth = -viewZ;
        }
        return changed != 0;
    };
    for (int list = 0; list < 2; ++list)
    {
        DynamicArray<RenderObjectEntry>& entries = list == 0 ? m_OpaqueObjects : m_TransparentObjects;
        if (m_SortOrthographic ? refresh(entries, std::true_type()) : refresh(entries, std::false_type()))
            NewListStamp(list);
    }
    return true;
}

void RenderLoop::KeepWalk(const CullResults& results, bool missed)
{
    KeptWalk& kept = m_KeptWalk;
    kept.valid = false;
    if (missed || results.replacementShader != nullptr)
        return;
    // Other renderers' list fields have writers not counted (and may change
    // with their own state); a static batch's index follows its mesh.
    const size_t count = results.visibleNodes.size();
    kept.renderers.resize(count);
    for (size_t i = 0; i < count; ++i)
    {
        const VisibleNode& node = results.visibleNodes[i];
        const BaseRenderer& renderer = *node.renderer;
        if (renderer.GetRendererKind() != kRendererMesh ||
            static_cast<const MeshRenderer&>(renderer).IsStaticBatched() ||
            std::bit_cast<uint32_t>(renderer.GetSortingFudge()) != 0)
            return;
        kept.renderers[i] = KeptNodeWord(node);
    }
    kept.listChanges = BaseRenderer::GetListChangeCount();
    kept.destroyGeneration = GetObjectDestroyGeneration();
    kept.nodes = results.visibleNodes.data();
    kept.valid = true;
}

// What the entry walk copies of a renderer as one block: its fields lie as
// the entry's do from the layering key.
constexpr size_t kListBlockAt = offsetof(RenderObjectEntry, layeringKey);
constexpr BaseRenderer::ListBlockLayout kListBlock = BaseRenderer::GetListBlockLayout();
static_assert(kListBlock.kind == offsetof(RenderObjectEntry, rendererType) - kListBlockAt &&
                  kListBlock.castShadows == offsetof(RenderObjectEntry, castShadows) - kListBlockAt &&
                  kListBlock.receiveShadows == offsetof(RenderObjectEntry, receiveShadows) - kListBlockAt &&
                  kListBlock.customPropertiesHash == offsetof(RenderObjectEntry, customPropertiesHash) - kListBlockAt &&
                  kListBlock.customProperties == offsetof(RenderObjectEntry, customProperties) - kListBlockAt &&
                  kListBlock.lightmapTilingOffset == offsetof(RenderObjectEntry, lightmapST) - kListBlockAt &&
                  kListBlock.size == sizeof(RenderObjectEntry) - kListBlockAt,
              "a renderer's list fields lie as its entries' do");

// The entry's fields from its queue to its static batch index, as two
// little-endian words.
constexpr size_t kShortsAt = offsetof(RenderObjectEntry, queue);
static_assert(std::endian::native == std::endian::little && kShortsAt == 8 &&
                  offsetof(RenderObjectEntry, subsetIndex) == kShortsAt + 2 &&
                  offsetof(RenderObjectEntry, subShaderIndex) == kShortsAt + 4 &&
                  offsetof(RenderObjectEntry, materialIndex) == kShortsAt + 6 &&
                  offsetof(RenderObjectEntry, lightmapIndex) == kShortsAt + 8 &&
                  offsetof(RenderObjectEntry, distanceSortingOrder) == kShortsAt + 10 &&
                  offsetof(RenderObjectEntry, staticBatchIndex) == kShortsAt + 12 &&
                  offsetof(RenderObjectEntry, sortDistance) == kShortsAt + 16,
              "an entry's short fields lie as the walk's two words");

void RenderLoop::WalkNodes(CullResults& results)
{
    m_OpaqueObjects.clear();
    m_TransparentObjects.clear();
    m_KeptWalk.valid = false;
    m_KeptWalk.queued.clear();
    ++m_WalkCount;
    NewListStamp(0);
    NewListStamp(1);
    // A slot whose material was not found (or id 0) takes the fallback,
    // which a later registration or change of it may make another.
    bool missed = false;
    int lastMaterialID = 0;
    // The last id's material; after a lookup, the fallback stands in for a missing one.
    Material* lastMaterial = nullptr;
    // Without a replacement shader a material's shader and queue are its
    // own: kept for the last material met, like the lookup.
    const Material* queuedMaterial = nullptr;
    Shader* queuedShader = nullptr;
    int queuedQueue = 0;
    // Whether the last id's entries take the kept shader and queue as they
    // are: most entries then ask one thing after the id.
    bool lastQueued = false;
    // Each renderer is fetched a few nodes ahead (its material list as well
    // bought no time).
    constexpr size_t kAhead = 8;
    // Read once: the entries' byte stores below could alias them.
    VisibleNode* const nodes = results.visibleNodes.data();
    const size_t nodeCount = results.visibleNodes.size();
    const float view20 = m_ViewMatrix.Get(2, 0), view21 = m_ViewMatrix.Get(2, 1), view22 = m_ViewMatrix.Get(2, 2),
                view23 = m_ViewMatrix.Get(2, 3);
    const Vector3f cameraPosition = m_CameraPosition;
    const bool sortOrthographicAsked = m_SortOrthographic;
    Shader* const replacementShaderAsked = results.replacementShader;
    EntryCursor opaque = OpenEntries(m_OpaqueObjects);
    EntryCursor transparent = OpenEntries(m_TransparentObjects);
    VisibleNode* const nodesEnd = nodes + nodeCount;
    // The nodes with one kAhead further on to fetch; walked by pointer, which
    // leaves the walk one register more.
    VisibleNode* const fetchingEnd = nodeCount > kAhead ? nodesEnd - kAhead : nodes;
    // Made twice: the common orthographic walk without a replacement shader
    // has its two loop-invariant tests taken out.
    const auto walk = [&]<bool kDirect>(VisibleNode & node) __attribute__((always_inline))
    {
        const bool sortOrthographic = kDirect || sortOrthographicAsked;
        Shader* const replacementShader = kDirect ? nullptr : replacementShaderAsked;
        {
            if (!std::isfinite(node.invScale))
                return;
            const Vector3f c = node.worldAABB.m_Center;
            const float viewZ = view20 * c.x + view21 * c.y + view22 * c.z + view23;
            BaseRenderer& renderer = *node.renderer;
            // Apart for a mesh renderer: its fields, read inline, stay in registers.
            const auto addNode = [&](const RendererListFields& fields) __attribute__((always_inline))
            {
                const float base = (sortOrthographic ? viewZ : -SqrMagnitude(cameraPosition - c)) - fields.sortingFudge;
                const int count = fields.materialCount;
                // Most renderers have the one slot: it is added first, from the
                // fields alone, and a loop adds any others.
                const auto addEntry = [&](int i) __attribute__((always_inline))
                {
                    // Neighbouring renderers mostly share materials: the last lookup
                    // is kept (nothing is destroyed while the lists are built).
                    const int materialID = i == 0 ? fields.firstMaterialID : renderer.GetMaterialInstanceID(i);
                    if (materialID != lastMaterialID)
                    {
                        lastMaterialID = materialID;
                        lastMaterial = dynamic_pptr_cast<Material>(FindObjectByInstanceID(materialID));
                        if (lastMaterial == nullptr)
                        {
                            missed = true;
                            lastMaterial = Material::GetFallbackMaterial();
                        }
                        lastQueued = lastMaterial != nullptr && replacementShader == nullptr;
                        if (lastQueued && lastMaterial != queuedMaterial)
                        {
                            queuedMaterial = lastMaterial;
                            queuedShader = lastMaterial->GetShader();
                            queuedQueue = QueueOf(*lastMaterial);
                            m_KeptWalk.queued.push_back({queuedMaterial, queuedShader, queuedQueue});
                        }
                    }
                    Material* material = lastMaterial;
                    Shader* shader = nullptr;
                    int subShaderIndex = -1;
                    int queue = 0;
                    // Without a replacement shader every material met is queued.
                    if (kDirect ? lastMaterial != nullptr : lastQueued)
                    {
                        shader = queuedShader;
                        queue = queuedQueue;
                    }
                    else
                    {
                        // Id 0 before any lookup is a missing material as well.
                        if (material == nullptr)
                        {
                            missed = true;
                            material = Material::GetFallbackMaterial();
                        }
                        if (material == nullptr)
                            return;
                        if (replacementShader == nullptr)
                        {
                            if (material != queuedMaterial)
                            {
                                queuedMaterial = material;
                                queuedShader = material->GetShader();
                                queuedQueue = QueueOf(*material);
                                m_KeptWalk.queued.push_back({queuedMaterial, queuedShader, queuedQueue});
                            }
                            shader = queuedShader;
                            queue = queuedQueue;
                        }
                        else
                        {
                            shader = material->GetShader();
                            subShaderIndex = 0;
                            if (results.hasReplacementTag)
                            {
                                Tintforge::Shader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
                                const int value =
                                    runtime != nullptr ? runtime->GetTag(results.replacementTag, false) : -1;
                                subShaderIndex = value >= 0 ? results.replacementShader->GetSubShaderWithTagValue(
                                                                  results.replacementTag, value)
                                                            : -1;
                                if (subShaderIndex < 0)
                                    return;
                            }
                            shader = results.replacementShader;
                            if (material->GetCustomRenderQueue() >= 0)
                                queue = material->GetCustomRenderQueue();
                            else if (results.replacementShader->GetRuntimeShader() != nullptr)
                                queue =
                                    results.replacementShader->GetRuntimeShader()->GetSubShaderQueue(subShaderIndex);
                            else
                                queue = material->GetActualRenderQueue();
                        }
                    }

                    // Written in place in its list, every member (entries compare as bytes).
                    RenderObjectEntry* at;
                    if (queue > kGeometryQueueIndexMax)
                    {
                        if (transparent.at == transparent.end)
                            transparent = GrowEntries(m_TransparentObjects, transparent.at);
                        at = transparent.at++;
                    }
                    else
                    {
                        if (opaque.at == opaque.end)
                            opaque = GrowEntries(m_OpaqueObjects, opaque.at);
                        at = opaque.at++;
                    }
                    RenderObjectEntry& entry = *at;
                    entry.material = material;
                    // The short fields as two words, each one store (the compiler
                    // stores them one by one).
                    const uint64_t shorts =
                        uint64_t(uint16_t(queue)) |
                        uint64_t(uint16_t(i == 0 ? fields.firstSubsetIndex : renderer.GetSubsetIndex(i))) << 16 |
                        uint64_t(uint16_t(subShaderIndex)) << 32 | uint64_t(uint16_t(i)) << 48;
                    const uint64_t lightmapAndBatch = uint64_t(renderer.GetLightmapIndex()) |
                                                      uint64_t(uint16_t(fields.distanceSortingOrder)) << 16 |
                                                      uint64_t(uint32_t(fields.staticBatchIndex)) << 32;
                    std::memcpy(reinterpret_cast<char*>(&entry) + kShortsAt, &shorts, sizeof(shorts));
                    std::memcpy(reinterpret_cast<char*>(&entry) + kShortsAt + 8, &lightmapAndBatch,
                                sizeof(lightmapAndBatch));
                    entry.sortDistance = base;
                    entry.viewDepth = -viewZ;
                    entry.node = &node;
                    entry.shader = shader;
                    // The layering key, shadows flags, overrides and tiling as the
                    // renderer keeps them, then the bytes that are not its own there.
                    std::memcpy(reinterpret_cast<char*>(&entry) + kListBlockAt, renderer.GetListBlock(),
                                kListBlock.size);
                    entry.rendererType = fields.rendererType;
                    entry.staticBatched = fields.staticBatched;
                    entry.unused = 0;
                    // A statically batched renderer's lightmap placement is baked into its mesh.
                    if (fields.staticBatched)
                        entry.lightmapST = Vector4f(1, 1, 0, 0);
                };
                // The one slot apart: nothing of the renderer is needed after it.
                if (count == 1)
                    addEntry(0);
                else if (count > 1)
                {
                    addEntry(0);
                    for (int i = 1; i < count; ++i)
                        addEntry(i);
                }
            };
            if (renderer.GetRendererKind() == kRendererMesh)
                static_cast<const MeshRenderer&>(renderer).WithListFields(addNode);
            else
            {
                RendererListFields fields;
                renderer.GetListFields(fields);
                addNode(fields);
            }
        }
    };
    const bool direct = sortOrthographicAsked && replacementShaderAsked == nullptr;
    for (VisibleNode* visible = nodes; visible != nodesEnd; ++visible)
    {
        if (visible < fetchingEnd)
            visible[kAhead].renderer->PrefetchForLoops();
        if (direct)
            walk.template operator()<true>(*visible);
        else
            walk.template operator()<false>(*visible);
    }
    CloseEntries(m_OpaqueObjects, opaque.at);
    CloseEntries(m_TransparentObjects, transparent.at);
    KeepWalk(results, missed);
}

void RenderLoop::DoRenderLoop(int renderPath, CullResults& results)
{
    m_CullResults = &results;
    GfxDevice& device = GetGfxDevice();
    const bool wireframe = device.GetWireframe();
    // Nothing can read what this device draws: only what the draws would
    // leave behind for the rest of the frame is done.
    if (!device.KeepsPixels() && SkipDraws(renderPath, results))
    {
        m_CullResults = nullptr;
        device.SetWireframe(wireframe);
        return;
    }
    const auto buildStart = std::chrono::steady_clock::now();
    TakeCameraInputs(results.replacementShader != nullptr);
    if (!RefreshKeptWalk(results))
        WalkNodes(results);
    gRenderLoopTimings.sortSeconds += SecondsSince(buildStart);

    // The light pre-pass renders its lights' shadows itself, and those of its
    // left-over objects after it.
    m_ForwardShadows = ForwardShadows();
    if (renderPath != kRenderPathVertex && renderPath != kRenderPathPrePass)
        RenderForwardShadows(m_Camera, results, m_ForwardShadows);
    m_QueueRange[0] = kQueueIndexMin;
    m_QueueRange[1] = kGeometryQueueIndexMax + 1;
    PrePassOutputs prePass;
    if (renderPath == kRenderPathVertex)
        RenderVertexLitObjects(*this, m_OpaqueObjects, true, true);
    else if (renderPath == kRenderPathPrePass)
    {
        RenderPrePassObjects(*this, m_OpaqueObjects, results, prePass);
        // It may change the list it is handed.
        m_KeptWalk.valid = false;
        NewListStamp(0);
    }
    else
        RenderForwardObjects(*this, m_OpaqueObjects, true, true);

    device.SetAuxFlag(GetRenderManager().GetEnvironment().linearColorSpace);
    m_Camera.RenderSkybox();
    device.SetAuxFlag(false);
    RenderImageFilters(m_Camera.GetTargetTexture(), true);

    m_QueueRange[0] = kGeometryQueueIndexMax + 1;
    m_QueueRange[1] = kQueueIndexMax;
    if (renderPath == kRenderPathVertex)
        RenderVertexLitObjects(*this, m_TransparentObjects, false, false);
    else
        RenderForwardObjects(*this, m_TransparentObjects, false, false);
    RenderForwardObjectsIntoDepthTextures(prePass.depthTextureAvailable ? prePass.depthTexture : nullptr,
                                          prePass.depthNormalsTexture, m_TransparentObjects, true, false, false);
    ReleasePrePassTextures(prePass);

    ReleaseForwardShadows(m_ForwardShadows);
    m_CullResults = nullptr;
    device.SetWireframe(wireframe);
}

void RenderLoop::RenderImageFilters(RenderTexture* target, bool afterOpaque)
{
    const bool opaqueStage = m_Camera.NeedsOpaqueImageFilterTarget();
    const bool direct = m_Camera.UsesBackBufferForImageFilters(opaqueStage);
    bool grabbed = false;
    if (direct && (m_ImageFilters.HasNormalFilters() || m_ImageFilters.HasAfterOpaqueFilters()))
    {
        RenderTexture* source =
            afterOpaque ? (m_ImageFilters.HasAfterOpaqueFilters() ? m_ImageFilters.GetFirstSourceTexture() : nullptr)
                        : m_ImageFilters.GetFirstSourceTexture();
        if (source != nullptr)
        {
            const RectInt rect = RectfToRectInt(m_Camera.GetPixelRect());
            source->GrabPixels(rect.x, rect.y, std::min(rect.width, source->GetGLWidth()),
                               std::min(rect.height, source->GetGLHeight()));
            source->CorrectVerticalTexelSize(false);
            grabbed = true;
        }
    }
    m_ImageFilters.DoRender(target, opaqueStage, afterOpaque, grabbed);
}

void RenderLoop::ReleaseTemporaryTextures()
{
    m_ImageFilters.ReleaseTextures();
}

uint64_t LayerAndQueueSortKey(const RenderObjectEntry& entry)
{
    const uint32_t layering = uint32_t(entry.layeringKey);
    return (uint64_t((layering & 0xffffu) ^ 0x8000u) << 48) | (uint64_t((layering >> 16) ^ 0x8000u) << 32) |
           (uint64_t(uint16_t(entry.queue) ^ 0x8000u) << 16);
}

void RenderQueuedRenderables(RenderLoop& loop, int upToQueue, RenderableCursor& next)
{
    const auto& renderables = GetRenderManager().GetRenderables();
    for (; next != renderables.end() && next->first < loop.GetQueueEnd() && next->first <= upToQueue; ++next)
        if (next->first >= loop.GetQueueFirst())
            next->second->RenderRenderable(*loop.GetCullResults());
}

void LoopDrawState::Fill(const RenderObjectEntry& entry, int subShaderIndex, int pass)
{
    const VisibleNode& node = *entry.node;
    rendererType = entry.rendererType;
    transformType = node.transformType;
    invScale = node.invScale;
    lodFade = node.lodFade;
    material = entry.material;
    shader = entry.shader;
    subShader = subShaderIndex;
    passIndex = pass;
    lightmapIndex = entry.lightmapIndex;
    lightmapST = entry.lightmapST;
    customPropertiesHash = entry.customPropertiesHash;
}

void AddLoopDraw(BatchRenderer& batch, const RenderObjectEntry& entry, const BatchPass& pass)
{
    if (pass.channels == nullptr)
        return;
    // The device takes property overrides for one draw: such a renderer is
    // drawn on its own, never merged into a batch.
    const VisibleNode& node = *entry.node;
    const bool ownProperties = entry.customProperties != nullptr;
    if (ownProperties)
        batch.Flush();
    batch.Add(node.renderer, entry.rendererType, entry.subsetIndex, pass, node.worldMatrix, node.transformType);
    if (ownProperties)
        batch.Flush();
}

bool IsVertexLitPassUsable(int options, int requiredOptions, int lightMode, bool lightmapped, bool rgbmLightmaps)
{
    if ((requiredOptions & ~options) != 0)
        return false;
    switch (lightMode)
    {
    case Tintforge::kLightModeAlways:
        return true;
    case Tintforge::kLightModeVertex:
        return !lightmapped;
    case Tintforge::kLightModeVertexLM:
        return lightmapped && !rgbmLightmaps;
    case Tintforge::kLightModeVertexLMRGBM:
        return lightmapped && rgbmLightmaps;
    default:
        return false;
    }
}

namespace
{
int InstanceIDOf(const Object* object)
{
    return object != nullptr ? object->GetInstanceID() : 0;
}
} // namespace

bool RenderPassOrder::operator()(const RenderPassEntry& a, const RenderPassEntry& b) const
{
    // Sorting layer, then order, then queue.
    if (a.key != b.key)
        return a.key < b.key;
    const RenderObjectEntry& ea = m_Entries[a.objectIndex];
    const RenderObjectEntry& eb = m_Entries[b.objectIndex];
    if (!m_Opaque)
    {
        if (a.sortDistance != b.sortDistance)
            return a.sortDistance < b.sortDistance;
        if (uint16_t(ea.distanceSortingOrder) != uint16_t(eb.distanceSortingOrder))
            return uint16_t(ea.distanceSortingOrder) < uint16_t(eb.distanceSortingOrder);
    }
    const bool firstA = (a.passWord & m_FirstPassBit) != 0;
    const bool firstB = (b.passWord & m_FirstPassBit) != 0;
    if (firstA != firstB)
        return firstA;
    if (ea.lightmapIndex != eb.lightmapIndex)
        return ea.lightmapIndex < eb.lightmapIndex;
    if (ea.staticBatchIndex != eb.staticBatchIndex)
        return m_ForwardKeys ? ea.staticBatchIndex > eb.staticBatchIndex : ea.staticBatchIndex < eb.staticBatchIndex;
    if (ea.staticBatchIndex == 0 && ea.materialIndex != eb.materialIndex)
        return ea.materialIndex < eb.materialIndex;
    // The same object has the same id: its id is read only for another.
    if (m_ForwardKeys && ea.shader != eb.shader)
    {
        const int shaderA = InstanceIDOf(ea.shader);
        const int shaderB = InstanceIDOf(eb.shader);
        if (shaderA != shaderB)
            return shaderA < shaderB;
    }
    if (ea.material != eb.material)
    {
        const int materialA = InstanceIDOf(ea.material);
        const int materialB = InstanceIDOf(eb.material);
        if (materialA != materialB)
            return materialA < materialB;
    }
    if ((a.passWord & 0xffu) != (b.passWord & 0xffu))
        return (a.passWord & 0xffu) < (b.passWord & 0xffu);
    if (m_Opaque)
    {
        if (ea.sortDistance != eb.sortDistance)
            return ea.sortDistance > eb.sortDistance;
        if (uint16_t(ea.distanceSortingOrder) != uint16_t(eb.distanceSortingOrder))
            return uint16_t(ea.distanceSortingOrder) > uint16_t(eb.distanceSortingOrder);
    }
    return a.objectIndex < b.objectIndex;
}

void SortRenderPasses(RenderPassList& list, const RenderPassOrder& order)
{
    ++list.sortCount;
    std::vector<RenderPassEntry>& passes = list.passes;
    const size_t count = passes.size();
    bool sameAsBuiltBefore = list.builtIDs.size() == count && list.sortedOrder.size() == count;
    // The inputs are kept current whatever happens below: the order left in
    // the list is always the one of these inputs. A short list is not worth
    // it (its order test is short too, and ties are few there): it keeps
    // none, so that a long one built later compares with nothing stale.
    constexpr size_t kKeptInputsFrom = 64;
    bool sameInputs = false;
    if (count < kKeptInputsFrom)
    {
        list.sortInputs.clear();
        for (size_t i = 0; i < count && sameAsBuiltBefore; ++i)
            sameAsBuiltBefore = list.builtIDs[i] == (uint64_t(passes[i].objectIndex) << 32 | passes[i].passWord);
    }
    else
    {
        const uint32_t flags = order.GetFlags();
        const uint32_t generation = GetObjectDestroyGeneration();
        sameInputs = list.sortInputs.size() == count && list.sortFlags == flags && list.sortGeneration == generation;
        list.sortInputs.resize(count);
        list.sortFlags = flags;
        list.sortGeneration = generation;
        const DynamicArray<RenderObjectEntry>& entries = order.GetEntries();
        // One walk both compares the built passes with last time's and
        // brings the inputs up to date.
        const uint64_t* builtIDs = list.builtIDs.data();
        RenderPassList::SortInputs* kept = list.sortInputs.data();
        for (size_t i = 0; i < count; ++i)
        {
            const RenderPassEntry& pass = passes[i];
            if (sameAsBuiltBefore && builtIDs[i] != (uint64_t(pass.objectIndex) << 32 | pass.passWord))
                sameAsBuiltBefore = false;
            const RenderObjectEntry& entry = entries[pass.objectIndex];
            const RenderPassList::SortInputs inputs{pass.key,
                                                    entry.shader,
                                                    entry.material,
                                                    std::bit_cast<uint32_t>(pass.sortDistance),
                                                    entry.staticBatchIndex,
                                                    uint16_t(entry.distanceSortingOrder),
                                                    entry.lightmapIndex,
                                                    entry.materialIndex};
            if (!(kept[i] == inputs))
            {
                kept[i] = inputs;
                sameInputs = false;
            }
        }
        sameInputs = sameInputs && sameAsBuiltBefore;
    }
    if (sameAsBuiltBefore)
    {
        list.reordered.resize(count);
        for (size_t i = 0; i < count; ++i)
            list.reordered[i] = passes[list.sortedOrder[i]];
        // The same inputs give the same result as last time. Otherwise: the
        // order breaks every tie, so an order that still sorts the passes is
        // the one a sort would give.
        if (sameInputs || std::is_sorted(list.reordered.begin(), list.reordered.end(), order))
        {
            passes.swap(list.reordered);
            return;
        }
    }
    list.builtIDs.resize(count);
    for (size_t i = 0; i < count; ++i)
        list.builtIDs[i] = uint64_t(passes[i].objectIndex) << 32 | passes[i].passWord;
    std::sort(passes.begin(), passes.end(), order);
    list.sortedOrder.resize(count);
    for (size_t i = 0; i < count; ++i)
        list.sortedOrder[i] = passes[i].builtIndex;
}

void SetLODFadeAndInverseScale(GfxDevice& device, float fade, float inverseScale)
{
    static const int kLODFadeKeyword = GetShaderKeywordIndex("ENABLE_LOD_FADE");
    device.SetInstanceScale(inverseScale);
    device.GetBuiltinParamValues().SetInstanceVectorParam(kShaderInstanceVecScale,
                                                          Vector4f(0.0f, 0.0f, fade, inverseScale));
    // 0.999 is what a renderer outside any fade carries.
    if (fade == 0.999f)
        GetGlobalShaderKeywordSet().Disable(kLODFadeKeyword);
    else
        GetGlobalShaderKeywordSet().Enable(kLODFadeKeyword);
}

// ---- Forward loop -----------------------------------------------------------

namespace
{
enum
{
    kFirstPassBit = 1u << 24,
    kMultiPassBit = 1u << 25,
};

bool IsForwardPassUsable(int requiredOptions, int lightMode, bool lightmapped, bool vertexLitSubShader,
                         bool hasAdditiveLights, int options)
{
    if ((requiredOptions & ~options) != 0)
        return false;
    if (vertexLitSubShader)
        return IsVertexLitPassUsable(options, requiredOptions, lightMode, lightmapped,
                                     GetGraphicsCaps().maxTexUnits >= 3 && GetGraphicsCaps().supportsRGBMLightmaps);
    switch (lightMode)
    {
    case Tintforge::kLightModeAlways:
    case Tintforge::kLightModeForwardBase:
        return true;
    case Tintforge::kLightModeForwardAdd:
        return hasAdditiveLights;
    default:
        return false;
    }
}

// What must match between consecutive draws for the pass setup to be reused.
struct ForwardDrawState : LoopDrawState
{
    int lightMode = Tintforge::kLightModeCount;
    bool receiveShadows = false;

    bool operator==(const ForwardDrawState& o) const
    {
        return SameAs(o) && lightMode == o.lightMode && receiveShadows == o.receiveShadows;
    }
};

// ---- Lit passes ---------------------------------------------------------------

// The lights of one list: a light block per entry when the camera sees any
// light. With none, every entry shares one block holding the ambient alone,
// so lit passes still clear the light state an earlier camera or frame left.
struct ListLights
{
    bool lit = false;
    LightBuffer buffer;
    std::vector<size_t> offsets;
    ObjectLightBlock unlit{{}, nullptr, 0, 0, 1.0f, 1.0f};

    const ObjectLightBlock* Block(size_t index) const
    {
        if (!lit)
            return &unlit;
        return offsets[index] != SIZE_MAX ? &GetLightBlock(buffer, offsets[index]) : nullptr;
    }
};

ColorRGBAf AmbientForLights()
{
    RenderSettings* settings = GetRenderSettingsPtr();
    const ColorRGBAf ambient = settings != nullptr ? settings->GetAmbientLight() : ColorRGBAf(0, 0, 0, 0);
    if (!IsActiveColorSpaceLinear())
        return ambient;
    return ColorRGBAf(GammaToLinearSpace(ambient.r), GammaToLinearSpace(ambient.g), GammaToLinearSpace(ambient.b),
                      ambient.a);
}

bool HasForwardAddPass(const Tintforge::SubShader& sub)
{
    for (int p = 0; p < sub.GetPassCount(); ++p)
        if ((sub.GetPass(p)->GetLightModeWord() >> 16) == Tintforge::kLightModeForwardAdd)
            return true;
    return false;
}

void FindEntryLights(ListLights& lights, const CullResults& results, const RenderObjectEntry& entry, size_t index,
                     const Tintforge::SubShader& sub, bool vertexLitOnly)
{
    if (!lights.lit)
        return;
    const VisibleNode& node = *entry.node;
    const size_t nodeIndex = size_t(&node - results.visibleNodes.data());
    ForwardLightQuery query;
    if (nodeIndex + 1 < results.objectLightOffsets.size())
    {
        const uint32_t begin = results.objectLightOffsets[nodeIndex];
        query.indices = results.objectLightIndices.data() + begin;
        query.count = int(results.objectLightOffsets[nodeIndex + 1] - begin);
    }
    query.node = &node;
    query.layerBit = 1u << node.renderer->GetLayer();
    query.lightmapped = entry.lightmapIndex < 254;
    const LightmapSettings* lightmaps = GetLightmapSettingsPtr();
    query.dualLightmaps = lightmaps != nullptr && lightmaps->GetUseDualLightmapsInForward();
    query.vertexLitOnly = vertexLitOnly;
    query.pixelLightLimit = GetLightQuality().pixelLightCount;
    query.noAdditionalLights = !HasForwardAddPass(sub);
    query.ambient = AmbientForLights();
    lights.offsets[index] = FindForwardLights(lights.buffer, results.lightSet, query);
    // The probe lighting of this frame joins the block's spherical harmonics.
    const float* probe = node.renderer->GetLightProbeLighting();
    if (probe != nullptr && LightProbes::SceneHasLightProbes())
    {
        float* sh = reinterpret_cast<ObjectLightBlock*>(lights.buffer.data() + lights.offsets[index])->sh;
        for (int k = 0; k < kLightProbeCoefficientCount; ++k)
            sh[k] += probe[k];
    }
}

bool SameLights(const ObjectLightBlock* a, const ObjectLightBlock* b)
{
    if (a == b)
        return true;
    if (a == nullptr || b == nullptr)
        return false;
    if (a->mainLight != b->mainLight || a->additionalCount != b->additionalCount || a->vertexCount != b->vertexCount ||
        std::memcmp(a->sh, b->sh, sizeof(a->sh)) != 0 ||
        std::fabs(a->lastAdditionalFade - b->lastAdditionalFade) > 1e-6f ||
        std::fabs(a->lastVertexFade - b->lastVertexFade) > 1e-6f)
        return false;
    const int n = a->additionalCount + a->vertexCount;
    return std::equal(a->Entries(), a->Entries() + n, b->Entries());
}

// Light state for a new pass setup, by the pass's light mode.
void SetupPassLights(GfxDevice& device, const ObjectLightBlock& block, int lightMode)
{
    switch (lightMode)
    {
    case Tintforge::kLightModeVertex:
    case Tintforge::kLightModeVertexLM:
    case Tintforge::kLightModeVertexLMRGBM:
        device.SetWorldMatrix(Matrix4x4f());
        SetupVertexLights(block.vertexCount, block.VertexEntries());
        break;
    case Tintforge::kLightModeForwardBase:
        device.SetWorldMatrix(Matrix4x4f());
        SetupForwardBaseLights(block);
        break;
    case Tintforge::kLightModeAlways:
    {
        device.DisableLights(0);
        SetNoSHConstants();
        break;
    }
    default:
        break;
    }
}

// An additive pass: once per additional light, each clipped to its light's
// screen rect, never batched.
void DrawForwardAddPasses(GfxDevice& device, Camera& camera, const RenderObjectEntry& entry,
                          const ObjectLightBlock& block, int passIndex, int subShader, const ForwardShadows& shadows,
                          bool receiveShadows)
{
    const bool scissorWasOn = device.IsScissorEnabled();
    const RectInt savedScissor = device.GetScissorRect();
    const Rectf viewport = camera.GetScreenViewportRect(false);
    const VisibleNode& node = *entry.node;
    for (int i = 0; i < block.additionalCount; ++i)
    {
        const VisibleLight& visible = *block.Entries()[i];
        const float fade = i == block.additionalCount - 1 ? block.lastAdditionalFade : 1.0f;
        SetupForwardAddLight(*visible.light, fade);
        const bool scissor = visible.type != kLightDirectional;
        if (scissor)
            SetLightScissorRect(visible.screenRect, viewport, false, device);
        const bool shadowed = receiveShadows && visible.light->GetShadows() != kShadowNone;
        if (shadowed)
            if (const ShadowedLightEntry* shadow = shadows.Find(&visible))
                BindAdditiveLightShadows(camera, *shadow);
        if (const VertexChannelBindings* channels =
                entry.material->SetPassWithShader(passIndex, entry.shader, subShader))
        {
            device.SetWorldMatrixAndType(node.worldMatrix, node.transformType);
            SetCustomPropertiesOnDevice(node.renderer->GetCustomProperties());
            node.renderer->Render(entry.subsetIndex, *channels);
        }
        if (shadowed)
            SetNoShadowKeywords();
        if (scissor)
            RestoreScissorRect(scissorWasOn, savedScissor, device);
    }
}

// The passes of the entries from index on that ask for what was chosen for
// runtime (the sub-shader and its pass words); returns the first entry that
// asks for something else. In a loop of its own, its values kept in registers.
__attribute__((noinline)) size_t AddChosenPasses(const DynamicArray<RenderObjectEntry>& entryArray, size_t index,
                                                 const Tintforge::Shader* runtime, int requestedSubShader,
                                                 bool lightmapped, int subShader, const std::vector<uint32_t>& words,
                                                 std::vector<int>& subShaderArray, std::vector<RenderPassEntry>& passes)
{
    // The run's end first, then its passes written in place: no growing
    // inside the loop that writes them.
    const RenderObjectEntry* const entries = entryArray.data();
    const size_t count = entryArray.size();
    size_t end = index;
    for (; end < count; ++end)
    {
        const RenderObjectEntry& entry = entries[end];
        const Tintforge::Shader* asked = entry.shader != nullptr ? entry.shader->GetRuntimeShader() : nullptr;
        if (asked != runtime || entry.subShaderIndex != requestedSubShader ||
            (entry.lightmapIndex < 254) != lightmapped)
            break;
    }
    const size_t wordCount = words.size();
    const size_t first = passes.size();
    passes.resize(first + (end - index) * wordCount);
    RenderPassEntry* out = passes.data() + first;
    int* const subShaders = subShaderArray.data();
    uint32_t built = uint32_t(first);
    if (wordCount == 1)
    {
        const uint32_t passWord = words[0];
        for (size_t i = index; i < end; ++i)
        {
            const RenderObjectEntry& entry = entries[i];
            subShaders[i] = subShader;
            *out++ = RenderPassEntry{uint32_t(i), passWord, LayerAndQueueSortKey(entry), entry.sortDistance, built++};
        }
        return end;
    }
    for (size_t i = index; i < end; ++i)
    {
        const RenderObjectEntry& entry = entries[i];
        subShaders[i] = subShader;
        const uint64_t key = LayerAndQueueSortKey(entry);
        for (const uint32_t passWord : words)
            *out++ = RenderPassEntry{uint32_t(i), passWord, key, entry.sortDistance, built++};
    }
    return end;
}

// The words of a forward sub-shader's usable passes, appended in pass order:
// the pass index, its light mode, and whether it is the first and one of several.
void ChooseForwardPassWords(const Tintforge::SubShader& sub, bool lightmapped, bool vertexLitSubShader, bool additive,
                            int options, std::vector<uint32_t>& words)
{
    int usable = 0;
    for (int p = 0; p < sub.GetPassCount() && usable < 2; ++p)
    {
        const int word = sub.GetPass(p)->GetLightModeWord();
        if (IsForwardPassUsable(word & 0xffff, word >> 16, lightmapped, vertexLitSubShader, additive, options))
            ++usable;
    }
    bool first = true;
    for (int p = 0; p < sub.GetPassCount(); ++p)
    {
        const int word = sub.GetPass(p)->GetLightModeWord();
        const int mode = word >> 16;
        if (!IsForwardPassUsable(word & 0xffff, mode, lightmapped, vertexLitSubShader, additive, options))
            continue;
        uint32_t passWord = uint32_t(p) | (uint32_t(mode & 0xff) << 8);
        if (first)
            passWord |= kFirstPassBit;
        if (usable >= 2)
            passWord |= kMultiPassBit;
        first = false;
        words.push_back(passWord);
    }
}

// Chooses each entry's forward sub-shader and passes, finds its lights and
// adds its shadow receiving. Apart from the drawing: its loop keeps its own
// values in registers.
__attribute__((noinline)) void BuildForwardPasses(RenderLoop& loop, const DynamicArray<RenderObjectEntry>& entries,
                                                  ListLights& lights, ForwardShadows& shadows, bool shadowsOn,
                                                  int options, std::vector<int>& subShaders,
                                                  std::vector<RenderPassEntry>& passes)
{
    // Neighbouring entries mostly share a shader: without lights (which make
    // additive passes usable per object) its sub-shader and passes are chosen
    // once for a run of entries asking the same.
    struct PassChoice
    {
        const Tintforge::Shader* runtime = nullptr;
        int requestedSubShader = -1;
        bool lightmapped = false;
        int subShader = -1;
        std::vector<uint32_t> passWords;
    };
    PassChoice choice;
    for (size_t index = 0; index < entries.size(); ++index)
    {
        const RenderObjectEntry& entry = entries[index];
        Tintforge::Shader* runtime = entry.shader != nullptr ? entry.shader->GetRuntimeShader() : nullptr;
        if (runtime == nullptr)
            continue;
        const bool lightmapped = entry.lightmapIndex < 254;
        if (!lights.lit && runtime == choice.runtime && entry.subShaderIndex == choice.requestedSubShader &&
            lightmapped == choice.lightmapped)
        {
            if (choice.subShader < 0)
                continue;
            index = AddChosenPasses(entries, index, choice.runtime, choice.requestedSubShader, choice.lightmapped,
                                    choice.subShader, choice.passWords, subShaders, passes) -
                    1;
            continue;
        }
        choice.runtime = runtime;
        choice.requestedSubShader = entry.subShaderIndex;
        choice.lightmapped = lightmapped;
        choice.subShader = -1;
        choice.passWords.clear();
        bool vertexLitSubShader = false;
        const int subShader = ChooseForwardSubShader(*runtime, entry.subShaderIndex, lightmapped, vertexLitSubShader);
        if (subShader < 0 || subShader >= runtime->GetSubShaderCount())
            continue;
        subShaders[index] = subShader;
        choice.subShader = subShader;
        const Tintforge::SubShader& sub = runtime->GetSubShader(subShader);
        FindEntryLights(lights, *loop.GetCullResults(), entry, index, sub, vertexLitSubShader);
        const ObjectLightBlock* block = lights.Block(index);
        const bool additive = block != nullptr && block->additionalCount > 0;
        if (shadowsOn && additive && sub.forwardAddShadows && entry.node->renderer->GetReceiveShadows() &&
            IsInShadowReceiverRange(shadows.context, entry.node->worldAABB))
            for (int i = 0; i < block->additionalCount; ++i)
                AddShadowedLightReceiver(shadows, *block->Entries()[i], entry.node->worldAABB);
        ChooseForwardPassWords(sub, lightmapped, vertexLitSubShader, additive, options, choice.passWords);
        const uint64_t key = LayerAndQueueSortKey(entry);
        for (const uint32_t passWord : choice.passWords)
            passes.push_back(
                RenderPassEntry{uint32_t(index), passWord, key, entry.sortDistance, uint32_t(passes.size())});
    }
}

// Joins the open run with the kept instances as far as their nodes have the
// run's transform type and the set fade and scale; returns how many joined.
__attribute__((noinline)) size_t JoinKeptRun(BatchRenderer& batch, const BatchInstance* const first, size_t count,
                                             TransformType transformType, uint32_t fadeBits, uint32_t inverseScaleBits)
{
    batch.ReserveSpare(count);
    const BatchInstance* instance = first;
    for (const BatchInstance* const stop = first + count; instance != stop; ++instance)
    {
        // Each instance's matrix is its node's.
        const VisibleNode& node = static_cast<const VisibleNode&>(*reinterpret_cast<const TransformInfo*>(
            reinterpret_cast<const char*>(instance->transform) - offsetof(TransformInfo, worldMatrix)));
        if (!(node.transformType == transformType && std::bit_cast<uint32_t>(node.lodFade) == fadeBits &&
              std::bit_cast<uint32_t>(node.invScale) == inverseScaleBits))
            break;
        batch.JoinOpenRunWithinCapacity(*instance);
    }
    return size_t(instance - first);
}

// Joins the passes after index that need nothing but their draw to the open
// batch: the same queue and draw state, no overrides, nothing to draw on its
// own, the fade and scale last set and the batch holding one more than when
// they were set. Returns the last pass joined (index when none). The state,
// its pass and the set fade and scale stay the same throughout: what is
// asked of them alone is asked once.
__attribute__((noinline)) size_t JoinFollowingPasses(
    BatchRenderer& batch, const BatchPass& batchPass, const ForwardDrawState& state,
    const DynamicArray<RenderObjectEntry>& entryArray, const std::vector<RenderPassEntry>& passArray,
    const std::vector<int>& subShaderArray, RenderPassList& list, uint64_t stamp, size_t index, int currentQueue,
    bool mainCasters, uint32_t setFadeBits, uint32_t setInverseScaleBits, size_t& pendingAtSet)
{
    const uint8_t* const sameAsBefore = list.sameAsBefore.data();
    // Every pass here has the set fade and scale: compared with the state's
    // once (a pass that differs would differ for all of them).
    if (!(std::fabs(std::bit_cast<float>(setInverseScaleBits) - state.invScale) < 1e-6f &&
          std::fabs(std::bit_cast<float>(setFadeBits) - state.lodFade) < 0.0625f))
        return index;
    // A tiling with a NaN is the same as none.
    const Vector4f tiling = state.lightmapST;
    if (tiling.x != tiling.x || tiling.y != tiling.y || tiling.z != tiling.z || tiling.w != tiling.w)
        return index;
    // The arrays as locals: the batch's stores cannot move them.
    const RenderPassEntry* const passes = passArray.data();
    const size_t passCount = passArray.size();
    const RenderObjectEntry* const entries = entryArray.data();
    const int* const subShaders = subShaderArray.data();
    const int lightMode = state.lightMode;
    // What the run fixes, as words kept in locals: the batch's stores cannot change them.
    const LoopRunWords words(state, lightMode, kMultiPassBit, mainCasters);
    // Captured by value: the locals the loop compares are then not taken by
    // address, and the batch's stores need not make them be read again.
    const auto joins = [&state, subShaders, currentQueue, lightMode, mainCasters, setFadeBits,
                        setInverseScaleBits](const RenderPassEntry& next, const RenderObjectEntry& entry)
    {
        // The state's light mode is never the additive one (those passes
        // leave no state): a pass of that mode differs from it.
        if (int(entry.queue) > currentQueue || int((next.passWord >> 8) & 0xffu) != lightMode)
            return false;
        if (!state.SameAsDrawApartFromFadeAndScale(entry, subShaders[next.objectIndex], int(next.passWord & 0xffu)))
            return false;
        if (entry.customProperties != nullptr ||
            (!entry.staticBatched && ((next.passWord & kMultiPassBit) != 0 || (mainCasters && entry.castShadows))))
            return false;
        return std::bit_cast<uint32_t>(entry.node->lodFade) == setFadeBits &&
               std::bit_cast<uint32_t>(entry.node->invScale) == setInverseScaleBits;
    };
    const auto joinsAsked = [joins](const RenderPassEntry& next, const RenderObjectEntry& entry)
        __attribute__((noinline))
    {
        return joins(next, entry);
    };
    while (index + 1 < passCount)
    {
        const RenderPassEntry& next = passes[index + 1];
        const RenderObjectEntry& nextEntry = entries[next.objectIndex];
        if (!joins(next, nextEntry))
            break;
        const size_t pending = batch.GetPendingCount();
        if (pendingAtSet == 0 || pending != pendingAtSet + 1)
            break;
        pendingAtSet = pending;
        ++index;
        const VisibleNode& nextNode = *nextEntry.node;
        if (!batch.JoinsOpenRun(batchPass, state.rendererType))
        {
            // AddLoopDraw of a draw with a pass and no overrides of its own.
            batch.Add(nextNode.renderer, nextEntry.rendererType, nextEntry.subsetIndex, batchPass, nextNode.worldMatrix,
                      nextNode.transformType);
            continue;
        }
        batch.JoinOpenRun(nextNode.renderer, nextEntry.subsetIndex, nextNode.worldMatrix, nextNode.transformType);
        // The run held one at least and holds one more after each join: the
        // pending count follows without asking.
        // Most passes match the run's words and join while the array has
        // room, in a loop that makes no call; a pass that misses a word, or
        // comes when the array is full, is asked field by field, out of line.
        const RenderPassEntry* following = passes + index + 1;
        const RenderPassEntry* const end = passes + passCount;
        const size_t runStart = batch.GetPendingCount();
        // The kept run's instances are this run's while its nodes join:
        // handed over as a block, only the nodes asked.
        RenderPassList::KeptJoin& kept = list.keptJoin;
        RenderPassList::KeptJoin::Key key{
            stamp,       list.passBuilds,     index, currentQueue, lightMode, state.rendererType, state.passIndex,
            mainCasters, words.transformType, {}};
        // The words up to the transform type, which is kept on its own (the
        // padding after it is not compared).
        constexpr size_t kWordBytes = offsetof(LoopRunWords, transformType);
        static_assert(sizeof(key.words) == sizeof(LoopRunWords) && kWordBytes % 4 == 0, "the kept run's words");
        std::memcpy(key.words, &words, kWordBytes);
        const bool keepable = stamp != 0 && list.sameAsBeforeMarked;
        const bool keptHolds = keepable && kept.key == key;
        if (keptHolds)
        {
            const size_t count = std::min(kept.instances.size(), size_t(end - following));
            following +=
                JoinKeptRun(batch, kept.instances.data(), count, words.transformType, setFadeBits, setInverseScaleBits);
        }
        while (following != end)
        {
            // Its mark, walked alongside.
            const uint8_t* mark = sameAsBefore + (following - passes);
            // As far as the array has room.
            const RenderPassEntry* const stop = following + std::min(batch.GetSpareCapacity(), size_t(end - following));
            for (; following != stop; ++following, ++mark)
            {
                const RenderObjectEntry& followingEntry = entries[following->objectIndex];
                const VisibleNode& node = *followingEntry.node;
                // The pass before it joined: one asking all it asked joins when its node does.
                if (!((*mark != 0 ? node.transformType == words.transformType
                                  : int(followingEntry.queue) <= currentQueue &&
                                        words.Match(followingEntry, subShaders[following->objectIndex],
                                                    following->passWord)) &&
                      std::bit_cast<uint32_t>(node.lodFade) == setFadeBits &&
                      std::bit_cast<uint32_t>(node.invScale) == setInverseScaleBits))
                    break;
                // Its transform type is the run's (asked either way above).
                batch.JoinOpenRunWithinCapacity(node.renderer, followingEntry.subsetIndex, node.worldMatrix,
                                                words.transformType);
            }
            if (following == end)
                break;
            const RenderObjectEntry& followingEntry = entries[following->objectIndex];
            if (!joinsAsked(*following, followingEntry))
                break;
            const VisibleNode& node = *followingEntry.node;
            batch.JoinOpenRun(node.renderer, followingEntry.subsetIndex, node.worldMatrix, node.transformType);
            ++following;
        }
        const size_t joined = size_t(following - passes) - 1 - index;
        // A long run is kept for the next frame (unless it is the kept one again).
        constexpr size_t kKeptRunMin = 8;
        if (keepable && joined >= kKeptRunMin && !(keptHolds && joined == kept.instances.size()))
        {
            kept.key = key;
            kept.instances.assign(batch.GetPending() + runStart, batch.GetPending() + runStart + joined);
        }
        index += joined;
        pendingAtSet += joined;
        break;
    }
    return index;
}

// Marks each pass that asks of its draw all the pass before it asks, in
// everything a join reads but the node: its entry's queue, material,
// shader, sub-shader, lightmap, flags, overrides and tiling, and its pass
// index, light mode and several-passes bit.
void MarkPassesAsBefore(const DynamicArray<RenderObjectEntry>& entries, const std::vector<RenderPassEntry>& passes,
                        const std::vector<int>& subShaders, std::vector<uint8_t>& sameAsBefore)
{
    constexpr size_t kFlagsAt = offsetof(RenderObjectEntry, rendererType);
    constexpr uint32_t kWordMask = 0xffffu | kMultiPassBit;
    sameAsBefore.assign(passes.size(), 0);
    for (size_t i = 1; i < passes.size(); ++i)
    {
        const RenderPassEntry& a = passes[i - 1];
        const RenderPassEntry& b = passes[i];
        const RenderObjectEntry& x = entries[a.objectIndex];
        const RenderObjectEntry& y = entries[b.objectIndex];
        sameAsBefore[i] =
            ((a.passWord ^ b.passWord) & kWordMask) == 0 && subShaders[a.objectIndex] == subShaders[b.objectIndex] &&
            x.material == y.material && x.queue == y.queue && x.shader == y.shader &&
            x.lightmapIndex == y.lightmapIndex &&
            std::memcmp(reinterpret_cast<const char*>(&x) + kFlagsAt, reinterpret_cast<const char*>(&y) + kFlagsAt,
                        sizeof(RenderObjectEntry) - kFlagsAt) == 0;
    }
}

// The sub-shader and pass words BuildForwardPasses chooses for an entry
// without lights; subShader -1 when it chooses none.
void ChooseUnlitForwardPasses(const Tintforge::Shader& runtime, int requestedSubShader, bool lightmapped, int options,
                              int& subShader, std::vector<uint32_t>& words)
{
    words.clear();
    bool vertexLitSubShader = false;
    subShader = ChooseForwardSubShader(runtime, requestedSubShader, lightmapped, vertexLitSubShader);
    if (subShader < 0 || subShader >= runtime.GetSubShaderCount())
    {
        subShader = -1;
        return;
    }
    ChooseForwardPassWords(runtime.GetSubShader(subShader), lightmapped, vertexLitSubShader, false, options, words);
}

// Whether the unlit list's passes and sub-shaders left from its last build
// are what building and sorting them again would give; brings what that is
// judged by up to date either way. Asks each run of entries for its choice
// again: a shader's passes may change under the same pointers.
__attribute__((noinline)) bool KeepsLastUnlitPasses(RenderPassList& list,
                                                    const DynamicArray<RenderObjectEntry>& entries, uint32_t flags,
                                                    int options, uint64_t stamp)
{
    const uint32_t generation = GetObjectDestroyGeneration();
    const size_t count = entries.size();
    bool sameEntries = list.builtUnlit && list.buildSortCount == list.sortCount && list.buildFlags == flags &&
                       list.buildGeneration == generation && list.builtEntries.size() == count;
    list.buildFlags = flags;
    list.buildGeneration = generation;
    const RenderObjectEntry* const data = entries.data();
    RenderObjectEntry* const built = list.builtEntries.data();
    // Everything but the view depths and the nodes, which nothing here
    // reads: a piece that differs is compared again with those copied over
    // the kept ones (a steady view leaves them the same).
    constexpr size_t kPiece = 32;
    // Unless the built entries were made or found the same as this very list,
    // unchanged since but for what is not compared.
    const bool sameList = stamp != 0 && list.builtStamp == stamp;
    for (size_t start = 0; sameEntries && !sameList && start < count; start += kPiece)
    {
        const size_t end = std::min(count, start + kPiece);
        const size_t bytes = (end - start) * sizeof(RenderObjectEntry);
        if (std::memcmp(built + start, data + start, bytes) != 0)
        {
            constexpr size_t kDepthAt = offsetof(RenderObjectEntry, viewDepth);
            constexpr size_t kShaderAt = offsetof(RenderObjectEntry, shader);
            for (size_t i = start; i < end; ++i)
                std::memcpy(reinterpret_cast<char*>(&built[i]) + kDepthAt,
                            reinterpret_cast<const char*>(&data[i]) + kDepthAt, kShaderAt - kDepthAt);
            sameEntries = std::memcmp(built + start, data + start, bytes) == 0;
        }
    }
    // They are the same after this, or made so below.
    list.builtStamp = stamp;
    // The runs are found from the entries and the runtimes of the shaders
    // looked up on the way: with the same entries and the same runtimes they
    // are the same runs, and only each run's choice is asked again.
    if (sameEntries)
    {
        bool sameRuns = true;
        for (const RenderPassList::ShaderLookup& lookup : list.buildLookups)
            if ((lookup.shader != nullptr ? lookup.shader->GetRuntimeShader() : nullptr) != lookup.runtime)
            {
                sameRuns = false;
                break;
            }
        const uint32_t* const words = list.buildWords.data();
        for (size_t r = 0; sameRuns && r < list.buildRuns.size(); ++r)
        {
            const RenderPassList::BuildRun& run = list.buildRuns[r];
            const RenderObjectEntry& entry = data[run.firstEntry];
            int subShader = -1;
            ChooseUnlitForwardPasses(*static_cast<const Tintforge::Shader*>(run.runtime), entry.subShaderIndex,
                                     entry.lightmapIndex < 254, options, subShader, list.choiceWords);
            sameRuns = subShader == run.subShader && list.choiceWords.size() == run.wordCount &&
                       std::equal(list.choiceWords.begin(), list.choiceWords.end(), words + run.firstWord);
        }
        if (sameRuns)
            return true;
    }
    bool sameRuns = true;
    list.buildLookups.clear();
    size_t runCount = 0;
    size_t wordCount = 0;
    const Tintforge::Shader* runRuntime = nullptr;
    int runRequested = -1;
    bool runLightmapped = false;
    // The shader of the run's first entry (null before the first run).
    const Shader* runShader = nullptr;
    for (size_t i = 0; i < count; ++i)
    {
        const RenderObjectEntry& entry = data[i];
        // Most entries ask what the run's first one asked: they go on with
        // it, as would an entry without a shader before any run.
        if (entry.shader == runShader && entry.subShaderIndex == runRequested &&
            (entry.lightmapIndex < 254) == runLightmapped)
            continue;
        const Tintforge::Shader* runtime = entry.shader != nullptr ? entry.shader->GetRuntimeShader() : nullptr;
        list.buildLookups.push_back({entry.shader, runtime});
        // The building skips entries without a shader, its run going on past them.
        if (runtime == nullptr)
            continue;
        const bool lightmapped = entry.lightmapIndex < 254;
        if (runRuntime != nullptr && runtime == runRuntime && entry.subShaderIndex == runRequested &&
            lightmapped == runLightmapped)
            continue;
        runRuntime = runtime;
        runShader = entry.shader;
        runRequested = entry.subShaderIndex;
        runLightmapped = lightmapped;
        int subShader = -1;
        ChooseUnlitForwardPasses(*runtime, runRequested, lightmapped, options, subShader, list.choiceWords);
        const RenderPassList::BuildRun run{runtime, uint32_t(i), subShader, uint32_t(wordCount),
                                           uint32_t(list.choiceWords.size())};
        if (runCount >= list.buildRuns.size())
        {
            list.buildRuns.push_back(run);
            sameRuns = false;
        }
        else if (!(list.buildRuns[runCount] == run))
        {
            list.buildRuns[runCount] = run;
            sameRuns = false;
        }
        ++runCount;
        for (const uint32_t word : list.choiceWords)
        {
            if (wordCount >= list.buildWords.size())
            {
                list.buildWords.push_back(word);
                sameRuns = false;
            }
            else if (list.buildWords[wordCount] != word)
            {
                list.buildWords[wordCount] = word;
                sameRuns = false;
            }
            ++wordCount;
        }
    }
    if (list.buildRuns.size() != runCount || list.buildWords.size() != wordCount)
        sameRuns = false;
    list.buildRuns.resize(runCount);
    list.buildWords.resize(wordCount);
    if (!sameEntries)
        list.builtEntries.assign(entries.begin(), entries.end());
    return sameEntries && sameRuns;
}

void RenderObjects(RenderLoop& loop, const DynamicArray<RenderObjectEntry>& entries, bool opaque, bool firstCall)
{
    GfxDevice& device = GetGfxDevice();
    if (RenderSettings* settings = GetRenderSettingsPtr())
        settings->SetupAmbient();
    Camera& camera = loop.GetCamera();
    const int options = GetAvailablePassOptions();
    ForwardShadows& shadows = loop.GetForwardShadows();
    // Additive lights cast shadows only in the opaque call.
    const bool shadowsOn = opaque && shadows.enabled;

    const auto sortStart = std::chrono::steady_clock::now();
    RenderPassList& list = loop.GetPassList(opaque);
    std::vector<int>& subShaders = list.subShaders;
    std::vector<RenderPassEntry>& passes = list.passes;
    ListLights lights;
    lights.lit = loop.GetCullResults() != nullptr &&
                 (loop.GetCullResults()->lightSet.Size() > 0 || LightProbes::SceneHasLightProbes());
    lights.offsets.assign(lights.lit ? entries.size() : 0, SIZE_MAX);
    if (!lights.lit)
    {
        // No light blocks: the ambient alone is every object's spherical
        // harmonics (its constant term; the basis function is 1 / (2 sqrt pi)).
        const ColorRGBAf ambient = AmbientForLights();
        const float kTwoSqrtPi = 3.5449078f;
        lights.unlit.sh[0] = ambient.r * kTwoSqrtPi;
        lights.unlit.sh[1] = ambient.g * kTwoSqrtPi;
        lights.unlit.sh[2] = ambient.b * kTwoSqrtPi;
        SetSHConstants(lights.unlit.sh);
    }
    const RenderPassOrder order(entries, opaque, kFirstPassBit, true);
    // Unlit, the passes depend on the entries alone: when they ask what they
    // asked last frame, last frame's sorted passes are kept.
    const uint64_t listStamp = loop.GetListStamp(entries);
    const bool kept = !lights.lit && KeepsLastUnlitPasses(list, entries, order.GetFlags(), options, listStamp);
    if (!kept)
    {
        ++list.passBuilds;
        subShaders.assign(entries.size(), -1);
        passes.clear();
        BuildForwardPasses(loop, entries, lights, shadows, shadowsOn, options, subShaders, passes);
        SortRenderPasses(list, order);
        list.builtUnlit = !lights.lit;
        list.buildSortCount = list.sortCount;
        // Marked only once kept: a list built anew each frame is joined without.
        list.sameAsBefore.assign(passes.size(), 0);
        list.sameAsBeforeMarked = false;
    }
    else if (!list.sameAsBeforeMarked)
    {
        MarkPassesAsBefore(entries, passes, subShaders, list.sameAsBefore);
        list.sameAsBeforeMarked = true;
    }
    gRenderLoopTimings.sortSeconds += SecondsSince(sortStart);

    if (shadowsOn)
        RenderAdditiveShadowMaps(camera, shadows, firstCall);
    const bool shadowsInUse = shadows.InUse();
    // Each receiving pass binds its light's shadows; every other pass draws without.
    if (shadowsInUse)
        SetNoShadowKeywords();

    device.SetViewMatrix(loop.GetViewMatrix());
    if (firstCall)
        camera.Clear(false);
    else
        device.ResetActiveSurfaceFlags();

    const auto& renderables = GetRenderManager().GetRenderables();
    auto nextRenderable = renderables.lower_bound(loop.GetQueueFirst());
    int currentQueue = loop.GetQueueFirst();
    // Its instances' array is the list's (a draw nested in this one finds
    // the list's slot empty and makes its own).
    BatchRenderer batch(std::move(list.batchInstances));
    ForwardDrawState previous;
    const ObjectLightBlock* previousBlock = nullptr;
    uintptr_t passToken = 0;
    BatchPass batchPass;
    // The fade and inverse scale last put on the device, and the draws the
    // batch held then. Holding exactly one more means the one pass since
    // only queued its draw: nothing was drawn or set, so the same values
    // need not be set again.
    uint32_t setFadeBits = 0;
    uint32_t setInverseScaleBits = 0;
    size_t pendingAtSet = 0;
    // Managers change only between frames (a level load): looked up once, not per pass.
    const LightmapSettings* lightmapSettings = GetLightmapSettingsPtr();
    const bool unlitAndUnshadowed = !lights.lit && !shadowsInUse;
    for (size_t p = 0; p < passes.size(); ++p)
    {
        const RenderPassEntry& pass = passes[p];
        const RenderObjectEntry& entry = entries[pass.objectIndex];
        if (int(entry.queue) > currentQueue)
        {
            batch.Flush();
            RenderQueuedRenderables(loop, entry.queue, nextRenderable);
            currentQueue = entry.queue;
        }
        const VisibleNode& node = *entry.node;
        // The pass's draw state; made only when it is not the last one's.
        const int subShader = subShaders[pass.objectIndex];
        const int passIndex = int(pass.passWord & 0xffu);
        const int lightMode = int((pass.passWord >> 8) & 0xffu);
        const bool receiveShadows =
            shadowsInUse && entry.receiveShadows && IsInShadowReceiverRange(shadows.context, node.worldAABB);

        const uint32_t fadeBits = std::bit_cast<uint32_t>(node.lodFade);
        const uint32_t inverseScaleBits = std::bit_cast<uint32_t>(node.invScale);
        const size_t pending = batch.GetPendingCount();
        if (pendingAtSet == 0 || pending != pendingAtSet + 1 || fadeBits != setFadeBits ||
            inverseScaleBits != setInverseScaleBits)
        {
            SetLODFadeAndInverseScale(device, node.lodFade, node.invScale);
            setFadeBits = fadeBits;
            setInverseScaleBits = inverseScaleBits;
        }
        pendingAtSet = pending;
        const ObjectLightBlock* block = lights.Block(pass.objectIndex);
        if (block != nullptr && lightMode == Tintforge::kLightModeForwardAdd)
        {
            batch.Flush();
            previous = ForwardDrawState();
            DrawForwardAddPasses(device, camera, entry, *block, passIndex, subShader, shadows, receiveShadows);
            continue;
        }
        if (previous.SameAsDraw(entry, subShader, passIndex) && previous.lightMode == lightMode &&
            previous.receiveShadows == receiveShadows && SameLights(block, previousBlock))
        {
            // A caster of the main light's map is drawn on its own.
            if (!entry.staticBatched &&
                ((pass.passWord & kMultiPassBit) != 0 || (shadows.mainShadows != nullptr && entry.castShadows)))
                batch.Flush();
        }
        else
        {
            batch.Flush();
            previous.Fill(entry, subShader, passIndex);
            previous.lightMode = lightMode;
            previous.receiveShadows = receiveShadows;
            const ForwardDrawState& state = previous;
            previousBlock = block;
            device.DisableLights(0);
            // Each new state binds its lightmaps; the vertex-lit modes also take them as a matrix.
            if (state.lightMode >= Tintforge::kLightModeAlways && state.lightMode <= Tintforge::kLightModeForwardBase)
                SetLightmapKeywordsAndTextures(lightmapSettings, state.lightmapIndex, state.lightmapST,
                                               state.lightMode >= Tintforge::kLightModeVertex &&
                                                   state.lightMode <= Tintforge::kLightModeVertexLMRGBM);
            if (block != nullptr)
                SetupPassLights(device, *block, state.lightMode);
            const bool baseShadows = state.lightMode == Tintforge::kLightModeForwardBase && state.receiveShadows &&
                                     block != nullptr && block->mainLight != nullptr &&
                                     block->mainLight->light == shadows.mainLight && shadows.mainLight != nullptr;
            if (baseShadows)
                BindMainLightShadows(camera, shadows);
            const VertexChannelBindings* channels =
                entry.material->SetPassWithShader(state.passIndex, entry.shader, state.subShader);
            if (baseShadows)
                SetNoShadowKeywords();
            batchPass = BatchPass{reinterpret_cast<const void*>(++passToken), channels, true};
        }
        AddLoopDraw(batch, entry, batchPass);
        // Without lights or shadows every pass shares the one light block and
        // receives none: the passes that follow in the same queue and draw
        // state, with the same fade and scale and nothing to flush, only join
        // the batch. The first pass that differs is left to the loop above.
        if (unlitAndUnshadowed && previousBlock == &lights.unlit && !previous.receiveShadows &&
            batchPass.channels != nullptr)
            p = JoinFollowingPasses(batch, batchPass, previous, entries, passes, subShaders, list, listStamp, p,
                                    currentQueue, shadows.mainShadows != nullptr, setFadeBits, setInverseScaleBits,
                                    pendingAtSet);
    }
    batch.Flush();
    list.batchInstances = batch.TakeStorage();
    ReleaseAdditiveShadowMaps(shadows);
    RenderQueuedRenderables(loop, loop.GetQueueEnd() - 1, nextRenderable);
    device.SetAuxFlag(false);
    device.SetViewMatrix(loop.GetViewMatrix());
}
} // namespace

void RenderForwardObjects(RenderLoop& loop, const DynamicArray<RenderObjectEntry>& entries, bool opaque, bool firstCall)
{
    RenderObjects(loop, entries, opaque, firstCall);
}
