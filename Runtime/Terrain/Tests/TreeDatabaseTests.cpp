// The tree database's run-time side: the render record built from each
// prototype prefab and why a prefab cannot be drawn, adding, removing and
// re-seating trees with the messages they send, and the Tree component that
// hands the wind to its mesh renderer.

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/Core/Geometry/WindSource.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/Filters/MeshRenderer.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Runtime/Terrain/Tests/TreeTestSupport.h"
#include "Runtime/Terrain/Tree.h"

using namespace TerrainTests;
using namespace TreeTests;
using Orvex::Material;

namespace TreeDatabaseTestsCpp
{
// Drives a terrain's TreeDatabase and reads the outcome from the render records, the m_Instances
// list, the console capture and the messages in ListenerLog(). RefreshPrototypes turns
// m_Prototypes into records, while AddTree, RemoveTrees and RecalculateTreePositions work on
// m_Instances. Tests that check messages call Listen(terrain) after the terrain is set up and
// before the step under test, so that the log holds what that step sent. The last tests leave the
// database alone: they put a wind source in the global list, send the will-render message to an
// object with a Tree, and read the renderer's property block.
class TreeDatabaseTest : public TreeTest
{
};

// The three materials cover a shader with colour and cutoff set on the material, a shader that
// lacks both, and the first shader again with nothing set. Their order matters, because materials,
// imposterMaterials, baseColors and inverseAlphaCutoff are parallel arrays indexed by the
// material's place in the prefab.
TEST_F(TreeDatabaseTest, PrototypeTakesItsSizesFromTheMeshBoundsAndCopiesEveryMaterial)
{
    Material& bark = NewMaterial(*m_Leaves);
    bark.SetColor(Property("_Color"), ColorRGBAf(0.5f, 0.25f, 1, 1));
    bark.SetFloat(Property("_Cutoff"), 0.25f);
    Material& plain = NewMaterial(*m_Plain);
    Material& leaves = NewMaterial(*m_Leaves);
    // The box reaches from y = 0 to y = 4, which gives the height of 4 expected below.
    Mesh& mesh = NewMesh(AABB(Vector3f(0.5f, 2, 0), Vector3f(1, 2, 0.5f)), 3);
    GameObject& prefab = NewPrefab("Oak", &mesh, {&bark, &plain, &leaves});
    TerrainData& terrain = TerrainWithPrototypes({&prefab});
    Listen(terrain);

    PreLogCapture log;
    terrain.GetTreeDatabase().RefreshPrototypes();

    // One entry for three materials: the plain one draws the warning, and the two on the leaves
    // shader pass without any. The entry carries the prefab's instance ID, not the material's.
    ASSERT_EQ(1u, log.Count());
    EXPECT_EQ("The tree Oak must use the Nature/Soft Occlusion shader. Otherwise billboarding/lighting will not work "
              "correctly.",
              log.Entries()[0].message);
    EXPECT_EQ(prefab.GetInstanceID(), log.Entries()[0].instanceID);
    // A refresh reports itself once with flags 8, however many prototypes or materials it went
    // through; edits of the tree list send 2 instead.
    ASSERT_EQ(1u, ListenerLog().size());
    EXPECT_EQ(8, ListenerLog()[0].second);

    const auto& records = terrain.GetTreeDatabase().GetRenderPrototypes();
    ASSERT_EQ(1u, records.size());
    const TreeDatabase::Prototype& p = records[0];
    EXPECT_EQ(mesh.GetInstanceID(), p.mesh.GetInstanceID());
    EXPECT_FLOAT_EQ(4.0f, p.treeHeight);
    EXPECT_FLOAT_EQ(4.0f, p.treeVisibleHeight);
    EXPECT_FLOAT_EQ(2.85f, p.treeWidth);
    // The ratio is width over height: 2.85 / 4 = 0.7125.
    EXPECT_FLOAT_EQ(0.7125f, p.treeAspectRatio);
    EXPECT_FLOAT_EQ(0.25f, p.bendFactor);
    EXPECT_EQ(Vector3f(1, 2, 0.5f), p.bounds.m_Extent);

    ASSERT_EQ(3u, p.materials.size());
    ASSERT_EQ(3u, p.imposterMaterials.size());
    // Colour and cutoff from the material when it has them, white and 1 when not.
    EXPECT_EQ(ColorRGBAf(0.5f, 0.25f, 1, 1), p.baseColors[0]);
    // The stored factor is half over the cutoff: bark's 0.25 gives 0.5 / 0.25 = 2. The same number
    // has to reach the imposter material as _HalfOverCutoff, which is checked at the end.
    EXPECT_FLOAT_EQ(2.0f, p.inverseAlphaCutoff[0]);
    EXPECT_EQ(ColorRGBAf(1, 1, 1, 1), p.baseColors[1]);
    EXPECT_FLOAT_EQ(1.0f, p.inverseAlphaCutoff[1]);
    EXPECT_FLOAT_EQ(1.0f, p.inverseAlphaCutoff[2]);
    const Material* sources[] = {&bark, &plain, &leaves};
    // A material on the leaves shader gets the billboard shader for its imposter; one on any other
    // shader, here the plain one, keeps its own.
    const Shader* imposterShaders[] = {m_Billboard, m_Plain, m_Billboard};
    for (int k = 0; k < 3; ++k)
    {
        SCOPED_TRACE(k);
        // ASSERT rather than EXPECT, since the lines after it dereference the copy.
        ASSERT_NE(nullptr, p.materials[k]);
        // Sharing the prefab's own material would let changes made for rendering leak into the
        // asset, and destroying the record would destroy the prefab's material with it.
        EXPECT_NE(sources[k], p.materials[k]) << "a copy, not the prefab's own";
        EXPECT_EQ(sources[k]->GetShader(), p.materials[k]->GetShader());
        EXPECT_EQ(13, int(p.materials[k]->GetHideFlags()));
        EXPECT_EQ(imposterShaders[k], p.imposterMaterials[k]->GetShader());
        EXPECT_EQ(13, int(p.imposterMaterials[k]->GetHideFlags()));
    }
    EXPECT_FLOAT_EQ(2.0f, p.imposterMaterials[0]->GetFloat(Property("_HalfOverCutoff")));
    EXPECT_EQ(ColorRGBAf(0.5f, 0.25f, 1, 1), p.imposterMaterials[0]->GetColor(Property("_Color")));
}

// The records own their material copies, so a refresh has to destroy the old ones or every refresh
// would leak a set. Both ways of losing a record are covered: replaced by a new one, and dropped
// because the prototype list became empty.
TEST_F(TreeDatabaseTest, RefreshingDestroysTheCopiesOfTheRecordsItReplaces)
{
    Material& leaves = NewMaterial(*m_Leaves);
    Mesh& mesh = NewMesh(AABB(Vector3f(0, 1, 0), Vector3f(1, 1, 1)));
    GameObject& prefab = NewPrefab("Pine", &mesh, {&leaves});
    TerrainData& terrain = TerrainWithPrototypes({&prefab});
    TreeDatabase& trees = terrain.GetTreeDatabase();
    trees.RefreshPrototypes();
    // Instance IDs are remembered instead of pointers: the objects are gone after the next
    // refresh, and an ID can still be looked up then, giving null.
    const int copy = trees.GetRenderPrototypes()[0].materials[0]->GetInstanceID();
    const int imposter = trees.GetRenderPrototypes()[0].imposterMaterials[0]->GetInstanceID();

    trees.RefreshPrototypes();
    EXPECT_EQ(nullptr, FindObjectByInstanceID(copy));
    EXPECT_EQ(nullptr, FindObjectByInstanceID(imposter));
    const int second = trees.GetRenderPrototypes()[0].materials[0]->GetInstanceID();

    // With no prototype left there is nothing to replace the old record with, so this catches a
    // clean-up that runs only while new records are being built.
    trees.m_Prototypes.clear();
    trees.RefreshPrototypes();
    EXPECT_TRUE(trees.GetRenderPrototypes().empty());
    EXPECT_EQ(nullptr, FindObjectByInstanceID(second));
    EXPECT_NE(nullptr, FindObjectByInstanceID(leaves.GetInstanceID())) << "the prefab's own material stays";
}

// Removing the last prototype must still reach the terrain's users, or they would go on drawing
// from records that no longer exist. An early return on an empty list must therefore not skip the
// message.
TEST_F(TreeDatabaseTest, ANoPrototypeTerrainStillTellsItsUsersToFlush)
{
    TerrainData& terrain = TerrainWithPrototypes({});
    Listen(terrain);
    terrain.GetTreeDatabase().RefreshPrototypes();
    EXPECT_TRUE(terrain.GetTreeDatabase().GetRenderPrototypes().empty());
    ASSERT_EQ(1u, ListenerLog().size());
    EXPECT_EQ(8, ListenerLog()[0].second);
}

// Every case ends in exactly one log entry and one record. The record stays in the list although
// it can't be drawn, because trees refer to prototypes by index and a missing entry would shift
// the ones behind it.
TEST_F(TreeDatabaseTest, APrefabThatCannotBeDrawnIsReportedAndLeftUnusable)
{
    Material& leaves = NewMaterial(*m_Leaves);
    Mesh& mesh = NewMesh(AABB(Vector3f(0, 3, 0), Vector3f(1, 3, 1)));
    const std::string noRenderer = " couldn't be instanced because the prefab contains no valid mesh renderer";
    // The kinds follow the order in which a prefab can fail: no object at all, no filter, a filter
    // without a mesh, a mesh without a renderer, and finally a renderer with an empty material
    // slot.
    enum Kind
    {
        kMissingPrefab,
        kNoFilter,
        kNoMesh,
        kNoRenderer,
        kMissingMaterial
    };
    const struct
    {
        Kind kind;
        std::string message;
        // A bit to look for in the entry's mode, not the whole value; the check below masks with
        // it, so other bits may be set as well.
        unsigned mode;
        // True for the missing material alone: there the mesh itself was valid and the record
        // keeps it, while in the other cases the record's mesh has ID 0.
        bool meshKept;
    } cases[] = {
        {kMissingPrefab,
         "A tree couldn't be loaded because the prefab is missing.\nPlease select any instance of the Forest asset in "
         "a scene and make it reference only tree prefabs that exist.",
         kError, false},
        {kNoFilter, "The tree Broken" + noRenderer, kScriptingWarning, false},
        {kNoMesh, "The tree Broken" + noRenderer, kScriptingWarning, false},
        {kNoRenderer, "The tree Broken" + noRenderer, kScriptingWarning, false},
        {kMissingMaterial, "The tree Broken couldn't be instanced because one of the materials is missing",
         kScriptingWarning, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(int(c.kind));
        // Stays null for the missing prefab, which later also selects whose instance ID the
        // message must carry.
        GameObject* prefab = nullptr;
        switch (c.kind)
        {
        case kMissingPrefab:
            break;
        case kNoFilter:
            prefab = &CreateGameObject("Broken", "Transform", "MeshRenderer", nullptr);
            Track(*prefab);
            break;
        case kNoMesh:
            prefab = &NewPrefab("Broken", nullptr, {&leaves});
            break;
        case kNoRenderer:
            prefab = &CreateGameObject("Broken", "Transform", "MeshFilter", nullptr);
            Track(*prefab);
            prefab->QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(&mesh));
            break;
        case kMissingMaterial:
            // The first material is valid and the second is null. One empty slot is enough to
            // reject the whole prefab, so the arrays below must be empty and not hold the first
            // material's copy.
            prefab = &NewPrefab("Broken", &mesh, {&leaves, nullptr});
            break;
        }
        TerrainData& terrain = TerrainWithPrototypes({prefab});
        if (c.kind == kMissingPrefab)
            terrain.GetTreeDatabase().m_Prototypes[0].prefab.SetInstanceID(424242);
        PreLogCapture log;
        terrain.GetTreeDatabase().RefreshPrototypes();
        ASSERT_EQ(1u, log.Count());
        EXPECT_EQ(c.message, log.Entries()[0].message);
        EXPECT_NE(0u, log.Entries()[0].mode & c.mode);
        // With no prefab to point at, the message points at the terrain; otherwise at the broken
        // prefab.
        EXPECT_EQ(prefab != nullptr ? prefab->GetInstanceID() : terrain.GetInstanceID(), log.Entries()[0].instanceID);
        const TreeDatabase::Prototype& p = terrain.GetTreeDatabase().GetRenderPrototypes().at(0);
        EXPECT_EQ(c.meshKept ? mesh.GetInstanceID() : 0, p.mesh.GetInstanceID());
        EXPECT_TRUE(p.materials.empty());
        EXPECT_TRUE(p.imposterMaterials.empty());
        EXPECT_TRUE(p.baseColors.empty());
        EXPECT_TRUE(p.inverseAlphaCutoff.empty());
        // Height and aspect ratio fall back to 1, even where the mesh is kept: its box is 6 high,
        // yet the record says 1. Code that divides by these sizes thus never meets a zero from a
        // broken prototype.
        EXPECT_FLOAT_EQ(1.0f, p.treeHeight);
        EXPECT_FLOAT_EQ(1.0f, p.treeAspectRatio);
    }
}

// Builds a tree at normalized terrain coordinates, where 0 to 1 spans a side. The y passed in is a
// starting value that AddTree and RecalculateTreePositions are expected to overwrite, so tests
// choose it to differ from the right answer.
TreeInstance At(float x, float z, int index, float y = 0.5f)
{
    TreeInstance tree;
    tree.position = Vector3f(x, y, z);
    tree.widthScale = tree.heightScale = 1;
    tree.index = index;
    return tree;
}

// Covers both ends of the index range and both halves of AddTree: a refused tree leaves the list
// and the log untouched, an accepted one is seated, clamped and announced.
TEST_F(TreeDatabaseTest, AddedTreesStandOnTheHeightmapAndUnknownPrototypesAreRefused)
{
    TerrainData& terrain = TerrainWithPrototypes({nullptr, nullptr});
    FillTerrain(terrain, 1, 3);
    // FillTerrain brings trees and prototypes of its own. Emptying the trees and fixing the
    // prototypes at two makes 0 and 1 the valid indices, so that 2 is the first one past the end.
    terrain.GetTreeDatabase().m_Instances.clear();
    terrain.GetTreeDatabase().m_Prototypes.resize(2);
    Listen(terrain);
    TreeDatabase& trees = terrain.GetTreeDatabase();
    const Heightmap& map = terrain.GetHeightmap();

    PreLogCapture log;
    for (int index : {2, -1})
    {
        EXPECT_FALSE(trees.AddTree(At(0.5f, 0.5f, index)));
        EXPECT_EQ("Cannot add tree instance: invalid prototype index " + std::to_string(index),
                  log.Entries().back().message);
    }
    EXPECT_TRUE(trees.m_Instances.empty());
    EXPECT_TRUE(ListenerLog().empty());

    ASSERT_TRUE(trees.AddTree(At(0.3f, 0.7f, 1, 0.99f)));
    ASSERT_TRUE(trees.AddTree(At(1.5f, 0.25f, 0, 0.0f)));
    ASSERT_EQ(2u, trees.m_Instances.size());
    // The stored y is a fraction of the terrain's height, here 600: a ground height of 150 would
    // be kept as 0.25. The 0.99 passed in must not survive.
    EXPECT_FLOAT_EQ(map.GetInterpolatedHeight(0.3f, 0.7f) / 600.0f, trees.m_Instances[0].position.y);
    // Seated where it was asked for, then clamped into the terrain.
    EXPECT_FLOAT_EQ(map.GetInterpolatedHeight(1.5f, 0.25f) / 600.0f, trees.m_Instances[1].position.y);
    EXPECT_FLOAT_EQ(1.0f, trees.m_Instances[1].position.x);
    // One message for each accepted tree; the two refused ones sent none.
    ASSERT_EQ(2u, ListenerLog().size());
    EXPECT_EQ(2, ListenerLog()[0].second);
    EXPECT_EQ(2, ListenerLog()[1].second);
}

// Runs both ways of seating a tree, AddTree and RecalculateTreePositions, over a height scale of
// zero with either sign. A 0 / 0 would store NaN, which compares unequal to everything and so
// fails the exact comparison with 0.
TEST_F(TreeDatabaseTest, ATerrainWithoutHeightSeatsItsTreesAtTheBottom)
{
    // Dividing by a zero terrain height would give the tree no position at all.
    for (const Vector3f scale : {Vector3f(2, 0, 3), Vector3f(2, -0.0f, 3)})
    {
        TerrainData& terrain = TerrainWithPrototypes({nullptr});
        FillTerrain(terrain, 1, 7);
        // Set after FillTerrain, which generates the heightmap.
        terrain.GetHeightmap().m_Scale = scale;
        TreeDatabase& trees = terrain.GetTreeDatabase();
        trees.m_Instances.clear();
        trees.m_Prototypes.resize(1);
        ASSERT_TRUE(trees.AddTree(At(0.4f, 0.6f, 0, 0.7f)));
        EXPECT_EQ(0.0f, trees.m_Instances[0].position.y);
        // AddTree already left 0 here; moving the tree to 0.5 makes sure the 0 checked next was
        // written by the recalculation.
        trees.m_Instances[0].position.y = 0.5f;
        trees.RecalculateTreePositions();
        EXPECT_EQ(0.0f, trees.m_Instances[0].position.y);
    }
}

// The trees start at the bottom, the top and the middle, and one stands on a corner of the
// terrain, so none is likely to be right beforehand. The whole pass sends a single message, not
// one per tree.
TEST_F(TreeDatabaseTest, RecalculatingSeatsEveryTreeOnTheHeightmap)
{
    TerrainData& terrain = TerrainWithPrototypes({nullptr});
    FillTerrain(terrain, 1, 5);
    TreeDatabase& trees = terrain.GetTreeDatabase();
    trees.m_Prototypes.resize(1);
    trees.m_Instances = {At(0.1f, 0.9f, 0, 0), At(0.6f, 0.2f, 0, 1), At(0, 1, 0, 0.5f)};
    Listen(terrain);
    trees.RecalculateTreePositions();
    for (const TreeInstance& tree : trees.m_Instances)
        EXPECT_FLOAT_EQ(terrain.GetHeightmap().GetInterpolatedHeight(tree.position.x, tree.position.z) / 600.0f,
                        tree.position.y);
    ASSERT_EQ(1u, ListenerLog().size());
    EXPECT_EQ(2, ListenerLog()[0].second);
}

// A tree goes when its distance in x and z is at most the radius and its prototype matches, with
// -1 matching any. The kept trees must stay in their old order.
TEST_F(TreeDatabaseTest, RemovingTakesTheTreesWithinTheRadiusOfTheChosenPrototype)
{
    TerrainData& terrain = TerrainWithPrototypes({nullptr, nullptr});
    TreeDatabase& trees = terrain.GetTreeDatabase();
    // The coordinates are multiples of 1/8, which floats hold exactly. Trees 1 and 2 are thus
    // exactly 0.125 from (0.5, 0.5), and the test of the inclusive edge does not hang on rounding.
    // Trees 0 and 4 share a spot but differ in prototype.
    const std::vector<TreeInstance> start = {At(0.5f, 0.5f, 0), At(0.5f, 0.625f, 1), At(0.625f, 0.5f, 0),
                                             At(0.875f, 0.875f, 1), At(0.5f, 0.5f, 1)};
    const struct
    {
        Vector2f point;
        float radius;
        int prototype;
        // For the second case, prototype 1 within 0.125 takes trees 1 and 4; tree 2 is in reach
        // but has prototype 0, and tree 3 is too far away, leaving {0, 2, 3}.
        std::vector<int> kept; // indices into start
    } cases[] = {
        // Any prototype; trees 1 and 2 stand exactly at the radius and go too.
        {{0.5f, 0.5f}, 0.125f, -1, {3}},           {{0.5f, 0.5f}, 0.125f, 1, {0, 2, 3}},
        {{0.5f, 0.5f}, 0.0f, -1, {1, 2, 3}},       {{0.5f, 0.5f}, 0.0f, 0, {1, 2, 3, 4}},
        {{0.1f, 0.1f}, 0.2f, -1, {0, 1, 2, 3, 4}}, {{0.0f, 0.0f}, 2.0f, 1, {0, 2}},
    };
    Listen(terrain);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y << " r " << c.radius << " p " << c.prototype);
        trees.m_Instances = start;
        // Off the terrain: a revalidation would move it, so only a removal does.
        trees.m_Instances[3].position.y = 1.5f;
        ListenerLog().clear();
        const int removed = trees.RemoveTrees(c.point, c.radius, c.prototype);
        EXPECT_EQ(int(start.size() - c.kept.size()), removed);
        ASSERT_EQ(c.kept.size(), trees.m_Instances.size());
        for (size_t i = 0; i < c.kept.size(); ++i)
        {
            // Only x, z and the index are compared; tree 3 was given another y above, so its
            // height no longer matches the start list.
            EXPECT_EQ(start[size_t(c.kept[i])].position.x, trees.m_Instances[i].position.x);
            EXPECT_EQ(start[size_t(c.kept[i])].position.z, trees.m_Instances[i].position.z);
            EXPECT_EQ(start[size_t(c.kept[i])].index, trees.m_Instances[i].index);
        }
        if (removed == 0)
        {
            EXPECT_TRUE(ListenerLog().empty()) << "nothing removed: no message";
            EXPECT_EQ(1.5f, trees.m_Instances[3].position.y) << "nothing removed: not revalidated";
        }
        else
        {
            // One message for the whole removal, whether it took one tree or four.
            ASSERT_EQ(1u, ListenerLog().size());
            EXPECT_EQ(2, ListenerLog()[0].second);
        }
    }
}

