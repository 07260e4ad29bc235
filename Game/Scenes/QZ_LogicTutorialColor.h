#pragma once

// The colour tutorial: when the player first gets a paint colour, the screen
// darkens around the palette with arrows and a light pointing at it; once the
// palette is open the hole moves to the new colour's button; once the colour
// is chosen the guiding particle shows where to paint, and the tutorial ends
// when every colour checker on that path is painted with the colour.

#include "Game/Base/GameWorldEnums.h"
#include "Game/Base/QZ_Logic.h"

class QZ_HudManager;
class QZ_HudElement;
class QZ_HudFocusPointLightSpark;
class QZ_HudFocusPointDarkness;
class QZ_BrushManager;
class QZ_HudColor;
class QZ_GameCamera;
class QZ_InputManager;
class QZ_HudPalette;
class QZ_MenuManager;
class QZ_TutorialParticles;
class QZ_HudTutorialArrow;
class QZ_LogicBornTrigger;
class QZ_TextDisplay;
class QZ_ProfileManager;
class QZ_Physics;
namespace OrvexEngine
{
class Mesh;
}

class QZ_LogicTutorialColor : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicTutorialColor, QZ_Logic)
public:
    ScriptRuntime::Ref<QZ_HudManager> hudManager;
    ScriptRuntime::Ref<QZ_HudFocusPointLightSpark> hudFocusLightSpark;
    ScriptRuntime::Ref<QZ_HudFocusPointDarkness> hudFocusDarkness;
    ScriptRuntime::Ref<QZ_BrushManager> brushManager;
    ScriptRuntime::Ref<QZ_HudColor> hudColor;
    ScriptRuntime::Ref<QZ_GameCamera> gameCamera;
    ScriptRuntime::Ref<QZ_InputManager> inputManager;
    ScriptRuntime::Ref<QZ_HudPalette> hudPalette;
    ScriptRuntime::Ref<QZ_MenuManager> menuManager;
    ScriptRuntime::Ref<QZ_TutorialParticles> tutorialParticles;
    ScriptRuntime::Ref<QZ_HudTutorialArrow> tutorialArrows;
    ScriptRuntime::Ref<OrvexEngine::Mesh> TutorialMouseIdle;       // level data, not read
    ScriptRuntime::Ref<OrvexEngine::Mesh> TutorialMouseClickLeft;  // level data, not read
    ScriptRuntime::Ref<OrvexEngine::Mesh> TutorialMouseClickRight; // level data, not read
    float mouseDisplacementSpeed;                                  // level data, not read
    ScriptRuntime::Ref<ScriptRuntime::String> mTutorialMouseClick; // level data, not read
    float mTutorialMouseZPosition;                                 // level data, not read
    ScriptRuntime::Ref<QZ_LogicBornTrigger> tutorialTrigger;
    GameEvent tutorialEvent;                                   // level data
    TerrainColor tutorialColor;                                // level data
    ScriptRuntime::Ref<QZ_TextDisplay> textToActivateWhenDone; // level data
    bool tutorialColorSelected;
    bool setTutorialColorBeforeFirstStep; // level data
    float wakeTime;                       // level data
    float elapsedTimeStep00;              // level data
    float elapsedTimeStep02;              // level data
    float elapsedTimeStep05;              // level data
    float elapsedTimeStep06;              // level data
    float elapsedTimeStep08;              // level data
    float currentElapsedTime;
    bool skipFirst;  // level data
    bool skipSecond; // level data
    bool skipThird;  // level data
    float firstDarknessSpeed;
    float darknessSpeed;
    float colorScalingSpeed;
    float colorScalingAmount;
    ScriptRuntime::Ref<ScriptRuntime::String> enabledArrowAtStep1; // level data
    ScriptRuntime::Ref<ScriptRuntime::String> enabledArrowAtStep2; // level data
    ScriptRuntime::Ref<ScriptRuntime::String> enabledArrowAtStep3; // level data
    bool triggerAlways;                                            // level data
    bool UseMouseLeft;                                             // level data, not read
    bool UseMouseRight;                                            // level data
    bool UseWiiGamepad;                                            // level data
    float clickTime;                                               // level data, not read
    bool wasVisibleBeforePause;
    bool arrowsWereAddedBeforePause;
    OrvexEngine::Vector3 paletteStartAnimationPos;         // level data, not read
    OrvexEngine::Vector2 mouseTargetPositionForSecondStep; // level data, not read
    bool showMouse;
    bool hideMouse;
    bool showTab;
    bool hideTab;
    float timeBetweenTabAndMouse; // level data, not read
    float elapsedTimeAuxForTabMouse;

    ~QZ_LogicTutorialColor() override;
    void ScriptConstructor();
    void Initialize() override;
    void Pause() override;
    void Unpause() override;
    LogicState UpdateState() override;
    void ChangeState(LogicState state) override;

    bool IsBorn(ScriptRuntime::Ref<QZ_Physics> p);
    bool CheckTutorialTrigger();
    // 0 to 1 from the bottom left of the game view (the black borders left out).
    OrvexEngine::Vector2 CalculateScreenPos(OrvexEngine::Vector3 worldPos);
    void AddArrows();
    void RemoveArrows();
    void CheckTutorialParticles();

private:
    bool WaitFor(float duration);
    bool EventDone();
    void RecordEvent();
    void RemoveGamepadHint();
    void PutOnHud(const ScriptRuntime::Ref<QZ_HudElement>& mark);
    // The light, the darkness hole and the arrows at a screen point, each restarting its show.
    void PlaceLightSpark(OrvexEngine::Vector2 p);
    void PlaceDarkness(OrvexEngine::Vector2 p, float speed, float minScale);
    void PlaceArrows(OrvexEngine::Vector2 p, const ScriptRuntime::Ref<ScriptRuntime::String>& arrow);
    void FollowWithMarks(OrvexEngine::Vector2 p, bool withLight);
    void HideMarks(bool darkness, bool light, bool arrows);
    void SetPaletteAndButtonControl(bool can);
    OrvexEngine::Vector3 PalettePosition();
    OrvexEngine::Vector3 ColorButtonPosition();
};
