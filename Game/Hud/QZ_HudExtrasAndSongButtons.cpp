/*
 * Runs two groups of menu buttons that share little beyond the helpers at the top. A minigame
 * button decides whether it is locked when it joins the HUD manager, and Reset draws from that
 * stored answer. Touching or selecting it sends its ArcadeName to the extras panel, while a
 * completed press raises the loading screen and leaves Update to load the level once that screen
 * is opaque. The two song buttons take the profile's new-songs flag as the truth about which set
 * is chosen: they redraw from it, and a new choice goes to the profile and the audio manager
 * together.
 */
#include "Game/Hud/QZ_HudExtrasAndSongButtons.h"

#include <string>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameTexts.h"
#include "Game/Hud/MenuTexts.h"
#include "Game/Hud/QZ_HudLoading.h"
#include "Game/Hud/QZ_HudPlayerLabels.h"
#include "Game/Minigames/MinigameTexts.h"
#include "Game/Presentation/Audio/QZ_AudioManager.h"
#include "Game/World/QZ_ProfileManager.h"
#include "ScriptAPI/GameObject.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Transform.h"

using ScriptRuntime::Ref;
using ScriptRuntime::String;

namespace HudExtrasAndSongButtonsDetail
{
// Does nothing for a dead or null object, or for one without a renderer, so callers pass optional
// parts such as the trophy and the mark unchecked. Only drawing is switched; the object's active
// state is left as it was.
void SetRendererOn(const Ref<OrvexEngine::GameObject>& go, bool on)
{
    if (!Game::Alive(go))
        return;
    if (Ref<OrvexEngine::Renderer> r = ScriptRuntime::As<OrvexEngine::Renderer>(go->get_renderer()))
        r->set_enabled(on);
}

// Gives null when the owner has no child of that name; SetRendererOn accepts that, so a button
// without a mark needs no special case.
Ref<OrvexEngine::GameObject> MarkChild(OrvexEngine::Component& owner)
{
    Ref<OrvexEngine::Transform> mark = owner.get_transform()->FindChild(Game::Text(MenuTexts::kNewContentMark));
    return mark ? mark->get_gameObject() : nullptr;
}

// The minigame keys in table order; -1 for any other name.
int ArcadeIndex(const std::string& name)
{
    // The bound matches the five entries of the pictures array in SetArcadeGame, which is indexed
    // with this result. A sixth minigame needs both changed together.
    for (int i = 0; i < 5; i++)
        if (name == MenuTexts::kMinigameButtons[i])
            return i;
    return -1;
}
} // namespace HudExtrasAndSongButtonsDetail
using namespace HudExtrasAndSongButtonsDetail;

// ---- The extras panel's picture -----------------------------------------------------------------

QZ_HudButtonArcadeExtras::~QZ_HudButtonArcadeExtras() = default;

// The mesh filter is fetched before the base call, so it is already in place for anything the base
// initialization does.
void QZ_HudButtonArcadeExtras::Initialize()
{
    meshFilter = GetComponent<OrvexEngine::MeshFilter>();
    QZ_HudElementTextured::Initialize();
}

void QZ_HudButtonArcadeExtras::Reset()
{
    // Goes straight to QZ_HudElement, past whatever QZ_HudElementTextured supplies. No mesh is
    // assigned here, so this class does not choose a new picture on a reset.
    QZ_HudElement::Reset();
}

// Turns the name into a table index and swaps the shared mesh on the filter. A null name or a
// missing filter leaves the panel as it is.
void QZ_HudButtonArcadeExtras::SetArcadeGame(Ref<String> aName)
{
    if (!aName || !Game::Alive(meshFilter))
        return;
    // Must stay in the order of MenuTexts::kMinigameButtons, because position is the only link
    // between the two. A name equal to kMinigameButtons[2] gives index 2 and so VadizudadaMesh.
    const Ref<OrvexEngine::Mesh> pictures[5] = {DevuradiduMesh, RudozovozMesh, VadizudadaMesh, VizozuzMesh,
                                                DuvozovazMesh};
    const int index = ArcadeIndex(Game::Utf8(aName));
    if (index >= 0)
        meshFilter->set_sharedMesh(pictures[index]);
}

