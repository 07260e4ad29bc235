#pragma once

// The text manager as the game core uses it until texts land: it records
// which text packs are loaded and which language is selected, and answers a
// text request with a text that names its pack and id, unless texts were
// given for that pack (AddText): then it knows only those. The selected
// language's font, font texture and size factor are fields.

#include <map>
#include <string>
#include <vector>

#include "Game/Core/QZ_Manager.h"
#include "Game/Presentation/QZ_AudioManager.h"
#include "ScriptAPI/TextMesh.h"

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

// One text of a pack in the selected language.
class QZ_Text : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(QZ_Text, ScriptRuntime::Object)
public:
    ScriptRuntime::Ref<ScriptRuntime::String> text;
    ScriptRuntime::Ref<QZ_AudioComponent> voice; // the spoken text in the selected language, or none
    ~QZ_Text() override;
    ScriptRuntime::Ref<ScriptRuntime::String> GetText() const { return text; }
    ScriptRuntime::Ref<QZ_AudioComponent> GetVoice() const { return voice; }
};

class QZ_TextManager : public QZ_Manager
{
    ORVEX_SCRIPT_OBJECT(QZ_TextManager, QZ_Manager)
public:
    Language selectedLanguage;
    bool hasUnlockedInternetLanguage;
    ScriptRuntime::Ref<OrvexEngine::Font> selectedLanguageFont;           // level data
    ScriptRuntime::Ref<OrvexEngine::Texture> selectedLanguageFontTexture; // level data
    float selectedLanguageSizeFactor;                                     // level data

    ~QZ_TextManager() override;
    void ScriptConstructor();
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
    ScriptRuntime::Ref<OrvexEngine::Font> GetSelectedLanguageFont() const { return selectedLanguageFont; }
    ScriptRuntime::Ref<OrvexEngine::Texture> GetSelectedLanguageFontTexture() const
    {
        return selectedLanguageFontTexture;
    }
    float GetSelectedLanguageSizeFactor() const { return selectedLanguageSizeFactor; }
    // A text of the pack (with its voice, or none); the pack then holds only the texts given.
    void AddText(const std::string& textPackID, const std::string& textID,
                 ScriptRuntime::Ref<ScriptRuntime::String> text, ScriptRuntime::Ref<QZ_AudioComponent> voice);

private:
    std::vector<std::string> m_Loaded;
    std::map<std::string, std::map<std::string, ScriptRuntime::Ref<QZ_Text>>> m_Texts;
};
