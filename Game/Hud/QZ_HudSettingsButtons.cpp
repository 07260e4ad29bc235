/*
 * Runs the settings screens by having the HUD manager add, poll and remove elements, whose work
 * happens in ApplyHudElementEffects. Control toggles write a mode into the HUD manager and take
 * their look back from it. Language buttons write to the text manager and then move the menu to
 * the screen they came from, while the language and quality entries go the other way and open a
 * subscreen for menu or pause. The resolution arrows change an index held by the apply button, and
 * the display mode is requested when that button is released. Initialize has to run first, since
 * it finds the managers and partner buttons.
 */
#include "Game/Hud/QZ_HudSettingsButtons.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/Hud/MenuTexts.h"
#include "Game/Hud/QZ_MenuManager.h"
#include "Game/World/QZ_ConfigurationManager.h"
#include "Game/World/QZ_GameWorldManager.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/GameObject.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Color;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace MT = MenuTexts;

namespace HudSettingsButtonsDetail
{
// Looks for the renderer on the component's own object. A dead component or an object without a
// renderer is passed over silently, so callers need no check of their own.
void SetRendererOn(const Ref<OrvexEngine::Component>& c, bool on)
{
    if (!Game::Alive(c))
        return;
    if (Ref<OrvexEngine::Renderer> r = c->GetComponent<OrvexEngine::Renderer>())
        r->set_enabled(on);
}

// A missing menu manager counts as not being in menu mode, so choices made on this result fall to
// their pause variant.
bool MenuMode(const Ref<QZ_MenuManager>& menu)
{
    return Game::Alive(menu) && QZ_MenuManager::IsMenuMode(menu->GetGameState());
}

// Gives null both when no object has the name and when the object carries no toggle component.
// Initialize stores that null as it is.
Ref<QZ_HudButtonSelectControls> ControlsToggleNamed(const char* name)
{
    Ref<OrvexEngine::GameObject> go = OrvexEngine::GameObject::Find(Game::Text(name));
    return Game::Alive(go) ? go->GetComponent<QZ_HudButtonSelectControls>() : nullptr;
}
} // namespace HudSettingsButtonsDetail
namespace SBD = HudSettingsButtonsDetail;

// ---- Control-mode toggles --------------------------------------------------------------------

QZ_HudButtonSelectControls::~QZ_HudButtonSelectControls() = default;

// A plain method, not the C++ constructor: it is reached through the Constructor entry in the
// registration below, and the half-grey, opaque default is lost without that entry.
void QZ_HudButtonSelectControls::ScriptConstructor()
{
    colorMultiplierWhenNotSelected = Color(0.5f, 0.5f, 0.5f, 1.0f);
}

void QZ_HudButtonSelectControls::SetSpriteShown(bool on)
{
    if (Game::Alive(spriteOverButton))
        SBD::SetRendererOn(spriteOverButton, on);
}

void QZ_HudButtonSelectControls::Initialize()
{
    // A toggle already assigned is kept; the name lookup just fills gaps. The name table runs two
    // fingers (0), accelerometer (1), accelerometer with jump (2), which is not the order of these
    // tests, so match by index when editing.
    if (!accelerometerToggle)
        accelerometerToggle = SBD::ControlsToggleNamed(MT::kSettingsControls[1]);
    if (!accelerometerWithJumpToggle)
        accelerometerWithJumpToggle = SBD::ControlsToggleNamed(MT::kSettingsControls[2]);
    if (!twoFingersToggle)
        twoFingersToggle = SBD::ControlsToggleNamed(MT::kSettingsControls[0]);
    spriteOverButton = GetComponentInChildren<QZ_GraphicsSprite>();
    if (!Game::Alive(spriteOverButton))
    {
        ReportMissingPart("animated picture (a QZ_GraphicsSprite child)");
        return;
    }
    spriteOverButton->Initialize();
    // The picture stays hidden until OnAddedToHudManager or Show turns it on; being initialized
    // does not mean being on the screen.
    SetSpriteShown(false);
    QZ_HudButton::Initialize();
    // Comes after the base Initialize so that the button's own mesh ends up hidden whatever the
    // base did with the renderer.
    SetRendererEnabled(false);
}

