/*
 * Runs a level button from choosing its look to loading its level. SetLevelState compares the
 * level number with the profile and the world's challenge flags, picks mesh, overlay and
 * animation, and may arm a clear or unlock animation, which takes input away. Update moves the
 * armed animations along with timers and flags and gives input back at the end. A tap only starts
 * the loading screen; Update loads the level once that screen is opaque. The animated child is
 * optional, and Animate does nothing without it.
 */
#include "Game/Hud/QZ_HudButtonLoadLevel.h"

#include "Game/Base/DecorRandom.h"
#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/Hud/MenuTexts.h"
#include "Game/Hud/QZ_HudLoading.h"
#include "Game/Hud/QZ_HudManager.h"
#include "Game/Hud/QZ_MenuManager.h"
#include "Game/Presentation/QZ_TextManager.h"
#include "Game/World/QZ_ProfileManager.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/TextMesh.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Color;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
namespace MT = MenuTexts;

namespace HudButtonLoadLevelDetail
{
// Does nothing for a missing object or one without a renderer, so callers need no checks for
// optional children.
void SetObjectRenderer(const Ref<OrvexEngine::GameObject>& go, bool on)
{
    if (!Game::Alive(go))
        return;
    if (Ref<OrvexEngine::Renderer> renderer = ScriptRuntime::As<OrvexEngine::Renderer>(go->get_renderer()))
        renderer->set_enabled(on);
}

// Returns null when the owner has no child of that name.
Ref<OrvexEngine::GameObject> ChildNamed(OrvexEngine::Component& owner, const char* name)
{
    Ref<OrvexEngine::Transform> child = owner.get_transform()->Find(Game::Text(name));
    return child ? child->get_gameObject() : nullptr;
}
} // namespace HudButtonLoadLevelDetail
using namespace HudButtonLoadLevelDetail;

// ---- The animated look ---------------------------------------------------------------------------

QZ_HudButtonLoadLevelAnimations::~QZ_HudButtonLoadLevelAnimations() = default;

void QZ_HudButtonLoadLevelAnimations::SetSpriteRenderer(bool on)
{
    SetObjectRenderer(get_gameObject(), on);
}

void QZ_HudButtonLoadLevelAnimations::Initialize()
{
    sprite = GetComponent<QZ_GraphicsSprite>();
    mAnimationToPlay = Game::Text("");
    SetSpriteRenderer(false);
    QZ_Logic::Initialize();
    // The sprite is initialised from here, after this object's own base initialisation.
    if (sprite)
        sprite->Initialize();
}

void QZ_HudButtonLoadLevelAnimations::Reset()
{
    SetSpriteRenderer(false);
    QZ_Logic::Reset();
}

void QZ_HudButtonLoadLevelAnimations::Pause()
{
    if (sprite)
        sprite->Pause();
    canUpdate = false;
}

void QZ_HudButtonLoadLevelAnimations::Unpause()
{
    if (sprite)
        sprite->Unpause();
    canUpdate = true;
}

// Shows the child with the given animation. With randomize set, a change of animation starts at a
// random frame, while asking again for the same one does not pick a new frame.
void QZ_HudButtonLoadLevelAnimations::ChangeAnimation(Ref<ScriptRuntime::String> aAnimation, bool randomize)
{
    if (!sprite)
        return;
    // Compares the text, not the references, and has to run before mAnimationToPlay is overwritten
    // below.
    const bool changed = Game::Utf8(aAnimation) != Game::Utf8(mAnimationToPlay);
    // The clear animation is shown larger than the rest, 120 against 50, so the size is set anew
    // on each call and shrinks back with the next animation.
    const float size = Game::Utf8(aAnimation) == MT::kLevelClear ? 120.0f : 50.0f;
    sprite->SetWidth(size);
    sprite->SetHeight(size);
    mAnimationToPlay = aAnimation;
    SetSpriteRenderer(true);
    sprite->SetAnimation(aAnimation, true);
    // Buttons of a page would otherwise animate in step.
    if (randomize && changed)
        SetDecorRandomFrame();
}

