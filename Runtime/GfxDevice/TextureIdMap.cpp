#include "Runtime/GfxDevice/TextureIdMap.h"

#include <unordered_map>

namespace
{
std::unordered_map<TextureID, intptr_t>& GetMap()
{
    static std::unordered_map<TextureID, intptr_t> s_Map;
    return s_Map;
}
} // namespace

void TextureIdMapSet(TextureID texture, intptr_t native)
{
    GetMap()[texture] = native;
}

bool TextureIdMapFind(TextureID texture, intptr_t& out)
{
    auto it = GetMap().find(texture);
    if (it == GetMap().end())
        return false;
    out = it->second;
    return true;
}

void TextureIdMapErase(TextureID texture)
{
    GetMap().erase(texture);
}

int TextureIdMapSize()
{
    return int(GetMap().size());
}

void TextureIdMapClear()
{
    GetMap().clear();
}
