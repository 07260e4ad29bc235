/*
 * Declares one manager that holds the state of three sound families, song, effects and voices,
 * side by side. Callers name a sound by clip and source object; the two are turned into a key, and
 * the key leads to a component in that family's map. The short PlayFx, StopFx, PlayVoice and
 * StopVoice forms only fill in false for the omitted flags and pass the call on to the fullest
 * form. The families stay separate apart from one link: a voice factor enters the effects' target
 * volume.
 */
#pragma once

// The game's sound manager: the current song (two recorded sets, fades), the
// voices (played at once or through a first-in first-out queue, ducking the
// effects while a queued one plays, fades, marks that make a voice give way
// to the next) and the effects (played only when their source is audible
// from the camera; looping ones requested while inaudible wait and start by
// themselves, and fade out when their source leaves). A sound is keyed by
// its clip name followed by its source object's instance id. Every sound
// plays through the source pool's handlers; the manager never touches an
// engine source. The song operations are in QZ_AudioManagerSongs.cpp.

#include <string>
#include <vector>

#include "Game/Base/QZ_Manager.h"
#include "Game/Presentation/Audio/QZ_AudioSourceManager.h"

// Forward declarations are enough while these classes are only named inside Ref in this header. A
// source file that uses their members has to include their own headers.
class QZ_CameraControl;
class QZ_ScreenMap;
class QZ_GameWorld;
class QZ_TextManager;
class QZ_ScreenArea;

// A looping effect the manager watches: its source, fade-in request, clip name and key.
struct AudioComponentWithGameObject
{
    ScriptRuntime::Ref<OrvexEngine::GameObject> gameObjectWhereFxComesFrom;
    // False unless set, so an entry built without touching it asks for no fade-in. The manager has
    // a field of the same name that is a list of components, not a flag.
    bool fadeInFx = false;
    ScriptRuntime::Ref<ScriptRuntime::String> fxName;
    ScriptRuntime::Ref<ScriptRuntime::String> name;

    // C++ gives a struct no equality by itself, so a search such as std::find over the manager's
    // two watch vectors needs this operator.
    bool operator==(const AudioComponentWithGameObject& other) const;
};

// Effects and voices have the same layout: a map of components by key, plus side lists for paused,
// fading in, fading out and exempt from pausing. The map and the side lists are separate
// containers, so taking a component out of one leaves it in the others; code that removes a sound
// has to think of all of them.
class QZ_AudioManager : public QZ_Manager
{
    ORVEX_SCRIPT_OBJECT(QZ_AudioManager, QZ_Manager)
public:
    using ComponentRef = ScriptRuntime::Ref<QZ_AudioComponent>;
    using ComponentList = ScriptRuntime::Ref<ScriptRuntime::List<ComponentRef>>;
    using ComponentMap =
        ScriptRuntime::Ref<ScriptRuntime::Dictionary<ScriptRuntime::Ref<ScriptRuntime::String>, ComponentRef>>;
    using KeyList = ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<ScriptRuntime::String>>>;

