/*
 * Keeps the translated texts and their voices: the manager maps pack ids to packs, a pack lists
 * texts by id, and a text has one translation slot and one voice slot per language. LoadTextPack
 * streams an XML resource through ReadTextPack into one pack, which then instantiates voice
 * prefabs for the selected language. SetSelectedLanguage swaps the font resources and the loaded
 * packs' voices, while the translations of the other languages stay in memory. The manager's
 * selectedLanguage is shared state that texts and voice paths read back. Initialize has to run
 * before a pack is loaded, because it creates the dictionary.
 */
#include "Game/Presentation/QZ_TextManager.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameTexts.h"
#include "Game/Base/GameTrace.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Presentation/Audio/QZ_AudioComponent.h"
#include "Game/Presentation/QZ_FontResources.h"
#include "Host/ScriptRuntime/InvariantCulture.h"
#include "Host/ScriptRuntime/XmlTextReader.h"
#include "ScriptAPI/Application.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Resources.h"
#include "ScriptAPI/TextAsset.h"
#include "ScriptAPI/Transform.h"

using ScriptRuntime::Ref;
using ScriptRuntime::String;

namespace
{
// Sizes the translation and voice arrays of a text and bounds TextIsLanguage, so the two stay in
// step. Language values serve directly as indexes, 0 to 12.
constexpr int32_t kTextLanguageCount = 13;

// Returns a view into the caller's characters, so the result is valid only as long as they are.
// For " a b \n" the first kept index is 1 and the last is 3, which gives the 3 characters "a b".
std::string_view TextTrimmed(std::string_view text)
{
    const char* space = " \t\r\n";
    const size_t first = text.find_first_not_of(space);
    // Input that is empty or all white space has no first character to keep; going on would pass
    // npos to substr.
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// Well-formed UTF-8 by the standard's table: no overlong form, no surrogate,
// nothing above U+10FFFF.
bool IsWellFormedUtf8(std::string_view text)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const size_t size = text.size();
    size_t i = 0;
    while (i < size)
    {
        // Eight ASCII bytes are passed in one step: the mask picks the top bit of each byte, and
        // only bytes from 0x80 up have it set. The memcpy lets the word be read from an unaligned
        // position. A block with any such byte falls through to the single-character path.
        if (i + 8 <= size)
        {
            uint64_t word;
            std::memcpy(&word, bytes + i, sizeof word);
            if ((word & 0x8080808080808080ull) == 0)
            {
                i += 8;
                continue;
            }
        }
        const uint8_t lead = bytes[i];
        if (lead < 0x80)
        {
            i++;
            continue;
        }
        size_t length;
        // The narrowed ranges reject what the lead byte alone can't. E0 needs a second byte from
        // A0, since lower ones would be overlong; ED stops at 9F, so ED A0 80, a surrogate, fails;
        // F4 stops at 8F, which keeps the value at or below U+10FFFF. Leads C0 and C1 match no
        // branch and fail as overlong.
        uint8_t low = 0x80, high = 0xBF; // the second byte's range
        if (lead >= 0xC2 && lead <= 0xDF)
            length = 2;
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            length = 3;
            if (lead == 0xE0)
                low = 0xA0;
            else if (lead == 0xED)
                high = 0x9F;
        }
        else if (lead >= 0xF0 && lead <= 0xF4)
        {
            length = 4;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F;
        }
        else
            return false;
        // The length test comes first, so that the second byte is read only when the whole
        // sequence fits. For E2 82 AC three bytes must remain, 82 lies within 80 to BF, the loop
        // checks AC, and i moves on by 3.
        if (size - i < length || bytes[i + 1] < low || bytes[i + 1] > high)
            return false;
        for (size_t k = 2; k < length; k++)
            if (bytes[i + k] < 0x80 || bytes[i + k] > 0xBF)
                return false;
        i += length;
    }
    return true;
}

// A reader of the asset's text. The text is the bytes up to the first zero
// widened to UTF-16, and the reader narrows it back; for well-formed UTF-8 that
// gives the same bytes, so those go to the reader without the two conversions
// (most of a text pack's load). Anything else takes the conversions.
// The reader of the same bytes as the last one read without failing starts
// that one's document again: each pack of a level's start reads the same
// resource, which is parsed once.
Ref<ScriptRuntime::XmlTextReader> TextPackReader(const OrvexEngine::TextAsset& resource,
                                                 Ref<ScriptRuntime::XmlTextReader>& lastReader, std::string& lastBytes)
{
    const ScriptRuntime::ArrayRef<uint8_t> bytes = resource.get_bytes();
    const char* data = static_cast<const char*>(bytes->GetData());
    // strnlen stops at the first zero byte or at the array's end, so the asset needn't be
    // zero-terminated.
    const std::string_view text(data, strnlen(data, bytes.Length()));
    if (!IsWellFormedUtf8(text))
        return ScriptRuntime::XmlTextReader::FromText(resource.get_text());
    // Rewind comes last, so it is only tried on a reader whose bytes match. If it refuses, the
    // code goes on to build a new reader from the same bytes.
    if (lastReader && text == lastBytes && lastReader->Rewind())
        return lastReader;
    lastBytes = std::string(text);
    lastReader = ScriptRuntime::XmlTextReader::FromUtf8(lastBytes);
    return lastReader;
}

void TextLog(const std::string& message)
{
    OrvexEngine::Debug::LogWarning(String::FromUtf8(message));
}

// Guards each array index made from a Language; values outside 0 to 12 must not reach translation
// or voice.
bool TextIsLanguage(Language language)
{
    return int32_t(language) >= 0 && int32_t(language) < kTextLanguageCount;
}
} // namespace

// ---- QZ_Text ----------------------------------------------------------------------------

QZ_Text::~QZ_Text() = default;

