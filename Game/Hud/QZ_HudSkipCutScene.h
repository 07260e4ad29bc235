#pragma once

// The text button that skips the running cut scene, the scene's first.

#include "Game/Presentation/QZ_CutScene.h"
#include "Game/Widgets/QZ_HudText.h"

class QZ_HudSkipCutScene : public QZ_HudText
{
    ORVEX_SCRIPT_OBJECT(QZ_HudSkipCutScene, QZ_HudText)
public:
    ScriptRuntime::Ref<QZ_CutScene> cutScene; // none while no cut scene is loaded

    ~QZ_HudSkipCutScene() override;
    void Reset() override;
    void ApplyHudElementEffects() override;
};
