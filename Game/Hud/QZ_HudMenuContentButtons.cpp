/*
 * Menu buttons that change the menu state or load a level, some of them with a mark for unviewed
 * content and a blocked form for content still locked. The state buttons hand gameStateWhenPressed
 * to the menu manager when a press is released. The loading buttons work in two steps:
 * ApplyHudElementEffects raises the loading screen and sets hasBeenActivated, then Update starts
 * the load once that screen is opaque. For the marked buttons, OnAddedToHudManager asks the world
 * manager what is unlocked and unviewed, and sets mBlocked, mHasBlocked and isTouchable;
 * SetTouched and SetSelected then obey those flags. Initialize must therefore have found the
 * managers before a button goes on the HUD.
 */
#include "Game/Hud/QZ_HudMenuContentButtons.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Hud/MenuTexts.h"
#include "Game/Hud/QZ_HudFocusPointDarkness.h"
#include "Game/Hud/QZ_HudFocusPointLightSpark.h"
#include "Game/Hud/QZ_HudLoading.h"
#include "Game/Hud/QZ_MenuManager.h"
#include "Game/Presentation/QZ_TextManager.h"
#include "Game/World/QZ_ProfileManager.h"
#include "ScriptAPI/Application.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Color;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
namespace MT = MenuTexts;

