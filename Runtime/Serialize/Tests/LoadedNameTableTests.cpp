/*
 * Checks how LoadedNameTable hands out name text: equal text under one label ends up in one
 * counted block, while interned names bypass the table. Names are filled through Assign and
 * compared by text pointer, so equal pointers mean one shared block. Where share counts are read,
 * Clear has run first, which leaves the names themselves as the holders.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Serialize/LoadedNameTable.h"

TEST(LoadedNameTableTest, EqualNamesUnderOneLabelShareOneCopy)
{
    struct Case
    {
        const char* first;
        MemLabelId firstLabel;
        const char* second;
        MemLabelId secondLabel;
        bool shared;
    };
    const Case cases[] = {
        {"rock", kMemBaseObject, "rock", kMemBaseObject, true},
        {"rock", kMemBaseObject, "tree", kMemBaseObject, false},
        {"rock", kMemBaseObject, "rock", kMemDefault, false}, // a name's block belongs to one label
        {"rock", kMemBaseObject, "rocks", kMemBaseObject, false},
    };
    for (const Case& c : cases)
    {
        LoadedNameTable names;
        RefCountedName a, b;
        names.Assign(a, c.first, c.firstLabel);
        names.Assign(b, c.second, c.secondLabel);
        EXPECT_STREQ(c.first, a.GetText());
        EXPECT_STREQ(c.second, b.GetText());
        EXPECT_EQ(c.shared, a.GetText() == b.GetText()) << c.first << " / " << c.second;
        names.Clear();
        // For "rock" twice under one label, a and b are the two holders left; for "rock" and
        // "tree", a is alone with its block.
        EXPECT_EQ(c.shared ? 2 : 1, a.GetShareCount()) << "the table kept a reference after Clear";
    }
}

TEST(LoadedNameTableTest, InternedNamesAreNotCopiedOrKept)
{
    LoadedNameTable names;
    for (const char* text : {"", "TextMesh"})
    {
        RefCountedName name;
        names.Assign(name, text, kMemBaseObject);
        EXPECT_STREQ(text, name.GetText());
        EXPECT_FALSE(name.IsShared()) << "'" << text << "' was copied";
    }
    EXPECT_EQ(0u, names.GetCount());
}

TEST(LoadedNameTableTest, ANameWithEveryHolderItCanCountIsCopiedAndTheCopyShared)
{
    LoadedNameTable names;
    // Three more than the limit, 65538 in all, so one block cannot serve them. The vector keeps
    // the names alive, so the two blocks' counts must add up to 65538 wherever the split falls.
    const int holders = 65535 + 3;
    std::vector<RefCountedName> loaded(static_cast<size_t>(holders));
    for (RefCountedName& name : loaded)
        names.Assign(name, "leaf", kMemBaseObject);
    names.Clear();
    std::set<const char*> blocks;
    for (const RefCountedName& name : loaded)
        blocks.insert(name.GetText());
    EXPECT_EQ(2u, blocks.size()) << "names past the count limit were not shared with each other";
    EXPECT_EQ(holders, loaded.front().GetShareCount() + loaded.back().GetShareCount());
    EXPECT_STREQ("leaf", loaded.back().GetText());
}

TEST(LoadedNameTableTest, TheCopyOfAFullNameIsFoundByItsTextOnceTheFirstBlockIsGone)
{
    LoadedNameTable names;
    std::vector<RefCountedName> loaded(static_cast<size_t>(65535 + 1));
    for (RefCountedName& name : loaded)
        names.Assign(name, "leaf", kMemBaseObject);
    const char* copy = loaded.back().GetText();
    ASSERT_NE(loaded.front().GetText(), copy);
    // Every holder of the first block lets go of it: the table keeps the copy.
    for (RefCountedName& name : loaded)
        if (name.GetText() != copy)
            name.Release();
    RefCountedName other;
    RefCountedName again;
    // An unrelated name goes in before "leaf" is looked up again, so the lookup must still reach
    // the copy after the first block's release and a further insertion.
    names.Assign(other, "twig", kMemBaseObject);
    names.Assign(again, std::string_view("leaf"), kMemBaseObject);
    EXPECT_EQ(copy, again.GetText());
    EXPECT_STREQ("leaf", again.GetText());
}
