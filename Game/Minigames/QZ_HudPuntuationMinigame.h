#pragma once

// The minigame's running score on the HUD: a prefix followed by the
// controller's score with a thousands separator, refreshed whenever the
// controller's score changes and when it is put on the HUD.

#include <string>

#include "Game/Widgets/QZ_HudText.h"

class QZ_MiniGameController;

class QZ_HudPuntuationMinigame : public QZ_HudText
{
    ORVEX_SCRIPT_OBJECT(QZ_HudPuntuationMinigame, QZ_HudText)
public:
    ScriptRuntime::Ref<QZ_MiniGameController> mGameLogic;
    ScriptRuntime::Ref<ScriptRuntime::String> mText; // prefix

    ~QZ_HudPuntuationMinigame() override;
    void Initialize() override;
    void OnAddedToHudManager() override;
    void UpdateText() override;
    void SetTextPre(ScriptRuntime::Ref<ScriptRuntime::String> aText) { mText = aText; }
    // The separator every three characters from the right.
    static ScriptRuntime::Ref<ScriptRuntime::String> MakeNumberFormat(ScriptRuntime::Ref<ScriptRuntime::String> text);
    // The score as the display writes it: a 32-bit float in the general format.
    static std::string ScoreText(float score);
    // What the display shows now.
    ScriptRuntime::Ref<ScriptRuntime::String> GetShownText() const { return mShown; }

    ScriptRuntime::Ref<ScriptRuntime::String> mShown; // the last text written
};
