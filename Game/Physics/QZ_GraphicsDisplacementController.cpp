/*
 * Carries the vertical offset between a body and its graphics from frame to frame in
 * currentDisplacement. UpdateDisplacement first adds the body's height change while it stays
 * grounded, then lets the offset decay, then places the graphics. Initialize must have run before
 * the first update, because the body and graphics references are used without a null check.
 */
#include "Game/Physics/QZ_GraphicsDisplacementController.h"

#include <cmath>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/Physics/QZ_PhysicsManager.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using ScriptRuntime::Ref;

namespace
{
// With an amortiguation above 1 the decay slows faster than the gap shrinks
// and would never reach 0; a gap this far below a pixel is closed.
constexpr float kDisplacementAtRest = 0.01f;
} // namespace

QZ_GraphicsDisplacementController::~QZ_GraphicsDisplacementController() = default;

void QZ_GraphicsDisplacementController::Initialize(Ref<QZ_PhysicsMovable> physics, Ref<QZ_GraphicsComponent> graphics)
{
    Initialize(physics, graphics, OrvexEngine::Vector3(0.0f, 0.0f, 0.0f));
}

void QZ_GraphicsDisplacementController::Initialize(Ref<QZ_PhysicsMovable> physics, Ref<QZ_GraphicsComponent> graphics,
                                                   OrvexEngine::Vector3 displacement)
{
    physicsComponent = physics;
    graphicsComponent = graphics;
    displacementFromPhysics = displacement;
    physicsManager = Game::FindObject<QZ_PhysicsManager>();
}

void QZ_GraphicsDisplacementController::UpdateDisplacement()
{
    const float y = physicsComponent->get_transform()->get_localPosition().y;
    if (physicsComponent->IsGrounded())
    {
        // On the landing frame the height change is the last piece of the fall, so it is dropped
        // rather than smoothed. On later grounded frames a climb from 10 to 13 adds -3, which
        // leaves the graphics at 10.
        if (physicsComponent->HasBeenGroundedThisFrame())
            currentDisplacement = 0.0f;
        else
            currentDisplacement += lastPositionY - y;
    }
    else
        currentDisplacement = 0.0f;
    // Stored in the air as well, so that a later grounded frame measures one frame's change and
    // not a whole jump.
    lastPositionY = y;
    UpdateGraphicsDisplacement();
    UpdateSpritesOffset();
}

void QZ_GraphicsDisplacementController::UpdateGraphicsDisplacement()
{
    // These fallbacks keep the decay working when no manager was found. With them a gap of 2 gives
    // 2^1.8 * 4, about 13.9 units per second, or roughly 0.23 in a frame of 1/60 s.
    const float scale = physicsManager ? physicsManager->displacementSpeedScale : 4.0f;
    const float amortiguation = physicsManager ? physicsManager->displacementAmortiguation : 1.8f;
    correctDisplacementSpeed = std::pow(std::fabs(currentDisplacement), amortiguation) * scale;
    const float step = OrvexEngine::Time::get_deltaTime() * correctDisplacementSpeed;
    // The decay stops at 0 and never overshoots it.
    if (currentDisplacement > 0.0f)
    {
        currentDisplacement -= step;
        if (currentDisplacement < 0.0f)
            currentDisplacement = 0.0f;
    }
    else if (currentDisplacement < 0.0f)
    {
        currentDisplacement += step;
        if (currentDisplacement > 0.0f)
            currentDisplacement = 0.0f;
    }
    if (std::fabs(currentDisplacement) < kDisplacementAtRest)
        currentDisplacement = 0.0f;
    // Passed on after the decay, so the particles get the same offset as the sprites.
    physicsComponent->SetParticleDisplacementY(currentDisplacement);
}

void QZ_GraphicsDisplacementController::UpdateSpritesOffset()
{
    const OrvexEngine::Vector3 body = physicsComponent->get_transform()->get_localPosition();
    // Local positions on both sides: the offset holds as written when the two transforms share a
    // parent space.
    graphicsComponent->get_transform()->set_localPosition(
        OrvexEngine::Vector3(body.x, body.y + currentDisplacement, body.z) + displacementFromPhysics);
}

OrvexEngine::Vector3 QZ_GraphicsDisplacementController::GetSpritePosition() const
{
    return graphicsComponent->get_transform()->get_position();
}

ORVEX_SCRIPT_CLASS(QZ_GraphicsDisplacementController, GameRegistration::kModule, "",
                   "QZ_GraphicsDisplacementController")
{
    using namespace GameRegistration;
    using T = QZ_GraphicsDisplacementController;
    c.Field("correctDisplacementSpeed", &T::correctDisplacementSpeed, kRuntime);
    c.Field("currentDisplacement", &T::currentDisplacement, kRuntime);
    c.Field("physicsComponent", &T::physicsComponent, kRuntime);
    c.Field("graphicsComponent", &T::graphicsComponent, kRuntime);
    c.Field("lastPositionY", &T::lastPositionY, kRuntime);
    c.Field("displacementFromPhysics", &T::displacementFromPhysics, kRuntime);
    c.Field("physicsManager", &T::physicsManager, kRuntime);
    // The cast picks the overload without a displacement; the three-argument one is not
    // registered.
    c.Method<static_cast<void (T::*)(Ref<QZ_PhysicsMovable>, Ref<QZ_GraphicsComponent>)>(&T::Initialize)>("Initialize");
    c.Method<&T::Reset>("Reset");
    c.Method<&T::UpdateDisplacement>("UpdateDisplacement");
}
