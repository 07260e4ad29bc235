/*
 * Checks the old particle components by building small scenes in code, stepping them with chosen
 * frame times and comparing the particle lists with values worked out by hand. Some tests drive
 * whole emitters through the static LegacyParticleEmitter::UpdateAll; others pass a particle list
 * and a LegacyParticleContext straight to one component's Update. UpdateAll names no emitter, so
 * the loops that use it destroy a row's game object before the next row starts. The fixture
 * supplies a ray caster with a ground plane, clears the shared message log and restores play mode.
 */
#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/Geometry/DynamicVBO.h"
#include "Runtime/Core/Geometry/Intersection.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Mono/IPhysics.h"
#include "Runtime/Particles/LegacyParticles.h"
#include "Runtime/Particles/Tests/ParticleTestSupport.h"
#include "Runtime/Serialize/ObjectSerializationUtilities.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace LegacyParticleTestsCpp
{
// One ground plane at y = 0 for single rays, answering with the id it is given.
class LegacyGroundRaycast : public IRaycast
{
public:
    int BatchRaycast(const RaycastSegment*, int, BatchedRaycastResult*, int, bool) override { return 0; }
    bool Raycast(const Ray& ray, int layerMask, RaycastHitRecord& hit, float maxDistance) override
    {
        ++calls;
        lastLayerMask = layerMask;
        // Level and upward rays miss, which also keeps the division below away from zero.
        if (ray.direction.y >= 0.0f)
            return false;
        // t counts multiples of the direction, so it compares with maxDistance as a length when
        // the direction has unit length. From y = 0.02 along (1, -1, 0), t is 0.02 and the point
        // (0.02, 0, 0). An origin below the plane gives a negative t and misses; one exactly on it
        // hits at t = 0.
        const float t = -ray.origin.y / ray.direction.y;
        if (t < 0.0f || t > maxDistance)
            return false;
        hit.point = ray.origin + ray.direction * t;
        hit.normal = Vector3f::yAxis;
        // Collider and rigidbody are not told apart: both fields get the one ID the test chose.
        hit.colliderInstanceID = hit.rigidbodyOrColliderInstanceID = colliderID;
        return true;
    }
    int colliderID = 0;
    int calls = 0;
    // The mask of the latest ray, kept whether it hit or not.
    int lastLayerMask = 0;
};

class LegacyParticleTest : public ParticleTest
{
protected:
    void SetUp() override
    {
        ParticleTest::SetUp();
        // The log is reached through a static call and outlives the fixture, so lines of an
        // earlier test could otherwise show up in this one.
        ParticleMessageProbe::Log().clear();
    }
    void TearDown() override
    {
        // gtest calls TearDown even after a failed ASSERT has left the test body early, so the
        // mode is restored here and not at the end of a test.
        SetPlayMode(m_PlayMode);
        ParticleTest::TearDown();
    }
    template <class T>
    T& Add(GameObject& go)
    {
        // The static cast holds because the class ID asked for is T's own.
        return *static_cast<T*>(AddComponent(go, T::kClassIDStatic, nullptr));
    }
    // An ellipsoid emitter of a steady rate whose particles live long.
    EllipsoidParticleEmitter& MakeEmitter(float rate, float energy = 100.0f)
    {
        GameObject& go = MakeObject("Emitter");
        EllipsoidParticleEmitter& emitter = Add<EllipsoidParticleEmitter>(go);
        // Equal minimum and maximum take the randomness out of rate and life, so tests can check
        // counts and energies.
        emitter.minEmission = emitter.maxEmission = rate;
        emitter.minEnergy = emitter.maxEnergy = energy;
        return emitter;
    }
    static LegacyParticle Particle(const Vector3f& position, const Vector3f& velocity, float energy, float size = 0.1f)
    {
        LegacyParticle p;
        p.position = position;
        p.velocity = velocity;
        // Equal energies put the particle at the start of its life; a test that wants an older one
        // changes startEnergy afterwards. The default size of 0.1 enters the expected heights of
        // the collider test.
        p.energy = p.startEnergy = energy;
        p.size = size;
        return p;
    }

    LegacyGroundRaycast raycast;
    // Declared after raycast, which it refers to: members are destroyed in reverse order, so the
    // registration goes first.
    ScopedModuleRegistration<IRaycast> raycastRegistration{raycast};

private:
    // Read while the fixture is constructed, before SetUp or the test body can change the mode.
    bool m_PlayMode = IsPlayMode();
};
} // namespace LegacyParticleTestsCpp

