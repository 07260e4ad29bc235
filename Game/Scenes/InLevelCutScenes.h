/*
 * Two cut scene classes plug into the QZ_CutScene state machine by overriding Initialize,
 * UpdateState and ChangeState; the second also overrides Reset. Each keeps its step durations as
 * public floats next to a single currentElapsedTime. Game objects are held through Ref and their
 * types are only forward-declared here, so a source file that calls into them has to include their
 * own headers.
 */
#pragma once

// Cut scenes inside playable levels: the end of a world (the Void eats the
// screen, or only a text is shown, then the new world's song and level), and
// the start of the game (a black screen opens on the player through a light
// focus and a darkness hole before control is given).

#include "Game/Base/GameWorldEnums.h"
#include "Game/Base/QZ_Logic.h"
#include "Game/Presentation/QZ_CutScene.h"

namespace OrvexEngine
{
class Renderer;
}
class QZ_AudioManager;
class QZ_GameCamera;
class QZ_HudFocusPointDarkness;
class QZ_HudFocusPointLightSpark;
class QZ_HudLoading;
class QZ_HudManager;
class QZ_LogicTutorialMove;
class QZ_ScreenManager;
class QZ_StoryTellingTextDisplay;
class QZ_TextDisplay;
class QZ_TextManager;

class QZ_CutSceneStoryTellingEndWorld : public QZ_CutScene
{
    ORVEX_SCRIPT_OBJECT(QZ_CutSceneStoryTellingEndWorld, QZ_CutScene)
public:
    ScriptRuntime::Ref<QZ_TextManager> textManager;
    ScriptRuntime::Ref<QZ_HudLoading> hudLoading;
    ScriptRuntime::Ref<QZ_GameCamera> gameCamera;
    ScriptRuntime::Ref<QZ_ScreenManager> screenManager;
    ScriptRuntime::Ref<QZ_AudioManager> audioManager;
    ScriptRuntime::Ref<QZ_StoryTellingTextDisplay> textDisplay1;
    ScriptRuntime::Ref<ScriptRuntime::String> textId;
    ScriptRuntime::Ref<ScriptRuntime::String> nextLevel;
    // Durations exist for step 0 and for steps 3 to 9. Steps 1 and 2 have no field, so neither can
    // take its length from the data here.
    float elapsedTimeStep00;
    float elapsedTimeStep03;
    float elapsedTimeStep04;
    float elapsedTimeStep05;
    float elapsedTimeStep06;
    float elapsedTimeStep07;
    float elapsedTimeStep08;
    float elapsedTimeStep09;
    float currentElapsedTime;
    float hideSpeedSkip, showSpeedSkip, hideSpeedNormal, showSpeedNormal;
    bool showOnlyText;
    ScriptRuntime::Ref<ScriptRuntime::String> songToPlayWhenStartingNewWorld;
    bool UnlocksAchievement;
    Achievements achievementsNormalModeToUnlock;

    // Only declared, so the code that destroys the Ref members is placed in a source file, where
    // the forward-declared types can be complete.
    ~QZ_CutSceneStoryTellingEndWorld() override;
    void ScriptConstructor();
    void Initialize() override;
    LogicState UpdateState() override;
    void ChangeState(LogicState state) override;
    void SetSkipSpeed(const ScriptRuntime::Ref<QZ_StoryTellingTextDisplay>& d);
    void SetNormalSpeed(const ScriptRuntime::Ref<QZ_StoryTellingTextDisplay>& d);

private:
    bool Opaque();
};

class QZ_CutSceneW00L01GameStart : public QZ_CutScene
{
    ORVEX_SCRIPT_OBJECT(QZ_CutSceneW00L01GameStart, QZ_CutScene)
public:
    ScriptRuntime::Ref<QZ_HudFocusPointDarkness> hudFocusDarkness;
    ScriptRuntime::Ref<QZ_HudFocusPointLightSpark> hudFocusLightSpark;
    ScriptRuntime::Ref<QZ_GameCamera> gameCamera;
    ScriptRuntime::Ref<QZ_HudManager> hudManager;
    ScriptRuntime::Ref<QZ_AudioManager> audioManager;
    ScriptRuntime::Ref<QZ_LogicTutorialMove> tutorialMove;
    ScriptRuntime::Ref<OrvexEngine::Renderer> blackQuad;
    ScriptRuntime::Ref<QZ_TextDisplay> textSystemStartGame;
    // In this class all ten steps, 0 to 9, have a duration field, unlike in the class above.
    float elapsedTimeStep00;
    float elapsedTimeStep01;
    float elapsedTimeStep02;
    float elapsedTimeStep03;
    float elapsedTimeStep04;
    float elapsedTimeStep05;
    float elapsedTimeStep06;
    float elapsedTimeStep07;
    float elapsedTimeStep08;
    float elapsedTimeStep09;
    float currentElapsedTime;
    // Held by value, unlike the Ref members, so Vector2 must be a complete type through the
    // headers included above.
    OrvexEngine::Vector2 screenBornPosition;

    ~QZ_CutSceneW00L01GameStart() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    LogicState UpdateState() override;
    void ChangeState(LogicState state) override;
    OrvexEngine::Vector2 CalculateScreenPos(OrvexEngine::Vector3 worldPos);

private:
    void LightFocus(float r, float b, float s, float h, float a, float m);
    void RestartSpark();
    float StepTime(int step) const;
};
