#include "Runtime/Player/TextureIdMap.h"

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

void TextureIdMap::Initialize()
{
    if (gInitialized)
        return;
    gInitialized = true;
    // A fresh table starts at 32 buckets; clearing would shrink it to the minimum.
    Map fresh;
    fresh.set_empty_key(kEmptyKey);
    fresh.set_deleted_key(kDeletedKey);
    GetMap().swap(fresh);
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
