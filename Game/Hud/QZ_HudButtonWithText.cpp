/*
 * Keeps a text mesh on a child object in step with its HUD button: string, font, colour, depth,
 * rotation and visibility. Initialize finds the child's mesh, and from then on an empty textMesh
 * means a button without text. Being added to the HUD manager turns the text renderer on and loads
 * the string, while SetTouched swaps between the two colours. QZ_HudButtonDisplay reuses that
 * touched look, taking it from activation while navigation is on and holding it while navigation
 * is off.
 */
#include "Game/Hud/QZ_HudButtonWithText.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameTexts.h"
#include "Game/Presentation/QZ_TextManager.h"
#include "Game/Widgets/QZ_HudText.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/TextMesh.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Color;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

QZ_HudButtonWithText::~QZ_HudButtonWithText() = default;

void QZ_HudButtonWithText::ScriptConstructor()
{
    textZ = 0.02f;
    textColor = Color(1.0f, 1.0f, 1.0f, 1.0f);
    colorWhenActive = Color(0.486f, 0.309f, 0.627f, 1.0f);
}

bool QZ_HudButtonWithText::HasTextChild() const
{
    return get_transform()->get_childCount() > 0;
}

// Without a mesh the child is looked up by name on every call. With one, its transform is kept
// against the mesh's raw pointer, so a replaced mesh misses the cache and is resolved again.
Ref<OrvexEngine::Transform> QZ_HudButtonWithText::TextChild() const
{
    if (!textMesh)
        return get_transform()->FindChild(Game::Text(GameTexts::kHudTextChild));
    if (textMesh.Get() == keptTextChildOf && Game::Alive(textMesh))
        return keptTextChild;
    keptTextChild = textMesh->get_transform();
    // A mesh that is no longer alive leaves a null key, which no set textMesh can match, so the
    // next call does not reuse the kept transform.
    keptTextChildOf = Game::Alive(textMesh) ? textMesh.Get() : nullptr;
    return keptTextChild;
}

Ref<OrvexEngine::Renderer> QZ_HudButtonWithText::TextRenderer() const
{
    return textMesh ? ScriptRuntime::As<OrvexEngine::Renderer>(textMesh->get_renderer()) : nullptr;
}

void QZ_HudButtonWithText::SetTextRendererEnabled(bool on)
{
    if (Ref<OrvexEngine::Renderer> renderer = TextRenderer())
        renderer->set_enabled(on);
}

// A text child without a text mesh is reported and ends the setup before the base Initialize;
// having no child at all is allowed.
void QZ_HudButtonWithText::Initialize()
{
    textManager = Game::FindObject<QZ_TextManager>();
    if (HasTextChild())
    {
        Ref<OrvexEngine::Transform> child = TextChild();
        textMesh = child ? child->GetComponent<OrvexEngine::TextMesh>() : nullptr;
        if (!textMesh)
        {
            ReportMissingPart(std::string("child \"") + GameTexts::kHudTextChild + "\" with a text mesh");
            return;
        }
        HudTexts::SetColor(TextRenderer().Get(), textColor);
    }
    QZ_HudButton::Initialize();
    // This y is the fixed origin for the language offset, so it has to be read before any font
    // change moves the child.
    if (textMesh)
        initialTextDisplacement = TextChild()->get_localPosition().y;
}

// doNotLoadText skips the font and offset step as well as the string.
void QZ_HudButtonWithText::SetInitialText()
{
    if (doNotLoadText)
        return;
    textToWrite = HudTexts::Fetch(textManager.Get(), useCustomTextPack, textPackID, textID);
    ChangeToCurrentLanguageFont();
    SetText(HudTexts::StringOf(textToWrite));
}

void QZ_HudButtonWithText::ChangeToCurrentLanguageFont()
{
    if (!textMesh)
        return;
    // Chosen by the touch state, so that a language change during a touch keeps the active colour.
    const Color color = isTouched ? colorWhenActive : textColor;
    HudTexts::ApplyLanguageLook(textManager.Get(), *textMesh.operator->(), TextRenderer().Get(), &color, true);
    // The offset is worked out from the authored y, not the current one, so repeated language
    // changes do not add up: 0.3 with a factor of 1.5 gives 0.2 each time. The factor is a divisor
    // and must not be zero.
    const float factor = Game::Alive(textManager) ? textManager->GetSelectedLanguageSizeFactor() : 1.0f;
    Ref<OrvexEngine::Transform> child = TextChild();
    const Vector3 local = child->get_localPosition();
    child->set_localPosition(Vector3(local.x, initialTextDisplacement / factor, local.z));
}

void QZ_HudButtonWithText::SetText(Ref<String> text)
{
    if (textMesh)
        HudTexts::WriteText(*textMesh.operator->(), text);
}

void QZ_HudButtonWithText::SetTextColor(Color c)
{
    if (textMesh)
        HudTexts::SetColor(TextRenderer().Get(), c);
}

// The base calls here, as in Show and Hide, go straight to QZ_HudElementTextured, so code put in a
// QZ_HudButton override of them would not run for text buttons.
void QZ_HudButtonWithText::OnAddedToHudManager()
{
    if (HasTextChild())
    {
        SetTextRendererEnabled(true);
        SetInitialText();
    }
    QZ_HudElementTextured::OnAddedToHudManager();
}

void QZ_HudButtonWithText::OnRemovedFromHudManager()
{
    if (HasTextChild())
        SetTextRendererEnabled(false);
    QZ_HudElementTextured::OnRemovedFromHudManager();
}

