/*
 * Registers a level's effects and voices, starts and stops them by name and object, and moves
 * their volumes frame by frame. Fx and Voice map a key made from clip name and object to a
 * component; the fade, pause and queue lists refer to these same sounds. The level methods fill
 * the maps, the play and stop methods mostly edit lists, and UpdateAudio carries the lists out.
 * Looping effects wander between an inside and an outside list as the camera moves. Initialize
 * must run first, since it creates the maps and lists that most methods use without a null check.
 */
#include "Game/Presentation/Audio/QZ_AudioManager.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameTrace.h"
#include "Game/Base/GameWorldEnums.h"
#include "Game/Base/QZ_CameraControl.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Base/QZ_Logic.h"
#include "Game/Base/QZ_ScreenArea.h"
#include "Game/Base/QZ_ScreenMap.h"
#include "Game/Presentation/Audio/AudioTexts.h"
#include "Game/Presentation/QZ_TextManager.h"
#include "ScriptAPI/Random.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ComponentRef = QZ_AudioManager::ComponentRef;

namespace QZ_AudioManagerDetail
{
// Linear search with the element's own ==; the list itself must exist, as it is read without a
// null check.
template <class T>
bool ListContains(const Ref<ScriptRuntime::List<T>>& list, const T& item)
{
    for (int32_t i = 0; i < list->Count(); ++i)
        if ((*list)[i] == item)
            return true;
    return false;
}

// Compares the text and not the references, because keys are built again for each request. A null
// key matches nothing, not even a null entry.
bool KeyListContains(const QZ_AudioManager::KeyList& list, const Ref<String>& key)
{
    for (int32_t i = 0; i < list->Count(); ++i)
        if ((*list)[i] && key && (*list)[i]->View() == key->View())
            return true;
    return false;
}

// An absent item changes nothing, so callers remove without asking first. The walk ends right
// after RemoveAt and never goes on with a shifted index.
template <class T>
void ListRemoveFirst(const Ref<ScriptRuntime::List<T>>& list, const T& item)
{
    for (int32_t i = 0; i < list->Count(); ++i)
        if ((*list)[i] == item)
        {
            list->RemoveAt(i);
            return;
        }
}

void KeyListRemove(const QZ_AudioManager::KeyList& list, const Ref<String>& key, bool all)
{
    // The index moves on only when nothing was removed, since RemoveAt slides the next entry into
    // the same place. With all set, the keys A, A, B lose index 0 twice and leave B.
    for (int32_t i = 0; i < list->Count();)
        if ((*list)[i] && key && (*list)[i]->View() == key->View())
        {
            list->RemoveAt(i);
            if (!all)
                return;
        }
        else
            ++i;
}

template <class T>
Ref<ScriptRuntime::List<T>> NewList()
{
    return ScriptRuntime::New<ScriptRuntime::List<T>>();
}

QZ_AudioManager::ComponentMap NewMap()
{
    return ScriptRuntime::New<ScriptRuntime::Dictionary<Ref<String>, ComponentRef>>();
}

// The registered components of a map, in its order (a copy: the walk may change the map).
std::vector<ComponentRef> MapValues(const QZ_AudioManager::ComponentMap& map)
{
    std::vector<ComponentRef> values;
    // Sized once: the effects are copied every frame.
    values.reserve(map->Entries().size());
    for (const auto& entry : map->Entries())
        values.push_back(entry.second);
    return values;
}

// A copy, because the fade loops remove finished sounds from the very list they are walking.
std::vector<ComponentRef> ListValues(const QZ_AudioManager::ComponentList& list)
{
    std::vector<ComponentRef> values;
    values.reserve(size_t(list->Count()));
    for (int32_t i = 0; i < list->Count(); ++i)
        values.push_back((*list)[i]);
    return values;
}

// The sound components on the game object itself, in component order.
std::vector<ComponentRef> ComponentsOn(const Ref<OrvexEngine::GameObject>& go)
{
    std::vector<ComponentRef> found;
    if (!Game::Alive(go))
        return found;
    ScriptRuntime::ArrayRef<ComponentRef> all = go->GetComponents<QZ_AudioComponent>();
    // The null test sits in the loop condition, so an object without an array of sounds gives an
    // empty result.
    for (size_t i = 0; all && i < all.Length(); ++i)
        found.push_back(all[i]);
    return found;
}

// Brings a volume into 0 to 1: 1.3 becomes 1, and -0.2 becomes 0.
float AudioClamp01(float v)
{
    if (!(v >= 0.0f)) // also not a number
        return 0.0f;
    return v > 1.0f ? 1.0f : v;
}

// Effects are played and stopped every frame: the names are made only for a
// trace that is on.
std::string TraceName(const Ref<OrvexEngine::GameObject>& source)
{
    return Game::Alive(source) ? Game::Utf8(source->get_name()) : std::string("none");
}
} // namespace QZ_AudioManagerDetail
using namespace QZ_AudioManagerDetail;

// Lets std::find keep the loop lists free of repeated entries. The fade flag takes part, so the
// same loop asked for with and without a fade makes two different entries.
bool AudioComponentWithGameObject::operator==(const AudioComponentWithGameObject& other) const
{
    // Two null texts count as equal, a null and a real text do not.
    auto sameText = [](const Ref<String>& a, const Ref<String>& b)
    { return (!a && !b) || (a && b && a->View() == b->View()); };
    return OrvexEngine::Object::op_Equality(Ref<OrvexEngine::Object>(gameObjectWhereFxComesFrom),
                                            Ref<OrvexEngine::Object>(other.gameObjectWhereFxComesFrom)) &&
           fadeInFx == other.fadeInFx && sameText(fxName, other.fxName) && sameText(name, other.name);
}

QZ_AudioManager::~QZ_AudioManager() = default;

void QZ_AudioManager::ScriptConstructor()
{
    initialNumOfHandlers = 75;
    isPlayFxEnabled = true;
    fadeOutSongSpeed = 0.3f;
    fadeInSongSpeed = 0.2f;
    // Initialize copies these defaults into the working volumes unless the manager is muted.
    defaultFxVolume = defaultSongVolume = defaultVoicesVolume = 0.5f;
    fxVolume = songVolume = voiceVolume = 0.5f;
    fxVolumeModifier = 1.0f;
    songVolumeModifier = voiceVolumeModifier = 0.7f;
    // Volume per second: the update methods multiply these by the frame time, so at 0.1 a sound at
    // 0.5 needs 5 seconds to fade to silence.
    fadeInFxSpeed = fadeOutFxSpeed = fadeInVoiceSpeed = fadeOutVoiceSpeed = 0.1f;
    // In seconds. UpdateAudio leaves fades, queue and volumes alone in a frame that took longer.
    maxTimeToUpdateFades = 0.1f;
    mNewSongs = true;
    // The floor of playingVoiceFXFactor while a queued voice speaks.
    minPlayingVoiceFXFactor = 0.5f;
}

