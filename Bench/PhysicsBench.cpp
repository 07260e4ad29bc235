// 3D physics through the engine against Bullet directly: the Physics3D
// sample's scene (below: the player's fixed step over its bodies, joints,
// cloth and constant force), a pile of boxes
// falling for a number of fixed steps (the manager's step, its reports and the
// write-back of every pose to its transform, against the same scene stepped in
// Bullet with each pose read back), and a frame of ray casts.
#include <benchmark/benchmark.h>

#include <BulletSoftBody/btSoftBody.h>
#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Host/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Core/Geometry/DynamicVBO.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Core/Behaviour/BehaviourManager.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/ConstantForce.h"
#include "Runtime/Physics/FixedJoint.h"
#include "Runtime/Physics/HingeJoint.h"
#include "Runtime/Physics/InteractiveCloth.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicsClock.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SphereCollider.h"
#include "ScriptAPI/Physics.h"
#include "Bench/BenchSupport.h"

namespace PhysicsBenchCpp
{
constexpr float kStep = 0.02f;
// A body's angular drag when its data sets none.
constexpr float kDefaultAngularDrag = 0.05f;

// The side of a pile of so many boxes: ten by ten up to a thousand (ten
// layers), wider above so that ten thousand still stand ten layers high.
int PileSide(int boxes)
{
    int side = 10;
    while (side * side * 10 < boxes)
        ++side;
    return side;
}

// The i-th box of a pile so many wide, starting one unit above the ground.
btVector3 PilePosition(int i, int side)
{
    const btScalar centre = btScalar(side - 1) * 0.525f - 0.025f;
    return btVector3(btScalar(i % side) * 1.05f - centre, 1.0f + btScalar(i / (side * side)) * 1.05f,
                     btScalar((i / side) % side) * 1.05f - centre);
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
            made.push_back(&NewBox("box", PilePosition(i, PileSide(boxes)), true, Vector3f(1, 1, 1)));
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
        // Where the pile came to rest, to read beside the baseline's: the same
        // physics settles alike (a tall pile topples chaotically, so roughly).
        int awake = 0;
        double height = 0;
        for (GameObject* go : made)
            if (Rigidbody* body = go->QueryComponent<Rigidbody>())
            {
                awake += !body->IsSleeping();
                height += go->GetTransform().GetPosition().y;
            }
        state.counters["awake"] = awake;
        state.counters["height"] = height / boxes;
        for (auto it = made.rbegin(); it != made.rend(); ++it)
            DestroyObjectWithChecks(*it);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * boxes * steps);
}
// The full pile for measuring; the small one is what the test run takes.
BENCHMARK(BM_PhysicsPileThroughComponents)
    ->Args({100, 600})
    ->Args({1000, 600})
    ->Args({10000, 50})
    ->Args({50, 20})
    ->Unit(benchmark::kMillisecond);

// The same scene as a direct user of Bullet builds it, simulating the same
// physics: the kit's solver iterations, bounce threshold and sleep
// thresholds, the friction of the default material at every contact (Bullet
// multiplies the two bodies' frictions), a body's default angular drag as
// Bullet's damping, one step per fixed step, every pose read back.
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
    PhysicsKit::MaterialDesc material;
    GetPhysicsScene()->getMaterialFromIndex(0)->saveToDesc(material);
    const btScalar friction = std::sqrt(material.dynamicFriction);
    // The kit scales the angular velocity by 1 - step x drag at each step;
    // Bullet by (1 - damping) to the power of the step.
    const btScalar angularDamping = 1 - std::pow(1 - kStep * kDefaultAngularDrag, 1 / kStep);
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
        world.getSolverInfo().m_restitutionVelocityThreshold = -sdk->getParameter(PhysicsKit::kParamBounceThreshold);
        btBoxShape groundShape(btVector3(20, 0.5f, 20));
        btBoxShape boxShape(btVector3(0.5f, 0.5f, 0.5f));
        btVector3 inertia;
        boxShape.calculateLocalInertia(1, inertia);
        std::vector<std::unique_ptr<btRigidBody>> bodies;
        btRigidBody ground(0, nullptr, &groundShape);
        ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        ground.setFriction(friction);
        world.addRigidBody(&ground);
        for (int i = 0; i < boxes; ++i)
        {
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &boxShape, inertia);
            info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), PilePosition(i, PileSide(boxes)));
            info.m_linearSleepingThreshold = sleepLinear;
            info.m_angularSleepingThreshold = sleepAngular;
            info.m_friction = friction;
            info.m_angularDamping = angularDamping;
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
        int awake = 0;
        double height = 0;
        for (auto& body : bodies)
        {
            awake += body->isActive();
            height += body->getWorldTransform().getOrigin().y();
        }
        state.counters["awake"] = awake;
        state.counters["height"] = height / boxes;
        for (auto& body : bodies)
            world.removeRigidBody(body.get());
        world.removeRigidBody(&ground);
        bodies.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * boxes * steps);
}
BENCHMARK(BM_PhysicsPileInBulletDirectly)
    ->Args({100, 600})
    ->Args({1000, 600})
    ->Args({10000, 50})
    ->Args({50, 20})
    ->Unit(benchmark::kMillisecond);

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

