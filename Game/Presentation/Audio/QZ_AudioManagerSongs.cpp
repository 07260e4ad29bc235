// The song operations of QZ_AudioManager: one current song, kept across level
// loads, in two recorded sets (the new set's names end in a two-character
// suffix), faded in when it starts and faded out on request; preloaded songs
// are kept until the next level end unless one becomes the current song.

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameTrace.h"
#include "Game/Presentation/Audio/AudioTexts.h"
#include "Game/Presentation/Audio/QZ_AudioManager.h"
#include "ScriptAPI/Resources.h"
#include "ScriptAPI/Transform.h"

using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ComponentRef = QZ_AudioManager::ComponentRef;

namespace
{
constexpr size_t kSongSuffixLength = 2;
// SetNewSongs, GetSongName and RemoveUnusedLoadedSongs cut the suffix off by its length, so a
// suffix of another length must stop the build here rather than leave wrong song names.
static_assert(std::char_traits<char>::length(AudioTexts::kNewSongsSuffix) == kSongSuffixLength);

bool SongEndsWithSuffix(const std::string& name)
{
    // The size test comes first because the subtraction would wrap around for a name shorter than
    // the suffix.
    return name.size() >= kSongSuffixLength &&
           name.compare(name.size() - kSongSuffixLength, kSongSuffixLength, AudioTexts::kNewSongsSuffix) == 0;
}

// The song object's instance, so that a trace shows whether a level start
// went on with the song object it found or started another.
int32_t SongInstance(const ComponentRef& song)
{
    // Dereferences the component straight away, so callers check SongExists first.
    return song->get_gameObject()->GetInstanceID();
}

// A song object from its resource at the origin, or null when there is none.
Ref<OrvexEngine::GameObject> InstantiateSong(const std::string& name)
{
    Ref<OrvexEngine::Object> prefab = OrvexEngine::Resources::Load(String::FromUtf8(AudioTexts::kSongPrefix + name));
    if (!Game::Alive(prefab))
        return nullptr;
    return ScriptRuntime::As<OrvexEngine::GameObject>(Ref<ScriptRuntime::Object>(OrvexEngine::Object::Instantiate(
        prefab, OrvexEngine::Vector3(0.0f, 0.0f, 0.0f), OrvexEngine::Quaternion::get_identity())));
}
} // namespace

void QZ_AudioManager::PlaySong(Ref<String> songName, bool destroyOlderSong)
{
    GameTrace::Record("audio.PlaySong ", Game::Utf8(songName), " ", destroyOlderSong);
    const std::string base = Game::Utf8(songName);
    // The full name serves as resource name, as key in loadedSongs and as currentSongName; base is
    // kept for finding the other set's recording below.
    const Ref<String> name = String::FromUtf8(mNewSongs ? base + AudioTexts::kNewSongsSuffix : base);
    // No name (in either set, so not the bare new-set suffix either) only
    // stops the song; its name stays.
    if (base.empty())
    {
        if (SongExists())
            Song->Stop();
        return;
    }
    // Full names are compared, so the same song in the other set counts as a different one. A
    // match is not started afresh: it survives the next load and a running fade-out is called off.
    if (SongExists() && currentSongName && currentSongName->View() == name->View())
    {
        GameTrace::Record("audio.SongGoesOn ", Game::Utf8(name), " ", SongInstance(Song),
                          Song->IsPlaying() ? " playing" : " silent");
        OrvexEngine::Object::DontDestroyOnLoad(Ref<OrvexEngine::Object>(Song->get_gameObject()));
        fadingOutSong = false;
        return;
    }
    // The old song has to stop before FindSongPrefab runs, because that call overwrites Song, with
    // null when the new one is not loaded yet.
    if (SongExists())
        Song->Stop();
    Ref<OrvexEngine::Object> found = FindSongPrefab(name, Song);
    // Stored even if loading fails below, so a later SetNewSongs still knows which song to try in
    // the other set.
    currentSongName = name;
    if (!Game::Alive(found))
    {
        Ref<OrvexEngine::GameObject> instance = InstantiateSong(Game::Utf8(name));
        // Loads the twin from the other set, so that SetNewSongs can switch without loading then.
        // With the new set off, "Cave" is played and "Cave" plus the suffix is preloaded.
        PreloadSong(String::FromUtf8(mNewSongs ? base : base + AudioTexts::kNewSongsSuffix));
        if (Game::Alive(instance))
        {
            Song = instance->GetComponent<QZ_AudioComponent>();
            found = Ref<OrvexEngine::Object>(instance);
        }
    }
    if (SongExists())
    {
        // A song that still holds its own handler plays on it again rather
        // than taking another one from the pool each time it starts.
        if (!Song->BoundHandler())
            audioSourceManager->AssignAudioSourceHandler(Song);
        OrvexEngine::Object::DontDestroyOnLoad(Ref<OrvexEngine::Object>(Song->get_gameObject()));
        if (!loadedSongs->ContainsKey(name))
            loadedSongs->set_Item(name, Song);
        GameTrace::Record("audio.SongStarts ", Game::Utf8(name), " ", SongInstance(Song));
        Song->Play();
        // The volume must be 0 before FadeInSong, which takes the current volume as the start of
        // its rise.
        Song->SetVolume(0.0f);
        FadeInSong();
    }
    fadingOutSong = false;
}

