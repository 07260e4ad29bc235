/*
 * Shows a trigger's state by swapping the mesh on thisMFilter: QZ_LogicTrigger::ChangeState calls
 * the two hooks, and activation also plays a sound and may start a ramble.
 */
#include "Game/LevelObjects/QZ_LogicTriggerButton.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/LevelFlowTexts.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Physics/QZ_Physics.h"
#include "ScriptAPI/Mesh.h"
#include "ScriptAPI/Renderer.h"

using ScriptRuntime::Ref;

QZ_LogicTriggerButton::~QZ_LogicTriggerButton() = default;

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
    // Looks at the bodies listed at the moment of activation and stops at the first one that is
    // the player, so one call starts at most one ramble. The list must exist, which
    // QZ_LogicTrigger::Initialize sees to.
    for (int32_t i = 0; i < objectsThatActivatedTrigger->Count(); i++)
        if (gameWorldManager->IsBorn((*objectsThatActivatedTrigger)[i]))
        {
            gameWorldManager->ActivateRamble(RambleType::Connect, true, true, 0.0f);
            return;
        }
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
