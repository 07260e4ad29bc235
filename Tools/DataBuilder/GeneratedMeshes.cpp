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
                "triangle, grid <width> <height> <cells>, cone <radius> <height>, icosahedron, icosphere or pyramid)";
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
