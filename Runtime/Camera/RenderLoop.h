#pragma once

// One per camera: turns the visible renderers of a render into one entry per
// material, split at render queue 2500 into opaque and transparent lists,
// and draws them with the loop of the camera's rendering path, the image
// filters running after the opaque objects and at the end.

#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/ShadowCollection.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/TransformType.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/GfxDevice/BatchRenderer.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <cstdint>
#include <map>
#include <vector>

class Camera;
class GfxDevice;
class Renderable;
class RenderTexture;
class Shader;
class ShaderPropertyBlock;
namespace Orvex
{
class Material;
}

enum
{
    kQueueIndexMin = 0,
    kGeometryQueueIndexMax = 2500,
    kQueueIndexMax = 5000,
};

struct BatchPass;

struct RenderObjectEntry
{
    // Provided, so that an entry made in its list sets its members and is
    // not first cleared whole: the walk building the lists writes them all.
    RenderObjectEntry() {}

    Orvex::Material* material = nullptr;
    uint16_t queue = 0;
    uint16_t subsetIndex = 0;
    int16_t subShaderIndex = -1;
    uint16_t materialIndex = 0;
    uint16_t lightmapIndex = 255;
    int16_t distanceSortingOrder = 0;
    int32_t staticBatchIndex = 0;
    float sortDistance = 0.0f;
    float viewDepth = 0.0f;
    VisibleNode* node = nullptr;
    Shader* shader = nullptr;
    int32_t layeringKey = 0;
    // What the draw loops read of the renderer, taken while the lists are
    // built (the loops then visit the renderers in sorted order, far apart).
    uint8_t rendererType = 0;
    bool staticBatched = false;
    bool castShadows = false;
    bool receiveShadows = false;
    uint32_t customPropertiesHash = 0;
    // Set, so that entries compare as bytes.
    uint32_t unused = 0;
    const ShaderPropertyBlock* customProperties = nullptr;
    // The renderer's lightmap tiling; (1, 1, 0, 0) when statically batched.
    Vector4f lightmapST = Vector4f(1, 1, 0, 0);
};
static_assert(sizeof(RenderObjectEntry) == 88 && offsetof(RenderObjectEntry, viewDepth) == 28 &&
                  offsetof(RenderObjectEntry, shader) == 40,
              "entries compare as bytes apart from their view depth and node");

// One chosen pass of an entry. passWord: bits 0-7 the pass index, then the
// loop's own flags (among them the object's first pass); key: sorting layer,
// order and queue (LayerAndQueueSortKey), copied so that a sort reads the
// entries only on ties.
struct RenderPassEntry
{
    // Left unset: the arrays are sized first and then written whole.
    RenderPassEntry() {}
    RenderPassEntry(uint32_t object, uint32_t word, uint64_t sortKey, float distance, uint32_t built)
        : objectIndex(object),
          passWord(word),
          key(sortKey),
          sortDistance(distance),
          builtIndex(built)
    {
    }

    uint32_t objectIndex;
    uint32_t passWord;
    uint64_t key;
    float sortDistance;
    // Its position in the list as built, before sorting.
    uint32_t builtIndex;
};
static_assert(sizeof(RenderPassEntry) == 24, "the pass entries sorted each frame stay 24 bytes");

// One list's pass arrays, kept between frames so that a steady scene
// allocates nothing, and the order the list was last sorted into.
struct RenderPassList
{
    std::vector<RenderPassEntry> passes;
    std::vector<RenderPassEntry> reordered;
    std::vector<int> subShaders;
    // The passes as built last time (object index and pass word) and the
    // built positions in sorted order.
    std::vector<uint64_t> builtIDs;
    std::vector<uint32_t> sortedOrder;
    // Everything the last sort's order read of each built pass and its
    // entry, with the order's flags and the object destroy generation then
    // (the same live pointers name the same objects, so the same instance
    // ids): when all of it is the same, so is the sort's result.
    struct SortInputs
    {
        uint64_t key;
        const void* shader;
        const void* material;
        uint32_t sortDistanceBits;
        int32_t staticBatchIndex;
        uint16_t distanceSortingOrder;
        uint16_t lightmapIndex;
        uint16_t materialIndex;

