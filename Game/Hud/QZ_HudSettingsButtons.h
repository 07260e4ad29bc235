#pragma once

// The settings screens' choosers: the three control-mode toggles (radio
// buttons over the HUD manager's mode, shown by an animated picture over
// each), the language entry and the language screen's buttons, the quality
// entry, and the screen-resolution arrows with their apply button.

#include "Game/Hud/QZ_HudButtonWithText.h"
#include "Game/Hud/QZ_HudMenuContentButtons.h"
#include "Game/Presentation/QZ_TextManager.h"
#include "ScriptAPI/EngineValueTypes.h"

class QZ_GameWorldManager;
class QZ_GraphicsSprite;
class QZ_MenuManager;

class QZ_HudButtonSelectControls : public QZ_HudButton
{
    ORVEX_SCRIPT_OBJECT(QZ_HudButtonSelectControls, QZ_HudButton)
public:
    HudMode hudMode; // the mode this toggle chooses
    // The screen's three toggles (this one among them); those the scene
    // leaves empty are found by the screen's toggle names, in that order.
    ScriptRuntime::Ref<QZ_HudButtonSelectControls> accelerometerToggle;
    ScriptRuntime::Ref<QZ_HudButtonSelectControls> accelerometerWithJumpToggle;
    ScriptRuntime::Ref<QZ_HudButtonSelectControls> twoFingersToggle;
    ScriptRuntime::Ref<QZ_GraphicsSprite> spriteOverButton;
    OrvexEngine::Color colorMultiplierWhenNotSelected; // kept for content; not read

    ~QZ_HudButtonSelectControls() override;
    void ScriptConstructor();
    void Initialize() override;
    void OnAddedToHudManager() override;
    void OnRemovedFromHudManager() override;
    void Reset() override;
    void Show() override;
    void Hide() override;
    void ForceHide() override;
    void ApplyHudElementEffects() override;
    // Touched here means "this toggle's mode is the chosen one".
    void SetTouched(bool touched) override;

private:
    void SetSpriteShown(bool on);
};

class QZ_HudButtonSelectLanguage : public QZ_HudButton
{
    ORVEX_SCRIPT_OBJECT(QZ_HudButtonSelectLanguage, QZ_HudButton)
public:
    Language language;
    ScriptRuntime::Ref<QZ_MenuManager> menuManager;
    ScriptRuntime::Ref<QZ_TextManager> textManager;
    ScriptRuntime::Ref<QZ_GameWorldManager> gameWorldManager;
    ScriptRuntime::ArrayRef<ScriptRuntime::Ref<QZ_HudButtonSelectLanguage>> languageToggles;
    ScriptRuntime::Ref<OrvexEngine::GameObject> selected; // not read
    ScriptRuntime::Ref<OrvexEngine::Mesh> touchedNotSelected;
    ScriptRuntime::Ref<OrvexEngine::Mesh> touchedSelected;
    ScriptRuntime::Ref<OrvexEngine::Mesh> normalNotSelected;
    ScriptRuntime::Ref<OrvexEngine::Mesh> normalSelected;
    bool mInit; // only cleared

    ~QZ_HudButtonSelectLanguage() override;
    void Initialize() override;
    void OnAddedToHudManager() override;
    void OnRemovedFromHudManager() override;
    void Reset() override;
    void ApplyHudElementEffects() override;
    void SetInitialMeshAndDimensions() override;
    void SetTouched(bool touched) override;
    void SetSelected(bool aSelected) override;
    void SetNormalNotSelected();
};

// The Internet language's button, with a mark until that language is tried.
class QZ_HudButtonSelectLanguageWithNewContent : public QZ_HudButtonSelectLanguage
{
    ORVEX_SCRIPT_OBJECT(QZ_HudButtonSelectLanguageWithNewContent, QZ_HudButtonSelectLanguage)
public:
    ScriptRuntime::Ref<OrvexEngine::GameObject> mNewContent;

    ~QZ_HudButtonSelectLanguageWithNewContent() override;
    void Initialize() override;
    void OnAddedToHudManager() override;
    void OnRemovedFromHudManager() override;
    void ApplyHudElementEffects() override;

private:
    void SetMarkShown(bool on);
};

// The settings screen's language entry, with the current language's flag beside it.
class QZ_HudSelectLanguageButton : public QZ_HudMenuButtonWithText
{
    ORVEX_SCRIPT_OBJECT(QZ_HudSelectLanguageButton, QZ_HudMenuButtonWithText)
public:
    ScriptRuntime::Ref<OrvexEngine::Mesh> englishFlag, catalanFlag, chineseFlag, frenchFlag, germanFlag, internetFlag,
        italianFlag, japaneseFlag, koreanFlag, polishFlag, russianFlag, spanishFlag, galicianFlag;

    ~QZ_HudSelectLanguageButton() override;
    void Initialize() override;
    void OnAddedToHudManager() override;
    void OnRemovedFromHudManager() override;
    void ApplyHudElementEffects() override;
    // The flag field of the language; null for a value outside the thirteen.
    ScriptRuntime::Ref<OrvexEngine::Mesh> FlagOf(Language language) const;
};

class QZ_HudQualitySettingsButton : public QZ_HudMenuButtonWithText
{
    ORVEX_SCRIPT_OBJECT(QZ_HudQualitySettingsButton, QZ_HudMenuButtonWithText)
public:
    void OnAddedToHudManager() override;
    void ApplyHudElementEffects() override;
};

class QZ_HudScreenResolutionApply;

// An arrow of the resolution chooser: steps the apply button's index, wrapping.
class QZ_HudScreenResolutionButton : public QZ_HudButton
{
    ORVEX_SCRIPT_OBJECT(QZ_HudScreenResolutionButton, QZ_HudButton)
public:
    bool Left; // steps backwards
    ScriptRuntime::Ref<QZ_HudScreenResolutionApply> applyButton;

    ~QZ_HudScreenResolutionButton() override;
    void Initialize() override;
    void Reset() override;
    void ApplyHudElementEffects() override;
    void SetTouched(bool touched) override;
    void SetPreResolution();
    void SetNextResolution();
    // The index one step from i over a list of n, wrapping both ways; i itself for an empty list.
    static int32_t StepIndex(int32_t i, int32_t n, bool backwards);
};

// Shows the chosen resolution on the label and applies it when released.
class QZ_HudScreenResolutionApply : public QZ_HudButtonWithText
{
    ORVEX_SCRIPT_OBJECT(QZ_HudScreenResolutionApply, QZ_HudButtonWithText)
public:
    ScriptRuntime::Ref<QZ_MenuManager> menuManager;
    bool mInit;
    ScriptRuntime::Ref<QZ_HudElement> mResolutionText;
    int32_t mIndexResolution;

    ~QZ_HudScreenResolutionApply() override;
    void Initialize() override;
    void Reset() override;
    void ApplyHudElementEffects() override;
    void SetTouched(bool touched) override;
    void UpdateResolutionLabel();
    int32_t GetCurrentIndexResolution() const { return mIndexResolution; }
    void SetCurrentIndexResolution(int32_t index);

    // The list the chooser steps over: the configuration's.
    static const ScriptRuntime::ArrayRef<OrvexEngine::Resolution>& Resolutions();
    // "width separator height" of the index, or empty outside the list.
    static std::string LabelOf(const ScriptRuntime::ArrayRef<OrvexEngine::Resolution>& list, int32_t index);
};
