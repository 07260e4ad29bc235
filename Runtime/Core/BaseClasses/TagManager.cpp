#include "Runtime/Core/BaseClasses/TagManager.h"

#include <map>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Process/InitAndCleanupCallbacks.h"

namespace
{
struct TagTables
{
    std::map<std::string, int> tagIDsByName;
    std::map<int, std::string> tagNamesByID;
    std::map<std::string, int> layerIndicesByName;
    std::string layerNames[kNumLayers];
};

TagTables* gTagTables = nullptr;
TagManager* gTagManager = nullptr;
const std::string kEmpty;

struct RegisterTagTables
{
    RegisterTagTables() { RegisterInitAndCleanupCallbacks(InitializeTagTables, CleanupTagTables, 0); }
} gRegisterTagTables;

TagTables& Tables()
{
    InitializeTagTables();
    return *gTagTables;
}

void Warn(const std::string& text)
{
    WarningStringObject(text, gTagManager != nullptr ? gTagManager->GetInstanceID() : 0);
}
} // namespace

void InitializeTagTables()
{
    if (gTagTables == nullptr)
        gTagTables = new TagTables();
}

void CleanupTagTables()
{
    delete gTagTables;
    gTagTables = nullptr;
}

TagManager* GetTagManagerPtr()
{
    return gTagManager;
}

IMPLEMENT_CLASS(TagManager)

TagManager::TagManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode),
      m_DefaultLayerIndex(0)
{
    gTagManager = this;
}

TagManager::~TagManager()
{
    if (gTagManager == this)
        gTagManager = nullptr;
}

int TagManager::TagFromName(const std::string& name)
{
    const TagTables& t = Tables();
    auto it = t.tagIDsByName.find(name);
    return it != t.tagIDsByName.end() ? it->second : -1;
}

const std::string& TagManager::TagToName(int tag)
{
    const TagTables& t = Tables();
    auto it = t.tagNamesByID.find(tag);
    return it != t.tagNamesByID.end() ? it->second : kEmpty;
}

int TagManager::NameToLayer(const std::string& name)
{
    const TagTables& t = Tables();
    auto it = t.layerIndicesByName.find(name);
    return it != t.layerIndicesByName.end() ? it->second : -1;
}

const std::string& TagManager::LayerToName(int layer)
{
    if (layer < 0 || layer >= kNumLayers)
    {
        ErrorString("Layer index out of bounds");
        return kEmpty;
    }
    return Tables().layerNames[layer];
}

void TagManager::RegisterTag(int tag, const std::string& name)
{
    TagTables& t = Tables();
    if (!t.tagIDsByName.insert(std::make_pair(name, tag)).second && !name.empty())
        Warn("Default GameObject Tag: " + name + " already registered");
    if (!t.tagNamesByID.insert(std::make_pair(tag, name)).second)
        Warn("Default GameObject Tag for name: " + name + " already registered");
}

void TagManager::RegisterLayer(int layer, const std::string& name)
{
    if (layer < 0 || layer >= kNumLayers)
        return;
    TagTables& t = Tables();
    if (!t.layerIndicesByName.insert(std::make_pair(name, layer)).second && !name.empty())
        Warn("Default GameObject BitMask: " + name + " already registered");
    if (t.layerNames[layer].empty())
        t.layerNames[layer] = name;
    else
        Warn("Default GameObject BitMask for name: " + name + " already registered");
}

void TagManager::Reset()
{
    Super::Reset();
    ResetToDefaults();
}

void TagManager::ResetToDefaults()
{
    TagTables& t = Tables();
    t.tagIDsByName.clear();
    t.tagNamesByID.clear();
    t.layerIndicesByName.clear();
    for (std::string& name : t.layerNames)
        name.clear();

    if (gTagManager != nullptr)
    {
        gTagManager->m_SortingLayers.assign(1, SortingLayerEntry{"Default", 0, 0, false});
        gTagManager->m_DefaultLayerIndex = 0;
    }

    RegisterTag(kUntagged, "Untagged");
    RegisterTag(kRespawnTag, "Respawn");
    RegisterTag(kFinishTag, "Finish");
    RegisterTag(kEditorOnlyTag, "EditorOnly");
    RegisterTag(kMainCameraTag, "MainCamera");
    RegisterTag(kGameControllerTag, "GameController");
    RegisterTag(kPlayerTag, "Player");

    RegisterLayer(0, "Default");
    RegisterLayer(1, "TransparentFX");
    RegisterLayer(2, "Ignore Raycast");
    RegisterLayer(4, "Water");
    RegisterLayer(5, "UI");
}

int TagManager::SortingLayerUserIDFromValue(int value) const
{
    int index = m_DefaultLayerIndex + value;
    if (index < 0 || index >= int(m_SortingLayers.size()))
        return 0;
    return int(m_SortingLayers[index].userID);
}

uint32_t TagManager::SortingLayerUniqueIDFromValue(int value) const
{
    const int index = m_DefaultLayerIndex + value;
    if (index < 0 || index >= int(m_SortingLayers.size()))
        return 0;
    return m_SortingLayers[size_t(index)].uniqueID;
}

int TagManager::SortingLayerValueFromUniqueID(uint32_t uniqueID) const
{
    if (uniqueID == 0)
        return 0;
    for (size_t i = 0; i < m_SortingLayers.size(); i++)
        if (m_SortingLayers[i].uniqueID == uniqueID)
            return int(i) - m_DefaultLayerIndex;
    return 0;
}

void TagManager::FinishReadingSortingLayers()
{
    bool hasDefault = false;
    for (const SortingLayerEntry& entry : m_SortingLayers)
        hasDefault = hasDefault || entry.userID == 0;
    if (!hasDefault)
        m_SortingLayers.insert(m_SortingLayers.begin(), SortingLayerEntry{"Default", 0, 0, false});
    for (size_t i = 0; i < m_SortingLayers.size(); i++)
    {
        if (m_SortingLayers[i].userID == 0)
        {
            m_DefaultLayerIndex = int(i);
            break;
        }
    }
}

std::vector<std::string> TagManager::GetUserTagsForWriting()
{
    std::vector<std::string> tags;
    const TagTables& t = Tables();
    for (auto it = t.tagNamesByID.lower_bound(kFirstUserTag); it != t.tagNamesByID.end() && it->first <= kLastUserTag;
         ++it)
        tags.push_back(it->second);
    if (tags.empty() || !tags.back().empty())
        tags.push_back(std::string());
    return tags;
}

IMPLEMENT_OBJECT_SERIALIZE(TagManager)
