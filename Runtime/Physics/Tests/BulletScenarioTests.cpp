#include "Runtime/Physics/Tests/PhysicsTestFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Geometry/Intersection.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/FixedJoint.h"
#include "Runtime/Physics/InteractiveCloth.h"
#include "Runtime/Physics/KitMath.h"
#include "Runtime/Core/Geometry/DynamicVBO.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Physics/MemoryStream.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SphereCollider.h"
#include "Runtime/Physics/WheelCollider.h"

using namespace PhysicsTests;

// The physics library's aligned allocation, which the kit's SDK routes.
void* btAlignedAllocInternal(size_t size, int alignment);
void btAlignedFreeInternal(void* ptr);

namespace BulletScenarioTestsLocal
{
class BulletTest : public PhysicsTest
{
protected:
    const PhysicsKit::Driver& Driver() override { return PhysicsKit::GetBulletDriver(); }

    // Fixed steps as the player runs them, the clock following.
    void Steps(int count, float dt = 0.02f)
    {
        Clock().fixedDeltaTime = dt;
        for (int i = 0; i < count; ++i)
        {
            Clock().fixedTime += dt;
            Clock().time = Clock().fixedTime;
            Clock().inFixedStep = true;
            Manager().FixedUpdate();
            Clock().inFixedStep = false;
        }
    }
    GameObject& Ground(const char* name = "ground")
    {
        GameObject& go = NewGameObject(name);
        Add<BoxCollider>(go).SetSize(Vector3f(20, 1, 20));
        return go;
    }
    // Two hundred boxes and balls dropped on the ground for 500 steps: FNV-1a
    // over the bits of every pose.
    uint64_t FallenPileHash()
    {
        m_Pile.push_back(&Ground());
        std::vector<Rigidbody*> bodies;
        for (int i = 0; i < 200; ++i)
        {
            GameObject& go = NewGameObject("body");
            m_Pile.push_back(&go);
            go.GetTransform().SetPosition(
                Vector3f(float(i % 5) * 1.1f - 2.2f, 1.0f + float(i / 25) * 1.2f, float((i / 5) % 5) * 1.1f - 2.2f));
            go.GetTransform().SetRotation(EulerToQuaternion(Vector3f(0.1f * float(i % 7), 0.2f * float(i % 3), 0)));
            if (i % 2 == 0)
                Add<BoxCollider>(go).SetSize(Vector3f(1, 0.5f, 1));
            else
                Add<SphereCollider>(go).SetRadius(0.45f);
            bodies.push_back(&Add<Rigidbody>(go));
        }
        Steps(500);
        uint64_t hash = 1469598103934665603ull;
        for (Rigidbody* body : bodies)
        {
            const Vector3f p = body->GetPosition();
            const Quaternionf q = body->GetRotation();
            const float values[7] = {p.x, p.y, p.z, q.x, q.y, q.z, q.w};
            for (float v : values)
            {
                uint32_t bits;
                std::memcpy(&bits, &v, 4);
                for (int k = 0; k < 4; ++k)
                {
                    hash ^= (bits >> (8 * k)) & 0xFFu;
                    hash *= 1099511628211ull;
                }
            }
        }
        return hash;
    }
    std::vector<GameObject*> m_Pile;
    GameObject& Ball(const char* name, const Vector3f& at, float radius = 0.5f)
    {
        GameObject& go = NewGameObject(name);
        go.GetTransform().SetPosition(at);
        Add<SphereCollider>(go).SetRadius(radius);
        Add<Rigidbody>(go);
        return go;
    }
};

bool Near(const Vector3f& a, const Vector3f& b, float tolerance)
{
    return Magnitude(a - b) <= tolerance;
}
} // namespace BulletScenarioTestsLocal

using namespace BulletScenarioTestsLocal;

TEST_F(BulletTest, ASphereDroppedOnABoxComesToRestOnItsTop)
{
    Ground();
    GameObject& ball = Ball("ball", Vector3f(0, 3, 0));
    Steps(100);
    const Vector3f p = ball.GetTransform().GetPosition();
    EXPECT_NEAR(1.0f, p.y, 0.05f) << "the box's top at 0.5 plus the radius";
    EXPECT_NEAR(0.0f, p.x, 1e-3f);
    EXPECT_LT(Magnitude(ball.QueryComponent<Rigidbody>()->GetVelocity()), 0.1f);
}

TEST_F(BulletTest, TouchingBodiesHearEnterStayAndExitOnBothSides)
{
    GameObject& ground = Ground();
    AddProbe(ground);
    GameObject& ball = Ball("ball", Vector3f(0, 1.1f, 0));
    AddProbe(ball);
    Rigidbody& body = *ball.QueryComponent<Rigidbody>();
    std::vector<std::string> firstTouch;
    for (int i = 0; i < 30 && firstTouch.empty(); ++i)
    {
        Heard().clear();
        Steps(1);
        firstTouch = Heard();
    }
    // The older actor is the pair's first: it hears each message first.
    EXPECT_EQ((std::vector<std::string>{"ground:Enter", "ball:Enter", "ground:Stay", "ball:Stay"}), firstTouch)
        << "start and touch of one step: Enter before Stay, each to both sides";
    Heard().clear();
    SeenCollisions().clear();
    Steps(1);
    EXPECT_EQ((std::vector<std::string>{"ground:Stay", "ball:Stay"}), Heard());

    // The record as each side sees the other.
    ASSERT_EQ(2u, SeenCollisions().size());
    const SeenCollision& seenByGround = SeenCollisions()[0];
    const SeenCollision& seenByBall = SeenCollisions()[1];
    EXPECT_EQ("ground", seenByBall.otherCollider);
    EXPECT_EQ("null", seenByBall.otherBody) << "the ground is static";
    EXPECT_EQ("ball", seenByGround.otherCollider);
    EXPECT_EQ("ball", seenByGround.otherBody);
    EXPECT_LT(0u, seenByBall.contacts);
    EXPECT_EQ("ball", seenByBall.firstThisCollider);
    EXPECT_EQ("ground", seenByGround.firstThisCollider);
    EXPECT_GT(seenByBall.firstNormal.y, 0.9f) << "from the other collider towards this one";
    EXPECT_LT(seenByGround.firstNormal.y, -0.9f) << "the other side sees it turned";
    EXPECT_NEAR(seenByBall.relativeVelocity.y, -seenByGround.relativeVelocity.y, 1e-6f);

    body.SetPosition(Vector3f(0, 10, 0));
    body.SetVelocity(Vector3f(0, 0, 0));
    Heard().clear();
    Steps(1);
    EXPECT_EQ((std::vector<std::string>{"ground:Exit", "ball:Exit"}), Heard());
}