namespace HudMenuContentButtonsDetail
{
// Dark grey, about 56 of 255 in each channel and fully opaque; the constructors of the two
// text-only blocked forms start from it.
const Color kBlockedColor(0.22f, 0.22f, 0.22f, 1.0f);

// Finds the loading screen by its object name. The result is null when no live object has that
// name, and the buttons keep it from Initialize onwards.
Ref<QZ_HudLoading> ContentLoadingScreen()
{
    Ref<OrvexEngine::GameObject> go = OrvexEngine::GameObject::Find(Game::Text(GameTexts::kLoadingScreen));
    return Game::Alive(go) ? go->GetComponent<QZ_HudLoading>() : nullptr;
}

// The mark is a child of the button, found by name. A button without such a child gets null, which
// ShowMark and PlaceMark both accept, so the mark is optional.
Ref<OrvexEngine::GameObject> Mark(OrvexEngine::Component& button)
{
    Ref<OrvexEngine::Transform> child = button.get_transform()->FindChild(Game::Text(MT::kNewContentMark));
    return child ? child->get_gameObject() : nullptr;
}

// Switches only the renderer, not the object, so a hidden mark stays active and PlaceMark can
// still move it.
void ShowMark(const Ref<OrvexEngine::GameObject>& mark, bool on)
{
    if (!Game::Alive(mark))
        return;
    if (Ref<OrvexEngine::Renderer> renderer = ScriptRuntime::As<OrvexEngine::Renderer>(mark->get_renderer()))
        renderer->set_enabled(on);
}

// The mark and the blocked state as a button decides them each time it goes
// on the HUD; `unlocked` false blocks it.
template <class B>
void Decide(B& b, bool unlocked, bool markOn)
{
    // For example, 4 galleries unlocked and 1 unviewed gives unlocked = true and markOn = true:
    // the mark shows and the button can be touched. With none unlocked, markOn is ignored and the
    // mark is hidden.
    if (unlocked)
    {
        ShowMark(b.mNewContent, markOn);
        b.mBlocked = false;
        // BlockedCall tests mBlocked first, so this value is not read while the button is
        // unlocked.
        b.mHasBlocked = true;
        b.isTouchable = true;
    }
    else
    {
        // Clearing this is what makes the next SetTouched or SetSelected apply the blocked look
        // again. Left true from an earlier visit to the HUD, it would make BlockedCall swallow the
        // call without drawing the look.
        b.mHasBlocked = false;
        b.mBlocked = true;
        b.isTouchable = false;
        ShowMark(b.mNewContent, false);
    }
}

// One unlocked gallery is enough to open the button; the mark depends on the unviewed count alone.
template <class B>
void DecideArtGallery(B& b, QZ_GameWorldManager& world)
{
    Decide(b, world.GetUnlockedArtGalleryCount() > 0, world.GetUnviewedArtGalleryCount() > 0);
}

template <class B>
void DecideByType(B& b, QZ_GameWorldManager& world)
{
    // Settings are never blocked. Their mark shows while the Internet language is unlocked but not
    // yet tried, or while the old songs are unlocked and still count as unviewed. The minigame
    // button is blocked until one minigame is unlocked. With another value of Button neither
    // branch runs, so the flags and the mark stay as they were.
    if (b.Button == ButtonType::SETTINGS)
        Decide(b, true,
               (world.EventHappened(GameEvent::UnlockedInternetLanguage) &&
                !world.EventHappened(GameEvent::TriedInternetLanguage)) ||
                   (world.GetUnlockedOldSongs() &&
                    world.UnviewedSettingsHappened(SettingsUnviewedElements::HasViewedOldSongs)));
    else if (b.Button == ButtonType::MINIGAME)
        Decide(b, world.GetUnlockedMinigameCount() >= 1, world.GetUnviewedMinigameCount() >= 1);
}

// True when the call belongs to the blocked look: the first one applies it.
template <class B, class Look>
bool BlockedCall(B& b, Look applyBlockedLook)
{
    // The caller forwards to its base only on false. After Decide blocks a button,
    // SetTouched(true) finds mHasBlocked false, applies the look and returns true; a following
    // SetSelected(true) returns true without applying it again. The base's touched and selected
    // looks therefore never replace the blocked one.
    if (!b.mBlocked)
        return false;
    if (!b.mHasBlocked)
    {
        // Set before the look is applied, so a call that comes back here from within the look does
        // not start it a second time.
        b.mHasBlocked = true;
        applyBlockedLook();
    }
    return true;
}

// Horizontal offset of the mark, one per language because the width of the button's text changes
// with the translation. It is a template because the text forms hold these fields themselves. A
// language without a case of its own uses the English offset.
template <class B>
float Displacement(const B& b, Language language)
{
    switch (language)
    {
    case Language::English:
        return b.newContentDisplacementEnglish;
    case Language::Spanish:
        return b.newContentDisplacementSpanish;
    case Language::French:
        return b.newContentDisplacementFrench;
    case Language::Italian:
        return b.newContentDisplacementItalian;
    case Language::German:
        return b.newContentDisplacementGerman;
    case Language::Catalan:
        return b.newContentDisplacementCatalan;
    case Language::Internet:
        return b.newContentDisplacementInternet;
    case Language::Russian:
        return b.newContentDisplacementRussian;
    case Language::Polish:
        return b.newContentDisplacementPolish;
    case Language::Japanese:
        return b.newContentDisplacementJapanese;
    case Language::Chinese:
        return b.newContentDisplacementChinese;
    case Language::Korean:
        return b.newContentDisplacementKorean;
    case Language::Galician:
        return b.newContentDisplacementGalician;
    default:
        return b.newContentDisplacementEnglish;
    }
}

// Vertical offset, shared by the text forms: 0 for the four languages listed and 3 for the others,
// Chinese included.
float DisplacementY(Language language)
{
    switch (language)
    {
    case Language::Russian:
    case Language::Polish:
    case Language::Japanese:
    case Language::Korean:
        return 0.0f;
    default:
        return 3.0f;
    }
}

// Without a live text manager the mark is placed as for English rather than failing.
Language Selected(const Ref<QZ_TextManager>& texts)
{
    return Game::Alive(texts) ? texts->GetSelectedLanguage() : Language::English;
}

// Sets x and y from the selected language and keeps the z the mark already has, so its depth order
// does not change. With a Galician offset of -57, the mark goes to (-57, 3, old z).
template <class B>
void PlaceMark(B& b)
{
    if (!Game::Alive(b.mNewContent))
        return;
    Ref<OrvexEngine::Transform> t = b.mNewContent->get_transform();
    t->set_localPosition(
        Vector3(b.GetNewContentDisplacement(), b.GetNewContentDisplacementY(), t->get_localPosition().z));
}

// A blocked text form's text: loaded and drawn in the blocked colour (`look`).
template <class B, class Look>
void WriteBlockedText(B& b, Look look)
{
    // With doNotLoadText set, the text, its colour and the measured size are all left alone.
    if (b.doNotLoadText)
        return;
    b.textToWrite = HudTexts::Fetch(b.textManager.Get(), b.useCustomTextPack, b.textPackID, b.textID);
    // The order matters from here on: font and colour go in before the text is set, the mesh is
    // measured only once it holds the new text, and the HUD quad is rebuilt last from that size.
    // Measuring earlier would leave the quad fitting the previous text.
    look();
    b.SetText(HudTexts::StringOf(b.textToWrite));
    b.meshDimensions = b.CalculateMeshDimensions();
    b.RecalculateHudQuad();
}

// Fills the three references the marked buttons share. It must run before OnAddedToHudManager,
// which dereferences mWorldManager without a test.
template <class B>
void FindContentParts(B& b)
{
    b.mWorldManager = Game::FindObject<QZ_GameWorldManager>();
    b.mNewContent = Mark(b);
    b.mTextManager = Game::FindObject<QZ_TextManager>();
}
} // namespace HudMenuContentButtonsDetail
using namespace HudMenuContentButtonsDetail;

