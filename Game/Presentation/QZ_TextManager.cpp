#include "Game/Presentation/QZ_TextManager.h"

#include <algorithm>

#include "Game/Core/GameLookup.h"
#include "Game/Core/GameRegistration.h"
#include "Game/Core/GameTrace.h"
#include "Game/Core/QZ_GameWorldManager.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/TextMesh.h"

using ScriptRuntime::Ref;
using ScriptRuntime::String;

QZ_Text::~QZ_Text() = default;
QZ_TextManager::~QZ_TextManager() = default;

void QZ_TextManager::Initialize()
{
    QZ_Manager::Initialize();
    GameTrace::Record("text.Initialize");
}

void QZ_TextManager::LoadTextPack(Ref<String> textPackID)
{
    const std::string id = Game::Utf8(textPackID);
    GameTrace::Record("text.LoadTextPack ", id);
    if (std::find(m_Loaded.begin(), m_Loaded.end(), id) == m_Loaded.end())
        m_Loaded.push_back(id);
}

void QZ_TextManager::UnLoadAllTextPacksExceptMenu()
{
    GameTrace::Record("text.UnLoadAllTextPacksExceptMenu");
    const std::string menu = Game::Utf8(Game::FindObject<QZ_GameWorldManager>()->startingLevel);
    m_Loaded.erase(std::remove_if(m_Loaded.begin(), m_Loaded.end(), [&](const std::string& id) { return id != menu; }),
                   m_Loaded.end());
}

Ref<QZ_Text> QZ_TextManager::GetText(Ref<String> textPackID, Ref<String> textID)
{
    const std::string pack = Game::Utf8(textPackID);
    const std::string id = Game::Utf8(textID);
    GameTrace::Record("text.GetText ", pack, " ", id);
    Ref<QZ_Text> text = ScriptRuntime::New<QZ_Text>();
    text->textManager = Ref<QZ_TextManager>(this);
    for (const auto& registered : m_Packs)
    {
        if (registered.first != pack)
            continue;
        if (std::find(m_Loaded.begin(), m_Loaded.end(), pack) == m_Loaded.end())
        {
            OrvexEngine::Debug::LogError(Game::Text("GetText: the text pack \"" + pack + "\" is not loaded"));
            return nullptr;
        }
        for (const auto& entry : registered.second)
            if (entry.first == id)
            {
                text->languageTexts = ScriptRuntime::ArrayRef<Ref<String>>::New(entry.second.size());
                for (size_t i = 0; i < entry.second.size(); i++)
                    text->languageTexts[i] = Game::Text(entry.second[i]);
                text->text = entry.second.empty() ? Game::Text("") : Game::Text(entry.second[0]);
                return text;
            }
        OrvexEngine::Debug::LogError(Game::Text("GetText: the text pack \"" + pack + "\" has no text \"" + id + "\""));
        return nullptr;
    }
    text->text = Game::Text(pack + "/" + id);
    return text;
}

Ref<String> QZ_Text::GetText() const
{
    if (languageTexts && Game::Alive(textManager))
    {
        const size_t language = size_t(textManager->GetSelectedLanguage());
        if (language < languageTexts.Length() && languageTexts[language] && languageTexts[language]->GetLength() > 0)
            return languageTexts[language];
    }
    return text;
}

void QZ_TextManager::UnLoadTextPack(Ref<String> textPackID)
{
    const std::string id = Game::Utf8(textPackID);
    GameTrace::Record("text.UnLoadTextPack ", id);
    m_Loaded.erase(std::remove(m_Loaded.begin(), m_Loaded.end(), id), m_Loaded.end());
}

void QZ_TextManager::RegisterTextPack(const std::string& textPackID,
                                      const std::vector<std::pair<std::string, std::vector<std::string>>>& texts)
{
    for (auto& registered : m_Packs)
        if (registered.first == textPackID)
        {
            registered.second = texts;
            return;
        }
    m_Packs.emplace_back(textPackID, texts);
}

