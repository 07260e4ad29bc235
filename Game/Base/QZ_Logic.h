#pragma once

// Base of every piece of level logic: one state of the shared state list and
// the frame step the world manager calls in registry order. A subclass lives
// in UpdateState (the next state) and ChangeState (a state's entry actions).

#include "Game/Base/LogicStates.h"
#include "Game/Base/TerrainColor.h"
#include "ScriptAPI/MathTypes.h"
#include "ScriptAPI/MonoBehaviour.h"

class QZ_GameWorld;

class QZ_Logic : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(QZ_Logic, OrvexEngine::MonoBehaviour)
public:
#define QZ_LOGIC_STATE_MEMBER(name) name,
    enum class LogicState : int32_t
    {
        QZ_LOGIC_STATES(QZ_LOGIC_STATE_MEMBER)
    };
#undef QZ_LOGIC_STATE_MEMBER
    // How the object was killed.
    enum class Dying : int32_t
    {
        Normal = 0,
        Explode = 1,
        Smashed = 2,
        Sucked = 3,
        Box = 4,
        FireZidoruze = 5,
        Void = 6,
        Fire = 7,
    };

    LogicState currentState;
    LogicState initialState; // level data
    // Chosen by the last UpdateState; entered at the start of the next frame step.
    LogicState newState;
    bool couldUpdateLastFrame;
    Dying mWayToDie;
    ScriptRuntime::Ref<QZ_GameWorld> gameWorldManager;
    bool canUpdate;
    bool isInitialized;
    bool updateOnlyIfInsidePhysicsRadium; // level data
    float radiumOffset;                   // level data

    ~QZ_Logic() override;
    void ScriptConstructor();

    // Ordinal by game-object name; a non-logic argument raises an argument error.
    virtual int32_t CompareTo(ScriptRuntime::Ref<ScriptRuntime::Object> obj);
    virtual ScriptRuntime::Ref<OrvexEngine::GameObject> GetFxGameObject();
    virtual OrvexEngine::Vector3 GetPositionToCheckPhysicsRadium();
    virtual void Initialize();
    virtual void SaveState();
    virtual void Reset();
    virtual float GetGraphicsDisplacement();
    // The engine's per-frame message, independent of the world manager.
    virtual void Update();
    virtual bool CanUpdate();
    virtual void StartUpdating();
    virtual void StopUpdating();
    virtual void Pause();
    virtual void Unpause();
    // The world manager's frame step.
    virtual void UpdateLogic();
    virtual LogicState UpdateState();
    virtual void ChangeState(LogicState state);
    virtual void LateUpdate();
    virtual void KillIt(Dying wayToDie);
    virtual void AddRemovingQuad(OrvexEngine::Vector2 position, TerrainColor removingQuadColor);

    LogicState GetCurrentState() const
    {
        return currentState;
    }
    Dying GetWayToDie() const
    {
        return mWayToDie;
    }
    bool IsInitialized() const
    {
        return isInitialized;
    }
    // The first half of Reset: enters the initial state, without the unpause.
    void SetInitialState();
};

ORVEX_SCRIPT_ENUM(QZ_Logic::LogicState, "Assembly-CSharp.dll", "", "QZ_Logic/LogicState")
ORVEX_SCRIPT_ENUM(QZ_Logic::Dying, "Assembly-CSharp.dll", "", "QZ_Logic/Dying")

// The member name of a state ("?" outside the list).
const char* LogicStateName(QZ_Logic::LogicState state);
