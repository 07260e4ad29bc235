// 3D physics through the engine against Bullet directly: a pile of boxes
// falling for a number of fixed steps (the manager's step, its reports and the
// write-back of every pose to its transform, against the same scene stepped in
// Bullet with each pose read back), and a frame of ray casts.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Host/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/PhysicsClock.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "ScriptAPI/Physics.h"
#include "Bench/BenchSupport.h"

namespace PhysicsBenchCpp
{
constexpr float kStep = 0.02f;

// The i-th box of a pile ten by ten wide, starting one unit above the ground.
btVector3 PilePosition(int i)
{
    return btVector3(btScalar(i % 10) * 1.05f - 4.7f, 1.0f + btScalar(i / 100) * 1.05f,
                     btScalar((i / 10) % 10) * 1.05f - 4.7f);
}

// The physics module on Bullet with a manager in its slot, for the process.
PhysicsManager& EnsurePhysics()
{
    static PhysicsManager* manager = []
    {
        static ManualPhysicsClock clock;
        SetPhysicsClock(&clock);
        if (GetPhysicsSDK() == nullptr)
            InitializePhysics();
        auto* made = static_cast<PhysicsManager*>(
            Object::CreateObjectOfClass(ClassID(PhysicsManager), 0, kMemManager, kCreateObjectDefault));
        made->Reset();
        SetGameManager(kPhysicsManager, made);
        made->AwakeAfterLoad(kDefaultAwakeFromLoad);
        return made;
    }();
    return *manager;
}

GameObject& NewBox(const char* name, const btVector3& at, bool body, const Vector3f& size)
{
    GameObject& go = CreateGameObject(name, "Transform", nullptr);
    go.GetTransform().SetPosition(Vector3f(at.x(), at.y(), at.z()));
    std::string error;
    static_cast<BoxCollider*>(AddComponent(go, ClassID(BoxCollider), &error))->SetSize(size);
    if (body)
        AddComponent(go, ClassID(Rigidbody), &error);
    return go;
}
} // namespace PhysicsBenchCpp

static void BM_PhysicsPileThroughComponents(benchmark::State& state)
{
    using namespace PhysicsBenchCpp;
    PhysicsManager& manager = EnsurePhysics();
    const int boxes = int(state.range(0));
    const int steps = int(state.range(1));
    auto& clock = const_cast<ManualPhysicsClock&>(static_cast<const ManualPhysicsClock&>(GetPhysicsClock()));
    clock.fixedDeltaTime = kStep;
    for (auto _ : state)
    {
        state.PauseTiming();
        std::vector<GameObject*> made;
        made.push_back(&NewBox("ground", btVector3(0, -0.5f, 0), false, Vector3f(40, 1, 40)));
        for (int i = 0; i < boxes; ++i)
            made.push_back(&NewBox("box", PilePosition(i), true, Vector3f(1, 1, 1)));
        state.ResumeTiming();
        for (int s = 0; s < steps; ++s)
        {
            clock.fixedTime += kStep;
            clock.time = clock.fixedTime;
            clock.inFixedStep = true;
            manager.FixedUpdate();
            clock.inFixedStep = false;
        }
        benchmark::DoNotOptimize(made.back()->GetTransform().GetPosition());
        state.PauseTiming();
        for (auto it = made.rbegin(); it != made.rend(); ++it)
            DestroyObjectWithChecks(*it);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * boxes * steps);
}
// The full pile for measuring; the small one is what the test run takes.
BENCHMARK(BM_PhysicsPileThroughComponents)->Args({1000, 600})->Args({50, 20})->Unit(benchmark::kMillisecond);

