#pragma once

// Story telling: the texts of one text pack, told one after the other on
// three text displays taking turns, each fading in, starting its voice when a
// quarter visible and fading out while the next one comes; then the loading
// screen and the next level. The skip button ends the step that waits on time.

#include "Game/LevelObjects/QZ_TextDisplay.h"
#include "Game/Presentation/QZ_CutScene.h"

class QZ_HudLoading;
class QZ_HudManager;
class QZ_HudSkipCutScene;

// One text slot of a cut scene: a text mesh that fades in and out.
class QZ_StoryTellingTextDisplay : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_StoryTellingTextDisplay, QZ_Logic)
public:
    FontColor color;
    ScriptRuntime::Ref<ScriptRuntime::String> textID;
    ScriptRuntime::Ref<QZ_Text> text;
    ScriptRuntime::Ref<ScriptRuntime::String> textToWrite;
    ScriptRuntime::Ref<OrvexEngine::TextMesh> textMesh;
    int32_t charsUntilReturn;
    ScriptRuntime::Ref<QZ_TextManager> textManager;
    ScriptRuntime::Ref<QZ_AudioManager> audioManager;
    bool isHiding; // true: hidden is asked for
    float currentA;
    float showSpeed; // alpha per second
    float hideSpeed;
    float textZ;
    bool hasPlayedVoice;
    float playSoundAlphaThresholdd;

    ~QZ_StoryTellingTextDisplay() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    LogicState UpdateState() override;
    void ChangeState(LogicState state) override;

    void SetText(ScriptRuntime::Ref<QZ_Text> newText);
    void SetText();
    void Show() { isHiding = false; }
    void Hide() { isHiding = true; }
    void ForceShow();
    void ForceHide();
    void SetShowSpeed(float speed) { showSpeed = speed; }
    void SetHideSpeed(float speed) { hideSpeed = speed; }
    // Text `index` of the pack on the display, and `index` moved on: a missing
    // display or text manager still uses the text up, so a story keeps its order.
    static void TakeNextText(const ScriptRuntime::Ref<QZ_StoryTellingTextDisplay>& display,
                             const ScriptRuntime::Ref<QZ_TextManager>& texts,
                             const ScriptRuntime::Ref<ScriptRuntime::String>& pack, int32_t& index);
    void SetSpeeds(float hide, float show)
    {
        hideSpeed = hide;
        showSpeed = show;
    }
    void PlayTextVoice();
    void StopVoice();
    void FadeOutVoice();
    void ChangeToCurrentLanguageFont();
    void UpdateAlpha();
    // After the first space once charsUntilReturn characters went by since the last break.
    void PutReturn();

private:
    ScriptRuntime::Ref<OrvexEngine::Material> TextMaterial();
    void StopVoice(bool fadeOut);
    bool m_ReportedSilent = false;
};

class QZ_CutSceneStoryTelling : public QZ_CutScene
{
    ORVEX_SCRIPT_OBJECT(QZ_CutSceneStoryTelling, QZ_CutScene)
public:
    ScriptRuntime::Ref<QZ_TextManager> textManager;
    ScriptRuntime::Ref<QZ_HudLoading> hudLoading;
    ScriptRuntime::Ref<QZ_HudManager> hudManager;
    ScriptRuntime::Ref<QZ_StoryTellingTextDisplay> textDisplay1;
    ScriptRuntime::Ref<QZ_StoryTellingTextDisplay> textDisplay2;
    ScriptRuntime::Ref<QZ_StoryTellingTextDisplay> textDisplay3;
    ScriptRuntime::Ref<ScriptRuntime::String> storyTellingTextPackId;
    ScriptRuntime::Ref<ScriptRuntime::String> nextLevel;
    bool changeSongBeforeLoadingNextLevel;
    float elapsedTimeStep00;
    float elapsedTimeStep01;
    float elapsedTimeStep02;
    float elapsedTimeStep03;
    float elapsedTimeStep04;
    float elapsedTimeStep05; // kept: its step waits for the loading screen
    float elapsedTimeStep06;
    float elapsedTimeStep07;
    float elapsedTimeStep08;
    float elapsedTimeStep09;
    float currentElapsedTime;
    int32_t currentTextInTextPack;
    float hideSpeedSkip;
    float showSpeedSkip;
    float hideSpeedNormal;
    float showSpeedNormal;
    ScriptRuntime::Ref<QZ_HudSkipCutScene> skipCutSceneButton;

    ~QZ_CutSceneStoryTelling() override;
    void ScriptConstructor();
    void Initialize() override;
    LogicState UpdateState() override;
    void ChangeState(LogicState state) override;

    virtual void UpdateText01() {}
    virtual void UpdateText02() {}
    virtual void UpdateText03() {}
    virtual void StartStep01();
    virtual void StartStep02();
    virtual void StartStep03();
    virtual void ShowHudLoading();
    virtual void LoadLevelAfterStoryTelling();

    void SetSkipSpeed(const ScriptRuntime::Ref<QZ_StoryTellingTextDisplay>& d);
    void SetNormalSpeed(const ScriptRuntime::Ref<QZ_StoryTellingTextDisplay>& d);
    void SetNextText(const ScriptRuntime::Ref<QZ_StoryTellingTextDisplay>& d);

protected:
    // The texts of the pack (0 without a text manager).
    int32_t TextCount();
    // A text step's entry: the next text on the display, normal speeds, shown.
    void StartTextStep(const ScriptRuntime::Ref<QZ_StoryTellingTextDisplay>& d);
    // A text step's end: the display fades out, with the skip speeds on a skip.
    void HideTextDisplay(const ScriptRuntime::Ref<QZ_StoryTellingTextDisplay>& d);
    bool LoadingOpaque();
    // The HUD's loading screen, the skip button and the three displays under their names.
    void FindStoryObjects(int displays);
    ScriptRuntime::Ref<QZ_StoryTellingTextDisplay> FindDisplay(int index);
    void PlaceSkipButton();
};
