#pragma once

// The settings screens' horizontal sliding bars: the bar's mesh is the track,
// a child is the knob, and a value in [0, 1] follows the finger along the
// track (with a dead zone at each end) or steps with the left and right keys.
// The subclasses bind the value to the music, effects and voice volumes and
// to the mouse speed; the three sound bars play a sound test while one of
// them is held. The bars save nothing: the values live in the managers.

#include "Game/Widgets/QZ_HudButton.h"

class QZ_InputManager;
class QZ_MenuManager;
class QZ_Text;

class QZ_HudSlidingBar : public QZ_HudButton
{
    ORVEX_SCRIPT_OBJECT(QZ_HudSlidingBar, QZ_HudButton)
public:
    ScriptRuntime::Ref<OrvexEngine::GameObject> slidingBarValue; // the knob
    float currentSlidingBarValue;                                // in [0, 1]
    float margin;                                                // dead zone at each end, a fraction of the track
    bool mForceSelectedMesh;

    ~QZ_HudSlidingBar() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    void ForceSelectedClickMesh(bool aForce) override;
    void OnAddedToHudManager() override;
    void OnRemovedFromHudManager() override;
    void DoLeftIntroAction() override;
    void DoRightIntroAction() override;
    void ApplyHudElementEffects() override;

    // Called whenever the value changes (and after each key step).
    virtual void OnUpdateSlidingBarValue(float slidingValue);

    void SetSlidingBarValue(float slidingBarValue);
    void UpdateSlidingBarValuePosition();
    // A relative position across the track to a value, and back.
    float PositionToValue(float newPos) const;
    float ValueToPosition(float slidingValue) const;
    float GetSliderValue() const { return currentSlidingBarValue; }

protected:
    // The knob's renderer on or off, and its look.
    void SetKnobShown(bool on);
    void ShowKnobLook(const ScriptRuntime::Ref<OrvexEngine::Mesh>& notSelected,
                      const ScriptRuntime::Ref<OrvexEngine::Mesh>& selected);
};

class QZ_AudioManager;
class QZ_HudSlidingBarSFX;
class QZ_HudSlidingBarVoice;

// A bar of one of the three sound volumes: it shows its volume when it comes
// on the HUD and sets it as it moves, and while it or one of the other two is
// held the sound test plays. Not a script class of its own: each bar below
// registers under its own name.
class QZ_HudSoundBar : public QZ_HudSlidingBar
{
public:
    // How a bar reads and sets its volume.
    struct Volume
    {
        float (QZ_AudioManager::*get)() const;
        void (QZ_AudioManager::*set)(float);
    };

    ScriptRuntime::Ref<QZ_Text> voiceTest;
    ScriptRuntime::Ref<OrvexEngine::Mesh> NotSelectedBall;
    ScriptRuntime::Ref<OrvexEngine::Mesh> SelectedBall;

    void Initialize() override;
    void OnAddedToHudManager() override;
    void OnRemovedFromHudManager() override;
    void Reset() override;
    void ApplyHudElementEffects() override;
    void OnUpdateSlidingBarValue(float slidingValue) override;

protected:
    virtual const Volume& SoundVolume() const = 0;
    // The other two bars, whose hold plays the test too.
    virtual const QZ_HudElement* OtherBar(int which) const = 0;
    // The voice bar's own test speaks only a voice that names a clip.
    virtual bool TestsVoice() const { return false; }
};

class QZ_HudSlidingBarMusic : public QZ_HudSoundBar
{
    ORVEX_SCRIPT_OBJECT(QZ_HudSlidingBarMusic, QZ_HudSlidingBar)
public:
    ScriptRuntime::Ref<QZ_HudSlidingBarSFX> fxBar;
    ScriptRuntime::Ref<QZ_HudSlidingBarVoice> voiceBar;

    ~QZ_HudSlidingBarMusic() override;
    void Initialize() override;

protected:
    const Volume& SoundVolume() const override;
    const QZ_HudElement* OtherBar(int which) const override;
};

class QZ_HudSlidingBarSFX : public QZ_HudSoundBar
{
    ORVEX_SCRIPT_OBJECT(QZ_HudSlidingBarSFX, QZ_HudSlidingBar)
public:
    ScriptRuntime::Ref<QZ_HudSlidingBarMusic> musicBar;
    ScriptRuntime::Ref<QZ_HudSlidingBarVoice> voiceBar;

    ~QZ_HudSlidingBarSFX() override;
    void Initialize() override;

protected:
    const Volume& SoundVolume() const override;
    const QZ_HudElement* OtherBar(int which) const override;
};

class QZ_HudSlidingBarVoice : public QZ_HudSoundBar
{
    ORVEX_SCRIPT_OBJECT(QZ_HudSlidingBarVoice, QZ_HudSlidingBar)
public:
    ScriptRuntime::Ref<QZ_HudSlidingBarMusic> musicBar;
    ScriptRuntime::Ref<QZ_HudSlidingBarSFX> fxBar;
    ScriptRuntime::Ref<QZ_MenuManager> menuManager;

    ~QZ_HudSlidingBarVoice() override;
    void Initialize() override;

protected:
    const Volume& SoundVolume() const override;
    const QZ_HudElement* OtherBar(int which) const override;
    bool TestsVoice() const override { return true; }
};

class QZ_HudSlidingBarMouseSensibility : public QZ_HudSlidingBar
{
    ORVEX_SCRIPT_OBJECT(QZ_HudSlidingBarMouseSensibility, QZ_HudSlidingBar)
public:
    ScriptRuntime::Ref<QZ_InputManager> mInputManager;
    ScriptRuntime::Ref<QZ_MenuManager> menuManager;
    ScriptRuntime::Ref<OrvexEngine::Mesh> NotSelectedBall;
    ScriptRuntime::Ref<OrvexEngine::Mesh> SelectedBall;
    bool mInit; // the navigation neighbour is linked

    ~QZ_HudSlidingBarMouseSensibility() override;
    void Initialize() override;
    void OnAddedToHudManager() override;
    void Reset() override;
    void ApplyHudElementEffects() override;
    void OnUpdateSlidingBarValue(float slidingValue) override;
};