Ref<OrvexEngine::Font> QZ_TextManager::GetSelectedLanguageFont()
{
    const size_t language = size_t(selectedLanguage);
    return languageFonts && language < languageFonts.Length() ? languageFonts[language] : nullptr;
}

Ref<OrvexEngine::Material> QZ_TextManager::GetSelectedLanguageFontMaterial()
{
    const size_t language = size_t(selectedLanguage);
    if (languageFontMaterials && language < languageFontMaterials.Length() && languageFontMaterials[language])
        return languageFontMaterials[language];
    Ref<OrvexEngine::Font> font = GetSelectedLanguageFont();
    return Game::Alive(font) ? font->get_material() : nullptr;
}

float QZ_TextManager::GetSelectedLanguageSizeFactor()
{
    return GetLanguageSizeFactor(selectedLanguage);
}

float QZ_TextManager::GetLanguageSizeFactor(Language language)
{
    const size_t index = size_t(language);
    return languageSizeFactors && index < languageSizeFactors.Length() ? languageSizeFactors[index] : 1.0f;
}

void QZ_TextManager::SetSelectedLanguage(Language language)
{
    if (language == Language::Internet && !hasUnlockedInternetLanguage)
    {
        Ref<QZ_GameWorldManager> world = Game::FindObject<QZ_GameWorldManager>();
        if (!world || !world->debugging)
            return;
    }
    selectedLanguage = language;
    GameTrace::Record("text.SetSelectedLanguage ", int32_t(language));
}

ORVEX_SCRIPT_CLASS(QZ_Text, GameRegistration::kModule, "", "QZ_Text")
{
    using namespace GameRegistration;
    c.Field("text", &QZ_Text::text, kRuntime);
    c.Field("languageTexts", &QZ_Text::languageTexts, kRuntime);
    c.Field("textManager", &QZ_Text::textManager, kRuntime);
    c.Method<&QZ_Text::GetText>("GetText");
}

ORVEX_SCRIPT_CLASS(QZ_TextManager, GameRegistration::kModule, "", "QZ_TextManager")
{
    using namespace GameRegistration;
    c.Field("selectedLanguage", &QZ_TextManager::selectedLanguage, kRuntime);
    c.Field("hasUnlockedInternetLanguage", &QZ_TextManager::hasUnlockedInternetLanguage, kRuntime);
    c.Field("languageFonts", &QZ_TextManager::languageFonts, kLevelData);
    c.Field("languageFontMaterials", &QZ_TextManager::languageFontMaterials, kLevelData);
    c.Field("languageSizeFactors", &QZ_TextManager::languageSizeFactors, kLevelData);
    c.Method<&QZ_TextManager::UnLoadTextPack>("UnLoadTextPack");
    c.Method<&QZ_TextManager::GetSelectedLanguageFont>("GetSelectedLanguageFont");
    c.Method<&QZ_TextManager::GetSelectedLanguageFontMaterial>("GetSelectedLanguageFontMaterial");
    c.Method<&QZ_TextManager::GetSelectedLanguageSizeFactor>("GetSelectedLanguageSizeFactor");
    c.Method<&QZ_TextManager::GetLanguageSizeFactor>("GetLanguageSizeFactor");
    c.Method<&QZ_TextManager::LoadTextPack>("LoadTextPack");
    c.Method<&QZ_TextManager::UnLoadAllTextPacksExceptMenu>("UnLoadAllTextPacksExceptMenu");
    c.Method<&QZ_TextManager::GetText>("GetText");
    c.Method<&QZ_TextManager::SetSelectedLanguage>("SetSelectedLanguage");
    c.Method<&QZ_TextManager::GetSelectedLanguage>("GetSelectedLanguage");
    c.Method<&QZ_TextManager::HasUnlockedInternetLanguage>("HasUnlockedInternetLanguage");
    c.Method<&QZ_TextManager::SetHasUnlockedInternetLanguage>("SetHasUnlockedInternetLanguage");
}
