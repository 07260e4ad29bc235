/*
 * Runs a HUD text from its child text mesh through language look, wording, measurement, click quad
 * and touch feedback. Initialize finds the child and the managers, and UpdateText then fetches the
 * wording, applies the font, writes the text and measures it again, in that order, because the
 * size depends on everything before it. ApplyHudElementEffects feeds the activation state into
 * SetTouched, which shares isTouched and isSelected with SetSelected to pick the size and colour.
 * The HudTexts functions hold the font, material and text steps and work on plain text meshes,
 * without needing a QZ_HudText.
 */
#include "Game/Widgets/QZ_HudText.h"

#include <cmath>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameTexts.h"
#include "Game/Presentation/Audio/QZ_AudioManager.h"
#include "Game/Presentation/QZ_TextManager.h"
#include "ScriptAPI/Application.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/TextMesh.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Color;
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

namespace HudTexts
{
// Order matters: the font comes first because the fallback material is read from the font now on
// the mesh, and the colour comes last because it is written into the material the renderer holds
// by then. A null textManager, renderer or color skips just the steps that need it.
void ApplyLanguageLook(QZ_TextManager* textManager, OrvexEngine::TextMesh& textMesh, OrvexEngine::Renderer* renderer,
                       const Color* color, bool characterSize)
{
    Ref<OrvexEngine::Font> font = textManager ? textManager->GetSelectedLanguageFont() : nullptr;
    if (Game::Alive(font))
        textMesh.set_font(font);
    Ref<OrvexEngine::Material> material = textManager ? textManager->GetSelectedLanguageFontMaterial() : nullptr;
    // Reached when the language names no material or there is no text manager; the mesh's current
    // font then supplies its own.
    if (!Game::Alive(material) && Game::Alive(textMesh.get_font()))
        material = textMesh.get_font()->get_material();
    if (renderer && Game::Alive(material))
        renderer->set_sharedMaterial(material);
    if (textManager && characterSize)
        textMesh.set_characterSize(textManager->GetSelectedLanguageSizeFactor());
    if (color)
        SetColor(renderer, *color);
}

// Goes through get_material, not the shared material, so that the colour stays with this renderer
// and other texts using the same font material keep theirs.
void SetColor(OrvexEngine::Renderer* renderer, const Color& color)
{
    if (renderer)
        if (Ref<OrvexEngine::Material> own = renderer->get_material())
            own->set_color(color);
}

void WriteText(OrvexEngine::TextMesh& textMesh, const Ref<String>& text)
{
    const std::string value = Game::Utf8(text);
    // The prefixed text only forces a rebuild of an equal text: a different
    // one rebuilds the mesh by itself, and the mesh keeps only the last text.
    if (Game::Utf8(textMesh.get_text()) == value)
        textMesh.set_text(Game::Text(GameTexts::kHudTextPrefix + value));
    textMesh.set_text(Game::Text(value));
}

// Null ids are replaced by empty strings before the lookup. Without a text manager the result is
// null, which StringOf turns into the fallback string.
Ref<QZ_Text> Fetch(QZ_TextManager* textManager, bool useCustomTextPack, const Ref<String>& textPackID,
                   const Ref<String>& textID)
{
    if (!textManager)
        return nullptr;
    Ref<String> pack = useCustomTextPack ? textPackID : OrvexEngine::Application::get_loadedLevelName();
    return textManager->GetText(pack ? pack : Game::Text(""), textID ? textID : Game::Text(""));
}

Ref<String> StringOf(const Ref<QZ_Text>& text)
{
    return text ? text->GetText() : Game::Text(GameTexts::kHudMissingText);
}
} // namespace HudTexts

QZ_HudText::~QZ_HudText() = default;

void QZ_HudText::ScriptConstructor()
{
    colorWhenNotActive = Color(0.792f, 0.792f, 0.792f, 1.0f);
    colorWhenActive = Color(0.486f, 0.309f, 0.627f, 1.0f);
    colorWhenSelected = Color(1.0f, 1.0f, 1.0f, 1.0f);
    boundsFactor = 2.0f;
    floatingIntensity = 0.5f;
    floatingSpeed = 0.5f;
    scaleWhenSelected = 1.25f;
    scalingWhenSelected = 0.1f;
}

Ref<OrvexEngine::Renderer> QZ_HudText::TextRenderer() const
{
    return textMesh ? ScriptRuntime::As<OrvexEngine::Renderer>(textMesh->get_renderer()) : nullptr;
}