void QZ_HudButtonLoadLevelAnimations::SetDecorRandomFrame()
{
    // The menu's decor generator, not the shared one: opening the page must
    // leave the levels' random scenery as it was.
    Ref<PackedSprite> kit = sprite->GetSprite();
    Ref<UVAnimation> current = Game::Alive(kit) ? kit->GetCurAnim() : nullptr;
    // A number is drawn only when there is a current animation, whose frame count is given to the
    // picker as its range.
    if (current)
        kit->SetCurFrame(GraphicsRandomFrame(current->GetFrameCount(), DecorRandom::Value()));
}

// Forgets the remembered animation as well as hiding the sprite.
void QZ_HudButtonLoadLevelAnimations::DisableAnimation()
{
    mAnimationToPlay = Game::Text("");
    SetSpriteRenderer(false);
}

// Reports false without a sprite, so "done" always refers to an animation that a sprite has
// played.
bool QZ_HudButtonLoadLevelAnimations::IsAnimationDone() const
{
    return sprite && sprite->IsAnimationDone();
}

// Asks the sprite for what it is playing rather than returning mAnimationToPlay, which holds the
// last request.
Ref<ScriptRuntime::String> QZ_HudButtonLoadLevelAnimations::GetAnimation() const
{
    return sprite ? sprite->GetCurrentAnimation() : Game::Text("");
}

// ---- The level button ----------------------------------------------------------------------------

QZ_HudButtonLoadLevel::~QZ_HudButtonLoadLevel() = default;

// The waits are in seconds: 0.6 before a clear or unlock animation, 3 before the change to the
// page of the last level.
void QZ_HudButtonLoadLevel::ScriptConstructor()
{
    timeToWaitBetweenAnimationsChangeWorld5 = 3.0f;
    rotationSpeedForParticles = 1.0f;
    rotationVariation = 0.2f;
    timeBeforeClearAnimation = 0.6f;
}

void QZ_HudButtonLoadLevel::Initialize()
{
    Ref<OrvexEngine::GameObject> loading = OrvexEngine::GameObject::Find(Game::Text(GameTexts::kLoadingScreen));
    hudLoading = Game::Alive(loading) ? loading->GetComponent<QZ_HudLoading>() : nullptr;
    profileManager = Game::FindObject<QZ_ProfileManager>();
    menuManager = Game::FindObject<QZ_MenuManager>();
    gameWorldManager = Game::FindObject<QZ_GameWorldManager>();
    // All four are used later without a check, so a missing one is reported and the method leaves
    // before the base initialisation.
    if (!hudLoading || !Game::Alive(profileManager) || !Game::Alive(menuManager) || !Game::Alive(gameWorldManager))
    {
        ReportMissingPart("loading screen and profile, menu and world managers in the scene");
        return;
    }
    // Kept because the clear animation shifts zOrder and must put back this exact value.
    initialZOrder = zOrder;
    // Without AnimatedButtonMap the child is not looked up, and the button works with its meshes
    // alone.
    if (AnimatedButtonMap)
        if (Ref<OrvexEngine::GameObject> child = ChildNamed(*this, MT::kLevelAnimationChild))
            mAnimatedButton = child->GetComponent<QZ_HudButtonLoadLevelAnimations>();
    mMagentaDark = ChildNamed(*this, MT::kMagentaDarkChild);
    SetObjectRenderer(mMagentaDark, false);
    QZ_HudButtonWithText::Initialize();
}

void QZ_HudButtonLoadLevel::OnAddedToHudManager()
{
    QZ_HudButtonWithText::OnAddedToHudManager();
    // The state is worked out anew each time the button joins the HUD, so progress made since the
    // last visit shows.
    SetLevelState();
}

void QZ_HudButtonLoadLevel::OnRemovedFromHudManager()
{
    QZ_HudButtonWithText::OnRemovedFromHudManager();
    if (mAnimatedButton)
        mAnimatedButton->DisableAnimation();
    SetOverlay(false);
}

