#pragma once

// Meshes drawn through a real GL device's vertex buffers, checked pixel by
// pixel. The scenes are written once for every GL device: a device kind adds
// `using <Kind>MeshDraw = MeshDrawScenes<its fixture>;` and one TEST_F line per
// scene (each kind runs in its own process). The fixture gives `device`
// (clip space in, viewport kWidth x kHeight, no culling, opaque) and
// ReadPixel(x, y) returning a Pixel with r, g, b, a.

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/GfxDevice/VertexChannelBindings.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshDrawing.h"
#include "Runtime/Graphics/Mesh/Tests/MeshTestFixture.h"

namespace MeshTests
{
struct RGBA
{
    int r, g, b, a;
};

inline VertexChannelBindings PositionAndColour()
{
    VertexChannelBindings bindings;
    bindings.Bind(kShaderChannelVertex, 1);
    bindings.Bind(kShaderChannelColor, 2);
    return bindings;
}

template <class DeviceFixture>
class MeshDrawScenes : public DeviceFixture
{
protected:
    void SetUp() override
    {
        InitializeMeshTestClasses();
        DeviceFixture::SetUp();
    }

    void TearDown() override
    {
        for (auto it = m_Meshes.rbegin(); it != m_Meshes.rend(); ++it)
            DestroyObject(FindObjectByInstanceID(*it));
        m_Meshes.clear();
        DeviceFixture::TearDown();
    }

    Mesh* NewMesh()
    {
        Mesh* mesh =
            static_cast<Mesh*>(Object::CreateObjectOfClass(ClassID(Mesh), 0, kMemBaseObject, kCreateObjectDefault));
        mesh->Reset();
        mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        m_Meshes.push_back(mesh->GetInstanceID());
        return mesh;
    }

    // Pixel centres of the kWidth x kHeight target for a clip-space point.
    int PixelX(float x) const { return int((x + 1.0f) * 0.5f * float(DeviceFixture::kWidth)); }
    int PixelY(float y) const { return int((y + 1.0f) * 0.5f * float(DeviceFixture::kHeight)); }

    void ExpectPixel(float x, float y, RGBA expected, const char* what)
    {
        const auto got = this->ReadPixel(PixelX(x), PixelY(y));
        const bool near = std::abs(got.r - expected.r) <= 2 && std::abs(got.g - expected.g) <= 2 &&
                          std::abs(got.b - expected.b) <= 2 && std::abs(got.a - expected.a) <= 2;
        EXPECT_TRUE(near) << what << " at (" << x << ", " << y << "): expected " << expected.r << "," << expected.g
                          << "," << expected.b << "," << expected.a << " got " << got.r << "," << got.g << "," << got.b
                          << "," << got.a;
    }

    void Clear() { this->device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0); }

