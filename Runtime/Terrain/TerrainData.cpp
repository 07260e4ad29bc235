/*
 * Keeps a terrain asset's parts consistent through loading, use and destruction, and tells its
 * users about changes. All four transfer passes share one Transfer template, so they agree on the
 * stored layout; reading adds a check that empties a damaged asset before the awake steps use it.
 * The loading-thread awake prepares the base map and detail atlas, and AwakeAfterLoad finishes
 * them. The tree and detail database checks are here too, since trees are stored inside the detail
 * block.
 */
#include "Runtime/Terrain/TerrainData.h"

#include <algorithm>
#include <vector>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Messages/EngineMessage.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Terrain/TerrainManager.h"

namespace TerrainDataCpp
{
// Owned here: made by InitializeClass, deleted by CleanupClass.
TerrainManager* gManager = nullptr;

int InstanceIDOf(GameObject* object)
{
    return object != nullptr ? object->GetInstanceID() : 0;
}
} // namespace TerrainDataCpp

IMPLEMENT_CLASS(TerrainData)

TerrainData::TerrainData(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode),
      m_SplatDatabase(this),
      m_TreeDatabase(this),
      m_DetailDatabase(this, &m_TreeDatabase)
{
}

TerrainData::~TerrainData()
{
    // Must come first: the handlers may still use the databases and the heightmap, and after the
    // clear there would be nobody left to tell.
    UpdateUsers(kTerrainWillBeDestroyed);
    m_Users.clear();
    // Colliders on objects that are not users (no terrain, or a disabled
    // one) still stand on the height field: they drop their shapes while
    // this asset can still be found.
    m_Heightmap.ReleasePhysics();
}

void TerrainData::InitializeClass()
{
    if (TerrainDataCpp::gManager == nullptr)
        TerrainDataCpp::gManager = new TerrainManager();
    SetITerrainManager(TerrainDataCpp::gManager);
}

void TerrainData::CleanupClass()
{
    // The interface slot is emptied before the delete, so it does not point at a dead manager.
    SetITerrainManager(nullptr);
    delete TerrainDataCpp::gManager;
    TerrainDataCpp::gManager = nullptr;
}

void TerrainData::TransferWrite(StreamedBinaryWrite& writer)
{
    Transfer(writer);
}

void TerrainData::TransferRead(StreamedBinaryRead& reader)
{
    Transfer(reader);
    // Checked only after the whole asset is read, because the sizes compared are stored apart from
    // the arrays they describe.
    const std::string reason = DescribeInconsistency();
    if (!reason.empty())
        RefuseLoadedData(reason);
}

void TerrainData::TransferReferences(ReferenceRemapper& visitor)
{
    Transfer(visitor);
}

void TerrainData::TransferTypeTree(TypeTreeBuilder& builder)
{
    builder.BeginField("Base", "TerrainData", this, 0);
    Transfer(builder);
    builder.EndField();
}

// The heightmap is checked first and the details only if it passes, so just one fault is reported
// even when both are broken.
std::string TerrainData::DescribeInconsistency(std::string* field) const
{
    std::string reason = m_Heightmap.DescribeInconsistency();
    const char* where = "m_Heightmap";
    if (reason.empty())
    {
        reason = m_DetailDatabase.DescribeInconsistency();
        where = "m_DetailDatabase";
    }
    if (field != nullptr)
        *field = reason.empty() ? std::string() : where;
    return reason;
}

// Texture layers and the detail and tree prototypes are kept. Tree instances go too, although they
// are not checked themselves, because they stand on the heights being dropped.
void TerrainData::RefuseLoadedData(const std::string& reason)
{
    const std::string message =
        "Terrain data \"" + std::string(GetName()) + "\" is damaged (" + reason + "); it is loaded as an empty terrain";
    ErrorStringObject(message.c_str(), GetInstanceID());
    m_Heightmap.Clear();
    m_DetailDatabase.ClearPatches();
    m_TreeDatabase.m_Instances.clear();
}

void TerrainData::AddUser(GameObject* user)
{
    m_Users.insert(TerrainDataCpp::InstanceIDOf(user));
}

void TerrainData::RemoveUser(GameObject* user)
{
    m_Users.erase(TerrainDataCpp::InstanceIDOf(user));
}

// A null object is not a user, even if AddUser(nullptr) has put id 0 in the set.
bool TerrainData::HasUser(GameObject* user) const
{
    return user != nullptr && m_Users.count(user->GetInstanceID()) != 0;
}

