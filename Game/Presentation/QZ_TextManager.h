#pragma once

// Everything language-dependent: the selected language, its font resources
// and size factor, the unlock of the extra Internet language, and the loaded
// text packs. All packs come from one XML text resource (the Japanese
// edition's own one when the world manager says so):
//
//   <Texts>
//     <Pack>Level101
//       <Text>
//         <Id>Intro</Id>
//         <MaxSize>40</MaxSize>
//         <English>Hello/there</English>   (a '/' is a line break)
//         <Spanish>Hola/ahí</Spanish>
//       </Text>
//     </Pack>
//   </Texts>
//
// A pack starts only at a Pack element whose first text (trimmed) is the id
// asked for; the reader goes by node types, so the layout of white space
// does not matter. A text without a translation in the selected language
// gives kMissingText; a language without font resources of its own uses
// the default ones; a text without a voice for the language is silent.

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "Game/Base/Language.h"
#include "Game/Base/QZ_LanguageSelection.h"
#include "Game/Base/QZ_Manager.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/TextMesh.h"

class QZ_GameWorld;
class QZ_AudioComponent;
class QZ_FontResources;
class QZ_TextManager;

namespace ScriptRuntime
{
class XmlTextReader;
}

namespace TextTexts
{
inline constexpr const char* kTextResource = "Texts/Texts";
inline constexpr const char* kJapaneseTextResource = "Texts/TextsJapanese";
inline constexpr const char* kRootElement = "Texts";
inline constexpr const char* kPackElement = "Pack";
inline constexpr const char* kTextElement = "Text";
inline constexpr const char* kIdElement = "Id";
inline constexpr const char* kMaxSizeElement = "MaxSize";
inline constexpr const char* kMissingText = "???";
inline constexpr const char* kMenuPack = "Menu"; // the menu level's name
inline constexpr const char* kRedirectedToMenu[2] = {"MainMenu", "Options"};
inline constexpr const char* kDefaultFontResources = "Fonts/FontResources";
inline constexpr const char* kDefaultVoicesFolder = "Voices/";
inline constexpr const char* kJapaneseVoicesFolder = "VoicesJapanese/";
inline constexpr const char* kInternetVoices = "Voices/Internet";
inline constexpr const char* kJapaneseVoicesPrefix = "JP_";
inline constexpr const char* kVoicePackSeparator = "/";
inline constexpr const char* kVoiceTextSeparator = "_";
inline constexpr const char* kVoiceSuffix = "_Voice";
inline constexpr const char* kDocumentsFolder = "/Documents/";
// The language names, as elements of the text resource, by Language value.
inline constexpr const char* kLanguageNames[13] = {"English", "Spanish",  "French",  "Italian", "German",
                                                   "Catalan", "Internet", "Russian", "Polish",  "Japanese",
                                                   "Chinese", "Korean",   "Galician"};
} // namespace TextTexts

// One text of a pack: a translation per language and, for the selected language, a voice.
class QZ_Text final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(QZ_Text, ScriptRuntime::Object)
public:
    ScriptRuntime::ArrayRef<ScriptRuntime::Ref<ScriptRuntime::String>> translation; // by Language
    ScriptRuntime::ArrayRef<ScriptRuntime::Ref<QZ_AudioComponent>> voice;           // by Language
    ScriptRuntime::Ref<QZ_TextManager> textManager;
    ScriptRuntime::Ref<QZ_GameWorld> gameWorldManager;
    ScriptRuntime::Ref<ScriptRuntime::String> id;
    int32_t maxSize;

    ~QZ_Text() override;
    void Initialize(ScriptRuntime::Ref<ScriptRuntime::String> textId, ScriptRuntime::Ref<QZ_TextManager> tm,
                    ScriptRuntime::Ref<QZ_GameWorld> am);
    void SetTranslation(Language language, ScriptRuntime::Ref<ScriptRuntime::String> text);
    void SetVoice(Language language, ScriptRuntime::Ref<QZ_AudioComponent> voiceAudioSource);
    // The selected language's translation, or kMissingText.
    ScriptRuntime::Ref<ScriptRuntime::String> GetText() const;
    ScriptRuntime::Ref<ScriptRuntime::String> GetTranslation(Language language) const;
    ScriptRuntime::Ref<QZ_AudioComponent> GetVoice() const;
    ScriptRuntime::Ref<QZ_AudioComponent> GetVoice(Language language) const;
    void UnloadVoice(ScriptRuntime::Ref<QZ_AudioComponent> ac);
    void UnloadVoice(Language language);
    void UnloadAllVoices();
};

