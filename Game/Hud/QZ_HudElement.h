#pragma once

// The HUD elements as the game core uses them until the HUD lands: shown or
// hidden, initialised, on the HUD or not, copies of other elements; the
// loading screen fades to opaque; texts, the palette's colours, the achievement
// banner and the darkness overlay keep what they are given.

#include "Game/Core/GameWorldEnums.h"
#include "Game/Hud/GameState.h"
#include "Game/Terrain/TerrainColor.h"
#include "ScriptAPI/MathTypes.h"
#include "ScriptAPI/MonoBehaviour.h"

class QZ_HudElement : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(QZ_HudElement, OrvexEngine::MonoBehaviour)
public:
    bool isCopy; // level data
    bool isInitialized;
    bool isAddedToHudManager;
    bool isHidden;
    ScriptRuntime::Ref<QZ_HudElement> syncedFrom; // the element this one copies
    OrvexEngine::Vector3 initialScale;
    OrvexEngine::Vector3 initialPosition;
    // Touch controls in their least form (QZ_HudControls.cpp): a rectangle
    // in HUD units (the local position is its centre, the local scale its
    // size), a finger it may lock, and its press of this frame.
    bool locksFingerWhenTouched; // level data
    int32_t lockedFingerId;      // -1: none
    bool canControl;
    bool isPressDown;
    int32_t clicksThisFrame;
    OrvexEngine::Vector2 lastClickPosition;
    ScriptRuntime::Ref<QZ_HudElement> mUpHudElement; // navigation neighbours, level data
    ScriptRuntime::Ref<QZ_HudElement> mDownHudElement;
    ScriptRuntime::Ref<QZ_HudElement> mLeftHudElement;
    ScriptRuntime::Ref<QZ_HudElement> mRightHudElement;

    ~QZ_HudElement() override;
    void ScriptConstructor();
    virtual void Show();
    virtual void Hide();
    virtual void ForceHide();
    virtual void Update();
    virtual void Initialize();
    virtual void Reset();
    virtual void ApplyHudElementEffects();
    bool IsHidden() const { return isHidden; }
    virtual void SetCanControl(bool can);
    // A touch in HUD units from the hit test or from the finger it locked.
    virtual void DoClick(float x, float y, int32_t clickId);
    // A click from the enter key.
    void DoClick(int32_t clickId);
    void Lock(int32_t id) { lockedFingerId = id; }
    // "Release" to scripts: the name Release is the reference count's in C++.
    void ReleaseFinger();
    bool ContainsHudPoint(OrvexEngine::Vector2 hudPoint);
    // Whether touches reach it: controls only, not texts, borders or screens.
    virtual bool TakesTouches() { return false; }
    bool isElementPressDown() const { return isPressDown; }
    ScriptRuntime::Ref<QZ_HudElement> GetHudElementSyncedFrom() const { return syncedFrom; }
    // The current local scale and position become the initial ones.
    void RecalculateInitialTransform();
    bool isElementPressUpAndFingerReleased() const { return false; }
};

class QZ_HudBackgroundTexture : public QZ_HudElement
{
    ORVEX_SCRIPT_OBJECT(QZ_HudBackgroundTexture, QZ_HudElement)
public:
    float alpha;
    // True once the texture covers the whole view.
    virtual bool IsOpaque();
};

// The full-screen loading screen: fades in when shown, opaque at once when forced.
class QZ_HudLoading : public QZ_HudBackgroundTexture
{
    ORVEX_SCRIPT_OBJECT(QZ_HudLoading, QZ_HudBackgroundTexture)
public:
    float fadeSpeed; // level data: alpha per second
    bool showLoadingSprite;
    LoadingColor loadingColor;

    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    void Show(bool stopAllSoundFx, bool showSprite);
    void Show() override { Show(false, true); }
    void ForceShow();
    void Hide() override;
    bool IsOpaque() override;
    virtual void SetColor(LoadingColor color);
    void Update() override;
};

class QZ_HudText : public QZ_HudElement
{
    ORVEX_SCRIPT_OBJECT(QZ_HudText, QZ_HudElement)
public:
    ScriptRuntime::Ref<ScriptRuntime::String> text;
    ~QZ_HudText() override;
    void SetText(ScriptRuntime::Ref<ScriptRuntime::String> value);
};