// Creates both arrays with empty slots, so it has to run before a translation or voice is set or
// read. Calling it again drops the earlier arrays without unloading the voices in them;
// UnloadAllVoices does that.
void QZ_Text::Initialize(Ref<String> textId, Ref<QZ_TextManager> tm, Ref<QZ_GameWorld> am)
{
    id = textId;
    textManager = tm;
    gameWorldManager = am;
    translation = ScriptRuntime::ArrayRef<Ref<String>>::New(kTextLanguageCount);
    voice = ScriptRuntime::ArrayRef<Ref<QZ_AudioComponent>>::New(kTextLanguageCount);
}

// A value that is no language is ignored; a second text for the same language replaces the first.
void QZ_Text::SetTranslation(Language language, Ref<String> text)
{
    if (TextIsLanguage(language))
        translation[size_t(language)] = text;
}

void QZ_Text::SetVoice(Language language, Ref<QZ_AudioComponent> voiceAudioSource)
{
    if (TextIsLanguage(language))
        voice[size_t(language)] = voiceAudioSource;
}

Ref<String> QZ_Text::GetTranslation(Language language) const
{
    return TextIsLanguage(language) ? translation[size_t(language)] : nullptr;
}

// Reads the selected language from the manager on each call, so a language change shows up without
// touching the text. A missing manager or an unfilled slot gives the placeholder text instead of
// null.
Ref<String> QZ_Text::GetText() const
{
    Ref<String> found = textManager ? GetTranslation(textManager->GetSelectedLanguage()) : nullptr;
    return found ? found : String::FromUtf8(TextTexts::kMissingText);
}

Ref<QZ_AudioComponent> QZ_Text::GetVoice(Language language) const
{
    Ref<QZ_AudioComponent> found = TextIsLanguage(language) ? voice[size_t(language)] : nullptr;
    // A slot can still refer to a voice whose object has been destroyed; callers get null for it.
    return Game::Alive(found) ? found : nullptr;
}

Ref<QZ_AudioComponent> QZ_Text::GetVoice() const
{
    return textManager ? GetVoice(textManager->GetSelectedLanguage()) : nullptr;
}

// Stops the voice, releases its handler and destroys its game object, but leaves the slot alone:
// the callers that hold a slot clear it themselves.
void QZ_Text::UnloadVoice(Ref<QZ_AudioComponent> ac)
{
    if (!Game::Alive(ac))
        return;
    // The game object is taken while the component is still alive, because both the stop and the
    // destruction need it. Stopping and releasing come before the destruction, as they use the
    // component's clipName and handler.
    Ref<OrvexEngine::GameObject> go = ac->get_gameObject();
    if (Game::Alive(gameWorldManager))
        gameWorldManager->StopVoice(ac->clipName, go, false);
    ac->ReleaseHandler();
    // The world manager destroys the object when there is one; without it the object is destroyed
    // directly, so that it doesn't stay behind.
    if (Game::Alive(gameWorldManager))
        gameWorldManager->DestroyGameObject(go, true);
    else
        OrvexEngine::Object::DestroyImmediate(Ref<OrvexEngine::Object>(go));
}

void QZ_Text::UnloadVoice(Language language)
{
    if (!TextIsLanguage(language) || !Game::Alive(voice[size_t(language)]))
        return;
    UnloadVoice(voice[size_t(language)]);
    voice[size_t(language)] = nullptr;
}

// Unlike the version for one language, this clears each slot even when its voice is no longer
// alive.
void QZ_Text::UnloadAllVoices()
{
    for (int32_t i = 0; i < kTextLanguageCount; ++i)
    {
        UnloadVoice(voice[size_t(i)]);
        voice[size_t(i)] = nullptr;
    }
}

// ---- QZ_TextPack ---------------------------------------------------------------------------

QZ_TextPack::~QZ_TextPack() = default;

// The list and the index start empty together, because m_Index holds positions in text. Clearing
// one without the other would make FindText return a wrong entry or read past the list.
void QZ_TextPack::Initialize(Ref<String> packId, Ref<QZ_TextManager> tm, Ref<QZ_GameWorld> am)
{
    textPackID = packId;
    textManager = tm;
    gameWorldManager = am;
    text = ScriptRuntime::New<ScriptRuntime::List<Ref<QZ_Text>>>();
    m_Index.clear();
}

// Looks the id up in m_Index and then takes the text at that position. A null or unknown id gives
// null without a log, so this also serves as the test for whether a text exists.
Ref<QZ_Text> QZ_TextPack::FindText(const Ref<String>& textId) const
{
    if (!textId)
        return nullptr;
    auto it = m_Index.find(textId->View());
    return it == m_Index.end() ? nullptr : (*text)[it->second];
}

// Finds the text or adds an empty one, so that ids stay unique in the pack. The id must not be
// null; SetText and SetTextMaxSize check that before calling.
Ref<QZ_Text> QZ_TextPack::TextFor(const Ref<String>& textId)
{
    if (Ref<QZ_Text> found = FindText(textId))
        return found;
    Ref<QZ_Text> made = ScriptRuntime::New<QZ_Text>();
    made->Initialize(textId, textManager, gameWorldManager);
    // The index entry is made before the text is added, while Count is still the position the text
    // will get: with 3 texts in the list the new one is stored as 3. Texts are only appended,
    // which keeps the earlier positions valid.
    m_Index.emplace(std::u16string(textId->View()), text->Count());
    text->Add(made);
    return made;
}

void QZ_TextPack::SetText(Ref<String> textId, Language language, Ref<String> t)
{
    if (textId)
        TextFor(textId)->SetTranslation(language, t);
}

void QZ_TextPack::SetTextMaxSize(Ref<String> textId, int32_t maxSize)
{
    if (textId)
        TextFor(textId)->maxSize = maxSize;
}

// An unknown id gives 0 and creates nothing, unlike SetTextMaxSize.
int32_t QZ_TextPack::GetTextMaxSize(Ref<String> textId) const
{
    Ref<QZ_Text> found = FindText(textId);
    return found ? found->maxSize : 0;
}

