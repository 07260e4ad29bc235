#pragma once

// The colour lesson inside a level: the HUD goes, clouds drift and the
// backgrounds scroll while the texts of a pack are told on three displays in
// turn (each waiting for its voice), then the HUD returns, the player falls
// back into play and can use the colour just taught.

#include "Game/Base/QZ_Logic.h"
#include "Game/Base/TerrainColor.h"
#include "Game/Presentation/QZ_CutScene.h"

namespace OrvexEngine
{
class Renderer;
}
class QZ_AudioManager;
class QZ_BrushManager;
class QZ_CutSceneTutorialParticles;
class QZ_HudFocusPointDarkness;
class QZ_HudFocusPointLightSpark;
class QZ_HudJump;
class QZ_HudManager;
class QZ_HudPause;
class QZ_HudSkipCutScene;
class QZ_HudSlider;
class QZ_StoryTellingCloudSpawner;
class QZ_StoryTellingTextDisplay;
class QZ_TextManager;

namespace ColourLessonTexts
{
inline constexpr const char* kTextPack = "ColorLesson";
// The lesson's three cloud emitters, children of its object.
inline constexpr const char* kCloudSpawners[3] = {"CloudsSpawnerL", "CloudsSpawnerC", "CloudsSpawnerR"};
} // namespace ColourLessonTexts

class QZ_CutSceneStoryTellingColors : public QZ_CutScene
{
    ORVEX_SCRIPT_OBJECT(QZ_CutSceneStoryTellingColors, QZ_CutScene)
public:
    ScriptRuntime::Ref<QZ_TextManager> textManager;
    ScriptRuntime::Ref<QZ_HudManager> hudManager;
    ScriptRuntime::Ref<QZ_BrushManager> brushManager;
    ScriptRuntime::Ref<QZ_AudioManager> audioManager;
    ScriptRuntime::Ref<QZ_StoryTellingTextDisplay> textDisplay1;
    ScriptRuntime::Ref<QZ_StoryTellingTextDisplay> textDisplay2;
    ScriptRuntime::Ref<QZ_StoryTellingTextDisplay> textDisplay3;
    ScriptRuntime::Ref<QZ_HudPause> hudPause;
    ScriptRuntime::Ref<QZ_HudJump> hudJump;
    ScriptRuntime::Ref<QZ_HudSlider> hudSlider;
    ScriptRuntime::Ref<ScriptRuntime::String> currentTextPackId; // level data
    float elapsedTimeStep00;                                     // level data
    float elapsedTimeStep01;
    float elapsedTimeStep02;
    float elapsedTimeStep03;
    float elapsedTimeStep04;
    float elapsedTimeStep07;
    float elapsedTimeStep08;
    float elapsedTimeStep09;
    float extraTimeForInternet;
    float currentElapsedTime;
    int32_t currentTextInTextPack;
    float hideSpeedSkip, showSpeedSkip, hideSpeedNormal, showSpeedNormal; // level data
    bool disableBornTerrainCollisionsWhenEnded;                           // level data
    TerrainColor cutSceneColor;                                           // level data
    ScriptRuntime::Ref<QZ_StoryTellingCloudSpawner> cloudsSpawnerL;
    ScriptRuntime::Ref<QZ_StoryTellingCloudSpawner> cloudsSpawnerC;
    ScriptRuntime::Ref<QZ_StoryTellingCloudSpawner> cloudsSpawnerR;
    ScriptRuntime::Ref<QZ_CutSceneTutorialParticles> particles;
    ScriptRuntime::Ref<QZ_HudSkipCutScene> skipCutSceneButton;
    ScriptRuntime::ArrayRef<ScriptRuntime::Ref<OrvexEngine::Renderer>> backgroundRenderers; // level data
    ScriptRuntime::ArrayRef<bool> backgroundWasRotatingX;
    float moveBackgroundSpeed; // level data
    ScriptRuntime::Ref<QZ_HudFocusPointDarkness> hudFocusDarkness;
    ScriptRuntime::Ref<QZ_HudFocusPointLightSpark> hudFocusLightSpark;

    ~QZ_CutSceneStoryTellingColors() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    LogicState UpdateState() override;
    void ChangeState(LogicState state) override;

    void SetSkipSpeed(const ScriptRuntime::Ref<QZ_StoryTellingTextDisplay>& d);
    void SetNormalSpeed(const ScriptRuntime::Ref<QZ_StoryTellingTextDisplay>& d);
    void SetNextText(const ScriptRuntime::Ref<QZ_StoryTellingTextDisplay>& d);
    void ForceHideCompletelyHud();
    void PreloadHudElementsByShowing();
    void SetBackgroundsRotating(bool rotating);
    void MoveBackgroundMaterial();

private:
    int32_t TextCount();
    bool VoiceEnded();
    // The step after a text: the next display's step while texts are left, else the wait.
    LogicState AfterText(LogicState nextTextStep);
    void StartText(const ScriptRuntime::Ref<QZ_StoryTellingTextDisplay>& d, const char* what);
    void EndText(const ScriptRuntime::Ref<QZ_StoryTellingTextDisplay>& d, const char* what, bool stopVoice);
    void ShowPlayingHud();
    void CloudSpawners(bool moving, bool setMoving, bool spawning, bool setSpawning);
    ScriptRuntime::Ref<ScriptRuntime::String> SkipButtonName() const;
};
