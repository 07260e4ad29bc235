#pragma once

// A minigame's round counter on the HUD: a prefix and the controller's round
// count, empty before the first round.

#include "Game/Widgets/QZ_HudText.h"

class QZ_MiniGameController;

class QZ_HudRoundsCounter : public QZ_HudText
{
    ORVEX_SCRIPT_OBJECT(QZ_HudRoundsCounter, QZ_HudText)
public:
    ScriptRuntime::Ref<QZ_MiniGameController> mGameLogic;
    ScriptRuntime::Ref<ScriptRuntime::String> mPreText;

    ~QZ_HudRoundsCounter() override;
    void Initialize() override;
    void UpdateText() override;
    void SetPreText(ScriptRuntime::Ref<ScriptRuntime::String> aText) { mPreText = aText; }
    // What the counter shows for a round count.
    static std::string CounterText(const std::string& prefix, int32_t rounds);
};
