/*
 * Queues mesh draws as temporary renderers on a camera's or the scene's list. Both public creators
 * build a renderer object, plain or with a distance sorting order, and pass it to Append, which
 * looks up the list, initializes the renderer and hands it over. The list owns the renderer from
 * then on, so the pointer the caller gets back is only borrowed.
 */
#include "Runtime/Camera/IntermediateRendering.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Filters/IntermediateRenderer.h"
#include "Runtime/Filters/SceneCullingState.h"

#include <memory>

IntermediateRenderers* GetIntermediateRendererList(Camera* camera)
{
    // A camera that is switched off never renders to clear its list, so
    // draws queued for it would pile up: they are dropped.
    if (camera != nullptr)
        return camera->IsAddedToManager() ? &camera->GetIntermediateRenderers() : nullptr;
    SceneCullingState* scene = GetSceneCullingStatePtr();
    return scene != nullptr ? &scene->GetIntermediateRenderers() : nullptr;
}

namespace
{

// Takes the renderer by unique_ptr so that the early return, when there is no list, destroys it. A
// null result therefore means nothing was queued and nothing has to be freed.
MeshIntermediateRenderer* Append(std::unique_ptr<MeshIntermediateRenderer> renderer, const Matrix4x4f& matrix,
                                 Mesh* mesh, const AABB& localBounds, int materialInstanceID, int layer,
                                 bool castShadows, bool receiveShadows, int subMesh, Camera* camera)
{
    IntermediateRenderers* list = GetIntermediateRendererList(camera);
    if (list == nullptr)
        return nullptr;
    // Initialize must come before Add, because the layer the list files the renderer under is read
    // back from the renderer itself.
    renderer->Initialize(matrix, mesh, localBounds, materialInstanceID, layer, castShadows, receiveShadows, subMesh);
    MeshIntermediateRenderer* added = renderer.release();
    list->Add(added, added->GetLayer());
    return added;
}
} // namespace

MeshIntermediateRenderer* CreateMeshIntermediateRenderer(const Matrix4x4f& matrix, Mesh* mesh, int materialInstanceID,
                                                         int layer, bool castShadows, bool receiveShadows, int subMesh,
                                                         Camera* camera)
{
    const AABB bounds = mesh != nullptr ? mesh->GetLocalAABB() : AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    return Append(std::make_unique<MeshIntermediateRenderer>(), matrix, mesh, bounds, materialInstanceID, layer,
                  castShadows, receiveShadows, subMesh, camera);
}

MeshIntermediateRenderer* CreateMeshIntermediateRenderer(const Matrix4x4f& matrix, Mesh* mesh,
                                                         uint16_t distanceSortingOrder, const AABB& localBounds,
                                                         int materialInstanceID, int layer, bool castShadows,
                                                         bool receiveShadows, int subMesh, Camera* camera)
{
    // The derived renderer carries the sorting order from construction, so Append can treat both
    // kinds alike.
    return Append(std::make_unique<MeshIntermediateRendererWithDistanceSortingOrder>(distanceSortingOrder), matrix,
                  mesh, localBounds, materialInstanceID, layer, castShadows, receiveShadows, subMesh, camera);
}