// A button without a normal mesh or a mesh filter is hidden instead of drawn empty.
void QZ_HudButtonLoadLevel::SetInitialMeshAndDimensions()
{
    if (Game::Alive(normalMeshNormalMode) && meshFilter)
        meshFilter->set_sharedMesh(normalMeshNormalMode);
    else
        SetRendererEnabled(false);
}

void QZ_HudButtonLoadLevel::ChangeToCurrentLanguageFont()
{
    // The level number looks the same in every language.
    if (!textMesh)
        return;
    // The English factor is used whatever the language, and 1 when there is no text manager.
    const float factor = Game::Alive(textManager) ? textManager->GetLanguageSizeFactor(Language::English) : 1.0f;
    if (Game::Alive(NormalFontStandard))
    {
        textMesh->set_font(NormalFontStandard);
        if (Ref<OrvexEngine::Renderer> renderer = TextRenderer())
            renderer->set_sharedMaterial(NormalFontStandard->get_material());
    }
    textMesh->set_characterSize(factor);
    Ref<OrvexEngine::Transform> child = TextChild();
    const Vector3 local = child->get_localPosition();
    // The character size grows with the factor and the offset shrinks by it: a factor of 2 halves
    // the displacement. It starts from initialTextDisplacement, so repeated calls do not add up.
    child->set_localPosition(Vector3(local.x, initialTextDisplacement / factor, local.z));
    SetTextColor(isTouched ? colorWhenActive : textColor);
}

void QZ_HudButtonLoadLevel::Animate(const char* animation, bool randomize)
{
    if (mAnimatedButton)
        mAnimatedButton->ChangeAnimation(Game::Text(animation), randomize);
}

void QZ_HudButtonLoadLevel::SetOverlay(bool on)
{
    SetObjectRenderer(mMagentaDark, on);
}

// Takes input, HUD and pointer away together, or gives them back. Each hold needs a later release,
// which the animation steps in Update provide. On release the mouse position is reset before input
// comes back on, so the old position is dropped first.
void QZ_HudButtonLoadLevel::HoldInput(bool hold)
{
    if (!hold && Game::Alive(inputManager))
        inputManager->ResetMousePosition();
    if (Game::Alive(inputManager))
        inputManager->SetInputEnabled(!hold);
    Game::HudManagerOf(hudManager)->SetHudBlocked(hold);
    gameWorldManager->SetMouseVisible(!hold);
}

// Both are needed: a level cleared in challenge mode looks like any other while the mode is off.
bool QZ_HudButtonLoadLevel::ClearedInChallengeMode() const
{
    return gameWorldManager->IsChallengeModeActivated() && profileManager->HasClearedLevelInChallengeMode(levelNumber);
}

void QZ_HudButtonLoadLevel::AnimateTouch(bool touched)
{
    if (ClearedInChallengeMode())
        Animate(touched ? MT::kLevelClearedHighlighted : MT::kLevelClearedIdle);
    else
        Animate(touched ? MT::kLevelHighlighted : MT::kLevelIdle);
}

void QZ_HudButtonLoadLevel::ShowButtonMesh(const Ref<OrvexEngine::Mesh>& mesh)
{
    ShowMesh(mesh);
}