// ---- Life cycle and level -------------------------------------------------------------

void QZ_AudioManager::Initialize()
{
    QZ_Manager::Initialize();
    GameTrace::Record("audio.Initialize");
    audioSourceManager = ScriptRuntime::New<QZ_AudioSourceManager>();
    gameWorldManager = Game::FindObject<QZ_GameWorld>();
    // The world must be looked up before this call, which hands it on together with the number of
    // handlers to prepare.
    audioSourceManager->Initialize(Game::FindObject<QZ_TextManager>(), Ref<QZ_AudioManager>(this), gameWorldManager,
                                   initialNumOfHandlers);
    currentSongName = String::FromUtf8("");
    StopSong();
    songsToRemove = NewList<Ref<String>>();
    Fx = NewMap();
    pausedSounds = NewList<ComponentRef>();
    fadeInFx = NewList<ComponentRef>();
    fadeOutFx = NewList<ComponentRef>();
    preventFromPausingFx = NewList<ComponentRef>();
    Voice = NewMap();
    pausedVoice = NewList<ComponentRef>();
    fadeInVoice = NewList<ComponentRef>();
    fadeOutVoice = NewList<ComponentRef>();
    voicesToFadeOutWhenAnotherIsPlayed = NewList<Ref<String>>();
    preventFromPausingVoice = NewList<ComponentRef>();
    voicePlayList = NewList<Ref<String>>();
    loadedSongs = NewMap();
    outOfScreenLoopsFxPlaying.clear();
    insideScreenLoopsFxPlaying.clear();
    cam = Game::FindObject<QZ_CameraControl>();
    screenM = Game::FindObject<QZ_ScreenMap>();
    fadingOutSong = fadingInSong = false;
    playingVoiceFXFactor = 1.0f;
    // Mute works through the starting volumes alone; SetFXVolume and SetVoiceVolume do not consult
    // it when they set new ones.
    if (mute)
        fxVolume = songVolume = voiceVolume = 0.0f;
    else
    {
        fxVolume = defaultFxVolume;
        songVolume = defaultSongVolume;
        voiceVolume = defaultVoicesVolume;
    }
}

// Gives one null for a missing map, a null key, an unknown key and a destroyed component, so
// callers have a single result to test. A destroyed component's entry stays in the map.
ComponentRef QZ_AudioManager::Registered(const ComponentMap& map, const Ref<String>& key) const
{
    ComponentRef c;
    if (!map || !key || !map->TryGetValue(key, c) || !Game::Alive(c))
        return nullptr;
    return c;
}

Ref<String> QZ_AudioManager::GetFxName(Ref<String> name, Ref<OrvexEngine::GameObject> source)
{
    // The name then the source's id in decimal, made in one string: starting
    // and stopping sounds asks this every frame.
    std::string key = Game::Utf8(name);
    char digits[16];
    // to_chars writes no terminator, hence the append up to its end pointer; a 32-bit id needs at
    // most 11 characters with its sign. A clip "Door" on object 1234 gives "Door1234", and without
    // an object "Door0".
    key.append(digits, std::to_chars(digits, digits + sizeof(digits), source ? source->GetInstanceID() : 0).ptr);
    return String::FromUtf8(key);
}

// The QZ_Voice marker on the object decides, not the component's audioType.
bool QZ_AudioManager::IsVoice(const ComponentRef& c)
{
    return Game::Alive(c) && static_cast<bool>(c->get_gameObject()->GetComponent<QZ_Voice>());
}

bool QZ_AudioManager::SongExists() const
{
    return Game::Alive(Song);
}

// Songs are recognised by clip name, so a second component with the current song's clip counts as
// the song too. Without a song, or with a null clip name on either side, the answer is no.
bool QZ_AudioManager::IsSong(const ComponentRef& c) const
{
    return SongExists() && Game::Alive(c) && c->clipName && Song->clipName &&
           c->clipName->View() == Song->clipName->View();
}

// Finds the object whose id goes into an effect's key. AddFx and RemoveFx both rely on it for
// objects with QZ_Logic, so that removal builds the key used at registration.
Ref<OrvexEngine::GameObject> QZ_AudioManager::FxSourceOf(const ComponentRef& c, bool& skip) const
{
    skip = false;
    Ref<OrvexEngine::GameObject> go = c->get_gameObject();
    // With QZ_Logic the sound belongs to the object that the logic names, and the song test below
    // is not reached.
    if (Ref<QZ_Logic> logic = go->GetComponent<QZ_Logic>())
        return logic->GetFxGameObject();
    if (IsSong(c))
        skip = true;
    return go;
}

void QZ_AudioManager::InitializeLevelFx()
{
    GameTrace::Record("audio.InitializeLevelFx");
    // A fresh map drops the former level's components; the lists are emptied with it, because they
    // refer to the same sounds.
    Fx = NewMap();
    fadeInFx->Clear();
    fadeOutFx->Clear();
    outOfScreenLoopsFxPlaying.clear();
    insideScreenLoopsFxPlaying.clear();
    preventFromPausingFx->Clear();
    pausedSounds->Clear();
    // Nothing in the walk frees a handler: each search starts past the last taken.
    int32_t freeHandlersFrom = 0;
    // The walk meets songs and voices as well; AddFx turns them away.
    for (const ComponentRef& c : Game::FindObjects<QZ_AudioComponent>())
        AddFx(c, freeHandlersFrom);
}

void QZ_AudioManager::InitializeLevelVoices()
{
    GameTrace::Record("audio.InitializeLevelVoices");
    Voice = NewMap();
    fadeInVoice->Clear();
    fadeOutVoice->Clear();
    voicesToFadeOutWhenAnotherIsPlayed->Clear();
    // The queue is emptied here because EndLevel leaves it as it is.
    voicePlayList->Clear();
    preventFromPausingVoice->Clear();
    pausedVoice->Clear();
    int32_t freeHandlersFrom = 0;
    for (const ComponentRef& c : Game::FindObjects<QZ_AudioComponent>())
        AddVoice(c, freeHandlersFrom);
}

void QZ_AudioManager::AddFx(ComponentRef c)
{
    // A single addition searches the handlers from the start, since some may have been freed since
    // the last one; the level walks pass their own running position instead.
    int32_t freeHandlersFrom = 0;
    AddFx(std::move(c), freeHandlersFrom);
}