// The Physics3D sample's scene (Samples/Physics3D): a floor, a crate and its
// lid on a fixed joint, a ball, a hinged pendulum, a 12 x 12 cloth over a
// post, a capsule, a box a constant force holds up and a box on a
// mesh-collider shelf, stepped for the sample's ten seconds (500 fixed steps) through the
// engine's components, against the same scene as a direct user of Bullet
// builds it.
namespace PhysicsBenchCpp
{
constexpr int kSampleSteps = 500;
constexpr int kClothCells = 12;

// The 3 x 3 grid of 12 x 12 squares lying flat at the height, centred at x.
void ClothGrid(float x, float height, std::vector<btVector3>& positions, std::vector<int>& triangles)
{
    const int side = kClothCells + 1;
    for (int row = 0; row < side; row++)
        for (int column = 0; column < side; column++)
            positions.emplace_back(x + (btScalar(column) / kClothCells - 0.5f) * 3, height,
                                   (btScalar(row) / kClothCells - 0.5f) * 3);
    for (int row = 0; row < kClothCells; row++)
        for (int column = 0; column < kClothCells; column++)
        {
            const int corner = row * side + column;
            for (int index : {corner, corner + side + 1, corner + 1, corner, corner + side, corner + side + 1})
                triangles.push_back(index);
        }
}

GameObject& NewSphere(const char* name, const btVector3& at, bool body)
{
    GameObject& go = CreateGameObject(name, "Transform", nullptr);
    go.GetTransform().SetPosition(Vector3f(at.x(), at.y(), at.z()));
    std::string error;
    static_cast<SphereCollider*>(AddComponent(go, ClassID(SphereCollider), &error))->SetRadius(0.5f);
    if (body)
        AddComponent(go, ClassID(Rigidbody), &error);
    return go;
}
} // namespace PhysicsBenchCpp