// The same scene as a direct user of Bullet builds it: the same solver
// iterations and sleep thresholds as the kit's defaults, one step per fixed
// step, every pose read back.
static void BM_PhysicsPileInBulletDirectly(benchmark::State& state)
{
    using namespace PhysicsBenchCpp;
    EnsurePhysics();
    const int boxes = int(state.range(0));
    const int steps = int(state.range(1));
    PhysicsKit::SDK* sdk = GetPhysicsSDK();
    const btScalar sleepLinear = std::sqrt(sdk->getParameter(PhysicsKit::kParamDefaultSleepLinVelSquared));
    const btScalar sleepAngular = std::sqrt(sdk->getParameter(PhysicsKit::kParamDefaultSleepAngVelSquared));
    const int iterations = GetPhysicsManager().GetSolverIterationCount();
    for (auto _ : state)
    {
        state.PauseTiming();
        btDefaultCollisionConfiguration configuration;
        btCollisionDispatcher dispatcher(&configuration);
        btDbvtBroadphase broadphase;
        btSequentialImpulseConstraintSolver solver;
        btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
        world.setGravity(btVector3(0, -9.81f, 0));
        world.getSolverInfo().m_numIterations = iterations;
        btBoxShape groundShape(btVector3(20, 0.5f, 20));
        btBoxShape boxShape(btVector3(0.5f, 0.5f, 0.5f));
        btVector3 inertia;
        boxShape.calculateLocalInertia(1, inertia);
        std::vector<std::unique_ptr<btRigidBody>> bodies;
        btRigidBody ground(0, nullptr, &groundShape);
        ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        world.addRigidBody(&ground);
        for (int i = 0; i < boxes; ++i)
        {
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &boxShape, inertia);
            info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), PilePosition(i));
            info.m_linearSleepingThreshold = sleepLinear;
            info.m_angularSleepingThreshold = sleepAngular;
            bodies.push_back(std::make_unique<btRigidBody>(info));
            world.addRigidBody(bodies.back().get());
        }
        std::vector<btTransform> poses;
        poses.resize(size_t(boxes));
        state.ResumeTiming();
        for (int s = 0; s < steps; ++s)
        {
            world.stepSimulation(kStep, 0, kStep);
            for (int i = 0; i < boxes; ++i)
                poses[size_t(i)] = bodies[size_t(i)]->getWorldTransform();
            benchmark::DoNotOptimize(poses.data());
        }
        state.PauseTiming();
        for (auto& body : bodies)
            world.removeRigidBody(body.get());
        world.removeRigidBody(&ground);
        bodies.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * boxes * steps);
}
BENCHMARK(BM_PhysicsPileInBulletDirectly)->Args({1000, 600})->Args({50, 20})->Unit(benchmark::kMillisecond);

namespace PhysicsBenchCpp
{
// The i-th of a frame's rays: straight down over a 10 x 10 grid of boxes two
// apart, every other ray between them (a miss).
void RayOf(int i, btVector3& from, btVector3& to)
{
    const btScalar x = btScalar(i % 100) * 0.2f - 10.0f, z = btScalar((i / 100) % 100) * 0.2f - 10.0f;
    from = btVector3(x, 10, z);
    to = btVector3(x, -10, z);
}
} // namespace PhysicsBenchCpp

// A frame of rays through the scripts' Physics.Raycast (each hit becomes a
// script record with its collider) against rayTest on the same boxes.
static void BM_PhysicsRaycastThroughScripts(benchmark::State& state)
{
    using namespace PhysicsBenchCpp;
    EnsureScriptBehaviourClasses();
    EnsurePhysics();
    const int rays = int(state.range(0));
    std::vector<GameObject*> made;
    for (int i = 0; i < 100; ++i)
        made.push_back(
            &NewBox("box", btVector3(btScalar(i % 10) * 2 - 9, 0, btScalar(i / 10) * 2 - 9), false, Vector3f(1, 1, 1)));
    int hits = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < rays; ++i)
        {
            btVector3 from, to;
            RayOf(i, from, to);
            OrvexEngine::RaycastHit hit{};
            hits += OrvexEngine::Physics::Raycast(OrvexEngine::Vector3(from.x(), from.y(), from.z()),
                                                  OrvexEngine::Vector3(0, -1, 0), hit, 20.0f, -1);
        }
    }
    benchmark::DoNotOptimize(hits);
    for (auto it = made.rbegin(); it != made.rend(); ++it)
        DestroyObjectWithChecks(*it);
    state.SetItemsProcessed(state.iterations() * rays);
}
BENCHMARK(BM_PhysicsRaycastThroughScripts)->Arg(10000)->Arg(100)->Unit(benchmark::kMillisecond);

static void BM_PhysicsRaycastInBulletDirectly(benchmark::State& state)
{
    using namespace PhysicsBenchCpp;
    const int rays = int(state.range(0));
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &configuration);
    btBoxShape boxShape(btVector3(0.5f, 0.5f, 0.5f));
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    for (int i = 0; i < 100; ++i)
    {
        objects.push_back(std::make_unique<btCollisionObject>());
        objects.back()->setCollisionShape(&boxShape);
        objects.back()->setWorldTransform(
            btTransform(btQuaternion::getIdentity(), btVector3(btScalar(i % 10) * 2 - 9, 0, btScalar(i / 10) * 2 - 9)));
        world.addCollisionObject(objects.back().get());
    }
    world.updateAabbs();
    int hits = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < rays; ++i)
        {
            btVector3 from, to;
            RayOf(i, from, to);
            btCollisionWorld::ClosestRayResultCallback callback(from, to);
            world.rayTest(from, to, callback);
            hits += callback.hasHit();
        }
    }
    benchmark::DoNotOptimize(hits);
    for (auto& object : objects)
        world.removeCollisionObject(object.get());
    state.SetItemsProcessed(state.iterations() * rays);
}
BENCHMARK(BM_PhysicsRaycastInBulletDirectly)->Arg(10000)->Arg(100)->Unit(benchmark::kMillisecond);