// ---- A minigame's button ------------------------------------------------------------------------

QZ_HudButtonLoadLevelMinigame::~QZ_HudButtonLoadLevelMinigame() = default;

// Gathers the scene objects the button works with. Those not found stay null, and the loading
// screen, panel picture, panel label and trophy are tested before use later.
void QZ_HudButtonLoadLevelMinigame::Initialize()
{
    Ref<OrvexEngine::GameObject> loading = OrvexEngine::GameObject::Find(Game::Text(GameTexts::kLoadingScreen));
    hudLoading = Game::Alive(loading) ? loading->GetComponent<QZ_HudLoading>() : nullptr;
    gameWorldManager = Game::FindObject<QZ_GameWorldManager>();
    mProfileManager = Game::FindObject<QZ_ProfileManager>();
    mArcadeTexture = Game::FindObject<QZ_HudButtonArcadeExtras>();
    mPuntuationLabel = Game::FindObject<QZ_HudPuntuationExtras>();
    // The trophy is a separate scene object named after the level plus a fixed suffix, so renaming
    // either the level or the object breaks the pairing. Without a level name there is nothing to
    // look up.
    if (LevelToLoad)
        mTrophy = OrvexEngine::GameObject::Find(Game::Text(Game::Utf8(LevelToLoad) + MenuTexts::kMinigameTrophySuffix));
    // Starts out of sight; PutTrophy turns it on once it knows which mesh belongs there.
    SetRendererOn(mTrophy, false);
    mNewContent = MarkChild(*this);
    QZ_HudButton::Initialize();
}

void QZ_HudButtonLoadLevelMinigame::OnAddedToHudManager()
{
    // Names QZ_HudElementTextured although the direct base is QZ_HudButton, so anything
    // QZ_HudButton might do at this point is bypassed. OnRemovedFromHudManager does the same.
    QZ_HudElementTextured::OnAddedToHudManager();
    // Asked anew at each adding, so a minigame unlocked since the last visit opens without
    // Initialize running again.
    mLocked = !gameWorldManager->UnlockedMinigameHappened(MinigameEventToUnlock);
    if (mLocked)
    {
        // A locked button shows neither mark nor trophy, even if its unviewed event is already
        // pending.
        SetRendererOn(mNewContent, false);
        return;
    }
    SetRendererOn(mNewContent, gameWorldManager->UnviewedMinigameHappened(UnviewedMinigameEventToClear));
    PutTrophy();
}

// Draws from the mLocked value stored by the last OnAddedToHudManager. A pending click is dropped
// here too, so Update will not load a level for a press made before the reset.
void QZ_HudButtonLoadLevelMinigame::Reset()
{
    QZ_HudButton::Reset();
    mActivated = false;
    ShowMesh(mLocked ? LockedMesh : normalMesh);
    isTouchable = !mLocked;
}

// Picks the mesh from the trophy name the profile stores for this level. A name that is none of
// the three returns early and leaves the trophy's renderer as it was, which is off after
// Initialize or ResetTrophy.
void QZ_HudButtonLoadLevelMinigame::PutTrophy()
{
    if (!Game::Alive(mProfileManager) || !Game::Alive(mTrophy))
        return;
    const std::string trophy = Game::Utf8(mProfileManager->GetMinigameTrophy(LevelToLoad));
    Ref<OrvexEngine::Mesh> mesh;
    if (trophy == MinigameTexts::kTrophyBronze)
        mesh = TrophyBronce;
    else if (trophy == MinigameTexts::kTrophySilver)
        mesh = TrophyPlata;
    else if (trophy == MinigameTexts::kTrophyGold)
        mesh = TrophyOro;
    else
        return;
    if (Ref<OrvexEngine::MeshFilter> filter = mTrophy->GetComponent<OrvexEngine::MeshFilter>())
        filter->set_sharedMesh(mesh);
    // Turned on after the mesh is assigned, so the trophy does not appear with the mesh of an
    // earlier result.
    SetRendererOn(mTrophy, true);
}