void QZ_HudButtonSelectControls::OnAddedToHudManager()
{
    QZ_HudElementTextured::OnAddedToHudManager();
    SetSpriteShown(true);
    // Starts from the idle animation; the SetTouched call below then picks idle or chosen from the
    // manager's current mode, so a toggle added while its mode is active ends up showing the
    // chosen animation.
    spriteOverButton->SetAnimation(Game::Text(MT::kControlsIdleAnimation));
    spriteOverButton->pauseSpriteOnPause = false;
    SetTouched(hudManager->GetHudMode() == hudMode);
}

void QZ_HudButtonSelectControls::OnRemovedFromHudManager()
{
    QZ_HudElementTextured::OnRemovedFromHudManager();
    SetSpriteShown(false);
}

void QZ_HudButtonSelectControls::Reset()
{
    QZ_HudButton::Reset();
    // The chosen look is worked out again from the HUD manager after the base Reset, not
    // remembered here. The manager's mode is the single source, so a mode changed elsewhere shows
    // correctly after a reset.
    SetTouched(hudManager->GetHudMode() == hudMode);
}

// Called with the result of a mode comparison, not with finger state. The animation follows the
// argument on each call, even when the value has not changed.
void QZ_HudButtonSelectControls::SetTouched(bool touched)
{
    QZ_HudButton::SetTouched(touched);
    if (Game::Alive(spriteOverButton))
        spriteOverButton->SetAnimation(Game::Text(touched ? MT::kControlsChosenAnimation : MT::kControlsIdleAnimation));
    // The picture is the look; the button's own mesh stays hidden.
    SetRendererEnabled(false);
}

void QZ_HudButtonSelectControls::Show()
{
    SetSpriteShown(true);
    QZ_HudElementTextured::Show();
    // Must follow the base Show, or a renderer enabled there would draw the button's mesh together
    // with the picture.
    SetRendererEnabled(false);
}

void QZ_HudButtonSelectControls::Hide()
{
    // The picture has its own renderer, so it is switched off here as well as the element itself.
    SetSpriteShown(false);
    QZ_HudElementTextured::Hide();
}

void QZ_HudButtonSelectControls::ForceHide()
{
    SetSpriteShown(false);
    QZ_HudElementTextured::ForceHide();
}

void QZ_HudButtonSelectControls::ApplyHudElementEffects()
{
    // The mode test makes this act once per change: after SetHudMode succeeds the modes match, and
    // holding the button further does nothing.
    if (isElementActivated() && hudManager->GetHudMode() != hudMode)
    {
        hudManager->SetHudMode(hudMode);
        // Reads the mode back instead of trusting the request, so the toggles show what the
        // manager actually holds. If it now holds the accelerometer toggle's mode, that toggle
        // gets true and the others, having different modes, get false.
        const HudMode chosen = hudManager->GetHudMode();
        // A toggle missing from the scene fails here, on its first use.
        accelerometerToggle->SetTouched(accelerometerToggle->hudMode == chosen);
        twoFingersToggle->SetTouched(twoFingersToggle->hudMode == chosen);
        accelerometerWithJumpToggle->SetTouched(accelerometerWithJumpToggle->hudMode == chosen);
    }
    // Outside the mode test on purpose of behaviour: pressing the toggle that is already chosen
    // still plays the sound.
    if (isElementPressDown())
        PlaySound();
}

// ---- Language buttons ------------------------------------------------------------------------

QZ_HudButtonSelectLanguage::~QZ_HudButtonSelectLanguage() = default;

void QZ_HudButtonSelectLanguage::Initialize()
{
    menuManager = Game::FindObject<QZ_MenuManager>();
    textManager = Game::FindObject<QZ_TextManager>();
    gameWorldManager = Game::FindObject<QZ_GameWorldManager>();
    // The search result is copied into a script array because that is the type of the registered
    // languageToggles field. Each button builds its own list.
    const std::vector<Ref<QZ_HudButtonSelectLanguage>> all = Game::FindObjects<QZ_HudButtonSelectLanguage>();
    languageToggles = ScriptRuntime::ArrayRef<Ref<QZ_HudButtonSelectLanguage>>::New(all.size());
    for (size_t i = 0; i < all.size(); i++)
        languageToggles[i] = all[i];
    QZ_HudButton::Initialize();
}

