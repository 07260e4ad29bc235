/*
 * Forwards the trigger's two activation changes to the receiver as messages whose names come from
 * level data, and kills bodies that stay inside while canEat is set. EatAll and UnEatAll switch
 * that flag, so the killing does not depend on whether the trigger is activated.
 */
#include "Game/Creatures/QZ_LogicTriggerActFunc.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameMessages.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Creatures/QZ_LogicZazirazovu.h"
#include "Game/Physics/QZ_Physics.h"
#include "ScriptAPI/Debug.h"

using ScriptRuntime::Ref;

QZ_LogicTriggerActFunc::~QZ_LogicTriggerActFunc() = default;

void QZ_LogicTriggerActFunc::OnActivated()
{
    // DontRequireReceiver makes a name without a matching method no error.
    reciever->SendMessage(funcToActivate, OrvexEngine::SendMessageOptions::DontRequireReceiver);
}

void QZ_LogicTriggerActFunc::OnDisactivated()
{
    reciever->SendMessage(funcToDisactivate, OrvexEngine::SendMessageOptions::DontRequireReceiver);
}

void QZ_LogicTriggerActFunc::PhysicsTriggerStay(Ref<QZ_Physics> col)
{
    if (canEat)
    {
        OrvexEngine::Debug::Log(
            Game::Text("QZ_LogicTriggerActFunc " + Game::Utf8(get_name()) + " eats " + Game::Utf8(col->get_name())));
        // The message goes upwards from the body's object, so a handler on a parent gets it too.
        // The base class still handles the stay afterwards.
        SendGameMessageUpwards(col->get_gameObject(), GameMessage::KillIt, ScriptRuntime::Box(Dying::Sucked));
    }
    QZ_LogicTrigger::PhysicsTriggerStay(col);
}

ORVEX_SCRIPT_CLASS(QZ_LogicTriggerActFunc, GameRegistration::kModule, "", "QZ_LogicTriggerActFunc")
{
    using namespace GameRegistration;
    using T = QZ_LogicTriggerActFunc;
    c.Field("reciever", &T::reciever, kLevelData);
    c.Field("funcToActivate", &T::funcToActivate, kLevelData);
    c.Field("funcToDisactivate", &T::funcToDisactivate, kLevelData);
    c.Field("canEat", &T::canEat, kLevelData);
    c.Method<&T::EatAll>("EatAll", kVirtual);
    c.Method<&T::UnEatAll>("UnEatAll", kVirtual);
}
