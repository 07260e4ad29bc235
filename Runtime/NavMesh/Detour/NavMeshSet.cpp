/*
 * Decodes a baked tile set from a byte blob, either into a mesh or into a list of records. Both
 * routes check the header, then walk the records with a running offset, testing each size against
 * the bytes that remain before using it. The loading route copies each usable tile into its own
 * buffer for the mesh, while the listing route copies no tile data and returns offsets that only
 * make sense with the same blob.
 */
#include "Runtime/NavMesh/Detour/NavMeshSet.h"

#include <cstring>

namespace Nav
{
namespace NavMeshSetCpp
{
// Copies the bytes out because a value may sit at an unaligned offset. It does no bounds check, so
// callers test the size first.
template <class T>
T ReadAt(const uint8_t* data, size_t offset)
{
    T value;
    std::memcpy(&value, data + offset, sizeof(T));
    return value;
}
} // namespace NavMeshSetCpp

dtStatus dtLoadNavMeshSet(const uint8_t* data, size_t size, dtNavMesh* mesh)
{
    using NavMeshSetCpp::ReadAt;
    if (mesh == nullptr || data == nullptr)
        return DT_FAILURE | DT_INVALID_PARAM;
    if (size < 4 || ReadAt<uint32_t>(data, 0) != DT_NAVMESH_SET_MAGIC)
        return DT_FAILURE | DT_WRONG_MAGIC;
    if (size < 8 || ReadAt<int32_t>(data, 4) != DT_NAVMESH_SET_VERSION)
        return DT_FAILURE | DT_WRONG_VERSION;
    if (size < size_t(kNavMeshSetHeaderSize))
        return DT_FAILURE | DT_INVALID_PARAM;
    const int32_t tileCount = ReadAt<int32_t>(data, 8);
    if (tileCount < 0)
        return DT_FAILURE | DT_INVALID_PARAM;
    // An empty set succeeds before init runs, which leaves the mesh as the caller passed it.
    if (tileCount == 0)
        return DT_SUCCESS;
    dtNavMeshParams params;
    params.orig[0] = ReadAt<float>(data, 12);
    params.orig[1] = ReadAt<float>(data, 16);
    params.orig[2] = ReadAt<float>(data, 20);
    params.tileWidth = ReadAt<float>(data, 24);
    params.tileHeight = ReadAt<float>(data, 28);
    params.maxTiles = ReadAt<int32_t>(data, 32);
    params.maxPolys = ReadAt<int32_t>(data, 36);
    // Each record needs at least its 8-byte head.
    if (size_t(tileCount) > (size - kNavMeshSetHeaderSize) / 8)
        return DT_FAILURE | DT_INVALID_PARAM;
    dtStatus status = mesh->init(params, tileCount);
    if (dtStatusFailed(status))
        return status;

    size_t offset = kNavMeshSetHeaderSize;
    for (int32_t i = 0; i < tileCount; ++i)
    {
        // offset never exceeds size here, so the unsigned subtraction cannot wrap.
        if (size - offset < 8)
            return DT_FAILURE | DT_INVALID_PARAM;
        const uint32_t tileRef = ReadAt<uint32_t>(data, offset);
        const int32_t dataSize = ReadAt<int32_t>(data, offset + 4);
        offset += 8;
        if (dataSize < 0 || size_t(dataSize) > size - offset)
            return DT_FAILURE | DT_INVALID_PARAM;
        // A skipped record still moves offset past its data, or the next head would be read from
        // the wrong place.
        if (tileRef == 0 || dataSize == 0)
        {
            offset += size_t(dataSize);
            continue;
        }
        uint8_t* tileData = dtAllocTileData(dataSize);
        if (tileData == nullptr)
            return DT_FAILURE | DT_OUT_OF_MEMORY;
        std::memcpy(tileData, data + offset, size_t(dataSize));
        offset += size_t(dataSize);
        status = mesh->addTile(tileData, dataSize, DT_TILE_FREE_DATA, tileRef, nullptr);
        // The buffer is still ours when addTile fails. Tiles added by earlier rounds stay in the
        // mesh.
        if (dtStatusFailed(status))
        {
            dtFreeTileData(tileData);
            return status;
        }
    }
    return DT_SUCCESS;
}

bool dtReadNavMeshSetRecords(const uint8_t* data, size_t size, std::vector<dtNavMeshSetRecord>& records)
{
    using NavMeshSetCpp::ReadAt;
    records.clear();
    if (data == nullptr || size < size_t(kNavMeshSetHeaderSize) || ReadAt<uint32_t>(data, 0) != DT_NAVMESH_SET_MAGIC ||
        ReadAt<int32_t>(data, 4) != DT_NAVMESH_SET_VERSION)
        return false;
    const int32_t tileCount = ReadAt<int32_t>(data, 8);
    // A 64-byte blob has room for (64 - 40) / 8 = 3 heads, so a count of 4 is refused before the
    // walk.
    if (tileCount < 0 || size_t(tileCount) > (size - kNavMeshSetHeaderSize) / 8)
        return false;
    size_t offset = kNavMeshSetHeaderSize;
    for (int32_t i = 0; i < tileCount; ++i)
    {
        if (size - offset < 8)
            return false;
        const uint32_t ref = ReadAt<uint32_t>(data, offset);
        const int32_t dataSize = ReadAt<int32_t>(data, offset + 4);
        offset += 8;
        if (dataSize < 0 || size_t(dataSize) > size - offset)
            return false;
        // Records with a zero ref or size are listed too, although the loader skips them. If a
        // later record is malformed, the ones before it remain in the list.
        records.push_back({ref, offset, dataSize});
        offset += size_t(dataSize);
    }
    return true;
}

} // namespace Nav
