/*
 * Checks the 2D physics settings, the physics material and the manager's step against a live Box2D
 * world. The tests write fields of the fixture's settings directly; AwakeAfterLoad or
 * RecreateWorld2DIfEmpty then hands them to the world, so it matters which of the two a test
 * calls. Repair tests store a bad value, call CheckConsistency and read the field back. Round-trip
 * tests write an object, read the bytes into a second one and write that again, so that the two
 * streams can be compared whole.
 */
#include <box2d/b2_body.h>
#include <box2d/b2_world.h>

#include <cmath>
#include <limits>

#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Physics2D/Tests/Physics2DTestFixture.h"
#include "Runtime/Serialize/ObjectSerializationUtilities.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeBuilder.h"

namespace
{
using Physics2DTests::Physics2DTest;

TEST_F(Physics2DTest, DefaultSettingsMatchTheFreshWorld)
{
    Physics2DSettings& s = Settings();
    EXPECT_EQ(s.m_Gravity.x, 0.0f);
    EXPECT_EQ(s.m_Gravity.y, -9.81f);
    EXPECT_EQ(GetWorld2D()->GetGravity().y, -9.81f) << "the fresh world's gravity differs from the default settings";
    EXPECT_EQ(s.m_VelocityIterations, 8);
    EXPECT_EQ(s.m_PositionIterations, 3);
    EXPECT_TRUE(s.m_RaycastsHitTriggers);
    EXPECT_TRUE(s.m_RaycastsStartInColliders);
    EXPECT_FALSE(s.m_ChangeStopsCallbacks);
    // Fatal, because the loop below asks about layers up to 31 and its answers mean nothing if
    // rows are absent.
    ASSERT_EQ(s.m_LayerCollisionMatrix.size(), 32u);
    for (int a = 0; a < 32; a++)
        for (int b = 0; b < 32; b++)
            ASSERT_FALSE(s.GetIgnoreLayerCollision(a, b)) << a << " x " << b;
    // 0.017453292 is pi / 180, so the limit is 8 degrees held in radians, about 0.1396.
    EXPECT_FLOAT_EQ(GetPhysics2DTunables().maxAngularCorrection, 8.0f * 0.017453292f);
    EXPECT_FLOAT_EQ(GetPhysics2DTunables().polygonRadius, 0.01f);
}

TEST_F(Physics2DTest, ConsistencyRepairsOutOfRangeAndNaNValues)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        // A pointer to member lets one loop store into, repair and read back a different float
        // field for each row.
        float Physics2DSettings::*field;
        float stored;
        float repaired;
    };
    // A value outside its range goes to the nearer end: 5 comes down to 1, and -3 comes up to
    // 1e-4. The last row is already in range and must come back unchanged.
    const Case cases[] = {
        {&Physics2DSettings::m_MinPenetrationForPenalty, 5.0f, 1.0f},
        {&Physics2DSettings::m_TimeToSleep, 0.0f, 1e-4f},
        {&Physics2DSettings::m_VelocityThreshold, 2e6f, 1e6f},
        {&Physics2DSettings::m_MaxRotationSpeed, -3.0f, 1e-4f},
        // NaN would pass a plain range test and poison the solver.
        {&Physics2DSettings::m_BaumgarteScale, nan, 1e-4f},
        {&Physics2DSettings::m_AngularSleepTolerance, 2.0f, 2.0f},
    };
    for (const Case& c : cases)
    {
        // Starting from the defaults leaves one bad field per case, so a repair cannot lean on
        // what the case before it stored.
        Settings().Reset();
        Settings().*c.field = c.stored;
        Settings().CheckConsistency();
        EXPECT_EQ(Settings().*c.field, c.repaired) << "stored " << c.stored;
    }
    // Zero and negative counts both rise to 1, so the solver gets at least one pass of each kind.
    for (int iterations : {0, -4})
    {
        Settings().m_VelocityIterations = iterations;
        Settings().m_PositionIterations = iterations;
        Settings().CheckConsistency();
        EXPECT_EQ(Settings().m_VelocityIterations, 1);
        EXPECT_EQ(Settings().m_PositionIterations, 1);
    }
}