// Sets the mesh directly, without ShowMesh, and leaves the flags alone. A button that has no
// normal mesh is made invisible by turning its renderer off.
void QZ_HudButtonSelectLanguage::SetInitialMeshAndDimensions()
{
    if (meshFilter)
        meshFilter->set_sharedMesh(normalNotSelected);
    if (!Game::Alive(normalNotSelected))
        SetRendererEnabled(false);
}

// The mesh depends on two flags, touched and selected, and SetSelected picks from the same four.
// With isSelected true, going from untouched to touched shows touchedSelected. The flag is stored
// after the comparison; storing it earlier would hide every change.
void QZ_HudButtonSelectLanguage::SetTouched(bool touched)
{
    if (touched != isTouched)
        ShowMesh(touched ? (isSelected ? touchedSelected : touchedNotSelected)
                         : (isSelected ? normalSelected : normalNotSelected));
    isTouched = touched;
}

// Mirror of SetTouched: the touched flag is kept and the selected one changes. Selecting a button
// under the finger shows touchedSelected, and deselecting it shows touchedNotSelected.
void QZ_HudButtonSelectLanguage::SetSelected(bool aSelected)
{
    if (aSelected != isSelected)
        ShowMesh(aSelected ? (isTouched ? touchedSelected : normalSelected)
                           : (isTouched ? touchedNotSelected : normalNotSelected));
    isSelected = aSelected;
}

// Changes the picture but not isTouched or isSelected. A later SetTouched or SetSelected with the
// value already stored therefore leaves this mesh in place.
void QZ_HudButtonSelectLanguage::SetNormalNotSelected()
{
    if (meshFilter)
        meshFilter->set_sharedMesh(normalNotSelected);
}

void QZ_HudButtonSelectLanguage::Reset()
{
    QZ_HudButton::Reset();
    // While the Internet language is locked, its button takes itself off the HUD again on reset,
    // using its object's name as the key.
    if (language == Language::Internet && Game::Alive(textManager) && !textManager->HasUnlockedInternetLanguage())
        hudManager->RemoveHudElement(get_gameObject()->get_name());
    mInit = false;
}

void QZ_HudButtonSelectLanguage::OnAddedToHudManager()
{
    QZ_HudElementTextured::OnAddedToHudManager();
    // Uses the same unlock test as the Internet button's removal in Reset, so the Russian button's
    // right-hand link is cut while that language is locked. Keep the two conditions alike.
    if (language == Language::Russian && Game::Alive(textManager) && !textManager->HasUnlockedInternetLanguage())
        mRightHudElement = nullptr;
}

void QZ_HudButtonSelectLanguage::OnRemovedFromHudManager()
{
    QZ_HudElementTextured::OnRemovedFromHudManager();
}

void QZ_HudButtonSelectLanguage::ApplyHudElementEffects()
{
    QZ_HudButton::ApplyHudElementEffects();
    if (!isElementPressUpAndFingerReleased())
        return;
    // Choosing the language already in use skips the text manager, but the menu change below still
    // happens, so the release closes the screen either way.
    if (Game::Alive(textManager) && textManager->GetSelectedLanguage() != language)
        textManager->SetSelectedLanguage(language);
    if (!Game::Alive(menuManager))
        return;
    // Each way into the language screen has its own state, and that state alone decides where to
    // go next: first start leads to the main menu, the others to their settings menu. A new entry
    // state needs a case here, or the release leaves the screen open.
    switch (menuManager->GetGameState())
    {
    case GameState::SelectLanguageFirstTime:
        menuManager->SetGameState(GameState::MainMenu);
        break;
    case GameState::SelectLanguage:
        menuManager->SetGameState(GameState::SettingsMenu);
        break;
    case GameState::SelectLanguagePause:
        menuManager->SetGameState(GameState::PauseSettingsMenu);
        break;
    default:
        break;
    }
}

QZ_HudButtonSelectLanguageWithNewContent::~QZ_HudButtonSelectLanguageWithNewContent() = default;

// Harmless before the mark is found or when the button has none.
void QZ_HudButtonSelectLanguageWithNewContent::SetMarkShown(bool on)
{
    if (Game::Alive(mNewContent))
        if (Ref<OrvexEngine::Renderer> r = mNewContent->GetComponent<OrvexEngine::Renderer>())
            r->set_enabled(on);
}

