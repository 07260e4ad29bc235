#pragma once

// Smooths a sprite's height against its body in the least form: while the
// body stays grounded, its height changes (a climbed step) go into an offset
// that decays back to 0, faster the larger it is; in the air and on the
// frame of landing the offset is 0. The sprite's local position is the
// body's plus the offset plus a fixed displacement.

#include "ScriptAPI/MathTypes.h"
#include "ScriptAPI/Object.h"

class QZ_PhysicsMovable;
class QZ_GraphicsComponent;

class QZ_GraphicsDisplacementController final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(QZ_GraphicsDisplacementController, ScriptRuntime::Object)
public:
    float correctDisplacementSpeed;
    float currentDisplacement;
    ScriptRuntime::Ref<QZ_PhysicsMovable> physicsComponent;
    ScriptRuntime::Ref<QZ_GraphicsComponent> graphicsComponent;
    float lastPositionY;
    OrvexEngine::Vector3 displacementFromPhysics;

    ~QZ_GraphicsDisplacementController() override;
    static ScriptRuntime::Ref<QZ_GraphicsDisplacementController> New();
    void Initialize(ScriptRuntime::Ref<QZ_PhysicsMovable> physics, ScriptRuntime::Ref<QZ_GraphicsComponent> graphics)
    {
        Initialize(std::move(physics), std::move(graphics), OrvexEngine::Vector3(0.0f, 0.0f, 0.0f));
    }
    void Initialize(ScriptRuntime::Ref<QZ_PhysicsMovable> physics, ScriptRuntime::Ref<QZ_GraphicsComponent> graphics,
                    OrvexEngine::Vector3 displacement);
    void Reset() { currentDisplacement = 0.0f; }
    void UpdateDisplacement();
    OrvexEngine::Vector3 GetSpritePosition();
};