        bool operator==(const SortInputs&) const = default;
    };
    std::vector<SortInputs> sortInputs;
    uint32_t sortFlags = 0;
    uint32_t sortGeneration = 0;
    // Counts the sorts of the list: passes left by another sort are not the
    // forward loop's own.
    uint32_t sortCount = 0;
    // What the forward loop's building and sorting of the unlit list read,
    // as of its last build: the entries (all but their nodes and view
    // depths), and each run of entries asking one shader, sub-shader and
    // lightmapping with what was chosen for it. While all of it, the list
    // kind, the sort count and the destroy generation stay the same, the
    // passes and sub-shaders left in the list are what building and sorting
    // them again would give.
    struct BuildRun
    {
        const void* runtime;
        uint32_t firstEntry;
        int32_t subShader;
        uint32_t firstWord;
        uint32_t wordCount;

        bool operator==(const BuildRun&) const = default;
    };
    std::vector<RenderObjectEntry> builtEntries;
    // The stamp of the loop's list builtEntries was last made or found the
    // same as (RenderLoop::GetListStamp; 0 for none).
    uint64_t builtStamp = 0;
    std::vector<BuildRun> buildRuns;
    // Each shader the last build looked up for its runs, in order, with the
    // runtime it had then.
    struct ShaderLookup
    {
        const Shader* shader;
        const void* runtime;
    };
    std::vector<ShaderLookup> buildLookups;
    std::vector<uint32_t> buildWords;
    std::vector<uint32_t> choiceWords;
    bool builtUnlit = false;
    uint32_t buildFlags = 0;
    uint32_t buildGeneration = 0;
    uint32_t buildSortCount = 0;
    // Per pass, whether it asks of its draw all that the pass before it asks
    // but its node (all clear until marked, which a kept list is once).
    std::vector<uint8_t> sameAsBefore;
    bool sameAsBeforeMarked = false;
    // The batch renderer's instances, lent to it for each draw of the list.
    std::vector<BatchInstance> batchInstances;
    // Counts the builds of the passes.
    uint32_t passBuilds = 0;
    // A long run the unlit forward loop joined after its first pass, with
    // everything its joins were tested against but the nodes: the list's
    // stamp (the same entries, nodes included), its passes' build, the pass
    // it followed, the run's words and queue. While those stay, the run
    // holds again as far as its nodes' transform types, fades and scales do.
    struct KeptJoin
    {
        struct Key
        {
            uint64_t stamp = 0;
            uint32_t passBuilds = 0;
            size_t afterPass = 0;
            int queue = 0;
            int lightMode = 0;
            int rendererType = 0;
            int passIndex = 0;
            bool mainCasters = false;
            TransformType transformType = kNoScaleTransform;
            uint64_t words[9] = {};
            bool operator==(const Key&) const = default;
        };
        Key key;
        std::vector<BatchInstance> instances;
    };
    KeptJoin keptJoin;
};

class RenderPassOrder;
// Sorts the passes into the order. When the same passes were built in the
// same sequence as the last time, last time's order is tried first and kept
// if it still sorts them: objects that did not move past each other are not
// sorted again.
void SortRenderPasses(RenderPassList& list, const RenderPassOrder& order);

class RenderLoop
{
public:
    explicit RenderLoop(Camera& camera);
    ~RenderLoop();