void QZ_HudButtonWithText::SetPosition()
{
    QZ_HudElementTextured::SetPosition();
    if (!textMesh)
        return;
    Ref<OrvexEngine::Transform> child = TextChild();
    // The test below compares bits, not values: -0.0 against 0.0 counts as a change.
    const Vector3 local = child->get_localPosition();
    // The text is the button's child: once the button is laid in
    // LateUpdate, a set of the z it already has would only tell it again.
    if (IsLaidThisLateUpdate() && std::bit_cast<uint32_t>(local.z) == std::bit_cast<uint32_t>(textZ))
        return;
    child->set_localPosition(Vector3(local.x, local.y, textZ));
}

void QZ_HudButtonWithText::SetRotation()
{
    QZ_HudElement::SetRotation();
    // The button's half turn taken once more: the text reads the right way round.
    if (!textMesh)
        return;
    Ref<OrvexEngine::Transform> child = TextChild();
    // The button's rotation becomes the child's local one, so the two add up: 180 degrees on each
    // makes 360.
    const OrvexEngine::Quaternion turn = OwnTransform()->get_rotation();
    // As for its z: a set from the rotation that left the bits the text has
    // would leave them again.
    if (IsLaidThisLateUpdate() && hasKeptTextTurn && std::memcmp(&turn, &keptTextTurnFrom, sizeof turn) == 0)
    {
        const OrvexEngine::Quaternion now = child->get_localRotation();
        if (std::memcmp(&now, &keptTextTurnStored, sizeof now) == 0)
            return;
    }
    child->set_localRotation(turn);
    keptTextTurnFrom = turn;
    // Read back instead of copied from turn, since the transform may return other bits than it was
    // given, and the test above compares against what it returns.
    keptTextTurnStored = child->get_localRotation();
    hasKeptTextTurn = true;
}

// The new state is compared with isTouched before the base call, so repeating a state writes no
// colour.
void QZ_HudButtonWithText::SetTouched(bool touched)
{
    if (touched && !isTouched)
        SetTextColor(colorWhenActive);
    else if (!touched && isTouched)
        SetTextColor(textColor);
    QZ_HudButton::SetTouched(touched);
}

void QZ_HudButtonWithText::Show()
{
    if (HasTextChild())
        SetTextRendererEnabled(true);
    QZ_HudElementTextured::Show();
}

void QZ_HudButtonWithText::Hide()
{
    if (HasTextChild())
        SetTextRendererEnabled(false);
    QZ_HudElementTextured::Hide();
}

// Ends in the virtual Hide, so a subclass's Hide takes part too.
void QZ_HudButtonWithText::ForceHide()
{
    if (HasTextChild())
        SetTextRendererEnabled(false);
    Hide();
}

void QZ_HudButtonDisplay::OnActivateNavigation()
{
    SetTouched(false);
    navigationActivated = true;
}

// Clearing the flag stops ApplyHudElementEffects from overwriting the touched look set here.
void QZ_HudButtonDisplay::OnDeactivateNavigation()
{
    SetTouched(true);
    navigationActivated = false;
}

// The base loads the text first; the button then starts untouched with navigation on.
void QZ_HudButtonDisplay::OnAddedToHudManager()
{
    QZ_HudButtonWithText::OnAddedToHudManager();
    OnActivateNavigation();
}

void QZ_HudButtonDisplay::Reset()
{
    QZ_HudButton::Reset();
    OnActivateNavigation();
}

// With navigation on, the look is recomputed on each call; the press sound does not depend on
// navigation.
void QZ_HudButtonDisplay::ApplyHudElementEffects()
{
    if (navigationActivated)
        SetTouched(my_enabled && isActivated);
    if (my_enabled && isPressDown)
        PlaySound();
}

ORVEX_SCRIPT_CLASS(QZ_HudButtonWithText, GameRegistration::kModule, "", "QZ_HudButtonWithText")
{
    using namespace GameRegistration;
    using T = QZ_HudButtonWithText;
    c.Constructor(&T::ScriptConstructor);
    c.Field("textID", &T::textID, kLevelData);
    c.Field("textToWrite", &T::textToWrite, kRuntime);
    c.Field("textMesh", &T::textMesh, kRuntime);
    c.Field("textManager", &T::textManager, kRuntime);
    c.Field("useCustomTextPack", &T::useCustomTextPack, kLevelData);
    c.Field("textPackID", &T::textPackID, kLevelData);
    c.Field("doNotLoadText", &T::doNotLoadText, kLevelData);
    c.Field("textZ", &T::textZ, kLevelData);
    c.Field("textColor", &T::textColor, kLevelData);
    c.Field("colorWhenActive", &T::colorWhenActive, kLevelData);
    c.Field("initialTextDisplacement", &T::initialTextDisplacement, kRuntime);
    c.Method<&T::SetInitialText>("SetInitialText", kVirtual);
    c.Method<&T::ChangeToCurrentLanguageFont>("ChangeToCurrentLanguageFont", kVirtual);
    c.Method<&T::SetText>("SetText");
    c.Method<&T::SetTextColor>("SetTextColor");
}

// No constructor is registered here: navigationActivated gets its value from OnAddedToHudManager,
// Reset or the navigation callbacks.
ORVEX_SCRIPT_CLASS(QZ_HudButtonDisplay, GameRegistration::kModule, "", "QZ_HudButtonDisplay")
{
    using namespace GameRegistration;
    c.Field("navigationActivated", &QZ_HudButtonDisplay::navigationActivated, kRuntime);
}
