/*
 * Checks DynamicArray through its public interface: exact capacities, the memory label behind each
 * block, owned against borrowed storage, and element lifetimes. Contents are compared by copying
 * the array's range into a std::vector. Where a block lives and how many bytes are in use is asked
 * of the global memory label manager, so those tests depend on its state as well as on the array.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/Tests/MemoryTestSupport.h"

namespace
{
TEST(DynamicArray, GrowthDoublesFromOneUnderItsLabel)
{
    DynamicArray<int> array;
    EXPECT_EQ(kMemDynamicArray, array.get_memory_label());
    std::vector<size_t> capacities;
    for (int i = 0; i < 9; ++i)
    {
        array.push_back(i);
        capacities.push_back(array.capacity());
    }
    // A push allocates only when size equals capacity. That happens on pushes 1, 2, 3, 5 and 9,
    // which double the capacity to 1, 2, 4, 8 and 16.
    EXPECT_EQ((std::vector<size_t>{1, 2, 4, 4, 8, 8, 8, 8, 16}), capacities);
    EXPECT_EQ(GetMemoryLabelManager().GetAllocator(kMemDynamicArray),
              GetMemoryLabelManager().FindAllocatorContaining(array.data()));
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(i, array[size_t(i)]);
}

TEST(DynamicArray, ResizeGrowsToExactlyTheNewSize)
{
    DynamicArray<float> array(kMemTexture);
    array.resize(5, 2.5f);
    EXPECT_EQ(5u, array.capacity());
    // Without a value the new elements are value-initialized, so index 6 reads 0 while index 4
    // keeps its 2.5.
    array.resize(7);
    EXPECT_EQ(7u, array.capacity());
    EXPECT_EQ(2.5f, array[4]);
    EXPECT_EQ(0.0f, array[6]);
    // Shrinking lowers the size only; the block for 7 elements stays.
    array.resize(2);
    EXPECT_EQ(7u, array.capacity());
    EXPECT_EQ(GetMemoryLabelManager().GetAllocator(kMemTexture),
              GetMemoryLabelManager().FindAllocatorContaining(array.data()));
}

TEST(DynamicArray, ResizeUninitializedKeepsWhatItHeldAndNeverWritesALender)
{
    DynamicArray<uint8_t> owned(kMemTexture);
    owned.resize(3, uint8_t(7));
    owned.resize_uninitialized(6);
    EXPECT_EQ(6u, owned.size());
    EXPECT_EQ(6u, owned.capacity());
    // Only the first three bytes are compared, because bytes 3 to 5 were never given a value and
    // reading them would prove nothing.
    EXPECT_EQ((std::vector<uint8_t>{7, 7, 7}), std::vector<uint8_t>(owned.begin(), owned.begin() + 3));
    owned.resize_uninitialized(2);
    EXPECT_EQ(2u, owned.size());
    EXPECT_EQ(7, owned[1]);

    uint8_t external[2] = {1, 2};
    DynamicArray<uint8_t> borrowed;
    borrowed.assign_external(external, external + 2);
    borrowed.resize_uninitialized(4);
    EXPECT_TRUE(borrowed.owns_data()) << "growing a borrowed array must copy it first";
    EXPECT_EQ(1, borrowed[0]);
    EXPECT_EQ(2, borrowed[1]);
    // Writing through the array after it grew shows that the two storages are separate, which
    // equal contents alone would not.
    borrowed[0] = 9;
    EXPECT_EQ(1, external[0]);
}

TEST(DynamicArray, BorrowedMemoryIsNeverFreedAndIsCopiedBeforeGrowing)
{
    int external[4] = {1, 2, 3, 4};
    BaseAllocator* allocator = GetMemoryLabelManager().GetAllocator(kMemDynamicArray);
    // Taken before the array exists, so it is the level to return to both after borrowing and
    // after destruction.
    const size_t before = allocator->GetAllocatedMemorySize();
    {
        DynamicArray<int> array;
        array.push_back(99); // owned memory, freed when borrowing
        array.assign_external(external, external + 4);
        EXPECT_EQ(before, allocator->GetAllocatedMemorySize());
        EXPECT_FALSE(array.owns_data());
        EXPECT_EQ(external, array.data());
        EXPECT_EQ(4u, array.size());
        EXPECT_EQ(4u, array.capacity()) << "the borrowed bit must not show in the capacity";

        array[1] = 20; // writes go to the borrowed memory
        EXPECT_EQ(20, external[1]);

        // Size and capacity are both 4, so this push has to allocate. The copy is made now, not at
        // borrowing time, and therefore includes the 20 written above.
        array.push_back(5);
        EXPECT_TRUE(array.owns_data());
        EXPECT_NE(external, array.data());
        EXPECT_EQ((std::vector<int>{1, 20, 3, 4, 5}), std::vector<int>(array.begin(), array.end()));
        array[0] = 100;
        EXPECT_EQ(1, external[0]) << "after growing the array must no longer write the borrowed memory";
    }
    // The block allocated by the growth is released by the destructor, while the borrowed one
    // stays with its lender.
    EXPECT_EQ(before, allocator->GetAllocatedMemorySize());
    EXPECT_EQ(1, external[0]);
}

TEST(DynamicArray, OperationsOnBorrowedMemoryNeverTouchTheLender)
{
    int external[5] = {1, 2, 3, 4, 5};
    // Each operation has to leave the array owning its data, even reserve(2), which asks for less
    // than the 5 elements already there. The assign case reads from the array's own range: indices
    // 3 and 4 give {4, 5}.
    const struct
    {
        const char* name;
        void (*operation)(DynamicArray<int>&);
        std::vector<int> expected;
    } cases[] = {
        {"reserve", [](DynamicArray<int>& a) { a.reserve(2); }, {1, 2, 3, 4, 5}},
        {"erase", [](DynamicArray<int>& a) { a.erase(a.begin() + 1); }, {1, 3, 4, 5}},
        {"insert", [](DynamicArray<int>& a) { a.insert(a.begin(), 0); }, {0, 1, 2, 3, 4, 5}},
        {"resize up", [](DynamicArray<int>& a) { a.resize(6, 9); }, {1, 2, 3, 4, 5, 9}},
        {"assign", [](DynamicArray<int>& a) { a.assign(a.begin() + 3, a.end()); }, {4, 5}},
        {"copy", [](DynamicArray<int>& a) { a = DynamicArray<int>(a); }, {1, 2, 3, 4, 5}},
    };
    for (const auto& c : cases)
    {
        DynamicArray<int> array;
        array.assign_external(external, external + 5);
        c.operation(array);
        EXPECT_TRUE(array.owns_data()) << c.name;
        EXPECT_EQ(c.expected, std::vector<int>(array.begin(), array.end())) << c.name;
        // The lender is shared by the cases and not reset between them, so a stray write shows up
        // in the case that made it.
        EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5}), std::vector<int>(external, external + 5)) << c.name;
    }
}

TEST(DynamicArray, InsertAndEraseKeepOrderForNonTrivialElements)
{
    DynamicArray<std::string> array;
    for (const char* word : {"b", "d"})
        array.push_back(word);
    array.insert(array.begin(), "a");
    // The array is a, b, d here, so index 2 is the place before d.
    array.insert(array.begin() + 2, "c");
    array.insert(array.end(), std::string("e"));
    const std::vector<std::string> more = {"x", "y"};
    array.insert(array.begin() + 1, more.begin(), more.end());
    EXPECT_EQ((std::vector<std::string>{"a", "x", "y", "b", "c", "d", "e"}),
              std::vector<std::string>(array.begin(), array.end()));
    array.erase(array.begin() + 1, array.begin() + 3);
    array.erase(array.begin());
    EXPECT_EQ((std::vector<std::string>{"b", "c", "d", "e"}), std::vector<std::string>(array.begin(), array.end()));
    array.push_back(array[0]); // an element of the array itself, across a growth
    EXPECT_EQ("b", array.back());
    // The argument refers to slot 3 of the array being shifted. After the shift that slot holds
    // "d", so getting "e" at the front needs the value to be secured before elements move.
    array.insert(array.begin(), array[3]);
    EXPECT_EQ("e", array.front());
}

TEST(DynamicArray, CopiesOwnTheirMemoryAndMovesTransferIt)
{
    DynamicArray<int> source(kMemBaseObject);
    source.assign({1, 2, 3});
    DynamicArray<int> copy(source);
    EXPECT_NE(source.data(), copy.data());
    // The label comes from the source, not from the default kMemDynamicArray.
    EXPECT_EQ(kMemBaseObject, copy.get_memory_label());
    // Remembered before the move, since the source gives the block up.
    int* data = source.data();
    DynamicArray<int> moved(std::move(source));
    EXPECT_EQ(data, moved.data());
    EXPECT_TRUE(source.empty());
    // A moved-from array must still accept an assignment.
    source = copy;
    EXPECT_EQ((std::vector<int>{1, 2, 3}), std::vector<int>(source.begin(), source.end()));
    moved.free();
    EXPECT_EQ(0u, moved.capacity());
    EXPECT_EQ(nullptr, moved.data());
}

TEST(DynamicArray, ElementsAreDestroyedExactlyOnce)
{
    // The use count serves as a census of live elements: one for this pointer plus one for each
    // copy in the array. A missed destructor leaves it too high, a repeated one too low.
    auto counter = std::make_shared<int>(0);
    {
        DynamicArray<std::shared_ptr<int>> array;
        for (int i = 0; i < 10; ++i)
            array.push_back(counter);
        EXPECT_EQ(11, counter.use_count());
        array.erase(array.begin(), array.begin() + 3);
        array.resize(5);
        // Ten elements less 3 erased leaves 7, cut to 5 by the resize, plus the local pointer.
        EXPECT_EQ(6, counter.use_count());
        array.insert(array.begin() + 2, 3, counter);
        EXPECT_EQ(9, counter.use_count());
        array.clear();
        EXPECT_EQ(1, counter.use_count());
        // Leaves one element for the array's destructor to release.
        array.push_back(counter);
    }
    EXPECT_EQ(1, counter.use_count());
}

TEST(DynamicArray, FailedGrowthThrowsAndKeepsTheContents)
{
    DynamicArray<char> array;
    array.assign({'a', 'b'});
    {
        // The reserve below asks for 2 << 20 = 2097152 bytes, above the threshold of 1 << 20 =
        // 1048576. The inner block ends the forced failure before the contents are compared.
        ScopedLowLevelFailure failure = ScopedLowLevelFailure::AtLeast(1 << 20);
        LogCapture capture;
        EXPECT_THROW(array.reserve(2 << 20), std::bad_alloc);
        EXPECT_TRUE(capture.Contains("MemoryLabel: DynamicArray")) << capture.AllText();
    }
    EXPECT_EQ((std::vector<char>{'a', 'b'}), std::vector<char>(array.begin(), array.end()));
}

TEST(DynamicArray, OverAlignedElementsAreAligned)
{
    // Three floats take 12 bytes, but sizeof is rounded up to the alignment of 64. An aligned
    // first element therefore means that the following ones are aligned too.
    struct alignas(64) Wide
    {
        float values[3];
    };
    DynamicArray<Wide> array;
    for (int i = 0; i < 5; ++i)
        array.push_back(Wide{{float(i), 0, 0}});
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(array.data()) % 64);
    EXPECT_EQ(4.0f, array[4].values[0]);
}
} // namespace
