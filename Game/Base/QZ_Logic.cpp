/*
 * Runs one piece of level logic as a small state machine. UpdateLogic first enters the state
 * waiting in newState through ChangeState, then asks UpdateState for the next one, so a state
 * chosen in one step is entered in the following one. Pause and Unpause flip canUpdate, and the
 * step compares CanUpdate's answer with couldUpdateLastFrame to tell subclasses once of each
 * change. Reset brings the flags and the state back to their starting values.
 */
#include "Game/Base/QZ_Logic.h"

#include <array>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Base/TextOrder.h"
#include "ScriptAPI/Transform.h"

using ScriptRuntime::Ref;

QZ_Logic::~QZ_Logic() = default;

void QZ_Logic::ScriptConstructor()
{
    // Starting from true, a first step that may run skips StartUpdating, while one that may not
    // calls StopUpdating once.
    couldUpdateLastFrame = true;
}

int32_t QZ_Logic::CompareTo(Ref<ScriptRuntime::Object> obj)
{
    Ref<QZ_Logic> other = ScriptRuntime::As<QZ_Logic>(obj);
    if (!other)
        ScriptRuntime::RaiseArgumentException("Object is not a QZ_Logic");
    return Game::CompareOrdinal(get_name(), other->get_name());
}

Ref<OrvexEngine::GameObject> QZ_Logic::GetFxGameObject()
{
    return get_gameObject();
}

OrvexEngine::Vector3 QZ_Logic::GetPositionToCheckPhysicsRadium()
{
    return get_transform()->get_position();
}

void QZ_Logic::Initialize()
{
    gameWorldManager = Game::FindObject<QZ_GameWorld>();
    isInitialized = true;
    // Reset does not clear this, so what KillIt recorded stays until the next Initialize.
    mWayToDie = Dying::Normal;
}

void QZ_Logic::SaveState() {}

void QZ_Logic::Reset()
{
    couldUpdateLastFrame = true;
    ChangeState(initialState);
    // Set again because ChangeState is virtual: an override may leave another state in newState,
    // which the next step would enter.
    newState = initialState;
    Unpause();
    canUpdate = true;
}

float QZ_Logic::GetGraphicsDisplacement()
{
    return 0.0f;
}

void QZ_Logic::Update() {}

bool QZ_Logic::CanUpdate()
{
    return canUpdate;
}

void QZ_Logic::StartUpdating() {}

void QZ_Logic::StopUpdating() {}

void QZ_Logic::Pause()
{
    canUpdate = false;
}

void QZ_Logic::Unpause()
{
    canUpdate = true;
}

void QZ_Logic::UpdateLogic()
{
    if (CanUpdate())
    {
        if (newState != currentState)
            ChangeState(newState);
        // The returned state wins over one set by a ChangeState call inside UpdateState. From
        // Idle, a returned state X only waits in newState; the next step calls ChangeState(X)
        // before asking again.
        newState = UpdateState();
        if (!couldUpdateLastFrame)
        {
            // After a pause the state step runs before this hook, so newState is already chosen
            // here.
            StartUpdating();
            couldUpdateLastFrame = true;
        }
    }
    else if (couldUpdateLastFrame)
    {
        StopUpdating();
        couldUpdateLastFrame = false;
    }
}

QZ_Logic::LogicState QZ_Logic::UpdateState()
{
    // Without an override, any other state gives way to Idle: one step chooses it, the next enters
    // it.
    return LogicState::Idle;
}

void QZ_Logic::ChangeState(LogicState state)
{
    // Setting newState too drops a pending state when ChangeState is called directly; otherwise
    // the next step would leave this state again.
    newState = state;
    currentState = state;
}

void QZ_Logic::LateUpdate() {}

void QZ_Logic::KillIt(Dying wayToDie)
{
    mWayToDie = wayToDie;
}

void QZ_Logic::AddRemovingQuad(OrvexEngine::Vector2, TerrainColor) {}

void QZ_Logic::SetInitialState()
{
    ChangeState(initialState);
    newState = initialState;
}

