/*
 * Builds the world the physics tests run in and moves it frame by frame. SetUpPhysics writes the
 * tunables into the world's manager first, then makes the screen and last the player, and hands
 * these back as PhysicsParts. The PhysicsWorld constructor runs it once and keeps the parts;
 * bodies made later go through PrepareBody, which gives them the same speed limit as the player.
 */
#include "Game/Physics/Tests/PhysicsTestWorld.h"

#include <sstream>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameMessages.h"
#include "Game/Hud/QZ_MenuManager.h"
#include "Game/Physics/QZ_PhysicsSolidMovable.h"

namespace PhysicsTesting
{
PhysicsParts SetUpPhysics(GameTesting::GameWorld& world)
{
    world.NoPrecreatedParticles();
    QZ_PhysicsManager& m = *world.physics;
    // Every tunable a test depends on, explicitly.
    m.gravity = 1000.0f;
    m.initYVelocity = 0.0f;
    m.whiteFrictionFactor = 0.0f;
    m.blackFrictionFactor = 2000.0f;
    m.blueFrictionFactor = 100.0f;
    m.brownFrictionFactor = 4000.0f;
    m.afterGreenCollisionFrictionFactor = 0.0f;
    m.whiteAccelerationFactor = 0.5f;
    m.blackAccelerationFactor = 1.0f;
    m.blueAccelerationFactor = 0.3f;
    m.brownAccelerationFactor = 0.5f;
    m.blackMaxVelocityFactor = 1.0f;
    m.blueMaxVelocityFactor = 1.5f;
    m.brownMaxVelocityFactor = 0.5f;
    m.minVelocityToBounceY = 100.0f;
    m.minGreenSidesBounceVelocity = 200.0f;
    m.redKillTime = 5.0f;
    m.debuggingPhysics = false;
    world.menu->currentGameState = GameState::Playing;

    PhysicsParts parts;
    parts.screen = world.MakeWith<QZ_Screen>("PhysicsScreen");
    parts.screen->relativeWidth = 20.0f;
    world.screens->screenWidthFactorInPixels = 480.0f;
    world.screens->InitializeLevelScreens();
    world.screens->SetScreenWithoutTransition(parts.screen);

    parts.born = world.MakeBorn("Born");
    parts.born->physicsComponent->maxVelocityDefault = Vector3(400.0f, 2000.0f, 0.0f);
    world.world->SetBorn(parts.born, BornType::Born);
    // The reset messages of a level restart: the parts first, then the player.
    QZ_GameWorldManager::SendMessageReset(parts.born->get_gameObject());
    // The player is pinned down after its reset message, so these values stand over whatever the
    // reset wrote to them.
    parts.bornBody = parts.born->GetBornPhysics();
    parts.bornBody->spawnParticles = false;
    parts.bornBody->skipFrames = 0;
    parts.bornBody->SetCanMove(false);
    parts.bornBody->affectedByGravity = false;
    // Out of the way of the bodies the tests make near the origin, well within the sleep radius.
    parts.bornBody->SetPositionWithoutDetectingCollisions(Vector3(-400.0f, 400.0f, 0.0f));
    return parts;
}

void PrepareBody(QZ_Physics& body, Vector3 position, float width, float height)
{
    // Place and size go in before Initialize and Reset, so both already run on the final box.
    body.get_transform()->set_position(position);
    body.physicsWidth = width;
    body.physicsHeight = height;
    body.spawnParticles = false;
    body.skipFrames = 0;
    // The cast gives null for a body that is not a QZ_PhysicsMovable; such a body has its box set
    // and is left without a speed limit.
    if (auto* movable = dynamic_cast<QZ_PhysicsMovable*>(&body))
        movable->maxVelocityDefault = Vector3(400.0f, 2000.0f, 0.0f);
    body.Initialize();
    body.Reset();
}

PhysicsWorld::PhysicsWorld()
{
    physics = world.physics;
    const PhysicsParts parts = SetUpPhysics(world);
    born = parts.born;
    bornBody = parts.bornBody;
    screen = parts.screen;
}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::Prepare(QZ_Physics& body, Vector3 position, float width, float height)
{
    PrepareBody(body, position, width, height);
}

void PhysicsWorld::Step(float dt)
{
    // The clock moves first, so the physics frame runs at the new time.
    clock.Frame(dt);
    physics->UpdatePhysics();
}

void PhysicsWorld::Steps(int count, float dt)
{
    // A count of zero or less runs no frame; 30 steps at the default frame time make one second.
    for (int i = 0; i < count; i++)
        Step(dt);
}

void PhysicsWorld::LateUpdateTriggers()
{
    // The triggers are looked up anew on each call, so one made since the last call is included.
    for (const Ref<QZ_PhysicsTrigger>& trigger : Game::FindObjects<QZ_PhysicsTrigger>())
        trigger->LateUpdate();
}

std::string Describe(QZ_Physics& body)
{
    std::ostringstream text;
    const Vector3 p = body.GetPosition();
    text << Game::Utf8(body.get_name()) << " at (" << p.x << ", " << p.y << ") moving (" << body.velocity.x << ", "
         << body.velocity.y << ")";
    return text.str();
}
} // namespace PhysicsTesting
