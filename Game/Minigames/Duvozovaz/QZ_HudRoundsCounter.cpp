/*
 * Shows the controller's round count as HUD text, with a prefix in front. Initialize finds the
 * controller and sets a first prefix; a later SetPreText shows from the next UpdateText, which
 * also refits the quad to the new text.
 */
#include "Game/Minigames/Duvozovaz/QZ_HudRoundsCounter.h"

#include <string>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Minigames/QZ_MiniGameController.h"

QZ_HudRoundsCounter::~QZ_HudRoundsCounter() = default;

void QZ_HudRoundsCounter::Initialize()
{
    QZ_HudText::Initialize();
    mGameLogic = Game::FindObject<QZ_MiniGameController>();
    mPreText = Game::Text("");
}

// With the prefix "R" and 3 rounds this gives "R3"; zero or less drops the prefix too.
std::string QZ_HudRoundsCounter::CounterText(const std::string& prefix, int32_t rounds)
{
    return rounds <= 0 ? std::string() : prefix + std::to_string(rounds);
}

void QZ_HudRoundsCounter::UpdateText()
{
    if (doNotLoadText)
        return;
    const int32_t rounds = Game::Alive(mGameLogic) ? mGameLogic->GetRoundCount() : 0;
    SetText(Game::Text(CounterText(Game::Utf8(mPreText), rounds)));
    meshDimensions = CalculateMeshDimensions();
    RecalculateHudQuad();
}

ORVEX_SCRIPT_CLASS(QZ_HudRoundsCounter, GameRegistration::kModule, "", "QZ_HudRoundsCounter")
{
    using namespace GameRegistration;
    c.Field("mGameLogic", &QZ_HudRoundsCounter::mGameLogic, kRuntime);
    c.Field("mPreText", &QZ_HudRoundsCounter::mPreText, kRuntime);
    c.Method<&QZ_HudRoundsCounter::SetPreText>("SetPreText");
}