// Chooses the look from scratch, testing in order: not reached, challenge mode off, already
// cleared in it, not the last level, and last the three states of the last level. The order
// counts, as each test relies on the earlier ones having failed.
void QZ_HudButtonLoadLevel::SetLevelState()
{
    // Drops whatever was armed before; the branches below arm at most one animation.
    doChangeToWorldFiveSelect = doClearLevelAnimation = clearLevelAnimationStarted = doUnlockAnimation = false;
    const int32_t reached = profileManager->GetSelectedProfileLevel();
    // With a profile at 105, level 105 is open and level 106 is locked.
    if (reached < levelNumber)
    {
        SetTextColor(Color(0.5f, 0.5f, 0.5f, 1.0f));
        isTouchable = false;
        nonTouchedMesh = unclearedMesh;
        Animate(MT::kLevelLocked);
        SetOverlay(false);
    }
    else
    {
        SetTextColor(textColor);
        isTouchable = true;
        QZ_GameWorldManager& world = *gameWorldManager;
        if (!world.IsChallengeModeActivated())
        {
            nonTouchedMesh = normalMeshNormalMode;
            Animate(MT::kLevelIdle);
            SetOverlay(false);
        }
        else if (profileManager->HasClearedLevelInChallengeMode(levelNumber))
        {
            nonTouchedMesh = normalMeshNormalMode;
            if (world.HasToDoClearedInChallengeModeAnimation(levelNumber))
            {
                // The clear animation is only armed here: the button is highlighted under the
                // overlay, as not yet cleared, and input is held. Update starts the animation
                // after its wait.
                doClearLevelAnimation = true;
                currentTimeBeforeClearAnimation = 0.0f;
                HoldInput(true);
                SetTextColor(textColor);
                ShowButtonMesh(normalMeshNormalMode);
                Animate(MT::kLevelHighlighted);
                SetOverlay(true);
            }
            else
            {
                Animate(MT::kLevelClearedIdle);
                SetOverlay(false);
            }
        }
        else if (levelNumber != MT::kLastLevel)
        {
            // Open but not yet cleared in challenge mode: the idle look, darkened by the overlay.
            nonTouchedMesh = normalMeshNormalMode;
            Animate(MT::kLevelIdle);
            SetOverlay(true);
        }
        else if (world.HasToDoUnclockLastLevelAnimation())
        {
            // The last level still looks locked while its unlock is pending. Update makes it
            // touchable and releases the input held here.
            nonTouchedMesh = unclearedMesh;
            Animate(MT::kLevelLocked);
            SetOverlay(false);
            isTouchable = false;
            HoldInput(true);
            doUnlockAnimation = true;
            currentTimeBetweenAnimations = 0.0f;
        }
        else if (!world.EventHappened(GameEvent::ClearedAllLevelsInChallengeModeExceptLast) ||
                 world.IsDoingClearedLevelInChallengeModeAnimation())
        {
            nonTouchedMesh = unclearedMesh;
            SetOverlay(false);
            Animate(MT::kLevelLocked);
            isTouchable = false;
        }
        else
        {
            nonTouchedMesh = normalMeshNormalMode;
            Animate(MT::kLevelIdle);
            SetOverlay(true);
        }
    }
    // Applies the mesh that the branches chose; SetSelected returns to the same one when the
    // selection is lost.
    ShowButtonMesh(nonTouchedMesh);
}

void QZ_HudButtonLoadLevel::SetTouched(bool touched)
{
    // A pending clear animation owns the look.
    if (doClearLevelAnimation)
        return;
    // Only a change of touch alters the look, so repeated calls with the same value do not restart
    // the animation.
    if (touched && !isTouched)
    {
        AnimateTouch(true);
        ShowButtonMesh(touchedMeshNormalMode);
    }
    else if (!touched && isTouched)
    {
        // A button that is still selected keeps its highlighted animation when the touch ends;
        // only the mesh goes back.
        if (!isSelected)
            AnimateTouch(false);
        ShowButtonMesh(normalMeshNormalMode);
    }
    if (changeTextColorWhenPressed && touched != isTouched)
        SetTextColor(touched ? colorWhenActive : textColor);
    // Stored last, because the tests above compare the new value with the old one.
    isTouched = touched;
}

void QZ_HudButtonLoadLevel::SetSelected(bool selected)
{
    // A locked button cannot be selected, and a pending clear animation is left undisturbed. In
    // both cases isSelected keeps its old value.
    if (doClearLevelAnimation || !isTouchable)
        return;
    // While touched, the touch decides the look, so only the flag is stored.
    if (!isTouched && selected != isSelected)
    {
        AnimateTouch(selected);
        // Losing the focus goes back to the look the level's state chose: the
        // locked look on an open level would tell the player it is shut.
        ShowButtonMesh(selected ? normalMeshNormalMode : nonTouchedMesh);
        SetTextColor(textColor);
    }
    isSelected = selected;
}