TEST_F(Physics2DTest, LayerMatrixRowsAndBadLayers)
{
    // A clear bit means the pair is ignored. 0xFFFFFEFF has every bit set but bit 8, so row 8
    // ignores layer 8 and still collides with layer 3. Row 3 is not touched.
    Settings().m_LayerCollisionMatrix[8] = 0xFFFFFEFFu;
    EXPECT_TRUE(Settings().GetIgnoreLayerCollision(8, 8));
    EXPECT_FALSE(Settings().GetIgnoreLayerCollision(8, 3));
    EXPECT_FALSE(Settings().GetIgnoreLayerCollision(3, 8)) << "row 3 still lets layer 8 collide";

    const std::string error = "Failed GetIgnoreLayerCollision : layer numbers must be between 0 and 31";
    // One layer is just past the end and the other negative, one in each argument. Both calls
    // answer false and log the same text, hence the count of 2.
    EXPECT_FALSE(Settings().GetIgnoreLayerCollision(3, 32));
    EXPECT_FALSE(Settings().GetIgnoreLayerCollision(-1, 0));
    EXPECT_EQ(CountLogs(error), 2);

    // A short matrix from a file is padded with rows that collide with everything.
    Settings().m_LayerCollisionMatrix.assign(4, 0u);
    // The four zero rows make layers 0 to 3 ignore everything. The repair has to keep them and add
    // 28 more, so (2, 2) stays ignored while (20, 2) falls in an added row and collides.
    Settings().CheckConsistency();
    ASSERT_EQ(Settings().m_LayerCollisionMatrix.size(), 32u);
    EXPECT_TRUE(Settings().GetIgnoreLayerCollision(2, 2));
    EXPECT_FALSE(Settings().GetIgnoreLayerCollision(20, 2));

    // Reset keeps the rows that exist.
    Settings().Reset();
    EXPECT_TRUE(Settings().GetIgnoreLayerCollision(2, 2));
}

TEST_F(Physics2DTest, SettingsRoundTripByteForByte)
{
    Physics2DSettings& original = Settings();
    // The iteration count, the two flags and row 5 all differ from the defaults checked in the
    // first test, so a copy that merely kept its defaults would be noticed.
    original.m_Gravity = Vector2f(1.5f, -3.0f);
    original.m_VelocityIterations = 11;
    original.m_TimeToSleep = 0.75f;
    original.m_RaycastsHitTriggers = false;
    original.m_ChangeStopsCallbacks = true;
    original.m_LayerCollisionMatrix[5] = 0x12345678u;

    std::vector<uint8_t> stream;
    WriteObjectToVector(original, stream);
    // Gravity, material reference, two counts, eleven floats, three flags and
    // their padding, then the 32 rows with their count.
    EXPECT_EQ(stream.size(), 8u + 8u + 8u + 44u + 4u + 4u + 128u);

    Physics2DSettings& copy = Make<Physics2DSettings>();
    ASSERT_TRUE(ReadObjectFromVector(copy, stream));
    EXPECT_EQ(copy.m_Gravity.x, 1.5f);
    EXPECT_EQ(copy.m_VelocityIterations, 11);
    EXPECT_FALSE(copy.m_RaycastsHitTriggers);
    EXPECT_TRUE(copy.m_ChangeStopsCallbacks);
    EXPECT_EQ(copy.m_LayerCollisionMatrix[5], 0x12345678u);
    std::vector<uint8_t> again;
    // Writing the copy again also covers the fields that are not compared by name above.
    WriteObjectToVector(copy, again);
    EXPECT_EQ(again, stream);

    TypeTree tree;
    GenerateTypeTree(original, tree);
    // Each stays false if its child is missing as well as if the child lacks the flag, so one
    // check covers both.
    bool sawGravity = false, sawMatrix = false;
    for (const auto& child : tree.m_Children)
    {
        if (child->m_Name == "m_Gravity")
            sawGravity = (child->m_MetaFlag & 0x200000u) != 0;
        if (child->m_Name == "m_LayerCollisionMatrix")
            sawMatrix = child->m_Type == "vector" && (child->m_MetaFlag & 1u) != 0;
    }
    EXPECT_TRUE(sawGravity) << "m_Gravity lacks its small-vector flag";
    EXPECT_TRUE(sawMatrix) << "m_LayerCollisionMatrix lacks its vector node or flag";
}

