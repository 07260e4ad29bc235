#pragma once

// What a run tells its replay's end state as it happens: the levels whose
// exit was reached, the checkpoints reached (their x) and the touch paint
// strokes. Kept here, below the level objects and the HUD that note them;
// the replay state above reads them.

#include <cstdint>
#include <vector>

namespace ReplayNotes
{
// A level's exit recorded the level as cleared.
void NoteLevelCleared(int32_t levelNumber);
// A level's checkpoint (not its start) was reached, at that x.
void NoteCheckPointActivated(float x);
// The paint area handed a touch sample to the painting (the first of a stroke or not).
void NoteTouchPaint(bool newStroke);

const std::vector<int32_t>& ClearedLevels();
const std::vector<float>& ReachedCheckPoints();
int32_t TouchPaintStrokes();
int32_t TouchPaintSamples();
} // namespace ReplayNotes
