/*
 * Lends handlers to sound components and loads the clips they play. A binding looks for an empty
 * handler, passes through AssignAudioHandler into the handler's SetAudioComponent, and from there
 * comes back to GetClip; a handler that is still empty afterwards means the clip was not found,
 * and the binding is undone. Initialize must run first, because it creates the list that binding
 * and clearing use without a null check. Failures to make a handler or find its clip give null and
 * a warning through ReportOnce.
 */
#include "Game/Presentation/Audio/QZ_AudioSourceManager.h"

#include <algorithm>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Presentation/Audio/AudioTexts.h"
#include "Game/Presentation/Audio/QZ_AudioManager.h"
#include "Game/Presentation/QZ_TextManager.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/Resources.h"
#include "ScriptAPI/Transform.h"

using ScriptRuntime::Ref;
using ScriptRuntime::String;

QZ_AudioSourceManager::~QZ_AudioSourceManager() = default;

void QZ_AudioSourceManager::ReportOnce(const std::string& key, const std::string& message)
{
    // insert reports true just for a new key, so a repeat stays quiet for the life of this object.
    // The "clip " and "folder " prefixes keep warnings about the same name apart.
    if (m_Reported.insert(key).second)
        OrvexEngine::Debug::LogWarning(String::FromUtf8(message));
}

void QZ_AudioSourceManager::Initialize(Ref<QZ_TextManager> aTextManager, Ref<QZ_AudioManager> aAudioManager,
                                       Ref<QZ_GameWorld> aGameWorldManager, int32_t aInitialNumOfHandlers)
{
    mAudioSourceHandlerList = ScriptRuntime::New<ScriptRuntime::List<Ref<QZ_AudioSourceHandler>>>();
    mTextManager = aTextManager;
    mAudioManager = aAudioManager;
    mGameWorldManager = aGameWorldManager;
    // The first handlers come from one look-up of the prefab: nothing in
    // between unloads it, and each look-up finds the same loaded object.
    if (aInitialNumOfHandlers <= 0)
        return;
    const Ref<OrvexEngine::Object> prefab = LoadHandlerPrefab();
    // Stops at the first failure, since the same prefab would fail again.
    for (int32_t i = 0; i < aInitialNumOfHandlers; ++i)
        if (!CreateNewHandler(prefab))
            break;
}

Ref<OrvexEngine::Object> QZ_AudioSourceManager::LoadHandlerPrefab()
{
    return OrvexEngine::Resources::Load(String::FromUtf8(AudioTexts::kHandlerPrefab));
}

Ref<QZ_AudioSourceHandler> QZ_AudioSourceManager::CreateNewHandler()
{
    return CreateNewHandler(LoadHandlerPrefab());
}

Ref<QZ_AudioSourceHandler> QZ_AudioSourceManager::CreateNewHandler(const Ref<OrvexEngine::Object>& prefab)
{
    Ref<OrvexEngine::GameObject> go;
    // Without a live world nothing is created, and that ends in the same null and warning as a
    // missing prefab.
    if (Game::Alive(prefab) && Game::Alive(mGameWorldManager))
        go = mGameWorldManager->CreateGameObject(prefab, OrvexEngine::Vector3(0.0f, 0.0f, 0.0f),
                                                 OrvexEngine::Quaternion::get_identity(), true);
    Ref<QZ_AudioSourceHandler> handler = Game::Alive(go) ? go->GetComponent<QZ_AudioSourceHandler>() : nullptr;
    if (!handler)
    {
        // An object made without the handler component would otherwise stay behind in the scene
        // with nothing referring to it.
        if (Game::Alive(go))
            OrvexEngine::Object::DestroyImmediate(Ref<OrvexEngine::Object>(go));
        ReportOnce("prefab", std::string("The audio handler prefab '") + AudioTexts::kHandlerPrefab +
                                 "' is missing or has no QZ_AudioSourceHandler: sounds that need a new source "
                                 "stay silent.");
        return nullptr;
    }
    // Appended at the end, so its index is the old count, which AssignAudioSourceHandlerFrom
    // relies on when it moves `from`.
    mAudioSourceHandlerList->Add(handler);
    handler->InitializeHandler(mGameWorldManager, Ref<QZ_AudioSourceManager>(this));
    if (Game::Alive(mAudioManager))
        go->get_transform()->set_parent(mAudioManager->get_transform());
    return handler;
}

