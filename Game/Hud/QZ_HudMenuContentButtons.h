#pragma once

// The menu buttons that only move the player elsewhere on release: state
// buttons (mesh, text-and-mesh and text-only forms), level-loading buttons
// behind the loading screen, and the forms carrying a new-content mark (a
// child picture telling that something behind the button is still unseen),
// some of them blocked while what is behind them is still locked.

#include "Game/Hud/QZ_HudMenuButtons.h"

class QZ_TextManager;

enum class ButtonType : int32_t
{
    MINIGAME = 0,
    SETTINGS = 1,
};
ORVEX_SCRIPT_ENUM(ButtonType, "Assembly-CSharp.dll", "", "ButtonType")

class QZ_HudMenuSettingsBackToMainMenu : public QZ_HudButton
{
    ORVEX_SCRIPT_OBJECT(QZ_HudMenuSettingsBackToMainMenu, QZ_HudButton)
public:
    ScriptRuntime::Ref<QZ_MenuManager> menuManager;
    GameState gameStateWhenPressed;

    ~QZ_HudMenuSettingsBackToMainMenu() override;
    void Initialize() override;
    void ApplyHudElementEffects() override;
};

class QZ_HudMenuMinigameButton : public QZ_HudButton
{
    ORVEX_SCRIPT_OBJECT(QZ_HudMenuMinigameButton, QZ_HudButton)
public:
    ScriptRuntime::Ref<QZ_MenuManager> menuManager;
    GameState gameStateWhenPressed;
    bool mInit; // the navigation neighbours are linked

    ~QZ_HudMenuMinigameButton() override;
    void Initialize() override;
    void ApplyHudElementEffects() override;
};

class QZ_HudMenuButtonWithText : public QZ_HudButtonWithText
{
    ORVEX_SCRIPT_OBJECT(QZ_HudMenuButtonWithText, QZ_HudButtonWithText)
public:
    ScriptRuntime::Ref<QZ_MenuManager> menuManager;
    GameState gameStateWhenPressed;

    ~QZ_HudMenuButtonWithText() override;
    void Initialize() override;
    void ApplyHudElementEffects() override;
};

class QZ_HudMenuButtonOnlyText : public QZ_HudText
{
    ORVEX_SCRIPT_OBJECT(QZ_HudMenuButtonOnlyText, QZ_HudText)
public:
    ScriptRuntime::Ref<QZ_MenuManager> menuManager;
    GameState gameStateWhenPressed;

    ~QZ_HudMenuButtonOnlyText() override;
    void Initialize() override;
    void ApplyHudElementEffects() override;
};

// The mark and the blocked look that the two textured buttons with new
// content share over their different bases: blocked, the button hides at the
// first touch or selection and takes neither. Not a script class of its own:
// each button registers its fields under its own name.
template <class Base>
class QZ_HudTexturedNewContent : public Base
{
public:
    ScriptRuntime::Ref<OrvexEngine::GameObject> mNewContent;
    bool mBlocked;
    bool mHasBlocked;

    void OnRemovedFromHudManager() override;
    void SetTouched(bool touched) override;
    void SetSelected(bool selected) override;
    void SetBlocked();
};

// The mark, its offsets by language and the blocked look that the two text
// buttons with new content share over their different bases: blocked, the
// text takes the blocked colour at the first touch or selection and takes
// neither, and is written in it. Not a script class of its own: each button
// registers its fields under its own name.
template <class Base>
class QZ_HudTextNewContent : public Base
{
public:
    ScriptRuntime::Ref<OrvexEngine::GameObject> mNewContent;
    ScriptRuntime::Ref<QZ_GameWorldManager> mWorldManager;
    ScriptRuntime::Ref<QZ_TextManager> mTextManager;
    float newContentDisplacementEnglish;
    float newContentDisplacementSpanish;
    float newContentDisplacementCatalan;
    float newContentDisplacementItalian;
    float newContentDisplacementFrench;
    float newContentDisplacementGerman;
    float newContentDisplacementRussian;
    float newContentDisplacementInternet;
    float newContentDisplacementKorean;
    float newContentDisplacementChinese;
    float newContentDisplacementJapanese;
    float newContentDisplacementPolish;
    float newContentDisplacementGalician;
    OrvexEngine::Color BlockedColor;
    bool mBlocked;
    bool mHasBlocked;

    void Initialize() override;
    void OnRemovedFromHudManager() override;
    void SetTouched(bool touched) override;
    void SetSelected(bool selected) override;
    void UpdateText() override;
    float GetNewContentDisplacement() const;
    float GetNewContentDisplacementY() const;
    // The blocked look put on at the first touch or selection.
    virtual void SetBlockedText();
};

class QZ_HudMenuButtonWithNewContent : public QZ_HudTexturedNewContent<QZ_HudMenuButton>
{
    ORVEX_SCRIPT_OBJECT(QZ_HudMenuButtonWithNewContent, QZ_HudMenuButton)
public:
    ScriptRuntime::Ref<QZ_GameWorldManager> mWorldManager;
    ScriptRuntime::Ref<QZ_TextManager> mTextManager;
    ButtonType Button;
    float initialTextDisplacement; // stored only

    ~QZ_HudMenuButtonWithNewContent() override;
    void Initialize() override;
    void OnAddedToHudManager() override;
};

