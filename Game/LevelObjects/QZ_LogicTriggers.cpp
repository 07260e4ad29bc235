/*
 * Turns physics contacts into activation states and passes them on to the objects that depend on
 * them. The physics callbacks keep a list of accepted bodies, IsActivated judges that list,
 * UpdateState turns the answer into a state, and ChangeState fires the matching hook. Activable
 * objects poll IsActivated on their triggers and keep the combined answer in open for their next
 * update. Initialize has to run before the first contact, because it creates the list.
 */
#include "Game/LevelObjects/QZ_LogicTriggers.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameWorldEnums.h"
#include "Game/Base/QZ_CameraControl.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Base/QZ_ScreenMap.h"
#include "Game/Physics/QZ_LogicBorn.h"
#include "Game/Physics/QZ_Physics.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/Transform.h"

using ScriptRuntime::Ref;
using TriggerState = QZ_Logic::LogicState;
using BodyList = ScriptRuntime::List<Ref<QZ_Physics>>;

QZ_LogicTrigger::~QZ_LogicTrigger() = default;
QZ_LogicBornTrigger::~QZ_LogicBornTrigger() = default;
QZ_LogicActivableByTriggers::~QZ_LogicActivableByTriggers() = default;

// ---- QZ_LogicTrigger ----------------------------------------------------------------

void QZ_LogicTrigger::Initialize()
{
    QZ_Logic::Initialize();
    // Until this line has run the list is null. Reset and IsActivated accept that;
    // PhysicsTriggerEnter and PhysicsTriggerExit do not.
    objectsThatActivatedTrigger = ScriptRuntime::New<BodyList>();
}

void QZ_LogicTrigger::Reset()
{
    // A body still inside after the reset gets back into the list through PhysicsTriggerStay.
    QZ_Logic::Reset();
    if (objectsThatActivatedTrigger)
        objectsThatActivatedTrigger->Clear();
}

bool QZ_LogicTrigger::IsActivated()
{
    return objectsThatActivatedTrigger && objectsThatActivatedTrigger->Count() > 0;
}

bool QZ_LogicTrigger::CanActivateTrigger(Ref<QZ_Physics> p)
{
    return p->canActivateTriggers;
}

namespace
{
bool TriggerListContains(BodyList& list, const Ref<QZ_Physics>& body)
{
    for (int32_t i = 0; i < list.Count(); i++)
        if (list[i] == body)
            return true;
    return false;
}
} // namespace

// Keeps each body in the list at most once. PhysicsTriggerExit removes a single entry, so a
// duplicate would hold the trigger active after the body had left. Acceptance is tested only for
// bodies not yet listed.
void QZ_LogicTrigger::PhysicsTriggerEnter(Ref<QZ_Physics> col)
{
    if (!TriggerListContains(*objectsThatActivatedTrigger.operator->(), col) && CanActivateTrigger(col))
        objectsThatActivatedTrigger->Add(col);
}

void QZ_LogicTrigger::PhysicsTriggerStay(Ref<QZ_Physics> col)
{
    // Offering the body again on every stay lets in one that was refused on entering, for instance
    // when its canActivateTriggers is set later.
    PhysicsTriggerEnter(col);
}

void QZ_LogicTrigger::PhysicsTriggerExit(Ref<QZ_Physics> col)
{
    // Acceptance is not asked again here, so a body whose flag was cleared while inside still
    // leaves the list. A body that was never accepted is simply not found.
    BodyList& list = *objectsThatActivatedTrigger.operator->();
    for (int32_t i = 0; i < list.Count(); i++)
        if (list[i] == col)
        {
            list.RemoveAt(i);
            return;
        }
}

QZ_Logic::LogicState QZ_LogicTrigger::UpdateState()
{
    // The update that finds a change returns the new state without calling an OnUpdate hook.
    // States other than these two are returned unchanged.
    if (currentState == TriggerState::Disactivated)
    {
        if (IsActivated())
            return TriggerState::Activated;
        OnUpdateDisactivated();
        return currentState;
    }
    if (currentState == TriggerState::Activated)
    {
        if (!IsActivated())
            return TriggerState::Disactivated;
        OnUpdateActivated();
        return currentState;
    }
    return currentState;
}

void QZ_LogicTrigger::ChangeState(LogicState state)
{
    // The hook runs before the base class handles the change.
    if (state == TriggerState::Disactivated)
        OnDisactivated();
    else if (state == TriggerState::Activated)
        OnActivated();
    QZ_Logic::ChangeState(state);
}

// ---- QZ_LogicBornTrigger --------------------------------------------------------------

void QZ_LogicBornTrigger::Initialize()
{
    screenManager = Game::FindObject<QZ_ScreenMap>();
    gameCamera = Game::FindObject<QZ_CameraControl>();
    Ref<QZ_Physics> body = GetComponent<QZ_Physics>();
    // This layer filter is not what decides acceptance: CanActivateTrigger still compares object
    // ids.
    for (CollisionLayer layer :
         {CollisionLayer::WalkingEnemy, CollisionLayer::Static, CollisionLayer::Coconut, CollisionLayer::Dudeved,
          CollisionLayer::Zevirerer, CollisionLayer::ProbeShot, CollisionLayer::AntenaRay, CollisionLayer::Standard,
          CollisionLayer::Rudozovoz, CollisionLayer::Void})
        body->doNotCollisionWith->Add(layer);
    // Runs last, so the screen map, the camera and the layers are in place before the base
    // initialisation.
    QZ_LogicTrigger::Initialize();
}

