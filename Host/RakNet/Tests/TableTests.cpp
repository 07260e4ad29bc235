// The lobby's tables and their wire form: every cell kind round-trips, and a
// damaged form is refused whole.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Host/RakNet/BitStream.h"
#include "Host/RakNet/Table.h"

namespace TableTestsCpp
{
// One row with a filled cell of each type and one row left empty, which takes the serializer
// through both states of the emptiness bit and both payload forms.
DataStructures::Table Sample()
{
    DataStructures::Table table;
    table.AddColumn("Players", DataStructures::Table::NUMERIC);
    table.AddColumn("Name", DataStructures::Table::STRING);
    table.AddColumn("Addresses", DataStructures::Table::BINARY);
    DataStructures::Table::Row& first = table.AddRow(7);
    first.cells[0].Set(2.5);
    first.cells[1].Set("Blue room");
    // Zero bytes at both ends show that the length comes from the count and not from a terminator.
    const char bytes[3] = {0, 'x', 0};
    first.cells[2].SetBinary(bytes, 3);
    // This may move the rows, so the reference to the first one must not be used after it.
    table.AddRow(9); // every cell empty
    return table;
}

TEST(Table, EveryCellKindAndEmptyCellsRoundTrip)
{
    const DataStructures::Table table = Sample();
    RakNet::BitStream stream;
    // A leading bit puts the whole table off the byte boundary.
    stream.Write1();
    DataStructures::TableSerializer::SerializeTable(table, stream);
    bool bit = false;
    ASSERT_TRUE(stream.ReadBit(bit));
    DataStructures::Table read;
    ASSERT_TRUE(DataStructures::TableSerializer::DeserializeTable(stream, read));
    ASSERT_EQ(read.GetColumnCount(), 3u);
    EXPECT_EQ(read.GetColumns()[2].name, "Addresses");
    EXPECT_EQ(read.GetColumns()[2].type, DataStructures::Table::BINARY);
    ASSERT_EQ(read.GetRowCount(), 2u);
    EXPECT_EQ(read.GetRows()[0].id, 7u);
    // The comparison covers the emptiness flag, the number and the bytes of each cell.
    EXPECT_EQ(read.GetRows()[0].cells, table.GetRows()[0].cells);
    // The explicit length is needed, as a string built from the literal alone would end at its
    // first zero.
    EXPECT_EQ(read.GetRows()[0].cells[2].c, std::string("\0x\0", 3));
    for (const DataStructures::Table::Cell& cell : read.GetRows()[1].cells)
        EXPECT_TRUE(cell.isEmpty);
    EXPECT_EQ(stream.GetNumberOfUnreadBits(), 0u);
}

TEST(Table, DamagedFormsAreRefusedAndLeaveNoHalfTable)
{
    RakNet::BitStream whole;
    DataStructures::TableSerializer::SerializeTable(Sample(), whole);
    const uint32_t bits = whole.GetNumberOfBitsUsed();
    // Every cut short of the end is refused.
    for (uint32_t cut = 0; cut < bits; cut += 7)
    {
        // Steps of 7 bits move the cut through all eight positions within a byte.
        RakNet::BitStream part = RakNet::BitStream::FromBits(whole.GetData(), cut);
        DataStructures::Table read;
        // The old column shows that a refusal also drops what the table held before.
        read.AddColumn("old", DataStructures::Table::NUMERIC);
        EXPECT_FALSE(DataStructures::TableSerializer::DeserializeTable(part, read)) << "cut at bit " << cut;
        EXPECT_EQ(read.GetColumnCount(), 0u) << "cut at bit " << cut;
    }
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // The first form declares one column named a with type 9, above BINARY. The second has no
    // columns and claims 0xFFFFFFFF rows with nothing behind them. The last has two rows of 32
    // bits each, which fits the data exactly, so only the repeated id 5 can refuse it.
    const Case cases[] = {
        {"a column type past the three", {0, 1, 0, 1, 'a', 9}},
        {"more rows than the bytes hold", {0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"a binary cell longer than the stream", {0, 1, 0, 1, 'b', 2, 0, 0, 0, 1, 0, 0, 0, 0, 0x7F, 0xFF, 0xFF, 0xFF}},
        {"one row id twice", {0, 0, 0, 0, 0, 2, 0, 0, 0, 5, 0, 0, 0, 5}},
    };
    for (const Case& c : cases)
    {
        RakNet::BitStream stream(c.bytes.data(), c.bytes.size());
        DataStructures::Table read;
        EXPECT_FALSE(DataStructures::TableSerializer::DeserializeTable(stream, read)) << c.what;
        EXPECT_EQ(read.GetRowCount(), 0u) << c.what;
    }
}
} // namespace TableTestsCpp
