#pragma once

// Decoration of the first world that moves by itself: a rock that drifts to
// the right and starts again on the left at a random height and speed, and a
// tide that rises and falls around its start height with eased speed.

#include "Game/Base/QZ_Logic.h"

class QZ_World00AmbientMovingRocks : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_World00AmbientMovingRocks, QZ_Logic)
public:
    float spd;   // units per second; drawn again at every restart
    float up;    // one end of the start height range
    float down;  // the other end
    float maxX;  // x beyond which the rock restarts
    float initX; // x where it restarts

    ~QZ_World00AmbientMovingRocks() override;
    void ScriptConstructor();
    void Initialize() override;
    // Moves every frame once initialised, before and regardless of the logic pass.
    void Update() override;
    void SetInitialParameters();
};

// A plain behaviour: it runs from its first frame.
class QZ_World00MoveTide : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(QZ_World00MoveTide, OrvexEngine::MonoBehaviour)
public:
    OrvexEngine::Vector3 initialPos;
    bool upping;
    int32_t unitsUp; // level data: amplitude in units
    float spd;       // level data

    ~QZ_World00MoveTide() override;
    void ScriptConstructor();
    void Start();
    void Update();
};