// ---- State buttons ---------------------------------------------------------------------------

QZ_HudMenuSettingsBackToMainMenu::~QZ_HudMenuSettingsBackToMainMenu() = default;

void QZ_HudMenuSettingsBackToMainMenu::Initialize()
{
    menuManager = Game::FindObject<QZ_MenuManager>();
    QZ_HudButton::Initialize();
}

void QZ_HudMenuSettingsBackToMainMenu::ApplyHudElementEffects()
{
    QZ_HudButton::ApplyHudElementEffects();
    if (isElementPressUpAndFingerReleased())
        menuManager->SetGameState(gameStateWhenPressed);
}

QZ_HudMenuMinigameButton::~QZ_HudMenuMinigameButton() = default;

void QZ_HudMenuMinigameButton::Initialize()
{
    menuManager = Game::FindObject<QZ_MenuManager>();
    mInit = false;
    QZ_HudButton::Initialize();
}

void QZ_HudMenuMinigameButton::ApplyHudElementEffects()
{
    // The neighbour is looked up on the first effects pass instead of in Initialize, since it has
    // to be registered with the HUD manager before it can be found.
    if (!mInit)
    {
        // The same element serves as both the upper and the left neighbour. If it is not found,
        // the existing neighbours stay, and as mInit is set either way the lookup is not repeated.
        if (Ref<QZ_HudElement> neighbour = hudManager->GetHudElement(Game::Text(MT::kMinigameButtonNeighbour)))
            mUpHudElement = mLeftHudElement = neighbour;
        mInit = true;
    }
    QZ_HudButton::ApplyHudElementEffects();
    if (isElementPressUpAndFingerReleased())
        menuManager->SetGameState(gameStateWhenPressed);
}

QZ_HudMenuButtonWithText::~QZ_HudMenuButtonWithText() = default;

void QZ_HudMenuButtonWithText::Initialize()
{
    menuManager = Game::FindObject<QZ_MenuManager>();
    QZ_HudButtonWithText::Initialize();
}

// Calls QZ_HudButton's form directly, passing over QZ_HudButtonWithText, although Initialize goes
// through the latter.
void QZ_HudMenuButtonWithText::ApplyHudElementEffects()
{
    QZ_HudButton::ApplyHudElementEffects();
    if (isElementPressUpAndFingerReleased())
        menuManager->SetGameState(gameStateWhenPressed);
}

QZ_HudMenuButtonOnlyText::~QZ_HudMenuButtonOnlyText() = default;

void QZ_HudMenuButtonOnlyText::Initialize()
{
    menuManager = Game::FindObject<QZ_MenuManager>();
    QZ_HudText::Initialize();
}

void QZ_HudMenuButtonOnlyText::ApplyHudElementEffects()
{
    QZ_HudText::ApplyHudElementEffects();
    if (isElementPressUpAndFingerReleased())
        menuManager->SetGameState(gameStateWhenPressed);
}

// ---- State buttons with a new-content mark ------------------------------------------------

template <class Base>
void QZ_HudTexturedNewContent<Base>::OnRemovedFromHudManager()
{
    // Past the base's own: the textured element's alone, as the bases' forms did.
    QZ_HudElementTextured::OnRemovedFromHudManager();
    // The mark is a child with a renderer of its own, so it is switched off separately from the
    // button.
    ShowMark(mNewContent, false);
}

template <class Base>
void QZ_HudTexturedNewContent<Base>::SetTouched(bool touched)
{
    if (!BlockedCall(*this, [this] { SetBlocked(); }))
        Base::SetTouched(touched);
}

template <class Base>
void QZ_HudTexturedNewContent<Base>::SetSelected(bool selected)
{
    if (!BlockedCall(*this, [this] { SetBlocked(); }))
        Base::SetSelected(selected);
}

// A textured button has no blocked colour: when locked it is hidden altogether, whereas the text
// forms stay visible in BlockedColor.
template <class Base>
void QZ_HudTexturedNewContent<Base>::SetBlocked()
{
    this->ForceHide();
}

// The template bodies live in this source file, so each base in use must be instantiated here. A
// new base needs its own line, or code elsewhere that uses it will not link.
template class QZ_HudTexturedNewContent<QZ_HudMenuButton>;
template class QZ_HudTexturedNewContent<QZ_HudMenuButtonLoadLevel>;

QZ_HudMenuButtonWithNewContent::~QZ_HudMenuButtonWithNewContent() = default;

void QZ_HudMenuButtonWithNewContent::Initialize()
{
    QZ_HudMenuButton::Initialize();
    FindContentParts(*this);
}

