#pragma once

// The text manager as the game core and the HUD use it until texts land: it
// records which text packs are loaded and which language is selected. A pack
// whose texts were registered answers in the selected language (a missing pack
// or id is logged and gives none); any other pack answers with a text that
// names its pack and id. Each language may name a font, its material and a
// character-size factor.

#include <string>
#include <utility>
#include <vector>

#include "Game/Core/QZ_Manager.h"

enum class Language : int32_t
{
    English = 0,
    Spanish = 1,
    French = 2,
    Italian = 3,
    German = 4,
    Catalan = 5,
    Internet = 6,
    Russian = 7,
    Polish = 8,
    Japanese = 9,
    Chinese = 10,
    Korean = 11,
    Galician = 12,
    Error = 13,
};
ORVEX_SCRIPT_ENUM(Language, "Assembly-CSharp.dll", "", "Language")

class QZ_GameWorldManager;
class QZ_TextManager;
namespace OrvexEngine
{
class Font;
class Material;
} // namespace OrvexEngine

// One text of a pack in the selected language.
class QZ_Text : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(QZ_Text, ScriptRuntime::Object)
public:
    ScriptRuntime::Ref<ScriptRuntime::String> text;
    // By language value; an empty entry falls back to `text`.
    ScriptRuntime::ArrayRef<ScriptRuntime::Ref<ScriptRuntime::String>> languageTexts;
    ScriptRuntime::Ref<QZ_TextManager> textManager;
    ~QZ_Text() override;
    ScriptRuntime::Ref<ScriptRuntime::String> GetText() const;
};

class QZ_TextManager : public QZ_Manager
{
    ORVEX_SCRIPT_OBJECT(QZ_TextManager, QZ_Manager)
public:
    Language selectedLanguage;
    bool hasUnlockedInternetLanguage;
    // By language value (level data); a missing entry means the text mesh's own font, factor 1.
    ScriptRuntime::ArrayRef<ScriptRuntime::Ref<OrvexEngine::Font>> languageFonts;
    ScriptRuntime::ArrayRef<ScriptRuntime::Ref<OrvexEngine::Material>> languageFontMaterials;
    ScriptRuntime::ArrayRef<float> languageSizeFactors;

    ~QZ_TextManager() override;
    void Initialize() override;

    void LoadTextPack(ScriptRuntime::Ref<ScriptRuntime::String> textPackID);
    // The menu's pack, named like the world manager's starting level, stays.
    void UnLoadAllTextPacksExceptMenu();
    ScriptRuntime::Ref<QZ_Text> GetText(ScriptRuntime::Ref<ScriptRuntime::String> textPackID,
                                        ScriptRuntime::Ref<ScriptRuntime::String> textID);
    // Internet only once unlocked (or while the world manager debugs).
    void SetSelectedLanguage(Language language);
    Language GetSelectedLanguage() const { return selectedLanguage; }
    bool HasUnlockedInternetLanguage() const { return hasUnlockedInternetLanguage; }
    void SetHasUnlockedInternetLanguage(bool isUnlocked) { hasUnlockedInternetLanguage = isUnlocked; }
    const std::vector<std::string>& GetLoadedTextPacks() const { return m_Loaded; }
    void UnLoadTextPack(ScriptRuntime::Ref<ScriptRuntime::String> textPackID);
    ScriptRuntime::Ref<OrvexEngine::Font> GetSelectedLanguageFont();
    ScriptRuntime::Ref<OrvexEngine::Material> GetSelectedLanguageFontMaterial();
    float GetSelectedLanguageSizeFactor();
    float GetLanguageSizeFactor(Language language);
    // The texts of a pack, each by language value, as its resource would give them.
    void RegisterTextPack(const std::string& textPackID,
                          const std::vector<std::pair<std::string, std::vector<std::string>>>& texts);

private:
    std::vector<std::string> m_Loaded;
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::vector<std::string>>>>> m_Packs;
};
