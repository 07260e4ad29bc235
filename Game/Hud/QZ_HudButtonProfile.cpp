/*
 * Runs the profile slots and the buttons around them. A slot's Reset reads its profile into two
 * flags, empty and corrupted, and later drawing and taps work from those flags plus the level
 * asked of the profile manager. The delete switch owns the delete mode; slots are not told of a
 * change but ask it through DeleteMode. Taps end in a new game state on the menu manager, which
 * also carries the chosen slot number from a slot to the delete confirmation. Initialize has to
 * find the managers before Reset or a tap can use them.
 */
#include "Game/Hud/QZ_HudButtonProfile.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Hud/MenuTexts.h"
#include "Game/Hud/QZ_MenuManager.h"
#include "Game/World/QZ_ProfileManager.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Color;
using ScriptRuntime::Ref;
namespace MT = MenuTexts;

namespace HudButtonProfileDetail
{
// Name colours: black for a profile past level 100, white for one at or below it or being named,
// grey for a slot with nothing to play.
const Color kGrey(0.5f, 0.5f, 0.5f, 1.0f);
const Color kWhite(1.0f, 1.0f, 1.0f, 1.0f);
const Color kBlack(0.0f, 0.0f, 0.0f, 1.0f);

// Null when the child does not exist, which makes these parts optional: SetOn and the checks on
// profileBar pass over a null.
template <class T>
Ref<T> ChildComponent(OrvexEngine::Component& owner, const char* name)
{
    Ref<OrvexEngine::Transform> child = owner.get_transform()->Find(Game::Text(name));
    return child ? child->GetComponent<T>() : nullptr;
}

void SetOn(const Ref<OrvexEngine::Renderer>& renderer, bool on)
{
    if (renderer)
        renderer->set_enabled(on);
}
} // namespace HudButtonProfileDetail
using namespace HudButtonProfileDetail;

// ---- The slot button -----------------------------------------------------------------------------

QZ_HudButtonProfile::~QZ_HudButtonProfile() = default;

// Returns the address of the member itself, so Initialize can fill the six fields in a loop and
// the pointer outlives the local array. The index is not checked and must be 0 to 5.
Ref<OrvexEngine::Renderer>* QZ_HudButtonProfile::Marks(int i)
{
    Ref<OrvexEngine::Renderer>* marks[6] = {&blueColorMesh,   &brownColorMesh, &greenColorMesh,
                                            &yellowColorMesh, &redColorMesh,   &blackColorMesh};
    return marks[i];
}

void QZ_HudButtonProfile::Initialize()
{
    gameWorldManager = Game::FindObject<QZ_GameWorldManager>();
    menuManager = Game::FindObject<QZ_MenuManager>();
    profileManager = Game::FindObject<QZ_ProfileManager>();
    // Reset and the tap handling use both managers unchecked, so setup stops here, before the base
    // class is initialized, if either is missing.
    if (!Game::Alive(menuManager) || !Game::Alive(profileManager))
    {
        ReportMissingPart("menu and profile managers in the scene");
        return;
    }
    // The screens that only show a slot (name box, profile display) have no delete switch.
    deleteProfileButton = Game::FindObject<QZ_HudButtonDeleteProfile>();
    // Starts the change detection in CheckEmptyProfileDeleteModeStuff from the present mode, so
    // its first call does not take a mode already on for a switch. It needs deleteProfileButton
    // from the line above.
    wasDeleteModeActivated = DeleteMode();
    for (int i = 0; i < 6; i++)
        *Marks(i) = ChildComponent<OrvexEngine::Renderer>(*this, MT::kProfileColorMarks[i]);
    profileBar = ChildComponent<OrvexEngine::MeshFilter>(*this, MT::kProfileBar);
    currentPlayerMark = ChildComponent<OrvexEngine::Renderer>(*this, MT::kProfileCurrentMark);
    QZ_HudButtonWithText::Initialize();
    // Nothing is known about the profile yet; the parts stay hidden until Reset has read it.
    HideProfileAchievements();
}

// Without a switch in the scene this is false, so the slots of other screens behave as in normal
// mode.
bool QZ_HudButtonProfile::DeleteMode() const
{
    return Game::Alive(deleteProfileButton) && deleteProfileButton->IsDeleteModeActivated();
}

