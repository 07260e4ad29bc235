/*
 * Turns a request to draw a mesh into device calls. The matrix and position entry points end in
 * DrawMeshWithMatrix, which sets the matrices around its calls to DrawMeshSubset. That function
 * asks the mesh for a buffer matching the channel mask, and DrawSubMeshVBO hands the sub-mesh's
 * ranges to the buffer. The camera hook is shared by the whole file and stays null until it is
 * set.
 */
#include "Runtime/Graphics/Mesh/MeshDrawing.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/VertexChannelBindings.h"
#include "Runtime/Graphics/Mesh/Mesh.h"

namespace
{
CurrentCameraViewFunc gCurrentCameraView = nullptr;
}

void SetCurrentCameraViewFunc(CurrentCameraViewFunc func)
{
    gCurrentCameraView = func;
}

uint32_t ChannelMaskOf(const VertexChannelBindings& channels)
{
    return channels.sourceMap == 0 ? uint32_t(kChannelMaskVertex) : channels.sourceMap;
}

void DrawSubMeshVBO(VBO& vbo, const Mesh& mesh, const VertexChannelBindings& channels, uint32_t subMesh)
{
    const uint32_t count = mesh.GetSubMeshCount();
    const uint32_t last = count > 0 ? count - 1 : 0;
    if (count == 0)
        return;
    // With 3 sub-meshes last is 2, so index 7 draws sub-mesh 2.
    const SubMesh& sub = mesh.GetSubMesh(subMesh > last ? last : subMesh);
    vbo.DrawVBO(channels, sub.firstByte, sub.indexCount, GfxPrimitiveType(sub.topology), sub.firstVertex,
                sub.vertexCount);
}

void DrawMeshSubset(const VertexChannelBindings& channels, Mesh& mesh, uint32_t subMesh)
{
    VBO* vbo = mesh.GetSharedVBO(ChannelMaskOf(channels));
    if (vbo != nullptr)
        DrawSubMeshVBO(*vbo, mesh, channels, subMesh);
}

void DrawMeshWithMatrix(const VertexChannelBindings& channels, Mesh& mesh, const Matrix4x4f& matrix, int subMesh,
                        TransformType transformType)
{
    GfxDevice& device = GetGfxDevice();
    // Both matrices are copied before either is set, as the restore at the end depends on them.
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    Matrix4x4f view;
    // The view is replaced only when the hook returns true, so an unfilled matrix does not reach
    // the device.
    if (gCurrentCameraView != nullptr && gCurrentCameraView(view))
        device.SetViewMatrix(view);
    device.SetWorldMatrixAndType(matrix, transformType);
    // Negative values other than -1 become large unsigned indices and so draw the last sub-mesh.
    if (subMesh == -1)
        for (uint32_t i = 0; i < mesh.GetSubMeshCount(); ++i)
            DrawMeshSubset(channels, mesh, i);
    else
        DrawMeshSubset(channels, mesh, uint32_t(subMesh));
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}

void DrawMeshWithMatrixScaled(const VertexChannelBindings& channels, Mesh& mesh, const Matrix4x4f& matrix, int subMesh)
{
    DrawMeshWithMatrix(channels, mesh, matrix, subMesh, kUniformScaleTransform);
}

void DrawMeshWithPositionRotation(const VertexChannelBindings& channels, Mesh& mesh, const Vector3f& position,
                                  const Quaternionf& rotation, int subMesh)
{
    Matrix4x4f matrix = QuaternionToMatrix4x4(rotation);
    matrix.SetPosition(position);
    DrawMeshWithMatrix(channels, mesh, matrix, subMesh, kNoScaleTransform);
}