void QZ_HudButtonLoadLevelMinigame::ResetTrophy()
{
    SetRendererOn(mTrophy, false);
}

void QZ_HudButtonLoadLevelMinigame::OnRemovedFromHudManager()
{
    QZ_HudElementTextured::OnRemovedFromHudManager();
    // A locked button returned before PutTrophy when it was added, so it has no trophy to take
    // down.
    if (!mLocked)
        ResetTrophy();
    SetRendererOn(mNewContent, false);
}

// Sends the same key to the picture and the label so that both describe one minigame. Either may
// be absent without stopping the other.
void QZ_HudButtonLoadLevelMinigame::ShowInPanel()
{
    if (Game::Alive(mArcadeTexture))
        mArcadeTexture->SetArcadeGame(ArcadeName);
    if (Game::Alive(mPuntuationLabel))
        mPuntuationLabel->SetMinigame(ArcadeName);
}

// Reacts to changes only: a repeated call with the same value alters nothing. The flag is
// therefore stored last, after it has been compared with the new value.
void QZ_HudButtonLoadLevelMinigame::SetTouched(bool touched)
{
    if (touched && !isTouched)
    {
        ShowMesh(touchedMesh);
        ShowInPanel();
    }
    else if (!touched && isTouched)
    {
        // Selection may have changed during the touch, when SetSelected stores the flag without
        // drawing. The release catches up here, and a button that is still selected also takes the
        // panel back.
        ShowMesh(isSelected ? selectedMesh : normalMesh);
        if (isSelected)
            ShowInPanel();
    }
    isTouched = touched;
}

void QZ_HudButtonLoadLevelMinigame::SetSelected(bool selected)
{
    // While a finger is down the touched mesh has priority, so just the flag below is updated and
    // SetTouched(false) picks the mesh later.
    if (!isTouched)
    {
        if (selected && !isSelected)
        {
            ShowMesh(selectedMesh);
            ShowInPanel();
        }
        else if (!selected && isSelected)
            ShowMesh(normalMesh);
    }
    isSelected = selected;
}

// First half of starting a minigame, run when a press ends on the button: it clears the unviewed
// event, raises a black loading screen and fades the song. The level itself waits for Update, so
// the switch happens behind the screen.
void QZ_HudButtonLoadLevelMinigame::ApplyHudElementEffects()
{
    QZ_HudButton::ApplyHudElementEffects();
    if (!isElementPressUpAndFingerReleased())
        return;
    gameWorldManager->RemoveUnviewedMinigameHappened(UnviewedMinigameEventToClear);
    if (Game::Alive(hudLoading))
    {
        hudLoading->SetColor(LoadingColor::Black);
        hudLoading->Show(true, true);
    }
    mActivated = true;
    gameWorldManager->FadeOutSong();
}

// Second half of the click: polls until the loading screen hides everything, then loads.
void QZ_HudButtonLoadLevelMinigame::Update()
{
    if (!isInitialized)
        return;
    QZ_HudButton::Update();
    if (!mActivated || !Game::Alive(hudLoading) || !hudLoading->IsOpaque())
        return;
    // Cleared before loading so that one click requests the level once, even if further updates
    // run before the scene changes.
    mActivated = false;
    gameWorldManager->LoadLevel(LevelToLoad, true);
    mProfileManager->CheckColorEventsClearedLevelsAndGetColors();
    // Saved last, so that whatever the color check changes in the profile is part of this save.
    mProfileManager->SaveGame();
}

// ---- The song-set pair --------------------------------------------------------------------------

QZ_HudButtonSongs::~QZ_HudButtonSongs() = default;

