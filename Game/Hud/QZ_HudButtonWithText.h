#pragma once

// A textured button with a text child laid over it, whose colour follows the
// button's touched look; and the display button, whose touched look can also
// be held on while focus navigation is off.

#include "Game/Presentation/QZ_TextManager.h"
#include "Game/Widgets/QZ_HudButton.h"
#include "ScriptAPI/TextMesh.h"

class QZ_HudButtonWithText : public QZ_HudButton
{
    ORVEX_SCRIPT_OBJECT(QZ_HudButtonWithText, QZ_HudButton)
public:
    ScriptRuntime::Ref<ScriptRuntime::String> textID;
    ScriptRuntime::Ref<QZ_Text> textToWrite;
    ScriptRuntime::Ref<OrvexEngine::TextMesh> textMesh;
    ScriptRuntime::Ref<QZ_TextManager> textManager;
    bool useCustomTextPack;
    ScriptRuntime::Ref<ScriptRuntime::String> textPackID;
    bool doNotLoadText;
    float textZ;
    OrvexEngine::Color textColor;
    OrvexEngine::Color colorWhenActive;
    float initialTextDisplacement; // the text child's authored local y

    ~QZ_HudButtonWithText() override;
    void ScriptConstructor();
    void Initialize() override;
    void OnAddedToHudManager() override;
    void OnRemovedFromHudManager() override;
    void SetRotation() override;
    void SetPosition() override;
    void SetTouched(bool touched) override;
    void Show() override;
    void Hide() override;
    void ForceHide() override;

    virtual void SetInitialText();
    virtual void ChangeToCurrentLanguageFont();

    void SetText(ScriptRuntime::Ref<ScriptRuntime::String> text);
    void SetTextColor(OrvexEngine::Color c);

protected:
    bool HasTextChild() const;
    ScriptRuntime::Ref<OrvexEngine::Transform> TextChild() const;
    ScriptRuntime::Ref<OrvexEngine::Renderer> TextRenderer() const;
    void SetTextRendererEnabled(bool on);

private:
    // The live text mesh's transform, which is its object's for its life.
    mutable ScriptRuntime::Ref<OrvexEngine::Transform> keptTextChild;
    mutable const OrvexEngine::TextMesh* keptTextChildOf = nullptr;
    // The text's last local rotation set, and what the set left.
    OrvexEngine::Quaternion keptTextTurnFrom{};
    OrvexEngine::Quaternion keptTextTurnStored{};
    bool hasKeptTextTurn = false;
};

class QZ_HudButtonDisplay : public QZ_HudButtonWithText
{
    ORVEX_SCRIPT_OBJECT(QZ_HudButtonDisplay, QZ_HudButtonWithText)
public:
    bool navigationActivated; // false holds the touched look

    void OnAddedToHudManager() override;
    void Reset() override;
    void OnActivateNavigation() override;
    void OnDeactivateNavigation() override;
    void ApplyHudElementEffects() override;
};
