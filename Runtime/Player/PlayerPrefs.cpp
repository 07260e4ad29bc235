/*
 * Keeps one process-wide map of typed values and answers gets and sets from it. Setters change
 * memory only; Sync hands the map to the installed store, and SetStore replaces the map with what
 * the new store loads. Each keyed access goes through StoredKey, so lookups and writes agree on
 * the spelling. Nothing here locks, so callers on several threads must take turns.
 */
#include "Runtime/Player/PlayerPrefs.h"

#include "Runtime/GfxDevice/PreferenceSwitches.h"

#include <cstring>

namespace
{
PlayerPrefsTable& Table()
{
    static PlayerPrefsTable table;
    return table;
}
PlayerPrefsStore* g_Store = nullptr;

// Keys are stored with every "@" turned into "_", as the platform's
// preferences take them.
std::string StoredKey(const std::string& key)
{
    // Two keys that differ only in these characters share one entry: "a@b" and "a_b" both end up
    // as "a_b".
    std::string stored = key;
    for (char& c : stored)
        if (c == '@')
            c = '_';
    return stored;
}

// Only text values answer: a number stored under the key is no text.
class PlayerPrefsTextStore final : public PreferenceTextStore
{
public:
    bool GetText(const std::string& key, std::string& out) const override
    {
        auto it = Table().find(StoredKey(key));
        // On false the caller's text is left as it was.
        if (it == Table().end() || it->second.typeCode != '@')
            return false;
        out = it->second.text;
        return true;
    }
    void SetText(const std::string& key, const std::string& text) override { PlayerPrefs::SetString(key, text); }
};
PlayerPrefsTextStore g_TextStore;
} // namespace

namespace PlayerPrefs
{
bool IsIntegerTypeCode(char typeCode)
{
    // strchr also finds the terminating zero, so without the first test an unset type code of 0
    // would count as an integer.
    return typeCode != 0 && std::strchr("cCiIsSlLqQ", typeCode) != nullptr;
}

void SetStore(PlayerPrefsStore* store)
{
    // The pointer is kept without taking ownership, so the store must stay alive while it is
    // installed. Values not yet synced to the old store are dropped by the clear.
    g_Store = store;
    Table().clear();
    if (g_Store != nullptr && !g_Store->Load(Table()))
        Table().clear();
}

bool SetInt(const std::string& key, int value)
{
    PlayerPrefsValue v;
    v.typeCode = 'i';
    v.intValue = value;
    Table()[StoredKey(key)] = v;
    return true;
}

int GetInt(const std::string& key, int defaultValue)
{
    PlayerPrefsTable::const_iterator it = Table().find(StoredKey(key));
    if (it == Table().end() || !IsIntegerTypeCode(it->second.typeCode))
        return defaultValue;
    return int(it->second.intValue);
}

bool SetString(const std::string& key, const std::string& value)
{
    PlayerPrefsValue stored;
    stored.typeCode = '@';
    stored.text = value;
    Table()[StoredKey(key)] = stored;
    return true;
}

std::string GetString(const std::string& key, const std::string& defaultValue)
{
    auto it = Table().find(StoredKey(key));
    return it != Table().end() && it->second.typeCode == '@' ? it->second.text : defaultValue;
}

void SetRaw(const std::string& key, const PlayerPrefsValue& value)
{
    Table()[StoredKey(key)] = value;
}

bool HasKey(const std::string& key)
{
    return Table().count(StoredKey(key)) != 0;
}

void DeleteKey(const std::string& key)
{
    Table().erase(StoredKey(key));
}

void DeleteAll()
{
    Table().clear();
}

bool Sync()
{
    return g_Store == nullptr || g_Store->Save(Table());
}

void InstallPreferenceTextStore()
{
    SetPreferenceTextStore(&g_TextStore);
}

void RemovePreferenceTextStore()
{
    SetPreferenceTextStore(nullptr);
}
} // namespace PlayerPrefs
