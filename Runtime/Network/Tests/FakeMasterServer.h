/*
 * Stands in for a lobby that real managers can register with and query. It acts when Pump is
 * called: Pump drains the peer's queue, and Handle notes a new connection or reads a database
 * request, changes the table it names and sends the answer through Send. A test therefore has to
 * call Pump in the same loop as the manager's frames, and can then check the tables, the clients
 * and the two counters.
 */
#pragma once

// A lobby on the loopback interface that speaks the database client's
// requests: one table per game type, the lobby's own four columns first, the
// registered host's cells after them and the host's GUID text last. A new row
// is answered with its identifier (message 200), a query with the table
// (message 78) or with "unknown table" (79).

#include <map>
#include <string>
#include <vector>

#include "Host/RakNet/BitStream.h"
#include "Host/RakNet/LightweightDatabaseClient.h"
#include "Host/RakNet/RakPeer.h"
#include "Host/RakNet/StringCompressor.h"
#include "Host/RakNet/Table.h"

namespace NetworkTesting
{
class FakeMasterServer
{
public:
    FakeMasterServer() { m_Peer.Startup(8, 0, true); }
    ~FakeMasterServer() { m_Peer.Shutdown(0); }

    RakNet::SystemAddress GetAddress() const { return m_Peer.GetInternalID(); }
    RakNet::RakPeer& GetPeer() { return m_Peer; }
    std::map<std::string, DataStructures::Table>& GetTables() { return m_Tables; }
    int GetUpdateCount() const { return m_Updates; }
    int GetQueryCount() const { return m_Queries; }
    const std::vector<RakNet::SystemAddress>& GetClients() const { return m_Clients; }

    void Pump()
    {
        while (RakNet::Packet* packet = m_Peer.Receive())
        {
            Handle(*packet);
            m_Peer.DeallocatePacket(packet);
        }
    }

    void Send(const RakNet::BitStream& stream, const RakNet::SystemAddress& to)
    {
        m_Peer.Send(stream, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0, to, false);
    }

private:
    // A new table begins with the lobby's own four columns, so the first cell sent by a host has
    // index 4. The tests address the cells of a row by these positions.
    static DataStructures::Table NewTable()
    {
        DataStructures::Table table;
        for (const char* own : {"Row", "Address", "Registered", "Seen"})
            table.AddColumn(own, DataStructures::Table::NUMERIC);
        return table;
    }

    void Handle(const RakNet::Packet& packet)
    {
        RakNet::BitStream in(packet.data, packet.length);
        uint8_t id = 0;
        in.ReadUInt8(id);
        if (id == RakNet::ID_NEW_INCOMING_CONNECTION)
        {
            m_Clients.push_back(packet.systemAddress);
            return;
        }
        std::string table, password;
        // The database requests are taken as one range of IDs, and each accepted one starts with
        // the table name and a password. The password is read to move the stream on to the next
        // field and is compared with nothing.
        if (id < RakNet::ID_DATABASE_QUERY_REQUEST || id > RakNet::ID_DATABASE_REMOVE_ROW ||
            !RakNet::StringCompressor::DecodeString(table, 256, in) ||
            !RakNet::StringCompressor::DecodeString(password, 256, in))
            return;
        if (id == RakNet::ID_DATABASE_QUERY_REQUEST)
        {
            ++m_Queries;
            RakNet::BitStream out;
            const auto found = m_Tables.find(table);
            if (found == m_Tables.end())
                out.WriteUInt8(RakNet::ID_DATABASE_UNKNOWN_TABLE);
            else
            {
                out.WriteUInt8(RakNet::ID_DATABASE_QUERY_REPLY);
                DataStructures::TableSerializer::SerializeTable(found->second, out);
            }
            Send(out, packet.systemAddress);
            return;
        }
        if (id == RakNet::ID_DATABASE_REMOVE_ROW)
        {
            uint32_t row = 0;
            if (in.ReadUInt32(row) && m_Tables.count(table) != 0)
                m_Tables[table].RemoveRow(row);
            return;
        }
        uint8_t mode = 0, count = 0;
        bool hasRow = false;
        uint32_t row = 0;
        if (!in.ReadUInt8(mode) || !in.ReadBit(hasRow) || !in.ReadUInt32(row) || !in.ReadUInt8(count))
            return;
        if (m_Tables.count(table) == 0)
            m_Tables[table] = NewTable();
        DataStructures::Table& rows = m_Tables[table];
        // Worked out before AddRow, since the row exists afterwards either way. A request naming a
        // row that the table does not hold counts as new too, and is answered with the identifier
        // it named.
        const bool added = !hasRow || rows.GetRowByID(row) == nullptr;
        if (!hasRow)
            row = m_NextRow++;
        DataStructures::Table::Row* target = &rows.AddRow(row);
        for (uint8_t i = 0; i < count; ++i)
        {
            std::string name;
            uint8_t type = 0;
            DataStructures::Table::Cell cell;
            if (!RakNet::StringCompressor::DecodeString(name, 256, in) || !in.ReadUInt8(type) ||
                !DataStructures::TableSerializer::DeserializeCell(in, DataStructures::Table::ColumnType(type), cell))
                return;
            int column = rows.ColumnIndex(name);
            if (column < 0)
            {
                column = int(rows.AddColumn(name, DataStructures::Table::ColumnType(type)));
                // The row is looked up again after a column is added, so that target is not
                // carried across a change of the table's layout.
                target = rows.GetRowByID(row);
            }
            target->cells[size_t(column)] = cell;
        }
        int guidColumn = rows.ColumnIndex("GUID");
        if (guidColumn < 0)
        {
            guidColumn = int(rows.AddColumn("GUID", DataStructures::Table::STRING));
            target = rows.GetRowByID(row);
        }
        // The GUID is taken from the connection and not from the request, so it names the peer
        // that really sent the row.
        target->cells[size_t(guidColumn)].Set(m_Peer.GetGuidFromSystemAddress(packet.systemAddress).ToString());
        // Counted after the last cell has been read, so a request that breaks off is not counted.
        // Refreshes of a known row count too, although they get no answer.
        ++m_Updates;
        if (added)
        {
            RakNet::BitStream out;
            out.WriteUInt8(200);
            out.WriteUInt32(row);
            Send(out, packet.systemAddress);
        }
    }

    RakNet::RakPeer m_Peer;
    std::map<std::string, DataStructures::Table> m_Tables;
    std::vector<RakNet::SystemAddress> m_Clients;
    uint32_t m_NextRow = 1;
    int m_Updates = 0;
    int m_Queries = 0;
};
} // namespace NetworkTesting
