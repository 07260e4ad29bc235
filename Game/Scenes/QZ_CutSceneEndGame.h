#pragma once

// The ending of the normal story: the Void eats five scenes while the first
// texts are told, then a finale of screens closing in on the centre, a flash,
// songs started at fixed places, rumble and the last texts, and the next
// level. Every step that waits also ends on a skip request, but the steps
// always run in order.

#include "Game/Presentation/QZ_CutScene.h"

class QZ_AudioManager;
class QZ_CutSceneScreenPack;
class QZ_CutSceneScreenVoid;
class QZ_GameCamera;
class QZ_GraphicsSpriteWithMultipleAtlas;
class QZ_HudFocusPointLightSpark;
class QZ_HudLoading;
class QZ_HudSkipCutScene;
class QZ_ScreenManager;
class QZ_StoryTellingTextDisplay;
class QZ_TextManager;

// The steps with a duration of their own, with their defaults in seconds.
// clang-format off
#define QZ_END_GAME_STEP_TIMES(X) \
    X(00, 2.0f) X(01, 0.8f) X(04, 2.0f) X(05, 0.8f) X(08, 2.0f) X(09, 0.8f) X(12, 2.0f) X(13, 0.8f) \
    X(16, 2.0f) X(17, 0.8f) X(18, 5.0f) X(19, 3.0f) X(20, 4.0f) X(21, 4.0f) X(22, 2.0f) X(23, 8.0f) \
    X(24, 9.0f) X(25, 1.0f) X(26, 3.0f) X(27, 4.0f) X(28, 0.1f) X(29, 0.0f) X(30, 3.0f) X(31, 3.7f) \
    X(33, 4.7f) X(34, 1.5f) X(35, 6.0f) X(37, 5.0f) X(38, 1.0f) X(39, 4.0f) X(40, 1.0f) X(41, 5.0f) \
    X(42, 2.0f) X(43, 12.0f) X(44, 1.0f) X(45, 0.0f)
// clang-format on

class QZ_CutSceneEndGame : public QZ_CutScene
{
    ORVEX_SCRIPT_OBJECT(QZ_CutSceneEndGame, QZ_CutScene)
public:
    ScriptRuntime::Ref<QZ_TextManager> textManager;
    ScriptRuntime::Ref<QZ_HudLoading> hudLoading;
    ScriptRuntime::Ref<QZ_GameCamera> gameCamera;
    ScriptRuntime::Ref<QZ_ScreenManager> screenManager;
    ScriptRuntime::Ref<QZ_AudioManager> audioManager;
    ScriptRuntime::Ref<QZ_HudFocusPointLightSpark> lightSpark;
    ScriptRuntime::Ref<QZ_StoryTellingTextDisplay> textDisplay1, textDisplay2, textDisplay3, textDisplay4, textDisplay5,
        textDisplay6;
    ScriptRuntime::Ref<ScriptRuntime::String> storyTellingTextPackId;
    ScriptRuntime::Ref<ScriptRuntime::String> nextLevel;
    bool changeSongBeforeLoadingNextLevel;
    float moveBornToCenterVoidSpeed; // units per second
    float centerX;
#define QZ_END_GAME_STEP_FIELD(n, seconds) float elapsedTimeStep##n;
    QZ_END_GAME_STEP_TIMES(QZ_END_GAME_STEP_FIELD)
#undef QZ_END_GAME_STEP_FIELD
    float currentElapsedTime;
    int32_t currentTextInTextPack;
    float hideSpeedSkip, showSpeedSkip; // kept with the data
    float hideSpeedNormal, showSpeedNormal;
    ScriptRuntime::Ref<QZ_HudSkipCutScene> skipCutSceneButton;
    ScriptRuntime::ArrayRef<ScriptRuntime::Ref<QZ_CutSceneScreenPack>> cutSceneScreenPacks;
    bool stoppedWind;

    ~QZ_CutSceneEndGame() override;
    void ScriptConstructor();
    void Initialize() override;
    LogicState UpdateState() override;
    void ChangeState(LogicState state) override;
    virtual void LoadLevelAfterStoryTelling();

    // Puts the skip button on the HUD, pressable, or takes it off.
    void SetSkipSpeed(const ScriptRuntime::Ref<QZ_StoryTellingTextDisplay>& d);
    void SetNormalSpeed(const ScriptRuntime::Ref<QZ_StoryTellingTextDisplay>& d);
    void SetNextText(const ScriptRuntime::Ref<QZ_StoryTellingTextDisplay>& d);
    void HideAllScreenPacks();
    void ResetVoid();

    // The step's index (0 to 45), -1 for another state; and the state of an index.
    static int StepIndex(LogicState state);
    static LogicState StepState(int index);
    // The duration a step waits for (Step32 waits as long as Step33).
    float StepTime(int index) const;

private:
    ScriptRuntime::Ref<QZ_CutSceneScreenPack> Pack(int k);
    ScriptRuntime::Ref<QZ_CutSceneScreenVoid> Void(int v);
    ScriptRuntime::Ref<QZ_GraphicsSpriteWithMultipleAtlas> PackSprite(int k);
    ScriptRuntime::Ref<QZ_StoryTellingTextDisplay> Display(int n);
    void ShowNextText(int display);
    void HideDisplay(int display);
    void CurtainIn();
    void CurtainOut();
    void VoidsTo(int first, int last, float perc);
    bool VoidFinished();
    bool Opaque();
    void PlayFx(const char* fx, bool ignorePosition, bool fadeIn, bool& played);
    void StopFx(const char* fx);
    void SwapPacks(int out, int in);
    void Entry(int step);
};