// The test registers nothing itself: finding the class by its ID and creating a Tree by name work
// only if the set-up did it. The message callback checked last is what the wind tests below depend
// on.
TEST_F(TreeDatabaseTest, TreeRegistersThroughTheTerrainModuleAndStoresOnlyItsOwner)
{
    EXPECT_EQ(193, int(Tree::kClassIDStatic));
    const Object::RTTI* rtti = Object::ClassIDToRTTI(193);
    ASSERT_NE(nullptr, rtti);
    EXPECT_EQ(std::string("Tree"), rtti->className);
    EXPECT_FALSE(rtti->isAbstract);
    GameObject& go = CreateGameObject("Birch", "Transform", "Tree", nullptr);
    Track(go);
    Tree* tree = go.QueryComponent<Tree>();
    ASSERT_NE(nullptr, tree);
    EXPECT_EQ(16u, tree->GetMessageInterestMask());
    EXPECT_TRUE(GetMessageHandlerTable().HasMessageCallback(193, kOnWillRenderObject.messageID));
}

// Delivers the will-render message by hand, so that no camera or frame has to be rendered to make
// the Tree react.
void SendWillRender(GameObject& go)
{
    MessageArgument none;
    go.SendMessageToComponents(kOnWillRenderObject, none);
}

// Lists a wind source for as long as a test needs it. The list is given the node inside this
// object's own member, so the object has to stay in place while listed. As a local of the test
// body it is gone before tear-down destroys the game object it refers to.
struct DirectionalWind
{
    explicit DirectionalWind(GameObject& go)
    {
        source.gameObject = PPtr<Orvex::GameObject>(&go);
        // Without a pulse the wind doesn't vary with time, so the tests can expect fixed numbers.
        source.pulseMagnitude = 0;
        source.mainStrength = 2;
        source.turbulence = 0.5f;
        GetWindSourceList().Add(source.node);
    }
    WindSource source;
};