TEST_F(BulletTest, ABodyRestsOnTheGroundOnlyWhileTheirLayersCollideAlsoWhenEitherChangesAfterCreation)
{
    // Layers 3 and 5 do not collide. A layer set later (after the first step,
    // or once the ball rests on the ground), or a kinematic body made dynamic
    // after the first step, decides from then on.
    std::vector<uint32_t> matrix(32, 0xFFFFFFFFu);
    matrix[3] &= ~(1u << 5);
    matrix[5] &= ~(1u << 3);
    Manager().SetLayerCollisionMatrix(matrix);
    Manager().AwakeAfterLoad(kDefaultAwakeFromLoad);
    const struct
    {
        int groundLayer;
        int ballLayer;
        int ballLayerLater; // -1: kept
        int changeAfter;    // steps
        bool kinematicFirst;
        bool rests;
    } cases[] = {
        {0, 0, -1, 1, false, true},  {3, 5, -1, 1, false, false}, {3, 3, -1, 1, false, true},
        {3, 3, 5, 1, false, false},  {3, 5, 0, 1, false, true},   {0, 0, -1, 1, true, true},
        {3, 3, 5, 40, false, false},
    };
    for (const auto& c : cases)
    {
        GameObject& ground = Ground();
        ground.SetLayer(c.groundLayer);
        GameObject& ball = Ball("ball", Vector3f(0, 2, 0));
        ball.SetLayer(c.ballLayer);
        Rigidbody& body = *ball.QueryComponent<Rigidbody>();
        body.SetIsKinematic(c.kinematicFirst);
        Steps(c.changeAfter);
        if (c.ballLayerLater >= 0)
            ball.SetLayer(c.ballLayerLater);
        body.SetIsKinematic(false);
        Steps(100);
        const float y = ball.GetTransform().GetPosition().y;
        if (c.rests)
            EXPECT_NEAR(1.0f, y, 0.05f) << "ground " << c.groundLayer << ", ball " << c.ballLayer << " then "
                                        << c.ballLayerLater << (c.kinematicFirst ? ", kinematic first" : "");
        else
            EXPECT_LT(y, -1.0f) << "ground " << c.groundLayer << ", ball " << c.ballLayer << " then "
                                << c.ballLayerLater << " after " << c.changeAfter << " steps";
        DestroyObjectWithChecks(&ball);
        DestroyObjectWithChecks(&ground);
    }
}

TEST_F(BulletTest, ABodyRestingOnTheGroundFallsThroughOnceTheMatrixKeepsTheirLayersApart)
{
    GameObject& ground = Ground();
    ground.SetLayer(3);
    GameObject& ball = Ball("ball", Vector3f(0, 2, 0));
    ball.SetLayer(5);
    Steps(40);
    ASSERT_NEAR(1.0f, ball.GetTransform().GetPosition().y, 0.05f) << "layers 3 and 5 collide at first";
    std::vector<uint32_t> matrix(32, 0xFFFFFFFFu);
    matrix[3] &= ~(1u << 5);
    matrix[5] &= ~(1u << 3);
    Manager().SetLayerCollisionMatrix(matrix);
    Manager().AwakeAfterLoad(kDefaultAwakeFromLoad);
    Steps(100);
    EXPECT_LT(ball.GetTransform().GetPosition().y, -1.0f);
}

