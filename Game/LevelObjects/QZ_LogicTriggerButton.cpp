#include "Game/LevelObjects/QZ_LogicTriggerButton.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameMessages.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/LevelFlowTexts.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Base/QZ_Logic.h"
#include "Game/Creatures/QZ_LogicZazirazovu.h"
#include "Game/LevelObjects/QZ_GodLight.h"
#include "Game/Physics/QZ_Physics.h"
#include "Game/Presentation/QZ_TutorialParticles.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/Mesh.h"
#include "ScriptAPI/Renderer.h"

using ScriptRuntime::Ref;

QZ_LogicTriggerActFunc::~QZ_LogicTriggerActFunc() = default;
QZ_LogicTriggerButton::~QZ_LogicTriggerButton() = default;

void QZ_LogicTriggerActFunc::OnActivated()
{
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
        SendGameMessageUpwards(col->get_gameObject(), GameMessage::KillIt, ScriptRuntime::Box(Dying::Sucked));
    }
    QZ_LogicTrigger::PhysicsTriggerStay(col);
}

void QZ_LogicTriggerButton::OnActivated()
{
    thisMFilter->set_mesh(mfilterActivated);
    gameWorldManager->PlayFx(Game::Text(LevelFlowTexts::kButtonSound), GetFxGameObject());
    DoRambleIfBorn();
}

void QZ_LogicTriggerButton::OnDisactivated()
{
    thisMFilter->set_mesh(mfilterDisactivated);
}

void QZ_LogicTriggerButton::DoRambleIfBorn()
{
    for (int32_t i = 0; i < objectsThatActivatedTrigger->Count(); i++)
        if (gameWorldManager->IsBorn((*objectsThatActivatedTrigger)[i]))
        {
            gameWorldManager->ActivateRamble(RambleType::Connect, true, true, 0.0f);
            return;
        }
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

ORVEX_SCRIPT_CLASS(QZ_LogicTriggerButton, GameRegistration::kModule, "", "QZ_LogicTriggerButton")
{
    using namespace GameRegistration;
    using T = QZ_LogicTriggerButton;
    c.Field("mfilterActivated", &T::mfilterActivated, kLevelData);
    c.Field("mfilterDisactivated", &T::mfilterDisactivated, kLevelData);
    c.Field("thisMFilter", &T::thisMFilter, kLevelData);
    c.Method<&T::DoRambleIfBorn>("DoRambleIfBorn");
}