// The button's own renderer is only the frame around the slot; the bar is a child with its own
// renderer and stays visible when the frame is off.
void QZ_HudButtonProfile::SetFrame(bool on)
{
    SetRendererEnabled(on);
}

// The order matters: load the profile, read the flags, then draw from them. The closing
// SetTouched(false) redraws even if the slot was not touched, because its release branches do not
// test for a change.
void QZ_HudButtonProfile::Reset()
{
    QZ_HudButton::Reset();
    // Initialize and OnRemovedFromHudManager turn the bar off, and this is where it comes back on.
    if (profileBar)
        SetOn(profileBar->GetComponent<OrvexEngine::Renderer>(), true);
    profileManager->LoadProfile(profileSlotNumber, false);
    emptyProfile = profileManager->IsProfileEmpty(profileSlotNumber);
    corruptedProfile = profileManager->IsProfileCorrupted(profileSlotNumber);
    UpdateProfileAchievements();
    SetTouched(false);
}

void QZ_HudButtonProfile::OnRemovedFromHudManager()
{
    QZ_HudButtonWithText::OnRemovedFromHudManager();
    HideProfileAchievements();
}

void QZ_HudButtonProfile::UpdateProfileAchievements()
{
    if (emptyProfile || corruptedProfile)
    {
        // Corrupted is tested first, so a slot with both flags set shows the corrupted text and
        // not the empty one.
        if (corruptedProfile)
            SetText(HudTexts::StringOf(
                HudTexts::Fetch(textManager.Get(), false, nullptr, Game::Text(MT::kCorruptedProfileText))));
        else
            SetText(HudTexts::StringOf(textToWrite));
        if (profileBar)
            profileBar->set_sharedMesh(emptyMesh);
        SetTextColor(kGrey);
        SetOn(currentPlayerMark, false);
        return;
    }
    SetText(profileManager->GetProfileName(profileSlotNumber));
    // The player a press on Play goes on with is lit among the others.
    SetOn(currentPlayerMark, profileSlotNumber == profileManager->GetSelectedProfileNumber());
    // Runs parallel to Marks: entry i lights mark i, so both lists must keep the same order. The
    // last pair joins GetEraserColor to blackColorMesh.
    const GameEvent events[6] = {GameEvent::GetBlueColor,   GameEvent::GetBrownColor, GameEvent::GetGreenColor,
                                 GameEvent::GetYellowColor, GameEvent::GetRedColor,   GameEvent::GetEraserColor};
    for (int i = 0; i < 6; i++)
        SetOn(*Marks(i), profileManager->EventHappened(profileSlotNumber, events[i]));
    // Also sets the name's colour, which is why this path has no SetTextColor of its own.
    ChangeMesh(false);
}

void QZ_HudButtonProfile::HideProfileAchievements()
{
    for (int i = 0; i < 6; i++)
        SetOn(*Marks(i), false);
    SetOn(currentPlayerMark, false);
    if (profileBar)
        SetOn(profileBar->GetComponent<OrvexEngine::Renderer>(), false);
}

