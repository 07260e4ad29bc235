/*
 * Chooses for a camera which detail levels of each group are visible and how far a cross-fade has
 * come, and owns the single manager holding the group records. Static registration hands the
 * create and destroy functions to the engine's start-up and shutdown. ComputeLODs fills arrays
 * indexed by group, and GetLODMask gives a renderer's group index and level bits; bit i means
 * level i in both, so the two masks can be compared.
 */
#include "Runtime/Core/Geometry/LODGroupManager.h"

#include <cmath>

#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Process/InitAndCleanupCallbacks.h"

namespace
{
LODGroupManager* gLODGroupManager = nullptr;

// The manager lives from engine start-up to shutdown.
struct RegisterLODGroupManager
{
    RegisterLODGroupManager() { RegisterInitAndCleanupCallbacks(CreateLODGroupManager, DestroyLODGroupManager, 0); }
} gRegisterLODGroupManager;
} // namespace

LODGroupManager::LODGroupManager()
    : m_Groups(kMemDynamicArray),
      m_LODBias(1.0f),
      m_MaximumLOD(0)
{
    // Zeroed entry that ComputeLODs gives mask 0. A LODGroupLevels whose lodGroupIndex is still 0
    // refers to it.
    LODGroupRecord reserved{};
    m_Groups.push_back(reserved);
}

void LODGroupManager::ComputeLODs(const LODCameraParameters& camera, uint8_t* outMasks, float* outFades) const
{
    float size;
    if (camera.orthographic)
        size = camera.orthographicSize;
    else
        size = std::tan(camera.fieldOfView / 360.0f * 2.0f * 3.1415927f * 0.5f);
    // The second, aspect-corrected factor has no user among the groups.
    float factor = 2.0f * size / m_LODBias;

    size_t count = m_Groups.size();
    if (count == 0)
        return;
    outMasks[0] = 0;
    outFades[0] = 0.0f;

    for (size_t g = 1; g < count; ++g)
    {
        const LODGroupRecord& group = m_Groups[g];
        uint8_t mask = 0;
        float fade = 0.0f;

        // A forced mask skips culling and the maximum level; its low 8 bits are kept.
        if (group.forceLODLevelMask != 0)
        {
            outMasks[g] = uint8_t(group.forceLODLevelMask);
            outFades[g] = 1.0f;
            continue;
        }

        // Perspective: h is the scaled squared distance, compared with squared
        // thresholds. Orthographic: the factor itself, compared with the thresholds.
        float h = 0.0f;
        float distance;
        bool culled = false;
        if (camera.orthographic)
        {
            distance = factor;
        }
        else
        {
            Vector3f d = group.worldReferencePoint - camera.position;
            // With factor 1.155 and a group 10 away, h is about 133 and distance about 11.5.
            // cullDistance is compared with h as it stands, so it must hold a squared value,
            // unlike lodDistances.
            h = factor * factor * SqrMagnitude(d);
            culled = h > group.cullDistance;
            distance = std::sqrt(h);
        }

        int levels = group.lodCount < kMaximumLODLevels ? group.lodCount : int(kMaximumLODLevels);
        if (!culled && m_MaximumLOD >= 0)
        {
            // Shifting by 32 or more is undefined in C++, hence the guard. A maximum level at or
            // past the group's level count leaves mask and fade at 0.
            uint32_t bit = m_MaximumLOD < 32 ? (1u << m_MaximumLOD) : 0u;
            for (int i = m_MaximumLOD; i < levels; ++i, bit <<= 1)
            {
                float t = group.lodDistances[i];
                bool inside;
                if (camera.orthographic)
                    inside = distance < t;
                else
                    inside = h < t * t;
                if (!inside)
                    continue;
                float remaining = t - distance;
                // Near the threshold both this level and the next are shown, and fade falls
                // towards 0. Threshold 20, distance 18 and fade length 4 leave 2, so fade is 0.5.
                // At level 7 the next bit does not fit in the 8-bit mask.
                if (group.fadeDistance != 0.0f && group.fadeDistance > remaining)
                {
                    mask = uint8_t(bit | (bit << 1));
                    fade = remaining / group.fadeDistance;
                }
                else
                {
                    mask = uint8_t(bit);
                    fade = 1.0f;
                }
                break;
            }
        }
        outMasks[g] = mask;
        outFades[g] = fade;
    }
}

LODGroupManager* GetLODGroupManagerPtr()
{
    return gLODGroupManager;
}

LODGroupManager& GetLODGroupManager()
{
    // Call only between creation and destruction, as the pointer is not checked.
    return *gLODGroupManager;
}

void CreateLODGroupManager()
{
    if (gLODGroupManager == nullptr)
        gLODGroupManager = ORVEX_NEW(LODGroupManager, kMemRenderer);
}

void DestroyLODGroupManager()
{
    ORVEX_DELETE(gLODGroupManager, kMemRenderer);
    // Clearing the pointer lets CreateLODGroupManager make a new manager later.
    gLODGroupManager = nullptr;
}

void LODGroupLevels::GetLODMask(int32_t rendererInstanceID, int& outGroupIndex, uint8_t& outMask) const
{
    outGroupIndex = lodGroupIndex;
    outMask = 0;
    int levels = levelCount < kMaximumLODLevels ? levelCount : int(kMaximumLODLevels);
    for (int i = 0; i < levels; ++i)
    {
        for (int32_t id : renderers[i])
        {
            if (id == rendererInstanceID)
            {
                // The break leaves just this level's list, so a renderer in levels 0 and 2 gets
                // mask 5.
                outMask |= uint8_t(1u << i);
                break;
            }
        }
    }
}

void RemoveRendererFromLODList(DynamicArray<int32_t>& list, int32_t rendererInstanceID)
{
    for (size_t i = 0; i < list.size(); ++i)
    {
        if (list[i] == rendererInstanceID)
        {
            // Removes the first match only. Losing the order is harmless to GetLODMask, which
            // searches the whole list.
            list[i] = list.back();
            list.pop_back();
            return;
        }
    }
}