Ref<QZ_AudioSourceHandler> QZ_AudioSourceManager::AssignAudioSourceHandler(Ref<QZ_AudioComponent> aAudioComponent)
{
    // Starting at 0 searches the whole list, so handlers freed since the last binding are found
    // again.
    int32_t from = 0;
    return AssignAudioSourceHandlerFrom(std::move(aAudioComponent), from);
}

Ref<QZ_AudioSourceHandler> QZ_AudioSourceManager::AssignAudioSourceHandlerFrom(Ref<QZ_AudioComponent> aAudioComponent,
                                                                               int32_t& from)
{
    Ref<QZ_AudioSourceHandler> handler;
    // The first free handler, or the end of the list, where a new one goes.
    int32_t free = std::max(from, 0);
    // With handlers 0 and 1 taken and 2 free, a search from 0 stops at 2 and a success moves
    // `from` to 3. If the list ends there, the next call creates handler 3 and moves `from` to 4.
    for (; free < mAudioSourceHandlerList->Count(); ++free)
        if (Ref<QZ_AudioSourceHandler> candidate = (*mAudioSourceHandlerList)[free];
            Game::Alive(candidate) && candidate->IsEmpty())
        {
            handler = candidate;
            break;
        }
    // Set before anything can fail: when the clip is missing, `from` still points at this handler,
    // which the next component can then take.
    from = free;
    if (!handler)
        handler = CreateNewHandler();
    if (!handler)
    {
        aAudioComponent->SetHandler(nullptr);
        return nullptr;
    }
    AssignAudioHandler(aAudioComponent, handler);
    // The handler was empty or new before the binding, so being empty now means that no clip was
    // loaded.
    if (handler->IsEmpty())
    {
        // No clip: the handler stays free for the next sound, and this
        // component must not keep it (it would play that other sound).
        ReportOnce("clip " + Game::Utf8(aAudioComponent->clipName),
                   "The clip '" + Game::Utf8(aAudioComponent->clipName) + "' of '" +
                       Game::Utf8(aAudioComponent->get_gameObject()->get_name()) +
                       "' cannot be found: the sound stays silent.");
        // AssignAudioHandler linked both sides, so both links are undone.
        handler->ClearAudioComponent();
        aAudioComponent->SetHandler(nullptr);
        return nullptr;
    }
    from = free + 1;
    return handler;
}

void QZ_AudioSourceManager::AssignAudioHandler(Ref<QZ_AudioComponent> aAudioComponent,
                                               Ref<QZ_AudioSourceHandler> aAudioSourceHandler)
{
    // Links both directions without checking the clip; the caller has to look at IsEmpty
    // afterwards.
    aAudioSourceHandler->SetAudioComponent(aAudioComponent);
    aAudioComponent->mHandler = aAudioSourceHandler;
}

void QZ_AudioSourceManager::ClearAllAssignedClipsOfType(AudioType aAudioType)
{
    // A handler whose component has been destroyed is passed over, as its type can no longer be
    // read; GetAudioType would answer Fx for it. ClearAllAssignedClips frees such handlers as
    // well.
    for (int32_t i = 0; i < mAudioSourceHandlerList->Count(); ++i)
        if (Ref<QZ_AudioSourceHandler> handler = (*mAudioSourceHandlerList)[i];
            Game::Alive(handler) && !handler->IsEmpty() && Game::Alive(handler->mAudioComponent) &&
            handler->mAudioComponent->audioType == aAudioType)
            handler->ClearAudioComponent();
}

void QZ_AudioSourceManager::ClearAllAssignedClips()
{
    for (int32_t i = 0; i < mAudioSourceHandlerList->Count(); ++i)
        if (Ref<QZ_AudioSourceHandler> handler = (*mAudioSourceHandlerList)[i]; Game::Alive(handler))
            handler->ClearAudioComponent();
}

