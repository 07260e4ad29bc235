#pragma once

// A level decoration that rocks to and fro about its z axis like something
// floating, easing into the end of each swing, or spins slowly one way. Each
// piece draws its own speed, so neighbours never move in step.

#include "Game/Base/QZ_Logic.h"

class QZ_W00FloatScript : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_W00FloatScript, QZ_Logic)
public:
    float spd;           // degrees a second, drawn at initialisation
    float up;            // level data: the first swing's budget in degrees
    float down;          // level data: the return swing's budget
    float diminUp;       // what is left of the first swing
    float diminDown;     // what is left of the return swing
    bool upB;            // in the first swing
    bool onlyOneDir;     // level data: spin instead of rocking
    bool onlyOneDirLeft; // level data: spin towards decreasing angles
    float range1;        // level data: the slowest speed drawn
    float range2;        // level data: the fastest speed drawn

    ~QZ_W00FloatScript() override;
    void ScriptConstructor();
    void Initialize() override;
    void SetInitialParameters();
    void Reset() override;
    void Update() override;
};
