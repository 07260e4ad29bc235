// Detail meshes: the object count of each sample (ordered dither, density,
// the vertex cap), deterministic placement, the prototypes' geometry, and
// the billboard mode's tangents and bounds.

#include <cstring>

#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Terrain/Tests/TerrainTestSupport.h"

using namespace TerrainTests;

// Builds one small flat patch of grass, has DetailDatabase turn it into a mesh and checks the
// counts, placement, corners and atlas coordinates that come out. Grass fills the height map and
// the detail database and then refreshes the prototypes, since mesh creation works from the
// geometry that refresh prepares. Make asks for patch 0,0 in one render mode and registers the
// result with the fixture, and Hash condenses a mesh to one number for comparison. Tests edit the
// database in place after Grass, so a change to a prototype's texture or source object needs
// another refresh before Make.
class DetailMeshTest : public TerrainTest
{
protected:
    // A flat 33 x 33 terrain, 64 x 10 x 64 units, with one detail patch of
    // 8 x 8 samples and one quad prototype per render mode given.
    TerrainData& Grass(const std::vector<int>& modes, uint8_t count)
    {
        TerrainData& data = NewTerrain();
        Heightmap& map = data.GetHeightmap();
        // 33 samples enclose 32 intervals, and 32 x 2 units give the side of 64.
        map.m_Width = map.m_Height = 33;
        map.m_Levels = 1;
        map.m_Scale = Vector3f(2, 10, 2);
        // With a height scale of 10 this sample value comes out at about 5 units, the ground level
        // that the placement and bounds tests expect.
        map.m_Heights.assign(33 * 33, 16383);
        map.RecomputeAllPatches();
        DetailDatabase& details = data.GetDetailDatabase();
        auto& texture = static_cast<Texture2D&>(
            Track(*Object::CreateObjectOfClass(ClassID(Texture2D), 0, kMemBaseObject, kCreateObjectDefault)));
        texture.Reset();
        texture.InitTexture(4, 4, kTexFormatRGBA32, 0, 1);
        details.m_DetailPrototypes.resize(modes.size());
        DetailPatch patch;
        for (size_t i = 0; i < modes.size(); ++i)
        {
            // The prototypes share one texture and differ in render mode alone, so a difference
            // between two layers comes from the mode.
            details.m_DetailPrototypes[i].prototypeTexture = &texture;
            details.m_DetailPrototypes[i].renderMode = modes[i];
            patch.layerIndices.push_back(uint8_t(i));
        }
        // A patch needs 8 x 8 = 64 counts per layer, so two modes give 128. The array has to grow
        // with layerIndices, or the patch is refused.
        patch.numberOfObjects.assign(modes.size() * 64, count);
        details.m_PatchCount = 1;
        details.m_PatchSamples = 8;
        details.m_Patches = {patch};
        std::vector<Texture2D*> textures;
        // Runs last because it derives the geometry from the prototype settings made above. The
        // texture list it fills is of no use here and is dropped.
        details.RefreshPrototypes(textures);
        return data;
    }
    Mesh* Make(TerrainData& data, int mode, float density)
    {
        Mesh* mesh = data.GetDetailDatabase().CreateDetailMesh(0, 0, mode, data.GetHeightmap().GetSize(), density);
        // Track takes a reference, so the null that stands for an empty mesh must not reach it.
        if (mesh != nullptr)
            Track(*mesh);
        return mesh;
    }
    static uint64_t Hash(const Mesh& mesh)
    {
        // Xor followed by a multiply makes the result depend on the order of the bytes as well as
        // their values. The start value, the factor and the order of the mix calls are all part of
        // the pinned hash below.
        uint64_t hash = 1469598103934665603ull;
        auto mix = [&](const void* bytes, size_t size)
        {
            for (size_t i = 0; i < size; ++i)
                hash = (hash ^ static_cast<const uint8_t*>(bytes)[i]) * 1099511628211ull;
        };
        const VertexData& data = mesh.GetVertexData();
        // The order of this list feeds into the hash. Tangents are left out, so the corner offsets
        // of billboards need their own test.
        for (int channel : {kShaderChannelVertex, kShaderChannelNormal, kShaderChannelColor, kShaderChannelTexCoord1})
        {
            // Sizes in bytes: four for a colour, two floats for texture coordinates, three floats
            // for a position or normal. The iterator steps from vertex to vertex, so neighbouring
            // channels do not leak into the hash.
            const int size = channel == kShaderChannelColor ? 4 : channel == kShaderChannelTexCoord1 ? 8 : 12;
            const auto it = data.MakeStrideIterator<uint8_t>(channel);
            for (uint32_t v = 0; v < mesh.GetVertexCount(); ++v)
                mix(&it[v], size_t(size));
        }
        // Mixing in the indices makes a change of triangle order show up even when the vertices
        // stay the same.
        mix(mesh.GetIndexBuffer().data(), mesh.GetIndexBuffer().size());
        return hash;
    }
};

