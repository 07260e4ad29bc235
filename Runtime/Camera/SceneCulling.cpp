#include "Runtime/Camera/SceneCulling.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Geometry/Intersection.h"
#include "Runtime/Core/Messages/EngineMessage.h"
#include "Runtime/Filters/IntermediateRenderer.h"
#include "Runtime/Filters/Renderer.h"

#include <cmath>
#include <vector>

CullResults::CullResults() = default;

bool IsNodeVisible(const SceneNode& node, const AABB& bounds, const SceneCullingParameters& parameters)
{
    if ((parameters.cullingMask & (1u << (uint32_t(node.layer) & 31u))) == 0)
        return false;
    if (node.renderer == nullptr)
        return false;
    const float distance = parameters.layerFarCullDistances[node.layer & 31];
    switch (parameters.layerCull)
    {
    case kLayerCullSpherical:
        if (distance == 0.0f)
            return true;
        return SqrMagnitude(bounds.m_Center - parameters.position) <= distance * distance;
    case kLayerCullPlanar:
    {
        const Plane plane(parameters.layerCullPlaneNormal, distance);
        return IntersectAABBPlanes(bounds, &plane, 1);
    }
    default:
        return true;
    }
}

void CullNodeListsByPlanes(const SceneCullingParameters& parameters, const RendererCullList lists[kRendererListCount],
                           IndexList visible[kRendererListCount])
{
    for (int list = 0; list < kRendererListCount; ++list)
    {
        const RendererCullList& source = lists[list];
        IndexList& out = visible[list];
        out.indices.resize(size_t(source.count));
        out.size = 0;
        for (int i = 0; i < source.count; ++i)
            if (IntersectAABBPlanes(source.bounds[i], parameters.cullingPlanes, parameters.cullingPlaneCount) &&
                IsNodeVisible(source.nodes[i], source.bounds[i], parameters))
                out.indices[size_t(out.size++)] = i;
    }
}

void PrepareCullResults(const CameraCullingParameters& parameters, int renderPath, CullResults& results)
{
    SceneCullingState* scene = GetSceneCullingStatePtr();
    for (RendererCullList& list : results.rendererLists)
        list = RendererCullList();
    if (scene != nullptr)
    {
        const int staticCount = scene->GetStaticNodeCount();
        results.rendererLists[kStaticRenderers] = {scene->GetBounds(), scene->GetNodes(), staticCount};
        results.rendererLists[kDynamicRenderers] = {scene->GetBounds() + staticCount, scene->GetNodes() + staticCount,
                                                    scene->GetNodeCount() - staticCount};
        const IntermediateRenderers& global = scene->GetIntermediateRenderers();
        results.rendererLists[kSceneIntermediateRenderers] = {global.GetBounds(), global.GetNodes(),
                                                              int(global.GetCount())};
    }
    if (parameters.camera != nullptr)
    {
        const IntermediateRenderers& own = parameters.camera->GetIntermediateRenderers();
        results.rendererLists[kCameraIntermediateRenderers] = {own.GetBounds(), own.GetNodes(), int(own.GetCount())};
    }
    for (int i = 0; i < kRendererListCount; ++i)
    {
        results.visibleIndices[i].indices.reserve(size_t(results.rendererLists[i].count));
        results.visibleIndices[i].size = 0;
    }
    if (parameters.camera != nullptr)
        parameters.camera->SetupCullingParameters(results);
    // The occlusion kit reports no objects here, so culling is by frustum only.
    results.useOcclusion = false;
    results.cullLightsAndShadows = (parameters.flags & kCullFlagNeedsLighting) != 0;
    results.needsObjectLights = true;
    results.renderPath = renderPath;
}

void CullScene(CullResults& results)
{
    CullNodeListsByPlanes(results.sceneCullParameters, results.rendererLists, results.visibleIndices);

    std::vector<BaseRenderer*> wantCallbacks;
    results.visibleNodes.clear();
    for (int list = 0; list < kRendererListCount; ++list)
    {
        const RendererCullList& source = results.rendererLists[list];
        const IndexList& visible = results.visibleIndices[list];
        for (int i = 0; i < visible.size; ++i)
        {
            const SceneNode& node = source.nodes[visible.indices[size_t(i)]];
            if (node.needsCullCallback)
                wantCallbacks.push_back(node.renderer);
            VisibleNode& out = results.visibleNodes.emplace_back();
            out.renderer = node.renderer;
            out.lodFade = 0.0f;
        }
    }

    SceneCullingState* scene = GetSceneCullingStatePtr();
    if (scene != nullptr)
    {
        // Handles of the scene lists: static nodes from 0, dynamic after them.
        std::vector<int> handles;
        for (int i = 0; i < results.visibleIndices[kStaticRenderers].size; ++i)
            handles.push_back(results.visibleIndices[kStaticRenderers].indices[size_t(i)]);
        for (int i = 0; i < results.visibleIndices[kDynamicRenderers].size; ++i)
            handles.push_back(scene->GetStaticNodeCount() +
                              results.visibleIndices[kDynamicRenderers].indices[size_t(i)]);
        scene->MarkVisible(handles.data(), int(handles.size()));

        scene->BeginCulling();
        MessageArgument none;
        for (BaseRenderer* visible : wantCallbacks)
        {
            Renderer* renderer = visible->GetRendererComponent();
            if (renderer != nullptr && renderer->GetGameObjectPtr() != nullptr)
                renderer->SendMessageToGameObject(kOnWillRenderObject, none);
        }
        scene->EndCulling();
    }

    for (VisibleNode& node : results.visibleNodes)
    {
        BaseRenderer& renderer = *node.renderer;
        renderer.GetWorldAABB();
        node.worldMatrix = renderer.GetWorldMatrix();
        node.worldAABB = renderer.GetWorldAABB();
        node.localAABB = renderer.GetLocalAABB();
        node.transformType = renderer.GetTransformType();
        node.invScale = renderer.GetInverseScale();
    }
}
