// Tree rendering: the distances a frame uses and the cross-fade between mesh
// and billboard, the billboard quads, the view cases, the binary tree over
// the trees and its injections, and the per-camera pass that picks mesh
// trees and far billboard groups.

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <set>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Filters/IntermediateRenderer.h"
#include "Runtime/Filters/SceneCullingState.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RegisterTextureClasses.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/Parser/ShaderParser.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/Terrain/QuadTreeNodeRenderer.h"
#include "Runtime/Terrain/TerrainInstance.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Terrain/Tests/TreeTestSupport.h"
#include "Runtime/Terrain/TreeImposter.h"
#include "Runtime/Terrain/TreeRenderer.h"

using namespace TreeTests;

namespace TreeRendererTestsCpp
{
// EffectiveDistances turns the four settings into the distances a frame really uses, including the
// squared ones that per-tree tests compare against. Each row gives the inputs first and then the
// expected tree distance, billboard distance and cross-fade length.
TEST(TreeRenderingDistances, BillboardsCrossFadeWithinTheTreeDistance)
{
    const struct
    {
        bool imposters;
        float billboard, tree, crossFade;
        float expectTree, expectBillboard, expectCrossFade;
    } cases[] = {
        // Without imposters: meshes up to the billboard distance, nothing beyond.
        {false, 50, 200, 20, 50, 50, 0},
        // The billboard distance is cut to the tree distance, the cross-fade to the gap.
        {true, 80, 60, 10, 60, 60, 0},
        {true, 50, 200, 20, 200, 50, 20},
        {true, 50, 60, 20, 60, 50, 10},
        {true, 50, 200, -5, 200, 50, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.imposters << " " << c.billboard << " " << c.tree << " " << c.crossFade);
        const TreeRendering::Distances d =
            TreeRendering::EffectiveDistances(c.imposters, c.billboard, c.tree, c.crossFade);
        EXPECT_FLOAT_EQ(c.expectTree, d.treeDistance);
        EXPECT_FLOAT_EQ(c.expectBillboard, d.billboardDistance);
        EXPECT_FLOAT_EQ(c.expectCrossFade, d.crossFadeLength);
        EXPECT_FLOAT_EQ(c.expectTree * c.expectTree, d.sqrTreeDistance);
        // Beyond the billboard distance plus the cross-fade a tree is purely a billboard. For the
        // third row that is 50 + 20 = 70, stored squared as 4900 so that a pass can compare
        // squared distances without a square root per tree.
        const float full = c.expectBillboard + c.expectCrossFade;
        EXPECT_FLOAT_EQ(full * full, d.sqrFullBillboardDistance);
    }
}

// CrossFade gives 1 for a full mesh and 0 for a full billboard, eased at both ends of the range.
// SquashAmount maps that linearly onto 0.04 to 1, so a mesh is flattened almost to a plane but
// never to zero thickness.
TEST(TreeRenderingDistances, FadeAndSquashAcrossTheCrossFade)
{
    const struct
    {
        float distance, fade, squash;
    } cases[] = {
        {55, 0.84375f, 0.85f}, {45, 1, 1}, {50, 1, 1}, {70, 0, 0.04f}, {90, 0, 0.04f}, {60, 0.5f, 0.52f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.distance);
        // The end and length of the fade are passed as plain metres, but the tree's distance is
        // passed squared, in the form the renderer stores per tree. Mixing the two up would still
        // compile.
        const float f = TreeRendering::CrossFade(70, 20, c.distance * c.distance);
        EXPECT_NEAR(c.fade, f, 1e-6f);
        EXPECT_NEAR(c.squash, TreeRendering::SquashAmount(f), 1e-6f);
    }
    // No cross-fade: always a full mesh.
    EXPECT_EQ(1.0f, TreeRendering::CrossFade(60, 0, 59.0f * 59.0f));
}

// The nine cases form a 3 x 3 grid seen from above: the column comes from x (below, within or
// above the box) and the row from z, with the high z side first. Case 4 is the camera within the
// box on both axes. Height plays no part.
TEST(TreeRenderingGeometry, ViewCasesTellWhereTheCameraStandsAgainstAGroup)
{
    const AABB box(Vector3f(10, 0, 20), Vector3f(5, 3, 5)); // x 5..15, z 15..25
    const struct
    {
        Vector3f camera;
        int viewCase;
    } cases[] = {
        {{0, 0, 30}, 0},  {{10, 0, 30}, 1}, {{20, 0, 30}, 2}, {{0, 0, 20}, 3}, {{10, 0, 20}, 4},
        {{20, 0, 20}, 5}, {{0, 0, 0}, 6},   {{10, 0, 0}, 7},  {{20, 0, 0}, 8}, {{5, 0, 15}, 6},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.viewCase, TreeRendering::ViewCase(c.camera, box)) << c.camera.x << "," << c.camera.z;
}

// All four vertices carry the same root position. What tells the corners apart are the texture
// coordinates: uv0 picks the spot in the picture and uv1 holds the offset from the root, which is
// why the quad can be turned to the camera without rebuilding the mesh. The corners run bottom
// left, bottom right, top left, top right, the order the index pattern 0 1 2, 2 1 3 relies on.
TEST(TreeRenderingGeometry, BillboardQuadSpansThePictureAndTheTree)
{
    TreeDatabase::Prototype prototype;
    prototype.treeHeight = 4;        // L
    prototype.treeVisibleHeight = 3; // J
    // Every size differs, and so do the width and height scales, so that a mixed-up pair shows in
    // the expected numbers. Half the scaled width is 0.5 x 6 / 2 = 1.5, which is the horizontal
    // reach of both uv1 and the bounds.
    prototype.treeWidth = 6;         // K: wider than high, R = 6
    TreeInstance tree;
    tree.widthScale = 0.5f;
    tree.heightScale = 2;
    tree.color = ColorRGBA32(255, 128, 0, 255);
    tree.lightmapColor = ColorRGBA32(255, 255, 255, 128);
    TreeRendering::BillboardVertex v[4];
    AABB bounds;
    TreeRendering::BillboardQuad(prototype, tree, Vector3f(7, 8, 9), 0.25f, 0.5f, false, v, bounds);
    // S = 3, W = 1.5, R' = 1, B = -2 x (4 - 3 + 1) = -4, T = 2 x (3 + 1) = 8.
    const Vector2f uv0[4] = {{0.25f, -1.5f}, {0.75f, -1.5f}, {0.25f, 1.5f}, {0.75f, 1.5f}};
    const Vector2f uv1[4] = {{-1.5f, -4}, {1.5f, -4}, {-1.5f, 8}, {1.5f, 8}};
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(Vector3f(7, 8, 9), v[i].position);
        EXPECT_EQ(uv0[i], v[i].uv0);
        EXPECT_EQ(uv1[i], v[i].uv1);
        // The colour is the tree's colour multiplied by its lightmap colour. The white lightmap
        // keeps the red, green and blue, while its alpha of 128 comes through because the tree's
        // own alpha is full.
        EXPECT_EQ(ColorRGBA32(255, 128, 0, 128), v[i].color);
    }
    // Centred hs x (J - L/2) = 2 above the root, hs x L/2 = 4 high.
    EXPECT_EQ(Vector3f(7, 10, 9), bounds.m_Center);
    // The bounds are worked out from the tree's true size and not from uv1: the vertices all sit
    // at the root, so a box made from their positions would have no extent and the tree could be
    // culled while still in view.
    EXPECT_EQ(Vector3f(1.5f, 4, 1.5f), bounds.m_Extent);
}

