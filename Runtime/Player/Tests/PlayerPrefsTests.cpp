/*
 * Exercises the static PlayerPrefs table through its public calls, with an in-memory store
 * wherever loading and saving matter. Values go into the live table first and reach the attached
 * store only on Sync, while attaching a store replaces the table with what that store loads.
 * Because the table is shared by the whole process, the fixture detaches any store around each of
 * its tests.
 */
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/PreferenceSwitches.h"
#include "Runtime/Player/PlayerPrefs.h"

namespace
{
// Keeps the saved table in memory. A test can fill it before attaching, to act as earlier data, or
// inspect it after a Sync.
class MemoryStore : public PlayerPrefsStore
{
public:
    PlayerPrefsTable saved;
    bool loadSucceeds = true;
    // Counts Save calls, so a test can tell a change in memory from a write to the store.
    int saves = 0;
    bool Load(PlayerPrefsTable& table) override
    {
        if (!loadSucceeds)
        {
            // A failing store may have left partial data behind.
            table["partial"] = PlayerPrefsValue();
            return false;
        }
        // Copies the table, so later edits to the live one stay out of the saved one until Save
        // runs.
        table = saved;
        return true;
    }
    bool Save(const PlayerPrefsTable& table) override
    {
        saved = table;
        saves++;
        return true;
    }
};

class PlayerPrefsTest : public ::testing::Test
{
protected:
    // Detaching also empties the table, so keys left by an earlier test cannot answer for missing
    // ones.
    void SetUp() override { PlayerPrefs::SetStore(nullptr); }
    void TearDown() override { PlayerPrefs::SetStore(nullptr); }
};

TEST_F(PlayerPrefsTest, IntRoundTripAndDefaults)
{
    EXPECT_EQ(PlayerPrefs::GetInt("Missing", 7), 7);
    EXPECT_FALSE(PlayerPrefs::HasKey("Level"));
    PlayerPrefs::SetInt("Level", -42);
    EXPECT_TRUE(PlayerPrefs::HasKey("Level"));
    EXPECT_EQ(PlayerPrefs::GetInt("Level", 7), -42);
    PlayerPrefs::SetInt("Level", 3);
    EXPECT_EQ(PlayerPrefs::GetInt("Level", 7), 3);
    PlayerPrefs::DeleteKey("Level");
    EXPECT_EQ(PlayerPrefs::GetInt("Level", 7), 7);
    PlayerPrefs::SetInt("A", 1);
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("A"));
}

TEST_F(PlayerPrefsTest, OnlyIntegerTypeCodesReadAsIntegers)
{
    struct Case
    {
        char code;
        bool integer;
    };
    // Both letter cases of c, i, s, l and q count as integers. The rest, including the zero code,
    // must make GetInt fall back to its default.
    const Case cases[] = {{'c', true},  {'C', true},  {'i', true},  {'I', true}, {'s', true},  {'S', true},
                          {'l', true},  {'L', true},  {'q', true},  {'Q', true}, {'f', false}, {'d', false},
                          {'@', false}, {'B', false}, {'x', false}, {0, false}};
    for (const Case& c : cases)
    {
        PlayerPrefsValue value;
        value.typeCode = c.code;
        value.intValue = 5;
        // SetRaw keeps the type code under test, which SetInt would not let the test choose. The
        // stored 5 and the default -1 differ, so the result shows which path was taken.
        PlayerPrefs::SetRaw("Key", value);
        EXPECT_EQ(PlayerPrefs::IsIntegerTypeCode(c.code), c.integer) << int(c.code);
        EXPECT_EQ(PlayerPrefs::GetInt("Key", -1), c.integer ? 5 : -1) << int(c.code);
    }
}

TEST_F(PlayerPrefsTest, TextsReadBackAndOtherKindsGiveTheDefault)
{
    EXPECT_EQ(PlayerPrefs::GetString("Name", "none"), "none");
    PlayerPrefs::SetString("Name", "yes");
    EXPECT_EQ(PlayerPrefs::GetString("Name", "none"), "yes");
    EXPECT_EQ(PlayerPrefs::GetInt("Name", 4), 4) << "a text read as a number";
    // Writing a number over a text replaces the kind as well, so the old "yes" must not come back.
    PlayerPrefs::SetInt("Name", 1);
    EXPECT_EQ(PlayerPrefs::GetString("Name", "none"), "none") << "a number read as a text";
}