// Decides afresh each time the button goes on the HUD, so content unlocked or viewed since the
// last visit is picked up without any event.
void QZ_HudMenuButtonWithNewContent::OnAddedToHudManager()
{
    QZ_HudElementTextured::OnAddedToHudManager();
    DecideByType(*this, *mWorldManager);
}

template <class Base>
void QZ_HudTextNewContent<Base>::Initialize()
{
    Base::Initialize();
    FindContentParts(*this);
}

template <class Base>
void QZ_HudTextNewContent<Base>::OnRemovedFromHudManager()
{
    Base::OnRemovedFromHudManager();
    ShowMark(mNewContent, false);
}

template <class Base>
void QZ_HudTextNewContent<Base>::SetTouched(bool touched)
{
    if (!BlockedCall(*this, [this] { SetBlockedText(); }))
        Base::SetTouched(touched);
}

template <class Base>
void QZ_HudTextNewContent<Base>::SetSelected(bool selected)
{
    if (!BlockedCall(*this, [this] { SetBlockedText(); }))
        Base::SetSelected(selected);
}

template <class Base>
void QZ_HudTextNewContent<Base>::SetBlockedText()
{
    this->ApplyLanguageFontAndColor(BlockedColor);
}

// While blocked, the base's version is skipped entirely, because it would not use BlockedColor.
// WriteBlockedText does the whole job instead, with the blocked colour passed in as the look.
template <class Base>
void QZ_HudTextNewContent<Base>::UpdateText()
{
    if (!mBlocked)
    {
        Base::UpdateText();
        return;
    }
    WriteBlockedText(*this, [this] { this->ApplyLanguageFontAndColor(BlockedColor, true); });
}

template <class Base>
float QZ_HudTextNewContent<Base>::GetNewContentDisplacement() const
{
    return Displacement(*this, Selected(mTextManager));
}

template <class Base>
float QZ_HudTextNewContent<Base>::GetNewContentDisplacementY() const
{
    return DisplacementY(Selected(mTextManager));
}

template class QZ_HudTextNewContent<QZ_HudMenuButtonOnlyText>;
template class QZ_HudTextNewContent<QZ_HudMenuButtonOnlyTextLoadLevel>;

QZ_HudMenuButtonOnlyTextWithNewContent::~QZ_HudMenuButtonOnlyTextWithNewContent() = default;

void QZ_HudMenuButtonOnlyTextWithNewContent::ScriptConstructor()
{
    BlockedColor = kBlockedColor;
}

// The mark is placed again on each visit, so a language changed in the meantime takes effect, and
// it is moved before DecideByType can switch it on.
void QZ_HudMenuButtonOnlyTextWithNewContent::OnAddedToHudManager()
{
    QZ_HudMenuButtonOnlyText::OnAddedToHudManager();
    PlaceMark(*this);
    DecideByType(*this, *mWorldManager);
}

// The second call reapplies the current language's font. As mBlocked is true whenever BlockedCall
// brings us here, it picks BlockedColor again and the colour does not change.
void QZ_HudMenuButtonOnlyTextWithNewContent::SetBlockedText()
{
    ApplyLanguageFontAndColor(BlockedColor);
    ChangeToCurrentLanguageFont();
}

// Blocked outranks touched: a button that is both gets BlockedColor. Otherwise the touched state
// chooses between the active and the inactive colour.
void QZ_HudMenuButtonOnlyTextWithNewContent::ChangeToCurrentLanguageFont()
{
    ApplyLanguageFontAndColor(mBlocked ? BlockedColor : (isTouched ? colorWhenActive : colorWhenNotActive), true);
}

QZ_HudMenuButtonWithTextAndNewContent::~QZ_HudMenuButtonWithTextAndNewContent() = default;

void QZ_HudMenuButtonWithTextAndNewContent::ScriptConstructor()
{
    // The text form's grey would vanish on the dark plate.
    BlockedColor = Color(0.56f, 0.56f, 0.6f, 1.0f);
}

void QZ_HudMenuButtonWithTextAndNewContent::Initialize()
{
    QZ_HudMenuButtonWithText::Initialize();
    FindContentParts(*this);
}

// Colours the text at once instead of waiting for the first SetTouched or SetSelected. mHasBlocked
// is still false afterwards, so the first of those calls sets the same colour once more. PlaceMark
// is not called, so the mark keeps the position it has in the scene.
void QZ_HudMenuButtonWithTextAndNewContent::OnAddedToHudManager()
{
    QZ_HudMenuButtonWithText::OnAddedToHudManager();
    DecideByType(*this, *mWorldManager);
    if (mBlocked)
        SetTextColor(BlockedColor);
}