int32_t QZ_AudioSourceManager::GetHandlerCount() const
{
    // Gives 0 before Initialize has made the list.
    return mAudioSourceHandlerList ? mAudioSourceHandlerList->Count() : 0;
}

Ref<OrvexEngine::AudioClip> QZ_AudioSourceManager::GetClip(Ref<String> aClipName, AudioType audioType)
{
    if (!aClipName)
        return nullptr;
    std::string path;
    if (audioType == AudioType::Voice)
    {
        const std::string folder = Game::Utf8(GetVoiceFolder(aClipName));
        // The file name keeps the whole clip name, folder parts included: "npc-guard-hello" is
        // looked for under that full name inside the folder made from "npc" and "guard". Without a
        // text manager the language part is left out.
        path = (mTextManager ? Game::Utf8(mTextManager->GetSelectedLanguageVoicesFolder()) : std::string()) + folder;
        // A voice without a folder of its own lies at the voices folder's root.
        if (!folder.empty())
            path += AudioTexts::kVoiceSeparator;
        path += Game::Utf8(aClipName);
    }
    else
    {
        path = AudioTexts::kClipPrefix + Game::Utf8(aClipName);
        // Applies to the whole path, prefix included, so "door open" is loaded as "door_open".
        // Voice names keep their spaces.
        std::replace(path.begin(), path.end(), ' ', '_');
    }
    return ScriptRuntime::As<OrvexEngine::AudioClip>(
        Ref<ScriptRuntime::Object>(OrvexEngine::Resources::Load(String::FromUtf8(path))));
}

Ref<String> QZ_AudioSourceManager::GetVoiceFolder(Ref<String> aClipName)
{
    const std::string name = Game::Utf8(aClipName);
    std::string folder;
    size_t start = 0;
    // Takes the text before each dash and adds a separator. For "npc-guard-hello" the dashes at 3
    // and 9 give "npc" and "guard", each followed by a separator; "hello" has no dash after it and
    // is left out.
    for (size_t dash = name.find('-'); dash != std::string::npos; dash = name.find('-', start))
    {
        folder += name.substr(start, dash - start);
        folder += AudioTexts::kVoiceFolderSeparator;
        start = dash + 1;
    }
    // Both the selected language and the edition must be Japanese; otherwise nothing is cut from
    // the front.
    const bool japanese = mTextManager && mTextManager->GetSelectedLanguage() == Language::Japanese &&
                          Game::Alive(mGameWorldManager) && mGameWorldManager->IsJapaneseVersion();
    // The Japanese edition's names carry a three-character prefix before their folder.
    const size_t cut = japanese ? 3 : 0;
    // Guards the subtraction below, which would wrap around for a shorter text. With a cut of 3,
    // at least 4 characters are needed: the prefix and the closing separator.
    if (folder.size() < cut + 1)
    {
        ReportOnce("folder " + name, "The voice clip name '" + name +
                                         "' names no folder (its parts are joined by '-'): it is looked for in "
                                         "the voices folder itself.");
        return String::FromUtf8("");
    }
    // Drops the prefix and the closing separator, which GetClip puts back itself. A folder text of
    // 7 characters with a cut of 3 keeps 7 - 3 - 1 = 3, so "JP_npc" and its separator become
    // "npc".
    return String::FromUtf8(folder.substr(cut, folder.size() - cut - 1));
}

ORVEX_SCRIPT_CLASS(QZ_AudioSourceManager, GameRegistration::kModule, "", "QZ_AudioSourceManager")
{
    using namespace GameRegistration;
    using T = QZ_AudioSourceManager;
    c.Field("mAudioSourceHandlerList", &T::mAudioSourceHandlerList, kRuntime);
    c.Field("mGameWorldManager", &T::mGameWorldManager, kRuntime);
    c.Field("mAudioManager", &T::mAudioManager, kRuntime);
    c.Field("mTextManager", &T::mTextManager, kRuntime);
    c.Method<&T::GetHandlerCount>("GetHandlerCount");
}
