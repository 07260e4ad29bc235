#pragma once

// A HUD element that is only a text: the text mesh of its text child, fetched
// by id from the text packs in the selected language's font, touched by a
// click area twice the text's extent around its centre, and shown in a rest,
// a touched and a selected look (colour and size). It can float gently.

#include <cstdint>

#include "Game/Presentation/Audio/QZ_AudioManager.h"
#include "Game/Presentation/QZ_TextManager.h"
#include "Game/Widgets/QZ_HudElement.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/TextMesh.h"

class QZ_HudText : public QZ_HudElement
{
    ORVEX_SCRIPT_OBJECT(QZ_HudText, QZ_HudElement)
public:
    ScriptRuntime::Ref<QZ_AudioManager> audioManager;
    ScriptRuntime::Ref<ScriptRuntime::String> soundOnPressed;
    ScriptRuntime::Ref<ScriptRuntime::String> textID;
    bool useCustomTextPack;
    ScriptRuntime::Ref<ScriptRuntime::String> textPackID;
    bool doNotLoadText;
    ScriptRuntime::Ref<QZ_Text> textToWrite;
    ScriptRuntime::Ref<OrvexEngine::TextMesh> textMesh;
    ScriptRuntime::Ref<QZ_TextManager> textManager;
    OrvexEngine::Color colorWhenNotActive;
    OrvexEngine::Color colorWhenActive;
    OrvexEngine::Color colorWhenSelected;
    bool isTouched;
    bool isSelected;
    OrvexEngine::Vector2 meshDimensions; // the text renderer's bounds
    float boundsFactor;
    bool activateFloatingEffect;
    float floatingIntensity;
    float floatingSpeed;
    float distorsionX;
    float distorsionY;
    float scaleWhenSelected;
    float scalingWhenSelected; // stored only

    ~QZ_HudText() override;
    void ScriptConstructor();
    void Initialize() override;
    void OnAddedToHudManager() override;
    void OnRemovedFromHudManager() override;
    void OnFocus() override;
    void OnUnfocus() override;
    void Reset() override;
    void SetClickQuad() override;
    void SetScale() override {}
    void SetRotation() override {}
    void SetPosition() override;
    void Show() override;
    void Hide() override;
    void ForceHide() override;
    void ApplyHudElementEffects() override;

    virtual void ChangeToCurrentLanguageFont();
    virtual void UpdateText();
    virtual void PlaySound();
    virtual void SetTouched(bool touched);
    virtual void SetSelected(bool selected);

    void SetText(ScriptRuntime::Ref<ScriptRuntime::String> text);
    OrvexEngine::Vector2 CalculateMeshDimensions();
    // From the text's anchor point to its centre.
    OrvexEngine::Vector3 ApplyAnchorDisplacement(OrvexEngine::Vector3 quadCenter);
    QZ_Quad CalculateHudQuad(OrvexEngine::Vector2 dimensions, OrvexEngine::Vector3 quadCenterOffset);
    void UpdateSize(bool selectedSize);

protected:
    ScriptRuntime::Ref<OrvexEngine::Renderer> TextRenderer() const;
    // The selected language's font and font material on the text, then the colour.
    void ApplyLanguageFontAndColor(const OrvexEngine::Color& color, bool characterSize = false);

private:
    // The floating phases come from a generator of the text's own, seeded
    // from its object's name, so adding a text to a screen leaves every other
    // object's draws from the shared generator where they were.
    uint32_t distortionRandom = 0;
    float NextDistortionPhase();
};

namespace HudTexts
{
// The selected language's font and material (the text mesh's own font and
// its material when the language names none) on a text mesh and its
// renderer, with `characterSize` the language's character size, then (when
// given) the colour on the renderer's own material.
void ApplyLanguageLook(QZ_TextManager* textManager, OrvexEngine::TextMesh& textMesh, OrvexEngine::Renderer* renderer,
                       const OrvexEngine::Color* color, bool characterSize);
// The colour on the text renderer's own material.
void SetColor(OrvexEngine::Renderer* renderer, const OrvexEngine::Color& color);
// Writes a prefix first when the mesh holds the text already, so an equal
// text still rebuilds the mesh.
void WriteText(OrvexEngine::TextMesh& textMesh, const ScriptRuntime::Ref<ScriptRuntime::String>& text);
// The pack named by the element, or the loaded level's; the text in the selected
// language, or the fallback string when there is none.
ScriptRuntime::Ref<QZ_Text> Fetch(QZ_TextManager* textManager, bool useCustomTextPack,
                                  const ScriptRuntime::Ref<ScriptRuntime::String>& textPackID,
                                  const ScriptRuntime::Ref<ScriptRuntime::String>& textID);
ScriptRuntime::Ref<ScriptRuntime::String> StringOf(const ScriptRuntime::Ref<QZ_Text>& text);
} // namespace HudTexts