TEST_F(BulletTest, TriggerMessagesReachTheCollidersAndTheBodiesAboveThem)
{
    struct Case
    {
        const char* name;
        bool otherIsTrigger;
        bool triggerHasParentBody;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {"a body's solid child enters a trigger",
         false,
         false,
         {"trigger:TriggerEnter:child", "parent:TriggerEnter:trigger"}},
        {"a body's trigger child enters a trigger",
         true,
         false,
         {"trigger:TriggerEnter:child", "parent:TriggerEnter:trigger", "child:TriggerEnter:trigger"}},
        {"a trigger under a body of its own",
         false,
         true,
         {"trigger:TriggerEnter:child", "parent:TriggerEnter:trigger", "holder:TriggerEnter:child"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject* holder = nullptr;
        if (c.triggerHasParentBody)
        {
            holder = &NewGameObject("holder");
            holder->GetTransform().SetPosition(Vector3f(0, 0, 0));
            Rigidbody& held = Add<Rigidbody>(*holder);
            held.SetIsKinematic(true);
            AddProbe(*holder);
        }
        GameObject& trigger = NewGameObject("trigger", holder);
        trigger.GetTransform().SetLocalPosition(Vector3f(0, 0, 0));
        auto& box = Add<BoxCollider>(trigger);
        box.SetSize(Vector3f(2, 2, 2));
        box.SetIsTrigger(true);
        AddProbe(trigger);

        GameObject& parent = NewGameObject("parent");
        parent.GetTransform().SetPosition(Vector3f(0, 3, 0));
        Add<Rigidbody>(parent).SetUseGravity(false);
        AddProbe(parent);
        GameObject& child = NewGameObject("child", &parent);
        child.GetTransform().SetLocalPosition(Vector3f(0, 0, 0));
        auto& sphere = Add<SphereCollider>(child);
        sphere.SetIsTrigger(c.otherIsTrigger);
        AddProbe(child);
        Steps(1);
        Heard().clear();
        parent.GetTransform().SetPosition(Vector3f(0, 0.5f, 0));
        Steps(1);
        EXPECT_EQ(c.heard, Heard());

        Heard().clear();
        Steps(1);
        ASSERT_FALSE(Heard().empty());
        EXPECT_EQ("trigger:TriggerStay:child", Heard()[0]);
        parent.GetTransform().SetPosition(Vector3f(0, 6, 0));
        Heard().clear();
        Steps(1);
        ASSERT_FALSE(Heard().empty());
        EXPECT_EQ("trigger:TriggerExit:child", Heard()[0]);

        DestroyObjectWithChecks(&parent);
        DestroyObjectWithChecks(&trigger);
        if (holder != nullptr)
            DestroyObjectWithChecks(holder);
        Steps(1);
        Heard().clear();
    }
}

TEST_F(BulletTest, InterpolatedBodiesAreShownBetweenStepsAndTeleportedOnesWhereTheyWerePut)
{
    GameObject& interpolated = Ball("interpolated", Vector3f(0, 50, 0));
    GameObject& extrapolated = Ball("extrapolated", Vector3f(5, 50, 0));
    Rigidbody& a = *interpolated.QueryComponent<Rigidbody>();
    Rigidbody& b = *extrapolated.QueryComponent<Rigidbody>();
    a.SetInterpolation(Rigidbody::kInterpolate);
    b.SetInterpolation(Rigidbody::kExtrapolate);
    b.SetAngularVelocity(Vector3f(0, 2, 0));
    Steps(3);
    const Vector3f before = a.GetPosition();
    Manager().ResetInterpolatedTransforms();
    Steps(1);
    const Vector3f after = a.GetPosition();
    ASSERT_GT(Magnitude(after - before), 0.01f) << "the body falls";

    // At the time of the last step the interpolated body is shown where it was before it.
    Clock().time = Clock().fixedTime;
    Manager().InterpolateRigidbodies();
    EXPECT_TRUE(Near(before, interpolated.GetTransform().GetPosition(), 1e-4f));
    EXPECT_TRUE(Near(b.GetPosition(), extrapolated.GetTransform().GetPosition(), 1e-4f));
    // Half a step later: half way; the extrapolated one ahead by its velocity.
    Clock().time = Clock().fixedTime + 0.01;
    Manager().InterpolateRigidbodies();
    EXPECT_TRUE(Near((before + after) * 0.5f, interpolated.GetTransform().GetPosition(), 1e-4f));
    EXPECT_TRUE(Near(b.GetPosition() + b.GetVelocity() * 0.01f, extrapolated.GetTransform().GetPosition(), 1e-4f));
    EXPECT_NEAR(0.02f, QuaternionAngle(b.GetRotation(), extrapolated.GetTransform().GetRotation()), 1e-3f)
        << "turned ahead at 2 rad/s for 0.01 s";

    // A script puts the body somewhere in this frame: shown there, not between.
    Manager().ResetInterpolatedTransforms();
    Steps(1);
    interpolated.GetTransform().SetPosition(Vector3f(0, 20, 0));
    Clock().time = Clock().fixedTime + 0.01;
    Manager().InterpolateRigidbodies();
    EXPECT_EQ(Vector3f(0, 20, 0), interpolated.GetTransform().GetPosition());
}

TEST_F(BulletTest, RaysFindShapesWhereTheyAreNowAcrossMovesStepsAndRepeatedQueries)
{
    // Straight down from high above x, the top of what stands there.
    auto topAt = [&](float x, float& top)
    {
        RaycastHit hit;
        if (!Manager().Raycast(Ray{Vector3f(x, 100, 0), Vector3f(0, -1, 0)}, hit, -1, 1000.0f))
            return false;
        top = hit.m_Point.y;
        return true;
    };
    float top = 0;
    GameObject& box = NewGameObject("box");
    Add<BoxCollider>(box).SetSize(Vector3f(1, 1, 1));
    ASSERT_TRUE(topAt(0, top));
    EXPECT_NEAR(0.5f, top, 0.01f) << "the box's top, within its margin";
    box.GetTransform().SetPosition(Vector3f(5, 1, 0));
    EXPECT_FALSE(topAt(0, top)) << "moved away with no step between";
    ASSERT_TRUE(topAt(5, top));
    EXPECT_NEAR(1.5f, top, 0.01f);

    // Falling bodies, one solid and one a trigger shape of its own, are met
    // where each step of the kit's scene left them (no transform is written
    // between), however many queries ran between steps.
    for (bool trigger : {false, true})
    {
        const float x = trigger ? 20.0f : 10.0f;
        GameObject& ball = Ball(trigger ? "trigger" : "solid", Vector3f(x, 50, 0));
        ball.QueryComponent<SphereCollider>()->SetIsTrigger(trigger);
        PhysicsKit::Actor& actor = *ball.QueryComponent<Rigidbody>()->GetActor();
        for (int round = 0; round < 3; ++round)
        {
            for (int step = 0; step < 10; ++step)
            {
                actor.getScene().simulate(0.02f);
                actor.getScene().flushStream();
                actor.getScene().fetchResults(PhysicsKit::kRigidBodyFinished, true);
            }
            const float y = actor.getGlobalPose().t.y;
            ASSERT_LT(y, 50.0f - 0.1f * float(round)) << "the ball falls";
            for (int query = 0; query < 2; ++query)
            {
                // Across, at the height it fell to: clear of where it was.
                RaycastHit hit;
                ASSERT_TRUE(Manager().Raycast(Ray{Vector3f(x, y, -100), Vector3f(0, 0, 1)}, hit, -1, 1000.0f))
                    << trigger << " round " << round;
                EXPECT_NEAR(-0.5f, hit.m_Point.z, 1e-3f);
            }
        }
    }
}

TEST_F(BulletTest, DragSlowsAFallingBodyOnceAStepWhetherOrNotQueriesRanBetweenSteps)
{
    // A query between steps brings the boxes up to date itself, so the step
    // after it takes another path to the same damping.
    constexpr float kDrag = 2.0f, kDt = 0.02f;
    constexpr int kSteps = 20;
    struct Case
    {
        const char* name;
        bool rayBetweenSteps;
    };
    const Case cases[] = {{"steps alone", false}, {"a ray between steps", true}};
    float fallen[std::size(cases)] = {};
    for (size_t c = 0; c < std::size(cases); ++c)
    {
        const float x = 10.0f * float(c);
        GameObject& ball = Ball(cases[c].name, Vector3f(x, 100, 0));
        Rigidbody& body = *ball.QueryComponent<Rigidbody>();
        body.SetDrag(kDrag);
        for (int step = 0; step < kSteps; ++step)
        {
            Steps(1, kDt);
            RaycastHit hit;
            if (cases[c].rayBetweenSteps)
            {
                ASSERT_TRUE(Manager().Raycast(Ray{Vector3f(x, 200, 0), Vector3f(0, -1, 0)}, hit, -1, 1000.0f));
            }
        }
        fallen[c] = body.GetVelocity().y;
        DestroyObjectWithChecks(&ball);
    }
    // Each step scales the speed by 1 - dt x drag, then gravity adds to it.
    float expected = 0.0f;
    for (int step = 0; step < kSteps; ++step)
        expected = expected * (1.0f - kDt * kDrag) - 9.81f * kDt;
    for (size_t c = 0; c < std::size(cases); ++c)
        EXPECT_NEAR(expected, fallen[c], 1e-4f) << cases[c].name << ": drag applied other than once a step";
    EXPECT_EQ(fallen[0], fallen[1]) << "a query between steps changed the damping's bits";
}

TEST_F(BulletTest, FreeingAFrozenAxisWakesASleepingBody)
{
    Ground();
    GameObject& ball = Ball("ball", Vector3f(0, 1.0f, 0));
    Rigidbody& body = *ball.QueryComponent<Rigidbody>();
    body.SetConstraints(2);
    for (int i = 0; i < 200 && !body.IsSleeping(); ++i)
        Steps(1);
    ASSERT_TRUE(body.IsSleeping()) << "a body at rest falls asleep";
    body.SetConstraints(2 | 8);
    EXPECT_TRUE(body.IsSleeping()) << "freezing an axis wakes nothing";
    body.SetConstraints(0);
    EXPECT_FALSE(body.IsSleeping());
}

TEST_F(BulletTest, TwoHundredBodiesFallTheSameWayEveryRun)
{
    EXPECT_EQ(609846745265625298ull, FallenPileHash())
        << "pinned hash; a change means the simulation no longer repeats";
}

TEST_F(BulletTest, BoxesOfOneSizeKeepTheirOwnMaterialsAndSizes)
{
    // Like boxes may share their collision geometry; each contact must still
    // find its own collider's material, and a resize must reach that box only.
    Ground();
    PhysicMaterial& bouncy = Make<PhysicMaterial>();
    bouncy.bounciness = 1.0f;
    bouncy.bounceCombine = PhysicsKit::kCombineMax;
    bouncy.AwakeAfterLoad(kDefaultAwakeFromLoad);
    const struct
    {
        const char* name;
        float x;
        bool bounces;
        float side; // after a few steps of the fall
        float rest; // on the ground's top at 0.5
    } cases[] = {
        {"grown", -3.0f, false, 2.0f, 1.5f}, {"bouncy", 0.0f, true, 1.0f, 1.0f}, {"dull", 3.0f, false, 1.0f, 1.0f}};
    std::vector<BoxCollider*> boxes;
    for (const auto& c : cases)
    {
        GameObject& go = NewGameObject(c.name);
        go.GetTransform().SetPosition(Vector3f(c.x, 3.0f, 0));
        boxes.push_back(&Add<BoxCollider>(go));
        if (c.bounces)
            boxes.back()->SetMaterial(PPtr<PhysicMaterial>(&bouncy));
        Add<Rigidbody>(go);
    }
    Steps(10);
    for (size_t i = 0; i < boxes.size(); ++i)
        boxes[i]->SetSize(Vector3f(1, 1, 1) * cases[i].side);
    // The fall of two units takes some 32 steps; then the highest point after.
    Steps(30);
    std::vector<float> highest(boxes.size(), 0.0f);
    for (int s = 0; s < 40; ++s)
    {
        Steps(1);
        for (size_t i = 0; i < boxes.size(); ++i)
            highest[i] = std::max(highest[i], boxes[i]->GetTransform().GetPosition().y);
    }
    for (size_t i = 0; i < boxes.size(); ++i)
        if (cases[i].bounces)
            EXPECT_GT(highest[i], cases[i].rest + 1.0f) << cases[i].name << " lost its material's bounce";
        else
            EXPECT_LT(highest[i], cases[i].rest + 0.1f) << cases[i].name << " bounced with another box's material";

    bouncy.bounciness = 0.0f;
    bouncy.AwakeAfterLoad(kDefaultAwakeFromLoad);
    Steps(300);
    for (size_t i = 0; i < boxes.size(); ++i)
        EXPECT_NEAR(cases[i].rest, boxes[i]->GetTransform().GetPosition().y, 0.05f)
            << cases[i].name << " rests at another box's size";
}

TEST_F(BulletTest, EachContactBouncesWithTheMaterialsOfTheTwoCollidersThatMeet)
{
    // A contact finds its collider through a compound's child, a mesh's
    // triangle, a box shared by like actors or a shape of the actor's own:
    // only a bouncy collider that touches may make the body bounce.
    PhysicMaterial& bouncy = Make<PhysicMaterial>();
    bouncy.bounciness = 1.0f;
    bouncy.bounceCombine = PhysicsKit::kCombineMax;
    bouncy.AwakeAfterLoad(kDefaultAwakeFromLoad);
    const PPtr<PhysicMaterial> none;
    const PPtr<PhysicMaterial> bounce(&bouncy);
    enum Floor
    {
        kBoxFloor,
        kMeshFloor
    };
    enum Body
    {
        kBox,
        kBall,
        kTwoBoxes // one over the other; the first is the upper one
    };
    const struct
    {
        const char* name;
        Floor floor;
        bool floorBounces;
        Body body;
        bool firstBounces;
        bool secondBounces;
        bool bounces;
    } cases[] = {
        {"box on a bouncy box", kBoxFloor, true, kBox, false, false, true},
        {"bouncy box on a box", kBoxFloor, false, kBox, true, false, true},
        {"box on a box", kBoxFloor, false, kBox, false, false, false},
        {"box on a bouncy mesh", kMeshFloor, true, kBox, false, false, true},
        {"bouncy ball on a mesh", kMeshFloor, false, kBall, true, false, true},
        {"ball on a mesh", kMeshFloor, false, kBall, false, false, false},
        {"ball on a bouncy box", kBoxFloor, true, kBall, false, false, true},
        {"bouncy lower child on a box", kBoxFloor, false, kTwoBoxes, false, true, true},
        {"bouncy upper child on a box", kBoxFloor, false, kTwoBoxes, true, false, false},
        {"bouncy upper child on a mesh", kMeshFloor, false, kTwoBoxes, true, false, false},
    };
    // Each lane's floor, 2 x 2 with its top at y = 0.5.
    const int32_t triangles[6] = {0, 2, 1, 0, 3, 2};
    std::vector<Transform*> falling;
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const auto& c = cases[i];
        const float x = float(i) * 4.0f;
        GameObject& floor = NewGameObject("floor");
        if (c.floor == kBoxFloor)
        {
            floor.GetTransform().SetPosition(Vector3f(x, 0, 0));
            auto& box = Add<BoxCollider>(floor);
            box.SetSize(Vector3f(2, 1, 2));
            box.SetMaterial(c.floorBounces ? bounce : none);
        }
        else
        {
            const Vector3f corners[4] = {{x - 1, 0.5f, -1}, {x + 1, 0.5f, -1}, {x + 1, 0.5f, 1}, {x - 1, 0.5f, 1}};
            Mesh& mesh = Make<Mesh>();
            mesh.SetVertices(corners, 4);
            ASSERT_TRUE(mesh.SetIndices(triangles, 6, 0, kPrimitiveTriangles));
            auto& collider = Add<MeshCollider>(floor);
            collider.SetSharedMesh(PPtr<Mesh>(&mesh));
            collider.SetMaterial(c.floorBounces ? bounce : none);
        }
        GameObject& go = NewGameObject(c.name);
        go.GetTransform().SetPosition(Vector3f(x, 3.0f, 0));
        if (c.body == kBall)
            Add<SphereCollider>(go).SetMaterial(c.firstBounces ? bounce : none);
        else if (c.body == kBox)
            Add<BoxCollider>(go).SetMaterial(c.firstBounces ? bounce : none);
        else
        {
            auto& upper = Add<BoxCollider>(go);
            upper.SetCenter(Vector3f(0, 0.5f, 0));
            upper.SetMaterial(c.firstBounces ? bounce : none);
            auto& lower = Add<BoxCollider>(go);
            lower.SetCenter(Vector3f(0, -0.5f, 0));
            lower.SetMaterial(c.secondBounces ? bounce : none);
        }
        Add<Rigidbody>(go);
        falling.push_back(&go.GetTransform());
    }
    // The rise after the lowest point of the fall: a bounce of restitution 1
    // climbs back most of the way, a dull landing stays.
    std::vector<float> lowest(falling.size(), 1e9f), rise(falling.size(), 0.0f);
    for (int s = 0; s < 80; ++s)
    {
        Steps(1);
        for (size_t i = 0; i < falling.size(); ++i)
        {
            const float y = falling[i]->GetPosition().y;
            lowest[i] = std::min(lowest[i], y);
            rise[i] = std::max(rise[i], y - lowest[i]);
        }
    }
    for (size_t i = 0; i < falling.size(); ++i)
    {
        EXPECT_LT(lowest[i], 2.0f) << cases[i].name << " reached its floor";
        if (cases[i].bounces)
            EXPECT_GT(rise[i], 0.8f) << cases[i].name << " lost a touching collider's bounce";
        else
            EXPECT_LT(rise[i], 0.3f) << cases[i].name << " bounced with a collider that does not touch";
    }
}

TEST_F(BulletTest, ABoxSlidesAsFarAsTheFrictionOfItsAndItsFloorsMaterialsCombined)
{
    // Each lane a floor and a box pushed along it; where both share one
    // material, that material still combines with itself by its own mode,
    // and two materials combine by the higher-ranked of their modes.
    const struct
    {
        const char* name;
        int boxCombine;
        float boxFriction;
        int floorCombine; // mode and friction alike: one material for both
        float floorFriction;
        float combined;
    } cases[] = {
        {"one material, average", PhysicsKit::kCombineAverage, 0.5f, PhysicsKit::kCombineAverage, 0.5f, 0.5f},
        {"one material, minimum", PhysicsKit::kCombineMin, 0.5f, PhysicsKit::kCombineMin, 0.5f, 0.5f},
        {"one material, product", PhysicsKit::kCombineMultiply, 0.5f, PhysicsKit::kCombineMultiply, 0.5f, 0.25f},
        {"one material, maximum", PhysicsKit::kCombineMax, 0.25f, PhysicsKit::kCombineMax, 0.25f, 0.25f},
        {"one material, product of 0.8", PhysicsKit::kCombineMultiply, 0.8f, PhysicsKit::kCombineMultiply, 0.8f, 0.64f},
        {"product box on an average floor", PhysicsKit::kCombineMultiply, 0.5f, PhysicsKit::kCombineAverage, 0.8f,
         0.4f},
        {"average box on a product floor", PhysicsKit::kCombineAverage, 0.5f, PhysicsKit::kCombineMultiply, 0.8f, 0.4f},
        {"minimum box on an average floor", PhysicsKit::kCombineMin, 0.3f, PhysicsKit::kCombineAverage, 0.6f, 0.3f},
    };
    const float speed = 4.0f, start = -8.0f;
    std::vector<Rigidbody*> boxes;
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const auto& c = cases[i];
        auto material = [&](int mode, float friction) -> PhysicMaterial&
        {
            PhysicMaterial& made = Make<PhysicMaterial>();
            made.dynamicFriction = made.staticFriction = friction;
            made.frictionCombine = mode;
            made.AwakeAfterLoad(kDefaultAwakeFromLoad);
            return made;
        };
        PhysicMaterial& boxMaterial = material(c.boxCombine, c.boxFriction);
        const bool shared = c.floorCombine == c.boxCombine && c.floorFriction == c.boxFriction;
        PhysicMaterial& floorMaterial = shared ? boxMaterial : material(c.floorCombine, c.floorFriction);
        const float z = float(i) * 4.0f;
        GameObject& floor = NewGameObject("floor");
        floor.GetTransform().SetPosition(Vector3f(0, 0, z));
        auto& floorBox = Add<BoxCollider>(floor);
        floorBox.SetSize(Vector3f(20, 1, 3));
        floorBox.SetMaterial(PPtr<PhysicMaterial>(&floorMaterial));
        GameObject& go = NewGameObject(c.name);
        go.GetTransform().SetPosition(Vector3f(start, 1.0f, z));
        Add<BoxCollider>(go).SetMaterial(PPtr<PhysicMaterial>(&boxMaterial));
        boxes.push_back(&Add<Rigidbody>(go));
    }
    Steps(1);
    for (Rigidbody* body : boxes)
        body->SetVelocity(Vector3f(speed, 0, 0));
    Steps(150);
    for (size_t i = 0; i < boxes.size(); ++i)
    {
        // A slide to rest under friction f covers v^2 / (2 f g).
        const float expected = speed * speed / (2.0f * cases[i].combined * 9.81f);
        EXPECT_NEAR(expected, boxes[i]->GetPosition().x - start, expected * 0.15f) << cases[i].name;
    }
}