using LegacyParticleTestsCpp::LegacyParticleTest;

TEST_F(LegacyParticleTest, EmittersAreListedWhileEnabledAndActive)
{
    EllipsoidParticleEmitter& emitter = MakeEmitter(10.0f);
    const auto listed = [&]
    {
        const auto& list = LegacyParticleEmitter::EmitterList();
        return std::find(list.begin(), list.end(), &emitter) != list.end();
    };
    EXPECT_TRUE(listed());
    emitter.SetEnabled(false);
    EXPECT_FALSE(listed());
    // Enabled again before the deactivation, so that only the latter can take the emitter off the
    // list.
    emitter.SetEnabled(true);
    emitter.GetGameObject().Deactivate(kNormalDeactivate);
    EXPECT_FALSE(listed());
    emitter.GetGameObject().Activate();
    EXPECT_TRUE(listed());
    EXPECT_EQ(Object::ClassIDToString(LegacyMeshEmitter::kClassIDStatic), "LegacyMeshEmitter");
    // Pins the numeric class IDs, so renumbering one of these classes fails here.
    EXPECT_EQ(LegacyMeshEmitter::kClassIDStatic, 87);
    EXPECT_EQ(ParticleAnimator::kClassIDStatic, 12);
    EXPECT_EQ(WorldParticleCollider::kClassIDStatic, 76);
    EXPECT_EQ(LegacyParticleRenderer::kClassIDStatic, 26);
}

// Each row runs a fresh emitter and checks the total. In the first row 10 × 90 / 30 = 30, one
// particle every third frame. The one-shot row uses its rate as the size of a single shot, and the
// cap row asks for 100 000 in one frame but must hold 16 250.
TEST_F(LegacyParticleTest, EmissionCountsCarryFractionsAndKeepToTheLimits)
{
    const struct
    {
        const char* name;
        float rate;
        bool oneShot;
        float energy;
        float deltaTime;
        int frames;
        size_t expected;
    } cases[] = {
        {"ten per second at 1/30 s", 10.0f, false, 100.0f, 1.0f / 30.0f, 90, 30},
        {"a shot of twenty, once while they live", 20.0f, true, 100.0f, 1.0f / 30.0f, 10, 20},
        {"held at the cap", 100000.0f, false, 1.0f, 1.0f, 3, 16250},
        {"paused frames", 10.0f, false, 100.0f, 5e-5f, 1000, 0},
    };
    for (const auto& c : cases)
    {
        EllipsoidParticleEmitter& emitter = MakeEmitter(c.rate, c.energy);
        emitter.oneShot = c.oneShot ? 1 : 0;
        int framesWithTwo = 0;
        for (int f = 0; f < c.frames; ++f)
        {
            const size_t before = emitter.particles.size();
            LegacyParticleEmitter::UpdateAll(c.deltaTime);
            // The difference is unsigned, so a shrinking list would count here too. The count is
            // read just for the slow steady rows, whose particles live 100 s and outlast the run.
            framesWithTwo += emitter.particles.size() - before > 1 ? 1 : 0;
        }
        // A slightly short float carry may leave the last one for later.
        EXPECT_LE(emitter.particles.size(), c.expected) << c.name;
        // The slack of one is added to the actual size, because expected - 1 would wrap around in
        // the row that expects 0. The shot and the cap get no slack.
        EXPECT_GE(emitter.particles.size() + (c.oneShot || c.expected == 16250 ? 0 : 1), c.expected) << c.name;
        if (!c.oneShot && c.rate < 100.0f)
        {
            EXPECT_EQ(framesWithTwo, 0) << c.name;
        }
        DestroyObjectWithChecks(&emitter.GetGameObject());
    }
}