// The product of tree colour and lightmap colour is taken per channel first and converted to
// linear afterwards. Alpha is multiplied as well but is left out of the conversion.
TEST(TreeRenderingGeometry, BillboardColoursAreLitAndLinearWhenTheEngineIs)
{
    const struct
    {
        ColorRGBA32 color, lightmap;
        bool linear;
        ColorRGBA32 expected;
    } cases[] = {
        {{255, 255, 255, 255}, {128, 64, 0, 255}, false, {128, 64, 0, 255}},
        {{200, 100, 50, 255}, {255, 255, 255, 51}, false, {200, 100, 50, 51}},
        // 0.5 in gamma is 0.214 in linear; 10/255 is in the straight part; alpha stays.
        {{128, 10, 255, 128}, {255, 255, 255, 255}, true, {55, 1, 255, 128}},
    };
    for (const auto& c : cases)
    {
        TreeInstance tree;
        tree.color = c.color;
        tree.lightmapColor = c.lightmap;
        const ColorRGBA32 got = TreeRendering::BillboardColor(tree, c.linear);
        EXPECT_EQ(c.expected, got) << int(got.r) << " " << int(got.g) << " " << int(got.b) << " " << int(got.a);
    }
}

// ---- The binary tree and the renderer ------------------------------------

class TreeRendererTest : public TreeTest
{
protected:
    // The stub shader is registered before a test builds a renderer, under the same name the real
    // billboard shader declares. The renderer pools and the scene culling state also have to stand
    // before the first pass.
    void SetUp() override
    {
        TreeTest::SetUp();
        NewShader("Shader \"Hidden/TerrainEngine/BillboardTree\" { Properties { _MainTex (\"Base\", 2D) = \"white\" "
                  "{} } SubShader { Pass { } } }",
                  "Hidden/TerrainEngine/BillboardTree");
        RenderManager::InitializeClass();
        CreateIntermediateRendererPools();
        CreateSceneCullingState();
    }
    void TearDown() override
    {
        // The renderer goes first, while the test's objects and the intermediate renderer pools
        // still exist. The base class is torn down next and the pools and managers only after it,
        // so that nothing is given back to a pool that has already gone.
        m_Renderer.reset();
        TreeTest::TearDown();
        DestroySceneCullingState();
        DestroyIntermediateRendererPools();
        RenderManager::CleanupClass();
    }

    // A flat 33 x 33 terrain of 320 x 100 x 320 at the origin with one
    // prototype (a 2 x 4 x 2 tree standing on its root).
    TerrainData& Forest(const std::vector<Vector2f>& positions)
    {
        Material& leaves = NewMaterial(*m_Leaves);
        Mesh& mesh = NewMesh(AABB(Vector3f(0, 2, 0), Vector3f(1, 2, 1)));
        GameObject& prefab = NewPrefab("Fir", &mesh, {&leaves});
        TerrainData& terrain = TerrainWithPrototypes({&prefab});
        Heightmap& map = terrain.GetHeightmap();
        map.m_Levels = 1;
        map.m_Width = map.m_Height = 33;
        map.m_Scale = Vector3f(10, 100, 10);
        map.m_Heights.assign(33 * 33, 0);
        // The patches are derived from the size, scale and heights set above, so this has to come
        // after them.
        map.RecomputeAllPatches();
        TreeDatabase& trees = terrain.GetTreeDatabase();
        trees.RefreshPrototypes();
        for (const Vector2f& p : positions)
        {
            TreeInstance tree;
            tree.position = Vector3f(p.x, 0, p.y);
            tree.widthScale = tree.heightScale = 1;
            tree.color = tree.lightmapColor = ColorRGBA32(255, 255, 255, 255);
            trees.m_Instances.push_back(tree);
        }
        return terrain;
    }

    // Appends the leaves from left to right. The null check lets callers pass the root of an empty
    // tree and ends the recursion below nodes without children.
    static void CollectLeaves(const TreeBinaryTree* node, std::vector<const TreeBinaryTree*>& leaves)
    {
        if (node == nullptr)
            return;
        if (node->IsLeaf())
            leaves.push_back(node);
        CollectLeaves(node->left.get(), leaves);
        CollectLeaves(node->right.get(), leaves);
    }

    // The fixture owns the renderer so that TearDown can choose when it dies. The node, mesh and
    // imposter pointers the tests take from it are borrowed and end with it at the latest.
    std::unique_ptr<TreeRenderer> m_Renderer;
};

// Points lie at the centres of side x side equal cells, so none touches the terrain's edge: for a
// side of 2 the values are 0.25 and 0.75. The tree at (i, j) has the index i x side + j.
std::vector<Vector2f> Grid(int side)
{
    std::vector<Vector2f> points;
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j)
            points.emplace_back((float(i) + 0.5f) / float(side), (float(j) + 0.5f) / float(side));
    return points;
}

TEST_F(TreeRendererTest, TheBinaryTreeSplitsIntoLeavesOfAtMost500TreesHoldingEachTreeOnce)
{
    TerrainData& terrain = Forest(Grid(40)); // 1600 trees
    m_Renderer = std::make_unique<TreeRenderer>(terrain.GetTreeDatabase(), Vector3f(0, 0, 0), -1);
    ASSERT_NE(nullptr, m_Renderer->GetRoot());
    std::vector<const TreeBinaryTree*> leaves;
    CollectLeaves(m_Renderer->GetRoot(), leaves);
    // 1600 trees in leaves of at most 500 need at least 4 of them, since three could hold only
    // 1500.
    EXPECT_GE(leaves.size(), 4u);
    // A multiset keeps repeats. With a plain set, a tree held by two leaves would be counted once
    // and go unnoticed.
    std::multiset<int> seen;
    for (const TreeBinaryTree* leaf : leaves)
    {
        EXPECT_LE(leaf->instances.size(), 500u);
        EXPECT_FALSE(leaf->instances.empty());
        for (int index : leaf->instances)
        {
            seen.insert(index);
            // Each leaf's box holds its trees' boxes.
            const AABB box = m_Renderer->TreeWorldBounds(terrain.GetTreeDatabase().m_Instances[size_t(index)]);
            // The boxes compared are those of the whole trees, not of their root points. A leaf
            // that enclosed only the roots could be culled while the crown of a tree at its border
            // is still in view. The small tolerance absorbs rounding from storing centre and
            // extent.
            for (int axis = 0; axis < 3; ++axis)
            {
                EXPECT_LE(leaf->bounds.m_Center[axis] - leaf->bounds.m_Extent[axis],
                          box.m_Center[axis] - box.m_Extent[axis] + 1e-3f);
                EXPECT_GE(leaf->bounds.m_Center[axis] + leaf->bounds.m_Extent[axis],
                          box.m_Center[axis] + box.m_Extent[axis] - 1e-3f);
            }
        }
    }
    ASSERT_EQ(1600u, seen.size());
    for (int i = 0; i < 1600; ++i)
        EXPECT_EQ(1u, seen.count(i)) << i;
    // One renderer per tree, drawing its one sub-mesh with the copied material.
    ASSERT_EQ(1600u, m_Renderer->GetInstanceRanges().size());
    EXPECT_EQ(1, m_Renderer->GetInstanceRanges()[1599].count);
}