void QZ_HudButtonLoadLevel::ApplyHudElementEffects()
{
    QZ_HudButton::ApplyHudElementEffects();
    if (!isElementPressUpAndFingerReleased())
        return;
    // The tap does not load anything yet: it starts the loading screen and the song's fade, and
    // hasBeenActivated makes Update wait until the screen covers the page.
    hudLoading->SetColor(LoadingColor::Black);
    hudLoading->Show(true, true);
    hasBeenActivated = true;
    gameWorldManager->FadeOutSong();
}

// The end of the clear animation is tested before its start, so it ends in a later Update than the
// one that began it. The base update follows, then the load, the unlock and the page change.
void QZ_HudButtonLoadLevel::Update()
{
    if (!isInitialized)
        return;
    QZ_GameWorldManager& world = *gameWorldManager;
    const float dt = OrvexEngine::Time::get_deltaTime();
    if (doClearLevelAnimation)
        world.SetMouseVisible(false);
    // Without an animated look the clear animation has nothing to wait on:
    // it ends as it starts, or the page would keep input off for good.
    if (doClearLevelAnimation && clearLevelAnimationStarted && (!mAnimatedButton || mAnimatedButton->IsAnimationDone()))
    {
        // The flags go down first because SetSelected returns early while a clear animation is
        // pending.
        doClearLevelAnimation = clearLevelAnimationStarted = false;
        SetSelected(true);
        Animate(MT::kLevelClearedHighlighted, false);
        zOrder = initialZOrder;
        if (world.EventHappened(GameEvent::ClearedAllLevelsInChallengeModeExceptLast))
        {
            // When only the last level remains, input is not released: the hold carries on through
            // the page change to that level's unlock.
            doChangeToWorldFiveSelect = true;
            currentTimeBetweenAnimations = 0.0f;
        }
        else
            HoldInput(false);
    }
    if (doClearLevelAnimation)
    {
        const bool loadingHidden = hudLoading->IsHidden();
        // The wait runs only while the loading screen is hidden, so the animation does not play
        // behind it. At 0.05 seconds a frame the default 0.6 takes about 12 frames.
        if (loadingHidden)
            currentTimeBeforeClearAnimation += dt;
        if (loadingHidden && !clearLevelAnimationStarted && currentTimeBeforeClearAnimation >= timeBeforeClearAnimation)
        {
            clearLevelAnimationStarted = true;
            if (mAnimatedButton)
            {
                Animate(MT::kLevelClear, false);
                // The shift of 0.1 lasts as long as the enlarged animation; the end step restores
                // initialZOrder.
                zOrder = initialZOrder - 0.1f;
                SetTextColor(textColor);
                ShowButtonMesh(normalMeshNormalMode);
            }
            SetOverlay(false);
            // The world is told as the animation starts, not when it ends.
            world.DoneClearedLevelInChallengeModeAnimation();
            world.PlayFx(Game::Text(MT::kLevelClearSound), get_gameObject());
            currentTimeBetweenAnimations = 0.0f;
        }
    }
    QZ_HudButtonWithText::Update();
    // Loads only once the loading screen is opaque. The flag is cleared first so the load is
    // requested once, and the profile takes the level number before the level is loaded.
    if (hasBeenActivated && hudLoading->IsOpaque())
    {
        hasBeenActivated = false;
        profileManager->UpdateSelectedProfileLevel(levelNumber, true);
        world.LoadLevel(levelName, true);
    }
    if (doUnlockAnimation)
    {
        // Held again each frame, so input stays off for the whole wait even if other code releases
        // it.
        HoldInput(true);
        currentTimeBetweenAnimations += dt;
        if (currentTimeBetweenAnimations >= timeBeforeClearAnimation)
        {
            Animate(MT::kLevelIdle, true);
            SetOverlay(true);
            world.PlayFx(Game::Text(MT::kLevelClearSound), get_gameObject());
            doUnlockAnimation = false;
            // The button becomes touchable before it is given the focus, since SetSelected ignores
            // a button that cannot be touched.
            isTouchable = true;
            hudManager->SetFocus(get_gameObject()->get_name());
            // Clears the request that led here, so the unlock is not armed again the next time the
            // state is set.
            world.SetHasToDoUnclockLastLevelAnimation(false);
            HoldInput(false);
        }
    }
    if (doChangeToWorldFiveSelect)
    {
        currentTimeBetweenAnimations += dt;
        if (currentTimeBetweenAnimations >= timeToWaitBetweenAnimationsChangeWorld5)
        {
            doChangeToWorldFiveSelect = false;
            // Set before the page is opened or reloaded, so that the last level's SetLevelState
            // finds the request and arms its unlock.
            world.SetHasToDoUnclockLastLevelAnimation(true);
            // When that page is already open, setting the same state is replaced by a reload, so
            // its buttons are set up again.
            if (menuManager->GetGameState() == GameState::SelectLevelMenuWorld05)
                menuManager->ReloadState();
            else
                menuManager->SetGameState(GameState::SelectLevelMenuWorld05);
            hudManager->SetFocus(Game::Text(""));
            if (Game::Alive(inputManager))
                inputManager->ResetMousePosition();
            // The last level's unlock gives them back.
            HoldInput(true);
        }
    }
    world.SetHasDoneLastChallengeModeLevelAnimation();
}

