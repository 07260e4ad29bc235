/*
 * Sizes the background anew every frame: after the base class's late update, a sine of the game
 * clock is turned into a margin that is added to the game's width and height.
 */
#include "Game/Hud/QZ_BackgroundUnlockChallengeMode.h"

#include <cmath>

#include "Game/Base/GameRegistration.h"
#include "Game/Hud/QZ_HudButtonChallengeMode.h"
#include "Game/Presentation/ScrollingBackgrounds.h"
#include "Game/World/QZ_ConfigurationManager.h"
#include "Game/World/QZ_GameCamera.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

QZ_BackgroundUnlockChallengeMode::~QZ_BackgroundUnlockChallengeMode() = default;

void QZ_BackgroundUnlockChallengeMode::ScriptConstructor()
{
    scalingSize = 15.0f;
}

void QZ_BackgroundUnlockChallengeMode::LateUpdate()
{
    QZ_MenuBackground::LateUpdate();
    // Comes after the base update, so the scale set here is the one that stands when this method
    // ends.
    SetScale();
}

void QZ_BackgroundUnlockChallengeMode::SetScale()
{
    const OrvexEngine::Vector2 game = QZ_ConfigurationManager::GetInstance().GetGameSize();
    const float s = scalingSize;
    // With the constructor's 15 the margin is 30 at sine 0, 15 at sine 1 and 45 at sine -1.
    const float pulse = 2.0f * s - s * std::sin(OrvexEngine::Time::get_time());
    const OrvexEngine::Vector3 scale = get_transform()->get_localScale();
    // Built from the game size, not from the last scale, so the pulse does not add up over frames;
    // z is kept.
    get_transform()->set_localScale(OrvexEngine::Vector3(game.x + pulse, game.y + pulse, scale.z));
}

ORVEX_SCRIPT_CLASS(QZ_BackgroundUnlockChallengeMode, GameRegistration::kModule, "", "QZ_BackgroundUnlockChallengeMode")
{
    using namespace GameRegistration;
    using T = QZ_BackgroundUnlockChallengeMode;
    c.Constructor(&T::ScriptConstructor);
    c.Field("scalingSize", &T::scalingSize, kLevelData);
}
