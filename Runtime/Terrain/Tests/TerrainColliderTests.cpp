// The terrain collider on the physics kit the player runs (Bullet): its
// height-field shape over a terrain data's heightmap, the tree capsules, and
// the order in which shapes and height fields go.

#include <cmath>
#include <limits>
#include <string>

#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/Core/Geometry/Intersection.h"
#include "Runtime/Core/Messages/EngineMessage.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Graphics/Tests/GraphicsTestSupport.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/PhysicsClock.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SphereCollider.h"
#include "Runtime/Physics/TerrainCollider.h"
#include "Runtime/Terrain/Tests/TerrainTestSupport.h"
#include "Runtime/Terrain/TerrainInstance.h"

using namespace TerrainTests;

namespace TerrainColliderTestsCpp
{
// Runs the terrain collider against a real physics manager on the Bullet driver, with a clock the
// test moves by hand. Most tests build a flat terrain, plant trees, attach a collider and then
// measure the result with rays through Hit. The driver, the play mode and the clock are global, so
// TearDown puts them back.
class TerrainColliderTest : public TerrainTest
{
protected:
    // The order matters: the driver is chosen before the kit is initialized, the kit is up before
    // the manager is created, and the manager is in its slot before it wakes. Play mode is saved
    // first so that TearDown can restore it.
    void SetUp() override
    {
        TerrainTest::SetUp();
        m_WasPlaying = IsPlayMode();
        SetPlayMode(true);
        m_Log = new LogRecorder();
        SetPhysicsClock(&m_Clock);
        PhysicsKit::SetDriver(PhysicsKit::GetBulletDriver());
        InitializePhysics();
        auto* manager = static_cast<PhysicsManager*>(
            Object::CreateObjectOfClass(ClassID(PhysicsManager), 0, kMemManager, kCreateObjectDefault));
        SetGameManager(kPhysicsManager, manager);
        manager->AwakeAfterLoad(kDefaultAwakeFromLoad);
    }
    // The base teardown goes first, so that tracked colliders are released while the manager and
    // the kit still exist. The kit is then closed and initialized again on the null driver,
    // leaving later tests an initialized kit without Bullet.
    void TearDown() override
    {
        TerrainTest::TearDown();
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            DeleteObjectNow(manager);
        CleanupPhysics();
        PhysicsKit::SetDriver(PhysicsKit::GetNullDriver());
        InitializePhysics();
        SetPhysicsClock(nullptr);
        SetPlayMode(m_WasPlaying);
        delete m_Log;
    }

