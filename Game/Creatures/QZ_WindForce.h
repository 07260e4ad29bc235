#pragma once

// A wind area that blows in gusts while the player is inside it: each gust
// adds the wind's velocity to every body inside and speeds up the area's fog
// layers; at the screen edge in the wind's direction the player is let go, so
// the wind never pushes the player out of view. Its control zone fades the
// fog layers in while the player stays inside it.

#include "Game/LevelObjects/QZ_LogicTriggers.h"
#include "Game/Physics/QZ_Collision.h"
#include "ScriptAPI/MathTypes.h"

class AnimatedUV;
class QZ_PhysicsTrigger;
class QZ_ScreenMap;

class QZ_WindControl : public QZ_LogicTrigger
{
    ORVEX_SCRIPT_OBJECT(QZ_WindControl, QZ_LogicTrigger)
public:
    ScriptRuntime::Ref<QZ_PhysicsTrigger> physicsTrigger;
    bool insideZone;
    float timeInside;

    ~QZ_WindControl() override;
    void Initialize() override;
    void Reset() override;
    LogicState UpdateState() override;
    void PhysicsTriggerEnter(ScriptRuntime::Ref<QZ_Physics> col) override;
    void PhysicsTriggerExit(ScriptRuntime::Ref<QZ_Physics> col) override;
    // Only the trigger's upkeep: the base would take every stay for a new entry.
    void PhysicsTriggerStay(ScriptRuntime::Ref<QZ_Physics> col) override { QZ_LogicTrigger::PhysicsTriggerEnter(col); }
};

class QZ_WindForce : public QZ_LogicTrigger
{
    ORVEX_SCRIPT_OBJECT(QZ_WindForce, QZ_LogicTrigger)
public:
    template <class T>
    using List = ScriptRuntime::Ref<ScriptRuntime::List<T>>;

    ScriptRuntime::Ref<QZ_ScreenMap> screenManager;
    List<ScriptRuntime::Ref<AnimatedUV>> fogsToControl; // level data
    List<ScriptRuntime::Ref<AnimatedUV>> fogsToFade;    // level data
    List<float> fogsToControlInitialSpeed;
    float windforce;
    float timeWindPushing;
    float timeBetweenWindPushes;
    float totTimeWindPushing;
    float totTimeBetweenWindPushes;
    bool windPushing;
    bool bornInsideTrigger;
    bool bornWasAtScreenBorderLastUpdate;
    OrvexEngine::Vector3 windForceVector;
    ScriptRuntime::Ref<QZ_PhysicsTrigger> physicsTrigger;
    ScriptRuntime::Ref<QZ_WindControl> windControl;
    Direction windDirection;

    ~QZ_WindForce() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    void LateReset();
    LogicState UpdateState() override;
    void AlphaFadeInOut();
    void PhysicsTriggerEnter(ScriptRuntime::Ref<QZ_Physics> col) override;
    void PhysicsTriggerExit(ScriptRuntime::Ref<QZ_Physics> col) override;
    // Only the trigger's upkeep: a body staying inside is not pushed again.
    void PhysicsTriggerStay(ScriptRuntime::Ref<QZ_Physics> col) override { QZ_LogicTrigger::PhysicsTriggerEnter(col); }

private:
    void Push(const ScriptRuntime::Ref<QZ_Physics>& body, float sign);
    // The player's body while it stands at the screen edge: its push was already taken away.
    bool IsExemptAtTheEdge(const ScriptRuntime::Ref<QZ_Physics>& body);
    void SetFogRates(float shift);
};