// A named group of texts, in the order they were first added.
class QZ_TextPack final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(QZ_TextPack, ScriptRuntime::Object)
public:
    ScriptRuntime::Ref<ScriptRuntime::String> textPackID;
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<QZ_Text>>> text;
    ScriptRuntime::Ref<QZ_TextManager> textManager;
    ScriptRuntime::Ref<QZ_GameWorld> gameWorldManager;

    ~QZ_TextPack() override;
    void Initialize(ScriptRuntime::Ref<ScriptRuntime::String> packId, ScriptRuntime::Ref<QZ_TextManager> tm,
                    ScriptRuntime::Ref<QZ_GameWorld> am);
    void SetText(ScriptRuntime::Ref<ScriptRuntime::String> textId, Language language,
                 ScriptRuntime::Ref<ScriptRuntime::String> t);
    void SetTextMaxSize(ScriptRuntime::Ref<ScriptRuntime::String> textId, int32_t maxSize);
    // 0 for a text the pack does not have.
    int32_t GetTextMaxSize(ScriptRuntime::Ref<ScriptRuntime::String> textId) const;
    // Null (logged, naming the text and the pack) for an unknown id.
    ScriptRuntime::Ref<QZ_Text> GetText(ScriptRuntime::Ref<ScriptRuntime::String> textId) const;
    ScriptRuntime::Ref<QZ_Text> GetText(int32_t textIndex) const;
    ScriptRuntime::Ref<QZ_Text> FindText(const ScriptRuntime::Ref<ScriptRuntime::String>& textId) const;
    int32_t GetNumberOfTextsInPack() const { return text->Count(); }
    void LoadVoices(Language language);
    void UnloadVoices(Language language);
    void UnloadVoices();
    void LoadVoice(ScriptRuntime::Ref<ScriptRuntime::String> textId, Language language);
    ScriptRuntime::Ref<ScriptRuntime::String> GetVoicePrefabName(ScriptRuntime::Ref<ScriptRuntime::String> packId,
                                                                 ScriptRuntime::Ref<ScriptRuntime::String> textId,
                                                                 Language language) const;

    // The text of the id, made (empty) when the pack has none.
    ScriptRuntime::Ref<QZ_Text> TextFor(const ScriptRuntime::Ref<ScriptRuntime::String>& textId);

private:
    // A prefab path is the head (folder, pack and prefix) then the text id and
    // the suffix; the name is made in `path` after its first headLength bytes.
    std::string VoicePrefabHead(const std::string& pack) const;
    static ScriptRuntime::Ref<ScriptRuntime::String> VoicePrefabName(
        std::string& path, size_t headLength, const ScriptRuntime::Ref<ScriptRuntime::String>& textId,
        Language language);
    // True when the prefab loaded (and the voice's objects ran their messages).
    bool MakeVoice(const ScriptRuntime::Ref<QZ_Text>& owner,
                   const ScriptRuntime::Ref<ScriptRuntime::String>& prefabName, Language language);
    // Looked up by a text id's characters in place, without a key made per lookup.
    struct TextIdHash
    {
        using is_transparent = void;
        size_t operator()(std::u16string_view id) const { return std::hash<std::u16string_view>{}(id); }
    };
    std::unordered_map<std::u16string, int32_t, TextIdHash, std::equal_to<>> m_Index;
};

class QZ_TextManager : public QZ_LanguageSelection
{
    ORVEX_SCRIPT_OBJECT(QZ_TextManager, QZ_LanguageSelection)
public:
    Language defaultLanguage;
    Language selectedLanguage;
    ScriptRuntime::Ref<QZ_GameWorld> gameWorldManager;
    ScriptRuntime::Ref<
        ScriptRuntime::Dictionary<ScriptRuntime::Ref<ScriptRuntime::String>, ScriptRuntime::Ref<QZ_TextPack>>>
        textPacks;
    bool hasUnlockedInternetLanguage;
    float fontSizeFactorEnglish;
    float fontSizeFactorSpanish;
    float fontSizeFactorFrench;
    float fontSizeFactorItalian;
    float fontSizeFactorGerman;
    float fontSizeFactorCatalan;
    float fontSizeFactorRussian;
    float fontSizeFactorInternet;
    float fontSizeFactorPolish;
    float fontSizeFactorKorean;
    float fontSizeFactorJapanese;
    float fontSizeFactorChinese;
    float fontSizeFactorGalician;
    ScriptRuntime::Ref<QZ_FontResources> currentFontResources;
    ScriptRuntime::Ref<OrvexEngine::Object> fontResourcesPrefab;

