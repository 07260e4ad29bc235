#pragma once

// A game world for the physics tests: the managers of the game world, the
// physics tunables set explicitly (every colour factor among them), one
// screen over the play area, a player whose body stays put unless a test
// moves it, and bodies made, initialised and reset as a level makes them.
// Frames run on the test clock at a fixed frame time, in the Playing state.

#include <string>

#include "Game/Physics/QZ_PhysicsCharacter.h"
#include "Game/Physics/QZ_PhysicsManager.h"
#include "Game/Physics/QZ_PhysicsMovable.h"
#include "Game/Tests/GameTestWorld.h"
#include "Game/World/QZ_Screen.h"
#include "ScriptAPI/Transform.h"

namespace PhysicsTesting
{
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

// The physics tunables, the screen and the still player of a physics test,
// set up on a world (one of its own or a terrain scene's).
struct PhysicsParts
{
    Ref<QZ_LogicBorn> born;
    Ref<QZ_PhysicsCharacter> bornBody;
    Ref<QZ_Screen> screen;
};
PhysicsParts SetUpPhysics(GameTesting::GameWorld& world);
// A body's box and start as a level gives them, initialised and reset.
void PrepareBody(QZ_Physics& body, Vector3 position, float width, float height);

class PhysicsWorld
{
public:
    PhysicsWorld();
    ~PhysicsWorld();

    // A body of the class on a new game object at the position, its box
    // width x height, initialised and reset (no particles, no start-up skip).
    template <class T>
    Ref<T> MakeBody(const std::string& name, Vector3 position, float width = 10.0f, float height = 10.0f)
    {
        Ref<OrvexEngine::GameObject> go = world.Make(name);
        Ref<T> body = go->AddComponent<T>();
        Prepare(*body, position, width, height);
        return body;
    }
    void Prepare(QZ_Physics& body, Vector3 position, float width, float height);
    // One frame: the clock moves by dt, then the physics frame runs.
    void Step(float dt = kFrameTime);
    void Steps(int count, float dt = kFrameTime);
    // The engine's late update of every trigger made here.
    void LateUpdateTriggers();

    static constexpr float kFrameTime = 1.0f / 30.0f;

    GameTesting::TestClock clock;
    GameTesting::GameWorld world;
    Ref<QZ_PhysicsManager> physics;
    Ref<QZ_LogicBorn> born;
    Ref<QZ_PhysicsCharacter> bornBody;
    Ref<QZ_Screen> screen;
};

// Exact state of a body as text (position, velocity), for failure messages.
std::string Describe(QZ_Physics& body);
} // namespace PhysicsTesting
