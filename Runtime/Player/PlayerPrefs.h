#pragma once

// Player preferences: named values that survive restarts. The table lives in
// memory; a store (set with PlayerPrefs::SetStore) loads and saves it. Without
// one the values last for the process only.

#include <map>
#include <string>

struct PlayerPrefsValue
{
    // Type codes of the stored kind: one of "cCiIsSlLqQ" for integers, 'f'/'d'
    // for floating point, '@' for text. Anything else is some other kind.
    char typeCode = 0;
    long long intValue = 0;
    double floatValue = 0.0;
    std::string text;
};

typedef std::map<std::string, PlayerPrefsValue> PlayerPrefsTable;

class PlayerPrefsStore
{
public:
    virtual ~PlayerPrefsStore() {}
    // Fills table with what was stored; false leaves the table empty.
    virtual bool Load(PlayerPrefsTable& table) = 0;
    virtual bool Save(const PlayerPrefsTable& table) = 0;
};

namespace PlayerPrefs
{
// Whether a type code stands for an integer number.
bool IsIntegerTypeCode(char typeCode);

// Replaces the store (null: memory only) and reloads the table from it.
void SetStore(PlayerPrefsStore* store);

bool SetInt(const std::string& key, int value);
// The stored value when it is an integer number, else defaultValue.
int GetInt(const std::string& key, int defaultValue = 0);
bool SetString(const std::string& key, const std::string& value);
// The stored value when it is text, else defaultValue.
std::string GetString(const std::string& key, const std::string& defaultValue = std::string());
// Stores a value of any kind as it stands (used by stores and tests).
void SetRaw(const std::string& key, const PlayerPrefsValue& value);

bool HasKey(const std::string& key);
void DeleteKey(const std::string& key);
void DeleteAll();
// Hands the table to the store; true when there is none or it saved.
bool Sync();

// The graphics layer's preference texts and yes/no switches live in these
// preferences while installed (the engine installs them at start-up).
void InstallPreferenceTextStore();
void RemovePreferenceTextStore();
} // namespace PlayerPrefs