// No dividing plane can separate trees that share a point, so splitting has to give up even though
// 1200 is well over the 500 a leaf normally holds. Otherwise one half would keep receiving all the
// trees and the recursion would not end.
TEST_F(TreeRendererTest, TreesAllAtOnePointNeverSplitTheRoot)
{
    TerrainData& terrain = Forest(std::vector<Vector2f>(1200, Vector2f(0.5f, 0.5f)));
    m_Renderer = std::make_unique<TreeRenderer>(terrain.GetTreeDatabase(), Vector3f(0, 0, 0), -1);
    ASSERT_NE(nullptr, m_Renderer->GetRoot());
    EXPECT_TRUE(m_Renderer->GetRoot()->IsLeaf());
    EXPECT_EQ(1200u, m_Renderer->GetRoot()->instances.size());
}

// Two limits are at work: building aims at 500 trees per leaf, while injection lets an existing
// leaf grow to 1000 before it forces a rebuild. This keeps single additions cheap.
TEST_F(TreeRendererTest, InjectionGrowsALeafUntilItHolds1000ThenRebuilds)
{
    TerrainData& terrain = Forest(std::vector<Vector2f>(1000, Vector2f(0.25f, 0.25f)));
    TreeDatabase& trees = terrain.GetTreeDatabase();
    // 1000 trees at one point stay one leaf; build with the first 999.
    trees.m_Instances.resize(999);
    m_Renderer = std::make_unique<TreeRenderer>(trees, Vector3f(0, 0, 0), -1);
    const TreeBinaryTree* root = m_Renderer->GetRoot();
    ASSERT_TRUE(root->IsLeaf());

    TreeInstance tree = trees.m_Instances[0];
    trees.m_Instances.push_back(tree);
    // InjectTree takes no argument: it picks up the instance last appended to the database, so the
    // push_back must come first and each appended tree needs its own call.
    m_Renderer->InjectTree();
    EXPECT_EQ(root, m_Renderer->GetRoot()) << "taken into the leaf";
    EXPECT_EQ(1000u, root->instances.size());

    // A tree far off: the full leaf refuses it, and the tree is rebuilt and splits.
    tree.position = Vector3f(0.75f, 0, 0.75f);
    trees.m_Instances.push_back(tree);
    // The rebuild replaces the nodes, so the root pointer taken earlier is not used from here on
    // and the new root is fetched again. The trees now stand at two points, which gives the
    // builder something to split.
    m_Renderer->InjectTree();
    ASSERT_NE(nullptr, m_Renderer->GetRoot());
    EXPECT_FALSE(m_Renderer->GetRoot()->IsLeaf());
    std::vector<const TreeBinaryTree*> leaves;
    CollectLeaves(m_Renderer->GetRoot(), leaves);
    size_t total = 0;
    for (const TreeBinaryTree* leaf : leaves)
        total += leaf->instances.size();
    // The count covers all 1000 older trees as well as the new one, which shows that the rebuild
    // starts from the whole database and not just from the refused tree.
    EXPECT_EQ(1001u, total);
    ASSERT_EQ(1001u, m_Renderer->GetInstanceRanges().size());
    EXPECT_EQ(1, m_Renderer->GetInstanceRanges()[1000].count);
}