TEST_F(DetailMeshTest, DitherThresholdsAreTheOrderedMatrixPlusOne)
{
    const int firstRow[8] = {1, 33, 9, 41, 3, 35, 11, 43};
    const int firstColumn[8] = {1, 49, 13, 61, 4, 52, 16, 64};
    // Slot 65 does not exist: the 65 slots run from 0 to 64, so a threshold can be its own index.
    // The 64 lookups below must fill 1 to 64 once each, which leaves nothing for slot 0.
    std::vector<int> seen(65, 0);
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ(firstRow[i], DetailDatabase::DitherThreshold(0, i));
        EXPECT_EQ(firstColumn[i], DetailDatabase::DitherThreshold(i, 0));
        for (int j = 0; j < 8; ++j)
            seen[size_t(DetailDatabase::DitherThreshold(i, j))]++;
    }
    for (int t = 1; t <= 64; ++t)
        EXPECT_EQ(1, seen[size_t(t)]) << "threshold " << t << " once in every 8 x 8 block";
    // Row 11 is 3 + 8 and column 13 is 5 + 8: the matrix repeats every eight samples, so larger
    // coordinates are valid input.
    EXPECT_EQ(DetailDatabase::DitherThreshold(3, 5), DetailDatabase::DitherThreshold(11, 13));
}

TEST_F(DetailMeshTest, ObjectCountsFollowDensityDitherAndTheVertexCap)
{
    // The rows agree with e x density + (threshold - 1) / 64, rounded down and then capped. For e
    // 1 at density 0.5, threshold 32 gives 0.5 + 31/64, just under 1 and so no object, while 33
    // gives exactly 1.
    const struct
    {
        int e;
        float density;
        // budget is the number of vertices the mesh can still take and vertices is the cost of one
        // object, so the cap is budget / vertices: 8 / 4 = 2.
        int threshold, budget, vertices;
        int expected;
    } cases[] = {
        {1, 0.0f, 64, 50000, 4, 0},                               // density 0: the dither term alone stays below 1
        {255, 0.0f, 64, 50000, 4, 0}, {1, 0.5f, 32, 50000, 4, 0}, // half density: thresholds 33 and up round up
        {1, 0.5f, 33, 50000, 4, 1},   {3, 1.0f, 1, 50000, 4, 3},  // byte 3 at full density
        {3, 1.0f, 1, 8, 4, 2},                                    // only two objects fit under the cap
        {200, 1.0f, 64, 0, 4, 0},                                 // the mesh is full
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, DetailDatabase::ObjectCount(c.e, c.density, c.threshold, c.budget, c.vertices))
            << "e " << c.e << " d " << c.density << " t " << c.threshold;
}

TEST_F(DetailMeshTest, HalfDensityPlacesOneObjectOnHalfTheSamples)
{
    // The patch is exactly one 8 x 8 dither block, so thresholds 33 to 64 occur once each and 32
    // samples get their single object.
    TerrainData& data = Grass({2}, 1);
    Mesh* mesh = Make(data, 2, 0.5f);
    ASSERT_NE(nullptr, mesh);
    EXPECT_EQ(32u * 4u, mesh->GetVertexCount()) << "32 of 64 samples, four vertices a quad";
    EXPECT_EQ(32u * 6u, mesh->GetTotalIndexCount());
    // Every object sits on the sample whose threshold let it through.
    std::vector<Vector2f> uv2(mesh->GetVertexCount());
    // The second texture coordinate set holds the object's place in the patch from 0 to 1. Times 8
    // and truncated, it gives back the sample: 0.3 becomes column 2.
    mesh->ExtractUvArray(1, uv2.data());
    for (size_t v = 0; v < uv2.size(); ++v)
    {
        const int column = int(uv2[v].x * 8), row = int(uv2[v].y * 8);
        EXPECT_GE(DetailDatabase::DitherThreshold(row, column), 33) << row << "," << column;
    }
    // Null is the answer for a mesh that would have no objects, so callers have to test for it.
    EXPECT_EQ(nullptr, Make(data, 2, 0.0f)) << "density 0 places nothing";
    EXPECT_EQ(nullptr, Make(data, 0, 1.0f)) << "no billboard prototype";
}