// The lookup for callers that expect the text to exist: a miss is logged with both ids and returns
// null, so the result still has to be checked.
Ref<QZ_Text> QZ_TextPack::GetText(Ref<String> textId) const
{
    Ref<QZ_Text> found = FindText(textId);
    if (!found)
        TextLog("Texts: there is no text '" + Game::Utf8(textId) + "' in the pack '" + Game::Utf8(textPackID) + "'.");
    return found;
}

// Texts are numbered from 0 in the order in which their ids were first stored. An index outside
// the list gives null without a log.
Ref<QZ_Text> QZ_TextPack::GetText(int32_t textIndex) const
{
    if (textIndex < 0 || textIndex >= text->Count())
        return nullptr;
    return (*text)[textIndex];
}

// Tries to make a voice for each text of the pack. The language chooses the slot that is filled,
// but the path's folder and prefix come from the manager's selected language, so the two should
// agree when this is called.
void QZ_TextPack::LoadVoices(Language language)
{
    // The texts' prefab paths differ only in the text id: the rest is built
    // once for the pass, and again after a voice is made (making one runs the
    // voice's own messages, which may change the selected language).
    std::string path;
    size_t headLength = 0;
    bool headKnown = false;
    for (int32_t i = 0; i < text->Count(); ++i)
    {
        const Ref<String> textId = (*text)[i]->id;
        Ref<QZ_Text> owner = FindText(textId);
        if (!owner || !Game::Alive(gameWorldManager))
            continue;
        // Internet is left out because VoicePrefabName returns one fixed name for it and never
        // looks at the head.
        if (!headKnown && language != Language::Internet)
        {
            path = VoicePrefabHead(Game::Utf8(textPackID));
            headLength = path.size();
            headKnown = true;
        }
        // True means that a prefab was found and an object creation was tried, so the head is
        // built anew for the next text. Texts without a prefab keep the head, which saves the
        // rebuild in packs with few voices.
        if (MakeVoice(owner, VoicePrefabName(path, headLength, textId, language), language))
            headKnown = false;
    }
}

void QZ_TextPack::UnloadVoices(Language language)
{
    for (int32_t i = 0; i < text->Count(); ++i)
        (*text)[i]->UnloadVoice(language);
}

void QZ_TextPack::UnloadVoices()
{
    for (int32_t i = 0; i < text->Count(); ++i)
        (*text)[i]->UnloadAllVoices();
}

// Joins the part of the path that a pack's texts share. For pack P the order is folder, P, pack
// separator, prefix, P, text separator; VoicePrefabName then adds the text id and the suffix. The
// manager must be set, as it is used without a check.
std::string QZ_TextPack::VoicePrefabHead(const std::string& pack) const
{
    std::string head = textManager->SelectedLanguageVoicesFolderText();
    head += pack;
    head += TextTexts::kVoicePackSeparator;
    head += textManager->SelectedLanguageVoicesPrefixText();
    head += pack;
    head += TextTexts::kVoiceTextSeparator;
    return head;
}

// Reuses the caller's buffer, which must start with the head and be at least headLength long.
Ref<String> QZ_TextPack::VoicePrefabName(std::string& path, size_t headLength, const Ref<String>& textId,
                                         Language language)
{
    if (language == Language::Internet)
        return String::FromUtf8(TextTexts::kInternetVoices);
    // Cuts off the id and suffix of the previous text. With a head of 20 characters and a path of
    // 28, the last 8 go and the next id starts at 20.
    path.resize(headLength);
    path += Game::Utf8(textId);
    path += TextTexts::kVoiceSuffix;
    return String::FromUtf8(path);
}

// Builds a single name from scratch, for LoadVoice; the loop in LoadVoices shares the head
// instead. For Internet both ids are ignored, so its texts all name the same prefab.
Ref<String> QZ_TextPack::GetVoicePrefabName(Ref<String> packId, Ref<String> textId, Language language) const
{
    if (language == Language::Internet)
        return String::FromUtf8(TextTexts::kInternetVoices);
    std::string path = VoicePrefabHead(Game::Utf8(packId));
    return VoicePrefabName(path, path.size(), textId, language);
}

// An unknown text or a missing world manager ends this quietly. The world manager check is needed
// because MakeVoice calls it without testing.
void QZ_TextPack::LoadVoice(Ref<String> textId, Language language)
{
    Ref<QZ_Text> owner = FindText(textId);
    if (!owner || !Game::Alive(gameWorldManager))
        return;
    MakeVoice(owner, GetVoicePrefabName(textPackID, textId, language), language);
}

// Returns false only when there is no prefab, in which case the voice already in the slot stays.
// Once a prefab is found the result is true, even if no object comes of it, because creating one
// may already have run other code that changed the selected language.
bool QZ_TextPack::MakeVoice(const Ref<QZ_Text>& owner, const Ref<String>& prefabName, Language language)
{
    Ref<OrvexEngine::Object> prefab = OrvexEngine::Resources::Load(prefabName);
    if (!Game::Alive(prefab))
        return false;
    // A voice loaded again replaces the old one, which would otherwise stay
    // alive (kept across loads) with its source for the rest of the run.
    owner->UnloadVoice(language);
    Ref<OrvexEngine::GameObject> go = gameWorldManager->CreateGameObject(prefab, OrvexEngine::Vector3(0.0f, 0.0f, 0.0f),
                                                                         OrvexEngine::Quaternion::get_identity(), true);
    if (!Game::Alive(go))
        return true;
    // When the object has no QZ_AudioComponent, the slot gets null.
    owner->SetVoice(language, go->GetComponent<QZ_AudioComponent>());
    // The voice has to outlast scene loads, since its pack does too. It therefore lives until
    // UnloadVoice destroys it.
    OrvexEngine::Object::DontDestroyOnLoad(Ref<OrvexEngine::Object>(go));
    return true;
}

// ---- QZ_TextManager ------------------------------------------------------------------------------

