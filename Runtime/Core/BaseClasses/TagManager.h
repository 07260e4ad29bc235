#pragma once

// The project's tag names, the names of the 32 layers and the sorting layers.
// The tag and layer tables are process-wide and outlive the manager object;
// loading the manager resets them to the built-in names and adds the stored
// ones. Main thread only.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Serialize/ObjectSerialize.h"

enum BuiltinTags
{
    kUntagged = 0,
    kRespawnTag = 1,
    kFinishTag = 2,
    kEditorOnlyTag = 3,
    kMainCameraTag = 5,
    kPlayerTag = 6,
    kGameControllerTag = 7,
    kFirstUserTag = 20000,
    kLastUserTag = 30000,
};

enum
{
    kNumLayers = 32,
    kFirstUserLayer = 8,
};

struct SortingLayerEntry
{
    std::string name;
    uint32_t userID = 0;
    uint32_t uniqueID = 0;
    bool flag = false; // not serialized

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "name");
        transfer.Transfer(userID, "userID");
        transfer.Transfer(uniqueID, "uniqueID");
        transfer.Align();
    }
};

class TagManager : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(TagManager, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()
public:
    TagManager(MemLabelId label, ObjectCreationMode mode);
    ~TagManager() override;

    bool SkipReferencesInAssetGC() override { return true; }
    // A fresh manager holds the built-in tags and layers, as a loaded one does.
    void Reset() override;
    virtual void ManagerOperation() {}

    // -1 when the name is no tag / no layer.
    static int TagFromName(const std::string& name);
    static int NameToLayer(const std::string& name);
    // Empty when unnamed; an index outside 0..31 logs "Layer index out of bounds".
    static const std::string& LayerToName(int layer);
    // The registered name of a tag id, empty when none.
    static const std::string& TagToName(int tag);
    static void RegisterTag(int tag, const std::string& name);
    static void RegisterLayer(int layer, const std::string& name);
    static void ResetToDefaults();

    int SortingLayerUserIDFromValue(int value) const;
    // 0 when no layer stands at that value.
    uint32_t SortingLayerUniqueIDFromValue(int value) const;
    // 0 for id 0 and for an id that names no layer.
    int SortingLayerValueFromUniqueID(uint32_t uniqueID) const;
    const std::vector<SortingLayerEntry>& GetSortingLayers() const { return m_SortingLayers; }
    std::vector<SortingLayerEntry>& GetSortingLayersInternal() { return m_SortingLayers; }
    int GetDefaultSortingLayerIndex() const { return m_DefaultLayerIndex; }

    // The read transfer ends here: default entry, default index.
    void FinishReadingSortingLayers();
    // The stored tag list of the write transfer.
    static std::vector<std::string> GetUserTagsForWriting();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    std::vector<SortingLayerEntry> m_SortingLayers;
    int m_DefaultLayerIndex;
};

// The TagManager object when one exists (the last one made), else null.
TagManager* GetTagManagerPtr();

// Process-wide tables: created by their init callback, usable before it.
void InitializeTagTables();
void CleanupTagTables();

template <class TransferFunction>
void TagManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if (transfer.IsReading())
        ResetToDefaults();

    std::vector<std::string> tags;
    if (transfer.IsWriting())
        tags = GetUserTagsForWriting();
    transfer.Transfer(tags, "tags", 0x800);
    if (transfer.IsReading())
        for (size_t i = 0; i < tags.size(); i++)
            RegisterTag(kFirstUserTag + int(i), tags[i]);

    char fieldName[32];
    for (int layer = 0; layer < kNumLayers; layer++)
    {
        std::string layerName = LayerToName(layer);
        if (layer < kFirstUserLayer)
            std::snprintf(fieldName, sizeof(fieldName), "Builtin Layer %d", layer);
        else
            std::snprintf(fieldName, sizeof(fieldName), "User Layer %d", layer);
        transfer.Transfer(layerName, fieldName, layer < kFirstUserLayer ? 16 : 0);
        transfer.Align();
        // Built-in layer names are not taken from data.
        if (transfer.IsReading() && layer >= kFirstUserLayer)
            RegisterLayer(layer, layerName);
    }

    transfer.Transfer(m_SortingLayers, "m_SortingLayers");
    if (transfer.IsReading())
        FinishReadingSortingLayers();
}
