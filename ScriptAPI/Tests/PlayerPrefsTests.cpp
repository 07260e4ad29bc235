/*
 * Loads two keys from an in-memory store, deletes everything through the script-facing class, and
 * checks through the engine-side class that lookups fail and the next save writes an empty table.
 */
#include <gtest/gtest.h>

#include "Runtime/Player/PlayerPrefs.h"
#include "ScriptAPI/PlayerPrefs.h"

namespace
{
// Records what the store was last asked to save.
class RecordingStore final : public PlayerPrefsStore
{
public:
    bool Load(PlayerPrefsTable& table) override
    {
        table = initial;
        return true;
    }
    bool Save(const PlayerPrefsTable& table) override
    {
        saved = table;
        return true;
    }
    PlayerPrefsTable initial;
    PlayerPrefsTable saved;
};
} // namespace

TEST(ScriptPlayerPrefs, DeleteAllEmptiesTheStoredPreferences)
{
    RecordingStore store;
    PlayerPrefsValue level;
    level.typeCode = 'i';
    level.intValue = 7;
    store.initial["level"] = level;
    store.initial["painted"] = level;
    PlayerPrefs::SetStore(&store);
    ASSERT_TRUE(PlayerPrefs::HasKey("level")) << "the store's keys were not loaded";

    OrvexEngine::PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("level"));
    EXPECT_FALSE(PlayerPrefs::HasKey("painted"));
    // Plants a stale entry, so the check below passes only if Sync really calls Save with an empty
    // table.
    store.saved["not saved yet"] = level;
    EXPECT_TRUE(PlayerPrefs::Sync());
    EXPECT_TRUE(store.saved.empty()) << "deleted keys were saved again";
    // The store is a local object, so it is detached before it goes out of scope.
    PlayerPrefs::SetStore(nullptr);
}