    bool mute;
    int32_t initialNumOfHandlers;
    ScriptRuntime::Ref<QZ_CameraControl> cam;
    ScriptRuntime::Ref<QZ_ScreenMap> screenM;
    ScriptRuntime::Ref<QZ_GameWorld> gameWorldManager;
    ScriptRuntime::Ref<QZ_AudioSourceManager> audioSourceManager;
    ScriptRuntime::Ref<ScriptRuntime::String> currentSongName;
    ComponentRef Song;
    bool isPlayFxEnabled;
    ComponentMap Fx;
    ComponentList pausedSounds;
    ComponentList fadeInFx;
    ComponentList fadeOutFx;
    ComponentList preventFromPausingFx;
    ComponentMap Voice;
    ComponentList pausedVoice;
    ComponentList fadeInVoice;
    ComponentList fadeOutVoice;
    // Holds keys, not components as the fade lists do, so a mark has to be looked up in Voice
    // before its component can be reached.
    KeyList voicesToFadeOutWhenAnotherIsPlayed;
    ComponentList preventFromPausingVoice;
    KeyList voicePlayList;
    ComponentRef currentVoice;
    ComponentMap loadedSongs;
    // Entries of both watch lists are held by value. Erasing or appending invalidates vector
    // iterators and references, so moving an entry to the other list means copying it before it is
    // erased.
    std::vector<AudioComponentWithGameObject> outOfScreenLoopsFxPlaying;
    std::vector<AudioComponentWithGameObject> insideScreenLoopsFxPlaying;
    // At 0.5, a frame of 0.1 s moves the volume by 0.05, and a fade from 1 to 0 takes 2 s.
    float fadeOutSongSpeed; // volume units per second
    float fadeInSongSpeed;
    // Kept apart from songVolume: SongTargetVolume reads only songVolume and its modifier, so the
    // level of a running fade never changes the target.
    float fadingOutSongVolume;
    bool fadingOutSong;
    float fadingInSongVolume;
    bool fadingInSong;
    float defaultFxVolume;
    float defaultSongVolume;
    float defaultVoicesVolume;
    float fxVolume;
    float songVolume;
    float voiceVolume;
    bool noTvModeActivated;
    // Modifiers scale the set volumes without overwriting them. A modifier of 0 brings its
    // family's target to 0, and putting it back restores the earlier level.
    float fxVolumeModifier;
    float songVolumeModifier;
    float voiceVolumeModifier;
    float fadeInFxSpeed;
    float fadeOutFxSpeed;
    float fadeInVoiceSpeed;
    float fadeOutVoiceSpeed;
    // This keeps a fade from leaping after a hitch: at a speed of 1 per second, a frame of 0.8 s
    // would take off 0.8 in one step. A limit below the usual frame time would stop fades from
    // moving at all.
    float maxTimeToUpdateFades; // seconds: a longer frame advances no fade
    bool fxPaused;
    bool songPaused;
    bool voicePaused;
    bool mNewSongs;
    // Enters only FxTargetVolume, so songs and voices are not ducked. With fxVolume 0.8, a
    // modifier of 1 and a factor of 0.5, the effects' target is 1 * (0.5 * 0.8) = 0.4; a factor of
    // 1 leaves effects as they are.
    float playingVoiceFXFactor;
    float minPlayingVoiceFXFactor;
    KeyList songsToRemove;

    ~QZ_AudioManager() override;
    void ScriptConstructor();

    // ---- Life cycle and level -----------------------------------------------------
    void Initialize() override;
    void InitializeLevelFx();
    void InitializeLevelVoices();
    void AddFx(ComponentRef audioComponent);
    void AddVoice(ComponentRef audioComponent);
    void RemoveFx(ComponentRef audioComponent);
    void RemoveVoice(ComponentRef audioComponent);
    void AddGameObjectFx(ScriptRuntime::Ref<OrvexEngine::GameObject> go);
    void AddGameObjectVoice(ScriptRuntime::Ref<OrvexEngine::GameObject> go);
    void RemoveGameObjectFx(ScriptRuntime::Ref<OrvexEngine::GameObject> go);
    void RemoveGameObjectVoice(ScriptRuntime::Ref<OrvexEngine::GameObject> go);
    static bool IsVoice(const ComponentRef& audioComponent);
    bool IsSong(const ComponentRef& audioComponent) const;
    // The same clip on two objects gives two keys, so one can be stopped or faded without touching
    // the other.
    static ScriptRuntime::Ref<ScriptRuntime::String> GetFxName(ScriptRuntime::Ref<ScriptRuntime::String> name,
                                                               ScriptRuntime::Ref<OrvexEngine::GameObject> source);
    // Gives exactly the key GetFxName gives. A key alone therefore does not tell a voice from an
    // effect; the map it is looked up in does.
    static ScriptRuntime::Ref<ScriptRuntime::String> GetVoiceName(ScriptRuntime::Ref<ScriptRuntime::String> name,
                                                                  ScriptRuntime::Ref<OrvexEngine::GameObject> source)
    {
        return GetFxName(name, source);
    }
    void EndLevel();
    void Reset();
    void UpdateAudio();
    void PlayRandomSound(int32_t randomSize);
    bool IsPlayFXEnabled() const { return isPlayFxEnabled; }
    void EnablePlayFX() { isPlayFxEnabled = true; }
    // A plain flag, not a counter: after two calls to DisablePlayFX, one EnablePlayFX turns
    // effects on again.
    void DisablePlayFX() { isPlayFxEnabled = false; }