TEST_F(BulletTest, ASceneMadeAgainAfterAReleaseSimulatesAsAFreshOne)
{
    // The second scene takes the first one's collision configuration, its
    // pools full of the blocks the first pile's contacts gave back.
    const uint64_t fresh = FallenPileHash();
    for (GameObject* go : m_Pile)
        DestroyObjectWithChecks(go);
    m_Pile.clear();
    ASSERT_EQ(0u, GetPhysicsScene()->getNbActors());
    ASSERT_EQ(0u, GetPhysicsScene()->getNbStaticShapes()) << "the scene must be empty to be made again";
    RecreateSceneIfEmpty();
    EXPECT_EQ(fresh, FallenPileHash()) << "the pile fell otherwise in the scene made again";
}

TEST_F(BulletTest, TheLibrarysBlocksComeAlignedAndClearedWhereFreedBytesLay)
{
    // The library's pools and arrays count on cleared blocks: a block made
    // where a dirty one was freed must still read zero, at its alignment.
    struct Case
    {
        size_t size;
        int alignment;
    };
    const Case cases[] = {{1, 16}, {40, 16}, {4096, 16}, {70000, 16}, {3 << 20, 16}, {200, 64}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.size << " bytes at " << c.alignment);
        void* dirty = std::malloc(c.size + 128);
        ASSERT_NE(nullptr, dirty);
        std::memset(dirty, 0xAB, c.size + 128);
        std::free(dirty);
        auto* block = static_cast<unsigned char*>(btAlignedAllocInternal(c.size, c.alignment));
        ASSERT_NE(nullptr, block);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(block) % uintptr_t(c.alignment));
        EXPECT_EQ(c.size, size_t(std::count(block, block + c.size, 0))) << "a byte of the block was not cleared";
        std::memset(block, 0xCD, c.size);
        btAlignedFreeInternal(block);
    }
}