// Maps a level number to its page by hundreds, testing from the top down: 520 gives world 5, 200
// gives world 2, 150 gives world 1, and anything below 100 the main menu.
GameState QZ_HudButtonLoadLevel::GetLoadLevelGameState() const
{
    if (levelNumber >= 500)
        return GameState::SelectLevelMenuWorld05;
    if (levelNumber >= 400)
        return GameState::SelectLevelMenuWorld04;
    if (levelNumber >= 300)
        return GameState::SelectLevelMenuWorld03;
    if (levelNumber >= 200)
        return GameState::SelectLevelMenuWorld02;
    if (levelNumber < 100)
        return GameState::MainMenu;
    return GameState::SelectLevelMenuWorld01;
}

// Names the HUD element that leads to a neighbouring page. Up to 100 there is none, from 101 to
// 200 only a next page, above 500 only a previous one; in between, the direction decides.
Ref<ScriptRuntime::String> QZ_HudButtonLoadLevel::GetSelectLevelWorld(THudDirections lastDirection)
{
    if (levelNumber <= 100)
        return Game::Text("");
    if (levelNumber > 500)
        return Game::Text(MT::kSelectLevelPrevious[4]);
    if (levelNumber <= 200)
        return Game::Text(MT::kSelectLevelNext[0]);
    // Levels 201 to 300 give index 1, since 200 / 100 - 1 and 299 / 100 - 1 are both 1 in whole
    // numbers; 301 gives 2 and 500 gives 3.
    const int index = (levelNumber - 1) / 100 - 1; // worlds 2 to 4 run from 201 to 500
    Ref<ScriptRuntime::String> lower = Game::Text(MT::kSelectLevelPrevious[index]);
    Ref<ScriptRuntime::String> higher = Game::Text(MT::kSelectLevelNext[index]);
    Ref<ScriptRuntime::String> preferred = lastDirection == THudDirections::Left ? lower : higher;
    Ref<ScriptRuntime::String> other = lastDirection == THudDirections::Left ? higher : lower;
    // Falls back to the other side when the preferred element is not on the HUD. That second name
    // is returned without a check.
    return hudManager->HasHudElement(preferred) ? preferred : other;
}

ORVEX_SCRIPT_CLASS(QZ_HudButtonLoadLevelAnimations, GameRegistration::kModule, "", "QZ_HudButtonLoadLevelAnimations")
{
    using namespace GameRegistration;
    using T = QZ_HudButtonLoadLevelAnimations;
    c.Field("sprite", &T::sprite, kRuntime);
    c.Field("mAnimationToPlay", &T::mAnimationToPlay, kRuntime);
    c.Method<&T::DisableAnimation>("DisableAnimation");
    c.Method<&T::IsAnimationDone>("IsAnimationDone");
    c.Method<&T::GetAnimation>("GetAnimation");
}

