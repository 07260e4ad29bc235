/*
 * Declares two families of HUD buttons and the picture panel that the first family drives. A
 * minigame button keeps its state between calls in two flags: mLocked, fixed when it is added, and
 * mActivated, which carries a click over to a later Update. The song buttons put all their
 * behavior in one base class, and the two derived classes answer which set they stand for and who
 * their partner is. What the pair has in common is not a member here but the profile's flag, read
 * through IsOwnSetChosen.
 */
#pragma once

// The extras menu's minigame buttons (locked until unlocked, showing the
// trophy won and a mark until visited, loading the minigame behind the
// loading screen), the extras panel's picture of the selected minigame, and
// the settings menu's pair of buttons choosing the new or the old song set.

#include "Game/Base/GameWorldEnums.h"
#include "Game/Widgets/QZ_HudButton.h"
#include "Game/World/QZ_GameWorldManager.h"

// Only Refs to these types appear below, so declarations are enough. The destructors are defaulted
// in the .cpp, where the full headers are included.
class QZ_HudLoading;
class QZ_HudPuntuationExtras;
class QZ_ProfileManager;

class QZ_HudButtonArcadeExtras : public QZ_HudElementTextured
{
    ORVEX_SCRIPT_OBJECT(QZ_HudButtonArcadeExtras, QZ_HudElementTextured)
public:
    ScriptRuntime::Ref<OrvexEngine::Mesh> DevuradiduMesh;
    ScriptRuntime::Ref<OrvexEngine::Mesh> RudozovozMesh;
    ScriptRuntime::Ref<OrvexEngine::Mesh> VadizudadaMesh;
    ScriptRuntime::Ref<OrvexEngine::Mesh> VizozuzMesh;
    ScriptRuntime::Ref<OrvexEngine::Mesh> DuvozovazMesh;
    // Set in Initialize; while it is null SetArcadeGame changes nothing.
    ScriptRuntime::Ref<OrvexEngine::MeshFilter> meshFilter;

    ~QZ_HudButtonArcadeExtras() override;
    void Initialize() override;
    void Reset() override;
    // A name outside the five minigames keeps the picture shown.
    void SetArcadeGame(ScriptRuntime::Ref<ScriptRuntime::String> aName);
};

// The order of use is Initialize, which finds the partners, then OnAddedToHudManager, which sets
// mLocked, then touches and selection.
class QZ_HudButtonLoadLevelMinigame : public QZ_HudButton
{
    ORVEX_SCRIPT_OBJECT(QZ_HudButtonLoadLevelMinigame, QZ_HudButton)
public:
    ScriptRuntime::Ref<QZ_GameWorldManager> gameWorldManager;
    ScriptRuntime::Ref<QZ_HudLoading> hudLoading;
    ScriptRuntime::Ref<QZ_ProfileManager> mProfileManager;
    // Serves three purposes: the level to load, the first part of the trophy object's name, and
    // the key for the profile's trophy.
    ScriptRuntime::Ref<ScriptRuntime::String> LevelToLoad;
    // Key for the panel, separate from LevelToLoad; the picture changes only if it is one of the
    // five minigame names.
    ScriptRuntime::Ref<ScriptRuntime::String> ArcadeName;
    ScriptRuntime::Ref<QZ_HudButtonArcadeExtras> mArcadeTexture;
    ScriptRuntime::Ref<QZ_HudPuntuationExtras> mPuntuationLabel;
    bool mActivated; // a click waits for the loading screen
    // A scene object found by name, not necessarily a child of the button, so the button has to
    // hide it when it is removed.
    ScriptRuntime::Ref<OrvexEngine::GameObject> mTrophy;
    ScriptRuntime::Ref<OrvexEngine::Mesh> TrophyBronce;
    ScriptRuntime::Ref<OrvexEngine::Mesh> TrophyPlata;
    ScriptRuntime::Ref<OrvexEngine::Mesh> TrophyOro;
    UnlockedMinigames MinigameEventToUnlock;
    ScriptRuntime::Ref<OrvexEngine::Mesh> LockedMesh;
    // Refreshed in OnAddedToHudManager and read by Reset and OnRemovedFromHudManager; it does not
    // follow an unlock that happens while the button is on screen.
    bool mLocked;
    ExtrasUnviewedMinigameEvents UnviewedMinigameEventToClear;
    ScriptRuntime::Ref<OrvexEngine::GameObject> mNewContent;