void QZ_HudMenuButtonWithTextAndNewContent::OnRemovedFromHudManager()
{
    QZ_HudMenuButtonWithText::OnRemovedFromHudManager();
    ShowMark(mNewContent, false);
}

void QZ_HudMenuButtonWithTextAndNewContent::SetTouched(bool touched)
{
    if (!BlockedCall(*this, [this] { SetTextColor(BlockedColor); }))
        QZ_HudMenuButtonWithText::SetTouched(touched);
}

void QZ_HudMenuButtonWithTextAndNewContent::SetSelected(bool selected)
{
    if (!BlockedCall(*this, [this] { SetTextColor(BlockedColor); }))
        QZ_HudMenuButtonWithText::SetSelected(selected);
}

// The base goes first, so whatever colour it leaves on the text, a blocked button ends up in
// BlockedColor.
void QZ_HudMenuButtonWithTextAndNewContent::ChangeToCurrentLanguageFont()
{
    QZ_HudMenuButtonWithText::ChangeToCurrentLanguageFont();
    if (mBlocked)
        SetTextColor(BlockedColor);
}

// ---- Level-loading buttons -----------------------------------------------------------------

QZ_HudMenuButtonLoadLevel::~QZ_HudMenuButtonLoadLevel() = default;

void QZ_HudMenuButtonLoadLevel::Initialize()
{
    QZ_HudButton::Initialize();
    mWorldManager = Game::FindObject<QZ_GameWorldManager>();
    mTextManager = Game::FindObject<QZ_TextManager>();
    hudLoading = ContentLoadingScreen();
}

// Only the first release counts: hasBeenActivated stays true until Update starts the load, so
// further presses during the fade are ignored. The loading screen found in Initialize has to exist
// here, as it is used without a test.
void QZ_HudMenuButtonLoadLevel::ApplyHudElementEffects()
{
    QZ_HudButton::ApplyHudElementEffects();
    if (!isElementPressUpAndFingerReleased() || hasBeenActivated)
        return;
    hudLoading->SetColor(LoadingColor::Black);
    hudLoading->Show(true, true);
    hasBeenActivated = true;
}

// The screen may need many frames to cover the scene. Each Update checks it, and the load waits
// until it is opaque, so the player does not see the scene change.
void QZ_HudMenuButtonLoadLevel::Update()
{
    QZ_HudButton::Update();
    if (!hasBeenActivated || !hudLoading || !hudLoading->IsOpaque())
        return;
    // Cleared before the load is requested, so a later Update does not request it again and the
    // button can be used anew.
    hasBeenActivated = false;
    mWorldManager->LoadLevel(mLevelToLoad, true);
}

QZ_HudMenuButtonLoadLevelWithNewContent::~QZ_HudMenuButtonLoadLevelWithNewContent() = default;

// Only the mark is left to find: the base's Initialize has already set the world manager and the
// text manager.
void QZ_HudMenuButtonLoadLevelWithNewContent::Initialize()
{
    QZ_HudMenuButtonLoadLevel::Initialize();
    mNewContent = Mark(*this);
}

void QZ_HudMenuButtonLoadLevelWithNewContent::OnAddedToHudManager()
{
    QZ_HudElementTextured::OnAddedToHudManager();
    DecideArtGallery(*this, *mWorldManager);
}

QZ_HudMenuButtonOnlyTextLoadLevel::~QZ_HudMenuButtonOnlyTextLoadLevel() = default;

void QZ_HudMenuButtonOnlyTextLoadLevel::Initialize()
{
    hudFocusDarkness = Game::FindObject<QZ_HudFocusPointDarkness>();
    hudFocusLightSpark = Game::FindObject<QZ_HudFocusPointLightSpark>();
    hudLoading = ContentLoadingScreen();
    profileManager = Game::FindObject<QZ_ProfileManager>();
    gameWorldManager = Game::FindObject<QZ_GameWorldManager>();
    QZ_HudText::Initialize();
}

// Clears a pending activation, so a button that is reset during the fade does not start a load
// afterwards.
void QZ_HudMenuButtonOnlyTextLoadLevel::Reset()
{
    QZ_HudText::Reset();
    if (Game::Alive(gameWorldManager) && soundOnPressed)
        gameWorldManager->PreventFxFromPausing(soundOnPressed, get_gameObject());
    hasBeenActivated = false;
}