TEST_F(TreeRendererTest, APassDrawsNearTreesAsMeshesAndFarGroupsAsBillboards)
{
    // A 30 x 30 grid over 320 m: trees 10.7 m apart.
    TerrainData& terrain = Forest(Grid(30));
    TreeDatabase& trees = terrain.GetTreeDatabase();
    // The last argument is the terrain's lightmap index. Here it is 3, a lightmapped terrain,
    // where most of the other tests pass -1 for none.
    m_Renderer = std::make_unique<TreeRenderer>(trees, Vector3f(0, 0, 0), 3);
    GameObject& viewer = CreateGameObject("Viewer", "Transform", "Camera", nullptr);
    Track(viewer);
    viewer.GetTransform().SetPosition(Vector3f(5, 20, 5));
    // Looking into the forest along +x +z, a little down.
    viewer.GetTransform().SetRotation(EulerToQuaternion(Vector3f(0.2f, 0.785398f, 0)));
    Camera& camera = *viewer.QueryComponent<Camera>();
    camera.SetFar(1000);

    // After the camera, the lights and the value 50 come the layer 9, the billboard distance 50,
    // the tree distance 400 and the cross-fade 10. With no imposter support these become 50, 50
    // and 0, as in the first row of the distance cases.
    m_Renderer->Render(camera, {}, 50, 9, 50, 400, 10);
    // Without render textures (the recording device has none) meshes reach
    // the billboard distance and nothing is drawn beyond.
    const TreeRendering::Distances& d = m_Renderer->GetDistances();
    EXPECT_FLOAT_EQ(50.0f * 50.0f, d.sqrTreeDistance);
    EXPECT_FLOAT_EQ(0.0f, d.crossFadeLength);
    EXPECT_TRUE(m_Renderer->GetVisibleNodes().empty());
    EXPECT_TRUE(m_Renderer->GetBillboardTrees().empty());
    const std::vector<int>& meshTrees = m_Renderer->GetMeshTrees();
    ASSERT_FALSE(meshTrees.empty());
    const float full = d.sqrFullBillboardDistance;
    // temporaryDistance holds the squared distance of the last pass, so it is compared with the
    // squared limit. It is overwritten by each pass and belongs to the camera that was rendered
    // last.
    for (int index : meshTrees)
        EXPECT_LT(trees.m_Instances[size_t(index)].temporaryDistance, full) << index;
    // Every tree within 50 m of the camera is a mesh (whatever the frustum).
    size_t within = 0;
    for (const TreeInstance& tree : trees.m_Instances)
    {
        const Vector3f p = m_Renderer->WorldPosition(tree);
        // Distance is measured in the ground plane only. The camera's height of 20 m is left out,
        // and the count would come out too small if it were added.
        const float dx = p.x - 5, dz = p.z - 5;
        within += dx * dx + dz * dz < full ? 1 : 0;
    }
    // Trees beside or behind the camera are in the list too. Mesh trees are picked by distance
    // alone, and the view test is left to the camera's scene culling, which takes them in through
    // CollectTreeRenderers.
    EXPECT_EQ(within, meshTrees.size());

    // The mesh trees' renderers take the layer, the lightmap and the fade.
    std::vector<SceneNode> nodes;
    std::vector<AABB> bounds;
    m_Renderer->CollectTreeRenderers(nodes, bounds);
    ASSERT_EQ(meshTrees.size(), nodes.size());
    ASSERT_EQ(nodes.size(), bounds.size());
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        EXPECT_EQ(9, nodes[i].layer);
        EXPECT_EQ(9, nodes[i].renderer->GetLayer());
        // The renderers do not carry the terrain's own index 3: 254 marks a tree on a lightmapped
        // terrain, and 255 one without a lightmap.
        EXPECT_EQ(254, int(nodes[i].renderer->GetLightmapIndex()));
        const ShaderPropertyBlock* block = nodes[i].renderer->GetCustomProperties();
        ASSERT_NE(nullptr, block);
        const float* squash = block->GetFloat(Property("_SquashAmount"));
        ASSERT_NE(nullptr, squash);
        // Nodes come out in the order of the mesh tree list, and with one sub-mesh per tree node i
        // belongs to meshTrees[i].
        const float s = trees.m_Instances[size_t(meshTrees[i])].temporaryDistance;
        const float fade = TreeRendering::CrossFade(std::sqrt(full), d.crossFadeLength, s);
        EXPECT_NEAR(TreeRendering::SquashAmount(fade), *squash, 1e-5f);
        // A tree casts a shadow only while it is a full mesh. Once it begins to flatten, its
        // shadow is dropped.
        EXPECT_EQ(fade >= 1.0f, nodes[i].renderer->GetCastShadows());
        const Vector3f p = m_Renderer->WorldPosition(trees.m_Instances[size_t(meshTrees[i])]);
        EXPECT_NEAR(p.x, bounds[i].m_Center.x, 1e-3f);
        // The mesh's box is centred 2 m above its root, so the world box is too, at scale 1.
        EXPECT_NEAR(p.y + 2, bounds[i].m_Center.y, 1e-3f);
    }
}

// With no usable material there is nothing to draw, and the renderer drops its database and builds
// no tree. The calls that follow have to do nothing in that state: callers do not check for it
// before they reload, inject or collect.
TEST_F(TreeRendererTest, APrototypeWithoutMaterialsLeavesTheRendererInert)
{
    Mesh& mesh = NewMesh(AABB(Vector3f(0, 2, 0), Vector3f(1, 2, 1)));
    GameObject& prefab = NewPrefab("Bare", &mesh, {nullptr});
    TerrainData& terrain = TerrainWithPrototypes({&prefab});
    terrain.GetTreeDatabase().RefreshPrototypes();
    TreeInstance tree;
    terrain.GetTreeDatabase().m_Instances.push_back(tree);
    m_Renderer = std::make_unique<TreeRenderer>(terrain.GetTreeDatabase(), Vector3f(0, 0, 0), -1);
    EXPECT_EQ(nullptr, m_Renderer->GetDatabase());
    EXPECT_EQ(nullptr, m_Renderer->GetRoot());
    m_Renderer->ReloadTrees();
    m_Renderer->InjectTree();
    std::vector<SceneNode> nodes;
    std::vector<AABB> bounds;
    m_Renderer->CollectTreeRenderers(nodes, bounds);
    EXPECT_TRUE(nodes.empty());
}
// With render textures: billboards and the cross-fade.
class TreeBillboardTest : public TreeRendererTest
{
protected:
    void SetUp() override
    {
        TreeRendererTest::SetUp();
        // Class registration lasts for the whole process while fixtures come and go, so the static
        // flag lets only the first test of this kind do it.
        static bool textureClasses = false;
        if (!textureClasses)
        {
            textureClasses = true;
            RegisterTextureClassCallbacks();
            Object::InitializeAllClasses();
        }
        // The capabilities are global, so the whole structure is saved here and put back in
        // TearDown. Otherwise later tests would run as if the device had render textures.
        m_SavedCaps = GetGraphicsCaps();
        GetGraphicsCaps().hasRenderToTexture = true;
        GetGraphicsCaps().supportsRTFormat[0] = true;
    }
    void TearDown() override
    {
        // The renderer and its imposter are released while render textures still count as
        // supported, the state they were made in. The saved capabilities come back only
        // afterwards.
        TreeRendererTest::TearDown();
        GetGraphicsCaps() = m_SavedCaps;
    }

    GraphicsCaps m_SavedCaps;
};