    void PrepareForRendering(bool hasReplacementShader);
    void DoRenderLoop(int renderPath, CullResults& results);
    void RenderImageFilters(RenderTexture* target, bool afterOpaque);
    // Adds the entries drawn outside the pre-pass to its depth texture (with
    // the camera depth shader, unless skipDepth or the camera wants no depth
    // texture) and to its depth-and-normals texture (when the camera wants
    // one), each object by its "RenderType" tag; then sets the camera's
    // target again (its final one unless setViewportOnRestore). depthBound:
    // the depth texture is drawn with its own depth; else with the camera's.
    // Nothing without a depth texture or entries.
    void RenderForwardObjectsIntoDepthTextures(RenderTexture* depthTexture, RenderTexture* normalsTexture,
                                               const DynamicArray<RenderObjectEntry>& entries, bool depthBound,
                                               bool skipDepth, bool setViewportOnRestore);
    void ReleaseTemporaryTextures();

    Camera& GetCamera() { return m_Camera; }
    CullResults* GetCullResults() { return m_CullResults; }
    const Matrix4x4f& GetViewMatrix() const { return m_ViewMatrix; }
    const Vector3f& GetCameraPosition() const { return m_CameraPosition; }
    int GetQueueFirst() const { return m_QueueRange[0]; }
    int GetQueueEnd() const { return m_QueueRange[1]; }
    ImageFilters& GetImageFilters() { return m_ImageFilters; }
    const ImageFilters& GetImageFilters() const { return m_ImageFilters; }
    const DynamicArray<RenderObjectEntry>& GetOpaqueObjects() const { return m_OpaqueObjects; }
    const DynamicArray<RenderObjectEntry>& GetTransparentObjects() const { return m_TransparentObjects; }
    // The shadows of the current render; valid while DoRenderLoop runs.
    ForwardShadows& GetForwardShadows() { return m_ForwardShadows; }
    // The pass arrays of the opaque or the transparent list.
    RenderPassList& GetPassList(bool opaque) { return m_PassLists[opaque ? 0 : 1]; }
    // How many renders built their lists from the nodes (the others took
    // the lists kept from the render before).
    uint32_t GetWalkCount() const { return m_WalkCount; }
    // Changes with every write of one of the loop's lists but of its entries'
    // nodes and view depths; 0 for entries that are not a list of the loop.
    uint64_t GetListStamp(const DynamicArray<RenderObjectEntry>& entries) const
    {
        return &entries == &m_OpaqueObjects ? m_ListStamps[0] : &entries == &m_TransparentObjects ? m_ListStamps[1] : 0;
    }

private:
    // The camera's matrices, rectangle and sort mode for this render.
    void TakeCameraInputs(bool hasReplacementShader);
    // When the last walk's lists still hold what a walk of these nodes would
    // make but for the nodes' places and bounds, writes those in and returns
    // true; else changes nothing.
    bool RefreshKeptWalk(CullResults& results);
    // Builds the lists from the visible nodes.
    void WalkNodes(CullResults& results);
    // Keeps the walk just made when a later one can be told exactly to be
    // the same (every renderer a mesh renderer, no material missed).
    void KeepWalk(const CullResults& results, bool missed);

    // On a device that keeps no pixels: when the draws of this render would
    // leave nothing behind but what this does in their place, does that
    // instead of drawing and returns true; else changes nothing.
    bool SkipDraws(int renderPath, const CullResults& results);

    Camera& m_Camera;
    CullResults* m_CullResults = nullptr;
    Matrix4x4f m_ViewMatrix;
    Rectf m_CameraRect;
    Vector3f m_CameraPosition;
    bool m_SortOrthographic = false;
    bool m_HasReplacementShader = false;
    int m_QueueRange[2] = {0, kGeometryQueueIndexMax + 1};
    DynamicArray<RenderObjectEntry> m_OpaqueObjects;
    DynamicArray<RenderObjectEntry> m_TransparentObjects;
    ImageFilters m_ImageFilters;
    ForwardShadows m_ForwardShadows;
    RenderPassList m_PassLists[2];
    // What the kept walk was made from besides the nodes' bounds.
    struct KeptWalk
    {
        bool valid = false;
        uint32_t listChanges = 0;
        uint32_t destroyGeneration = 0;
        const VisibleNode* nodes = nullptr;
        // Per node its renderer, the low bit set when the walk passed it by
        // (a non-finite inverse scale).
        std::vector<uintptr_t> renderers;
        // Each material the walk took a shader and queue from, with them.
        struct Queued
        {
            const Orvex::Material* material;
            const Shader* shader;
            int queue;
        };
        std::vector<Queued> queued;
    };
    KeptWalk m_KeptWalk;
    uint32_t m_WalkCount = 0;
    void NewListStamp(int list) { m_ListStamps[list] = ++m_LastListStamp; }
    uint64_t m_LastListStamp = 0;
    uint64_t m_ListStamps[2] = {};
};

