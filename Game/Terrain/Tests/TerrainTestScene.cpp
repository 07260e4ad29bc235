/*
 * Builds the world that terrain tests run in and offers shortcuts to paint it and read it back.
 * The constructor prepares the render manager, shaders, brushes and level; AddTerrain then places
 * terrains, and StartLevel gives them their texture readers and loads their pixels. Stamp, Codes
 * and Code work through those readers, so they come after StartLevel. Pictures are written top row
 * first while pixel coordinates count from the bottom, and both ArtTexture and Codes turn the rows
 * over to bridge the two.
 */
#include "Game/Terrain/Tests/TerrainTestScene.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "Game/Base/GameLookup.h"
#include "Game/Physics/QZ_PhysicsManager.h"
#include "Game/Terrain/TerrainTexts.h"
#include "Game/Terrain/TerrainTextureReader.h"
#include "Game/Terrain/Tests/TerrainFixtures.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Tests/ScriptAPITestEnvironment.h"
#include "ScriptAPI/Transform.h"

#ifndef ORVEX_GAME_CONTENT
// A default relative to the working directory; a build that runs the tests from elsewhere defines
// the macro itself.
#define ORVEX_GAME_CONTENT "Content/Game"
#endif

namespace TerrainTesting
{
using OrvexEngine::Color;
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;

// Returns void because the ASSERT macros need it. A failed one leaves just this function, so the
// caller carries on without the shader. When a second scene loads the same file, the name is
// already in the mapper and the first shader keeps its registration.
void LoadGameShader(const std::string& file)
{
    ScriptAPITesting::InitializeModuleClassesForScriptAPI();
    ScriptMapper& mapper = ScriptAPITesting::ManagerInSlot<ScriptMapper>(kScriptMapper);
    // Binary mode keeps the shader text as it is on disk, with no line ending translation.
    std::ifstream in(std::string(ORVEX_GAME_CONTENT) + "/Shaders/" + file, std::ios::binary);
    ASSERT_TRUE(in.good()) << file;
    std::ostringstream text;
    text << in.rdbuf();
    ::Shader* shader = static_cast<::Shader*>(::Shader::Produce(kMemShader, kCreateObjectDefault));
    ::Object::AssignNewInstanceID(shader);
    // Has to come before the registration below, which takes the shader's name from the text just
    // parsed.
    ASSERT_TRUE(shader->SetScriptText(text.str())) << file;
    // Found by name for the rest of the run, as a loaded shader is.
    if (mapper.FindShader(shader->GetShaderName()) == nullptr)
        mapper.AddShader(*shader, shader->GetShaderName());
}

// The first row sets the width, so no later row may be shorter. An empty list gives a 0 x 0
// texture.
Ref<OrvexEngine::Texture2D> ArtTexture(const std::vector<std::string>& rows)
{
    const int32_t w = rows.empty() ? 0 : int32_t(rows[0].size());
    const int32_t h = int32_t(rows.size());
    Ref<OrvexEngine::Texture2D> texture = OrvexEngine::Texture2D::New(w, h);
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++)
            texture->SetPixel(x, y, ColorOfArt(rows[size_t(h - 1 - y)][size_t(x)]));
    // Point filtering keeps neighbouring art colours from blending when the picture is sampled.
    texture->set_filterMode(OrvexEngine::FilterMode::Point);
    texture->Apply();
    return texture;
}

Ref<OrvexEngine::Texture2D> FlatTexture(int32_t w, int32_t h, Color color)
{
    Ref<OrvexEngine::Texture2D> texture = OrvexEngine::Texture2D::New(w, h);
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++)
            texture->SetPixel(x, y, color);
    texture->set_filterMode(OrvexEngine::FilterMode::Point);
    texture->Apply();
    return texture;
}

Ref<OrvexEngine::Texture2D> DiscTexture(int32_t size)
{
    Ref<OrvexEngine::Texture2D> texture = OrvexEngine::Texture2D::New(size, size);
    const float c = float(size) / 2.0f;
    for (int32_t y = 0; y < size; y++)
        for (int32_t x = 0; x < size; x++)
        {
            // Measured from pixel centres, which keeps the disc symmetric. With size 16, c is 8:
            // pixel (0,7) gives 56.25 + 0.25 = 56.5, within 64, so alpha is 1; corner pixel (0,0)
            // gives 112.5, so alpha is 0.
            const float dx = float(x) + 0.5f - c, dy = float(y) + 0.5f - c;
            texture->SetPixel(x, y, Color(1.0f, 1.0f, 1.0f, dx * dx + dy * dy <= c * c ? 1.0f : 0.0f));
        }
    texture->Apply();
    return texture;
}