class QZ_HudMenuButtonOnlyTextWithNewContent : public QZ_HudTextNewContent<QZ_HudMenuButtonOnlyText>
{
    ORVEX_SCRIPT_OBJECT(QZ_HudMenuButtonOnlyTextWithNewContent, QZ_HudMenuButtonOnlyText)
public:
    ButtonType Button;
    float initialTextDisplacement; // stored only

    ~QZ_HudMenuButtonOnlyTextWithNewContent() override;
    void ScriptConstructor();
    void OnAddedToHudManager() override;
    void ChangeToCurrentLanguageFont() override;
    void SetBlockedText() override;
};

// The plate with a label and a new-content mark: the whole plate takes the
// click. Blocked, it takes none and its label turns the blocked colour, a grey
// that still reads on the dark plate; the mark keeps its authored place.
class QZ_HudMenuButtonWithTextAndNewContent : public QZ_HudMenuButtonWithText
{
    ORVEX_SCRIPT_OBJECT(QZ_HudMenuButtonWithTextAndNewContent, QZ_HudMenuButtonWithText)
public:
    ScriptRuntime::Ref<OrvexEngine::GameObject> mNewContent;
    ScriptRuntime::Ref<QZ_GameWorldManager> mWorldManager;
    ScriptRuntime::Ref<QZ_TextManager> mTextManager;
    ButtonType Button;
    OrvexEngine::Color BlockedColor;
    bool mBlocked;
    bool mHasBlocked;

    ~QZ_HudMenuButtonWithTextAndNewContent() override;
    void ScriptConstructor();
    void Initialize() override;
    void OnAddedToHudManager() override;
    void OnRemovedFromHudManager() override;
    void SetTouched(bool touched) override;
    void SetSelected(bool selected) override;
    void ChangeToCurrentLanguageFont() override;
};

class QZ_HudMenuButtonLoadLevel : public QZ_HudButton
{
    ORVEX_SCRIPT_OBJECT(QZ_HudMenuButtonLoadLevel, QZ_HudButton)
public:
    ScriptRuntime::Ref<QZ_GameWorldManager> mWorldManager;
    ScriptRuntime::Ref<QZ_TextManager> mTextManager;
    ScriptRuntime::Ref<ScriptRuntime::String> mLevelToLoad;
    bool hasBeenActivated;
    ScriptRuntime::Ref<QZ_HudLoading> hudLoading;

    ~QZ_HudMenuButtonLoadLevel() override;
    void Initialize() override;
    void ApplyHudElementEffects() override;
    void Update() override;
};

class QZ_HudMenuButtonLoadLevelWithNewContent : public QZ_HudTexturedNewContent<QZ_HudMenuButtonLoadLevel>
{
    ORVEX_SCRIPT_OBJECT(QZ_HudMenuButtonLoadLevelWithNewContent, QZ_HudMenuButtonLoadLevel)
public:
    ~QZ_HudMenuButtonLoadLevelWithNewContent() override;
    void Initialize() override;
    void OnAddedToHudManager() override;
};

class QZ_HudMenuButtonOnlyTextLoadLevel : public QZ_HudText
{
    ORVEX_SCRIPT_OBJECT(QZ_HudMenuButtonOnlyTextLoadLevel, QZ_HudText)
public:
    ScriptRuntime::Ref<QZ_GameWorldManager> gameWorldManager;
    GameState mStateToLoad;
    ScriptRuntime::Ref<ScriptRuntime::String> LevelToLoad;
    ScriptRuntime::Ref<QZ_HudLoading> hudLoading;
    ScriptRuntime::Ref<QZ_ProfileManager> profileManager;
    ScriptRuntime::Ref<QZ_HudFocusPointDarkness> hudFocusDarkness;
    ScriptRuntime::Ref<QZ_HudFocusPointLightSpark> hudFocusLightSpark;
    bool hasBeenActivated;

    ~QZ_HudMenuButtonOnlyTextLoadLevel() override;
    void Initialize() override;
    void Reset() override;
    void ApplyHudElementEffects() override;
    void Update() override;
};

class QZ_HudMenuButtonOnlyTextLoadArtGalleryWithNewContent
    : public QZ_HudTextNewContent<QZ_HudMenuButtonOnlyTextLoadLevel>
{
    ORVEX_SCRIPT_OBJECT(QZ_HudMenuButtonOnlyTextLoadArtGalleryWithNewContent, QZ_HudMenuButtonOnlyTextLoadLevel)
public:
    ~QZ_HudMenuButtonOnlyTextLoadArtGalleryWithNewContent() override;
    void ScriptConstructor();
    void OnAddedToHudManager() override;
};

class QZ_HudMenuButtonOnlyTextLoadMinigamesWithNewContent : public QZ_HudMenuButtonOnlyTextLoadLevel
{
    ORVEX_SCRIPT_OBJECT(QZ_HudMenuButtonOnlyTextLoadMinigamesWithNewContent, QZ_HudMenuButtonOnlyTextLoadLevel)
public:
    ScriptRuntime::Ref<OrvexEngine::GameObject> mNewContent;

    ~QZ_HudMenuButtonOnlyTextLoadMinigamesWithNewContent() override;
    void Initialize() override;
    void OnAddedToHudManager() override;
    void OnRemovedFromHudManager() override;
};