TEST_F(LegacyParticleTest, StartVelocityFollowsTheEmittersSpaceAndMovement)
{
    const struct
    {
        bool worldSpace;
        Vector3f expected;
    } cases[] = {
        // Local velocity turned by the quarter turn, the world velocity, and
        // half of the emitter's own movement of 3 per second along x.
        {true, Vector3f(0, 0, -1) + Vector3f(0, 2, 0) + Vector3f(1.5f, 0, 0)},
        // In the emitter's space: the world velocity turned back, no movement.
        {false, Vector3f(1, 0, 0) + Vector3f(0, 2, 0)},
    };
    for (const auto& c : cases)
    {
        EllipsoidParticleEmitter& emitter = MakeEmitter(30.0f);
        emitter.useWorldSpace = c.worldSpace ? 1 : 0;
        emitter.ellipsoid = Vector3f::zero;
        emitter.localVelocity = Vector3f(1, 0, 0);
        emitter.worldVelocity = Vector3f(0, 2, 0);
        emitter.emitterVelocityScale = 0.5f;
        // This turns +x onto -z, which gives the (0, 0, -1) above. The world velocity lies on the
        // turning axis, so it reads (0, 2, 0) in both spaces.
        emitter.GetTransform().SetRotation(AxisAngleToQuaternion(Vector3f::yAxis, 1.5707964f));
        for (int f = 0; f < 5; ++f)
        {
            // Moved before the update, so the emitter sees a step of 0.1 in 1/30 s. The first
            // round places it at x = 0, so the check below takes the last particle, emitted once
            // the movement is under way.
            emitter.GetTransform().SetPosition(Vector3f(0.1f * float(f), 0, 0));
            LegacyParticleEmitter::UpdateAll(1.0f / 30.0f);
        }
        // 30 per second for 5/30 s makes 5, but a slightly short float carry may hold the last one
        // back.
        ASSERT_GE(emitter.particles.size(), 4u);
        EXPECT_TRUE(NearVector(emitter.particles.back().velocity, c.expected, 1e-3f))
            << (c.worldSpace ? "world" : "local");
        DestroyObjectWithChecks(&emitter.GetGameObject());
    }
}