    ~QZ_HudButtonLoadLevelMinigame() override;
    void Initialize() override;
    void OnAddedToHudManager() override;
    void OnRemovedFromHudManager() override;
    void Reset() override;
    void SetTouched(bool touched) override;
    void SetSelected(bool selected) override;
    void ApplyHudElementEffects() override;
    void Update() override;
    void PutTrophy();
    void ResetTrophy();

private:
    void ShowInPanel();
};

// Common base of the pair. The chosen set is not stored here but worked out from the profile, so a
// change made elsewhere shows the next time the button is redrawn.
class QZ_HudButtonSongs : public QZ_HudButton
{
    ORVEX_SCRIPT_OBJECT(QZ_HudButtonSongs, QZ_HudButton)
public:
    ScriptRuntime::Ref<QZ_ProfileManager> mProfileManager;
    ScriptRuntime::Ref<OrvexEngine::GameObject> mNewContent;
    ScriptRuntime::Ref<QZ_GameWorldManager> mGameWorldManager;
    // Event that SetSongs clears when the player picks this set.
    SettingsUnviewedElements UnviewedEvent;
    // Shown for the set in use while it is pressed or selected; once deselected it falls back to
    // touchedMesh.
    ScriptRuntime::Ref<OrvexEngine::Mesh> SelectedTouchedMesh;
    // Partner assigned from outside this code, whose picture SetSongs puts back to normal;
    // OtherKind gives the partner found by type.
    ScriptRuntime::Ref<QZ_HudButtonSongs> OtherSongButton;

    ~QZ_HudButtonSongs() override;
    void Initialize() override;
    void OnAddedToHudManager() override;
    void OnRemovedFromHudManager() override;
    void SetTouched(bool touched) override;
    void SetSelected(bool selected) override;
    void ApplyHudElementEffects() override;
    void SetNotSelectedNotTouched();
    void SetTouchedAndSelected();
    void ForceNormalMesh();
    void SetSongs();

protected:
    // True for the new set's button.
    virtual bool ChoosesNewSongs() const { return true; }
    // Null means no partner, and SetTouched then leaves out clearing it.
    virtual QZ_HudButtonSongs* OtherKind() const { return nullptr; }
    bool IsOwnSetChosen() const;
    void SetMark(bool on);
    void Remeasure();
};

// The two classes hold Refs to one another, so one of them has to be declared ahead.
class QZ_HudButtonOldSongs;

class QZ_HudButtonNewSongs : public QZ_HudButtonSongs
{
    ORVEX_SCRIPT_OBJECT(QZ_HudButtonNewSongs, QZ_HudButtonSongs)
public:
    ScriptRuntime::Ref<QZ_HudButtonOldSongs> oldSongsButton;

    ~QZ_HudButtonNewSongs() override;
    void Initialize() override;
    void OnAddedToHudManager() override;

protected:
    QZ_HudButtonSongs* OtherKind() const override;
};

class QZ_HudButtonOldSongs : public QZ_HudButtonSongs
{
    ORVEX_SCRIPT_OBJECT(QZ_HudButtonOldSongs, QZ_HudButtonSongs)
public:
    ScriptRuntime::Ref<QZ_HudButtonNewSongs> newSongsButton;

    ~QZ_HudButtonOldSongs() override;
    void Initialize() override;
    void OnAddedToHudManager() override;

protected:
    // Overrides the base's true, and so turns round both the test in IsOwnSetChosen and the value
    // SetSongs stores.
    bool ChoosesNewSongs() const override { return false; }
    QZ_HudButtonSongs* OtherKind() const override;
};
