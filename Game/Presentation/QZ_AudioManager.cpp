/*
 * Keeps the books for audio requests: most calls write a trace entry, and some also change a small
 * piece of state. An effect is known by its name and its source's instance id; PlayFx adds such a
 * pair, IsFxPlaying looks for it, and StopFx or EndLevel takes it away. No timer removes a pair,
 * so an effect counts as playing until one of those two calls. The blocks at the end register the
 * classes with the script runtime.
 */
#include "Game/Presentation/QZ_AudioManager.h"

#include <algorithm>

#include "Game/Core/GameLookup.h"
#include "Game/Core/GameRegistration.h"
#include "Game/Core/GameTrace.h"

using ScriptRuntime::Ref;
using ScriptRuntime::String;

namespace
{
// A null or dead source is traced as "none", so its name is not asked for.
std::string AudioSourceName(const Ref<OrvexEngine::GameObject>& source)
{
    return Game::Alive(source) ? Game::Utf8(source->get_name()) : std::string("none");
}

// Half of the effect key. Null gives 0, so all effects started without a source share that id and
// differ by name alone. Unlike AudioSourceName this tests only the reference, not whether the
// object is alive.
int32_t AudioSourceID(const Ref<OrvexEngine::GameObject>& source)
{
    return source ? source->GetInstanceID() : 0;
}
} // namespace

QZ_AudioManager::~QZ_AudioManager() = default;
QZ_AudioComponent::~QZ_AudioComponent() = default;

void QZ_AudioManager::ScriptConstructor()
{
    isPlayFxEnabled = true;
}

namespace
{
float AudioVolumeInRange(float volume)
{
    // The negated test matters: comparisons with NaN are false, so volume < 0.0f would let NaN
    // through both checks. For example, -0.5 gives 0, 0.4 stays 0.4 and 1.7 gives 1.
    if (!(volume >= 0.0f)) // also not a number
        return 0.0f;
    return volume > 1.0f ? 1.0f : volume;
}
} // namespace

void QZ_AudioManager::SetFXVolume(float volume)
{
    m_FxVolume = AudioVolumeInRange(volume);
}

void QZ_AudioManager::SetSongVolume(float volume)
{
    m_SongVolume = AudioVolumeInRange(volume);
}

void QZ_AudioManager::SetVoiceVolume(float volume)
{
    m_VoiceVolume = AudioVolumeInRange(volume);
}

void QZ_AudioManager::SetNewSongs(bool aNewSongs)
{
    // Only a change is traced. The flag starts true, so a first call with true leaves no entry.
    if (aNewSongs != m_NewSongs)
        GameTrace::Record("audio.SetNewSongs ", aNewSongs);
    m_NewSongs = aNewSongs;
}

void QZ_AudioManager::Initialize()
{
    QZ_Manager::Initialize();
    GameTrace::Record("audio.Initialize");
}

void QZ_AudioManager::PlaySong(Ref<String> songName, bool destroyOlderSong)
{
    // destroyOlderSong goes only to the trace; the new name replaces the old one whatever its
    // value.
    GameTrace::Record("audio.PlaySong ", Game::Utf8(songName), " ", destroyOlderSong);
    currentSong = songName;
}

void QZ_AudioManager::RestartSong()
{
    GameTrace::Record("audio.RestartSong");
}

void QZ_AudioManager::StopSong()
{
    GameTrace::Record("audio.StopSong");
    currentSong = nullptr;
}

void QZ_AudioManager::FadeOutSong()
{
    GameTrace::Record("audio.FadeOutSong");
}

void QZ_AudioManager::FadeOutAllFxSounds()
{
    GameTrace::Record("audio.FadeOutAllFxSounds");
}

// Drops the effects and both object lists. The current song, the volumes and the pause flag carry
// over.
void QZ_AudioManager::EndLevel()
{
    GameTrace::Record("audio.EndLevel");
    m_PlayingFx.clear();
    m_FxObjects.clear();
    m_VoiceObjects.clear();
}

void QZ_AudioManager::InitializeLevelFx()
{
    GameTrace::Record("audio.InitializeLevelFx");
}

void QZ_AudioManager::InitializeLevelVoices()
{
    GameTrace::Record("audio.InitializeLevelVoices");
}

void QZ_AudioManager::Pause()
{
    // The effect pairs are untouched, so IsFxPlaying gives the same answer while paused.
    isPaused = true;
    GameTrace::Record("audio.Pause");
}

void QZ_AudioManager::Unpause()
{
    isPaused = false;
    GameTrace::Record("audio.Unpause");
}

bool QZ_AudioManager::PlayFx(Ref<String> name, Ref<OrvexEngine::GameObject> source, bool ignorePosition, bool fadeIn)
{
    // Traced before the checks below, so refused requests appear in the trace too.
    GameTrace::Record("audio.PlayFx ", Game::Utf8(name), " ", AudioSourceName(source), " ", ignorePosition, " ",
                      fadeIn);
    // Nothing plays without a name, or while effects are off.
    if (!name || name->GetLength() == 0 || !isPlayFxEnabled)
        return false;
    // Duplicates are kept: starting "step" twice from object 12 stores two equal pairs.
    m_PlayingFx.emplace_back(Game::Utf8(name), AudioSourceID(source));
    return true;
}

