#pragma once

// Keeps a sprite's height smooth while its body steps up and down the pixel
// terrain: a grounded body that climbs or drops a few pixels leaves its
// graphics at the old height, and the gap then decays, faster for larger
// gaps, to exactly 0; in the air the graphics sit on the body. A plain object
// of the logic that owns the body, updated by it once per frame.

#include "Game/Physics/QZ_PhysicsMovable.h"
#include "ScriptAPI/MathTypes.h"

class QZ_GraphicsComponent;
class QZ_PhysicsManager;

class QZ_GraphicsDisplacementController final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(QZ_GraphicsDisplacementController, ScriptRuntime::Object)
public:
    float correctDisplacementSpeed; // world units per second, of the last update
    float currentDisplacement;      // graphics above the body (world units)
    ScriptRuntime::Ref<QZ_PhysicsMovable> physicsComponent;
    ScriptRuntime::Ref<QZ_GraphicsComponent> graphicsComponent;
    float lastPositionY;
    OrvexEngine::Vector3 displacementFromPhysics;
    // Where the decay tunables live, found once.
    ScriptRuntime::Ref<QZ_PhysicsManager> physicsManager;

    ~QZ_GraphicsDisplacementController() override;
    static ScriptRuntime::Ref<QZ_GraphicsDisplacementController> New()
    {
        return ScriptRuntime::New<QZ_GraphicsDisplacementController>();
    }
    void Initialize(ScriptRuntime::Ref<QZ_PhysicsMovable> physics, ScriptRuntime::Ref<QZ_GraphicsComponent> graphics);
    void Initialize(ScriptRuntime::Ref<QZ_PhysicsMovable> physics, ScriptRuntime::Ref<QZ_GraphicsComponent> graphics,
                    OrvexEngine::Vector3 displacement);
    void Reset() { currentDisplacement = 0.0f; }
    void SetGraphicsDisplacement(float h) { currentDisplacement = h; }
    void AddGraphicsDisplacement(float h) { currentDisplacement += h; }
    // The frame's update: the body's step taken in, the decay, the placement.
    void UpdateDisplacement();
    void UpdateGraphicsDisplacement();
    void UpdateSpritesOffset();
    OrvexEngine::Vector3 GetSpritePosition() const;
};