// A missing text child is reported and ends the setup before the base Initialize is called. The
// size, look and touch steps at the end also depend on the base call having set isInitialized.
void QZ_HudText::Initialize()
{
    Ref<OrvexEngine::Transform> child = OwnTransform()->FindChild(Game::Text(GameTexts::kHudTextChild));
    Ref<OrvexEngine::TextMesh> text = child ? child->GetComponent<OrvexEngine::TextMesh>() : nullptr;
    if (!text)
    {
        ReportMissingPart(std::string("child \"") + GameTexts::kHudTextChild + "\" with a text mesh");
        return;
    }
    // Taken before any touch or selection can enlarge the element, since UpdateSize computes both
    // sizes from this value.
    initialScale = OwnTransform()->get_localScale();
    Ref<QZ_AudioComponent> sound = GetComponent<QZ_AudioComponent>();
    // The object's own name serves as the clip name when there is no audio component.
    soundOnPressed = sound ? sound->clipName : get_gameObject()->get_name();
    audioManager = Game::FindObject<QZ_AudioManager>();
    textManager = Game::FindObject<QZ_TextManager>();
    textMesh = text;
    QZ_HudElement::Initialize();
    if (!isInitialized)
        return;
    meshDimensions = CalculateMeshDimensions();
    Ref<OrvexEngine::Renderer> renderer = TextRenderer();
    if (renderer)
        renderer->set_enabled(false);
    HudTexts::ApplyLanguageLook(textManager.Get(), *textMesh.operator->(), renderer.Get(), nullptr, false);
    // isTouched and isSelected decide the branch here; with both false this just restores the
    // initial size, so the rest colour is applied separately on the next line.
    SetTouched(false);
    ApplyLanguageFontAndColor(colorWhenNotActive);
}

void QZ_HudText::ApplyLanguageFontAndColor(const Color& color, bool characterSize)
{
    if (textMesh)
        HudTexts::ApplyLanguageLook(textManager.Get(), *textMesh.operator->(), TextRenderer().Get(), &color,
                                    characterSize);
}

// Picks the colour from isTouched alone and, unlike the touch and selection changes, also sets the
// language's character size.
void QZ_HudText::ChangeToCurrentLanguageFont()
{
    ApplyLanguageFontAndColor(isTouched ? colorWhenActive : colorWhenNotActive, true);
}

// The look must be applied before the text is measured, because font and character size change the
// bounds, and the quad must be recalculated after meshDimensions. With doNotLoadText set, nothing
// changes here, including the font and the quad.
void QZ_HudText::UpdateText()
{
    if (doNotLoadText)
        return;
    textToWrite = HudTexts::Fetch(textManager.Get(), useCustomTextPack, textPackID, textID);
    ChangeToCurrentLanguageFont();
    SetText(HudTexts::StringOf(textToWrite));
    meshDimensions = CalculateMeshDimensions();
    RecalculateHudQuad();
}

void QZ_HudText::SetText(Ref<String> text)
{
    if (textMesh)
        HudTexts::WriteText(*textMesh.operator->(), text);
}

// Renderer bounds are in world space, so the current scale is included: a text 4 wide at rest
// measures 5 while enlarged by 1.25. Without a text mesh or renderer the size is (0, 0).
Vector2 QZ_HudText::CalculateMeshDimensions()
{
    Ref<OrvexEngine::Renderer> renderer = TextRenderer();
    if (!renderer)
        return Vector2(0.0f, 0.0f);
    const OrvexEngine::Bounds bounds = renderer->get_bounds();
    const Vector3 min = bounds.get_min();
    const Vector3 max = bounds.get_max();
    return Vector2(std::fabs(min.x - max.x), std::fabs(min.y - max.y));
}

// Moves from the anchor point to the centre of the text. The anchor numbers run row by row from 0,
// upper left, to 8, lower right. For a 4 by 2 text, anchor 0 adds 2 to x and takes 1 from y,
// anchor 5 (middle right) takes 2 from x, and anchor 4 changes nothing.
Vector3 QZ_HudText::ApplyAnchorDisplacement(Vector3 p)
{
    const float w = meshDimensions.x;
    const float h = meshDimensions.y;
    const int32_t anchor = textMesh ? int32_t(textMesh->get_anchor()) : int32_t(OrvexEngine::TextAnchor::MiddleCenter);
    const int32_t column = anchor % 3; // 0 left, 1 centre, 2 right
    const int32_t row = anchor / 3;    // 0 upper, 1 middle, 2 lower
    if (column == 0)
        p.x += w / 2.0f;
    else if (column == 2)
        p.x -= w / 2.0f;
    if (row == 0)
        p.y -= h / 2.0f;
    else if (row == 2)
        p.y += h / 2.0f;
    return p;
}

