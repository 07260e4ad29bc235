#pragma once

// The asset one terrain is made of: texture layers, detail patches and
// prototypes, trees and the heightmap. Shared by every game object that shows
// or collides with it; those register as users and hear "OnTerrainChanged"
// whenever the content changes or the asset goes away. A stored asset whose
// parts do not fit together is refused when read: it logs what is wrong and
// comes up as an empty terrain. Main thread, except the loading-thread awake.

#include <cstdint>
#include <set>
#include <string>

#include "Runtime/Core/BaseClasses/NamedObject.h"
#include "Runtime/Terrain/Heightmap.h"
#include "Runtime/Terrain/TerrainDatabases.h"

class GameObject;

enum TerrainChangedFlags
{
    kTerrainNoChange = 0,
    kTerrainHeightmap = 1,
    kTerrainTreeInstances = 2,
    kTerrainDelayedHeightmapUpdate = 4,
    kTerrainFlushEverythingImmediately = 8,
    kTerrainRemoveDirtyDetailsImmediately = 16,
    kTerrainWillBeDestroyed = 256,
};

class TerrainData : public NamedObject
{
    REGISTER_DERIVED_CLASS(TerrainData, NamedObject)
public:
    TerrainData(MemLabelId label, ObjectCreationMode mode);
    ~TerrainData() override;
    TerrainData(const TerrainData&) = delete;
    TerrainData& operator=(const TerrainData&) = delete;

    // Install the terrain manager in its interface slot, and take it away.
    static void InitializeClass();
    static void CleanupClass();

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void AwakeOnLoadingThread() override;
    void CheckConsistency() override;

    void TransferWrite(StreamedBinaryWrite& writer) override;
    void TransferRead(StreamedBinaryRead& reader) override;
    void TransferReferences(ReferenceRemapper& visitor) override;
    void TransferTypeTree(TypeTreeBuilder& builder) override;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Users are kept by instance id (0 for a null game object).
    void AddUser(GameObject* user);
    void RemoveUser(GameObject* user);
    bool HasUser(GameObject* user) const;
    const std::set<int>& GetUsers() const { return m_Users; }
    // Sends "OnTerrainChanged" (flags) to every component of every user that
    // still exists, in ascending id order.
    void UpdateUsers(TerrainChangedFlags flags);

    // The first way the stored parts do not fit together; empty when they do.
    // `field`, when given, receives the stored field at fault.
    std::string DescribeInconsistency(std::string* field = nullptr) const;

    SplatDatabase& GetSplatDatabase() { return m_SplatDatabase; }
    TreeDatabase& GetTreeDatabase() { return m_TreeDatabase; }
    DetailDatabase& GetDetailDatabase() { return m_DetailDatabase; }
    Heightmap& GetHeightmap() { return m_Heightmap; }
    const Heightmap& GetHeightmap() const { return m_Heightmap; }

private:
    // A damaged asset: logs why and keeps no heights, details or trees.
    void RefuseLoadedData(const std::string& reason);

    SplatDatabase m_SplatDatabase;
    TreeDatabase m_TreeDatabase;
    DetailDatabase m_DetailDatabase;
    Heightmap m_Heightmap;
    std::set<int> m_Users;
};

template <class TransferFunction>
void TerrainData::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_SplatDatabase, "m_SplatDatabase", 1);
    transfer.Transfer(m_DetailDatabase, "m_DetailDatabase", 1);
    transfer.Transfer(m_Heightmap, "m_Heightmap", 1);
}