QZ_TextManager::~QZ_TextManager() = default;

// The size factors start at 1, which leaves sizes unchanged when multiplied, except for Russian,
// which starts at 3.
void QZ_TextManager::ScriptConstructor()
{
    defaultLanguage = Language::English;
    fontSizeFactorEnglish = fontSizeFactorSpanish = fontSizeFactorFrench = fontSizeFactorItalian = 1.0f;
    fontSizeFactorGerman = fontSizeFactorCatalan = fontSizeFactorInternet = fontSizeFactorPolish = 1.0f;
    fontSizeFactorKorean = fontSizeFactorJapanese = fontSizeFactorChinese = fontSizeFactorGalician = 1.0f;
    fontSizeFactorRussian = 3.0f;
}

// The order matters: the world manager is needed to ask for the Japanese version, and textPacks
// must exist before SetSelectedLanguage walks through it.
void QZ_TextManager::Initialize()
{
    QZ_Manager::Initialize();
    GameTrace::Record("text.Initialize");
    gameWorldManager = Game::FindObject<QZ_GameWorld>();
    if (IsJapaneseVersion())
        defaultLanguage = Language::Japanese;
    textPacks = ScriptRuntime::New<ScriptRuntime::Dictionary<Ref<String>, Ref<QZ_TextPack>>>();
    hasUnlockedInternetLanguage = false;
    // Loaded here explicitly because SetSelectedLanguage loads fonts only for a language that
    // differs from selectedLanguage. If the default equals the value already there, that call
    // alone would leave no fonts.
    LoadLanguageResources(defaultLanguage);
    SetSelectedLanguage(defaultLanguage);
}

// Without a living world manager the answer is no, so the default resources are used.
bool QZ_TextManager::IsJapaneseVersion() const
{
    return Game::Alive(gameWorldManager) && gameWorldManager->IsJapaneseVersion();
}

// Unloads the old language's voices, switches, and loads the new ones. Choosing the current
// language again skips the fonts but still reloads the voices.
void QZ_TextManager::SetSelectedLanguage(Language language)
{
    // Internet has to be unlocked, and choosing it then records a game event. While it is locked,
    // only a world manager in debugging mode lets the change through; otherwise the current
    // language stays.
    if (language == Language::Internet)
    {
        if (hasUnlockedInternetLanguage)
        {
            if (Game::Alive(gameWorldManager))
                gameWorldManager->SetGameEventHappened(GameEvent::TriedInternetLanguage);
        }
        else if (!Game::Alive(gameWorldManager) || !gameWorldManager->IsDebugging())
            return;
    }
    if (!TextIsLanguage(language))
        return;
    GameTrace::Record("text.SetSelectedLanguage ", int32_t(language));
    if (language != selectedLanguage)
        LoadLanguageResources(language);
    // The loops run over a copy, because making a voice runs the voice's own code. If that code
    // loads or removes a pack, the dictionary may change, but these entries and the packs they
    // hold stay valid.
    const std::vector<std::pair<Ref<String>, Ref<QZ_TextPack>>> packs(textPacks->Entries().begin(),
                                                                      textPacks->Entries().end());
    for (const auto& entry : packs)
        entry.second->UnloadVoices(selectedLanguage);
    // Has to stand between the two loops: the unload needs the old language to find its slots, and
    // the load builds its paths from the manager's new one.
    selectedLanguage = language;
    for (const auto& entry : packs)
        entry.second->LoadVoices(selectedLanguage);
}

// Replaces the font holder: the old instance is destroyed and unused assets are released before
// the new prefab is loaded, so that two languages' fonts needn't be in memory together.
void QZ_TextManager::LoadLanguageResources(Language language)
{
    if (Game::Alive(currentFontResources))
    {
        OrvexEngine::Object::DestroyImmediate(Ref<OrvexEngine::Object>(currentFontResources->get_gameObject()));
        // A prefab is a game object, which cannot be unloaded on its own: the
        // unused-asset pass below frees it once nothing refers to it.
        if (Game::Alive(fontResourcesPrefab) &&
            !ScriptRuntime::As<OrvexEngine::GameObject>(Ref<ScriptRuntime::Object>(fontResourcesPrefab)))
            OrvexEngine::Resources::UnloadAsset(fontResourcesPrefab);
    }
    // The reference is dropped before the unused-asset pass and the collection, so that it doesn't
    // hold the old font data. It also stays null if one of the later steps gives up, and the font
    // getters then return null.
    currentFontResources = nullptr;
    OrvexEngine::Resources::UnloadUnusedAssets();
    ScriptRuntime::Collect();
    fontResourcesPrefab = OrvexEngine::Resources::Load(GetFontResourcesPrefabName(language));
    // A language whose own font prefab is missing falls back to the default one. For languages
    // that already use the default name this tries the same name a second time.
    if (!Game::Alive(fontResourcesPrefab))
        fontResourcesPrefab = OrvexEngine::Resources::Load(String::FromUtf8(TextTexts::kDefaultFontResources));
    if (!Game::Alive(fontResourcesPrefab))
    {
        TextLog(std::string("Texts: there are no font resources '") + TextTexts::kDefaultFontResources +
                "': texts keep the fonts they have.");
        return;
    }
    Ref<OrvexEngine::GameObject> instance =
        ScriptRuntime::As<OrvexEngine::GameObject>(Ref<ScriptRuntime::Object>(OrvexEngine::Object::Instantiate(
            fontResourcesPrefab, OrvexEngine::Vector3(0, 0, 0), OrvexEngine::Quaternion::get_identity())));
    if (!Game::Alive(instance))
        return;
    // The instance stays as the holder of the language's font data; the next
    // language's resources replace it. It hangs under the text manager: a
    // level change destroys every root that is not a manager's, camera's or
    // the like, and on its own root it went at the first change, leaving the
    // story texts on the built-in font, whose material ignores their fades.
    currentFontResources = instance->GetComponent<QZ_FontResources>();
    // With false the instance keeps its local position, rotation and scale under the new parent,
    // rather than its place in the world.
    instance->get_transform()->SetParent(get_transform(), false);
}