// The position is taken relative to the HUD camera, then shifted by quadCenterOffset and moved to
// the text's centre. With the default boundsFactor of 2, a 4 by 1 text gets an 8 by 2 quad before
// the click offsets are added.
QZ_Quad QZ_HudText::CalculateHudQuad(Vector2 dimensions, Vector3 quadCenterOffset)
{
    Vector3 p = OwnTransform()->get_position() - HudCameraTransform()->get_position() + quadCenterOffset;
    p = ApplyAnchorDisplacement(p);
    const float L = clickQuadOffsetLeft;
    const float R = clickQuadOffsetRight;
    const float T = clickQuadOffsetTop;
    const float B = clickQuadOffsetBottom;
    return QZ_Quad::Make(Vector3(p.x + L / 2.0f - R / 2.0f, p.y + T / 2.0f - B / 2.0f, p.z),
                         R + L + boundsFactor * dimensions.x, T + B + boundsFactor * dimensions.y);
}

// Half the HUD size is added to x and y, which moves the origin from the camera's centre to a
// corner of the HUD.
void QZ_HudText::SetClickQuad()
{
    const Vector2 half = hudManager->GetHalfHudSize();
    quad = CalculateHudQuad(meshDimensions, Vector3(half.x, half.y, hudManager->GetHudZPosition() + zOrder));
}

// The sway is added to the position left by the base call. Its amplitude is the product of both
// settings, so the defaults 0.5 and 0.5 move the text by at most 0.25 on each axis. The two phases
// differ per axis, so x and y need not swing together.
void QZ_HudText::SetPosition()
{
    QZ_HudElement::SetPosition();
    if (!activateFloatingEffect)
        return;
    const float t = OrvexEngine::Time::get_time();
    const float amplitude = floatingIntensity * floatingSpeed;
    Ref<OrvexEngine::Transform> transform = OwnTransform();
    transform->set_position(transform->get_position() + Vector3(amplitude * std::sin(t + distorsionX),
                                                                amplitude * std::sin(t + distorsionY), 0.0f));
}

void QZ_HudText::UpdateSize(bool selectedSize)
{
    OwnTransform()->set_localScale(selectedSize ? initialScale * scaleWhenSelected : initialScale);
}

// A touch changes the look only on its first call; repeated calls while held do nothing. On
// release a selected text returns to the selected look, and any other text gets the rest colour at
// once but its initial size only on the following call. isTouched is stored last because the
// branches compare it with the new value.
void QZ_HudText::SetTouched(bool touched)
{
    if (touched)
    {
        if (!isTouched)
        {
            UpdateSize(true);
            ApplyLanguageFontAndColor(colorWhenActive);
        }
    }
    else if (isSelected)
    {
        UpdateSize(true);
        ApplyLanguageFontAndColor(colorWhenSelected);
    }
    else if (isTouched)
    {
        // The enlarged size stays until the next release call.
        UpdateSize(true);
        ApplyLanguageFontAndColor(colorWhenNotActive);
    }
    else
        UpdateSize(false);
    isTouched = touched;
}

// During a touch only the flag changes; SetTouched reads it on release and applies the selected
// look then. Repeating the current selection leaves size and colour alone.
void QZ_HudText::SetSelected(bool selected)
{
    if (!isTouched)
    {
        if (selected && !isSelected)
        {
            UpdateSize(true);
            ApplyLanguageFontAndColor(colorWhenSelected);
        }
        else if (!selected && isSelected)
        {
            UpdateSize(false);
            ApplyLanguageFontAndColor(colorWhenNotActive);
        }
    }
    isSelected = selected;
}

// Passes the activation state on at each call, which also supplies the second release call that
// SetTouched needs to shrink the text. The sound depends on the press itself, not on the held
// state.
void QZ_HudText::ApplyHudElementEffects()
{
    SetTouched(isElementActivated());
    if (isElementPressDown())
        PlaySound();
}

void QZ_HudText::PlaySound()
{
    if (Game::Alive(audioManager))
        audioManager->PlayFx(soundOnPressed, get_gameObject(), true, false);
}

// The wording is loaded only for a text that is on the HUD. New floating phases are drawn each
// time, x before y, continuing the text's own number sequence.
void QZ_HudText::Reset()
{
    QZ_HudElement::Reset();
    if (isAddedToHudManager)
        UpdateText();
    SetTouched(false);
    isSelected = false;
    distorsionX = NextDistortionPhase();
    distorsionY = NextDistortionPhase();
}