TEST_F(Physics2DTest, MaterialRepairsAndRoundTrips)
{
    PhysicsMaterial2D& material = Make<PhysicsMaterial2D>();
    // MakeObject makes no Reset call of its own, so the defaults are asked for before they are
    // read.
    material.Reset();
    EXPECT_EQ(material.friction, 0.4f);
    EXPECT_EQ(material.bounciness, 0.0f);
    material.friction = -1.0f;
    material.bounciness = 200000.0f;
    // Friction is raised to its lower bound of 0, and bounciness of 200000 is cut to its upper
    // bound of 100000.
    material.CheckConsistency();
    EXPECT_EQ(material.friction, 0.0f);
    EXPECT_EQ(material.bounciness, 100000.0f);

    material.SetName("ice");
    // Bounciness keeps its repaired value of 100000, so the stream holds the upper bound itself.
    material.friction = 0.05f;
    std::vector<uint8_t> stream;
    WriteObjectToVector(material, stream);
    PhysicsMaterial2D& copy = Make<PhysicsMaterial2D>();
    ASSERT_TRUE(ReadObjectFromVector(copy, stream));
    EXPECT_STREQ(copy.GetName(), "ice");
    EXPECT_EQ(copy.friction, 0.05f);
    EXPECT_EQ(copy.bounciness, 100000.0f);
    std::vector<uint8_t> again;
    WriteObjectToVector(copy, again);
    EXPECT_EQ(again, stream);
}

// The sleep tunables reach the world: a box resting on the ground sleeps
// once it has rested for the time to sleep; tolerances above its falling
// speed let it fall asleep in the air.
TEST_F(Physics2DTest, TheSleepTunablesDecideWhenABodyFallsAsleep)
{
    // The ground's top face lies at y = 0: the centre at -0.5 plus half the height of 1.
    GameObject& ground = NewGameObject("ground", Vector3f(0.0f, -0.5f, 0.0f));
    Add<BoxCollider2D>(ground).SetSize(Vector2f(10.0f, 1.0f));
    // fewestSteps is the time to sleep counted in steps: 0.5 s * 50 = 25 and 2 s * 50 = 100.
    // mostSteps leaves room for the short drop and for settling.
    struct Case
    {
        float timeToSleep;
        float linearTolerance;
        float startY;
        int fewestSteps, mostSteps;
    };
    // 50 steps a second.
    for (const Case& c :
         {Case{0.5f, 0.01f, 0.52f, 25, 45}, Case{2.0f, 0.01f, 0.52f, 100, 120}, Case{0.5f, 1000.0f, 10.0f, 25, 26}})
    {
        // The sum differs for each case (0.51, 2.01, 1000.5), which is enough to tell them apart
        // in a failure.
        SCOPED_TRACE(c.timeToSleep + c.linearTolerance);
        Settings().m_TimeToSleep = c.timeToSleep;
        Settings().m_LinearSleepTolerance = c.linearTolerance;
        // Box2D restarts a body's sleep timer when either its linear or its angular speed is above
        // tolerance, so the case that sleeps in the air raises both.
        Settings().m_AngularSleepTolerance = c.linearTolerance > 1.0f ? 1000.0f : 2.0f;
        Settings().AwakeAfterLoad(kDidLoadFromDisk);
        GameObject& go = NewGameObject("box", Vector3f(0.0f, c.startY, 0.0f));
        Rigidbody2D& box = Add<Rigidbody2D>(go);
        Add<BoxCollider2D>(go);
        int steps = 0;
        // The cap ends the loop for a body that stays awake; 400 steps then fail the upper bound
        // below.
        while (!box.IsSleeping() && steps < 400)
        {
            Step(1);
            steps++;
        }
        EXPECT_GE(steps, c.fewestSteps);
        EXPECT_LE(steps, c.mostSteps);
        if (c.linearTolerance > 1.0f)
        {
            // In 25 steps a free fall covers about 9.81 * 0.02 * 0.02 * 325 = 1.3 units, so the
            // box should still be near 8.7.
            EXPECT_GT(go.GetTransform().GetPosition().y, 5.0f) << "it was to sleep in the air";
        }
        // The next case needs the spot free. The object's ID stays in the fixture's list, where
        // TearDown finds nothing for it and moves on.
        DestroyObjectWithChecks(&go);
    }
    // Hands the defaults over again, so that the tolerance of 1000 does not stay in force after
    // the test.
    Settings().Reset();
    Settings().AwakeAfterLoad(kDidLoadFromDisk);
}