void QZ_HudButtonSongs::Initialize()
{
    QZ_HudButton::Initialize();
    mProfileManager = Game::FindObject<QZ_ProfileManager>();
    mNewContent = MarkChild(*this);
    mGameWorldManager = Game::FindObject<QZ_GameWorldManager>();
}

// Compares the profile's flag with the set this button stands for. With the flag false, the
// old-songs button compares false with false and is the chosen one, while the new-songs button is
// not. Without a profile manager neither is.
bool QZ_HudButtonSongs::IsOwnSetChosen() const
{
    return Game::Alive(mProfileManager) && mProfileManager->GetNewSongs() == ChoosesNewSongs();
}

void QZ_HudButtonSongs::SetMark(bool on)
{
    SetRendererOn(mNewContent, on);
}

// Has to follow a mesh swap: the dimensions are taken from the mesh now shown, and the quad is
// then recalculated. Skipping it would leave the quad belonging to the previous mesh.
void QZ_HudButtonSongs::Remeasure()
{
    meshDimensions = CalculateMeshDimensions();
    RecalculateHudQuad();
}

// Used on the other button of the pair when this one is pressed. It clears the touch flag and the
// picture; isSelected keeps its value.
void QZ_HudButtonSongs::SetNotSelectedNotTouched()
{
    isTouched = false;
    if (Game::Alive(meshFilter))
        meshFilter->set_sharedMesh(normalMesh);
}

// The look of the set in use. Because isTouched becomes true as well, a press on a button already
// in this state is no change for SetTouched and does not choose the set again.
void QZ_HudButtonSongs::SetTouchedAndSelected()
{
    isTouched = isSelected = true;
    if (Game::Alive(meshFilter))
        meshFilter->set_sharedMesh(SelectedTouchedMesh);
}

// Changes the picture alone and leaves both flags; SetSongs calls it on OtherSongButton.
void QZ_HudButtonSongs::ForceNormalMesh()
{
    ShowMesh(normalMesh);
}

void QZ_HudButtonSongs::OnAddedToHudManager()
{
    QZ_HudElementTextured::OnAddedToHudManager();
    // Each kind decides its mark first (see the derived classes).
    if (IsOwnSetChosen())
        SetTouchedAndSelected();
    else if (Game::Alive(meshFilter))
        meshFilter->set_sharedMesh(normalMesh);
    Remeasure();
}

void QZ_HudButtonSongs::OnRemovedFromHudManager()
{
    QZ_HudElementTextured::OnRemovedFromHudManager();
    SetMark(false);
}

// Makes this button's set the current one: clears its unviewed event and mark, then gives the same
// flag to profile and audio so that the stored choice and the music agree. It can run on the press
// and again on the release, the second time with the same values.
void QZ_HudButtonSongs::SetSongs()
{
    if (Game::Alive(mGameWorldManager) && mGameWorldManager->UnviewedSettingsHappened(UnviewedEvent))
    {
        mGameWorldManager->RemoveUnviewedSettingsHappened(UnviewedEvent);
        SetMark(false);
    }
    const bool newSongs = ChoosesNewSongs();
    if (Game::Alive(mProfileManager))
        mProfileManager->SetNewSongs(newSongs);
    // Uses the audio manager already held when it is alive and otherwise searches the scene. If
    // neither gives one, the choice still stands in the profile.
    if (Ref<QZ_AudioManager> audio = Game::Alive(audioManager) ? audioManager : Game::FindObject<QZ_AudioManager>())
        audio->SetNewSongs(newSongs);
    if (Game::Alive(OtherSongButton))
        OtherSongButton->ForceNormalMesh();
}