TEST_F(BulletTest, APileFallsTheSameInAnUnsteppedScenesSmallPoolsAsInAFullScene)
{
    // Eighty boxes on a ground: more touching pairs than the small pools hold,
    // so the step runs past them. Every pose's bits must match.
    auto fall = [](uint32_t flags)
    {
        PhysicsKit::SceneDesc desc;
        desc.flags = flags;
        PhysicsKit::Scene* scene = GetPhysicsSDK()->createScene(desc);
        scene->setGravity(PhysicsKit::Vec3(0.0f, -9.81f, 0.0f));
        PhysicsKit::ShapeDesc groundBox;
        groundBox.dimensions = PhysicsKit::Vec3(20.0f, 0.5f, 20.0f);
        PhysicsKit::ActorDesc ground;
        ground.globalPose.t = PhysicsKit::Vec3(0.0f, -0.5f, 0.0f);
        ground.shapes.push_back(&groundBox);
        scene->createActor(ground);
        PhysicsKit::ShapeDesc box;
        box.dimensions = PhysicsKit::Vec3(0.5f, 0.5f, 0.5f);
        PhysicsKit::BodyDesc body;
        body.mass = 1.0f;
        std::vector<PhysicsKit::Actor*> boxes;
        for (int i = 0; i < 80; ++i)
        {
            PhysicsKit::ActorDesc actor;
            actor.body = &body;
            actor.globalPose.t =
                PhysicsKit::Vec3(float(i % 4) * 1.02f, 0.6f + float(i / 16) * 1.1f, float((i / 4) % 4) * 1.02f);
            actor.shapes.push_back(&box);
            boxes.push_back(scene->createActor(actor));
        }
        std::vector<float> poses;
        for (int step = 0; step < 150; ++step)
        {
            scene->simulate(0.02f);
            scene->flushStream();
            scene->fetchResults(PhysicsKit::kRigidBodyFinished, true);
        }
        for (PhysicsKit::Actor* actor : boxes)
        {
            const PhysicsKit::Pose pose = actor->getGlobalPose();
            poses.insert(poses.end(), {pose.t.x, pose.t.y, pose.t.z});
            for (const auto& row : pose.M.m)
                poses.insert(poses.end(), std::begin(row), std::end(row));
        }
        GetPhysicsSDK()->releaseScene(*scene);
        return poses;
    };
    const std::vector<float> full = fall(PhysicsKit::kSceneDisableSceneMutex);
    const std::vector<float> few = fall(PhysicsKit::kSceneDisableSceneMutex | PhysicsKit::kSceneFewContacts);
    ASSERT_EQ(full.size(), few.size());
    EXPECT_GT(full[1], 0.4f) << "the lowest box rests on the ground";
    EXPECT_LT(full[1], 0.6f) << "the lowest box rests on the ground";
    EXPECT_EQ(0, std::memcmp(full.data(), few.data(), full.size() * sizeof(float)))
        << "the small pools changed the fall";
}