void QZ_HudMenuButtonOnlyTextLoadLevel::ApplyHudElementEffects()
{
    QZ_HudText::ApplyHudElementEffects();
    // A second release while the screen fades in would stop the sounds and
    // restart the fade again: the button acts once per load.
    if (!isElementPressUpAndFingerReleased() || hasBeenActivated ||
        Game::Utf8(OrvexEngine::Application::get_loadedLevelName()) == Game::Utf8(LevelToLoad))
        return;
    // A paused game may have left the time scale at 0, which would hold up anything that runs on
    // scaled time, so normal speed is restored before the fade begins.
    OrvexEngine::Time::set_timeScale(1.0f);
    if (Game::Alive(audioManager))
        audioManager->StopAllVoiceAndFx();
    hudLoading->SetColor(LoadingColor::Black);
    hudLoading->Show(true, true);
    hasBeenActivated = true;
    gameWorldManager->FadeOutSong();
}

// Does nothing before initialisation. After that it waits for an opaque loading screen, as the
// textured loading button does, but it also saves the profile before leaving the level.
void QZ_HudMenuButtonOnlyTextLoadLevel::Update()
{
    if (!isInitialized)
        return;
    QZ_HudText::Update();
    if (!hasBeenActivated || !hudLoading || !hudLoading->IsOpaque())
        return;
    hasBeenActivated = false;
    // The focus effects are optional: a scene without them skips both steps and still loads.
    if (Game::Alive(hudFocusDarkness))
        hudFocusDarkness->ForceHide();
    if (Game::Alive(hudFocusLightSpark))
        hudFocusLightSpark->ForceHide();
    // This runs before SaveGame so that what it changes in the profile can go into the save, and
    // both come before LoadLevel, while the current level is still in place.
    profileManager->CheckColorEventsClearedLevelsAndGetColors();
    profileManager->SaveGame();
    gameWorldManager->LoadLevel(LevelToLoad, false, mStateToLoad);
}

QZ_HudMenuButtonOnlyTextLoadArtGalleryWithNewContent::~QZ_HudMenuButtonOnlyTextLoadArtGalleryWithNewContent() = default;

void QZ_HudMenuButtonOnlyTextLoadArtGalleryWithNewContent::ScriptConstructor()
{
    BlockedColor = kBlockedColor;
    newContentDisplacementGalician = -57.0f;
}

// Reads mWorldManager, which FindContentParts fills, while the loading steps use gameWorldManager;
// both come from the same kind of lookup.
void QZ_HudMenuButtonOnlyTextLoadArtGalleryWithNewContent::OnAddedToHudManager()
{
    QZ_HudMenuButtonOnlyTextLoadLevel::OnAddedToHudManager();
    PlaceMark(*this);
    DecideArtGallery(*this, *mWorldManager);
}

QZ_HudMenuButtonOnlyTextLoadMinigamesWithNewContent::~QZ_HudMenuButtonOnlyTextLoadMinigamesWithNewContent() = default;

void QZ_HudMenuButtonOnlyTextLoadMinigamesWithNewContent::Initialize()
{
    QZ_HudMenuButtonOnlyTextLoadLevel::Initialize();
    // Set after the base's Initialize and regardless of any value stored for the button, so this
    // one always asks for the extras menu along with its level.
    mStateToLoad = GameState::ExtrasMenu;
    mNewContent = Mark(*this);
}

// Unlike the other marked buttons, this one has only the mark: isTouchable is not changed here and
// no blocked state is decided, so the number of unlocked minigames plays no part.
void QZ_HudMenuButtonOnlyTextLoadMinigamesWithNewContent::OnAddedToHudManager()
{
    QZ_HudMenuButtonOnlyTextLoadLevel::OnAddedToHudManager();
    ShowMark(mNewContent, gameWorldManager->GetUnviewedMinigameCount() > 0);
}

void QZ_HudMenuButtonOnlyTextLoadMinigamesWithNewContent::OnRemovedFromHudManager()
{
    QZ_HudMenuButtonOnlyTextLoadLevel::OnRemovedFromHudManager();
    ShowMark(mNewContent, false);
}

namespace HudMenuContentButtonsDetail
{
// The mark's offsets by language of the text forms, in their stored order.
template <class T>
void DescribeDisplacements(ScriptRuntime::ClassBuilder<T>& c)
{
    using namespace GameRegistration;
    // A further language needs its field here and a case in Displacement as well; without the case
    // the stored offset is never read and the English one is used.
    c.Field("newContentDisplacementEnglish", &T::newContentDisplacementEnglish, kLevelData);
    c.Field("newContentDisplacementSpanish", &T::newContentDisplacementSpanish, kLevelData);
    c.Field("newContentDisplacementCatalan", &T::newContentDisplacementCatalan, kLevelData);
    c.Field("newContentDisplacementItalian", &T::newContentDisplacementItalian, kLevelData);
    c.Field("newContentDisplacementFrench", &T::newContentDisplacementFrench, kLevelData);
    c.Field("newContentDisplacementGerman", &T::newContentDisplacementGerman, kLevelData);
    c.Field("newContentDisplacementRussian", &T::newContentDisplacementRussian, kLevelData);
    c.Field("newContentDisplacementInternet", &T::newContentDisplacementInternet, kLevelData);
    c.Field("newContentDisplacementKorean", &T::newContentDisplacementKorean, kLevelData);
    c.Field("newContentDisplacementChinese", &T::newContentDisplacementChinese, kLevelData);
    c.Field("newContentDisplacementJapanese", &T::newContentDisplacementJapanese, kLevelData);
    c.Field("newContentDisplacementPolish", &T::newContentDisplacementPolish, kLevelData);
    c.Field("newContentDisplacementGalician", &T::newContentDisplacementGalician, kLevelData);
}
} // namespace HudMenuContentButtonsDetail

