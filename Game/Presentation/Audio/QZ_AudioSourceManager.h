#pragma once

// The source pool: a growing list of handler objects, children of the audio
// manager's persistent object, made from the handler prefab. A binding takes
// the first free handler (a new one only when all are bound); the pool never
// shrinks. It also finds the clips of sounds: effects and songs under the
// clip prefix (spaces as underscores), voices in the selected language's
// voices folder, in the folder their name's '-'-separated parts give.

#include <set>
#include <string>

#include "Game/Presentation/Audio/QZ_AudioSourceHandler.h"
#include "ScriptAPI/Audio.h"

class QZ_TextManager;
class QZ_AudioManager;
class QZ_GameWorld;

class QZ_AudioSourceManager final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(QZ_AudioSourceManager, ScriptRuntime::Object)
public:
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<QZ_AudioSourceHandler>>> mAudioSourceHandlerList;
    ScriptRuntime::Ref<QZ_GameWorld> mGameWorldManager;
    ScriptRuntime::Ref<QZ_AudioManager> mAudioManager;
    ScriptRuntime::Ref<QZ_TextManager> mTextManager;

    ~QZ_AudioSourceManager() override;

    void Initialize(ScriptRuntime::Ref<QZ_TextManager> aTextManager, ScriptRuntime::Ref<QZ_AudioManager> aAudioManager,
                    ScriptRuntime::Ref<QZ_GameWorld> aGameWorldManager, int32_t aInitialNumOfHandlers);
    // Null (logged once) when the prefab is missing or makes no handler.
    ScriptRuntime::Ref<QZ_AudioSourceHandler> CreateNewHandler();
    // The handler now bound to the component, or null when its clip cannot be
    // found (logged once per clip): the component is then left without handler.
    ScriptRuntime::Ref<QZ_AudioSourceHandler> AssignAudioSourceHandler(
        ScriptRuntime::Ref<QZ_AudioComponent> aAudioComponent);
    // The same for one of a run of components bound in turn with nothing in
    // between that frees a handler: the search starts at `from`, past the
    // handlers the run found taken, and `from` moves past the one taken now.
    ScriptRuntime::Ref<QZ_AudioSourceHandler> AssignAudioSourceHandlerFrom(
        ScriptRuntime::Ref<QZ_AudioComponent> aAudioComponent, int32_t& from);
    static void AssignAudioHandler(ScriptRuntime::Ref<QZ_AudioComponent> aAudioComponent,
                                   ScriptRuntime::Ref<QZ_AudioSourceHandler> aAudioSourceHandler);
    void ClearAllAssignedClipsOfType(AudioType aAudioType);
    void ClearAllAssignedClips();
    int32_t GetHandlerCount() const;

    ScriptRuntime::Ref<OrvexEngine::AudioClip> GetClip(ScriptRuntime::Ref<ScriptRuntime::String> aClipName,
                                                       AudioType audioType);
    // The folder of a voice clip (its name's parts but the last, joined by
    // the folder separator); empty, logged once, for a name without '-'.
    ScriptRuntime::Ref<ScriptRuntime::String> GetVoiceFolder(ScriptRuntime::Ref<ScriptRuntime::String> aClipName);

private:
    static ScriptRuntime::Ref<OrvexEngine::Object> LoadHandlerPrefab();
    ScriptRuntime::Ref<QZ_AudioSourceHandler> CreateNewHandler(const ScriptRuntime::Ref<OrvexEngine::Object>& prefab);
    void ReportOnce(const std::string& key, const std::string& message);
    std::set<std::string> m_Reported;
};
