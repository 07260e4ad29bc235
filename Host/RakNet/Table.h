#pragma once

// A table of typed columns and identified rows, as the lobby database hands
// out host lists, and its wire form. Cells are numeric (a double), string or
// binary; any cell may be empty.

#include <cstdint>
#include <string>
#include <vector>

namespace RakNet
{
class BitStream;
}

namespace DataStructures
{
class Table
{
public:
    enum ColumnType : uint8_t
    {
        NUMERIC = 0,
        STRING = 1,
        BINARY = 2,
    };

    struct Cell
    {
        bool isEmpty = true;
        double i = 0.0; // numeric cells
        std::string c;  // string and binary cells: the bytes
        void Set(double value);
        void Set(const std::string& text);
        void SetBinary(const void* data, size_t size);
        void Clear();
        friend bool operator==(const Cell&, const Cell&) = default;
    };

    struct Column
    {
        std::string name;
        ColumnType type = NUMERIC;
    };

    struct Row
    {
        uint32_t id = 0;
        std::vector<Cell> cells; // one per column
    };

    // The new column's index; existing rows gain an empty cell.
    unsigned AddColumn(const std::string& name, ColumnType type);
    // -1 when no column has the name.
    int ColumnIndex(const std::string& name) const;
    // A row of empty cells, or the existing row with that id.
    Row& AddRow(uint32_t id);
    Row* GetRowByID(uint32_t id);
    bool RemoveRow(uint32_t id);
    void Clear();

    const std::vector<Column>& GetColumns() const { return m_Columns; }
    const std::vector<Row>& GetRows() const { return m_Rows; }
    unsigned GetColumnCount() const { return unsigned(m_Columns.size()); }
    unsigned GetRowCount() const { return unsigned(m_Rows.size()); }

private:
    std::vector<Column> m_Columns;
    std::vector<Row> m_Rows;
};

// Wire form: the column count (uint16), each column's name and type, the row
// count (uint32), each row's id and cells. A cell is an emptiness bit, then a
// numeric cell's double, a string's or a binary's byte count (uint32) and
// bytes.
class TableSerializer
{
public:
    static void SerializeTable(const Table& table, RakNet::BitStream& out);
    // False, with the table cleared, when the stream ends early or a count
    // claims more than the bytes that are left.
    static bool DeserializeTable(RakNet::BitStream& in, Table& table);

    static void SerializeCell(const Table::Cell& cell, Table::ColumnType type, RakNet::BitStream& out);
    static bool DeserializeCell(RakNet::BitStream& in, Table::ColumnType type, Table::Cell& cell);
};
} // namespace DataStructures