// Any value without a case, Error included, gets the English factor.
float QZ_TextManager::GetLanguageSizeFactor(Language language) const
{
    switch (language)
    {
    case Language::Spanish:
        return fontSizeFactorSpanish;
    case Language::French:
        return fontSizeFactorFrench;
    case Language::Italian:
        return fontSizeFactorItalian;
    case Language::German:
        return fontSizeFactorGerman;
    case Language::Catalan:
        return fontSizeFactorCatalan;
    case Language::Internet:
        return fontSizeFactorInternet;
    case Language::Russian:
        return fontSizeFactorRussian;
    case Language::Polish:
        return fontSizeFactorPolish;
    case Language::Japanese:
        return fontSizeFactorJapanese;
    case Language::Chinese:
        return fontSizeFactorChinese;
    case Language::Korean:
        return fontSizeFactorKorean;
    case Language::Galician:
        return fontSizeFactorGalician;
    default:
        return fontSizeFactorEnglish;
    }
}

// The five languages listed have a font prefab of their own, named by the default name with the
// language's name appended. The others share the default prefab. LoadLanguageResources handles the
// case where the special one doesn't exist.
Ref<String> QZ_TextManager::GetFontResourcesPrefabName(Language language)
{
    switch (language)
    {
    case Language::Russian:
    case Language::Polish:
    case Language::Japanese:
    case Language::Chinese:
    case Language::Korean:
        return String::FromUtf8(std::string(TextTexts::kDefaultFontResources) +
                                TextTexts::kLanguageNames[size_t(language)]);
    default:
        return String::FromUtf8(TextTexts::kDefaultFontResources);
    }
}

// Null until font resources are loaded, or when loading them failed; callers have to allow for
// that. The material and texture getters follow the same rule.
Ref<OrvexEngine::Font> QZ_TextManager::GetSelectedLanguageFont() const
{
    return Game::Alive(currentFontResources) ? currentFontResources->NormalFont : nullptr;
}

Ref<OrvexEngine::Material> QZ_TextManager::GetSelectedLanguageFontMaterial() const
{
    return Game::Alive(currentFontResources) ? currentFontResources->NormalMaterial : nullptr;
}

Ref<OrvexEngine::Texture> QZ_TextManager::GetSelectedLanguageFontTexture() const
{
    return Game::Alive(currentFontResources) ? currentFontResources->NormalTexture : nullptr;
}

// Japanese gets its own folder only in the Japanese version; elsewhere it uses the default folder
// like the other languages. The prefix below makes the same test, so folder and prefix change
// together.
const char* QZ_TextManager::SelectedLanguageVoicesFolderText() const
{
    if (selectedLanguage == Language::Japanese && IsJapaneseVersion())
        return TextTexts::kJapaneseVoicesFolder;
    if (selectedLanguage == Language::Internet)
        return TextTexts::kInternetVoices;
    return TextTexts::kDefaultVoicesFolder;
}

const char* QZ_TextManager::SelectedLanguageVoicesPrefixText() const
{
    return selectedLanguage == Language::Japanese && IsJapaneseVersion() ? TextTexts::kJapaneseVoicesPrefix : "";
}

Ref<String> QZ_TextManager::GetSelectedLanguageVoicesFolder() const
{
    return String::FromUtf8(SelectedLanguageVoicesFolderText());
}

Ref<String> QZ_TextManager::GetSelectedLanguageVoicesPrefix() const
{
    return String::FromUtf8(SelectedLanguageVoicesPrefixText());
}

Language QZ_TextManager::GetLanguageFromString(Ref<String> name)
{
    // The view points into a temporary string, which lives until this whole expression ends, so it
    // is still valid throughout the call.
    return GetLanguageFromString(std::string_view(Game::Utf8(name)));
}

// The match is exact, including case and spaces. ReadTextPack passes XML element names here, and
// Error tells it that an element is not a translation.
Language QZ_TextManager::GetLanguageFromString(std::string_view text)
{
    static constexpr Language kOrder[] = {Language::Spanish, Language::English,  Language::Catalan, Language::German,
                                          Language::French,  Language::Internet, Language::Italian, Language::Russian,
                                          Language::Polish,  Language::Korean,   Language::Chinese, Language::Galician,
                                          Language::Japanese};
    for (Language language : kOrder)
        if (text == TextTexts::kLanguageNames[size_t(language)])
            return language;
    return Language::Error;
}

// Turns each slash into a line break: "one/two" becomes two lines. A null text comes back as null.
// ReadTextPack does the same for translations while loading.
Ref<String> QZ_TextManager::AddReturnCharacters(Ref<String> text)
{
    if (!text)
        return text;
    std::u16string chars(text->View());
    std::replace(chars.begin(), chars.end(), u'/', u'\n');
    return String::New(chars);
}

// Makes an existing text mesh look like another; both must be valid, as copy is filled in and not
// created here.
void QZ_TextManager::CloneTextMeshes(Ref<OrvexEngine::TextMesh> original, Ref<OrvexEngine::TextMesh>& copy)
{
    copy->set_text(String::FromUtf8(""));
    copy->set_text(original->get_text());
    Ref<OrvexEngine::Renderer> from =
        ScriptRuntime::As<OrvexEngine::Renderer>(Ref<ScriptRuntime::Object>(original->get_renderer()));
    Ref<OrvexEngine::Renderer> to =
        ScriptRuntime::As<OrvexEngine::Renderer>(Ref<ScriptRuntime::Object>(copy->get_renderer()));
    // A mesh without a renderer skips the colour and material, but the font, sizes and transform
    // below are still copied.
    if (from && to)
    {
        to->get_material()->set_color(from->get_material()->get_color());
        to->set_material(from->get_material());
    }
    copy->set_font(original->get_font());
    copy->set_fontSize(original->get_fontSize());
    copy->set_characterSize(original->get_characterSize());
    // Scale and position are local, so the two meshes coincide only if their parents are placed
    // alike.
    copy->get_transform()->set_localScale(original->get_transform()->get_localScale());
    copy->get_transform()->set_localPosition(original->get_transform()->get_localPosition());
}