void QZ_AudioManager::AddFx(ComponentRef c, int32_t& freeHandlersFrom)
{
    if (!Game::Alive(c) || c->audioType != AudioType::Fx)
        return;
    bool skip = false;
    Ref<OrvexEngine::GameObject> source;
    // An object with QZ_Logic is registered under its effect object without the song and voice
    // tests of the other branch.
    if (c->get_gameObject()->GetComponent<QZ_Logic>())
        source = FxSourceOf(c, skip);
    else
    {
        if (IsSong(c) || IsVoice(c))
            return;
        source = c->get_gameObject();
    }
    const Ref<String> key = GetFxName(c->clipName, source);
    // The first component keeps a key: a second one with the same clip and object gets neither an
    // entry nor a handler.
    if (Fx->ContainsKey(key))
        return;
    Fx->set_Item(key, c);
    audioSourceManager->AssignAudioSourceHandlerFrom(c, freeHandlersFrom);
    // Must follow the handler assignment, as the game pad calls reach a sound only through a bound
    // handler.
    AssignToCurrentTVMode(c);
}

void QZ_AudioManager::AddVoice(ComponentRef c)
{
    int32_t freeHandlersFrom = 0;
    AddVoice(std::move(c), freeHandlersFrom);
}

void QZ_AudioManager::AddVoice(ComponentRef c, int32_t& freeHandlersFrom)
{
    if (!IsVoice(c))
        return;
    // Voices are keyed by their own object, without the detour through QZ_Logic that effects take.
    const Ref<String> key = GetVoiceName(c->clipName, c->get_gameObject());
    if (Voice->ContainsKey(key))
        return;
    Voice->set_Item(key, c);
    audioSourceManager->AssignAudioSourceHandlerFrom(c, freeHandlersFrom);
    AssignToCurrentTVMode(c);
}

void QZ_AudioManager::RemoveVoice(ComponentRef c)
{
    // Also turns away null and destroyed components, which IsVoice answers with false.
    if (!IsVoice(c))
        return;
    c->ReleaseHandler();
    const Ref<String> key = GetVoiceName(c->clipName, c->get_gameObject());
    Voice->Remove(key);
    // Fades, marks and queue would otherwise go on referring to a voice that no longer has a
    // handler.
    ListRemoveFirst(fadeInVoice, c);
    ListRemoveFirst(fadeOutVoice, c);
    KeyListRemove(voicesToFadeOutWhenAnotherIsPlayed, key, false);
    KeyListRemove(voicePlayList, key, false);
}

void QZ_AudioManager::RemoveFx(ComponentRef c)
{
    if (!Game::Alive(c))
        return;
    bool skip = false;
    // The same source rule as in AddFx; with another object the key would miss the entry.
    Ref<OrvexEngine::GameObject> source = FxSourceOf(c, skip);
    // The song shares the component type, and its handler must not be released from here.
    if (skip)
        return;
    Fx->Remove(GetFxName(c->clipName, source));
    c->ReleaseHandler();
}

// AddFx checks each component, so an object with mixed sounds can be passed here and to
// AddGameObjectVoice.
void QZ_AudioManager::AddGameObjectFx(Ref<OrvexEngine::GameObject> go)
{
    for (const ComponentRef& c : ComponentsOn(go))
        AddFx(c);
}

void QZ_AudioManager::AddGameObjectVoice(Ref<OrvexEngine::GameObject> go)
{
    for (const ComponentRef& c : ComponentsOn(go))
        AddVoice(c);
}

void QZ_AudioManager::RemoveGameObjectFx(Ref<OrvexEngine::GameObject> go)
{
    for (const ComponentRef& c : ComponentsOn(go))
        RemoveFx(c);
}

void QZ_AudioManager::RemoveGameObjectVoice(Ref<OrvexEngine::GameObject> go)
{
    for (const ComponentRef& c : ComponentsOn(go))
        RemoveVoice(c);
}

void QZ_AudioManager::EndLevel()
{
    GameTrace::Record("audio.EndLevel");
    // The song is stopped here just when the world demands silence between loads.
    if (Game::Alive(gameWorldManager) && gameWorldManager->IsForcingNoSoundsBetweenLoads() && SongExists())
        Song->Stop();
    // Stopping has to come before the maps are replaced, because both stop methods find their
    // sounds by walking them.
    StopAllVoiceSounds();
    StopAllFxSounds();
    Voice = NewMap();
    Fx = NewMap();
    // The braces copy references, not lists, so Clear empties the members themselves.
    for (const ComponentList& list : {pausedSounds, pausedVoice, fadeInFx, fadeInVoice, fadeOutFx, fadeOutVoice,
                                      preventFromPausingFx, preventFromPausingVoice})
        list->Clear();
    insideScreenLoopsFxPlaying.clear();
    outOfScreenLoopsFxPlaying.clear();
    voicesToFadeOutWhenAnotherIsPlayed->Clear();
    RemoveUnusedLoadedSongs();
    // Clears the assigned clips of effects and voices; the Song type is not asked for, so a song
    // can carry on through the load.
    audioSourceManager->ClearAllAssignedClipsOfType(AudioType::Fx);
    audioSourceManager->ClearAllAssignedClipsOfType(AudioType::Voice);
}

void QZ_AudioManager::Reset()
{
    isPlayFxEnabled = true;
    // The stop methods also empty the paused lists, so a later Unpause finds no effect or voice to
    // start again. The maps stay, and the level's sounds remain playable.
    StopAllVoiceSounds();
    StopAllFxSounds();
    fxPaused = songPaused = voicePaused = false;
}

void QZ_AudioManager::PlayRandomSound(int32_t randomSize)
{
    // Every registered effect is equally likely: the draw counts them from 0,
    // and a draw past the last one plays nothing.
    const int32_t r = OrvexEngine::Random::Range(0, randomSize);
    const std::vector<ComponentRef> effects = MapValues(Fx);
    // With randomSize 10 and 4 effects, draws 0 to 3 play one and 4 to 9 stay silent. Play is
    // called directly, so distance, loading and the target volume are not looked at.
    if (r >= 0 && size_t(r) < effects.size() && Game::Alive(effects[size_t(r)]))
        effects[size_t(r)]->Play();
}

// ---- Audibility ---------------------------------------------------------------------------

bool QZ_AudioManager::IsFxClose(Ref<OrvexEngine::GameObject> source, bool ignorePosition)
{
    if (ignorePosition)
        return true;
    // Without a camera the normal mode's screen test applies; modes other than the two named let
    // everything be heard.
    switch (Game::Alive(cam) ? cam->GetCameraMode() : CameraMode::CameraNormal)
    {
    case CameraMode::CameraNormal:
        return IsAtCameraScreen(source);
    case CameraMode::CameraVoid:
        return IsCloseToCamera(source);
    default:
        return true;
    }
}