    // ---- Effects ----------------------------------------------------------------------
    bool PlayFx(ScriptRuntime::Ref<ScriptRuntime::String> fxname, ScriptRuntime::Ref<OrvexEngine::GameObject> source)
    {
        return PlayFx(fxname, source, false, false);
    }
    bool PlayFx(ScriptRuntime::Ref<ScriptRuntime::String> fxname, ScriptRuntime::Ref<OrvexEngine::GameObject> source,
                bool ignorePosition)
    {
        return PlayFx(fxname, source, ignorePosition, false);
    }
    // Both shorter overloads end here. The two flags are adjacent bools, so a swap still compiles;
    // a single third argument of true sets ignorePosition, not fadeIn.
    bool PlayFx(ScriptRuntime::Ref<ScriptRuntime::String> fxname, ScriptRuntime::Ref<OrvexEngine::GameObject> source,
                bool ignorePosition, bool fadeIn);
    // name and fxname have the same type, so the compiler will not catch them being passed in the
    // wrong order.
    bool PlayFxIfIsClose(ScriptRuntime::Ref<ScriptRuntime::String> name,
                         ScriptRuntime::Ref<ScriptRuntime::String> fxname,
                         ScriptRuntime::Ref<OrvexEngine::GameObject> source, bool ignorePosition, bool fadeIn);
    bool IsFxClose(ScriptRuntime::Ref<OrvexEngine::GameObject> source, bool ignorePosition);
    bool IsAtCameraScreen(ScriptRuntime::Ref<OrvexEngine::GameObject> source);
    bool IsCloseToCamera(ScriptRuntime::Ref<OrvexEngine::GameObject> source);
    bool IsOnSameScreen(ScriptRuntime::Ref<QZ_ScreenArea> screen, OrvexEngine::Vector3 position);
    void StopFx(ScriptRuntime::Ref<ScriptRuntime::String> fxname, ScriptRuntime::Ref<OrvexEngine::GameObject> source)
    {
        StopFx(fxname, source, false);
    }
    void StopFx(ScriptRuntime::Ref<ScriptRuntime::String> fxname, ScriptRuntime::Ref<OrvexEngine::GameObject> source,
                bool fadeOut);
    bool IsFxPlaying(ScriptRuntime::Ref<ScriptRuntime::String> fxname,
                     ScriptRuntime::Ref<OrvexEngine::GameObject> source);
    // Expects a finished key, while IsFxPlaying takes the clip name and source. Build it with
    // GetFxName first; a bare clip name lacks the instance id.
    bool OutOfScreenFxContains(const ScriptRuntime::Ref<ScriptRuntime::String>& key) const;
    void PreventFxFromPausing(ScriptRuntime::Ref<ScriptRuntime::String> fxname,
                              ScriptRuntime::Ref<OrvexEngine::GameObject> source);
    void PauseAllFxSounds();
    void UnpauseAllFxSounds();
    void StopAllFxSounds();
    void FadeOutAllFxSounds();
    void SetFXVolume(float volume);
    // Returns the set volume without modifier or ducking; FxTargetVolume gives the scaled value.
    float GetFXVolume() const { return fxVolume; }