// Since the copy is fixed at the start, a user removed by an earlier handler is still told if its
// object exists, and one added during the walk is not.
void TerrainData::UpdateUsers(TerrainChangedFlags flags)
{
    // A handler may add or remove users: walk a copy.
    const std::vector<int> users(m_Users.begin(), m_Users.end());
    for (int id : users)
    {
        GameObject* user = PPtr<GameObject>::FromInstanceID(id).Resolve();
        if (user == nullptr)
            continue;
        MessageArgument argument = MessageArgument::Int(int(flags));
        user->SendMessageToComponents(kOnTerrainChanged, argument);
    }
}

void TerrainData::AwakeOnLoadingThread()
{
    // The base map is built here but registered on the main thread; with a
    // texture that comes later in the file, the main thread builds it.
    if (m_SplatDatabase.TexturesLoaded())
        m_SplatDatabase.RecalculateBasemap(false);
    m_DetailDatabase.SetDetailPrototypesDirty();
    m_DetailDatabase.BuildPreloadedAtlas();
}

// Order matters: missing alpha maps are made before the base map, which is blended from them, and
// doing so may mark it dirty. Bit 2 of the mode means the loading thread has prepared the asset.
void TerrainData::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    m_SplatDatabase.CreateMissingAlphamaps(mode);
    m_DetailDatabase.SetDetailPrototypesDirty();
    if (mode & 2)
        m_DetailDatabase.UpdatePrototypesIfDirty();
    m_TreeDatabase.RefreshPrototypes();
    UpdateUsers(kTerrainFlushEverythingImmediately);
    m_Heightmap.UpdatePhysics();
    // A base map already built on the loading thread only needs registering and sending to the
    // device; if it was put off there, it is still dirty and is built now.
    if ((mode & 2) && !m_SplatDatabase.IsBasemapDirty())
        m_SplatDatabase.UploadBasemap();
    else
        m_SplatDatabase.RecalculateBasemapIfDirty();
}

void TerrainData::CheckConsistency()
{
    Super::CheckConsistency();
    m_TreeDatabase.ValidateTrees();
}

// Surviving trees keep their order. With 3 prototypes, indices 0 to 2 stay while -1 and 3 are
// removed; a position x of 1.2 becomes 1.
void TreeDatabase::ValidateTrees()
{
    const int prototypes = int(m_Prototypes.size());
    // A set, so a thousand trees with the same bad index give one message.
    std::set<int> removed;
    std::vector<TreeInstance> kept;
    kept.reserve(m_Instances.size());
    for (TreeInstance& tree : m_Instances)
    {
        tree.position.x = std::clamp(tree.position.x, 0.0f, 1.0f);
        tree.position.y = std::clamp(tree.position.y, 0.0f, 1.0f);
        tree.position.z = std::clamp(tree.position.z, 0.0f, 1.0f);
        if (tree.index < 0 || tree.index >= prototypes)
            removed.insert(tree.index);
        else
            kept.push_back(tree);
    }
    m_Instances.swap(kept);
    for (int index : removed)
        ErrorString(("Tree removed: invalid prototype index " + std::to_string(index)).c_str());
}

// The records are rebuilt before the message goes out, so handlers read the new ones.
void TreeDatabase::RefreshPrototypes()
{
    RebuildRenderPrototypes();
    m_Owner->UpdateUsers(kTerrainFlushEverythingImmediately);
}

std::string DetailDatabase::DescribeInconsistency() const
{
    // Must precede the casts: as size_t, -4 times -4 wraps round to 16, and a negative count could
    // pass with 16 patches.
    if (m_PatchCount < 0)
        return "detail patch count " + std::to_string(m_PatchCount);
    const size_t patches = size_t(m_PatchCount) * size_t(m_PatchCount);
    if (m_Patches.size() != patches)
        return std::to_string(m_Patches.size()) + " detail patches, expected " + std::to_string(patches);
    // Zero or negative samples are a fault only if some patch has layers; without layers, no
    // counts are expected.
    const size_t samples = m_PatchSamples > 0 ? size_t(m_PatchSamples) * size_t(m_PatchSamples) : 0;
    for (size_t i = 0; i < m_Patches.size(); ++i)
    {
        const DetailPatch& patch = m_Patches[i];
        if (!patch.layerIndices.empty() && m_PatchSamples <= 0)
            return "detail patch samples " + std::to_string(m_PatchSamples);
        // One byte per sample and layer: 8 samples a side and 3 layers make 64 * 3 = 192.
        const size_t expected = patch.layerIndices.size() * samples;
        if (patch.numberOfObjects.size() != expected)
            return "detail patch " + std::to_string(i) + " holds " + std::to_string(patch.numberOfObjects.size()) +
                   " object counts, expected " + std::to_string(expected);
    }
    return std::string();
}

void DetailDatabase::ClearPatches()
{
    m_Patches.clear();
    // Reset along with the patches, so that the emptied database passes its own check (0 x 0
    // patches).
    m_PatchCount = 0;
}