ORVEX_SCRIPT_CLASS(QZ_HudMenuSettingsBackToMainMenu, GameRegistration::kModule, "", "QZ_HudMenuSettingsBackToMainMenu")
{
    using namespace GameRegistration;
    using T = QZ_HudMenuSettingsBackToMainMenu;
    // Kept apart from the level data because Initialize looks the manager up again;
    // gameStateWhenPressed is only read by the methods, so its value has to come from the stored
    // data.
    c.Field("menuManager", &T::menuManager, kRuntime);
    c.Field("gameStateWhenPressed", &T::gameStateWhenPressed, kLevelData);
}

ORVEX_SCRIPT_CLASS(QZ_HudMenuMinigameButton, GameRegistration::kModule, "", "QZ_HudMenuMinigameButton")
{
    using namespace GameRegistration;
    using T = QZ_HudMenuMinigameButton;
    c.Field("menuManager", &T::menuManager, kRuntime);
    c.Field("gameStateWhenPressed", &T::gameStateWhenPressed, kLevelData);
    c.Field("mInit", &T::mInit, kRuntime);
}

ORVEX_SCRIPT_CLASS(QZ_HudMenuButtonWithText, GameRegistration::kModule, "", "QZ_HudMenuButtonWithText")
{
    using namespace GameRegistration;
    using T = QZ_HudMenuButtonWithText;
    c.Field("menuManager", &T::menuManager, kRuntime);
    c.Field("gameStateWhenPressed", &T::gameStateWhenPressed, kLevelData);
}

ORVEX_SCRIPT_CLASS(QZ_HudMenuButtonOnlyText, GameRegistration::kModule, "", "QZ_HudMenuButtonOnlyText")
{
    using namespace GameRegistration;
    using T = QZ_HudMenuButtonOnlyText;
    c.Field("menuManager", &T::menuManager, kRuntime);
    c.Field("gameStateWhenPressed", &T::gameStateWhenPressed, kLevelData);
}

ORVEX_SCRIPT_CLASS(QZ_HudMenuButtonWithNewContent, GameRegistration::kModule, "", "QZ_HudMenuButtonWithNewContent")
{
    using namespace GameRegistration;
    using T = QZ_HudMenuButtonWithNewContent;
    c.Field("mNewContent", &T::mNewContent, kRuntime);
    c.Field("mWorldManager", &T::mWorldManager, kRuntime);
    c.Field("mTextManager", &T::mTextManager, kRuntime);
    c.Field("Button", &T::Button, kLevelData);
    // Neither flag needs storing, as Decide works both out again when the button goes on the HUD.
    c.Field("mBlocked", &T::mBlocked, kRuntime);
    c.Field("mHasBlocked", &T::mHasBlocked, kRuntime);
    c.Field("initialTextDisplacement", &T::initialTextDisplacement, kLevelData);
}

ORVEX_SCRIPT_CLASS(QZ_HudMenuButtonOnlyTextWithNewContent, GameRegistration::kModule, "",
                   "QZ_HudMenuButtonOnlyTextWithNewContent")
{
    using namespace GameRegistration;
    using T = QZ_HudMenuButtonOnlyTextWithNewContent;
    c.Constructor(&T::ScriptConstructor);
    c.Field("mNewContent", &T::mNewContent, kRuntime);
    c.Field("mWorldManager", &T::mWorldManager, kRuntime);
    c.Field("mTextManager", &T::mTextManager, kRuntime);
    DescribeDisplacements(c);
    c.Field("Button", &T::Button, kLevelData);
    c.Field("BlockedColor", &T::BlockedColor, kLevelData);
    c.Field("mBlocked", &T::mBlocked, kRuntime);
    c.Field("mHasBlocked", &T::mHasBlocked, kRuntime);
    c.Field("initialTextDisplacement", &T::initialTextDisplacement, kLevelData);
}

