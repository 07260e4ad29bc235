#include "Tools/DataBuilder/GeneratedMeshes.h"

#include <cmath>
#include <sstream>
#include <vector>

#include "Tools/DataBuilder/GeneratedClips.h"

#include "Runtime/Camera/PrePassLighting.h"
#include "Runtime/Core/Geometry/DynamicVBO.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Tools/DataBuilder/DataBuilder.h"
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
    Mesh* mesh =
        static_cast<Mesh*>(Object::CreateObjectOfClass(ClassID(Mesh), 0, kMemBaseObject, kCreateObjectDefault));
    if (mesh == nullptr)
    {
        error = "class 'Mesh' could not be created";
        return nullptr;
    }
    mesh->Reset();
    mesh->SetVertices(positions.data(), uint32_t(positions.size()));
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
    if (shape.rfind("cone", 0) == 0)
        return CreateCone(shape, error);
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
                "icosahedron, icosphere, pyramid or cone <radius> <height>)";
        return nullptr;
    }
    Mesh* mesh =
        static_cast<Mesh*>(Object::CreateObjectOfClass(ClassID(Mesh), 0, kMemBaseObject, kCreateObjectDefault));
    if (mesh == nullptr)
    {
        error = "class 'Mesh' could not be created";
        return nullptr;
    }
    mesh->Reset();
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
                                                : CreateGeneratedMesh(shape, error);
    return KeepObjectDefaults(key, object, className, error);
}
} // namespace DataBuilder
