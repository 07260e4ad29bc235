#pragma once

// The 134 humanoid channels a clip can drive (motion, root, four goals, body
// and finger muscles), their names and identifiers, and the mapping of
// per-curve values onto a HumanPose through a clip's slot table.

#include <cstdint>

#include "Runtime/Kinetra/ClipMuscleConstant.h"

namespace kinetra
{
constexpr int kMuscleCurveSlotCount = ClipMuscleConstant::kIndexArraySize;
constexpr int kMuscleCurveNameSize = 128;
constexpr int kFirstRootSlot = 7;
constexpr int kFirstGoalSlot = 14;
constexpr int kFirstBodyMuscleSlot = 42;
constexpr int kFirstLeftFingerSlot = 94;
constexpr int kFirstRightFingerSlot = 114;

struct MuscleCurveTable
{
    struct Entry
    {
        uint32_t slot;
        uint32_t id;
    };
    char m_Names[kMuscleCurveSlotCount][kMuscleCurveNameSize];
    Entry m_Entries[kMuscleCurveSlotCount];
};

// Builds the process-wide table; the names stay empty until it runs.
void InitializeMuscleCurveTable();
const MuscleCurveTable& GetMuscleCurveTable();
// The slot's name ("" for a slot out of range or before the table is built).
const char* MuscleCurveName(int slot);

// Root, goal transforms and all muscles from one value per curve index
// (ClipCurveCount of them); unbound slots read 0, rotation w slots 1.
void HumanPoseFromClipValues(const ClipMuscleConstant& constant, const float* values, HumanPose& pose);
// The same with each curve's start value; an index past the deltas reads as unbound.
void HumanPoseFromValueDeltas(const ClipMuscleConstant& constant, const ValueDelta* deltas, uint32_t deltaCount,
                              HumanPose& pose);
void ClipStartHumanPose(const ClipMuscleConstant& constant, const ValueDelta* deltas, uint32_t deltaCount,
                        HumanPose& pose);
bool ClipHasMotionCurves(const ClipMuscleConstant& constant);
uint64_t ClipCurveCount(const ClipMuscleConstant& constant);
} // namespace kinetra