// Where a camera's render spends its time before drawing: building the entry
// lists and choosing and sorting passes (read by the sprite benchmark).
struct RenderLoopTimings
{
    double sortSeconds = 0.0;
};
RenderLoopTimings& GetRenderLoopTimings();

// Draws one list with the forward loop: each object's base pass, and an
// additive pass per further pixel light.
void RenderForwardObjects(RenderLoop& loop, const DynamicArray<RenderObjectEntry>& entries, bool opaque,
                          bool firstCall);
// Draws one list with the vertex-lit loop: only the vertex-lit passes of each
// object's vertex-lit sub-shader, lit by fixed-function lights, no shadows;
// the first call clears the camera's target.
void RenderVertexLitObjects(RenderLoop& loop, const DynamicArray<RenderObjectEntry>& entries, bool opaque,
                            bool firstCall);

// What the loops share.
// Sorting layer, sorting order and queue of an entry in one key that sorts
// unsigned in that order.
uint64_t LayerAndQueueSortKey(const RenderObjectEntry& entry);
// Walks the render manager's renderables: those of the loop's queue range up
// to upToQueue (inclusive), each once per list, in key order.
using RenderableCursor = std::multimap<int, Renderable*>::const_iterator;
void RenderQueuedRenderables(RenderLoop& loop, int upToQueue, RenderableCursor& next);
// The order the loops draw their passes in. Opaque: layer, order, queue,
// first passes first, lightmap, static batch, material index, [shader,]
// material, pass, nearest first; transparent puts the distance (farthest
// first) right after the queue. The forward loop (forwardKeys) sorts static
// batches descending and by shader, the vertex-lit one ascending and not by
// shader. The object index breaks every tie.
class RenderPassOrder
{
public:
    RenderPassOrder(const DynamicArray<RenderObjectEntry>& entries, bool opaque, uint32_t firstPassBit,
                    bool forwardKeys)
        : m_Entries(entries),
          m_FirstPassBit(firstPassBit),
          m_Opaque(opaque),
          m_ForwardKeys(forwardKeys)
    {
    }
    bool operator()(const RenderPassEntry& a, const RenderPassEntry& b) const;
    const DynamicArray<RenderObjectEntry>& GetEntries() const { return m_Entries; }
    // The first-pass bit, the list kind and the key set in one word.
    uint32_t GetFlags() const { return m_FirstPassBit | (m_Opaque ? 1u : 0u) | (m_ForwardKeys ? 2u : 0u); }

private:
    const DynamicArray<RenderObjectEntry>& m_Entries;
    uint32_t m_FirstPassBit;
    bool m_Opaque;
    bool m_ForwardKeys;
};
// What the loops compare between consecutive draws besides their lights:
// equal states reuse the pass setup and may batch.
struct LoopDrawState
{
    int rendererType = 0;
    TransformType transformType = kNoScaleTransform;
    float invScale = 1.0f;
    float lodFade = 0.0f;
    const Orvex::Material* material = nullptr;
    const Shader* shader = nullptr;
    int subShader = -1;
    int passIndex = -1;
    int lightmapIndex = 255;
    Vector4f lightmapST;
    uint32_t customPropertiesHash = 0;

