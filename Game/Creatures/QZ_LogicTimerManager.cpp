/*
 * Runs one countdown in LateUpdate and, each time it ends, pulses the spikes and the pistons as
 * two separate groups. A group moves only if its Prepared check finds all the members that count
 * ready, so a single late member holds back its own group but not the other. Initialize marks the
 * live members as managed before the base class starts up, and Reset refills the countdown.
 */
#include "Game/Creatures/QZ_LogicTimerManager.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Creatures/QZ_Piston.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

QZ_LogicTimerManager::~QZ_LogicTimerManager() = default;

void QZ_LogicTimerManager::Initialize()
{
    if (spikes)
        for (size_t i = 0; i < spikes.Length(); i++)
            if (Game::Alive(spikes[i]))
                spikes[i]->isManaged = true;
    if (piston)
        for (size_t i = 0; i < piston.Length(); i++)
            if (Game::Alive(piston[i]))
                piston[i]->isManaged = true;
    QZ_Logic::Initialize();
}

void QZ_LogicTimerManager::Reset()
{
    QZ_Logic::Reset();
    currentTime = cycleTime;
}

void QZ_LogicTimerManager::LateUpdate()
{
    QZ_Logic::LateUpdate();
    currentTime -= OrvexEngine::Time::get_deltaTime();
    if (currentTime <= 0.0f)
    {
        // The countdown restarts in full even when no group was ready, so a late group waits
        // another whole cycle. With a cycleTime of 2, a countdown that reaches -0.02 goes back to
        // 2, not 1.98.
        currentTime = cycleTime;
        MakeAPulse();
    }
}

void QZ_LogicTimerManager::MakeAPulse()
{
    if (PreparedToSpikePulse())
        for (size_t i = 0; i < spikes.Length(); i++)
            if (Game::Alive(spikes[i]))
                spikes[i]->Pulse();
    if (PreparedToPistonPulse())
        for (size_t i = 0; i < piston.Length(); i++)
            if (Game::Alive(piston[i]) && piston[i]->stoppedTop)
                piston[i]->timeToMove = true;
}

// Spikes with movingSpikes off neither block the group nor count towards it, yet they get the
// Pulse with the rest. With no moving spikes at all the answer is false.
bool QZ_LogicTimerManager::PreparedToSpikePulse() const
{
    bool anyMoving = false;
    if (spikes)
        for (size_t i = 0; i < spikes.Length(); i++)
        {
            const ScriptRuntime::Ref<QZ_Spikes>& s = spikes[i];
            if (!Game::Alive(s) || !s->movingSpikes)
                continue;
            if (!s->IsOut() || s->returning)
                return false;
            anyMoving = true;
        }
    return anyMoving;
}

// An empty list or one without live pistons gives false.
bool QZ_LogicTimerManager::PreparedToPistonPulse() const
{
    bool any = false;
    if (piston)
        for (size_t i = 0; i < piston.Length(); i++)
        {
            if (!Game::Alive(piston[i]))
                continue;
            if (!piston[i]->stoppedTop)
                return false;
            any = true;
        }
    return any;
}

ORVEX_SCRIPT_CLASS(QZ_LogicTimerManager, GameRegistration::kModule, "", "QZ_LogicTimerManager")
{
    using namespace GameRegistration;
    using T = QZ_LogicTimerManager;
    c.Field("spikes", &T::spikes, kLevelData);
    c.Field("piston", &T::piston, kLevelData);
    c.Field("cycleTime", &T::cycleTime, kLevelData);
    c.Field("currentTime", &T::currentTime, kRuntime);
    c.Method<&T::MakeAPulse>("MakeAPulse");
    c.Method<&T::PreparedToSpikePulse>("PreparedToSpikePulse");
    c.Method<&T::PreparedToPistonPulse>("PreparedToPistonPulse");
}