// Writes audioComponent on both paths: the live component on a hit, null on a miss. An entry whose
// object has been destroyed counts as a miss.
Ref<OrvexEngine::Object> QZ_AudioManager::FindSongPrefab(Ref<String> songName, ComponentRef& audioComponent)
{
    ComponentRef found;
    if (loadedSongs && songName && loadedSongs->TryGetValue(songName, found) && Game::Alive(found))
    {
        audioComponent = found;
        return Ref<OrvexEngine::Object>(found->get_gameObject());
    }
    audioComponent = nullptr;
    return nullptr;
}

// Binds no handler here; PlaySong does that when the song starts. A missing resource leaves no
// entry, so a later call looks for it again.
void QZ_AudioManager::PreloadSong(Ref<String> songName)
{
    ComponentRef existing;
    if (Game::Alive(FindSongPrefab(songName, existing)))
        return;
    Ref<OrvexEngine::GameObject> instance = InstantiateSong(Game::Utf8(songName));
    if (!Game::Alive(instance))
        return;
    ComponentRef c = instance->GetComponent<QZ_AudioComponent>();
    OrvexEngine::Object::DontDestroyOnLoad(Ref<OrvexEngine::Object>(instance));
    if (!loadedSongs->ContainsKey(songName))
        loadedSongs->set_Item(songName, c);
}

void QZ_AudioManager::SetNewSongs(bool aNewSongs)
{
    if (aNewSongs == mNewSongs)
        return;
    GameTrace::Record("audio.SetNewSongs ", aNewSongs);
    // Has to change before PlaySong below, which picks the set from this flag.
    mNewSongs = aNewSongs;
    std::string name = Game::Utf8(currentSongName);
    if (name.empty())
        return;
    // currentSongName still carries the old set's ending, and PlaySong wants the bare name. Going
    // to the old set, "Cave" plus the suffix is 6 characters and is cut to 4, "Cave"; going to the
    // new set, "Cave" passes through and PlaySong adds the suffix.
    if (SongEndsWithSuffix(name))
        name.resize(name.size() - kSongSuffixLength);
    PlaySong(String::FromUtf8(name), false);
}

Ref<String> QZ_AudioManager::GetSongName() const
{
    const std::string name = Game::Utf8(currentSongName);
    // PlaySong appends the suffix whenever the new set is on, so cutting by length is enough.
    // Callers get the bare name in both sets, and an empty string rather than null before a first
    // song.
    if (mNewSongs && name.size() > kSongSuffixLength)
        return String::FromUtf8(name.substr(0, name.size() - kSongSuffixLength));
    return currentSongName ? currentSongName : String::FromUtf8("");
}

void QZ_AudioManager::FadeInSong()
{
    if (!SongExists())
        return;
    if (!Song->IsPlaying())
    {
        Song->Play();
        Song->SetVolume(0.0f);
    }
    // Starts from the volume as it is now, so a fade-in that interrupts a fade-out rises from
    // where that had got to instead of jumping.
    fadingInSongVolume = Song->GetVolume();
    fadingInSong = true;
    fadingOutSong = false;
}

void QZ_AudioManager::FadeOutSong()
{
    GameTrace::Record("audio.FadeOutSong");
    if (fadingOutSong)
        return;
    // Remembers the starting level that UpdateSongFades lowers step by step; songVolume stands in
    // when there is no song to ask.
    fadingOutSongVolume = SongExists() ? Song->GetVolume() : songVolume;
    fadingOutSong = true;
    fadingInSong = false;
}

void QZ_AudioManager::RestartSong()
{
    GameTrace::Record("audio.RestartSong");
    if (!SongExists())
        return;
    Song->Stop();
    Song->Play();
    // Silenced before FadeInSong for the same reason as in PlaySong: otherwise the rise would
    // begin at the old volume.
    Song->SetVolume(0.0f);
    FadeInSong();
}