    // ---- Voices ---------------------------------------------------------------------------
    void PlayVoice(ScriptRuntime::Ref<ScriptRuntime::String> voicename,
                   ScriptRuntime::Ref<OrvexEngine::GameObject> source)
    {
        PlayVoice(voicename, source, false);
    }
    void PlayVoice(ScriptRuntime::Ref<ScriptRuntime::String> voicename,
                   ScriptRuntime::Ref<OrvexEngine::GameObject> source, bool ignoreVoiceList);
    void AboutToPlayAVoice();
    void StopVoice(ScriptRuntime::Ref<ScriptRuntime::String> voicename,
                   ScriptRuntime::Ref<OrvexEngine::GameObject> source)
    {
        StopVoice(voicename, source, false);
    }
    void StopVoice(ScriptRuntime::Ref<ScriptRuntime::String> voicename,
                   ScriptRuntime::Ref<OrvexEngine::GameObject> source, bool fadeOut);
    void FadeOutWhenAnotherVoiceIsPlayed(ScriptRuntime::Ref<ScriptRuntime::String> voicename,
                                         ScriptRuntime::Ref<OrvexEngine::GameObject> source);
    // A voice waiting its turn is not yet playing, so code that asks whether a voice is still to
    // be heard needs this check as well as IsVoicePlaying.
    bool IsVoiceInQueue(ScriptRuntime::Ref<ScriptRuntime::String> voicename,
                        ScriptRuntime::Ref<OrvexEngine::GameObject> source) const;
    bool IsVoicePlaying(ScriptRuntime::Ref<ScriptRuntime::String> voicename,
                        ScriptRuntime::Ref<OrvexEngine::GameObject> source) const;
    // Only queue-started voices count.
    bool IsVoicePlaying() const;
    void PreventVoiceFromPausing(ScriptRuntime::Ref<ScriptRuntime::String> voicename,
                                 ScriptRuntime::Ref<OrvexEngine::GameObject> source);
    void PauseAllVoiceSounds();
    void UnpauseAllVoiceSounds();
    void StopAllVoiceSounds();
    void FadeOutAllVoiceSounds();
    void StopAllVoiceAndFx();
    void SetVoiceVolume(float volume);
    float GetVoiceVolume() const { return voiceVolume; }

    // ---- Songs (QZ_AudioManagerSongs.cpp) ---------------------------------------------------
    void PlaySong(ScriptRuntime::Ref<ScriptRuntime::String> songName, bool destroyOlderSong);
    void PreloadSong(ScriptRuntime::Ref<ScriptRuntime::String> songName);
    // The non-const reference lets the call hand back a component besides the returned object.
    // Pass a local variable, not the Song field, if the current song must stay as it is.
    ScriptRuntime::Ref<OrvexEngine::Object> FindSongPrefab(ScriptRuntime::Ref<ScriptRuntime::String> songName,
                                                           ComponentRef& audioComponent);
    void SetNewSongs(bool aNewSongs);
    // Read from the same flag as GetNewSongs, so the two answers are always opposite.
    bool OldSongs() const { return !mNewSongs; }
    bool GetNewSongs() const { return mNewSongs; }
    ScriptRuntime::Ref<ScriptRuntime::String> GetSongName() const;
    void FadeInSong();
    void FadeOutSong();
    void RestartSong();
    void StopSong();
    void PlayCurrentSong();
    void PauseSong();
    void UnpauseSong(bool fadeIn);
    void SetSongPosition(float timePosition);
    bool IsSongPaused() const { return songPaused; }
    void SetSongVolume(float volume);
    float GetSongVolume() const { return songVolume; }
    void RemoveUnusedLoadedSongs();

    // ---- Pause and TV mode ------------------------------------------------------------------------
    void Pause();
    void Unpause();
    void SetNoTVMode(bool activated);
    void AssignToCurrentTVMode(ComponentRef audioComponent);

    // The target volumes.
    float FxTargetVolume() const { return fxVolumeModifier * (playingVoiceFXFactor * fxVolume); }
    // Takes no ducking factor, unlike the effects' target: a voice does not lower itself.
    float VoiceTargetVolume() const { return voiceVolumeModifier * voiceVolume; }
    float SongTargetVolume() const { return songVolumeModifier * songVolume; }

private:
    // AddFx and AddVoice for one of a level's components bound in turn.
    void AddFx(ComponentRef audioComponent, int32_t& freeHandlersFrom);
    // freeHandlersFrom is a reference, so one variable can be carried through a run of calls, each
    // taking up the value the last one left. It has to be a variable, not a literal.
    void AddVoice(ComponentRef audioComponent, int32_t& freeHandlersFrom);
    // The map is a parameter because Fx, Voice and loadedSongs share one type, so one lookup can
    // serve them all.
    ComponentRef Registered(const ComponentMap& map, const ScriptRuntime::Ref<ScriptRuntime::String>& key) const;
    // skip is a second result, so read it before using the returned object.
    ScriptRuntime::Ref<OrvexEngine::GameObject> FxSourceOf(const ComponentRef& c, bool& skip) const;
    bool SongExists() const;
    void UpdateSongFades(float dt);
    void UpdateVoices(float dt);
    // FxTargetVolume reads playingVoiceFXFactor, so a change to that factor reaches the effects in
    // the same frame only if it is made before their volumes are set.
    void UpdateEffects(float dt);
};