void QZ_HudButtonSongs::SetTouched(bool touched)
{
    if (touched && !isTouched)
    {
        // The other button is cleared first, so the pair does not show two chosen sets. OtherKind
        // is the partner found by type in Initialize, whereas SetSongs reaches it through the
        // OtherSongButton field.
        if (QZ_HudButtonSongs* other = OtherKind())
            other->SetNotSelectedNotTouched();
        SetTouchedAndSelected();
        Remeasure();
        SetSongs();
    }
    else if (!touched && isTouched)
    {
        // The press has already stored this set, so the button normally stays lit after release.
        // The plain mesh is for a missing profile manager or a flag changed in the meantime.
        if (IsOwnSetChosen())
            SetTouchedAndSelected();
        else if (Game::Alive(meshFilter))
            meshFilter->set_sharedMesh(normalMesh);
        Remeasure();
    }
    // Must come last: on a release SetTouchedAndSelected has just set isTouched to true, and this
    // puts the real state back so that the next press counts as a new one.
    isTouched = touched;
}

void QZ_HudButtonSongs::SetSelected(bool selected)
{
    if (!isTouched && selected != isSelected && Game::Alive(meshFilter))
    {
        // Two questions choose among four meshes: chosen and selected gives SelectedTouchedMesh,
        // chosen alone touchedMesh, selected alone selectedMesh, and neither normalMesh. The set
        // in use therefore stays recognizable when the selection moves away.
        const bool chosen = IsOwnSetChosen();
        if (selected)
            meshFilter->set_sharedMesh(chosen ? SelectedTouchedMesh : selectedMesh);
        else
            meshFilter->set_sharedMesh(chosen ? touchedMesh : normalMesh);
        Remeasure();
    }
    isSelected = selected;
}

void QZ_HudButtonSongs::ApplyHudElementEffects()
{
    if (isElementPressUpAndFingerReleased())
        SetSongs();
    QZ_HudButton::ApplyHudElementEffects();
}

QZ_HudButtonNewSongs::~QZ_HudButtonNewSongs() = default;

void QZ_HudButtonNewSongs::Initialize()
{
    QZ_HudButtonSongs::Initialize();
    // Found by type, so the pair relies on there being one button of each kind in the scene.
    oldSongsButton = Game::FindObject<QZ_HudButtonOldSongs>();
}

void QZ_HudButtonNewSongs::OnAddedToHudManager()
{
    // The new set's button does not announce anything, so its mark is switched off whatever events
    // are pending.
    SetMark(false);
    QZ_HudButtonSongs::OnAddedToHudManager();
}

// Returns a plain pointer that does not own the button, or null once the partner is gone, in which
// case SetTouched skips it.
QZ_HudButtonSongs* QZ_HudButtonNewSongs::OtherKind() const
{
    return Game::Alive(oldSongsButton) ? static_cast<QZ_HudButtonSongs*>(oldSongsButton.Get()) : nullptr;
}

QZ_HudButtonOldSongs::~QZ_HudButtonOldSongs() = default;

void QZ_HudButtonOldSongs::Initialize()
{
    QZ_HudButtonSongs::Initialize();
    newSongsButton = Game::FindObject<QZ_HudButtonNewSongs>();
}

void QZ_HudButtonOldSongs::OnAddedToHudManager()
{
    // The mark needs both the old songs unlocked and their event still unviewed. SetSongs clears
    // UnviewedEvent, so that field must hold HasViewedOldSongs on this button, or the mark would
    // return at the next adding.
    SetMark(Game::Alive(mProfileManager) && Game::Alive(mGameWorldManager) && mProfileManager->GetUnlockedOldSongs() &&
            mGameWorldManager->UnviewedSettingsHappened(SettingsUnviewedElements::HasViewedOldSongs));
    QZ_HudButtonSongs::OnAddedToHudManager();
}

QZ_HudButtonSongs* QZ_HudButtonOldSongs::OtherKind() const
{
    return Game::Alive(newSongsButton) ? static_cast<QZ_HudButtonSongs*>(newSongsButton.Get()) : nullptr;
}

