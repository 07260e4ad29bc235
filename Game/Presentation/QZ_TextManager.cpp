#include "Game/Presentation/QZ_TextManager.h"

#include <algorithm>

#include "Game/Core/GameLookup.h"
#include "Game/Core/GameRegistration.h"
#include "Game/Core/GameTrace.h"
#include "Game/Core/QZ_GameWorldManager.h"
#include "Game/Presentation/QZ_AudioManager.h"
#include "ScriptAPI/TextMesh.h"

using ScriptRuntime::Ref;
using ScriptRuntime::String;

QZ_Text::~QZ_Text() = default;
QZ_TextManager::~QZ_TextManager() = default;

void QZ_TextManager::ScriptConstructor()
{
    selectedLanguageSizeFactor = 1.0f;
}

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
    GameTrace::Record("text.GetText ", Game::Utf8(textPackID), " ", Game::Utf8(textID));
    const auto pack = m_Texts.find(Game::Utf8(textPackID));
    if (pack != m_Texts.end())
    {
        const auto found = pack->second.find(Game::Utf8(textID));
        return found != pack->second.end() ? found->second : nullptr;
    }
    Ref<QZ_Text> text = ScriptRuntime::New<QZ_Text>();
    text->text = Game::Text(Game::Utf8(textPackID) + "/" + Game::Utf8(textID));
    return text;
}

void QZ_TextManager::AddText(const std::string& textPackID, const std::string& textID, Ref<String> text,
                             Ref<QZ_AudioComponent> voice)
{
    Ref<QZ_Text> entry = ScriptRuntime::New<QZ_Text>();
    entry->text = text;
    entry->voice = voice;
    m_Texts[textPackID][textID] = entry;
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
    c.Field("voice", &QZ_Text::voice, kRuntime);
    c.Method<&QZ_Text::GetText>("GetText");
    c.Method<&QZ_Text::GetVoice>("GetVoice");
}

ORVEX_SCRIPT_CLASS(QZ_TextManager, GameRegistration::kModule, "", "QZ_TextManager")
{
    using namespace GameRegistration;
    c.Field("selectedLanguage", &QZ_TextManager::selectedLanguage, kRuntime);
    c.Constructor(&QZ_TextManager::ScriptConstructor);
    c.Field("hasUnlockedInternetLanguage", &QZ_TextManager::hasUnlockedInternetLanguage, kRuntime);
    c.Field("selectedLanguageFont", &QZ_TextManager::selectedLanguageFont, kLevelData);
    c.Field("selectedLanguageFontTexture", &QZ_TextManager::selectedLanguageFontTexture, kLevelData);
    c.Field("selectedLanguageSizeFactor", &QZ_TextManager::selectedLanguageSizeFactor, kLevelData);
    c.Method<&QZ_TextManager::LoadTextPack>("LoadTextPack");
    c.Method<&QZ_TextManager::UnLoadAllTextPacksExceptMenu>("UnLoadAllTextPacksExceptMenu");
    c.Method<&QZ_TextManager::GetText>("GetText");
    c.Method<&QZ_TextManager::SetSelectedLanguage>("SetSelectedLanguage");
    c.Method<&QZ_TextManager::GetSelectedLanguage>("GetSelectedLanguage");
    c.Method<&QZ_TextManager::HasUnlockedInternetLanguage>("HasUnlockedInternetLanguage");
    c.Method<&QZ_TextManager::SetHasUnlockedInternetLanguage>("SetHasUnlockedInternetLanguage");
}