// The order matters: shaders are loaded first, brushes are made and assigned before the world
// starts, and their paint textures are set after it. The clock is declared before the world, so it
// is built first and destroyed last.
TerrainScene::TerrainScene(const std::function<void(TerrainScene&)>& configure)
    : world(false)
{
    // Screen points of the game camera (touches come as screen points).
    if (GetRenderManagerPtr() == nullptr)
        RenderManager::InitializeClass();
    GetRenderManager().SetWindowRect(Rectf(0, 0, 1024, 768));
    LoadGameShader("PaintBrush.shader");
    LoadGameShader("PaintHint.shader");
    world.NoPrecreatedParticles();
    Ref<QZ_BrushManager> bm = world.brush;
    // Set before configure runs, so a test can replace this and the other values with its own.
    bm->maxPainting = 1000.0f;
    bm->brushPhysicsTexture = DiscTexture(16);
    // One table drives two loops: the first fills the manager's brush fields, the second finds the
    // same brushes again once the world has started.
    const struct
    {
        TerrainColor color;
        // A pointer to member, so that a row can name the field its brush goes into.
        Ref<QZ_Brush> QZ_BrushManager::*field;
        Color paint;
    } brushes[] = {
        {TerrainColor::Blue, &QZ_BrushManager::blueBrush, Color(0.0f, 0.0f, 1.0f, 1.0f)},
        {TerrainColor::Red, &QZ_BrushManager::redBrush, Color(1.0f, 0.0f, 0.0f, 1.0f)},
        {TerrainColor::Green, &QZ_BrushManager::greenBrush, Color(0.0f, 1.0f, 0.0f, 1.0f)},
        {TerrainColor::Brown, &QZ_BrushManager::brownBrush, Color(0.4f, 0.2f, 0.2f, 1.0f)},
        {TerrainColor::Yellow, &QZ_BrushManager::yellowBrush, Color(1.0f, 1.0f, 0.0f, 1.0f)},
        {TerrainColor::Black, &QZ_BrushManager::eraserBrush, Color(0.0f, 0.0f, 0.0f, 1.0f)},
    };
    for (const auto& b : brushes)
    {
        Ref<QZ_Brush> brush = world.MakeWith<QZ_Brush>("Brush" + std::to_string(int(b.color)));
        brush->paintColor = b.color;
        (*bm).*b.field = brush;
    }
    // The default argument leaves the function empty, and calling an empty std::function would
    // throw.
    if (configure)
        configure(*this);
    world.InitializeAndStart();
    // The eraser is skipped, as it lays down no paint and needs no paint texture.
    for (const auto& b : brushes)
        if (b.color != TerrainColor::Black)
            ((*bm).*b.field)
                ->GetMaterial()
                ->set_mainTexture(Ref<OrvexEngine::Texture>(FlatTexture(32, 32, b.paint).Get()));
    bm->InitializeLevel(101);
    bm->RefillPainting(); // as a level's reset does
}

