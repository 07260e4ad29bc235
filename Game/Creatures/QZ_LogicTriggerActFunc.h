#pragma once

// A trigger that passes its activation to a creature as named messages and,
// while the creature lets it eat, kills every body inside it.

#include "Game/LevelObjects/QZ_LogicTriggers.h"

class QZ_LogicZazirazovu;

class QZ_LogicTriggerActFunc : public QZ_LogicTrigger
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicTriggerActFunc, QZ_LogicTrigger)
public:
    ScriptRuntime::Ref<QZ_LogicZazirazovu> reciever;             // level data
    ScriptRuntime::Ref<ScriptRuntime::String> funcToActivate;    // level data
    ScriptRuntime::Ref<ScriptRuntime::String> funcToDisactivate; // level data
    bool canEat;                                                 // level data

    ~QZ_LogicTriggerActFunc() override;
    void OnActivated() override;
    void OnDisactivated() override;
    void PhysicsTriggerStay(ScriptRuntime::Ref<QZ_Physics> col) override;
    virtual void EatAll() { canEat = true; }
    virtual void UnEatAll() { canEat = false; }
};