TEST_F(PlayerPrefsTest, StoreLoadsOnAttachAndSavesOnSync)
{
    MemoryStore store;
    PlayerPrefsValue stored;
    stored.typeCode = 'q';
    stored.intValue = 12;
    store.saved["Score"] = stored;

    // Set before the store is attached, to show that loading replaces the table instead of merging
    // into it.
    PlayerPrefs::SetInt("Transient", 1);
    PlayerPrefs::SetStore(&store);
    EXPECT_EQ(PlayerPrefs::GetInt("Score", 0), 12);
    EXPECT_FALSE(PlayerPrefs::HasKey("Transient"));

    PlayerPrefs::SetInt("Score", 13);
    EXPECT_EQ(store.saves, 0);
    EXPECT_TRUE(PlayerPrefs::Sync());
    EXPECT_EQ(store.saves, 1);
    // Must stop the test on failure: the operator[] below would otherwise insert an empty entry.
    ASSERT_EQ(store.saved.count("Score"), 1u);
    EXPECT_EQ(store.saved["Score"].intValue, 13);
}

TEST_F(PlayerPrefsTest, FailedLoadLeavesAnEmptyTable)
{
    MemoryStore store;
    store.loadSucceeds = false;
    PlayerPrefs::SetStore(&store);
    EXPECT_FALSE(PlayerPrefs::HasKey("partial"));
    // A failed load does not make a later Sync fail.
    EXPECT_TRUE(PlayerPrefs::Sync());
}
// The graphics layer's switches are player preferences: saved with them,
// and read back from a store after a restart.
TEST_F(PlayerPrefsTest, PreferenceSwitchesAreSavedAndReadAsPlayerPreferences)
{
    // Connects the switches to the preferences, so it has to come before the first switch is set.
    PlayerPrefs::InstallPreferenceTextStore();
    MemoryStore store;
    PlayerPrefs::SetStore(&store);
    SetPreferenceSwitch("StatsDone", true);
    SetPreferenceText("Device", "llvmpipe");
    // A switch that is on is kept as the text "yes", readable like any other preference.
    EXPECT_EQ(PlayerPrefs::GetString("StatsDone"), "yes");
    ASSERT_TRUE(PlayerPrefs::Sync());

    // Plays the restart: the live table is emptied, but the store still holds the copy written by
    // Sync.
    PlayerPrefs::SetStore(nullptr);
    EXPECT_FALSE(GetPreferenceSwitch("StatsDone", false)) << "the table was emptied with the store";
    PlayerPrefs::SetStore(&store);
    EXPECT_TRUE(GetPreferenceSwitch("StatsDone", false)) << "the switch did not come back from the saved preferences";
    EXPECT_EQ(GetPreferenceText("Device"), "llvmpipe");

    // A number under the key is no text: the default answers.
    PlayerPrefs::SetInt("StatsDone", 1);
    EXPECT_EQ(GetPreferenceText("StatsDone"), "");
    EXPECT_TRUE(GetPreferenceSwitch("StatsDone", true));
    PlayerPrefs::RemovePreferenceTextStore();
    // The key does exist with "yes", so a false answer can only come from the default.
    PlayerPrefs::SetString("Elsewhere", "yes");
    EXPECT_FALSE(GetPreferenceSwitch("Elsewhere", false)) << "removed, the switches no longer read the preferences";
}

// Runs without the fixture, so it must detach its local store itself before that store goes out of
// scope.
TEST(PlayerPrefsKeys, AtSignsAreStoredAsUnderscores)
{
    MemoryStore store;
    PlayerPrefs::SetStore(&store);
    PlayerPrefs::SetInt("a@b", 7);
    EXPECT_EQ(PlayerPrefs::GetInt("a_b", 0), 7);
    // Keys that differ only by "@" and "_" share one value.
    PlayerPrefs::SetString("name@1", "first");
    PlayerPrefs::SetString("name_1", "second");
    EXPECT_EQ(PlayerPrefs::GetString("name@1"), "second");
    EXPECT_TRUE(PlayerPrefs::HasKey("a_b"));
    // Deleting maps the key in the same way as setting and reading, so "a@b" removes the value
    // found under "a_b".
    PlayerPrefs::DeleteKey("a@b");
    EXPECT_FALSE(PlayerPrefs::HasKey("a_b"));
    PlayerPrefs::Sync();
    EXPECT_EQ(store.saved.count("name_1"), 1u);
    EXPECT_EQ(store.saved.count("name@1"), 0u);
    PlayerPrefs::SetStore(nullptr);
}

} // namespace
