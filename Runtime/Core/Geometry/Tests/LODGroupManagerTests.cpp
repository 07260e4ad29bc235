/*
 * Checks level selection in LODGroupManager, the renderer lists of LODGroupLevels and the global
 * manager's create and destroy calls. The selection tests build records with MakeGroup, append
 * them after the entry a new manager already holds, and run Compute with a camera at the origin. A
 * group added first therefore has its result at index 1, while index 0 stays the reserved entry.
 * Result masks carry one bit per level, so 0x2 means level 1 and 0x6 means levels 1 and 2
 * together.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Core/Geometry/LODGroupManager.h"

namespace
{
// The level count follows from the number of thresholds, which must fit in lodDistances. The
// default cull value is large enough that no group here is culled unless a test asks for it.
LODGroupRecord MakeGroup(Vector3f position, std::initializer_list<float> thresholds, float fade = 0.0f,
                         float cull = 1e30f)
{
    LODGroupRecord g{};
    g.worldReferencePoint = position;
    g.cullDistance = cull;
    int i = 0;
    for (float t : thresholds)
        g.lodDistances[i++] = t;
    g.lodCount = i;
    g.fadeDistance = fade;
    return g;
}

LODCameraParameters Perspective(float fov = 60.0f)
{
    return LODCameraParameters{Vector3f(0, 0, 0), false, 0.0f, fov, 1.5f};
}

// Output of one ComputeLODs run, with one mask and one fade per group, at the same index as the
// group.
struct Result
{
    std::vector<uint8_t> masks;
    std::vector<float> fades;
};

Result Compute(const LODGroupManager& manager, const LODCameraParameters& camera)
{
    Result r;
    // Both arrays start with values no test expects, so an entry that ComputeLODs failed to write
    // would show up as 0xAB or -7.
    r.masks.assign(manager.GetGroupCount(), 0xAB);
    r.fades.assign(manager.GetGroupCount(), -7.0f);
    manager.ComputeLODs(camera, r.masks.data(), r.fades.data());
    return r;
}

TEST(LODGroupManager, OnlyReservedEntry)
{
    LODGroupManager manager;
    ASSERT_EQ(1u, manager.GetGroupCount());
    Result r = Compute(manager, Perspective());
    EXPECT_EQ(0, r.masks[0]);
    EXPECT_EQ(0.0f, r.fades[0]);
}

// At 60 degrees the factor is 2 tan(30 degrees) = 1.1547, so a group 10 units
// away is at scaled distance 11.547.
TEST(LODGroupManager, SelectionTable)
{
    // The fade expectation uses the same factor as the camera: (20 - 11.547) / 10 is about 0.845.
    // With a fade of 8 the margin starts at 20 - 8 = 12, which 11.547 has not reached, so that
    // case keeps a single level.
    const float kScaled10 = 2.0f * std::tan(30.0f * 3.1415927f / 180.0f) * 10.0f;
    struct Case
    {
        const char* what;
        LODGroupRecord group;
        float bias;
        int maxLOD;
        uint8_t mask;
        float fade;
    } cases[] = {
        {"nearest qualifying level", MakeGroup({0, 0, 10}, {5, 20, 50}), 1.0f, 0, 0x2, 1.0f},
        {"cross-fade into next level", MakeGroup({0, 0, 10}, {5, 20, 50}, 10.0f), 1.0f, 0, 0x6,
         (20.0f - kScaled10) / 10.0f},
        {"fade shorter than the margin", MakeGroup({0, 0, 10}, {5, 20, 50}, 8.0f), 1.0f, 0, 0x2, 1.0f},
        {"beyond every level", MakeGroup({0, 0, 100}, {5, 20, 50}), 1.0f, 0, 0, 0.0f},
        {"culled", MakeGroup({0, 10, 0}, {5, 20, 50}, 0.0f, 100.0f), 1.0f, 0, 0, 0.0f},
        {"inside cull value", MakeGroup({0, 10, 0}, {5, 20, 50}, 0.0f, 140.0f), 1.0f, 0, 0x2, 1.0f},
        {"bias brings the group closer", MakeGroup({0, 0, 6}, {5, 20}), 2.0f, 0, 0x1, 1.0f},
        {"maximum LOD skips finer levels", MakeGroup({0, 0, 1}, {5, 20, 50}), 1.0f, 1, 0x2, 1.0f},
        {"maximum LOD past the last level", MakeGroup({0, 0, 1}, {5, 20}), 1.0f, 2, 0, 0.0f},
    };
    for (Case& c : cases)
    {
        // A fresh manager per case keeps bias, maximum level and groups from leaking into the next
        // one.
        LODGroupManager manager;
        manager.SetLODBias(c.bias);
        manager.SetMaximumLODLevel(c.maxLOD);
        manager.GetGroups().push_back(c.group);
        Result r = Compute(manager, Perspective());
        EXPECT_EQ(c.mask, r.masks[1]) << c.what;
        EXPECT_NEAR(c.fade, r.fades[1], 1e-5f) << c.what;
        EXPECT_EQ(0, r.masks[0]) << c.what;
    }
}

TEST(LODGroupManager, ForcedMaskWins)
{
    LODGroupManager manager;
    // Distance 1000 lies past the single threshold of 5 and past the cull value of 1, so without
    // the forced mask nothing would be shown. The mask 5 names levels 0 and 2 and comes back
    // unchanged, although the group has one level.
    LODGroupRecord g = MakeGroup({0, 0, 1000}, {5}, 0.0f, 1.0f);
    g.forceLODLevelMask = 5;
    manager.GetGroups().push_back(g);
    Result r = Compute(manager, Perspective());
    EXPECT_EQ(5, r.masks[1]);
    EXPECT_EQ(1.0f, r.fades[1]);
}

TEST(LODGroupManager, OrthographicUsesSizeAndNeverCulls)
{
    LODGroupManager manager;
    // A cull value of 0 would hide these groups if culling applied, and the first one's distance
    // of 1000 must not influence its level.
    manager.GetGroups().push_back(MakeGroup({0, 0, 1000}, {5, 20}, 15.0f, 0.0f));
    manager.GetGroups().push_back(MakeGroup({0, 0, 0}, {5, 20}, 0.0f, 0.0f));
    manager.GetGroups().push_back(MakeGroup({0, 0, 0}, {5}, 0.0f, 0.0f));
    LODCameraParameters camera{Vector3f(0, 0, 0), true, 3.0f, 60.0f, 1.0f};
    Result r = Compute(manager, camera);
    // Factor 2 x 3 = 6: level 1 (threshold 20), within the fade of 15.
    EXPECT_EQ(0x6, r.masks[1]);
    EXPECT_NEAR(14.0f / 15.0f, r.fades[1], 1e-6f);
    EXPECT_EQ(0x2, r.masks[2]);
    EXPECT_EQ(1.0f, r.fades[2]);
    // The factor 6 exceeds this group's single threshold of 5, so no level is left even without
    // culling.
    EXPECT_EQ(0, r.masks[3]);
}

TEST(LODGroupLevels, MaskOfLevelsHoldingTheRenderer)
{
    LODGroupLevels levels;
    levels.lodGroupIndex = 3;
    levels.levelCount = 3;
    levels.renderers[0].push_back(-12);
    levels.renderers[0].push_back(-14);
    levels.renderers[2].push_back(-14);
    int index = -1;
    // Starts with all bits set, so a mask that was merely combined with the old value instead of
    // overwritten would be caught.
    uint8_t mask = 0xFF;
    levels.GetLODMask(-14, index, mask);
    EXPECT_EQ(3, index);
    // Renderer -14 sits in levels 0 and 2, giving 1 + 4 = 5.
    EXPECT_EQ(0x5, mask);
    levels.GetLODMask(-99, index, mask);
    EXPECT_EQ(0, mask);
}

TEST(LODGroupLevels, RemovingARendererMovesTheLastIntoItsPlace)
{
    DynamicArray<int32_t> list;
    for (int32_t id : {-2, -4, -6, -8})
        list.push_back(id);
    // The last id, -8, fills the gap, so removal does not keep the order of the list.
    RemoveRendererFromLODList(list, -4);
    ASSERT_EQ(3u, list.size());
    EXPECT_EQ(-2, list[0]);
    EXPECT_EQ(-8, list[1]);
    EXPECT_EQ(-6, list[2]);
    // An id that is not in the list leaves it as it was.
    RemoveRendererFromLODList(list, -100);
    EXPECT_EQ(3u, list.size());
    // Here the removed id is itself the last one, so nothing has to move.
    RemoveRendererFromLODList(list, -6);
    ASSERT_EQ(2u, list.size());
    EXPECT_EQ(-8, list[1]);
}

TEST(LODGroupManager, SingleInstanceLifecycle)
{
    // Relies on no manager existing when the test starts; the destroy call at the end restores
    // that state.
    EXPECT_EQ(nullptr, GetLODGroupManagerPtr());
    CreateLODGroupManager();
    ASSERT_NE(nullptr, GetLODGroupManagerPtr());
    EXPECT_EQ(1.0f, GetLODGroupManager().GetLODBias());
    EXPECT_EQ(0, GetLODGroupManager().GetMaximumLODLevel());
    DestroyLODGroupManager();
    EXPECT_EQ(nullptr, GetLODGroupManagerPtr());
}
} // namespace