// Members tagged kLevelData are not assigned in this code, while those tagged kRuntime are filled
// in by it. The quoted names are independent of the C++ ones, so renaming a member does not rename
// the registered field.
ORVEX_SCRIPT_CLASS(QZ_HudButtonArcadeExtras, GameRegistration::kModule, "", "QZ_HudButtonArcadeExtras")
{
    using namespace GameRegistration;
    using T = QZ_HudButtonArcadeExtras;
    c.Field("DevuradiduMesh", &T::DevuradiduMesh, kLevelData);
    c.Field("RudozovozMesh", &T::RudozovozMesh, kLevelData);
    c.Field("VadizudadaMesh", &T::VadizudadaMesh, kLevelData);
    c.Field("VizozuzMesh", &T::VizozuzMesh, kLevelData);
    c.Field("DuvozovazMesh", &T::DuvozovazMesh, kLevelData);
    c.Field("meshFilter", &T::meshFilter, kRuntime);
    c.Method<&T::SetArcadeGame>("SetArcadeGame");
}

ORVEX_SCRIPT_CLASS(QZ_HudButtonLoadLevelMinigame, GameRegistration::kModule, "", "QZ_HudButtonLoadLevelMinigame")
{
    using namespace GameRegistration;
    using T = QZ_HudButtonLoadLevelMinigame;
    c.Field("gameWorldManager", &T::gameWorldManager, kRuntime);
    c.Field("hudLoading", &T::hudLoading, kRuntime);
    c.Field("mProfileManager", &T::mProfileManager, kRuntime);
    c.Field("LevelToLoad", &T::LevelToLoad, kLevelData);
    c.Field("ArcadeName", &T::ArcadeName, kLevelData);
    c.Field("mArcadeTexture", &T::mArcadeTexture, kRuntime);
    c.Field("mPuntuationLabel", &T::mPuntuationLabel, kRuntime);
    c.Field("mActivated", &T::mActivated, kRuntime);
    c.Field("mTrophy", &T::mTrophy, kRuntime);
    c.Field("TrophyBronce", &T::TrophyBronce, kLevelData);
    c.Field("TrophyPlata", &T::TrophyPlata, kLevelData);
    c.Field("TrophyOro", &T::TrophyOro, kLevelData);
    c.Field("MinigameEventToUnlock", &T::MinigameEventToUnlock, kLevelData);
    c.Field("LockedMesh", &T::LockedMesh, kLevelData);
    c.Field("mLocked", &T::mLocked, kRuntime);
    c.Field("UnviewedMinigameEventToClear", &T::UnviewedMinigameEventToClear, kLevelData);
    c.Field("mNewContent", &T::mNewContent, kRuntime);
}

ORVEX_SCRIPT_CLASS(QZ_HudButtonSongs, GameRegistration::kModule, "", "QZ_HudButtonSongs")
{
    using namespace GameRegistration;
    using T = QZ_HudButtonSongs;
    c.Field("mProfileManager", &T::mProfileManager, kRuntime);
    c.Field("mNewContent", &T::mNewContent, kRuntime);
    c.Field("mGameWorldManager", &T::mGameWorldManager, kRuntime);
    c.Field("UnviewedEvent", &T::UnviewedEvent, kLevelData);
    c.Field("SelectedTouchedMesh", &T::SelectedTouchedMesh, kLevelData);
    c.Field("OtherSongButton", &T::OtherSongButton, kLevelData);
}

ORVEX_SCRIPT_CLASS(QZ_HudButtonNewSongs, GameRegistration::kModule, "", "QZ_HudButtonNewSongs")
{
    using namespace GameRegistration;
    c.Field("oldSongsButton", &QZ_HudButtonNewSongs::oldSongsButton, kRuntime);
}

ORVEX_SCRIPT_CLASS(QZ_HudButtonOldSongs, GameRegistration::kModule, "", "QZ_HudButtonOldSongs")
{
    using namespace GameRegistration;
    c.Field("newSongsButton", &QZ_HudButtonOldSongs::newSongsButton, kRuntime);
}