// The wind is handed over in the tree's local space: strength 2 along world +x stays (2, 0, 0) for
// an unrotated tree, and becomes (0, 0, 2) for one whose forward axis is +x. The fourth component
// carries the turbulence, 0.5.
TEST_F(TreeDatabaseTest, TreeGivesItsMeshRendererTheWindInItsOwnSpace)
{
    const Quaternionf yaw90 = EulerToQuaternion(Vector3f(0, 1.5707964f, 0));
    GameObject& windObject = CreateGameObject("Wind", "Transform", nullptr);
    Track(windObject);
    windObject.GetTransform().SetRotation(yaw90); // blows along world +x
    DirectionalWind wind(windObject);

    const struct
    {
        const char* renderer;
        Quaternionf rotation;
        Vector3f expected;
    } cases[] = {
        {"MeshRenderer", Quaternionf::identity(), Vector3f(2, 0, 0)},
        // Facing +x itself: the wind comes along its own forward axis.
        {"MeshRenderer", yaw90, Vector3f(0, 0, 2)},
    };
    for (const auto& c : cases)
    {
        GameObject& go = CreateGameObject("Birch", "Transform", c.renderer, "Tree", nullptr);
        Track(go);
        go.GetTransform().SetRotation(c.rotation);
        auto* renderer = go.QueryComponent<MeshRenderer>();
        const float stale[4] = {9, 9, 9, 9};
        // A leftover property shows that the block is cleared before the wind goes in; otherwise
        // the count below would be 2.
        renderer->GetOrCreatePropertyBlock().AddVector(Property("_Stale"), stale);
        const uint32_t hashBefore = renderer->GetCustomPropertiesHash();

        SendWillRender(go);

        const ShaderPropertyBlock* block = renderer->GetCustomProperties();
        ASSERT_NE(nullptr, block);
        EXPECT_EQ(1u, block->GetPropertyCount()) << "the block holds the wind only";
        const float* value = block->GetVector(Property("_Wind"));
        ASSERT_NE(nullptr, value);
        EXPECT_NEAR(c.expected.x, value[0], 1e-5f);
        EXPECT_NEAR(c.expected.y, value[1], 1e-5f);
        EXPECT_NEAR(c.expected.z, value[2], 1e-5f);
        EXPECT_FLOAT_EQ(0.5f, value[3]);
        // The hash has to follow the new contents, or anything comparing blocks by hash would take
        // the old wind for the current one.
        EXPECT_NE(hashBefore, renderer->GetCustomPropertiesHash());
    }
}

