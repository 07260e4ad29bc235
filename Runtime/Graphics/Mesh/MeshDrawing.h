#pragma once

// Draws sub-meshes of a mesh through its device buffer: the per-renderer draw
// and the immediate draw of a mesh with a matrix, which installs the current
// camera's view and the given world matrix and restores both afterwards.

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/TransformType.h"

struct VertexChannelBindings;
class Mesh;
class VBO;

// The current camera's world-to-camera matrix, when there is a current camera.
// Installed by the camera module; without one the device's view stays as it is.
typedef bool (*CurrentCameraViewFunc)(Matrix4x4f& worldToCamera);
void SetCurrentCameraViewFunc(CurrentCameraViewFunc func);

// Bit mask of the channels a draw needs from the bindings (0 is taken as position).
uint32_t ChannelMaskOf(const VertexChannelBindings& channels);

// An index past the last sub-mesh (-1 included, as unsigned) draws the last.
void DrawSubMeshVBO(VBO& vbo, const Mesh& mesh, const VertexChannelBindings& channels, uint32_t subMesh);
void DrawMeshSubset(const VertexChannelBindings& channels, Mesh& mesh, uint32_t subMesh);
// subMesh -1 draws every sub-mesh in order.
void DrawMeshWithMatrix(const VertexChannelBindings& channels, Mesh& mesh, const Matrix4x4f& matrix, int subMesh,
                        TransformType transformType);
void DrawMeshWithMatrixScaled(const VertexChannelBindings& channels, Mesh& mesh, const Matrix4x4f& matrix, int subMesh);
void DrawMeshWithPositionRotation(const VertexChannelBindings& channels, Mesh& mesh, const Vector3f& position,
                                  const Quaternionf& rotation, int subMesh);