TEST_F(Physics2DTest, GravityChangesWakeOnlyBodiesThatFeelIt)
{
    b2World& world = *GetWorld2D();
    b2BodyDef def;
    def.type = b2_dynamicBody;
    // Both bodies start asleep, so being awake later can only come from the gravity change. Box2D
    // copies the definition, which is why it can be edited and used again for the second body.
    def.awake = false;
    b2Body* feels = world.CreateBody(&def);
    def.gravityScale = 0.0f;
    b2Body* floats = world.CreateBody(&def);

    Settings().m_Gravity = Vector2f(0.0f, 0.0f);
    Settings().AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_FALSE(feels->IsAwake()) << "zero gravity woke a sleeping body";
    EXPECT_EQ(world.GetGravity().y, 0.0f);

    Settings().m_Gravity = Vector2f(0.0f, -20.0f);
    Settings().AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_TRUE(feels->IsAwake());
    EXPECT_FALSE(floats->IsAwake()) << "a body with gravity scale 0 was woken";
    // These bodies were made straight in the world, and the fixture tracks only engine objects, so
    // the test removes them itself.
    world.DestroyBody(feels);
    world.DestroyBody(floats);
}

TEST_F(Physics2DTest, AnEmptyWorldIsReplacedAfterAnUnloadAndAFullOneKept)
{
    // AwakeAfterLoad is deliberately not called: an x of 2 in the world can then come only from
    // the replacement.
    Settings().m_Gravity = Vector2f(2.0f, -1.0f);
    RecreateWorld2DIfEmpty();
    EXPECT_EQ(GetWorld2D()->GetGravity().x, 2.0f) << "the new world lacks the settings' gravity";
    // A new world already counts one body, so empty does not mean a count of zero here.
    EXPECT_EQ(GetWorld2D()->GetBodyCount(), 1);

    b2BodyDef def;
    b2Body* kept = GetWorld2D()->CreateBody(&def);
    // A replaced world would show 7 here, while a kept one still shows the 2 from before.
    Settings().m_Gravity = Vector2f(7.0f, 0.0f);
    RecreateWorld2DIfEmpty();
    EXPECT_EQ(GetWorld2D()->GetGravity().x, 2.0f) << "a world that still holds a body was replaced";
    GetWorld2D()->DestroyBody(kept);
}

TEST_F(Physics2DTest, TheManagerStepsTheWorldWithTheFixedStep)
{
    Physics2DManager& manager = *GetPhysics2DManager();
    ASSERT_EQ(GetIPhysics2D(), &manager) << "the module did not register its manager";
    b2BodyDef def;
    def.type = b2_dynamicBody;
    b2Body* body = GetWorld2D()->CreateBody(&def);
    // Box2D leaves a body without fixtures massless, and gravity off.
    b2MassData unit{1.0f, b2Vec2(0.0f, 0.0f), 1.0f};
    body->SetMassData(&unit);
    // Five times the host's default step, so the two cannot be confused: 9.81 * 0.1 = 0.981,
    // against about 0.196 for a step of 0.02.
    Host().fixedDeltaTime = 0.1f;
    const uint64_t before = manager.GetFixedStepCount();
    manager.FixedUpdate();
    EXPECT_EQ(manager.GetFixedStepCount(), before + 1);
    EXPECT_NEAR(body->GetLinearVelocity().y, -0.981f, 1e-5f) << "the step did not use the host's fixed step";
    EXPECT_TRUE(manager.GetTransformMessagesEnabled());
    GetWorld2D()->DestroyBody(body);
}
} // namespace