bool QZ_AudioManager::IsAtCameraScreen(Ref<OrvexEngine::GameObject> source)
{
    // With no object, screen map or current screen the sound counts as out of hearing, so a loop
    // goes to the waiting list.
    if (!Game::Alive(source) || !Game::Alive(screenM) || !screenM->CurrentScreen())
        return false;
    const OrvexEngine::Vector3 p = source->get_transform()->get_position();
    bool result = IsOnSameScreen(screenM->CurrentScreen(), p);
    // While the camera moves between screens the one being left still counts, so its loops are not
    // cut off before the move ends.
    if (!result && Game::Alive(cam) && cam->IsTransitioning() && screenM->PreviousScreen())
        result = IsOnSameScreen(screenM->PreviousScreen(), p);
    return result;
}

bool QZ_AudioManager::IsOnSameScreen(Ref<QZ_ScreenArea> screen, OrvexEngine::Vector3 position)
{
    if (!Game::Alive(screen))
        return false;
    // The plain geometry test comes first; the map is searched only for points outside the widened
    // quad, and the screen found there is compared by id.
    if (screen->GetQuadWithAddedSides().IsPointInsideQuad(position))
        return true;
    Ref<QZ_ScreenArea> found = screenM->ScreenAt(position, true);
    return Game::Alive(found) && found->GetId() == screen->GetId();
}

bool QZ_AudioManager::IsCloseToCamera(Ref<OrvexEngine::GameObject> source)
{
    if (!Game::Alive(source) || !Game::Alive(cam) || !Game::Alive(screenM))
        return false;
    const float dx = source->get_transform()->get_position().x - cam->get_transform()->get_position().x;
    // Only the horizontal distance counts. With a width factor of 10, sounds up to 7 units to the
    // left or right of the camera are close.
    return std::fabs(dx) <= screenM->GetScreenWidthFactor() * 0.7f;
}

// ---- Effects -------------------------------------------------------------------------------

bool QZ_AudioManager::PlayFx(Ref<String> fxname, Ref<OrvexEngine::GameObject> source, bool ignorePosition, bool fadeIn)
{
    if (GameTrace::IsOn())
        GameTrace::Record("audio.PlayFx ", Game::Utf8(fxname), " ", TraceName(source), " ", ignorePosition, " ",
                          fadeIn);
    // In the no-TV mode the listed clips are refused when the object of that name asks for them;
    // another object may still play them.
    if (noTvModeActivated && Game::Alive(source) && fxname &&
        Game::Utf8(source->get_name()) == AudioTexts::kTVModeObject &&
        std::any_of(std::begin(AudioTexts::kTVModeClips), std::end(AudioTexts::kTVModeClips),
                    [&](const char* clip) { return Game::Utf8(fxname) == clip; }))
        return false;
    if ((Game::Alive(gameWorldManager) && gameWorldManager->IsLoadingAnotherLevel()) || !isPlayFxEnabled)
        return false;
    const Ref<String> key = GetFxName(fxname, source);
    ComponentRef c = Registered(Fx, key);
    if (!c)
        return false;
    const bool loop = c->isLoop;
    // This loop is already waiting for the camera, and UpdateAudio starts it when its object comes
    // close.
    if (loop && OutOfScreenFxContains(key))
        return false;
    const bool close = PlayFxIfIsClose(key, fxname, source, ignorePosition, fadeIn);
    // Carries both names: the key finds the component again in UpdateAudio, while StopFx needs the
    // plain clip name because it builds the key itself.
    const AudioComponentWithGameObject entry{source, fadeIn, fxname, key};
    if (close)
    {
        // One-shots end by themselves, and sounds that ignore position must not be faded out by
        // distance, so neither is tracked.
        if (!loop || ignorePosition)
            return true;
        if (std::find(insideScreenLoopsFxPlaying.begin(), insideScreenLoopsFxPlaying.end(), entry) ==
            insideScreenLoopsFxPlaying.end())
            insideScreenLoopsFxPlaying.push_back(entry);
        return true;
    }
    // A distant loop is remembered for later, while a distant one-shot is dropped for good.
    if (loop && std::find(outOfScreenLoopsFxPlaying.begin(), outOfScreenLoopsFxPlaying.end(), entry) ==
                    outOfScreenLoopsFxPlaying.end())
        outOfScreenLoopsFxPlaying.push_back(entry);
    // False means not heard now; a loop may still have been put on the waiting list.
    return false;
}

// Starts the effect if its object can be heard. The first parameter is the registry key, and the
// result tells whether the sound was close, not whether it started.
bool QZ_AudioManager::PlayFxIfIsClose(Ref<String> name, Ref<String>, Ref<OrvexEngine::GameObject> source,
                                      bool ignorePosition, bool fadeIn)
{
    if (!IsFxClose(source, ignorePosition))
        return false;
    ComponentRef c = Registered(Fx, name);
    // An unregistered key still answers true, so UpdateAudio moves its entry on instead of trying
    // it each frame.
    if (!c)
        return true;
    bool wasFading = false;
    if (ListContains(fadeOutFx, c))
    {
        // A sound caught while fading out starts anew when no fade-in is wanted; with one, it
        // keeps running and its volume turns round.
        if (!fadeIn)
            c->Stop();
        ListRemoveFirst(fadeOutFx, c);
        wasFading = true;
    }
    // A repeated request cuts a one-shot off and starts it again, whereas a running loop is left
    // to play on.
    if (!c->isLoop)
        c->Stop();
    // A loop caught in its fade-out passes this test although it still plays, because its volume
    // has to be put right below.
    if (!wasFading && c->IsPlaying())
        return true;
    c->Play();
    if (fadeIn)
    {
        // Silence is the start only for a fresh sound. One caught at 0.3 while fading out rises
        // again from 0.3, without a drop to 0.
        if (!wasFading)
            c->SetVolume(0.0f);
        // Removing before adding keeps one entry per sound; two would raise the volume twice in
        // each frame.
        ListRemoveFirst(fadeInFx, c);
        fadeInFx->Add(c);
        ListRemoveFirst(fadeOutFx, c);
    }
    else
        c->SetVolume(FxTargetVolume());
    return true;
}

