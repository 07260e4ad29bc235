#include "Game/Physics/Tests/PhysicsTestWorld.h"

#include <sstream>

#include "Game/Core/GameLookup.h"
#include "Game/Core/GameMessages.h"
#include "Game/Hud/QZ_MenuManager.h"
#include "Game/Physics/QZ_PhysicsSolidMovable.h"

namespace PhysicsTesting
{
PhysicsWorld::PhysicsWorld()
{
    world.NoPrecreatedParticles();
    physics = world.physics;
    QZ_PhysicsManager& m = *physics;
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
    world.menu->gameState = GameState::Playing;

    screen = world.MakeWith<QZ_Screen>("PhysicsScreen");
    screen->relativeWidth = 20.0f;
    world.screens->screenWidthFactorInPixels = 480.0f;
    world.screens->InitializeLevelScreens();
    world.screens->SetScreenWithoutTransition(screen);

    born = world.MakeBorn("Born");
    born->physicsComponent->maxVelocityDefault = Vector3(400.0f, 2000.0f, 0.0f);
    world.world->SetBorn(born, BornType::Born);
    // The reset messages of a level restart: the parts first, then the player.
    QZ_GameWorldManager::SendMessageReset(born->get_gameObject());
    bornBody = born->GetBornPhysics();
    bornBody->spawnParticles = false;
    bornBody->skipFrames = 0;
    bornBody->SetCanMove(false);
    bornBody->affectedByGravity = false;
    // Out of the way of the bodies the tests make near the origin, well within the sleep radius.
    bornBody->SetPositionWithoutDetectingCollisions(Vector3(-400.0f, 400.0f, 0.0f));
}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::Prepare(QZ_Physics& body, Vector3 position, float width, float height)
{
    body.get_transform()->set_position(position);
    body.physicsWidth = width;
    body.physicsHeight = height;
    body.spawnParticles = false;
    body.skipFrames = 0;
    if (auto* movable = dynamic_cast<QZ_PhysicsMovable*>(&body))
        movable->maxVelocityDefault = Vector3(400.0f, 2000.0f, 0.0f);
    body.Initialize();
    body.Reset();
}

void PhysicsWorld::Step(float dt)
{
    clock.Frame(dt);
    physics->UpdatePhysics();
}

void PhysicsWorld::Steps(int count, float dt)
{
    for (int i = 0; i < count; i++)
        Step(dt);
}

void PhysicsWorld::LateUpdateTriggers()
{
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