static void BM_PhysicsSampleSceneThroughComponents(benchmark::State& state)
{
    using namespace PhysicsBenchCpp;
    PhysicsManager& manager = EnsurePhysics();
    auto& clock = const_cast<ManualPhysicsClock&>(static_cast<const ManualPhysicsClock&>(GetPhysicsClock()));
    clock.fixedDeltaTime = kStep;
    // The cloth's mesh (the benchmarks' main leaves meshes out).
    if (Object::ClassIDToRTTI(ClassID(Mesh)) == nullptr)
    {
        Mesh::RegisterClass();
        Object::InitializeAllClasses();
    }
    std::vector<btVector3> gridPoints;
    std::vector<int> gridTriangles;
    // The grid in the cloth object's own space (the object lies at its height).
    ClothGrid(0, 0, gridPoints, gridTriangles);
    for (auto _ : state)
    {
        state.PauseTiming();
        std::vector<Object*> made;
        made.push_back(&NewBox("floor", btVector3(0, -0.25f, 0), false, Vector3f(12, 0.5f, 4)));
        GameObject& crate = NewBox("crate", btVector3(-3.5f, 3, 0), true, Vector3f(1, 1, 1));
        crate.QueryComponent<Rigidbody>()->SetMass(2);
        GameObject& lid = NewBox("lid", btVector3(-3.5f, 3.75f, 0), true, Vector3f(1.2f, 0.5f, 1));
        lid.QueryComponent<Rigidbody>()->SetMass(0.5f);
        std::string error;
        static_cast<FixedJoint*>(AddComponent(lid, ClassID(FixedJoint), &error))
            ->SetConnectedBody(crate.QueryComponent<Rigidbody>());
        GameObject& ball = NewSphere("ball", btVector3(-1.5f, 4, 0), true);
        GameObject& bob = NewBox("bob", btVector3(2, 3.5f, 0), true, Vector3f(0.4f, 0.4f, 0.4f));
        bob.QueryComponent<Rigidbody>()->SetDrag(1.5f);
        bob.QueryComponent<Rigidbody>()->SetAngularDrag(1.5f);
        auto* hinge = static_cast<HingeJoint*>(AddComponent(bob, ClassID(HingeJoint), &error));
        hinge->SetAxis(Vector3f(0, 0, 1));
        hinge->SetAnchor(Vector3f(-1, 0, 0));
        GameObject& post = NewSphere("post", btVector3(4, 1, 0), false);
        GameObject& sheet = CreateGameObject("sheet", "Transform", nullptr);
        sheet.GetTransform().SetPosition(Vector3f(4, 1.8f, 0));
        auto* mesh =
            static_cast<Mesh*>(Object::CreateObjectOfClass(ClassID(Mesh), 0, kMemBaseObject, kCreateObjectDefault));
        mesh->Reset();
        std::vector<Vector3f> vertices;
        for (const btVector3& p : gridPoints)
            vertices.emplace_back(p.x(), p.y(), p.z());
        mesh->SetVertices(vertices.data(), uint32_t(vertices.size()));
        mesh->SetIndices(gridTriangles.data(), uint32_t(gridTriangles.size()), 0, kPrimitiveTriangles);
        mesh->RecalculateBounds();
        auto* cloth = static_cast<Orvex::InteractiveCloth*>(AddComponent(sheet, ClassID(InteractiveCloth), &error));
        cloth->SetMesh(PPtr<Mesh>(mesh));
        cloth->SetThickness(0.1f);
        cloth->SetBendingStiffness(0.5f);
        cloth->SetStretchingStiffness(1);
        cloth->SetFriction(0.8f);
        cloth->Create();
        GameObject& capsule = CreateGameObject("capsule", "Transform", nullptr);
        capsule.GetTransform().SetPosition(Vector3f(0, 3, 0));
        auto* capsuleShape = static_cast<CapsuleCollider*>(AddComponent(capsule, ClassID(CapsuleCollider), &error));
        // The direction first: the radius and height refit the shape to it.
        capsuleShape->SetDirection(0);
        capsuleShape->SetRadius(0.25f);
        capsuleShape->SetHeight(1);
        AddComponent(capsule, ClassID(Rigidbody), &error);
        GameObject& floater = NewBox("floater", btVector3(-5.5f, 3, 0), true, Vector3f(0.6f, 0.6f, 0.6f));
        static_cast<ConstantForce*>(AddComponent(floater, ClassID(ConstantForce), &error))->force =
            Vector3f(0, 9.81f, 0);
        GameObject& shelf = CreateGameObject("shelf", "Transform", nullptr);
        shelf.GetTransform().SetPosition(Vector3f(5.8f, 2.5f, 0));
        auto* quad =
            static_cast<Mesh*>(Object::CreateObjectOfClass(ClassID(Mesh), 0, kMemBaseObject, kCreateObjectDefault));
        quad->Reset();
        const Vector3f quadCorners[4] = {{-0.6f, 0, -0.6f}, {0.6f, 0, -0.6f}, {0.6f, 0, 0.6f}, {-0.6f, 0, 0.6f}};
        const int32_t quadTriangles[6] = {0, 2, 1, 0, 3, 2};
        quad->SetVertices(quadCorners, 4);
        quad->SetIndices(quadTriangles, 6, 0, kPrimitiveTriangles);
        quad->RecalculateBounds();
        static_cast<MeshCollider*>(AddComponent(shelf, ClassID(MeshCollider), &error))->SetSharedMesh(PPtr<Mesh>(quad));
        GameObject& shelfBox = NewBox("shelf box", btVector3(5.8f, 4, 0), true, Vector3f(0.5f, 0.5f, 0.5f));
        made.insert(made.end(), {&crate, &lid, &ball, &bob, &post, &sheet, &capsule, &floater, &shelf, &shelfBox});
        state.ResumeTiming();
        // The player's fixed step: the behaviours' fixed pass (the constant
        // force), then the physics step.
        for (int s = 0; s < kSampleSteps; ++s)
        {
            clock.fixedTime += kStep;
            clock.time = clock.fixedTime;
            clock.inFixedStep = true;
            GetFixedBehaviourManager().Update();
            manager.FixedUpdate();
            clock.inFixedStep = false;
        }
        benchmark::DoNotOptimize(crate.GetTransform().GetPosition());
        state.PauseTiming();
        for (auto it = made.rbegin(); it != made.rend(); ++it)
            DestroyObjectWithChecks(*it);
        DestroyObjectWithChecks(mesh);
        DestroyObjectWithChecks(quad);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kSampleSteps);
}
BENCHMARK(BM_PhysicsSampleSceneThroughComponents)->Unit(benchmark::kMillisecond);