TEST_F(TreeBillboardTest, TreesCrossFadeIntoBillboardsSortedFarToNear)
{
    // In a line ahead of a camera at (160, 20, 10) looking along +z: 45, 55,
    // 70 and 100 m away, on a terrain 320 m across.
    TerrainData& terrain =
        Forest({{0.5f, 55.0f / 320}, {0.5f, 65.0f / 320}, {0.5f, 80.0f / 320}, {0.5f, 110.0f / 320}});
    TreeDatabase& trees = terrain.GetTreeDatabase();
    m_Renderer = std::make_unique<TreeRenderer>(trees, Vector3f(0, 0, 0), -1);
    ASSERT_NE(nullptr, m_Renderer->GetImposter());
    ASSERT_TRUE(m_Renderer->GetImposter()->IsSupported());
    GameObject& viewer = CreateGameObject("Viewer", "Transform", "Camera", nullptr);
    Track(viewer);
    viewer.GetTransform().SetPosition(Vector3f(160, 20, 10));
    Camera& camera = *viewer.QueryComponent<Camera>();
    camera.SetFar(1000);

    m_Renderer->Render(camera, {}, 50, 0, 50, 200, 20);
    // The full billboard distance is 50 + 20 = 70. Trees 0 and 1 at 45 and 55 m lie below it and
    // stay meshes; tree 1 is already inside the cross-fade.
    EXPECT_EQ((std::vector<int>{0, 1}), m_Renderer->GetMeshTrees());
    // At exactly the full billboard distance a tree is a billboard.
    EXPECT_EQ((std::vector<int>{3, 2}), m_Renderer->GetBillboardTrees());
    EXPECT_EQ(1, m_Renderer->GetImposter()->GetRenderCount());

    std::vector<SceneNode> nodes;
    std::vector<AABB> bounds;
    m_Renderer->CollectTreeRenderers(nodes, bounds);
    ASSERT_EQ(2u, nodes.size());
    const struct
    {
        float squash;
        bool shadows;
    } expected[] = {{1, true}, {0.85f, false}};
    for (size_t i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        const float* squash = nodes[i].renderer->GetCustomProperties()->GetFloat(Property("_SquashAmount"));
        ASSERT_NE(nullptr, squash);
        EXPECT_NEAR(expected[i].squash, *squash, 1e-5f);
        EXPECT_EQ(expected[i].shadows, nodes[i].renderer->GetCastShadows());
        EXPECT_EQ(255, int(nodes[i].renderer->GetLightmapIndex())) << "not lightmapped";
    }

    // The individual billboards: one quad per tree, the farthest first.
    Mesh* crossFade = m_Renderer->GetCrossFadeBillboardMesh();
    ASSERT_NE(nullptr, crossFade);
    ASSERT_EQ(8u, crossFade->GetVertexCount());
    std::vector<Vector3f> positions(8);
    crossFade->ExtractVertexArray(positions.data());
    // Four vertices per tree, all at its root, so index 0 stands for the whole quad of tree 3 and
    // index 4 for that of tree 2. The second quad repeats the first one's index pattern shifted by
    // 4.
    EXPECT_EQ(m_Renderer->WorldPosition(trees.m_Instances[3]), positions[0]);
    EXPECT_EQ(m_Renderer->WorldPosition(trees.m_Instances[2]), positions[4]);
    std::vector<int32_t> triangles;
    crossFade->GetTriangles(triangles);
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7}), triangles);

    // A still view renders no pictures again.
    m_Renderer->Render(camera, {}, 50, 0, 50, 200, 20);
    EXPECT_EQ(1, m_Renderer->GetImposter()->GetRenderCount());
}

TEST_F(TreeBillboardTest, ABillboardDistancePastTheTreeDistanceDrawsOnlyFullMeshes)
{
    // The same line of trees at 45, 55, 70 and 100 m.
    TerrainData& terrain =
        Forest({{0.5f, 55.0f / 320}, {0.5f, 65.0f / 320}, {0.5f, 80.0f / 320}, {0.5f, 110.0f / 320}});
    m_Renderer = std::make_unique<TreeRenderer>(terrain.GetTreeDatabase(), Vector3f(0, 0, 0), -1);
    GameObject& viewer = CreateGameObject("Viewer", "Transform", "Camera", nullptr);
    Track(viewer);
    viewer.GetTransform().SetPosition(Vector3f(160, 20, 10));
    Camera& camera = *viewer.QueryComponent<Camera>();
    camera.SetFar(1000);

    // The billboard distance 80 is cut to the tree distance 60, which leaves no cross-fade and no
    // band for billboards. The trees at 45 and 55 m are full meshes, and those at 70 and 100 m are
    // past the tree distance and not drawn at all.
    m_Renderer->Render(camera, {}, 50, 0, 80, 60, 10);
    EXPECT_FLOAT_EQ(0.0f, m_Renderer->GetDistances().crossFadeLength);
    EXPECT_EQ((std::vector<int>{0, 1}), m_Renderer->GetMeshTrees());
    EXPECT_TRUE(m_Renderer->GetBillboardTrees().empty());
    EXPECT_TRUE(m_Renderer->GetVisibleNodes().empty());
    std::vector<SceneNode> nodes;
    std::vector<AABB> bounds;
    m_Renderer->CollectTreeRenderers(nodes, bounds);
    ASSERT_EQ(2u, nodes.size());
    for (const SceneNode& node : nodes)
    {
        EXPECT_FLOAT_EQ(1.0f, *node.renderer->GetCustomProperties()->GetFloat(Property("_SquashAmount")));
        EXPECT_TRUE(node.renderer->GetCastShadows());
    }
}

TEST_F(TreeRendererTest, APassHandsTheTreesUpToFourLightsAndClearsTheColoursOfTheRest)
{
    TerrainData& terrain = Forest({{0.5f, 0.5f}});
    m_Renderer = std::make_unique<TreeRenderer>(terrain.GetTreeDatabase(), Vector3f(0, 0, 0), -1);
    GameObject& viewer = CreateGameObject("Viewer", "Transform", "Camera", nullptr);
    Track(viewer);
    Camera& camera = *viewer.QueryComponent<Camera>();
    std::vector<Light*> lights;
    const ColorRGBAf colours[2] = {ColorRGBAf(1, 0.5f, 0.25f, 1), ColorRGBAf(0, 0, 1, 0.5f)};
    // Angles are in radians: the first light is pitched 90 degrees and shines straight down, the
    // second is turned 90 degrees and shines along +x.
    const Vector3f euler[2] = {Vector3f(1.5707964f, 0, 0), Vector3f(0, 1.5707964f, 0)};
    for (int i = 0; i < 2; ++i)
    {
        GameObject& go = CreateGameObject("Sun", "Transform", "Light", nullptr);
        Track(go);
        go.GetTransform().SetRotation(EulerToQuaternion(euler[i]));
        Light* light = go.QueryComponent<Light>();
        light->SetColor(colours[i]);
        lights.push_back(light);
    }
    Tintforge::PropertySheet& globals = *Tintforge::GlobalPropertySheet;
    // All four slots start with 7s, which no light here produces. A slot the pass failed to write
    // would keep them, so the zeros expected below can only come from the pass clearing it.
    for (int j = 0; j < 4; ++j)
        globals.SetVectorXYZW(Property(("_TerrainTreeLightColors" + std::to_string(j)).c_str()), 7, 7, 7, 7);

    m_Renderer->Render(camera, lights, 50, 0, 50, 200, 5);
    // Pointing down (+90 degrees about x): toward the light is up.
    const Vector4f down = globals.GetVector(Property("_TerrainTreeLightDirections0"));
    EXPECT_NEAR(0, down.x, 1e-5f);
    EXPECT_NEAR(1, down.y, 1e-5f);
    EXPECT_NEAR(0, down.z, 1e-5f);
    EXPECT_EQ(0, down.w);
    // The second light shines along +x, and what is stored is the direction toward the light, so x
    // is -1.
    const Vector4f east = globals.GetVector(Property("_TerrainTreeLightDirections1"));
    EXPECT_NEAR(-1, east.x, 1e-5f);
    EXPECT_NEAR(0, east.z, 1e-5f);
    for (int j = 0; j < 4; ++j)
    {
        SCOPED_TRACE(j);
        const Vector4f c = globals.GetVector(Property(("_TerrainTreeLightColors" + std::to_string(j)).c_str()));
        // Slots 0 and 1 take the lights' colours unchanged, alpha included. Slots 2 and 3 become
        // zero, so that lights of an earlier pass do not go on shining on the trees.
        const ColorRGBAf expected = j < 2 ? colours[j] : ColorRGBAf(0, 0, 0, 0);
        EXPECT_EQ(Vector4f(expected.r, expected.g, expected.b, expected.a), c);
    }
}