void QZ_AudioManager::StopFx(Ref<String> name, Ref<OrvexEngine::GameObject> source, bool fadeOut)
{
    GameTrace::Record("audio.StopFx ", Game::Utf8(name), " ", AudioSourceName(source), " ", fadeOut);
    const std::pair<std::string, int32_t> key(Game::Utf8(name), AudioSourceID(source));
    // std::remove moves the kept pairs forward and erase cuts off the rest, so one call clears
    // every duplicate of the key. An unknown key changes nothing, and fadeOut does not delay the
    // removal.
    m_PlayingFx.erase(std::remove(m_PlayingFx.begin(), m_PlayingFx.end(), key), m_PlayingFx.end());
}

bool QZ_AudioManager::IsFxPlaying(Ref<String> name, Ref<OrvexEngine::GameObject> source)
{
    // The key must be built exactly as in PlayFx, or the search would miss.
    const std::pair<std::string, int32_t> key(Game::Utf8(name), AudioSourceID(source));
    return std::find(m_PlayingFx.begin(), m_PlayingFx.end(), key) != m_PlayingFx.end();
}

void QZ_AudioManager::PreventFxFromPausing(Ref<String> name, Ref<OrvexEngine::GameObject> source)
{
    GameTrace::Record("audio.PreventFxFromPausing ", Game::Utf8(name), " ", AudioSourceName(source));
}

void QZ_AudioManager::StopVoice(Ref<String> name, Ref<OrvexEngine::GameObject> source, bool fadeOut)
{
    GameTrace::Record("audio.StopVoice ", Game::Utf8(name), " ", AudioSourceName(source), " ", fadeOut);
}

void QZ_AudioManager::SetNoTVMode(bool activated)
{
    noTVMode = activated;
    GameTrace::Record("audio.SetNoTVMode ", activated);
}

void QZ_AudioManager::UpdateAudio()
{
    GameTrace::Record("audio.UpdateAudio");
}

void QZ_AudioManager::AddGameObjectFx(Ref<OrvexEngine::GameObject> go)
{
    // Each id is held once and registrations are not counted: after two adds, a single remove
    // takes the object out.
    if (go && std::find(m_FxObjects.begin(), m_FxObjects.end(), go->GetInstanceID()) == m_FxObjects.end())
        m_FxObjects.push_back(go->GetInstanceID());
}

void QZ_AudioManager::RemoveGameObjectFx(Ref<OrvexEngine::GameObject> go)
{
    if (go)
        m_FxObjects.erase(std::remove(m_FxObjects.begin(), m_FxObjects.end(), go->GetInstanceID()), m_FxObjects.end());
}

void QZ_AudioManager::AddGameObjectVoice(Ref<OrvexEngine::GameObject> go)
{
    if (go && std::find(m_VoiceObjects.begin(), m_VoiceObjects.end(), go->GetInstanceID()) == m_VoiceObjects.end())
        m_VoiceObjects.push_back(go->GetInstanceID());
}

void QZ_AudioManager::RemoveGameObjectVoice(Ref<OrvexEngine::GameObject> go)
{
    if (go)
        m_VoiceObjects.erase(std::remove(m_VoiceObjects.begin(), m_VoiceObjects.end(), go->GetInstanceID()),
                             m_VoiceObjects.end());
}

ORVEX_SCRIPT_CLASS(QZ_AudioManager, GameRegistration::kModule, "", "QZ_AudioManager")
{
    using namespace GameRegistration;
    // The quoted names are separate from the C++ identifiers, so renaming a member does not change
    // the name it is registered under.
    c.Constructor(&QZ_AudioManager::ScriptConstructor);
    c.Field("isPlayFxEnabled", &QZ_AudioManager::isPlayFxEnabled, kRuntime);
    c.Field("currentSong", &QZ_AudioManager::currentSong, kRuntime);
    c.Field("isPaused", &QZ_AudioManager::isPaused, kRuntime);
    c.Field("noTVMode", &QZ_AudioManager::noTVMode, kRuntime);
    c.Method<&QZ_AudioManager::PlaySong>("PlaySong");
    c.Method<&QZ_AudioManager::StopSong>("StopSong");
    c.Method<&QZ_AudioManager::PlayFx>("PlayFx");
    c.Method<&QZ_AudioManager::StopFx>("StopFx");
    c.Method<&QZ_AudioManager::IsFxPlaying>("IsFxPlaying");
    c.Method<&QZ_AudioManager::UpdateAudio>("UpdateAudio");
}

ORVEX_SCRIPT_CLASS(QZ_AudioComponent, GameRegistration::kModule, "", "QZ_AudioComponent")
{
    using namespace GameRegistration;
    c.Field("clipName", &QZ_AudioComponent::clipName, kLevelData);
    c.Field("isLoop", &QZ_AudioComponent::isLoop, kLevelData);
}

ORVEX_SCRIPT_CLASS(QZ_Song, GameRegistration::kModule, "", "QZ_Song") {}
ORVEX_SCRIPT_CLASS(QZ_Voice, GameRegistration::kModule, "", "QZ_Voice") {}
ORVEX_SCRIPT_CLASS(QZ_AudioSourceHandler, GameRegistration::kModule, "", "QZ_AudioSourceHandler") {}
