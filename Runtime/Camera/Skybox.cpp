/*
 * Draws a sky cube around the camera in one of two ways, chosen by the material's pass count.
 * RenderSkybox saves the device matrices, sets its own world matrix and projection, runs one of
 * the two draw helpers and puts the matrices back. Both helpers read the same face table: one uses
 * its texture coordinates, the other its positions as directions. The level's material comes from
 * a separate lookup pointer, which RenderSkybox does not consult itself.
 */
#include "Runtime/Camera/Skybox.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Mesh/VertexData.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

#include <cstring>

// The row index doubles as the pass index in DrawFacePerPass, so reordering rows would put
// textures on the wrong faces.
const SkyboxVertex kSkyboxFaceVertices[6][4] = {
    {{-1, 1, 1, 0, 1}, {1, 1, 1, 1, 1}, {1, -1, 1, 1, 0}, {-1, -1, 1, 0, 0}},
    {{1, 1, -1, 0, 1}, {-1, 1, -1, 1, 1}, {-1, -1, -1, 1, 0}, {1, -1, -1, 0, 0}},
    {{1, 1, 1, 0, 1}, {1, 1, -1, 1, 1}, {1, -1, -1, 1, 0}, {1, -1, 1, 0, 0}},
    {{-1, 1, -1, 0, 1}, {-1, 1, 1, 1, 1}, {-1, -1, 1, 1, 0}, {-1, -1, -1, 0, 0}},
    {{-1, 1, -1, 0, 1}, {1, 1, -1, 1, 1}, {1, 1, 1, 1, 0}, {-1, 1, 1, 0, 0}},
    {{-1, -1, 1, 0, 1}, {1, -1, 1, 1, 1}, {1, -1, -1, 1, 0}, {-1, -1, -1, 0, 0}},
};

namespace
{
SkyboxMaterialLookup gSkyboxMaterialLookup = nullptr;

// The camera's projection for a near plane of a hundredth of its own (an
// orthographic camera starts from the identity), with the far plane moved to
// infinity so the cube at ten times the far distance is never clipped.
Matrix4x4f SkyboxProjection(const Camera& camera, float nearPlane)
{
    Matrix4x4f projection;
    if (!camera.GetOrthographic())
        camera.CalculateProjectionMatrixNearFar(projection, nearPlane, camera.GetFar());
    // With these entries a point at view z = -n gets clip z = 0.999999n - 1.999999n = -n and w =
    // n, so depth -1; as distance grows, depth approaches 0.999999 and stays just inside the far
    // limit of 1.
    projection.Get(2, 2) = -0.9999990f;
    projection.Get(2, 3) = -1.999999f * nearPlane;
    projection.Get(3, 2) = -1.0f;
    return projection;
}

void DrawFacePerPass(GfxDevice& device, Orvex::Material& material, Shader* shader, int subShader)
{
    DynamicVBO& vbo = device.GetDynamicVBO();
    for (int face = 0; face < 6; ++face)
    {
        void* vertices = nullptr;
        void* indices = nullptr;
        // A failed allocation loses this face only; the others are still tried.
        if (!vbo.GetChunk(kChannelMaskVertex | kChannelMaskTexCoord0, 4, 0, kDrawQuads, &vertices, &indices))
            continue;
        // Copies 4 vertices of five floats straight in, so SkyboxVertex must keep the layout of
        // the requested channels: position, then texture coordinate.
        std::memcpy(vertices, kSkyboxFaceVertices[face], sizeof(kSkyboxFaceVertices[face]));
        vbo.ReleaseChunk(4, 0);
        if (const VertexChannelBindings* channels = material.SetPassWithShader(face, shader, subShader))
            vbo.DrawChunk(*channels);
    }
}

void DrawCubePerPass(GfxDevice& device, Orvex::Material& material, Shader* shader, int subShader, int passCount)
{
    for (int pass = 0; pass < passCount; ++pass)
    {
        if (material.SetPassWithShader(pass, shader, subShader) == nullptr)
            continue;
        device.ImmediateBegin(kImmediateQuads);
        for (const auto& face : kSkyboxFaceVertices)
            for (const SkyboxVertex& v : face)
            {
                // The unscaled corner serves as the direction, so the world scale does not affect
                // it.
                device.ImmediateTexCoordAll(v.x, v.y, v.z);
                device.ImmediateVertex(v.x, v.y, v.z);
            }
        device.ImmediateEnd();
    }
}
} // namespace

void RenderSkybox(Orvex::Material* material, const Camera& camera)
{
    if (material == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedProjection = device.GetProjectionMatrix();

    // Stereo output never exists on this platform, so the cube is always
    // drawn with its own projection.
    const float nearPlane = camera.GetNear() * 0.01f;
    // The table spans -1 to 1, so this is half the cube's edge: a far distance of 1000 puts each
    // face 10000 away.
    const float scale = camera.GetFar() * 10.0f;
    Matrix4x4f world;
    world.SetScale(Vector3f(scale, scale, scale));
    world.SetPosition(camera.GetPosition());
    device.SetWorldMatrix(world);
    device.SetProjectionMatrix(SkyboxProjection(camera, nearPlane));

    Shader* shader = material->GetShader();
    const int subShader = shader != nullptr ? shader->GetActiveSubShaderIndex() : 0;
    const int passCount = material->GetPassCount();
    // Only the count decides; with zero passes the other branch draws nothing.
    if (passCount == 6)
        DrawFacePerPass(device, *material, shader, subShader);
    else
        DrawCubePerPass(device, *material, shader, subShader, passCount);

    // Setting the view resets the world matrix, so the view goes first.
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
    device.SetProjectionMatrix(savedProjection);
}

void SetSkyboxMaterialLookup(SkyboxMaterialLookup lookup)
{
    gSkyboxMaterialLookup = lookup;
}

SkyboxMaterialLookup GetSkyboxMaterialLookup()
{
    return gSkyboxMaterialLookup;
}

Orvex::Material* GetLevelSkyboxMaterial()
{
    // Asks the lookup on every call and caches nothing; a null result is fine for RenderSkybox.
    return gSkyboxMaterialLookup != nullptr ? gSkyboxMaterialLookup() : nullptr;
}
