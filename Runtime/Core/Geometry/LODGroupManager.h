#pragma once

// Level-of-detail groups: every camera asks, once per rendered frame, which
// detail levels of each group are visible and how far a cross-fade has come.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Math/Vector3.h"

enum
{
    kMaximumLODLevels = 8
};

struct LODGroupRecord
{
    Vector3f worldReferencePoint;
    float cullDistance;                    // compared with the scaled squared distance
    float lodDistances[kMaximumLODLevels]; // thresholds, nearest level first
    int32_t lodCount;
    float fadeDistance;        // cross-fade length; 0 = no cross-fade
    uint32_t ownerWords[2];    // kept for the group's owner, not read here
    int32_t forceLODLevelMask; // non-zero forces this mask with fade 1
};

static_assert(sizeof(LODGroupRecord) == 68, "LODGroupRecord layout");

// What the LOD computation needs of a camera.
struct LODCameraParameters
{
    Vector3f position;
    bool orthographic;
    float orthographicSize;
    float fieldOfView; // degrees, vertical
    float aspect;
};

class LODGroupManager
{
public:
    LODGroupManager();

    // Entry 0 is reserved and stays zero.
    DynamicArray<LODGroupRecord>& GetGroups() { return m_Groups; }
    const DynamicArray<LODGroupRecord>& GetGroups() const { return m_Groups; }
    size_t GetGroupCount() const { return m_Groups.size(); }

    float GetLODBias() const { return m_LODBias; }
    void SetLODBias(float bias) { m_LODBias = bias; }
    // Index of the lowest detail level that may be chosen (the first level tried).
    int GetMaximumLODLevel() const { return m_MaximumLOD; }
    void SetMaximumLODLevel(int level) { m_MaximumLOD = level; }

    // Writes one mask and one fade per group (GetGroupCount() entries each).
    void ComputeLODs(const LODCameraParameters& camera, uint8_t* outMasks, float* outFades) const;

private:
    DynamicArray<LODGroupRecord> m_Groups;
    float m_LODBias;
    int m_MaximumLOD;
};

// The single instance; null before CreateLODGroupManager and after DestroyLODGroupManager.
LODGroupManager* GetLODGroupManagerPtr();
LODGroupManager& GetLODGroupManager();
void CreateLODGroupManager();
void DestroyLODGroupManager();

// The renderer lists of one group's levels, by renderer instance id.
struct LODGroupLevels
{
    int lodGroupIndex = 0; // index of the group's record in the manager
    DynamicArray<int32_t> renderers[kMaximumLODLevels];
    int levelCount = 0;

    // Index of the group and the mask of the levels (bit i for level i) whose
    // lists hold the renderer.
    void GetLODMask(int32_t rendererInstanceID, int& outGroupIndex, uint8_t& outMask) const;
};

// Takes a destroyed renderer out of the list it was registered in: the last entry
// takes its place (order not kept). A renderer not listed changes nothing.
void RemoveRendererFromLODList(DynamicArray<int32_t>& list, int32_t rendererInstanceID);
