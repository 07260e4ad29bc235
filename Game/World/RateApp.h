#pragma once

// The rate-the-game prompt: shown once the player has played long enough, at
// most once per run and, through the profile's meta flag, once per install
// unless forced from the settings menu. A plain helper of the menu manager.

#include "Host/ScriptRuntime/ScriptRuntime.h"

class QZ_GameWorldManager;
class QZ_ProfileManager;
class QZ_TextManager;

class RateApp
{
public:
    void Initialize(const ScriptRuntime::Ref<QZ_GameWorldManager>& gameWorldManager,
                    const ScriptRuntime::Ref<QZ_ProfileManager>& profileManager);
    // When the main menu is entered.
    void RateAppPetition();
    void ForceRateApp() { CallRateApp(); }
    void CallRateApp();
    void Update() {}

    int timePlayedToDisplayRate = 3600; // seconds of play before the prompt
    bool displayedRate = false;
    // The platform's answer of the last prompt (-1: dismissed, "later").
    int lastAnswer = -1;

private:
    ScriptRuntime::Ref<QZ_GameWorldManager> gwm;
    ScriptRuntime::Ref<QZ_ProfileManager> pm;
    ScriptRuntime::Ref<QZ_TextManager> textManager;
};