TEST_F(BulletTest, AJointPulledHarderThanItsBreakForceSendsTheMessageAndGoes)
{
    GameObject& anchor = NewGameObject("anchor");
    anchor.GetTransform().SetPosition(Vector3f(0, 5, 0));
    Add<Rigidbody>(anchor).SetIsKinematic(true);
    GameObject& weight = Ball("weight", Vector3f(0, 4, 0));
    AddProbe(weight);
    FixedJoint& joint = Add<FixedJoint>(weight);
    joint.SetConnectedBody(anchor.QueryComponent<Rigidbody>());
    joint.SetBreakForce(1000.0f);
    joint.Create();
    ASSERT_NE(nullptr, joint.GetKitJoint());
    const int jointID = joint.GetInstanceID();

    Steps(20);
    EXPECT_TRUE(Heard().empty()) << "its own weight holds";
    EXPECT_NEAR(4.0f, weight.GetTransform().GetPosition().y, 0.05f);

    Rigidbody& body = *weight.QueryComponent<Rigidbody>();
    body.AddForce(Vector3f(0, -100000, 0), PhysicsKit::kForce);
    Steps(1);
    EXPECT_EQ((std::vector<std::string>{"weight:JointBreak:+"}), Heard());
    EXPECT_EQ(nullptr, FindObjectByInstanceID(jointID)) << "the broken joint is destroyed";
    Steps(10);
    EXPECT_LT(weight.GetTransform().GetPosition().y, 3.9f) << "the weight falls free";
}

