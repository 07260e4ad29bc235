/*
 * Reads and writes of text go through one replaceable store, an in-memory map until another is
 * installed, and the yes/no switches are stored as words on top of that text. The platform test at
 * the end uses none of this state.
 */
#include "Runtime/GfxDevice/PreferenceSwitches.h"

#include <map>

namespace
{
class ProcessPreferenceStore final : public PreferenceTextStore
{
public:
    bool GetText(const std::string& key, std::string& out) const override
    {
        auto it = m_Values.find(key);
        if (it == m_Values.end())
            return false;
        out = it->second;
        return true;
    }
    void SetText(const std::string& key, const std::string& text) override { m_Values[key] = text; }

private:
    std::map<std::string, std::string> m_Values;
};

ProcessPreferenceStore gProcessStore;
PreferenceTextStore* gStore = &gProcessStore;
} // namespace

void SetPreferenceTextStore(PreferenceTextStore* store)
{
    // The store is not owned, so an installed one must outlive its use here. Null never reaches
    // gStore, and values written to the process store earlier are found again once it is back.
    gStore = store != nullptr ? store : &gProcessStore;
}

std::string GetPreferenceText(const std::string& key)
{
    std::string text;
    if (!gStore->GetText(key, text))
        return std::string();
    return text;
}

void SetPreferenceText(const std::string& key, const std::string& text)
{
    gStore->SetText(key, text);
}

bool GetPreferenceSwitch(const std::string& key, bool defaultValue)
{
    // A missing key arrives as empty text, matches neither word and so takes the default; so does
    // "Yes", because the comparison is case-sensitive.
    const std::string text = GetPreferenceText(key);
    if (text == "yes")
        return true;
    if (text == "no")
        return false;
    return defaultValue;
}

void SetPreferenceSwitch(const std::string& key, bool value)
{
    SetPreferenceText(key, value ? "yes" : "no");
}

bool IsPlatformWith64BitOffsets(int targetPlatform)
{
    switch (targetPlatform)
    {
    case -2:
    case 19:
    case 22:
    case 24:
    case 25:
        return true;
    default:
        return false;
    }
}