    // 33 x 33 samples over 32 x 32 units, every sample at `height` of 20.
    TerrainData& FlatTerrain(float height)
    {
        TerrainData& data = NewTerrain();
        Heightmap& map = data.GetHeightmap();
        map.m_Levels = 1;
        map.m_Width = map.m_Height = 33;
        map.m_Scale = Vector3f(1, 20, 1);
        // Converts units to samples: a height of 5 is a quarter of the 20-unit range, so a quarter
        // of kMaxSample. Nothing is clamped, so the height must stay between 0 and 20.
        map.m_Heights.assign(33 * 33, int16_t(std::lround(height / 20.0f * Heightmap::kMaxSample)));
        map.RecomputeAllPatches();
        // Comes last, so that the data wakes with its size, scale and heights already complete.
        data.AwakeAfterLoad(kDidLoadFromDisk);
        return data;
    }
    GameObject& NewObject(const char* name, const Vector3f& at = Vector3f(0, 0, 0))
    {
        GameObject& go = CreateGameObject(name, "Transform", nullptr);
        Track(go);
        go.GetTransform().SetPosition(at);
        return go;
    }
    template <class T>
    T& Add(GameObject& go)
    {
        std::string error;
        Component* component = AddComponent(go, T::kClassIDStatic, &error);
        EXPECT_NE(nullptr, component) << error;
        return *static_cast<T*>(component);
    }
    // The object should already be where the test wants it: linking the data makes the shapes, and
    // tree capsules keep the position they were made at.
    TerrainCollider& ColliderOn(GameObject& go, TerrainData& data)
    {
        auto& collider = Add<TerrainCollider>(go);
        collider.SetTerrainData(PPtr<Object>(&data));
        return collider;
    }
    // A prefab as loaded from a file would be: never in the scene itself.
    GameObject& TreePrefab(float radius, float height, const Vector3f& center, int layer = 0)
    {
        GameObject& go = NewObject("Tree");
        // Switched off before the capsule is added, so the prefab's own capsule doesn't become an
        // obstacle at the origin that rays or bodies could hit.
        go.SetActive(false);
        go.SetLayer(layer);
        auto& capsule = Add<CapsuleCollider>(go);
        capsule.SetRadius(radius);
        capsule.SetHeight(height);
        capsule.SetCenter(center);
        return go;
    }
    // Positions are fractions of the terrain's size: (0.25, 0.25, 0.5) lands at x = 8, y = 5, z =
    // 16 on a terrain of 32 x 20 x 32. Planting changes only the data, so a collider that already
    // exists shows the tree only after Create.
    static void Plant(TerrainData& data, GameObject& prefab, const Vector3f& at, float width, float height)
    {
        TreeDatabase& trees = data.GetTreeDatabase();
        if (trees.m_Prototypes.empty())
            trees.m_Prototypes.resize(1);
        // Every call points prototype 0 at the given prefab, so a second prefab would also change
        // the trees planted earlier. The tests pass the same one each time.
        trees.m_Prototypes[0].prefab = &prefab;
        TreeInstance tree;
        tree.position = at;
        tree.widthScale = width;
        tree.heightScale = height;
        trees.m_Instances.push_back(tree);
    }
    // The nearest hit's distance along the ray, +infinity for none.
    static float Hit(const Vector3f& from, const Vector3f& direction, Collider** collider = nullptr)
    {
        RaycastHit hit;
        // The mask of -1 takes in every layer and the reach is 1000 units. A miss returns
        // infinity, which fails any comparison with a finite distance, and leaves the collider
        // argument as it was.
        if (!GetPhysicsManagerPtr()->Raycast(Ray{from, direction}, hit, -1, 1000.0f))
            return std::numeric_limits<float>::infinity();
        if (collider != nullptr)
            *collider = hit.m_Collider;
        return hit.m_Distance;
    }
    // Moves the clock on before each physics update and raises inFixedStep only around it, so the
    // update sees the time of the step it is computing.
    void Steps(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            m_Clock.fixedTime += m_Clock.fixedDeltaTime;
            m_Clock.time = m_Clock.fixedTime;
            m_Clock.inFixedStep = true;
            GetPhysicsManagerPtr()->FixedUpdate();
            m_Clock.inFixedStep = false;
        }
    }

    ManualPhysicsClock m_Clock;
    LogRecorder* m_Log = nullptr;
    bool m_WasPlaying = false;
};
} // namespace TerrainColliderTestsCpp

using TerrainColliderTestsCpp::TerrainColliderTest;

// The height-field shape reads samples that belong to the terrain data. Destroying the data first
// must therefore take the shape down too, even when the object is not among the data's users and
// gets no message.
TEST_F(TerrainColliderTest, ShapesGoBeforeTheHeightFieldTheyStandOn)
{
    // The collider's object hears nothing of the data going: it has no
    // terrain, or its terrain let go of the data when it was disabled.
    for (const bool hadTerrain : {false, true})
    {
        SCOPED_TRACE(hadTerrain ? "a disabled terrain" : "no terrain");
        TerrainData& data = FlatTerrain(5.0f);
        GameObject& go = NewObject("Ground", Vector3f(10, 1, 10));
        TerrainInstance terrain(&go);
        if (hadTerrain)
        {
            terrain.SetTerrainData(&data);
            terrain.OnEnable();
            ASSERT_TRUE(data.HasUser(&go));
            // Disabling takes the object off the data's list of users, while the collider added
            // next still refers to the data.
            terrain.OnDisable();
        }
        TerrainCollider& collider = ColliderOn(go, data);
        ASSERT_NE(nullptr, collider.GetShape());
        // The object stands at y = 1 and the ground is 5 high, so a ray from 100 travels 94. The
        // point (20, 20) lies inside the terrain, which runs from 10 to 42.
        EXPECT_NEAR(100.0f - 6.0f, Hit(Vector3f(20, 100, 20), Vector3f(0, -1, 0)), 1e-3f);

        DestroyObjectWithChecks(&data, true);
        EXPECT_EQ(nullptr, collider.GetShape()) << "the shape would read the released field's heights";
        EXPECT_EQ(std::numeric_limits<float>::infinity(), Hit(Vector3f(20, 100, 20), Vector3f(0, -1, 0)));
        // Enabling again would normally make the shape anew. With its data gone the collider has
        // to stay without one.
        collider.SetEnabled(false);
        collider.SetEnabled(true);
        EXPECT_EQ(nullptr, collider.GetShape()) << "no data, no shape";
    }
    EXPECT_TRUE(m_Log->Empty()) << m_Log->Last();
}

