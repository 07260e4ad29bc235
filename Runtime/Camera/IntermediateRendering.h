#pragma once

// Queuing a mesh draw for one frame: the renderer is made here and appended
// to the camera's own list, or to the scene's list (every camera) without a
// camera. It is drawn like any renderer and deleted when its list is cleared.

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"

#include <cstdint>

class Camera;
class IntermediateRenderers;
class Mesh;
class MeshIntermediateRenderer;

// The camera's own list, or the scene's without a camera; null when there is
// neither a camera nor a scene, and for a camera that is switched off
// (disabled or on an inactive game object), whose draws would never go.
IntermediateRenderers* GetIntermediateRendererList(Camera* camera);

// Local bounds from the mesh (zero bounds without one). Null when there is
// no list to hold it (see above).
MeshIntermediateRenderer* CreateMeshIntermediateRenderer(const Matrix4x4f& matrix, Mesh* mesh, int materialInstanceID,
                                                         int layer, bool castShadows, bool receiveShadows, int subMesh,
                                                         Camera* camera);
// With explicit local bounds and a distance sorting order (the last sort key
// of equally far objects).
MeshIntermediateRenderer* CreateMeshIntermediateRenderer(const Matrix4x4f& matrix, Mesh* mesh,
                                                         uint16_t distanceSortingOrder, const AABB& localBounds,
                                                         int materialInstanceID, int layer, bool castShadows,
                                                         bool receiveShadows, int subMesh, Camera* camera);