// Allows for a null id and for a dictionary that doesn't exist yet, so the lookups built on it can
// be called before Initialize and just find nothing.
Ref<QZ_TextPack> QZ_TextManager::FindPack(const Ref<String>& textPackID) const
{
    Ref<QZ_TextPack> pack;
    if (textPacks && textPackID && textPacks->TryGetValue(textPackID, pack))
        return pack;
    return nullptr;
}

std::vector<std::string> QZ_TextManager::GetLoadedTextPacks() const
{
    std::vector<std::string> names;
    if (textPacks)
        for (const auto& entry : textPacks->Entries())
            names.push_back(Game::Utf8(entry.first));
    return names;
}

// Reads one pack from the shared text resource. Loading a pack that is already there fills the
// same pack again: its texts are overwritten by id and its voices are replaced.
void QZ_TextManager::LoadTextPack(Ref<String> textPackID)
{
    GameTrace::Record("text.LoadTextPack ", Game::Utf8(textPackID));
    const char* resourceName = IsJapaneseVersion() ? TextTexts::kJapaneseTextResource : TextTexts::kTextResource;
    Ref<OrvexEngine::TextAsset> resource = ScriptRuntime::As<OrvexEngine::TextAsset>(
        Ref<ScriptRuntime::Object>(OrvexEngine::Resources::Load(String::FromUtf8(resourceName))));
    if (!Game::Alive(resource))
    {
        TextLog(std::string("Texts: the text resource '") + resourceName +
                "' is missing or is not a text asset; no text pack is loaded.");
        return;
    }
    bool found = false;
    // Voices are made only when the read succeeded and the pack's id was met. The test of found
    // comes second because ReadTextPack sets it.
    if (ReadTextPack(TextPackReader(*resource, m_LastPackReader, m_LastPackBytes), resourceName, textPackID, found) &&
        found)
        LoadVoices(textPackID, selectedLanguage);
}

// Walks the XML once as a small state machine. An element sets expect to say what its content
// means, and take consumes that content when it arrives. The root is at depth 0 and packs at depth
// 1; packs with another id are skipped whole. Returns false for damaged XML or a reported bad
// size. An id that never turns up is no error: the result is true and found stays false.
bool QZ_TextManager::ReadTextPack(const Ref<ScriptRuntime::XmlTextReader>& reader, const std::string& resourceName,
                                  const Ref<String>& textPackID, bool& found)
{
    enum class Expect
    {
        Nothing,
        PackId,
        TextId,
        MaxSize,
        Translation
    };
    const std::string wanted = Game::Utf8(textPackID);
    Ref<QZ_TextPack> pack;
    Ref<String> textId;
    // The pack's text of textId, once a content of it is met (null when either changes).
    Ref<QZ_Text> idText;
    // Looks the text up once and keeps it for the element's later contents, so a text with 13
    // translations needs one lookup rather than 13. It needs a pack and a textId. Each place that
    // changes either must reset idText, or contents would go to the previous text.
    const auto textOfId = [&]() -> QZ_Text&
    {
        if (!idText)
            idText = pack->TextFor(textId);
        return *idText;
    };
    Language language = Language::Error;
    Expect expect = Expect::Nothing;
    bool seenRoot = false;
    bool inText = false;
    std::string badSize; // the max size that is no number, once met
    // Takes the content of the element that asked for one (empty for an
    // element without text); false when the content cannot be taken.
    auto take = [&](std::string_view value)
    {
        // expect is cleared before the content is used, so an element's content is taken once. At
        // the end tag, a value still set therefore means that no content came.
        const Expect was = expect;
        expect = Expect::Nothing;
        switch (was)
        {
        case Expect::PackId:
            // White space around the id in the XML doesn't count. The pack is created only on a
            // match, so a wrong id leaves no empty pack behind; several pack elements with the
            // same id are merged into one.
            if (TextTrimmed(value) == wanted)
            {
                found = true;
                idText = nullptr;
                pack = FindPack(textPackID);
                if (!pack)
                {
                    pack = ScriptRuntime::New<QZ_TextPack>();
                    pack->Initialize(textPackID, Ref<QZ_TextManager>(this), gameWorldManager);
                    textPacks->set_Item(textPackID, pack);
                }
            }
            break;
        case Expect::TextId:
            textId = String::FromUtf8(TextTrimmed(value));
            idText = nullptr;
            break;
        case Expect::MaxSize:
            // Contents that come before the text's id have nowhere to go and are dropped, so the
            // id element has to come first within a text.
            if (textId)
            {
                int32_t size = 0;
                // A size that doesn't parse makes take return false, which ends the read loop;
                // badSize keeps the value for the message after it.
                if (!ScriptRuntime::InvariantCulture::ParseInt32(value, size))
                {
                    badSize = std::string(value);
                    return false;
                }
                textOfId().maxSize = size;
            }
            break;
        case Expect::Translation:
            if (textId)
            {
                std::string lines(value);
                std::replace(lines.begin(), lines.end(), '/', '\n');
                Ref<String> translation = String::FromUtf8(lines);
                textOfId().SetTranslation(language, std::move(translation));
            }
            break;
        case Expect::Nothing:
            break;
        }
        return true;
    };
    try
    {
        while (reader->Read())
        {
            const ScriptRuntime::XmlNodeType type = reader->get_NodeType();
            if (type == ScriptRuntime::XmlNodeType::Element)
            {
                const std::string& name = reader->NameUtf8();
                // The first element is taken as the root whatever its name is.
                if (!seenRoot)
                {
                    seenRoot = true;
                    continue;
                }
                if (reader->get_Depth() == 1)
                {
                    // Only a pack element, at the root's level, starts a pack.
                    pack = nullptr;
                    idText = nullptr;
                    inText = false;
                    expect = name == TextTexts::kPackElement && !reader->get_IsEmptyElement() ? Expect::PackId
                                                                                              : Expect::Nothing;
                    continue;
                }
                if (expect == Expect::PackId)
                    expect = Expect::Nothing; // a pack without an id of its own
                if (!pack)
                {
                    // Nothing up to the end of this pack (or other element)
                    // is read: pass over it.
                    reader->SkipToEndOfElementAt(1);
                    continue;
                }
                // A new text forgets the previous id, so its contents can't land in the text
                // before it. An empty text element leaves inText false, as it has no contents to
                // wait for.
                if (name == TextTexts::kTextElement)
                {
                    inText = !reader->get_IsEmptyElement();
                    textId = nullptr;
                    idText = nullptr;
                    expect = Expect::Nothing;
                    continue;
                }
                // The id and size names are tried before the languages. The last test also stores
                // the language it finds, which take reads later when the content arrives. Elements
                // with other names are ignored.
                if (inText && name == TextTexts::kIdElement)
                    expect = Expect::TextId;
                else if (inText && name == TextTexts::kMaxSizeElement)
                    expect = Expect::MaxSize;
                else if (inText && (language = GetLanguageFromString(std::string_view(name))) != Language::Error)
                    expect = Expect::Translation;
                else
                    expect = Expect::Nothing;
                // An empty element (<English/>) has no end: its content is empty.
                if (reader->get_IsEmptyElement() && !take({}))
                    break;
            }
            else if (type == ScriptRuntime::XmlNodeType::Text || type == ScriptRuntime::XmlNodeType::CDATA)
            {
                if (!take(reader->ValueUtf8()))
                    break;
                // Another pack's id: nothing more of it is read.
                if (!pack && expect == Expect::Nothing && reader->get_Depth() > 1)
                    reader->SkipToEndOfElementAt(1);
            }
            else if (type == ScriptRuntime::XmlNodeType::EndElement)
            {
                // An element that ended without text had empty content.
                if (expect != Expect::Nothing && !take({}))
                    break;
                // After this, id, size and language elements are ignored until the next text
                // element opens.
                if (reader->NameUtf8() == TextTexts::kTextElement)
                    inText = false;
                // The end of a pack element closes the pack, so that nothing after it is added to
                // it.
                if (reader->get_Depth() == 1)
                {
                    pack = nullptr;
                    idText = nullptr;
                }
            }
        }
    }
    catch (const ScriptRuntime::ScriptException& e)
    {
        // Only XML errors are handled here, by a log and a false result. Other script exceptions
        // go on to the caller.
        const Ref<ScriptRuntime::Exception> exception = e.GetException();
        if (!exception->IsInstanceOf(ScriptRuntime::XmlException::StaticClass()))
            throw;
        TextLog("Texts: the text resource '" + resourceName + "' is damaged (" + exception->GetMessage() +
                "); no text of the pack '" + wanted + "' is read from it.");
        return false;
    }
    // The false result keeps LoadTextPack from making voices for a pack that was read only in
    // part. Texts stored before this point stay in the pack.
    if (!badSize.empty() || expect == Expect::MaxSize)
    {
        TextLog("Texts: in the pack '" + wanted + "' of '" + resourceName + "', the max size '" + badSize +
                "' of the text '" + Game::Utf8(textId) + "' is not a whole number; the pack stops loading there.");
        return false;
    }
    return true;
}

