/*
 * Lets the player skip a cutscene: Reset finds the scene's QZ_CutScene, and releasing the element
 * calls Skip on it.
 */
#include "Game/Hud/QZ_HudSkipCutScene.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"

QZ_HudSkipCutScene::~QZ_HudSkipCutScene() = default;

void QZ_HudSkipCutScene::Reset()
{
    QZ_HudText::Reset();
    // Looked up on each reset, so the reference follows a replaced cutscene.
    cutScene = Game::FindObject<QZ_CutScene>();
}

void QZ_HudSkipCutScene::ApplyHudElementEffects()
{
    QZ_HudText::ApplyHudElementEffects();
    if (isElementPressUpAndFingerReleased() && Game::Alive(cutScene))
        cutScene->Skip();
}

ORVEX_SCRIPT_CLASS(QZ_HudSkipCutScene, GameRegistration::kModule, "", "QZ_HudSkipCutScene")
{
    using namespace GameRegistration;
    c.Field("cutScene", &QZ_HudSkipCutScene::cutScene, kRuntime);
}