// Chooses the bar's mesh and material and the name's colour together. The level tests run from the
// highest down, so the first match is the furthest world: 305 fails the tests for 600, 500 and 400
// and passes the one for 300, giving world 3. A round number belongs to the world before it: 300
// still draws world 2.
void QZ_HudButtonProfile::ChangeMesh(bool aTouched)
{
    Ref<OrvexEngine::Material> material = MaterialWorlds1;
    Ref<OrvexEngine::Mesh> mesh;
    Color color = kBlack;
    // An empty slot has one mesh, touched or not. Its text is white on the two naming screens and
    // grey elsewhere.
    if (emptyProfile)
    {
        mesh = emptyMesh;
        const GameState s = menuManager->GetGameState();
        color = s == GameState::KeyboardInputProfileName || s == GameState::KeyboardInputProfileNameFirstTime ? kWhite
                                                                                                              : kGrey;
    }
    else
    {
        const int32_t level = profileManager->GetProfileLevel(profileSlotNumber);
        // The one bound that includes its own number: 600 already counts as cleared, while 500
        // still draws world 4.
        if (level >= 600)
        {
            material = MaterialWorlds2;
            mesh = aTouched ? gameClearedMeshTouched : gameClearedMesh;
        }
        else if (level > 500)
        {
            // Only for world 5 does the material change with the touch, so mesh and material must
            // be switched in step here.
            material = aTouched ? MaterialWorlds2 : MaterialWorlds1;
            mesh = aTouched ? world5MeshTouched : world5Mesh;
        }
        else if (level > 400)
        {
            material = MaterialWorlds2;
            mesh = aTouched ? world4MeshTouched : world4Mesh;
        }
        else if (level > 300)
        {
            material = MaterialWorlds2;
            mesh = aTouched ? world3MeshTouched : world3Mesh;
        }
        else if (level > 200)
            mesh = aTouched ? world2MeshTouched : world2Mesh;
        else if (level > 100)
            mesh = aTouched ? world1MeshTouched : world1Mesh;
        else
        {
            // Level 100 or less, 0 included: a named profile that has not got into world 1 yet. It
            // shares the empty bar but has white text.
            mesh = aTouched ? emptyMeshTouched : emptyMesh;
            color = kWhite;
        }
    }
    if (profileBar)
    {
        profileBar->set_sharedMesh(mesh);
        if (Ref<OrvexEngine::Renderer> bar = profileBar->GetComponent<OrvexEngine::Renderer>())
            bar->set_sharedMaterial(material);
    }
    SetTextColor(color);
}

// A touch acts only when it begins, but a release redraws each time it is called, which Reset
// relies on. In delete mode the frame is deleteMesh, and it appears only on slots that can be
// deleted.
void QZ_HudButtonProfile::SetTouched(bool touched)
{
    if (touched && !isTouched)
    {
        if (!DeleteMode())
        {
            ChangeMesh(true);
            ShowMesh(touchedMesh);
            SetFrame(true);
        }
        else if (!emptyProfile || corruptedProfile)
        {
            ChangeMesh(true);
            ShowMesh(deleteMesh);
            SetFrame(true);
        }
        else
        {
            ChangeMesh(false);
            SetFrame(false);
        }
    }
    else if (!touched && isSelected)
    {
        // The selected look uses touchedMesh as well, so a selected slot keeps its frame after the
        // finger lifts.
        if (!DeleteMode())
        {
            ChangeMesh(false);
            ShowMesh(touchedMesh);
            SetFrame(true);
        }
    }
    else if (!touched)
    {
        ChangeMesh(false);
        SetFrame(false);
    }
    // Set last, since the first test above compares with the old value.
    isTouched = touched;
}

// During a touch only the flag is stored and the look is left alone; SetTouched(false) then uses
// the flag to decide whether the frame stays.
void QZ_HudButtonProfile::SetSelected(bool selected)
{
    if (!isTouched)
    {
        if (selected && !isSelected)
        {
            const bool deleting = DeleteMode();
            // Outside delete mode any slot can show a selection; inside it, a plain empty slot
            // cannot, the same rule as for a touch.
            if (!deleting || !emptyProfile || corruptedProfile)
            {
                ChangeMesh(false);
                ShowMesh(deleting ? deleteMesh : touchedMesh);
                SetFrame(true);
            }
            else
                SetFrame(false);
        }
        else if (!selected)
            SetFrame(false);
    }
    isSelected = selected;
}

void QZ_HudButtonProfile::ApplyHudElementEffects()
{
    QZ_HudButton::ApplyHudElementEffects();
    const bool tapped = isElementPressUpAndFingerReleased();
    // While the first profile is being named, a tap only brings the keyboard up; selecting and
    // deleting are out of reach.
    if (menuManager->GetGameState() == GameState::KeyboardInputProfileNameFirstTime)
    {
        if (tapped)
            menuManager->ShowKeyboard();
        return;
    }
    // The mode changes by a tap on the switch, not on this slot, so the check has to run without a
    // tap here too.
    if (!tapped)
    {
        CheckEmptyProfileDeleteModeStuff();
        return;
    }
    if (DeleteMode())
    {
        if (!emptyProfile || corruptedProfile)
        {
            // Stored before the state changes, because the confirmation button knows the slot only
            // through the menu manager.
            menuManager->SetProfileSlotToDelete(profileSlotNumber);
            menuManager->SetGameState(GameState::DeleteProfileConfirmation);
        }
    }
    else if (!corruptedProfile)
    {
        if (!emptyProfile)
        {
            profileManager->LoadProfile(profileSlotNumber, true);
            profileManager->SetSelectedProfile(profileSlotNumber, true);
            menuManager->SetGameState(GameState::MainMenu);
        }
        else
        {
            // As with deletion, the slot number is handed over before the new state starts.
            menuManager->SetCurrentInputProfileSlot(profileSlotNumber);
            menuManager->SetGameState(GameState::KeyboardInputProfileName);
        }
    }
    CheckEmptyProfileDeleteModeStuff();
}