void QZ_TextManager::LoadVoices(Ref<String> textPackID, Language language)
{
    if (Ref<QZ_TextPack> pack = FindPack(textPackID))
        pack->LoadVoices(language);
}

void QZ_TextManager::UnLoadTextPack(Ref<String> textPackID)
{
    // The voices go first: their objects outlive scene loads, and once the pack is removed the
    // manager has no way left to reach them. A pack that isn't loaded is ignored.
    if (Ref<QZ_TextPack> pack = FindPack(textPackID))
    {
        pack->UnloadVoices();
        textPacks->Remove(textPackID);
    }
}

void QZ_TextManager::UnLoadAllTextPacksExceptMenu()
{
    GameTrace::Record("text.UnLoadAllTextPacksExceptMenu");
    // The ids are collected first because UnLoadTextPack removes entries, which must not happen
    // while the dictionary is being walked.
    std::vector<Ref<String>> ids;
    for (const auto& entry : textPacks->Entries())
        ids.push_back(entry.first);
    for (const Ref<String>& id : ids)
        if (Game::Utf8(id) != GameTexts::kStartingLevel)
            UnLoadTextPack(id);
}

// Ids listed in kRedirectedToMenu are looked up in the starting level's pack, the one
// UnLoadAllTextPacksExceptMenu keeps. Both a missing pack and a missing text are logged and give
// null.
Ref<QZ_Text> QZ_TextManager::GetText(Ref<String> textPackID, Ref<String> textID)
{
    Ref<String> packId = textPackID;
    for (const char* redirected : TextTexts::kRedirectedToMenu)
        if (Game::Utf8(textPackID) == redirected)
            packId = String::FromUtf8(GameTexts::kStartingLevel);
    Ref<QZ_TextPack> pack = FindPack(packId);
    if (!pack)
    {
        TextLog("Texts: the pack '" + Game::Utf8(packId) + "' is not loaded.");
        return nullptr;
    }
    return pack->GetText(textID);
}

// Takes the pack id as it is, without the redirection of the lookup by text id, and returns null
// without a log when the pack or index doesn't exist.
Ref<QZ_Text> QZ_TextManager::GetText(Ref<String> textPackID, int32_t textIndex)
{
    Ref<QZ_TextPack> pack = FindPack(textPackID);
    return pack ? pack->GetText(textIndex) : nullptr;
}