// Call this before StartLevel, which handles the terrains the physics manager lists at that
// moment.
Ref<QZ_Terrain> TerrainScene::AddTerrain(const std::string& name, const std::vector<std::string>& rows, Vector3 centre,
                                         Vector2 worldSize)
{
    Ref<OrvexEngine::GameObject> go = world.Make(name);
    go->get_transform()->set_position(centre);
    // The quad is one unit wide, so its scale is its world size: centre (32, 32) with size (64,
    // 64) covers 0 to 64 on both axes.
    go->get_transform()->set_localScale(Vector3(worldSize.x, worldSize.y, 1.0f));
    // A unit quad in the z = 0 plane, scaled by the transform, showing the whole picture.
    Ref<OrvexEngine::Mesh> mesh = OrvexEngine::Mesh::New();
    auto vertices = ScriptRuntime::ArrayRef<Vector3>::New(4);
    auto uv = ScriptRuntime::ArrayRef<Vector2>::New(4);
    auto triangles = ScriptRuntime::ArrayRef<int32_t>::New(6);
    const Vector3 corners[4] = {{-0.5f, -0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, {-0.5f, 0.5f, 0.0f}};
    // Listed in the order of the corners. The bottom left corner gets (0, 0), where ArtTexture put
    // the last art row, so the picture stands upright.
    const Vector2 uvs[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    // Two triangles sharing the diagonal from corner 0 to corner 2. Both run clockwise with x to
    // the right and y up; turning one round would make it face the other way.
    const int32_t order[6] = {0, 2, 1, 0, 3, 2};
    for (size_t i = 0; i < 4; i++)
    {
        vertices[i] = corners[i];
        uv[i] = uvs[i];
    }
    for (size_t i = 0; i < 6; i++)
        triangles[i] = order[i];
    mesh->set_vertices(vertices);
    mesh->set_uv(uv);
    mesh->set_triangles(triangles);
    mesh->RecalculateBounds();
    go->AddComponent<OrvexEngine::MeshFilter>()->set_sharedMesh(mesh);
    Ref<OrvexEngine::Renderer> renderer = ScriptRuntime::As<OrvexEngine::Renderer>(
        Ref<ScriptRuntime::Object>(go->AddComponent(Game::Text("MeshRenderer")).Get()));
    // A new material per terrain, so setting one terrain's picture leaves the others alone. The
    // shader is looked up by name, which is why the constructor registers the game's shaders
    // beforehand.
    Ref<OrvexEngine::Material> material =
        OrvexEngine::Material::New(OrvexEngine::Shader::Find(Game::Text(TerrainTexts::kBrushShader)));
    material->set_mainTexture(Ref<OrvexEngine::Texture>(ArtTexture(rows).Get()));
    renderer->set_sharedMaterial(material);
    // The painter and then the terrain are added last, when the object already has its mesh and
    // renderer.
    go->AddComponent<QZ_TerrainPainter>();
    return go->AddComponent<QZ_Terrain>();
}

void TerrainScene::StartLevel()
{
    Ref<QZ_PhysicsManager> pm = world.physics;
    pm->InitializeLevel();
    // Collected first because the readers are allocated for the whole list in one call; loading
    // follows, since it needs a reader to load into.
    std::vector<Ref<QZ_Terrain>> all;
    for (int32_t i = 0; i < pm->GetLevelTerrainCount(); i++)
        all.push_back(pm->GetLevelTerrain(i));
    pm->ReAllocateTerrainTextureReaders(all);
    for (const Ref<QZ_Terrain>& t : all)
        t->ForceLoadEntireTerrain();
}

int32_t TerrainScene::Stamp(const Ref<QZ_Terrain>& terrain, int32_t x, int32_t y, TerrainColor color, bool usePainting)
{
    // PaintBrush reports through these two as well; Stamp drops them and passes on the returned
    // number alone.
    bool touched = false;
    TerrainColor sprite = color;
    return terrain->PaintBrush(x, y, Brush(color), false, usePainting, touched, false, sprite);
}

std::vector<std::vector<int>> TerrainScene::Codes(const Ref<QZ_Terrain>& terrain) const
{
    const TerrainTextureReader& r = *terrain->GetTextureReader();
    std::vector<std::vector<int>> out;
    // Walks down from the highest y, so out[0] is the top row. For a map 64 high, Codes(t)[63 -
    // y][x] equals Code(t, x, y).
    for (int32_t y = r.currentHeight - 1; y >= 0; y--)
    {
        out.emplace_back();
        for (int32_t x = 0; x < r.currentWidth; x++)
            out.back().push_back(r.GetTerrainSettings(x, y));
    }
    return out;
}

int TerrainScene::Code(const Ref<QZ_Terrain>& terrain, int32_t x, int32_t y) const
{
    return terrain->GetTextureReader()->GetTerrainSettings(x, y);
}

int32_t TerrainScene::LivePaintQuads(const Ref<QZ_TerrainPainter>& painter) const
{
    int32_t live = 0;
    // IsQuadLive takes the position of a quad's first triangle index, and a quad has six: quad 2
    // is asked for as 12.
    for (const Ref<QZ_Paint>& mesh : painter->allPaintsSortedByZ)
        for (int32_t i = 0; i < mesh->GetQuadCount() * 6; i += 6)
            live += mesh->IsQuadLive(i) ? 1 : 0;
    return live;
}
} // namespace TerrainTesting