    ~QZ_TextManager() override;
    void ScriptConstructor();
    void Initialize() override;
    void Update() {}

    Language GetSelectedLanguage() const override { return selectedLanguage; }
    void SetSelectedLanguage(Language language) override;
    void LoadLanguageResources(Language language);
    bool HasUnlockedInternetLanguage() const { return hasUnlockedInternetLanguage; }
    void SetHasUnlockedInternetLanguage(bool isUnlocked) { hasUnlockedInternetLanguage = isUnlocked; }
    float GetLanguageSizeFactor(Language language) const;
    float GetSelectedLanguageSizeFactor() const { return GetLanguageSizeFactor(selectedLanguage); }
    static ScriptRuntime::Ref<ScriptRuntime::String> GetFontResourcesPrefabName(Language language);
    ScriptRuntime::Ref<OrvexEngine::Font> GetSelectedLanguageFont() const;
    ScriptRuntime::Ref<OrvexEngine::Material> GetSelectedLanguageFontMaterial() const;
    ScriptRuntime::Ref<OrvexEngine::Texture> GetSelectedLanguageFontTexture() const;
    ScriptRuntime::Ref<ScriptRuntime::String> GetSelectedLanguageVoicesFolder() const;
    ScriptRuntime::Ref<ScriptRuntime::String> GetSelectedLanguageVoicesPrefix() const;
    const char* SelectedLanguageVoicesFolderText() const;
    const char* SelectedLanguageVoicesPrefixText() const;
    static Language GetLanguageFromString(ScriptRuntime::Ref<ScriptRuntime::String> name);
    static Language GetLanguageFromString(std::string_view name);
    static ScriptRuntime::Ref<ScriptRuntime::String> AddReturnCharacters(
        ScriptRuntime::Ref<ScriptRuntime::String> text);
    static void CloneTextMeshes(ScriptRuntime::Ref<OrvexEngine::TextMesh> textMeshOriginal,
                                ScriptRuntime::Ref<OrvexEngine::TextMesh>& textMeshCopy);

    void LoadTextPack(ScriptRuntime::Ref<ScriptRuntime::String> textPackID);
    void LoadVoices(ScriptRuntime::Ref<ScriptRuntime::String> textPackID, Language language);
    void UnLoadTextPack(ScriptRuntime::Ref<ScriptRuntime::String> textPackID);
    void UnLoadAllTextPacksExceptMenu();
    ScriptRuntime::Ref<QZ_Text> GetText(ScriptRuntime::Ref<ScriptRuntime::String> textPackID,
                                        ScriptRuntime::Ref<ScriptRuntime::String> textID);
    ScriptRuntime::Ref<QZ_Text> GetText(ScriptRuntime::Ref<ScriptRuntime::String> textPackID, int32_t textIndex);
    int32_t GetNumberOfTextInPack(ScriptRuntime::Ref<ScriptRuntime::String> textPackID);
    static ScriptRuntime::Ref<ScriptRuntime::String> GetDocumentPath(
        ScriptRuntime::Ref<ScriptRuntime::String> filename);

    ScriptRuntime::Ref<QZ_TextPack> FindPack(const ScriptRuntime::Ref<ScriptRuntime::String>& textPackID) const;
    bool IsJapaneseVersion() const;
    // The names of the loaded packs, in loading order.
    std::vector<std::string> GetLoadedTextPacks() const;

private:
    // Reads the pack's texts from the resource's XML; false when the reading stopped early (logged).
    bool ReadTextPack(const ScriptRuntime::Ref<ScriptRuntime::XmlTextReader>& reader, const std::string& resourceName,
                      const ScriptRuntime::Ref<ScriptRuntime::String>& textPackID, bool& found);

    // The last pack reader and the bytes it read, for the next pack of the same resource.
    ScriptRuntime::Ref<ScriptRuntime::XmlTextReader> m_LastPackReader;
    std::string m_LastPackBytes;
};