// A wind source is present, so a missing _Wind can't be put down to still air. The old property
// must survive too: the Tree may neither write to this block nor clear it.
TEST_F(TreeDatabaseTest, TreeLeavesARendererThatIsNoMeshRendererAlone)
{
    GameObject& windObject = CreateGameObject("Wind", "Transform", nullptr);
    Track(windObject);
    DirectionalWind wind(windObject);
    // A skinned renderer is not a mesh renderer: it keeps its own block.
    GameObject& skinned = CreateGameObject("Willow", "Transform", "SkinnedMeshRenderer", "Tree", nullptr);
    Track(skinned);
    // Looked up through the base class, which finds the skinned renderer that a query for
    // MeshRenderer would not serve.
    auto* renderer = static_cast<Renderer*>(skinned.QueryComponentDerivedFrom(ClassID(Renderer)));
    ASSERT_NE(nullptr, renderer);
    const float stale[4] = {9, 9, 9, 9};
    renderer->GetOrCreatePropertyBlock().AddVector(Property("_Stale"), stale);
    SendWillRender(skinned);
    EXPECT_EQ(nullptr, renderer->GetCustomProperties()->GetVector(Property("_Wind")));
    EXPECT_NE(nullptr, renderer->GetCustomProperties()->GetVector(Property("_Stale")));
}
} // namespace TreeDatabaseTestsCpp
