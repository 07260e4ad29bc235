/*
 * Decides when to ask the player for a rating, builds the alert from the text pack of the starting
 * level and keeps what the alert returns. Initialize has to run first, because the two managers it
 * stores are used later without a null check. RateAppPetition tests the conditions and then hands
 * over to CallRateApp, which tests none of them and so also serves the forced prompt.
 */
#include "Game/World/RateApp.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameTexts.h"
#include "Game/Base/GameTrace.h"
#include "Game/Presentation/QZ_TextManager.h"
#include "Game/World/QZ_GameWorldManager.h"
#include "Game/World/QZ_ProfileManager.h"
#include "ScriptAPI/NativeAlert.h"

using ScriptRuntime::Ref;
using ScriptRuntime::String;

void RateApp::Initialize(const Ref<QZ_GameWorldManager>& gameWorldManager, const Ref<QZ_ProfileManager>& profileManager)
{
    gwm = gameWorldManager;
    pm = profileManager;
    textManager = Game::FindObject<QZ_TextManager>();
}

void RateApp::RateAppPetition()
{
    if (gwm->GetHasPromptedRateApplication())
        return;
    // The comparison is strict: with the default of 3600, exactly 3600 seconds played does not
    // prompt yet, 3601 does.
    if (gwm->GetTimePlayed() > float(timePlayedToDisplayRate) && !displayedRate)
        CallRateApp();
}

void RateApp::CallRateApp()
{
    displayedRate = true;
    // A forced prompt can come when the flag is already set; the profile is then not saved again.
    if (!gwm->GetHasPromptedRateApplication())
    {
        gwm->SetHasPromptedRateApplication(true);
        pm->SaveMetaProfileData();
    }
    const Ref<String> pack = gwm->startingLevel;
    // A text the pack lacks shows empty: the prompt still asks and is still recorded.
    auto text = [&](const char* id)
    {
        Ref<QZ_Text> found = textManager ? textManager->GetText(pack, Game::Text(id)) : nullptr;
        Ref<String> shown = found ? found->GetText() : nullptr;
        return shown ? shown : Game::Text("");
    };
    const Ref<String> title =
        Game::Text(Game::Utf8(text(GameTexts::kRateTitle)) + Game::Utf8(text(GameTexts::kRateTitleSecond)));
    const Ref<String> first = text(GameTexts::kRateButtonRate);
    const Ref<String> second = text(GameTexts::kRateButtonLater);
    const Ref<String> third = text(GameTexts::kRateButtonNever);
    // The slots run opposite to the order the texts are fetched in: never is 0, later is 1, rate
    // is 2.
    auto buttons = ScriptRuntime::ArrayRef<Ref<String>>::New(3);
    buttons[0] = third;
    buttons[1] = second;
    buttons[2] = first;
    GameTrace::Record("rateApp.CallRateApp ", Game::Utf8(title));
    lastAnswer = OrvexEngine::NativeAlert::Show(title, Game::Text(""), buttons);
}
