#pragma once

// The paint eater: it walks its route like the Devuradidu but never chases;
// while it walks or turns it eats the paint in a rectangle in front of it,
// on its own phase of the world manager's spread-out frames, dropping paint
// where it ate. Touched at the front it attacks: a grounded player is
// paralysed and killed at the striking frame, an airborne one at once. Only
// fire and the Void kill it.

#include "Game/Creatures/QZ_LogicDevuradidu.h"

class QZ_BrushManager;

class QZ_LogicVizozuz : public QZ_LogicDevuradidu
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicVizozuz, QZ_LogicDevuradidu)
public:
    int32_t currentToughUpdateFrame;
    QZ_Quad removePaintingsQuad;
    ScriptRuntime::Ref<QZ_BrushManager> brushManager;
    float removePaintQuadSizeX;                           // level data
    float removePaintQuadSizeY;                           // level data
    OrvexEngine::Vector3 removePaintQuadSizeDisplacement; // level data
    int32_t killBornFrame;                                // level data
    int32_t numParticlesCreated;                          // level data

    ~QZ_LogicVizozuz() override;
    void ScriptConstructor();

    void Initialize() override;
    void KillIt(Dying wayToDie) override;
    LogicState UpdateState() override;
    void ChangeState(LogicState state) override;
    // Its walking sound is continuous: no steps.
    void PlayWalkFx() override {}
    void PlayWalkSound();
    QZ_Quad CalculateRemoveQuad(bool lookingRight) const;
    void UpdateToughUpdateFrame();
    void DeleteAPaint();

private:
    // The end of the walk's and the turn's checks: a front contact attacks,
    // any other contact kills.
    LogicState FrontTest(LogicState current);
    // Die or DieByFalling when due; Idle otherwise.
    LogicState DeathCheck();
};
