#include "Runtime/GfxDevice/TextureIdMap.h"

namespace
{
bool gInitialized = false;
}

TextureIdMap::Map& TextureIdMap::GetMap()
{
    // Built on first use so its storage comes from a memory manager that is up.
    static Map map;
    return map;
}

bool TextureIdMap::IsInitialized()
{
    return gInitialized;
}

namespace
{
void ReplaceWithFreshTable()
{
    // A fresh table starts at 32 buckets; clearing would shrink it to the minimum.
    TextureIdMap::Map fresh;
    fresh.set_empty_key(TextureIdMap::kEmptyKey);
    fresh.set_deleted_key(TextureIdMap::kDeletedKey);
    TextureIdMap::GetMap().swap(fresh);
}
} // namespace

void TextureIdMap::Initialize()
{
    if (gInitialized)
        return;
    gInitialized = true;
    ReplaceWithFreshTable();
}

void TextureIdMap::Clear()
{
    if (gInitialized)
        ReplaceWithFreshTable();
}

void TextureIdMap::UpdateTexture(TextureID id, void* nativeTexture)
{
    if (id == kEmptyKey || id == kDeletedKey)
        return;
    // The table needs its markers before the first entry.
    Initialize();
    GetMap()[id] = nativeTexture;
}

void* TextureIdMap::QueryNativeTexture(TextureID id)
{
    if (!gInitialized || id == kEmptyKey || id == kDeletedKey)
        return nullptr;
    Map& map = GetMap();
    Map::const_iterator it = map.find(id);
    return it == map.end() ? nullptr : it->second;
}

void TextureIdMap::RemoveTexture(TextureID id)
{
    if (!gInitialized || id == kEmptyKey || id == kDeletedKey)
        return;
    GetMap().erase(id);
}
