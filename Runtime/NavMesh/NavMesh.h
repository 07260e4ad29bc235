#pragma once

// The navigation mesh asset: the baked tile set as one opaque blob and the
// terrains that lie under it.

#include <cstdint>
#include <vector>

#include "Runtime/Core/BaseClasses/NamedObject.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Math/Vector3.h"

namespace Nav
{
class dtNavMesh;
class dtNavMeshQuery;
} // namespace Nav
class HeightMeshQuery;

struct HeightmapData
{
    Vector3f position;
    PPtr<Object> terrainData;

    static const char* GetTypeString() { return "HeightmapData"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(position, "position", 0x200000);
        transfer.Transfer(terrainData, "terrainData");
    }
};

class NavMesh : public NamedObject
{
    REGISTER_DERIVED_CLASS(NavMesh, NamedObject)
    DECLARE_OBJECT_SERIALIZE()
public:
    NavMesh(MemLabelId label, ObjectCreationMode mode);
    ~NavMesh() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    // Rebuilds the navigation mesh, its path query and the height query from
    // the stored tile set; logs "Creating NavMesh failed" when the set is bad.
    void Create();
    // Releases the runtime objects (the navigation manager is told first).
    void Cleanup();

    Nav::dtNavMesh* GetInternalNavMesh() const { return m_NavMesh; }
    Nav::dtNavMeshQuery* GetInternalNavMeshQuery() const { return m_NavMeshQuery; }
    const HeightMeshQuery* GetHeightMeshQuery() const { return m_HeightMeshQuery; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_MeshData, "m_MeshData");
        transfer.Align();
        transfer.Transfer(m_Heightmaps, "m_Heightmaps");
    }

    const std::vector<uint8_t>& GetMeshData() const { return m_MeshData; }
    void SetMeshData(std::vector<uint8_t> data) { m_MeshData = std::move(data); }
    const std::vector<HeightmapData>& GetHeightmaps() const { return m_Heightmaps; }
    std::vector<HeightmapData>& GetHeightmaps() { return m_Heightmaps; }

private:
    std::vector<uint8_t> m_MeshData;
    std::vector<HeightmapData> m_Heightmaps;

    Nav::dtNavMesh* m_NavMesh = nullptr;
    Nav::dtNavMeshQuery* m_NavMeshQuery = nullptr;
    HeightMeshQuery* m_HeightMeshQuery = nullptr;
};