void QZ_AudioManager::StopFx(Ref<String> fxname, Ref<OrvexEngine::GameObject> source, bool fadeOut)
{
    if (GameTrace::IsOn())
        GameTrace::Record("audio.StopFx ", Game::Utf8(fxname), " ", TraceName(source), " ", fadeOut);
    const Ref<String> key = GetFxName(fxname, source);
    if (ComponentRef c = Registered(Fx, key); c && c->IsPlaying() && !ListContains(fadeOutFx, c))
    {
        if (fadeOut)
        {
            fadeOutFx->Add(c);
            // A sound in both fade lists would be raised and lowered in the same frame.
            ListRemoveFirst(fadeInFx, c);
        }
        else
            c->Stop();
    }
    // A fading stop leaves the loop lists alone. UpdateAudio counts on this when it fades out a
    // loop that went off screen and then moves the entry itself.
    if (fadeOut)
        return;
    // Matches by key alone, so entries with and without the fade flag both go and the loop cannot
    // return with the camera.
    auto sameKey = [&](const AudioComponentWithGameObject& e) { return e.name && e.name->View() == key->View(); };
    outOfScreenLoopsFxPlaying.erase(
        std::remove_if(outOfScreenLoopsFxPlaying.begin(), outOfScreenLoopsFxPlaying.end(), sameKey),
        outOfScreenLoopsFxPlaying.end());
    insideScreenLoopsFxPlaying.erase(
        std::remove_if(insideScreenLoopsFxPlaying.begin(), insideScreenLoopsFxPlaying.end(), sameKey),
        insideScreenLoopsFxPlaying.end());
}

bool QZ_AudioManager::IsFxPlaying(Ref<String> fxname, Ref<OrvexEngine::GameObject> source)
{
    const Ref<String> key = GetFxName(fxname, source);
    ComponentRef c = Registered(Fx, key);
    if (!c)
        return false;
    // A loop waiting off screen counts as playing, though nothing is heard of it.
    return c->IsPlaying() || OutOfScreenFxContains(key);
}

bool QZ_AudioManager::OutOfScreenFxContains(const Ref<String>& key) const
{
    return std::any_of(outOfScreenLoopsFxPlaying.begin(), outOfScreenLoopsFxPlaying.end(),
                       [&](const AudioComponentWithGameObject& e)
                       { return e.name && key && e.name->View() == key->View(); });
}

void QZ_AudioManager::PreventFxFromPausing(Ref<String> fxname, Ref<OrvexEngine::GameObject> source)
{
    if (GameTrace::IsOn())
        GameTrace::Record("audio.PreventFxFromPausing ", Game::Utf8(fxname), " ", TraceName(source));
    // From then on the calls that pause, stop or fade out all effects pass this one over, and
    // UpdateEffects leaves its volume alone. StopFx still works on it.
    if (ComponentRef c = Registered(Fx, GetFxName(fxname, source)); c && !ListContains(preventFromPausingFx, c))
        preventFromPausingFx->Add(c);
}

void QZ_AudioManager::PauseAllFxSounds()
{
    fxPaused = true;
    // The list holds just the effects silenced by this call, so that unpausing does not start
    // effects that were not playing.
    pausedSounds->Clear();
    for (const ComponentRef& c : MapValues(Fx))
        if (Game::Alive(c) && c->IsPlaying() && !ListContains(preventFromPausingFx, c))
        {
            c->Pause();
            pausedSounds->Add(c);
        }
}

void QZ_AudioManager::UnpauseAllFxSounds()
{
    fxPaused = false;
    // Effects destroyed during the pause are skipped, then the whole list is dropped.
    for (const ComponentRef& c : ListValues(pausedSounds))
        if (Game::Alive(c))
            c->Play();
    pausedSounds->Clear();
}

void QZ_AudioManager::StopAllFxSounds()
{
    for (const ComponentRef& c : MapValues(Fx))
        if (Game::Alive(c) && !ListContains(preventFromPausingFx, c))
        {
            // The zero does not last: PlayFxIfIsClose sets the volume again when the effect next
            // starts.
            c->SetVolume(0.0f);
            c->Stop();
        }
    pausedSounds->Clear();
    fadeOutFx->Clear();
    fadeInFx->Clear();
    // Waiting loops are forgotten as well, so none of them starts when the camera comes back.
    outOfScreenLoopsFxPlaying.clear();
    insideScreenLoopsFxPlaying.clear();
}

void QZ_AudioManager::FadeOutAllFxSounds()
{
    GameTrace::Record("audio.FadeOutAllFxSounds");
    for (const ComponentRef& c : MapValues(Fx))
        if (Game::Alive(c) && c->IsPlaying() && !ListContains(preventFromPausingFx, c) && !ListContains(fadeOutFx, c))
        {
            // This only enters the effect for fading; UpdateEffects lowers the volume over the
            // next frames and stops it at 0.
            fadeOutFx->Add(c);
            ListRemoveFirst(fadeInFx, c);
        }
}

void QZ_AudioManager::SetFXVolume(float volume)
{
    fxVolume = AudioClamp01(volume);
    // Silent and fading effects are set too, and a running fade goes on from the new volume.
    for (const ComponentRef& c : MapValues(Fx))
        if (Game::Alive(c))
            c->SetVolume(FxTargetVolume());
}

// ---- Voices -----------------------------------------------------------------------------------

void QZ_AudioManager::PlayVoice(Ref<String> voicename, Ref<OrvexEngine::GameObject> source, bool ignoreVoiceList)
{
    if ((Game::Alive(gameWorldManager) && gameWorldManager->IsLoadingAnotherLevel()) || !isPlayFxEnabled)
        return;
    const Ref<String> key = GetVoiceName(voicename, source);
    ComponentRef c = Registered(Voice, key);
    if (!c)
        return;
    // A voice asked for again while it fades out is turned round: it joins the fade-in list and
    // rises from its present volume.
    if (ListContains(fadeOutVoice, c))
    {
        ListRemoveFirst(fadeOutVoice, c);
        if (!ListContains(fadeInVoice, c))
            fadeInVoice->Add(c);
    }
    // Stands before the playing test, so marked voices give way even when the requested one is
    // already speaking.
    AboutToPlayAVoice();
    if (c->IsPlaying())
        return;
    // Ignoring the list plays the voice at once beside any other and leaves currentVoice as it is,
    // so playingVoiceFXFactor does not fall for it. Otherwise the voice waits in the queue, at
    // most once per key, until UpdateVoices reaches it.
    if (ignoreVoiceList)
    {
        c->Play();
        c->SetVolume(VoiceTargetVolume());
    }
    else if (!KeyListContains(voicePlayList, key))
        voicePlayList->Add(key);
}

void QZ_AudioManager::AboutToPlayAVoice()
{
    if (voicesToFadeOutWhenAnotherIsPlayed->Count() == 0)
        return;
    for (int32_t i = 0; i < voicesToFadeOutWhenAnotherIsPlayed->Count(); ++i)
    {
        const Ref<String> key = (*voicesToFadeOutWhenAnotherIsPlayed)[i];
        ComponentRef c = Registered(Voice, key);
        // A marked voice that is speaking fades out; one that has not begun is taken from the
        // queue instead.
        if (c && c->IsPlaying())
        {
            if (!ListContains(fadeOutVoice, c))
                fadeOutVoice->Add(c);
            ListRemoveFirst(fadeInVoice, c);
        }
        else
            KeyListRemove(voicePlayList, key, false);
    }
    // Marks serve once: a voice has to be marked again to give way another time.
    voicesToFadeOutWhenAnotherIsPlayed->Clear();
}