TEST_F(BulletTest, AControllerClimbsALowStepAndStopsAtASteepSlope)
{
    struct Case
    {
        const char* name;
        float stepHeight;
        float slopeDegrees;
        bool climbs;
    };
    const Case cases[] = {
        {"a step of 0.25 under the 0.3 offset", 0.25f, 0.0f, true},
        {"a step of 0.6 over it", 0.6f, 0.0f, false},
        {"a 20 degree ramp", 0.0f, 20.0f, true},
        {"a 60 degree ramp, over the 45 degree limit", 0.0f, 60.0f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject& ground = NewGameObject("ground");
        ground.GetTransform().SetPosition(Vector3f(0, -0.5f, 0));
        Add<BoxCollider>(ground).SetSize(Vector3f(40, 1, 40));
        GameObject& obstacle = NewGameObject("obstacle");
        BoxCollider& box = Add<BoxCollider>(obstacle);
        if (c.slopeDegrees == 0.0f)
        {
            // A block whose near face stands at x = 1.
            obstacle.GetTransform().SetPosition(Vector3f(3, c.stepHeight * 0.5f, 0));
            box.SetSize(Vector3f(4, c.stepHeight, 6));
        }
        else
        {
            // A thin plate tilted about z, its lower edge at x = 1 on the ground.
            const float a = c.slopeDegrees / 180.0f * 3.1415927f;
            obstacle.GetTransform().SetRotation(AxisAngleToQuaternion(Vector3f(0, 0, 1), a));
            obstacle.GetTransform().SetPosition(Vector3f(1 + 4 * std::cos(a), 4 * std::sin(a) - 0.05f, 0));
            box.SetSize(Vector3f(8, 0.1f, 6));
        }
        GameObject& character = NewGameObject("character");
        character.GetTransform().SetPosition(Vector3f(0, 1.01f, 0));
        CharacterController& controller = Add<CharacterController>(character);
        ASSERT_NE(nullptr, controller.GetController());
        Clock().deltaTime = 0.02f;
        for (int i = 0; i < 60; ++i)
            controller.Move(Vector3f(0.05f, -0.1f, 0));
        // Added from code without bounds: radius 0.5, height 2, standing the
        // skin width (0.08) above what is under it.
        const Vector3f p = character.GetTransform().GetPosition();
        if (c.climbs)
        {
            EXPECT_NEAR(3.0f, p.x, 1e-3f) << "the whole way";
            if (c.stepHeight > 0.0f)
                EXPECT_NEAR(1.08f + c.stepHeight, p.y, 1e-3f) << "on top of the step";
            else
                EXPECT_GT(p.y, 1.5f) << "up the ramp";
        }
        else
        {
            EXPECT_LT(p.x, 1.0f) << "held at the obstacle's foot";
            EXPECT_NEAR(1.08f, p.y, 1e-3f);
        }
        EXPECT_TRUE(controller.GetCollisionFlags() & PhysicsKit::kControllerCollisionDown) << "stands on something";
        DestroyObjectWithChecks(&character);
        DestroyObjectWithChecks(&obstacle);
        DestroyObjectWithChecks(&ground);
    }
}

TEST_F(BulletTest, AClothPinnedAlongOneEdgeHangsBelowIt)
{
    // 16 x 16 particles, 0.1 apart, lying flat at y = 2; the row at z = 0 inside a static box.
    constexpr int kSide = 16;
    std::vector<Vector3f> points;
    for (int z = 0; z < kSide; ++z)
        for (int x = 0; x < kSide; ++x)
            points.push_back(Vector3f(float(x) * 0.1f, 2.0f, float(z) * 0.1f));
    std::vector<uint32_t> triangles;
    for (int z = 0; z + 1 < kSide; ++z)
        for (int x = 0; x + 1 < kSide; ++x)
        {
            const uint32_t i = uint32_t(z * kSide + x);
            triangles.insert(triangles.end(), {i, i + 1, i + kSide, i + 1, i + kSide + 1, i + kSide});
        }
    PhysicsKit::ClothMeshDesc meshDesc;
    meshDesc.numVertices = uint32_t(points.size());
    meshDesc.numTriangles = uint32_t(triangles.size() / 3);
    meshDesc.pointStrideBytes = sizeof(Vector3f);
    meshDesc.triangleStrideBytes = 3 * sizeof(uint32_t);
    meshDesc.points = points.data();
    meshDesc.triangles = triangles.data();
    MemoryStream cooked(nullptr, 0);
    ASSERT_TRUE(PhysicsKit::CookClothMesh(meshDesc, cooked));
    PhysicsKit::ClothMesh* mesh = GetPhysicsSDK()->createClothMesh(cooked);
    ASSERT_NE(nullptr, mesh);

    GameObject& pin = NewGameObject("pin");
    pin.GetTransform().SetPosition(Vector3f(0.75f, 2.0f, 0.0f));
    Add<BoxCollider>(pin).SetSize(Vector3f(2.0f, 0.1f, 0.05f));
    std::vector<Vector3f> positions(points.size());
    uint32_t written = 0;
    PhysicsKit::ClothDesc desc;
    desc.clothMesh = mesh;
    desc.meshData.verticesPosBegin = positions.data();
    desc.meshData.verticesPosByteStride = sizeof(Vector3f);
    desc.meshData.maxVertices = uint32_t(positions.size());
    desc.meshData.numVerticesPtr = &written;
    PhysicsKit::Cloth* cloth = GetPhysicsScene()->createCloth(desc);
    ASSERT_NE(nullptr, cloth);
    EXPECT_EQ(uint32_t(kSide * kSide), cloth->getNumberOfParticles());
    cloth->attachToShape(*pin.QueryComponent<BoxCollider>()->GetShape(), 0);

    Steps(150);
    ASSERT_EQ(uint32_t(kSide * kSide), written);
    for (int x = 0; x < kSide; ++x)
    {
        SCOPED_TRACE(x);
        EXPECT_TRUE(Near(points[size_t(x)], positions[size_t(x)], 1e-4f)) << "the pinned row stays";
        const Vector3f& free = positions[size_t((kSide - 1) * kSide + x)];
        EXPECT_LT(free.y, 2.0f - 1.2f) << "the far row hangs down, nearly the cloth's length";
        EXPECT_LT(std::fabs(free.z), 2.0f - free.y) << "more below the pin than beside it, still swinging";
    }
    GetPhysicsScene()->releaseCloth(*cloth);
    GetPhysicsSDK()->releaseClothMesh(*mesh);
}

TEST_F(BulletTest, BallsAndConvexHullsRestOnATriangleMeshFloor)
{
    // A 20 x 20 floor of two triangles facing up, at y = 0.
    const Vector3f corners[4] = {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}};
    const int32_t triangles[6] = {0, 2, 1, 0, 3, 2};
    Mesh& floorMesh = Make<Mesh>();
    floorMesh.SetVertices(corners, 4);
    ASSERT_TRUE(floorMesh.SetIndices(triangles, 6, 0, kPrimitiveTriangles));
    auto& floor = Add<MeshCollider>(NewGameObject("floor"));
    floor.SetSharedMesh(PPtr<Mesh>(&floorMesh));
    ASSERT_NE(nullptr, floor.GetShape());

    // A unit cube as a convex hull on a body, its corner at the object's origin.
    const Vector3f cube[8] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    const int32_t cubeTriangles[36] = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                                       2, 3, 7, 2, 7, 6, 1, 2, 6, 1, 6, 5, 0, 4, 7, 0, 7, 3};
    Mesh& cubeMesh = Make<Mesh>();
    cubeMesh.SetVertices(cube, 8);
    ASSERT_TRUE(cubeMesh.SetIndices(cubeTriangles, 36, 0, kPrimitiveTriangles));
    GameObject& box = NewGameObject("box");
    box.GetTransform().SetPosition(Vector3f(4, 2, 0));
    auto& hull = Add<MeshCollider>(box);
    hull.SetConvex(true);
    hull.SetSharedMesh(PPtr<Mesh>(&cubeMesh));
    Add<Rigidbody>(box);

    GameObject& ball = Ball("ball", Vector3f(-3, 2, 1));
    Steps(150);
    EXPECT_NEAR(0.5f, ball.GetTransform().GetPosition().y, 0.05f) << "the radius above the floor";
    EXPECT_NEAR(0.0f, box.GetTransform().GetPosition().y, 0.05f) << "the hull's lowest face on the floor";
    EXPECT_NEAR(4.0f, box.GetTransform().GetPosition().x, 0.05f);
}

