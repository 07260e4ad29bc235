/*
 * Builds the table of humanoid curve names with their CRC32 identifiers, and fills a HumanPose
 * from per-curve values through a clip's slot table. The table is one shared global that
 * InitializeMuscleCurveTable has to fill before its names or identifiers are of use; the getters
 * only read it. Both pose readers go through ClipBindingsFillPose and differ only in the callable
 * that fetches a curve's value, so slot order and defaults are the same for both.
 */
#include "Runtime/Kinetra/ClipBindings.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Kinetra/Crc32.h"
#include "Runtime/Kinetra/Human.h"

namespace kinetra
{
namespace
{
// Zeroed at start, which is why the names read as empty until the build. The build takes no lock,
// so it has to finish before other threads read the table.
MuscleCurveTable gMuscleCurveTable{};

// Appends without ever writing past the buffer; the last byte stays zero.
void ClipBindingsAppend(char* buffer, const char* text)
{
    size_t used = strnlen(buffer, kMuscleCurveNameSize - 1);
    while (*text != '\0' && used < kMuscleCurveNameSize - 1)
        buffer[used++] = *text++;
    buffer[used] = '\0';
    buffer[kMuscleCurveNameSize - 1] = '\0';
}

// The last slot of each seven-slot transform: 7 + 6 = 13 for the root, then 20, 27, 34 and 41 for
// the goals. Slot 6, the motion rotation w, is absent because the pose filler does not read slots
// 0 to 6.
bool ClipBindingsIsRotationW(int slot)
{
    return slot == 13 || slot == 20 || slot == 27 || slot == 34 || slot == 41;
}

template <class ValueOfCurve>
void ClipBindingsFillPose(const ClipMuscleConstant& constant, HumanPose& pose, ValueOfCurve&& valueOfCurve)
{
    // Reads one slot. The callable gets the default already in value and may leave it alone, which
    // is how an index past the deltas behaves as unbound. A fully unbound rotation becomes (0, 0,
    // 0, 1), so Normalize has a usable length.
    auto v = [&](int slot)
    {
        const int32_t curve = constant.m_IndexArray[slot];
        float value = ClipBindingsIsRotationW(slot) ? 1.0f : 0.0f;
        if (curve >= 0)
            valueOfCurve(uint32_t(curve), value);
        return value;
    };
    auto readXform = [&](int first, xform& x)
    {
        x.t = {v(first), v(first + 1), v(first + 2), 0.0f};
        x.q = Normalize(float4{v(first + 3), v(first + 4), v(first + 5), v(first + 6)});
    };
    readXform(kFirstRootSlot, pose.m_RootX);
    pose.m_RootX.s = {1, 1, 1, 1};
    for (int g = 0; g < HumanPose::kGoalCount; ++g)
        readXform(kFirstGoalSlot + 7 * g, pose.m_GoalArray[g].m_X);
    for (int j = 0; j < HumanPose::kDoFCount; ++j)
        pose.m_DoFArray[j] = v(kFirstBodyMuscleSlot + j);
    for (int j = 0; j < HandPose::kDoFCount; ++j)
    {
        pose.m_LeftHandPose.m_DoFArray[j] = v(kFirstLeftFingerSlot + j);
        pose.m_RightHandPose.m_DoFArray[j] = v(kFirstRightFingerSlot + j);
    }
}
} // namespace

void InitializeMuscleCurveTable()
{
    static const char* const kMotionRootNames[14] = {"MotionT.x", "MotionT.y", "MotionT.z", "MotionQ.x", "MotionQ.y",
                                                     "MotionQ.z", "MotionQ.w", "RootT.x",   "RootT.y",   "RootT.z",
                                                     "RootQ.x",   "RootQ.y",   "RootQ.z",   "RootQ.w"};
    static const int kGoalBones[4] = {kLeftFoot, kRightFoot, kLeftHand, kRightHand};
    static const char* const kComponents[7] = {"T.x", "T.y", "T.z", "Q.x", "Q.y", "Q.z", "Q.w"};
    static const char* const kFingers[5] = {"Thumb", "Index", "Middle", "Ring", "Little"};
    static const char* const kFingerMuscles[4] = {"1 Stretched", "Spread", "2 Stretched", "3 Stretched"};

    MuscleCurveTable& table = gMuscleCurveTable;
    // The names are built by appending, so a second run without this clearing would join new text
    // to the old.
    std::memset(table.m_Names, 0, sizeof(table.m_Names));
    // The order of these names has to follow the slots: motion in 0 to 6, root in 7 to 13.
    for (int i = 0; i < 14; ++i)
        ClipBindingsAppend(table.m_Names[i], kMotionRootNames[i]);
    for (int g = 0; g < 4; ++g)
        for (int k = 0; k < 7; ++k)
        {
            char* name = table.m_Names[kFirstGoalSlot + 7 * g + k];
            ClipBindingsAppend(name, BoneName(kGoalBones[g]));
            ClipBindingsAppend(name, kComponents[k]);
        }
    for (int j = 0; j < kHumanMuscleCount; ++j)
        ClipBindingsAppend(table.m_Names[kFirstBodyMuscleSlot + j], MuscleName(j));
    for (int side = 0; side < 2; ++side)
        for (int f = 0; f < 5; ++f)
            for (int m = 0; m < 4; ++m)
            {
                // Each finger takes four slots. Right hand, finger 2, muscle 1 is slot 114 + 8 + 1
                // = 123, "RightHand.Middle.Spread".
                char* name = table.m_Names[(side == 0 ? kFirstLeftFingerSlot : kFirstRightFingerSlot) + 4 * f + m];
                ClipBindingsAppend(name, side == 0 ? "LeftHand." : "RightHand.");
                ClipBindingsAppend(name, kFingers[f]);
                ClipBindingsAppend(name, ".");
                ClipBindingsAppend(name, kFingerMuscles[m]);
            }
    // Runs after all names are complete, since the identifier is computed from the full text.
    for (int i = 0; i < kMuscleCurveSlotCount; ++i)
        table.m_Entries[i] = {uint32_t(i), CRC32(table.m_Names[i])};
    // Ordering by identifier allows a binary search for one. It also separates an entry's position
    // from its slot, so the slot must be read from the entry; m_Names stays in slot order.
    std::sort(std::begin(table.m_Entries), std::end(table.m_Entries),
              [](const MuscleCurveTable::Entry& a, const MuscleCurveTable::Entry& b) { return a.id < b.id; });
}

const MuscleCurveTable& GetMuscleCurveTable()
{
    return gMuscleCurveTable;
}

const char* MuscleCurveName(int slot)
{
    return slot >= 0 && slot < kMuscleCurveSlotCount ? gMuscleCurveTable.m_Names[slot] : "";
}

// No length is passed, so values must cover every curve index that the slot table names from the
// root slots on.
void HumanPoseFromClipValues(const ClipMuscleConstant& constant, const float* values, HumanPose& pose)
{
    ClipBindingsFillPose(constant, pose, [values](uint32_t curve, float& value) { value = values[curve]; });
}

void HumanPoseFromValueDeltas(const ClipMuscleConstant& constant, const ValueDelta* deltas, uint32_t deltaCount,
                              HumanPose& pose)
{
    ClipBindingsFillPose(constant, pose,
                         [deltas, deltaCount](uint32_t curve, float& value)
                         {
                             if (curve < deltaCount)
                                 value = deltas[curve].m_Start;
                         });
}

void ClipStartHumanPose(const ClipMuscleConstant& constant, const ValueDelta* deltas, uint32_t deltaCount,
                        HumanPose& pose)
{
    HumanPoseFromValueDeltas(constant, deltas, deltaCount, pose);
}

// One bound slot among the seven motion slots is enough; the others may be unbound.
bool ClipHasMotionCurves(const ClipMuscleConstant& constant)
{
    for (int slot = 0; slot < kFirstRootSlot; ++slot)
        if (constant.m_IndexArray[slot] != -1)
            return true;
    return false;
}

uint64_t ClipCurveCount(const ClipMuscleConstant& constant)
{
    const Clip* clip = constant.m_Clip.Get();
    return clip != nullptr ? clip->GetCurveCount() : 0;
}
} // namespace kinetra