void QZ_AudioManager::StopVoice(Ref<String> voicename, Ref<OrvexEngine::GameObject> source, bool fadeOut)
{
    if (GameTrace::IsOn())
        GameTrace::Record("audio.StopVoice ", Game::Utf8(voicename), " ", TraceName(source), " ", fadeOut);
    const Ref<String> key = GetVoiceName(voicename, source);
    if (ComponentRef c = Registered(Voice, key); c && c->IsPlaying() && !ListContains(fadeOutVoice, c))
    {
        // The voice is ending anyway, so its mark to give way is no longer needed.
        KeyListRemove(voicesToFadeOutWhenAnotherIsPlayed, key, true);
        if (fadeOut)
        {
            fadeOutVoice->Add(c);
            ListRemoveFirst(fadeInVoice, c);
        }
        else
            c->Stop();
        return;
    }
    // Reached when the voice is not speaking or is already fading out; whatever still waits under
    // its key is dropped from the queue.
    KeyListRemove(voicePlayList, key, true);
}

void QZ_AudioManager::FadeOutWhenAnotherVoiceIsPlayed(Ref<String> voicename, Ref<OrvexEngine::GameObject> source)
{
    const Ref<String> key = GetVoiceName(voicename, source);
    ComponentRef c = Registered(Voice, key);
    // Just a voice that is speaking or queued can be marked; for others there is nothing to fade
    // or withdraw.
    if (!c || !(c->IsPlaying() || KeyListContains(voicePlayList, key)))
        return;
    if (!KeyListContains(voicesToFadeOutWhenAnotherIsPlayed, key) && !ListContains(fadeOutVoice, c))
        voicesToFadeOutWhenAnotherIsPlayed->Add(key);
}

bool QZ_AudioManager::IsVoiceInQueue(Ref<String> voicename, Ref<OrvexEngine::GameObject> source) const
{
    return KeyListContains(voicePlayList, GetVoiceName(voicename, source));
}

bool QZ_AudioManager::IsVoicePlaying(Ref<String> voicename, Ref<OrvexEngine::GameObject> source) const
{
    ComponentRef c = Registered(Voice, GetVoiceName(voicename, source));
    return c && c->IsPlaying();
}

// Asks about the voice that the queue started last, and answers no during a voice pause. A voice
// played past the queue is not seen here.
bool QZ_AudioManager::IsVoicePlaying() const
{
    if (voicePaused || !Game::Alive(currentVoice))
        return false;
    return currentVoice->IsPlaying();
}

void QZ_AudioManager::PreventVoiceFromPausing(Ref<String> voicename, Ref<OrvexEngine::GameObject> source)
{
    // The component is listed once, and the calls that pause, stop or fade out all voices then
    // skip it.
    if (ComponentRef c = Registered(Voice, GetVoiceName(voicename, source));
        c && !ListContains(preventFromPausingVoice, c))
        preventFromPausingVoice->Add(c);
}

void QZ_AudioManager::PauseAllVoiceSounds()
{
    // The flag also keeps UpdateAudio from calling UpdateVoices, so no queued voice begins during
    // the pause.
    voicePaused = true;
    pausedVoice->Clear();
    for (const ComponentRef& c : MapValues(Voice))
        if (Game::Alive(c) && c->IsPlaying() && !ListContains(preventFromPausingVoice, c))
        {
            c->Pause();
            pausedVoice->Add(c);
        }
}

void QZ_AudioManager::UnpauseAllVoiceSounds()
{
    voicePaused = false;
    for (const ComponentRef& c : ListValues(pausedVoice))
        if (Game::Alive(c))
            c->Play();
    pausedVoice->Clear();
}

void QZ_AudioManager::StopAllVoiceSounds()
{
    for (const ComponentRef& c : MapValues(Voice))
        if (Game::Alive(c) && !ListContains(preventFromPausingVoice, c))
        {
            c->SetVolume(0.0f);
            c->Stop();
        }
    pausedVoice->Clear();
    fadeOutVoice->Clear();
    fadeInVoice->Clear();
    // Put back at once, where UpdateAudio would raise it only step by step after a voice ends.
    playingVoiceFXFactor = 1.0f;
}

void QZ_AudioManager::FadeOutAllVoiceSounds()
{
    for (const ComponentRef& c : MapValues(Voice))
        if (Game::Alive(c) && c->IsPlaying() && !ListContains(preventFromPausingVoice, c) &&
            !ListContains(fadeOutVoice, c))
        {
            // UpdateVoices does the fading; leaving the fade-in list keeps the two from working
            // against each other.
            fadeOutVoice->Add(c);
            ListRemoveFirst(fadeInVoice, c);
        }
}

void QZ_AudioManager::StopAllVoiceAndFx()
{
    StopAllVoiceSounds();
    StopAllFxSounds();
}

void QZ_AudioManager::SetVoiceVolume(float volume)
{
    voiceVolume = AudioClamp01(volume);
    for (const ComponentRef& c : MapValues(Voice))
        if (Game::Alive(c))
            c->SetVolume(VoiceTargetVolume());
}

// ---- The frame ---------------------------------------------------------------------------------

