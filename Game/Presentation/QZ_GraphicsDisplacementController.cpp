/*
 * Moves a graphics component to its body's x, and to a height that closes on the body's at a
 * limited speed while grounded. Initialize binds the pair before UpdateDisplacement can do
 * anything. The step is scaled by the frame time, so a second call in one frame would close the
 * gap twice as fast.
 */
#include "Game/Presentation/QZ_GraphicsDisplacementController.h"

#include <cmath>

#include "Game/Core/GameLookup.h"
#include "Game/Core/GameRegistration.h"
#include "Game/Physics/QZ_Physics.h"
#include "Game/Presentation/QZ_GraphicsSprite.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using ScriptRuntime::Ref;

QZ_GraphicsDisplacementController::~QZ_GraphicsDisplacementController() = default;

Ref<QZ_GraphicsDisplacementController> QZ_GraphicsDisplacementController::New()
{
    Ref<QZ_GraphicsDisplacementController> controller = ScriptRuntime::New<QZ_GraphicsDisplacementController>();
    controller->smoothingSpeed = 60.0f;
    return controller;
}

void QZ_GraphicsDisplacementController::Initialize(Ref<QZ_PhysicsMovable> body, Ref<QZ_GraphicsComponent> component)
{
    physics = body;
    graphics = component;
    offsetY = 0.0f;
}

void QZ_GraphicsDisplacementController::UpdateDisplacement()
{
    if (!Game::Alive(physics) || !Game::Alive(graphics))
        return;
    const OrvexEngine::Vector3 body = physics->GetPosition();
    Ref<OrvexEngine::Transform> transform = graphics->get_transform();
    const OrvexEngine::Vector3 shown = transform->get_position();
    // Measured afresh from the shown position, so a value stored earlier, also by Reset, does not
    // carry over.
    offsetY = shown.y - body.y;
    if (physics->isGrounded)
    {
        const float step = smoothingSpeed * OrvexEngine::Time::get_deltaTime();
        // A gap within one step snaps to zero, so the offset can't overshoot and swing around the
        // body. At speed 60 and a 0.02 s frame the step is 1.2: above a resting body, 3 becomes
        // 1.8, then 0.6, then 0.
        offsetY = std::fabs(offsetY) <= step ? 0.0f : offsetY - std::copysign(step, offsetY);
    }
    else
        offsetY = 0.0f;
    transform->set_position(OrvexEngine::Vector3(body.x, body.y + offsetY, shown.z));
}

ORVEX_SCRIPT_CLASS(QZ_GraphicsDisplacementController, GameRegistration::kModule, "",
                   "QZ_GraphicsDisplacementController")
{
    using namespace GameRegistration;
    using T = QZ_GraphicsDisplacementController;
    c.Field("physics", &T::physics, kRuntime);
    c.Field("graphics", &T::graphics, kRuntime);
    c.Field("offsetY", &T::offsetY, kRuntime);
    c.Field("smoothingSpeed", &T::smoothingSpeed, kRuntime);
    c.Method<&T::Reset>("Reset");
    c.Method<&T::UpdateDisplacement>("UpdateDisplacement");
}