TEST_F(BulletTest, FourWheelsHoldACarAboveTheGroundOnTheirSuspension)
{
    Ground();
    GameObject& car = NewGameObject("car");
    car.GetTransform().SetPosition(Vector3f(0, 2, 0));
    Add<BoxCollider>(car).SetSize(Vector3f(2, 0.5f, 4));
    Rigidbody& body = Add<Rigidbody>(car);
    body.SetMass(100.0f);
    const Vector3f hubs[4] = {{-1, -0.5f, 1.5f}, {1, -0.5f, 1.5f}, {-1, -0.5f, -1.5f}, {1, -0.5f, -1.5f}};
    for (const Vector3f& hub : hubs)
    {
        GameObject& hubObject = NewGameObject("wheel", &car);
        hubObject.GetTransform().SetLocalPosition(hub);
        auto& wheel = Add<WheelCollider>(hubObject);
        wheel.SetRadius(0.4f);
        wheel.SetSuspensionDistance(0.3f);
        wheel.SetSuspensionSpring(JointSpring{5000.0f, 500.0f, 0.5f});
        ASSERT_NE(nullptr, wheel.GetShape());
    }
    Steps(300);
    // The ground's top is at 0.5; resting on its box would put the body's
    // origin at 0.75. Each spring carries a quarter of the weight: 245 N over
    // 5000 N/m is 0.049 beyond its target of half the travel, so the hubs
    // stand 0.4 + 0.3 - 0.199 above the ground and the body 0.5 above them.
    const float y = car.GetTransform().GetPosition().y;
    EXPECT_NEAR(1.5f, y, 0.05f) << "the wheels carry the body";
    EXPECT_LT(Magnitude(body.GetVelocity()), 0.2f) << "and it settles";
}

TEST_F(BulletTest, AnInteractiveClothHungFromABoxDropsItsFreeEdge)
{
    // 8 x 8 points 0.1 apart, flat at y = 2, the row at z = 0 inside a thin box.
    constexpr int kSide = 8;
    std::vector<Vector3f> points;
    for (int z = 0; z < kSide; ++z)
        for (int x = 0; x < kSide; ++x)
            points.push_back(Vector3f(float(x) * 0.1f, 0.0f, float(z) * 0.1f));
    std::vector<int32_t> triangles;
    for (int z = 0; z + 1 < kSide; ++z)
        for (int x = 0; x + 1 < kSide; ++x)
        {
            const int32_t i = z * kSide + x;
            triangles.insert(triangles.end(), {i, i + kSide, i + 1, i + 1, i + kSide, i + kSide + 1});
        }
    Mesh& mesh = Make<Mesh>();
    mesh.SetVertices(points.data(), uint32_t(points.size()));
    ASSERT_TRUE(mesh.SetIndices(triangles.data(), uint32_t(triangles.size()), 0, kPrimitiveTriangles));
    mesh.RecalculateNormals();

    GameObject& pin = NewGameObject("pin");
    pin.GetTransform().SetPosition(Vector3f(0.35f, 2.0f, 0.0f));
    auto& box = Add<BoxCollider>(pin);
    box.SetSize(Vector3f(1.0f, 0.1f, 0.05f));
    GameObject& go = NewGameObject("cloth");
    go.GetTransform().SetPosition(Vector3f(0, 2, 0));
    auto& cloth = Add<Orvex::InteractiveCloth>(go);
    cloth.SetMesh(PPtr<Mesh>(&mesh));
    cloth.GetAttachedColliders().push_back({PPtr<Collider>(&box), false, false});
    cloth.AwakeAfterLoad(kDefaultAwakeFromLoad);
    ASSERT_NE(nullptr, cloth.GetKitCloth());

    Steps(100);
    ASSERT_NE(0u, cloth.GetWrittenVertexCount()) << "the kit wrote this step's positions";
    cloth.ProcessMeshForRenderer();
    const std::vector<Vector3f>& drawn = cloth.GetDrawnVertices();
    for (int x = 0; x < kSide; ++x)
    {
        SCOPED_TRACE(x);
        EXPECT_NEAR(2.0f, drawn[size_t(x)].y, 1e-3f) << "the pinned row stays";
        EXPECT_LT(drawn[size_t((kSide - 1) * kSide + x)].y, 1.6f) << "the free row has dropped";
    }
}
