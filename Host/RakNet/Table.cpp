/*
 * Keeps a table as columns and rows whose cells line up with the columns by index, and turns it
 * into a bit stream and back. Adding a column widens the existing rows and adding a row sizes it
 * to the columns, so a cell's type stands at the cell's own index in the column list. The reader
 * builds its result through the same AddColumn and AddRow calls, columns first, and a failure
 * leaves the table empty.
 */
#include "Host/RakNet/Table.h"

#include <cstring>
#include <unordered_set>

#include "Host/RakNet/BitStream.h"
#include "Host/RakNet/StringCompressor.h"

namespace DataStructures
{
namespace
{
const int kMaxNameBytes = 256;

// The bit pattern goes out high word first: 1.0 is 0x3FF0000000000000, so 0x3FF00000 is written,
// then 0.
void WriteDouble(RakNet::BitStream& out, double value)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    out.WriteUInt32(uint32_t(bits >> 32));
    out.WriteUInt32(uint32_t(bits));
}

// The value is assigned only once both words have been read.
bool ReadDouble(RakNet::BitStream& in, double& value)
{
    uint32_t high = 0, low = 0;
    if (!in.ReadUInt32(high) || !in.ReadUInt32(low))
        return false;
    const uint64_t bits = (uint64_t(high) << 32) | low;
    std::memcpy(&value, &bits, sizeof value);
    return true;
}
} // namespace

void Table::Cell::Set(double value)
{
    isEmpty = false;
    // The unused payload is reset too, because the defaulted operator== compares both i and c.
    i = value;
    c.clear();
}

void Table::Cell::Set(const std::string& text)
{
    isEmpty = false;
    i = 0.0;
    c = text;
}

void Table::Cell::SetBinary(const void* data, size_t size)
{
    isEmpty = false;
    i = 0.0;
    c.assign(static_cast<const char*>(data), size);
}

void Table::Cell::Clear()
{
    *this = Cell();
}

unsigned Table::AddColumn(const std::string& name, ColumnType type)
{
    m_Columns.push_back(Column{name, type});
    // Each row must keep one cell per column: SerializeTable looks up the column type by cell
    // index.
    for (Row& row : m_Rows)
        row.cells.emplace_back();
    return unsigned(m_Columns.size() - 1);
}

int Table::ColumnIndex(const std::string& name) const
{
    for (size_t i = 0; i < m_Columns.size(); ++i)
        if (m_Columns[i].name == name)
            return int(i);
    return -1;
}

// The reference points into m_Rows, so adding or removing a row afterwards can invalidate it.
Table::Row& Table::AddRow(uint32_t id)
{
    if (Row* existing = GetRowByID(id))
        return *existing;
    m_Rows.push_back(Row{id, std::vector<Cell>(m_Columns.size())});
    return m_Rows.back();
}

Table::Row* Table::GetRowByID(uint32_t id)
{
    for (Row& row : m_Rows)
        if (row.id == id)
            return &row;
    return nullptr;
}

bool Table::RemoveRow(uint32_t id)
{
    for (size_t i = 0; i < m_Rows.size(); ++i)
        if (m_Rows[i].id == id)
        {
            m_Rows.erase(m_Rows.begin() + long(i));
            return true;
        }
    return false;
}

void Table::Clear()
{
    m_Columns.clear();
    m_Rows.clear();
}

void TableSerializer::SerializeCell(const Table::Cell& cell, Table::ColumnType type, RakNet::BitStream& out)
{
    out.WriteBit(cell.isEmpty);
    if (cell.isEmpty)
        return;
    // The column's type picks the payload, not what the cell was last set to. STRING and BINARY
    // share one form, a byte count and the bytes.
    if (type == Table::NUMERIC)
    {
        WriteDouble(out, cell.i);
        return;
    }
    out.WriteUInt32(uint32_t(cell.c.size()));
    out.WriteBytes(cell.c.data(), cell.c.size());
}

bool TableSerializer::DeserializeCell(RakNet::BitStream& in, Table::ColumnType type, Table::Cell& cell)
{
    cell.Clear();
    bool empty = true;
    if (!in.ReadBit(empty))
        return false;
    if (empty)
        return true;
    if (type == Table::NUMERIC)
    {
        double value = 0.0;
        if (!ReadDouble(in, value))
            return false;
        cell.Set(value);
        return true;
    }
    uint32_t size = 0;
    // The claimed size is checked before anything is allocated. It is widened first because a size
    // such as 0x7FFFFFFF times 8 does not fit in 32 bits.
    if (!in.ReadUInt32(size) || uint64_t(size) * 8 > in.GetNumberOfUnreadBits())
        return false;
    std::string bytes(size, '\0');
    in.ReadBytes(bytes.data(), size);
    cell.isEmpty = false;
    cell.c = std::move(bytes);
    return true;
}

void TableSerializer::SerializeTable(const Table& table, RakNet::BitStream& out)
{
    out.WriteUInt16(uint16_t(table.GetColumnCount()));
    for (const Table::Column& column : table.GetColumns())
    {
        RakNet::StringCompressor::EncodeString(column.name, kMaxNameBytes, out);
        out.WriteUInt8(column.type);
    }
    out.WriteUInt32(table.GetRowCount());
    for (const Table::Row& row : table.GetRows())
    {
        out.WriteUInt32(row.id);
        for (size_t i = 0; i < row.cells.size(); ++i)
            SerializeCell(row.cells[i], table.GetColumns()[i].type, out);
    }
}

bool TableSerializer::DeserializeTable(RakNet::BitStream& in, Table& table)
{
    table.Clear();
    uint16_t columns = 0;
    if (!in.ReadUInt16(columns))
        return false;
    for (uint16_t i = 0; i < columns; ++i)
    {
        std::string name;
        uint8_t type = 0;
        // The type byte is compared with the last enumerator before it is cast to ColumnType.
        if (!RakNet::StringCompressor::DecodeString(name, kMaxNameBytes, in) || !in.ReadUInt8(type) ||
            type > Table::BINARY)
        {
            table.Clear();
            return false;
        }
        table.AddColumn(name, Table::ColumnType(type));
    }
    // With 3 columns a row takes at least 35 bits, so a claim of 10 rows needs 350 unread bits.
    uint32_t rows = 0;
    // Each row takes its id and one bit per cell at least.
    if (!in.ReadUInt32(rows) || uint64_t(rows) * (32 + columns) > in.GetNumberOfUnreadBits())
    {
        table.Clear();
        return false;
    }
    std::unordered_set<uint32_t> ids;
    for (uint32_t r = 0; r < rows; ++r)
    {
        uint32_t id = 0;
        // AddRow hands back the existing row for a known id, so a repeated id would overwrite
        // earlier cells. The set catches it first.
        if (!in.ReadUInt32(id) || !ids.insert(id).second)
        {
            table.Clear();
            return false;
        }
        Table::Row& row = table.AddRow(id);
        for (uint16_t i = 0; i < columns; ++i)
            if (!DeserializeCell(in, table.GetColumns()[i].type, row.cells[i]))
            {
                table.Clear();
                return false;
            }
    }
    return true;
}
} // namespace DataStructures