TEST_F(TreeBillboardTest, TheImposterIsMadeAgainWhenRenderTextureSupportChanges)
{
    TerrainData& terrain = Forest({{0.5f, 80.0f / 320}, {0.5f, 110.0f / 320}});
    // Support is switched off before the renderer is built, so its first imposter is made unable
    // to render. Both trees, at 70 and 100 m, are beyond the 50 m that meshes reach without
    // billboards.
    GetGraphicsCaps().hasRenderToTexture = false;
    m_Renderer = std::make_unique<TreeRenderer>(terrain.GetTreeDatabase(), Vector3f(0, 0, 0), -1);
    ASSERT_FALSE(m_Renderer->GetImposter()->IsSupported());
    GameObject& viewer = CreateGameObject("Viewer", "Transform", "Camera", nullptr);
    Track(viewer);
    viewer.GetTransform().SetPosition(Vector3f(160, 20, 10));
    Camera& camera = *viewer.QueryComponent<Camera>();
    camera.SetFar(1000);
    m_Renderer->Render(camera, {}, 50, 0, 50, 200, 20);
    EXPECT_TRUE(m_Renderer->GetBillboardTrees().empty()) << "no billboards without render textures";

    GetGraphicsCaps().hasRenderToTexture = true;
    // Render itself notices the changed support and replaces the imposter, so nobody has to
    // rebuild the renderer. Pointers to the old imposter must not be kept across a pass, and here
    // it is fetched anew each time.
    m_Renderer->Render(camera, {}, 50, 0, 50, 200, 20);
    ASSERT_TRUE(m_Renderer->GetImposter()->IsSupported());
    EXPECT_EQ(1, m_Renderer->GetImposter()->GetRenderCount());
    EXPECT_EQ((std::vector<int>{1, 0}), m_Renderer->GetBillboardTrees());
    ASSERT_NE(nullptr, m_Renderer->GetCrossFadeBillboardMesh());
}

TEST_F(TreeBillboardTest, FarGroupsGetOneBillboardMeshWhileSeen)
{
    TerrainData& terrain = Forest(Grid(40)); // 1600 trees, leaves of at most 500
    TreeDatabase& trees = terrain.GetTreeDatabase();
    m_Renderer = std::make_unique<TreeRenderer>(trees, Vector3f(0, 0, 0), -1);
    GameObject& viewer = CreateGameObject("Viewer", "Transform", "Camera", nullptr);
    Track(viewer);
    // Outside the forest, looking at it from its -x side.
    viewer.GetTransform().SetPosition(Vector3f(-200, 30, 160));
    viewer.GetTransform().SetRotation(EulerToQuaternion(Vector3f(0, 1.5707964f, 0)));
    Camera& camera = *viewer.QueryComponent<Camera>();
    camera.SetFar(2000);

    // The nearest trees are at x = 4, some 204 m from the camera and well past the full billboard
    // distance of 55. The farthest are about 540 m away, within the tree distance of 1000. Every
    // group is thus purely billboards and can be drawn with one mesh.
    m_Renderer->Render(camera, {}, 50, 0, 50, 1000, 5);
    EXPECT_TRUE(m_Renderer->GetMeshTrees().empty());
    // This is a copy of the list on purpose: the next pass changes the renderer's own list, while
    // the nodes stay in the binary tree and can still be looked at afterwards.
    const std::vector<TreeBinaryTree*> visible = m_Renderer->GetVisibleNodes();
    ASSERT_FALSE(visible.empty());
    for (const TreeBinaryTree* node : visible)
    {
        ASSERT_NE(nullptr, node->billboardMesh);
        EXPECT_STREQ("tree billboard", node->billboardMesh->GetName());
        EXPECT_EQ(1, node->billboardState);
        // Each tree gives one quad: 4 vertices and 6 indices.
        EXPECT_EQ(uint32_t(4 * node->instances.size()), node->billboardMesh->GetVertexCount());
        std::vector<int32_t> triangles;
        node->billboardMesh->GetTriangles(triangles);
        EXPECT_EQ(6 * node->instances.size(), triangles.size());
        // The triangles run back to front for the side the camera is on.
        EXPECT_EQ(TreeRendering::ViewCase(Vector3f(-200, 30, 160), node->bounds), node->viewCase);
        // The camera's x of -200 lies below every box, so only the cases 0, 3 and 6 can occur.
        // Case 4 would have to be excluded in any event, as a camera within the group has no
        // single side to sort toward.
        ASSERT_NE(4, node->viewCase);
        const Vector3f direction = TreeRendering::ViewCaseDirection(node->viewCase);
        std::vector<Vector3f> positions(node->billboardMesh->GetVertexCount());
        node->billboardMesh->ExtractVertexArray(positions.data());
        const Vector3f camera(-200, 30, 160);
        // Every sixth index starts a new quad, and each vertex of a quad holds its tree's root, so
        // comparing these entries compares neighbouring trees. Their projection on the view
        // direction may not decrease, which means they come nearer and nearer to the camera's
        // side.
        for (size_t t = 6; t < triangles.size(); t += 6)
        {
            const Vector3f a = positions[size_t(triangles[t - 6])], b = positions[size_t(triangles[t])];
            EXPECT_LE(Dot(direction, a), Dot(direction, b) + 1e-3f);
        }
        const Vector3f first = positions[size_t(triangles.front())], last = positions[size_t(triangles.back())];
        // The loop above only proves an order along the given direction. Measuring from the real
        // camera shows that the direction has the right sign.
        EXPECT_GT(SqrMagnitude(first - camera), SqrMagnitude(last - camera)) << "the far end first";
    }
    // Turned away: the groups' meshes are gone.
    viewer.GetTransform().SetRotation(EulerToQuaternion(Vector3f(0, -1.5707964f, 0)));
    // A group keeps its mesh only while it is seen. This pass finds none in view, so it frees the
    // meshes and resets the states, while the nodes themselves live on.
    m_Renderer->Render(camera, {}, 50, 0, 50, 1000, 5);
    EXPECT_TRUE(m_Renderer->GetVisibleNodes().empty());
    for (const TreeBinaryTree* node : visible)
    {
        EXPECT_EQ(nullptr, node->billboardMesh);
        EXPECT_EQ(0, node->billboardState);
    }
}
// The terrain manager's pass over a terrain with trees: its camera record
// carries a tree renderer that draws near trees as meshes and far ones as
// billboards, and follows the terrain's tree edits and settings.
class TerrainTreePassTest : public TreeBillboardTest
{
protected:
    void SetUp() override
    {
        TreeBillboardTest::SetUp();
        CreateQuadTreeNodeRendererPool();
        GameObject& viewer = CreateGameObject("Viewer", "Transform", "Camera", nullptr);
        Track(viewer);
        viewer.GetTransform().SetPosition(Vector3f(160, 20, 10));
        m_Camera = viewer.QueryComponent<Camera>();
        m_Camera->SetFar(1000);
    }
    void TearDown() override
    {
        // The camera's queued one-frame renderers may still draw meshes owned by the terrain's
        // tree renderer, so they are dropped before the terrain goes. The terrain in turn goes
        // before the node renderer pool. A test that enabled no terrain skips the middle part.
        m_Camera->GetIntermediateRenderers().Clear();
        if (m_Terrain != nullptr)
        {
            m_Terrain->OnDisable();
            m_Owner->DestroyInstance(m_Handle);
        }
        DestroyQuadTreeNodeRendererPool();
        TreeBillboardTest::TearDown();
    }