TEST_F(DetailMeshTest, TheSameDataAlwaysGivesTheSameMesh)
{
    // The billboard layer is there to be ignored: a mesh of mode 2 must hold 768 vertices, not the
    // 1536 of both layers.
    TerrainData& data = Grass({2, 0}, 3);
    Mesh* first = Make(data, 2, 1.0f);
    Mesh* second = Make(data, 2, 1.0f);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(64u * 3u * 4u, first->GetVertexCount()) << "three objects on every sample";
    // Both meshes come from the same database one after the other, so random state carried over
    // from the first call would show here.
    EXPECT_EQ(Hash(*first), Hash(*second));
    // Pinned: placement is seeded per sample, so a change here changes every terrain's grass.
    EXPECT_EQ(0x63ec92c87b93b33ull, Hash(*first));
    // Positions stay on the terrain: flat at half height, inside the patch.
    std::vector<Vector3f> positions(first->GetVertexCount());
    first->ExtractVertexArray(positions.data());
    for (const Vector3f& p : positions)
    {
        // Corners reach sideways from the object's position, so x may pass the patch's 0 to 64 by
        // up to 2 units.
        EXPECT_GE(p.x, -2.0f);
        EXPECT_LE(p.x, 66.0f);
        EXPECT_GE(p.y, 5.0f - 0.01f) << "quads stand on the ground";
    }
}

TEST_F(DetailMeshTest, BillboardsCarryTheirCornersAsTangentsAndGrowTheirBounds)
{
    TerrainData& data = Grass({0}, 1);
    DetailPrototype& prototype = data.GetDetailDatabase().m_DetailPrototypes[0];
    // Equal minimum and maximum take the random variation out of the size, which makes the corner
    // offsets exact. No refresh follows, as sizes are read when the mesh is made.
    prototype.minWidth = prototype.maxWidth = 2;
    prototype.minHeight = prototype.maxHeight = 3;
    Mesh* mesh = Make(data, 0, 1.0f);
    ASSERT_NE(nullptr, mesh);
    ASSERT_TRUE(mesh->GetVertexData().HasChannel(kShaderChannelTangent));
    const auto tangents = mesh->GetVertexData().MakeStrideIterator<Vector4f>(kShaderChannelTangent);
    // x is half the width of 2 to either side, y is the base or the full height of 3. The order
    // runs up one side and down the other.
    const Vector4f expected[4] = {Vector4f(-1, 0, 0, 0), Vector4f(-1, 3, 0, 0), Vector4f(1, 3, 0, 0),
                                  Vector4f(1, 0, 0, 0)};
    std::vector<Vector3f> positions(mesh->GetVertexCount());
    mesh->ExtractVertexArray(positions.data());
    for (uint32_t v = 0; v < mesh->GetVertexCount(); ++v)
    {
        // v % 4 is the corner and v - v % 4 the quad's first vertex: vertex 6 is corner 2 of the
        // quad that starts at 4.
        EXPECT_EQ(expected[v % 4], tangents[v]) << v;
        EXPECT_EQ(positions[v - v % 4], positions[v]) << "a billboard's corners share its position";
    }
    // The bounds hold every billboard once it is turned to the camera.
    const AABB& bounds = mesh->GetLocalAABB();
    float minX = 1e9f, maxX = -1e9f;
    for (const Vector3f& p : positions)
    {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
    }
    // The margin of 3 matches the height, not the half width of 1. Bounds taken from the vertices
    // alone would have no margin, as the corners coincide.
    EXPECT_NEAR(minX - 3, bounds.m_Center.x - bounds.m_Extent.x, 1e-3f);
    EXPECT_NEAR(maxX + 3, bounds.m_Center.x + bounds.m_Extent.x, 1e-3f);
    EXPECT_NEAR(5.0f + 3.0f, bounds.m_Center.y + bounds.m_Extent.y, 1e-3f);
}

