#pragma once

// The activation protocol that connects level objects: a trigger is
// Activated while an accepted body is inside it; a born trigger accepts only
// the player's body (and may count only while the camera shows its screen);
// an activable object is Activated while all of its triggers are.

#include "Game/Base/QZ_Logic.h"

class QZ_Physics;
class QZ_ScreenMap;
class QZ_CameraControl;

class QZ_LogicTrigger : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicTrigger, QZ_Logic)
public:
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<QZ_Physics>>> objectsThatActivatedTrigger;

    ~QZ_LogicTrigger() override;
    void Initialize() override;
    void Reset() override;
    void Pause() override {}
    void Unpause() override {}
    LogicState UpdateState() override;
    void ChangeState(LogicState state) override;

    virtual bool IsActivated();
    virtual void OnActivated() {}
    virtual void OnDisactivated() {}
    virtual void OnUpdateActivated() {}
    virtual void OnUpdateDisactivated() {}
    virtual bool CanActivateTrigger(ScriptRuntime::Ref<QZ_Physics> p);
    virtual void PhysicsTriggerExit(ScriptRuntime::Ref<QZ_Physics> col);
    virtual void PhysicsTriggerStay(ScriptRuntime::Ref<QZ_Physics> col);
    virtual void PhysicsTriggerEnter(ScriptRuntime::Ref<QZ_Physics> col);
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<QZ_Physics>>> GetObjectsInsideTrigger() const
    {
        return objectsThatActivatedTrigger;
    }
};

class QZ_LogicBornTrigger : public QZ_LogicTrigger
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicBornTrigger, QZ_LogicTrigger)
public:
    bool activateOnlyWhenBorn; // level data
    ScriptRuntime::Ref<QZ_ScreenMap> screenManager;
    ScriptRuntime::Ref<QZ_CameraControl> gameCamera;

    ~QZ_LogicBornTrigger() override;
    void Initialize() override;
    bool IsActivated() override;
    bool CanActivateTrigger(ScriptRuntime::Ref<QZ_Physics> p) override;
    bool BornInsideScreen();
};

class QZ_LogicActivableByTriggers : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicActivableByTriggers, QZ_Logic)
public:
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<QZ_LogicTrigger>>> triggers; // level data
    bool open;

    ~QZ_LogicActivableByTriggers() override;
    void Reset() override;
    LogicState UpdateState() override;
    void ChangeState(LogicState state) override;
    virtual void OnActivated() {}
    virtual void OnDisactivated() {}
    virtual void OnUpdateActivated() {}
    virtual void OnUpdateDisactivated() {}
    void CheckOpeners();
};