// Replaces the base test, so canActivateTriggers plays no part here. It compares the owning game
// objects, and both references must be alive before they are followed.
bool QZ_LogicBornTrigger::CanActivateTrigger(Ref<QZ_Physics> p)
{
    Ref<QZ_LogicBorn> player = gameWorldManager->GetBorn();
    if (!Game::Alive(player) || !Game::Alive(p))
        return false;
    return p->get_gameObject()->GetInstanceID() == player->physicsComponent->get_gameObject()->GetInstanceID();
}

bool QZ_LogicBornTrigger::BornInsideScreen()
{
    // In this camera mode the screen test is skipped and the answer is yes. Otherwise the camera
    // must be inside the screen that holds the trigger, not the one that holds the player.
    if (gameCamera->GetCameraMode() == CameraMode::CameraVoid)
        return true;
    Ref<QZ_ScreenArea> screen = screenManager->ScreenAt(get_transform()->get_position(), true);
    return screen->GetQuad().IsPointInsideQuad(gameCamera->get_transform()->get_position());
}

bool QZ_LogicBornTrigger::IsActivated()
{
    if (!objectsThatActivatedTrigger || objectsThatActivatedTrigger->Count() == 0)
        return false;
    // The body stays listed while the camera is elsewhere, so the trigger can switch on and off as
    // the camera moves, without a new contact.
    return !activateOnlyWhenBorn || BornInsideScreen();
}

// ---- QZ_LogicActivableByTriggers ------------------------------------------------------

void QZ_LogicActivableByTriggers::CheckOpeners()
{
    // Starts from true and looks for an objection, so a null or empty list counts as open. With
    // triggers answering yes, no, yes, the loop ends after the second and the third is not asked.
    open = true;
    if (!triggers)
        return;
    for (int32_t i = 0; i < triggers->Count() && open; i++)
        open = (*triggers)[i]->IsActivated();
}

QZ_Logic::LogicState QZ_LogicActivableByTriggers::UpdateState()
{
    // Each state acts on the open value left by the previous update and refreshes it afterwards.
    // If the triggers become active, one update sets open and the next returns Activated.
    if (currentState == TriggerState::Disactivated)
    {
        if (open)
            return TriggerState::Activated;
        OnUpdateDisactivated();
        CheckOpeners();
        return currentState;
    }
    if (currentState == TriggerState::Activated)
    {
        if (!open)
            return TriggerState::Disactivated;
        OnUpdateActivated();
        CheckOpeners();
        return currentState;
    }
    return currentState;
}

// Unlike the trigger's version, this one logs any third state, yet still hands it to the base
// class.
void QZ_LogicActivableByTriggers::ChangeState(LogicState state)
{
    if (state == TriggerState::Disactivated)
        OnDisactivated();
    else if (state == TriggerState::Activated)
        OnActivated();
    else
        OrvexEngine::Debug::Log(Game::Text("QZ_LogicActivableByTriggers " + Game::Utf8(get_name()) +
                                           " entered the unexpected state " + LogicStateName(state)));
    QZ_Logic::ChangeState(state);
}

void QZ_LogicActivableByTriggers::Reset()
{
    // Clearing open makes the object pass CheckOpeners again before it can activate.
    open = false;
    initialState = TriggerState::Disactivated;
    QZ_Logic::Reset();
}

ORVEX_SCRIPT_CLASS(QZ_LogicTrigger, GameRegistration::kModule, "", "QZ_LogicTrigger")
{
    using namespace GameRegistration;
    using T = QZ_LogicTrigger;
    c.Field("objectsThatActivatedTrigger", &T::objectsThatActivatedTrigger, kRuntime);
    c.Method<&T::IsActivated>("IsActivated", kVirtual);
    c.Method<&T::OnActivated>("OnActivated", kVirtual);
    c.Method<&T::OnDisactivated>("OnDisactivated", kVirtual);
    c.Method<&T::OnUpdateActivated>("OnUpdateActivated", kVirtual);
    c.Method<&T::OnUpdateDisactivated>("OnUpdateDisactivated", kVirtual);
    c.Method<&T::CanActivateTrigger>("CanActivateTrigger", kVirtual);
    c.Method<&T::PhysicsTriggerExit>("PhysicsTriggerExit", kVirtual);
    c.Method<&T::PhysicsTriggerStay>("PhysicsTriggerStay", kVirtual);
    c.Method<&T::PhysicsTriggerEnter>("PhysicsTriggerEnter", kVirtual);
    c.Method<&T::GetObjectsInsideTrigger>("GetObjectsInsideTrigger");
}

// The overrides of IsActivated and CanActivateTrigger are not listed again; the base class
// registers both as virtual.
ORVEX_SCRIPT_CLASS(QZ_LogicBornTrigger, GameRegistration::kModule, "", "QZ_LogicBornTrigger")
{
    using namespace GameRegistration;
    using T = QZ_LogicBornTrigger;
    c.Field("activateOnlyWhenBorn", &T::activateOnlyWhenBorn, kLevelData);
    c.Field("screenManager", &T::screenManager, kRuntime);
    c.Field("gameCamera", &T::gameCamera, kRuntime);
    c.Method<&T::BornInsideScreen>("BornInsideScreen");
}

ORVEX_SCRIPT_CLASS(QZ_LogicActivableByTriggers, GameRegistration::kModule, "", "QZ_LogicActivableByTriggers")
{
    using namespace GameRegistration;
    using T = QZ_LogicActivableByTriggers;
    c.Field("triggers", &T::triggers, kLevelData);
    c.Field("open", &T::open, kRuntime);
    c.Method<&T::OnActivated>("OnActivated", kVirtual);
    c.Method<&T::OnDisactivated>("OnDisactivated", kVirtual);
    c.Method<&T::OnUpdateActivated>("OnUpdateActivated", kVirtual);
    c.Method<&T::OnUpdateDisactivated>("OnUpdateDisactivated", kVirtual);
    c.Method<&T::CheckOpeners>("CheckOpeners");
}