// Rewriting the samples and calling UpdatePhysics replaces the height field under a live collider.
// The collider must move to the new field and not keep a shape on the old one.
TEST_F(TerrainColliderTest, ANewHeightFieldTakesTheLinkedCollidersAlong)
{
    TerrainData& data = FlatTerrain(5.0f);
    GameObject& go = NewObject("Ground");
    TerrainCollider& collider = ColliderOn(go, data);
    Heightmap& map = data.GetHeightmap();
    std::fill(map.m_Heights.begin(), map.m_Heights.end(), int16_t(Heightmap::kMaxSample / 2));
    map.UpdatePhysics();
    ASSERT_NE(nullptr, collider.GetShape());
    // Exactly one entry: moving to the new field must not link the same collider twice.
    EXPECT_EQ(std::vector<int>{collider.GetInstanceID()}, map.GetLinkedColliders());
    EXPECT_NEAR(90.0f, Hit(Vector3f(16, 100, 16), Vector3f(0, -1, 0)), 1e-3f) << "the new heights, 10 units up";
}

TEST_F(TerrainColliderTest, TheGroundFollowsTheObjectsPositionButNeverItsRotationAndTheTreesStay)
{
    TerrainData& data = FlatTerrain(5.0f);
    // The tree stands at x = 8, z = 16, with its foot at 0.25 * 20 = 5. The capsule is 4 high
    // about a centre at 2, so it runs from the foot up to 9.
    Plant(data, TreePrefab(0.5f, 4.0f, Vector3f(0, 2, 0)), Vector3f(0.25f, 0.25f, 0.5f), 1, 1);
    GameObject& go = NewObject("Ground");
    // Turned a quarter about y: the ground still spans x and z from 0 to 32.
    go.GetTransform().SetRotation(Quaternionf(0, 0.70710678f, 0, 0.70710678f));
    TerrainCollider& collider = ColliderOn(go, data);
    // If the quarter turn applied, the ground would cover z from -32 to 0 and this ray at z = 2
    // would miss it.
    EXPECT_NEAR(95.0f, Hit(Vector3f(30, 100, 2), Vector3f(0, -1, 0)), 1e-3f);
    EXPECT_NEAR(100.0f - 9.0f, Hit(Vector3f(8, 100, 16), Vector3f(0, -1, 0)), 1e-3f) << "the tree's top: 5 + 4";

    // The ground drops from 5 to -5, so the ray grows from 95 to 105. The tree's capsule still
    // tops out at 9.
    go.GetTransform().SetPosition(Vector3f(0, -10, 0));
    EXPECT_NEAR(105.0f, Hit(Vector3f(30, 100, 2), Vector3f(0, -1, 0)), 1e-3f) << "moved down with its object";
    EXPECT_NEAR(100.0f - 9.0f, Hit(Vector3f(8, 100, 16), Vector3f(0, -1, 0)), 1e-3f)
        << "the tree stays until the collider is made again";
    // Making the shapes again reads the object's position afresh: the tree's top is now 9 - 10 =
    // -1, hence 101.
    collider.Create(nullptr);
    EXPECT_NEAR(100.0f + 1.0f, Hit(Vector3f(8, 100, 16), Vector3f(0, -1, 0)), 1e-3f);
}

