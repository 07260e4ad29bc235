#pragma once

// One player profile slot in memory: the name, progress, settings, the five
// minigames' results and seven ordered sets of progress marks (each value at
// most once, in the order of first addition, which is the order the save file
// lists them in). The profile manager owns one per slot and fills, writes and
// applies it; the record holds data and set operations only.

#include "Game/Base/GameState.h"
#include "Game/Base/GameWorldEnums.h"
#include "Game/Base/TerrainColor.h"
#include "Game/Presentation/QZ_TextManager.h"
#include "Host/ScriptRuntime/ScriptRuntime.h"

namespace ScriptRuntime
{
class XmlTextWriter;
}
class QZ_GameWorldManager;

class QZ_Profile : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(QZ_Profile, ScriptRuntime::Object)
public:
    template <class T>
    using ListRef = ScriptRuntime::Ref<ScriptRuntime::List<T>>;

    ScriptRuntime::Ref<ScriptRuntime::String> name;
    bool isEmpty;
    bool isCorrupted; // set only by loading, cleared only by Reset
    bool newSongs;
    Language selectedLanguage;
    int32_t level; // the highest level number reached
    int32_t lastLevelPlayed;
    HudMode hudMode;
    float fxVolume;
    float songVolume;
    float voiceVolume;
    float mouseSensibility;
    bool challengeModeActivated;
    float timePlayed; // seconds
    TerrainColor selectedBrushManagerColor;
    int32_t DevuradiduPoints;
    ScriptRuntime::Ref<ScriptRuntime::String> DevuradiduTrophy;
    int32_t RudozovozPoints;
    ScriptRuntime::Ref<ScriptRuntime::String> RudozovozTrophy;
    int32_t VadizudadaPoints;
    ScriptRuntime::Ref<ScriptRuntime::String> VadizudadaTrophy;
    int32_t VizozuzPoints;
    ScriptRuntime::Ref<ScriptRuntime::String> VizozuzTrophy;
    int32_t DuvozovazPoints;
    ScriptRuntime::Ref<ScriptRuntime::String> DuvozovazTrophy;
    ListRef<GameEvent> happenedEvents;
    ListRef<int32_t> clearedLevelsInChallengeMode;
    ListRef<UnlockedArtGallery> mUnlockedArtGallery;
    ListRef<UnlockedMinigames> mUnlockedMinigames;
    ListRef<ExtrasUnviewedMinigameEvents> mExtrasUnviewedMinigame;
    ListRef<ExtrasUnviewedArtGalleryEvents> mExtrasUnviewedArtGallery;
    ListRef<SettingsUnviewedElements> mSettingsUnviewedElements;
    float lWidth; // pixels
    float lHeight;
    bool lFullscreen;
    bool lVSync; // the selected profile's is the world manager's while it plays

    // A record as its script constructor leaves it, initialised.
    static ScriptRuntime::Ref<QZ_Profile> Create();
    void ScriptConstructor();
    // Makes the seven empty sets; once, right after construction.
    void Initialize();
    // Empties the sets and sets the progress back (the language, control
    // layout and the effects and music volumes stay); the screen size is the
    // screen's now. Records TriedInternetLanguage when asked.
    void Reset(TerrainColor defaultBrush, bool hasSeenInternetLanguage);
    // Writes the record's rows of the profile document into an open writer.
    void SaveProfileStuff(ScriptRuntime::Ref<ScriptRuntime::XmlTextWriter> xmlWriter,
                          ScriptRuntime::Ref<QZ_GameWorldManager> gameWorldManager);

    // Each Set adds the value when absent and says so; each Remove removes it
    // when present and says so.
    bool SetGameEventHappened(GameEvent e);
    bool RemoveEventHappened(GameEvent e);
    bool EventHappened(GameEvent e) const;
    bool SetClearedLevelInChallengeMode(int32_t level);
    bool HasClearedLevelInChallengeMode(int32_t level) const;
    bool SetUnlockedMinigameHappened(UnlockedMinigames e);
    bool RemoveUnlockedMinigameHappened(UnlockedMinigames e);
    bool UnlockedMinigameHappened(UnlockedMinigames e) const;
    int32_t GetUnlockedMinigameCount() const;
    bool SetUnlockedArtGalleryHappened(UnlockedArtGallery e);
    bool RemoveUnlockedArtGalleryHappened(UnlockedArtGallery e);
    bool UnlockedArtGalleryHappened(UnlockedArtGallery e) const;
    int32_t GetUnlockedArtGalleryCount() const;
    bool SetUnviewedMinigame(ExtrasUnviewedMinigameEvents e);
    bool RemoveUnviewedMinigame(ExtrasUnviewedMinigameEvents e);
    bool UnviewedMinigameHappened(ExtrasUnviewedMinigameEvents e) const;
    int32_t GetUnviewedMinigameCount() const;
    bool SetUnviewedArtGallery(ExtrasUnviewedArtGalleryEvents e);
    bool RemoveUnviewedArtGallery(ExtrasUnviewedArtGalleryEvents e);
    bool UnviewedArtGalleryHappened(ExtrasUnviewedArtGalleryEvents e) const;
    int32_t GetUnviewedArtGalleryCount() const;
    bool SetUnviewedSettings(SettingsUnviewedElements e);
    bool RemoveUnviewedSettings(SettingsUnviewedElements e);
    bool UnviewedSettingsHappened(SettingsUnviewedElements e) const;
    int32_t GetUnviewedSettingsCount() const;
};
