#include "Game/Presentation/QZ_GraphicsDisplacementController.h"

#include <cmath>

#include "Game/Core/GameLookup.h"
#include "Game/Core/GameRegistration.h"
#include "Game/Physics/QZ_PhysicsManager.h"
#include "Game/Physics/QZ_PhysicsMovable.h"
#include "Game/Presentation/QZ_GraphicsSprite.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

QZ_GraphicsDisplacementController::~QZ_GraphicsDisplacementController() = default;

Ref<QZ_GraphicsDisplacementController> QZ_GraphicsDisplacementController::New()
{
    return ScriptRuntime::New<QZ_GraphicsDisplacementController>();
}

void QZ_GraphicsDisplacementController::Initialize(Ref<QZ_PhysicsMovable> physics, Ref<QZ_GraphicsComponent> graphics,
                                                   Vector3 displacement)
{
    physicsComponent = std::move(physics);
    graphicsComponent = std::move(graphics);
    displacementFromPhysics = displacement;
    currentDisplacement = 0.0f;
    lastPositionY = Game::Alive(physicsComponent) ? physicsComponent->GetPosition().y : 0.0f;
}

void QZ_GraphicsDisplacementController::UpdateDisplacement()
{
    if (!Game::Alive(physicsComponent) || !Game::Alive(graphicsComponent))
        return;
    QZ_PhysicsMovable& body = *physicsComponent;
    const float y = body.GetPosition().y;
    if (body.IsGrounded() && !body.HasBeenGroundedThisFrame())
        currentDisplacement += lastPositionY - y;
    else
        currentDisplacement = 0.0f;
    lastPositionY = y;
    if (currentDisplacement != 0.0f && body.physicsManager)
    {
        const QZ_PhysicsManager& manager = *body.physicsManager;
        const float size = std::fabs(currentDisplacement);
        const float step = OrvexEngine::Time::get_deltaTime() * manager.displacementSpeedScale *
                           (size + manager.displacementAmortiguation);
        currentDisplacement = size <= step ? 0.0f : currentDisplacement - std::copysign(step, currentDisplacement);
    }
    const Vector3 local = body.get_transform()->get_localPosition();
    graphicsComponent->get_transform()->set_localPosition(local + Vector3(0.0f, currentDisplacement, 0.0f) +
                                                          displacementFromPhysics);
}

Vector3 QZ_GraphicsDisplacementController::GetSpritePosition()
{
    return Game::Alive(graphicsComponent) ? graphicsComponent->get_transform()->get_position()
                                          : Vector3(0.0f, 0.0f, 0.0f);
}

ORVEX_SCRIPT_CLASS(QZ_GraphicsDisplacementController, GameRegistration::kModule, "",
                   "QZ_GraphicsDisplacementController")
{
    using namespace GameRegistration;
    using D = QZ_GraphicsDisplacementController;
    c.Field("correctDisplacementSpeed", &D::correctDisplacementSpeed);
    c.Field("currentDisplacement", &D::currentDisplacement);
    c.Field("physicsComponent", &D::physicsComponent);
    c.Field("graphicsComponent", &D::graphicsComponent);
    c.Field("lastPositionY", &D::lastPositionY);
    c.Field("displacementFromPhysics", &D::displacementFromPhysics);
    c.Method<&D::UpdateDisplacement>("UpdateDisplacement");
    c.Method<&D::GetSpritePosition>("GetSpritePosition");
}
