#include "Game/Hud/QZ_HudButtonProfile.h"

#include "Game/Core/GameRegistration.h"

QZ_HudButtonProfile::~QZ_HudButtonProfile() = default;

ORVEX_SCRIPT_CLASS(QZ_HudButtonProfile, GameRegistration::kModule, "", "QZ_HudButtonProfile")
{
    using namespace GameRegistration;
    c.Field("profileSlotNumber", &QZ_HudButtonProfile::profileSlotNumber, kLevelData);
}
