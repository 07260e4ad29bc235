// 1000 boxes falling onto a ground box in the 2D world, one fixed step per
// iteration: through the engine's components (step, write-back into the
// transforms, contact messages) against the same scene in Box2D directly
// (step, then each body's pose read back).

#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <vector>

#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

namespace
{
// Both benchmarks build their scene once, outside the timed loop, from the same body count and
// placement, then time one step per iteration. The pile therefore carries over between iterations:
// early ones time falling boxes, later ones the contacts of a settling heap.
constexpr int kPhysics2DBenchBodies = 1000;
constexpr int kPhysics2DBenchColumns = 40;

Vector3f Physics2DBenchPlace(int i)
{
    // Rows of 40 fill from the bottom, 1.1 apart both ways. Box 0 sits at (-22, 1), box 39 at x =
    // 20.9, box 40 starts the next row at (-22, 2.1), and box 999 ends the 25th row at y = 27.4.
    return Vector3f(float(i % kPhysics2DBenchColumns) * 1.1f - 22.0f, 1.0f + float(i / kPhysics2DBenchColumns) * 1.1f,
                    0.0f);
}

void Physics2DComponents(benchmark::State& state)
{
    if (GetPhysics2DManager() == nullptr)
        InitializePhysics2D();
    // The world is rebuilt before any object exists, so nothing simulated earlier in the process
    // shares the step.
    DestroyWorld2D();
    CreateWorld2D(0.0f, -9.81f);
    std::vector<GameObject*> objects;
    GameObject& ground = CreateGameObject("ground", "Transform", nullptr);
    // Centred at -0.5 and one unit high, the ground has its top at y = 0.
    ground.QueryComponent<Transform>()->SetPosition(Vector3f(0.0f, -0.5f, 0.0f));
    std::string error;
    static_cast<BoxCollider2D*>(AddComponent(ground, ClassID(BoxCollider2D), &error))->SetSize(Vector2f(60.0f, 1.0f));
    ground.QueryComponent<BoxCollider2D>()->RecreateFixtures(false, nullptr);
    objects.push_back(&ground);
    for (int i = 0; i < kPhysics2DBenchBodies; i++)
    {
        GameObject& go = CreateGameObject("box", "Transform", nullptr);
        go.QueryComponent<Transform>()->SetPosition(Physics2DBenchPlace(i));
        Rigidbody2D* body = static_cast<Rigidbody2D*>(AddComponent(go, ClassID(Rigidbody2D), &error));
        // Resting boxes must keep costing solver time; the direct version matches this with
        // allowSleep = false.
        body->SetSleepingMode(Rigidbody2D::kNeverSleep);
        AddComponent(go, ClassID(BoxCollider2D), &error);
        objects.push_back(&go);
    }
    Physics2DManager& manager = *GetPhysics2DManager();
    for (auto _ : state)
        manager.FixedUpdate();
    for (GameObject* go : objects)
        DestroyObjectWithChecks(go);
    // Counts body steps, 1000 per iteration, leaving out the ground.
    state.SetItemsProcessed(state.iterations() * kPhysics2DBenchBodies);
}
BENCHMARK(Physics2DComponents)->Unit(benchmark::kMicrosecond);

void Physics2DBox2DDirect(benchmark::State& state)
{
    b2World world(b2Vec2(0.0f, -9.81f));
    b2BodyDef groundDef;
    groundDef.position.Set(0.0f, -0.5f);
    b2Body* ground = world.CreateBody(&groundDef);
    b2PolygonShape groundShape;
    // SetAsBox takes half extents, so this is the same 60 by 1 ground.
    groundShape.SetAsBox(30.0f, 0.5f);
    ground->CreateFixture(&groundShape, 1.0f);
    std::vector<b2Body*> bodies;
    b2PolygonShape box;
    box.SetAsBox(0.5f, 0.5f);
    for (int i = 0; i < kPhysics2DBenchBodies; i++)
    {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.allowSleep = false;
        const Vector3f p = Physics2DBenchPlace(i);
        def.position.Set(p.x, p.y);
        b2Body* body = world.CreateBody(&def);
        b2FixtureDef fixture;
        fixture.shape = &box;
        fixture.density = 1.0f;
        fixture.friction = 0.4f;
        // CreateFixture clones the shape, which lets one box serve every body.
        body->CreateFixture(&fixture);
        bodies.push_back(body);
    }
    // Three floats per body: x, y and angle, so body 2 fills slots 6 to 8.
    std::vector<float> poses(size_t(kPhysics2DBenchBodies) * 3);
    for (auto _ : state)
    {
        // A 0.02 s step with 8 velocity and 3 position iterations.
        world.Step(0.02f, 8, 3);
        for (size_t i = 0; i < bodies.size(); i++)
        {
            poses[3 * i] = bodies[i]->GetPosition().x;
            poses[3 * i + 1] = bodies[i]->GetPosition().y;
            poses[3 * i + 2] = bodies[i]->GetAngle();
        }
        // Keeps the compiler from discarding the pose read-back as unused.
        benchmark::DoNotOptimize(poses.data());
    }
    state.SetItemsProcessed(state.iterations() * kPhysics2DBenchBodies);
}
BENCHMARK(Physics2DBox2DDirect)->Unit(benchmark::kMicrosecond);
} // namespace
