#pragma once

// What culling one camera produces: the visible node indices of the five
// renderer lists, the visible renderers with their transform data, and the
// camera inputs the culling used. The caller owns one per camera render.

#include "Runtime/Camera/LightCulling.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Plane.h"
#include "Runtime/Core/Math/TransformType.h"
#include "Runtime/Filters/SceneCullingState.h"

#include <cstdint>
#include <memory>
#include <vector>

class BaseRenderer;
namespace OcclusionKit
{
class Frustum;
class Visibility;
} // namespace OcclusionKit
class Shader;

struct TransformInfo
{
    Matrix4x4f worldMatrix;
    AABB worldAABB;
    AABB localAABB;
    float invScale = 1.0f;
    TransformType transformType = kNoScaleTransform;
};

struct VisibleNode : TransformInfo
{
    BaseRenderer* renderer = nullptr;
    float lodFade = 0.0f;
};

enum
{
    kMaxCullingPlanes = 10,
};

enum LayerCullMode
{
    kLayerCullNone = 0,
    kLayerCullPlanar = 1,
    kLayerCullSpherical = 2,
};

struct SceneCullingParameters
{
    Vector3f lodPosition;
    float lodFieldOfView = 0.0f;
    float lodOrthoSize = 0.0f;
    int lodCameraPixelHeight = 0;
    Plane cullingPlanes[kMaxCullingPlanes];
    int cullingPlaneCount = 0;
    uint32_t cullingMask = 0;
    float layerFarCullDistances[32] = {};
    int layerCull = kLayerCullNone;
    // The far plane's normal: the planar per-layer tests use it with each
    // layer's stored distance.
    Vector3f layerCullPlaneNormal;
    bool isOrthographic = false;
    Matrix4x4f worldToClipMatrix;
    Vector3f position;
};

// The renderer lists culling walks, in this order.
enum RendererListKind
{
    kStaticRenderers = 0,
    kDynamicRenderers = 1,
    kSceneIntermediateRenderers = 2,
    kCameraIntermediateRenderers = 3,
    kTreeRenderers = 4,
    kRendererListCount = 5,
};

struct RendererCullList
{
    const AABB* bounds = nullptr;
    const SceneNode* nodes = nullptr;
    int count = 0;
};

struct IndexList
{
    DynamicArray<int> indices;
    int size = 0;
};

struct CullResults
{
    CullResults();
    // Hands the large arrays to the next culling on this thread (see
    // PrepareCullResults), so that each frame's results do not allocate and
    // fault in the same storage again.
    ~CullResults();
    CullResults(const CullResults&) = default;
    CullResults& operator=(const CullResults&) = default;
    CullResults(CullResults&&) = default;
    CullResults& operator=(CullResults&&) = default;

    IndexList visibleIndices[kRendererListCount];
    DynamicArray<VisibleNode> visibleNodes;
    SceneCullingParameters sceneCullParameters;
    RendererCullList rendererLists[kRendererListCount];
    // With the scene's occlusion data: the data and query the camera culls
    // through, and the kit's visibility output over the static index list,
    // its occlusion buffer and visible-cluster list.
    bool useOcclusion = false;
    const OcclusionKit::Tome* occlusionData = nullptr;
    const OcclusionKit::Query* occlusionQuery = nullptr;
    int occlusionQueryFlags = 0;
    std::shared_ptr<OcclusionKit::Visibility> occlusionVisibility;
    DynamicArray<uint8_t> occlusionBuffer;
    DynamicArray<int32_t> occlusionClusters;
    bool needsObjectLights = false;
    bool cullLightsAndShadows = false;
    int renderPath = 1;
    Shader* replacementShader = nullptr;
    int replacementTag = 0;
    bool hasReplacementTag = false;
    bool isValid = false;
    // Lights (filled when cullLightsAndShadows is set): the camera's visible
    // lights, per visible node the indices of those touching it (node i's
    // run starts at objectLightOffsets[i]; count + 1 offsets), and the
    // indices of the visible lights casting shadows.
    CameraLightSet lightSet;
    DynamicArray<uint32_t> objectLightIndices;
    DynamicArray<uint32_t> objectLightOffsets;
    DynamicArray<int> shadowedLights;
    // The terrains' mesh-drawn trees for this camera: the tree list's nodes
    // and bounds, which must live as long as these results.
    std::vector<SceneNode> treeNodes;
    std::vector<AABB> treeBounds;
};

// Whether a node passes the mask, renderer, and per-layer distance tests.
bool IsNodeVisible(const SceneNode& node, const AABB& bounds, const SceneCullingParameters& parameters);
// Keeps, in order, the indices of `visible` whose node is visible.
void FilterNodes(IndexList& visible, const RendererCullList& list, const SceneCullingParameters& parameters);
// The kit frustum of the culling parameters: planes beyond the sixth, then
// the world-to-clip matrix and the camera position.
void SetupOcclusionFrustum(const SceneCullingParameters& parameters, OcclusionKit::Frustum& frustum);
// Static nodes as the kit's query lists them, the other lists by the kit's
// box test; a failed query turns occlusion off for these results and culls
// by planes instead.
void CullNodeListsWithOcclusion(CullResults& results);
// Shadow casters of a directional light through the kit's caster query,
// after the camera's own occlusion culling ran on these results: list 0 gets
// the static casters, lists 1 to 4 their nodes whose boxes the kit keeps,
// then every list is filtered with the camera's parameters under the given
// layer mask. False when the results have no occlusion query or the query
// fails; the caller culls by planes then.
bool CullShadowCastersWithOcclusion(const CullResults& results, uint32_t cullingMask, const Vector3f& lightDirection,
                                    IndexList visible[kRendererListCount]);
// Hands the kit's indices into the lists 1 to 4 laid end to end back to
// their lists: each goes to the last list starting at or before it, less
// that start. starts[0] is unused.
void SplitCombinedIndices(const int32_t* combined, int count, const int starts[kRendererListCount],
                          IndexList visible[kRendererListCount]);
// Keeps, in order, the indices whose bounds are inside every culling plane
// and whose node is visible.
void CullNodeListsByPlanes(const SceneCullingParameters& parameters, const RendererCullList lists[kRendererListCount],
                           IndexList visible[kRendererListCount]);
