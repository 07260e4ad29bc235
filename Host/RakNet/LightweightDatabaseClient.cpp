#include "Host/RakNet/LightweightDatabaseClient.h"

#include "Host/RakNet/BitStream.h"
#include "Host/RakNet/StringCompressor.h"

namespace RakNet
{
namespace
{
void WriteHeader(BitStream& out, uint8_t id, const std::string& table, const std::string& password)
{
    out.WriteUInt8(id);
    StringCompressor::EncodeString(table, LightweightDatabaseClient::kMaxNameBytes, out);
    StringCompressor::EncodeString(password, LightweightDatabaseClient::kMaxNameBytes, out);
}
} // namespace

bool LightweightDatabaseClient::Send(const BitStream& stream, const SystemAddress& target, bool broadcast)
{
    return m_Peer != nullptr && m_Peer->Send(stream, HIGH_PRIORITY, RELIABLE_ORDERED, 0, target, broadcast);
}

bool LightweightDatabaseClient::QueryTable(const std::string& tableName, const std::string& password,
                                           const SystemAddress& target, bool broadcast)
{
    BitStream out;
    WriteHeader(out, ID_DATABASE_QUERY_REQUEST, tableName, password);
    return Send(out, target, broadcast);
}

bool LightweightDatabaseClient::UpdateRow(const std::string& tableName, const std::string& password, uint8_t updateMode,
                                          bool hasRowId, uint32_t rowId, const DatabaseCellUpdate* cells,
                                          uint8_t cellCount, const SystemAddress& target, bool broadcast)
{
    BitStream out;
    WriteHeader(out, ID_DATABASE_UPDATE_ROW, tableName, password);
    out.WriteUInt8(updateMode);
    out.WriteBit(hasRowId);
    out.WriteUInt32(rowId);
    out.WriteUInt8(cellCount);
    for (uint8_t i = 0; i < cellCount; ++i)
    {
        StringCompressor::EncodeString(cells[i].columnName, kMaxNameBytes, out);
        out.WriteUInt8(cells[i].columnType);
        DataStructures::TableSerializer::SerializeCell(cells[i].cellValue, cells[i].columnType, out);
    }
    return Send(out, target, broadcast);
}

bool LightweightDatabaseClient::RemoveRow(const std::string& tableName, const std::string& password, uint32_t rowId,
                                          const SystemAddress& target, bool broadcast)
{
    BitStream out;
    WriteHeader(out, ID_DATABASE_REMOVE_ROW, tableName, password);
    out.WriteUInt32(rowId);
    return Send(out, target, broadcast);
}
} // namespace RakNet