void QZ_AudioManager::UpdateAudio()
{
    GameTrace::Record("audio.UpdateAudio");
    // Until this flag is set, loops, fades and the queue all stand still.
    if (!canStartUpdating)
        return;
    const bool loading = Game::Alive(gameWorldManager) && gameWorldManager->IsLoadingAnotherLevel();
    if (!loading)
    {
        for (size_t i = 0; i < outOfScreenLoopsFxPlaying.size();)
        {
            // A copy, so the entry stays valid whatever happens to the two vectors below.
            const AudioComponentWithGameObject entry = outOfScreenLoopsFxPlaying[i];
            // Distance is always tested here, because PlayFx never files a sound that ignores
            // position.
            if (PlayFxIfIsClose(entry.name, entry.fxName, entry.gameObjectWhereFxComesFrom, false, entry.fadeInFx))
            {
                insideScreenLoopsFxPlaying.push_back(entry);
                // After the erase the next entry has the same index, so i stays; it advances only
                // past entries that are kept.
                outOfScreenLoopsFxPlaying.erase(outOfScreenLoopsFxPlaying.begin() + long(i));
            }
            else
                ++i;
        }
        for (size_t i = 0; i < insideScreenLoopsFxPlaying.size();)
        {
            const AudioComponentWithGameObject entry = insideScreenLoopsFxPlaying[i];
            if (!IsFxClose(entry.gameObjectWhereFxComesFrom, false))
            {
                // The fading stop is needed here: an immediate one would erase entries from the
                // list this loop is walking.
                StopFx(entry.fxName, entry.gameObjectWhereFxComesFrom, true);
                outOfScreenLoopsFxPlaying.push_back(entry);
                insideScreenLoopsFxPlaying.erase(insideScreenLoopsFxPlaying.begin() + long(i));
            }
            else
                ++i;
        }
    }
    const float dt = OrvexEngine::Time::get_deltaTime();
    // After a long frame the volumes wait for the next one, so a hitch is not heard as a jump. At
    // 0.1 per second, a frame of half a second would move a fade by 0.05 in one step. The loop
    // lists above are already up to date.
    if (dt > maxTimeToUpdateFades)
        return;
    // Song fades run during a level load too; voices and effects wait until it is over.
    UpdateSongFades(dt);
    if (!voicePaused && !loading)
        UpdateVoices(dt);
    if (!loading)
    {
        // Slides down while the queue's voice speaks and back up afterwards. With the defaults it
        // takes 5 seconds from 1 to 0.5, and the max and min stop it at its ends.
        if (IsVoicePlaying())
            playingVoiceFXFactor = std::max(minPlayingVoiceFXFactor, playingVoiceFXFactor - dt * fadeOutVoiceSpeed);
        else
            playingVoiceFXFactor = std::min(1.0f, playingVoiceFXFactor + dt * fadeInVoiceSpeed);
    }
    if (loading || fxPaused)
        return;
    UpdateEffects(dt);
}

void QZ_AudioManager::UpdateVoices(float dt)
{
    // Queued voices follow one another: the next begins once the current one has ended or been
    // destroyed.
    if ((!Game::Alive(currentVoice) || !currentVoice->IsPlaying()) && voicePlayList->Count() > 0)
    {
        const Ref<String> key = (*voicePlayList)[0];
        // Removed before the lookup, so a dead key cannot block the queue. If A is gone and B
        // waits behind it, this frame drops A and the next one starts B.
        voicePlayList->RemoveAt(0);
        // A key whose voice went (a level end keeps the queue) is dropped.
        currentVoice = Registered(Voice, key);
        if (currentVoice)
        {
            currentVoice->Play();
            currentVoice->SetVolume(VoiceTargetVolume());
        }
    }
    for (const ComponentRef& c : ListValues(fadeInVoice))
    {
        if (!Game::Alive(c))
        {
            ListRemoveFirst(fadeInVoice, c);
            continue;
        }
        const float v = c->GetVolume() + dt * fadeInVoiceSpeed;
        // The last step is cut to the target: from 0.349 with a target of 0.35, a step of 0.0016
        // would overshoot and ends at exactly 0.35. A target lowered below the present volume ends
        // the fade as well.
        if (v >= VoiceTargetVolume())
        {
            c->SetVolume(VoiceTargetVolume());
            ListRemoveFirst(fadeInVoice, c);
        }
        else
            c->SetVolume(v);
    }
    for (const ComponentRef& c : ListValues(fadeOutVoice))
    {
        if (!Game::Alive(c))
        {
            ListRemoveFirst(fadeOutVoice, c);
            continue;
        }
        const float v = c->GetVolume() - dt * fadeOutVoiceSpeed;
        // At 0 the voice is really stopped, not just silent, so the queue can see that it has
        // ended.
        if (v <= 0.0f)
        {
            c->SetVolume(0.0f);
            c->Stop();
            ListRemoveFirst(fadeOutVoice, c);
        }
        else
            c->SetVolume(v);
    }
}

void QZ_AudioManager::UpdateEffects(float dt)
{
    // Read in place: setting a volume leaves the map as it is (this runs every frame).
    for (const auto& entry : Fx->Entries())
    {
        const ComponentRef& c = entry.second;
        // Brings running effects to the current target each frame, so a changed target is heard
        // without a restart. Fading effects are left to the loops below, which would otherwise
        // have their steps overwritten.
        if (Game::Alive(c) && c->IsPlaying() && !ListContains(preventFromPausingFx, c) && !ListContains(fadeOutFx, c) &&
            !ListContains(fadeInFx, c))
            c->SetVolume(FxTargetVolume());
    }
    // Walks a copy, since both finished and destroyed sounds leave the list on the way.
    for (const ComponentRef& c : ListValues(fadeInFx))
    {
        if (!Game::Alive(c))
        {
            ListRemoveFirst(fadeInFx, c);
            continue;
        }
        const float v = c->GetVolume() + dt * fadeInFxSpeed;
        // Reading the target anew each frame lets a fade end correctly even if the target changed
        // after it began.
        if (v >= FxTargetVolume())
        {
            c->SetVolume(FxTargetVolume());
            ListRemoveFirst(fadeInFx, c);
        }
        else
            c->SetVolume(v);
    }
    for (const ComponentRef& c : ListValues(fadeOutFx))
    {
        if (!Game::Alive(c))
        {
            ListRemoveFirst(fadeOutFx, c);
            continue;
        }
        const float v = c->GetVolume() - dt * fadeOutFxSpeed;
        // An effect at 0.05 with a speed of 0.1 gets here after half a second; stopping it frees
        // UpdateAudio from fading it further.
        if (v <= 0.0f)
        {
            c->SetVolume(0.0f);
            c->Stop();
            ListRemoveFirst(fadeOutFx, c);
        }
        else
            c->SetVolume(v);
    }
}

// ---- Pause and TV mode ----------------------------------------------------------------------------

void QZ_AudioManager::Pause()
{
    GameTrace::Record("audio.Pause");
    PauseAllFxSounds();
    PauseAllVoiceSounds();
    // The flag is set only when there is a song to pause, so without one songPaused keeps its
    // former value.
    if (SongExists())
    {
        Song->Pause();
        songPaused = true;
    }
}

void QZ_AudioManager::Unpause()
{
    GameTrace::Record("audio.Unpause");
    UnpauseAllFxSounds();
    UnpauseAllVoiceSounds();
    if (SongExists())
    {
        // Effects and voices start again directly, while the song comes back through FadeInSong.
        FadeInSong();
        songPaused = false;
    }
}

void QZ_AudioManager::SetNoTVMode(bool activated)
{
    GameTrace::Record("audio.SetNoTVMode ", activated);
    // Set before the walks, because AssignToCurrentTVMode reads it for each sound.
    noTvModeActivated = activated;
    // The maps are tested because the mode can be set before Initialize has made them.
    if (Fx)
        for (const ComponentRef& c : MapValues(Fx))
            if (Game::Alive(c))
                AssignToCurrentTVMode(c);
    if (Voice)
        for (const ComponentRef& c : MapValues(Voice))
            if (Game::Alive(c))
                AssignToCurrentTVMode(c);
    AssignToCurrentTVMode(Song);
}

