#pragma once

// Keeps a graphics component with its physics body, as the level logic uses
// it until the sprite graphics land: each update the graphics take the
// body's position plus a vertical offset that moves toward the body's
// height while grounded (a smoothed step) and follows it at once in the air.

#include "Host/ScriptRuntime/ScriptRuntime.h"

class QZ_PhysicsMovable;
class QZ_GraphicsComponent;

class QZ_GraphicsDisplacementController : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(QZ_GraphicsDisplacementController, ScriptRuntime::Object)
public:
    ScriptRuntime::Ref<QZ_PhysicsMovable> physics;
    ScriptRuntime::Ref<QZ_GraphicsComponent> graphics;
    float offsetY;        // graphics height minus body height
    float smoothingSpeed; // units per second the offset closes while grounded

    ~QZ_GraphicsDisplacementController() override;
    static ScriptRuntime::Ref<QZ_GraphicsDisplacementController> New();
    void Initialize(ScriptRuntime::Ref<QZ_PhysicsMovable> body, ScriptRuntime::Ref<QZ_GraphicsComponent> component);
    void Reset() { offsetY = 0.0f; }
    void UpdateDisplacement();
};