const char* LogicStateName(QZ_Logic::LogicState state)
{
#define QZ_LOGIC_STATE_NAME(name) #name,
    static constexpr std::array kNames = {QZ_LOGIC_STATES(QZ_LOGIC_STATE_NAME)};
#undef QZ_LOGIC_STATE_NAME
    static_assert(kNames.size() == 198, "the state list has 198 members");
    // A negative value wraps to a huge index and so also gives "?". With 198 names, 197 gives the
    // last one and 198 gives "?".
    const auto index = size_t(int32_t(state));
    return index < kNames.size() ? kNames[index] : "?";
}

ORVEX_SCRIPT_CLASS(QZ_Logic, GameRegistration::kModule, "", "QZ_Logic")
{
    using namespace GameRegistration;
    c.Constructor(&QZ_Logic::ScriptConstructor);
    c.Field("currentState", &QZ_Logic::currentState, kRuntime);
    c.Field("initialState", &QZ_Logic::initialState, kLevelData);
    c.Field("newState", &QZ_Logic::newState, kRuntime);
    c.Field("couldUpdateLastFrame", &QZ_Logic::couldUpdateLastFrame, kRuntime);
    c.Field("mWayToDie", &QZ_Logic::mWayToDie, kRuntime);
    c.Field("gameWorldManager", &QZ_Logic::gameWorldManager, kRuntime);
    c.Field("canUpdate", &QZ_Logic::canUpdate, kRuntime);
    c.Field("isInitialized", &QZ_Logic::isInitialized, kRuntime);
    c.Field("updateOnlyIfInsidePhysicsRadium", &QZ_Logic::updateOnlyIfInsidePhysicsRadium, kLevelData);
    c.Field("radiumOffset", &QZ_Logic::radiumOffset, kLevelData);
    c.Method<&QZ_Logic::CompareTo>("CompareTo", kVirtual);
    c.Method<&QZ_Logic::GetFxGameObject>("GetFxGameObject", kVirtual);
    c.Method<&QZ_Logic::GetPositionToCheckPhysicsRadium>("GetPositionToCheckPhysicsRadium", kVirtual);
    c.Method<&QZ_Logic::Initialize>("Initialize", kVirtual);
    c.Method<&QZ_Logic::SaveState>("SaveState", kVirtual);
    c.Method<&QZ_Logic::Reset>("Reset", kVirtual);
    c.Method<&QZ_Logic::GetGraphicsDisplacement>("GetGraphicsDisplacement", kVirtual);
    c.Method<&QZ_Logic::Update>("Update", kVirtual);
    c.Method<&QZ_Logic::CanUpdate>("CanUpdate", kVirtual);
    c.Method<&QZ_Logic::StartUpdating>("StartUpdating", kVirtual);
    c.Method<&QZ_Logic::StopUpdating>("StopUpdating", kVirtual);
    c.Method<&QZ_Logic::Pause>("Pause", kVirtual);
    c.Method<&QZ_Logic::Unpause>("Unpause", kVirtual);
    c.Method<&QZ_Logic::UpdateLogic>("UpdateLogic", kVirtual);
    c.Method<&QZ_Logic::UpdateState>("UpdateState", kVirtual);
    c.Method<&QZ_Logic::ChangeState>("ChangeState", kVirtual);
    c.Method<&QZ_Logic::LateUpdate>("LateUpdate", kVirtual);
    c.Method<&QZ_Logic::KillIt>("KillIt", kVirtual);
    c.Method<&QZ_Logic::AddRemovingQuad>("AddRemovingQuad", kVirtual);
    // The last four are not virtual, so they go without kVirtual.
    c.Method<&QZ_Logic::GetCurrentState>("GetCurrentState");
    c.Method<&QZ_Logic::GetWayToDie>("GetWayToDie");
    c.Method<&QZ_Logic::IsInitialized>("IsInitialized");
    c.Method<&QZ_Logic::SetInitialState>("SetInitialState");
}
