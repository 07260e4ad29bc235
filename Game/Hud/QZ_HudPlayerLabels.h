#pragma once

// Labels of player data on the menus: the selected profile's name, and a
// minigame's best score on the extras screen written with thousands
// separators.

#include "Game/Widgets/QZ_HudText.h"

class QZ_ProfileManager;

// The selected profile's name. Touches and focus change its colour, never its size.
class QZ_HudProfileLabel : public QZ_HudText
{
    ORVEX_SCRIPT_OBJECT(QZ_HudProfileLabel, QZ_HudText)
public:
    ScriptRuntime::Ref<QZ_ProfileManager> mProfileManager;

    ~QZ_HudProfileLabel() override;
    void Initialize() override;
    void OnAddedToHudManager() override;
    void UpdateText() override;
    void SetTouched(bool touched) override;
    void SetSelected(bool selected) override;

private:
    void ShowName();
};

// The stored points of one minigame (the first one until an extras entry names another).
class QZ_HudPuntuationExtras : public QZ_HudText
{
    ORVEX_SCRIPT_OBJECT(QZ_HudPuntuationExtras, QZ_HudText)
public:
    ScriptRuntime::Ref<QZ_ProfileManager> mProfileManager;
    ScriptRuntime::Ref<ScriptRuntime::String> mMinigameName;

    ~QZ_HudPuntuationExtras() override;
    void Initialize() override;
    void OnAddedToHudManager() override;
    void UpdateText() override;
    void SetMinigame(ScriptRuntime::Ref<ScriptRuntime::String> aMinigame);

    // The text with a separator before every third character from the right,
    // as the running score writes it.
    static ScriptRuntime::Ref<ScriptRuntime::String> MakeNumberFormat(ScriptRuntime::Ref<ScriptRuntime::String> text);

private:
    void ShowPoints();
};