TEST_F(TerrainColliderTest, TreeCapsulesFollowTheirPrefabsCapsuleAndTheTreesScales)
{
    TerrainData& data = FlatTerrain(0.0f);
    GameObject& prefab = TreePrefab(0.5f, 4.0f, Vector3f(0, 2, 0), 3);
    // The radius is 0.5 times the width's magnitude. The top is the centre, 2 times the height
    // scale, plus half of the scaled height of 4 or the radius, whichever is larger. For width and
    // height 2 that is 4 + 4 = 8, and for width 2 and height 0.5 it is 1 + 1 = 2.
    struct Case
    {
        float width, height;
        float radius, top; // world radius, top of the capsule over the ground
    } const cases[] = {
        {1, 1, 0.5f, 4},
        {2, 2, 1, 8},
        {2, 0.5f, 1, 2},  // a height of 4 x 0.5 less two radii of 1: a sphere about the centre at 1
        {-1, 1, 0.5f, 4}, // mirrored: the magnitude of the width
    };
    // Puts the trees at x = 4, 12, 20 and 28. They are 8 apart and at most 2 wide, so no ray meant
    // for one can touch another.
    for (size_t i = 0; i < std::size(cases); ++i)
        Plant(data, prefab, Vector3f(0.125f + 0.25f * float(i), 0, 0.5f), cases[i].width, cases[i].height);
    GameObject& go = NewObject("Ground", Vector3f(0, 0, 0));
    TerrainCollider& collider = ColliderOn(go, data);
    ASSERT_EQ(std::size(cases), collider.GetTreeShapes().size());
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        const float x = 32.0f * (0.125f + 0.25f * float(i));
        Collider* hit = nullptr;
        EXPECT_NEAR(100.0f - c.top, Hit(Vector3f(x, 100, 16), Vector3f(0, -1, 0), &hit), 1e-3f);
        EXPECT_EQ(&collider, hit) << "a tree's contacts and hits name the terrain collider";
        // From the side, level with the centre, which follows the height scale
        // (the kit's ray against a round shape is good to a few thousandths).
        EXPECT_NEAR(10.0f - c.radius, Hit(Vector3f(x, 2 * c.height, 6), Vector3f(0, 0, 1)), 0.005f);
        // The layer is that of the prefab, not of the ground object, which was left on its default
        // layer.
        EXPECT_EQ(3, collider.GetTreeShapes()[i]->getGroup()) << "the prefab's layer";
    }

    // Without tree colliders only the height field stands.
    collider.SetCreateTreeColliders(false);
    // Create replaces the shapes that exist. Called again after the flag is set back, it must give
    // four trees, not eight.
    collider.Create(nullptr);
    EXPECT_NE(nullptr, collider.GetShape());
    EXPECT_TRUE(collider.GetTreeShapes().empty());
    collider.SetCreateTreeColliders(true);
    collider.Create(nullptr);
    EXPECT_EQ(std::size(cases), collider.GetTreeShapes().size()) << "made again, never twice";
    EXPECT_TRUE(m_Log->Empty()) << m_Log->Last();

    // The data about to go takes the trees with the height field.
    MessageArgument argument = MessageArgument::Int(256);
    // After this message the height field has to be gone as well, so the ray over the first tree
    // finds nothing at all.
    go.SendMessageToComponents(kOnTerrainChanged, argument);
    EXPECT_TRUE(collider.GetTreeShapes().empty());
    EXPECT_EQ(std::numeric_limits<float>::infinity(), Hit(Vector3f(4, 100, 16), Vector3f(0, -1, 0)));
}