// The same scene in Bullet: a soft-rigid world (cloth needs one), the kit's
// solver iterations, sleep thresholds and cloth settings, a fixed and a hinge
// constraint, every body's pose read back after each step as the engine
// writes them to the transforms.
static void BM_PhysicsSampleSceneInBulletDirectly(benchmark::State& state)
{
    using namespace PhysicsBenchCpp;
    EnsurePhysics();
    PhysicsKit::SDK* sdk = GetPhysicsSDK();
    const btScalar sleepLinear = std::sqrt(sdk->getParameter(PhysicsKit::kParamDefaultSleepLinVelSquared));
    const btScalar sleepAngular = std::sqrt(sdk->getParameter(PhysicsKit::kParamDefaultSleepAngVelSquared));
    const int iterations = GetPhysicsManager().GetSolverIterationCount();
    std::vector<btVector3> gridPoints;
    std::vector<int> gridTriangles;
    ClothGrid(4, 1.8f, gridPoints, gridTriangles);
    for (auto _ : state)
    {
        state.PauseTiming();
        btSoftBodyRigidBodyCollisionConfiguration configuration;
        btCollisionDispatcher dispatcher(&configuration);
        btDbvtBroadphase broadphase;
        btSequentialImpulseConstraintSolver solver;
        btSoftRigidDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
        world.setGravity(btVector3(0, -9.81f, 0));
        world.getSolverInfo().m_numIterations = iterations;
        btSoftBodyWorldInfo& info = world.getWorldInfo();
        info.m_gravity = btVector3(0, -9.81f, 0);
        info.m_broadphase = &broadphase;
        info.m_dispatcher = &dispatcher;
        info.m_sparsesdf.Initialize();

        btBoxShape floorShape(btVector3(6, 0.25f, 2)), crateShape(btVector3(0.5f, 0.5f, 0.5f));
        btBoxShape lidShape(btVector3(0.6f, 0.25f, 0.5f)), bobShape(btVector3(0.2f, 0.2f, 0.2f));
        btSphereShape ballShape(0.5f), postShape(0.5f);
        std::vector<std::unique_ptr<btRigidBody>> bodies;
        auto add = [&](btCollisionShape& shape, btScalar mass, const btVector3& at)
        {
            btVector3 inertia(0, 0, 0);
            if (mass > 0)
                shape.calculateLocalInertia(mass, inertia);
            btRigidBody::btRigidBodyConstructionInfo body(mass, nullptr, &shape, inertia);
            body.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), at);
            body.m_linearSleepingThreshold = sleepLinear;
            body.m_angularSleepingThreshold = sleepAngular;
            bodies.push_back(std::make_unique<btRigidBody>(body));
            world.addRigidBody(bodies.back().get());
            return bodies.back().get();
        };
        add(floorShape, 0, btVector3(0, -0.25f, 0));
        btRigidBody* crate = add(crateShape, 2, btVector3(-3.5f, 3, 0));
        btRigidBody* lid = add(lidShape, 0.5f, btVector3(-3.5f, 3.75f, 0));
        add(ballShape, 1, btVector3(-1.5f, 4, 0));
        btRigidBody* bob = add(bobShape, 1, btVector3(2, 3.5f, 0));
        bob->setDamping(1.5f * kStep, 1.5f * kStep);
        add(postShape, 0, btVector3(4, 1, 0));
        btCapsuleShapeX capsuleShape(0.25f, 0.5f);
        add(capsuleShape, 1, btVector3(0, 3, 0));
        btBoxShape floaterShape(btVector3(0.3f, 0.3f, 0.3f)), shelfBoxShape(btVector3(0.25f, 0.25f, 0.25f));
        btRigidBody* floater = add(floaterShape, 1, btVector3(-5.5f, 3, 0));
        // The shelf: the quad's two triangles lying flat, a static triangle mesh.
        btTriangleMesh shelfTriangles;
        shelfTriangles.addTriangle(btVector3(-0.6f, 0, -0.6f), btVector3(0.6f, 0, 0.6f), btVector3(0.6f, 0, -0.6f));
        shelfTriangles.addTriangle(btVector3(-0.6f, 0, -0.6f), btVector3(-0.6f, 0, 0.6f), btVector3(0.6f, 0, 0.6f));
        btBvhTriangleMeshShape shelfShape(&shelfTriangles, true);
        add(shelfShape, 0, btVector3(5.8f, 2.5f, 0));
        add(shelfBoxShape, 1, btVector3(5.8f, 4, 0));
        btFixedConstraint glue(*lid, *crate, btTransform(btQuaternion::getIdentity(), btVector3(0, -0.75f, 0)),
                               btTransform::getIdentity());
        world.addConstraint(&glue, true);
        btHingeConstraint hinge(*bob, btVector3(-1, 0, 0), btVector3(0, 0, 1));
        world.addConstraint(&hinge);

        // The cloth as the kit builds it: a third of each triangle's mass on
        // its corners, one link per edge, the same material and contacts.
        std::vector<btScalar> masses(gridPoints.size(), 0);
        for (size_t t = 0; t + 2 < gridTriangles.size(); t += 3)
        {
            const btVector3& a = gridPoints[size_t(gridTriangles[t])];
            const btScalar area = (gridPoints[size_t(gridTriangles[t + 1])] - a)
                                      .cross(gridPoints[size_t(gridTriangles[t + 2])] - a)
                                      .length() *
                                  btScalar(0.5);
            for (int k = 0; k < 3; k++)
                masses[size_t(gridTriangles[t + size_t(k)])] += area / 3;
        }
        btSoftBody sheet(&info, int(gridPoints.size()), gridPoints.data(), masses.data());
        for (size_t t = 0; t + 2 < gridTriangles.size(); t += 3)
        {
            const int v[3] = {gridTriangles[t], gridTriangles[t + 1], gridTriangles[t + 2]};
            for (int e = 0; e < 3; ++e)
                sheet.appendLink(v[e], v[(e + 1) % 3], nullptr, true);
            sheet.appendFace(v[0], v[1], v[2]);
        }
        sheet.m_materials[0]->m_kLST = 1;
        sheet.m_cfg.kDF = 0.8f;
        sheet.m_cfg.piterations = 5;
        sheet.m_cfg.kKHR = 1;
        sheet.getCollisionShape()->setMargin(0.1f);
        world.addSoftBody(&sheet);
        std::vector<btTransform> poses(bodies.size());
        std::vector<btVector3> clothPoints(gridPoints.size());
        state.ResumeTiming();
        for (int s = 0; s < kSampleSteps; ++s)
        {
            floater->activate();
            floater->applyCentralForce(btVector3(0, 9.81f, 0));
            world.stepSimulation(kStep, 0, kStep);
            for (size_t i = 0; i < bodies.size(); ++i)
                poses[i] = bodies[i]->getWorldTransform();
            for (size_t i = 0; i < clothPoints.size(); ++i)
                clothPoints[i] = sheet.m_nodes[int(i)].m_x;
            benchmark::DoNotOptimize(poses.data());
            benchmark::DoNotOptimize(clothPoints.data());
        }
        state.PauseTiming();
        world.removeSoftBody(&sheet);
        world.removeConstraint(&hinge);
        world.removeConstraint(&glue);
        for (auto& body : bodies)
            world.removeRigidBody(body.get());
        bodies.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kSampleSteps);
}
BENCHMARK(BM_PhysicsSampleSceneInBulletDirectly)->Unit(benchmark::kMillisecond);