TEST_F(LegacyParticleTest, TheMeshEmitterPlacesParticlesOnItsTriangles)
{
    Mesh* mesh =
        static_cast<Mesh*>(Object::CreateObjectOfClass(ClassID(Mesh), 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(mesh, nullptr);
    mesh->Reset();
    mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    // A right triangle with legs of 2 in the plane y = 0. Its edges give (2, 0, 0) × (0, 0, 2) =
    // (0, -4, 0), so a normal velocity of 2 becomes (0, -2, 0).
    const Vector3f vertices[] = {Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(0, 0, 2)};
    mesh->SetVertices(vertices, 3);
    const int32_t indices[] = {0, 1, 2};
    ASSERT_TRUE(mesh->SetIndices(indices, 3, 0, kPrimitiveTriangles));
    // The filter hands its mesh to an emitter added after it.
    GameObject& go = MakeObject("Mesh");
    MeshFilter& filter = Add<MeshFilter>(go);
    filter.SetSharedMesh(mesh);
    LegacyMeshEmitter& emitter = Add<LegacyMeshEmitter>(go);
    ASSERT_EQ(emitter.mesh.Resolve(), mesh);
    // Over the single 1 s frame below this gives the 300 particles that the mean divides by.
    emitter.minEmission = emitter.maxEmission = 300.0f;
    emitter.normalVelocity = 2.0f;
    LegacyParticleEmitter::UpdateAll(1.0f);
    ASSERT_EQ(emitter.particles.size(), 300u);
    Vector3f mean = Vector3f::zero;
    for (const LegacyParticle& p : emitter.particles)
    {
        EXPECT_NEAR(p.position.y, 0.0f, 1e-6f);
        // x + z = 2 is the long edge; with both coordinates at least 0, the point lies inside the
        // triangle.
        EXPECT_LE(p.position.x + p.position.z, 2.0f + 1e-5f);
        EXPECT_GE(std::min(p.position.x, p.position.z), -1e-6f);
        // Out of the face along its normal (x × z winding points down).
        EXPECT_TRUE(NearVector(p.velocity, Vector3f(0, -2, 0)));
        mean += p.position / 300.0f;
    }
    // Uniform over the area: the centroid (2/3, 0, 2/3).
    EXPECT_NEAR(mean.x, 2.0f / 3.0f, 0.06f);
    // One coordinate has a standard deviation of √(4/18) = 0.47, so the mean of 300 draws has
    // about 0.027; the tolerance is a little over twice that.
    EXPECT_NEAR(mean.z, 2.0f / 3.0f, 0.06f);

    // Without a mesh nothing is emitted; the filter's change reaches it.
    emitter.particles.clear();
    // The list was cleared first, so survivors of the first frame cannot pass for new particles.
    // This time the emitter already exists, so the null mesh has to reach it from the filter's
    // setter.
    filter.SetSharedMesh(PPtr<Mesh>());
    EXPECT_EQ(emitter.mesh.Resolve(), nullptr);
    LegacyParticleEmitter::UpdateAll(1.0f);
    EXPECT_TRUE(emitter.particles.empty());
    DestroyObjectWithChecks(mesh);
}

// The rows all cover one second in different numbers of frames, so results must follow the time
// and not the frame count. Damping compounds: ten frames of 0.5^0.1 and a hundred of 0.5^0.01 both
// leave half the speed. Growth fits size × (1 + sizeGrow)^time, which gives 2 for a growth of 1
// and 0 for -1.
TEST_F(LegacyParticleTest, TheAnimatorDampsGrowsAndAgesByTheFrame)
{
    const struct
    {
        float damping, sizeGrow;
        int frames;
        float expectedSpeed, expectedSize;
    } cases[] = {
        {0.5f, 0.0f, 10, 0.5f, 1.0f},
        {0.5f, 0.0f, 100, 0.5f, 1.0f},
        {1.0f, 1.0f, 20, 1.0f, 2.0f},
        {1.0f, -1.0f, 1, 1.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        GameObject& go = MakeObject("Animated");
        ParticleAnimator& animator = Add<ParticleAnimator>(go);
        animator.damping = c.damping;
        animator.sizeGrow = c.sizeGrow;
        DynamicArray<LegacyParticle> particles;
        particles.push_back(Particle(Vector3f::zero, Vector3f(1, 0, 0), 10.0f, 1.0f));
        // One that runs out of energy in the first frame.
        particles.push_back(Particle(Vector3f::zero, Vector3f(1, 0, 0), 1e-4f, 1.0f));
        LegacyParticleContext context;
        context.useWorldSpace = 1;
        for (int f = 0; f < c.frames; ++f)
            animator.Update(particles, context, 1.0f / float(c.frames));
        // The finest row steps by 0.01 s, far more than an energy of 1e-4, so the second particle
        // is gone after the first frame in each row.
        ASSERT_EQ(particles.size(), 1u);
        EXPECT_NEAR(Magnitude(particles[0].velocity), c.expectedSpeed, 1e-4f) << c.frames;
        EXPECT_NEAR(particles[0].size, c.expectedSize, 1e-4f) << c.frames;
        EXPECT_NEAR(particles[0].energy, 9.0f, 1e-4f);
        // With one particle left, the bounds end at its position after the move.
        EXPECT_NEAR(context.boundsMax.x, particles[0].position.x, 1e-6f);
    }
}

// Fixes the order within a frame: the force first, then the turn of the already pushed velocity,
// then the move.
TEST_F(LegacyParticleTest, TheAnimatorTurnsAndPushesVelocities)
{
    GameObject& go = MakeObject("Animated");
    ParticleAnimator& animator = Add<ParticleAnimator>(go);
    animator.force = Vector3f(0, -10, 0);
    animator.worldRotationAxis = Vector3f(0, 0, 1);
    DynamicArray<LegacyParticle> particles;
    particles.push_back(Particle(Vector3f::zero, Vector3f(1, 0, 0), 10.0f));
    LegacyParticleContext context;
    context.useWorldSpace = 1;
    animator.Update(particles, context, 0.1f);
    // v' = (1, -1, 0); turned by (0, 0, 0.1) × v' = (0.1, 0.1, 0).
    EXPECT_TRUE(NearVector(particles[0].velocity, Vector3f(1.1f, -0.9f, 0)));
    // The move uses the new velocity times 0.1; the old one would have given (0.1, 0, 0).
    EXPECT_TRUE(NearVector(particles[0].position, Vector3f(0.11f, -0.09f, 0)));

    // A random force stays within its half range per second.
    animator.force = Vector3f::zero;
    animator.worldRotationAxis = Vector3f::zero;
    // With the constant force and the turn at zero, the random force is what changes the velocity:
    // at most 2 × 0.1 = 0.2 along x, and likewise along y and z.
    animator.rndForce = Vector3f(2, 4, 6);
    // Fifty frames take 5 s and the particle started with an energy of 10, so particles[0] exists
    // throughout.
    for (int f = 0; f < 50; ++f)
    {
        const Vector3f before = particles[0].velocity;
        animator.Update(particles, context, 0.1f);
        const Vector3f change = Abs(particles[0].velocity - before);
        EXPECT_LE(change.x, 0.2f + 1e-5f);
        EXPECT_LE(change.y, 0.4f + 1e-5f);
        EXPECT_LE(change.z, 0.6f + 1e-5f);
    }
}

// Five entries make four spans over a life, so the place in the table is (1 - energy /
// startEnergy) × 4. Half the energy gives 2, exactly the third entry.
TEST_F(LegacyParticleTest, ColourRunsFromTheFirstToTheLastEntry)
{
    GameObject& go = MakeObject("Animated");
    ParticleAnimator& animator = Add<ParticleAnimator>(go);
    const ColorRGBA32 colors[5] = {ColorRGBA32(255, 0, 0, 255), ColorRGBA32(0, 255, 0, 200),
                                   ColorRGBA32(0, 0, 255, 100), ColorRGBA32(10, 20, 30, 40),
                                   ColorRGBA32(200, 200, 200, 0)};
    for (int i = 0; i < 5; ++i)
        animator.colorAnimation[i] = colors[i];
    const struct
    {
        // Energy left after the frame, of a start energy of 1.
        float energy;
        ColorRGBA32 expected;
    } cases[] = {
        {0.5f, colors[2]},
        // Full energy: the first colour with 1/256 of the second.
        {1.0f, ColorRGBA32(254, 0, 0, 254)},
        // Just before death: the last colour but a trace of the fourth.
        {0.001f, ColorRGBA32(199, 199, 199, 0)},
    };
    for (const auto& c : cases)
    {
        DynamicArray<LegacyParticle> particles;
        // Starts 0.01 above the row's energy, which the update of 0.01 s takes off again.
        LegacyParticle p = Particle(Vector3f::zero, Vector3f::zero, c.energy + 0.01f);
        // The helper set this to the current energy; the colour depends on the share of a fixed
        // start energy.
        p.startEnergy = 1.0f;
        particles.push_back(p);
        LegacyParticleContext context;
        animator.Update(particles, context, 0.01f);
        const ColorRGBA32 got = particles[0].color;
        // Widened to int so that a failure prints numbers and not characters.
        EXPECT_EQ(std::vector<int>({got.r, got.g, got.b, got.a}),
                  std::vector<int>({c.expected.r, c.expected.g, c.expected.b, c.expected.a}))
            << "energy " << c.energy;
    }
}

TEST_F(LegacyParticleTest, AOneShotEmitterThatDestroysItselfDoesNotFireAgain)
{
    SetPlayMode(true);
    EllipsoidParticleEmitter& emitter = MakeEmitter(20.0f, 0.5f);
    emitter.oneShot = 1;
    ParticleAnimator& animator = Add<ParticleAnimator>(emitter.GetGameObject());
    animator.autodestruct = ParticleAnimator::kAutoDestructArmed;
    LegacyParticleEmitter::UpdateAll(0.1f);
    EXPECT_EQ(emitter.particles.size(), 20u);
    // The first update moves the state on from armed, and destruction is due while the 20
    // particles are still alive.
    EXPECT_EQ(animator.autodestruct, ParticleAnimator::kAutoDestructParticlesSeen);
    EXPECT_TRUE(animator.IsAutoDestructDue(emitter.context));
    // Ten frames make 1 s, twice the life of 0.5 s, so the first shot has died; an empty list then
    // means it was not refilled.
    for (int f = 0; f < 10; ++f)
        LegacyParticleEmitter::UpdateAll(0.1f);
    EXPECT_TRUE(emitter.particles.empty());

    // Not in play mode, or armed but still emitting, it is not due.
    ParticleAnimator& other = Add<ParticleAnimator>(MakeObject("Other"));
    other.autodestruct = ParticleAnimator::kAutoDestructArmed;
    LegacyParticleContext context;
    // The context is filled by hand, as this object has no emitter. One condition changes at a
    // time: emit on, emit off, then play mode off with the context that was just due.
    context.hasEmitted = 1;
    context.emit = 1;
    EXPECT_FALSE(other.IsAutoDestructDue(context));
    context.emit = 0;
    EXPECT_TRUE(other.IsAutoDestructDue(context));
    SetPlayMode(false);
    EXPECT_FALSE(other.IsAutoDestructDue(context));
}

TEST_F(LegacyParticleTest, AnEmitterThatStoppedEmittingStillAgesAndMovesItsParticles)
{
    EllipsoidParticleEmitter& emitter = MakeEmitter(30.0f, 10.0f);
    // The animator tests above show it moving and ageing a list on its own; here UpdateAll has to
    // reach it while the emitter is off.
    Add<ParticleAnimator>(emitter.GetGameObject());
    LegacyParticleEmitter::UpdateAll(0.1f);
    ASSERT_EQ(emitter.particles.size(), 3u);
    emitter.particles[0].velocity = Vector3f(1, 0, 0);
    const Vector3f start = emitter.particles[0].position;
    emitter.emit = 0;
    LegacyParticleEmitter::UpdateAll(0.5f);
    EXPECT_EQ(emitter.particles.size(), 3u);
    // 0.1 s from the frame that emitted it plus 0.5 s: a new particle ages by its whole first
    // frame.
    EXPECT_NEAR(emitter.particles[0].energy, emitter.particles[0].startEnergy - 0.6f, 1e-4f);
    EXPECT_TRUE(NearVector(emitter.particles[0].position, start + Vector3f(0.5f, 0, 0)));
}

// Each row takes one particle through a single update. Falling from y = 0.02 along (1, -1, 0), it
// meets the plane at (0.02, 0, 0) and is put above it by half its size of 0.1 plus 0.001, hence
// 0.051. The bounce factor scales the whole reflected velocity: (1, 1, 0) × 0.5 = (0.5, 0.5, 0).
TEST_F(LegacyParticleTest, TheWorldColliderBouncesParticlesOffWhatTheRayHits)
{
    GameObject& ground = MakeObject("Ground");
    AddComponent(ground, ParticleMessageProbe::kClassIDStatic, nullptr);
    // The hit carries the ID of a component, the transform, yet the messages have to reach its
    // game object.
    raycast.colliderID = ground.GetTransform().GetInstanceID();
    const struct
    {
        const char* name;
        bool worldSpace;
        float bounce, energyLoss;
        Vector3f position, velocity;
        bool alive;
        Vector3f expectedPosition, expectedVelocity;
    } cases[] = {
        {"a bounce", true, 1.0f, 0.0f, {0, 0.02f, 0}, {1, -1, 0}, true, {0.02f, 0.051f, 0}, {1, 1, 0}},
        {"half a bounce", true, 0.5f, 0.0f, {0, 0.02f, 0}, {1, -1, 0}, true, {0.02f, 0.051f, 0}, {0.5f, 0.5f, 0}},
        {"at rest", true, 1.0f, 0.0f, {0, 0.0f, 0}, {0, 0, 0}, true, {0, 0, 0}, {0, 0, 0}},
        {"out of energy", true, 1.0f, 20.0f, {0, 0.02f, 0}, {1, -1, 0}, false, {}, {}},
        {"in the emitter's space", false, 1.0f, 0.0f, {0, -4.98f, 0}, {1, -1, 0}, true, {0.02f, -4.949f, 0}, {1, 1, 0}},
    };
    for (const auto& c : cases)
    {
        GameObject& go = MakeObject("Emitter");
        // This matters to the row in the emitter's space: its y of -4.98 is 0.02 in the world, and
        // 0.051 - 5 gives the expected -4.949.
        go.GetTransform().SetPosition(Vector3f(0, 5, 0));
        AddComponent(go, ParticleMessageProbe::kClassIDStatic, nullptr);
        WorldParticleCollider& collider = Add<WorldParticleCollider>(go);
        collider.bounceFactor = c.bounce;
        collider.collisionEnergyLoss = c.energyLoss;
        collider.sendCollisionMessage = 1;
        DynamicArray<LegacyParticle> particles;
        particles.push_back(Particle(c.position, c.velocity, 10.0f));
        LegacyParticleContext context;
        context.useWorldSpace = c.worldSpace ? 1 : 0;
        ParticleMessageProbe::Log().clear();
        collider.Update(particles, context, 0.1f);
        ASSERT_EQ(particles.size(), c.alive ? 1u : 0u) << c.name;
        const std::vector<std::string> messages = {"Emitter Ground", "Ground Emitter"};
        // The row at rest is the one without a hit. A loss of 20 exceeds the energy of 10 and
        // removes the particle, but its messages are still sent.
        const bool hit = c.velocity.y != 0.0f;
        EXPECT_EQ(ParticleMessageProbe::Log(), hit ? messages : std::vector<std::string>()) << c.name;
        if (!c.alive)
            continue;
        EXPECT_TRUE(NearVector(particles[0].position, c.expectedPosition, 1e-4f)) << c.name;
        EXPECT_TRUE(NearVector(particles[0].velocity, c.expectedVelocity, 1e-4f)) << c.name;
    }
    // No row sets collidesWith, so its initial value has to arrive here with all bits set.
    EXPECT_EQ(raycast.lastLayerMask, -1);
}

TEST_F(LegacyParticleTest, TheStoredFormsRoundTripByteForByte)
{
    GameObject& go = MakeObject("Stored");
    EllipsoidParticleEmitter& emitter = Add<EllipsoidParticleEmitter>(go);
    emitter.minEmission = 3.0f;
    emitter.ellipsoid = Vector3f(1, 2, 3);
    emitter.oneShot = 1;
    ParticleAnimator& animator = Add<ParticleAnimator>(go);
    animator.colorAnimation[3] = ColorRGBA32(1, 2, 3, 4);
    animator.sizeGrow = 0.75f;
    WorldParticleCollider& collider = Add<WorldParticleCollider>(go);
    collider.collidesWith = 5;
    Add<LegacyParticleRenderer>(go);
    GameObject& meshObject = MakeObject("MeshStored");
    LegacyMeshEmitter& meshEmitter = Add<LegacyMeshEmitter>(meshObject);
    meshEmitter.normalVelocity = 4.0f;
    // A failed ASSERT leaves just the lambda, so the round trips after it still run.
    const auto roundTrip = [&](Object& source, GameObject& target, int classID)
    {
        std::vector<uint8_t> bytes, again;
        WriteObjectToVector(source, bytes);
        Object* copy = AddComponent(target, classID, nullptr);
        ASSERT_NE(copy, nullptr);
        ASSERT_TRUE(ReadObjectFromVector(*copy, bytes));
        WriteObjectToVector(*copy, again);
        EXPECT_EQ(again, bytes) << Object::ClassIDToString(classID);
    };
    GameObject& target = MakeObject("Target");
    roundTrip(emitter, target, EllipsoidParticleEmitter::kClassIDStatic);
    roundTrip(animator, target, ParticleAnimator::kClassIDStatic);
    roundTrip(collider, target, WorldParticleCollider::kClassIDStatic);
    // The mesh emitter gets an object of its own, so target holds a single emitter.
    roundTrip(meshEmitter, MakeObject("MeshTarget"), LegacyMeshEmitter::kClassIDStatic);
    // Equal bytes would not reveal a field missing from writing and reading alike, so two values
    // are checked directly.
    EXPECT_EQ(target.QueryComponent<ParticleAnimator>()->colorAnimation[3].b, 3);
    EXPECT_EQ(target.QueryComponent<EllipsoidParticleEmitter>()->ellipsoid.z, 3.0f);
}

TEST_F(LegacyParticleTest, TheRendererBoxHoldsTheParticlesInItsOwnSpace)
{
    for (const bool worldSpace : {true, false})
    {
        EllipsoidParticleEmitter& emitter = MakeEmitter(200.0f, 2.0f);
        emitter.useWorldSpace = worldSpace ? 1 : 0;
        emitter.minSize = emitter.maxSize = 0.5f;
        emitter.ellipsoid = Vector3f(1, 2, 3);
        GameObject& go = emitter.GetGameObject();
        go.GetTransform().SetPosition(Vector3f(10, 0, 0));
        // A turn about y and a shift along x leave heights alone, so the loop below can read y
        // from world positions too.
        go.GetTransform().SetRotation(AxisAngleToQuaternion(Vector3f::yAxis, 0.7f));
        ParticleAnimator& animator = Add<ParticleAnimator>(go);
        animator.sizeGrow = 1.0f;
        LegacyParticleRenderer& renderer = Add<LegacyParticleRenderer>(go);
        LegacyParticleEmitter::UpdateAll(0.1f);
        ASSERT_EQ(emitter.particles.size(), 20u);
        const AABB& box = renderer.GetLocalAABB();
        // Padded by the size particles reach over their longest life: 0.5 × 2².
        float low = 1e9f, high = -1e9f;
        for (const LegacyParticle& p : emitter.particles)
        {
            low = std::min(low, p.position.y);
            high = std::max(high, p.position.y);
        }
        EXPECT_NEAR(box.m_Extent.y, 0.5f * (high - low) + 2.0f, 1e-4f);
        // Without growth the padding falls to the size itself, the 0.5 taken off in the checks
        // below.
        animator.sizeGrow = 0.0f;
        LegacyParticleEmitter::UpdateAll(0.1f);
        for (const LegacyParticle& p : emitter.particles)
        {
            // The box is in the renderer's space, so world-space particles are brought into it
            // before comparing.
            const Vector3f local = worldSpace ? go.GetTransform().InverseTransformPoint(p.position) : p.position;
            const Vector3f offset = Abs(local - box.m_Center);
            EXPECT_LE(offset.x, box.m_Extent.x - 0.5f + 1e-4f);
            EXPECT_LE(offset.y, box.m_Extent.y - 0.5f + 1e-4f);
            EXPECT_LE(offset.z, box.m_Extent.z - 0.5f + 1e-4f);
        }
        // The ellipsoid reaches 2 up and down; the padding adds 0.5.
        EXPECT_LE(renderer.GetLocalAABB().m_Extent.y, 2.5f + 1e-4f);
        EXPECT_TRUE(renderer.IsTransformInfoDirty());
        DestroyObjectWithChecks(&go);
    }
}