    // Trees 45, 55, 70 and 100 m ahead of the camera, on a terrain of layer 5.
    TerrainInstance& Enable(TerrainData& data, TerrainManager* manager = nullptr)
    {
        GameObject& owner = CreateGameObject("Terrain", "Transform", nullptr);
        Track(owner);
        owner.SetLayer(5);
        m_Owner = manager != nullptr ? manager : &m_Manager;
        m_Handle = m_Owner->CreateInstance(&owner);
        m_Terrain = m_Owner->ResolveInstance(m_Handle);
        m_Terrain->SetTerrainData(&data);
        m_Terrain->treeBillboardDistance = 50;
        m_Terrain->treeDistance = 200;
        m_Terrain->treeCrossFadeLength = 20;
        m_Terrain->OnEnable();
        m_Owner->AddTerrainAndSetActive(m_Terrain);
        return *m_Terrain;
    }
    TerrainData& Line()
    {
        return Forest({{0.5f, 55.0f / 320}, {0.5f, 65.0f / 320}, {0.5f, 80.0f / 320}, {0.5f, 110.0f / 320}});
    }
    // One frame: the camera's one-frame renderers of the last frame dropped.
    TreeRenderer* Cull()
    {
        m_Camera->GetIntermediateRenderers().Clear();
        m_Manager.CullTerrainsForCamera(*m_Camera, kMask);
        const auto& records = m_Terrain->GetCameraRecords();
        return records.empty() ? nullptr : records[0].treeRenderer.get();
    }
    std::vector<SceneNode> Collected()
    {
        std::vector<SceneNode> nodes;
        std::vector<AABB> bounds;
        m_Manager.CollectTreeRenderersForCamera(*m_Camera, kMask, nodes, bounds);
        // An EXPECT is needed here, since the ASSERT macros return without a value and do not
        // compile in a function that returns one.
        EXPECT_EQ(nodes.size(), bounds.size());
        return nodes;
    }
    // One-frame renderers the camera got that draw `mesh`.
    int QueuedDrawsOf(const Mesh* mesh) const
    {
        const IntermediateRenderers& queued = m_Camera->GetIntermediateRenderers();
        int count = 0;
        for (size_t i = 0; i < queued.GetCount(); ++i)
        {
            // The camera's queue can also hold renderers of other kinds, for which the cast gives
            // null and which are skipped. A null mesh counts as zero draws, so a caller may ask
            // before any billboards exist.
            const auto* renderer = dynamic_cast<const MeshIntermediateRenderer*>(queued.GetNodes()[i].renderer);
            count += mesh != nullptr && renderer != nullptr && renderer->GetMesh() == mesh ? 1 : 0;
        }
        return count;
    }

    // The bit for layer 5, the layer Enable gives the terrain. With any other mask the terrain
    // would not take part in the camera's pass.
    static constexpr uint32_t kMask = 1u << 5;
    TerrainManager m_Manager;
    TerrainManager* m_Owner = nullptr;
    TerrainManager::Handle m_Handle = 0;
    Camera* m_Camera = nullptr;
    TerrainInstance* m_Terrain = nullptr;
};

TEST_F(TerrainTreePassTest, NearTreesAreQueuedAsMeshesAndFarOnesAsBillboards)
{
    TerrainInstance& terrain = Enable(Line());
    terrain.SetLightmapIndex(2);
    TreeRenderer* trees = Cull();
    ASSERT_NE(nullptr, trees);
    EXPECT_EQ((std::vector<int>{0, 1}), trees->GetMeshTrees());
    EXPECT_EQ((std::vector<int>{3, 2}), trees->GetBillboardTrees());
    // The billboards are drawn for this camera, on the terrain's layer.
    ASSERT_EQ(1, QueuedDrawsOf(trees->GetCrossFadeBillboardMesh()));
    const std::vector<SceneNode> nodes = Collected();
    ASSERT_EQ(2u, nodes.size());
    for (const SceneNode& node : nodes)
    {
        EXPECT_EQ(5, node.layer);
        EXPECT_EQ(254, int(node.renderer->GetLightmapIndex())) << "the terrain is lightmapped";
    }
    EXPECT_EQ(trees, Cull()) << "kept from frame to frame";

    // No lightmap any more: the tree renderer hears it at once.
    terrain.SetLightmapIndex(-1);
    // The index is checked before the next frame: the terrain passes the change straight to the
    // existing tree renderer. The per-tree renderers show it as 255 after the following pass.
    EXPECT_EQ(-1, trees->lightmapIndex);
    Cull();
    for (const SceneNode& node : Collected())
        EXPECT_EQ(255, int(node.renderer->GetLightmapIndex()));

    // Settings that turn the trees off draw and collect nothing.
    const struct
    {
        int flags;
        bool foliage;
        // Each row switches off one thing and leaves the other two on: the trees flag, the foliage
        // setting, and the distance, where 0.001 m already counts as no trees. The loop sets all
        // three every time, so no row inherits from the one before.
        float distance;
    } off[] = {{TerrainInstance::kRenderHeightmap | TerrainInstance::kRenderDetails, true, 200},
               {TerrainInstance::kRenderAll, false, 200},
               {TerrainInstance::kRenderAll, true, 0.001f}};
    for (const auto& o : off)
    {
        SCOPED_TRACE(testing::Message() << o.flags << " " << o.foliage << " " << o.distance);
        terrain.editorRenderFlags = o.flags;
        terrain.drawTreesAndFoliage = o.foliage;
        terrain.treeDistance = o.distance;
        Cull();
        EXPECT_EQ(0, QueuedDrawsOf(trees->GetCrossFadeBillboardMesh()));
        EXPECT_TRUE(Collected().empty());
    }
}

