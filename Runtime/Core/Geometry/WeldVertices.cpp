#include "Runtime/Core/Geometry/WeldVertices.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr float kAttributeTolerance = 1e-6f;

uint32_t FloatBits(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof(bits));
    return bits;
}

uint32_t HashPosition(const Vector3f& p)
{
    uint32_t v = (FloatBits(p.x) + 11u * FloatBits(p.y) - 17u * FloatBits(p.z)) & 0x7FFFFFFFu;
    return v ^ (v >> 12) ^ (v >> 22);
}

size_t NextPowerOfTwo(size_t n)
{
    size_t size = 1;
    while (size < n)
        size <<= 1;
    return size;
}

bool SameAttributes(const WeldVertexAttributes& a, const WeldVertexAttributes& b)
{
    return std::fabs(a.m_First - b.m_First) <= kAttributeTolerance &&
           std::memcmp(a.m_Words, b.m_Words, sizeof(a.m_Words)) == 0;
}
} // namespace

bool WeldVertices(std::vector<Vector3f>& positions, std::vector<WeldVertexAttributes>* attributes,
                  std::vector<uint16_t>& indices)
{
    const size_t count = positions.size();
    if (count == 0)
        return false;
    if (attributes != nullptr && attributes->size() != count)
        return false;
    for (uint16_t index : indices)
        if (index >= count)
            return false;

    const size_t tableSize = NextPowerOfTwo(count);
    const uint32_t mask = static_cast<uint32_t>(tableSize - 1);
    // Chains of unique vertices per bucket, by their new (compacted) index.
    std::vector<int32_t> bucketHead(tableSize, -1);
    std::vector<int32_t> chainNext;
    std::vector<uint32_t> remap(count);
    std::vector<Vector3f> uniquePositions;
    std::vector<WeldVertexAttributes> uniqueAttributes;
    chainNext.reserve(count);
    uniquePositions.reserve(count);

    for (size_t i = 0; i < count; ++i)
    {
        const Vector3f& p = positions[i];
        const uint32_t bucket = HashPosition(p) & mask;
        int32_t found = -1;
        for (int32_t u = bucketHead[bucket]; u != -1; u = chainNext[u])
        {
            if (uniquePositions[u] != p)
                continue;
            if (attributes != nullptr && !SameAttributes(uniqueAttributes[u], (*attributes)[i]))
                continue;
            found = u;
            break;
        }
        if (found == -1)
        {
            found = static_cast<int32_t>(uniquePositions.size());
            uniquePositions.push_back(p);
            if (attributes != nullptr)
                uniqueAttributes.push_back((*attributes)[i]);
            chainNext.push_back(bucketHead[bucket]);
            bucketHead[bucket] = found;
        }
        remap[i] = static_cast<uint32_t>(found);
    }

    if (uniquePositions.size() == count)
        return false;

    for (uint16_t& index : indices)
        index = static_cast<uint16_t>(remap[index]);
    positions.swap(uniquePositions);
    if (attributes != nullptr)
        attributes->swap(uniqueAttributes);
    return true;
}