// Acts only when the mode has changed since the last call. With the old flag false, the mode now
// on and the slot empty, touch goes off; when the mode ends it comes back. Between changes
// isTouchable is left as it is. A corrupted slot stays touchable so that it can be deleted.
void QZ_HudButtonProfile::CheckEmptyProfileDeleteModeStuff()
{
    const bool deleting = DeleteMode();
    if (!wasDeleteModeActivated && deleting && emptyProfile && !corruptedProfile)
        isTouchable = false;
    else if (wasDeleteModeActivated && !deleting && emptyProfile)
        isTouchable = true;
    wasDeleteModeActivated = deleting;
}

// ---- The delete switch ---------------------------------------------------------------------------

QZ_HudButtonDeleteProfile::~QZ_HudButtonDeleteProfile() = default;

void QZ_HudButtonDeleteProfile::Initialize()
{
    Ref<OrvexEngine::GameObject> title = OrvexEngine::GameObject::Find(Game::Text(MT::kSelectProfileTitle));
    // The title is optional; the methods below skip it when it is null.
    selectProfileTitle = Game::Alive(title) ? title->GetComponent<QZ_HudText>() : nullptr;
    QZ_HudButton::Initialize();
}

// The title joins and leaves the HUD together with the switch. Delete mode is turned off on each
// entry, so the page opens for selecting, and that call also resets the title's text.
void QZ_HudButtonDeleteProfile::OnAddedToHudManager()
{
    QZ_HudElementTextured::OnAddedToHudManager();
    if (selectProfileTitle)
        hudManager->AddHudElement(Game::Text(MT::kSelectProfileTitle));
    SetDeleteModeActivated(false);
}

void QZ_HudButtonDeleteProfile::OnRemovedFromHudManager()
{
    QZ_HudElementTextured::OnRemovedFromHudManager();
    if (selectProfileTitle)
        hudManager->RemoveHudElement(Game::Text(MT::kSelectProfileTitle));
}

// The flag is set before SetTouched, which reads it to choose between the two selected meshes on
// release.
void QZ_HudButtonDeleteProfile::SetDeleteModeActivated(bool activated)
{
    deleteModeActivated = activated;
    // The switch stays pressed while delete mode is on.
    SetTouched(activated);
    if (!selectProfileTitle)
        return;
    selectProfileTitle->textID = Game::Text(activated ? MT::kDeleteProfileTitleText : MT::kSelectProfileTitleText);
    selectProfileTitle->UpdateText();
}

// Unlike the slot's version, both directions act only on a change, so repeating a state redraws
// nothing.
void QZ_HudButtonDeleteProfile::SetTouched(bool touched)
{
    if (touched && !isTouched)
        ShowMesh(touchedMesh);
    else if (!touched && isTouched)
        ShowMesh(isSelected ? (deleteModeActivated ? selectedMeshB : selectedMesh) : normalMesh);
    isTouched = touched;
}

void QZ_HudButtonDeleteProfile::SetSelected(bool selected)
{
    // While pressed, a selection change is only recorded unless delete mode is on; the release
    // then picks the mesh from isSelected.
    if (!isTouched)
    {
        QZ_HudButton::SetSelected(selected);
        return;
    }
    // Latched in delete mode: a gained selection shows delete mode's selected
    // look, a lost one the latched look.
    if (deleteModeActivated && selected != isSelected)
        ShowMesh(selected ? selectedMeshB : touchedMesh);
    isSelected = selected;
}