// A pack that isn't loaded counts as 0 texts, so a loop over the indexes simply doesn't run.
int32_t QZ_TextManager::GetNumberOfTextInPack(Ref<String> textPackID)
{
    Ref<QZ_TextPack> pack = FindPack(textPackID);
    return pack ? pack->GetNumberOfTextsInPack() : 0;
}

Ref<String> QZ_TextManager::GetDocumentPath(Ref<String> filename)
{
    std::string path = Game::Utf8(OrvexEngine::Application::get_dataPath());
    // Removes the last two parts of the data path: "C:/Games/Title/Title_Data" becomes
    // "C:/Games/Title" and then "C:/Games". Only forward slashes count. A path that runs out of
    // them becomes empty, and the result then starts with the documents folder.
    for (int cut = 0; cut < 2; ++cut)
    {
        const size_t slash = path.rfind('/');
        path = slash == std::string::npos ? std::string() : path.substr(0, slash);
    }
    return String::FromUtf8(path + TextTexts::kDocumentsFolder + Game::Utf8(filename));
}

// ---- Registration -------------------------------------------------------------------------------

ORVEX_SCRIPT_CLASS(QZ_Text, GameRegistration::kModule, "", "QZ_Text")
{
    using namespace GameRegistration;
    c.Field("translation", &QZ_Text::translation, kRuntime);
    c.Field("voice", &QZ_Text::voice, kRuntime);
    c.Field("textManager", &QZ_Text::textManager, kRuntime);
    c.Field("gameWorldManager", &QZ_Text::gameWorldManager, kRuntime);
    c.Field("id", &QZ_Text::id, kRuntime);
    c.Field("maxSize", &QZ_Text::maxSize, kRuntime);
    c.Method<&QZ_Text::GetText>("GetText");
    // GetVoice is overloaded, so the cast is needed to choose the version without arguments, which
    // uses the selected language.
    c.Method<static_cast<Ref<QZ_AudioComponent> (QZ_Text::*)() const>(&QZ_Text::GetVoice)>("GetVoice");
}

ORVEX_SCRIPT_CLASS(QZ_TextPack, GameRegistration::kModule, "", "QZ_TextPack")
{
    using namespace GameRegistration;
    c.Field("textPackID", &QZ_TextPack::textPackID, kRuntime);
    c.Field("text", &QZ_TextPack::text, kRuntime);
    c.Field("textManager", &QZ_TextPack::textManager, kRuntime);
    c.Field("gameWorldManager", &QZ_TextPack::gameWorldManager, kRuntime);
    c.Method<&QZ_TextPack::GetNumberOfTextsInPack>("GetNumberOfTextsInPack");
}

ORVEX_SCRIPT_CLASS(QZ_TextManager, GameRegistration::kModule, "", "QZ_TextManager")
{
    using namespace GameRegistration;
    using T = QZ_TextManager;
    c.Constructor(&T::ScriptConstructor);
    // The fields marked kLevelData are the ones ScriptConstructor gives a starting value; the
    // kRuntime ones are filled while the game runs.
    c.Field("defaultLanguage", &T::defaultLanguage, kLevelData);
    c.Field("selectedLanguage", &T::selectedLanguage, kRuntime);
    c.Field("gameWorldManager", &T::gameWorldManager, kRuntime);
    c.Field("textPacks", &T::textPacks, kRuntime);
    c.Field("hasUnlockedInternetLanguage", &T::hasUnlockedInternetLanguage, kRuntime);
    c.Field("fontSizeFactorEnglish", &T::fontSizeFactorEnglish, kLevelData);
    c.Field("fontSizeFactorSpanish", &T::fontSizeFactorSpanish, kLevelData);
    c.Field("fontSizeFactorFrench", &T::fontSizeFactorFrench, kLevelData);
    c.Field("fontSizeFactorItalian", &T::fontSizeFactorItalian, kLevelData);
    c.Field("fontSizeFactorGerman", &T::fontSizeFactorGerman, kLevelData);
    c.Field("fontSizeFactorCatalan", &T::fontSizeFactorCatalan, kLevelData);
    c.Field("fontSizeFactorRussian", &T::fontSizeFactorRussian, kLevelData);
    c.Field("fontSizeFactorInternet", &T::fontSizeFactorInternet, kLevelData);
    c.Field("fontSizeFactorPolish", &T::fontSizeFactorPolish, kLevelData);
    c.Field("fontSizeFactorKorean", &T::fontSizeFactorKorean, kLevelData);
    c.Field("fontSizeFactorJapanese", &T::fontSizeFactorJapanese, kLevelData);
    c.Field("fontSizeFactorChinese", &T::fontSizeFactorChinese, kLevelData);
    c.Field("fontSizeFactorGalician", &T::fontSizeFactorGalician, kLevelData);
    c.Field("currentFontResources", &T::currentFontResources, kRuntime);
    c.Field("fontResourcesPrefab", &T::fontResourcesPrefab, kRuntime);
    c.Method<&T::Update>("Update");
    c.Method<&T::LoadTextPack>("LoadTextPack");
    c.Method<&T::UnLoadAllTextPacksExceptMenu>("UnLoadAllTextPacksExceptMenu");
    // The cast picks the lookup by text id; the one by index is not registered.
    c.Method<static_cast<Ref<QZ_Text> (T::*)(Ref<String>, Ref<String>)>(&T::GetText)>("GetText");
    c.Method<&T::SetSelectedLanguage>("SetSelectedLanguage");
    c.Method<&T::GetSelectedLanguage>("GetSelectedLanguage");
    c.Method<&T::HasUnlockedInternetLanguage>("HasUnlockedInternetLanguage");
    c.Method<&T::SetHasUnlockedInternetLanguage>("SetHasUnlockedInternetLanguage");
    c.Method<&T::GetSelectedLanguageSizeFactor>("GetSelectedLanguageSizeFactor");
}