void QZ_HudButtonSelectLanguageWithNewContent::Initialize()
{
    QZ_HudButtonSelectLanguage::Initialize();
    // The mark is looked up by name under this button's transform; without such a child
    // mNewContent becomes null and the mark calls do nothing.
    Ref<OrvexEngine::Transform> mark = get_transform()->Find(Game::Text(MT::kNewContentMark));
    mNewContent = mark ? mark->get_gameObject() : nullptr;
}

void QZ_HudButtonSelectLanguageWithNewContent::OnAddedToHudManager()
{
    QZ_HudButtonSelectLanguage::OnAddedToHudManager();
    // Three situations: locked shows no mark, unlocked but untried shows it, tried hides it. A
    // missing manager also hides it.
    SetMarkShown(Game::Alive(textManager) && textManager->HasUnlockedInternetLanguage() &&
                 Game::Alive(gameWorldManager) && !gameWorldManager->EventHappened(GameEvent::TriedInternetLanguage));
}

void QZ_HudButtonSelectLanguageWithNewContent::ApplyHudElementEffects()
{
    QZ_HudButtonSelectLanguage::ApplyHudElementEffects();
    // Tested on each call rather than on release, so the mark goes away whenever the event is
    // recorded while the button is on the HUD. The removal is repeated on later calls too.
    if (Game::Alive(gameWorldManager) && gameWorldManager->EventHappened(GameEvent::TriedInternetLanguage))
    {
        gameWorldManager->RemoveUnviewedSettingsHappened(SettingsUnviewedElements::HasViewedInternetLanguage);
        SetMarkShown(false);
    }
}

void QZ_HudButtonSelectLanguageWithNewContent::OnRemovedFromHudManager()
{
    QZ_HudElementTextured::OnRemovedFromHudManager();
    SetMarkShown(false);
    // Repeats the removal on leaving the screen, covering an event recorded after the last
    // ApplyHudElementEffects call.
    if (Game::Alive(gameWorldManager) && gameWorldManager->EventHappened(GameEvent::TriedInternetLanguage))
        gameWorldManager->RemoveUnviewedSettingsHappened(SettingsUnviewedElements::HasViewedInternetLanguage);
}

// ---- Language entry --------------------------------------------------------------------------

QZ_HudSelectLanguageButton::~QZ_HudSelectLanguageButton() = default;

void QZ_HudSelectLanguageButton::Initialize()
{
    QZ_HudMenuButtonWithText::Initialize();
}

// A new language needs a case here, a mesh field and a registration entry; without the case the
// entry shows no flag.
Ref<OrvexEngine::Mesh> QZ_HudSelectLanguageButton::FlagOf(Language l) const
{
    switch (l)
    {
    case Language::English:
        return englishFlag;
    case Language::Spanish:
        return spanishFlag;
    case Language::French:
        return frenchFlag;
    case Language::Italian:
        return italianFlag;
    case Language::German:
        return germanFlag;
    case Language::Catalan:
        return catalanFlag;
    case Language::Internet:
        return internetFlag;
    case Language::Russian:
        return russianFlag;
    case Language::Polish:
        return polishFlag;
    case Language::Japanese:
        return japaneseFlag;
    case Language::Chinese:
        return chineseFlag;
    case Language::Korean:
        return koreanFlag;
    case Language::Galician:
        return galicianFlag;
    default:
        return nullptr;
    }
}

void QZ_HudSelectLanguageButton::OnAddedToHudManager()
{
    QZ_HudButtonWithText::OnAddedToHudManager();
    const Ref<String> flagName = Game::Text(MT::kLanguageFlag);
    // The flag is a separate HUD element, added with this entry and removed with it in
    // OnRemovedFromHudManager.
    hudManager->AddHudElement(flagName);
    Ref<QZ_HudElement> flag = hudManager->GetHudElement(flagName);
    if (!flag)
        return;
    // The mesh is set on every add, so a language changed on the language screen shows its flag on
    // return. With no text manager the mesh is cleared instead of keeping an old flag.
    if (Ref<OrvexEngine::MeshFilter> filter = flag->GetComponent<OrvexEngine::MeshFilter>())
        filter->set_sharedMesh(Game::Alive(textManager) ? FlagOf(textManager->GetSelectedLanguage()) : nullptr);
}