// A first tap presses the switch and its release turns the mode on, leaving the pressed look.
// During a second tap the press branches are skipped, since the mode is on, so a finger sliding
// off cannot undo that look; only a full tap ends the mode and releases the switch.
void QZ_HudButtonDeleteProfile::ApplyHudElementEffects()
{
    if (isElementPressUpAndFingerReleased())
        SetDeleteModeActivated(!deleteModeActivated);
    else if (!deleteModeActivated)
    {
        if (isElementPressDown())
            SetTouched(true);
        else if (isElementPressUp())
            SetTouched(false);
    }
    if (isElementPressDown())
        PlaySound();
}

// ---- Confirmation and the naming screens' ways out -----------------------------------------------

QZ_HudButtonDeleteProfileConfirmation::~QZ_HudButtonDeleteProfileConfirmation() = default;

void QZ_HudButtonDeleteProfileConfirmation::Initialize()
{
    menuManager = Game::FindObject<QZ_MenuManager>();
    profileManager = Game::FindObject<QZ_ProfileManager>();
    QZ_HudText::Initialize();
}

void QZ_HudButtonDeleteProfileConfirmation::ApplyHudElementEffects()
{
    QZ_HudText::ApplyHudElementEffects();
    if (!isElementPressUpAndFingerReleased())
        return;
    // The slot number was left in the menu manager by the tapped slot. Deleting comes before the
    // state change, so a slot reset on the profile page afterwards finds the profile gone.
    profileManager->DeleteProfile(menuManager->GetProfileSlotToDelete());
    menuManager->SetGameState(GameState::SelectProfileMenu);
}

QZ_HudButtonProfileToPlayGame::~QZ_HudButtonProfileToPlayGame() = default;

void QZ_HudButtonProfileToPlayGame::Initialize()
{
    profileManager = Game::FindObject<QZ_ProfileManager>();
    menuManager = Game::FindObject<QZ_MenuManager>();
    QZ_HudButton::Initialize();
}

// Keyboard mode ends first, whichever way the tap leads. With no usable profile the player must
// name one; with progress, level selection opens; at level 0 there is nothing to choose, so the
// first level loads directly.
void QZ_HudButtonProfileToPlayGame::ApplyHudElementEffects()
{
    QZ_HudButton::ApplyHudElementEffects();
    if (!isElementPressUpAndFingerReleased())
        return;
    inputManager->SetInputKeyboardModeActive(false);
    if (profileManager->AllProfilesAreEmptyOrCorrupted())
        menuManager->SetGameState(GameState::KeyboardInputProfileNameFirstTime);
    else if (profileManager->GetSelectedProfileLevel() != 0)
        menuManager->SetGameState(menuManager->GetDefaultSelectLevelState());
    else
        menuManager->DoFadeOutAndLoadFirstLevel();
}

QZ_HudButtonProfileBackMainMenu::~QZ_HudButtonProfileBackMainMenu() = default;

// Adds only the end of keyboard mode to the base button's handling of the tap; it sets no game
// state itself.
void QZ_HudButtonProfileBackMainMenu::ApplyHudElementEffects()
{
    QZ_HudButton::ApplyHudElementEffects();
    if (isElementPressUpAndFingerReleased())
        inputManager->SetInputKeyboardModeActive(false);
}

