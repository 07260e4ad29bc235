/*
 * Checks that IdFreeList counts up from 1, prefers a released id to a new one, and refuses ids it
 * has not given out. Each test builds its own list, so the numbering starts again at 1.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Core/Process/IdFreeList.h"

TEST(IdFreeListTest, ReleasedIdIsHandedOutFirst)
{
    IdFreeList list;
    EXPECT_EQ(list.Allocate(), 1u);
    EXPECT_EQ(list.Allocate(), 2u);
    EXPECT_EQ(list.Allocate(), 3u);
    list.Release(2);
    EXPECT_EQ(list.Allocate(), 2u);
    EXPECT_EQ(list.Allocate(), 4u);

    // The latest release comes back first: 1 then 3 go in, so 3 then 1 come out, and only then the
    // new id 5.
    list.Release(1);
    list.Release(3);
    EXPECT_EQ(list.Allocate(), 3u);
    EXPECT_EQ(list.Allocate(), 1u);
    EXPECT_EQ(list.Allocate(), 5u);
}

TEST(IdFreeListTest, IdsNeverHandedOutAreRefused)
{
    ConsoleCapture capture;
    IdFreeList list;
    EXPECT_EQ(list.Allocate(), 1u);
    list.Release(0);
    list.Release(1000);
    EXPECT_EQ(capture.Prints().size(), 2u);
    EXPECT_EQ(list.Allocate(), 2u) << "a refused release changed the list";
    EXPECT_NE(list.Allocate(), 0u);
}

TEST(IdFreeListTest, ManyIdsStayUnique)
{
    IdFreeList list;
    std::vector<bool> used(2000, false);
    for (int i = 0; i < 1000; ++i)
    {
        const uint32_t id = list.Allocate();
        ASSERT_GT(id, 0u);
        ASSERT_LT(id, used.size());
        ASSERT_FALSE(used[id]) << "id " << id << " handed out twice";
        used[id] = true;
    }
    for (uint32_t id = 1; id <= 1000; id += 2)
    {
        list.Release(id);
        used[id] = false;
    }
    for (int i = 0; i < 500; ++i)
    {
        const uint32_t id = list.Allocate();
        ASSERT_FALSE(used[id]) << "id " << id << " handed out twice";
        used[id] = true;
    }
    // The 500 odd ids released above have been taken again, so this one must be new: 1000 + 1.
    EXPECT_EQ(list.Allocate(), 1001u);
}
