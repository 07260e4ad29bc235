#include "Runtime/Player/PlayerPrefs.h"

#include <cstring>

namespace
{
PlayerPrefsTable& Table()
{
    static PlayerPrefsTable table;
    return table;
}
PlayerPrefsStore* g_Store = nullptr;
} // namespace

namespace PlayerPrefs
{
bool IsIntegerTypeCode(char typeCode)
{
    return typeCode != 0 && std::strchr("cCiIsSlLqQ", typeCode) != nullptr;
}

void SetStore(PlayerPrefsStore* store)
{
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
    Table()[key] = v;
    return true;
}

int GetInt(const std::string& key, int defaultValue)
{
    PlayerPrefsTable::const_iterator it = Table().find(key);
    if (it == Table().end() || !IsIntegerTypeCode(it->second.typeCode))
        return defaultValue;
    return int(it->second.intValue);
}

void SetRaw(const std::string& key, const PlayerPrefsValue& value)
{
    Table()[key] = value;
}

bool HasKey(const std::string& key)
{
    return Table().count(key) != 0;
}

void DeleteKey(const std::string& key)
{
    Table().erase(key);
}

void DeleteAll()
{
    Table().clear();
}

bool Sync()
{
    return g_Store == nullptr || g_Store->Save(Table());
}
} // namespace PlayerPrefs
