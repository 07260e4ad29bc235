// Registration of the creatures' least forms.

#include "Game/Creatures/CreatureSeams.h"

#include "Game/Core/GameLookup.h"
#include "Game/Core/GameRegistration.h"
#include "Game/Core/GameTrace.h"
#include "Game/Physics/QZ_Physics.h"

void QZ_LogicPlayerVizozuz::ActivateAlertState()
{
    alerts++;
    GameTrace::Record("vizozuz.ActivateAlertState ", Game::Utf8(get_name()));
}

ORVEX_SCRIPT_CLASS(QZ_LogicRudozovoz, GameRegistration::kModule, "", "QZ_LogicRudozovoz") {}
ORVEX_SCRIPT_CLASS(QZ_LogicDudeved, GameRegistration::kModule, "", "QZ_LogicDudeved") {}

ORVEX_SCRIPT_CLASS(QZ_LogicRudozovozSuckingTrigger, GameRegistration::kModule, "", "QZ_LogicRudozovozSuckingTrigger") {}

ORVEX_SCRIPT_CLASS(QZ_LogicPlayerVizozuz, GameRegistration::kModule, "", "QZ_LogicPlayerVizozuz")
{
    using namespace GameRegistration;
    c.Field("alerts", &QZ_LogicPlayerVizozuz::alerts, kRuntime);
    c.Method<&QZ_LogicPlayerVizozuz::ActivateAlertState>("ActivateAlertState");
}