void QZ_HudSelectLanguageButton::OnRemovedFromHudManager()
{
    QZ_HudButtonWithText::OnRemovedFromHudManager();
    hudManager->RemoveHudElement(Game::Text(MT::kLanguageFlag));
}

void QZ_HudSelectLanguageButton::ApplyHudElementEffects()
{
    // The touched look follows the activated state on each call, and the screen opens on release,
    // not on press.
    SetTouched(isElementActivated());
    if (isElementPressDown())
        PlaySound();
    if (isElementPressUpAndFingerReleased() && Game::Alive(menuManager))
        menuManager->SetGameState(SBD::MenuMode(menuManager) ? GameState::SelectLanguage
                                                             : GameState::SelectLanguagePause);
}

// ---- Quality entry ---------------------------------------------------------------------------

void QZ_HudQualitySettingsButton::OnAddedToHudManager()
{
    QZ_HudButtonWithText::OnAddedToHudManager();
    // The element next to this entry differs between the screens: name 0 in menu mode, name 1
    // otherwise. Both the down and right links lead to it, and they are looked up again on each
    // add because the mode may have changed.
    Ref<QZ_HudElement> next =
        hudManager->GetHudElement(Game::Text(MT::kQualityEntryNeighbour[SBD::MenuMode(menuManager) ? 0 : 1]));
    mDownHudElement = next;
    mRightHudElement = next;
}

void QZ_HudQualitySettingsButton::ApplyHudElementEffects()
{
    SetTouched(isElementActivated());
    if (isElementPressDown())
        PlaySound();
    if (isElementPressUpAndFingerReleased() && Game::Alive(menuManager))
        menuManager->SetGameState(SBD::MenuMode(menuManager) ? GameState::QualityOptions
                                                             : GameState::PauseQualityOptions);
}

// ---- Resolution chooser ----------------------------------------------------------------------

QZ_HudScreenResolutionButton::~QZ_HudScreenResolutionButton() = default;

void QZ_HudScreenResolutionButton::Initialize()
{
    QZ_HudButton::Initialize();
    // Arrows keep no index of their own. They share the one in the apply button, so left and right
    // steps add up.
    applyButton = Game::FindObject<QZ_HudScreenResolutionApply>();
}

void QZ_HudScreenResolutionButton::Reset()
{
    QZ_HudButton::Reset();
}

void QZ_HudScreenResolutionButton::SetTouched(bool touched)
{
    QZ_HudButton::SetTouched(touched);
}

int32_t QZ_HudScreenResolutionButton::StepIndex(int32_t i, int32_t n, bool backwards)
{
    // With three entries, stepping back from 0 gives 2 and stepping forward from 2 gives (2 + 1) %
    // 3 = 0. The test for an empty list also prevents a remainder by zero. The index is expected
    // to lie inside the list already.
    if (n <= 0)
        return i;
    if (backwards)
        return i > 0 ? i - 1 : n - 1;
    return (i + 1) % n;
}

void QZ_HudScreenResolutionButton::SetPreResolution()
{
    const int32_t n = int32_t(QZ_HudScreenResolutionApply::Resolutions().Length());
    applyButton->mIndexResolution = StepIndex(applyButton->mIndexResolution, n, true);
    applyButton->UpdateResolutionLabel();
}

void QZ_HudScreenResolutionButton::SetNextResolution()
{
    const int32_t n = int32_t(QZ_HudScreenResolutionApply::Resolutions().Length());
    applyButton->mIndexResolution = StepIndex(applyButton->mIndexResolution, n, false);
    applyButton->UpdateResolutionLabel();
}

void QZ_HudScreenResolutionButton::ApplyHudElementEffects()
{
    QZ_HudButton::ApplyHudElementEffects();
    // One step per release, however long the arrow is held. This changes the index and label; the
    // display waits for the apply button.
    if (!isElementPressUpAndFingerReleased())
        return;
    if (Left)
        SetPreResolution();
    else
        SetNextResolution();
}

QZ_HudScreenResolutionApply::~QZ_HudScreenResolutionApply() = default;

const ScriptRuntime::ArrayRef<OrvexEngine::Resolution>& QZ_HudScreenResolutionApply::Resolutions()
{
    return QZ_ConfigurationManager::GetInstance().GetResolutions();
}

