/*
 * Carries out stored moves in a single jump, and turns repeated overlap reports into enter, stay
 * and exit messages. A trigger keeps two parallel lists, the bodies inside and a mark for those
 * reported again, which must grow and shrink together. NotifyOverlaping adds bodies and sets
 * marks, and LateUpdate sweeps both lists afterwards. Initialize has to run before the first
 * report because it creates the lists.
 */
#include "Game/Physics/QZ_PhysicsSolidMovable.h"

#include <vector>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/QZ_ScreenMap.h"
#include "Game/Physics/QZ_PhysicsManager.h"
#include "Game/Physics/TriggerOccupants.h"
#include "ScriptAPI/Transform.h"

using ScriptRuntime::Ref;

void QZ_PhysicsSolidMovable::Move()
{
    // Several MoveToPosition calls before this step leave only the last one in effect.
    OwnTransform()->set_position(nextPosition);
}

void QZ_PhysicsSolidMovable::Reset()
{
    // The base reset runs first because the position is copied after it. With the old
    // nextPosition, the next Move would carry the body back.
    QZ_Physics::Reset();
    // A reset body stays where the reset put it.
    nextPosition = OwnTransform()->get_position();
}

QZ_PhysicsTrigger::~QZ_PhysicsTrigger() = default;

void QZ_PhysicsTrigger::Initialize()
{
    isInitialized = true;
    canActivateTriggers = false;
    insideTriggerObjects = ScriptRuntime::New<ScriptRuntime::List<Ref<QZ_Physics>>>();
    stillInsideTrigger = ScriptRuntime::New<ScriptRuntime::List<bool>>();
    QZ_Physics::Initialize();
}

void QZ_PhysicsTrigger::Tell(GameMessage message, const Ref<QZ_Physics>& body)
{
    // A body can be gone by the time its exit is told. Its own object is then skipped, but the
    // trigger is still told.
    if (Game::Alive(body))
        SendGameMessage(body->get_gameObject(), message, Ref<ScriptRuntime::Object>(this));
    SendGameMessage(get_gameObject(), message, Ref<ScriptRuntime::Object>(body.Get()));
}

void QZ_PhysicsTrigger::NotifyOverlaping(Ref<QZ_Physics> overlappingObject)
{
    if (!Game::Alive(overlappingObject))
        return;
    // A body that no longer meets the full cover rule is not marked, so it leaves at a later sweep
    // even though it still touches the trigger.
    if (coverCompletelyToTrigger &&
        !quad.CompleteOverlaps(overlappingObject->quad, GetPosition(), overlappingObject->GetPosition()))
        return;
    const int32_t wanted = overlappingObject->GetInstanceID();
    for (int32_t i = 0; i < insideTriggerObjects->Count(); i++)
    {
        const Ref<QZ_Physics>& inside = (*insideTriggerObjects)[i];
        if (inside && inside->GetInstanceID() == wanted)
        {
            (*stillInsideTrigger)[i] = true;
            Tell(GameMessage::PhysicsTriggerStay, overlappingObject);
            return;
        }
    }
    // Added before the messages go out, so a receiver of Enter that asks IsInsideTrigger already
    // finds the body.
    insideTriggerObjects->Add(overlappingObject);
    stillInsideTrigger->Add(true);
    // A body's first overlapping frame yields Enter followed by Stay.
    Tell(GameMessage::PhysicsTriggerEnter, overlappingObject);
    Tell(GameMessage::PhysicsTriggerStay, overlappingObject);
}

void QZ_PhysicsTrigger::LateUpdate()
{
    // Pausing stops the sweep only. NotifyOverlaping still adds bodies and sends Enter and Stay.
    if (!isInitialized || isPaused)
        return;
    TriggerOccupants::Sweep(insideTriggerObjects, stillInsideTrigger,
                            [this](const Ref<QZ_Physics>& body) { Tell(GameMessage::PhysicsTriggerExit, body); });
}

bool QZ_PhysicsTrigger::IsInsideTrigger(Ref<QZ_Physics> p) const
{
    return TriggerOccupants::Contains(insideTriggerObjects, p);
}

void QZ_PhysicsTrigger::Disable()
{
    QZ_Physics::Disable();
    // The lists do not exist if the trigger is disabled before Initialize.
    if (!insideTriggerObjects)
        return;
    // The bodies inside when it was disabled, whatever a receiver changes.
    for (const Ref<QZ_Physics>& body : TriggerOccupants::Snapshot(insideTriggerObjects))
        Tell(GameMessage::PhysicsTriggerExit, body);
    insideTriggerObjects->Clear();
    stillInsideTrigger->Clear();
}

void QZ_PhysicsTrigger::Reset()
{
    // Unlike Disable, this empties the lists without sending any Exit.
    QZ_PhysicsSolidMovable::Reset();
    if (insideTriggerObjects)
    {
        insideTriggerObjects->Clear();
        stillInsideTrigger->Clear();
    }
}

ORVEX_SCRIPT_CLASS(QZ_PhysicsSolidMovable, GameRegistration::kModule, "", "QZ_PhysicsSolidMovable")
{
    using namespace GameRegistration;
    c.Field("nextPosition", &QZ_PhysicsSolidMovable::nextPosition, kRuntime);
    c.Method<&QZ_PhysicsSolidMovable::MoveToPosition>("MoveToPosition");
}

ORVEX_SCRIPT_CLASS(QZ_PhysicsTrigger, GameRegistration::kModule, "", "QZ_PhysicsTrigger")
{
    using namespace GameRegistration;
    using T = QZ_PhysicsTrigger;
    c.Field("insideTriggerObjects", &T::insideTriggerObjects, kRuntime);
    c.Field("stillInsideTrigger", &T::stillInsideTrigger, kRuntime);
    c.Field("coverCompletelyToTrigger", &T::coverCompletelyToTrigger, kLevelData);
    c.Field("isPaused", &T::isPaused, kRuntime);
    c.Field("isInitialized", &T::isInitialized, kRuntime);
    c.Method<&T::Pause>("Pause");
    c.Method<&T::Unpause>("Unpause");
    c.Method<&T::IsInsideTrigger>("IsInsideTrigger");
    c.Method<&T::GetInsideTriggerObjects>("GetInsideTriggerObjects");
}