// Fields marked kRuntime are filled by the code above during setup and animation, while kLevelData
// marks those that describe the individual button, such as its number, meshes and waits.
ORVEX_SCRIPT_CLASS(QZ_HudButtonLoadLevel, GameRegistration::kModule, "", "QZ_HudButtonLoadLevel")
{
    using namespace GameRegistration;
    using T = QZ_HudButtonLoadLevel;
    c.Constructor(&T::ScriptConstructor);
    c.Field("levelName", &T::levelName, kLevelData);
    c.Field("toStoryTelling", &T::toStoryTelling, kLevelData);
    c.Field("storyTellingTextPackID", &T::storyTellingTextPackID, kLevelData);
    c.Field("levelAfterStoryTelling", &T::levelAfterStoryTelling, kLevelData);
    c.Field("levelNumber", &T::levelNumber, kLevelData);
    c.Field("hudLoading", &T::hudLoading, kRuntime);
    c.Field("menuManager", &T::menuManager, kRuntime);
    c.Field("gameWorldManager", &T::gameWorldManager, kRuntime);
    c.Field("profileManager", &T::profileManager, kRuntime);
    c.Field("mAnimatedButton", &T::mAnimatedButton, kRuntime);
    c.Field("AnimatedButtonMap", &T::AnimatedButtonMap, kLevelData);
    c.Field("touchedMeshNormalMode", &T::touchedMeshNormalMode, kLevelData);
    c.Field("normalMeshNormalMode", &T::normalMeshNormalMode, kLevelData);
    c.Field("touchedMeshChallengeMode", &T::touchedMeshChallengeMode, kLevelData);
    c.Field("normalMeshChallengeMode", &T::normalMeshChallengeMode, kLevelData);
    c.Field("unclearedMesh", &T::unclearedMesh, kLevelData);
    c.Field("NormalFontStandard", &T::NormalFontStandard, kLevelData);
    c.Field("nonTouchedMesh", &T::nonTouchedMesh, kRuntime);
    c.Field("hasBeenActivated", &T::hasBeenActivated, kRuntime);
    c.Field("changeSongAfterStoryTelling", &T::changeSongAfterStoryTelling, kLevelData);
    c.Field("doChangeToWorldFiveSelect", &T::doChangeToWorldFiveSelect, kRuntime);
    c.Field("timeToWaitBetweenAnimationsChangeWorld5", &T::timeToWaitBetweenAnimationsChangeWorld5, kLevelData);
    c.Field("currentTimeBetweenAnimations", &T::currentTimeBetweenAnimations, kRuntime);
    c.Field("rotationSpeedForParticles", &T::rotationSpeedForParticles, kLevelData);
    c.Field("rotationVariation", &T::rotationVariation, kLevelData);
    c.Field("changeTextColorWhenPressed", &T::changeTextColorWhenPressed, kLevelData);
    c.Field("doClearLevelAnimation", &T::doClearLevelAnimation, kRuntime);
    c.Field("clearLevelAnimationStarted", &T::clearLevelAnimationStarted, kRuntime);
    c.Field("mMagentaDark", &T::mMagentaDark, kRuntime);
    c.Field("currentTimeBeforeClearAnimation", &T::currentTimeBeforeClearAnimation, kRuntime);
    c.Field("timeBeforeClearAnimation", &T::timeBeforeClearAnimation, kLevelData);
    c.Field("initialZOrder", &T::initialZOrder, kRuntime);
    c.Field("doUnlockAnimation", &T::doUnlockAnimation, kRuntime);
    c.Method<&T::SetLevelState>("SetLevelState");
    c.Method<&T::GetLoadLevelGameState>("GetLoadLevelGameState");
    c.Method<&T::GetSelectLevelWorld>("GetSelectLevelWorld");
}