std::string QZ_HudScreenResolutionApply::LabelOf(const ScriptRuntime::ArrayRef<OrvexEngine::Resolution>& list,
                                                 int32_t index)
{
    // A null list counts as empty. Entry 0 of 1280 by 720 gives "1280", the separator and "720";
    // index -1, or 3 in a list of three, gives an empty string.
    const size_t n = list ? list.Length() : 0;
    if (index < 0 || size_t(index) >= n)
        return {};
    const OrvexEngine::Resolution& r = list[size_t(index)];
    return std::to_string(r.m_Width) + MT::kResolutionSeparator + std::to_string(r.m_Height);
}

void QZ_HudScreenResolutionApply::Initialize()
{
    menuManager = Game::FindObject<QZ_MenuManager>();
    QZ_HudButtonWithText::Initialize();
}

void QZ_HudScreenResolutionApply::Reset()
{
    QZ_HudButton::Reset();
    // Makes the next ApplyHudElementEffects set up its neighbour link again.
    mInit = false;
    // Returns to the configuration's current index, so steps made with the arrows but not applied
    // are dropped.
    mIndexResolution = QZ_ConfigurationManager::GetInstance().GetCurrentIndexResolution();
    if (isAddedToHudManager)
        UpdateResolutionLabel();
}

void QZ_HudScreenResolutionApply::UpdateResolutionLabel()
{
    // The label is another HUD element and may not be on the screen, in which case the index still
    // changes and nothing is drawn. Once found, the element is kept in mResolutionText.
    const Ref<String> name = Game::Text(MT::kQualityElements[1]);
    if (!Game::Alive(hudManager) || !hudManager->HasHudElement(name))
        return;
    if (!mResolutionText)
        mResolutionText = hudManager->GetHudElement(name);
    // An empty list (a screen that lists no modes) shows no resolution
    // rather than reading past the list.
    if (Ref<QZ_HudButtonWithText> label = ScriptRuntime::As<QZ_HudButtonWithText>(mResolutionText))
        label->SetText(Game::Text(LabelOf(Resolutions(), mIndexResolution)));
}

void QZ_HudScreenResolutionApply::SetCurrentIndexResolution(int32_t index)
{
    // Stored without a range check; LabelOf and the release code test the index where they use it.
    mIndexResolution = index;
    UpdateResolutionLabel();
}

void QZ_HudScreenResolutionApply::SetTouched(bool touched)
{
    QZ_HudButtonWithText::SetTouched(touched);
}

void QZ_HudScreenResolutionApply::ApplyHudElementEffects()
{
    if (!mInit)
    {
        if (SBD::MenuMode(menuManager))
        {
            if (menuManager->GetGameState() == GameState::PauseMinigameSettingsMenu)
                OrvexEngine::Debug::Log(Game::Text(MT::kResolutionDebugLine));
            else
                mRightAuxHudElement = hudManager->GetHudElement(Game::Text(MT::kQualityBack[0]));
        }
        // Set whatever the menu mode was, so the link is tried once per Reset.
        mInit = true;
    }
    QZ_HudButton::ApplyHudElementEffects();
    if (!isElementPressUpAndFingerReleased())
        return;
    const size_t n = Resolutions() ? Resolutions().Length() : 0;
    // The same range test as LabelOf, so an index whose label is empty is not applied. With an
    // empty list n is 0 and no index passes.
    if (mIndexResolution >= 0 && size_t(mIndexResolution) < n)
        QZ_ConfigurationManager::GetInstance().ApplyResolution(mIndexResolution);
}

// ---- Registration ----------------------------------------------------------------------------

ORVEX_SCRIPT_CLASS(QZ_HudButtonSelectControls, GameRegistration::kModule, "", "QZ_HudButtonSelectControls")
{
    using namespace GameRegistration;
    using T = QZ_HudButtonSelectControls;
    c.Constructor(&T::ScriptConstructor);
    c.Field("hudMode", &T::hudMode, kLevelData);
    // The three toggles are level data, which matches the null tests in Initialize. The sprite is
    // a runtime field and is overwritten there.
    c.Field("accelerometerToggle", &T::accelerometerToggle, kLevelData);
    c.Field("accelerometerWithJumpToggle", &T::accelerometerWithJumpToggle, kLevelData);
    c.Field("twoFingersToggle", &T::twoFingersToggle, kLevelData);
    c.Field("spriteOverButton", &T::spriteOverButton, kRuntime);
    c.Field("colorMultiplierWhenNotSelected", &T::colorMultiplierWhenNotSelected, kLevelData);
}

