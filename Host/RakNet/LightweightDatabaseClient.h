#pragma once

// The client side of a lobby database: it writes, removes and queries rows of
// named tables over a peer it is attached to. Replies arrive on that peer as
// packets: the queried table (ID_DATABASE_QUERY_REPLY, followed by the table's
// wire form), or a refusal for an unknown table or a wrong password.
//
// Requests, after their id byte: the table name and the password (each a
// counted string); an update then carries its mode (uint8), whether it names
// a row (one bit) and the row id (uint32), the cell count (uint8) and per
// cell its column name, type (uint8) and value; a removal carries the row id;
// a query nothing more (no column subset, filters or row ids).

#include <cstdint>
#include <string>

#include "Host/RakNet/RakPeer.h"
#include "Host/RakNet/Table.h"

namespace RakNet
{
enum DatabaseMessageID : uint8_t
{
    ID_DATABASE_QUERY_REQUEST = 75,
    ID_DATABASE_UPDATE_ROW = 76,
    ID_DATABASE_REMOVE_ROW = 77,
    ID_DATABASE_QUERY_REPLY = 78,
    ID_DATABASE_UNKNOWN_TABLE = 79,
    ID_DATABASE_INCORRECT_PASSWORD = 80,
};

struct DatabaseCellUpdate
{
    std::string columnName;
    DataStructures::Table::ColumnType columnType = DataStructures::Table::NUMERIC;
    DataStructures::Table::Cell cellValue;
};

class LightweightDatabaseClient
{
public:
    // Borrows the peer until detached (null).
    void Attach(RakPeer* peer) { m_Peer = peer; }
    RakPeer* GetPeer() const { return m_Peer; }

    // Each is false when not attached or nothing could be sent.
    bool QueryTable(const std::string& tableName, const std::string& password, const SystemAddress& target,
                    bool broadcast);
    bool UpdateRow(const std::string& tableName, const std::string& password, uint8_t updateMode, bool hasRowId,
                   uint32_t rowId, const DatabaseCellUpdate* cells, uint8_t cellCount, const SystemAddress& target,
                   bool broadcast);
    bool RemoveRow(const std::string& tableName, const std::string& password, uint32_t rowId,
                   const SystemAddress& target, bool broadcast);

    static const int kMaxNameBytes = 256;

private:
    bool Send(const BitStream& stream, const SystemAddress& target, bool broadcast);
    RakPeer* m_Peer = nullptr;
};
} // namespace RakNet