    void Fill(const RenderObjectEntry& entry, int subShaderIndex, int pass);
    // Inverse scales within 1e-6 and fades within 1/16 count as the same.
    // Inline: the loops ask it once a pass.
    bool SameAs(const LoopDrawState& o) const
    {
        return rendererType == o.rendererType && transformType == o.transformType && material == o.material &&
               shader == o.shader && subShader == o.subShader && passIndex == o.passIndex &&
               std::fabs(invScale - o.invScale) < 1e-6f && std::fabs(lodFade - o.lodFade) < 0.0625f &&
               lightmapIndex == o.lightmapIndex && lightmapST.x == o.lightmapST.x && lightmapST.y == o.lightmapST.y &&
               lightmapST.z == o.lightmapST.z && lightmapST.w == o.lightmapST.w &&
               customPropertiesHash == o.customPropertiesHash;
    }
    // SameAs of the state Fill would make of the entry's draw, read from the
    // entry and its node without making that state first.
    bool SameAsDraw(const RenderObjectEntry& entry, int subShaderIndex, int pass) const
    {
        const VisibleNode& node = *entry.node;
        return material == entry.material && passIndex == pass && shader == entry.shader &&
               subShader == subShaderIndex && rendererType == int(entry.rendererType) &&
               transformType == node.transformType && std::fabs(node.invScale - invScale) < 1e-6f &&
               std::fabs(node.lodFade - lodFade) < 0.0625f && lightmapIndex == int(entry.lightmapIndex) &&
               entry.lightmapST.x == lightmapST.x && entry.lightmapST.y == lightmapST.y &&
               entry.lightmapST.z == lightmapST.z && entry.lightmapST.w == lightmapST.w &&
               entry.customPropertiesHash == customPropertiesHash;
    }
    // SameAsDraw without the fade and inverse scale, for a caller that knows
    // how those compare for a run of draws, and a state whose tiling holds
    // no NaN: equal bits are then equal values, and only other bits need
    // comparing as floats (zeros of either sign).
    bool SameAsDrawApartFromFadeAndScale(const RenderObjectEntry& entry, int subShaderIndex, int pass) const
    {
        uint64_t bits[2], stateBits[2];
        std::memcpy(bits, &entry.lightmapST, sizeof(bits));
        std::memcpy(stateBits, &lightmapST, sizeof(stateBits));
        return material == entry.material && passIndex == pass && shader == entry.shader &&
               subShader == subShaderIndex && rendererType == int(entry.rendererType) &&
               transformType == entry.node->transformType && lightmapIndex == int(entry.lightmapIndex) &&
               ((bits[0] == stateBits[0] && bits[1] == stateBits[1]) ||
                (entry.lightmapST.x == lightmapST.x && entry.lightmapST.y == lightmapST.y &&
                 entry.lightmapST.z == lightmapST.z && entry.lightmapST.w == lightmapST.w)) &&
               entry.customPropertiesHash == customPropertiesHash;
    }
};
// What a state fixes of the draws that may join its run, as words compared
// whole: most draws of a run match every word. A draw that misses a word may
// still be the same (a statically batched one, zeros of the other sign in its
// tiling) and is then asked field by field; one that matches is the same
// draw apart from its fade and scale (SameAsDrawApartFromFadeAndScale), has no
// overrides, is not statically batched, and neither a caster (when casters
// matter) nor a pass with any of the refused bits in its word. The fade,
// scale and queue are the caller's to compare.
struct LoopRunWords
{
    // The entry's word at the layering key: its renderer type and its static
    // batching and caster flags (the key and the receiving flag are masked off).
    static constexpr size_t kFlagsAt = offsetof(RenderObjectEntry, layeringKey);
    static constexpr size_t kTilingAt = offsetof(RenderObjectEntry, lightmapST);
    static_assert(offsetof(RenderObjectEntry, rendererType) == kFlagsAt + 4 &&
                      offsetof(RenderObjectEntry, staticBatched) == kFlagsAt + 5 &&
                      offsetof(RenderObjectEntry, castShadows) == kFlagsAt + 6 &&
                      offsetof(RenderObjectEntry, receiveShadows) == kFlagsAt + 7 && sizeof(Vector4f) == 16,
                  "the words a run compares");