TEST_F(TerrainTreePassTest, TreeEditsReachTheCameraRecordsTreeRenderer)
{
    TerrainData& data = Line();
    TreeDatabase& database = data.GetTreeDatabase();
    TerrainInstance& terrain = Enable(data);
    TreeRenderer* trees = Cull();
    ASSERT_NE(nullptr, trees);

    // An added tree is injected into the existing renderer: 40 m ahead, a mesh.
    TreeInstance tree = database.m_Instances[0];
    tree.position = Vector3f(0.5f, 0, 50.0f / 320);
    terrain.AddTreeInstance(tree);
    EXPECT_EQ(trees, terrain.GetCameraRecords()[0].treeRenderer.get());
    // The renderer grows at once, without waiting for a frame, and stays the same object. The new
    // tree gets index 4 and stands at 50 - 10 = 40 m, so the next pass lists it as a mesh.
    EXPECT_EQ(5u, trees->GetInstanceRanges().size());
    Cull();
    EXPECT_EQ((std::vector<int>{0, 1, 4}), trees->GetMeshTrees());

    // Removing the two nearest reloads it.
    terrain.RemoveTrees(Vector2f(0.5f, 52.5f / 320), 3.0f / 320, -1);
    ASSERT_EQ(3u, database.m_Instances.size());
    EXPECT_EQ(3u, trees->GetInstanceRanges().size());
    // Removing nothing leaves it alone.
    terrain.RemoveTrees(Vector2f(0.1f, 0.1f), 0.01f, -1);
    EXPECT_EQ(3u, trees->GetInstanceRanges().size());

    // An edit reported as changed tree instances reloads on the next frame.
    database.m_Instances.pop_back();
    // Here the database was changed behind the terrain's back, so the report is what makes the
    // renderer follow. It only marks the trees as changed: the old 3 ranges remain until the next
    // pass reloads them.
    terrain.OnTerrainChanged(kTerrainTreeInstances);
    EXPECT_EQ(3u, trees->GetInstanceRanges().size()) << "not before the frame";
    EXPECT_EQ(trees, Cull());
    EXPECT_EQ(2u, trees->GetInstanceRanges().size());
    // The remaining trees are those at 55 and 70 m, renumbered as 0 and 1. The second is exactly
    // at the limit and therefore a billboard.
    EXPECT_EQ((std::vector<int>{0}), trees->GetMeshTrees()) << "the 55 m tree only";
}

TEST_F(TerrainTreePassTest, TheFirstTreeOfABareTerrainGetsANewRenderer)
{
    TerrainInstance& terrain = Enable(Forest({}));
    TreeRenderer* bare = Cull();
    ASSERT_NE(nullptr, bare);
    // A terrain without trees still gets a renderer, but one without a binary tree, so there is no
    // leaf an injection could add to.
    EXPECT_EQ(nullptr, bare->GetRoot());
    TreeInstance tree;
    tree.position = Vector3f(0.5f, 0, 55.0f / 320);
    tree.widthScale = tree.heightScale = 1;
    tree.color = tree.lightmapColor = ColorRGBA32(255, 255, 255, 255);
    terrain.AddTreeInstance(tree);
    // The renderer is read from the record again, because the bare one has been replaced and its
    // pointer may no longer be used.
    TreeRenderer* grown = terrain.GetCameraRecords()[0].treeRenderer.get();
    ASSERT_NE(nullptr, grown->GetRoot());
    EXPECT_EQ(1u, grown->GetInstanceRanges().size());
    Cull();
    EXPECT_EQ((std::vector<int>{0}), grown->GetMeshTrees());
    EXPECT_EQ(1u, Collected().size());
}

TEST_F(TerrainTreePassTest, CameraCullingTestsTheMeshTreesWithTheScene)
{
    // A whole camera cull is run here, not just the terrain pass, so the camera needs a window to
    // take its view from and has to be the current one.
    GetRenderManager().SetWindowRect(Rectf(0, 0, 100, 100));
    GetRenderManager().SetCurrentCamera(m_Camera);
    m_Camera->SetCullingMask(kMask);
    // Camera culling asks the global terrain manager, so the terrain must be registered there. In
    // the fixture's own manager it would not be found.
    TerrainInstance& terrain = Enable(Line(), &dynamic_cast<TerrainManager&>(*GetITerrainManager()));
    CullResults results;
    m_Camera->Cull(results);
    TreeRenderer* trees = terrain.GetCameraRecords().at(0).treeRenderer.get();
    ASSERT_EQ(2u, trees->GetMeshTrees().size());
    // A reference into the results, so it also reflects the second cull. The list holds the trees
    // offered for culling, and visibleIndices tells which of them passed.
    const RendererCullList& list = results.rendererLists[kTreeRenderers];
    ASSERT_EQ(2, list.count);
    EXPECT_EQ(2, results.visibleIndices[kTreeRenderers].size) << "both stand in the view";
    int visible = 0;
    // Compares by renderer pointer, so each tree must appear among the visible nodes exactly once
    // for the sum to be 2.
    for (const VisibleNode& node : results.visibleNodes)
        for (int i = 0; i < list.count; ++i)
            visible += node.renderer == list.nodes[i].renderer ? 1 : 0;
    EXPECT_EQ(2, visible) << "they are drawn with the scene's renderers";

    // Turned round, the camera sees neither.
    m_Camera->GetGameObject().GetTransform().SetRotation(EulerToQuaternion(Vector3f(0, 3.1415927f, 0)));
    m_Camera->GetIntermediateRenderers().Clear();
    m_Camera->Cull(results);
    EXPECT_EQ(0, results.visibleIndices[kTreeRenderers].size);
    // The render manager outlives the test's camera, so it must not go on pointing at it.
    GetRenderManager().SetCurrentCamera(nullptr);
}

TEST_F(TreeRendererTest, TheBillboardShaderParses)
{
    // Reads the real shader from the built-in content, not the stub registered in SetUp. Binary
    // mode keeps the bytes as they are on disk.
    std::ifstream in(std::string(ORVEX_BUILTIN_CONTENT) + "/TerrainEngine-BillboardTree.shader", std::ios::binary);
    ASSERT_TRUE(in.good());
    std::ostringstream text;
    text << in.rdbuf();
    const std::string source = text.str();
    for (int renderer : {int(kGfxRendererOpenGLES20), int(kGfxRendererOpenGLES30)})
    {
        SCOPED_TRACE(renderer);
        ShaderErrors errors;
        std::unique_ptr<Tintforge::ParserShader> shader =
            Tintforge::ParseShader(source.data(), source.size(), renderer, errors);
        ASSERT_NE(nullptr, shader);
        EXPECT_FALSE(errors.HasErrors());
        // The name must equal the one the stub uses, or the other tests would register a shader
        // under a name the real one does not have.
        EXPECT_EQ("Hidden/TerrainEngine/BillboardTree", shader->name);
        ASSERT_EQ(1u, shader->subShaders.size());
        EXPECT_EQ(1u, shader->subShaders[0]->passes.size());
    }
}
} // namespace TreeRendererTestsCpp
