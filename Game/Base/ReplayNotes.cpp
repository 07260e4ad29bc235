/*
 * Gathers a run's notes in one record shared by the whole process: the Note calls append or count,
 * and the readers return what has gathered so far. Nothing here empties it, so notes carry over
 * from level to level.
 */
#include "Game/Base/ReplayNotes.h"

namespace
{
struct ReplayNotesOfTheRun
{
    std::vector<int32_t> clearedLevels;
    std::vector<float> reachedCheckPoints;
    int32_t touchStrokes = 0;
    int32_t touchSamples = 0;
};
ReplayNotesOfTheRun& Notes()
{
    static ReplayNotesOfTheRun notes;
    return notes;
}
} // namespace

namespace ReplayNotes
{
void NoteLevelCleared(int32_t levelNumber)
{
    Notes().clearedLevels.push_back(levelNumber);
}

void NoteCheckPointActivated(float x)
{
    Notes().reachedCheckPoints.push_back(x);
}

void NoteTouchPaint(bool newStroke)
{
    Notes().touchStrokes += newStroke ? 1 : 0;
    Notes().touchSamples++;
}

// Returns the live vector, not a copy: a later note may reallocate it and invalidate iterators.
const std::vector<int32_t>& ClearedLevels()
{
    return Notes().clearedLevels;
}

const std::vector<float>& ReachedCheckPoints()
{
    return Notes().reachedCheckPoints;
}

int32_t TouchPaintStrokes()
{
    return Notes().touchStrokes;
}

int32_t TouchPaintSamples()
{
    return Notes().touchSamples;
}
} // namespace ReplayNotes
