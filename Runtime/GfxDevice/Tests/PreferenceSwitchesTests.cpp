#include <gtest/gtest.h>

#include "Runtime/GfxDevice/PreferenceSwitches.h"

#include <map>

namespace
{
class MapStore final : public PreferenceTextStore
{
public:
    bool GetText(const std::string& key, std::string& out) const override
    {
        auto it = values.find(key);
        if (it == values.end())
            return false;
        out = it->second;
        return true;
    }
    void SetText(const std::string& key, const std::string& text) override { values[key] = text; }
    std::map<std::string, std::string> values;
};

class PreferenceSwitches : public ::testing::Test
{
protected:
    void SetUp() override { SetPreferenceTextStore(&store); }
    void TearDown() override { SetPreferenceTextStore(nullptr); }
    MapStore store;
};
} // namespace

TEST_F(PreferenceSwitches, OnlyExactYesAndNoOverrideTheDefault)
{
    struct Case
    {
        const char* stored;
        bool defaultValue;
        bool expected;
    } cases[] = {
        {"yes", false, true}, {"no", true, false}, {"YES", false, false},  {"No", true, true},
        {"", true, true},     {"1", false, false}, {"yes ", false, false}, {nullptr, true, true},
    };
    for (const Case& c : cases)
    {
        store.values.clear();
        if (c.stored != nullptr)
            store.values["hwstats"] = c.stored;
        EXPECT_EQ(c.expected, GetPreferenceSwitch("hwstats", c.defaultValue))
            << "stored \"" << (c.stored ? c.stored : "(missing)") << "\", default " << c.defaultValue;
    }
}

TEST_F(PreferenceSwitches, AStoredSwitchReadsBackWhateverTheDefault)
{
    for (bool value : {true, false})
    {
        SetPreferenceSwitch("sent", value);
        EXPECT_EQ(value ? "yes" : "no", store.values["sent"]);
        EXPECT_EQ(value, GetPreferenceSwitch("sent", !value));
    }
}

TEST_F(PreferenceSwitches, TextsGoToTheInstalledStoreAndMissingOnesAreEmpty)
{
    SetPreferenceText("device", "llvmpipe");
    EXPECT_EQ("llvmpipe", store.values["device"]);
    EXPECT_EQ("llvmpipe", GetPreferenceText("device"));
    EXPECT_EQ("", GetPreferenceText("never stored"));
}

TEST(PreferenceSwitchesWithoutStore, ValuesLastForTheProcess)
{
    SetPreferenceTextStore(nullptr);
    SetPreferenceSwitch("process only", true);
    EXPECT_TRUE(GetPreferenceSwitch("process only", false));
}

TEST(PlatformOffsets, SixtyFourBitOffsetsForExactlyTheListedPlatforms)
{
    for (int platform = -5; platform <= 40; ++platform)
    {
        const bool listed = platform == -2 || platform == 19 || platform == 22 || platform == 24 || platform == 25;
        EXPECT_EQ(listed, IsPlatformWith64BitOffsets(platform)) << "platform " << platform;
    }
}