// kLevelData marks the fields this code reads but does not assign, such as the slot number and the
// meshes; the kRuntime ones are filled in by the methods above. The names are plain strings, so
// renaming a member does not rename its entry.
ORVEX_SCRIPT_CLASS(QZ_HudButtonProfile, GameRegistration::kModule, "", "QZ_HudButtonProfile")
{
    using namespace GameRegistration;
    using T = QZ_HudButtonProfile;
    c.Field("emptyProfile", &T::emptyProfile, kRuntime);
    c.Field("corruptedProfile", &T::corruptedProfile, kRuntime);
    c.Field("gameWorldManager", &T::gameWorldManager, kRuntime);
    c.Field("menuManager", &T::menuManager, kRuntime);
    c.Field("profileManager", &T::profileManager, kRuntime);
    c.Field("deleteProfileButton", &T::deleteProfileButton, kRuntime);
    c.Field("profileSlotNumber", &T::profileSlotNumber, kLevelData);
    c.Field("blueColorMesh", &T::blueColorMesh, kRuntime);
    c.Field("brownColorMesh", &T::brownColorMesh, kRuntime);
    c.Field("greenColorMesh", &T::greenColorMesh, kRuntime);
    c.Field("yellowColorMesh", &T::yellowColorMesh, kRuntime);
    c.Field("redColorMesh", &T::redColorMesh, kRuntime);
    c.Field("blackColorMesh", &T::blackColorMesh, kRuntime);
    c.Field("profileBar", &T::profileBar, kRuntime);
    c.Field("currentPlayerMark", &T::currentPlayerMark, kRuntime);
    c.Field("MaterialWorlds1", &T::MaterialWorlds1, kLevelData);
    c.Field("MaterialWorlds2", &T::MaterialWorlds2, kLevelData);
    c.Field("emptyMesh", &T::emptyMesh, kLevelData);
    c.Field("emptyMeshTouched", &T::emptyMeshTouched, kLevelData);
    c.Field("world1Mesh", &T::world1Mesh, kLevelData);
    c.Field("world2Mesh", &T::world2Mesh, kLevelData);
    c.Field("world3Mesh", &T::world3Mesh, kLevelData);
    c.Field("world4Mesh", &T::world4Mesh, kLevelData);
    c.Field("world5Mesh", &T::world5Mesh, kLevelData);
    c.Field("world1MeshTouched", &T::world1MeshTouched, kLevelData);
    c.Field("world2MeshTouched", &T::world2MeshTouched, kLevelData);
    c.Field("world3MeshTouched", &T::world3MeshTouched, kLevelData);
    c.Field("world4MeshTouched", &T::world4MeshTouched, kLevelData);
    c.Field("world5MeshTouched", &T::world5MeshTouched, kLevelData);
    c.Field("gameClearedMesh", &T::gameClearedMesh, kLevelData);
    c.Field("gameClearedMeshTouched", &T::gameClearedMeshTouched, kLevelData);
    c.Field("deleteMesh", &T::deleteMesh, kLevelData);
    c.Field("wasDeleteModeActivated", &T::wasDeleteModeActivated, kRuntime);
    c.Method<&T::UpdateProfileAchievements>("UpdateProfileAchievements");
    c.Method<&T::HideProfileAchievements>("HideProfileAchievements");
    c.Method<&T::ChangeMesh>("ChangeMesh");
    c.Method<&T::CheckEmptyProfileDeleteModeStuff>("CheckEmptyProfileDeleteModeStuff");
}

// The mode flag is kRuntime because joining the HUD resets it; selectedMeshB is only read here.
ORVEX_SCRIPT_CLASS(QZ_HudButtonDeleteProfile, GameRegistration::kModule, "", "QZ_HudButtonDeleteProfile")
{
    using namespace GameRegistration;
    using T = QZ_HudButtonDeleteProfile;
    c.Field("deleteModeActivated", &T::deleteModeActivated, kRuntime);
    c.Field("selectProfileTitle", &T::selectProfileTitle, kRuntime);
    c.Field("selectedMeshB", &T::selectedMeshB, kLevelData);
    c.Method<&T::SetDeleteModeActivated>("SetDeleteModeActivated");
    c.Method<&T::IsDeleteModeActivated>("IsDeleteModeActivated");
}

// Both references are looked up again in Initialize, hence kRuntime.
ORVEX_SCRIPT_CLASS(QZ_HudButtonDeleteProfileConfirmation, GameRegistration::kModule, "",
                   "QZ_HudButtonDeleteProfileConfirmation")
{
    using namespace GameRegistration;
    c.Field("menuManager", &QZ_HudButtonDeleteProfileConfirmation::menuManager, kRuntime);
    c.Field("profileManager", &QZ_HudButtonDeleteProfileConfirmation::profileManager, kRuntime);
}

ORVEX_SCRIPT_CLASS(QZ_HudButtonProfileToPlayGame, GameRegistration::kModule, "", "QZ_HudButtonProfileToPlayGame")
{
    using namespace GameRegistration;
    c.Field("profileManager", &QZ_HudButtonProfileToPlayGame::profileManager, kRuntime);
    c.Field("menuManager", &QZ_HudButtonProfileToPlayGame::menuManager, kRuntime);
}

// The class adds no fields, so there is nothing to list.
ORVEX_SCRIPT_CLASS(QZ_HudButtonProfileBackMainMenu, GameRegistration::kModule, "", "QZ_HudButtonProfileBackMainMenu") {}
