#pragma once

// Animation clips in a data-folder description. A clip is described by its
// type-tree fields like any object ("m_PositionCurves", "m_Events", ...); the
// builder then passes the bytes through a real clip, as the player will read
// them: a clip the player would refuse is refused here with the reason, and
// a clip marked "m_Compressed" whose rotations are given in "m_RotationCurves"
// stores them packed (as the player expects), instead of losing them.

#include <cstdint>
#include <string>
#include <vector>

namespace DataBuilder
{
// The clip's stored bytes (references as file ids) made ready for the file;
// false with the reason when the player could not read them.
bool PrepareAnimationClip(std::vector<uint8_t>& bytes, std::string& error);
} // namespace DataBuilder