TEST_F(DetailMeshTest, UnusablePrototypesGenerateNothing)
{
    TerrainData& data = Grass({2, 1}, 2);
    DetailDatabase& details = data.GetDetailDatabase();
    // A quad with no texture, and a mesh prototype whose object has two materials.
    details.m_DetailPrototypes[0].prototypeTexture = PPtr<Texture2D>();
    GameObject& go =
        static_cast<GameObject&>(Track(CreateGameObject("Rock", "Transform", "MeshFilter", "MeshRenderer", nullptr)));
    auto* renderer = static_cast<Renderer*>(go.QueryComponentDerivedFrom(ClassID(Renderer)));
    ASSERT_NE(nullptr, renderer);
    renderer->SetMaterialCount(2);
    details.m_DetailPrototypes[1].prototype = &go;
    details.m_DetailPrototypes[1].usePrototypeMesh = 1;
    std::vector<Texture2D*> textures;
    // Without this call the geometry prepared by Grass, textures included, would still be in use.
    details.RefreshPrototypes(textures);
    // An unusable prototype keeps its place with empty geometry and a null texture, so the indices
    // stored in the patch still point at the right entries.
    for (const auto& geometry : details.GetPrototypeGeometry())
        EXPECT_TRUE(geometry.vertices.empty());
    EXPECT_EQ((std::vector<Texture2D*>{nullptr, nullptr}), textures);
    for (int mode : {0, 1, 2})
        EXPECT_EQ(nullptr, Make(data, mode, 1.0f)) << mode;
    // A patch whose counts fall short of its layers is not read.
    details.m_Patches[0].numberOfObjects.resize(70);
    details.m_DetailPrototypes[0].prototypeTexture = details.m_DetailPrototypes[0].prototypeTexture;
    // Two layers need 128 counts. 70 cover the first layer and six samples of the second.
    EXPECT_EQ(nullptr, Make(data, 2, 1.0f));
}

TEST_F(DetailMeshTest, AnAtlasPackedOnTheLoadingThreadIsRegisteredWhenThePrototypesRefresh)
{
    TerrainData& data = Grass({2, 2}, 1);
    DetailDatabase& details = data.GetDetailDatabase();
    std::vector<Texture2D*> made;
    for (int i = 0; i < 2; ++i)
    {
        auto& texture = static_cast<Texture2D&>(
            Track(*Object::CreateObjectOfClass(ClassID(Texture2D), 0, kMemBaseObject, kCreateObjectDefault)));
        texture.Reset();
        texture.InitTexture(8, 8, kTexFormatRGBA32, 0, 1);
        details.m_DetailPrototypes[size_t(i)].prototypeTexture = &texture;
        details.m_PreloadTextureAtlasData.push_back(PPtr<Texture2D>(&texture));
        made.push_back(&texture);
    }
    // An entry that does not resolve: nothing is packed ahead.
    details.m_PreloadTextureAtlasData.push_back(PPtr<Texture2D>::FromInstanceID(424242));
    // One bad entry is enough to leave the atlas unbuilt, although the two before it resolve.
    details.BuildPreloadedAtlas();
    EXPECT_EQ(nullptr, details.GetAtlas());
    // Takes out the bad entry, so the next call sees two textures in the same order as the
    // prototypes.
    details.m_PreloadTextureAtlasData.pop_back();

    details.BuildPreloadedAtlas();
    ASSERT_NE(nullptr, details.GetAtlas());
    EXPECT_EQ(0, details.GetAtlas()->GetInstanceID()) << "no instance id on the loading thread";
    // The update depends on this mark. It is what gives the waiting atlas its instance id and hide
    // flags, and it clears the mark again.
    details.SetDetailPrototypesDirty();
    details.UpdatePrototypesIfDirty();
    EXPECT_NE(0, details.GetAtlas()->GetInstanceID());
    EXPECT_EQ(kHideAndDontSave, details.GetAtlas()->GetHideFlags());
    EXPECT_FALSE(details.AreDetailPrototypesDirty());
    // The two quads' texture coordinates now lie in two different halves of the atlas.
    const auto& geometry = details.GetPrototypeGeometry();
    ASSERT_EQ(2u, geometry.size());
    // The same corner is read from both prototypes, which are otherwise alike, so a difference can
    // come only from their atlas rectangles.
    const Vector2f a = geometry[0].uvs[2], b = geometry[1].uvs[2];
    EXPECT_FALSE(a == b) << "each prototype has its own rectangle";
    for (const auto& g : geometry)
        for (const Vector2f& uv : g.uvs)
        {
            EXPECT_GE(uv.x, 0.0f);
            EXPECT_LE(uv.x, 1.0f);
            EXPECT_GE(uv.y, 0.0f);
            EXPECT_LE(uv.y, 1.0f);
        }
}