// Seeds itself on the first call, so the same object name yields the same series of phases in each
// run. The three xorshift steps never turn a nonzero state into zero, so the seeding happens once.
// The low 23 bits are scaled to 0 to 1 and then to 0 to 100, used as radians by SetPosition.
float QZ_HudText::NextDistortionPhase()
{
    if (distortionRandom == 0)
    {
        // FNV-1a of the name; xorshift needs a state other than zero.
        uint32_t hash = 2166136261u;
        for (unsigned char c : Game::Utf8(get_gameObject()->get_name()))
            hash = (hash ^ c) * 16777619u;
        distortionRandom = hash != 0 ? hash : 0x9E3779B9u;
    }
    distortionRandom ^= distortionRandom << 13;
    distortionRandom ^= distortionRandom >> 17;
    distortionRandom ^= distortionRandom << 5;
    // 0 to 1 inclusive, as the shared generator's value.
    return 100.0f * (static_cast<float>(distortionRandom & 0x7FFFFFu) * (1.0f / 8388607.0f));
}

void QZ_HudText::OnAddedToHudManager()
{
    if (Ref<OrvexEngine::Renderer> renderer = TextRenderer())
        renderer->set_enabled(true);
}

void QZ_HudText::OnRemovedFromHudManager()
{
    if (Ref<OrvexEngine::Renderer> renderer = TextRenderer())
        renderer->set_enabled(false);
}

// Show and Hide touch the renderer alone, so text, look and selection survive being hidden.
void QZ_HudText::Show()
{
    if (Ref<OrvexEngine::Renderer> renderer = TextRenderer())
        renderer->set_enabled(true);
}

void QZ_HudText::Hide()
{
    if (Ref<OrvexEngine::Renderer> renderer = TextRenderer())
        renderer->set_enabled(false);
}

void QZ_HudText::ForceHide()
{
    Hide();
}

void QZ_HudText::OnFocus()
{
    SetSelected(true);
}

void QZ_HudText::OnUnfocus()
{
    SetSelected(false);
}

ORVEX_SCRIPT_CLASS(QZ_HudText, GameRegistration::kModule, "", "QZ_HudText")
{
    using namespace GameRegistration;
    using T = QZ_HudText;
    c.Constructor(&T::ScriptConstructor);
    c.Field("audioManager", &T::audioManager, kRuntime);
    c.Field("soundOnPressed", &T::soundOnPressed, kRuntime);
    c.Field("textID", &T::textID, kLevelData);
    c.Field("useCustomTextPack", &T::useCustomTextPack, kLevelData);
    c.Field("textPackID", &T::textPackID, kLevelData);
    c.Field("doNotLoadText", &T::doNotLoadText, kLevelData);
    c.Field("textToWrite", &T::textToWrite, kRuntime);
    c.Field("textMesh", &T::textMesh, kRuntime);
    c.Field("textManager", &T::textManager, kRuntime);
    c.Field("colorWhenNotActive", &T::colorWhenNotActive, kLevelData);
    c.Field("colorWhenActive", &T::colorWhenActive, kLevelData);
    c.Field("colorWhenSelected", &T::colorWhenSelected, kLevelData);
    c.Field("isTouched", &T::isTouched, kRuntime);
    c.Field("isSelected", &T::isSelected, kRuntime);
    c.Field("meshDimensions", &T::meshDimensions, kRuntime);
    c.Field("boundsFactor", &T::boundsFactor, kLevelData);
    c.Field("activateFloatingEffect", &T::activateFloatingEffect, kLevelData);
    c.Field("floatingIntensity", &T::floatingIntensity, kLevelData);
    c.Field("floatingSpeed", &T::floatingSpeed, kLevelData);
    c.Field("distorsionX", &T::distorsionX, kRuntime);
    c.Field("distorsionY", &T::distorsionY, kRuntime);
    c.Field("scaleWhenSelected", &T::scaleWhenSelected, kLevelData);
    c.Field("scalingWhenSelected", &T::scalingWhenSelected, kLevelData);
    c.Method<&T::ChangeToCurrentLanguageFont>("ChangeToCurrentLanguageFont", kVirtual);
    c.Method<&T::UpdateText>("UpdateText", kVirtual);
    c.Method<&T::PlaySound>("PlaySound", kVirtual);
    c.Method<&T::SetTouched>("SetTouched", kVirtual);
    c.Method<&T::SetSelected>("SetSelected", kVirtual);
    // These last three are registered without kVirtual, matching their non-virtual declarations in
    // the class.
    c.Method<&T::SetText>("SetText");
    c.Method<&T::CalculateMeshDimensions>("CalculateMeshDimensions");
    c.Method<&T::UpdateSize>("UpdateSize");
}