// Trees that can't have a capsule are simply left out, while one that the kit refuses undoes all
// the trees. The ground itself must survive both.
TEST_F(TerrainColliderTest, TreesWithoutACapsuleAreSkippedAndAFailureRemovesEveryTree)
{
    TerrainData& data = FlatTerrain(0.0f);
    GameObject& capsuled = TreePrefab(0.5f, 4.0f, Vector3f(0, 2, 0));
    GameObject& bare = NewObject("Bush");
    bare.SetActive(false);
    Plant(data, capsuled, Vector3f(0.25f, 0, 0.5f), 1, 1);
    TreeDatabase& trees = data.GetTreeDatabase();
    // This becomes prototype 1. The first instance below uses it, and the second names prototype
    // 7, which is past the end of the list.
    trees.m_Prototypes.push_back(TreePrototype{PPtr<GameObject>(&bare), 1});
    trees.m_Instances.push_back(TreeInstance{Vector3f(0.5f, 0, 0.5f), 1, 1, {}, {}, 1, 0});
    trees.m_Instances.push_back(TreeInstance{Vector3f(0.75f, 0, 0.5f), 1, 1, {}, {}, 7, 0});
    GameObject& go = NewObject("Ground");
    TerrainCollider& collider = ColliderOn(go, data);
    EXPECT_EQ(1u, collider.GetTreeShapes().size()) << "a prefab without a capsule and a missing prototype: no tree";
    EXPECT_TRUE(m_Log->Empty()) << "and nothing said: " << m_Log->Last();

    // A tree the kit cannot make (a width that is not a number): no tree stays.
    Plant(data, capsuled, Vector3f(0.5f, 0, 0.25f), std::numeric_limits<float>::quiet_NaN(), 1);
    collider.Create(nullptr);
    // The first tree was valid and had a shape before, yet it goes too: the result is all of the
    // trees or none.
    EXPECT_TRUE(collider.GetTreeShapes().empty());
    EXPECT_NE(nullptr, collider.GetShape()) << "the height field stays";
    EXPECT_EQ(1, m_Log->Count("Could not create tree colliders. Maybe there are more Trees then PhysX can handle?"));
    // The valid tree stood here with its top at 4. A distance of 100 instead of 96 shows that its
    // capsule has left the scene and not just the list.
    EXPECT_NEAR(100.0f, Hit(Vector3f(8, 100, 16), Vector3f(0, -1, 0)), 1e-3f) << "the ground only";
}

// A ball is pulled into the gap between two capsules and must come to rest touching both, without
// tunnelling, climbing or jittering.
TEST_F(TerrainColliderTest, ABallRollsAgainstTwoTreesAndRestsThere)
{
    TerrainData& data = FlatTerrain(1.0f);
    // Two trees 1.2 apart across z at x = 0, the ball's way between them too narrow.
    GameObject& prefab = TreePrefab(0.5f, 4.0f, Vector3f(0, 2, 0));
    // The ground object sits at (-16, 0, -16), so the fraction 0.5 lands on world 0 and the trees
    // stand at z = 0.6 and -0.6. The gap between them is 1.2 - 2 * 0.5 = 0.2, and the ball is 1
    // across.
    Plant(data, prefab, Vector3f(0.5f, 0, 0.5f + 0.6f / 32), 1, 1);
    Plant(data, prefab, Vector3f(0.5f, 0, 0.5f - 0.6f / 32), 1, 1);
    GameObject& go = NewObject("Ground", Vector3f(-16, 0, -16));
    ColliderOn(go, data);
    // Gravity leans towards the trees.
    GetPhysicsManagerPtr()->SetGravity(Vector3f(-4, -9.81f, 0));
    // Called after SetGravity, so the manager wakes with the leaning gravity before the ball
    // exists.
    GetPhysicsManagerPtr()->AwakeAfterLoad(kDefaultAwakeFromLoad);
    // Starts 0.1 above its resting height of 1 + 0.5, on the side of the trees from which gravity
    // pulls it towards them.
    GameObject& ball = NewObject("Ball", Vector3f(4, 1.6f, 0));
    Add<SphereCollider>(ball).SetRadius(0.5f);
    Add<Rigidbody>(ball);
    Steps(400);
    // The capsules' straight sides run from y = 0.5 to 3.5, and the ball's centre rests at 1.5.
    // The contact can therefore be worked out as circles in the xz plane: x = sqrt(1 - 0.36) =
    // 0.8.
    const Vector3f p = ball.GetTransform().GetPosition();
    // Touching both capsules: (0.5 + 0.5)^2 = x^2 + 0.6^2.
    EXPECT_NEAR(0.8f, p.x, 0.02f) << "against the trees";
    EXPECT_NEAR(1.5f, p.y, 0.02f) << "on the ground, 1 unit up";
    EXPECT_NEAR(0.0f, p.z, 0.02f);
    // Checks that the ball has settled, since the right position alone could also be caught in
    // passing.
    EXPECT_LT(Magnitude(ball.QueryComponent<Rigidbody>()->GetVelocity()), 0.05f);
}