    const Orvex::Material* material;
    const Shader* shader;
    uint64_t flagsMask;
    uint64_t flags;
    uint64_t tiling[2];
    int subShader;
    int lightmapIndex;
    uint32_t hash;
    uint32_t passWordMask;
    uint32_t passWord;
    TransformType transformType;

    // state: without a NaN in its tiling (equal bits are then equal values).
    // The pass word: bits 0-7 the pass index, 8-15 the light mode.
    LoopRunWords(const LoopDrawState& state, int lightMode, uint32_t refusedPassBits, bool castersMatter)
        : material(state.material),
          shader(state.shader),
          flagsMask((uint64_t(0xffffu) << 32) | (castersMatter ? uint64_t(0xffu) << 48 : 0)),
          flags(uint64_t(uint32_t(state.rendererType) & 0xffu) << 32),
          subShader(state.subShader),
          lightmapIndex(state.lightmapIndex),
          hash(state.customPropertiesHash),
          passWordMask(0xffffu | refusedPassBits),
          passWord((uint32_t(state.passIndex) & 0xffu) | ((uint32_t(lightMode) & 0xffu) << 8)),
          transformType(state.transformType)
    {
        std::memcpy(tiling, &state.lightmapST, sizeof(tiling));
        // A state no entry can hold matches no word: every draw is then asked field by field.
        if (state.rendererType < 0 || state.rendererType > 0xff || state.passIndex < 0 || state.passIndex > 0xff ||
            lightMode < 0 || lightMode > 0xff)
            passWord = ~0u;
    }

    static uint64_t Word(const RenderObjectEntry& entry, size_t at)
    {
        uint64_t word;
        std::memcpy(&word, reinterpret_cast<const char*>(&entry) + at, sizeof(word));
        return word;
    }

    bool Match(const RenderObjectEntry& entry, int subShaderIndex, uint32_t word) const
    {
        return entry.material == material && entry.shader == shader && subShaderIndex == subShader &&
               int(entry.lightmapIndex) == lightmapIndex && (word & passWordMask) == passWord &&
               (Word(entry, kFlagsAt) & flagsMask) == flags && entry.customPropertiesHash == hash &&
               entry.customProperties == nullptr &&
               ((Word(entry, kTilingAt) ^ tiling[0]) | (Word(entry, kTilingAt + 8) ^ tiling[1])) == 0 &&
               entry.node->transformType == transformType;
    }
};
// Hands one draw of the entry to the batch (nothing without a pass); a
// renderer with property overrides of its own is drawn alone.
void AddLoopDraw(BatchRenderer& batch, const RenderObjectEntry& entry, const BatchPass& pass);
// The vertex-lit passes: "ALWAYS" always, "VERTEX" without a lightmap,
// "VERTEXLM" with one, or "VERTEXLMRGBM" instead when lightmaps are RGBM;
// every required option must be among the options.
bool IsVertexLitPassUsable(int options, int requiredOptions, int lightMode, bool lightmapped, bool rgbmLightmaps);
// Before each object: orvex_Scale = (0, 0, fade, inverse scale), and
// "ENABLE_LOD_FADE" on unless the fade is 0.999, a renderer outside any fade.
void SetLODFadeAndInverseScale(GfxDevice& device, float fade, float inverseScale);
// The light pre-pass loop for the opaque list; objects without pre-pass
// passes are drawn by the forward loop after it and added to its depth
// textures. The textures it made stay in outputs, read by the transparent
// objects; ReleasePrePassTextures returns them.
struct PrePassOutputs;
void RenderPrePassObjects(RenderLoop& loop, DynamicArray<RenderObjectEntry>& entries, CullResults& results,
                          PrePassOutputs& outputs);
