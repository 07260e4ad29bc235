/*
 * Keeps binding pointers in a table indexed by custom type, next to a duplicate-free list of
 * (class id, type) pairs; lookups read only the table and ignore the class id.
 */
#include "Runtime/Core/BaseClasses/AnimationBinding.h"

#include <algorithm>
#include <zlib.h>

void AnimationBindingCache::RegisterBinding(int classID, int customType, IAnimationBinding* binding)
{
    if (customType < 0 || customType >= kCustomBindingTypeCount)
        return;
    m_CustomBindings[customType] = binding;
    const std::pair<int, int> entry(classID, customType);
    auto it = std::find(m_Registrations.begin(), m_Registrations.end(), entry);
    // Registering a pair that is already listed takes neither branch: the pointer is replaced
    // above and the pair keeps its place.
    if (binding == nullptr && it != m_Registrations.end())
        m_Registrations.erase(it);
    else if (binding != nullptr && it == m_Registrations.end())
        m_Registrations.push_back(entry);
}

IAnimationBinding* AnimationBindingCache::GetCustomBinding(int customType) const
{
    return customType >= 0 && customType < kCustomBindingTypeCount ? m_CustomBindings[customType] : nullptr;
}

AnimationBindingCache& GetAnimationBindingCache()
{
    static AnimationBindingCache sCache;
    return sCache;
}

uint32_t ComputeCRC32(const std::string& text)
{
    return uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(text.data()), uInt(text.size())));
}
