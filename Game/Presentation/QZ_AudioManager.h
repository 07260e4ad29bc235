#pragma once

// The game's audio manager as the game core uses it until game audio lands:
// every call is recorded; it keeps the current song, the effects started and
// not stopped, and the objects whose effects and voices are registered. No
// sound plays.

#include <string>
#include <utility>
#include <vector>

#include "Game/Core/QZ_Manager.h"

class QZ_AudioManager : public QZ_Manager
{
    ORVEX_SCRIPT_OBJECT(QZ_AudioManager, QZ_Manager)
public:
    bool isPlayFxEnabled;
    ScriptRuntime::Ref<ScriptRuntime::String> currentSong;
    bool isPaused;
    bool noTVMode;

    ~QZ_AudioManager() override;
    void ScriptConstructor();
    void Initialize() override;

    void PlaySong(ScriptRuntime::Ref<ScriptRuntime::String> songName, bool destroyOlderSong);
    void RestartSong();
    void StopSong();
    void FadeOutSong();
    void FadeOutAllFxSounds();
    void EndLevel();
    void InitializeLevelFx();
    void InitializeLevelVoices();
    void Pause();
    void Unpause();
    bool PlayFx(ScriptRuntime::Ref<ScriptRuntime::String> name, ScriptRuntime::Ref<OrvexEngine::GameObject> source,
                bool ignorePosition, bool fadeIn);
    void StopFx(ScriptRuntime::Ref<ScriptRuntime::String> name, ScriptRuntime::Ref<OrvexEngine::GameObject> source,
                bool fadeOut);
    bool IsFxPlaying(ScriptRuntime::Ref<ScriptRuntime::String> name,
                     ScriptRuntime::Ref<OrvexEngine::GameObject> source);
    void PreventFxFromPausing(ScriptRuntime::Ref<ScriptRuntime::String> name,
                              ScriptRuntime::Ref<OrvexEngine::GameObject> source);
    void StopVoice(ScriptRuntime::Ref<ScriptRuntime::String> name, ScriptRuntime::Ref<OrvexEngine::GameObject> source,
                   bool fadeOut);
    void SetNoTVMode(bool activated);
    void UpdateAudio();
    void AddGameObjectFx(ScriptRuntime::Ref<OrvexEngine::GameObject> go);
    void RemoveGameObjectFx(ScriptRuntime::Ref<OrvexEngine::GameObject> go);
    void AddGameObjectVoice(ScriptRuntime::Ref<OrvexEngine::GameObject> go);
    void RemoveGameObjectVoice(ScriptRuntime::Ref<OrvexEngine::GameObject> go);
    // Volumes 0..1 (clamped), kept for the sounds of each kind; the song set.
    float GetFXVolume() const { return m_FxVolume; }
    float GetSongVolume() const { return m_SongVolume; }
    float GetVoiceVolume() const { return m_VoiceVolume; }
    void SetFXVolume(float volume);
    void SetSongVolume(float volume);
    void SetVoiceVolume(float volume);
    bool GetNewSongs() const { return m_NewSongs; }
    void SetNewSongs(bool aNewSongs);

    // Instance ids of the objects whose effects (voices) are registered, in order.
    const std::vector<int32_t>& GetFxObjects() const { return m_FxObjects; }
    const std::vector<int32_t>& GetVoiceObjects() const { return m_VoiceObjects; }

private:
    std::vector<std::pair<std::string, int32_t>> m_PlayingFx;
    std::vector<int32_t> m_FxObjects;
    std::vector<int32_t> m_VoiceObjects;
    float m_FxVolume = 1.0f;
    float m_SongVolume = 1.0f;
    float m_VoiceVolume = 1.0f;
    bool m_NewSongs = true;
};

// An audio component of a level object: its sound's name and whether it loops.
class QZ_AudioComponent : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(QZ_AudioComponent, OrvexEngine::MonoBehaviour)
public:
    ScriptRuntime::Ref<ScriptRuntime::String> clipName;
    bool isLoop;
    ~QZ_AudioComponent() override;
};

// Marks a song's object (persistent).
class QZ_Song : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(QZ_Song, OrvexEngine::MonoBehaviour)
};
// Marks a voice's object (persistent).
class QZ_Voice : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(QZ_Voice, OrvexEngine::MonoBehaviour)
};
// Marks an audio handler's object (persistent).
class QZ_AudioSourceHandler : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(QZ_AudioSourceHandler, OrvexEngine::MonoBehaviour)
};