void QZ_AudioManager::StopSong()
{
    GameTrace::Record("audio.StopSong");
    if (SongExists())
    {
        Song->Stop();
        // Must be read before the flags are cleared below. It finishes an interrupted fade-out at
        // silence instead of leaving a half-lowered volume.
        if (fadingOutSong)
            Song->SetVolume(0.0f);
    }
    fadingOutSong = fadingInSong = false;
}

void QZ_AudioManager::PlayCurrentSong()
{
    if (SongExists() && !Song->IsPlaying())
    {
        Song->Play();
        // A finished fade-out leaves the song paused at volume 0, so without this line it would
        // resume unheard. No fade is started.
        Song->SetVolume(SongTargetVolume());
    }
}

void QZ_AudioManager::PauseSong()
{
    if (SongExists())
        Song->Pause();
}

void QZ_AudioManager::UnpauseSong(bool fadeIn)
{
    if (!SongExists())
        return;
    Song->Play();
    // Without fadeIn the volume stays as it was when the song was paused.
    if (fadeIn)
    {
        Song->SetVolume(0.0f);
        FadeInSong();
    }
}

void QZ_AudioManager::SetSongPosition(float timePosition)
{
    if (SongExists())
        Song->SetPosition(timePosition);
}

void QZ_AudioManager::SetSongVolume(float volume)
{
    songVolume = !(volume >= 0.0f) ? 0.0f : (volume > 1.0f ? 1.0f : volume); // not a number gives 0
    // A running fade sets the volume itself on its next step, so it is left alone. A fade-in asks
    // for SongTargetVolume at each step and so needs no notice of a change.
    if (SongExists() && !fadingInSong && !fadingOutSong)
        Song->SetVolume(SongTargetVolume());
}

void QZ_AudioManager::UpdateSongFades(float dt)
{
    // A paused song keeps its fade-out pending: the level does not drop until it plays again.
    if (fadingOutSong && SongExists() && Song->IsPlaying())
    {
        // The speed is volume per unit of dt: from 0.5 at speed 0.25, silence comes after 2.
        fadingOutSongVolume -= dt * fadeOutSongSpeed;
        Song->SetVolume(fadingOutSongVolume);
        if (Song->GetVolume() <= 0.0f)
        {
            Song->SetVolume(0.0f);
            // Paused, not stopped: a later play resumes where it was.
            Song->Pause();
            fadingOutSong = false;
        }
    }
    if (fadingInSong && SongExists())
    {
        fadingInSongVolume += dt * fadeInSongSpeed;
        Song->SetVolume(fadingInSongVolume);
        // The last step may overshoot, for example 0.78 + 0.05 = 0.83 with a target of 0.8, so the
        // volume is then set to the target exactly.
        if (Song->GetVolume() >= SongTargetVolume())
        {
            fadingInSong = false;
            Song->SetVolume(SongTargetVolume());
        }
    }
}

void QZ_AudioManager::RemoveUnusedLoadedSongs()
{
    songsToRemove->Clear();
    // Both recordings of the current song are kept, so that a change of set still finds its twin
    // loaded. With no current song the list stays empty and the loop below marks every entry.
    std::vector<std::string> kept;
    const std::string current = Game::Utf8(currentSongName);
    if (!current.empty())
    {
        if (mNewSongs)
            kept = {current.size() >= kSongSuffixLength ? current.substr(0, current.size() - kSongSuffixLength)
                                                        : current,
                    current};
        else
            kept = {current, current + AudioTexts::kNewSongsSuffix};
    }
    // Keys are gathered first and removed afterwards, since removing entries would disturb the
    // walk over the map. Entries with destroyed objects are marked too, even under a kept name.
    for (const auto& entry : loadedSongs->Entries())
    {
        const std::string key = Game::Utf8(entry.first);
        if (!Game::Alive(entry.second) || std::find(kept.begin(), kept.end(), key) == kept.end())
            songsToRemove->Add(entry.first);
    }
    for (int32_t i = 0; i < songsToRemove->Count(); ++i)
    {
        const Ref<String> key = (*songsToRemove)[i];
        ComponentRef c;
        loadedSongs->TryGetValue(key, c);
        // The handler is released while the component still exists; c was fetched before the entry
        // goes because its object is still needed for the destruction below.
        if (Game::Alive(c))
            c->ReleaseHandler();
        loadedSongs->Remove(key);
        if (Game::Alive(c))
            OrvexEngine::Object::DestroyImmediate(Ref<OrvexEngine::Object>(c->get_gameObject()));
    }
}