// Sends a sound to the game pad in the no-TV mode and away from it otherwise. Clip and object name
// must both match for the exception: a listed clip on another object follows the mode. The call
// has no effect on a sound without a bound handler.
void QZ_AudioManager::AssignToCurrentTVMode(ComponentRef c)
{
    if (!Game::Alive(c))
        return;
    const std::string clip = Game::Utf8(c->clipName);
    const bool tvClip = std::any_of(std::begin(AudioTexts::kTVModeClips), std::end(AudioTexts::kTVModeClips),
                                    [&](const char* name) { return clip == name; });
    // The TV-mode effects of the TV object stay on the screen's speakers.
    if (tvClip && Game::Utf8(c->get_gameObject()->get_name()) == AudioTexts::kTVModeObject)
        c->UnassignFromGamePad();
    else if (noTvModeActivated)
        c->AssignToGamePad();
    else
        c->UnassignFromGamePad();
}

ORVEX_SCRIPT_CLASS(QZ_AudioManager, GameRegistration::kModule, "", "QZ_AudioManager")
{
    using namespace GameRegistration;
    using T = QZ_AudioManager;
    // Registers ScriptConstructor, which holds the default settings. Below, settings carry
    // kLevelData, and references, lists and playing state carry kRuntime.
    c.Constructor(&T::ScriptConstructor);
    c.Field("mute", &T::mute, kLevelData);
    c.Field("initialNumOfHandlers", &T::initialNumOfHandlers, kLevelData);
    c.Field("cam", &T::cam, kRuntime);
    c.Field("screenM", &T::screenM, kRuntime);
    c.Field("gameWorldManager", &T::gameWorldManager, kRuntime);
    c.Field("audioSourceManager", &T::audioSourceManager, kRuntime);
    c.Field("currentSongName", &T::currentSongName, kRuntime);
    c.Field("Song", &T::Song, kRuntime);
    c.Field("isPlayFxEnabled", &T::isPlayFxEnabled, kRuntime);
    c.Field("Fx", &T::Fx, kRuntime);
    c.Field("pausedSounds", &T::pausedSounds, kRuntime);
    c.Field("fadeInFx", &T::fadeInFx, kRuntime);
    c.Field("fadeOutFx", &T::fadeOutFx, kRuntime);
    c.Field("preventFromPausingFx", &T::preventFromPausingFx, kRuntime);
    c.Field("Voice", &T::Voice, kRuntime);
    c.Field("pausedVoice", &T::pausedVoice, kRuntime);
    c.Field("fadeInVoice", &T::fadeInVoice, kRuntime);
    c.Field("fadeOutVoice", &T::fadeOutVoice, kRuntime);
    c.Field("voicesToFadeOutWhenAnotherIsPlayed", &T::voicesToFadeOutWhenAnotherIsPlayed, kRuntime);
    c.Field("preventFromPausingVoice", &T::preventFromPausingVoice, kRuntime);
    c.Field("voicePlayList", &T::voicePlayList, kRuntime);
    c.Field("currentVoice", &T::currentVoice, kRuntime);
    c.Field("loadedSongs", &T::loadedSongs, kRuntime);
    c.Field("fadeOutSongSpeed", &T::fadeOutSongSpeed, kLevelData);
    c.Field("fadeInSongSpeed", &T::fadeInSongSpeed, kLevelData);
    c.Field("fadingOutSongVolume", &T::fadingOutSongVolume, kRuntime);
    c.Field("fadingOutSong", &T::fadingOutSong, kRuntime);
    c.Field("fadingInSongVolume", &T::fadingInSongVolume, kRuntime);
    c.Field("fadingInSong", &T::fadingInSong, kRuntime);
    c.Field("defaultFxVolume", &T::defaultFxVolume, kLevelData);
    c.Field("defaultSongVolume", &T::defaultSongVolume, kLevelData);
    c.Field("defaultVoicesVolume", &T::defaultVoicesVolume, kLevelData);
    c.Field("fxVolume", &T::fxVolume, kRuntime);
    c.Field("songVolume", &T::songVolume, kRuntime);
    c.Field("voiceVolume", &T::voiceVolume, kRuntime);
    c.Field("noTvModeActivated", &T::noTvModeActivated, kRuntime);
    c.Field("fxVolumeModifier", &T::fxVolumeModifier, kLevelData);
    c.Field("songVolumeModifier", &T::songVolumeModifier, kLevelData);
    c.Field("voiceVolumeModifier", &T::voiceVolumeModifier, kLevelData);
    c.Field("fadeInFxSpeed", &T::fadeInFxSpeed, kLevelData);
    c.Field("fadeOutFxSpeed", &T::fadeOutFxSpeed, kLevelData);
    c.Field("fadeInVoiceSpeed", &T::fadeInVoiceSpeed, kLevelData);
    c.Field("fadeOutVoiceSpeed", &T::fadeOutVoiceSpeed, kLevelData);
    c.Field("maxTimeToUpdateFades", &T::maxTimeToUpdateFades, kLevelData);
    c.Field("fxPaused", &T::fxPaused, kRuntime);
    c.Field("songPaused", &T::songPaused, kRuntime);
    c.Field("voicePaused", &T::voicePaused, kRuntime);
    c.Field("mNewSongs", &T::mNewSongs, kRuntime);
    c.Field("playingVoiceFXFactor", &T::playingVoiceFXFactor, kRuntime);
    c.Field("minPlayingVoiceFXFactor", &T::minPlayingVoiceFXFactor, kLevelData);
    c.Field("songsToRemove", &T::songsToRemove, kRuntime);
    c.Method<&T::PlaySong>("PlaySong");
    c.Method<&T::StopSong>("StopSong");
    // The cast names one exact signature, which picks the right function where a name has
    // overloads; it has to change together with the declaration.
    c.Method<static_cast<bool (T::*)(Ref<String>, Ref<OrvexEngine::GameObject>, bool, bool)>(&T::PlayFx)>("PlayFx");
    c.Method<static_cast<void (T::*)(Ref<String>, Ref<OrvexEngine::GameObject>, bool)>(&T::StopFx)>("StopFx");
    c.Method<&T::IsFxPlaying>("IsFxPlaying");
    c.Method<static_cast<void (T::*)(Ref<String>, Ref<OrvexEngine::GameObject>, bool)>(&T::PlayVoice)>("PlayVoice");
    c.Method<&T::UpdateAudio>("UpdateAudio");
    c.Method<&T::SetFXVolume>("SetFXVolume");
    c.Method<&T::SetSongVolume>("SetSongVolume");
    c.Method<&T::SetVoiceVolume>("SetVoiceVolume");
}