ORVEX_SCRIPT_CLASS(QZ_HudMenuButtonWithTextAndNewContent, GameRegistration::kModule, "",
                   "QZ_HudMenuButtonWithTextAndNewContent")
{
    using namespace GameRegistration;
    using T = QZ_HudMenuButtonWithTextAndNewContent;
    c.Constructor(&T::ScriptConstructor);
    c.Field("mNewContent", &T::mNewContent, kRuntime);
    c.Field("mWorldManager", &T::mWorldManager, kRuntime);
    c.Field("mTextManager", &T::mTextManager, kRuntime);
    c.Field("Button", &T::Button, kLevelData);
    c.Field("BlockedColor", &T::BlockedColor, kLevelData);
    c.Field("mBlocked", &T::mBlocked, kRuntime);
    c.Field("mHasBlocked", &T::mHasBlocked, kRuntime);
}

ORVEX_SCRIPT_CLASS(QZ_HudMenuButtonLoadLevel, GameRegistration::kModule, "", "QZ_HudMenuButtonLoadLevel")
{
    using namespace GameRegistration;
    using T = QZ_HudMenuButtonLoadLevel;
    c.Field("mWorldManager", &T::mWorldManager, kRuntime);
    c.Field("mTextManager", &T::mTextManager, kRuntime);
    c.Field("mLevelToLoad", &T::mLevelToLoad, kLevelData);
    c.Field("hasBeenActivated", &T::hasBeenActivated, kRuntime);
    c.Field("hudLoading", &T::hudLoading, kRuntime);
}

ORVEX_SCRIPT_CLASS(QZ_HudMenuButtonLoadLevelWithNewContent, GameRegistration::kModule, "",
                   "QZ_HudMenuButtonLoadLevelWithNewContent")
{
    using namespace GameRegistration;
    using T = QZ_HudMenuButtonLoadLevelWithNewContent;
    // Registers only what this class adds; mWorldManager, mLevelToLoad and the rest are described
    // with QZ_HudMenuButtonLoadLevel.
    c.Field("mNewContent", &T::mNewContent, kRuntime);
    c.Field("mBlocked", &T::mBlocked, kRuntime);
    c.Field("mHasBlocked", &T::mHasBlocked, kRuntime);
}

ORVEX_SCRIPT_CLASS(QZ_HudMenuButtonOnlyTextLoadLevel, GameRegistration::kModule, "",
                   "QZ_HudMenuButtonOnlyTextLoadLevel")
{
    using namespace GameRegistration;
    using T = QZ_HudMenuButtonOnlyTextLoadLevel;
    c.Field("gameWorldManager", &T::gameWorldManager, kRuntime);
    // For the minigames button the value stored here has no effect, since its Initialize
    // overwrites it.
    c.Field("mStateToLoad", &T::mStateToLoad, kLevelData);
    c.Field("LevelToLoad", &T::LevelToLoad, kLevelData);
    c.Field("hudLoading", &T::hudLoading, kRuntime);
    c.Field("profileManager", &T::profileManager, kRuntime);
    c.Field("hudFocusDarkness", &T::hudFocusDarkness, kRuntime);
    c.Field("hudFocusLightSpark", &T::hudFocusLightSpark, kRuntime);
    c.Field("hasBeenActivated", &T::hasBeenActivated, kRuntime);
}

ORVEX_SCRIPT_CLASS(QZ_HudMenuButtonOnlyTextLoadArtGalleryWithNewContent, GameRegistration::kModule, "",
                   "QZ_HudMenuButtonOnlyTextLoadArtGalleryWithNewContent")
{
    using namespace GameRegistration;
    using T = QZ_HudMenuButtonOnlyTextLoadArtGalleryWithNewContent;
    c.Constructor(&T::ScriptConstructor);
    c.Field("mNewContent", &T::mNewContent, kRuntime);
    c.Field("mWorldManager", &T::mWorldManager, kRuntime);
    c.Field("mTextManager", &T::mTextManager, kRuntime);
    c.Field("BlockedColor", &T::BlockedColor, kLevelData);
    c.Field("mBlocked", &T::mBlocked, kRuntime);
    c.Field("mHasBlocked", &T::mHasBlocked, kRuntime);
    DescribeDisplacements(c);
}

ORVEX_SCRIPT_CLASS(QZ_HudMenuButtonOnlyTextLoadMinigamesWithNewContent, GameRegistration::kModule, "",
                   "QZ_HudMenuButtonOnlyTextLoadMinigamesWithNewContent")
{
    using namespace GameRegistration;
    using T = QZ_HudMenuButtonOnlyTextLoadMinigamesWithNewContent;
    c.Field("mNewContent", &T::mNewContent, kRuntime);
}