    // Three sub-meshes in one index buffer, each with its own topology and
    // first index: a red triangle list over the left half, a green strip over
    // the top right quarter, a blue quad over the bottom right quarter. Then
    // the colours change and the next draw shows the refreshed device copy;
    // last, one sub-mesh is drawn alone, moved by its world matrix.
    void SubMeshesDrawWithTheirTopologyAndRefreshAfterAnEdit()
    {
        Mesh* mesh = NewMesh();
        const Vector3f positions[12] = {
            {-1, -1, 0}, {0, -1, 0}, {0, 1, 0}, {-1, 1, 0}, // left half
            {0, 0, 0},   {1, 0, 0},  {0, 1, 0}, {1, 1, 0},  // top right, strip order
            {0, -1, 0},  {1, -1, 0}, {1, 0, 0}, {0, 0, 0},  // bottom right, quad order
        };
        std::vector<ColorRGBAf> colours(12);
        for (int i = 0; i < 12; ++i)
            colours[i] = i < 4 ? ColorRGBAf(1, 0, 0, 1) : i < 8 ? ColorRGBAf(0, 1, 0, 1) : ColorRGBAf(0, 0, 1, 1);
        mesh->SetVertices(positions, 12);
        mesh->SetColors(colours.data(), 12);
        mesh->SetSubMeshCount(3, false);
        const int32_t list[6] = {0, 1, 2, 0, 2, 3};
        const int32_t strip[4] = {4, 5, 6, 7};
        const int32_t quad[4] = {8, 9, 10, 11};
        ASSERT_TRUE(mesh->SetIndices(list, 6, 0, kPrimitiveTriangles));
        ASSERT_TRUE(mesh->SetIndices(strip, 4, 1, kPrimitiveTriangleStripDeprecated));
        ASSERT_TRUE(mesh->SetIndices(quad, 4, 2, kPrimitiveQuads));

        const VertexChannelBindings bindings = PositionAndColour();
        Clear();
        DrawMeshWithMatrix(bindings, *mesh, Matrix4x4f(), -1, kNoScaleTransform);
        ExpectPixel(-0.5f, 0.0f, RGBA{255, 0, 0, 255}, "list");
        ExpectPixel(-0.95f, 0.95f, RGBA{255, 0, 0, 255}, "list, second triangle");
        ExpectPixel(0.5f, 0.5f, RGBA{0, 255, 0, 255}, "strip");
        ExpectPixel(0.9f, 0.9f, RGBA{0, 255, 0, 255}, "strip, second triangle");
        ExpectPixel(0.5f, -0.5f, RGBA{0, 0, 255, 255}, "quad");
        ExpectPixel(0.5f, -0.9f, RGBA{0, 0, 255, 255}, "quad, first triangle");
        ExpectPixel(0.1f, -0.1f, RGBA{0, 0, 255, 255}, "quad, second triangle");

        for (ColorRGBAf& c : colours)
            c = ColorRGBAf(1, 1, 0, 1);
        mesh->SetColors(colours.data(), 12);
        Clear();
        DrawMeshWithMatrix(bindings, *mesh, Matrix4x4f(), -1, kNoScaleTransform);
        ExpectPixel(-0.5f, 0.0f, RGBA{255, 255, 0, 255}, "list after the edit");
        ExpectPixel(0.5f, -0.5f, RGBA{255, 255, 0, 255}, "quad after the edit");

        Clear();
        Matrix4x4f left;
        left.SetTranslate(Vector3f(-1, 0, 0));
        DrawMeshWithMatrix(bindings, *mesh, left, 1, kNoScaleTransform);
        ExpectPixel(-0.5f, 0.5f, RGBA{255, 255, 0, 255}, "strip moved left");
        ExpectPixel(0.5f, 0.5f, RGBA{0, 0, 0, 255}, "strip's old place");
        ExpectPixel(-0.5f, -0.5f, RGBA{0, 0, 0, 255}, "other sub-meshes not drawn");
    }

    // A mesh at the vertex limit: indices above 32767 reach the device as
    // unsigned 16-bit values and pick the vertices at the end of the buffer.
    void IndicesNearTheVertexLimitReachTheLastVertices()
    {
        Mesh* mesh = NewMesh();
        const uint32_t count = Mesh::kMaxVertexCount;
        // Every vertex off screen but the last three.
        std::vector<Vector3f> positions(count, Vector3f(5, 5, 0));
        std::vector<ColorRGBAf> colours(count, ColorRGBAf(1, 0, 0, 1));
        positions[count - 3] = Vector3f(-1, -1, 0);
        positions[count - 2] = Vector3f(1, -1, 0);
        positions[count - 1] = Vector3f(-1, 1, 0);
        for (uint32_t i = count - 3; i < count; ++i)
            colours[i] = ColorRGBAf(0, 1, 1, 1);
        mesh->SetVertices(positions.data(), count);
        mesh->SetColors(colours.data(), count);
        const int32_t triangle[3] = {int32_t(count - 3), int32_t(count - 2), int32_t(count - 1)};
        ASSERT_TRUE(mesh->SetIndices(triangle, 3, 0, kPrimitiveTriangles));

        Clear();
        DrawMeshWithMatrix(PositionAndColour(), *mesh, Matrix4x4f(), 0, kNoScaleTransform);
        ExpectPixel(-0.8f, -0.8f, RGBA{0, 255, 255, 255}, "inside the triangle");
        ExpectPixel(0.8f, 0.8f, RGBA{0, 0, 0, 255}, "outside the triangle");
    }

    std::vector<int> m_Meshes;
};
} // namespace MeshTests