class QZ_HudBetaDebug : public QZ_HudText
{
    ORVEX_SCRIPT_OBJECT(QZ_HudBetaDebug, QZ_HudText)
public:
    void SetLastLog(ScriptRuntime::Ref<ScriptRuntime::String> lastDebug) { SetText(lastDebug); }
};

class QZ_HudPalette : public QZ_HudElement
{
    ORVEX_SCRIPT_OBJECT(QZ_HudPalette, QZ_HudElement)
public:
    enum class PaletteState : int32_t
    {
        Idle = 0,
        ChoosingColor = 5,
    };
    TerrainColor currentColor;
    TerrainColor lastColor;
    PaletteState paletteState;
    bool enableAutoFoldPalette;
    float remainingPainting; // the colour bar's gauge, 0 to 1
    bool addedColorsReset;

    void ScriptConstructor();
    PaletteState GetPaletteState() const { return paletteState; }
    bool TakesTouches() override { return true; }
    // The show and hide movement takes no time in the least form.
    bool IsAnimationDone() const { return true; }
    // The quick colour switch: the previous colour is remembered.
    void ActivateFastAccess(TerrainColor color);
    void SetEnableAutoFoldPalette(bool enable) { enableAutoFoldPalette = enable; }
    TerrainColor GetCurrentColor() const { return currentColor; }
    TerrainColor GetLastColor() const { return lastColor; }
    void SetRemainingPainting(float percRemainingPainting) { remainingPainting = percRemainingPainting; }
    void ResetAddedPaletteColors() { addedColorsReset = true; }
};

// The HUD element over the play area: pressed while a finger paints.
class QZ_HudTerrainPainter : public QZ_HudElement
{
    ORVEX_SCRIPT_OBJECT(QZ_HudTerrainPainter, QZ_HudElement)
public:
    bool my_enabled;

    void ScriptConstructor() { my_enabled = true; }
    bool isElementPressDown() const { return my_enabled && isPressDown; }
    bool TakesTouches() override { return true; }
};

// Shows a banner per unlocked achievement, queued while another shows.
class QZ_HudAchievementUnlocked : public QZ_HudElement
{
    ORVEX_SCRIPT_OBJECT(QZ_HudAchievementUnlocked, QZ_HudElement)
public:
    ScriptRuntime::Ref<ScriptRuntime::List<Achievements>> queued;
    ~QZ_HudAchievementUnlocked() override;
    void SetAchievement(Achievements achievement);
};

enum class DarknessType : int32_t
{
    FullDarkness = 0,
    HalfDarkness = 1,
};
enum class HudAlignment : int32_t
{
    BottomLeft = 0,
    Center = 1,
};

// The darkness overlay with its lit hole.
class QZ_HudFocusPointDarkness : public QZ_HudElement
{
    ORVEX_SCRIPT_OBJECT(QZ_HudFocusPointDarkness, QZ_HudElement)
public:
    DarknessType darknessType;
    OrvexEngine::Vector2 focusPosition;
    float zDisplacement;
    HudAlignment alignment;
    float speed;
    bool initialTransition;
    OrvexEngine::Vector3 minScale;
    OrvexEngine::Vector3 maxScale;
    float focusAlpha;
    bool torchEffect;

    void SetFocusPoint(DarknessType type, OrvexEngine::Vector2 relativePosition, float zDisplacementValue,
                       HudAlignment align, float speedValue, bool initialTransitionValue,
                       OrvexEngine::Vector3 minimumScale, OrvexEngine::Vector3 maximumScale, float alphaValue,
                       bool doTorchEffect);
    void UpdateFocusPosition(OrvexEngine::Vector2 relativePosition) { focusPosition = relativePosition; }
};

ORVEX_SCRIPT_ENUM(DarknessType, "Assembly-CSharp.dll", "", "DarknessType")
ORVEX_SCRIPT_ENUM(HudAlignment, "Assembly-CSharp.dll", "", "HudAlignment")
ORVEX_SCRIPT_ENUM(QZ_HudPalette::PaletteState, "Assembly-CSharp.dll", "", "QZ_HudPalette/PaletteState")
