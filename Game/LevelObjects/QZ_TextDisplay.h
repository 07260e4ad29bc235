#pragma once

// A sentence written into the level, in the selected language: it becomes
// available through its enable trigger (or code), fades in while the player
// is in its show trigger and plays its voice once when it is visible enough,
// fades out when he leaves (fast when he leaves the camera's screen), and is
// retired for good by its disable trigger (or code). The variant with
// effects scrolls a texture through the text, blends it in and lets it
// breathe about its anchor.

#include "Game/Base/QZ_LevelText.h"
#include "Game/Base/QZ_Logic.h"
#include "ScriptAPI/ColorTypes.h"

namespace OrvexEngine
{
class TextMesh;
class Material;
} // namespace OrvexEngine
class QZ_Text;
class QZ_TextManager;
class QZ_AudioManager;
class QZ_ScreenMap;
class QZ_CameraControl;
class QZ_LogicBornTrigger;

enum class FontColor : int32_t
{
    White = 0,
    Black = 1,
    Green = 2,
    Red = 3,
    Blue = 4,
};
ORVEX_SCRIPT_ENUM(FontColor, "Assembly-CSharp.dll", "", "FontColor")

class QZ_TextDisplay : public QZ_LevelText
{
    ORVEX_SCRIPT_OBJECT(QZ_TextDisplay, QZ_LevelText)
public:
    FontColor color;
    ScriptRuntime::Ref<ScriptRuntime::String> textID; // level data: the text's id in the level's pack
    ScriptRuntime::Ref<QZ_Text> text;
    ScriptRuntime::Ref<ScriptRuntime::String> textToWrite;
    float hideSpeed;        // alpha per second fading out
    float showSpeed;        // alpha per second fading in
    float fastFadeOutSpeed; // alpha per second fading out off the camera's screen
    int32_t charsUntilReturn;
    float currentA; // 0..1
    ScriptRuntime::Ref<QZ_TextManager> textManager;
    ScriptRuntime::Ref<QZ_AudioManager> audioManager;
    ScriptRuntime::Ref<QZ_ScreenMap> screenManager;
    ScriptRuntime::Ref<QZ_CameraControl> gameCamera;
    ScriptRuntime::Ref<OrvexEngine::TextMesh> textMesh;
    ScriptRuntime::Ref<QZ_LogicBornTrigger> enableTrigger;
    ScriptRuntime::Ref<QZ_LogicBornTrigger> disableTrigger;
    ScriptRuntime::Ref<QZ_LogicBornTrigger> showTextTrigger;
    OrvexEngine::Color col;
    bool activateByCodeEnabler;
    bool disactivateByCodeEnabler;
    bool activateByCode; // level data
    bool hasPlayedVoice;
    bool hasStartedPlayingVoice;
    bool hasVoiceBeenPlayedBeforeCheckpoint;
    float playSoundAlphaThreshold;

    ~QZ_TextDisplay() override;
    void ScriptConstructor();
    void Initialize() override;
    void SaveState() override { hasVoiceBeenPlayedBeforeCheckpoint = hasPlayedVoice; }
    void Reset() override;
    void Unpause() override;
    LogicState UpdateState() override;
    void ChangeState(LogicState state) override;
    virtual ScriptRuntime::Ref<ScriptRuntime::String> SetText();
    void WriteAgainInSelectedLanguage() override;
    virtual void UpdateFontMaterial();
    virtual void ChangeToCurrentLanguageFont();
    virtual void UpdateEffects();

    void ActivateTextEnabler() { activateByCodeEnabler = true; }
    void DisactivateTextEnabler() { disactivateByCodeEnabler = true; }
    void Hide();
    void StopTextVoice();
    void FadeOutTextVoice();
    void PlayTextVoice();
    // Puts a line break after the first space once enough characters went by.
    void PutReturn();
    bool BornInsideScreen();
    static OrvexEngine::Color GetTriggerTextColor(OrvexEngine::Color triggerTextColor, OrvexEngine::Color baseColor);
    // The text colour of a font colour (any other value is white).
    static OrvexEngine::Color ColorOf(FontColor fontColor);

protected:
    void OnUpdateActivated();
    void FadeOut(float speed);
    bool RetireCondition();
    ScriptRuntime::Ref<OrvexEngine::Material> TextMaterial();
};

class QZ_TextDisplayWithEffects : public QZ_TextDisplay
{
    ORVEX_SCRIPT_OBJECT(QZ_TextDisplayWithEffects, QZ_TextDisplay)
public:
    ScriptRuntime::Ref<OrvexEngine::Material> textMaterial; // level data
    float currentOffset;
    float offsetDisplacementSpeedIdle;      // level data
    float offsetDisplacementSpeedAppearing; // level data
    float currentOffsetDisplacementSpeed;
    bool scaling; // level data
    float scalingSpeed;
    float relativeScaling;
    float minRelativeScalingAmountPerFrame;
    float maxBlendingFactor;
    float currentScaling; // 0..1
    bool scalingUp;
    OrvexEngine::Vector3 initialScale;
    OrvexEngine::Vector3 initialPosition;
    OrvexEngine::Vector2 meshDimensions; // the rendered text's width and height
    float textDisplayZ;

    ~QZ_TextDisplayWithEffects() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    ScriptRuntime::Ref<ScriptRuntime::String> SetText() override;
    void UpdateFontMaterial() override;
    void UpdateEffects() override;
    void UpdatePositionDueToAnchorScaling(float p);
};
