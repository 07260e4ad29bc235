/*
 * Finds assets in a loaded bundle by lowered name and loads the objects each one depends on.
 * FindAssets does the search, the caller's match function picks the object to hand out, and
 * LoadPreloadRange then resolves that entry's slice of the preload table. The bundle also holds a
 * stream reference, given back through the release function supplied with it.
 */
#include "Runtime/Serialize/AssetBundle.h"

#include <algorithm>

IMPLEMENT_CLASS(AssetBundle)
IMPLEMENT_OBJECT_SERIALIZE(AssetBundle)

AssetBundle::AssetBundle(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
{
    // A bundle is run-time state of a download: never written back.
    Object::SetHideFlags(kDontSave);
}

AssetBundle::~AssetBundle()
{
    if (m_Stream != nullptr && m_ReleaseStream != nullptr)
        m_ReleaseStream(m_Stream);
}

void AssetBundle::SetStreamReference(FileStream* stream, void (*release)(FileStream*))
{
    // Replacing a stream releases the earlier one first, so the bundle holds one reference at a
    // time.
    if (m_Stream != nullptr && m_ReleaseStream != nullptr)
        m_ReleaseStream(m_Stream);
    m_Stream = stream;
    m_ReleaseStream = release;
}

std::string AssetBundleLowerName(const std::string& name)
{
    std::string lowered(name);
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return lowered;
}

void AssetBundle::LoadPreloadRange(const AssetInfo& entry)
{
    // Clipped to the table in 64 bits: damaged content may hold any index and
    // size, and must neither overflow nor spin through a huge empty range.
    const int64_t first = std::max<int64_t>(entry.preloadIndex, 0);
    // With a table of 6, index 3 and size 5 resolve entries 3 to 5; index -2 and size 4 resolve
    // entries 0 and 1.
    const int64_t end =
        std::min<int64_t>(int64_t(entry.preloadIndex) + int64_t(entry.preloadSize), int64_t(m_PreloadTable.size()));
    for (int64_t index = first; index < end; index++)
        m_PreloadTable[size_t(index)].Resolve();
}

void AssetBundle::FindAssets(const std::string& name, const AssetMatch& match, std::vector<Object*>& out,
                             bool firstOnly)
{
    const auto range = m_Container.equal_range(AssetBundleLowerName(name));
    for (auto it = range.first; it != range.second; ++it)
    {
        Object* asset = it->second.asset.Resolve();
        if (asset == nullptr)
            continue;
        Object* found = match(*asset);
        if (found == nullptr)
            continue;
        // Only a matching entry pays for its preloads; a rejected one has had just its asset
        // resolved.
        LoadPreloadRange(it->second);
        out.push_back(found);
        if (firstOnly)
            return;
    }
}

Object* AssetBundle::FindAsset(const std::string& name, const AssetMatch& match)
{
    std::vector<Object*> found;
    FindAssets(name, match, found, true);
    return found.empty() ? nullptr : found.front();
}

void RegisterAssetBundleClassCallbacks()
{
    // The check makes repeated calls harmless.
    if (!ClassCallbacksRegistered(ClassID(AssetBundle)))
        RegisterClassCallbacks(ClassID(AssetBundle), AssetBundle::RegisterClass, nullptr, nullptr, nullptr);
}
