#pragma once

// A falling press opened by its triggers: it drives down (or sideways) until
// the terrain code map under its probe pixel is no longer empty space,
// crushing a body caught between it and the ground on the way, and stays
// there until the level resets. A killing piston kills whatever it touches.

#include "Game/LevelObjects/QZ_LogicTriggers.h"
#include "Game/Physics/QZ_Collision.h"

class QZ_Physics;

class QZ_PistonTrap : public QZ_LogicActivableByTriggers
{
    ORVEX_SCRIPT_OBJECT(QZ_PistonTrap, QZ_LogicActivableByTriggers)
public:
    // Vertical speed of the push, units per second; the sideways push uses it too.
    static constexpr float kPushSpeed = 20.0f;

    float TimePush;      // level data, kept for the content
    float TimeReturning; // level data, kept for the content
    float distance;      // level data, kept for the content
    bool killingPiston;  // level data: kills every body it touches
    ScriptRuntime::Ref<QZ_Physics> phys;
    bool returning; // while set, collisions do nothing
    OrvexEngine::Vector3 InitPos;
    bool horizontal; // level data: pushes to the left instead of down
    float zPosition; // level data

    ~QZ_PistonTrap() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    LogicState UpdateState() override;
    void ChangeState(LogicState state) override;
    // The colour under the probe pixel; White while there is no read terrain.
    // The arguments are not used: the body's own terrain pixel is.
    TerrainColor HasArrivedToLimit(OrvexEngine::Vector2 oldTerrainPixel, float deltaHeight);
    // A collision of the trap's body, as the physics reports it.
    void ApplyObjectEffect(QZ_Collision o);
};
