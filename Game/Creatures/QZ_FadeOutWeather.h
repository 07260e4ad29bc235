#pragma once

// An area that fades weather layers (and an optional ambient lightning) out
// while the player is inside it, or in, with fadeOut off. A checkpoint saves
// the alpha the weather is heading for; a return restores it at once.

#include "Game/LevelObjects/QZ_LogicTriggers.h"

class AnimatedUV;
class QZ_LightningBolt;

class QZ_FadeOutWeather : public QZ_LogicBornTrigger
{
    ORVEX_SCRIPT_OBJECT(QZ_FadeOutWeather, QZ_LogicBornTrigger)
public:
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<AnimatedUV>>> fogsToFade; // level data
    float currentAlpha;
    float fadeOutSpeed;                                // level data
    bool fadeOut;                                      // level data
    ScriptRuntime::Ref<QZ_LightningBolt> lightingbolt; // level data
    float resetAlpha;

    ~QZ_FadeOutWeather() override;
    void ScriptConstructor();
    void Initialize() override;
    void ResetAlpha();
    void SaveState() override;
    void LateReset();
    void OnUpdateActivated() override;
    void OnUpdateDisactivated() override;
    void UpdateFadeIn();
    void UpdateFadeOut();
    void UpdateLogic() override;

private:
    void ApplyAlpha();
};
