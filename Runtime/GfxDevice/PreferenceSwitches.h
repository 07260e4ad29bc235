#pragma once

// Text and yes/no values kept in the player's preferences (the hardware
// statistics report remembers with them that it has run), and the test that
// tells the blob writer whether a target platform uses 64-bit offsets.

#include <string>

// Where the values live. The player installs its preference store; without
// one the values last for the process only.
class PreferenceTextStore
{
public:
    virtual ~PreferenceTextStore() {}
    // False when the key is absent or holds no text.
    virtual bool GetText(const std::string& key, std::string& out) const = 0;
    virtual void SetText(const std::string& key, const std::string& text) = 0;
};

// Borrowed; null puts the process-only store back.
void SetPreferenceTextStore(PreferenceTextStore* store);

// The stored text, or the empty text.
std::string GetPreferenceText(const std::string& key);
void SetPreferenceText(const std::string& key, const std::string& text);
// True for a stored "yes", false for "no", the default for anything else.
bool GetPreferenceSwitch(const std::string& key, bool defaultValue);
void SetPreferenceSwitch(const std::string& key, bool value);

// True for the target platform ids -2, 19, 22, 24 and 25.
bool IsPlatformWith64BitOffsets(int targetPlatform);
