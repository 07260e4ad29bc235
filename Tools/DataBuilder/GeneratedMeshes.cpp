#include "Tools/DataBuilder/GeneratedMeshes.h"

#include <cmath>
#include <sstream>
#include <vector>

#include "Tools/DataBuilder/GeneratedClips.h"

#include "Runtime/Camera/PrePassLighting.h"
#include "Runtime/Core/Geometry/DynamicVBO.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Tools/DataBuilder/DataBuilder.h"
#include "Tools/DataBuilder/GeneratedNavMesh.h"
#include "Tools/DataBuilder/GeneratedTextures.h"

namespace DataBuilder
{
namespace
{
// Light volumes carry positions only: the lighting pass binds nothing else.
Mesh* CreateLightShape(const LightShapeMesh& shape)
{
    Mesh* mesh =
        static_cast<Mesh*>(Object::CreateObjectOfClass(ClassID(Mesh), 0, kMemBaseObject, kCreateObjectDefault));
    if (mesh == nullptr)
        return nullptr;
    mesh->Reset();
    std::vector<int32_t> indices(shape.indices.begin(), shape.indices.end());
    mesh->SetVertices(shape.vertices.data(), uint32_t(shape.vertices.size()));
    mesh->SetIndices(indices.data(), uint32_t(indices.size()), 0, kPrimitiveTriangles);
    mesh->RecalculateBounds();
    return mesh;
}

// A fresh mesh, or null with the error.
Mesh* NewMesh(std::string& error)
{
    Mesh* mesh =
        static_cast<Mesh*>(Object::CreateObjectOfClass(ClassID(Mesh), 0, kMemBaseObject, kCreateObjectDefault));
    if (mesh == nullptr)
    {
        error = "class 'Mesh' could not be created";
        return nullptr;
    }
    mesh->Reset();
    return mesh;
}

// "cone <radius> <height>": an upright cone standing on the origin, its base
// at y = 0 and its tip at y = height, eight sides with their own normals.
Mesh* CreateCone(const std::string& shape, std::string& error)
{
    std::istringstream words(shape);
    std::string word, rest;
    float radius = 0.0f, height = 0.0f;
    if (!(words >> word >> radius >> height) || (words >> rest) || !(radius > 0.0f) || !(height > 0.0f) ||
        radius > 100000.0f || height > 100000.0f)
    {
        error = "unknown generated mesh '" + shape + "' (a cone is 'cone <radius> <height>', both above 0)";
        return nullptr;
    }
    Mesh* mesh = NewMesh(error);
    if (mesh == nullptr)
        return nullptr;
    constexpr int kSides = 8;
    std::vector<Vector3f> positions;
    std::vector<int32_t> indices;
    for (int i = 0; i < kSides; ++i)
    {
        // Each side a triangle of its own, so that its normal is its face's.
        const float a0 = 6.2831853f * float(i) / kSides, a1 = 6.2831853f * float(i + 1) / kSides;
        const int32_t first = int32_t(positions.size());
        positions.push_back(Vector3f(radius * std::cos(a0), 0, radius * std::sin(a0)));
        positions.push_back(Vector3f(0, height, 0));
        positions.push_back(Vector3f(radius * std::cos(a1), 0, radius * std::sin(a1)));
        indices.insert(indices.end(), {first, first + 1, first + 2});
    }
    mesh->SetVertices(positions.data(), uint32_t(positions.size()));
    mesh->SetIndices(indices.data(), uint32_t(indices.size()), 0, kPrimitiveTriangles);
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

// "triangle": base along the bottom of the unit quad, apex at its top centre.
Mesh* CreateTriangle(std::string& error)
{
    Mesh* mesh = NewMesh(error);
    if (mesh == nullptr)
        return nullptr;
    const Vector3f positions[3] = {{-0.5f, -0.5f, 0}, {0, 0.5f, 0}, {0.5f, -0.5f, 0}};
    const Vector2f uvs[3] = {{0, 0}, {0.5f, 1}, {1, 0}};
    const int32_t indices[3] = {0, 1, 2};
    mesh->SetVertices(positions, 3);
    mesh->SetUv(0, uvs, 3);
    mesh->SetIndices(indices, 3, 0, kPrimitiveTriangles);
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

// "grid <width> <height> <cells>": the quad cut into cells x cells squares,
// for what bends (a cloth needs vertices inside it, not only corners).
Mesh* CreateGrid(std::istringstream& words, std::string& error)
{
    float width = 0.0f, height = 0.0f;
    int cells = 0;
    std::string rest;
    if (!(words >> width >> height >> cells) || (words >> rest) || width <= 0.0f || height <= 0.0f ||
        width > 100000.0f || height > 100000.0f || cells < 1 || cells > 256)
    {
        error = "a generated grid is 'grid <width> <height> <cells>' (cells from 1 to 256)";
        return nullptr;
    }
    Mesh* mesh = NewMesh(error);
    if (mesh == nullptr)
        return nullptr;
    const int side = cells + 1;
    std::vector<Vector3f> positions;
    std::vector<Vector2f> uvs;
    for (int row = 0; row < side; row++)
        for (int column = 0; column < side; column++)
        {
            const float u = float(column) / float(cells), v = float(row) / float(cells);
            positions.emplace_back((u - 0.5f) * width, (v - 0.5f) * height, 0.0f);
            uvs.emplace_back(u, v);
        }
    std::vector<int32_t> indices;
    for (int row = 0; row < cells; row++)
        for (int column = 0; column < cells; column++)
        {
            const int32_t corner = row * side + column;
            // Facing -z, wound as the quad.
            for (int32_t index : {corner, corner + side + 1, corner + 1, corner, corner + side, corner + side + 1})
                indices.push_back(index);
        }
    mesh->SetVertices(positions.data(), uint32_t(positions.size()));
    mesh->SetUv(0, uvs.data(), uint32_t(uvs.size()));
    mesh->SetIndices(indices.data(), uint32_t(indices.size()), 0, kPrimitiveTriangles);
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

// Writes the normals of a mesh whose vertices are set.
void SetNormals(Mesh& mesh, const std::vector<Vector3f>& normals)
{
    mesh.SetVertexCountAndChannels(mesh.GetVertexCount(), mesh.GetAvailableChannels() | kChannelMaskNormal);
    StrideIterator<Vector3f> out = mesh.GetVertexData().MakeStrideIterator<Vector3f>(kShaderChannelNormal);
    for (size_t i = 0; i < normals.size() && i < mesh.GetVertexCount(); i++)
        out[i] = normals[i];
}

// A closed shape's vertices, normals and one triangle list; its normals are
// its surface's, not the average of the faces at a seam or an edge.
void FillClosedShape(Mesh& mesh, const std::vector<Vector3f>& positions, const std::vector<Vector2f>& uvs,
                     const std::vector<Vector3f>& normals, const std::vector<int32_t>& indices)
{
    mesh.SetVertices(positions.data(), uint32_t(positions.size()));
    mesh.SetUv(0, uvs.data(), uint32_t(uvs.size()));
    SetNormals(mesh, normals);
    mesh.SetIndices(indices.data(), uint32_t(indices.size()), 0, kPrimitiveTriangles);
    mesh.RecalculateBounds();
}

// Reads "<word>" alone or followed by exactly `count` sizes above 0; false
// for anything else.
bool ReadSizes(const std::string& shape, const char* word, float* sizes, int count)
{
    std::istringstream words(shape);
    std::string first, rest;
    if (!(words >> first) || first != word)
        return false;
    if ((words >> std::ws).eof())
        return true;
    for (int i = 0; i < count; i++)
        if (!(words >> sizes[i]) || !(sizes[i] > 0.0f) || sizes[i] > 100000.0f)
            return false;
    return !(words >> rest);
}

// "cube" or "cube <width> <height> <depth>": a box centred on the origin, a
// unit cube by default, each face four vertices of its own with its normal
// and texture coordinates 0..1, turning clockwise seen from outside as the
// quad does from -z.
Mesh* CreateCube(const std::string& shape, std::string& error)
{
    float size[3] = {1.0f, 1.0f, 1.0f};
    if (!ReadSizes(shape, "cube", size, 3))
    {
        error =
            "unknown generated mesh '" + shape + "' (a cube is 'cube' or 'cube <width> <height> <depth>', all above 0)";
        return nullptr;
    }
    Mesh* mesh = NewMesh(error);
    if (mesh == nullptr)
        return nullptr;
    const Vector3f half(size[0] / 2.0f, size[1] / 2.0f, size[2] / 2.0f);
    // Each face's outward normal and the way up seen from outside; its right
    // is normal x up (the quad's face: -z, up +y, right +x).
    const Vector3f faces[6][2] = {{{0, 0, -1}, {0, 1, 0}}, {{0, 0, 1}, {0, 1, 0}}, {{1, 0, 0}, {0, 1, 0}},
                                  {{-1, 0, 0}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}}, {{0, -1, 0}, {0, 0, -1}}};
    std::vector<Vector3f> positions, normals;
    std::vector<Vector2f> uvs;
    std::vector<int32_t> indices;
    for (const auto& face : faces)
    {
        const Vector3f n = face[0], up = face[1];
        const Vector3f right(n.y * up.z - n.z * up.y, n.z * up.x - n.x * up.z, n.x * up.y - n.y * up.x);
        const int32_t first = int32_t(positions.size());
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& corner : corners)
        {
            const Vector3f p = n + right * corner[0] + up * corner[1];
            positions.emplace_back(p.x * half.x, p.y * half.y, p.z * half.z);
            normals.push_back(n);
            uvs.emplace_back((corner[0] + 1.0f) / 2.0f, (corner[1] + 1.0f) / 2.0f);
        }
        for (int32_t index : {0, 2, 1, 0, 3, 2})
            indices.push_back(first + index);
    }
    FillClosedShape(*mesh, positions, uvs, normals, indices);
    return mesh;
}

// "sphere" or "sphere <radius>": a sphere centred on the origin, of radius
// 0.5 by default (it fits the unit cube), 24 segments around and 16 rings
// from pole to pole, with its normals and texture coordinates (u around from
// +x, v from the bottom pole up), turning clockwise seen from outside.
Mesh* CreateSphere(const std::string& shape, std::string& error)
{
    float radius = 0.5f;
    if (!ReadSizes(shape, "sphere", &radius, 1))
    {
        error = "unknown generated mesh '" + shape + "' (a sphere is 'sphere' or 'sphere <radius>', above 0)";
        return nullptr;
    }
    Mesh* mesh = NewMesh(error);
    if (mesh == nullptr)
        return nullptr;
    constexpr int kSegments = 24, kRings = 16;
    constexpr float kPi = 3.14159265f;
    std::vector<Vector3f> positions, normals;
    std::vector<Vector2f> uvs;
    // A seam column of its own (u = 1) and a vertex per column at the poles,
    // so that every vertex has one texture coordinate.
    for (int ring = 0; ring <= kRings; ring++)
    {
        const float polar = kPi * float(ring) / kRings; // 0 at the top
        for (int segment = 0; segment <= kSegments; segment++)
        {
            const float around = 2.0f * kPi * float(segment) / kSegments;
            const Vector3f n(std::sin(polar) * std::cos(around), std::cos(polar), std::sin(polar) * std::sin(around));
            positions.push_back(n * radius);
            normals.push_back(n);
            uvs.emplace_back(float(segment) / kSegments, 1.0f - float(ring) / kRings);
        }
    }
    std::vector<int32_t> indices;
    const int32_t row = kSegments + 1;
    for (int ring = 0; ring < kRings; ring++)
        for (int segment = 0; segment < kSegments; segment++)
        {
            const int32_t a = ring * row + segment, b = a + 1, c = a + row, d = c + 1;
            // The rings at the poles are fans: their other triangle would
            // have no area.
            if (ring != 0)
                indices.insert(indices.end(), {a, b, c});
            if (ring != kRings - 1)
                indices.insert(indices.end(), {b, d, c});
        }
    FillClosedShape(*mesh, positions, uvs, normals, indices);
    return mesh;
}
} // namespace

Object* CreateGeneratedMesh(const std::string& shape, std::string& error)
{
    Mesh* light = nullptr;
    if (shape == "icosahedron")
        light = CreateLightShape(MakeLightIcosahedron());
    else if (shape == "icosphere")
        light = CreateLightShape(MakeLightIcosphere());
    else if (shape == "pyramid")
        light = CreateLightShape(MakeLightPyramid());
    if (light != nullptr)
        return light;
    if (shape == "triangle")
        return CreateTriangle(error);
    if (shape.rfind("cone", 0) == 0)
        return CreateCone(shape, error);
    if (shape == "cube" || shape.rfind("cube ", 0) == 0)
        return CreateCube(shape, error);
    if (shape == "sphere" || shape.rfind("sphere ", 0) == 0)
        return CreateSphere(shape, error);
    if (shape.rfind("grid ", 0) == 0)
    {
        std::istringstream words(shape.substr(5));
        return CreateGrid(words, error);
    }
    // "quad" or "quad <width> <height>", optionally followed by "uv <left>
    // <bottom> <right> <top>", the part of the texture it shows (looks that
    // share one picture); "diagonal-quad" the same.
    float width = 1.0f, height = 1.0f;
    float rect[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    std::istringstream words(shape);
    std::string word, rest;
    const bool named = (words >> word) && (word == "quad" || word == "diagonal-quad");
    bool quad = named && (words.eof() || ((words >> width >> height) && width > 0.0f && height > 0.0f &&
                                          width <= 100000.0f && height <= 100000.0f));
    if (quad && !words.eof() && (words >> rest))
    {
        quad = rest == "uv" && (words >> rect[0] >> rect[1] >> rect[2] >> rect[3]) && !(words >> rest);
        for (float edge : rect)
            quad = quad && edge >= 0.0f && edge <= 1.0f;
        quad = quad && rect[0] < rect[2] && rect[1] < rect[3];
    }
    if (!quad)
    {
        error = "unknown generated mesh '" + shape +
                "' (expected quad, quad <width> <height>, diagonal-quad, diagonal-quad <width> <height>, "
                "either quad's size followed by uv <left> <bottom> <right> <top> within 0..1, "
                "triangle, grid <width> <height> <cells>, cube, cube <width> <height> <depth>, sphere, "
                "sphere <radius>, cone <radius> <height>, icosahedron, icosphere or pyramid)";
        return nullptr;
    }
    Mesh* mesh = NewMesh(error);
    if (mesh == nullptr)
        return nullptr;
    const float w = width / 2.0f, h = height / 2.0f;
    // Corners counter-clockwise from the bottom left, or top left, bottom
    // right, bottom left, top right: the order bar templates take their size
    // and texture rectangle from (corners 0 and 1 opposite, 1 and 2 a row).
    const bool diagonal = word == "diagonal-quad";
    const Vector3f positions[2][4] = {{{-w, -h, 0}, {w, -h, 0}, {w, h, 0}, {-w, h, 0}},
                                      {{-w, h, 0}, {w, -h, 0}, {-w, -h, 0}, {w, h, 0}}};
    const float l = rect[0], b = rect[1], r = rect[2], t = rect[3];
    const Vector2f uvs[2][4] = {{{l, b}, {r, b}, {r, t}, {l, t}}, {{l, t}, {r, b}, {l, b}, {r, t}}};
    const int32_t triangles[2][6] = {{0, 2, 1, 0, 3, 2}, {0, 1, 2, 0, 3, 1}};
    const Vector3f* const positionsOf = positions[diagonal ? 1 : 0];
    const Vector2f* const uv = uvs[diagonal ? 1 : 0];
    const int32_t* const indices = triangles[diagonal ? 1 : 0];
    mesh->SetVertices(positionsOf, 4);
    mesh->SetUv(0, uv, 4);
    mesh->SetIndices(indices, 6, 0, kPrimitiveTriangles);
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

const ClassDefaults* DataFolderBuilder::GetGeneratedDefaults(const std::string& className, const std::string& shape,
                                                             std::string& error)
{
    const std::string key = className + " (generated " + shape + ")";
    auto found = m_Classes.find(key);
    if (found != m_Classes.end())
        return found->second.get();
    Object* object = className == "Texture2D"   ? CreateGeneratedTexture(shape, error)
                     : className == "AudioClip" ? CreateGeneratedClip(shape, error)
                     : className == "NavMesh"   ? CreateGeneratedNavMesh(shape, error)
                                                : CreateGeneratedMesh(shape, error);
    return KeepObjectDefaults(key, object, className, error);
}
} // namespace DataBuilder
