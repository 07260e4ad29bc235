#pragma once

// The control tutorials placed in the first levels: before the player reaches
// the trigger the taught action is forbidden and its control is off the HUD;
// inside, the action is allowed, the control comes back and a focus mark (or,
// with tilt control, a fading hint sprite) points at it; once the player has
// left, the hints go. What each stage does depends on the HUD mode.

#include "Game/Base/GameState.h"
#include "Game/LevelObjects/QZ_LogicTriggers.h"

class QZ_HudManager;
class QZ_HudFocusPointLightSpark;
class QZ_GraphicsSprite;
class QZ_HudSlider;
class QZ_HudJump;
class QZ_MenuManager;

class QZ_LogicTutorialControls : public QZ_LogicBornTrigger
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicTutorialControls, QZ_LogicBornTrigger)
public:
    ScriptRuntime::Ref<QZ_HudManager> hudManager;
    ScriptRuntime::Ref<QZ_HudFocusPointLightSpark> hudFocusLightSpark;
    ScriptRuntime::Ref<QZ_GraphicsSprite> accelerometerSprite;
    ScriptRuntime::Ref<QZ_HudSlider> hudSlider;
    ScriptRuntime::Ref<QZ_HudJump> hudJump;
    bool hasBeenActivated;
    bool hasBeenDisactivated;
    bool isEnabled;
    bool activateDealyedFocusPoint;
    float timeUntilShowFocusPoint;
    float currentTime;
    bool defaultEnabled; // level data
    float zPosition;     // level data
    float currentAlpha;
    float alphaTransitionSpeed; // level data
    bool hideSpriteAlpha;
    bool showSpriteAlpha;
    ScriptRuntime::Ref<QZ_Physics> boxStatic;
    ScriptRuntime::Ref<QZ_MenuManager> menuManager;

    ~QZ_LogicTutorialControls() override;
    void ScriptConstructor();

    virtual void SetupNotInitializedTwoFingers() {}
    virtual void SetupNotInitializedAccelerometer() {}
    virtual void SetupNotInitializedAccelerometerWithJump() {}
    virtual void SetupActiveTwoFingers() {}
    virtual void SetupActiveAccelerometer() {}
    virtual void SetupActiveAccelerometerWithJump() {}
    virtual void SetupDisactivatedTwoFingers() {}
    virtual void SetupDisactivatedAccelerometer() {}
    virtual void SetupDisactivatedAccelerometerWithJump() {}
    // Screen fractions, 0 to 1 from the bottom left.
    virtual OrvexEngine::Vector2 CalculateFocusPosition() { return OrvexEngine::Vector2(0.0f, 0.0f); }

    void Initialize() override;
    void Reset() override;
    void Pause() override;
    void Unpause() override;
    void UpdateLogic() override;
    void OnUpdateActivated() override;
    void OnUpdateDisactivated() override;

    void LateReset();
    void Enable();
    void Disable();
    bool HasBeenActivated() const { return hasBeenActivated; }
    bool HasBeenDisActivated() const { return hasBeenDisactivated; }
    bool IsEnabled() const { return isEnabled; }
    // Applies the current stage for the HUD mode.
    void SetupTutorial();
    void ShowLightSpark();
    void SetCurrentSpriteAlpha(float alpha);

protected:
    HudMode CurrentHudMode() const;
    void SetBarrier(bool on);
    // The hint sprite switched off, or on with an animation.
    void DisableHintSprite();
    void EnableHintSprite(const char* animation);
    void ForceHideFocusMark();
    // The named control on the HUD, force-hidden then shown so its show restarts.
    void AddAndShowControl(const char* name);
    void RemoveControl(const char* name);
    // The game camera's screen fraction of a control's position moved down by `drop`.
    OrvexEngine::Vector2 ScreenFractionBelow(const ScriptRuntime::Ref<OrvexEngine::Component>& control, float drop);
    void SetPlayerAllowMove(bool allow);
    void SetPlayerAllowJump(bool allow);
};

// Teaches moving: the slider and the pause button.
class QZ_LogicTutorialMove : public QZ_LogicTutorialControls
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicTutorialMove, QZ_LogicTutorialControls)
public:
    ~QZ_LogicTutorialMove() override;
    void SetupNotInitializedTwoFingers() override;
    void SetupNotInitializedAccelerometer() override;
    void SetupNotInitializedAccelerometerWithJump() override { SetupNotInitializedAccelerometer(); }
    void SetupActiveTwoFingers() override;
    void SetupActiveAccelerometer() override;
    void SetupActiveAccelerometerWithJump() override { SetupActiveAccelerometer(); }
    void SetupDisactivatedTwoFingers() override;
    void SetupDisactivatedAccelerometer() override;
    void SetupDisactivatedAccelerometerWithJump() override { SetupDisactivatedAccelerometer(); }
    OrvexEngine::Vector2 CalculateFocusPosition() override;
};

// Teaches jumping: the jump button.
class QZ_LogicTutorialJump : public QZ_LogicTutorialControls
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicTutorialJump, QZ_LogicTutorialControls)
public:
    ~QZ_LogicTutorialJump() override;
    void SetupNotInitializedTwoFingers() override;
    void SetupNotInitializedAccelerometer() override;
    void SetupNotInitializedAccelerometerWithJump() override { SetupNotInitializedTwoFingers(); }
    void SetupActiveTwoFingers() override;
    void SetupActiveAccelerometer() override;
    void SetupActiveAccelerometerWithJump() override { SetupActiveTwoFingers(); }
    void SetupDisactivatedTwoFingers() override;
    void SetupDisactivatedAccelerometer() override;
    void SetupDisactivatedAccelerometerWithJump() override { SetupDisactivatedTwoFingers(); }
    OrvexEngine::Vector2 CalculateFocusPosition() override;
};