ORVEX_SCRIPT_CLASS(QZ_HudButtonSelectLanguage, GameRegistration::kModule, "", "QZ_HudButtonSelectLanguage")
{
    using namespace GameRegistration;
    using T = QZ_HudButtonSelectLanguage;
    c.Field("language", &T::language, kLevelData);
    // The managers and the toggle list are runtime fields because Initialize fills them on each
    // run.
    c.Field("menuManager", &T::menuManager, kRuntime);
    c.Field("textManager", &T::textManager, kRuntime);
    c.Field("gameWorldManager", &T::gameWorldManager, kRuntime);
    c.Field("languageToggles", &T::languageToggles, kRuntime);
    c.Field("selected", &T::selected, kLevelData);
    c.Field("touchedNotSelected", &T::touchedNotSelected, kLevelData);
    c.Field("touchedSelected", &T::touchedSelected, kLevelData);
    c.Field("normalNotSelected", &T::normalNotSelected, kLevelData);
    c.Field("normalSelected", &T::normalSelected, kLevelData);
    c.Field("mInit", &T::mInit, kRuntime);
}

ORVEX_SCRIPT_CLASS(QZ_HudButtonSelectLanguageWithNewContent, GameRegistration::kModule, "",
                   "QZ_HudButtonSelectLanguageWithNewContent")
{
    using namespace GameRegistration;
    using T = QZ_HudButtonSelectLanguageWithNewContent;
    c.Field("mNewContent", &T::mNewContent, kRuntime);
}

ORVEX_SCRIPT_CLASS(QZ_HudSelectLanguageButton, GameRegistration::kModule, "", "QZ_HudSelectLanguageButton")
{
    using namespace GameRegistration;
    using T = QZ_HudSelectLanguageButton;
    c.Field("englishFlag", &T::englishFlag, kLevelData);
    c.Field("catalanFlag", &T::catalanFlag, kLevelData);
    c.Field("chineseFlag", &T::chineseFlag, kLevelData);
    c.Field("frenchFlag", &T::frenchFlag, kLevelData);
    c.Field("germanFlag", &T::germanFlag, kLevelData);
    c.Field("internetFlag", &T::internetFlag, kLevelData);
    c.Field("italianFlag", &T::italianFlag, kLevelData);
    c.Field("japaneseFlag", &T::japaneseFlag, kLevelData);
    c.Field("koreanFlag", &T::koreanFlag, kLevelData);
    c.Field("polishFlag", &T::polishFlag, kLevelData);
    c.Field("russianFlag", &T::russianFlag, kLevelData);
    c.Field("spanishFlag", &T::spanishFlag, kLevelData);
    c.Field("galicianFlag", &T::galicianFlag, kLevelData);
}

// This class declares no fields of its own, so there is nothing to list, but it is still
// registered by name.
ORVEX_SCRIPT_CLASS(QZ_HudQualitySettingsButton, GameRegistration::kModule, "", "QZ_HudQualitySettingsButton") {}

ORVEX_SCRIPT_CLASS(QZ_HudScreenResolutionButton, GameRegistration::kModule, "", "QZ_HudScreenResolutionButton")
{
    using namespace GameRegistration;
    using T = QZ_HudScreenResolutionButton;
    c.Field("Left", &T::Left, kLevelData);
    c.Field("applyButton", &T::applyButton, kRuntime);
}

ORVEX_SCRIPT_CLASS(QZ_HudScreenResolutionApply, GameRegistration::kModule, "", "QZ_HudScreenResolutionApply")
{
    using namespace GameRegistration;
    using T = QZ_HudScreenResolutionApply;
    // None of these are level data: Initialize, Reset and the label update give them their values.
    c.Field("menuManager", &T::menuManager, kRuntime);
    c.Field("mInit", &T::mInit, kRuntime);
    c.Field("mResolutionText", &T::mResolutionText, kRuntime);
    c.Field("mIndexResolution", &T::mIndexResolution, kRuntime);
}
